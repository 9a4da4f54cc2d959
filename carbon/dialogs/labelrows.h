// carbon/dialogs/labelrows.h: the value-label dialog's texts: value rows, and the checks of a new
// label's name and of an entered value and text.
#pragma once

#include <string>

namespace carbon::labeldlg {

// A value as the dialog shows it: "%10.0g" without leading blanks (.a for an extended missing value).
std::string value_text(double v);
// A row of the values list: the value right-aligned in 11 characters, two blanks, the text.
std::string value_row(const std::string& value, const std::string& text);
// A row split at the first run of blanks after the value; false for an empty row.
bool split_row(const std::string& row, std::string* value, std::string* text);
// Null for a valid entry (the value in *v), else the alert's text.
const char* check_entry(const std::string& value, const std::string& text, double* v);
// Null for a usable new name, else the alert's first text; *second is 1 when the length alert
// has its second line.
const char* check_name(const std::string& name, int* second);

}  // namespace carbon::labeldlg
