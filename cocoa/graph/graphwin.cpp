// cocoa/graph/graphwin.cpp: graph windows of nexum64: the view of an instance's kept image,
// the controller (toolbar, fitting to the graph, focus order, closing) and the engine's
// window hooks.
#include "gui/shell/graph/graphwin.h"

#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QSettings>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWindow>

#include "cocoa/graph/grapheditor.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/gio.h"
#include "graphics/display_list/translator_state.h"
#include "graphics/editor/gedi.h"
#include "graphics/editor/tbt.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/menus.h"
#include "gui/panels.h"
#include "gui/services.h"
#include "gui/shell/app/controller.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/app/menudelegates.h"
#include "gui/shell/app/toolbar.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/toolwidgets.h"

void save_last_recording();

namespace {

std::vector<NXGraphWindowController*> controllers;   // focus order, front first
// Windows that asked to come forward while the application was hidden, in the order they asked.
std::vector<NXGraphWindowController*> hidden_graph_list;
bool resetting = false;
// The graph windows' frame, kept under one name by one window at a time: the first one made
// while no other holds it. It opens at that frame when no graph window is open, and its moves
// and resizes are kept (not the graph editor's size); a reset forgets the frame and the holder.
const char* const frame_key = "NSWindow Frame GraphWindow";
NXGraphWindowController* frame_holder = nullptr;

// What a graph window keeps clear of when it can: the main windows that stand above it (the
// Command window, brought forward after each command, and the toolbar palette), and the title
// bars of the other windows that it would hide whole, standing over all of their width in its
// column.
std::vector<QRect> graph_obstacles(const QWidget* self, const QRect& column, bool title_bars = true)
{
    std::vector<QRect> out;
    const std::vector<const QWidget*> above = {NXCommandWindowController::sharedInstance(), NXMainToolbarController::existing()};
    for (const QWidget* w : above)
        if (w && w->isVisible()) out.push_back(window_frame(w));
    if (title_bars)
        for (const QRect& t : title_bars_within(self, column, above)) out.push_back(t);
    return out;
}

bool meets_any(const QRect& frame, const std::vector<QRect>& above)
{
    return std::any_of(above.begin(), above.end(), [&](const QRect& a) { return a.intersects(frame); });
}

// The next place of a cascade: a title bar of 22 points down and right; a window of that whole size
// that would leave the visible screen there starts again at its top left.
QPoint cascade_point(QPoint from, QSize whole) { return cascade_next(from, whole, layout_visible_screen(), pt_to_px(22)); }

// A temporary file of the process, removed when the holder goes.
struct scratch_file {
    std::string path;
    explicit scratch_file(const char* suffix)
    {
        char buf[] = "/tmp/nxgraphXXXXXX";
        int fd = ::mkstemp(buf);
        if (fd >= 0) ::close(fd), ::unlink(buf);
        path = std::string(buf) + suffix;
    }
    ~scratch_file() { ::unlink(path.c_str()); }
    QByteArray bytes() const
    {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Button 7 acts on graph windows; the one going (when given) no longer counts.
void update_toolbar_button(const ginfo* going = nullptr)
{
    const bool any = std::any_of(graph_list.begin(), graph_list.end(), [going](ginfo* g) { return g != going; });
    enable_toolbar_button(7, graphics && any ? 1 : 0);
}

}  // namespace

// ---- the Window menu's graph part --------------------------------------------------------------------

void gi_addmenu(ginfo* gi, const QString& title)
{
    window_menu_set_entry(window_list_menu(QStringLiteral("Graph")), gi, title, [gi] {
        if (auto* c = graph_controller(gi)) c->focusWindow();
    });
}

void gi_delmenu(ginfo* gi) { window_menu_remove_entry(window_list_menu(QStringLiteral("Graph")), gi); }

QStringList graph_window_menu_titles() { return window_menu_titles(window_list_menu(QStringLiteral("Graph"))); }

const std::vector<NXGraphWindowController*>& graph_window_list() { return controllers; }

NXGraphWindowController* graph_controller(ginfo* gi)
{
    return gi ? static_cast<NXGraphWindowController*>(gi->window) : nullptr;
}

// ---- the view ---------------------------------------------------------------------------------------

NXGraphViewQt::NXGraphViewQt(NXGraphWindowController* owner, ginfo* gi) : owner_(owner), gi_(gi)
{
    setObjectName("view");
    setMinimumSize(1, 1);
    setRender([this](unsigned char* d, int w, int h, int s) { copyImage(d, w, h, s); });
    driver_set_context_menu(this, [this](QPoint) -> QMenu* {
        if (!gi_) return nullptr;
        auto* m = new QMenu("Contextual Menu", this);
        m->addAction("Save As...", [this] { owner_->saveGraphAs(true, true, false); });
        m->addAction("Copy", [this] { owner_->copyGraph(); });
        m->addSeparator();
        QAction* ed = m->addAction(gi_->editor_on ? "Stop Graph Editor" : "Start Graph Editor", [this] { owner_->toggleGraphEditor(); });
        ed->setEnabled(owner_->validateItem("toggleGraphEditor:", 0, nullptr));
        m->addSeparator();
        m->addAction("Preferences...", [] { send_action("openPreferences:", 1); });
        m->addSeparator();
        m->addAction("Print...", [this] { owner_->printDocument(true); });
        return m;
    });
}

void NXGraphViewQt::copyImage(unsigned char* data, int w, int h, int stride)
{
    // Nothing shows while the graph is drawn, except what a display request asked for.
    if (!gi_ || (!gi_->drawn && !partial_)) return;
    gi_view* v = gi_view_of(gi_);
    if (!v || !v->surface || v->offscreen) return;
    cairo_surface_flush(v->surface);
    const unsigned char* src = cairo_image_surface_get_data(v->surface);
    if (!src) return;
    const int sstride = cairo_image_surface_get_stride(v->surface);
    const int rows = std::min(h, v->height), cols = std::min(w, v->width);
    for (int y = 0; y < rows; ++y)
        std::memcpy(data + static_cast<size_t>(y) * stride, src + static_cast<size_t>(y) * sstride,
                    static_cast<size_t>(cols) * 4);
}

void NXGraphViewQt::resizeEvent(QResizeEvent* e)
{
    NXGraphView::resizeEvent(e);
    if (!gi_) return;
    gi_->view_size[0] = width();
    gi_->view_size[1] = height();
    int vw = 0, vh = 0;
    gi_get_view_bounds(gi_, &vw, &vh);
    // A new size replays the list once into an image of that size; a graph still being drawn
    // takes the size at its next picture.
    if (gi_->drawn && (vw != width() || vh != height())) {
        ++replays_;
        gi_onwm_size(gi_);
    }
    invalidate();
}

void NXGraphViewQt::mousePressEvent(QMouseEvent* e)
{
    press_ = e->position().toPoint();
    pressed_ = e->button() == Qt::LeftButton;
    dragging_ = false;
}

void NXGraphViewQt::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_ || dragging_ || !gi_ || !gi_->drawn) return;
    QPoint d = e->position().toPoint() - press_;
    if (std::abs(d.x()) <= 15 && std::abs(d.y()) <= 15) return;
    dragging_ = true;
    QByteArray pdf = graph_pdf_bytes(gi_, true), tiff = graph_tiff_bytes(gi_), png = graph_bitmap_bytes(gi_, 30);
    if (pdf.isEmpty()) return;
    auto* mime = new QMimeData;
    mime->setData("application/pdf", pdf);
    if (!tiff.isEmpty()) mime->setData("image/tiff", tiff);
    if (!png.isEmpty()) mime->setData("image/png", png);
    if (driver_on()) {
        driver_emit("@@ drag pdf tiff png");
        delete mime;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

void NXGraphViewQt::mouseReleaseEvent(QMouseEvent*) { pressed_ = dragging_ = false; }

// ---- the controller ---------------------------------------------------------------------------------

NXGraphWindowController::NXGraphWindowController(ginfo* gi) : QWidget(nullptr, Qt::Window), gi_(gi)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    gi->window = this;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    toolbar_ = new QToolBar("Graph Toolbar", this);
    toolbar_->setObjectName("Graph Toolbar");
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar_->setIconSize(QSize(24, 24));
    lay->addWidget(toolbar_);
    auto* row = new QWidget(this);
    auto* across = new QHBoxLayout(row);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(0);
    palette_slot_ = new QWidget(row);
    auto* slot = new QVBoxLayout(palette_slot_);
    slot->setContentsMargins(0, 0, 0, 0);
    palette_slot_->hide();
    across->addWidget(palette_slot_);
    view_ = new NXGraphViewQt(this, gi);
    across->addWidget(view_, 1);
    lay->addWidget(row, 1);
    // The Graph and Object menus are this window's own.
    show_window_menus(this, "graph");
    give_menu_bar(this);
    ge_install_hooks();
    setupToolbar();
    registerEditorActions();
    register_action(this, "saveDocument:", {[this](int) { saveGraphAs(true, true, false); }, nullptr});
    register_action(this, "saveDocumentAs:", {[this](int) { saveGraphAs(true, true, false); }, nullptr});
    register_action(this, "printDocument:", {[this](int) { printDocument(true); }, nullptr});
    register_action(this, "copy:", {[this](int) { copyGraph(); }, nullptr});
    register_action(this, "performZoom:", {[this](int) { zoom(); }, nullptr});
    driver_set_window_frame(
        this,
        [this] {
            QRect g = frameGeometry();
            QRectF f = flipRect(QRectF(g));
            return std::vector<int>{int(f.x()), int(f.y()), g.width(), g.height()};
        },
        [this](int w, int h) {
            QSize c = getConstrainedWindowSize(QSize(w, h));
            resize(c - (frameGeometry().size() - size()));
        });
    application_unhide_add(&NXGraphWindowController::showHiddenGraphs);
    // The first window at the default size, a graph of 550 by 400 points below the window's menu bar
    // and toolbar, later ones cascaded from the front one.
    resize(pt_to_px(550), pt_to_px(400) + toolbar_->sizeHint().height() + window_menu_bar(this)->sizeHint().height());
    QRect stored;
    const QRect vis = layout_visible_screen();
    if (stored_frame_default(frame_key, &stored)) {
        place_window_frame(this, stored, vis);
        // A later one at the same frame, then clear of the windows open (sizeGraphWindowAndDisplay).
        if (!controllers.empty()) asked_ = window_frame(this);
    } else {
        // At the bottom right of the visible screen, clear of the title bars of the windows that
        // open at the top and in the middle of it; once sized to its graph, it moves clear of the
        // windows that come above it and of the title bars of the graph windows open there
        // (sizeGraphWindowAndDisplay), so a later one stands offset from the first.
        const QSize whole = size().grownBy(wm_frame_margins(this));
        asked_ = QRect(vis.bottomRight() - QPoint(whole.width() - 1, whole.height() - 1), whole);
        place_window_frame(this, asked_, vis, true);
    }
    if (!frame_holder) frame_holder = this;
    controllers.push_back(this);
}

void NXGraphWindowController::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (frame_holder == this && isVisible() && !editorOn()) store_frame_default(frame_key, this);
}

void NXGraphWindowController::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (frame_holder == this && isVisible() && !editorOn()) store_frame_default(frame_key, this);
}

void NXGraphWindowController::setupToolbar()
{
    struct item { const char* id; const char* tip; const char* action; bool now; const char* image; };
    static const item items[] = {
        {"Open", "Open Graph", "openGraph:", true, "open24"},
        {"Save", "Save Graph", "saveDocument:", true, "save24"},
        {"Print", "Print Graph", "printDocument:", true, "print24"},
        {"Copy", "Copy Graph", "copy:", true, "copy24"},
        {"Rename Graph", "Rename Graph", "renameGraphAction:", true, "renamegraph24"},
        {nullptr, nullptr, nullptr, false, nullptr},
        {"Edit Graph", "Start Graph Editor", "toggleGraphEditor:", false, "grapheditor24"},
        {"Show Graph Browser", "Show Graph Browser", "toggleObjectBrowser:", false, "objectbrowser24"},
        {"Deselect Object", "Deselect Object", "deselectObjectAction:", false, "deselect24"},
        {"Undo", "Undo", "undo:", false, "undo24"},
        {"Redo", "Redo", "redo:", false, "redo24"},
        {nullptr, nullptr, nullptr, false, nullptr},
        {"Record", "Start Recording", "recordAction:", false, "record24"},
        {"Pause", "Pause Recording", "pauseAction:", false, "pause24"},
        {"Play", "Play Recording", "playAction:", false, "play24"},
    };
    for (const item& it : items) {
        if (!it.id) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* a = toolbar_->addAction(QString::fromUtf8(it.id));
        a->setToolTip(QString::fromUtf8(it.tip));
        a->setProperty("nx_action", QString::fromUtf8(it.action));
        QPixmap icon = toolbar_image(it.image);
        if (!icon.isNull()) a->setIcon(QIcon(icon));
        // The editor and recording items act once the editor runs.
        a->setEnabled(it.now);
        std::string act = it.action;
        if (act == "recordAction:" || act == "pauseAction:" || act == "toggleObjectBrowser:") a->setCheckable(true);
        if (act == "playAction:") a->setMenu(playMenu());
        // The window's own action, validated as a menu item is.
        QObject::connect(a, &QAction::triggered, this, [this, act] {
            if (!validateItem(act, 0, nullptr)) {
                if (act == "recordAction:" || act == "pauseAction:") syncRecordToolbarItem();
                return;
            }
            if (act == "toggleObjectBrowser:") toggleObjectBrowser(true);
            else if (auto own = own_.find(act); own != own_.end()) own->second(0);
            else send_action(act, 0);
            validateToolbar();
        });
        if (QWidget* b = toolbar_->widgetForAction(a)) b->setObjectName(QString::fromUtf8(it.id));
    }
}

QSize NXGraphWindowController::chrome() const
{
    return frameGeometry().size() - view_->size();
}

void NXGraphWindowController::sizeGraphWindowAndDisplay(bool focus)
{
    const double px = gi_->page_xsize, py = gi_->page_ysize;
    if (px > 0 && py > 0 && !zoomed_) {
        const double r = py / px;
        const QSize c = chrome();
        const double w = view_->width(), h = view_->height();
        const double d = std::sqrt(w * w + h * h);
        const double W = d / std::sqrt(r * r + 1), H = r * W;
        if (std::abs(int(w - W)) > 1 || std::abs(int(h - H)) > 1 || asked_.isValid()) {
            // The top-left stays, unless the frame would leave the screen there, or a window at
            // its default place or clear of what it keeps clear of would meet it: it then moves
            // up, or shrinks where the screen holds it so no other way, to be clear of it. A
            // window not yet framed stands where its frame was asked.
            const QPoint topleft = asked_.isValid() ? asked_.topLeft() : frameGeometry().topLeft();
            const QRect old(topleft, size().grownBy(wm_frame_margins(this)));
            const bool was_clear = asked_.isValid() || !meets_any(old, graph_obstacles(this, old));
            resize(QSize(int(W), int(H)) + c - (frameGeometry().size() - size()));
            const QSize whole = size().grownBy(wm_frame_margins(this));   // framed or not yet
            const QRect vis = layout_visible_screen();
            QRect frame = fit_inside(QRect(topleft, whole), vis);
            if (was_clear) frame = clearFrame(frame, vis, r);
            // The frame's place (before the manager frames a shown window, its inside's would be
            // taken for the frame's).
            place_window_frame(this, frame, vis, true);
            asked_ = QRect();
        }
    }
    if (focus) focusWindow();
}

QRect NXGraphWindowController::clearFrame(const QRect& frame, const QRect& vis, double r, bool title_bars)
{
    const std::vector<QRect> above = graph_obstacles(this, frame, title_bars);
    if (!meets_any(frame, above)) return frame;
    const QRect clear = clear_of(frame, vis, above, frame.height() * 2 / 3);
    if (clear.size() == frame.size()) return clear;
    // As tall as the gap, as wide as the graph's shape then is.
    const QSize around = frame.size() - view_->size();
    const int vh = clear.height() - around.height(), vw = int(vh / r);
    resize(QSize(vw, vh) + around - (frame.size() - size()));
    return QRect(clear.right() - (vw + around.width()) + 1, clear.top(), vw + around.width(), clear.height());
}

QSize NXGraphWindowController::getConstrainedWindowSize(QSize p) const
{
    const QSize c = chrome();
    const double px = gi_ && gi_->page_xsize > 0 ? gi_->page_xsize : 5.5;
    const double py = gi_ && gi_->page_ysize > 0 ? gi_->page_ysize : 4.0;
    if (p.width() > p.height()) {
        const int ch = p.height() - c.height();
        return QSize(int(ch * px / py) + c.width(), p.height());
    }
    const int cw = p.width() - c.width();
    return QSize(p.width(), int(cw * py / px) + c.height());
}

void NXGraphWindowController::zoom()
{
    zoomed_ = true;
    const QRect z = NXWindowController::standardFrameFor(layout_visible_screen());
    const QSize chrome = frameGeometry().size() - size();
    QSize whole = getConstrainedWindowSize(z.size());
    // A graph wider than the screen's shape at the screen's height takes its width instead.
    if (whole.width() > z.width()) whole = getConstrainedWindowSize(QSize(z.width(), z.width()));
    move(z.topLeft());   // a window's pos() is its frame's
    resize(whole - chrome);
}

void NXGraphWindowController::focusWindow()
{
    if (application_is_hidden()) {
        // Brought forward once the application is shown again, in the order they asked.
        hidden_graph_list.erase(std::remove(hidden_graph_list.begin(), hidden_graph_list.end(), this),
                                hidden_graph_list.end());
        hidden_graph_list.push_back(this);
        controllers.erase(std::remove(controllers.begin(), controllers.end(), this), controllers.end());
        controllers.insert(controllers.begin(), this);
        return;
    }
    if (resetting || is_nexum_modal()) return;
    if (!batchmode) {
        // A graph drawn into a minimized window shows it again.
        unminimize_window(this);
        show();
        raise();
        activateWindow();
    }
    controllers.erase(std::remove(controllers.begin(), controllers.end(), this), controllers.end());
    controllers.insert(controllers.begin(), this);
}

void NXGraphWindowController::changeEvent(QEvent* e)
{
    // The items that need the key window follow it.
    if (e->type() == QEvent::ActivationChange && gi_ && !closing_) validateToolbar();
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && gi_ && !resetting) {
        controllers.erase(std::remove(controllers.begin(), controllers.end(), this), controllers.end());
        controllers.insert(controllers.begin(), this);
        gi_focus(gi_);
        // The editor follows the key window: the graph object is told when another graph was its.
        if (gi_->editor_on) {
            cls_key k = cls_keyofnm("._Gr_Global.edit_graph");
            const char* edited = k == nullkey ? nullptr : cls_get_str(k);
            if (!edited || std::strcmp(edited, gi_->name) != 0) {
                send_openeditor_cmd(gi_, ge_visible());
                send_browseropen_cmd(gi_, false);
            }
        }
    }
    QWidget::changeEvent(e);
}

void NXGraphWindowController::keyPressEvent(QKeyEvent* e)
{
    // Typing in a graph window goes to the Command window.
    NXCommandView::commandViewKeyDown(e);
}

void NXGraphWindowController::closeEvent(QCloseEvent* e)
{
    if (closing_) {
        e->accept();
        return;
    }
    // A graph still being drawn cannot go, nor one whose editor is at work.
    if (!gi_ || !gi_->drawn || gi_->ge_busy) {
        e->ignore();
        return;
    }
    // The editor stops first; a save question it asks decides whether the window goes.
    closeAfterEdit_ = true;
    if (gi_->editor_on) {
        inCloseEvent_ = true;
        setupGraphEditor(false);
        inCloseEvent_ = false;
        if (!gi_ || closing_) {
            e->accept();
            return;
        }
        if (gi_->editor_on || !closeAfterEdit_) {
            closeAfterEdit_ = false;
            e->ignore();
            return;
        }
    }
    closeAfterEdit_ = false;
    e->accept();
    destroyGraphWindow(false);
}

void NXGraphWindowController::destroyGraphWindow(bool engine_closed)
{
    if (!gi_) return;
    ginfo* gi = gi_;
    closing_ = true;
    stopEditorNow();
    save_last_recording();
    hide();
    view_->detach();
    // The driver keeps its hooks by address; a later widget there must not reach this one.
    driver_set_context_menu(view_, [](QPoint) -> QMenu* { return nullptr; });
    driver_set_window_frame(this, nullptr, nullptr);
    gi_ = nullptr;
    if (frame_holder == this) frame_holder = nullptr;
    controllers.erase(std::remove(controllers.begin(), controllers.end(), this), controllers.end());
    hidden_graph_list.erase(std::remove(hidden_graph_list.begin(), hidden_graph_list.end(), this),
                            hidden_graph_list.end());
    gi_delmenu(gi);
    gi->window = nullptr;
    if (!engine_closed) gi_onwm_destroy(gi);
    update_toolbar_button(engine_closed ? gi : nullptr);
    deleteLater();
}

void NXGraphWindowController::showHiddenGraphs()
{
    std::vector<NXGraphWindowController*> waiting;
    waiting.swap(hidden_graph_list);
    if (waiting.empty()) return;
    QPoint at = waiting.front()->pos();
    for (auto* c : waiting) {
        c->move(at);
        at = cascade_point(at, c->frameGeometry().size());
        if (!batchmode) {
            c->show();
            c->raise();
            c->activateWindow();
        }
        controllers.erase(std::remove(controllers.begin(), controllers.end(), c), controllers.end());
        controllers.insert(controllers.begin(), c);
    }
}

const std::vector<NXGraphWindowController*>& hidden_graph_window_list() { return hidden_graph_list; }

void NXGraphWindowController::resetUsingDefaults()
{
    // Whatever the reset, the kept frame is forgotten, and no window open now keeps it again (the
    // window manager's answers to the layout below would); the windows are laid out again.
    user_defaults().remove(QString::fromLatin1(frame_key));
    user_defaults().sync();
    frame_holder = nullptr;
    resetting = true;
    QPoint at;
    bool first = true;
    const QRect vis = layout_visible_screen();
    for (auto* c : controllers) {
        QSize s = c->getConstrainedWindowSize(QSize(pt_to_px(550), pt_to_px(400)));
        c->resize(s - (c->frameGeometry().size() - c->size()));
        if (first) {
            at = vis.center() - QPoint(s.width() / 2, s.height() / 2);
            first = false;
        } else {
            at = cascade_point(at, s);
        }
        // Clear of the Command window and the toolbar, as a new graph window is placed (the
        // others, laid out in turn, are no obstacles).
        const ginfo* gi = c->gi();
        const double r = gi && gi->page_xsize > 0 && gi->page_ysize > 0 ? gi->page_ysize / gi->page_xsize : 4.0 / 5.5;
        const QRect frame = c->clearFrame(fit_inside(QRect(at, s), vis), vis, r, false);
        place_window_frame(c, frame, vis, true);
    }
    resetting = false;
}

// ---- the engine's hooks ---------------------------------------------------------------------------

namespace {
// While the editor runs the window is titled as the editor's.
QString window_title(const ginfo* gi, const char* title)
{
    if (gi->editor_on) return QStringLiteral("Graph Editor (%1)").arg(QString::fromUtf8(gi->name));
    return QString::fromUtf8(title);
}
}  // namespace

void gwin_show(ginfo* gi, const char* title)
{
    auto* c = graph_controller(gi);
    const bool made = !c;
    if (made) c = new NXGraphWindowController(gi);
    c->setWindowTitle(window_title(gi, title));
    gi_addmenu(gi, QString::fromUtf8(title));
    c->validateToolbar();
    if (made) {
        if (!batchmode) c->show();
        c->sizeGraphWindowAndDisplay(false);
        c->focusWindow();
        gi->view_size[0] = c->graphView()->width();
        gi->view_size[1] = c->graphView()->height();
    }
    update_toolbar_button();
}

void gwin_retitle(ginfo* gi, const char* title)
{
    if (auto* c = graph_controller(gi)) c->setWindowTitle(window_title(gi, title));
    gi_addmenu(gi, QString::fromUtf8(title));
}

void gwin_forward(ginfo* gi)
{
    if (auto* c = graph_controller(gi)) c->focusWindow();
}

void gwin_close(ginfo* gi)
{
    if (auto* c = graph_controller(gi)) c->destroyGraphWindow(true);
    gi_delmenu(gi);
    update_toolbar_button(gi);
}

void gwin_paint(ginfo* gi)
{
    auto* c = graph_controller(gi);
    if (!c) return;
    c->graphView()->showPartial();
    c->graphView()->invalidate();
    c->graphView()->repaint();
}

// ---- exports ----------------------------------------------------------------------------------------

QByteArray graph_pdf_bytes(ginfo* gi, bool copying)
{
    scratch_file f(".pdf");
    if (rewind_gio(&gi->gio)) return QByteArray();
    gi->copying = copying ? 1 : 0;
    const int rc = savetopdf(gi, &gi->gio, f.path.c_str());
    gi->copying = 0;
    return rc == 0 ? f.bytes() : QByteArray();
}

QByteArray graph_tiff_bytes(ginfo* gi) { return graph_bitmap_bytes(gi, 31); }

QByteArray graph_bitmap_bytes(ginfo* gi, int code)
{
    scratch_file f(code == 30 ? ".png" : ".tif");
    int w = 0, h = 0;
    gi_get_view_bounds(gi, &w, &h);
    // The magnifications of the picture-export scheme, which a copy uses.
    const gsch_picture_prefs& pic = gsch_wmf;
    const double m = pic.mag > 0 ? pic.mag / 100.0 : 1.0;
    const double xm = pic.xmag > 0 ? pic.xmag / 100.0 : 1.0, ym = pic.ymag > 0 ? pic.ymag / 100.0 : 1.0;
    const int tw = std::max(1, int(std::lround(w * m * xm))), th = std::max(1, int(std::lround(h * m * ym)));
    if (rewind_gio(&gi->gio)) return QByteArray();
    return savetobitmap(gi, f.path.c_str(), tw, th, code) == 0 ? f.bytes() : QByteArray();
}

bool gi_to_clipboard(ginfo* gi)
{
    if (!gi || !gi->window) return false;
    int32_t saved[4];
    std::memcpy(saved, gi->bounds, sizeof saved);
    QByteArray pdf = graph_pdf_bytes(gi, true), tiff = graph_tiff_bytes(gi), png = graph_bitmap_bytes(gi, 30);
    std::memcpy(gi->bounds, saved, sizeof saved);
    if (pdf.isEmpty()) return false;
    clipboard_set(QString(), QString(), pdf, tiff, png);
    return true;
}

void NXGraphWindowController::copyGraph() { gi_to_clipboard(gi_); }
