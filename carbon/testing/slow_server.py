# A loopback HTTP server for the toolbar test: writes its port to the file named by its one
# argument, then answers each path with a body paced as the path says.
import socket
import sys
import threading
import time

BODY = b"x" * 3000


def answer(conn):
    with conn:
        req = b""
        while b"\r\n\r\n" not in req:
            chunk = conn.recv(4096)
            if not chunk:
                return
            req += chunk
        path = req.split(b" ")[1].decode()
        if path == "/slow":      # 3000 bytes over about three seconds
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 3000\r\n\r\n")
            for i in range(30):
                conn.sendall(BODY[i * 100:(i + 1) * 100])
                time.sleep(0.1)
        elif path == "/fast":
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 3000\r\n\r\n" + BODY)
        elif path == "/nolen":   # no length: to the end of the connection
            conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
            for i in range(3):
                conn.sendall(BODY[:100])
                time.sleep(0.1)
        elif path == "/short":   # closes after 100 of 3000 bytes
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 3000\r\n\r\n" + BODY[:100])
        elif path == "/zero":
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n")
        else:
            conn.sendall(b"HTTP/1.0 404 Not Found\r\n\r\n")


def main():
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    s.listen(8)
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write(str(s.getsockname()[1]))
    import os
    os.rename(sys.argv[1] + ".tmp", sys.argv[1])
    s.settimeout(120)
    while True:
        try:
            conn, _ = s.accept()
        except socket.timeout:
            return
        threading.Thread(target=answer, args=(conn,), daemon=True).start()


main()
