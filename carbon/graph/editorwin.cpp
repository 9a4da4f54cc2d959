// carbon/graph/editorwin.cpp: the graph editor of nexum-carbon's graph windows: start and stop,
// bars 2 and 3 with the tool buttons 20-24, the overlay over the view that takes the mouse and
// the keys, the drawer with the object browser, the editor's commands and its two menus.
#include "carbon/graph/editorwin.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "carbon/app/prefs.h"
#include "carbon/app/window_info.h"
#include "carbon/graph/editortbt.h"
#include "carbon/graph/graphwin.h"
#include "carbon/menus/menubar.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/settings.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"
#include "graphics/editor/browser_model.h"
#include "graphics/editor/gedi.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/graphview.h"
#include "gui/menus.h"
#include "gui/screen.h"
#include "gui/toolwidgets.h"

namespace {

const auto& run_line = ge_run_line;
const auto& str_of = ge_member_text;
const auto& exists = ge_member_exists;

const char* const object_titles[] = {"Hide/Show",          "Delete",
                                     "Lock/Unlock Object",  "Unlock All Objects",
                                     "Lock/Unlock Position", "Properties",
                                     "Observation Properties", "Object-specific Properties",
                                     "Tick/Label Properties", "Add Tick"};
// The mode commands and the mode each sets.
const std::pair<const char*, int> mode_commands[] = {{"edmS", 1}, {"edGE", 2}, {"edmL", 3}, {"edmT", 4}, {"edmM", 6}};
// Tool buttons 20-24 and the mode each shows.
const int button_modes[5] = {1, 4, 3, 6, 2};



}  // namespace

// Per window: what the editor adds to it.
struct carbon_editor {
    graph_window* w = nullptr;
    QWidget* bar2 = nullptr;       // the contextual toolbar's pane
    QWidget* bar3 = nullptr;       // the tool palette
    QToolButton* tools[5] = {};
    carbon_tbt* tbt = nullptr;     // the contextual toolbar while the editor runs
    QWidget* overlay = nullptr;
    QWidget* drawer = nullptr;
    QTreeWidget* browser = nullptr;
    ge_browser_tree tree;
    std::string opened;            // the object whose branch a programmatic selection opened
    bool changing = false;         // a programmatic selection: the widget's signal sends nothing
    std::string bsel;              // the object selected before a rebuild, selected again at the refresh
    // The Object menu's opening handler, connected at each start and cut at the stop; the mouse
    // and key handlers are the overlay's and the bounds handler the contextual toolbar's, made at
    // the start and gone at the stop with them.
    QMetaObject::Connection menu_handler;
    int oldsstate = 0;
    bool modal = false, closing = false;
    bool starting = false;         // the graph object's OpenEditor asks for this same start
    int ed_w = 800, ed_h = 600, drawer_w = 240;
    QSize before;
    QPoint before_at;              // the frame's place before the editor moved the window in
    QTimer shift_timer, busy_timer;
    // The Object menu's entries by item position (action, action string); the contextual menu's
    // entries after its fixed head.
    std::map<int, std::pair<std::string, std::string>> object_entries;
    std::vector<std::pair<std::string, std::string>> context_entries;
    std::vector<std::string> context_titles;
};

namespace {

QPointer<QMenu> object_menu, editor_menu;

// The editor's window within the screen: no larger than it, moved in. (The Command window is
// hidden while the editor runs; a window shortened to the gap above it would draw the graph out
// of its shape, or narrowed, cut the contextual toolbar.)
void place_editor_window(QWidget* win)
{
    place_window_frame(win, window_frame(win), layout_visible_screen());
}

graph_window* win_of(const ginfo* gi) { return gi ? carbon_graph_window(gi) : nullptr; }
carbon_editor* ed_of(const ginfo* gi)
{
    graph_window* w = win_of(gi);
    return w ? w->editor : nullptr;
}

QToolButton* button(graph_window* w, int id)
{
    for (QToolButton* b : w->buttons)
        if (b->objectName() == QString::number(id)) return b;
    if (w->editor && id >= 20 && id <= 24) return w->editor->tools[id - 20];
    return nullptr;
}

// ---- the overlay -------------------------------------------------------------------------------------------

class qt_painter : public ge_painter {
public:
    qt_painter(QPainter& p, int w, int h) : p_(p), w_(w), h_(h) {}
    void begin() override { pen(1, false); }
    void end() override {}
    void rgba(double r, double g, double b, double a) override { colour_ = QColor::fromRgbF(r, g, b, a); }
    void pen(double width, bool butt) override
    {
        width_ = width;
        butt_ = butt;
    }
    void rectangle(double x, double y, double w, double h) override { path_.addRect(x, y, w, h); }
    void move_to(double x, double y) override { path_.moveTo(x, y); }
    void line_to(double x, double y) override { path_.lineTo(x, y); }
    void stroke() override
    {
        QPen pen(colour_, width_);
        pen.setCapStyle(butt_ ? Qt::FlatCap : Qt::SquareCap);
        p_.strokePath(path_, pen);
        path_ = QPainterPath();
    }
    void fill() override
    {
        p_.fillPath(path_, colour_);
        path_ = QPainterPath();
    }
    int width() const override { return w_; }
    int height() const override { return h_; }

private:
    QPainter& p_;
    int w_, h_;
    QColor colour_ = Qt::black;
    double width_ = 1;
    bool butt_ = false;
    QPainterPath path_;
};

// Transparent over the graph view: draws the feedback, takes the mouse and the keys.
class overlay_widget : public QWidget {
public:
    overlay_widget(graph_window* w, QWidget* parent) : QWidget(parent), w_(w)
    {
        setObjectName("overlay");
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!w_->gi) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, false);
        qt_painter g(p, width(), height());
        ge_draw_overlay(w_->gi, g);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        ginfo* gi = w_->gi;
        if (!gi || e->button() != Qt::LeftButton || (e->modifiers() & Qt::ControlModifier)) return;
        const QPoint p = e->position().toPoint();
        if (p.x() < 0 || p.y() < 0 || p.x() > width() || p.y() > height()) return;
        setFocus();
        gi->ge_mousedown = 1;
        gr_edit_button_press(gi, p.x(), p.y(), width(), height(), true, e->modifiers() & Qt::AltModifier);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        ginfo* gi = w_->gi;
        if (!gi || e->button() != Qt::LeftButton) return;
        if (gi->ge_mode == 1) {
            gi_stop_timers(gi);
            gr_edit_double_click(gi);
        } else {
            mousePressEvent(e);
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        ginfo* gi = w_->gi;
        if (!gi) return;
        const QPoint p = e->position().toPoint();
        const bool down = (e->buttons() & Qt::LeftButton) && gi->ge_mousedown;
        // A drag outside grid editing re-checks Shift while the mouse rests.
        if (down && gi->ge_mode != 2) gi_start_shift_timer(gi);
        gr_edit_mouse_moved(gi, p.x(), p.y(), width(), height(), e->modifiers() & Qt::AltModifier,
                            e->modifiers() & Qt::ShiftModifier, down, 7);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        ginfo* gi = w_->gi;
        if (!gi || e->button() != Qt::LeftButton || !gi->ge_mousedown) return;
        gi->ge_mousedown = 0;
        const QPoint p = e->position().toPoint();
        gr_edit_button_release(gi, p.x(), p.y(), width(), height(), e->modifiers() & Qt::AltModifier,
                               e->modifiers() & Qt::ShiftModifier);
    }
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override
    {
        ginfo* gi = w_->gi;
        if (e->isAutoRepeat() || !gi) return;
        if (key_move_) {
            key_move_ = false;
            gi->ge_dragging = 1;
            gr_edit_button_release(gi, drag_x_, drag_y_, width(), height(), false, false);
        }
    }
    bool focusNextPrevChild(bool) override { return false; }   // Tab is the editor's key

private:
    // One nudge: a simulated press at the selection's centre, then a drag by dx, dy that the key
    // up ends.
    void move_object(int dx, int dy)
    {
        ginfo* gi = w_->gi;
        const bool was = key_move_;
        key_move_ = false;
        if (!gi->ge_dragable) return;
        int x = drag_x_, y = drag_y_;
        if (!was) {
            if (!gi->ge_has_selection) return;
            x = (ge_px(gi, gi->ge_x0) + ge_px(gi, gi->ge_x1)) / 2;
            y = (ge_py(gi, gi->ge_y0) + ge_py(gi, gi->ge_y1)) / 2;
            gr_edit_button_press(gi, x, y, width(), height(), false, false);
        }
        key_move_ = true;
        drag_x_ = x + dx;
        drag_y_ = y + dy;
        gr_edit_mouse_moved(gi, drag_x_, drag_y_, width(), height(), false, false, true, 0);
    }
    graph_window* w_;
    bool key_move_ = false;
    int drag_x_ = 0, drag_y_ = 0;
};

// The delete line of the current object, unless it is gone already or nothing is selected.
void gedi_deleteobject(ginfo* gi)
{
    // The selected object, named as the class system reads it (without a leading period).
    std::string o = gi->ge_extobject;
    if (!o.empty() && o[0] == '.') o.erase(0, 1);
    if (!gi->ge_has_selection || o.empty()) return;
    cls_key k = cls_keyofnm((o + ".deleted").c_str());
    if (k == nullkey || cls_get_num(k) != 0) return;
    char line[2400];
    std::snprintf(line, sizeof line,
                  "_gm_dlg_edits, object(%s) cmd(_gm_edit .%s.Delete) epilog(_gedi browser delete %s) epilog(.%s.ClearSelection)",
                  o.c_str(), o.c_str(), o.c_str(), gi->name);
    run_line(line);
}

void overlay_widget::keyPressEvent(QKeyEvent* e)
{
    ginfo* gi = w_->gi;
    if (!gi || (e->modifiers() & Qt::ControlModifier)) return QWidget::keyPressEvent(e);
    const int step = e->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (e->key()) {
    case Qt::Key_Tab: QWidget::focusNextPrevChild(true); return;
    case Qt::Key_Left: return move_object(-step, 0);
    case Qt::Key_Right: return move_object(step, 0);
    case Qt::Key_Up: return move_object(0, -step);
    case Qt::Key_Down: return move_object(0, step);
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return gedi_deleteobject(gi);
    default: return;   // swallowed
    }
}

// ---- the object browser --------------------------------------------------------------------------------------

// Loaded once for every browser; a missing picture leaves locked rows without the mark.
const QIcon& lock_icon()
{
    static const QIcon icon(toolbar_image("lock16"));
    return icon;
}

// Hidden rows stay legible on the selection's fill: a light grey instead of the disabled colour.
class browser_delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        if ((o->state & QStyle::State_Selected) && i.data(Qt::UserRole + 2).toInt()) {
            const QColor grey(0xCC, 0xCC, 0xCC);
            o->palette.setColor(QPalette::Active, QPalette::HighlightedText, grey);
            o->palette.setColor(QPalette::Inactive, QPalette::HighlightedText, grey);
        }
    }
};

void fill_item(QTreeWidgetItem* item, const ge_browser_node* n)
{
    item->setText(0, QString::fromStdString(n->name()));
    item->setData(0, Qt::UserRole, QString::fromStdString(n->objname()));
    int lock = 0, hide = 0;
    n->getRelativeLockState(&lock, &hide);
    if (hide) item->setForeground(0, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    if (lock) item->setIcon(0, lock_icon());
    item->setData(0, Qt::UserRole + 1, lock);
    item->setData(0, Qt::UserRole + 2, hide);
    if (const auto* kids = n->children())
        for (const auto& k : *kids) fill_item(new QTreeWidgetItem(item), k.get());
}

QTreeWidgetItem* find_item(QTreeWidgetItem* from, const QString& objname)
{
    if (!from) return nullptr;
    if (from->data(0, Qt::UserRole).toString() == objname) return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem* f = find_item(from->child(i), objname)) return f;
    return nullptr;
}

// One rebuild of the widget from the tree.
void rebuild_browser(carbon_editor* e)
{
    if (!e->browser) return;
    e->changing = true;
    e->browser->clear();
    if (ge_browser_node* root = e->tree.root()) {
        auto* item = new QTreeWidgetItem(e->browser);
        fill_item(item, root);
        item->setExpanded(true);
    }
    e->changing = false;
}

// Selects an object's row without telling the graph; the branch opened for the last one folds.
void browser_select(carbon_editor* e, const std::string& objname)
{
    if (!e->browser || !e->browser->topLevelItemCount()) return;
    e->changing = true;
    QTreeWidgetItem* top = e->browser->topLevelItem(0);
    if (!e->opened.empty() && e->opened != objname)
        for (QTreeWidgetItem* o = find_item(top, QString::fromStdString(e->opened)); o && o != top; o = o->parent())
            o->setExpanded(false);
    if (QTreeWidgetItem* it = find_item(top, QString::fromStdString(objname))) {
        for (QTreeWidgetItem* p = it->parent(); p; p = p->parent()) p->setExpanded(true);
        e->browser->setCurrentItem(it);
        e->opened = objname;
    }
    e->changing = false;
}

// A line this build runs at once for the browser's right click; a busy engine refuses it with
// the alert.
bool run_blocking(const std::string& line)
{
    int rc = 0;
    if (nx_exec_cmd_blocking(line.c_str(), &rc, ge_visible() ? 1 : 0) != 0) return true;
    bigalert(0, "Nexum is busy and cannot perform the action you requested.",
             "Wait until Nexum has completed the current command",
             "and make sure all \"more\" conditions have been cleared.");
    return false;
}

QMenu* contextual_menu(graph_window* w);
QMenu* overlay_menu(graph_window* w);
void rightmenu_clear(carbon_editor* e);

void overlay_widget::contextMenuEvent(QContextMenuEvent* e)
{
    // Only the graph view's points (the overlay may reach past it while the window resizes).
    const QPoint p = e->pos();
    if (p.x() < 0 || p.y() < 0 || p.x() > width() || p.y() > height()) return;
    graph_pop_up(overlay_menu(w_), e->globalPos());
}

// A graph that is busy, or not yet fully drawn, takes no clicks in its browser.
bool graph_busy(const ginfo* gi) { return !gi || gi->ge_busy || !gi->drawn; }

// Swallows the browser's clicks and contextual-menu clicks while its graph is busy.
class browser_busy_filter : public QObject {
public:
    browser_busy_filter(carbon_editor* e, QObject* parent) : QObject(parent), e_(e) {}

protected:
    bool eventFilter(QObject*, QEvent* ev) override
    {
        switch (ev->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu: return graph_busy(e_->w->gi);
        default: return false;
        }
    }

private:
    carbon_editor* e_;
};

// A right click on a row selects it first (BrowserSelect); elsewhere the selection stays. The
// selected row's object, the root's (the graph itself) too, then fills a fresh contextual menu,
// run at once; with no row selected there is no menu.
QMenu* browser_menu(carbon_editor* e, QPoint at)
{
    ginfo* gi = e->w->gi;
    if (!e->browser || graph_busy(gi)) return nullptr;
    if (QTreeWidgetItem* it = e->browser->itemAt(e->browser->viewport()->mapFrom(e->browser, at)))
        e->browser->setCurrentItem(it);
    QTreeWidgetItem* it = e->browser->currentItem();
    if (!it || !it->isSelected()) return nullptr;
    const std::string o = it->data(0, Qt::UserRole).toString().toStdString();
    rightmenu_clear(e);
    if (!run_blocking("." + std::string(gi->name) + ".RightClick " + o)) return nullptr;
    return contextual_menu(e->w);
}

// The drawer's inner edge: dragging it widens or narrows the drawer while the graph view keeps
// its size (the window takes up the difference); the width is kept for the next editor.
class drawer_edge : public QWidget {
public:
    drawer_edge(QWidget* parent, carbon_editor* e) : QWidget(parent), e_(e)
    {
        setObjectName("drawer_edge");
        setCursor(Qt::SizeHorCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* ev) override
    {
        from_x_ = ev->globalPosition().toPoint().x();
        from_w_ = e_->drawer_w;
    }
    void mouseMoveEvent(QMouseEvent* ev) override
    {
        if (!(ev->buttons() & Qt::LeftButton) || from_x_ < 0) return;
        const int want = std::max(min_width, from_w_ + from_x_ - ev->globalPosition().toPoint().x());
        if (want == e_->drawer_w) return;
        QWidget* win = e_->w->wi.window;
        const int grow = want - e_->drawer_w;
        e_->drawer_w = want;
        win->resize(win->width() + grow, win->height());
        carbon_editor_layout(e_->w);
    }
    void mouseReleaseEvent(QMouseEvent*) override { from_x_ = -1; }

private:
    static constexpr int min_width = 60;   // the browser never vanishes under the edge
    carbon_editor* e_;
    int from_x_ = -1, from_w_ = 0;
};

void create_graph_drawer(carbon_editor* e)
{
    if (e->drawer) return;
    e->drawer_w = fit_size(prefgetnint("graph_drawer", "width", 240), 1, fit_available_screen()).width();
    e->drawer = new QWidget(e->w->wi.window);
    e->drawer->setObjectName("drawer");
    e->browser = new QTreeWidget(e->drawer);
    e->browser->setObjectName("browser");
    e->browser->setHeaderHidden(true);
    e->browser->setIconSize(QSize(16, 16));
    e->browser->setItemDelegate(new browser_delegate(e->browser));
    e->browser->viewport()->installEventFilter(new browser_busy_filter(e, e->browser));
    ginfo* gi = e->w->gi;
    QObject::connect(e->browser, &QTreeWidget::currentItemChanged, e->browser, [e, gi](QTreeWidgetItem* it) {
        if (e->changing || !it || gi->ge_busy) return;
        const std::string o = it->data(0, Qt::UserRole).toString().toStdString();
        std::snprintf(gi->ge_browser_object, sizeof gi->ge_browser_object, "%s", o.c_str());
        send_browserselect_cmd(gi, o.c_str(), ge_visible());
    });
    driver_set_context_menu(e->browser, [e](QPoint at) { return browser_menu(e, at); });
    e->browser->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(e->browser, &QWidget::customContextMenuRequested, e->browser, [e](QPoint at) {
        // The point comes in the rows' viewport; the builder takes the browser's own.
        QWidget* port = e->browser->viewport();
        graph_pop_up(browser_menu(e, port->mapTo(e->browser, at)), port->mapToGlobal(at));
    });
    (new drawer_edge(e->drawer, e))->raise();
    e->drawer->hide();
    send_browseropen_cmd(gi, false);
}

void destroy_graph_drawer(carbon_editor* e)
{
    if (!e->drawer) return;
    prefsavenint("graph_drawer", "width", e->drawer_w);
    driver_set_context_menu(e->browser, [](QPoint) -> QMenu* { return nullptr; });
    e->drawer->deleteLater();
    e->drawer = nullptr;
    e->browser = nullptr;
    e->tree.clear();
    e->opened.clear();
    e->bsel.clear();
}

bool drawer_open(const carbon_editor* e) { return e->drawer && e->drawer->isVisibleTo(e->w->wi.window); }

void show_drawer(carbon_editor* e, bool open)
{
    if (!e->drawer || drawer_open(e) == open) return;
    QWidget* win = e->w->wi.window;
    e->drawer->setVisible(open);
    if (QToolButton* b = button(e->w, 16)) {
        b->setChecked(open);
        b->setToolTip(open ? "Hide Object Browser" : "Show Object Browser");
    }
    win->resize(win->width() + (open ? e->drawer_w : -e->drawer_w), win->height());
}

// ---- menus 27 and 28 -------------------------------------------------------------------------------------------

void build_menus()
{
    if (object_menu) return;
    QMenuBar* bar = main_menu_bar();
    if (!bar) return;
    editor_menu = carbon::new_menu(QStringLiteral("Graph Editor"), bar);
    editor_menu->setToolTipsVisible(true);
    QMenu* g = editor_menu;
    carbon::add_command(g, QStringLiteral("Start Graph Editor"), "ediG");
    carbon::add_command(g, QStringLiteral("Show Object Browser"), "objB");
    g->addSeparator();
    const char* const tools[5] = {"Pointer", "Grid Edit", "Add Line", "Add Text", "Add Marker"};
    for (int i = 0; i < 5; ++i) carbon::add_command(g, QString::fromLatin1(tools[i]), mode_commands[i].first)->setCheckable(true);
    g->addSeparator();
    const std::pair<const char*, const char*> items[] = {
        {"Titles...", "GTit"},        {"Graph Size...", "GSiz"},   {"Aspect Ratio...", "GAsp"},
        {"Graph Region...", "GReg"},  {"By-graph Organization...", "GCom"}, {"Plot Region...", "GPlR"},
        {"Add Reference Line...", "GRef"}, {"X Axis...", "GXax"},  {"Y Axis...", "GYax"},
        {"Legend...", "GLeg"},        {"-", ""},                   {"Deselect", "dSel"},
        {"Unlock All Objects", "UlkA"}, {"Properties...", "PROP"}, {"Rename Graph...", "RnGr"},
        {"Apply New Scheme...", "ApSc"}};
    for (const auto& [t, id] : items) {
        if (t[0] == '-') g->addSeparator();
        else carbon::add_command(g, QString::fromLatin1(t), id);
    }
    object_menu = carbon::new_menu(QStringLiteral("Object"), bar);
    for (int i = 0; i < 10; ++i) {
        if (i == 2 || i == 5 || i == 9) object_menu->addSeparator();
        carbon::add_command(object_menu, QString::fromLatin1(object_titles[i]), "CGED", i);
    }
    QAction* before = nullptr;
    for (QAction* a : bar->actions())
        if (menu_title_unmarked(a->text()) == "Window") before = a;
    bar->insertMenu(before, editor_menu);
    bar->insertMenu(before, object_menu);
    editor_menu->menuAction()->setEnabled(false);
    object_menu->menuAction()->setEnabled(false);
}

void enable_menus(bool on)
{
    build_menus();
    if (editor_menu) editor_menu->menuAction()->setEnabled(on);
    if (object_menu) object_menu->menuAction()->setEnabled(on);
}

// Opening the Object menu restores its titles, then the graph object fills it, at once (a busy
// engine refuses with the alert).
void object_menu_opening(carbon_editor* e)
{
    ginfo* gi = e->w->gi;
    if (!object_menu || !gi || !gi->editor_on) return;
    int i = 0;
    for (QAction* a : object_menu->actions())
        if (!a->isSeparator() && i < 10) a->setText(QString::fromLatin1(object_titles[i++]));
    if (has_live_graph(gi)) run_blocking("." + std::string(gi->name) + ".SetRightMenu");
}

void rightmenu_clear(carbon_editor* e)
{
    if (!object_menu) return;
    int pos = 0;
    for (QAction* a : object_menu->actions()) {
        if (a->isSeparator()) continue;
        if (pos != 3) a->setEnabled(false);   // Unlock All Objects keeps its state
        a->setData(pos++);
    }
    e->object_entries.clear();
    e->context_entries.clear();
    e->context_titles.clear();
}

void rightmenu_add(carbon_editor* e, int index, const char* title, const char* action, const char* astr)
{
    e->context_titles.push_back(title ? title : "");
    e->context_entries.push_back({action ? action : "", astr ? astr : ""});
    if (!object_menu) return;
    // The item at the position, moving on past separators.
    const auto acts = object_menu->actions();
    int i = index;
    while (i < acts.size() && acts[i]->isSeparator()) ++i;
    if (i >= acts.size()) return;
    QAction* a = acts[i];
    e->object_entries.erase(i);
    if (!action || !action[0]) {
        a->setEnabled(false);
        return;
    }
    a->setText(QString::fromUtf8(title ? title : ""));
    a->setEnabled(true);
    e->object_entries[i] = {action, astr ? astr : ""};
}

// The object action of an entry: only "CMD" runs its string.
void object_action(const std::pair<std::string, std::string>& entry)
{
    if (entry.first == "CMD") run_line(entry.second);
}

QMenu* contextual_menu(graph_window* w)
{
    carbon_editor* e = w->editor;
    if (!e || !w->gi || !w->gi->editor_on) return nullptr;
    auto* m = new QMenu(QStringLiteral("Contextual Menu"), w->wi.window);
    m->addAction(QStringLiteral("Stop Graph Editor"), [w] { edit_graph_cb(w->gi, 0); });
    m->addSeparator();
    for (size_t i = 0; i < e->context_titles.size(); ++i) {
        auto entry = e->context_entries[i];
        m->addAction(QString::fromUtf8(e->context_titles[i].c_str()), [entry] { object_action(entry); });
    }
    return m;
}

// A right click in the graph: a fresh menu that the graph object fills for its selection, at
// once (a busy engine refuses with the alert and there is no menu).
QMenu* overlay_menu(graph_window* w)
{
    carbon_editor* e = w->editor;
    ginfo* gi = w->gi;
    if (!e || !gi || !gi->editor_on) return nullptr;
    rightmenu_clear(e);
    if (has_live_graph(gi) && !run_blocking("." + std::string(gi->name) + ".SetRightMenu")) return nullptr;
    return contextual_menu(w);
}

// ---- command status ---------------------------------------------------------------------------------------------

namespace {

// Why the command's dialog, named by the graph's own members, cannot open
// (gedi_dialog_unavailable); empty when it can or the command opens no such dialog.
std::string dialog_unavailable(const ginfo* gi, const std::string& c)
{
    const std::string n = gi->name;
    if (c == "GTit" || c == "GSiz" || c == "GAsp" || c == "GReg" || c == "GCom")
        return gedi_dialog_unavailable(n + "._dialog");
    if ((c == "GPlR" || c == "GRef") && exists(n + ".plotregion1"))
        return gedi_dialog_unavailable(n + ".plotregion1.dialog");
    return "";
}

}  // namespace

bool adjust_graph_hicommand(ginfo* gi, const std::string& c, QString* title)
{
    const std::string n = gi->name;
    // A command whose dialog cannot open is greyed, its item telling why as its tip.
    const std::string why = dialog_unavailable(gi, c);
    if (QAction* a = carbon::item_with_command(c); a && (!why.empty() || !a->toolTip().isEmpty()))
        a->setToolTip(QString::fromUtf8(why.c_str()));
    if (!why.empty()) return false;
    const bool live = has_live_graph(gi);
    for (const auto& [id, mode] : mode_commands)
        if (c == id) {
            if (QAction* a = carbon::item_with_command(id)) a->setChecked(gi->ge_mode == mode);
            return true;
        }
    if (c == "RnGr") return live;
    if (c == "GLeg") {
        cls_key k = cls_keyofnm((n + ".legend.draw_view.istrue").c_str());
        return k != nullkey && cls_get_num(k) == 1;
    }
    if (c == "GAsp") {
        if (gi->ge_tbcode == 13) return !exists(n + ".graphs[1]");
        cls_key k = cls_keyofnm(n.c_str());
        return k == nullkey || cls_isofclass(k, "piegraph_g") != 1;
    }
    if (c == "GCom") return str_of(n + "._dialog") == "bygraph";
    if (c == "ApSc") return !gi->editor_on && live;
    if (c == "GXax" || c == "GYax") return exists(n + (c == "GXax" ? ".xaxis1" : ".yaxis1"));
    if (c == "GPlR" || c == "GRef") {
        cls_key k = cls_keyofnm((n + ".plotregion1").c_str());
        return k != nullkey && cls_isofclass(k, "plotregion") == 1;
    }
    if (c == "dSel") return _gedi_has_selection(gi);
    if (c == "ediG") {
        if (title) *title = gi->editor_on ? "Stop Graph Editor" : "Start Graph Editor";
        return true;
    }
    if (c == "undo" || c == "redo") {
        QAction* a = carbon::item_with_command(c);
        return a && menu_title_unmarked(a->text()) != (c == "undo" ? "Undo" : "Redo");
    }
    return true;
}

// ---- the engine's hooks ------------------------------------------------------------------------------------------

void change_undo(ginfo* gi, bool undo, int enabled, const char* text)
{
    const char* word = undo ? "Undo" : "Redo";
    QString title = QString::fromLatin1(word);
    if (text && text[0]) title += QStringLiteral(" ") + QString::fromUtf8(text);
    if (QAction* a = carbon::item_with_command(undo ? "undo" : "redo")) {
        a->setText(title);
        a->setEnabled(enabled != 0);
    }
    if (graph_window* w = win_of(gi))
        if (QToolButton* b = button(w, undo ? 18 : 19)) {
            b->setToolTip(title);
            b->setEnabled(enabled != 0);
        }
}

void browser_op(ginfo* gi, gedi_browser_op op, const char* text, int a, int b)
{
    carbon_editor* e = ed_of(gi);
    if (!e || !e->drawer) return;
    const std::string object = gi->ge_browser_object;
    switch (op) {
    case gb_reinit:
        // The graph refills the browser through BrowserOpen; its refresh selects this row again.
        if (QTreeWidgetItem* it = e->browser->currentItem(); it && it->isSelected())
            e->bsel = it->data(0, Qt::UserRole).toString().toStdString();
        e->tree.clear();
        e->opened.clear();
        rebuild_browser(e);
        send_browseropen_cmd(gi, false);
        break;
    case gb_refresh:
        e->opened.clear();
        rebuild_browser(e);
        if (!e->bsel.empty()) {
            browser_select(e, e->bsel);
            e->bsel.clear();
        }
        break;
    case gb_append:
        e->tree.append(text ? text : "", object, a, b);
        break;
    case gb_modify:
        if (e->tree.modify(object, text ? text : "", a)) rebuild_browser(e);
        break;
    case gb_delete:
        if (e->tree.remove(object)) rebuild_browser(e);
        break;
    case gb_selected:
        // Asked while the tree waits for its rebuild (after a reinit, a new object): the rebuild's
        // refresh selects it.
        if (!e->tree.root()) {
            e->bsel = object;
            break;
        }
        if (!e->browser->topLevelItemCount()) rebuild_browser(e);
        browser_select(e, object);
        break;
    }
}

const gedi_hooks& hooks()
{
    static const gedi_hooks h{
        [](ginfo* gi) {
            if (carbon_editor* e = ed_of(gi); e && e->overlay) e->overlay->update();
        },
        [](int kind) {
            static const short codes[] = {-1234, 4, 501, 1, 500};
            MySetCursor(kind >= 0 && kind < 5 ? codes[kind] : -1234);
        },
        [](ginfo* gi, int which, int on) {
            carbon_editor* e = ed_of(gi);
            if (!e) return;
            QTimer& t = which == 1 ? e->shift_timer : e->busy_timer;
            if (!on) return t.stop();
            t.start(which == 1 ? 100 : 1000);
        },
        [](ginfo* gi, int* x, int* y) {
            carbon_editor* e = ed_of(gi);
            if (!e || !e->overlay) return false;
            const QPoint p = e->overlay->mapFromGlobal(QCursor::pos());
            *x = p.x(), *y = p.y();
            return true;
        },
        [](ginfo* gi) {
            graph_window* w = win_of(gi);
            if (!w) return;
            if (QToolButton* b = button(w, 17)) b->setEnabled(gi->editor_on && _gedi_has_selection(gi));
        },
        [](ginfo* gi) {
            if (carbon_editor* e = ed_of(gi); e && e->tbt) populate_cst(gi, *e->tbt);
        },
        [](ginfo* gi) {
            if (gi) edit_graph_cb(gi, 1);
        },
        [](ginfo* gi) {
            if (gi) edit_graph_cb(gi, 0);
        },
        [](ginfo* gi, int dirty) {
            if (graph_window* w = win_of(gi)) w->wi.window->setWindowModified(dirty != 0);
        },
        [](ginfo* gi, int index, const char* label, const char* action, const char* astr) {
            if (carbon_editor* e = ed_of(gi)) rightmenu_add(e, index, label, action, astr);
        },
        [](ginfo*) {},   // the window shows its contextual menu itself
        [](ginfo* gi) {
            if (carbon_editor* e = ed_of(gi)) rightmenu_clear(e);
        },
        [](ginfo* gi, int enabled, const char* text) { change_undo(gi, true, enabled, text); },
        [](ginfo* gi, int enabled, const char* text) { change_undo(gi, false, enabled, text); },
        browser_op,
        [](ginfo* gi, const char* object, std::string* out) {
            carbon_editor* e = ed_of(gi);
            return e && object && object[0] && e->tree.fullNamePath(object, out);
        },
        [] { return sstate == 3; },
    };
    return h;
}

// Selects an object and opens its dialog.
void select_and_open(ginfo* gi, const std::string& object, const std::string& dialog, const std::string& arg)
{
    std::snprintf(gi->ge_browser_object, sizeof gi->ge_browser_object, "%s", object.c_str());
    if (carbon_editor* e = ed_of(gi)) browser_select(e, object);
    run_line("." + std::string(gi->name) + ".BrowserSelect " + object);
    gedishowdialog(gi, dialog.c_str(), arg.c_str());
}

}  // namespace

// ---- the window's side ----------------------------------------------------------------------------------------

void carbon_editor_attach(graph_window* w)
{
    gedi_set_hooks(&hooks());
    auto* e = new carbon_editor;
    e->w = w;
    w->editor = e;
    QWidget* win = w->wi.window;
    e->bar2 = new QWidget(win);
    e->bar2->setObjectName("2");
    e->bar3 = new QWidget(win);
    e->bar3->setObjectName("3");
    // The tools' images are the editor's own along the ado path, nexum64's palette's too.
    static const char* const icons[5] = {"select24", "text24", "line24", "marker24", "grid24"};
    static const char* const tips[5] = {"Pointer", "Add Text", "Add Line", "Add Marker", "Grid Edit"};
    static const char* const commands[5] = {"edmS", "edmT", "edmL", "edmM", "edGE"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(e->bar3);
        b->setObjectName(QString::number(20 + i));
        b->setCheckable(true);
        const QPixmap image = toolbar_image(icons[i]);
        if (!image.isNull()) b->setIcon(QIcon(image));
        b->setToolTip(QString::fromLatin1(tips[i]));
        const std::string id = commands[i];
        QObject::connect(b, &QToolButton::clicked, win, [id] { send_action(id, 0); });
        e->tools[i] = b;
    }
    e->bar2->hide();
    e->bar3->hide();
    // Buttons 15-19 of bar 1.
    auto connect = [w, win](int id, const char* command) {
        if (QToolButton* b = button(w, id)) QObject::connect(b, &QToolButton::clicked, win, [command] { send_action(command, 0); });
    };
    connect(15, "ediG");
    connect(16, "objB");
    connect(17, "dSel");
    connect(18, "undo");
    connect(19, "redo");
    if (QToolButton* b = button(w, 15)) {
        b->setEnabled(true);
        b->setCheckable(true);
        b->setToolTip("Start Graph Editor");
    }
    if (QToolButton* b = button(w, 16)) b->setCheckable(true);
    ginfo* gi = w->gi;
    QObject::connect(&e->shift_timer, &QTimer::timeout, win, [w] {
        carbon_editor* ed = w->editor;
        if (!w->gi || !ed || !ed->overlay) return;
        const QPoint p = ed->overlay->mapFromGlobal(QCursor::pos());
        const auto mods = QApplication::keyboardModifiers();
        gi_shiftchk(w->gi, p.x(), p.y(), ed->overlay->width(), ed->overlay->height(), mods & Qt::AltModifier,
                    mods & Qt::ShiftModifier);
    });
    QObject::connect(&e->busy_timer, &QTimer::timeout, win, [w] {
        if (w->gi) gi_busy_chk(w->gi);
    });
    const char* const ids[] = {"ediG", "objB", "dSel", "undo", "redo", "UlkA", "PROP", "RnGr", "ApSc", "CGED",
                               "edmS", "edGE", "edmL", "edmT", "edmM", "GTit", "GSiz", "GAsp", "GReg", "GCom",
                               "GPlR", "GRef", "GLeg", "GXax", "GYax"};
    for (const char* id : ids) {
        const std::string c = id;
        register_action(win, c,
                        {[w, c](int tag) {
                             if (!w->gi || w->gi->ge_busy) return;
                             if (c == "CGED") {
                                 auto it = w->editor->object_entries.find(tag);
                                 if (it != w->editor->object_entries.end()) object_action(it->second);
                                 return;
                             }
                             handle_graph_hicommands(w->gi, c);
                         },
                         [w, c](int, QString* title) {
                             if (!w->gi) return false;
                             if (c != "ediG" && c != "RnGr" && c != "ApSc" && !w->gi->editor_on) return false;
                             if (c == "CGED") return true;
                             return adjust_graph_hicommand(w->gi, c, title);
                         }});
    }
    (void)gi;
    build_menus();
}

void carbon_editor_layout(graph_window* w)
{
    carbon_editor* e = w->editor;
    if (!e) return;
    const int h1 = w->bars.bar1_height(), b3 = w->bars.bar3_width(), mb = w->bars.menu_bar;
    QWidget* win = w->wi.window;
    const int drawer = drawer_open(e) ? e->drawer_w : 0;
    const int width = win->width() - drawer;
    e->bar2->setGeometry(0, mb + h1 - 1, width, h1);
    e->bar3->setGeometry(0, mb + 2 * h1 - 1, b3, std::max(1, win->height() - mb - 2 * h1 + 1 - w->bars.scroll_bar));
    const int s = w->bars.button_size(24);
    for (int i = 0; i < 5; ++i) e->tools[i]->setGeometry((b3 - s) / 2, 4 + i * (s + 4), s, s);
    if (w->bars.editor && drawer) {
        // The view keeps its place; the drawer stands at the right.
        e->drawer->setGeometry(width, mb + h1, drawer, win->height() - mb - h1 - w->bars.scroll_bar);
        e->browser->setGeometry(0, 0, drawer, e->drawer->height());
        if (auto* edge = e->drawer->findChild<QWidget*>("drawer_edge")) edge->setGeometry(0, 0, 4, e->drawer->height());
        const QRect v = w->view->geometry();
        w->view->setGeometry(v.x(), v.y(), std::max(1, std::min(v.width(), width - v.x())), v.height());
    }
    if (e->tbt) e->tbt->adjust_cst_controls();
    if (e->overlay) {
        e->overlay->setGeometry(w->view->geometry());
        e->overlay->raise();
    }
}

bool carbon_editor_close(graph_window* w)
{
    carbon_editor* e = w->editor;
    if (!e || !w->gi || !w->gi->editor_on) return true;
    e->closing = true;
    return edit_graph_cb(w->gi, 0) == 1;
}

void carbon_editor_detach(graph_window* w)
{
    carbon_editor* e = w->editor;
    if (!e) return;
    if (w->gi && w->gi->editor_on) {
        // The window goes whatever the graph says: stop without asking.
        set_dirty(w->gi, 0);
        edit_graph_cb(w->gi, 0);
    }
    w->editor = nullptr;
    delete e;
}

// ---- starting and stopping ---------------------------------------------------------------------------------------

void gph_show_toolbars(ginfo* gi, int show)
{
    graph_window* w = win_of(gi);
    carbon_editor* e = w ? w->editor : nullptr;
    if (!e) return;
    w->bars.editor = show != 0;
    e->bar2->setVisible(show);
    e->bar3->setVisible(show);
    gph_layout(w);
    if (QToolButton* b = button(w, 15)) b->setToolTip(show ? "Stop Graph Editor" : "Start Graph Editor");
    if (QToolButton* b = button(w, 16)) {
        b->setChecked(show && drawer_open(e));
        b->setEnabled(show);
    }
    if (gi->drawn) gi_onwm_size(gi);
}

void set_toolbar_mode(ginfo* gi)
{
    graph_window* w = win_of(gi);
    if (!w || !w->editor) return;
    for (int i = 0; i < 5; ++i)
        w->editor->tools[i]->setChecked(gi->editor_on ? gi->ge_mode == button_modes[i] : i == 0);
}

int is_gi_saved(ginfo* gi)
{
    if (!is_dirty(gi)) {
        set_dirty(gi, 0);
        return 1;
    }
    const int a = carbon::AskSaveChanges(2, gi->name);
    if (a == 2) return 0;
    if (a == 1) {
        graph_window* w = win_of(gi);
        if (!w) return 0;
        gph_save_as(w, false);
        return w->save_path.empty() ? 0 : 1;
    }
    set_dirty(gi, 0);
    return 1;
}

int edit_graph_cb(ginfo* gi, int on)
{
    graph_window* w = win_of(gi);
    carbon_editor* e = w ? w->editor : nullptr;
    if (!e || e->starting || (gi->editor_on != 0) == (on != 0)) return 0;
    QToolButton* b15 = button(w, 15);
    QWidget* win = w->wi.window;
    auto done = [&](int r) {
        e->closing = false;
        if (b15) {
            b15->setEnabled(true);
            b15->setChecked(gi->editor_on);
        }
        return r;
    };
    if (b15) b15->setEnabled(false);
    if (on) {
        if (!has_live_graph(gi) || !exists(gi->name)) {
            ge_not_live_alert();
            return done(0);
        }
        e->starting = true;
        const bool opened = send_openeditor_cmd(gi, ge_visible());
        e->starting = false;
        if (!opened || !win_of(gi)) return done(0);
        gi->editor_on = 1;
        e->oldsstate = sstate;
        sstate = 3;
        e->modal = ge_level == 0;
        if (e->modal) make_nexum_modal(true, false);
        e->before = win->size();
        e->before_at = window_frame(win).topLeft();
        // The saved size, no larger than the screen.
        const QSize saved = fit_size(prefgetnint("graph_editor", "width", 800), prefgetnint("graph_editor", "height", 600),
                                     fit_available_screen());
        e->ed_w = saved.width();
        e->ed_h = saved.height();
        win->resize(e->ed_w, e->ed_h);
        e->overlay = new overlay_widget(w, win);
        gi->overlay = e->overlay;
        e->overlay->show();
        enable_menus(true);
        if (QToolButton* b = button(w, 10)) b->setEnabled(false);
        gph_show_toolbars(gi, 1);
        e->tbt = new carbon_tbt(e->bar2, gi);
        e->tbt->show();
        set_toolbar_mode(gi);
        create_graph_drawer(e);
        if (carbon::gPrefs.showBrowser) show_drawer(e, true);
        if (QToolButton* b = button(w, 16)) b->setChecked(drawer_open(e));
        if (object_menu)
            e->menu_handler = QObject::connect(object_menu, &QMenu::aboutToShow, win, [e] { object_menu_opening(e); });
        driver_set_context_menu(e->overlay, [w](QPoint) { return overlay_menu(w); });
        win->setWindowTitle(editor_window_title(gi));
        rightmenu_clear(e);
        carbon_editor_layout(w);
        place_editor_window(win);
        if (prefgetnint("graph_editor", "maximized", 0) == 1) win->showMaximized();
        e->overlay->setFocus();
        return done(1);
    }
    if (!is_gi_saved(gi)) return done(0);
    // A maximized editor is kept as maximized, with the size it has when it is not.
    const bool maximized = win->isMaximized();
    QSize now = maximized ? win->normalGeometry().size() : win->size();
    if (drawer_open(e)) now.rwidth() -= e->drawer_w;
    unmaximize_window(win);
    if (e->closing) win->hide();
    _gedi_clear_selection(gi);
    gi->editor_on = 0;
    gi->overlay = nullptr;
    if (e->overlay) {
        driver_set_context_menu(e->overlay, [](QPoint) -> QMenu* { return nullptr; });
        e->overlay->deleteLater();
        e->overlay = nullptr;
    }
    enable_menus(false);
    if (QToolButton* b = button(w, 10)) b->setEnabled(true);
    change_undo(gi, true, 0, "");
    change_undo(gi, false, 0, "");
    show_drawer(e, false);
    destroy_graph_drawer(e);
    if (e->tbt) {
        e->tbt->detach();
        e->tbt->deleteLater();
        e->tbt = nullptr;
    }
    e->ed_w = now.width(), e->ed_h = now.height();
    // Back to its size and, where the editor was moved in to stand on the screen, its place.
    if (e->before.isValid()) place_window_frame(win, QRect(e->before_at, e->before.grownBy(wm_frame_margins(win))), layout_visible_screen());
    gph_show_toolbars(gi, 0);
    keep_graph_clear(w);
    gi_stop_timers(gi);
    e->busy_timer.stop();
    e->shift_timer.stop();
    gi->ge_busyticks = 0;
    QObject::disconnect(e->menu_handler);
    char title[64];
    gi_create_winname(title, gi->name);
    win->setWindowTitle(QString::fromUtf8(title));
    rightmenu_clear(e);
    prefsavenint("graph_editor", "width", e->ed_w);
    prefsavenint("graph_editor", "height", e->ed_h);
    prefsavenint("graph_editor", "maximized", maximized ? 1 : 0);
    sstate = e->oldsstate;
    if (e->modal) make_nexum_modal(false, false);
    e->modal = false;
    set_toolbar_mode(gi);
    return done(1);
}

bool handle_graph_hicommands(ginfo* gi, const std::string& c)
{
    const std::string n = gi->name;
    for (const auto& [id, mode] : mode_commands)
        if (c == id) {
            gi->ge_mode = mode;
            send_modechange_cmd(gi, ge_visible());
            set_toolbar_mode(gi);
            return true;
        }
    if (c == "undo" || c == "redo") run_line(c == "undo" ? "gr_undo" : "gr_redo");
    else if (c == "UlkA") run_line("." + n + ".UnlockAll");
    else if (c == "ediG") edit_graph_cb(gi, gi->editor_on ? 0 : 1);
    else if (c == "dSel") send_clearselection_cmd(gi, ge_visible());
    else if (c == "PROP") gr_properties_cb(gi);
    else if (c == "objB") {
        carbon_editor* e = ed_of(gi);
        if (!e || !e->drawer) return true;
        const bool open = !drawer_open(e);
        carbon::gPrefs.showBrowser = open ? 1 : 0;
        show_drawer(e, open);
        carbon_editor_layout(e->w);
    } else if (c == "RnGr") gedishowdialog(gi, "gr_ed_rename", n.c_str());
    else if (c == "ApSc") gedishowdialog(gi, "gr_ed_scheme", n.c_str());
    else if (c == "GTit" || c == "GSiz" || c == "GAsp" || c == "GReg" || c == "GCom") {
        const char* tab = c == "GTit" ? "title" : c == "GSiz" ? "size" : c == "GAsp" ? "aspect" : c == "GReg" ? "region" : "organization";
        select_and_open(gi, n, "gr_ed_" + str_of(n + "._dialog"), n + " MODE(" + tab + ")");
    } else if (c == "GPlR" || c == "GRef") {
        const std::string o = n + ".plotregion1";
        select_and_open(gi, o, "gr_ed_" + str_of(o + ".dialog"), c == "GRef" ? o + " MODE(refline)" : o);
    } else if (c == "GLeg") select_and_open(gi, n + ".legend", "gr_ed_legend", n + ".legend");
    else if (c == "GXax" || c == "GYax") {
        const std::string o = n + (c == "GXax" ? ".xaxis1" : ".yaxis1");
        select_and_open(gi, o, "gr_ed_axis", o);
    } else return false;
    return true;
}
