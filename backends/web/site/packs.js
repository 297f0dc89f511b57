// packs.js - the packs of the program's data tree (backends/web/pack_data.py): fetched,
// unpacked as they arrive, their index checked, and their files put into the program's file
// system under /data/.
//
// A pack is gzip-compressed: "VRNP", the index's length (4 bytes, little-endian), the index
// (JSON: a list of [path, offset, length], offsets counted from the end of the index, the files
// one after the other), then the files' bytes.
// Depends on: the program (Module: its file system).
const PACK_MAGIC = 'VRNP';
const PACK_HEAD = 8; // the magic and the index's length
// A file's path in a pack: folders and names of lower-case letters, digits and '_'.
const PACK_PATH = /^[a-z0-9_]+(\/[a-z0-9_]+)*$/;
// The longest index and the largest pack taken (the games' pack is about 2 KB and 10 MB): a
// pack that declares more is refused before anything is allocated for it.
export const PACK_INDEX_LIMIT = 1 << 20;
export const PACK_SIZE_LIMIT = 128 << 20;
// A download that brings no byte for this long is given up.
export const PACK_STALL_MS = 20000;

// The paths of the packs read so far, so that no file of one pack lands on another's, or on
// a folder, or below a file.
const taken = { files: new Set(), folders: new Set() };

// Checks a pack's paths against each other and those of the packs read before, then takes
// them; throws at the first path repeated, below a file, or naming a folder.
function takePaths(entries) {
  const files = new Set(taken.files);
  const folders = new Set(taken.folders);
  for (const [path] of entries) {
    if (files.has(path)) throw new Error(`path ${path} twice`);
    if (folders.has(path)) throw new Error(`path ${path} is a folder`);
    for (let slash = path.indexOf('/'); slash >= 0; slash = path.indexOf('/', slash + 1)) {
      const folder = path.slice(0, slash);
      if (files.has(folder)) throw new Error(`path ${path} below a file`);
      folders.add(folder);
    }
    files.add(path);
  }
  taken.files = files;
  taken.folders = folders;
}

// Reads a pack's index from its first bytes, `head`, the whole index among them: the files
// with their places, checked against each other and against the packs read before, and the
// pack's whole size, bounded before anything is allocated for it.
function readIndex(head) {
  const length = indexLength(head);
  const files = JSON.parse(new TextDecoder().decode(head.subarray(PACK_HEAD, PACK_HEAD + length)));
  let size = 0;
  if (!Array.isArray(files)) throw new Error('bad index');
  for (const f of files) {
    if (!Array.isArray(f) || f.length !== 3 || typeof f[0] !== 'string' || !PACK_PATH.test(f[0]) ||
        !Number.isSafeInteger(f[1]) || !Number.isSafeInteger(f[2]) || f[1] !== size || f[2] < 0)
      throw new Error('bad index');
    size += f[2];
    if (size > PACK_SIZE_LIMIT) throw new Error(`larger than ${PACK_SIZE_LIMIT >> 20} MB`);
  }
  takePaths(files);
  return { files, start: PACK_HEAD + length, size };
}

// The index's length from a pack's first PACK_HEAD bytes, refused beyond PACK_INDEX_LIMIT.
function indexLength(head) {
  if (String.fromCharCode(...head.subarray(0, 4)) !== PACK_MAGIC) throw new Error('not a pack');
  const length = new DataView(head.buffer, head.byteOffset, PACK_HEAD).getUint32(4, true);
  if (length > PACK_INDEX_LIMIT) throw new Error(`index longer than ${PACK_INDEX_LIMIT >> 10} KB`);
  return length;
}

// The chunks of a pack before its index is whole, joined once when there are enough of them.
class Head {
  constructor() {
    this.chunks = [];
    this.length = 0;
    this.wanted = PACK_HEAD; // bytes the next look needs
  }

  // Adds a chunk; the bytes so far, joined, once `wanted` of them are there, else null.
  add(chunk) {
    this.chunks.push(chunk);
    this.length += chunk.length;
    if (this.length < this.wanted) return null;
    const joined = new Uint8Array(this.length);
    let at = 0;
    for (const c of this.chunks) {
      joined.set(c, at);
      at += c.length;
    }
    this.chunks = [joined];
    return joined;
  }
}

// A stream that passes a response's bytes on and aborts `controller` once none has come for
// PACK_STALL_MS; stop() ends the watch.
function watchStall(controller) {
  let timer = 0;
  const arm = () => {
    clearTimeout(timer);
    timer = setTimeout(() => controller.abort(), PACK_STALL_MS);
  };
  arm();
  return {
    stream: new TransformStream({
      transform(chunk, out) { arm(); out.enqueue(chunk); },
      flush() { clearTimeout(timer); },
    }),
    stop: () => clearTimeout(timer),
  };
}

// Fetches a pack (unpacked as it arrives), telling `progress` the share that has arrived;
// resolves to its index and the files' bytes. A download that brings nothing for
// PACK_STALL_MS fails.
export async function fetchPack(url, progress) {
  const controller = new AbortController();
  const stall = watchStall(controller);
  try {
    return await readPack(url, controller, stall.stream, progress);
  } catch (error) {
    if (controller.signal.aborted) throw new Error(`nothing arrived for ${PACK_STALL_MS / 1000} s`);
    throw error;
  } finally {
    stall.stop();
  }
}

async function readPack(url, controller, watch, progress) {
  const response = await fetch(url, { signal: controller.signal });
  if (!response.ok || !response.body) throw new Error(`HTTP ${response.status}`);
  const reader = response.body.pipeThrough(watch).pipeThrough(new DecompressionStream('gzip')).getReader();
  const head = new Head();
  let index = null;
  let body = null;
  let filled = 0;
  const add = (bytes) => {
    if (filled + bytes.length > body.length) throw new Error('longer than its index says');
    body.set(bytes, filled);
    filled += bytes.length;
  };
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (index) {
        add(value);
      } else {
        const bytes = head.add(value);
        if (!bytes) continue;
        if (head.wanted === PACK_HEAD) {
          head.wanted = PACK_HEAD + indexLength(bytes);
          if (bytes.length < head.wanted) continue;
        }
        index = readIndex(bytes);
        body = new Uint8Array(index.size);
        add(bytes.subarray(index.start));
      }
      progress(body.length ? filled / body.length : 1);
    }
  } catch (error) {
    reader.cancel().catch(() => {});
    throw error;
  }
  if (!index || filled !== body.length) throw new Error('cut short');
  return { files: index.files, body };
}

// Puts a pack's files into the program's file system under /data/ (the bytes stay where they
// are: the file system keeps them).
export function installPack(pack) {
  for (const [path, offset, length] of pack.files) {
    const slash = path.lastIndexOf('/');
    const folder = slash < 0 ? 'data' : `data/${path.slice(0, slash)}`;
    Module.FS_createPath('/', folder, true, true);
    Module.FS_createDataFile(`/${folder}`, path.slice(slash + 1), pack.body.subarray(offset, offset + length),
                             true, false, true);
  }
}
