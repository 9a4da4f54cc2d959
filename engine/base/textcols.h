// engine/base/textcols.h: the columns text takes where each character has cells of one width,
// at a terminal, in a window or a log: how output tables pad and cut text. A well-formed UTF-8
// character takes its display width: 2 when it is wide (East Asian), none when it is a combining
// mark or a format character, else 1; every other byte takes 1, so that 8-bit text (Latin-1, Mac
// Roman) keeps a column a byte. Stored text, and what the string functions count, stay bytes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Length of the well-formed UTF-8 sequence of two to four bytes at s (n bytes left), else 0.
size_t utf8_sequence(const unsigned char* s, size_t n);

// Bytes of the n at s kept when they are cut to at most `limit`: the cut moves back to the start
// of a well-formed UTF-8 character it would divide; other bytes are cut where the limit falls.
size_t utf8_cut(const char* s, size_t n, size_t limit);
inline size_t utf8_cut(std::string_view s, size_t limit) { return utf8_cut(s.data(), s.size(), limit); }
// Bytes of the n at s without the start of a UTF-8 character a cut already made left at the end
// (a lead byte with fewer continuation bytes than it announces): for text whose rest is gone.
size_t utf8_trim_cut(const char* s, size_t n);

// The character at s (n > 0 bytes left): its bytes, its columns in *columns.
size_t text_char(const char* s, size_t n, int* columns);
// Columns of the n bytes at s. Text without bytes above 127 counts its bytes.
int text_columns(const char* s, size_t n);
inline int text_columns(std::string_view s) { return text_columns(s.data(), s.size()); }

// Bytes of the longest start of s that takes at most `columns` columns: it never ends inside a
// character, and a character's combining marks stay with it.
size_t text_fit(const char* s, size_t n, int columns);
inline size_t text_fit(std::string_view s, int columns) { return text_fit(s.data(), s.size(), columns); }
// Bytes of the longest end of s within `columns` columns, beginning with a whole character that
// is no combining mark.
size_t text_fit_end(std::string_view s, int columns);

// Appends s to out, cut to at most `columns` columns (text_fit), with blanks up to `columns`
// before it (right-justified) or after it (left_justify).
void text_pad(std::string& out, std::string_view s, int columns, bool left_justify = false);
