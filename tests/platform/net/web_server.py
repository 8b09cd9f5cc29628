#!/usr/bin/env python3
"""A small HTTP server for the web-request and news tests. Listens on 127.0.0.1 at a free port and prints
the port on its first line of output.

  /GetNews.php      the --news body ("{base}" becomes http://127.0.0.1:PORT), or as --news-mode says:
                    status500, hang, big (1 MiB with Content-Length), stream (1 MiB without one)
  /text             "hello"
  /status/N         an empty reply with status N
  /redirect/N       N redirects, then /text
  /to-ftp           a redirect to an ftp address
  /big, /stream     1 MiB with and without Content-Length
  /hang             accepts and never answers
  /flaky/N          status 500 for the first N requests, then "ok"
  /picture.png      a 3 x 2 RGBA picture
  /notimage.png     text served as a picture
  /huge.png         a valid PNG of 20000 x 20000 pixels (small on the wire)
"""
import argparse
import http.server
import socketserver
import struct
import sys
import threading
import zlib

MIB = 1024 * 1024


def png(width, height, colour_type, bit_depth, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", rows) + chunk(b"IEND", b"")


def small_picture():
    raw = b""
    for y in range(2):
        raw += b"\x00" + bytes([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128])
    return png(3, 2, 6, 8, zlib.compress(raw))


def huge_picture():
    side = 20000
    row = b"\x00" + bytes(side // 8)  # one bit a pixel, grey
    z = zlib.compressobj(9)
    data = b"".join(z.compress(row) for _ in range(side)) + z.flush()
    return png(side, side, 0, 1, data)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="text/plain", length=True):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def hang(self):
        threading.Event().wait()

    def do_GET(self):
        base = "http://127.0.0.1:%d" % self.server.server_address[1]
        path = self.path
        if path == "/GetNews.php":
            mode = self.server.news_mode
            if mode == "status500":
                return self.reply(500, b"")
            if mode == "hang":
                return self.hang()
            if mode == "big":
                return self.reply(200, b"1" * MIB)
            if mode == "stream":
                return self.reply(200, b"1" * MIB, length=False)
            return self.reply(200, self.server.news.replace("{base}", base).encode("utf-8"))
        if path == "/text":
            return self.reply(200, b"hello")
        if path.startswith("/status/"):
            return self.reply(int(path[len("/status/"):]), b"")
        if path.startswith("/redirect/"):
            n = int(path[len("/redirect/"):])
            self.send_response(302)
            self.send_header("Location", "/text" if n <= 1 else "/redirect/%d" % (n - 1))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path == "/to-ftp":
            self.send_response(302)
            self.send_header("Location", "ftp://127.0.0.1/file")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path == "/big":
            return self.reply(200, b"x" * MIB)
        if path == "/stream":
            return self.reply(200, b"x" * MIB, length=False)
        if path == "/hang":
            return self.hang()
        if path.startswith("/flaky/"):
            with self.server.lock:
                self.server.hits[path] = self.server.hits.get(path, 0) + 1
                hit = self.server.hits[path]
            return self.reply(500 if hit <= int(path[len("/flaky/"):]) else 200, b"ok")
        if path == "/picture.png":
            return self.reply(200, self.server.picture, "image/png")
        if path == "/notimage.png":
            return self.reply(200, b"this is not a picture\n", "image/png")
        if path == "/huge.png":
            with self.server.lock:
                if self.server.huge is None:
                    self.server.huge = huge_picture()
            return self.reply(200, self.server.huge, "image/png")
        return self.reply(404, b"")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--news", default="0")
    parser.add_argument("--news-mode", default="body")
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.news = args.news
    server.news_mode = args.news_mode
    server.picture = small_picture()
    server.huge = None
    server.lock = threading.Lock()
    server.hits = {}
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
