// engine/output/vml_n6.cpp: the old help-file markup mode (mode 4) of a markup context:
// whole lines of text with links between at-signs, highlights between carets and dividing
// lines; braces have no meaning.
#include <cstring>
#include <string>

#include "engine/output/vml.h"

// Lays out plain text, expanding tabs to the next multiple of 8 of the line.
static void addchars_n6(vml_context* ctx, const char* from, const char* to)
{
    static const char eight[] = "        ";
    while (from < to) {
        const char* q = static_cast<const char*>(std::memchr(from, '\t', static_cast<size_t>(to - from)));
        if (!q) q = to;
        addchars_u_long(ctx, from, q);
        if (q == to) break;
        addchars_u_long(ctx, eight, eight + (8 - ctx->text_cols % 8));
        from = q + 1;
    }
}

static void olddivline_n6(vml_context* ctx)
{
    int n = ctx->width - ctx->text_cols;
    if (n <= 0) return;
    std::string dashes(static_cast<size_t>(n), '-');
    unsigned char save = ctx->attr;
    ctx->attr = static_cast<unsigned char>(ctx->attr | attr_graphic);
    addchars_u_long(ctx, dashes.data(), dashes.data() + n);
    ctx->attr = save;
}

// The opening marker of the next pair, or none; *after_out is past its closing marker.
static const char* atorcaret(const char* from, const char* to, const char** after_out)
{
    const char* last = to - 1;   // a marker that ends the text opens nothing
    const char* at = last > from ? static_cast<const char*>(std::memchr(from, '@', static_cast<size_t>(last - from))) : nullptr;
    const char* caret = last > from ? static_cast<const char*>(std::memchr(from, '^', static_cast<size_t>(last - from))) : nullptr;
    const char* open = !at ? caret : !caret ? at : (at < caret ? at : caret);
    if (!open) return nullptr;
    char m = *open;
    const char* q = open + 1;
    if (*q == m) {
        *after_out = q + 1;
        return open;
    }
    while (q < to) {
        if (*q == m) {
            if (q + 1 < to && q[1] == m) {
                q += 2;
                continue;
            }
            *after_out = q + 1;
            return open;
        }
        ++q;
    }
    return nullptr;
}

static void exec_n6(vml_context* ctx, const char* from, const char* to, bool line);

static int exec_n6_caret(vml_context* ctx, const char* from, const char* to)
{
    if (from == to) {
        static constexpr char caret[] = "^";
        addchars_n6(ctx, caret, caret + 1);
        return 0;
    }
    unsigned char old = ctx->attr & attr_colour;
    ctx->attr = static_cast<unsigned char>((ctx->attr & ~attr_colour) | 7);
    exec_n6(ctx, from, to, false);
    ctx->attr = static_cast<unsigned char>((ctx->attr & ~attr_colour) | old);
    return 0;
}

static const char* skip_blanks(const char* p, const char* end)
{
    while (p < end && *p == ' ') ++p;
    return p;
}

static int exec_n6_at_u(vml_context* ctx, int kind, const char* arg, const char* arg_end, const char* text,
                        const char* text_end)
{
    std::string target;
    if (arg) {
        arg = skip_blanks(arg, arg_end);
        if (arg == arg_end || arg_end - arg > 254) return 1;
        target.assign(arg, arg_end);
    }
    text = skip_blanks(text, text_end);
    if (text == text_end) return 1;
    if (open_ctnr(ctx, kind, target.c_str())) return 1;
    unsigned char old = ctx->attr & attr_colour;
    ctx->attr = static_cast<unsigned char>((ctx->attr & ~attr_colour) | 6);
    exec_n6(ctx, text, text_end, false);
    ctx->attr = static_cast<unsigned char>((ctx->attr & ~attr_colour) | old);
    shut_ctnr(ctx);
    return 0;
}

struct n6_prefix {
    const char* name;
    int kind;
    bool target;   // takes a target between the colon and the exclamation mark
};
static const n6_prefix n6_prefixes[] = {
    {"browser", 9, true}, {"web", 9, true},        {"search", 14, true},   {"back", 11, false},
    {"net", 15, true},    {"netfrom", 4, false},   {"nsdialog", 3, false}, {"sdialog", 5, false},
    {"ado", 16, true},    {"adosearch", 1, false}, {"cdialog", 2, false},  {"vdialog", 7, false},
    {"update", 17, true}, {"adorm", 10, true},     {"rnethelp", 18, true}, {"updatebox", 6, false},
};

static int exec_n6_at(vml_context* ctx, const char* from, const char* to)
{
    if (from == to) {
        static constexpr char at[] = "@";
        addchars_n6(ctx, at, at + 1);
        return 0;
    }
    from = skip_blanks(from, to);
    if (from == to) return 1;
    const char* bang = static_cast<const char*>(std::memchr(from, '!', static_cast<size_t>(to - from)));
    if (!bang) {
        int kind = to - from >= 5 && std::memcmp(from, "http:", 5) == 0 ? 9 : 12;
        return exec_n6_at_u(ctx, kind, from, to, from, to);
    }
    const char* colon = static_cast<const char*>(std::memchr(from, ':', static_cast<size_t>(bang - from)));
    if (!colon) return exec_n6_at_u(ctx, 12, from, bang, bang + 1, to);
    size_t plen = static_cast<size_t>(colon - from);
    if (plen < 1 || plen > 13) return 1;
    std::string prefix(from, colon);
    if (prefix == "http") return exec_n6_at_u(ctx, 9, from, bang, bang + 1, to);
    for (const n6_prefix& p : n6_prefixes) {
        if (prefix != p.name) continue;
        if (!p.target) {
            if (bang != colon + 1) return 1;
            return exec_n6_at_u(ctx, p.kind, nullptr, nullptr, bang + 1, to);
        }
        return exec_n6_at_u(ctx, p.kind, colon + 1, bang, bang + 1, to);
    }
    return 1;
}

static bool only_blanks(const char* p, const char* end)
{
    for (; p < end; ++p)
        if (*p != ' ' && *p != '\t') return false;
    return true;
}

// Renders one line (without its newline), or the text inside a marker pair.
static void exec_n6(vml_context* ctx, const char* from, const char* to, bool line)
{
    if (line && from < to && *from == '.') {
        const char* p = from + 1;
        while (p < to && (*p == ' ' || *p == '\t')) ++p;
        if (p == to) return;
        if (*p == '-' && only_blanks(p + 1, to)) {
            olddivline_n6(ctx);
            return;
        }
    }
    const char* p = from;
    while (p < to) {
        const char* after = nullptr;
        const char* open = atorcaret(p, to, &after);
        if (!open) {
            addchars_n6(ctx, p, to);
            return;
        }
        addchars_n6(ctx, p, open);
        const char* inner_end = after - 1;   // the closing marker
        int failed = *open == '^' ? exec_n6_caret(ctx, open + 1, inner_end) : exec_n6_at(ctx, open + 1, inner_end);
        if (failed) addchars_n6(ctx, open, after);
        p = after;
    }
}

static void n6_line(vml_context* ctx, const char* from, const char* to)
{
    exec_n6(ctx, from, to, true);
    dispatchline(ctx);
    initline(ctx, 0);
}

static void vmlsend_resend_n6(vml_context* ctx, const char* text, int n)
{
    while (ctx->held_len > 0 && n > 0) {
        char buf[1024];
        int h = ctx->held_len;
        std::memcpy(buf, ctx->held, static_cast<size_t>(h));
        int take = n < 1024 - h ? n : 1024 - h;
        std::memcpy(buf + h, text, static_cast<size_t>(take));
        ctx->held_len = 0;
        text += take;
        n -= take;
        vmlsend_n6(ctx, buf, h + take);
    }
    if (n > 0) vmlsend_n6(ctx, text, n);
}

void vmlsend_n6(vml_context* ctx, const char* text, int n)
{
    const char* p = text;
    const char* end = text + n;
    if (p == end) return;
    if (ctx->asis_fresh) {
        ctx->asis_fresh = 0;
        if (*p == '\n' && ++p == end) return;
    }
    if (ctx->held_len > 0) {
        vmlsend_resend_n6(ctx, p, static_cast<int>(end - p));
        return;
    }
    while (p < end) {
        const char* q = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (q) {
            n6_line(ctx, p, q);
            p = q + 1;
            continue;
        }
        // An incomplete line waits for its end; past 1,023 bytes it is cut.
        while (end - p > 1023) {
            n6_line(ctx, p, p + 1023);
            p += 1023;
        }
        ctx->held_len = static_cast<int>(end - p);
        std::memcpy(ctx->held, p, static_cast<size_t>(ctx->held_len));
        return;
    }
}
