// graphics/display_list/textrender_internal.h: the paged text renderer, its PostScript and
// plain-text callbacks, and the text translators that drive them.
#pragma once
#include <string>

#include "graphics/display_list/translator.h"

struct packaged_line;
struct vml_context;

// ---- the paged renderer ---------------------------------------------------------------------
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

// ---- output of the renderers ----------------------------------------------------------------
// The renderers write through one buffer per output (renderings never interleave); a failed
// write is latched so the translator refuses the result instead of keeping a short file.
void prwr(int fd, const char* text, int n = -1);
void prwrn(int fd, const char* text);          // text and the end-of-line sequence
bool prflush(int fd);                          // false when any write to fd failed
void prdiscard();

// ---- callbacks --------------------------------------------------------------------------------
int psrenderer(void* settings, const packaged_line* line, int code);
int textrenderer(void* settings, const packaged_line* line, int code);
// A PostScript string's body: Latin-1 with (, ) and \ escaped and high bytes in octal.
std::string ps_string(const char* text, int n);

// ---- translators ------------------------------------------------------------------------------
// Each reads the options of the translate command into a copy of its record, writes the
// output whole through the file layer's replace_file and answers 0 or a return code.
int tr_2text(int infd, const char* out, bool replace, const text_translator_settings* t, int kind);
int tr_2ps(int infd, const char* out, bool replace, const ps_translator_settings* t, int kind);
int tr_win2ps(void* window, const char* out, bool replace, const ps_scheme_settings* t);
int tr_win2txt(void* window, const char* out, bool replace, const text_translator_settings* t);
int tr_2prn(int infd, const char* out, bool replace, const wip_settings* w, int kind);
int tr_win2prn(const char* out, bool replace, const wip_settings* w, int kind);

// The text of a file sent into a markup context in 64 KB pieces (raw: as plain text): 0, or 1
// after a Break between pieces.
int tr_pump(int infd, vml_context* ctx, bool raw);
// The lines a window holds, oldest first (only sequence numbers from..to when given), then the
// flush: 0, or 1 after a Break (not flushed).
int tr_feed_window(void* window, pren_context* c, int from = 0, int to = 0);

// The graph translators (tr_graph.cpp): the dispatch of the translate command's graph rows.
int tr_graph(int code, const char* name, int infd, const char* out, bool replace, const char* gname);
// The print work of text (wiprint.cpp): the lines of a file (raw: plain text, else markup) or
// of a window laid out in pages of a PDF, written to `out`, or sent to the printer when `out`
// is empty.
int wip_print_work2(int infd, wip_settings* w, void* window, int raw, const char* out, bool replace);
int wip_print_work(void* window, wip_settings* w, int bypass, const char* out, bool replace);

int tr_2text_getopt(text_translator_settings* t);
int tr_2ps_getopt(ps_translator_settings* t, int code);
int tr_2prn_getopt(wip_settings* w);
void get_gname(const char* text, char* result);   // result: 33 bytes
int transerr(int code);
int filewritten(const char* name, const char* format);

// Option readers shared by the translators' option parsers (translate_cmd.cpp). Each answers 0
// when the option is absent or stored, else a return code after its message.
bool tropt_taken();                                            // the last option's argument was taken whole
int tropt_onoff(const char* name, int minlen, unsigned char* field);
int tropt_real(const char* name, double* v);                   // 0 absent, 1 read, else a code
int tropt_margin(const char* name, double* field, double lo, double hi);
int tropt_pagesize(int* code, double* width, double* height);
int tropt_invalid(const char* what, const char* word);         // `what "word" invalid`, 198
