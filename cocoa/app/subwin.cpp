// cocoa/app/subwin.cpp: `window manage` (and `subwin`) in nexum64: the words of each subcommand
// and what they do to this program's windows. Graphs and Viewers by name, renaming and the
// named preference sets go through the engine's workers, which read the names that follow.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/frontend.h"
#include "engine/data/data_state.h"
#include "engine/files/files.h"
#include "engine/interp/commands.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "gui/cmdwords.h"
#include "gui/frames.h"
#include "gui/printview.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/doedit/doedit.h"
#include "gui/shell/graph/graphwin.h"
#include "gui/shell/prefs/prefs.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/winrec.h"

void selectResultsWindow();

namespace {

using cmdwords::word;
using cmdwords::next;
using cmdwords::nothing_more;

void close_window(QWidget* w)
{
    if (w) w->close();
}

void make_key(QWidget* w)
{
    window_to_front(w);
}

QWidget* doeditor_window()
{
    NXDoEditDocument* d = NXDoEditDocument::currentDocument();
    return d;
}

int close_word()
{
    word w = next();
    if (w.empty()) return 198;
    if (w.is("graph")) return subwin_close_graph();
    if (w.is("log") || w.is("help") || w.is("viewer")) return subwin_close_viewer();
    QWidget* target = nullptr;
    if (w.is("review")) target = NXReviewWindowController::sharedInstance();
    else if (w.is("variables")) target = NXVariablesWindowController::sharedInstance();
    else if (w.is("doeditor")) target = doeditor_window();
    else return notalow(w.text);
    if (int rc = nothing_more()) return rc;
    close_window(target);
    return 0;
}

int forward_word()
{
    word w = next();
    if (w.empty()) return 198;
    if (w.is("results", 7)) {
        selectResultsWindow();
        return 0;
    }
    if (w.is("graph")) return subwin_forward_graph();
    if (w.is("command", 7)) {
        select_command_window(1, 0);
        return 0;
    }
    if (w.is("review", 6)) {
        make_key(NXReviewWindowController::sharedInstance());
        return 0;
    }
    if (w.is("variables", 8)) {
        make_key(NXVariablesWindowController::sharedInstance());
        return 0;
    }
    if (w.is("log") || w.is("help") || w.is("viewer")) return subwin_forward_viewer();
    if (w.is("doeditor", 8)) {
        make_key(doeditor_window());
        return 0;
    }
    return notalow(w.text);
}

int print_viewer()
{
    auto* wi = static_cast<wininfodf*>(topwi());
    return wi ? wi_print(wi) : 0;
}

int print_word()
{
    word w = next();
    if (w.empty()) return 198;
    if (w.is("graph", 5)) {
        // The front-most graph window that has one, without the print dialog.
        ginfo* gi = loopgi([](ginfo* g, void*) -> ginfo* { return graph_controller(g) ? g : nullptr; }, nullptr);
        if (gi) graph_controller(gi)->printDocument(false);
        return 0;
    }
    if (w.is("viewer", 4)) return print_viewer();
    if (w.is("log") && vernum <= 600) return print_viewer();
    if (w.is("results", 4)) return wi_print(&wins[0]);
    return notalow(w.text);
}

// A set's name is read as a file name, so that one holding a "/" reaches the check of the
// set's path and is refused as a name that cannot be saved or loaded.
int prefs_set(bool save)
{
    const char* t = gettok(prsefls);
    std::string name = *t == '"' ? t + 1 : t;
    if (name.empty()) return 198;
    if (int rc = nothing_more()) return rc;
    const std::string file = name + ".rc";
    if (save) return save_prefs(nullptr, name.c_str()) ? fierr(693, file.c_str()) : 0;
    return load_prefs(name.c_str()) ? fierr(601, file.c_str()) : 0;
}

int prefs_word()
{
    word w = next();
    if (w.empty()) return 198;
    if (w.is("load", 4)) return prefs_set(false);
    if (w.is("save", 4)) return prefs_set(true);
    if (w.is("default", 7)) {
        NXPreferencesObject::restoreDefaults();
        return 0;
    }
    return notalow(w.text);
}

}  // namespace

int subwin()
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
    if (w.is("minimize", 8) || w.is("restore", 7)) {
        const bool hide = w.is("minimize", 8);
        if (int rc = nothing_more()) return rc;
        set_application_hidden(hide);
        return 0;
    }
    if (w.is("maintitle")) return 0;
    if (w.is("update", 6)) {
        word k = next();
        if (k.empty()) return 198;
        if (!k.is("variable", 8)) return notalow(k.text);
        auto* v = NXVariablesWindowController::sharedInstance();
        if (v && v->isVisible()) {
            const unsigned char kept = newdata;
            repaint_variable(1);
            newdata = kept;
        }
        return 0;
    }
    if (w.is("prefs", 5)) return prefs_word();
    if (w.is("print", 5)) return print_word();
    return notalow(w.text);
}
