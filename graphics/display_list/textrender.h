// graphics/display_list/textrender.h: what the PostScript graph renderer shares with the
// text translators.
#pragma once

// Converts *length bytes of UTF-8 text at src to ISO Latin-1 (a byte that begins no UTF-8
// character is taken in the markup's character set, set charset); characters without a
// Latin-1 form become "?". dst may be src; with terminate a NUL follows. *length is the
// number of bytes written.
void str2isolatin1(const char* src, char* dst, int* length, int terminate);
// Writes the logo's font and procedure (x y size nxlogo) into a PostScript prolog on fd, through
// the renderers' buffer (prwr).
void logo(int fd);
