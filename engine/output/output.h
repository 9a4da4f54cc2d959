// engine/output/output.h: the output layer's interface: console output at output levels,
// the markup context, display formats, error messages, display, logs and help.
#pragma once
#include <cstddef>
#include <cstdint>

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
// Copies at most n-1 characters and always terminates dest.
char* nxccpy(char* dest, const char* src, int n);
// Copies the first pos-1 characters of src.
char* nxccpy2(char* dest, char* src, int pos);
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
char* async_reforms(char* dest, int len, const char* fmt, double x);
int reformint(int n);
int reformptr(const void* p);
// The engine's allocator: never null for size 0; null without a message on failure.
void* safemalloc(size_t size);





// ---- return codes and error messages -------------------------------------------------------------
// Prints the standard message of rc at the error level and returns rc (private codes are mapped).
int error(int rc);
int error2(int kind, const char* name);  // 1 invalid name, 2 invalid varname, 3 already defined,
                                         // 4 ambiguous abbreviation, 5 not found, 6 not labeled
int required(const char* text);          // "%s required", 100
int notalow(const char* text);           // "%s not allowed", 101
int invalid(const char* what);           // "invalid " what, 198
int gnrnotfound(const char* name);       // name " not found", 111
int varnotfound(const char* name);       // "variable " name " not found", 111
void strcolonbb(const char* text);       // text ":  ", or text and a line end when long
int rcpinvalid(const char* op);          // time-series operator messages: 198, 198, 1000
int rcpdtoobig(const char* op);
int rcptoolong(const char* op);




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

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int usfindhlpalias();                   // _findhlpalias
int help(int variant);                  // chelp (0), man (0)
int logcmd(int variant);                // cmdlog (1), log (0)
int displaycmd(char* dest);             // display
int di_gcmd();                          // di_g
int cmdlookup();                        // lookup, search
