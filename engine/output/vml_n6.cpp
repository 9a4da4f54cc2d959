// engine/output/vml_n6.cpp: the old help-file markup mode of a markup context: whole lines
// of plain text in which braces have no meaning.
#include <cstring>

#include "engine/output/vml.h"

// Lays out one line, expanding tabs to the next multiple of 8.
static void addchars_n6(vml_context* ctx, const char* from, const char* to)
{
    static const char eight[] = "        ";
    while (from < to) {
        const char* q = static_cast<const char*>(std::memchr(from, '\t', static_cast<size_t>(to - from)));
        if (!q) q = to;
        addchars_u_long(ctx, from, q);
        if (q == to) break;
        addchars_u_long(ctx, eight, eight + (8 - ctx->text_len % 8));
        from = q + 1;
    }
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
    while (p < end) {
        const char* q = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!q) {
            addchars_n6(ctx, p, end);
            return;
        }
        addchars_n6(ctx, p, q);
        dispatchline(ctx);
        initline(ctx, 0);
        p = q + 1;
    }
}
