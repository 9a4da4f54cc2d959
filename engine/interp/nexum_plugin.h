/* nexum_plugin.h: the table of functions Nexum hands a plug-in, in C. Installed with Nexum
 * (PREFIX/include); the engine is built on this same file. 53 slots of 8 bytes. Integer
 * arguments are 32-bit; variables and observations count from 1: slots 19, 20 and 35 take the
 * variable's number in the dataset, the varlist slots (36, 37, 47, 48, 52) the position in the
 * varlist of `plugin call`.
 *
 * A plug-in is a shared library with the suffix .plugin that exports
 *   int32_t pginit(nexum_plugin_table* table)   keep the table; return NEXUM_PLUGIN_VERSION(2, 0)
 *   int nexum_call(int argc, char** argv)       run by `plugin call name [varlist] [if] [in] [, args]`
 *   int nexum_entry(void)                       run when its name is typed as a command
 * and any other `int f(void)`, run by `plugin xeq name f`; what they return is the return code.
 * A text "pluginversionnumber*! ..." in the library is its version line, which `which` shows.
 */
#ifndef NEXUM_PLUGIN_H
#define NEXUM_PLUGIN_H
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define NEXUM_PLUGIN_ASSERT static_assert
#else
#define NEXUM_PLUGIN_ASSERT _Static_assert
#endif

typedef struct nexum_matinfo {
    int32_t kind;     // 0 full, 1 symmetric, -1 other or missing
    int32_t header;   // the matrix header's first word (the stored count)
    int32_t rows;
    int32_t cols;
} nexum_matinfo;

typedef struct nexum_plugin_table {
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
} nexum_plugin_table;

NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, spoutvml) == 0, "slot 0");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, spoutnovml) == 8, "slot 1");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, spoutflush) == 16, "slot 2");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, set_outputlevel) == 24, "slot 3");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, get_input) == 32, "slot 4");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, pollstd) == 40, "slot 5");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, pollnow) == 48, "slot 6");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, safereforms) == 56, "slot 7");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, safereforml) == 64, "slot 8");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, pggettok) == 72, "slot 9");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, macresave) == 80, "slot 10");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, macuse) == 88, "slot 11");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, scalaruse) == 96, "slot 12");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, scalarsave) == 104, "slot 13");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, matrixstore) == 112, "slot 14");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, matrixload) == 120, "slot 15");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, matrixinfo) == 128, "slot 16");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, matrixel) == 136, "slot 17");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, matsize) == 144, "slot 18");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, data) == 152, "slot 19");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, safedata) == 160, "slot 20");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, getnobs) == 168, "slot 21");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, getnvar) == 176, "slot 22");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, misval) == 184, "slot 23");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, ismissing) == 192, "slot 24");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, findvar) == 200, "slot 25");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, isstr) == 208, "slot 26");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, abvar) == 216, "slot 27");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, stopflag) == 224, "slot 28");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, round) == 232, "slot 29");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, sqrt) == 240, "slot 30");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, pow) == 248, "slot 31");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, log) == 256, "slot 32");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, exp) == 264, "slot 33");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, random) == 272, "slot 34");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, store) == 280, "slot 35");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, safestore) == 288, "slot 36");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, sstore) == 296, "slot 37");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, selobs) == 304, "slot 38");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, getnobs1) == 312, "slot 39");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, getnobs2) == 320, "slot 40");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, getnvars) == 328, "slot 41");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, spouterr) == 336, "slot 42");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, safematel) == 344, "slot 43");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, safematstore) == 352, "slot 44");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, matel) == 360, "slot 45");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, matstore) == 368, "slot 46");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, safevdata) == 376, "slot 47");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, vdata) == 384, "slot 48");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, colsof) == 392, "slot 49");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, rowsof) == 400, "slot 50");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, scalsave) == 408, "slot 51");
NEXUM_PLUGIN_ASSERT(offsetof(nexum_plugin_table, sdata) == 416, "slot 52");
NEXUM_PLUGIN_ASSERT(sizeof(nexum_plugin_table) == 53 * 8, "53 slots");

/* pginit's result: major version in bits 0-15, minor in 16-31. */
#define NEXUM_PLUGIN_VERSION(major, minor) ((int32_t)((major) | ((minor) << 16)))

#endif
