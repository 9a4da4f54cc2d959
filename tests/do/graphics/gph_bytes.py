#!/usr/bin/env python3
"""Runs gph_save.do and reads the as-is files it saves with struct: gph_bytes.py <nexum> <do-file>.

Every record is walked by the layout table of the display list, so a record of the wrong length
shows as a misread stream, not only as a wrong byte at one offset."""
import os
import struct
import subprocess
import sys
import tempfile

LAYOUT = {0: "<hhddBBB", 15: "", 48: "<hhhh", 49: "<hh", 50: "<hh", 51: "<hhhh", 52: "<hh", 53: "<i",
          54: "", 55: "", 57: "<hh", 58: "<hh", 59: "", 60: "", 61: "<hhh", 144: "", 145: "",
          151: "<hhhdd"}
SUB = {1: "<B", 2: "<h", 3: "<B", 4: "<BBB", 5: "", 6: "<BBB", 7: "<d", 8: "<B", 9: "", 10: "<BBB",
       11: "<d", 12: "<h", 13: "<B", 14: "<B", 15: "", 16: "<d", 17: "<d", 18: "<d", 19: "<d",
       21: "<B", 22: "<B", 23: "<d", 24: "<d", 25: "<d", 26: "<d", 27: "<dd", 28: "<dd", 29: "<B",
       30: "<B", 32: "<B", 33: "<B"}


def text(b, p):
    (n,) = struct.unpack_from("<h", b, p)
    raw = b[p + 2:p + 2 + n]
    assert n >= 1 and raw[-1:] == b"\0", (p, n)
    return raw[:-1].decode("latin-1"), p + 2 + n


def records(b):
    """The records of a little-endian stream as (opcode, operands); stops after the close."""
    assert b[:2] == b"\x81\x84" and b[3] == 2, b[:4]
    out, p = [(129, (b[2], b[3]))], 4
    while True:
        op = b[p]
        p += 1
        if op in (56,):
            t, p = text(b, p)
            out.append((op, (t,)))
        elif op == 150:
            x, y = struct.unpack_from("<hh", b, p)
            t, p = text(b, p + 4)
            out.append((op, (x, y, t)))
        elif op == 148:
            sub = b[p]
            p += 1
            if sub == 31:
                t, p = text(b, p)
                out.append((op, (sub, t)))
            elif sub == 20:
                (n,) = struct.unpack_from("<h", b, p)
                vals = struct.unpack_from("<%di" % (n + 1), b, p + 2)
                p += 2 + 4 * (n + 1)
                out.append((op, (sub, n) + vals))
            else:
                f = SUB[sub]
                vals = struct.unpack_from(f, b, p) if f else ()
                p += struct.calcsize(f) if f else 0
                out.append((op, (sub,) + vals))
        else:
            f = LAYOUT[op]
            vals = struct.unpack_from(f, b, p) if f else ()
            p += struct.calcsize(f) if f else 0
            out.append((op, vals))
        if op == 15:
            return out, b[p:]


def check(cond, what):
    if not cond:
        print("FAIL:", what)
        sys.exit(1)


def main():
    nexum, dofile = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        # Preferences go to the scratch folder, never to the user's own.
        env = dict(os.environ, NEXUMTMP=work, HOME=work, XDG_CONFIG_HOME=work + "/config",
                   XDG_DATA_HOME=work + "/data")
        with open(dofile) as f:
            run = subprocess.run([nexum, "-q"], stdin=f, cwd=work, env=env, capture_output=True, text=True)
        check(run.returncode == 0 and "\nr(" not in run.stdout, "the do-file ran: " + run.stdout)
        e = open(os.path.join(work, "e.gph"), "rb").read()
        d = open(os.path.join(work, "d.gph"), "rb").read()
        p = open(os.path.join(work, "p.gph"), "rb").read()

    # The empty picture: header, colour type, use pens, init, the 30 forced defaults, update, close.
    check(len(e) == 241, "e.gph is 241 bytes, not %d" % len(e))
    recs, rest = records(e)
    check(rest == b"\x0f", "one extra close byte after the stream")
    check(recs[1] == (148, (32, 0)) and recs[2] == (148, (33, 0)), "colour type and use pens first")
    check(recs[3] == (0, (32000, 24000, 4.0, 3.0, 0, 0, 0)), "init record %r" % (recs[3],))
    defaults = recs[4:-2]
    check(len(defaults) == 30, "30 default sets, not %d" % len(defaults))
    subs = [r[1][0] for r in defaults]
    check(subs == [16, 17, 18, 19, 24, 29, 30, 25, 26, 27, 28, 1, 2, 3, 4, 23, 5, 21, 22, 10, 11, 12, 13, 14,
                   31, 15, 6, 7, 8, 9], "default order %r" % subs)
    byname = {r[1][0]: r[1][1:] for r in defaults}
    check(byname[2] == (167,) and byname[31] == ("default",) and byname[8] == (99,), "default values")
    check(byname[27] == (0.0, 1.0) and byname[4] == (255, 255, 255) and byname[7] == (100.0,), "bounds, colours")
    check(recs[-2:] == [(54, ()), (15, ())], "update and close at the end")

    recs, _ = records(d)
    check((148, (20, 3, 0, 2, 4, 0)) in recs, "dash of 1 1 on 32000 x 24000")

    recs, rest = records(p)
    drawn = recs[34:-2]
    check(drawn == [(148, (4, 255, 0, 0)), (148, (5,)), (48, (0, 0, 10, 20)), (52, (2, 3)), (52, (-1, 0)),
                    (150, (100, 200, "Hello")), (56, ("Hi",)), (59, ()), (60, ()), (52, (32767, 0))],
          "drawing records %r" % drawn)
    check(rest == b"\x0f", "p.gph ends with the extra close")
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
