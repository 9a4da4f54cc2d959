#!/usr/bin/python3
"""Reads an XML document as another program would: xmltext.py FILE ENCODING TEXT prints ok when
the declaration names ENCODING, Python's parser (expat) reads the document by it and TEXT (in
Python's backslash escapes, caf\\u00e9) is the text of one of its elements."""
import codecs
import re
import sys
import xml.etree.ElementTree as ET

name, encoding, text = sys.argv[1], sys.argv[2], codecs.decode(sys.argv[3], "unicode_escape")
with open(name, "rb") as f:
    first = f.readline().decode("ascii")
declared = re.search(r'encoding="([^"]*)"', first)
if not declared or declared.group(1) != encoding:
    sys.exit("declared " + (declared.group(1) if declared else "nothing") + ", not " + encoding)
texts = [e.text for e in ET.parse(name).iter()]
if text not in texts:
    sys.exit(repr(text) + " not among the texts")
print("ok")
