#!/usr/bin/python3
"""Prints the lines a help page's first example block types, one a line:
helpexample.py FILE.nxhlp (the tests run a page's example in the windowed programs)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "help"))
import helplib  # noqa: E402

blocks, _ = helplib.example_blocks(sys.argv[1])
print("\n".join(helplib.commands_of(blocks[0].lines)))
