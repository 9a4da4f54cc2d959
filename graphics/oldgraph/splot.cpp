// graphics/oldgraph/splot.cpp: the old graph command: the repeat of the last graph line, the page
// size, the saving() copy file and the choice of the kind; plot hands over to the character plot.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/oldgraph_internal.h"
#include "graphics/oldgraph/oldgraph_state.h"
#include "graphics/oldgraph/splot.h"

namespace {

constexpr int lastcmd_type = 4;

// The text after the command word is kept under the name "graph"; a bare command runs it again.
void lastcmd()
{
    char* rest = wheretok();
    if (!rest) return;
    const char* p = rest;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) {
        size_t n = std::strlen(p);
        dmrm(dmfind0("graph", lastcmd_type));
        dmsave("graph", lastcmd_type, static_cast<int>(n + 1), p, n + 1);
        return;
    }
    int len = 0;
    const char* stored = static_cast<const char*>(dmfind("graph", lastcmd_type, &len));
    if (!stored || len <= 1) return;
    std::snprintf(console, conslen, "graph %.*s", len - 1, stored);
    if (!runprog) rollin(console, 0);
    settok(console + 6);
}

// Whether a kind keeps values in the command's two long work variables. Making them widens
// every record of the dataset, a pass over all of it, so a kind that never reads them goes
// without.
bool always() { return true; }
bool never() { return false; }

// The kinds in the order their options are looked for; the first present decides.
struct kind_row {
    const char* word;
    int minlen;
    int (*run)(const splot_call&);
    bool (*uses_work)();
};
const kind_row kinds[] = {
    {"twoway", 1, sp2, always}, {"oneway", 1, sp1, never},  {"matrix", 1, spm, always},
    {"box", 1, spbo, never},    {"bar", 2, spba, never},    {"pie", 1, sppi, never},
    {"star", 2, spst, never},   {"histogram", 2, sphi, sphi_marks},
};
const kind_row& pick_kind()
{
    for (const kind_row& k : kinds)
        if (findopt(k.word, k.minlen, 0) == 1) return k;
    // Without a kind option: a histogram of one variable, else twoway.
    return lnvar == 1 ? kinds[std::size(kinds) - 1] : kinds[0];
}

}  // namespace

int splot_getxysize()
{
    struct row {
        const char* name;
        double* field;
    };
    const row rows[] = {{"ysize", &graph_ysize}, {"xsize", &graph_xsize}};
    for (const row& r : rows) {
        *r.field = r.field == &graph_ysize ? 4 : 6;
        double v;
        if (findoptv(r.name, 4, &v, 1, 0) != 1) continue;
        if (v < .5 || v > 20) {
            char msg[80];
            std::snprintf(msg, sizeof msg, "%s() must be between .5 and 20.0", r.name);
            return errline(198, msg);
        }
        *r.field = v;
    }
    return 0;
}

int splot_saving(bool* opened)
{
    *opened = false;
    if (gstate) return 0;
    char name[fnlen];
    int how = findusg(3, name, 1);
    if (!how) return 0;
    if (byvar) return error(190);
    std::snprintf(filesp, sizeof filesp, "%s", name);
    dflttype("gph");
    if (int rc = gci_copyopen(filesp, how == 2, true)) return rc;
    *opened = true;
    return 0;
}

int splot(int variant)
{
    const bool graphcmd = variant == 1;
    if (graphcmd && byvar != 2) lastcmd();
    const bool charplot = !graphcmd && plotispl;
    if (!charplot) {
        tok_position at;
        stattok(&at);
        if (std::strcmp(gettok(prsestd), "using") == 0) return graph_using();
        resettok(&at);
    }
    if (byvar) resetopt();
    resetparse();
    byable = 0;   // the by prefix draws one graph per group
    vable = 1;
    ifable = 0;
    oable = 0;
    opable = 0;
    uable = 3;
    parinfo.tsok = 0;
    if (charplot) {
        wgtable = 3;
    } else {
        wgtable = 0;
        wgtallowt = 1 | 2 | 8;
    }
    if (int rc = parse()) return rc;
    if (charplot) return plotng();
    // Every kind plots numbers: a string variable would read as all missing and draw nothing.
    if (int rc = numeric_vars()) return rc;

    const kind_row& kind = pick_kind();
    splot_call call{};
    if (kind.uses_work()) {
        call.wrk1 = addwrkvar(nx_long, 0);
        if (call.wrk1 < 0) return -call.wrk1;
        call.wrk2 = addwrkvar(nx_long, 0);
        if (call.wrk2 < 0) return -call.wrk2;
    }
    if (int rc = rcpfixvarlist()) return rc;
    if (int rc = splot_getxysize()) return rc;
    bool copy = false;
    if (int rc = splot_saving(&copy)) return rc;
    int rc = kind.run(call);
    if (copy) {
        int frc = gci_copyfinish(rc == 0);
        if (rc == 0) rc = frc;
    }
    if (gstate && CurGi) disp_graph_now(CurGi);
    if (byvar && rc == 0) sysmore();
    return rc;
}
