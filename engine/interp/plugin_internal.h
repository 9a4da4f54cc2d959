// engine/interp/plugin_internal.h: the callback table handed to plug-ins (pluginhost.cpp).
//
// The layout is an interface to compiled code outside the engine: 53 slots of 8 bytes at fixed
// byte offsets, checked below. Plug-ins get the table's address once, from pginit, and use its
// entries during calls; the engine fills it again before every call into any plug-in.
//
// Integer arguments are 32-bit. Variables and observations count from 1, as the user-level
// commands count them: slots 19, 20 and 35 take the variable's number in the dataset, the
// varlist slots (36, 37, 47, 48, 52) the position in the parsed varlist. doc/plugins.md has the
// table; tests/plugins/nexum_plugin.h is the same table for C.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {

// Slot 16's record.
struct nexum_matinfo {
    int32_t kind;     // 0 full, 1 symmetric, -1 other or missing
    int32_t header;   // the matrix header's first word (the stored count)
    int32_t rows;
    int32_t cols;
};

struct nexum_plugin_table {
    int (*spoutvml)(const char* text);                                     // 0
    int (*spoutnovml)(const char* text);                                   // 1
    void (*spoutflush)(void);                                              // 2
    void (*set_outputlevel)(int level);                                    // 3
    int (*get_input)(char* buf, int size);                                 // 4
    int (*pollstd)(void);                                                  // 5
    int (*pollnow)(void);                                                  // 6
    char* (*safereforms)(char* buf, const char* fmt, double v);            // 7
    char* (*safereforml)(char* buf, const char* fmt, const char* lbl, double v);   // 8
    char* (*pggettok)(char* buf, int kind);                                // 9
    int (*macresave)(const char* name, const char* text);                  // 10
    int (*macuse)(const char* name, char* buf, int size);                  // 11
    int (*scalaruse)(const char* name, double* out);                       // 12
    int (*scalarsave)(const char* name, const double* v);                  // 13
    int (*matrixstore)(const char* name, int kind, const double* a, int stride, int r0, int r1, int c0,
                       int c1);                                            // 14
    int (*matrixload)(const char* name, double* a, int stride);            // 15
    int (*matrixinfo)(const char* name, nexum_matinfo* out);               // 16
    int (*matrixel)(const char* name, int row, int col, double* out);      // 17
    int32_t matsize;                                                       // 18
    int32_t matsize_pad;
    double (*data)(int var, int obs);                                      // 19
    double (*safedata)(int var, int obs);                                  // 20
    int (*getnobs)(void);                                                  // 21
    int (*getnvar)(void);                                                  // 22
    double misval;                                                         // 23
    int (*ismissing)(double v);                                            // 24
    int (*findvar)(const char* name, int mode);                            // 25
    int (*isstr)(int var);                                                 // 26
    char* (*abvar)(char* name, int len);                                   // 27
    int* stopflag;                                                         // 28
    double (*round)(double x, double unit);                                // 29
    double (*sqrt)(double x);                                              // 30
    double (*pow)(double x, double y);                                     // 31
    double (*log)(double x);                                               // 32
    double (*exp)(double x);                                               // 33
    double (*random)(void);                                                // 34
    void (*store)(int var, int obs, double v);                             // 35
    int (*safestore)(int i, int obs, double v);                            // 36
    int (*sstore)(int i, int obs, const char* text);                       // 37
    int (*selobs)(int obs);                                                // 38
    int (*getnobs1)(void);                                                 // 39
    int (*getnobs2)(void);                                                 // 40
    int (*getnvars)(void);                                                 // 41
    int (*spouterr)(const char* text);                                     // 42
    int (*safematel)(const char* name, int row, int col, double* out);     // 43
    int (*safematstore)(const char* name, int row, int col, double v);     // 44
    int (*matel)(const char* name, int row, int col, double* out);         // 45
    int (*matstore)(const char* name, int row, int col, double v);         // 46
    int (*safevdata)(int i, int obs, double* out);                         // 47
    int (*vdata)(int i, int obs, double* out);                             // 48
    int (*colsof)(const char* name);                                       // 49
    int (*rowsof)(const char* name);                                       // 50
    int (*scalsave)(const char* name, double v);                           // 51
    int (*sdata)(int i, int obs, char* buf);                               // 52
};

// The exports a plug-in provides.
typedef int32_t (*nexum_pginit_fn)(nexum_plugin_table* table);   // major | minor << 16
typedef int (*nexum_entry_fn)(void);                                 // nexum_entry and xeq targets
typedef int (*nexum_call_fn)(int argc, char** argv);                 // nexum_call
}

#define NX_SLOT(field, slot) static_assert(offsetof(nexum_plugin_table, field) == 8 * (slot), #field)
NX_SLOT(spoutvml, 0);
NX_SLOT(spoutnovml, 1);
NX_SLOT(spoutflush, 2);
NX_SLOT(set_outputlevel, 3);
NX_SLOT(get_input, 4);
NX_SLOT(pollstd, 5);
NX_SLOT(pollnow, 6);
NX_SLOT(safereforms, 7);
NX_SLOT(safereforml, 8);
NX_SLOT(pggettok, 9);
NX_SLOT(macresave, 10);
NX_SLOT(macuse, 11);
NX_SLOT(scalaruse, 12);
NX_SLOT(scalarsave, 13);
NX_SLOT(matrixstore, 14);
NX_SLOT(matrixload, 15);
NX_SLOT(matrixinfo, 16);
NX_SLOT(matrixel, 17);
NX_SLOT(matsize, 18);
NX_SLOT(data, 19);
NX_SLOT(safedata, 20);
NX_SLOT(getnobs, 21);
NX_SLOT(getnvar, 22);
NX_SLOT(misval, 23);
NX_SLOT(ismissing, 24);
NX_SLOT(findvar, 25);
NX_SLOT(isstr, 26);
NX_SLOT(abvar, 27);
NX_SLOT(stopflag, 28);
NX_SLOT(round, 29);
NX_SLOT(sqrt, 30);
NX_SLOT(pow, 31);
NX_SLOT(log, 32);
NX_SLOT(exp, 33);
NX_SLOT(random, 34);
NX_SLOT(store, 35);
NX_SLOT(safestore, 36);
NX_SLOT(sstore, 37);
NX_SLOT(selobs, 38);
NX_SLOT(getnobs1, 39);
NX_SLOT(getnobs2, 40);
NX_SLOT(getnvars, 41);
NX_SLOT(spouterr, 42);
NX_SLOT(safematel, 43);
NX_SLOT(safematstore, 44);
NX_SLOT(matel, 45);
NX_SLOT(matstore, 46);
NX_SLOT(safevdata, 47);
NX_SLOT(vdata, 48);
NX_SLOT(colsof, 49);
NX_SLOT(rowsof, 50);
NX_SLOT(scalsave, 51);
NX_SLOT(sdata, 52);
#undef NX_SLOT
static_assert(sizeof(nexum_plugin_table) == 53 * 8, "53 slots of 8 bytes");
static_assert(sizeof(nexum_matinfo) == 16, "four int32");

// The host's interface version.
constexpr int nexumpgmaj = 2, nexumpgmin = 0;
// The one table (zeros until the first call into any plug-in).
extern nexum_plugin_table nxp;
// Fills the table from the engine's current state.
void initpluginstruct(nexum_plugin_table* t);
