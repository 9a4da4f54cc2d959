// graphics/display_list/pren.cpp: the paged text renderer. It lays finished markup lines out
// in pages for a callback that knows nothing of markup: page headers, the banner, command
// numbers, and a page break chosen among the last lines of a page (before a command, else
// after a blank line).
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/output/output.h"
#include "graphics/display_list/textrender_internal.h"

std::string print_date()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s %s %i %02i:%02i:%02i %i", day_name(tm.tm_wday), month_name(tm.tm_mon + 1), tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
    return buf;
}

namespace {

// The hold area: the last lines of a page wait here until the break is chosen.
unsigned char tplbuf[pren_hold][tpl_maxlen];

const packaged_line* held_line(int slot) { return reinterpret_cast<const packaged_line*>(tplbuf[slot]); }

bool is_command(const packaged_line* l)
{
    const char* t = tpl_text(l);
    return t[0] == '.' && t[1] == ' ';
}
bool has_newpage(const packaged_line* l)
{
    static const char ff[2] = {'\f', '\0'};
    return find_tag(tpl_tags(l), ff) != 0;
}

void gpst_asleep(pren_context* c);

// Calls the user callback; an answer of -9999 to a notice closes the rendering at once.
int usercall(pren_context* c, const packaged_line* line, int code)
{
    int r = c->cb(c->user, line, code);
    if (r != pren_stop || code == pren_asleep) return r;
    // The refused page end counts as sent, so the close does not send it again.
    if (code == pren_pageend && c->state == 3) c->state = 2;
    gpst_asleep(c);
    return pren_stop;
}

void endofpage(pren_context* c)
{
    if (usercall(c, nullptr, pren_pageend) != pren_stop) {
        c->onpage = 0;
        c->state = 2;
    }
}

void gpst_close(pren_context* c)
{
    switch (c->state) {
    case 0:
    case 5: c->state = 5; return;
    case 1: c->state = 4; return;
    case 3: endofpage(c); break;
    default: break;
    }
    if (c->state == 2) {
        c->state = 4;   // first, so that a refusal of 1009 cannot send it again
        usercall(c, nullptr, pren_jobend);
    }
}

void gpst_asleep(pren_context* c)
{
    gpst_close(c);
    if (c->state != 5) c->cb(c->user, nullptr, pren_asleep);
}

// Renders markup into linebuf through the internal context.
void render(pren_context* c, const std::string& markup)
{
    c->linebuf[0] = c->linebuf[1] = 0;
    if (c->ictx) vmlsend(c->ictx, markup.data(), static_cast<int>(markup.size()));
}
const packaged_line* rendered(pren_context* c)
{
    return tpl_length(reinterpret_cast<const packaged_line*>(c->linebuf)) ? reinterpret_cast<const packaged_line*>(c->linebuf)
                                                                          : nullptr;
}

std::string header_line(const pren_context* c)
{
    const std::string date = print_date();
    int page = c->pages + 1;
    char buf[400];
    auto fits = [&](int n) { return n > 0 && n <= c->linewidth; };
    if (std::strlen(c->headertext) < 80) {
        int n = std::snprintf(buf, sizeof buf, "%s  %s   Page %i\n", c->headertext, date.c_str(), page);
        // The user's header text is data, never markup.
        if (fits(n)) return vml_escape(buf);
    }
    int n = std::snprintf(buf, sizeof buf, "%s   Page %i\n", date.c_str(), page);
    if (fits(n)) return buf;
    n = std::snprintf(buf, sizeof buf, "Page %i\n", page);
    if (fits(n)) return buf;
    return "\n";
}

void dotopheader(pren_context* c)
{
    if (c->state == 1) {
        c->state = 2;
        if (usercall(c, nullptr, pren_jobbegin) == pren_stop) return;
    }
    bool counted = true;
    if (c->pagelines > 0) {
        render(c, header_line(c));
        c->state = 3;
        if (usercall(c, rendered(c), pren_pagebegin) == pren_stop) counted = false;
    }
    if (counted) ++c->pages;
}

// A 31-column word mark; each row is right-aligned like the user and project lines below it.
constexpr const char* banner_rows[4] = {
    "#   # ##### #   # #   # #   #  ",
    "##  # #      # #  #   # ## ##  ",
    "# # # ####    #   #   # # # #  ",
    "#  ## ##### #   #  ###  #   #  ",
};

bool banner_line(pren_context* c, const std::string& markup)
{
    render(c, markup);
    return usercall(c, rendered(c), pren_line) != pren_stop;
}

void sendheader(pren_context* c)
{
    dotopheader(c);
    if (c->pages != 1 || c->linewidth <= 40 || !c->banner) return;
    for (const char* row : banner_rows) {
        std::string r(row);
        size_t keep = r.find_last_not_of(' ') + 1;
        if (!banner_line(c, "{right:" + r.substr(0, keep) + "{space " + std::to_string(r.size() - keep) + "}}\n"))
            return;
    }
    if (!banner_line(c, "\n")) return;
    auto labelled = [&](const char* label, const char* text) {
        int n = static_cast<int>(std::strlen(text));
        if (n == 0 || n + 10 >= c->linewidth) return true;
        return banner_line(c, std::string("{right:") + label + vml_escape(text) + "{space " +
                                  std::to_string(n < 21 ? 21 - n : 0) + "}}\n");
    };
    if (!labelled("    User: ", c->usertext)) return;
    labelled(" Project: ", c->projecttext);
}

void maybesendlinenumber(pren_context* c, const packaged_line* line)
{
    if (!is_command(line)) return;
    if (c->lmargin > 3) {
        render(c, "{txt}" + std::to_string(c->cmdnum) + "\n");
        if (usercall(c, rendered(c), pren_cmdnumber) == pren_stop) return;
    }
    ++c->cmdnum;
}

void sendrealline(pren_context* c, const packaged_line* line)
{
    if (!line || c->state == 5) return;
    if (has_newpage(line) && c->onpage > 0) endofpage(c);
    if (c->onpage == 0) sendheader(c);
    maybesendlinenumber(c, line);
    if (usercall(c, line, pren_line) != pren_stop) ++c->onpage;
}

// Sends held slots [first, end); end -1 sends the rest and empties the hold area.
void flushbuffer(pren_context* c, int first, int end)
{
    int to = end < 0 ? c->held : end;
    for (int i = first < 0 ? 0 : first; i < to; ++i) sendrealline(c, held_line(i));
    if (end < 0) c->held = 0;
}

// Sends the held lines, ending the page before the first command among them, else after
// the last blank one, else after them all.
void sendbufferedlines(pren_context* c)
{
    int k = -1;
    for (int i = 0; i < c->held && k < 0; ++i)
        if (is_command(held_line(i))) k = i;
    if (k >= 0) {
        flushbuffer(c, 0, k);
        endofpage(c);
        c->onpage = 0;
        flushbuffer(c, k, -1);
        return;
    }
    for (int i = c->held - 1; i >= 0 && k < 0; --i)
        if (tpl_textlen(held_line(i)) == 0) k = i;
    if (k >= 0) {
        flushbuffer(c, 0, k + 1);
        endofpage(c);
        flushbuffer(c, k + 1, -1);
        return;
    }
    flushbuffer(c, -1, -1);
    endofpage(c);
}

long gen_dum(void* buf, const packaged_line* line, int event)
{
    if (event == 1 && line) std::memcpy(buf, line, static_cast<size_t>(tpl_length(line)));
    return 0;
}

}  // namespace

const char* month_name(int m)
{
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return m >= 1 && m <= 12 ? names[m - 1] : "Illegal month";
}

const char* day_name(int d)
{
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return d >= 0 && d <= 6 ? names[d] : "";
}

void pren_setup(vml_context* ctx, pren_context* c, pren_callback cb, void* user, int linewidth, int pagelines,
                int lmargin, int tmargin, int banner)
{
    c->state = 0;
    c->banner = static_cast<unsigned char>(banner);
    c->ictx = nullptr;
    c->cb = cb;
    c->user = user;
    c->held = 0;
    if (cb(user, nullptr, pren_setup_ask) == pren_stop) {
        c->state = 5;
        return;
    }
    c->state = 1;
    if (linewidth == -1) linewidth = cb(user, nullptr, pren_ask_linewidth);
    c->linewidth = linewidth < 20 || linewidth > 255 ? 79 : linewidth;
    if (pagelines == -1) pagelines = cb(user, nullptr, pren_ask_pagelines);
    c->pagelines = pagelines <= pren_hold ? 0 : pagelines;
    c->lmargin = lmargin == -1 ? cb(user, nullptr, pren_ask_lmargin) : lmargin;
    c->tmargin = tmargin == -1 ? cb(user, nullptr, pren_ask_tmargin) : tmargin;
    c->cmdnum = 1;
    c->onpage = c->held = c->pages = 0;
    if (ctx) {
        vmlset_user(ctx, gen_pren, c);
        vmlset_maxwidth(ctx, c->linewidth);
    }
    c->ictx = vmlopen();
    if (c->ictx) {
        vmlset_user(c->ictx, gen_dum, c->linebuf);
        vmlset_maxwidth(c->ictx, c->linewidth);
    }
}

long gen_pren(void* user, const packaged_line* line, int event)
{
    auto* c = static_cast<pren_context*>(user);
    if (event == 1) {
        if (!line) return 0;
        if (c->pagelines > 0 && c->onpage >= c->pagelines - pren_hold) {
            if (has_newpage(line)) {
                sendbufferedlines(c);
                sendrealline(c, line);
            } else {
                std::memcpy(tplbuf[c->held++], line, static_cast<size_t>(tpl_length(line)));
                if (c->held == pren_hold) sendbufferedlines(c);
            }
        } else {
            sendrealline(c, line);
        }
    } else if (event == 4 || event == 1009) {
        flushbuffer(c, -1, -1);
        gpst_asleep(c);
    }
    return 0;
}

void pren_close(pren_context* c)
{
    gpst_asleep(c);
    if (c->ictx) vmlclose(c->ictx);
    c->ictx = nullptr;
}
