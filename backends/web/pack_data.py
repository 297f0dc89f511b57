#!/usr/bin/env python3
"""pack_data.py - packs folders of the game's data tree into one file the page loads whole.

A pack is "VRNP", the length of its index as a 4-byte little-endian number, the index (JSON: a
list of [path, offset, length], the path relative to the data tree, the offset counted from
the end of the index), then the files' bytes one after the other, the whole compressed with
gzip (the menu's pack shrinks to a fourteenth, the games' to under a third: the browser's
cache then hands the page that much less on every visit, and the page unpacks them with the
browser's own DecompressionStream).
The page (site/packs.js) reads the index, checks every entry against the pack's size and puts
each file into the program's file system under /data/.

The browser build makes two packs: the first holds the folders the program needs for its first
picture (the menu's), the second every other folder, loaded while the menu already runs.
Pictures at depth 15 are left out (the browser's display is always at depth 16).

  pack_data.py DATA_TREE OUT FOLDER...          pack the named top-level folders
  pack_data.py DATA_TREE OUT --except FOLDER... pack every top-level folder but those
"""
import gzip
import json
import os
import struct
import sys

MAGIC = b"VRNP"
SKIPPED_FOLDERS = {"gfx15"}


def files_of(tree, folders):
    for folder in folders:
        for root, dirs, names in os.walk(os.path.join(tree, folder)):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_FOLDERS)
            for name in sorted(names):
                path = os.path.join(root, name)
                yield os.path.relpath(path, tree).replace(os.sep, "/"), path


def main(argv):
    if len(argv) < 4:
        sys.exit("usage: pack_data.py DATA_TREE OUT [--except] FOLDER...")
    tree, out, names = argv[1], argv[2], argv[3:]
    if names[0] == "--except":
        left_out = set(names[1:])
        folders = sorted(entry.name for entry in os.scandir(tree)
                         if entry.is_dir() and entry.name not in left_out)
    else:
        folders = names
    for folder in folders:
        if not os.path.isdir(os.path.join(tree, folder)):
            sys.exit(f"pack_data.py: no folder '{folder}' in {tree}")
    index, blobs, offset = [], [], 0
    for name, path in files_of(tree, folders):
        with open(path, "rb") as f:
            blob = f.read()
        index.append([name, offset, len(blob)])
        blobs.append(blob)
        offset += len(blob)
    header = json.dumps(index, separators=(",", ":")).encode()
    temp = out + ".new"
    # mtime 0: the same tree makes the same bytes (the service worker's cache is named by them).
    with open(temp, "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", compresslevel=9,
                                                mtime=0) as f:
        f.write(MAGIC + struct.pack("<I", len(header)) + header)
        for blob in blobs:
            f.write(blob)
    os.replace(temp, out)


if __name__ == "__main__":
    main(sys.argv)
