#!/usr/bin/env python3
"""serve.py - serves the browser build's site as docs/browser.md tells a host to (scripts/web --serve).

The files named by their contents (a 16-digit hash before the suffix, backends/web/name_site.py)
may be kept a year and never asked for again ("immutable"); the page (index.html), the service
worker and the manifest are asked for again on every visit ("no-cache"), answered with 304 when
they are unchanged (each answer carries an ETag, a hash of its bytes). Text and the program go
gzipped to a browser that takes gzip; the packs and pictures are compressed already. The folder
is looked up at each request, so that a new release put in its place (a renamed folder or a
link) is served from the next request on.

  serve.py SITE_DIR PORT [ADDRESS]     ADDRESS 127.0.0.1 unless given
"""
import gzip
import hashlib
import http.server
import os
import re
import sys
import threading
import urllib.parse

NAMED = re.compile(r"\.[0-9a-f]{16}\.[A-Za-z0-9]+$")
NAMED_CACHING = "public, max-age=31536000, immutable"
UNNAMED_CACHING = "no-cache"
TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8", ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
    ".png": "image/png",
}
COMPRESSED_SUFFIXES = (".html", ".js", ".css", ".wasm", ".webmanifest")
GZIP_LEVEL = 9


class Site:
    """The folder's files as they are sent: bytes, gzipped bytes and ETags, made once per file
    version (its path, size and modification time)."""

    def __init__(self, folder):
        self.folder = folder
        self.made = {}
        self.lock = threading.Lock()

    def file(self, url_path):
        """The path of the file an address names, None when there is none."""
        name = urllib.parse.unquote(url_path.split("?", 1)[0].split("#", 1)[0])
        if name.endswith("/"):
            name += "index.html"
        root = os.path.realpath(self.folder)
        path = os.path.realpath(os.path.join(root, name.lstrip("/")))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            return None
        return path

    def variant(self, path, zipped):
        stat = os.stat(path)
        key = (path, stat.st_size, stat.st_mtime_ns, zipped)
        with self.lock:
            if key not in self.made:
                with open(path, "rb") as f:
                    body = f.read()
                if zipped:
                    body = gzip.compress(body, GZIP_LEVEL, mtime=0)
                tag = '"' + hashlib.sha256(body).hexdigest()[:32] + ('-gz"' if zipped else '"')
                self.made[key] = (body, tag)
            return self.made[key]


def handler_for(site):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            self.answer(send_body=True)

        def do_HEAD(self):
            self.answer(send_body=False)

        def answer(self, send_body):
            path = site.file(self.path)
            if path is None:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.send_header("Cache-Control", UNNAMED_CACHING)
                self.end_headers()
                return
            suffix = os.path.splitext(path)[1]
            compressible = path.endswith(COMPRESSED_SUFFIXES)
            zipped = compressible and "gzip" in self.headers.get("Accept-Encoding", "")
            body, tag = site.variant(path, zipped)
            fresh = tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]
            self.send_response(304 if fresh else 200)
            self.send_header("Content-Type", TYPES.get(suffix, "application/octet-stream"))
            self.send_header("Cache-Control",
                             NAMED_CACHING if NAMED.search(os.path.basename(path)) else UNNAMED_CACHING)
            self.send_header("ETag", tag)
            if compressible:
                self.send_header("Vary", "Accept-Encoding")
            if zipped:
                self.send_header("Content-Encoding", "gzip")
            if fresh:
                self.end_headers()
                return
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if send_body:
                self.wfile.write(body)

        def log_message(self, *args):
            pass

    return Handler


def main(argv):
    if len(argv) not in (3, 4) or not argv[2].isdigit():
        sys.exit("usage: serve.py SITE_DIR PORT [ADDRESS]")
    folder, port = argv[1], int(argv[2])
    address = argv[3] if len(argv) == 4 else "127.0.0.1"
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit(f"serve.py: no index.html in {folder} (scripts/web builds the site)")
    server = http.server.ThreadingHTTPServer((address, port), handler_for(Site(folder)))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main(sys.argv)
