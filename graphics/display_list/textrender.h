// graphics/display_list/textrender.h: what the PostScript graph renderer shares with the
// text translators.
#pragma once

// Converts *length bytes of src from the markup's character set (set charset) to ISO
// Latin-1; characters without a Latin-1 form become "?". dst may be src; with terminate and
// a separate dst a NUL follows. *length is the number of bytes written.
void str2isolatin1(const char* src, char* dst, int* length, int terminate);
// Writes the logo's font and procedure (x y size nxlogo) into a PostScript prolog on fd, through
// the renderers' buffer (prwr).
void logo(int fd);
