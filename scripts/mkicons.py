#!/usr/bin/python3
"""Draws the toolbar icons (NAME24.png, NAME16.png), the graph editor's tool images (NAME24.png),
the dialogs' small icons, the arrows of scrolling tool strips and the pieces of the dark panel
buttons into system/ado/base/<first letter>/, writes the short tone system/sounds/done.wav, and
draws the windowed programs' application icons (desktop/icons/PROGRAM-SIZE.png, the word mark's
first box: a white N on a dark square). Run from the repository root; the output is committed."""
import math
import os
import struct
import wave

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "system")
INK = (40, 60, 90, 255)
ACCENT = (30, 120, 200, 255)
RED = (200, 40, 40, 255)
PAPER = (250, 250, 245, 255)


def place(name):
    folder = os.path.join(ROOT, "ado", "base", name[0].lower())
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, name)


def page(d, s, fill=PAPER):
    d.rectangle([s * 0.2, s * 0.1, s * 0.8, s * 0.9], fill=fill, outline=INK)


def lines(d, s, n=3, x0=0.3, x1=0.7):
    for i in range(n):
        y = s * (0.3 + i * 0.15)
        d.line([s * x0, y, s * x1, y], fill=INK, width=max(1, s // 16))


def draw(name, s):
    im = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    w = max(1, s // 12)
    if name == "open":
        d.polygon([(s * .1, s * .3), (s * .4, s * .3), (s * .5, s * .4), (s * .9, s * .4), (s * .9, s * .85), (s * .1, s * .85)],
                  fill=(240, 200, 90, 255), outline=INK)
    elif name == "save":
        d.rectangle([s * .15, s * .15, s * .85, s * .85], fill=ACCENT, outline=INK)
        d.rectangle([s * .3, s * .15, s * .7, s * .4], fill=PAPER, outline=INK)
    elif name == "print":
        d.rectangle([s * .1, s * .4, s * .9, s * .75], fill=(160, 160, 170, 255), outline=INK)
        d.rectangle([s * .25, s * .1, s * .75, s * .4], fill=PAPER, outline=INK)
    elif name == "log":
        page(d, s)
        lines(d, s, 4)
    elif name == "viewer":
        d.ellipse([s * .15, s * .15, s * .65, s * .65], outline=INK, width=w)
        d.line([s * .58, s * .58, s * .88, s * .88], fill=INK, width=w * 2)
    elif name == "results":
        d.rectangle([s * .1, s * .15, s * .9, s * .85], fill=(20, 20, 20, 255), outline=INK)
        lines(d, s, 3, 0.2, 0.6)
        for i in range(3):
            y = s * (0.3 + i * 0.15)
            d.line([s * .2, y, s * .6, y], fill=(230, 210, 40, 255), width=max(1, s // 16))
    elif name == "graph":
        d.line([s * .15, s * .1, s * .15, s * .85, s * .9, s * .85], fill=INK, width=w)
        for i, h in enumerate((.4, .6, .3)):
            x = s * (.25 + i * .2)
            d.rectangle([x, s * (.85 - h), x + s * .12, s * .85], fill=ACCENT)
    elif name == "doedit":
        page(d, s)
        lines(d, s, 3)
        d.line([s * .55, s * .85, s * .9, s * .4], fill=RED, width=w * 2)
    elif name in ("dataeditor", "browse"):
        d.rectangle([s * .1, s * .15, s * .9, s * .85], fill=PAPER, outline=INK)
        for i in range(1, 4):
            d.line([s * .1, s * (.15 + i * .175), s * .9, s * (.15 + i * .175)], fill=INK)
            d.line([s * (.1 + i * .2), s * .15, s * (.1 + i * .2), s * .85], fill=INK)
        if name == "dataeditor":
            d.line([s * .5, s * .9, s * .9, s * .5], fill=RED, width=w * 2)
        else:
            d.ellipse([s * .5, s * .5, s * .85, s * .85], outline=ACCENT, width=w)
    elif name == "more":
        d.polygon([(s * .25, s * .2), (s * .75, s * .5), (s * .25, s * .8)], fill=(40, 160, 60, 255), outline=INK)
    elif name == "break":
        pts = [(s / 2 + s * .42 * math.cos(math.pi / 8 + i * math.pi / 4), s / 2 + s * .42 * math.sin(math.pi / 8 + i * math.pi / 4))
               for i in range(8)]
        d.polygon(pts, fill=RED, outline=INK)
        d.line([s * .3, s * .5, s * .7, s * .5], fill=PAPER, width=w * 2)
    elif name in ("back", "forward"):
        pts = [(s * .8, s * .3), (s * .45, s * .3), (s * .45, s * .15), (s * .1, s * .5), (s * .45, s * .85),
               (s * .45, s * .7), (s * .8, s * .7)]
        if name == "forward":
            pts = [(s - x, y) for x, y in pts]
        d.polygon(pts, fill=ACCENT, outline=INK)
    elif name == "refresh":
        d.arc([s * .15, s * .15, s * .85, s * .85], 30, 330, fill=ACCENT, width=w * 2)
        d.polygon([(s * .95, s * .3), (s * .7, s * .3), (s * .85, s * .55)], fill=ACCENT)
    elif name == "find":
        d.ellipse([s * .1, s * .1, s * .6, s * .6], fill=PAPER, outline=INK, width=w)
        d.line([s * .52, s * .52, s * .9, s * .9], fill=INK, width=w * 2)
    elif name == "new":
        page(d, s)
        d.polygon([(s * .6, s * .1), (s * .8, s * .1), (s * .8, s * .3)], fill=ACCENT)
    elif name == "cut":
        d.line([s * .3, s * .1, s * .65, s * .65], fill=INK, width=w)
        d.line([s * .7, s * .1, s * .35, s * .65], fill=INK, width=w)
        d.ellipse([s * .15, s * .6, s * .4, s * .85], outline=INK, width=w)
        d.ellipse([s * .6, s * .6, s * .85, s * .85], outline=INK, width=w)
    elif name == "copy":
        d.rectangle([s * .1, s * .1, s * .6, s * .65], fill=PAPER, outline=INK)
        d.rectangle([s * .4, s * .35, s * .9, s * .9], fill=PAPER, outline=INK)
    elif name == "paste":
        d.rectangle([s * .15, s * .15, s * .75, s * .9], fill=(200, 160, 100, 255), outline=INK)
        d.rectangle([s * .4, s * .4, s * .85, s * .85], fill=PAPER, outline=INK)
    elif name in ("undo", "redo"):
        pts = [(s * .15, s * .45), (s * .45, s * .15), (s * .45, s * .3), (s * .85, s * .3), (s * .85, s * .75),
               (s * .65, s * .75), (s * .65, s * .55), (s * .45, s * .55), (s * .45, s * .75)]
        if name == "redo":
            pts = [(s - x, y) for x, y in pts]
        d.polygon(pts, fill=ACCENT, outline=INK)
    elif name == "preview":
        page(d, s)
        d.ellipse([s * .35, s * .35, s * .75, s * .75], outline=ACCENT, width=w)
    elif name in ("run", "do"):
        page(d, s)
        lines(d, s, 2, 0.3, 0.55)
        d.polygon([(s * .5, s * .45), (s * .9, s * .65), (s * .5, s * .85)], fill=(40, 160, 60, 255) if name == "do" else ACCENT,
                  outline=INK)
    elif name == "select":
        d.polygon([(s * .3, s * .1), (s * .3, s * .8), (s * .45, s * .65), (s * .58, s * .92), (s * .7, s * .86),
                   (s * .57, s * .6), (s * .78, s * .6)], fill=PAPER, outline=INK)
    elif name == "grid":
        d.rectangle([s * .1, s * .1, s * .9, s * .9], fill=PAPER, outline=INK)
        d.rectangle([s * .5, s * .5, s * .9, s * .9], fill=ACCENT)
        d.line([s * .5, s * .1, s * .5, s * .9], fill=INK, width=w)
        d.line([s * .1, s * .5, s * .9, s * .5], fill=INK, width=w)
    elif name == "line":
        d.line([s * .15, s * .85, s * .85, s * .15], fill=INK, width=w * 2)
        for x, y in ((.15, .85), (.85, .15)):
            d.rectangle([s * x - 2, s * y - 2, s * x + 2, s * y + 2], fill=RED)
    elif name == "text":
        d.rectangle([s * .15, s * .12, s * .85, s * .25], fill=INK)
        d.rectangle([s * .43, s * .12, s * .57, s * .88], fill=INK)
    elif name == "marker":
        d.ellipse([s * .25, s * .25, s * .75, s * .75], fill=ACCENT, outline=INK, width=w)
    return im


def arrow(left):
    im = Image.new("RGBA", (12, 12), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    pts = [(8, 2), (3, 6), (8, 10)] if left else [(4, 2), (9, 6), (4, 10)]
    d.polygon(pts, fill=INK)
    return im


def hud(kind, part, pressed):
    h = 20
    w = 6 if part != "Fill" else 1
    fill = (90, 90, 90, 220) if pressed else (40, 40, 40, 200)
    im = Image.new("RGBA", (w, h), fill)
    d = ImageDraw.Draw(im)
    d.line([0, 0, w, 0], fill=(200, 200, 200, 255))
    d.line([0, h - 1, w, h - 1], fill=(200, 200, 200, 255))
    if part == "Left":
        d.line([0, 0, 0, h], fill=(200, 200, 200, 255))
    if part == "Right":
        d.line([w - 1, 0, w - 1, h], fill=(200, 200, 200, 255))
        if kind == "PopUp":
            d.polygon([(1, 8), (5, 8), (3, 12)], fill=(255, 255, 255, 255))
    return im


def small(name, s=16):
    """The dialogs' icon buttons: Help, Reset and Copy."""
    im = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    if name == "small_help":
        d.ellipse([1, 1, s - 2, s - 2], fill=ACCENT, outline=INK)
        d.arc([5, 3, 11, 9], 200, 60, fill=PAPER, width=2)
        d.line([8, 9, 8, 10], fill=PAPER, width=2)
        d.rectangle([7, 12, 8, 13], fill=PAPER)
    elif name == "small_reset":
        d.arc([2, 2, s - 3, s - 3], 30, 330, fill=INK, width=2)
        d.polygon([(s - 5, 1), (s - 1, 6), (s - 7, 7)], fill=INK)
    elif name == "small_copy":
        d.rectangle([1, 1, 9, 11], fill=PAPER, outline=INK)
        d.rectangle([6, 4, 14, 14], fill=PAPER, outline=INK)
    return im


def small_icons():
    for name in ("small_help", "small_reset", "small_copy"):
        small(name).save(place(f"{name}.png"))


def lock(s=16):
    """The object browser's lock: a shackle over a body."""
    im = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.arc([s * 0.28, s * 0.08, s * 0.72, s * 0.62], 180, 360, fill=INK, width=max(1, s // 8))
    d.line([s * 0.28, s * 0.35, s * 0.28, s * 0.5], fill=INK, width=max(1, s // 8))
    d.line([s * 0.72 - 1, s * 0.35, s * 0.72 - 1, s * 0.5], fill=INK, width=max(1, s // 8))
    d.rectangle([s * 0.15, s * 0.45, s * 0.85, s * 0.92], fill=(200, 160, 40, 255), outline=INK)
    return im


def graph_item(name, s=24):
    """The graph window's editor and recording items."""
    im = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    w = max(1, s // 12)
    if name == "grapheditor":
        d.rectangle([s * .1, s * .2, s * .75, s * .85], fill=PAPER, outline=INK)
        d.line([s * .2, s * .75, s * .4, s * .5, s * .55, s * .6, s * .7, s * .3], fill=ACCENT, width=w)
        d.line([s * .55, s * .9, s * .92, s * .5], fill=RED, width=w * 2)
    elif name == "objectbrowser":
        for i, x in enumerate((.15, .3, .3, .45)):
            y = s * (.2 + i * .2)
            d.rectangle([s * x, y - s * .06, s * x + s * .45, y + s * .06], fill=PAPER, outline=INK)
    elif name == "deselect":
        d.rectangle([s * .15, s * .15, s * .85, s * .85], outline=INK, width=w)
        d.line([s * .3, s * .3, s * .7, s * .7], fill=RED, width=w * 2)
        d.line([s * .7, s * .3, s * .3, s * .7], fill=RED, width=w * 2)
    elif name == "record":
        d.ellipse([s * .2, s * .2, s * .8, s * .8], fill=RED, outline=INK)
    elif name == "pause":
        d.rectangle([s * .25, s * .2, s * .42, s * .8], fill=INK)
        d.rectangle([s * .58, s * .2, s * .75, s * .8], fill=INK)
    elif name == "play":
        d.polygon([(s * .25, s * .15), (s * .85, s * .5), (s * .25, s * .85)], fill=(40, 150, 60, 255), outline=INK)
    elif name == "renamegraph":
        d.rectangle([s * .1, s * .3, s * .9, s * .7], fill=PAPER, outline=INK)
        d.line([s * .25, s * .4, s * .25, s * .6], fill=INK, width=w)
        d.line([s * .35, s * .5, s * .75, s * .5], fill=ACCENT, width=w)
    return im


APP_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
# nexum64 in the ink of the toolbar, the older build nexum-carbon in grey.
APP_ICON_FILLS = {"nexum64": INK, "nexum-carbon": (105, 105, 112, 255)}
BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def app_icon(program, s):
    im = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    pad = max(1, s // 16)
    d.rounded_rectangle([pad, pad, s - 1 - pad, s - 1 - pad], radius=max(2, s // 6), fill=APP_ICON_FILLS[program])
    font = ImageFont.truetype(BOLD_FONT, int(s * 0.62))
    box = d.textbbox((0, 0), "N", font=font)
    x = (s - (box[2] - box[0])) / 2 - box[0]
    y = (s - (box[3] - box[1])) / 2 - box[1] - s * 0.04
    d.text((x, y), "N", font=font, fill=(255, 255, 255, 255))
    # The accent rule under the letter, as on the toolbar's pages.
    y0 = s * 0.80
    d.rectangle([s * 0.3, y0, s * 0.7, y0 + max(1, s // 16) - 1], fill=ACCENT)
    return im


def app_icons():
    folder = os.path.join(ROOT, "..", "desktop", "icons")
    os.makedirs(folder, exist_ok=True)
    for program in APP_ICON_FILLS:
        for s in APP_ICON_SIZES:
            app_icon(program, s).save(os.path.join(folder, f"{program}-{s}.png"))


def tone(path, seconds=0.25, freq=880.0, rate=22050):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    n = int(seconds * rate)
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        frames = bytearray()
        for i in range(n):
            fade = min(1.0, i / 200, (n - i) / 2000)
            frames += struct.pack("<h", int(12000 * fade * math.sin(2 * math.pi * freq * i / rate)))
        f.writeframes(bytes(frames))


def main():
    for name in ("open", "save", "print", "log", "viewer", "results", "graph", "doedit", "dataeditor", "browse",
                 "more", "break", "back", "forward", "refresh", "find", "new", "cut", "copy", "paste", "undo", "redo",
                 "preview", "run", "do"):
        for s in (24, 16):
            draw(name, s).save(place(f"{name}{s}.png"))
    # The graph editor's palette shows its tools at one size.
    for name in ("select", "grid", "line", "text", "marker"):
        draw(name, 24).save(place(f"{name}24.png"))
    arrow(True).save(place("leftArrow.png"))
    arrow(False).save(place("rightArrow.png"))
    for kind in ("Button", "PopUp"):
        for part in ("Left", "Fill", "Right"):
            for state in ("N", "P"):
                hud(kind, part, state == "P").save(place(f"HUD{kind}{part}{state}.png"))
    small_icons()
    lock().save(place("lock16.png"))
    for name in ("grapheditor", "objectbrowser", "deselect", "record", "pause", "play", "renamegraph"):
        graph_item(name).save(place(f"{name}24.png"))
    tone(os.path.join(ROOT, "sounds", "done.wav"))
    app_icons()


if __name__ == "__main__":
    main()
