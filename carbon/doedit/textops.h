// carbon/doedit/textops.h: the Do-file Editor's rules on plain text, apart from any window so
// that they can be tested alone. Offsets index the editor's text; '\n' ends a line there (the
// file's end of line is chosen only when the text is written).
#pragma once

#include <QByteArray>
#include <QString>

namespace doedit_ops {

// ---- brackets: ( ) [ ] { } count as one family; quotes and comments are not considered ----------
// The partner of the bracket at *pos: 1 with *pos moved there, else 0 (*pos unchanged).
int bmatch1(const char* text, long* pos);
// The innermost pair enclosing [*s, *e): 1 with *s at the opening bracket and *e just past the
// closing one, else 0 (both unchanged).
int bmatch2(const char* text, long* s, long* e);

// ---- lines ----------------------------------------------------------------------------------------
// 0-based line holding the offset.
int line_of(const QString& text, int offset);
// Start of a 0-based line, and its end after its line end (the text's end for the last line).
int line_start(const QString& text, int line);
int line_end(const QString& text, int line);
// Lines, counting the empty one after a final line end; an empty text has 0.
int count_lines(const QString& text);
// The line number from 1 that the indicator shows for a selection start.
int line_number(const QString& text, int sel_start);
// First and last 0-based line the selection touches: a non-empty selection that ends just after
// a line end does not reach into the next line.
void selection_lines(const QString& text, int s, int e, int* first, int* last);

// ---- edits -----------------------------------------------------------------------------------------
// How many characters Shift Left takes from the start of a line: a tab, or up to tabsize spaces.
int shift_left_count(const QString& line, int tabsize);
// Capitals when small letters outnumber capitals, small letters in the opposite case, else the
// same text (ASCII letters only).
QString change_case(const QString& text);
// The blanks and tabs that start the line.
QString leading_blanks(const QString& line);

// ---- search ---------------------------------------------------------------------------------------
// Finds the text at most once around: forwards from start to the end, then (wrap) from 0 up to
// start; backwards from start - 1 down to 0, then (wrap) from the end down to start + 1.
bool perform_search(const QString& text, int start, const QString& find, bool match_case, bool backwards,
                    bool wrap, int* found_start, int* found_end);

// ---- writing ------------------------------------------------------------------------------------
// Range modes: whole text (0 save, 2 execute), the selection's lines (3), from the line of the
// selection start to the end (4).
enum { range_save = 0, range_all = 2, range_selection = 3, range_bottom = 4 };
// The lines the mode writes, each line end made eol, with one eol after the last line unless it
// has one already; an empty text gives nothing.
QString text_to_write(const QString& text, int mode, int s, int e, char eol);

// ---- window arithmetic ------------------------------------------------------------------------------
// A resized outer size snapped to whole lines and columns: the text area is the outer size less
// the frame; lines and columns are rounded down, the pixels up.
int snap_extent(int outer, int frame, double cell);
// The wheel's amount in lines (or columns): page × delta with Command, half with Option, a
// quarter with Control, else the delta itself.
int wheel_amount(int page, int delta, bool command, bool option, bool control);
// Menu titles of the Undo and Redo items for an action kind (0 none, 1-12; above 12 as 1).
QString undo_title(int kind, bool redo);

}  // namespace doedit_ops
