// engine/files/files.h: Data files and foreign formats: the file layer, dataset files, import and export.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/files/files_state.h"

// Sticky-error writer: wr writes all len bytes (0) or fails (1); after a failure every wr
// returns 1 without writing until wrinit.
void wrinit();
int wr(int fd, const void* data, size_t len);
// The next temporary file name (dest: 504 bytes); creates no file.
void mktmpfn(char* dest);
extern int tmpfctr;
