// engine/output/vml_layout.cpp: building output lines: attribute runs, hard wrap with the
// "> " continuation mark, paragraph word wrap, links, marker tags and packaging.
#include <algorithm>
#include <cstring>

#include "engine/base/textcols.h"
#include "engine/output/vml.h"

static const unsigned char blanks[256] = {
#define B8 ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '
#define B64 B8, B8, B8, B8, B8, B8, B8, B8
    B64, B64, B64, B64
#undef B64
#undef B8
};

// Appends n bytes with attribute a; no wrapping. Extends the last run when it has the
// same attribute, reuses it when it is empty, else starts a new run.
static void put(vml_context* ctx, const unsigned char* from, int n, unsigned char a)
{
    n = std::min(n, 255 - ctx->text_len);
    if (n <= 0) return;
    unsigned char* r = ctx->runs;
    int k = r[0];
    if (r[2 + 2 * k] != a) {
        if (r[1 + 2 * k] == ctx->text_len) {
            r[2 + 2 * k] = a;
        } else if (k < 254) {
            ++k;
            r[0] = static_cast<unsigned char>(k);
            r[1 + 2 * k] = static_cast<unsigned char>(ctx->text_len);
            r[2 + 2 * k] = a;
        }
    }
    unsigned char* dst = ctx->text + ctx->text_len;
    std::memcpy(dst, from, static_cast<size_t>(n));
    // A letter of the markup's character set is one column, whatever byte stands for it.
    ctx->text_cols += a & attr_charset ? n : text_columns(reinterpret_cast<const char*>(dst), static_cast<size_t>(n));
    if (ctx->mode == 3) {
        // Hard spaces hold words together only until they are laid out.
        for (int i = 0; i < n; ++i)
            if (dst[i] == hard_space) dst[i] = ' ';
    }
    ctx->text_len += n;
}

static void put_blanks(vml_context* ctx, int n, unsigned char a)
{
    put(ctx, blanks, n, a);
    ctx->line_empty = 0;
}

void addchars_u_short(vml_context* ctx, const char* from, int n)
{
    put(ctx, reinterpret_cast<const unsigned char*>(from), n, ctx->attr);
    ctx->line_empty = 0;
}

// Bytes of the n at from that fit in the columns and bytes left on the line, whole characters.
static int fitting(const vml_context* ctx, const char* from, int n)
{
    // A help page's code keeps its lines whole past the width: copied from the screen, each is
    // the line of the file.
    int room = std::max(0, (ctx->mode == 1 && ctx->asis_whole ? 255 : ctx->width) - ctx->text_cols);
    int bytes = 255 - ctx->text_len;
    if (ctx->attr & attr_charset) return std::min({n, room, bytes});
    int fit = static_cast<int>(text_fit(from, static_cast<size_t>(std::min(n, bytes)), room));
    // Cut short by the bytes left: back to the start of the character.
    if (fit == bytes && fit < n)
        while (fit > 0 && (static_cast<unsigned char>(from[fit]) & 0xC0) == 0x80) --fit;
    return fit;
}

void addchars_u_long(vml_context* ctx, const char* from, const char* to)
{
    int rem = static_cast<int>(to - from);
    for (;;) {
        int fit = fitting(ctx, from, rem);
        if (fit >= rem) break;
        // A character wider than a whole line still goes on one, alone.
        if (fit == 0 && ctx->line_empty) fit = std::max(1, static_cast<int>(text_fit(from, static_cast<size_t>(rem), 2)));
        if (fit > 0) {
            addchars_u_short(ctx, from, fit);
            from += fit;
            rem -= fit;
        }
        if (rem <= 0) return;
        dispatchline(ctx);
        initline(ctx, 1);
    }
    if (rem > 0) addchars_u_short(ctx, from, rem);
}

const char* addchars(vml_context* ctx, const char* from, const char* to)
{
    if (ctx->mode == 3) {
        addchars_para(ctx, from, to);
        return to;
    }
    if (from < to && to[-1] == '\n') {
        addchars_u_long(ctx, from, to - 1);
        if (ctx->nl_ends_line) {
            dispatchline(ctx);
            initline(ctx, 0);
        } else {
            ctx->nl_ends_line = 1;
        }
        return to;
    }
    addchars_u_long(ctx, from, to);
    return to;
}

void addonechar(vml_context* ctx, char c) { addchars(ctx, &c, &c + 1); }

void addwidechar(vml_context* ctx, char c) { addspecialchar(ctx, static_cast<unsigned char>(c), true); }

// ---- lines ------------------------------------------------------------------------------

static void reset_runs(vml_context* ctx)
{
    ctx->text_len = 0;
    ctx->text_cols = 0;
    ctx->runs[0] = 0;
    ctx->runs[1] = 0;
    ctx->runs[2] = ctx->attr;
}

static void reset_tags(vml_context* ctx)
{
    ctx->tags[0] = 0;
    ctx->tag_end = ctx->tags;
}

void initline(vml_context* ctx, int continuation)
{
    if (ctx->link_state == 2) close_ctnr(ctx, 2);
    reset_runs(ctx);
    if (ctx->mode == 3) {
        if (ctx->first_indent > 0 && ctx->first_indent < ctx->width - 5) put(ctx, blanks, ctx->first_indent, 2);
        ctx->first_indent = ctx->rest_indent;
    }
    if (continuation) put(ctx, reinterpret_cast<const unsigned char*>("> "), 2, ctx->attr);
    ctx->links[0] = 0;
    ctx->link_next = ctx->links + 1;
    ctx->link_open = nullptr;
    if (ctx->link_state == 3) reopen_ctnr(ctx);
    reset_tags(ctx);
    ctx->line_empty = 1;
}

void clearline(vml_context* ctx)
{
    reset_runs(ctx);
    ctx->links[0] = 0;
    ctx->link_next = ctx->links + 1;
    ctx->link_open = nullptr;
    reset_tags(ctx);
    ctx->line_empty = 1;
}

// ---- paragraph words ----------------------------------------------------------------------

static bool sentence_end(unsigned char c) { return c == '.' || c == '!' || c == '?' || c == ':'; }

static int sep_blanks(const vml_context* ctx)
{
    if (ctx->word_state == 2) return ctx->blank_count > 0 ? 1 : 0;
    if (ctx->word_state == 1 && ctx->blank_count > 1) return 2;
    return 1;
}

// Lays out the pending word in runs of equal attribute with hard wrapping; a link that the
// word holds ends at its first character of another colour, or after it.
static void append_word(vml_context* ctx)
{
    int len = ctx->word_len;
    ctx->word_len = 0;
    unsigned char save = ctx->attr;
    for (int i = 0; i < len;) {
        int j = i;
        while (j < len && ctx->word_attr[j] == ctx->word_attr[i]) ++j;
        if (ctx->word_link && (ctx->word_attr[i] & attr_colour) != 6) {
            shut_ctnr(ctx);
            ctx->word_link = 0;
        }
        ctx->attr = ctx->word_attr[i];
        const char* t = reinterpret_cast<const char*>(ctx->word_text);
        addchars_u_long(ctx, t + i, t + j);
        i = j;
    }
    ctx->attr = save;
    if (ctx->word_link) {
        shut_ctnr(ctx);
        ctx->word_link = 0;
    }
    if (len > 0) ctx->word_state = sentence_end(ctx->word_text[len - 1]) ? 1 : 0;
    ctx->blank_count = 0;
}

// Columns of the pending word: its charset letters one each, the rest by textcols.h.
static int word_cols(const vml_context* ctx)
{
    int cols = 0;
    for (int i = 0; i < ctx->word_len;) {
        int j = i;
        bool charset = ctx->word_attr[i] & attr_charset;
        while (j < ctx->word_len && bool(ctx->word_attr[j] & attr_charset) == charset) ++j;
        cols += charset ? j - i : text_columns(reinterpret_cast<const char*>(ctx->word_text) + i, static_cast<size_t>(j - i));
        i = j;
    }
    return cols;
}

// Whether the pending word, after b blanks and w more columns, passes the end of the line.
static bool word_passes(const vml_context* ctx, int b, int w)
{
    return ctx->text_cols + b + word_cols(ctx) + w > ctx->width || ctx->text_len + b + ctx->word_len > 255;
}

// Places the pending word after the separating blanks, or at the start of a new line when
// it does not fit (addchars_u_wordsep).
static void place_word(vml_context* ctx)
{
    if (!ctx->line_empty) {
        int b = sep_blanks(ctx);
        if (word_passes(ctx, b, 0)) {
            dispatchline(ctx);
            initline(ctx, 0);
        } else {
            put_blanks(ctx, b, ctx->blank_attr);
        }
    }
    append_word(ctx);
}

void flush_pwbuf(vml_context* ctx)
{
    if (ctx->word_len > 0) place_word(ctx);
}

void flush_pwbuf1(vml_context* ctx, int w)
{
    if (!ctx->line_empty) {
        int b = sep_blanks(ctx);
        if (word_passes(ctx, b, w)) {
            dispatchline(ctx);
            initline(ctx, 0);
        } else {
            put_blanks(ctx, b, ctx->blank_attr);
        }
    }
    if (ctx->word_len > 0) append_word(ctx);
    ctx->word_state = 2;
    ctx->blank_count = 0;
}

// Joins characters to the pending word; a word that would reach 256 characters is laid out
// from a new line with hard wrapping instead.
static void join_word(vml_context* ctx, const char* p, int n, unsigned char a)
{
    if (ctx->word_len + n >= 256) {
        if (!ctx->line_empty) {
            dispatchline(ctx);
            initline(ctx, 0);
        }
        append_word(ctx);
        unsigned char save = ctx->attr;
        ctx->attr = a;
        addchars_u_long(ctx, p, p + n);
        ctx->attr = save;
        ctx->word_state = 2;
        ctx->blank_count = 0;
        return;
    }
    for (int i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == ' ' && ctx->hard_blanks) c = hard_space;
        ctx->word_text[ctx->word_len] = c;
        ctx->word_attr[ctx->word_len] = a;
        ++ctx->word_len;
    }
}

static void para_blanks(vml_context* ctx, int n)
{
    if (ctx->word_len > 0) place_word(ctx);
    ctx->blank_count += n;
    ctx->blank_attr = ctx->attr;
}

void addchars_para(vml_context* ctx, const char* from, const char* to)
{
    const char* p = from;
    while (p < to) {
        char c = *p;
        if (c == '\n') {
            para_blanks(ctx, 2);
            ++p;
            continue;
        }
        if (c == ' ' && !ctx->hard_blanks) {
            const char* q = p;
            while (q < to && *q == ' ') ++q;
            para_blanks(ctx, static_cast<int>(q - p));
            p = q;
            continue;
        }
        const char* q = p;
        while (q < to && *q != '\n' && !(*q == ' ' && !ctx->hard_blanks)) ++q;
        join_word(ctx, p, static_cast<int>(q - p), ctx->attr);
        if (q < to && ctx->word_len > 0) place_word(ctx);
        p = q;
    }
}

void addspecialchar(vml_context* ctx, unsigned char c, bool graphic)
{
    unsigned char a = graphic ? static_cast<unsigned char>(ctx->attr | attr_graphic) : ctx->attr;
    if (!graphic && c >= 0x80) a = static_cast<unsigned char>(a | attr_charset);
    const char ch = static_cast<char>(c);
    if (ctx->mode == 3) {
        join_word(ctx, &ch, 1, a);
        return;
    }
    unsigned char save = ctx->attr;
    ctx->attr = a;
    addchars_u_long(ctx, &ch, &ch + 1);
    ctx->attr = save;
}

void finishline(vml_context* ctx)
{
    if (ctx->mode == 3 && ctx->word_len > 0) place_word(ctx);
    if (ctx->mode == 3) ctx->blank_count = 0;
    if (!ctx->line_empty) {
        dispatchline(ctx);
        initline(ctx, 0);
    }
}

// ---- links ------------------------------------------------------------------------------

static unsigned char* make_record(vml_context* ctx, int kind, const char* target)
{
    size_t n = std::strlen(target) + 1;
    if (n > 255) return nullptr;
    long used = ctx->link_next - ctx->links;
    if (used + 4 + static_cast<long>(n) + 2 > 765 || ctx->links[0] == 255) return nullptr;
    unsigned char* r = ctx->link_next;
    r[0] = static_cast<unsigned char>(ctx->text_len);
    r[1] = 0;
    r[2] = static_cast<unsigned char>(kind);
    r[3] = static_cast<unsigned char>(n);
    std::memcpy(r + 4, target, n);
    ctx->link_next += 4 + n;
    ++ctx->links[0];
    return r;
}

// Ends the open record at the current column; an empty record is removed.
static void end_record(vml_context* ctx)
{
    unsigned char* r = ctx->link_open;
    if (!r) return;
    if (r[0] >= ctx->text_len) {
        ctx->link_next = r;
        --ctx->links[0];
        ctx->link_open = nullptr;
    } else {
        r[1] = static_cast<unsigned char>(ctx->text_len);
    }
}

int open_ctnr(vml_context* ctx, int kind, const char* target)
{
    if (ctx->link_state != 1) return 1;
    if (std::strlen(target) >= 255) return 1;
    unsigned char* r = make_record(ctx, kind, target);
    if (!r) return 1;
    ctx->link_open = r;
    ctx->link_kind = static_cast<unsigned char>(kind);
    std::strcpy(ctx->link_target, target);
    ctx->link_state = 2;
    return 0;
}

void close_ctnr(vml_context* ctx, int how)
{
    if (ctx->link_state != 2) return;
    if (how == 2) {
        ctx->links[0] = 0;
        ctx->link_next = ctx->links + 1;
        ctx->link_open = nullptr;
    } else {
        end_record(ctx);
    }
    ctx->link_state = 3;
}

void reopen_ctnr(vml_context* ctx)
{
    if (ctx->link_state != 3) return;
    if (ctx->link_open) {
        ctx->link_open[1] = 0;
    } else {
        unsigned char* r = make_record(ctx, ctx->link_kind, ctx->link_target);
        if (!r) {
            ctx->link_state = 1;
            return;
        }
        ctx->link_open = r;
    }
    ctx->link_state = 2;
}

void shut_ctnr(vml_context* ctx)
{
    if (ctx->link_state == 2) end_record(ctx);
    ctx->link_open = nullptr;
    ctx->link_state = 1;
}

int add_tag(vml_context* ctx, const char* name)
{
    size_t n = std::strlen(name);
    if (n == 0) return 1;
    long used = ctx->tag_end - ctx->tags;
    if (used + static_cast<long>(n) + 1 > 98) return 1;
    std::memcpy(ctx->tag_end, name, n + 1);
    ctx->tag_end += n + 1;
    *ctx->tag_end = 0;
    return 0;
}

// ---- paragraphs ---------------------------------------------------------------------------

int p_wrk(vml_context* ctx, int first, int rest, int right, int width)
{
    if (first < 0 || rest < 0 || right < 0 || width < 0 || first > 255 || rest > 255) return 1;
    // Marker tags of a line that has no characters yet belong to the paragraph's first line.
    unsigned char tags[99];
    long tagbytes = 0;
    if (ctx->text_len == 0) {
        tagbytes = ctx->tag_end - ctx->tags;
        std::memcpy(tags, ctx->tags, static_cast<size_t>(tagbytes) + 1);
    }
    initmode(ctx, 2);
    int eff = width == 0 ? ctx->width : std::clamp(width, 40, 255);
    first = std::min(first, eff - 20);
    rest = std::min(rest, eff - 20);
    ctx->first_indent = first;
    ctx->rest_indent = rest;
    initmode(ctx, 3);
    if (width != 0) ctx->width = eff;
    ctx->width -= std::min(right, std::max(0, eff - std::max(first, rest) - 20));
    if (tagbytes > 0) {
        std::memcpy(ctx->tags, tags, static_cast<size_t>(tagbytes) + 1);
        ctx->tag_end = ctx->tags + tagbytes;
    }
    return 0;
}

// ---- packaging ----------------------------------------------------------------------------

static void put16(unsigned char* p, int v)
{
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}

void packageline(vml_context* ctx, unsigned char* out)
{
    int linkbytes = static_cast<int>(ctx->link_next - ctx->links);
    unsigned char* p = out + 10;
    std::memcpy(p, ctx->links, static_cast<size_t>(linkbytes));
    p += linkbytes;
    *p++ = 0;
    *p++ = 0;
    int tagoff = static_cast<int>(p - out);
    int tagbytes = static_cast<int>(ctx->tag_end - ctx->tags) + 1;
    std::memcpy(p, ctx->tags, static_cast<size_t>(tagbytes));
    p += tagbytes;
    int runsoff = static_cast<int>(p - out);
    int k = ctx->runs[0];
    std::memcpy(p, ctx->runs, static_cast<size_t>(2 * k + 3));
    p[2 * k + 3] = static_cast<unsigned char>(ctx->text_len);
    p += 2 * k + 4;
    int textoff = static_cast<int>(p - out);
    std::memcpy(p, ctx->text, static_cast<size_t>(ctx->text_len));
    p[ctx->text_len] = 0;
    p += ctx->text_len + 1;
    put16(out, static_cast<int>(p - out));
    put16(out + 2, tagoff);
    put16(out + 4, runsoff);
    put16(out + 6, textoff);
    out[8] = ctx->mode == 3 && ctx->para_lines > 1 ? 1 : 0;
    out[9] = static_cast<unsigned char>(ctx->text_len + 1);
}
