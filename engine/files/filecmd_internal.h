// engine/files/filecmd_internal.h: what the file command's files share.
#pragma once
#include "engine/files/filehandle.h"

// The next token as a handle name into name (33 bytes): 0, or 198 after its message.
int gethandle(char* name);
// The named handle, or null with *rc the code after its message (198, 111).
nxfile_handle* getexhandle(char* name, int* rc);
// Find the handle and make it ready for output (or input: r() is cleared first); 0 or a code.
int nxfile_writesetup(char* name, nxfile_handle** h);
int nxfile_readsetup(char* name, nxfile_handle** h);
int nxfile_write();
int nxfile_read();

// filefilter's backslash codes turned into bytes in place: 0, or 198 after the message.
#include <string>
int convert_exp2ascii(std::string& pattern);
