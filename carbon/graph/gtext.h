// carbon/graph/gtext.h: graph text of nexum-carbon's drawing layer: measuring in the graph font,
// anchoring by alignment and angle, and drawing. The smoothed engine draws text turned by the
// angle; the whole-pixel engine draws text below 90 degrees horizontally and turns other text
// as a bitmap by quarter or half turns. Rotated text can also be kept as picture comments.
#pragma once
#include <string>
#include <vector>

struct ginfo;
struct gi_view;

// `set use_atsui_graph` and `set piccomments` (rotated text also as picture comments);
// carbon/app/settings.cpp.
extern unsigned char use_atsui_graph, piccomments;

namespace carbon_graph {

// The alphabet measured when no text is given, for its ascent and descent.
inline constexpr const char* sample_text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Whole-pixel metrics of a text from cairo's: smoothed is the antialiased engine, atsui the
// `use_atsui_graph` rule (typographic bounds rounded, halves up) instead of the drawn advance
// truncated; the whole-pixel engine rounds and measures no text as 0 wide.
struct text_metrics { int width = 0, ascent = 0, descent = 0; };
text_metrics text_metrics_of(double advance, double ascent, double descent, bool smoothed, bool atsui, bool none);

// Measures text (none: the sample alphabet's ascent and descent) in gi's current graph font.
void XGetStringExtents(ginfo* gi, const char* text, int* width, int* ascent, int* descent);

// A one-byte-per-pixel bitmap w x h turned: 0 a quarter turn clockwise (reads downward), 1
// counter-clockwise (reads upward), 2 a half turn.
std::vector<unsigned char> RotateBits(const std::vector<unsigned char>& src, int w, int h, int dir, int* dw, int* dh);

// A rotated text kept for a picture: the comments 150, 154 and 151 around an invisible copy.
struct pict_text {
    int x = 0, y = 0;      // the pen at the text's baseline start
    int angle = 0;         // whole degrees, counter-clockwise
    std::string text;
};
// The rotated texts drawn on a view's last port (empty while piccomments is off).
const std::vector<pict_text>& pict_texts_of(const gi_view* v);
// The rotated texts of the port opened last, and the forgetting of a view's texts at a new port.
const std::vector<pict_text>& last_pict_texts();
void pict_texts_reset(const gi_view* v);

// The layer's text procedure for this program (installed at start-up).
void carbon_draw_text(ginfo* gi, int x, int y, const char* text);

}  // namespace carbon_graph
