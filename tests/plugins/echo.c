/* tests/plugins/echo.c: a version-2 test plug-in that uses the callback table. */
#include <stdio.h>
#include <string.h>

#include "engine/interp/nexum_plugin.h"

static nexum_plugin_table* nx;
static int loads;   /* static data: starts again at 0 when the library is loaded afresh */

int32_t pginit(nexum_plugin_table* table)
{
    nx = table;
    ++loads;
    return NEXUM_PLUGIN_VERSION(2, 0);
}

/* As a command: the rest of the line token by token, and the load count. */
int nexum_entry(void)
{
    char tok[504], line[600];
    snprintf(line, sizeof line, "entry (load %d):", loads);
    nx->spoutnovml(line);
    for (nx->pggettok(tok, 1); tok[0]; nx->pggettok(tok, 1)) {
        nx->spoutnovml(" ");
        nx->spoutnovml(tok);
    }
    nx->spoutnovml("\n");
    return 0;
}

/* plugin call: the arguments, then with a varlist of two or more, var2 = 2 * var1 in the
 * selected observations, and the macros, scalars and matrices. */
int nexum_call(int argc, char** argv)
{
    char line[600];
    snprintf(line, sizeof line, "argc %d\n", argc);
    nx->spoutnovml(line);
    for (int i = 0; i < argc; ++i) {
        snprintf(line, sizeof line, "[%s]\n", argv[i]);
        nx->spoutnovml(line);
    }
    if (argv[argc] != NULL) return 459;
    if (nx->getnvars() < 2) return 0;
    int used = 0;
    for (int j = nx->getnobs1(); j <= nx->getnobs2(); ++j) {
        if (!nx->selobs(j)) continue;
        double v;
        if (nx->safevdata(1, j, &v)) return 498;
        if (nx->safestore(2, j, nx->ismissing(v) ? nx->misval : 2 * v)) return 498;
        ++used;
    }
    nx->scalsave("n_used", used);
    /* the numbering from 1 of slots 19 and 35: variable 1, observation 1 */
    nx->store(nx->getnvar(), 1, nx->data(1, 1) + 100);
    char mac[100];
    nx->macuse("plugin_in", mac, sizeof mac);
    nx->macresave("plugin_out", mac[0] ? mac : "empty");
    nx->macresave("_plugin_local", "local");
    double s = 0;
    int rc = nx->scalaruse("s_in", &s);
    double s2 = rc ? -rc : s + 1;
    nx->scalarsave("s_out", &s2);
    double m[6] = {1, 2, 3, 4, 5, 6};
    if ((rc = nx->matrixstore("pm", 0, m, 3, 0, 1, 0, 2))) return rc;
    double e = 0;
    if ((rc = nx->safematel("pm", 2, 3, &e))) return rc;
    nx->safematstore("pm", 1, 1, e * 10);
    nx->scalsave("pm_rc", nx->safematel("pm", 3, 1, &e));
    nexum_matinfo info;
    nx->matrixinfo("pm", &info);
    nx->scalsave("pm_rows", info.rows);
    nx->scalsave("pm_cols", nx->colsof("pm"));
    char num[40];
    nx->safereforms(num, "%9.2f", 3.14159);
    nx->macresave("plugin_fmt", num);
    return 0;
}

int fname(void)
{
    nx->spoutnovml("fname called\n");
    return 0;
}

int fails(void) { return 459; }

/* plugin xeq echo ask0: the same question, and 0 whatever get_input gave. */
int ask(void);
int ask0(void)
{
    ask();
    return 0;
}

/* plugin xeq echo ask: a question of the plug-in's own; what get_input gave and the answer. */
int ask(void)
{
    char answer[100], line[200];
    nx->spoutnovml("Answer? ");
    int rc = nx->get_input(answer, sizeof answer);
    snprintf(line, sizeof line, "get_input %d [%s]\n", rc, answer);
    nx->spoutnovml(line);
    return rc;
}
