// carbon/dialogs/gprefs_fields.h: how the graph preferences dialog reads its text items back.
#pragma once

#include <string>

namespace carbon::gprefsdlg {

// A size or margin: the whole text a number; false leaves *out as it was.
bool read_size(const std::string& text, double* out);
// A whole number from lo to hi; false leaves *out as it was.
bool read_whole(const std::string& text, int lo, int hi, int* out);
// The schemes panel shows the symbol magnifications all, O, S, d, x, o, T, p: their slots in a
// scheme's record (all, O, o, S, T, d, p, x).
extern const int symmag_slot[8];

}  // namespace carbon::gprefsdlg
