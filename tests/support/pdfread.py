#!/usr/bin/python3
"""tests/support/pdfread.py: reads the PDF files the program writes (uncompressed cross
references, Flate streams): the pages in order with their MediaBox and the text runs each page's
content shows, decoded through the fonts' ToUnicode maps, with the text matrix's origin.

    pdfread.py FILE      prints one line per page ("page N MEDIABOX") and one per run
                         ("run X Y SIZE TEXT", X and Y in the page's user units after `cm`).
"""
import re
import sys
import zlib


def objects(data):
    """Every object's dictionary and its stream (decompressed), streams cut by their /Length."""
    starts = [(int(m.group(1)), m.end()) for m in re.finditer(rb"(?<![0-9])(\d+) 0 obj\b", data)]
    raw = {}
    for num, at in starts:
        s = re.compile(rb"stream\r?\n|endobj").search(data, at)
        if s and s.group(0) != b"endobj":
            raw[num] = (data[at:s.start()], s.end())
        else:
            raw[num] = (data[at:s.start() if s else len(data)], None)
    out = {}
    for num, (body, begin) in raw.items():
        stream = None
        if begin is not None:
            m = re.search(rb"/Length\s+(\d+)(\s+0\s+R)?", body)
            n = int(m.group(1))
            if m.group(2):
                n = int(raw[n][0].strip())
            stream = data[begin:begin + n]
            if b"/FlateDecode" in body:
                stream = zlib.decompress(stream)
        out[num] = (body, stream)
    return out


def ref(body, key):
    m = re.search(rb"/" + key + rb"\s+(\d+) 0 R", body)
    return int(m.group(1)) if m else None


def tounicode(objs, font):
    body, _ = objs[font]
    cmap_ref = ref(body, b"ToUnicode")
    table = {}
    if cmap_ref is None:
        return table
    cmap = objs[cmap_ref][1].decode("latin1")
    for block in re.findall(r"beginbfchar(.*?)endbfchar", cmap, re.S):
        for src, dst in re.findall(r"<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]+)>", block):
            table[int(src, 16)] = bytes.fromhex(dst).decode("utf-16-be")
    for block in re.findall(r"beginbfrange(.*?)endbfrange", cmap, re.S):
        for lo, hi, dst in re.findall(r"<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]+)>", block):
            base = int(dst, 16)
            for i, code in enumerate(range(int(lo, 16), int(hi, 16) + 1)):
                table[code] = chr(base + i)
    return table


def string_bytes(tok):
    if tok.startswith(b"<"):
        return bytes.fromhex(tok[1:-1].decode())
    body = tok[1:-1]
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c == 0x5C:
            i += 1
            e = body[i:i + 1]
            if e.isdigit():
                j = i
                while j < len(body) and j < i + 3 and body[j:j + 1].isdigit():
                    j += 1
                out.append(int(body[i:j], 8))
                i = j
                continue
            out += {b"n": b"\n", b"r": b"\r", b"t": b"\t"}.get(e, e)
        else:
            out.append(c)
        i += 1
    return bytes(out)


TOKEN = re.compile(rb"\((?:\\.|[^\\)])*\)|<[0-9a-fA-F\s]*>|\[|\]|/[^\s/\[\]()<>]+|[-+]?[0-9.]+|[A-Za-z'\"*]+", re.S)


def runs(content, fonts):
    """The text runs of a content stream: (x, y, size, text)."""
    out, stack = [], []
    cm = [1, 0, 0, 1, 0, 0]
    tm = [1, 0, 0, 1, 0, 0]
    line = [1, 0, 0, 1, 0, 0]
    font, size = None, 1
    array = None
    for tok in TOKEN.findall(content):
        if tok == b"[":
            array = []
            continue
        if tok == b"]":
            stack.append(array)
            array = None
            continue
        if array is not None:
            array.append(tok)
            continue
        if re.fullmatch(rb"[-+]?[0-9.]+", tok) or tok[:1] in b"(</":
            stack.append(tok)
            continue
        op = tok
        if op == b"cm":
            cm = [float(v) for v in stack[-6:]]
        elif op == b"Tm":
            tm = [float(v) for v in stack[-6:]]
            line = tm[:]
        elif op == b"Td":
            tx, ty = float(stack[-2]), float(stack[-1])
            line = line[:4] + [line[4] + tx * line[0] + ty * line[2], line[5] + tx * line[1] + ty * line[3]]
            tm = line[:]
        elif op == b"Tf":
            font, size = stack[-2][1:].decode(), float(stack[-1])
        elif op in (b"Tj", b"TJ"):
            parts = stack[-1] if op == b"TJ" else [stack[-1]]
            table = fonts.get(font, {})
            text = "".join(
                "".join(table.get(b, chr(b)) for b in string_bytes(p)) for p in parts if p[:1] in b"(<")
            x = cm[0] * tm[4] + cm[2] * tm[5] + cm[4]
            y = cm[1] * tm[4] + cm[3] * tm[5] + cm[5]
            out.append((x, y, abs(tm[3]) * size, text))
        stack = []
    return out


def read(path):
    data = open(path, "rb").read()
    objs = objects(data)
    root = [n for n, (b, _) in objs.items() if re.search(rb"/Type\s*/Pages\b", b) and b"/Parent" not in b]
    kids = []

    def walk(n):
        body = objs[n][0]
        if re.search(rb"/Type\s*/Pages\b", body):
            for k in re.findall(rb"(\d+) 0 R", re.search(rb"/Kids\s*\[(.*?)\]", body, re.S).group(1)):
                walk(int(k))
        else:
            kids.append(n)

    for r in root:
        walk(r)
    pages = []
    for n in kids:
        body = objs[n][0]
        box = [float(v) for v in re.search(rb"/MediaBox\s*\[([^\]]*)\]", body).group(1).split()]
        res = objs[ref(body, b"Resources")][0] if ref(body, b"Resources") else body
        fonts = {}
        fm = re.search(rb"/Font\s*<<(.*?)>>", res, re.S)
        if fm:
            for name, num in re.findall(rb"/([^\s/]+)\s+(\d+) 0 R", fm.group(1)):
                fonts[name.decode()] = tounicode(objs, int(num))
        content = objs[ref(body, b"Contents")][1] if ref(body, b"Contents") else b""
        pages.append({"mediabox": box, "runs": runs(content or b"", fonts)})
    return pages


if __name__ == "__main__":
    for i, page in enumerate(read(sys.argv[1]), 1):
        print("page %d %s" % (i, " ".join("%g" % v for v in page["mediabox"])))
        for x, y, size, text in page["runs"]:
            print("run %.2f %.2f %g %s" % (x, y, size, text))
