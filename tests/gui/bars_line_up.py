#!/usr/bin/env python3
"""bars_line_up.py PICTURE.ppm: a list of accented and East Asian values, shot in a Results
window of yellow values and green rules, ends every row of values at one right-hand bar, as the
console lines them up by the columns their text takes."""
import sys

data = open(sys.argv[1], "rb").read()
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
px = parts[3]
ends = {}
for y in range(h):
    row = px[y * w * 3:(y + 1) * w * 3]
    pixels = [row[i:i + 3] for i in range(0, w * 3, 3)]
    if not any(r > 180 and g > 180 and b < 90 for r, g, b in pixels):
        continue
    green = [x for x, (r, g, b) in enumerate(pixels) if g > 150 and r < 120 and b < 120]
    if green:
        ends[y] = green[-1]
if len(ends) < 8:
    sys.exit("%d rows of values in the picture" % len(ends))
if len(set(ends.values())) != 1:
    sys.exit("the right-hand bar stands at x %s by pixel row" % sorted(set(ends.values())))
