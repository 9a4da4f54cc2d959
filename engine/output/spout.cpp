// engine/output/spout.cpp: console output primitives. Every write carries the current
// output level and is shown only when it reaches the threshold; shown text goes to the
// current markup context, as markup or as plain text with its braces escaped.
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/output/vml.h"

int vml_results_open()
{
    if (vml_reswin) return 0;
    vml_context* ctx = vmlopen();
    if (!ctx) return 1;
    vml_reswin = ctx;
    vml_cur = ctx;
    wi_results_setup(ctx);
    return 0;
}

// The current context; the Results context is made on first use when start-up has not.
static vml_context* cur()
{
    if (!vml_cur) vml_results_open();
    return vml_cur;
}

int spouts(const char* text, int mode)
{
    if (!*text) return stopflag;
    ++spout_writes;
    vml_context* ctx = cur();
    int n = static_cast<int>(std::strlen(text));
    if (mode == 1)
        vmlsend(ctx, text, n);
    else
        vmlsendraw(ctx, text, n);
    if (log_failures_pending()) log_report_failures();
    return stopflag;
}

static const int level_colour[5] = {1, 2, 2, 4, 5};

void spout_setcoloroflev()
{
    if (c_outlev < s_outlev || c_outlev > 4) return;
    vmlcolorset(cur(), level_colour[c_outlev]);
}

void spoutsetvemlweak()
{
    if (c_outlev < s_outlev) return;
    vmlvemlsetweak(cur());
}

// The message's first piece: the line under way is ended once, before it.
static void pay_errline()
{
    errline_owed = 0;
    vml_context* ctx = cur();
    if (ctx && !ctx->line_empty) spouts("\n", 1);
}

int spoututil(const char* text, int mode)
{
    if (c_outlev < s_outlev) {
        return poll_break() ? stopflag : 0;
    }
    if (prompt_to_take_back) {
        vml_context* ctx = prompt_to_take_back;
        prompt_to_take_back = nullptr;
        if (ctx == cur()) vmltakeback(ctx);
    }
    if (errline_owed && c_outlev == outlev_error) pay_errline();
    if (mode == 0) spout_setcoloroflev();
    poll_break();
    return spouts(text, mode);
}

int spout21(const char* text) { return spoututil(text, 0); }
int spoutvml(const char* text) { return spoututil(text, 1); }
int spoutnovml(const char* text) { return spoututil(text, 2); }
int spout21o() { return spout21(outbuf); }

int spoutvmllev(const char* text)
{
    spout_setcoloroflev();
    return spoutvml(text);
}

void spoutstr(int n)
{
    if (n >= 0 && n < static_cast<int>(sizeof strlist / sizeof strlist[0])) spout21(strlist[n]);
}

int spouterr(const char* text)
{
    c_outlev = 3;
    spoutsetvemlweak();
    return spout21(text);
}

int spout20(const char* text)
{
    if (c_outlev < s_outlev) return 0;
    vml_context* ctx = cur();
    if (ctx) ctx->more_count = 0;
    int rc = spout21(text);
    if (ctx) ctx->more_count = 0;
    return rc;
}

int spoutfordo(const char* line)
{
    if (c_outlev < s_outlev) return 0;
    outlev_guard old(4);
    int rc = spout20(line);
    return rc;
}

int blnk() { return spout21(" "); }

int spoutch(char c)
{
    char s[2] = {c, 0};
    return c == '\n' || c == ' ' ? spoutvml(s) : spout21(s);
}

int newline() { return spoutch('\n'); }

int dupstr(const char* text, int n)
{
    for (int i = 0; i < n; ++i) spout21(text);
    return stopflag;
}

int dupch(char c, int n)
{
    if (n > 509) {
        char s[2] = {c, 0};
        return dupstr(s, n);
    }
    if (n < 1) return stopflag;
    char buf[510];
    std::memset(buf, c, static_cast<size_t>(n));
    buf[n] = 0;
    return c == ' ' ? spoutvml(buf) : spout21(buf);
}

int dupblnk(int n) { return dupch(' ', n); }

int spoutblnk(const char* text, int n)
{
    spout21(text);
    return dupblnk(n);
}

int spouthi(int flag, const char* text)
{
    if (flag > 1) {
        spoutvml("{hilite:");
        spoutvml(text);
        return spoutvml("}");
    }
    spoutvml("^");
    spout21(text);
    return spoutvml("^");
}

int spoutdiv(int flag) { return spoutvmllev(flag == 1 ? ".-\n" : "{.-}\n"); }

int spoutvbar() { return spoutvmllev("{c |}"); }

void spoutflush()
{
    if (c_outlev < s_outlev) return;
    vmlflush(vml_cur);
    if (log_failures_pending()) log_report_failures();
}

void sysinitmore(unsigned value)
{
    moretime = value;
    if (vml_context* ctx = cur()) ctx->more_on = value != 1 ? 1 : 0;
}

void syssetmore(unsigned value)
{
    if (value != moretime) sysinitmore(value);
}

int sysmore() { return vmlmore(cur()); }
