// gui/shell/cmdwin/listwins.cpp: the controllers of the Review and Variables windows: default frames
// and visibility, the keyboard settings and column widths kept under "Review" and "Variables".
#include <QHeaderView>
#include <QVBoxLayout>

#include "engine/interp/settings.h"
#include "gui/columns.h"
#include "gui/driver.h"
#include "gui/frames.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/cmdwin/lists.h"

namespace {

NXReviewWindowController* review_ctl = nullptr;
NXVariablesWindowController* vars_ctl = nullptr;

void frame_defaults(NXWindowController* c, double x, double y, double w, double h)
{
    QRectF r = default_frame(x, y, w, h);
    c->setLocation(r.x(), r.y(), r.width(), r.height());
}

void place_view(QWidget* window, QWidget* view)
{
    auto* lay = new QVBoxLayout(window);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(view);
}

void reset_window(NXWindowController* c, bool defaults)
{
    if (!c) return;
    if (defaults) c->setupDefaults();
    c->applyWindowSettings();
    c->showWindow(true);
}

}  // namespace

// ---- Review -------------------------------------------------------------------------------------------

NXReviewWindowController::NXReviewWindowController() : NXWindowController(QStringLiteral("Review"))
{
    review_ctl = this;
    view = new NXReviewView(this);
    view_ = view;
    place_view(this, view);
    driver_name_window("review", this);
}

// A window that goes is no longer the one the menus and the preferences reach.
NXReviewWindowController::~NXReviewWindowController()
{
    if (review_ctl == this) review_ctl = nullptr;
}

NXReviewWindowController* NXReviewWindowController::sharedInstance() { return review_ctl; }

void NXReviewWindowController::resetUsingDefaults(bool defaults) { reset_window(review_ctl, defaults); }

void NXReviewWindowController::setupDefaults()
{
    frame_defaults(this, 12, 318, 250, 239);
    visibility_ = 1;
    gPrefs.revkeyboard = 1;
}

void NXReviewWindowController::readPreferences()
{
    NXWindowController::readPreferences();
    gPrefs.revkeyboard = prefgetnint("Review", "revkeyboard", gPrefs.revkeyboard) != 0;
    setupColumnWidths();
}

void NXReviewWindowController::setupColumnWidths()
{
    // Column widths are points, kept and scaled as the windows' frames are.
    view->setColumnWidth(view->columnOf("command"), pt_to_px(prefgetnint("Review", "commandwidth", 116)));
}

void NXReviewWindowController::savePreferences()
{
    NXWindowController::savePreferences();
    if (!prefH) return;
    prefsavenint("Review", "revkeyboard", gPrefs.revkeyboard);
    // The width asked for, not the room the column fills.
    prefsavenint("Review", "commandwidth", px_to_pt(asked_column_width(view, view->columnOf("command"))));
}

// ---- Variables ------------------------------------------------------------------------------------------

NXVariablesWindowController::NXVariablesWindowController() : NXWindowController(QStringLiteral("Variables"))
{
    vars_ctl = this;
    view = new NXVariablesView(this);
    view_ = view;
    place_view(this, view);
    driver_name_window("variables", this);
}

NXVariablesWindowController::~NXVariablesWindowController()
{
    if (vars_ctl == this) vars_ctl = nullptr;
}

NXVariablesWindowController* NXVariablesWindowController::sharedInstance() { return vars_ctl; }

void NXVariablesWindowController::resetUsingDefaults(bool defaults) { reset_window(vars_ctl, defaults); }

void NXVariablesWindowController::setupDefaults()
{
    frame_defaults(this, 12, 560, 250, 240);
    visibility_ = 1;
    gPrefs.varkeyboard = 1;
}

void NXVariablesWindowController::readPreferences()
{
    NXWindowController::readPreferences();
    gPrefs.varkeyboard = prefgetnint("Variables", "varkeyboard", gPrefs.varkeyboard) != 0;
    setupColumnWidths();
}

void NXVariablesWindowController::setupColumnWidths()
{
    view->setColumnWidth(0, pt_to_px(prefgetnint("Variables", "variablewidth", 77)));
    view->setColumnWidth(1, pt_to_px(prefgetnint("Variables", "labelwidth", 56)));
}

void NXVariablesWindowController::savePreferences()
{
    NXWindowController::savePreferences();
    if (!prefH) return;
    prefsavenint("Variables", "varkeyboard", gPrefs.varkeyboard);
    prefsavenint("Variables", "variablewidth", px_to_pt(view->columnWidth(0)));
    prefsavenint("Variables", "labelwidth", px_to_pt(view->columnWidth(1)));
}

void NXVariablesWindowController::showEvent(QShowEvent* e)
{
    NXWindowController::showEvent(e);
    // A hidden window is not kept current: it catches up when it shows.
    view->variablesModel()->reload();
}

// ---- start-up and exit ------------------------------------------------------------------------------------

void setupListWindows()
{
    if (review_ctl) return;
    auto* r = new NXReviewWindowController;
    r->setupWindow();
    auto* v = new NXVariablesWindowController;
    v->setupWindow();
    if (r->visibility() == 1) r->showWindow(true);
    if (v->visibility() == 1) v->showWindow(true);
}

void saveListWindowPreferences()
{
    if (review_ctl) review_ctl->savePreferences();
    if (vars_ctl) vars_ctl->savePreferences();
}
