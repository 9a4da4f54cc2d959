#!/usr/bin/python3
"""Checks the dumps in hexdump.log against xxd: the address and hex columns of every dump
line of b40.bin and b100.bin must be xxd's for the same bytes (xxd shows two bytes per
group, as the dump does). Run from this folder: /usr/bin/python3 hexdump_xxd.py"""
import re
import subprocess
import sys
import tempfile

files = {"b40.bin": bytes(range(40)), "b100.bin": bytes(range(100))}
log = open("hexdump.log", encoding="latin-1").read().split("\n")
bad = 0
for name, data in files.items():
    with tempfile.NamedTemporaryFile() as f:
        f.write(data)
        f.flush()
        xxd = subprocess.run(["xxd", f.name], capture_output=True, text=True).stdout.split("\n")
    want = {}
    for line in xxd:
        if line:
            addr, rest = line.split(": ", 1)
            want[int(addr, 16)] = rest[:39].rstrip()
    i = log.index(". hexdump " + name)
    checked = 0
    for line in log[i + 5:]:
        if line.strip().startswith("|"):
            continue   # the spacer before an address that is a multiple of 64
        m = re.match(r"^ {0,15}([0-9a-f]+) \| (.{39}) \|", line)
        if not m:
            break
        addr = int(m.group(1), 16)
        if want.get(addr) != m.group(2).rstrip():
            print(name, hex(addr), repr(m.group(2)), "xxd:", repr(want.get(addr)))
            bad += 1
        checked += 1
    if checked != (len(data) + 15) // 16:
        print(name, "lines checked:", checked)
        bad += 1
print("mismatches:", bad)
sys.exit(1 if bad else 0)
