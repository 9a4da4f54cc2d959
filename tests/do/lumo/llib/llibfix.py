#!/usr/bin/env python3
"""Library files of Lumo, read and written independently of the engine, for the library tests.

  check DIR              the bytes of ltest.llib and hello.lo that the test made in DIR, and
                         both copies of every member equal after byte reversal
  version SRC.lo OUT NAME VERSION
                         OUT (a library of capacity 500) holding SRC's member renamed NAME,
                         its code marked as compiled by VERSION
  v2 OUT                 an empty library of the old format version 2
  be SRC.lo OUT NAME     a library whose header is most-significant-byte first, holding
                         SRC's member as NAME (both copies)
  empty DIR NAME...      empty libraries DIR/NAME
  same A B               whether two files are byte for byte equal
Prints one line per check; nothing else.
"""
import os
import struct
import sys

SIG = bytes([0x81, 0x92, 0xA7, 0xB9])

# Instruction layouts by opcode: how each word of an instruction is reversed.
OP1 = {1, 4, 5, 6, 7, 8, 9, 10, 24, 28, 31, 33, 40, 44, 57, 84, 89, 92, 94, 95, 96, 119, 121, 140}
OP2 = {25, 35, 55, 141}
OP3 = {142}
TEXT = {37} | set(range(97, 112)) | set(range(143, 147))
OP1TEXT = {34, 120} | set(range(122, 138)) | {147, 148, 149}


def rev_code(words_bytes, src_order):
    """The code words of one copy reversed into the other byte order (a bytes object)."""
    src = "<" if src_order == 2 else ">"
    dst = ">" if src_order == 2 else "<"
    n = len(words_bytes) // 4
    w = list(struct.unpack(src + "%di" % n, words_bytes))
    out = bytearray(words_bytes)

    def put(i):
        out[4 * i:4 * i + 4] = struct.pack(dst + "i", w[i])

    def put8(i):
        out[4 * i:4 * i + 8] = words_bytes[4 * i:4 * i + 8][::-1]

    put(0)
    put(1)
    i = 2
    while i < n:
        op = w[i]
        if op <= 0 or 45 <= op <= 54 or op > 154:
            raise ValueError("invalid opcode %d at %d" % (op, i))
        if op in OP1 or op in OP2 or op in OP3:
            k = 2 if op in OP1 else 3 if op in OP2 else 4
            for j in range(k):
                put(i + j)
            i += k
        elif op in TEXT or op in OP1TEXT or op == 138:
            c = 1 if op in TEXT else 2 if op in OP1TEXT else 4
            put(i)
            put(i + c)
            if op != 138:
                for j in range(1, c):
                    put(i + j)
            i += c + 1 + w[i + c]
        elif op == 38:
            put(i)
            put(i + 1)
            for k in range(w[i + 1]):
                put8(i + 2 + 2 * k)
            i += 2 + 2 * w[i + 1]
        elif op == 39:
            put(i)
            put(i + 1)
            cnt = w[i + 1]
            i += 2
            for _ in range(cnt):
                put(i)
                i += 1 + w[i]
        else:
            put(i)
            i += 1
    return bytes(out)


def read_header(data):
    assert data[:4] == SIG, "signature"
    order = data[4]
    e = "<" if order == 2 else ">"
    version, = struct.unpack(e + "h", data[6:8])
    n, cap = struct.unpack(e + "ii", data[8:16])
    t1 = struct.unpack(e + "%di" % cap, data[16:16 + 4 * cap])
    t2 = struct.unpack(e + "%di" % cap, data[16 + 4 * cap:16 + 8 * cap])
    names = [data[16 + 8 * cap + 33 * i:16 + 8 * cap + 33 * (i + 1)].split(b"\0")[0].decode() for i in range(cap)]
    return order, version, n, cap, t1, t2, names


def read_member(data, off, order):
    e = "<" if order == 2 else ">"
    size, words, argdata = struct.unpack(e + "iii", data[off:off + 12])
    rtype, kind, version = struct.unpack(e + "hhh", data[off + 12:off + 18])
    code = data[off + 18:off + 18 + size]
    assert size == 4 * words and len(code) == size, "member size"
    return dict(size=size, words=words, argdata=argdata, rtype=rtype, kind=kind, version=version, code=code)


def member_bytes(m, order, code):
    e = "<" if order == 2 else ">"
    return struct.pack(e + "iiihhh", m["size"], m["words"], m["argdata"], m["rtype"], m["kind"], m["version"]) + code


def write_library(path, cap, order, version, members):
    """members: list of (name, member dict with little-endian code)."""
    e = "<" if order == 2 else ">"
    hdr = 16 + 41 * cap
    body = bytearray()
    t1 = [0] * cap
    t2 = [0] * cap
    names = bytearray(33 * cap)
    for i, (name, m) in enumerate(members):
        le = member_bytes(m, 2, m["code"])
        be = member_bytes(m, 1, rev_code(m["code"], 2))
        t2[i] = hdr + len(body)
        body += le
        t1[i] = hdr + len(body)
        body += be
        names[33 * i:33 * i + len(name)] = name.encode()
    out = SIG + bytes([order, 0]) + struct.pack(e + "hii", version, len(members), cap)
    out += struct.pack(e + "%di" % cap, *t1) + struct.pack(e + "%di" % cap, *t2) + bytes(names) + bytes(body)
    with open(path, "wb") as f:
        f.write(out)


def lo_member(path):
    data = open(path, "rb").read()
    order, version, n, cap, t1, t2, names = read_header(data)
    return read_member(data, t2[0], 2)


def check(d):
    lib = open(os.path.join(d, "ltest.llib"), "rb").read()
    print("ltest.llib size", len(lib))
    print("ltest.llib head", lib[:16].hex(" "))
    lo = open(os.path.join(d, "hello.lo"), "rb").read()
    print("hello.lo bytes 24-27", lo[24:28].hex(" "), "112-115", lo[112:116].hex(" "))
    for name, data in (("ltest.llib", lib), ("hello.lo", lo)):
        order, version, n, cap, t1, t2, names = read_header(data)
        for i in range(n):
            be = read_member(data, t1[i], 1)
            le = read_member(data, t2[i], 2)
            same = all(be[k] == le[k] for k in ("size", "words", "argdata", "rtype", "kind", "version"))
            same = same and rev_code(be["code"], 1) == le["code"] and rev_code(le["code"], 2) == be["code"]
            print(name, names[i], "copies equal after reversal" if same else "copies DIFFER")


def main(argv):
    cmd = argv[1]
    if cmd == "check":
        check(argv[2])
    elif cmd == "version":
        m = lo_member(argv[2])
        v = int(argv[5])
        code = bytearray(m["code"])
        code[0:4] = struct.pack("<i", v)
        m["code"] = bytes(code)
        m["version"] = v
        write_library(argv[3], 500, 2, 3, [(argv[4], m)])
    elif cmd == "v2":
        write_library(argv[2], 500, 2, 2, [])
    elif cmd == "be":
        write_library(argv[3], 500, 1, 3, [(argv[4], lo_member(argv[2]))])
    elif cmd == "empty":
        os.makedirs(argv[2], exist_ok=True)
        for name in argv[3:]:
            write_library(os.path.join(argv[2], name), 500, 2, 3, [])
    elif cmd == "same":
        a = open(argv[2], "rb").read()
        b = open(argv[3], "rb").read()
        print(argv[2], "unchanged" if a == b else "CHANGED")
    else:
        raise SystemExit("unknown command " + cmd)


if __name__ == "__main__":
    main(sys.argv)
