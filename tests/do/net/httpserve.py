#!/usr/bin/env python3
"""Serves a folder over HTTP on 127.0.0.1 for a do-file test, in the background:
httpserve.py FOLDER PORTFILE [silent]. The chosen port is written to PORTFILE before this command
returns (the server goes on in a process of its own). With "silent" every connection is accepted
and never answered. The server ends when FOLDER is gone (the test's folder removed) or after ten
minutes, so that no run leaves it behind."""
import functools
import http.server
import os
import sys
import threading
import time

folder, portfile = sys.argv[1], sys.argv[2]
silent = len(sys.argv) > 3 and sys.argv[3] == "silent"


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Silent(http.server.BaseHTTPRequestHandler):
    def handle(self):
        while os.path.isdir(folder):
            time.sleep(0.2)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Silent if silent else functools.partial(Quiet, directory=folder))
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
