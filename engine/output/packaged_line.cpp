// engine/output/packaged_line.cpp: the packaged-line record and its readers.
// Layout (16-bit fields little-endian): 0 total length, 2 tag offset, 4 runs offset,
// 6 text offset, 8 continuation flag, 9 text length + 1, 10 link data
// (count, records of start/end/kind/target length/target, two zero bytes), then the
// tag list, the attribute runs (count k, k + 1 pairs of start and attribute, end column)
// and the text with its NUL. See doc/packaged_line.md.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/output/vml.h"

static int get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
static const unsigned char* bytes(const packaged_line* l) { return reinterpret_cast<const unsigned char*>(l); }

int tpl_length(const packaged_line* line) { return get16(bytes(line)); }
const unsigned char* tpl_links(const packaged_line* line) { return bytes(line) + 10; }
const unsigned char* tpl_tags(const packaged_line* line) { return bytes(line) + get16(bytes(line) + 2); }
const unsigned char* tpl_runs(const packaged_line* line) { return bytes(line) + get16(bytes(line) + 4); }
const char* tpl_text(const packaged_line* line)
{
    return reinterpret_cast<const char*>(bytes(line) + get16(bytes(line) + 6));
}
// From the offsets: the length byte at 9 cannot hold 256 for a line of 255 characters.
int tpl_textlen(const packaged_line* line) { return get16(bytes(line)) - get16(bytes(line) + 6) - 1; }
int tpl_continuation(const packaged_line* line) { return bytes(line)[8]; }

int tpl_renpiece(const unsigned char* runs, int column, unsigned char* attr_out)
{
    int k = runs[0];
    int end = runs[2 * k + 3];
    if (column >= end) {
        *attr_out = 0;
        return 0;
    }
    // The last run starting at or before the column contains it.
    int i = k;
    while (i > 0 && runs[1 + 2 * i] > column) --i;
    *attr_out = runs[2 + 2 * i];
    return i < k ? runs[1 + 2 * (i + 1)] : end;
}

std::vector<int> tpl_cells(const unsigned char* runs, const char* text, int len)
{
    std::vector<int> cells(static_cast<size_t>(len) + 1, 0);
    int col = 0, last = 0;   // the next cell, the cell of the last character that took one
    for (int at = 0; at < len;) {
        unsigned char a;
        int end = std::min(tpl_renpiece(runs, at, &a), len);
        if (end <= at) end = len;
        while (at < end) {
            int w = 1;
            int n = a & attr_charset ? 1 : static_cast<int>(text_char(text + at, static_cast<size_t>(end - at), &w));
            // A combining mark stands in the cell of the letter it marks.
            const int cell = w == 0 && at > 0 ? last : col;
            for (int i = 0; i < n; ++i) cells[static_cast<size_t>(at + i)] = cell;
            if (w > 0) last = col;
            col += w;
            at += n;
        }
    }
    cells[static_cast<size_t>(len)] = col;
    return cells;
}

int tpl_char_end(const std::vector<int>& cells, int at, int to)
{
    int e = at + 1;
    while (e < to && cells[static_cast<size_t>(e)] == cells[static_cast<size_t>(at)]) ++e;
    return e;
}

int tpl_cell_byte(const std::vector<int>& cells, int column)
{
    const int len = static_cast<int>(cells.size()) - 1;
    if (column >= cells.back()) return len + (column - cells.back());
    // The last byte whose cell starts at or before the column, then the first of its character.
    int i = static_cast<int>(std::upper_bound(cells.begin(), cells.end() - 1, column) - cells.begin()) - 1;
    if (i < 0) return 0;
    while (i > 0 && cells[static_cast<size_t>(i - 1)] == cells[static_cast<size_t>(i)]) --i;
    return i;
}

int tpl_has_wide(const unsigned char* runs)
{
    int k = runs[0];
    for (int i = 0; i <= k; ++i)
        if (runs[2 + 2 * i] & attr_graphic) return 1;
    return 0;
}

void tpl_make_ascii(const unsigned char* runs, char* text)
{
    static const char plain[9] = {0, '-', '-', '|', '|', '+', '+', '+', '+'};
    int k = runs[0];
    for (int i = 0; i <= k; ++i) {
        if (!(runs[2 + 2 * i] & attr_graphic)) continue;
        int from = runs[1 + 2 * i];
        int to = i < k ? runs[1 + 2 * (i + 1)] : runs[2 * k + 3];
        for (int c = from; c < to; ++c) {
            unsigned char ch = static_cast<unsigned char>(text[c]);
            if (ch >= 1 && ch <= 8) text[c] = plain[ch];
        }
    }
}

const unsigned char* tpl_clickable(const unsigned char* links, int column, int* index_out)
{
    int n = links[0];
    const unsigned char* r = links + 1;
    for (int i = 0; i < n; ++i) {
        if (r[0] <= column && column < r[1]) {
            if (index_out) *index_out = i;
            return r;
        }
        r += 4 + r[3];
    }
    if (index_out) *index_out = -1;
    return nullptr;
}

const char* tpl_clickable_contents(const unsigned char* record, int* kind_out)
{
    if (!record) {
        if (kind_out) *kind_out = 0;
        return nullptr;
    }
    if (kind_out) *kind_out = record[2];
    return reinterpret_cast<const char*>(record + 4);
}

int tpl_tagmatch(const unsigned char* tags, const char* name)
{
    if (!name || !*name) return 0;
    for (const char* t = reinterpret_cast<const char*>(tags); *t; t += std::strlen(t) + 1)
        if (std::strcmp(t, name) == 0) return 1;
    return 0;
}

int find_tag(const unsigned char* tags, const char* name) { return tpl_tagmatch(tags, name); }

static void attr_mark(std::string& out, unsigned char a)
{
    static const char* colours[8] = {"c0", "res", "txt", "c3", "err", "com", "link", "hi"};
    out += '{';
    out += colours[a & attr_colour];
    int font = (a & attr_font) >> 3;
    if (font == 1) out += ",it";
    if (font == 2) out += ",bf";
    if (font == 3) out += ",bfit";
    if (a & attr_ul) out += ",ul";
    if (a & attr_graphic) out += ",g";
    if (a & attr_charset) out += ",cs";
    out += '}';
}

std::string tpl_describe(const packaged_line* line, bool annotate)
{
    int len = tpl_textlen(line);
    std::string text(tpl_text(line), static_cast<size_t>(len));
    const unsigned char* runs = tpl_runs(line);
    tpl_make_ascii(runs, text.data());
    if (!annotate) return text;
    std::string out;
    unsigned char prev = 0;
    int col = 0;
    bool first = true;
    while (col < len) {
        unsigned char a;
        int end = tpl_renpiece(runs, col, &a);
        if (first || a != prev) attr_mark(out, a);
        first = false;
        prev = a;
        out.append(text, static_cast<size_t>(col), static_cast<size_t>(end - col));
        col = end;
    }
    const unsigned char* links = tpl_links(line);
    const unsigned char* r = links + 1;
    for (int i = 0; i < links[0]; ++i) {
        out += " @" + std::to_string(r[0]) + "-" + std::to_string(r[1]) + ":" + std::to_string(r[2]) + ":";
        out += reinterpret_cast<const char*>(r + 4);
        r += 4 + r[3];
    }
    for (const char* t = reinterpret_cast<const char*>(tpl_tags(line)); *t; t += std::strlen(t) + 1)
        out += std::string(" #") + (t[0] == '\f' ? "\\f" : t);
    if (tpl_continuation(line)) out += " >";
    return out;
}
