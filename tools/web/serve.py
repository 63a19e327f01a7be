#!/usr/bin/env python3
"""Serves the browser build's folder on localhost, sending a file's brotli or gzip form where the
browser takes it, wasm as application/wasm, and caching headers a static host would send.

  serve.py SITE_DIR [PORT]     PORT 0 picks a free one; the address is printed on the first line
"""
import http.server
import os
import sys
import urllib.parse

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png"}


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.send(body=False)

    def do_GET(self):
        self.send(body=True)

    def send(self, body):
        path = urllib.parse.urlparse(self.path).path
        if path.endswith("/"):
            path += "index.html"
        name = os.path.normpath(path.lstrip("/"))
        # Only the folder's own files: no way out of it, no listing, no hidden files.
        if name.startswith("..") or os.path.isabs(name) or any(p.startswith(".") for p in name.split(os.sep)):
            self.send_error(404)
            return
        file = os.path.join(self.site, name)
        ext = os.path.splitext(name)[1]
        if not os.path.isfile(file) or ext not in TYPES:
            self.send_error(404)
            return
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        encoding = None
        for enc, suffix in (("br", ".br"), ("gzip", ".gz")):
            if enc in accepted and os.path.isfile(file + suffix):
                encoding, file = enc, file + suffix
                break
        stat = os.stat(file)
        etag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
        # The page is asked again each time; what it loads is kept for an hour (checked by its tag after).
        cache = "no-cache" if ext == ".html" else "max-age=3600"
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", cache)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("ETag", etag)
        self.send_header("Cache-Control", cache)
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if body:
            with open(file, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip())
        return 64
    Handler.site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
