#!/usr/bin/env python3
"""Writes graphics/display_list/strokefont.cpp: the stroke-font glyphs of codes 32-130.

Glyphs are drawn on a 4 x 6 grid (x 0..4 across the advance, y 0 top, 6 baseline, 8 the
lowest descender); a '|' lifts the pen. The table is padded with pen lifts, spread over the
glyphs with the fewest points, so that it ends at byte 2293."""
import sys

END = 2293
# code: (width, strokes); each stroke is a list of grid points "x,y".
G = {}
def g(c, w, s):
    G[c] = (w, s)

GX = lambda x: min(254, round(x * 255 / 4))   # 255, 255 is the pen lift
GY = lambda y: round(y * 200 / 6) if y <= 6 else round(200 + (y - 6) * 26)   # descenders to 252

# Exact rows (cell units, not grid).
RAW = {
    32: (255, []),
    33: (56, [[(16, 184), (40, 184), (40, 200), (16, 200), (16, 184)], [(32, 136), (32, 0)]]),
    65: (255, [[(0, 200), (128, 0), (255, 200)], [(32, 152), (224, 152)]]),
}
g(34, 128, "1,0 1,2|3,0 3,2")
g(35, 255, "1,1 1,5|3,1 3,5|0,2 4,2|0,4 4,4")
g(36, 255, "4,1 1,1 0,2 1,3 3,3 4,4 3,5 0,5|2,0 2,6")
g(37, 255, "0,6 4,0|0,0 1,0 1,1 0,1 0,0|3,5 4,5 4,6 3,6 3,5")
g(38, 255, "4,6 1,2 1,1 2,0 3,1 0,4 0,5 1,6 2,6 4,4")
g(39, 64, "1,0 1,2")
g(40, 128, "3,0 2,1 2,5 3,6")
g(41, 128, "1,0 2,1 2,5 1,6")
g(42, 255, "2,1 2,5|0,2 4,4|0,4 4,2")
g(43, 255, "2,1 2,5|0,3 4,3")
g(44, 64, "1,5 1,6 0,7")
g(45, 255, "0,3 4,3")
g(46, 56, None)
g(47, 255, "0,6 4,0")
g(48, 255, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|0,5 4,1")
g(49, 255, None)
g(50, 255, "0,1 1,0 3,0 4,1 4,2 0,6 4,6")
g(51, 255, "0,0 4,0 2,2 3,2 4,3 4,5 3,6 1,6 0,5")
g(52, 255, "3,6 3,0 0,4 4,4")
g(53, 255, "4,0 0,0 0,2 3,2 4,3 4,5 3,6 0,6")
g(54, 255, "3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,4 3,3 0,3")
g(55, 255, "0,0 4,0 1,6")
g(56, 255, "1,0 3,0 4,1 4,2 3,3 1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3|1,3 0,2 0,1 1,0")
g(57, 255, "4,3 1,3 0,2 0,1 1,0 3,0 4,1 4,5 3,6 1,6")
g(58, 64, "1,2 1,3|1,5 1,6")
g(59, 64, "1,2 1,3|1,5 1,6 0,7")
g(60, 255, "4,0 0,3 4,6")
g(61, 255, "0,2 4,2|0,4 4,4")
g(62, 255, "0,0 4,3 0,6")
g(63, 255, "0,1 1,0 3,0 4,1 4,2 2,3 2,4|2,5 2,6")
g(64, 255, "3,4 3,2 1,2 1,4 3,4 4,3 4,1 3,0 1,0 0,1 0,5 1,6 4,6")
g(66, 255, "0,6 0,0 3,0 4,1 4,2 3,3 0,3|3,3 4,4 4,5 3,6 0,6")
g(67, 255, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5")
g(68, 255, "0,0 3,0 4,1 4,5 3,6 0,6 0,0")
g(69, 255, "4,0 0,0 0,6 4,6|0,3 3,3")
g(70, 255, "4,0 0,0 0,6|0,3 3,3")
g(71, 255, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3 2,3")
g(72, 255, "0,0 0,6|4,0 4,6|0,3 4,3")
g(73, 128, "0,0 2,0|1,0 1,6|0,6 2,6")
g(74, 255, "4,0 4,5 3,6 1,6 0,5")
g(75, 255, "0,0 0,6|4,0 0,4|1,3 4,6")
g(76, 255, "0,0 0,6 4,6")
g(77, 255, "0,6 0,0 2,3 4,0 4,6")
g(78, 255, "0,6 0,0 4,6 4,0")
g(79, 255, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0")
g(80, 255, "0,6 0,0 3,0 4,1 4,2 3,3 0,3")
g(81, 255, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|2,4 4,7")
g(82, 255, "0,6 0,0 3,0 4,1 4,2 3,3 0,3|2,3 4,6")
g(83, 255, "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5")
g(84, 255, "0,0 4,0|2,0 2,6")
g(85, 255, "0,0 0,5 1,6 3,6 4,5 4,0")
g(86, 255, "0,0 2,6 4,0")
g(87, 255, "0,0 1,6 2,3 3,6 4,0")
g(88, 255, "0,0 4,6|4,0 0,6")
g(89, 255, "0,0 2,3 4,0|2,3 2,6")
g(90, 255, "0,0 4,0 0,6 4,6")
g(91, 128, "3,0 1,0 1,6 3,6")
g(92, 255, "0,0 4,6")
g(93, 128, "1,0 3,0 3,6 1,6")
g(94, 255, "0,2 2,0 4,2")
g(95, 255, "0,7 4,7")
g(96, 64, "1,0 2,1")
g(97, 255, "0,2 3,2 4,3 4,6|4,4 1,4 0,5 1,6 4,6")
g(98, 255, "0,0 0,6 3,6 4,5 4,3 3,2 0,2")
g(99, 255, "4,2 1,2 0,3 0,5 1,6 4,6")
g(100, 255, "4,0 4,6 1,6 0,5 0,3 1,2 4,2")
g(101, 255, "0,4 4,4 4,3 3,2 1,2 0,3 0,5 1,6 4,6")
g(102, 192, "3,0 2,0 1,1 1,6|0,2 3,2")
g(103, 255, "4,6 1,6 0,5 0,3 1,2 4,2 4,7 3,8 0,8")
g(104, 255, "0,0 0,6|0,3 1,2 3,2 4,3 4,6")
g(105, 64, "1,1 1,1|1,2 1,6")
g(106, 128, "2,1 2,1|2,2 2,7 1,8 0,8")
g(107, 255, "0,0 0,6|3,2 0,4|1,4 3,6")
g(108, 64, "1,0 1,6")
g(109, 255, "0,6 0,2|0,3 1,2 2,3 2,6|2,3 3,2 4,3 4,6")
g(110, 255, "0,6 0,2|0,3 1,2 3,2 4,3 4,6")
g(111, 255, "1,2 3,2 4,3 4,5 3,6 1,6 0,5 0,3 1,2")
g(112, 255, "0,8 0,2 3,2 4,3 4,5 3,6 0,6")
g(113, 255, "4,8 4,2 1,2 0,3 0,5 1,6 4,6")
g(114, 192, "0,6 0,2|0,3 1,2 3,2")
g(115, 255, "4,2 1,2 0,3 4,5 3,6 0,6")
g(116, 192, "1,0 1,5 2,6 3,6|0,2 3,2")
g(117, 255, "0,2 0,5 1,6 3,6 4,5|4,2 4,6")
g(118, 255, "0,2 2,6 4,2")
g(119, 255, "0,2 1,6 2,4 3,6 4,2")
g(120, 255, "0,2 4,6|4,2 0,6")
g(121, 255, "0,2 2,6|4,2 1,8 0,8")
g(122, 255, "0,2 4,2 0,6 4,6")
g(123, 128, "3,0 2,1 2,2 1,3 2,4 2,5 3,6")
g(124, 64, "1,0 1,8")
g(125, 128, "1,0 2,1 2,2 3,3 2,4 2,5 1,6")
g(126, 255, "0,3 1,2 3,4 4,3")
g(127, 255, "0,0 4,0 4,6 0,6 0,0")            # box
g(128, 255, "0,3 4,3|2,0 2,6")                 # cross of the table-drawing set
g(129, 255, "1,2 3,2 3,4 1,4 1,2")             # small box
g(130, 255, "2,0 2,6")                         # vertical rule
RAW[46] = (56, [[(16, 184), (40, 184), (40, 200), (16, 200), (16, 184)]])
RAW[49] = (255, [[(64, 72), (160, 0), (160, 200)], [(64, 200), (224, 200)]])

def glyph(c):
    if c in RAW:
        return RAW[c]
    w, s = G[c]
    strokes = []
    for part in s.split("|"):
        pts = []
        for p in part.split():
            x, y = map(float, p.split(","))
            pts.append((GX(x), GY(y)))
        strokes.append(pts)
    return w, strokes

glyphs = {}
for c in range(32, 131):
    w, strokes = glyph(c)
    b = [w]
    for i, st in enumerate(strokes):
        if i:
            b += [255, 255]
        for x, y in st:
            assert 0 <= x <= 255 and 0 <= y <= 254 and (x, y) != (255, 255)
            b += [x, y]
    glyphs[c] = b
    assert sum(len(st) for st in strokes) <= 32, c

total = sum(len(b) for b in glyphs.values())
pad = END - total
assert pad >= 0 and pad % 2 == 0, (total, pad)
# Spread the pen lifts over the glyphs with strokes, never the blank, "!" or "A".
order = [c for c in range(130, 32, -1) if c not in RAW and len(glyphs[c]) > 1]
i = 0
while pad:
    c = order[i % len(order)]
    glyphs[c] += [255, 255]
    pad -= 2
    i += 1
    assert (len(glyphs[c]) - 1) // 2 <= 32

offs, data = [], []
for c in range(32, 131):
    offs.append(len(data))
    data += glyphs[c]
offs.append(len(data))
assert len(data) == END

out = ["// graphics/display_list/strokefont.cpp: the stroke-font glyphs of codes 32-130.",
       "// Written by scripts/mkstrokefont.py; edit the script, not the table.",
       "#include \"graphics/display_list/strokefont.h\"",
       "",
       "namespace {",
       "const int16_t fontep[100] = {"]
for k in range(0, 100, 12):
    out.append("    " + ", ".join(str(v) for v in offs[k:k + 12]) + ",")
out.append("};")
out.append("const unsigned char fonttbl[%d] = {" % END)
for c in range(32, 131):
    out.append("    " + ", ".join(str(v) for v in glyphs[c]) + ",  // %d" % c)
out.append("};")
out.append("}  // namespace")
out.append("")
out.append("int fntep(int index, int* start, int* count)")
out.append("{")
out.append("    if (index < 0 || index > 98) index = 0;")
out.append("    *start = fontep[index];")
out.append("    *count = fontep[index + 1] - fontep[index];")
out.append("    return *count;")
out.append("}")
out.append("")
out.append("int fnt(int position) { return position >= 0 && position < %d ? fonttbl[position] : 0; }" % END)
open(sys.argv[1], "w").write("\n".join(out) + "\n")
