#!/usr/bin/python3
"""Prints the lines a help page's example types, one a line: those of its first do-file block,
else those its first example block shows typed: helpexample.py FILE.nxhlp (the tests run a page's
example in the windowed programs). With --dialog, the lines of its first dialog-file block."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "help"))
import helplib  # noqa: E402

if sys.argv[1] == "--dialog":
    print("\n".join(helplib.dofile_blocks(sys.argv[2], helplib.DIALOGFILE)[0]))
    sys.exit(0)
dofiles = helplib.dofile_blocks(sys.argv[1])
if dofiles:
    print("\n".join(dofiles[0]))
else:
    blocks, _ = helplib.example_blocks(sys.argv[1])
    print("\n".join(helplib.commands_of(blocks[0].lines)))
