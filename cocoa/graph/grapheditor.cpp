// cocoa/graph/grapheditor.cpp: the graph editor's overlay, tool palette, timers and hooks in
// nexum64. What a gesture means and what feedback to draw is decided by graphics/editor; this file
// only hands it the events and paints what it asks for.
#include "cocoa/graph/grapheditor.h"

#include <QApplication>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/base/frontend.h"
#include "graphics/display_list/ginfo.h"
#include "graphics/editor/gedi.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/shell/app/menudelegates.h"
#include "gui/shell/graph/graphwin.h"
#include "gui/toolwidgets.h"

namespace {

NXGraphOverlayView* overlay_of(ginfo* gi) { return gi ? static_cast<NXGraphOverlayView*>(gi->overlay) : nullptr; }

// The overlay whose cursor the editor sets: the last one the mouse was in.
QPointer<NXGraphOverlayView> cursor_overlay;

// The feedback drawn straight into the overlay, antialiasing off.
class qt_painter : public ge_painter {
public:
    qt_painter(QPainter& q, int w, int h) : q_(q), w_(w), h_(h) {}
    void begin() override { q_.setRenderHint(QPainter::Antialiasing, false); }
    void end() override {}
    void rgba(double r, double g, double b, double a) override { colour_ = QColor::fromRgbF(r, g, b, a); }
    void pen(double w, bool butt) override
    {
        width_ = w;
        cap_ = butt ? Qt::FlatCap : Qt::SquareCap;
    }
    void rectangle(double x, double y, double w, double h) override { path_.addRect(x, y, w, h); }
    void move_to(double x, double y) override { path_.moveTo(x, y); }
    void line_to(double x, double y) override { path_.lineTo(x, y); }
    void stroke() override
    {
        q_.strokePath(path_, QPen(colour_, width_, Qt::SolidLine, cap_, Qt::MiterJoin));
        path_ = QPainterPath();
    }
    void fill() override
    {
        q_.fillPath(path_, colour_);
        path_ = QPainterPath();
    }
    int width() const override { return w_; }
    int height() const override { return h_; }

private:
    QPainter& q_;
    int w_, h_;
    QPainterPath path_;
    QColor colour_ = Qt::red;
    double width_ = 1;
    Qt::PenCapStyle cap_ = Qt::SquareCap;
};

void set_cursor_kind(int kind)
{
    NXGraphOverlayView* o = cursor_overlay;
    if (!o) return;
    switch (kind) {
    case 0: o->setCursor(Qt::ArrowCursor); break;
    case 1: o->setCursor(Qt::WaitCursor); break;
    case 2: o->setCursor(Qt::CrossCursor); break;
    case 3: o->setCursor(Qt::IBeamCursor); break;
    case 4: o->setCursor(Qt::SizeAllCursor); break;
    default: break;
    }
}

}  // namespace

// ---- the overlay -------------------------------------------------------------------------------------

NXGraphOverlayView::NXGraphOverlayView(QWidget* view, ginfo* gi) : QWidget(view), gi_(gi)
{
    Q_ASSERT_X(view, "NXGraphOverlayView", "NXGraphOverlayView requires a valid view to overlay.");
    setObjectName("overlay");
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(view->rect());
    view->installEventFilter(this);
    shift_.setInterval(100);
    busy_.setInterval(1000);
    QObject::connect(&shift_, &QTimer::timeout, this, [this] {
        if (gi_) gi_shiftchk(gi_, last_.x(), last_.y(), width(), height(), mods_ & Qt::AltModifier, mods_ & Qt::ShiftModifier);
    });
    QObject::connect(&busy_, &QTimer::timeout, this, [this] {
        if (gi_) gi_busy_chk(gi_);
    });
    gi->overlay = this;
    // The driver's contextual click is a right click here; it answers the menu the graph object filled.
    driver_set_context_menu(this, [this](QPoint p) -> QMenu* {
        if (!gi_) return nullptr;
        rightClick(p);
        auto* c = graph_controller(gi_);
        return c ? c->contextualMenu() : nullptr;
    });
    show();
    raise();
}

void NXGraphOverlayView::rightClick(const QPoint& p)
{
    if (auto* c = graph_controller(gi_)) c->createContextualMenu(this, mapToGlobal(p));
    gr_edit_right_click(gi_, p.x(), p.y(), width(), height());
}

NXGraphOverlayView::~NXGraphOverlayView() { detach(); }

void NXGraphOverlayView::detach()
{
    driver_set_context_menu(this, [](QPoint) -> QMenu* { return nullptr; });
    shift_.stop();
    busy_.stop();
    if (gi_ && gi_->overlay == this) gi_->overlay = nullptr;
    gi_ = nullptr;
}

void NXGraphOverlayView::setTimer(int which, bool on)
{
    QTimer& t = which == 1 ? shift_ : busy_;
    if (on) t.start();
    else t.stop();
}

bool NXGraphOverlayView::timerRunning(int which) const { return (which == 1 ? shift_ : busy_).isActive(); }

bool NXGraphOverlayView::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, e);
}

bool NXGraphOverlayView::ignored() const
{
    // A modal window of the application or of the front end (other than this editor's) holds the mouse.
    if (QApplication::activeModalWidget()) return true;
    QWidget* m = NXApp ? NXApp->nexumModalWindow() : nullptr;
    return m && m != window();
}

void NXGraphOverlayView::note(const QPoint& p, Qt::KeyboardModifiers mods)
{
    last_ = p;
    mods_ = mods;
    cursor_overlay = this;
}

void NXGraphOverlayView::paintEvent(QPaintEvent*)
{
    if (!gi_) return;
    QPainter q(this);
    qt_painter p(q, width(), height());
    ge_draw_overlay(gi_, p);
}

void NXGraphOverlayView::press(const QPoint& p, bool shift)
{
    gi_->ge_mousedown = 1;
    gr_edit_button_press(gi_, p.x(), p.y(), width(), height(), true, shift);
}

void NXGraphOverlayView::mousePressEvent(QMouseEvent* e)
{
    if (!gi_ || ignored()) return;
    const QPoint p = e->position().toPoint();
    note(p, e->modifiers());
    if (e->button() == Qt::RightButton) {
        rightClick(p);
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    firstClicked_ = true;
    press(p, e->modifiers() & Qt::ShiftModifier);
}

void NXGraphOverlayView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!gi_ || ignored() || e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    note(p, e->modifiers());
    if (firstClicked_ && gi_->ge_mode == 1) {
        gi_->ge_mousedown = 1;
        gr_edit_double_click(gi_);
        return;
    }
    firstClicked_ = false;
    press(p, e->modifiers() & Qt::ShiftModifier);
}

void NXGraphOverlayView::mouseMoveEvent(QMouseEvent* e)
{
    if (!gi_ || ignored()) return;
    const QPoint p = e->position().toPoint();
    note(p, e->modifiers());
    const bool alt = e->modifiers() & Qt::AltModifier, shift = e->modifiers() & Qt::ShiftModifier;
    if ((e->buttons() & Qt::LeftButton) && gi_->ge_mousedown) {
        if (gi_->ge_mode != 2) gi_start_shift_timer(gi_);
        gr_edit_mouse_moved(gi_, p.x(), p.y(), width(), height(), alt, shift, true, 7);
        return;
    }
    gr_edit_mouse_moved(gi_, p.x(), p.y(), width(), height(), alt, shift, false, 7);
}

void NXGraphOverlayView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!gi_ || !gi_->ge_mousedown || e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    note(p, e->modifiers());
    gi_->ge_mousedown = 0;
    gr_edit_button_release(gi_, p.x(), p.y(), width(), height(), e->modifiers() & Qt::AltModifier,
                           e->modifiers() & Qt::ShiftModifier);
}

// Keys are swallowed while the editor runs; only the modifiers are noted for the Shift timer.
void NXGraphOverlayView::keyPressEvent(QKeyEvent* e) { mods_ = e->modifiers(); }
void NXGraphOverlayView::keyReleaseEvent(QKeyEvent* e) { mods_ = e->modifiers(); }

void NXGraphOverlayView::leaveEvent(QEvent*) { setCursor(Qt::ArrowCursor); }

// ---- the palette -------------------------------------------------------------------------------------

namespace {
struct tool {
    int tag;
    const char* image;
    const char* tip;
};
constexpr tool tools[5] = {{1, "select24", "Pointer"},
                           {2, "grid24", "Grid Edit"},
                           {3, "line24", "Add Line"},
                           {4, "text24", "Add Text"},
                           {5, "marker24", "Add Marker"}};
}  // namespace

NXGEToolbar::NXGEToolbar()
{
    setObjectName("toolbar");
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::number(tools[i].tag));
        b->setToolTip(QString::fromLatin1(tools[i].tip));
        b->setCheckable(true);
        b->setAutoRaise(true);
        // Without its image along the ado path a button still shows its tool's initial.
        QPixmap icon = toolbar_image(tools[i].image);
        if (!icon.isNull()) {
            b->setIcon(QIcon(icon));
            b->setIconSize(icon.size());
        } else {
            b->setText(QString::fromLatin1(tools[i].tip).left(1));
        }
        b->setProperty("nx_tag", tools[i].tag);
        QObject::connect(b, &QToolButton::clicked, this, [this, b] { selectButton(b); });
        lay->addWidget(b);
        buttons_[i] = b;
    }
    lay->addStretch(1);
}

NXGEToolbar* NXGEToolbar::sharedInstance()
{
    static QPointer<NXGEToolbar> shared;
    if (!shared) shared = new NXGEToolbar();
    return shared;
}

int NXGEToolbar::toolbarWidth() { return sharedInstance()->sizeHint().width(); }

QToolButton* NXGEToolbar::button(int tag) const
{
    for (QToolButton* b : buttons_)
        if (b->property("nx_tag").toInt() == tag) return b;
    return nullptr;
}

void NXGEToolbar::setSelectedButton(QToolButton* b)
{
    for (QToolButton* o : buttons_) {
        o->setChecked(false);
        o->setAutoRaise(true);
    }
    b->setChecked(true);
    b->setAutoRaise(false);
    setSelectedGEMenuItemWithTag(b->property("nx_tag").toInt());
}

void NXGEToolbar::selectButton(QToolButton* b)
{
    setSelectedButton(b);
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* c = dynamic_cast<NXGraphWindowController*>(w)) {
            ge_tool_chosen(c, b->property("nx_tag").toInt());
            return;
        }
}

void NXGEToolbar::setSelectedButtonWithTag(int tag)
{
    QToolButton* b = button(tag);
    setSelectedButton(b ? b : buttons_[0]);
}

void NXGEToolbar::selectButtonWithTag(int tag)
{
    QToolButton* b = button(tag);
    (b ? b : buttons_[0])->click();
}

int NXGEToolbar::selectedTag() const
{
    for (QToolButton* b : buttons_)
        if (b->isChecked()) return b->property("nx_tag").toInt();
    return 0;
}

// ---- the editor on a window ------------------------------------------------------------------------------

void ge_setup_editor(NXGraphWindowController* c, bool on)
{
    ginfo* gi = c ? c->gi() : nullptr;
    if (!gi) return;
    if (on == static_cast<bool>(gi->editor_on)) return;
    NXGEToolbar* palette = NXGEToolbar::sharedInstance();
    if (on) {
        new NXGraphOverlayView(c->graphView(), gi);
        c->paletteSlot()->layout()->addWidget(palette);
        palette->show();
        c->paletteSlot()->show();
        gi->editor_on = 1;
        palette->setSelectedButtonWithTag(gi->ge_mode);
        _gedi_clear_selection(gi);
        return;
    }
    gi->editor_on = 0;
    gi_stop_timers(gi);
    if (NXGraphOverlayView* o = overlay_of(gi)) {
        o->detach();
        o->deleteLater();
    }
    if (palette->parentWidget() == c->paletteSlot()) {
        palette->hide();
        palette->setParent(nullptr);
    }
    c->paletteSlot()->hide();
    _gedi_clear_selection(gi);
}

void ge_tool_chosen(NXGraphWindowController* c, int tag)
{
    ginfo* gi = c ? c->gi() : nullptr;
    if (!gi || !gi->editor_on) return;
    gi->ge_mode = tag;
    send_modechange_cmd(gi, ge_visible());
    erase_overlay(gi);
}

// ---- the engine's hooks -------------------------------------------------------------------------------

void ge_install_hooks()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    static gedi_hooks hooks = {
        [](ginfo* gi) {
            if (auto* o = overlay_of(gi)) o->update();
        },
        set_cursor_kind,
        [](ginfo* gi, int which, int on) {
            if (auto* o = overlay_of(gi)) o->setTimer(which, on != 0);
        },
        [](ginfo* gi, int* x, int* y) {
            auto* o = overlay_of(gi);
            if (!o) return false;
            *x = o->lastPoint().x();
            *y = o->lastPoint().y();
            return true;
        },
        [](ginfo* gi) {
            // The deselect item follows the selection.
            if (auto* c = graph_controller(gi))
                for (QAction* a : c->toolbar()->actions())
                    if (a->text() == "Deselect Object") a->setEnabled(gi->editor_on && gi->ge_has_selection);
        },
        nullptr,
        nullptr,
        nullptr,
        [](ginfo* gi, int dirty) {
            if (auto* c = graph_controller(gi)) c->setWindowModified(dirty != 0);
        },
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        [] { return sstate == 3; },
    };
    ge_controls_hooks(&hooks);
    gedi_set_hooks(&hooks);
    // The Tools menu's tools reach the palette of the editor's window.
    register_action(nullptr, "selectGETool:", {[](int tag) {
                                                   NXGEToolbar* p = NXGEToolbar::sharedInstance();
                                                   if (p->parentWidget()) p->selectButtonWithTag(tag);
                                               },
                                               [](int, QString*) {
                                                   return NXGEToolbar::sharedInstance()->parentWidget() != nullptr;
                                               }});
}
