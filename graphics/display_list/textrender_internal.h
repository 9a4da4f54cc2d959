// graphics/display_list/textrender_internal.h: the paged text renderer, its PostScript and
// plain-text callbacks, and the text translators that drive them.
#pragma once
#include <string>

#include "graphics/display_list/pren.h"
#include "graphics/display_list/translator.h"

struct packaged_line;
struct vml_context;

// ---- output of the renderers ----------------------------------------------------------------
// The renderers write through one buffer per output (renderings never interleave); a failed
// write is latched so the translator refuses the result instead of keeping a short file.
void prwr(int fd, const char* text, int n = -1);
void prwrn(int fd, const char* text);          // text and the end-of-line sequence
// false when any write to fd failed; *err then gets its errno
bool prflush(int fd, int* err = nullptr);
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
