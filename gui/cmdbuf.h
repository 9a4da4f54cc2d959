// gui/cmdbuf.h: the Command window's input buffer of both windowed programs, one request line
// long; the engine's memory manager frees and makes it again around a change of `conslen`.
#pragma once

#include <string>

extern char* dmp_ibuf;

// The text Return hands to the ring before its Enter: a text that ends in a line end (a pasted
// line with its line feed) loses that one, since the Enter ends the line, so no empty command
// follows it. Line ends inside stay: each ends a command of its own.
std::string command_text_to_submit(std::string text);
