#!/usr/bin/env python3
"""Serves a folder over HTTP on 127.0.0.1 for a test, in the background:
httpserve.py FOLDER PORTFILE [silent|half]. The chosen port is written to PORTFILE before this
command returns (the server goes on in a process of its own). With "silent" every connection is
accepted and never answered; with "half" every request gets a Content-Length of 200000 and the
first 100000 bytes, then nothing more. The server ends when FOLDER is gone (the test's folder
removed) or after ten minutes, so that no run leaves it behind."""
import functools
import http.server
import os
import sys
import threading
import time

folder, portfile = sys.argv[1], sys.argv[2]
mode = sys.argv[3] if len(sys.argv) > 3 else ""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def hold():
    while os.path.isdir(folder):
        time.sleep(0.2)


class Silent(http.server.BaseHTTPRequestHandler):
    def handle(self):
        hold()


class Half(Quiet):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", "200000")
        self.end_headers()
        self.wfile.write(b"x" * 100000)
        self.wfile.flush()
        hold()


handler = {"silent": Silent, "half": Half}.get(mode) or functools.partial(Quiet, directory=folder)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
server.daemon_threads = True
with open(portfile + ".part", "w") as f:
    f.write(str(server.server_address[1]) + "\n")
os.rename(portfile + ".part", portfile)
if os.fork():
    os._exit(0)
os.setsid()
for fd in (0, 1, 2):
    os.dup2(os.open(os.devnull, os.O_RDWR), fd)


def watch():
    end = time.monotonic() + 600
    while os.path.isdir(folder) and time.monotonic() < end:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=watch, daemon=True).start()
server.serve_forever()
