// cocoa/graph/editorwin.cpp: what a graph window does for the editor: starting and stopping it
// with the window's changes (modal state, size, title, toolbars, drawer), the right-click menu the
// graph objects fill, Undo and Redo, the Graph and Object menus, their actions and the validation
// of every graph-window item. The editor's engine is graphics/editor.
#include <algorithm>
#include <climits>
#include <map>
#include <string>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "cocoa/graph/browser.h"
#include "cocoa/graph/grapheditor.h"
#include "cocoa/graph/tbttoolbar.h"
#include "engine/base/frontend.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/settings.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"
#include "graphics/editor/gedi.h"
#include "gui/actions.h"
#include "gui/alerts.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/fitting.h"
#include "gui/menus.h"
#include "gui/screen.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/app/menudelegates.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/graph/graphwin.h"

namespace {

const auto& run_line = ge_run_line;
const auto& str_of = ge_member_text;
const auto& exists = ge_member_exists;

const char* const object_titles[] = {"Hide/Show",         "Delete",
                                     "Lock/Unlock Object", "Unlock All Objects",
                                     "Lock/Unlock Position", "Properties",
                                     "Observation Properties", "Object-specific Properties",
                                     "Tick/Label Properties", "Add Tick"};
const char* const graph_modes[] = {"title", "size", "aspect", "region", "organization"};

QPointer<QAction> undo_item, redo_item;
QPointer<QMenu> object_menu, graph_menu;
// The Object menu's items by position, with the entry the graph object gave each (and its window).
struct object_entry {
    QVariantMap dict;
    QPointer<NXGraphWindowController> target;
};
std::map<int, object_entry> object_entries;




// A graph the editor can work on: named, with its object in the class system.
bool editable(const ginfo* gi) { return has_live_graph(gi) && exists(gi->name); }

NXGraphWindowController* key_graph() { return dynamic_cast<NXGraphWindowController*>(QApplication::activeWindow()); }

QAction* add_item(QMenu* m, const char* title, const char* action, int tag = 0)
{
    QAction* a = m->addAction(QString::fromLatin1(title));
    a->setData(tag);
    a->setProperty("nx_action", QString::fromLatin1(action));
    QObject::connect(a, &QAction::triggered, a, [a] {
        const std::string name = a->property("nx_action").toString().toStdString();
        send_action(name, a->data().toInt());
    });
    return a;
}

// The Object menu before it shows: the fixed titles, then the entries of the key graph's object.
void object_menu_needs_update()
{
    NXGraphWindowController* c = key_graph();
    if (!c || !c->editorOn() || !object_menu) return;
    int i = 0;
    for (QAction* a : object_menu->actions())
        if (!a->isSeparator() && i < 10) a->setText(QString::fromLatin1(object_titles[i++]));
    send_setrightmenu_cmd(c->gi(), ge_visible());
}

}  // namespace

void build_graph_menus()
{
    static bool built = false;
    if (built) return;
    built = true;
    // Edit's Undo and Redo are the application's; the graph editor retitles them.
    if (QMenu* edit = main_menu(QStringLiteral("Edit")))
        for (QAction* a : edit->actions()) {
            const QString act = a->property("nx_action").toString();
            if (act == QLatin1String("undo:")) undo_item = a;
            if (act == QLatin1String("redo:")) redo_item = a;
        }
    QMenuBar* bar = main_menu_bar();
    QAction* before = nullptr;
    for (QAction* a : bar->actions())
        if (menu_title_unmarked(a->text()) == "Tools") before = a;
    graph_menu = new QMenu(QStringLiteral("Graph"), bar);
    graph_menu->setObjectName("Graph");
    object_menu = new QMenu(QStringLiteral("Object"), bar);
    object_menu->setObjectName("Object");
    bar->insertMenu(before, graph_menu);
    bar->insertMenu(before, object_menu);
    set_window_menu(graph_menu, "graph");
    set_window_menu(object_menu, "graph");
    QMenu* g = graph_menu;
    add_item(g, "Start Graph Editor", "toggleGraphEditor:");
    add_item(g, "Show Object Browser", "toggleObjectBrowser:");
    g->addSeparator();
    add_item(g, "Titles...", "graphMenuAction:", 0);
    add_item(g, "Graph Size...", "graphMenuAction:", 1);
    add_item(g, "Aspect Ratio...", "graphMenuAction:", 2);
    add_item(g, "Graph Region...", "graphMenuAction:", 3);
    add_item(g, "By-graph Organization...", "byCombineOrgAction:", 4);
    add_item(g, "Plot Region...", "plotRegionAndAddRefLineAction:", 0);
    add_item(g, "Add Reference Line...", "plotRegionAndAddRefLineAction:", 1);
    add_item(g, "X Axis...", "axisPropAction:", 0);
    add_item(g, "Y Axis...", "axisPropAction:", 1);
    add_item(g, "Legend...", "legendPropAction:");
    g->addSeparator();
    add_item(g, "Deselect", "deselectObjectAction:");
    add_item(g, "Unlock All Objects", "unlockAllAction:");
    add_item(g, "Properties...", "propertiesAction:");
    add_item(g, "Rename Graph...", "renameGraphAction:");
    add_item(g, "Apply New Scheme...", "applyNewSchemeAction:");
    g->addSeparator();
    const char* tools[5] = {"Pointer", "Grid Edit", "Add Line", "Add Text", "Add Marker"};
    for (int i = 0; i < 5; ++i) add_item(g, tools[i], "geMenuItemAction:", i + 1);
    g->addSeparator();
    // The recorder's items in a menu of their own, so that each item of the Graph menu keeps a
    // letter of its own.
    QMenu* rec = g->addMenu(QStringLiteral("Recorder"));
    QObject::connect(rec, &QMenu::aboutToShow, rec, [rec] { validate_menu(rec); });
    add_item(rec, "Start Recording", "recordBeginAction:");
    add_item(rec, "Stop Recording", "recordEndAction:");
    add_item(rec, "Pause Recording", "pauseBeginAction:");
    add_item(rec, "Resume Recording", "pauseEndAction:");
    QMenu* play = NXGraphWindowController::playMenu();
    play->setTitle(QStringLiteral("Play"));
    rec->addMenu(play);
    g->setToolTipsVisible(true);
    QObject::connect(g, &QMenu::aboutToShow, g, [g] {
        validate_menu(g);
        NXGraphWindowController* c = key_graph();
        for (QAction* a : g->actions())
            if (!a->menu() && !a->isSeparator())
                a->setToolTip(QString::fromUtf8(c ? c->dialogUnavailable(a->property("nx_action").toString().toStdString()).c_str() : ""));
    });
    for (int i = 0; i < 10; ++i) {
        if (i == 2 || i == 5 || i == 9) object_menu->addSeparator();
        add_item(object_menu, object_titles[i], "graphObjectAction:", i);
    }
    QObject::connect(object_menu, &QMenu::aboutToShow, object_menu, [] {
        object_menu_needs_update();
        validate_menu(object_menu);
    });
    NXGraphWindowController::populatePlayMenu();
}

// ---- starting and stopping ---------------------------------------------------------------------------------

bool NXGraphWindowController::editorOn() const { return gi_ && gi_->editor_on; }

void NXGraphWindowController::resizeKeepingTop(QSize frame, int left)
{
    const QPoint top(left == INT_MIN ? frameGeometry().left() : left, frameGeometry().top());
    resize(frame - (frameGeometry().size() - size()));
    // The top edge stays; the window moves left as far as its right edge would leave the screen.
    const QRect vis = layout_visible_screen();
    const int x = std::max(vis.left(), std::min(top.x(), vis.right() + 1 - frame.width()));
    move(QPoint(x, top.y()));
}

bool NXGraphWindowController::setupGraphEditor(bool on)
{
    ginfo* gi = gi_;
    if (!gi || on == static_cast<bool>(gi->editor_on) || starting_) return false;
    if (on) {
        if (!editable(gi)) {
            ge_not_live_alert();
            return false;
        }
        // The graph object may ask to start the editor itself while it opens: that is this start.
        starting_ = true;
        const bool opened = send_openeditor_cmd(gi, ge_visible());
        starting_ = false;
        if (!opened || !gi_) return false;
        oldsstate_ = sstate;
        sstate = 3;
        modalEntered_ = ge_level == 0;
        if (modalEntered_) makeModal(true, false);
        ge_setup_editor(this, true);   // the overlay, the palette and the editor flag
        createToolbars(true);
        oldSize_ = frameGeometry().size();
        oldLeft_ = frameGeometry().left();
        // The saved size, no larger than the screen.
        const QSize saved = fit_size(prefgetnint("graph_editor", "width", 800), prefgetnint("graph_editor", "height", 600),
                                     fit_available_screen());
        resizeKeepingTop(getConstrainedWindowSize(saved));
        createDrawer(true);
        setWindowTitle(QStringLiteral("Graph Editor (%1)").arg(QString::fromUtf8(gi->name)));
        clearContextualMenu();
        validateToolbar();
        return true;
    }
    // A recording or the graph's edits may ask to be saved first; the answer goes on from there.
    if (gi->recording && displaySaveRecording()) return false;
    if (is_dirty(gi) && displaySaveGraph()) return false;
    stopEditorNow();
    if (closeAfterEdit_ && !inCloseEvent_) {
        closeAfterEdit_ = false;
        close();
    }
    return true;
}

void NXGraphWindowController::stopEditorNow()
{
    ginfo* gi = gi_;
    if (!gi || !gi->editor_on) return;
    _gedi_clear_selection(gi);
    ge_setup_editor(this, false);
    createDrawer(false);
    createToolbars(false);
    setSelectedGEMenuItemWithTag(0);
    const QSize now = frameGeometry().size();
    prefsavenint("graph_editor", "width", now.width());
    prefsavenint("graph_editor", "height", now.height());
    if (oldSize_.isValid()) resizeKeepingTop(oldSize_, oldLeft_);
    char title[64];
    gi_create_winname(title, gi->name);
    setWindowTitle(QString::fromUtf8(title));
    clearContextualMenu();
    sstate = oldsstate_;
    if (modalEntered_) makeModal(false, false);
    modalEntered_ = false;
    focusWindow();
    setUndoRedo(true, false, "");
    setUndoRedo(false, false, "");
    validateToolbar();
}

void NXGraphWindowController::createToolbars(bool on)
{
    if (on) {
        if (tbt_) return;
        tbt_ = new NXGraphTBTToolbar(this, gi_);
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, tbt_);
        tbt_->show();
        return;
    }
    if (!tbt_) return;
    tbt_->detach();
    tbt_->hide();
    tbt_->deleteLater();
    tbt_ = nullptr;
}

bool NXGraphWindowController::drawerOpen() const { return drawer_ && drawer_->isVisibleTo(this); }

void NXGraphWindowController::createDrawer(bool on)
{
    QWidget* row = view_->parentWidget();
    if (on) {
        if (drawer_) return;
        drawer_ = new QWidget(row);
        drawer_->setObjectName("drawer");
        auto* lay = new QVBoxLayout(drawer_);
        lay->setContentsMargins(0, 0, 0, 0);
        browser_ = new NXGraphBrowser(this, gi_);
        browser_->setParent(drawer_);
        lay->addWidget(browser_);
        drawer_->setFixedWidth(fit_size(prefgetnint("graph_drawer", "width", 200), 1, fit_available_screen()).width());
        driver_set_window_record(this, [this] { return browser_ ? browser_->describe() : std::string("browser tree: none"); });
        drawer_->hide();
        static_cast<QHBoxLayout*>(row->layout())->addWidget(drawer_);
        send_browseropen_cmd(gi_, false);
        // Open as the user left it last.
        if (gPrefs.showBrowser) {
            drawer_->show();
            resizeKeepingTop(frameGeometry().size() + QSize(drawer_->width(), 0));
            if (QAction* b = toolbarItem("Show Graph Browser")) b->setChecked(true);
        }
        return;
    }
    if (!drawer_) return;
    if (drawerOpen()) {
        drawer_->hide();
        resizeKeepingTop(frameGeometry().size() - QSize(drawer_->width(), 0));
    }
    if (QAction* b = toolbarItem("Show Graph Browser")) b->setChecked(false);
    browser_->detach();
    browser_->releaseRootObject();
    drawer_->deleteLater();
    drawer_ = nullptr;
    browser_ = nullptr;
}

void NXGraphWindowController::toggleObjectBrowser(bool)
{
    if (!drawer_) return;
    const bool open = !drawerOpen();
    // The drawer lies beside the graph: the window grows and shrinks by its width.
    if (open) {
        drawer_->show();
        resizeKeepingTop(frameGeometry().size() + QSize(drawer_->width(), 0));
    } else {
        drawer_->hide();
        resizeKeepingTop(frameGeometry().size() - QSize(drawer_->width(), 0));
    }
    if (QAction* b = toolbarItem("Show Graph Browser")) b->setChecked(open);
    gPrefs.showBrowser = open ? 1 : 0;
    gPrefs_save();
    validateToolbar();
}

// ---- the right-click menu ------------------------------------------------------------------------------------

QMenu* NXGraphWindowController::contextualMenu() const { return contextualMenu_; }

void NXGraphWindowController::createContextualMenu(QWidget* view, QPoint global)
{
    contextualMenuCreating_ = true;
    clearContextualMenu();
    if (contextualMenu_) contextualMenu_->deleteLater();
    contextualMenu_ = new QMenu(QStringLiteral("Contextual Menu"), view);
    contextualMenu_->setProperty("nx_at", global);
    contextualMenuShown_ = false;
    contextualMenu_->addAction(QStringLiteral("Stop Graph Editor"), this, [this] { setupGraphEditor(false); });
}

void NXGraphWindowController::addContextualMenuItem(int index, const QString& label, const QString& action,
                                                    const QString& astr)
{
    QVariantMap dict{{"menulabel", label}, {"index", index}, {"action", action}, {"astr", astr}};
    if (contextualMenu_) {
        if (contextualMenu_->actions().size() == 1) contextualMenu_->addSeparator();
        QAction* a = contextualMenu_->addAction(label);
        a->setProperty("nx_dict", dict);
        QObject::connect(a, &QAction::triggered, this, [dict] {
            if (dict.value("action").toString() == "CMD") run_line(dict.value("astr").toString().toStdString());
        });
    }
    object_entries[index] = {dict, this};
}

void NXGraphWindowController::showContextualMenu()
{
    QMenu* m = contextualMenu_;
    contextualMenuCreating_ = false;
    if (!m) return;
    QStringList titles;
    for (QAction* a : m->actions()) titles << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The driver chooses from the menu itself; a person gets it popped up at the click.
    if (driver_on()) {
        driver_shown("menu", m->title(), QString(), titles);
        return;
    }
    m->popup(m->property("nx_at").toPoint());
}

void NXGraphWindowController::clearContextualMenu()
{
    for (auto it = object_entries.begin(); it != object_entries.end();)
        it = it->second.target == this || !it->second.target ? object_entries.erase(it) : std::next(it);
    if (contextualMenu_)
        for (QAction* a : contextualMenu_->actions()) a->setProperty("nx_dict", QVariant());
}

// ---- Undo and Redo ---------------------------------------------------------------------------------------------

void NXGraphWindowController::setUndoRedo(bool undo, bool enabled, const char* text)
{
    QString title = undo ? QStringLiteral("Undo") : QStringLiteral("Redo");
    if (text && text[0]) title += QStringLiteral(" ") + QString::fromUtf8(text);
    if (auto* o = static_cast<NXGraphOverlayView*>(gi_ ? gi_->overlay : nullptr))
        undo ? o->setUndoString(title) : o->setRedoString(title);
    if (QAction* m = undo ? undo_item.data() : redo_item.data()) {
        m->setText(title);
        m->setEnabled(enabled);
    }
    if (QAction* t = toolbarItem(undo ? "Undo" : "Redo")) t->setToolTip(title);
    validateToolbar();
}

// ---- validation -----------------------------------------------------------------------------------------------

std::string NXGraphWindowController::dialogUnavailable(const std::string& a) const
{
    if (!gi_) return "";
    const std::string n = gi_->name;
    if (a == "graphMenuAction:" || a == "byCombineOrgAction:")
        return gedi_dialog_unavailable(n + "._dialog");
    if (a == "plotRegionAndAddRefLineAction:" && exists(n + ".plotregion1"))
        return gedi_dialog_unavailable(n + ".plotregion1.dialog");
    return "";
}

bool NXGraphWindowController::validateItem(const std::string& a, int tag, QString* title) const
{
    ginfo* gi = gi_;
    if (!gi) return false;
    // An item whose dialog cannot open is greyed; the Graph menu shows why as its tip.
    if (!dialogUnavailable(a).empty()) return false;
    const bool running = gi->editor_on;
    auto set_title = [title](const char* t) {
        if (title) *title = QString::fromLatin1(t);
    };
    if (a == "openGraph:") return sstate == 0;
    if (a == "saveDocument:" || a == "saveDocumentAs:" || a == "printDocument:" || a == "copy:") return true;
    if (a == "toggleGraphEditor:") {
        set_title(running ? "Stop Graph Editor" : "Start Graph Editor");
        return running || sstate == 0;
    }
    if (a == "toggleObjectBrowser:") {
        set_title(drawerOpen() ? "Hide Object Browser" : "Show Object Browser");
        return running;
    }
    if (a == "renameGraphAction:") return editable(gi);
    if (a == "applyNewSchemeAction:") return editable(gi) && !running;
    if (!running || !isActiveWindow()) return false;
    const std::string n = gi->name;
    for (const char* always : {"graphMenuAction:", "unlockAllAction:", "propertiesAction:", "tbtMoreAction:",
                               "playRecordingAction:", "geMenuItemAction:", "recordAction:"})
        if (a == always) return true;
    if (a == "graphObjectAction:") {
        auto it = object_entries.find(tag);
        return it != object_entries.end() && it->second.target == this;
    }
    if (a == "deselectObjectAction:") return _gedi_has_selection(gi);
    if (a == "undo:" || a == "redo:") {
        auto* o = static_cast<NXGraphOverlayView*>(gi->overlay);
        return o && o->isUndoOrRedoActive(a == "undo:") && !gi->recording;
    }
    if (a == "recordBeginAction:" || a == "browseRecordingsAction:" || a == "playAction:") return !gi->recording;
    if (a == "recordEndAction:" || a == "pauseAction:") return gi->recording;
    if (a == "pauseBeginAction:") return gi->recording && !gi->recording_paused;
    if (a == "pauseEndAction:") return gi->recording && gi->recording_paused;
    if (a == "byCombineOrgAction:") return str_of(n + "._dialog") == "bygraph";
    if (a == "plotRegionAndAddRefLineAction:") {
        cls_key k = cls_keyofnm((n + ".plotregion1").c_str());
        return k != nullkey && cls_isofclass(k, "plotregion") == 1;
    }
    if (a == "legendPropAction:") {
        cls_key k = cls_keyofnm((n + ".legend.draw_view.istrue").c_str());
        return k != nullkey && cls_get_num(k) == 1;
    }
    if (a == "axisPropAction:") return exists(n + (tag ? ".yaxis1" : ".xaxis1"));
    return false;
}

QAction* NXGraphWindowController::toolbarItem(const char* id) const
{
    for (QAction* a : toolbar_->actions())
        if (a->text() == QString::fromLatin1(id)) return a;
    return nullptr;
}

void NXGraphWindowController::validateToolbar()
{
    for (QAction* a : toolbar_->actions()) {
        const std::string act = a->property("nx_action").toString().toStdString();
        if (act.empty()) continue;
        QString tip;
        a->setEnabled(validateItem(act, 0, &tip));
        if (!tip.isEmpty()) a->setToolTip(tip);
    }
}

// ---- the window's actions ----------------------------------------------------------------------------------------

void NXGraphWindowController::registerEditorActions()
{
    auto reg = [this](const char* name, std::function<void(int)> perform) {
        std::string n = name;
        own_[n] = perform;
        register_action(this, n, {std::move(perform), [this, n](int tag, QString* title) { return validateItem(n, tag, title); }});
    };
    // The selection goes to the object, then its dialog opens.
    auto select_and_open = [this](const std::string& object, const std::string& dialog, const std::string& arg) {
        ginfo* gi = gi_;
        std::snprintf(gi->ge_browser_object, sizeof gi->ge_browser_object, "%s", object.c_str());
        if (browser_) browser_->selectWithObjname(object);
        send_browserselect_cmd(gi, object.c_str(), ge_visible());
        gedishowdialog(gi, ("gr_ed_" + dialog).c_str(), arg.c_str());
    };
    reg("openGraph:", [](int) {
        NXFileMenuDelegate::openAndOutputFilename(QStringLiteral("Open Graph"), QString(), {QStringLiteral("gph")}, nullptr);
    });
    reg("toggleGraphEditor:", [this](int) { toggleGraphEditor(); });
    reg("toggleObjectBrowser:", [this](int) { toggleObjectBrowser(false); });
    reg("graphMenuAction:", [this, select_and_open](int tag) {
        const std::string n = gi_->name;
        select_and_open(n, str_of(n + "._dialog"), n + " MODE(" + graph_modes[tag >= 0 && tag < 5 ? tag : 0] + ")");
    });
    reg("byCombineOrgAction:", [this, select_and_open](int) {
        const std::string n = gi_->name;
        select_and_open(n, str_of(n + "._dialog"), n + " MODE(organization)");
    });
    reg("plotRegionAndAddRefLineAction:", [this, select_and_open](int tag) {
        const std::string o = std::string(gi_->name) + ".plotregion1";
        select_and_open(o, str_of(o + ".dialog"), tag ? o + " MODE(refline)" : o);
    });
    reg("axisPropAction:", [this, select_and_open](int tag) {
        const std::string o = std::string(gi_->name) + (tag ? ".yaxis1" : ".xaxis1");
        select_and_open(o, "axis", o);
    });
    reg("legendPropAction:", [this, select_and_open](int) {
        const std::string o = std::string(gi_->name) + ".legend";
        select_and_open(o, "legend", o);
    });
    reg("renameGraphAction:", [this](int) { gedishowdialog(gi_, "gr_ed_rename", gi_->name); });
    reg("applyNewSchemeAction:", [this](int) { gedishowdialog(gi_, "gr_ed_scheme", gi_->name); });
    reg("unlockAllAction:", [this](int) { run_line(std::string(".") + gi_->name + ".UnlockAll"); });
    reg("deselectObjectAction:", [this](int) { send_clearselection_cmd(gi_, ge_visible()); });
    reg("propertiesAction:", [this](int) { gr_properties_cb(gi_); });
    reg("tbtMoreAction:", [this](int) { gr_properties_cb(gi_); });
    reg("geToolbarItemAction:", [this](int tag) { ge_tool_chosen(this, tag); });
    reg("geMenuItemAction:", [](int tag) { NXGEToolbar::sharedInstance()->selectButtonWithTag(tag); });
    reg("graphObjectAction:", [](int tag) {
        auto it = object_entries.find(tag);
        if (it == object_entries.end()) return;
        if (it->second.dict.value("action").toString() == "CMD") run_line(it->second.dict.value("astr").toString().toStdString());
    });
    reg("undo:", [this](int) {
        if (!gi_->recording) run_line("gr_undo");
    });
    reg("redo:", [this](int) {
        if (!gi_->recording) run_line("gr_redo");
    });
    reg("recordAction:", [this](int) { recordAction(toolbarItem("Record")->isChecked()); });
    reg("recordBeginAction:", [this](int) { recordAction(true); });
    reg("recordEndAction:", [this](int) { recordAction(false); });
    reg("pauseAction:", [this](int) { pauseAction(toolbarItem("Pause")->isChecked()); });
    reg("pauseBeginAction:", [this](int) { pauseAction(true); });
    reg("pauseEndAction:", [this](int) { pauseAction(false); });
    reg("playAction:", [](int) {});
    reg("browseRecordingsAction:", [this](int) { browseRecordings(); });
    // The Play menu's items carry their paths and play them themselves.
    reg("playRecordingAction:", [](int) {});
    build_graph_menus();
}

// ---- the engine's hooks ---------------------------------------------------------------------------------------------

void ge_controls_hooks(gedi_hooks* h)
{
    h->toolbar = [](ginfo* gi) {
        auto* c = graph_controller(gi);
        if (c && c->tbtToolbar()) populate_cst(gi, *c->tbtToolbar());
    };
    h->starteditor = [](ginfo* gi) {
        if (auto* c = graph_controller(gi)) c->setupGraphEditor(true);
    };
    h->stopeditor = [](ginfo* gi) {
        if (auto* c = graph_controller(gi)) c->setupGraphEditor(false);
    };
    h->rightmenu_add = [](ginfo* gi, int index, const char* label, const char* action, const char* astr) {
        auto* c = graph_controller(gi);
        if (c && c->editorOn())
            c->addContextualMenuItem(index, QString::fromUtf8(label), QString::fromUtf8(action), QString::fromUtf8(astr));
    };
    h->rightmenu_show = [](ginfo* gi) {
        if (auto* c = graph_controller(gi)) c->showContextualMenu();
    };
    h->rightmenu_clear = [](ginfo* gi) {
        auto* c = graph_controller(gi);
        if (c && c->editorOn()) c->clearContextualMenu();
    };
    h->undo = [](ginfo* gi, int enabled, const char* text) {
        if (auto* c = graph_controller(gi)) c->setUndoRedo(true, enabled != 0, text);
    };
    h->redo = [](ginfo* gi, int enabled, const char* text) {
        if (auto* c = graph_controller(gi)) c->setUndoRedo(false, enabled != 0, text);
    };
    h->browser = [](ginfo* gi, gedi_browser_op op, const char* text, int a, int b) {
        auto* c = graph_controller(gi);
        NXGraphBrowser* br = c ? c->browser() : nullptr;
        if (!br) return;
        const std::string object = gi->ge_browser_object;
        switch (op) {
        case gb_reinit: br->reinit(); break;
        case gb_refresh: br->refresh(); break;
        case gb_append: br->appendName(text, object, a, b); break;
        case gb_modify: br->modifyWithObjname(object, text, a); break;
        case gb_delete: br->deleteWithObjname(object); break;
        case gb_selected: br->selectWithObjname(object); break;
        }
    };
    h->browser_nameof = [](ginfo* gi, const char* object, std::string* out) {
        auto* c = graph_controller(gi);
        NXGraphBrowser* br = c ? c->browser() : nullptr;
        return br && object && object[0] && br->getFullNamePathWithObjname(object, out);
    };
}

// ---- the save prompt ----------------------------------------------------------------------------------------------

bool NXGraphWindowController::displaySaveGraph()
{
    if (!is_dirty(gi_)) return false;
    const QString name = QString::fromUtf8(gi_->name);
    const int r = NXAlertPanels::askSaveChanges(QStringLiteral("The graph \"%1\" has been changed but not saved.").arg(name));
    if (r == -1) {
        set_dirty(gi_, 0);
        setWindowModified(false);
        setupGraphEditor(false);
    } else if (r == 1) {
        // Saved, the editor stops and the window goes; not saved, both stay.
        if (saveGraph(false, false)) {
            stopEditorNow();
            closeAfterEdit_ = true;
            // Inside the window's own close the close goes on from there.
            if (!inCloseEvent_) close();
        } else {
            closeAfterEdit_ = false;
        }
    } else {
        closeAfterEdit_ = false;
    }
    return true;
}
