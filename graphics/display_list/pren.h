// graphics/display_list/pren.h: the paged renderer, which cuts packaged lines into pages, adds
// the page header, the banner and the command numbers, and tells a callback of every page event.
#pragma once

#include <string>

struct packaged_line;
struct vml_context;

// Notices to the user callback (the answer -9999 stops the rendering).
enum pren_code : int {
    pren_line = 1,
    pren_ask_pagelines = 1000, pren_ask_linewidth = 1001, pren_ask_tmargin = 1002, pren_ask_lmargin = 1003,
    pren_jobbegin = 1004, pren_pagebegin = 1005, pren_cmdnumber = 1006, pren_pageend = 1007,
    pren_jobend = 1009, pren_setup_ask = 1010, pren_asleep = 1011,
};
constexpr int pren_stop = -9999;
constexpr int pren_hold = 12;   // lines held at the foot of a page to choose the break
using pren_callback = int (*)(void* user_data, const packaged_line* line, int code);

struct pren_context {
    vml_context* ictx;     // renders the header, banner and command numbers into linebuf
    int state;             // 0 setup, 1 ready, 2 job begun, 3 page open, 4 closed, 5 refused
    int linewidth, pagelines, lmargin, tmargin;
    int cmdnum, onpage, held, pages;
    pren_callback cb;
    void* user;
    unsigned char banner;
    char headertext[80], usertext[80], projecttext[80];   // filled by the caller before setup
    char linebuf[1642];
};

// ctx may be null (the caller feeds gen_pren itself); -1 for a number asks the callback.
void pren_setup(vml_context* ctx, pren_context* c, pren_callback cb, void* user, int linewidth, int pagelines,
                int lmargin, int tmargin, int banner);
// Markup-context callback: event 1 a line, 4 and 1009 flush and close; others ignored.
long gen_pren(void* c, const packaged_line* line, int event);
void pren_close(pren_context* c);
const char* month_name(int m);   // 1-12
const char* day_name(int d);     // 0-6, Sunday first
// The time now as every print header shows it: "Wednesday December 30 17:07:33 2026".
std::string print_date();

// The lines a window holds, oldest first (only sequence numbers from..to when given), then the
// flush: 0, or 1 after a Break (not flushed).
int tr_feed_window(void* window, pren_context* c, int from = 0, int to = 0);
