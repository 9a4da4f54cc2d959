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
