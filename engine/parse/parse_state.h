// engine/parse/parse_state.h: all global state of command-line parsing.
#pragma once
#include <cstdint>

#include "engine/expr/expr_state.h"

// A time-series operator recipe: net lag (lags minus leads), difference order, and up to
// eight seasonal lags in ascending order.
struct ts_recipe {
    int32_t lag;
    int32_t diff;
    int32_t nseas;
    int32_t seas[8];
};

// Per element of the parsed varlist: its recipe slot in the recipe heap (null: no operator)
// and the number of the operated variable.
struct varlist_recipe {
    ts_recipe* rcp;
    int32_t var;
};

// ---- the parsed varlist ------------------------------------------------------------------------
extern int32_t* varlist_vr;          // variable numbers (-1: a _skip placeholder)
extern varlist_recipe* varlist_rcp;  // parallel to varlist_vr
extern int lnvar;                    // elements in use
extern int maxvrl;                   // capacity (maxmaxvar); at most maxvrl - 1 elements
extern int nblist;                   // parenthesised groups closed
extern int32_t blist[8];             // group boundaries as varlist positions
extern int32_t blist_closed;         // lnvar when the last group closed: later elements follow
                                     // every group (the end bound of the last takes them in)
extern unsigned char vrange;         // the command line gave a varlist

// Parser rule flags read by the varlist parser (set by the command before it parses).
extern unsigned char vexists;        // 1: existing variables; 0: new variables
extern unsigned char vable;          // 0 optional, 1 required, 3 not allowed
extern unsigned char allowskip;      // a new-variable list may hold _skip

// Parse-information record of the current command.
struct fv_toc;
struct parse_info {
    unsigned char tsok;   // 3: time-series operators refused, 0: allowed
    unsigned char fvok;   // 1: the varlist is a factor-variable list, 3: not
    fv_toc* fvtoc;        // table of contents of a factor-variable varlist, or null
};
extern parse_info parinfo;

// ---- time-series recipe heap ------------------------------------------------------------------------
constexpr int maxrecipes = 100;
extern ts_recipe recipeheap[maxrecipes];
extern int recipeheap_next;

// ---- abbreviated names for output ----------------------------------------------------------------
extern char abvarret[33];
extern char tsabvarret[64];

// ---- keyword and reserved-word tables (each ends with an entry beginning with a blank) --------------
extern const char* const keyword[];
extern const char* const resword[];

// ---- the using clause ----------------------------------------------------------------------------------
extern char filesp[504];             // file name of the command's using clause ("" none)

// ---- the parsed command's observation range and compiled expressions ---------------------------------
extern int32_t nobs1, nobs2;         // the command's range (1..nobs without an in clause)
extern int32_t nobss1, nobss2;       // the current by-group's range (1..nobs without by)
extern unsigned char ifclause;       // an if clause was given
extern compiled_expression ifpgm;    // the compiled if clause
extern compiled_expression wepgm;    // the compiled =exp or weight expression

// ---- rule flags of the standard parser (reset before every built-in command) -------------------------
extern unsigned char wable;          // =exp: 0 optional, 1 required, 3 not allowed
extern unsigned char ifable;         // if: 0 allowed, 3 not allowed, 4 record its text only
extern unsigned char oable;          // in: 0 optional, 1 required, 2 beyond nobs allowed, 3 not allowed
extern unsigned char uable;          // using: 0 optional, 1 required, 2 name optional, 3 not allowed
extern unsigned char opable;         // options: 0 allowed, 3 not allowed
extern unsigned char byable;         // 0 may run under by, 3 may not
extern unsigned char wgtable;        // weights: 3 not allowed
extern unsigned char wgtallowt;      // accepted weight types: 1 aw, 2 fw, 4 pw, 8 iw
extern unsigned char v_or_o_req;     // a varlist, in or if must be given
extern unsigned char lvxtra;         // unrecognised text ends the parse, left for the command
extern unsigned char wprogtype;      // result type wanted of =exp (0 numeric, 3 either)

// ---- further results of the parse ----------------------------------------------------------------------
extern unsigned char orange;         // an in range was given (always under by)
extern unsigned char weclause;       // a weight or =exp was given
extern unsigned char wgttype;        // 0 none/generic, 1 aw, 2 fw, 4 pw, 8 iw
extern unsigned char origwgttype;    // the type as typed
extern unsigned char wgtold;         // =exp taken as an old-style weight
extern unsigned char lastby;         // the last group of a by run
extern unsigned char bydprogram;     // a program's own parse runs while it runs under by

// ---- the option table --------------------------------------------------------------------------------
constexpr int maxoptn = 70;
extern int noptn;
extern char* optlist[maxoptn];       // where each option word begins in the line
extern unsigned char optavbl[maxoptn];  // 1 taken, 2 name matched
extern int lastio;                   // 1-based index of the last option found, 0 none

// ---- program-argument parsing (syntax and parse) ------------------------------------------------------
// One element of a declared syntax (varlist, using, if, in, exp, weight).
struct syntax_element {
    int32_t min, max;
    unsigned char state;       // 0 optional, 1 required, 3 not allowed
    unsigned char existing;    // 1 existing variables, 0 new ones
    unsigned char prefix;      // the result begins with its keyword
    unsigned char none;        // an omitted varlist means no variables
    unsigned char ts;          // time-series operators allowed
    unsigned char generate;    // new variables are kept
    unsigned char type;        // 0 any, 1 numeric, 2 string
    unsigned char wgtallowed;  // 1 aw, 2 fw, 4 pw, 8 iw
    unsigned char wgtdefault;  // the first weight type listed
};
// One declared option. kind: 1 on/off, 2 string, 3 integer, 4 real, 5 *, 6 numlist,
// 7 varlist/varname, 8 passthru, 9 namelist/name, 10 cilevel.
struct syntax_option {
    double low, high;          // numlist bounds; the default of a real option
    uint32_t minabbrev;
    int32_t value;             // on/off or integer default; list kinds: the minimum count
    int32_t maxcount;
    int32_t flags;             // numlist flags; varlist: 1 numeric, 2 string; names: 1 local
    unsigned char kind, required, modifier;   // modifier: asis (string), ts (varlist)
    char name[33];
};
struct option_table {
    syntax_option rec[maxoptn];
    int n;
};
// The anything, name or namelist element of the last syntax.
struct anything_record {
    int32_t min, max;
    unsigned char mode;        // 0 none, 1 anything, 2 name or namelist
    unsigned char required, equalok, everything, local;
    char label[33];            // the word used in messages
    char macname[33];          // the local that receives the text
};
extern anything_record syntax_anything;
extern unsigned char issyntaxcmd;   // 1 while syntax matches the arguments
