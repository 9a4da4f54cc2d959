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
// Formats value by the display format into outbuf.
void sreforms(const char* fmt, double value);
// Copies at most n-1 characters and always terminates.
void nxccpy(char* dst, const char* src, int n);




// ---- return codes and error messages -------------------------------------------------------------
// Prints the standard message of rc at the error level and returns rc (private codes are mapped:
// 5101 and 6101 to 101, 7196 to 180, 7197 and 7198 to 198; the notes 2000, 8001, 8002 return 0).
// A code without a message writes nothing. Leaves c_outlev as it found it.
int error(int rc);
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




// ---- logs, line stores, help and search -------------------------------------------------------------
