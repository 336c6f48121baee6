#!/usr/bin/env python3
"""Serves the built browser version on this machine the way a real web host would: compressed.

The port is bound first; only then is the address printed. A busy port gets a message and a hint (PORT=).
Text, scripts, the module, the asset package and the manifest go out with Content-Encoding br (when the
client accepts it and brotli is there) or gzip, and "Vary: Accept-Encoding"; a pre-compressed FILE.br or
FILE.gz beside a file (the build writes them) is sent as it is, otherwise the file is compressed once and kept
in memory until it changes. Pictures, sounds and fonts are compressed already and go out as they are.
A compressed answer carries an ETag (the file's time and size, and the coding) and Last-Modified; a
conditional request (If-None-Match, else If-Modified-Since) for a file that has not changed gets a 304 with
no body, so a browser's or the offline worker's revalidation costs no second download.

Usage: serve.py --directory DIR [--port N] [--bind ADDRESS]   (port 0: any free port)
"""
import argparse
import email.utils
import errno
import functools
import gzip
import http.server
import io
import os
import sys
import threading

try:
    import brotli  # Debian's python3-brotli
except ImportError:
    brotli = None

COMPRESSIBLE = {".html", ".js", ".mjs", ".css", ".json", ".webmanifest", ".wasm", ".data", ".svg", ".txt", ".map"}


def accepted_encodings(header):
    """The content codings a client accepts ("gzip;q=0" refuses gzip)."""
    accepted = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            accepted.add(name.strip().lower())
    if "*" in accepted:
        accepted |= {"br", "gzip"}
    return accepted


class CompressedCache:
    """Compressed bodies by (file, coding), made again when the file changes."""

    def __init__(self):
        self._lock = threading.Lock()
        self._bodies = {}

    def body(self, path, coding):
        stat = os.stat(path)
        key = (path, coding)
        with self._lock:
            hit = self._bodies.get(key)
            if hit and hit[0] == (stat.st_mtime_ns, stat.st_size):
                return hit[1]
        with open(path, "rb") as f:
            data = f.read()
        body = brotli.compress(data) if coding == "br" else gzip.compress(data, compresslevel=9, mtime=0)
        with self._lock:
            self._bodies[key] = ((stat.st_mtime_ns, stat.st_size), body)
        return body


def entity_tag(stat, coding, copy=None):
    """A strong tag for one coding of one version of a file (and of its compressed copy, when one is sent)."""
    tag = f"{stat.st_mtime_ns:x}-{stat.st_size:x}-{coding}"
    if copy is not None:
        tag += f"-{copy.st_mtime_ns:x}-{copy.st_size:x}"
    return f'"{tag}"'


def unchanged(headers, tag, mtime):
    """Whether a conditional request's copy is the current one: If-None-Match decides when it is there
    (a list of tags or "*", weak tags compared weakly), else If-Modified-Since against the file's time in
    whole seconds."""
    match = headers.get("If-None-Match")
    if match is not None:
        tags = [t.strip() for t in match.split(",")]
        return "*" in tags or any(t.removeprefix("W/") == tag for t in tags)
    since = headers.get("If-Modified-Since")
    if since is None:
        return False
    try:
        when = email.utils.parsedate_to_datetime(since)
    except (TypeError, ValueError, IndexError, OverflowError):
        return False
    if when is None or when.tzinfo is None:
        return False
    return int(mtime) <= when.timestamp()


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # kept-alive connections, as a browser meets them on a real host
    cache = CompressedCache()
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".woff2": "font/woff2", ".data": "application/octet-stream"}

    def end_headers(self):
        if getattr(self, "_vary", False):
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_head(self):
        self._vary = False
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            index = os.path.join(path, "index.html")
            if os.path.isfile(index):
                path = index
        if not os.path.isfile(path) or os.path.splitext(path)[1].lower() not in COMPRESSIBLE:
            return super().send_head()
        self._vary = True
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        for coding, suffix, can_make in (("br", ".br", brotli is not None), ("gzip", ".gz", True)):
            if coding not in accepted:
                continue
            ready = path + suffix
            stat = os.stat(path)
            fresh_copy = os.path.isfile(ready) and os.stat(ready).st_mtime_ns >= stat.st_mtime_ns
            if not fresh_copy and not can_make:
                continue
            tag = entity_tag(stat, coding, os.stat(ready) if fresh_copy else None)
            last_modified = self.date_time_string(int(stat.st_mtime))
            if unchanged(self.headers, tag, stat.st_mtime):
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Last-Modified", last_modified)
                self.end_headers()
                return None
            if fresh_copy:
                with open(ready, "rb") as f:
                    body = f.read()
            else:
                body = self.cache.body(path, coding)
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("ETag", tag)
            self.send_header("Last-Modified", last_modified)
            self.end_headers()
            return io.BytesIO(body)
        return super().send_head()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--directory", required=True)
    ap.add_argument("--port", type=int, default=8765)
    ap.add_argument("--bind", default="127.0.0.1")
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.directory, "index.html")):
        sys.exit(f"serve.py: no index.html in {args.directory}: build the browser version first "
                 "(scripts/build-web.sh)")
    handler = functools.partial(Handler, directory=args.directory)
    try:
        server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print(f"gridfighter: port {args.port} of {args.bind} is already in use (another server, or an earlier "
                  f"run-web.sh still running?); pick another with PORT=, for instance: "
                  f"PORT={args.port + 1 if args.port else 8766} scripts/run-web.sh", file=sys.stderr)
        elif e.errno == errno.EACCES:
            print(f"gridfighter: port {args.port} needs privileges; pick one above 1023 with PORT=, for instance: "
                  "PORT=8765 scripts/run-web.sh", file=sys.stderr)
        else:
            print(f"gridfighter: cannot listen on {args.bind} port {args.port}: {e.strerror}", file=sys.stderr)
        return 1
    host, port = server.server_address[:2]
    print(f"gridfighter: open http://{host}:{port}/ in a browser (Ctrl-C stops; "
          f"compressed with {'brotli and ' if brotli else ''}gzip)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
