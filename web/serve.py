#!/usr/bin/env python3
"""Serves the browser build (build/web) over HTTP for a browser on this machine or a phone nearby.
A file with a Brotli (.br) or gzip (.gz) copy beside it is sent compressed when the browser takes that
encoding. Files asked for under the build's hash (?v=...) are cached for good; the rest are checked with
the server on each visit."""
import argparse
import email.utils
import functools
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".ico": "image/x-icon",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}
# Best first
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]
FOREVER = "public, max-age=31536000, immutable"


def accepted(header):
    """The encodings an Accept-Encoding header takes (those with a zero weight left out)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, parameters = part.strip().partition(";")
        weight = parameters.strip()
        try:
            if weight.startswith("q=") and float(weight[2:] or 0) == 0:
                continue
        except ValueError:
            continue
        if name:
            taken.add(name.strip().lower())
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        address = urllib.parse.urlsplit(self.path)
        path = self.translate_path(address.path)
        if os.path.isdir(path):
            if not address.path.endswith("/"):
                return super().send_head()
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        # A copy older than its file is left over from an earlier build and not sent
        sent, encoding = path, None
        taken = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            copy = path + suffix
            if name in taken and os.path.isfile(copy) and os.path.getmtime(copy) >= os.path.getmtime(path):
                sent, encoding = copy, name
                break
        has_copies = any(os.path.isfile(path + suffix) for _, suffix in ENCODINGS)
        status = os.stat(sent)
        tag = f'"{status.st_mtime_ns:x}-{status.st_size:x}{"-" + encoding if encoding else ""}"'
        versioned = "v" in urllib.parse.parse_qs(address.query)
        if tag in [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]:
            self.send_response(304)
            self.send_common(tag, versioned, has_copies)
            self.end_headers()
            return None
        try:
            body = open(sent, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(status.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(status.st_mtime, usegmt=True))
        self.send_common(tag, versioned, has_copies)
        self.end_headers()
        return body

    def send_common(self, tag, versioned, has_copies):
        self.send_header("ETag", tag)
        # A rebuilt game is picked up on the next visit; a file under the build's hash never changes
        self.send_header("Cache-Control", FOREVER if versioned else "no-cache")
        if has_copies:
            self.send_header("Vary", "Accept-Encoding")

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    if not os.path.isdir(args.folder):
        print(f"web: {args.folder} is not a folder; build it with ./scripts/web", file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=args.folder)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as error:
        print(f"web: cannot serve on {args.host}:{args.port}: {error.strerror}; pick another with --port", file=sys.stderr)
        return 2
    server.daemon_threads = True
    server.quiet = args.quiet
    print(f"web: serving {args.folder} at http://{args.host}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
