// gui/cmdbuf.h: the Command window's input buffer of both windowed programs, one request line
// long; the engine's memory manager frees and makes it again around a change of `conslen`.
#pragma once

extern char* dmp_ibuf;
