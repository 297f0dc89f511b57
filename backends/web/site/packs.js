// packs.js - the packs of the program's data tree (backends/web/pack_data.py): fetched,
// unpacked as they arrive, their index checked, and their files put into the program's file
// system under /data/.
//
// A pack is gzip-compressed: "VRNP", the index's length (4 bytes, little-endian), the index
// (JSON: a list of [path, offset, length], offsets counted from the end of the index, the files
// one after the other), then the files' bytes.
// Depends on: the program (Module: its file system).
const PACK_MAGIC = 'VRNP';
// A file's path in a pack: folders and names of lower-case letters, digits and '_'.
const PACK_PATH = /^[a-z0-9_]+(\/[a-z0-9_]+)*$/;

// Reads a pack's index from its first bytes (null until they are all there): the files with
// their places, checked against each other, and the pack's whole size.
export function readIndex(head) {
  if (head.length < 8) return null;
  if (String.fromCharCode(...head.subarray(0, 4)) !== PACK_MAGIC) throw new Error('not a pack');
  const length = new DataView(head.buffer, head.byteOffset, 8).getUint32(4, true);
  if (head.length < 8 + length) return null;
  const files = JSON.parse(new TextDecoder().decode(head.subarray(8, 8 + length)));
  let size = 0;
  if (!Array.isArray(files)) throw new Error('bad index');
  for (const f of files) {
    if (!Array.isArray(f) || f.length !== 3 || typeof f[0] !== 'string' || !PACK_PATH.test(f[0]) ||
        !Number.isSafeInteger(f[1]) || !Number.isSafeInteger(f[2]) || f[1] !== size || f[2] < 0)
      throw new Error('bad index');
    size += f[2];
  }
  return { files, start: 8 + length, size };
}

// Fetches a pack (unpacked as it arrives), telling `progress` the share that has arrived;
// resolves to its index and the files' bytes.
export async function fetchPack(url, progress) {
  const response = await fetch(url);
  if (!response.ok || !response.body) throw new Error(`HTTP ${response.status}`);
  const reader = response.body.pipeThrough(new DecompressionStream('gzip')).getReader();
  let head = new Uint8Array(0);
  let index = null;
  let body = null;
  let filled = 0;
  const add = (bytes) => {
    if (filled + bytes.length > body.length) throw new Error('longer than its index says');
    body.set(bytes, filled);
    filled += bytes.length;
  };
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (index) {
      add(value);
    } else {
      const joined = new Uint8Array(head.length + value.length);
      joined.set(head);
      joined.set(value, head.length);
      head = joined;
      index = readIndex(head);
      if (!index) continue;
      body = new Uint8Array(index.size);
      add(head.subarray(index.start));
      head = null;
    }
    progress(body.length ? filled / body.length : 1);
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
