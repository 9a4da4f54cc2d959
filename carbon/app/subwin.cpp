// carbon/app/subwin.cpp: `window manage` (and the older `subwin`) in nexum-carbon: its own word
// table, which differs from nexum64's in words and steps. Windows that have not landed yet in
// this program (Review, Variables, Do-file Editor) are taken as absent, so their words are
// checked and do nothing.
#include <cstdio>
#include <cstring>

#include "carbon/app/carbon.h"
#include "carbon/graph/graphwin.h"
#include "carbon/print/print.h"
#include "carbon/textwin/results.h"
#include "carbon/viewer/viewer.h"
#include "engine/base/frontend.h"
#include "engine/interp/commands.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "gui/cmdwords.h"
#include "gui/frontend.h"
#include "gui/winrec.h"

namespace {

using cmdwords::word;
using cmdwords::next;
using cmdwords::nothing_more;

int close_word()
{
    word w = next();
    if (w.empty()) return 198;
    if (w.is("graph")) return subwin_close_graph();
    if (w.is("log") || w.is("help") || w.is("viewer")) return subwin_close_viewer();
    if (w.is("review") || w.is("variables") || w.is("doeditor")) return nothing_more();
    return notalow(w.text);
}

int forward_word()
{
    word w = next();
    if (w.empty()) return 198;
    if (w.is("results", 7)) {
        results_window_forward();
        return 0;
    }
    if (w.is("graph")) return subwin_forward_graph();
    if (w.is("command", 7)) {
        select_command_window(1, 0);
        return 0;
    }
    if (w.is("review", 6) || w.is("variables", 8) || w.is("doeditor", 8)) return 0;
    if (w.is("log") || w.is("help") || w.is("viewer")) return subwin_forward_viewer();
    if (w.is("dialog", 6)) {
        focus_dialog();
        return 0;
    }
    return notalow(w.text);
}

int print_word()
{
    word w = next();
    if (w.empty()) return 198;
    if (w.is("graph", 5)) {
        if (ginfo* gi = topgi(); gi && carbon_graph_window(gi)) carbon::HandlePrintGraph(gi, true);
        return 0;
    }
    if (w.is("viewer", 4)) {
        wininfodf* front = nullptr;
        carbon::loopwi([](wininfodf* wi, long out) {
            *reinterpret_cast<wininfodf**>(out) = wi;
            return 1;
        }, reinterpret_cast<long>(&front));
        if (front) carbon::wi_print(front);
        return 0;
    }
    if (w.is("results", 4)) {
        carbon::wi_print(&wins[0]);
        return 0;
    }
    if (w.is("log") && vernum <= 600) return 0;
    return notalow(w.text);
}

}  // namespace

int carbon_subwin()
{
    word w = next();
    if (w.empty()) return 198;
    if (w.is("close")) return close_word();
    if (w.is("rename")) {
        word k = next();
        if (k.empty()) return 198;
        return k.is("graph") ? subwin_rename_graph() : notalow(k.text);
    }
    if (w.is("forward", 7)) return forward_word();
    if (w.is("minimize", 8) || w.is("restore", 7)) return nothing_more();
    if (w.is("maintitle")) {
        while (!next().empty()) {}
        return 0;
    }
    if (w.is("update", 6)) {
        word k = next();
        if (k.empty()) return 198;
        if (!k.is("variable", 8)) return notalow(k.text);
        repaint_variable(1);
        return 0;
    }
    if (w.is("prefs", 5)) {
        word k = next();
        if (k.empty()) return 198;
        if (!k.is("default", 7)) return notalow(k.text);
        restore_defaults();
        return 0;
    }
    if (w.is("print", 5)) return print_word();
    return notalow(w.text);
}
