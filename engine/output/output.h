// engine/output/output.h: the output layer's interface: console output at output levels,
// the markup context, display formats, error messages, display, logs and help.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/output/output_state.h"

// ---- console output and output levels ------------------------------------------------
// Every primitive returns the Break flag (stopflag) after the write.
int spoututil(const char* text, int mode);
int spouts(const char* text, int mode);
void spout_setcoloroflev();
void spoutsetvemlweak();
int spout21(const char* text);       // plain text in the level's colour; braces shown literally
int spoutvml(const char* text);      // markup text
int spoutnovml(const char* text);
int spout21o();
int spouterr(const char* text);
int spout20(const char* text);
int spoutfordo(const char* line);
int blnk();
int spoutch(char c);
int newline();
int dupstr(const char* text, int n);
int dupch(char c, int n);
int dupblnk(int n);
int spoutblnk(const char* text, int n);
int spouthi(int flag, const char* text);
int spoutdiv(int flag);
int spoutvbar();
void spoutflush();
void sysinitmore(unsigned value);
void syssetmore(unsigned value);
int sysmore();




// ---- markup context (VEML) -----------------------------------------------------------------
// A packaged line: the byte record of one finished output line. Only the 10-byte header is
// declared; the link data, tags, attribute runs and text follow it (readers below).
struct packaged_line {
    unsigned char b[10];
};
constexpr int tpl_maxlen = 1642;   // longest possible record

// Renderer callback: (user data, line or none, event) -> answer. Events: 1 finished line,
// 2 partial line (the next line replaces it), 3 flushed, 4 closing, 5 show -more- and
// return the key, 11 and 12 user events. The record is valid only during the call.
using vml_callback = long (*)(void* user_data, const packaged_line* line, int code);

// Line width and underlining of a context (vmlquery_chars / vmlset_chars).
struct vml_chars {
    int width;
    unsigned char can_underline;
};

vml_context* vmlopen();                       // none when memory runs out
void vmlclose(vml_context* ctx);
void vmlreinitialize(vml_context* ctx);
void vmlset_user(vml_context* ctx, vml_callback cb, void* user_data);
void vmlset_useroff(vml_context* ctx);
void vmlset_useron(vml_context* ctx);
void vmlset_maxwidth(vml_context* ctx, int n);    // clamped to 40..255
int vmlquery_width(const vml_context* ctx);
void vmlset_morelines(vml_context* ctx, int n);   // page length; 0 no paging
void vmlset_underline(vml_context* ctx, int on);
void vmlset_linkkinds(vml_context* ctx, int nexum_kind, int lumocmd_kind);
void vmlquery_chars(const vml_context* ctx, vml_chars* out);
void vmlset_chars(vml_context* ctx, const vml_chars* in);
void vmlsend(vml_context* ctx, const char* text, int n);      // VEML markup
void vmlsendraw(vml_context* ctx, const char* text, int n);   // plain text: braces shown
void vmlsend_genascii_begin(unsigned char* state, vml_context* ctx);
void vmlsend_genascii(unsigned char* state, vml_context* ctx, const char* text, int n);
void vmlsend_genascii_raw(unsigned char* state, vml_context* ctx, const char* text, int n);
void vmlflush(vml_context* ctx);
int vmlmore(vml_context* ctx);
long vmluserrtn2(vml_context* ctx, int code);
int vmlsendtpl(vml_context* ctx, const packaged_line* line, int to_logs);
int vmlset_log_input(vml_context* ctx, int fd, int op);    // op 1 add, 2 remove, 3 remove unwritten
int vmlset_log_output(vml_context* ctx, int fd, int op);
void vmlvemlsetweak(vml_context* ctx);
void vmlpromptset(vml_context* ctx);
void vmlcolorset(vml_context* ctx, int colour);
long lenofvml(const char* text, const char* end);       // display width of markup
long lenofvmlword(const char* text, const char* end);   // display width of its first word

// Text from data or users (labels, values, names) must never be read as markup: write it
// with spout21/spoutnovml, or put it into markup through vml_escape, which returns the text
// with "{" and "}" replaced by their character directives.
std::string vml_escape(std::string_view text);

// Opens the Results context (vml_reswin) with the front end's renderer and makes it current,
// unless it exists; 0, or 1 when no context can be made.
int vml_results_open();

// Readers of packaged lines.
int tpl_length(const packaged_line* line);
const unsigned char* tpl_links(const packaged_line* line);
const unsigned char* tpl_tags(const packaged_line* line);
const unsigned char* tpl_runs(const packaged_line* line);
const char* tpl_text(const packaged_line* line);
int tpl_textlen(const packaged_line* line);
int tpl_continuation(const packaged_line* line);
int tpl_renpiece(const unsigned char* runs, int column, unsigned char* attr_out);
int tpl_has_wide(const unsigned char* runs);
void tpl_make_ascii(const unsigned char* runs, char* text);
const unsigned char* tpl_clickable(const unsigned char* links, int column, int* index_out);
const char* tpl_clickable_contents(const unsigned char* record, int* kind_out);
int tpl_tagmatch(const unsigned char* tags, const char* name);
int find_tag(const unsigned char* tags, const char* name);

// Test driver: renders VEML (each element of `sends` one send) in a fresh context of the
// given width and returns the finished lines (a final partial line included). With
// `annotate`, each line shows its attributes as {res}/{txt}/... marks where they change,
// then its links " @start-end:kind:target", tags " #name" and " >" for a continuation.
std::vector<std::string> vml_render(const std::vector<std::string>& sends, int width, bool annotate,
                                    int can_underline = 0);
std::string tpl_describe(const packaged_line* line, bool annotate);

// Front-end renderer of the Results window and Viewer pages (console/renderer.cpp); its user
// data is the window record (wins).
long wi_renderer(void* window, const packaged_line* line, int code);
// The front end attaches the new Results context to its window: renderer, page length,
// underlining.
void wi_results_setup(vml_context* ctx);




// ---- display formats and number formatting ---------------------------------------------------




// ---- return codes and error messages -------------------------------------------------------------
// Prints the standard message of rc at the error level and returns rc (private codes are mapped).
int error(int rc);




// ---- the display command ------------------------------------------------------------------------




// ---- logs, line stores, help and search -------------------------------------------------------------
