// engine/parse/parse.h: Command-line parsing: names, numbers in text, text utilities, varlists,
// time-series operator recipes and abbreviated names.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/base/text.h"
#include "engine/parse/parse_state.h"


// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int usparsecmd();                       // _parse
int confirm();                          // confirm
int dumpfv();                           // dumpfv
int fvdescribe();                       // fvdescribe
int markcmd();                          // mark
int markout();                          // markout
int markscmd();                         // marksample
int markin();                           // markin
int numlist();                          // numlist
int nxparse();                          // parse
int nxsyntax();                         // syntax
int testfv();                           // testfv
int nxtoken();                          // tokenize
int revar();                            // tsrevar

// ==== names and reserved words ==================================================================
int chkname(const char* text, int report);         // 0 valid (no control byte), else 198 (message when report)
int badname(const char* text);                     // prints the bad-name message; 198
int chksinglename(const char* text, int report);   // as chkname, and no blank inside
int chklmname(char* result, const char* name);     // local macro name -> "_" + name in result
int chkreserved(const char* text);
int chkreskeywrds(const char* text);
int reswordmsg(const char* text);
int cls_chkname(int member, const char* text, int report);
int cls_chkreserved(int member, const char* text, int report);
int cls_invalidname(int member, const char* text, int report);
const char* getvname(const char* p, const char* end, char* out);
int iskey(const char* token);                      // empty, or one of the clause keywords
bool iskeyword_name(const char* token);            // a clause keyword that reads as a name: in, if, using, with

// ==== numbers in command text ===================================================================
int chkifint(const char* text);
int cnvstoi(const char* text, int* out);
int cnvstol(const char* text, long* out);
int chkifdbl(const char* text, const char** dpos);
int chkifdblx(const char* text, const char** dpos);
int getdigit(int c);
void nexum_xtof(double* out, const char* text);
int cnvstoz(const char* text, double* out, int missok);
// cnvstoz for a value that goes into the data: a number beyond the doubles (1e309, -1e309) is
// the missing value, as an expression makes it, never an infinity that missing() takes for a
// number.
int cnvstoval(const char* text, double* out);
int cnvstoint4(const char* text, int* out);
int ztol(int* out, double z);
int chkcilevel(double* out, const char* text, int report);
int badcilevel(const char* text, int report);
char* cistrofz(char* buf, double level);
extern double cilevel;
extern double dflt_cilevel;

// ==== text utilities ============================================================================
// skipblnk, skipws, trimblnk, trimws: engine/base/text.h.
char* padout(char* out, const char* text, int negative, int width);
char* inscomma(char* text, int width);
char* sprcomma(char* buf, unsigned long count, int width);
char* pluralstr(char* out, long long count, const char* singular, const char* rule);
char* pluralstrz(char* out, const char* singular, const char* rule, double count);
void reset_ll_str(char* caption, int robust, int keep);

// ==== time-series operator recipes ================================================================
// Each returns 0 or a return code after its message (with sysflag set: silent, and 1).
int rcpnormalize(ts_recipe* r, const char* text);
const char* rcpstr(const ts_recipe* r, int period);   // normal form; static until the next call
int rcpinsert(varlist_recipe* entry, const ts_recipe* r);
int rcpattach(const ts_recipe* r, int pos);
int realvarlist(int pos);
ts_recipe* realrcp(int pos);
int rcptype(int type, const ts_recipe* r);
const char* realopvarname(int pos);
const char* rcpvarname(const ts_recipe* r, int v);
int rcpparsevar(char* opout, char* nameout, const char* text);
int rcpfindvar(ts_recipe* r, int* v, const char* text);
int sysrcpfindvar(ts_recipe* r, int* v, const char* text);
// The name of a variable whose characteristic tsrevar holds opname (an operated name such as
// L.gnp), copied into buf (33 bytes); null when there is none.
const char* revarfind(char* buf, const char* opname);

// ==== time-series values ===========================================================================
// The settings of the current command, set by rcpxeqinit from _dta[_TStvar], _dta[_TSpanel]
// and _dta[_TSdelta]: 0, or 111 (not set or not found), 459 (bad period), 5 (not sorted).
extern int rcp_tvar, rcp_ivar;
extern double rcp_delta;
int set_rcp_delta();
// The observation k periods before j (k < 0: after) in j's panel within nobss1..nobss2, or 0.
int findtime(int j, int k);
// The value of variable v under recipe r (null: plain) at observation j; missing when a
// period needed is absent or a value needed is missing.
double rcpxeq(const ts_recipe* r, int v, int j);
// Replaces the operated elements of the parsed varlist by work variables holding their
// values over nobs1..nobs2: 0, a creation error, or 1 after a Break.
int rcpfixvarlist();
int rcpfixvarlistvar(int pos);

// ==== varlists ======================================================================================
int ssvlist();                 // the varlist at the tokenizer into the parsed varlist
int ssvlist1();                // one existing-variable element; its first token is in `token`
int ssvlist0(int type);        // one new-variable element
int opervlist();               // one element with operators, read from the line text
int varlistoption(int32_t* arr, int* count, int cap, char endch);
int genfindvar(const char* name);   // variable number, or -rc after the message
bool wildmatch(const char* pat, int plen, const char* name, int nlen);
void stealvarlist();
int vlistinvalid();
int ambiguous(const char* name);
char* subback(char* text);
// Hooks of the factor-variable parser and of time-series evaluation.
int fvlist();
int rcpxeqinit();
// The value of varlist element pos at observation j: through its recipe when it has one.
double rnexum_data(int pos, int j);

// ==== abbreviated names for output ===================================================================
const char* abvar(const char* name, int width);
const char* tsabvar(const char* text, int width);

// ==== the standard parser ==========================================================================
// Reads the rest of the command line under the rule flags of parse_state.h; 0 or a return code
// after its message. Under by, later groups reuse the first group's varlist.
int parse();
int parse_ifinopts();          // only if, in and options
// Parses a command that takes options only: a varlist, if, in or an operator is refused
// with parse()'s own message and code.
int parse_optsonly();
// parse_optsonly with the rule flags reset first; a using file is under rule `urule`.
int parse_optsonly_afresh(int urule = 3);
// Reads "[, options]" to the end of the line into the option list for workopt, findopt and
// chkopt. 0, a return code after its message, or -1 when other text comes first (left in `token`).
int readoptions();
// Whether option `name` (no argument) was typed; its repeats are taken too.
bool takeopt(const char* name, int minlen);
void resetparse();             // the rule flags back to their defaults
int pfixeq();                  // accepts "exp" and "= exp" alike; the next token's first character
int iskeyorb(const char* text);
void wgtdflt(int type);        // the type a generic weight means for this command
const char* wgtword();
void wgtkeyword(char* buf, int type);
unsigned char findscal(int type, int minlen);
int savevlist();
void loadvlist();
void rmvlist();
int mkobsno(const char* text);  // observation number, -1 after the message
int prin();

// ==== options ======================================================================================
int workopt(const char* name, int minlen, int wantarg);
int workopt_lc(const char* name, int minlen, int wantarg);
int findopt(const char* name, int minlen, int dflt);
int findopt_lc(const char* name, int minlen, int dflt);
int findopta(const char* name, int minlen, int dflt);
int findoptv(const char* name, int minlen, double* arr, int cap, int missok);
int findoptv_lc(const char* name, int minlen, double* arr, int cap, int missok);
int old_findoptv(const char* name, int minlen, double* arr, int cap, int casesens);
int findvlist(const char* name, int minlen, int32_t* arr, int cap);
char* findargasis(const char* name, int minlen, char* buf, int size);
char* findargn(const char* name, int minlen, char* buf, int size, int maxwords);
int findlevel(int minlen);
int findlevellike(const char* name, int minlen);
int findusg(int minlen, char* buf, int saving);
int cpyarg(char* buf);
int chkopt();
void resetopt();
int chkrange(const char* name, int value, int low, int high);
int dchkrange(const char* name, double value, double low, double high);
int strhit(const char* prefix, const char* text);

// ==== number lists =================================================================================
// Flags: 1 ascending, 2 descending, 8/16 inclusive low/high bound, 32 sort, 64 missing allowed,
// 128/256 exclusive low/high bound, 512 integers. The element count goes to *count as read;
// the result is the count, or -121..-127.
int znumlist(double* arr, int* count, int mincount, int cap, int flags, const char* stopch, double lo,
             double hi);
int sznumlist(const char* text, double* arr, int* count, int mincount, int cap, int flags, const char* stopch,
              double lo, double hi);
int inumlist(int* arr, int mincount, int cap, int flags, int lo, int hi, const char* stopch);
int sinumlist(const char* text, int* arr, int mincount, int cap, int flags, int lo, int hi, const char* stopch);
int makemacnumlist(const char* text, const char* macname, int mincount, int cap, int flags, double lo, double hi);
