// carbon/textwin/draw.cpp: drawing the lines of a text window in cells.
#include "carbon/textwin/draw.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "engine/base/textcols.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "gui/textview.h"
#include "gui/winrec.h"

namespace carbon {

namespace {

std::string utf8_of(const char* text, int len, bool charset_cells)
{
    std::string in(text, static_cast<size_t>(len)), out;
    if (charset_cells) {
        for (unsigned char c : in) put_utf8(out, c < 128 ? c : charset_codepoint(c, vmlcharset));
        return out;
    }
    append_utf8(out, in, 0, in.size(), vmlcharset);
    return out;
}

// Italic, bold and underline of a run: the style bits and the flags of the unmapped pen.
int face_of(const wininfodf* wi, unsigned char attr)
{
    int index = attr & 7, style = (attr >> 3) & 3, face = 0;
    if (style == 1) face |= face_italic;
    if (style == 2 || wi->pen[index].bold) face |= face_bold;
    if ((attr & 0x20) || wi->pen[index].ul) face |= face_underline;
    return face;
}

bool find_on(const draw_ctx& c)
{
    return c.selection && c.find && c.find->shown && c.find->highlight && !c.find->text.empty();
}

const rgb yellow{255, 255, 0};

// The columns of line text hit by the find text, from col: [start, end) of the next hit.
bool next_hit(const draw_ctx& c, const std::string& text, int col, int end, int* hs, int* he)
{
    std::string hay = text.substr(static_cast<size_t>(col), static_cast<size_t>(std::min(end - col, 1023)));
    std::string needle = c.find->text;
    if (!c.find->match_case) {
        for (auto& ch : hay) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (auto& ch : needle) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    size_t at = hay.find(needle);
    if (at == std::string::npos) return false;
    *hs = col + static_cast<int>(at);
    *he = *hs + static_cast<int>(needle.size());
    return true;
}

}  // namespace

bool smooth_text(int size) { return !use_qd_text && use_quartz_text && size > min_quartz_text; }

int nx_draw_text(text_painter& p, int h, int v, const char* text, int first, int count, int face, rgb colour,
                 int size, int advance)
{
    if (count <= 0) return h;
    bool smooth = smooth_text(size);
    std::string s = utf8_of(text + first, count, false);
    p.glyphs(h, v, s, advance, colour, face & face_italic, smooth);
    int end = h + text_columns(text + first, static_cast<size_t>(count)) * advance;
    if (face & face_bold) {
        p.glyphs(h + 1, v, s, advance, colour, face & face_italic, smooth);
        end += 1;
    }
    if (face & face_underline) p.stroke(h, v + 1, end, v + 1, colour);
    return end;
}

rgb pen_rgb(const wininfodf* wi, int pen)
{
    const winpendf& q = wi->pen[pen];
    return {static_cast<int>(q.pred & 255), static_cast<int>(q.pgreen & 255), static_cast<int>(q.pblue & 255)};
}

rgb text_rgb(const wininfodf* wi, int index) { return pen_rgb(wi, index == 0 ? 3 : index); }

void wi_cbctextout(draw_ctx& c, int x, int y, const char* text, int len, bool rules, int face, rgb colour)
{
    const wininfodf* wi = c.wi;
    int cw = wi->charwidth, lh = wi->lineheight;
    // A character at a time, in the cells it takes.
    for (int i = 0, n, cols, x0 = x; i < len; i += n, x0 += cols * cw) {
        n = static_cast<int>(text_char(text + i, static_cast<size_t>(len - i), &cols));
        int x1 = x0 + cw, xm = x0 + cw / 2, ym = y + wi->charheight / 2, yb = y + lh;
        unsigned char ch = static_cast<unsigned char>(text[i]);
        bool rule = rules && ((ch >= 1 && ch <= 8) || ch == '+' || ch == '-' || ch == '|');
        if (!rule) {
            nx_draw_text(*c.p, x0, y + c.ascent, text, i, n, face, colour, c.size, cw);
            continue;
        }
        auto& p = *c.p;
        switch (ch) {
        case 1: p.stroke(x0, ym, x1, ym, colour); p.stroke(xm, ym, xm, yb, colour); break;
        case 2: p.stroke(x0, ym, x1, ym, colour); p.stroke(xm, ym, xm, y - 1, colour); break;
        case 3: p.stroke(xm, y, xm, yb, colour); p.stroke(xm, ym, x1, ym, colour); break;
        case 4: p.stroke(xm, y, xm, yb, colour); p.stroke(xm, ym, x0 - 1, ym, colour); break;
        case 5: p.stroke(x0, ym, xm, ym, colour); p.stroke(xm, ym, xm, y - 1, colour); break;
        case 6: p.stroke(xm, y, xm, ym, colour); p.stroke(xm, ym, x1, ym, colour); break;
        case 7: p.stroke(x0, ym, xm, ym, colour); p.stroke(xm, ym, xm, yb, colour); break;
        case 8: p.stroke(x1 - 1, ym, xm, ym, colour); p.stroke(xm, ym, xm, yb, colour); break;
        case '+': p.stroke(x0, ym, x1, ym, colour); p.stroke(xm, y, xm, yb, colour); break;
        case '-': p.stroke(x0, ym, x1, ym, colour); break;
        default: p.stroke(xm, y, xm, yb, colour); break;
        }
    }
}

void wi_drawaline(draw_ctx& c, const packaged_line* line, int n, int y)
{
    if (!line) return;
    const wininfodf* wi = c.wi;
    const unsigned char* runs = tpl_runs(line);
    std::string text(tpl_text(line), static_cast<size_t>(tpl_textlen(line)));
    int len = static_cast<int>(text.size());
    int cw = wi->charwidth;
    // Text stands in cells by the columns it takes (tpl_cells); a character never divides.
    const std::vector<int> cells = tpl_cells(runs, text.data(), len);
    auto x_of = [&](int col) { return wi->leftmargin + cells[static_cast<size_t>(std::min(col, len))] * cw; };
    unsigned char attr = 0;
    if (c.selection && wi_isinsellinerange(wi, n)) {
        bool black = wi->pen[0].pred == 0 && wi->pen[0].pgreen == 0 && wi->pen[0].pblue == 0;
        for (int col = 0, e = 0; col < len; col = e) {
            e = tpl_char_end(cells, col, len);
            if (tpl_renpiece(runs, col, &attr) == 0) break;
            rgb ground = pen_rgb(wi, 0), ink = text_rgb(wi, attr & 7);
            if (wi_isinselcolrange(wi, col, n)) {
                ground = black ? rgb{255, 255, 255} : rgb{0, 0, 0};
                ink = black ? rgb{0, 0, 0} : rgb{255, 255, 255};
            } else if (find_on(c)) {
                int hs = 0, he = 0;
                for (int from = 0; next_hit(c, text, from, len, &hs, &he); from = he)
                    if (col >= hs && col < he) {
                        ground = yellow;
                        break;
                    }
            }
            c.p->fill(x_of(col), y, x_of(e) - x_of(col), wi->lineheight, ground);
            wi_cbctextout(c, x_of(col), y, text.data() + col, e - col, attr & 0x80, face_of(wi, attr), ink);
        }
        return;
    }
    if (find_on(c)) {
        for (int col = 0, end = 0; col < len; col = end) {
            end = tpl_renpiece(runs, col, &attr);
            if (end <= col) break;
            end = std::min(end, len);
            int hs = 0, he = 0;
            for (int from = col; from < end && next_hit(c, text, from, end, &hs, &he); from = he)
                c.p->fill(x_of(hs), y, x_of(std::min(he, end)) - x_of(hs), wi->lineheight, yellow);
        }
    }
    for (int col = 0, end = 0; col < len; col = end) {
        end = tpl_renpiece(runs, col, &attr);
        if (end <= col) break;
        end = std::min(end, len);
        int face = face_of(wi, attr);
        rgb ink = text_rgb(wi, attr & 7);
        int x = x_of(col);
        if (!(face & face_bold) && !(attr & 0x80))
            nx_draw_text(*c.p, x, y + c.ascent, text.data(), col, end - col, face, ink, c.size, cw);
        else wi_cbctextout(c, x, y, text.data() + col, end - col, attr & 0x80, face, ink);
    }
}

void updatelines(draw_ctx& c, int top, int bottom)
{
    const wininfodf* wi = c.wi;
    int lh = std::max(1, wi->lineheight);
    int topline = c.topline >= 0 ? c.topline : wi->topline;
    int first = (top - wi->topmargin) / lh + topline;
    int last = (bottom - wi->topmargin) / lh + topline;
    bottom = std::min(bottom, c.textbottom);
    if (bottom > top) c.p->fill(0, top, c.textright, bottom - top, pen_rgb(wi, 0));
    first = std::max(first, 0);
    for (int n = last; n >= first; --n)
        wi_drawaline(c, wi_line(const_cast<wininfodf*>(wi), n), n, (n - topline) * lh + wi->topmargin);
    // Lines typed ahead of the engine, in the rows below its output.
    for (int k = 0; k < static_cast<int>(wi->typed_ahead.size()); ++k) {
        const int n = wi->lastline + k;
        if (n < first || n > last) continue;
        c.p->glyphs(wi->leftmargin, (n - topline) * lh + wi->topmargin + c.ascent, wi->typed_ahead[k], wi->charwidth,
                    text_rgb(wi, 1), false, true);
    }
}

void wi_drawstatwin(text_painter& p, int width, int y, int height, int fields, const std::string texts[3], int advance)
{
    const rgb placard{232, 232, 232}, edge{136, 136, 136}, ink{0, 0, 0};
    p.fill(0, y, width, height, placard);
    p.stroke(0, y, width - 1, y, edge);
    int right = width - height;   // the grow box's column
    int base = y + height - 3;
    if (fields & 4) {
        int left = right - 81;
        p.stroke(left - 2, y + 1, left - 2, y + height - 1, edge);
        p.glyphs(left + 2, base, texts[2], advance, ink, false, true);
        right = left - 1;
    }
    if (fields & 2) {
        int left = right - 80;
        p.stroke(left - 2, y + 1, left - 2, y + height - 1, edge);
        p.glyphs(left + 2, base, texts[1], advance, ink, false, true);
        right = left - 1;
    }
    if (fields & 1) p.glyphs(3, base, texts[0], advance, ink, false, true);
}

}  // namespace carbon
