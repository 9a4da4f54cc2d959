// carbon/graph/graphwin.cpp: nexum-carbon's graph windows: the record of kind 5, its bars and
// view, sizing to the graph, the Graph submenu entries and the engine's window hooks.
#include "carbon/graph/graphwin.h"
#include "carbon/print/print.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <QApplication>
#include <QStringList>
#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QEvent>
#include <QKeyEvent>
#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "carbon/app/prefs.h"
#include "carbon/cmdwin/cmdwin.h"
#include "carbon/controls/ctlbase.h"
#include "carbon/graph/editorwin.h"
#include "carbon/graph/gtext.h"
#include "carbon/graph/pict.h"
#include "carbon/menus/menubar.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/translator.h"
#include "graphics/display_list/translator_state.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/graphview.h"
#include "gui/screen.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/app/toolbar.h"
#include "gui/toolwidgets.h"

using carbon_graph::qd_rect;

namespace {

std::vector<graph_window*>& records()
{
    static std::vector<graph_window*> r;   // made order; the window system keeps the stacking
    return r;
}

// Window-local size of the whole window.
qd_rect local_rect(const graph_window* w) { return {0, 0, w->wi.window->height(), w->wi.window->width()}; }

void update_graph_button()
{
    enable_toolbar_button(7, graphics && !carbon_graph_windows().empty() ? 1 : 0);
}

// Copies the instance's kept image; nothing while the graph is drawn unless a display request asked.
void copy_image(graph_window* w, unsigned char* data, int width, int height, int stride)
{
    if (!w->resize_snapshot.isNull()) {
        // DrawResize: the kept picture stretched over the view.
        QImage into(data, width, height, stride, QImage::Format_ARGB32_Premultiplied);
        into.fill(Qt::white);
        QPainter p(&into);
        p.drawImage(QRect(0, 0, width, height), w->resize_snapshot);
        return;
    }
    ginfo* gi = w->gi;
    if (!gi || (!gi->drawn && !w->partial)) return;
    gi_view* v = gi_view_of(gi);
    if (!v || !v->surface || v->offscreen) return;
    cairo_surface_flush(v->surface);
    const unsigned char* src = cairo_image_surface_get_data(v->surface);
    if (!src) return;
    const int sstride = cairo_image_surface_get_stride(v->surface);
    const int rows = std::min(height, v->height), cols = std::min(width, v->width);
    for (int y = 0; y < rows; ++y)
        std::memcpy(data + size_t(y) * stride, src + size_t(y) * sstride, size_t(cols) * 4);
}

// A new view size replays the list once into an image of that size; a graph still being drawn
// takes the size at its next picture; size events while the window is made are ignored.
void view_resized(graph_window* w)
{
    ginfo* gi = w->gi;
    if (!gi || w->creating) return;
    gi->view_size[0] = w->view->width();
    gi->view_size[1] = w->view->height();
    int vw = 0, vh = 0;
    gi_get_view_bounds(gi, &vw, &vh);
    if (gi->drawn && (vw != w->view->width() || vh != w->view->height())) {
        ++w->replays;
        gi_onwm_size(gi);
    }
    w->view->invalidate();
}

// The view: a press dragged past 15 pixels hands the graph out as PDF.
class graph_view : public NXGraphView {
public:
    graph_view(graph_window* w, QWidget* parent) : NXGraphView(parent), w_(w) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        press_ = e->position().toPoint();
        pressed_ = e->button() == Qt::LeftButton;
        dragging_ = false;
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!pressed_ || dragging_ || !w_->gi || !w_->gi->drawn) return;
        const QPoint d = e->position().toPoint() - press_;
        if (std::abs(d.x()) <= 15 && std::abs(d.y()) <= 15) return;
        dragging_ = true;
        const std::string pdf = gi_to_pdfdata(w_->gi);
        if (pdf.empty()) return;
        if (driver_on()) {
            driver_emit("drag pdf");
            return;
        }
        auto* mime = new QMimeData;
        mime->setData("application/pdf", QByteArray(pdf.data(), int(pdf.size())));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // The drag shows the graph as the window does.
        const bool kept = !w_->resize_snapshot.isNull();
        if (!kept) CreateResize(w_);
        if (!w_->resize_snapshot.isNull()) drag->setPixmap(QPixmap::fromImage(w_->resize_snapshot));
        drag->exec(Qt::CopyAction | Qt::MoveAction);
        if (!kept) w_->resize_snapshot = QImage();
    }
    void mouseReleaseEvent(QMouseEvent*) override { pressed_ = dragging_ = false; }

private:
    graph_window* w_;
    QPoint press_;
    bool pressed_ = false, dragging_ = false;
};

// Set while ResetGraphWindow places the windows, whose places are not the user's.
bool resetting = false;
// Set once the saved graph rectangle follows a window moved or sized after it was made.
bool frame_chosen = false;

// The frames of the windows that come above a graph window: the Command window, brought forward
// after each command, and the toolbar.
std::vector<QRect> frames_above()
{
    std::vector<QRect> out;
    for (int kind : {carbon::wk_command, carbon::wk_toolbar})
        if (QWidget* o = MyGetFrontMostWindowOfKind(kind); o && o->isVisible()) out.push_back(window_frame(o));
    return out;
}

// The window's own events: resizes lay out and replay once, a close asks first.
class window_events : public QObject {
public:
    explicit window_events(graph_window* w) : QObject(w->wi.window), w_(w) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != w_->wi.window) return false;
        // A sized bitmap export's own resizing: not the user's, and its picture is drawn apart.
        if (w_->no_resize && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) return false;
        if ((e->type() == QEvent::Resize || e->type() == QEvent::Move) && !w_->creating && !resetting) {
            // The saved graph rectangle follows the window a user moves or sizes.
            const QRect g = w_->wi.window->geometry();
            carbon::gPrefs.windows[carbon::wk_graph].bounds = qdrect{g.top(), g.left(), g.bottom() + 1, g.right() + 1};
            frame_chosen = true;
        }
        if (e->type() == QEvent::Resize) {
            gph_layout(w_);
            // A user's resize draws the kept picture until it has stopped for a moment.
            if (e->spontaneous() && w_->resize_snapshot.isNull() && !w_->creating) CreateResize(w_);
            if (!w_->resize_snapshot.isNull()) {
                w_->resize_done->start();
                w_->view->invalidate();
            } else {
                view_resized(w_);
            }
        } else if (e->type() == QEvent::KeyPress && !(static_cast<QKeyEvent*>(e)->modifiers() & Qt::ControlModifier)) {
            // Typing in a graph window types into the Command window.
            carbon::command_window_key(static_cast<QKeyEvent*>(e));
            return true;
        } else if (e->type() == QEvent::WindowActivate && w_->gi && !w_->creating) {
            // The front graph window is the engine's top graph.
            if (!graph_list.empty() && graph_list.front() != w_->gi) gi_focus(w_->gi);
        } else if (e->type() == QEvent::Close) {
            // A graph still being drawn cannot go.
            if (w_->closing) return false;
            e->ignore();
            if (!w_->gi || !w_->gi->drawn) return true;
            // The editor stops first; a kept editor keeps the window.
            if (!carbon_editor_close(w_)) return true;
            // The window goes once its close event is over, not from inside it.
            w_->wi.window->hide();
            QPointer<QWidget> win = w_->wi.window;
            QTimer::singleShot(0, qApp, [win] {
                if (!win) return;
                for (graph_window* g : records())
                    if (g->wi.window == win) return DestroyGraphWindow(g, false);
            });
            return true;
        }
        return false;
    }

private:
    graph_window* w_;
};

QMenu* toolbar_menu(graph_window* w)
{
    auto* m = new QMenu("Toolbar", w->wi.window);
    QAction* s = m->addAction("Small Toolbar", [w] { gph_set_icon_size(w, 64); });
    QAction* l = m->addAction("Large Toolbar", [w] { gph_set_icon_size(w, 256); });
    s->setCheckable(true), l->setCheckable(true);
    s->setChecked(w->bars.icon_size == 64);
    l->setChecked(w->bars.icon_size != 64);
    return m;
}

// Outside the editor (whose overlay covers the view) the view's menu ends with starting it.
QMenu* view_menu(graph_window* w)
{
    if (!w->gi) return nullptr;
    auto* m = new QMenu("Contextual Menu", w->wi.window);
    m->addAction("Save As...", [w] { gph_save_as(w, true); });
    m->addAction("Copy", [w] { gi_to_pasteboard(w->gi); });
    m->addSeparator();
    m->addAction("Start Graph Editor", [w] { edit_graph_cb(w->gi, 1); });
    return m;
}

}  // namespace

void graph_pop_up(QMenu* m, const QPoint& global)
{
    if (!m) return;
    if (driver_on()) {
        QStringList items;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) items << a->text();
        driver_emit("popup " + items.join('|').toStdString());
        m->deleteLater();
        return;
    }
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(global);
}

void graph_context_menu(QWidget* control, std::function<QMenu*(QPoint)> build)
{
    driver_set_context_menu(control, build);
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, control,
                     [control, build](QPoint at) { graph_pop_up(build(at), control->mapToGlobal(at)); });
}

namespace {

graph_window* make_window(ginfo* gi, const char* title)
{
    auto* w = new graph_window;
    w->gi = gi;
    w->creating = true;
    MyNewWindow(&w->wi, title, carbon::wk_graph);
    w->wi.owner = gi;
    QWidget* win = w->wi.window;
    w->bar1 = new QWidget(win);
    w->bar1->setObjectName("1");
    w->bar4 = new QWidget(win);
    w->bar4->setObjectName("4");
    struct button { int id; const char* icon; bool on; };
    static const button buttons[] = {{10, "open24", true},     {11, "save24", true},   {12, "print24", true},
                                     {13, "copy24", true},     {14, "renamegraph24", true},
                                     {15, "grapheditor24", false}, {16, "objectbrowser24", false},
                                     {17, "deselect24", false}, {18, "undo24", false}, {19, "redo24", false}};
    for (const button& b : buttons) {
        auto* t = new QToolButton(w->bar1);
        t->setObjectName(QString::number(b.id));
        QPixmap icon = toolbar_image(b.icon);
        if (!icon.isNull()) t->setIcon(QIcon(icon));
        t->setEnabled(b.on);
        w->buttons.push_back(t);
    }
    QObject::connect(w->buttons[1], &QToolButton::clicked, win, [w] { gph_save_as(w, false); });
    QObject::connect(w->buttons[3], &QToolButton::clicked, win, [w] { gi_to_pasteboard(w->gi); });
    QObject::connect(w->buttons[0], &QToolButton::clicked, win, [] { send_action("openGraph:", 0); });
    QObject::connect(w->buttons[2], &QToolButton::clicked, win, [] { send_action("printDocument:", 0); });
    QObject::connect(w->buttons[4], &QToolButton::clicked, win, [] { send_action("renameGraphAction:", 0); });
    auto* view = new graph_view(w, win);
    view->setObjectName("view");
    view->setRender([w](unsigned char* d, int width, int height, int s) { copy_image(w, d, width, height, s); });
    w->view = view;
    graph_context_menu(w->bar1, [w](QPoint) { return toolbar_menu(w); });
    graph_context_menu(view, [w](QPoint) { return view_menu(w); });
    win->installEventFilter(new window_events(w));
    // A user's resize: the height decides and the width follows the graph's proportions.
    driver_set_window_frame(
        win,
        [win] {
            const QRect g = win->geometry();
            return std::vector<int>{g.x(), g.y(), g.width(), g.height()};
        },
        [w](int width, int height) { ConstrainGraphWindowResize(w, width, height); });
    register_action(win, "saveDocument:", {[w](int) { gph_save_as(w, false); }, nullptr});
    register_action(win, "saveDocumentAs:", {[w](int) { gph_save_as(w, true); }, nullptr});
    // File > Save and Save As in front of a graph save the graph, not the dataset; nothing while
    // the editor waits for the engine.
    register_action(win, "save",
                    {[w](int) {
                         if (w->gi && !w->gi->ge_busy) gph_save_as(w, false);
                     },
                     [w](int, QString* title) {
                         if (title) *title = QStringLiteral("Save Graph\u2026");
                         return w->gi && !w->gi->ge_busy && (!is_nexum_modal() || w->gi->editor_on);
                     }});
    register_action(win, "svas",
                    {[w](int) {
                         if (w->gi && !w->gi->ge_busy) gph_save_as(w, true);
                     },
                     [w](int, QString*) { return w->gi && !w->gi->ge_busy; }});
    register_action(win, "copy:", {[w](int) { gi_to_pasteboard(w->gi); }, nullptr});
    register_action(win, "performZoom:", {[w](int) { gph_zoom(w); }, nullptr});
    // Print (the bar's button and the menu item) and Page Setup.
    for (const char* id : {"printDocument:", "prnt"})
        register_action(win, id, {[w](int) { carbon::HandlePrintGraph(w->gi, true); }, nullptr});
    register_action(win, "page", {[w](int) { carbon::page_setup(&w->wi); }, nullptr});
    w->bars.scroll_bar = GetScrollBarWidth();
    w->bars.icon_size = carbon::gPrefs.graphToolbarIconSize == 64 ? 64 : 256;
    records().push_back(w);
    carbon_editor_attach(w);
    gph_layout(w);
    return w;
}

// This program's translators write pictures.
bool encode_pict(const uint32_t* px, int w, int h, std::string* out)
{
    // The picture was drawn on the port opened last; its rotated texts go with it.
    *out = carbon_graph::pict_file(reinterpret_cast<const unsigned char*>(px), w, h, w * 4, gsch_wmf.resx, gsch_wmf.resy,
                                   carbon_graph::last_pict_texts());
    return true;
}
const bool pict_translators = (tr_pict_encoder = encode_pict, true);

// "quickdraw" draws window ports without smoothing, as whole pixels, and pictures are always
// drawn so; PDF keeps smoothing.
void port_setup(ginfo* gi, cairo_t* cr)
{
    const gi_view* v = gi_view_of(gi);
    carbon_graph::pict_texts_reset(v);
    const bool image = v && v->surface && cairo_surface_get_type(v->surface) == CAIRO_SURFACE_TYPE_IMAGE;
    if (gi->pdf_export || !image || (macgphengine != 1 && !gi->copying)) {
        // Smoothed text keeps its fractional advances, as the two width rules need.
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, fo);
        cairo_font_options_destroy(fo);
        return;
    }
    gi_view_of(gi)->quickdraw = true;
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}
const bool port_hook = (gdraw_port_setup = port_setup, true);
const bool text_hook = (gdraw_text_proc = carbon_graph::carbon_draw_text, true);
// Smoothed drawing gathers a path's segments and strokes them at its end; whole-pixel drawing
// draws each segment as it comes, so both records do nothing there.
void xgdlpathbgn(ginfo* gi)
{
    const gi_view* v = gi_view_of(gi);
    if (v && !v->quickdraw) XPathBegin(gi);
}
void xgdlpathend(ginfo* gi)
{
    const gi_view* v = gi_view_of(gi);
    if (v && !v->quickdraw) XPathStroke(gi);
}
const bool path_procs = (gwin_procs.pathbgn = xgdlpathbgn, gwin_procs.pathend = xgdlpathend,
                         gwin_procs.sleep = xgdlsleep, true);
// A graph being drawn shows itself every 101st drawing step.
const bool flush_steps = (disp_graph_every = 101, true);
const bool bitmap_window = (tr_bitmap_window.begin = gph_bitmap_export_begin, tr_bitmap_window.end = gph_bitmap_export_end, true);

}  // namespace

void xgdlsleep(ginfo*, int ms)
{
    if (ms <= 0) return;
    // Whole ticks (ms · 60 / 1000, truncated); the windows keep taking events meanwhile.
    const uint32_t start = TickCount();
    const uint32_t end = start + static_cast<uint32_t>(ms / 1000 * 60 + ms % 1000 * 60 / 1000);
    for (uint32_t now = start; static_cast<int32_t>(end - now) > 0; now = TickCount()) {
        if (poll_break()) return;
        usleep(1000);
    }
}

graph_window* carbon_graph_window(const ginfo* gi)
{
    for (graph_window* w : records())
        if (w->gi == gi) return w;
    return nullptr;
}

std::vector<graph_window*> carbon_graph_windows()
{
    std::vector<graph_window*> out;
    for (QWidget* win = MyGetFrontMostWindowOfKind(carbon::wk_graph); win; win = MyGetNextWindowOfKind(win, carbon::wk_graph))
        for (graph_window* w : records())
            if (w->wi.window == win && w->gi) out.push_back(w);
    // Windows not yet stacked (hidden in batch mode) follow in the order they were made.
    for (auto it = records().rbegin(); it != records().rend(); ++it)
        if ((*it)->gi && std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
    return out;
}

carbon_graph::graph_menu& carbon_graph_menu()
{
    static carbon_graph::graph_menu m({"Bring Graph to Front", "Close All Graphs", "-"});
    return m;
}

// The Window menu's Graph submenu made again from the model: its own fixed items kept, an
// action per graph entry that brings its window forward.
void sync_graph_submenu()
{
    QMenu* m = carbon::menu_by_id(carbon::mGraphs);
    if (!m) return;
    static QMenu* known = nullptr;
    static std::vector<QAction*> fixed;
    static std::map<int, QAction*> entries;
    static std::vector<QAction*> separators;
    if (known != m) {
        known = m;
        const auto list = m->actions();
        fixed.assign(list.begin(), list.end());
        entries.clear();
        separators.clear();
    }
    for (QAction* a : m->actions()) m->removeAction(a);
    const auto& model = carbon_graph_menu();
    size_t next_fixed = 0, next_sep = 0;
    std::map<int, QAction*> kept;
    for (const auto& it : model.items) {
        QAction* a = nullptr;
        if (it.command) {
            auto e = entries.find(it.command);
            if (e != entries.end()) {
                a = e->second;
                entries.erase(e);
            } else {
                const int id = it.command;
                a = new QAction(m);
                QObject::connect(a, &QAction::triggered, m, [id] {
                    for (graph_window* w : carbon_graph_windows())
                        if (w->menu_command == id) gwin_forward(w->gi), w->wi.window->activateWindow();
                });
            }
            a->setText(QString::fromStdString(it.title));
            a->setProperty("nx_no_mnemonic", true);
            kept[it.command] = a;
        } else if (next_fixed < fixed.size() && (it.separator == fixed[next_fixed]->isSeparator())) {
            a = fixed[next_fixed++];
        } else {
            if (next_sep == separators.size()) {
                separators.push_back(new QAction(m));
                separators.back()->setSeparator(true);
            }
            a = separators[next_sep++];
        }
        m->addAction(a);
    }
    for (auto& [id, a] : entries) delete a;
    entries = std::move(kept);
}

void gph_layout(graph_window* w)
{
    QWidget* win = w->wi.window;
    // The window's menu bar across its top, the bars and the view below it.
    w->bars.menu_bar = place_window_menu_bar(win);
    const qd_rect r = local_rect(w);
    const qd_rect v = carbon_graph::gi_calc_view_bounds(r, w->bars, nullptr, nullptr);
    w->bar1->setGeometry(0, w->bars.menu_bar, r[3], w->bars.bar1_height());
    w->bar4->setGeometry(0, r[2] - w->bars.scroll_bar, r[3], w->bars.scroll_bar);
    int x = 4;
    for (QToolButton* b : w->buttons) {
        const int s = w->bars.button_size(24);
        b->setGeometry(x, (w->bars.bar1_height() - s) / 2, s, s);
        x += s + 8;
    }
    w->view->setGeometry(v[1], v[0], std::max(1, v[3] - v[1]), std::max(1, v[2] - v[0]));
    carbon_editor_layout(w);
    (void)win;
}

void gph_zoom(graph_window* w)
{
    if (!w->gi) return;
    QWidget* win = w->wi.window;
    const QRect a = layout_visible_screen();
    const QSize chrome = win->frameGeometry().size() - win->size();
    // The content's room: the available area less the frame.
    const qd_rect avail{a.top() + chrome.height(), a.left(), a.bottom() + 1, a.left() + a.width() - chrome.width()};
    const qd_rect o = carbon_graph::gph_optimum(avail, w->gi->page_xsize, w->gi->page_ysize, w->bars);
    if (w->zoomed) {
        w->zoomed = false;
        win->setGeometry(w->user_state);
        return;
    }
    w->user_state = win->geometry();
    w->zoomed = true;
    win->setGeometry(o[1], o[0], o[3] - o[1], o[2] - o[0]);
}

void ConstrainGraphWindowResize(graph_window* w, int width, int height)
{
    if (!w->gi || width < 1 || height < 1) return;
    const qd_rect r = carbon_graph::gi_calc_window_bounds({0, 0, height, width}, w->gi->page_xsize, w->gi->page_ysize, w->bars, 1);
    w->wi.window->resize(r[3] - r[1], r[2] - r[0]);
}

void gph_set_icon_size(graph_window* w, int size)
{
    // One setting for every graph window, kept in the preferences.
    if (w->bars.icon_size == size && carbon::gPrefs.graphToolbarIconSize == size) return;
    carbon::gPrefs.graphToolbarIconSize = size;
    for (graph_window* g : carbon_graph_windows()) {
        if (g->bars.icon_size == size) continue;
        g->bars.icon_size = size;
        gph_layout(g);
        view_resized(g);
    }
}

namespace {

// A new graph window, sized to its graph, moves clear of the windows that come above it. The
// first one does so at its default frame: clear of the Results window too where the screen has
// room for that, else of its title bar; at a place the user chose or the store gave, clear of the
// Command window and the toolbar only. A later one cascades a title bar down and right of the
// last one open, wrapping to a new diagonal where it would reach over the Command window, so
// that none lies exactly on another. Where no gap holds the window, it shrinks to the tallest one
// that holds two thirds of it, its width following the graph's shape.
bool meets_any(const QRect& f, const std::vector<QRect>& above)
{
    return std::any_of(above.begin(), above.end(), [&](const QRect& a) { return a.intersects(f); });
}

void place_clear_of(graph_window* w, const QRect& frame, const std::vector<QRect>& main, const std::vector<QRect>& fallback,
                    bool keep_left);

void place_clear(graph_window* w)
{
    QWidget* win = w->wi.window;
    const QMargins m = wm_frame_margins(win);
    const QRect vis = layout_visible_screen();
    QRect frame = fit_inside(QRect(win->geometry().topLeft() - QPoint(m.left(), m.top()), win->size().grownBy(m)), vis);
    std::vector<QRect> main = frames_above(), fallback = main;
    graph_window* last = nullptr;
    for (graph_window* g : records())
        if (g != w && g->wi.window && g->wi.window->isVisible() && !g->wi.window->isMinimized()) last = g;
    bool keep_left = false;
    if (last) {
        QWidget* cmd = MyGetFrontMostWindowOfKind(carbon::wk_command);
        const QRect below = cmd && cmd->isVisible() ? window_frame(cmd) : QRect();
        frame = cascade_clear_of(window_frame(last->wi.window).topLeft(), frame.size(), vis, m.top() > 0 ? m.top() : 20, below,
                                 frame.topLeft());
        keep_left = true;
    } else if (!frame_chosen && !carbon::window_bounds_stored(carbon::wk_graph)) {
        if (QWidget* r = MyGetFrontMostWindowOfKind(carbon::wk_results); r && r->isVisible()) {
            const QRect f = window_frame(r);
            main.push_back(f);
            fallback.push_back(QRect(f.left(), f.top(), f.width(), r->geometry().top() - f.top()));
        }
    }
    // A place already clear stays as it was asked.
    if (!last && !meets_any(frame, main)) return;
    place_clear_of(w, frame, main, fallback, keep_left);
}

// The window at `frame` (its whole frame) moved clear of `main`, else of `fallback`, shrunk where
// no gap holds it; a frame that meets neither stands.
void place_clear_of(graph_window* w, const QRect& frame, const std::vector<QRect>& main, const std::vector<QRect>& fallback,
                    bool keep_left)
{
    QWidget* win = w->wi.window;
    const QMargins m = wm_frame_margins(win);
    const QRect vis = layout_visible_screen();
    QRect clear = frame;
    if (meets_any(frame, main)) {
        clear = clear_of(frame, vis, main, frame.height() * 2 / 3);
        if (meets_any(clear, main)) clear = clear_of(frame, vis, fallback, frame.height() * 2 / 3);
        keep_left = keep_left && clear.size() == frame.size();
    }
    const QSize whole = win->size().grownBy(m);
    if (clear.size() != whole) {
        const QSize inside = clear.size().shrunkBy(m);
        ConstrainGraphWindowResize(w, inside.width(), inside.height());
        if (!keep_left) clear.setLeft(clear.right() - win->width() - m.left() - m.right() + 1);
        clear.setSize(win->size().grownBy(m));
    }
    place_window_frame(win, clear, vis, true);
}

}  // namespace

void show_graph(graph_window* w)
{
    ginfo* gi = w->gi;
    QWidget* win = w->wi.window;
    int ew = 0, eh = 0;
    const qd_rect v = carbon_graph::gi_calc_view_bounds(local_rect(w), w->bars, &ew, &eh);
    int W = 0, H = 0;
    if (carbon_graph::gph_keep_diagonal(v[3] - v[1], v[2] - v[0], gi->page_xsize, gi->page_ysize, &W, &H)) {
        w->was_sized = true;
        if (!w->no_resize) win->resize(W + ew, H + eh);
    }
    if (w->creating && !win->isVisible()) place_clear(w);
    if (!w->no_select_once && !batchmode) {
        // A graph drawn into a minimized window shows it again.
        unminimize_window(win);
        MyShowWindow(win);
        win->raise();
        win->activateWindow();
    }
    w->no_select_once = false;
}

void CreateResize(graph_window* w)
{
    ginfo* gi = w->gi;
    gi_view* v = gi ? gi_view_of(gi) : nullptr;
    if (!w->resize_snapshot.isNull() || !gi || !gi->drawn || !v || !v->surface || v->offscreen) return;
    cairo_surface_flush(v->surface);
    const unsigned char* src = cairo_image_surface_get_data(v->surface);
    if (!src) return;
    w->resize_snapshot = QImage(src, v->width, v->height, cairo_image_surface_get_stride(v->surface),
                                QImage::Format_ARGB32_Premultiplied).copy();
    if (!w->resize_done) {
        w->resize_done = new QTimer(w->wi.window);
        w->resize_done->setSingleShot(true);
        w->resize_done->setInterval(250);
        QObject::connect(w->resize_done, &QTimer::timeout, w->wi.window, [w] { gph_resize_completed(w); });
    }
}

void gph_resize_completed(graph_window* w)
{
    if (w->resize_snapshot.isNull()) return;
    if (w->resize_done) w->resize_done->stop();
    w->resize_snapshot = QImage();
    view_resized(w);
    w->view->invalidate();
}

void DestroyGraphWindow(graph_window* w, bool engine_closed)
{
    if (!w || !w->gi) return;
    ginfo* gi = w->gi;
    w->closing = true;
    if (w->resize_done) w->resize_done->stop();
    carbon_editor_detach(w);
    carbon_graph_menu().remove(w->menu_command);
    sync_graph_submenu();
    driver_set_context_menu(w->view, [](QPoint) -> QMenu* { return nullptr; });
    driver_set_context_menu(w->bar1, [](QPoint) -> QMenu* { return nullptr; });
    w->gi = nullptr;
    gi->window = nullptr;
    records().erase(std::remove(records().begin(), records().end(), w), records().end());
    MyDisposeWindow(&w->wi);
    delete w;
    if (!engine_closed) gi_onwm_destroy(gi);
    update_graph_button();
}

void keep_graph_clear(graph_window* w)
{
    // The place is the program's: the saved graph rectangle keeps the user's.
    const bool was = resetting;
    resetting = true;
    QWidget* win = w->wi.window;
    const std::vector<QRect> above = frames_above();
    const QMargins m = wm_frame_margins(win);
    const QRect frame =
        fit_inside(QRect(win->geometry().topLeft() - QPoint(m.left(), m.top()), win->size().grownBy(m)), layout_visible_screen());
    if (win->isVisible() && meets_any(frame, above)) place_clear_of(w, frame, above, above, false);
    resetting = was;
}

void ResetGraphWindow()
{
    auto wins = carbon_graph_windows();
    const qdrect& s = carbon::gPrefs.windows[carbon::wk_graph].bounds;
    const auto places = carbon_graph::gph_reset_places({s.top, s.left, s.bottom, s.right}, int(wins.size()));
    resetting = true;
    for (size_t i = 0; i < wins.size(); ++i) {
        graph_window* w = wins[wins.size() - 1 - i];   // back to front
        const qd_rect& p = places[i];
        w->wi.window->setGeometry(p[1], p[0], p[3] - p[1], p[2] - p[0]);
        keep_graph_clear(w);
        if (w->gi && w->gi->drawn) gi_onwm_size(w->gi);
    }
    resetting = false;
}

void gph_bitmap_export_begin(ginfo* gi, int width, int height)
{
    graph_window* w = carbon_graph_window(gi);
    if (!w || w->no_resize) return;
    QWidget* win = w->wi.window;
    w->no_resize = true;
    w->export_kept = win->size();
    w->export_shown = win->isVisible();
    win->hide();
    const int s = GetScrollBarWidth();
    win->resize(width + s + 5, height + s + 5);
}

void gph_bitmap_export_end(ginfo* gi)
{
    graph_window* w = carbon_graph_window(gi);
    if (!w || !w->no_resize) return;
    QWidget* win = w->wi.window;
    win->resize(w->export_kept);
    w->no_resize = false;
    // Shown again only if it was: a batch run's windows stay hidden.
    if (w->export_shown) MyShowWindow(win);
}

ginfo* gi_inval_win_proc(ginfo* gi, void*)
{
    graph_window* w = carbon_graph_window(gi);
    if (!w || !gi->drawn || !w->view) return nullptr;
    // Redrawn where it stands: the window does not come forward.
    w->no_select_once = true;
    ++w->replays;
    gi_redraw(gi, w->view->width(), w->view->height());
    w->no_select_once = false;
    w->view->invalidate();
    QCoreApplication::processEvents();
    return nullptr;
}

// ---- the engine's hooks ---------------------------------------------------------------------------

QString editor_window_title(const ginfo* gi) { return QStringLiteral("Graph Editor (%1)").arg(QString::fromUtf8(gi->name)); }

void gwin_show(ginfo* gi, const char* title)
{
    graph_window* w = carbon_graph_window(gi);
    const bool made = !w;
    if (made) {
        w = make_window(gi, title);
        gi->window = w->wi.window;
    }
    // A graph the editor redraws keeps the editor's title.
    w->wi.window->setWindowTitle(gi->editor_on ? editor_window_title(gi) : QString::fromUtf8(title));
    w->menu_command = carbon_graph_menu().add(w->menu_command, title);
    sync_graph_submenu();
    if (made) {
        show_graph(w);
        w->creating = false;
        gi->view_size[0] = w->view->width();
        gi->view_size[1] = w->view->height();
    }
    update_graph_button();
}

void gwin_retitle(ginfo* gi, const char* title)
{
    graph_window* w = carbon_graph_window(gi);
    if (!w) return;
    w->wi.window->setWindowTitle(QString::fromUtf8(title));
    w->menu_command = carbon_graph_menu().add(w->menu_command, title);
    sync_graph_submenu();
}

void gwin_forward(ginfo* gi)
{
    graph_window* w = carbon_graph_window(gi);
    if (!w || batchmode) return;
    unminimize_window(w->wi.window);
    MyShowWindow(w->wi.window);
    w->wi.window->raise();
}

void gwin_close(ginfo* gi)
{
    if (graph_window* w = carbon_graph_window(gi)) DestroyGraphWindow(w, true);
    update_graph_button();
}

void gwin_paint(ginfo* gi)
{
    graph_window* w = carbon_graph_window(gi);
    if (!w) return;
    w->partial = true;
    ++w->paints;
    w->view->invalidate();
    w->view->repaint();
}
