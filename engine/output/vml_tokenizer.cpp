// engine/output/vml_tokenizer.cpp: VEML directives: recognising a directive, reading its
// name and arguments, and the table of directives with their handlers. A handler answers
// 0 (done) or 1 (failed); the sender shows a failed directive as text.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/output/vml.h"

// The c() lookup of the settings (engine/interp).
void cfcnstr(const char* name, char* buf, int size);

// ---- tokens ---------------------------------------------------------------------------------

static const char* set_token(vml_parser* ps, const char* from, size_t n, bool quoted)
{
    char* tok = ps->ctx->token;
    if (n + (quoted ? 1 : 0) > 254) {
        tok[0] = 0;
        ps->cur = ps->end;
        return tok;
    }
    size_t at = 0;
    if (quoted) tok[at++] = '"';
    std::memcpy(tok + at, from, n);
    tok[at + n] = 0;
    return tok;
}

const char* vmlgettok(vml_parser* ps, char sep)
{
    char* tok = ps->ctx->token;
    tok[0] = 0;
    while (ps->cur < ps->end && *ps->cur == ' ') ++ps->cur;
    if (ps->cur >= ps->end) return tok;
    const char* p = ps->cur;
    const char* end = ps->end;
    if (*p == '"') {
        const char* q = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
        if (!q) {
            ps->cur = end;
            return tok;
        }
        ps->cur = q + 1;
        return set_token(ps, p + 1, static_cast<size_t>(q - p - 1), true);
    }
    if (*p == '`' && p + 1 < end && p[1] == '"') {
        int count = 1;
        const char* q = p + 2;
        while (q + 1 < end) {
            if (q[0] == '`' && q[1] == '"') {
                ++count;
                q += 2;
            } else if (q[0] == '"' && q[1] == '\'') {
                if (--count == 0) {
                    ps->cur = q + 2;
                    return set_token(ps, p + 2, static_cast<size_t>(q - p - 2), true);
                }
                q += 2;
            } else {
                ++q;
            }
        }
        ps->cur = end;
        return tok;
    }
    if (*p == sep && sep != ' ') {
        ps->cur = p + 1;
        return set_token(ps, p, 1, false);
    }
    const char* q = p;
    while (q < end && *q != ' ' && *q != sep) ++q;
    ps->cur = q;
    return set_token(ps, p, static_cast<size_t>(q - p), false);
}

const char* vmlgetstr(vml_parser* ps)
{
    const char* save = ps->cur;
    const char* t = vmlgettok(ps, ':');
    if (!*t) return t;
    if (t[0] == '"') return t + 1;
    ps->cur = save;
    while (ps->cur < ps->end && *ps->cur == ' ') ++ps->cur;
    const char* q = ps->cur;
    while (q < ps->end && *q != ':') ++q;
    size_t n = static_cast<size_t>(q - ps->cur);
    char* tok = ps->ctx->token;
    if (n >= 255) {
        tok[0] = 0;
        ps->cur = ps->end;
        return tok;
    }
    std::memcpy(tok, ps->cur, n);
    tok[n] = 0;
    ps->cur = q;
    return tok;
}

int vmlgeteol(vml_parser* ps)
{
    for (const char* p = ps->cur; p < ps->end; ++p)
        if (*p != ' ') return 1;
    return 0;
}

int chk_std_syntax(vml_parser* ps, int* colon_out)
{
    const char* t = vmlgettok(ps, ':');
    if (colon_out) {
        if (!*t) {
            *colon_out = 0;
            return 0;
        }
        if (t[0] == ':' && !t[1]) {
            *colon_out = 1;
            return 0;
        }
        return 1;
    }
    return *t ? 1 : 0;
}

long mkdecimalnumber(const char* token)
{
    long v = 0;
    for (const char* p = token; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        if (v < LONG_MAX / 10 - 10) v = v * 10 + (*p - '0');
    }
    return v;
}

long mksigneddecimalnumber(const char* token, int* error_out)
{
    const char* p = token;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    long v = *p ? mkdecimalnumber(p) : -1;
    *error_out = v < 0 ? 1 : 0;
    if (v < 0) return 0;
    return neg ? -v : v;
}

int hexdigit(int c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ---- helpers of the handlers -------------------------------------------------------------------

static bool is_tok(const char* t, const char* s) { return std::strcmp(t, s) == 0; }

static void render(vml_context* ctx, const char* from, const char* to)
{
    if (to > from) vmlsend_i(ctx, from, static_cast<int>(to - from));
}

static void render_rest(vml_parser* ps) { render(ps->ctx, ps->cur, ps->end); }

static bool top_level(const vml_context* ctx) { return ctx->depth == 1; }

// Reads "# :" or ":" before a text argument: a number and then the colon.
static int number_then_colon(vml_parser* ps, long* n, bool* given)
{
    const char* t = vmlgettok(ps, ':');
    *given = false;
    if (t[0] == ':' && !t[1]) return 0;
    long v = mkdecimalnumber(t);
    if (!*t || v < 0) return 1;
    *n = v;
    *given = true;
    t = vmlgettok(ps, ':');
    return t[0] == ':' && !t[1] ? 0 : 1;
}

static void blanks(vml_context* ctx, int n)
{
    static const std::string sp(255, ' ');
    while (n > 0) {
        int k = std::min(n, 255);
        addchars_u_long(ctx, sp.data(), sp.data() + k);
        n -= k;
    }
}

static void graphics(vml_context* ctx, unsigned char c, int n)
{
    if (n <= 0) return;
    if (ctx->mode == 3) {
        for (int i = 0; i < n; ++i) addspecialchar(ctx, c, true);
        return;
    }
    char buf[256];
    std::memset(buf, c, sizeof buf);
    unsigned char save = ctx->attr;
    ctx->attr = static_cast<unsigned char>(ctx->attr | attr_graphic);
    while (n > 0) {
        int k = std::min(n, 255);
        addchars_u_long(ctx, buf, buf + k);
        n -= k;
    }
    ctx->attr = save;
}

// Renders text with some attribute bits set, then puts back only those bits.
static void render_with(vml_context* ctx, unsigned char mask, unsigned char bits, const char* from, const char* to)
{
    unsigned char old = ctx->attr & mask;
    ctx->attr = static_cast<unsigned char>((ctx->attr & ~mask) | bits);
    render(ctx, from, to);
    ctx->attr = static_cast<unsigned char>((ctx->attr & ~mask) | old);
}

// ---- colours, fonts, underline ----------------------------------------------------------------------

static int cmd_color(vml_parser* ps, int colour)
{
    int colon;
    if (chk_std_syntax(ps, &colon)) return 1;
    vml_context* ctx = ps->ctx;
    if (!colon) {
        ctx->attr = static_cast<unsigned char>((ctx->attr & ~attr_colour) | colour);
        return 0;
    }
    render_with(ctx, attr_colour, static_cast<unsigned char>(colour), ps->cur, ps->end);
    return 0;
}

static int cmd_font(vml_parser* ps, int font)
{
    int colon;
    if (chk_std_syntax(ps, &colon)) return 1;
    vml_context* ctx = ps->ctx;
    unsigned char bits = static_cast<unsigned char>(font << 3);
    if (!colon) {
        ctx->attr = static_cast<unsigned char>((ctx->attr & ~attr_font) | bits);
        return 0;
    }
    render_with(ctx, attr_font, bits, ps->cur, ps->end);
    return 0;
}

static int cmd_ul(vml_parser* ps, int)
{
    vml_context* ctx = ps->ctx;
    const char* t = vmlgettok(ps, ':');
    if (is_tok(t, ":")) {
        render_with(ctx, attr_ul, attr_ul, ps->cur, ps->end);
        return 0;
    }
    bool on = is_tok(t, "on");
    if (!on && !is_tok(t, "off")) return 1;
    if (vmlgeteol(ps)) return 1;
    ctx->attr = static_cast<unsigned char>(on ? ctx->attr | attr_ul : ctx->attr & ~attr_ul);
    return 0;
}

static int cmd_reset(vml_parser* ps, int)
{
    if (chk_std_syntax(ps, nullptr)) return 1;
    ps->ctx->attr = 2;
    return 0;
}

// ---- line layout --------------------------------------------------------------------------------

static int cmd_hline(vml_parser* ps, int)
{
    vml_context* ctx = ps->ctx;
    const char* t = vmlgettok(ps, ' ');
    if (!*t) {
        if (ctx->mode != 2) return 1;
        graphics(ctx, '-', ctx->width - ctx->text_cols);
        return 0;
    }
    int err;
    long v = mksigneddecimalnumber(t, &err);
    if (err || vmlgeteol(ps) || v > 255) return 1;
    long n = v < 0 ? ctx->width - ctx->text_cols + v : v;
    graphics(ctx, '-', static_cast<int>(std::max(0L, n)));
    return 0;
}

static int cmd_divline(vml_parser* ps, int)
{
    if (chk_std_syntax(ps, nullptr)) return 1;
    vml_context* ctx = ps->ctx;
    finishline(ctx);
    int n = ctx->width - ctx->text_cols;
    if (n <= 0) return 1;
    unsigned char save = ctx->attr;
    ctx->attr = static_cast<unsigned char>(ctx->attr | attr_graphic);
    char buf[256];
    std::memset(buf, '-', sizeof buf);
    addchars_u_short(ctx, buf, n);
    ctx->attr = save;
    dispatchline(ctx);
    initline(ctx, 0);
    if (ctx->mode == 2) ctx->nl_ends_line = 0;   // the directive's own line end
    return 0;
}

static int cmd_dup(vml_parser* ps, int)
{
    const char* t = vmlgettok(ps, ':');
    long n = mkdecimalnumber(t);
    if (!*t || n < 0 || n > 999) return 1;
    t = vmlgettok(ps, ':');
    if (!is_tok(t, ":")) return 1;
    for (long i = 0; i < n; ++i) render_rest(ps);
    return 0;
}

static int cmd_space(vml_parser* ps, int)
{
    const char* t = vmlgettok(ps, ' ');
    long n = mkdecimalnumber(t);
    if (n < 0 || n > 255 || vmlgeteol(ps)) return 1;
    vml_context* ctx = ps->ctx;
    if (ctx->mode == 3) {
        for (long i = 0; i < n; ++i) addspecialchar(ctx, hard_space, false);
        return 0;
    }
    blanks(ctx, static_cast<int>(n));
    return 0;
}

static int cmd_tab(vml_parser* ps, int)
{
    if (chk_std_syntax(ps, nullptr)) return 1;
    vml_context* ctx = ps->ctx;
    if (ctx->mode == 2) blanks(ctx, 8 - ctx->text_cols % 8);
    return 0;
}

static int cmd_col(vml_parser* ps, int)
{
    vml_context* ctx = ps->ctx;
    if (ctx->mode != 2) return 1;
    const char* t = vmlgettok(ps, ':');
    int err;
    long v = mksigneddecimalnumber(t, &err);
    if (err || v > 255) return 1;
    int target = v <= 0 ? 0 : static_cast<int>(v) - 1;
    t = vmlgettok(ps, ':');
    if (!*t) {
        if (target > ctx->text_cols) blanks(ctx, target - ctx->text_cols);
        return 0;
    }
    if (!is_tok(t, ":") || ps->cur >= ps->end) return 1;
    while (ctx->text_cols < target) {
        int before = ctx->text_cols;
        render_rest(ps);
        if (ctx->text_cols <= before) break;
    }
    return 0;
}

static int text_after_colon(vml_parser* ps)
{
    int colon;
    if (chk_std_syntax(ps, &colon) || !colon) return 1;
    return 0;
}

static int cmd_right(vml_parser* ps, int)
{
    if (text_after_colon(ps)) return 1;
    vml_context* ctx = ps->ctx;
    if (ctx->mode == 2) {
        int w = static_cast<int>(lenofvml(ps->cur, ps->end));
        if (ctx->text_cols + w <= ctx->width) {
            blanks(ctx, ctx->width - w - ctx->text_cols);
        } else {
            finishline(ctx);
            if (ctx->text_cols + w <= ctx->width) blanks(ctx, ctx->width - w - ctx->text_cols);
        }
    }
    render_rest(ps);
    return 0;
}

static int cmd_center(vml_parser* ps, int odd_left)
{
    long n = 0;
    bool given;
    if (number_then_colon(ps, &n, &given)) return 1;
    if (given && n > 255) return 1;
    vml_context* ctx = ps->ctx;
    if (ctx->mode != 2) {
        render_rest(ps);
        return 0;
    }
    int w = static_cast<int>(lenofvml(ps->cur, ps->end));
    if (given) {
        if (w > n) {
            render_rest(ps);
            return 0;
        }
        int free = static_cast<int>(n) - w;
        int left = odd_left ? (free + 1) / 2 : free / 2;
        blanks(ctx, left);
        render_rest(ps);
        blanks(ctx, free - left);
        return 0;
    }
    int free = ctx->width - ctx->text_cols - w;
    if (free < 0 && !ctx->line_empty) {
        finishline(ctx);
        free = ctx->width - ctx->text_cols - w;
    }
    if (free > 0) blanks(ctx, odd_left ? (free + 1) / 2 : free / 2);
    render_rest(ps);
    return 0;
}

static int cmd_align(vml_parser* ps, int right)
{
    long n = 0;
    bool given;
    if (number_then_colon(ps, &n, &given) || !given || n > 255) return 1;
    vml_context* ctx = ps->ctx;
    int w = static_cast<int>(lenofvml(ps->cur, ps->end));
    if (ctx->mode != 2 || w > n) {
        render_rest(ps);
        return 0;
    }
    if (right) blanks(ctx, static_cast<int>(n) - w);
    render_rest(ps);
    if (!right) blanks(ctx, static_cast<int>(n) - w);
    return 0;
}

static int cmd_title(vml_parser* ps, int)
{
    if (text_after_colon(ps)) return 1;
    vml_context* ctx = ps->ctx;
    if (ctx->mode != 2) {
        render_rest(ps);
        return 0;
    }
    unsigned char bits = static_cast<unsigned char>((2 << 3) | (ctx->can_underline ? attr_ul : 0));
    int c0 = ctx->text_cols;
    const char* cur = ps->cur;
    const int room = ctx->width - c0;
    int widest = 0;
    // A plain title wider than the line goes on at the next line from a blank, never inside a
    // word; the rule goes under its last line, as wide as its widest.
    while (room > 0 && !std::memchr(cur, '{', static_cast<size_t>(ps->end - cur)) && lenofvml(cur, ps->end) > room) {
        const char* cut = nullptr;
        for (const char* p = cur + 1; p < ps->end; ++p)
            if (*p == ' ' && lenofvml(cur, p) <= room) cut = p;
        if (!cut) break;
        render_with(ctx, attr_font | attr_ul, bits, cur, cut);
        widest = std::max(widest, static_cast<int>(lenofvml(cur, cut)));
        dispatchline(ctx);
        initline(ctx, 0);
        if (c0 > 0) blanks(ctx, c0);
        for (cur = cut; cur < ps->end && *cur == ' ';) ++cur;
    }
    render_with(ctx, attr_font | attr_ul, bits, cur, ps->end);
    if (ctx->can_underline) return 0;
    int w = ctx->text_cols >= c0 ? ctx->text_cols - c0 : static_cast<int>(lenofvml(cur, ps->end));
    w = std::max(w, widest);
    dispatchline(ctx);
    initline(ctx, 0);
    if (c0 > 0) blanks(ctx, c0);
    graphics(ctx, '-', std::min(w, ctx->width - ctx->text_cols));
    return 0;
}

static int cmd_bind(vml_parser* ps, int)
{
    if (text_after_colon(ps)) return 1;
    vml_context* ctx = ps->ctx;
    if (ctx->mode != 3 || std::memchr(ps->cur, hard_space, static_cast<size_t>(ps->end - ps->cur))) {
        render_rest(ps);
        return 0;
    }
    ctx->hard_blanks = 1;
    render_rest(ps);
    ctx->hard_blanks = 0;
    return 0;
}

static int cmd_break(vml_parser* ps, int)
{
    vml_context* ctx = ps->ctx;
    if (!top_level(ctx) || chk_std_syntax(ps, nullptr)) return 1;
    finishline(ctx);
    if (ctx->mode == 3) ctx->para_lines = 0;
    return 0;
}

static int cmd_dots(vml_parser* ps, int)
{
    if (chk_std_syntax(ps, nullptr)) return 1;
    if (ps->ctx->mode == 2) ps->ctx->nl_ends_line = 0;
    return 0;
}

static int cmd_newpage(vml_parser* ps, int)
{
    if (chk_std_syntax(ps, nullptr)) return 1;
    return add_tag(ps->ctx, "\f");
}

static int cmd_marker(vml_parser* ps, int)
{
    const char* t = vmlgettok(ps, ' ');
    std::string name(t, std::min<size_t>(std::strlen(t), 32));
    return add_tag(ps->ctx, name.c_str());
}

static int cmd_comment(vml_parser*, int) { return 0; }

// ---- characters -----------------------------------------------------------------------------------------

struct accent {
    const char* name;
    unsigned char latin1, macroman;
};
static const accent accents[] = {
    {"A'g", 192, 203}, {"a'g", 224, 136}, {"N~", 209, 132}, {"A'", 193, 231}, {"a'", 225, 135},
    {"n~", 241, 150},  {"A^", 194, 229},  {"a^", 226, 137}, {"O'g", 210, 241}, {"A~", 195, 204},
    {"a~", 227, 139},  {"O'", 211, 238},  {"A:", 196, 128}, {"a:", 228, 138},  {"O^", 212, 239},
    {"AE", 198, 174},  {"ae", 230, 190},  {"O~", 213, 205}, {"C,", 199, 130},  {"c,", 231, 141},
    {"O:", 214, 133},  {"C=", 128, 69},   {"ss", 223, 167}, {"O/", 216, 175},  {"E'g", 200, 233},
    {"e'g", 232, 143}, {"o'g", 242, 152}, {"E'", 201, 131}, {"e'", 233, 142},  {"o'", 243, 151},
    {"E^", 202, 230},  {"e^", 234, 144},  {"o^", 244, 153}, {"E:", 203, 232},  {"e:", 235, 145},
    {"o~", 245, 155},  {"I'g", 204, 237}, {"i'g", 236, 147}, {"o:", 246, 154}, {"I'", 205, 234},
    {"i'", 237, 146},  {"o/", 248, 191},  {"I^", 206, 235}, {"i^", 238, 148},  {"U'g", 217, 244},
    {"I:", 207, 236},  {"i:", 239, 149},  {"U'", 218, 242}, {"Y'", 221, 89},   {"y'", 253, 121},
    {"U^", 219, 243},  {"Y=", 165, 180},  {"y:", 255, 216}, {"U:", 220, 134},  {"r?", 191, 192},
    {"r!", 161, 193},  {"u'g", 249, 157}, {"u'", 250, 156}, {"u^", 251, 158},  {"u:", 252, 159},
};

// The code of a character name, or -1; graphic names set *graphic.
static int charcode(const char* t, bool* graphic)
{
    *graphic = false;
    if (!*t) return -1;
    if (!t[1] && (t[0] == '-' || t[0] == '|' || t[0] == '+')) {
        *graphic = true;
        return t[0];
    }
    static const char* boxes[8] = {"TT", "BT", "LT", "RT", "BRC", "BLC", "TRC", "TLC"};
    for (int i = 0; i < 8; ++i)
        if (is_tok(t, boxes[i])) {
            *graphic = true;
            return i + 1;
        }
    if (is_tok(t, "-(")) return '{';
    if (is_tok(t, ")-")) return '}';
    if (is_tok(t, "'g")) return '`';
    if (is_tok(t, "$|") || is_tok(t, "S|")) return '$';
    if (is_tok(t, "L-")) return 163;
    if (t[0] == '0' && t[1] == 'x') {
        if (std::strlen(t) != 4) return -1;
        int h = hexdigit(t[2]), l = hexdigit(t[3]);
        return h < 0 || l < 0 ? -1 : h * 16 + l;
    }
    long v = mkdecimalnumber(t);
    if (v >= 0) return v < 256 ? static_cast<int>(v) : -1;
    for (const accent& a : accents)
        if (is_tok(t, a.name)) return vmlcharset ? a.latin1 : a.macroman;
    return -1;
}

static int cmd_char(vml_parser* ps, int)
{
    const char* t = vmlgettok(ps, ' ');
    bool graphic;
    int code = charcode(t, &graphic);
    if (code < 0 || vmlgeteol(ps)) return 1;
    addspecialchar(ps->ctx, static_cast<unsigned char>(code), graphic);
    return 0;
}

// ---- paragraphs -------------------------------------------------------------------------------------

static const int para_presets[][3] = {
    {4, 4, 2}, {4, 13, 2}, {4, 8, 2}, {8, 8, 2}, {8, 12, 2}, {12, 12, 2}, {12, 16, 2}, {16, 16, 2},
};

static int cmd_p(vml_parser* ps, int)
{
    vml_context* ctx = ps->ctx;
    if (!top_level(ctx)) return 1;
    long v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const char* t = vmlgettok(ps, ' ');
        if (!*t) break;
        v[i] = mkdecimalnumber(t);
        if (v[i] < 0 || v[i] > INT_MAX) return 1;
    }
    if (vmlgeteol(ps)) return 1;
    return p_wrk(ctx, static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]));
}

static int cmd_ppreset(vml_parser* ps, int which)
{
    vml_context* ctx = ps->ctx;
    if (!top_level(ctx) || chk_std_syntax(ps, nullptr)) return 1;
    const int* p = para_presets[which];
    return p_wrk(ctx, p[0], p[1], p[2], 0);
}

static int cmd_p_end(vml_parser* ps, int)
{
    vml_context* ctx = ps->ctx;
    if (!top_level(ctx) || ctx->mode != 3 || chk_std_syntax(ps, nullptr)) return 1;
    ctx->para_blank = 0;
    initmode(ctx, 2);
    return 0;
}

// ---- two-column layout ----------------------------------------------------------------------------

// Reads up to `max` signed numbers; answers how many, or -1 on a token that is not one.
static int read_numbers(vml_parser* ps, long* out, int max, char sep)
{
    int n = 0;
    while (n < max) {
        const char* save = ps->cur;
        const char* t = vmlgettok(ps, sep);
        if (!*t) break;
        if (t[0] == sep && !t[1]) {
            ps->cur = save;
            break;
        }
        int err;
        out[n] = mksigneddecimalnumber(t, &err);
        if (err) return -1;
        ++n;
    }
    return n;
}

static long col_value(long v) { return v == 0 ? 1 : v; }

static int cmd_p2colset(vml_parser* ps, int)
{
    long v[5];
    int n = read_numbers(ps, v, 5, ' ');
    if (n < 4 || vmlgeteol(ps)) return 1;
    for (int i = 0; i < 3; ++i) {
        if (v[i] < 0 || v[i] > 255) return 1;
        v[i] = col_value(v[i]);
    }
    if (v[0] >= v[1] || v[3] < 0) return 1;
    vml_context* ctx = ps->ctx;
    long gap = n == 5 ? v[4] : ctx->p2_gap;
    if (v[0] + gap < 1) return 1;
    ctx->p2_first = static_cast<int>(v[0]);
    ctx->p2_second = static_cast<int>(v[1]);
    ctx->p2_rest = static_cast<int>(v[2]);
    ctx->p2_right = static_cast<int>(std::min(v[3], 100000L));
    ctx->p2_gap = static_cast<int>(gap);
    return 0;
}

static int cmd_p2colreset(vml_parser* ps, int)
{
    if (chk_std_syntax(ps, nullptr)) return 1;
    vml_context* ctx = ps->ctx;
    ctx->p2_first = 1;
    ctx->p2_second = 31;
    ctx->p2_rest = 35;
    ctx->p2_right = 0;
    ctx->p2_gap = 2;
    return 0;
}

static int cmd_synoptset(vml_parser* ps, int)
{
    long width = 20;
    bool tabbed = false, notes = false;
    int words = 0;
    for (int i = 0; i < 3; ++i) {
        const char* t = vmlgettok(ps, ' ');
        if (!*t) break;
        if (is_tok(t, "tabbed") || is_tok(t, "notes")) {
            if (++words > 2) return 1;
            (is_tok(t, "tabbed") ? tabbed : notes) = true;
            continue;
        }
        int err;
        long v = mksigneddecimalnumber(t, &err);
        if (err || i > 0) return 1;   // a number comes first or not at all
        width = v;
    }
    if (vmlgeteol(ps)) return 1;
    long first, second, gap;
    if (tabbed) {
        first = 7, second = width + 7, gap = -2;
    } else if (notes) {
        first = 9, second = width + 9, gap = -4;
    } else {
        first = 5, second = width + 7, gap = 0;
    }
    long rest = second + 2;
    if (second < 0 || second > 255 || rest < 0 || rest > 255) return 1;
    vml_context* ctx = ps->ctx;
    ctx->p2_first = static_cast<int>(first);
    ctx->p2_second = static_cast<int>(second);
    ctx->p2_rest = static_cast<int>(rest);
    ctx->p2_right = 2;
    ctx->p2_gap = static_cast<int>(gap);
    return 0;
}

static int cmd_p2col(vml_parser* ps, int dent)
{
    vml_context* ctx = ps->ctx;
    if (!top_level(ctx)) return 1;
    long first = ctx->p2_first, second = ctx->p2_second, rest = ctx->p2_rest, right = ctx->p2_right;
    const char* t = vmlgettok(ps, ':');
    if (!is_tok(t, ":")) {
        if (dent) return 1;
        long v[4];
        int err;
        v[0] = mksigneddecimalnumber(t, &err);
        if (err) return 1;
        if (read_numbers(ps, v + 1, 3, ':') != 3) return 1;
        for (long& x : v) {
            if (x < 0 || x > 255) return 1;
            x = col_value(x);
        }
        if (v[0] >= v[1]) return 1;
        first = v[0], second = v[1], rest = v[2], right = v[3];
        t = vmlgettok(ps, ':');
        if (!is_tok(t, ":")) return 1;
    }
    long indent = first - 1 + (dent ? ctx->p2_gap : 0);
    if (p_wrk(ctx, static_cast<int>(std::max(0L, indent)), static_cast<int>(rest - 1), static_cast<int>(right), 0))
        return 1;
    render_rest(ps);
    flush_pwbuf1(ctx, 0);
    if (ctx->text_cols < second - 1) {
        for (long i = ctx->text_cols; i < second - 1; ++i) addspecialchar(ctx, hard_space, false);
    } else {
        finishline(ctx);
        ctx->para_lines = 0;
    }
    return 0;
}

static int cmd_p2line(vml_parser* ps, int variant)
{
    vml_context* ctx = ps->ctx;
    long left = 0, rightadd = 0;
    if (variant == 0) {
        long v[2] = {0, 0};
        int n = read_numbers(ps, v, 2, ' ');
        if (n < 0 || n == 1 || vmlgeteol(ps)) return 1;
        left = v[0];
        rightadd = v[1];
    } else {
        if (chk_std_syntax(ps, nullptr)) return 1;
        left = ctx->p2_gap;
    }
    if (ctx->mode != 2) return 0;
    long n = ctx->p2_first - 1 + left;
    long r = ctx->p2_right + rightadd;
    if (n > 255 || r >= 256) return 1;
    if (n > 0) blanks(ctx, static_cast<int>(n));
    int m = ctx->width - static_cast<int>(std::max(0L, r)) - ctx->text_cols;
    graphics(ctx, '-', m);
    return 0;
}

static int cmd_synopthdr(vml_parser* ps, int)
{
    vml_context* ctx = ps->ctx;
    int colon;
    if (!top_level(ctx) || chk_std_syntax(ps, &colon)) return 1;
    std::string heading = colon ? std::string(ps->cur, ps->end) : std::string("options");
    long hw = lenofvml(heading.data(), heading.data() + heading.size());
    long after = ctx->p2_second - ctx->p2_gap - ctx->p2_first - hw;
    if (after < 0) after = 1;
    char buf[64];
    std::snprintf(buf, sizeof buf, "{space %3d}{it}", std::max(0, ctx->p2_first + ctx->p2_gap - 1));
    std::string s = buf + heading;
    std::snprintf(buf, sizeof buf, "{sf}{space %3ld}description", std::min(after, 255L));
    s += buf;
    vml_inner(ctx, s.c_str());
    return 0;
}

static int cmd_syntab(vml_parser* ps, int)
{
    vml_context* ctx = ps->ctx;
    if (!top_level(ctx) || text_after_colon(ps)) return 1;
    int indent = std::max(0, ctx->p2_first + ctx->p2_gap - 1);
    if (p_wrk(ctx, indent, indent, 0, 0)) return 1;
    render_rest(ps);
    ctx->para_blank = 0;
    initmode(ctx, 2);
    return 0;
}

// ---- links ------------------------------------------------------------------------------------------

struct link_def {
    int kind;          // -1 nexum, -2 lumocmd
    int args;          // 0 none, 1 required, 2 optional
    bool bold;
};
static const link_def link_defs[] = {
    {1, 0, false},  {2, 0, false},  {3, 0, false},  {4, 0, false},  {5, 0, false},  {6, 0, false},
    {7, 0, false},  {8, 0, false},  {9, 1, false},  {10, 1, false}, {11, 0, false}, {12, 1, false},
    {12, 1, true},  {14, 1, false}, {15, 1, false}, {16, 1, false}, {17, 2, false}, {18, 1, false},
    {19, 1, false}, {20, 0, false}, {-1, 1, false}, {-2, 1, false}, {25, 1, false}, {26, 0, false},
};
enum {
    L_ADO_D, L_HELP_D, L_NET_D, L_NETFROM_D, L_SEARCH_D, L_UPDATE_D, L_VIEW_D, L_CLEARMORE, L_BROWSE, L_ADORM,
    L_BACK, L_HELP, L_HELPB, L_SEARCH, L_NET, L_ADO, L_UPDATE, L_RNETHELP, L_VIEW, L_NEWS, L_NEXUM, L_LUMOCMD,
    L_DIALOG, L_NETPREF_D
};

static int cmd_genlink(vml_parser* ps, int which)
{
    vml_context* ctx = ps->ctx;
    const link_def& d = link_defs[which];
    char args[256];
    std::snprintf(args, sizeof args, "%s", vmlgetstr(ps));
    const char* t = vmlgettok(ps, ':');
    const char* text = nullptr;
    const char* text_end = nullptr;
    if (is_tok(t, ":")) {
        text = ps->cur;
        text_end = ps->end;
    } else if (*t) {
        return 1;
    }
    bool has_args = args[0] != 0;
    if ((d.args == 1 && !has_args) || (d.args == 0 && has_args)) return 1;
    if (!text) {
        text = args;
        text_end = args + std::strlen(args);
    }
    const char* q = text;
    while (q < text_end && *q == ' ') ++q;
    if (q == text_end) return 1;
    int kind = d.kind == -1 ? ctx->nexum_link_kind : d.kind == -2 ? ctx->lumocmd_link_kind : d.kind;
    std::string shown(text, text_end);
    if (ctx->mode == 3) {
        int w = static_cast<int>(lenofvmlword(shown.data(), shown.data() + shown.size()));
        // A link in brackets, as in a syntax line's [in],: room for the closing bracket and a
        // comma, so that the opening one stays on the link's line.
        if (ctx->word_len > 0 && ctx->word_text[ctx->word_len - 1] == '[') w += 2;
        flush_pwbuf1(ctx, w);
    }
    if (ctx->link_state != 1) return 1;
    std::memcpy(ctx->link_arg, args, sizeof args);
    if (open_ctnr(ctx, kind, ctx->link_arg)) return 1;
    unsigned char old = ctx->attr;
    ctx->attr = static_cast<unsigned char>((ctx->attr & ~attr_colour) | 6);
    if (d.bold) ctx->attr = static_cast<unsigned char>((ctx->attr & ~attr_font) | (2 << 3));
    vmlsend_i(ctx, shown.data(), static_cast<int>(shown.size()));
    ctx->attr = static_cast<unsigned char>((ctx->attr & ~(attr_colour | attr_font)) | (old & (attr_colour | attr_font)));
    if (ctx->mode == 3 && ctx->word_len > 0 && (ctx->word_attr[ctx->word_len - 1] & attr_colour) == 6)
        ctx->word_link = 1;   // the link ends with its last word, when that is placed
    else
        shut_ctnr(ctx);
    return 0;
}

// ---- help-file shorthands --------------------------------------------------------------------------

static int cmd_cmdab(vml_parser* ps, int)
{
    if (text_after_colon(ps)) return 1;
    vml_context* ctx = ps->ctx;
    const char* p = ps->cur;
    const char* end = ps->end;
    const char* c1 = static_cast<const char*>(std::memchr(p, ':', static_cast<size_t>(end - p)));
    if (!c1) {
        render_with(ctx, attr_colour, 7, p, end);
        return 0;
    }
    const char* c2 = static_cast<const char*>(std::memchr(c1 + 1, ':', static_cast<size_t>(end - c1 - 1)));
    unsigned char mask = attr_colour | attr_ul;
    unsigned char cur = ctx->attr & attr_colour;
    unsigned char first = static_cast<unsigned char>(7 | (ctx->can_underline ? attr_ul : 0));
    unsigned char second = ctx->can_underline ? 7 : cur;
    unsigned char third = ctx->can_underline ? second : first;
    render_with(ctx, mask, first, p, c1);
    render_with(ctx, mask, second, c1 + 1, c2 ? c2 : end);
    if (c2) render_with(ctx, mask, third, c2 + 1, end);
    return 0;
}

static std::string opt_list(const std::string& list)
{
    std::string out;
    size_t i = 0;
    while (i < list.size()) {
        char c = list[i];
        if (std::strchr("%()*,:=", c)) {
            out += "{cmd:";
            out += c;
            out += '}';
            ++i;
        } else if (std::strchr(".[]{|}", c)) {
            out += c;
            ++i;
        } else {
            size_t j = i;
            while (j < list.size() && !std::strchr("%()*,:=.[]{|}", list[j])) ++j;
            out += "{it:" + list.substr(i, j - i) + "}";
            i = j;
        }
    }
    return out;
}

static int cmd_opt(vml_parser* ps, int help)
{
    const char* p = ps->cur;
    while (p < ps->end && *p == ' ') ++p;
    std::string arg(p, ps->end);
    while (!arg.empty() && arg.back() == ' ') arg.pop_back();
    if (arg.empty()) return 1;
    std::string abbrev;
    size_t paren = arg.find('(');
    size_t colon = arg.find(':');
    if (colon != std::string::npos && (paren == std::string::npos || colon < paren)) {
        abbrev = arg.substr(0, colon);
        arg = arg.substr(colon + 1);
        paren = arg.find('(');
    }
    std::string base = arg, list;
    bool has_list = false;
    if (paren != std::string::npos && arg.back() == ')') {
        base = arg.substr(0, paren);
        list = arg.substr(paren + 1, arg.size() - paren - 2);
        has_list = true;
    }
    if (help && (!has_list || list.empty())) return 1;
    std::string s = abbrev.empty() ? "{cmd:" + base : "{cmdab:" + abbrev + ":" + base;
    const char* open = abbrev.empty() ? "(}" : ":(}";
    if (!has_list) {
        s += "}";
    } else if (list.empty()) {
        s += abbrev.empty() ? "()}" : ":()}";
    } else {
        s += open;
        s += help ? "{it:{help " + list + "}}" : opt_list(list);
        s += "{cmd:)}";
    }
    vml_inner(ps->ctx, s.c_str());
    return 0;
}

static int cmd_manhelp(vml_parser* ps, int italic)
{
    std::string topic = vmlgettok(ps, ':');
    std::string section = vmlgettok(ps, ':');
    if (topic.empty() || section.empty() || topic == ":" || section == ":") return 1;
    const char* t = vmlgettok(ps, ':');
    std::string text = topic;
    if (is_tok(t, ":"))
        text.assign(ps->cur, ps->end);
    else if (*t)
        return 1;
    std::string s = "{help " + topic + ":{bf:[" + section + "]";
    s += italic ? "} {it:" + text + "}}" : " " + text + "}}";
    vml_inner(ps->ctx, s.c_str());
    return 0;
}

static const char* const varnames[] = {"depvar", "depvarlist", "indepvars", "newvar", "varname", "varlist"};

static int cmd_varhelp(vml_parser* ps, int which)
{
    int colon;
    if (chk_std_syntax(ps, &colon)) return 1;
    std::string name = varnames[which];
    std::string s = "{it:{help " + name;
    if (colon) s += ":" + name + std::string(ps->cur, ps->end);
    s += "}}";
    vml_inner(ps->ctx, s.c_str());
    return 0;
}

static int cmd_fixed(vml_parser* ps, int which)
{
    static const char* const texts[] = {"[{it:{help datatypes:type}}]", "[{it:{help if}}] [{it:{help in}}]",
                                        "[{it:{help weight}}]"};
    if (chk_std_syntax(ps, nullptr)) return 1;
    vml_inner(ps->ctx, texts[which]);
    return 0;
}

static int cmd_ccl(vml_parser* ps, int)
{
    const char* t = vmlgettok(ps, ' ');
    if (!*t || std::strlen(t) > 32 || vmlgeteol(ps)) return 1;
    char buf[499];
    buf[0] = 0;
    cfcnstr(t, buf, sizeof buf);
    if (buf[0]) vml_inner(ps->ctx, vml_escape(buf).c_str());
    return 0;
}

static int cmd_dlgtab(vml_parser* ps, int)
{
    vml_context* ctx = ps->ctx;
    long v[2] = {4, 2};
    int n = read_numbers(ps, v, 2, ':');
    if (n < 0) return 1;
    const char* t = vmlgettok(ps, ':');
    if (!is_tok(t, ":")) return 1;
    if (ctx->mode != 2) {
        render_rest(ps);
        return 0;
    }
    long indent = std::max(0L, v[0]);
    long rm = std::max(0L, v[1]);
    int w = static_cast<int>(lenofvml(ps->cur, ps->end));
    long avail = ctx->width - ctx->text_cols;
    if (avail < w + indent + rm + 8) {
        rm = 0;
        if (avail < w + indent + 8) indent = std::max(0L, avail - w - 8);
    }
    int c0 = ctx->text_cols;
    blanks(ctx, static_cast<int>(indent + 4));
    addspecialchar(ctx, 8, true);
    graphics(ctx, '-', w + 2);
    addspecialchar(ctx, 7, true);
    dispatchline(ctx);
    initline(ctx, 0);
    blanks(ctx, c0 + static_cast<int>(indent));
    graphics(ctx, '-', 4);
    addspecialchar(ctx, 5, true);
    blanks(ctx, 1);
    render_rest(ps);
    blanks(ctx, 1);
    addspecialchar(ctx, 6, true);
    graphics(ctx, '-', ctx->width - static_cast<int>(rm) - ctx->text_cols);
    return 0;
}

// ---- modes ----------------------------------------------------------------------------------------------

static int cmd_mode(vml_parser* ps, int m)
{
    vml_context* ctx = ps->ctx;
    if (!top_level(ctx) || chk_std_syntax(ps, nullptr)) return 1;
    initmode(ctx, m);
    return 0;
}

// ---- the table -------------------------------------------------------------------------------------

struct directive {
    const char* name;
    int (*fn)(vml_parser*, int);
    int arg;
};

static const directive directives[] = {
    {"res", cmd_color, 1}, {"result", cmd_color, 1}, {"yellow", cmd_color, 1}, {"ye", cmd_color, 1},
    {"txt", cmd_color, 2}, {"text", cmd_color, 2}, {"green", cmd_color, 2}, {"gr", cmd_color, 2},
    {"err", cmd_color, 4}, {"error", cmd_color, 4}, {"red", cmd_color, 4}, {"re", cmd_color, 4},
    {"com", cmd_color, 5}, {"command", cmd_color, 5}, {"inp", cmd_color, 5}, {"input", cmd_color, 5},
    {"white", cmd_color, 5}, {"wh", cmd_color, 5},
    {"hi", cmd_color, 7}, {"hilite", cmd_color, 7}, {"cmd", cmd_color, 7},
    {"bf", cmd_font, 2}, {"it", cmd_font, 1}, {"sf", cmd_font, 0}, {"rm", cmd_font, 0},
    {"ul", cmd_ul, 0}, {"reset", cmd_reset, 0},
    {"hline", cmd_hline, 0}, {".-", cmd_divline, 0}, {"dup", cmd_dup, 0}, {"space", cmd_space, 0},
    {"tab", cmd_tab, 0}, {"col", cmd_col, 0}, {"right", cmd_right, 0},
    {"center", cmd_center, 0}, {"centre", cmd_center, 0}, {"rcenter", cmd_center, 1}, {"rcentre", cmd_center, 1},
    {"ralign", cmd_align, 1}, {"lalign", cmd_align, 0}, {"title", cmd_title, 0}, {"bind", cmd_bind, 0},
    {"break", cmd_break, 0}, {"...", cmd_dots, 0}, {"newpage", cmd_newpage, 0}, {"marker", cmd_marker, 0},
    {"*", cmd_comment, 0},
    {"c", cmd_char, 0}, {"char", cmd_char, 0},
    {"p", cmd_p, 0}, {"pstd", cmd_ppreset, 0}, {"psee", cmd_ppreset, 1}, {"phang", cmd_ppreset, 2},
    {"pmore", cmd_ppreset, 3}, {"pin", cmd_ppreset, 3}, {"phang2", cmd_ppreset, 4}, {"pmore2", cmd_ppreset, 5},
    {"pin2", cmd_ppreset, 5}, {"phang3", cmd_ppreset, 6}, {"pmore3", cmd_ppreset, 7}, {"pin3", cmd_ppreset, 7},
    {"p_end", cmd_p_end, 0},
    {"p2colset", cmd_p2colset, 0}, {"p2colreset", cmd_p2colreset, 0}, {"synoptset", cmd_synoptset, 0},
    {"p2col", cmd_p2col, 0}, {"synopt", cmd_p2col, 0}, {"p2coldent", cmd_p2col, 1},
    {"p2line", cmd_p2line, 0}, {"synoptline", cmd_p2line, 1}, {"p2linedent", cmd_p2line, 1},
    {"synopthdr", cmd_synopthdr, 0}, {"syntab", cmd_syntab, 0},
    {"ado_d", cmd_genlink, L_ADO_D}, {"asdialog", cmd_genlink, L_ADO_D},
    {"cdialog", cmd_genlink, L_HELP_D}, {"help_d", cmd_genlink, L_HELP_D},
    {"net_d", cmd_genlink, L_NET_D}, {"nsdialog", cmd_genlink, L_NET_D},
    {"netfrom_d", cmd_genlink, L_NETFROM_D}, {"nfdialog", cmd_genlink, L_NETFROM_D},
    {"sdialog", cmd_genlink, L_SEARCH_D}, {"search_d", cmd_genlink, L_SEARCH_D},
    {"update_d", cmd_genlink, L_UPDATE_D}, {"ufdialog", cmd_genlink, L_UPDATE_D},
    {"view_d", cmd_genlink, L_VIEW_D}, {"vdialog", cmd_genlink, L_VIEW_D},
    {"clearmore", cmd_genlink, L_CLEARMORE}, {"browse", cmd_genlink, L_BROWSE}, {"adorm", cmd_genlink, L_ADORM},
    {"back", cmd_genlink, L_BACK}, {"help", cmd_genlink, L_HELP}, {"helpb", cmd_genlink, L_HELPB},
    {"search", cmd_genlink, L_SEARCH}, {"net", cmd_genlink, L_NET}, {"ado", cmd_genlink, L_ADO},
    {"update", cmd_genlink, L_UPDATE}, {"rnethelp", cmd_genlink, L_RNETHELP}, {"view", cmd_genlink, L_VIEW},
    {"news", cmd_genlink, L_NEWS}, {"nexum", cmd_genlink, L_NEXUM}, {"lumocmd", cmd_genlink, L_LUMOCMD},
    {"dialog", cmd_genlink, L_DIALOG}, {"netpref_d", cmd_genlink, L_NETPREF_D},
    {"cmdab", cmd_cmdab, 0}, {"opt", cmd_opt, 0}, {"opth", cmd_opt, 1},
    {"manhelp", cmd_manhelp, 0}, {"manhelpi", cmd_manhelp, 1},
    {"depvar", cmd_varhelp, 0}, {"depvars", cmd_varhelp, 1}, {"depvarlist", cmd_varhelp, 1},
    {"indepvars", cmd_varhelp, 2}, {"newvar", cmd_varhelp, 3}, {"var", cmd_varhelp, 4},
    {"varname", cmd_varhelp, 4}, {"vars", cmd_varhelp, 5}, {"varlist", cmd_varhelp, 5},
    {"dtype", cmd_fixed, 0}, {"ifin", cmd_fixed, 1}, {"weight", cmd_fixed, 2},
    {"ccl", cmd_ccl, 0}, {"dlgtab", cmd_dlgtab, 0},
    {"asis", cmd_mode, 1}, {"n6hlp", cmd_mode, 4},
};
constexpr int ndirectives = static_cast<int>(sizeof directives / sizeof directives[0]);

// Directive indices grouped by first character, built once.
struct directive_index {
    std::array<short, ndirectives> order;
    std::array<short, 129> start;
    directive_index()
    {
        int k = 0;
        for (int c = 0; c < 128; ++c) {
            start[c] = static_cast<short>(k);
            for (int i = 0; i < ndirectives; ++i)
                if (static_cast<unsigned char>(directives[i].name[0]) == c) order[k++] = static_cast<short>(i);
        }
        start[128] = static_cast<short>(k);
    }
};

static const directive* find_directive(const char* name, size_t len)
{
    static const directive_index index;
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (c >= 128) return nullptr;
    for (int k = index.start[c]; k < index.start[c + 1]; ++k) {
        const directive& d = directives[index.order[k]];
        if (std::strlen(d.name) == len && std::memcmp(d.name, name, len) == 0) return &d;
    }
    return nullptr;
}

// An optional directive of an unknown name shows the text after its first colon token.
static int cmd_unknown(vml_parser* ps)
{
    for (;;) {
        const char* t = vmlgettok(ps, ':');
        if (!*t) return 0;
        if (is_tok(t, ":")) break;
    }
    render_rest(ps);
    return 0;
}

int execcmd(vml_context* ctx, const char* start, const char* end)
{
    const char* p = start;
    while (p < end && *p == ' ') ++p;
    const char* name = p;
    while (p < end && *p != ':' && *p != ' ') ++p;
    size_t len = static_cast<size_t>(p - name);
    if (len == 0 || len > 13) return 1;
    bool optional = name[0] == '?';
    if (optional) {
        ++name;
        if (--len == 0) return 1;
    }
    vml_parser ps{ctx, p, end};
    const directive* d = find_directive(name, len);
    if (!d) return optional ? cmd_unknown(&ps) : 1;
    return d->fn(&ps, d->arg);
}
