// gui/copytext.h: the selection of a Results or Viewer record as text, as a table of
// tab-separated fields and as an HTML table, and its way to the clipboard.
#pragma once

#include <string>

struct wininfodf;

// Columns a table copy looks at.
constexpr int table_cols = 255;

// The column mask: one blank or dot per column (a dot: some line has text there).
void tableinitialize(char* mask);
// Marks the text columns of a line; barflag 1-3 says what vertical bars are.
void tablefindtabs(char* mask, const char* text, int len, int barflag);
// The runs of text columns a line marks (as tablefindtabs counts them): a line of one run over
// the columns of a table (the name spanning a two-way table's columns) marks no column of its
// own when other lines hold two or more.
int tableruns(const char* text, int len, int barflag);
// Tab stops from the mask: 0 text, 1 the first blank after text, 2 any other blank.
void tablebuildtabs(const char* mask, char* tabs);
// Rewrites the line in place with tabs at the tab stops; the new length.
int tablemaketabs(const char* tabs, char* text, int len, int barflag);
// The HTML table of a table text whose lines end in eol.
std::string texttohtml(const std::string& text, char eol);
// Writes the number with "%.10d" over the first occurrence of the ten-character placeholder.
void replace_tok(std::string& text, const char* placeholder, long number);

// A copy is under way: a second request meanwhile does nothing.
extern unsigned char iscopying;

// What differs between the programs' copies.
struct wi_copy_form {
    int barflag = 1;   // 1 bars dropped, 2 kept, 3 dropped where free-standing
    char eol = '\n';   // after every line of a copy of more than one line
};

// The selection's lines in order (first line, start column, last line, end column), both ends
// within 0-255; false without a selection.
bool wi_selection_range(const wininfodf* wi, int* first, int* from, int* last, int* to);
// The bytes of the selection: mode 0 text, 1 table, 2 table (for HTML); lines the store no longer
// holds are left out.
std::string wi_selection_bytes(wininfodf* wi, int mode, const wi_copy_form& form);
// Modes 0-2 to the clipboard: text/plain, and for 2 also text/html, their lines ended by line
// feeds whatever form.eol says. Nothing without a selection, during another copy or for an
// empty text.
void wi_to_clipboard(wininfodf* wi, int mode, const wi_copy_form& form);

class QObject;
// A selection has just been highlighted by the mouse or Select All: it becomes the primary
// selection, and the owner's copies copy it from any window until it is cleared.
void wi_selection_shown(wininfodf* wi, QObject* owner);

class NXWinInfoView;
class QByteArray;
// The selected rows as a picture: a one-page PDF as wide as the visible area and one row high per
// line, and the same rows as a TIFF image; false without a selection.
bool wi_picture_of_selection(NXWinInfoView* view, QByteArray* pdf, QByteArray* tiff, int* width, int* height);
// The picture to the clipboard as application/pdf and image/tiff.
void wi_copy_picture(NXWinInfoView* view);
