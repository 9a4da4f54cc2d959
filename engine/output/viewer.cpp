// engine/output/viewer.cpp: Viewer requests. A page (help, search, net, ...) is produced by
// redirecting all console output into a fresh markup context whose lines go to the Viewer
// window's renderer; the redirection saves and restores the output state around the request.
#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/vml.h"
#include "engine/parse/parse.h"
#include "engine/interp/services.h"

namespace {

struct redirection {
    vml_context* saved_ctx;
    vml_context* ctx;
    unsigned char s_outlev, c_outlev;
    int break_on;
    int stopflag, altstopflag;
    char filesp[499];
};

redirection glas;
redirection* glasp = nullptr;

}  // namespace

long aspoutrenderer(void* window, const packaged_line* line, int event) { return wi_renderer(window, line, event); }

int asopen_u(void* window, int width)
{
    glas.saved_ctx = vml_cur;
    glas.s_outlev = s_outlev;
    glas.c_outlev = c_outlev;
    glas.stopflag = stopflag;
    glas.altstopflag = altstopflag;
    nxccpy(glas.filesp, filesp, sizeof glas.filesp);
    vml_context* ctx = vmlopen();
    if (!ctx) return 1;
    vmlset_user(ctx, aspoutrenderer, window);
    vmlset_underline(ctx, 1);
    vmlset_maxwidth(ctx, width);
    glas.ctx = ctx;
    vml_cur = ctx;
    s_outlev = 0;
    c_outlev = 1;
    glas.break_on = setbreak(0);
    stopflag = altstopflag = 0;
    vmlsend(ctx, "{txt}", 5);
    glasp = &glas;
    return 0;
}

int asopen(void* window, int width, const char*)
{
    if (glasp) return 1;
    return asopen_u(window, width);
}

void asclose()
{
    if (!glasp) return;
    vmlflush(glas.ctx);
    vmlclose(glas.ctx);
    glasp = nullptr;
    vml_cur = glas.saved_ctx;
    nxccpy(filesp, glas.filesp, sizeof filesp);
    s_outlev = glas.s_outlev;
    c_outlev = glas.c_outlev;
    stopflag = altstopflag = 0;
    setbreak(glas.break_on);
    stopflag = glas.stopflag;
    altstopflag = glas.altstopflag;
}

int winluh(void* window, int kind, const char* text, int flag)
{
    int width = wi_viewer_prepare(window);
    unsigned char busy = nexum_busy;
    nexum_busy = 1;
    unsigned char helpbusy = clicksysbusy;
    clicksysbusy = 1;
    disablecmdbtns();
    asopen(window, width - 1, text);
    int was_on = setbreak(1);
    int result = 0;
    switch (kind) {
    case 12: result = ashelp(text, 0) == 0 ? 1 : 0; break;
    case 14: result = winlu(text); break;
    case 15: {
        int r = net_link().net_page(text, flag);
        result = r > 0 ? r : 1;
        break;
    }
    case 20: {
        int r = net_link().net_page("news", flag);
        result = r > 0 ? r : 1;
        break;
    }
    case 19:
        net_link().view_page(text);
        result = 1;
        break;
    case 16:
    case 10:
        net_link().ado_page(text, kind == 10, flag);
        result = 1;
        break;
    case 18:
        net_link().net_help(text);
        result = 1;
        break;
    case 17:
        net_link().update_page(text);
        result = 1;
        break;
    default: break;
    }
    setbreak(was_on);
    asclose();
    clicksysbusy = helpbusy;
    nexum_busy = busy;
    if (!busy) enablecmdbtns();
    return result;
}
