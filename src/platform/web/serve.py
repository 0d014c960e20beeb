#!/usr/bin/env python3
"""Serves the built page. The game's threads need the page cross-origin isolated, which these
two headers ask of the browser; the wasm file goes out with its own type. The page's files go
out gzip-compressed to a browser that takes it (a third of their size), each compressed once per
build. With a certificate and its key it serves https, which a browser needs before it isolates
a page not on 127.0.0.1."""
import argparse
import functools
import gzip
import http.server
import io
import os
import ssl
import threading

COMPRESSED = {".html", ".js", ".wasm", ".json", ".webmanifest", ".css", ".svg"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".webmanifest": "application/manifest+json"}
    # path -> (mtime, size, compressed bytes); the threads of the server share it.
    cache = {}
    cache_lock = threading.Lock()

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        pass

    def compressed(self, path):
        st = os.stat(path)
        with self.cache_lock:
            hit = self.cache.get(path)
        if hit and hit[0] == st.st_mtime_ns and hit[1] == st.st_size:
            return hit[2]
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=9, mtime=0)
        with self.cache_lock:
            self.cache[path] = (st.st_mtime_ns, st.st_size, body)
        return body

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return super().send_head()
        try:
            body = self.compressed(path)
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bind", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8642)
    p.add_argument("--dir", required=True)
    p.add_argument("--cert", help="a PEM certificate: serve https")
    p.add_argument("--key", help="the certificate's PEM key")
    a = p.parse_args()
    if bool(a.cert) != bool(a.key):
        p.error("--cert and --key go together")
    server = http.server.ThreadingHTTPServer((a.bind, a.port), functools.partial(Handler, directory=a.dir))
    if a.cert:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.minimum_version = ssl.TLSVersion.TLSv1_2
        tls.load_cert_chain(a.cert, a.key)
        server.socket = tls.wrap_socket(server.socket, server_side=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
