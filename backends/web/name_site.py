#!/usr/bin/env python3
"""name_site.py - makes a release of the browser build's site: every file named by its contents.

Reads a folder of the site's files under their plain names (as scripts/web puts them together)
and writes the release into another: every file but the page (index.html), the manifest and
the service worker (sw.js) is named by its contents, the first 16 hex digits of its SHA-256
before its suffix ("style.css" becomes "style.0123456789abcdef.css"), so that a host may cache
those files for a year and a new release never reuses a name for other bytes. A file that
names another in quotes ("style.css", './packs.js') names it by its new name; a file is named
after the files it names, so the page's name covers everything it loads.

The page and the manifest get the release's version (@VERSION@, from NEWS); the page also gets
the release's name (@RELEASE@, a hash of the page and the manifest, so of every file), and the
service worker the version, the name and every file of the release with its SHA-256
(in the place of "/* @FILES@ */ {}"), which it checks each file against before it stores it.

  name_site.py PARTS_DIR OUT_DIR VERSION
"""
import hashlib
import json
import os
import re
import shutil
import sys

UNNAMED = ("index.html", "manifest.webmanifest", "sw.js")  # the files a visit asks for by name
TEXT_SUFFIXES = (".html", ".js", ".css", ".webmanifest")   # the files that may name others
NAME_HASH_DIGITS = 16
RELEASE_HASH_DIGITS = 16
FILES_PLACEHOLDER = "/* @FILES@ */ {}"  # valid JavaScript, so that the worker's source can be checked


def files_in(folder):
    found = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            found.append(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    return found


def reference(name):
    """A quoted mention of the file `name`, with or without "./" in front."""
    return re.compile(r"""(["'])(\./)?""" + re.escape(name) + r"\1")


def hashed_name(name, data):
    stem, dot, suffix = name.rpartition(".")
    digest = hashlib.sha256(data).hexdigest()[:NAME_HASH_DIGITS]
    return f"{stem}.{digest}.{suffix}" if dot else f"{name}.{digest}"


def main(argv):
    if len(argv) != 4:
        sys.exit("usage: name_site.py PARTS_DIR OUT_DIR VERSION")
    parts, out, version = argv[1], argv[2], argv[3]
    if not re.fullmatch(r"[0-9A-Za-z.+~-]+", version):
        sys.exit(f"name_site.py: '{version}' is no version")
    names = files_in(parts)
    for required in UNNAMED:
        if required not in names:
            sys.exit(f"name_site.py: no {required} in {parts}")
    content = {}
    for name in names:
        with open(os.path.join(parts, name), "rb") as f:
            content[name] = f.read()

    # What each text file names (the service worker names none: it gets the list). The files
    # asked for by name keep it, so naming them makes no file depend on them.
    mentions = {}
    for name in names:
        mentions[name] = []
        if not name.endswith(TEXT_SUFFIXES) or name == "sw.js":
            continue
        text = content[name].decode("utf-8")
        mentions[name] = [other for other in names
                          if other != name and other not in UNNAMED and reference(other).search(text)]

    # Named in turn, each after the files it names.
    final = {}  # plain name -> name in the release
    done = set()

    def settle(name, path):
        if name in done:
            return
        if name in path:
            sys.exit("name_site.py: these files name each other in a ring: " + " -> ".join(path + [name]))
        for other in mentions[name]:
            settle(other, path + [name])
        if mentions[name]:
            text = content[name].decode("utf-8")
            for other in mentions[name]:
                text = reference(other).sub(
                    lambda m, o=other: f"{m.group(1)}{m.group(2) or ''}{final[o]}{m.group(1)}", text)
            content[name] = text.encode("utf-8")
        if name.endswith(TEXT_SUFFIXES):
            content[name] = content[name].replace(b"@VERSION@", version.encode())
        final[name] = name if name in UNNAMED else hashed_name(name, content[name])
        done.add(name)

    for name in names:
        if name != "sw.js":
            settle(name, [])
    # The release's name: of the page before it carries it, and of the manifest (the page names
    # every other file, the names their contents).
    release = hashlib.sha256(content["index.html"] + content["manifest.webmanifest"]).hexdigest()
    release = release[:RELEASE_HASH_DIGITS]
    if b"@RELEASE@" not in content["index.html"]:
        sys.exit("name_site.py: no @RELEASE@ in index.html")
    content["index.html"] = content["index.html"].replace(b"@RELEASE@", release.encode())

    listed = {final[name]: hashlib.sha256(content[name]).hexdigest() for name in names if name != "sw.js"}
    worker = content["sw.js"].decode("utf-8")
    for placeholder in (FILES_PLACEHOLDER, "@RELEASE@"):
        if placeholder not in worker:
            sys.exit(f"name_site.py: no {placeholder} in sw.js")
    worker = (worker.replace("@VERSION@", version).replace("@RELEASE@", release)
              .replace(FILES_PLACEHOLDER, json.dumps(listed, indent=2, sort_keys=True)))
    content["sw.js"] = worker.encode("utf-8")
    final["sw.js"] = "sw.js"

    temp = out.rstrip("/") + ".new"
    shutil.rmtree(temp, ignore_errors=True)
    for name in names:
        path = os.path.join(temp, final[name])
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content[name])
    shutil.rmtree(out, ignore_errors=True)
    os.replace(temp, out)
    print(release)


if __name__ == "__main__":
    main(sys.argv)
