#!/usr/bin/env python3
"""A time-stamp authority for the signing tests (RFC 3161 over HTTP, on the
loopback only): each POSTed time-stamp query is answered by `openssl ts
-reply` with the throw-away authority's key and certificate.

Usage: tsa_server.py <config> <key.pem> <cert.pem> <port file>
It listens on a free port of 127.0.0.1, writes the port into <port file>
once it listens, and serves until it is ended."""
import http.server
import os
import subprocess
import sys
import tempfile

config, key, cert, port_file = sys.argv[1:5]


class Authority(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        query = self.rfile.read(length)
        with tempfile.TemporaryDirectory() as work:
            query_file = os.path.join(work, "query.tsq")
            reply_file = os.path.join(work, "reply.tsr")
            with open(query_file, "wb") as f:
                f.write(query)
            done = subprocess.run(
                ["openssl", "ts", "-reply", "-config", config, "-queryfile", query_file,
                 "-inkey", key, "-signer", cert, "-out", reply_file],
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if done.returncode != 0:
                self.send_error(500, done.stderr.decode(errors="replace")[:200])
                return
            with open(reply_file, "rb") as f:
                reply = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Authority)
with open(port_file + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".part", port_file)
server.serve_forever()
