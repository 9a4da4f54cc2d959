// carbon/textwin/draw.h: how nexum-carbon's text windows draw: a painter (the window, a picture
// on the clipboard, a recorder in tests), text at whole-pixel cell advances, lines of the store
// run by run or cell by cell, table rules as strokes that meet across rows, the status line.
#pragma once

#include <string>

struct packaged_line;
struct wininfodf;

extern unsigned char use_quartz_text, use_qd_text;
extern int min_quartz_text;

namespace carbon {

struct rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const rgb&) const = default;
};

// Face bits as the window adds them.
constexpr int face_bold = 1, face_italic = 2, face_underline = 4;

class text_painter {
public:
    virtual ~text_painter() = default;
    virtual void fill(int x, int y, int w, int h, rgb colour) = 0;
    // A one-pixel stroke, both ends included.
    virtual void stroke(int x0, int y0, int x1, int y1, rgb colour) = 0;
    // Glyphs with their baseline at (x, y), each advancing exactly `advance` pixels; italic
    // shears by 0.3; smooth is antialiased text.
    virtual void glyphs(int x, int y, const std::string& utf8, int advance, rgb colour, bool italic, bool smooth) = 0;
};

// Smoothing: only when the quick path is off, smoothing allowed and the size above the threshold.
bool smooth_text(int size);
// Draws count characters of text from first with the baseline at (h, v): bold drawn twice one
// pixel apart, underline one pixel below the baseline to the end. The end x.
int nx_draw_text(text_painter& p, int h, int v, const char* text, int first, int count, int face, rgb colour,
                 int size, int advance);

// Find-hit highlighting (a Viewer's find bar).
struct find_state {
    bool shown = false, highlight = false, match_case = false;
    std::string text;
};

// What a window draws with.
struct draw_ctx {
    text_painter* p = nullptr;
    const wininfodf* wi = nullptr;
    int ascent = 8;
    int size = 9;
    int textright = 0, textbottom = 0;   // the text area
    int topline = -1;                    // the line of the first row; -1: the record's top line
    const find_state* find = nullptr;
    bool selection = true;               // false: a picture (no selection, no find hits)
};

rgb pen_rgb(const wininfodf* wi, int pen);
// The text colour of a colour index: index 0 takes pen 3's colour.
rgb text_rgb(const wininfodf* wi, int index);
// Draws line n (none: nothing) in the row whose top is y.
void wi_drawaline(draw_ctx& c, const packaged_line* line, int n, int y);
// Paints the band top-bottom of the text area in pen 0 and draws the lines in it.
void updatelines(draw_ctx& c, int top, int bottom);
// Draws a piece cell by cell; with rules, the table codes become strokes.
void wi_cbctextout(draw_ctx& c, int x, int y, const char* text, int len, bool rules, int face, rgb colour);
// The status line over the whole width (scroll-bar column included) at y, its fields by bit.
void wi_drawstatwin(text_painter& p, int width, int y, int height, int fields, const std::string texts[3], int advance);

}  // namespace carbon
