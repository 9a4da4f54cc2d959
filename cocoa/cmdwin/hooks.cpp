// cocoa/cmdwin/hooks.cpp: nexum64's answers to the engine's hooks of the user menus, the Review
// and Variables windows, whose windows nexum-carbon has of its own.
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/cmdwin/usermenu.h"

int nxcreatemenu() { return shell_window_menu(); }

// ---- the Review window

void rollin_review(const char* line, int expectrc)
{
    if (auto* v = NXReviewView::sharedInstance()) v->appendRowWithCString(line, expectrc != 0);
}

void record_rc_value()
{
    if (auto* v = NXReviewView::sharedInstance()) v->recordRCValue(globalrc);
}

void set_maxreview(int limit)
{
    if (auto* v = NXReviewView::sharedInstance()) v->setMaxEntries(limit);
}

// ---- the Variables window

void repaint_variable(int force) { shell_repaint_variables(force); }

// The label column's position belongs to the other front end.
void vwin_load_vlblpos(const char*) {}
void vwin_save_vlblpos(const char*) {}
