#!/usr/bin/env python3
"""Reads what the graph and print translators write: graph_files.py <nexum> <graph.do>.

Runs graph.do and reads its pictures with PIL, its PDF files with pdfinfo and pdftotext and its
EPS file with ghostscript's bbox device; then prints pages through a stand-in `lp` first on PATH
that keeps a copy of the file it is handed (a second stand-in fails), and checks the PDFs it got."""
import os
import subprocess
import sys
import tempfile

from PIL import Image


def check(cond, what):
    if not cond:
        print("FAIL:", what)
        sys.exit(1)


def run(nexum, work, text, path=None):
    env = dict(os.environ, NEXUMTMP=work, HOME=work, XDG_CONFIG_HOME=work + "/config",
               XDG_DATA_HOME=work + "/data", NEXUM_TESTDIR=os.path.dirname(os.path.abspath(sys.argv[2])))
    if path is not None:
        env["PATH"] = path
    r = subprocess.run([nexum, "-q"], input=text, cwd=work, env=env, capture_output=True, text=True)
    check(r.returncode == 0, "nexum ran: " + r.stdout + r.stderr)
    return r.stdout


def pdf_text(path):
    return subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True).stdout


def pdf_info(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
    return {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in out.splitlines() if ":" in l)}


def near(a, b, tol):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


PICTURES = """set graphics on
gdi init 4 3 255 255 255
gdi shadergb = 255 0 0
gdi shadepattern = pattern1
gdi shadechange
gdi rectangle 8000 6000 24000 18000
gdi end
translate @Graph w.png, width(400)
translate @Graph h.png, height(300)
translate @Graph v.png
translate @Graph r.tif
translate @Graph r.jpg
translate @Graph r.gif
"""

PRINTS = r"""shell printf 'line 1\na(b)c\\d\n' > t.txt
shell cp t.txt t.log
translate t.log t.pdf, replace
shell printf '. display 1\n1\n\n. display 2\n2\n' > c.veml
translate c.veml c.pdf, headertext(Hdr) user(me) projecttext(proj)
translate c.veml c2.pdf, header(off) cmdnumber(off) logo(off)
display "zq marker 123"
translate @Results res.pdf
set graphics on
gdi init 4 3 255 255 255
gdi textrgb = 0 0 0
gdi textchange
gdi text 2000 2000 Hello
gdi end
translate t.txt __PRINT
shell mv printed.pdf text.pdf
translate @Graph __PRINT
shell mv printed.pdf graph.pdf
"""


def main():
    nexum, dofile = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        out = run(nexum, work, open(dofile).read())
        f = lambda n: os.path.join(work, n)
        # Pages of PDF files: the picture's size, its text.
        for name in ("r.pdf", "e.pdf"):
            info = pdf_info(f(name))
            check(info.get("Pages") == "1" and info.get("Page size", "").startswith("288 x 216"),
                  "%s is one 288 x 216 page: %r" % (name, info))
            check("Hello" in pdf_text(f(name)), name + " holds the picture's text")
        check("Hello" in pdf_text(f("s.pdf")), "a PDF at 300 dots per inch holds the text")
        # Magnified: the page and the picture on it, its red rectangle still in the middle.
        for name, size in (("s.pdf", "288 x 216"), ("m.pdf", "288 x 432")):
            info = pdf_info(f(name))
            check(info.get("Page size", "").startswith(size), "%s is %s: %r" % (name, size, info))
            subprocess.run(["pdftoppm", "-r", "18", "-png", "-singlefile", f(name), f(name + "-page")], check=True)
            im = Image.open(f(name + "-page.png")).convert("RGB")
            w, h = im.size
            check(near(im.getpixel((w // 2, h // 2)), (255, 0, 0), 2) and near(im.getpixel((1, 1)), (255, 255, 255), 2),
                  "%s: a red middle on white" % name)
        check(not any(os.path.exists(f(n)) for n in ("cut.pdf", "cut.eps", "cutp.pdf")), "no file from a cut list")
        # Printed pages: US letter, on its side for a landscape orientation.
        for name, size in (("p.pdf", "792 x 612"), ("q.pdf", "612 x 792")):
            info = pdf_info(f(name))
            check(info.get("Page size", "").startswith(size), "%s is a %s page: %r" % (name, size, info))
            check("Hello" in pdf_text(f(name)), name + " holds the picture's text")
        # The EPS and PostScript files read cleanly, the EPS bounding box inside the picture.
        for name in ("e.eps", "e.ps", "n.eps"):
            r = subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=bbox", f(name)],
                               capture_output=True, text=True)
            check(r.returncode == 0 and "Error" not in r.stderr and "%%BoundingBox" in r.stderr,
                  "ghostscript reads %s: %s" % (name, r.stderr))
        check(open(f("r.png"), "rb").read(8) == b"\x89PNG\r\n\x1a\n", "r.png is a PNG file")

        # Pictures: sizes, a red middle and white corners.
        out = run(nexum, work, PICTURES)
        for name, size, tol in (("w.png", (400, 300), 0), ("h.png", (400, 300), 0), ("v.png", (533, 400), 0),
                                ("r.tif", (533, 400), 0), ("r.jpg", (533, 400), 8), ("r.gif", (533, 400), 0)):
            im = Image.open(f(name)).convert("RGB")
            check(im.size == size, "%s is %r, not %r" % (name, size, im.size))
            w, h = im.size
            check(near(im.getpixel((w // 2, h // 2)), (255, 0, 0), tol), name + " has a red middle")
            for corner in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
                check(near(im.getpixel(corner), (255, 255, 255), tol), "%s has white corners" % name)
        check("(file w.png written in PNG format)" in out and "(file r.jpg written in JPG format)" in out, out)

        # Printing through lp, found along PATH and run without a shell.
        bindir = f("bin")
        os.mkdir(bindir)
        lp = os.path.join(bindir, "lp")
        with open(lp, "w") as s:
            s.write('#!/bin/sh\nfor a; do last="$a"; done\ncp "$last" "%s"\necho "$@" > "%s"\n'
                    % (f("printed.pdf"), f("lpargs")))
        os.chmod(lp, 0o755)
        out = run(nexum, work, PRINTS, bindir + ":" + os.environ.get("PATH", ""))
        check("\nr(" not in out, "printing succeeded: " + out)
        check("line 1" in pdf_text(f("t.pdf")) and "a(b)c\\d" in pdf_text(f("t.pdf")), "t.pdf holds the text")
        check("written" not in out.split("translate t.txt __PRINT")[1].split("\n. ")[0], "no note when printing")
        layout = lambda n: subprocess.run(["pdftotext", "-layout", f(n), "-"], capture_output=True, text=True).stdout
        c = layout("c.pdf")
        check("Hdr" in c and "User: me" in c and "Project: proj" in c,
              "the page header: %r" % c)
        check("1 . display 1" in c and "2 . display 2" in c and "Page 1" in c and "exum" in c,
              "command numbers, footer and logo: %r" % c)
        c = layout("c2.pdf")
        check(". display 2" in c and "2 . display" not in c and "Page" not in c and "exum" not in c and "User" not in c,
              "without header, numbers and logo: %r" % c)
        check("zq marker 123" in pdf_text(f("res.pdf")), "the Results window printed to a file")
        text = pdf_text(f("text.pdf"))
        check("line 1" in text and "a(b)c\\d" in text, "the printer got the text: %r" % text)
        check("Hello" in pdf_text(f("graph.pdf")), "the printer got the picture")
        args = open(f("lpargs")).read().split()
        check(args[:2] == ["-t", "Graph"] and args[2] == "--" and len(args) == 4, "lp's arguments %r" % args)
        check(not os.path.exists(args[3]), "the temporary file went")

        # A printer that refuses, and no printer at all.
        with open(lp, "w") as s:
            s.write("#!/bin/sh\nexit 1\n")
        out = run(nexum, work, "translate t.txt __PRINT\n", bindir + ":" + os.environ.get("PATH", ""))
        check("error sending to printer\nr(693);" in out, "a failing lp: " + out)
        os.remove(lp)
        out = run(nexum, work, "translate t.txt __PRINT\n", bindir)
        check("could not initialize printer\nr(693);" in out, "no lp: " + out)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
