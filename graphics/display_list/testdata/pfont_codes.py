#!/usr/bin/python3
# Writes pfont_codes.tsv: each letter and sign code of graph text with the byte its character
# has in ISO Latin-1 and in Mac Roman, taken from Python's codecs. Where Mac Roman has no form
# the graph text uses the plain letter, given here as the fallback.
import sys

codes = [
    ("A'g", "À"), ("A'", "Á"), ("A^", "Â"), ("A~", "Ã"), ("A:", "Ä"), ("E'g", "È"), ("E'", "É"),
    ("E^", "Ê"), ("E:", "Ë"), ("I'g", "Ì"), ("I'", "Í"), ("I^", "Î"), ("I:", "Ï"), ("N~", "Ñ"),
    ("O'g", "Ò"), ("O'", "Ó"), ("O^", "Ô"), ("O~", "Õ"), ("O:", "Ö"), ("O/", "Ø"), ("U'g", "Ù"),
    ("U'", "Ú"), ("U^", "Û"), ("U:", "Ü"), ("Y'", "Ý"), ("C,", "Ç"), ("a'g", "à"), ("a'", "á"),
    ("a^", "â"), ("a~", "ã"), ("a:", "ä"), ("e'g", "è"), ("e'", "é"), ("e^", "ê"), ("e:", "ë"),
    ("i'g", "ì"), ("i'", "í"), ("i^", "î"), ("i:", "ï"), ("n~", "ñ"), ("o'g", "ò"), ("o'", "ó"),
    ("o^", "ô"), ("o~", "õ"), ("o:", "ö"), ("o/", "ø"), ("u'g", "ù"), ("u'", "ú"), ("u^", "û"),
    ("u:", "ü"), ("y'", "ý"), ("y:", "ÿ"), ("c,", "ç"), ("AE", "Æ"), ("ae", "æ"), ("ss", "ß"),
    ("r?", "¿"), ("r!", "¡"), ("L-", "£"), ("Y=", "¥"),
]
fallback = {"Y'": "Y", "y'": "y"}

out = open(sys.argv[1] if len(sys.argv) > 1 else "pfont_codes.tsv", "w")
out.write("# code\tlatin-1\tmac roman (written by pfont_codes.py)\n")
for code, ch in codes:
    latin1 = ch.encode("latin-1")[0]
    try:
        mac = ch.encode("mac_roman")[0]
    except UnicodeEncodeError:
        mac = ord(fallback[code])
    out.write(f"{code}\t{latin1}\t{mac}\n")
