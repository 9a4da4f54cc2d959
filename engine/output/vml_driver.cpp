// engine/output/vml_driver.cpp: renders VEML into lines of text in a private context;
// the engine of the vmlrender tool and of the renderer's table tests.
#include "engine/output/vml.h"

namespace {
struct collected {
    std::vector<std::string> lines;
    bool annotate = false;
    bool partial = false;   // the last line came as a partial line and is replaced next
};

long collect(void* user, const packaged_line* line, int code)
{
    auto* c = static_cast<collected*>(user);
    if ((code == 1 || code == 2) && line) {
        std::string s = tpl_describe(line, c->annotate);
        if (c->partial)
            c->lines.back() = s;
        else
            c->lines.push_back(s);
        c->partial = code == 2;
    }
    return 0;
}
}  // namespace

std::vector<std::string> vml_render(const std::vector<std::string>& sends, int width, bool annotate, int can_underline)
{
    collected c;
    c.annotate = annotate;
    vml_context* ctx = vmlopen();
    if (!ctx) return {};
    vmlset_maxwidth(ctx, width);
    vmlset_underline(ctx, can_underline);
    vmlset_user(ctx, collect, &c);
    for (const std::string& s : sends) vmlsend(ctx, s.data(), static_cast<int>(s.size()));
    vmlflush(ctx);
    vmlclose(ctx);
    return c.lines;
}
