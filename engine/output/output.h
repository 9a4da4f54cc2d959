// engine/output/output.h: the output layer's interface: console output at output levels,
// the markup context, display formats, error messages, display, logs and help.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/base/text.h"
#include "engine/base/textcols.h"
#include "engine/output/output_state.h"

// ---- console output and output levels ------------------------------------------------
// Every primitive returns the Break flag (stopflag) after the write.
int spoututil(const char* text, int mode);
int spouts(const char* text, int mode);
void spout_setcoloroflev();
void spoutsetvemlweak();
int spout21(const char* text);       // plain text in the level's colour; braces shown literally
int spoutvml(const char* text);      // markup text
// Markup text in the colour of the current level (rules and table headings at text level),
// where spoutvml keeps the colour the last piece left.
int spoutvmllev(const char* text);
int spoutnovml(const char* text);
int spout21o();
void spoutstr(int n);                // spout21 of entry n of strlist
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

// Sets an output level for the rest of the scope and puts back the value it found on every
// return. The one-argument forms guard c_outlev (outlev_guard() only saves it); the
// two-argument form guards a threshold such as s_outlev.
class outlev_guard {
public:
    outlev_guard() : field_(c_outlev), saved_(c_outlev) {}
    explicit outlev_guard(int lev) : outlev_guard(c_outlev, lev) {}
    outlev_guard(unsigned char& field, int lev) : field_(field), saved_(field)
    {
        field = static_cast<unsigned char>(lev);
    }
    ~outlev_guard() { field_ = saved_; }
    outlev_guard(const outlev_guard&) = delete;
    outlev_guard& operator=(const outlev_guard&) = delete;
    unsigned char saved() const { return saved_; }   // the value found on entry

private:
    unsigned char& field_;
    unsigned char saved_;
};

// While one lives, a message shown at the error level begins its own line: a line that a
// command's output left under way is ended before the message's first piece. A command holds
// one where it may fail after writing part of a line, around what may write the message.
class error_own_line {
public:
    error_own_line() : saved_(errline_owed) { errline_owed = 1; }
    ~error_own_line() { errline_owed = saved_; }
    error_own_line(const error_own_line&) = delete;
    error_own_line& operator=(const error_own_line&) = delete;

private:
    unsigned char saved_;
};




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
// Drops the line being built, not finished yet (a prompt that no typed line followed): the
// renderer gets an empty partial line in its place, which the next line replaces; text logs never
// see it (a markup log has had it already).
// False when the line is not one that can go (markup held, a link open): it stays.
bool vmltakeback(vml_context* ctx);
int vmlmore(vml_context* ctx);
void vmlmore_reset(vml_context* ctx);   // a new page: no lines count toward the next pause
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
// The cell (column) where each byte of a line's text stands, and the line's width at [len]: a
// charset letter takes one, other bytes go by engine/base/textcols.h, so the bytes of a UTF-8
// character share the cell of its first, a wide character takes two and a combining mark stands
// in its letter's. Front ends that place text by cells place it by these.
std::vector<int> tpl_cells(const unsigned char* runs, const char* text, int len);
// The byte shown at a cell of a line (cells from tpl_cells): the first of the character that
// covers it; past the text, the text's length plus the cells beyond.
int tpl_cell_byte(const std::vector<int>& cells, int column);
// The end of the character (its marks with it) that starts at byte `at`: the next byte in
// another cell, at most `to`.
int tpl_char_end(const std::vector<int>& cells, int at, int to);
int tpl_has_wide(const unsigned char* runs);
void tpl_make_ascii(const unsigned char* runs, char* text);
// Attribute bit of a packaged line's cell: a letter the markup coded in `set charset`.
constexpr unsigned char attr_charset = 0x40;
// Appends text[from, to) of a line (after tpl_make_ascii) to out, its accented letters from the
// markup (cells with attr_charset) recoded to UTF-8; every other byte unchanged.
void tpl_append_text(std::string& out, const unsigned char* runs, const char* text, int from, int to);
// The Unicode code point of a byte of the markup's character set (latin1 0: Mac Roman).
unsigned charset_codepoint(unsigned char byte, int latin1);
void put_utf8(std::string& out, unsigned cp);   // code points below 0x10000
// Appends line[from, to) to out as UTF-8. Well-formed UTF-8 sequences of the whole line pass
// unchanged (text typed as UTF-8); every other byte above 127 is recoded from the character set.
void append_utf8(std::string& out, const std::string& line, size_t from, size_t to, int latin1);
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

// The front end's renderer and Results set-up (wi_renderer, wi_results_setup): engine/base/frontend.h.




// ---- display formats and number formatting ---------------------------------------------------
// Parsed form of a display format (filled by chkfmt).
struct format_spec {
    int just;             // -1 left ("-"), 0 centred ("~", string formats), 1 right
    int width;            // 1 to 244
    int decimals;         // 0 for string, date, hexadecimal and binary formats
    char fclass;          // 'f' fixed, 's' string, 'g' every other kind
    char type;            // 'e', 'f', 'g', 's', 't' (date), 'H', 'L', 'x'
    char dunit;           // unit letter of a date format, else 0
    char comma;           // 'c' with thousands separators, else ' '
    unsigned char dcomma; // 1 when width and decimals are separated by ","
};

// 0 when fmt is a valid display format for the mode (1 numeric and date, 2 string, 3 any;
// plus 10 to allow "~" on string formats), filling spec when given; 1 otherwise.
int chkfmt(const char* fmt, int mode, format_spec* spec);
// Reads at most three leading digits into *value (-1 when none or more than three);
// returns the position after them within a static copy of text.
const char* getint(const char* text, int* value);
int nxfmtwidth(const char* fmt);     // width of a valid format, -1 for an invalid one
int strfmtwid(const char* fmt);      // width, 9 for an invalid format
char* blanksoffmt(const char* fmt);  // outbuf filled with strfmtwid(fmt) blanks
// "%<w>s" of the format's width: flag -1 negated, 0 times the justification, else as is.
char* strfmt(const char* fmt, char* dest, int flag);
char* suform(const char* cellfmt, const char* varfmt, char* dest);
char* suformd(const char* cellfmt, const char* varfmt, char* dest);
char* portablefmt(char* dest, const char* fmt);
char* get113fmt(char* dest, const char* fmt);
void fixfmt(char* fmt, int width);   // widens an e, f or g format in place (at most 244)
// nxccpy, nxccpy2: engine/base/text.h.
void rjust(char* text, int width);
// "dd Mon yyyy"; " invld date" and 1 for an impossible date.
int mkwdate(char* dest, int month, int day, int year);
char* format_mem_amt(char* dest, unsigned long bytes);
const char* makeint(const char* text, int* value);
void sendto0(double* x);

// Formats x by fmt into outbuf (missing values as ".", ".a" to ".z").
void sreforms(const char* fmt, double x);
int reforms(const char* fmt, double x);                     // sreforms, then spout21o
char* safereforms(char* dest, const char* fmt, double x);   // outbuf left unchanged
// Width W of a plain "%W.0g" format, else 0. In such a format a whole number of at most W-2
// digits shows as its digits alone (with a minus sign when negative), so it needs no formatting.
int plain_general_width(const char* fmt);
// A number as macro text: "%18.0g" with a period whatever `set dp` says, blanks trimmed;
// dest holds 64 bytes or more.
char* macro_number_text(char* dest, double x);
char* async_reforms(char* dest, int len, const char* fmt, double x);
// Value labels: the label of x (cut to the format's width and justified in it) in place of
// the number when the table has one, else as sreforms.
struct value_label_table;
void sreforml(const char* fmt, const value_label_table* vl, double x);
char* safereforml(char* dest, const char* fmt, const value_label_table* vl, double x);
int reforml(const char* fmt, const value_label_table* vl, double x);
// The label (at most width characters) or the number, right-justified to width, written.
int reformld(const char* fmt, const value_label_table* vl, int width, double x);
// Widens the formats of numeric variables first..last (from 1) to their labels' longest text.
void fixfmts(int first, int last);
int reformint(int n);
int reformptr(const void* p);
// safemalloc: engine/base/text.h.





// ---- return codes and error messages -------------------------------------------------------------
// Prints the standard message of rc at the error level and returns rc (private codes are mapped:
// 5101 and 6101 to 101, 7196 to 180, 7197 and 7198 to 198; the notes 2000, 8001, 8002 return 0).
// A code without a message writes nothing. Leaves c_outlev as it found it.
int error(int rc);
// Writes its own message as one line at the error level and returns rc (0 for a line that
// is not the failure itself); the output level is put back. Null pieces are skipped.
int errline(int rc, std::initializer_list<const char*> pieces);
int errline(int rc, const std::string& text);
// One paragraph: text, ":" when colon is set, then the standard message of rc.
int error2part(const char* text, int rc, int colon);
// Name errors by kind: 1 invalid name, 2 invalid varname (198), 3 already defined (110),
// 4 ambiguous abbreviation (111), 5 not found (111), 6 not labeled (182).
int error2(int kind, const char* name);

// The fixed phrases (0-104). The packed message table `msg` stays inside the output layer;
// its entries are read with loadmsg and errors.
extern const char* const strlist[105];
// Copies msg entry n (clamped to 0..72) into buf (80 bytes or more) and returns buf.
char* loadmsg(char* buf, int n);
char* loadstr(char* buf, int n);
void errors(int n);                                  // level 3, msg entry n
int error2s(const char* text, int n, int rc);        // msg entry n with text as its %s
int required(const char* text);                      // "%s required", 100
int notalow(const char* text);                       // "%s not allowed", 101
int invalid(const char* what);                       // "invalid <what>", 198
void spouterrblnk(const char* text);

// Not-found family; each returns 111 (veqnonf 303).
int gnrnotfound(const char* name);
int varnotfound(const char* name);
int eqnotfound(const char* name);
int regrnotfound(const char* name);
int labnotfound(const char* name);
int matnotfound(const char* name);
int macnotfound(const char* key);                    // "_x" is the local x
int veqnonf(const char* name);

// Numlist errors 121-127 (numberform selects the single-number wording); others return 0.
int errornumlist(int rc, int numberform);
int experr(const char* found, int fquote, const char* expected, int equote);
int nomatchbrace();
int braceerror(char c);
int unbalanced_quotes();
int unmatchedquote();
void strcolonbb(const char* text);
int rcpdtoobig(const char* op);
int rcpinvalid(const char* op);
int rcptoolong(const char* op);
int noobsnoerr();
void varshortage();
void obsshortage();
void widthshortage();
void maxwidthshortage();
void matsizeshortage();




// ---- the display command ------------------------------------------------------------------------
// The display command; dest null writes to the console, else text is appended to dest
// (a buffer of macrolen bytes, emptied first) and console-only directives are not recognised.
int displaycmd(char* dest);
int di_gcmd();
int dispu(char* dest);
// Reads a format token (blank-delimited) after "%": -1 invalid, 2 string format, 1 other.
int getfmt(char* dest, int mode);
// Optional "(n)" with n an integer not above 400; 198 when malformed; else dflt.
int getarg(int* out, int dflt);
void outstr(char* dest, const char* text);
void outblnk(char* dest, int n);
void dispstr(const char* s, const char* fmt, char* dest, int rep, int* col);
int getanddispstr(const char* fmt, char* dest, int rep, int* col);
void drawline(int n);




// ---- logs, line stores, help and search -------------------------------------------------------------
// Logs. Every function that takes quiet writes no message when it is set. Batch mode and
// inviewer open logs through log_logusing / log_logclose with a record of their own.
// Mode: 1 new file, 2 replace, 3 append. 0, or a return code (604 open already, 603 the
// Results context refused a sixth log of the kind, 950, or the file layer's code).
int log_logusing(const char* filename, int mode, log_record* r, int markup, int type_given, int quiet);
// 0 or 606; with write_err, that gets the errno of a write to the log that failed since it
// was opened, or of its closing, and 0 when the log holds everything sent to it.
int log_logclose(log_record* r, int quiet, int* write_err = nullptr);
int log_logonoff(log_record* r, int on, int quiet);        // 0 or 606
int turnlogonoff(log_record* r, int on);                   // 0, or 1 when the context refused
int checkopen(const log_record* r, int cmdlog);            // 0, 606 or 607 after the message
void logmsg(const log_record* r, const char* word, int position);
void cmdlogmsg(const char* word);
char* log_logquery(const log_record* r, char* out);        // out: 512 bytes
int findlog(const char* name, log_record* out);            // 0, or 111 after the message
int updatelog(const log_record* r, int quiet);             // 0 or 111
void setretvals(const log_record* r, int cmdlog);
int logmanip(int cmdlog);
int cmdlog_logusing(const char* filename, int mode, int quiet);
int cmdlog_logclose(int quiet);                            // 0 or 607
int cmdlog_logonoff(int on, int quiet);                    // 0 or 607
void cmdlog_write_init();
// The console reader hands every line typed at the keyboard here; the line goes to the
// command log (with secrets masked) unless its first word is cmdlog.
void cmdlog_write(const char* line);
int cmdlog_write_u(const char* bytes, int n);
// A write to a log descriptor fell short (called by the log sets of the markup contexts).
// The owning log is closed and the failure reported by log_report_failures, which the
// output primitives call once the send under way has finished.
void vml_log_write_failed(int fd);
// "log file <filename> could not be written (<the reason of err>)".
std::string log_unwritten(const char* filename, int err);
void log_report_failures();
int log_failures_pending();
// Whether a write to fd has fallen short since it was last forgotten; *err gets its errno.
bool log_write_failed(int fd, bool forget, int* err = nullptr);

// Log translation: kind 1 translate (text), 2 texman, 3 html, 4 webhtml.
int logtrans(int kind);
int log_translate(int in_fd, int out_fd, int width);
int log_texman(int in_fd, int out_fd, int width, int yebf, int whbf, int links, int book, const char* helpcgi,
               const char* searchcgi, int kind);

// ---- line stores ------------------------------------------------------------------------------
// Both number their lines from 1, answer the number of each added line (0 when refused), let
// the newest line be replaced (it keeps its number) and find a line by number.
// circbuf_store: one block used as a ring of records (8-byte header: back link, own length);
// the oldest lines are dropped to make room. The record sits at the start of its block.
struct circbuf_store {
    char* area_start;    // first byte of the data area
    char* area_end;      // the byte after it
    char* first;         // header of the oldest line; null when empty
    char* tail;          // tail header (own length -1): where the next line goes
    char* wrap_mark;     // header (own length -2) at which the lines go on at area_start
    char* cursor;        // header found by the last lookup; null after every add
    int32_t first_seq;
    int32_t next_seq;    // lines held: first_seq .. next_seq - 1
    int32_t cursor_seq;
    int32_t alloc_size;  // 0 when the block is the caller's
};
// size bytes of data area (at least 1,000) in a new block, or the caller's block of size bytes.
circbuf_store* circbufopen(int size, void* block);
void circbufclose(circbuf_store* s);   // frees a block the store allocated itself
void circbufclear(circbuf_store* s);
int circbufadd(circbuf_store* s, const void* line, int n);
int circbufrepl(circbuf_store* s, const void* line, int n);
// The bytes of line seq (valid until the next add or replace) and their length; null and 0
// when seq is not held.
const char* circbuffind(circbuf_store* s, int seq, int* length);

// infbuf_store: lines appended to a private temporary file; one line buffer in memory.
struct infbuf_store {
    uint64_t end_offset;     // where the next record is written
    uint64_t cursor_offset;  // record found last; 0 none
    uint64_t file_pos;       // file position after the last transfer
    int fd;                  // -1 while suspended
    char* buffer;            // filled by lookups
    int next_seq;
    int cursor_seq;
    int buffer_size;         // largest line accepted
    int last_len;            // data length of the newest record
    unsigned file_number;    // from ibseqno: the file is the temporary file "i" number
};
extern unsigned ibseqno;
infbuf_store* infbufopen(int size);
void infbufinit(infbuf_store* s);
int infbufadd(infbuf_store* s, const void* line, int n);
int infbufrepl(infbuf_store* s, const void* line, int n);
// The line buffer holding line seq (overwritten by the next lookup) and its length.
const char* infbuffind(infbuf_store* s, int seq, int* length);
void infbufsuspend(infbuf_store* s);     // closes the file, keeps the lines
int infbufreopen(infbuf_store* s);       // 0 open, 1 cannot
int infbufclear(infbuf_store* s);        // 0, or 1 when the file cannot be made again
void infbufclose(infbuf_store* s);       // erases the file and frees the store

// ---- help files --------------------------------------------------------------------------------
// Finds the help of a topic along the ado path (aliases, redirections) and types it into the
// current output: -1 not found (with check: silently), 0 found (check) or typed completely,
// or the Break flag when typing was interrupted.
int ashelp(const char* topic, int check);
// A topic as a file name: blanks and colons to "_", lower case, "f_"/"mf_" for "name()".
void scpy(char* out, const char* text, int size);
int findalias(const char* alias_file, const char* name, char* out);   // out: 99 bytes
// 1 and the topic name leads to in its help alias file (out: 100 bytes), else 0.
int help_alias(const char* name, char* out);
void make_real_toprint(char* out, const char* name, int is_rc);       // out: 128 bytes
int isasterm();   // 1 when output goes straight to the Results window
// The line an entry opens at: the first line of the paragraph that holds line seq of the store
// (a marker inside a wrapped paragraph tags one of its later lines), never before line first.
int entry_start(infbuf_store* s, int seq, int first);

// ---- keyword search and Viewer requests -----------------------------------------------------
// The Viewer's search of the keyword files for text ("keywords[, all net]"): the number of
// records listed (with the web, the net request's positive result, else 1); in the older build
// -601, with nothing written, when no key file lies along the ado path.
int winlu(const char* text);
// 1 when the Viewer's search for text ("keywords[, all net]") also searches the web.
int winlu_web(const char* text);

// Runs one Viewer request (kind: a link kind, 12 help, 14 search, 15 net, 20 news, ...) with
// all console output redirected into a new context whose lines go to the window's renderer.
int winluh(void* window, int kind, const char* text, int flag);
// The redirection: 0, or 1 when one is active already or no context can be made.
int asopen(void* window, int width, const char* text);
void asclose();
long aspoutrenderer(void* window, const packaged_line* line, int event);
// Front-end hooks of the Viewer and the status area (wi_viewer_prepare, wi_setstatwintext):
// engine/base/frontend.h.

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int usfindhlpalias();                   // _findhlpalias
int help(int variant);                  // chelp (0), man (0)
int logcmd(int variant);                // cmdlog (1), log (0)
int displaycmd(char* dest);             // display
int di_gcmd();                          // di_g
int cmdlookup();                        // lookup, search
