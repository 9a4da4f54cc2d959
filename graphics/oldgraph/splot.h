// graphics/oldgraph/splot.h: what every kind of the old graph command shares: the call from
// splot, the option parsers and their records, by() groups, labels, scaling helpers and the data
// ranges of the character plot.
#pragma once
#include <cstdint>

struct value_label_table;

// ---- the kinds ---------------------------------------------------------------------------------
// splot has parsed the line (varlist, if, in, weights, options), made two long work variables and
// read xsize/ysize; the kind reads its own options and draws. 0, or a return code.
struct splot_call {
    int wrk1, wrk2;        // work variables of storage type long
};
int sp2(const splot_call& c);    // twoway
int sp1(const splot_call& c);    // oneway
int spbo(const splot_call& c);   // box
int sphi(const splot_call& c);   // histogram
int spm(const splot_call& c);    // matrix
int sppi(const splot_call& c);   // pie
int spst(const splot_call& c);   // star
int spba(const splot_call& c);   // bar

// ---- shared option records -----------------------------------------------------------------------
// Titles t1 t2 l1 l2 b1 b2 r1 r2, at most 69 characters each.
struct title_set {
    char t[8][70];
};
enum { ttl_t1, ttl_t2, ttl_l1, ttl_l2, ttl_b1, ttl_b2, ttl_r1, ttl_r2 };

// Connect styles: 0 none, 1 lines, 2 median bands, 3 spline through the bands, 4 steps, 5 bar to
// the next element, 6 the same with caps, 7 lines only while x increases.
struct connect_spec {
    int style;
    char pattern[8];       // of l _ - . #; "l" solid
};

// Symbols: 0 dot, 1-7 shapes, 255 invisible. With label set, code is a variable whose values are
// written at the points (0: the observation number), vlab its value labels or null.
struct symbol_spec {
    int code;
    unsigned char label;
    const value_label_table* vlab;
};

// Every parser reads the option table left by the standard parser: 0, or 198 after the message.
// Options that are malformed stay unclaimed, so chkopt reports them.
int scpttl(title_set* t);
int scppen(int* pens, int n, int minlen);           // defaults 2..9, 1, 2, ...
int scpshade(int* shades, int n, int minlen);       // the caller's defaults stay where not given
int scptrim(int* trim, int minlen);                 // 1-32, default 8
// <letter>size(#), percent 5-800: *out = axboc(base, percent, 100) (base when absent).
int scpsize(char letter, int minlen, int base, int* out);
// n elements; *sortx is set when m or s asks for data sorted by x.
int scpcon(connect_spec* c, int n, int minlen, int* sortx);
// n elements; the caller's defaults for the first three (dots when null), dots from the fourth on.
int scpsym(symbol_spec* s, int n, int minlen, const int* dflt3);
// Parsers of the same texts, for tests and for callers that hold the text themselves.
int scpcon_text(const char* text, connect_spec* c, int n, int* sortx);
int scpsym_text(const char* text, symbol_spec* s, int n);

// An integer option name(#) within lo..hi: *out untouched when absent; 198 after the range message;
// a value that is not an integer leaves the option for chkopt.
int scpint(const char* name, int minlen, int lo, int hi, int* out);

// xsize(#) and ysize(#) into graph_xsize, graph_ysize: 0 or 198.
int splot_getxysize();

// ---- by() groups ----------------------------------------------------------------------------------
// by(varname), minimum by: *var the variable number, 0 when absent. 0 or the lookup's code.
int byoptp(int* var);
// Groups of [first, last] under the if clause: the count, or -rc (5 unsorted, 134 too many).
// A missing by value ends the range there (nobs2 moves too).
int byoptc(int var, int first, int last, int* starts, int* ends, int max);

// ---- labels ----------------------------------------------------------------------------------------
void scplab(char* buf, int var, int n);              // variable label cut to n, else the name
void scprlab(char* buf, int element, int n);         // of a varlist element, with its operators
void scpvlab(char* buf, int var, int obs, const value_label_table* vlab);   // a by group's heading

// ---- helpers ----------------------------------------------------------------------------------------
int scprnum(int a, int b);                           // uniform integer in a..b
void adjto0(double* value, double step);

// ---- data ranges (the character plot's, also graph twoway's) ---------------------------------------
// Over first..last under the if clause, the k y variables yv[] against xv: observations with x and
// at least one y present. 0, or 1 after Break.
int pltrnge(const int* yv, int k, int xv, int first, int last, double* ymin, double* ymax, double* xmin,
            double* xmax);
void pltcln(int k, double* ymin, double* ymax);
void pltclps(int k, double* ymin, double* ymax);
void clean(double* min, double* max);
