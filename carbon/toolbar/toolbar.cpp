// carbon/toolbar/toolbar.cpp: the main toolbar window, its status line and progress bar, and the
// engine's status and progress hooks.
#include "carbon/toolbar/toolbar.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include "carbon/app/prefs.h"
#include "carbon/menus/menubar.h"
#include "carbon/toolbar/icons.h"
#include "engine/base/frontend.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/files.h"
#include "gui/screen.h"
#include "gui/toolwidgets.h"

namespace carbon {

window_info wdrToolBar;

namespace {

constexpr int curstat_size = 500;
std::string curstat;
QPointer<QProgressBar> cProgress;
toolbar_layout layout;   // of the window built last

// Buttons 2-13: the command each sends, its icon code (get_icon), help tag, and the menu it
// carries (0 none) and whether that menu waits for a held press.
struct button_row {
    int id;
    const char* command;
    int icon;
    const char* tip;
    int menu;
    bool delayed;
};
constexpr button_row buttons[] = {
    {2, "open", 0, "Open", mRecent, true},
    {3, "save", 1, "Save", 0, false},
    {4, "prnt", 2, "Print", mPrintPopup, true},
    {5, "LoGg", 3, "Log", mLogPopup, false},
    {6, "VieW", 4, "Viewer", mViewers, true},
    {7, "ResW", 5, "Results", 0, false},
    {8, "GphW", 6, "Graph", mGraphs, true},
    {9, "new ", 7, "Do-file Editor", mDoFileWindows, true},
    {10, "EdiW", 8, "Data Editor", 0, false},
    {11, "BroW", 9, "Data Browser", 0, false},
    {12, "more", 10, "More", 0, false},
    {13, "not!", 11, "Break", 0, false},
};

// Control 0: one line, cut in the middle when it does not fit; the text itself stays whole.
class status_text : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideMiddle, width()));
    }
};

QRect to_qrect(const qdrect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

QWidget* window() { return wdrToolBar.window; }

int current_height() { return gPrefs.status ? layout.height : layout.height - layout.statusHeight; }

// The size menu of a right click: its choice arrives later, as a command would, so the window it
// rebuilds is not the one whose menu is still open.
QMenu* size_menu()
{
    auto* m = new QMenu;
    for (auto [title, id, size] : {std::tuple{"Small Toolbar", "sTOL", 64}, std::tuple{"Large Toolbar", "lTOL", 256}}) {
        QAction* a = m->addAction(QString::fromLatin1(title));
        a->setCheckable(true);
        a->setChecked(size == 64 ? gPrefs.toolbarIconSize == 64 : gPrefs.toolbarIconSize != 64);
        std::string cmd = id;
        QObject::connect(a, &QAction::triggered, [cmd] { QTimer::singleShot(0, [cmd] { send_action(cmd, 0); }); });
    }
    return m;
}

void right_click_cb(QContextMenuEvent* e)
{
    QMenu* m = size_menu();
    if (QWidget* w = window()) w->raise();
    m->exec(e->globalPos());
    delete m;
}

class toolbar_events : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        QWidget* w = window();
        if (o != w) return false;
        switch (e->type()) {
        case QEvent::Close:
            // An anchored toolbar cannot be closed; a floating one is only hidden.
            e->ignore();
            if (!bToolBarAnchor) set_toolbar_visible(false);
            return true;
        case QEvent::Move:
        case QEvent::Resize:
            if (!bToolBarAnchor && w->isVisible() && wdrToolBar.settings) {
                QRect g = w->geometry();
                wdrToolBar.settings->bounds = {g.top(), g.left(), g.bottom() + 1, g.right() + 1};
            }
            return false;
        case QEvent::ContextMenu:
            right_click_cb(static_cast<QContextMenuEvent*>(e));
            return true;
        default:
            return false;
        }
    }
};

void build()
{
    SetupToolBar();
    SetupToolBarButtons(&wdrToolBar);
    populate_toolbar();
}

void dispose()
{
    delete cProgress.data();
    MyDisposeWindow(&wdrToolBar);
}

}  // namespace

QWidget* SetupToolBar()
{
    wdrToolBar = window_info{};
    layout = layout_for_icon_size(gPrefs.toolbarIconSize);
    MyNewWindow(&wdrToolBar, gPrefs.toolbarIconSize == 256 ? "Toolbar" : "Small Toolbar", wk_toolbar);
    QWidget* w = wdrToolBar.window;
    // Never the key window: its buttons' commands (Print above all) go to the window in front.
    w->setWindowFlags(w->windowFlags() | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    toolbarHeight = layout.height;
    statusHeight = layout.statusHeight;
    w->installEventFilter(new toolbar_events(w));
    driver_name_window("toolbar", w);
    auto* area = new QFrame(w);
    area->setObjectName(QStringLiteral("100"));
    area->setGeometry(to_qrect(layout.area));
    area->setFrameShape(QFrame::NoFrame);
    for (const button_row& r : buttons) {
        auto* b = new NXMenuButton(w);
        b->setObjectName(QString::number(r.id));
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(to_qrect(layout.controls[r.id]));
        b->setProperty("nx_command", QString::fromLatin1(r.command));
        // A click (or the driver's) sends the command; a button with a menu sends it from its
        // short press instead, which emits no click.
        std::string cmd = r.command;
        QObject::connect(b, &QToolButton::clicked, [cmd] { send_action(cmd, 0); });
    }
    auto* sw = new QToolButton(w);
    sw->setObjectName(QStringLiteral("1"));
    sw->setCheckable(true);
    sw->setAutoRaise(true);
    sw->setFocusPolicy(Qt::NoFocus);
    sw->setGeometry(to_qrect(layout.controls[tb_switch]));
    QObject::connect(sw, &QToolButton::clicked, [](bool on) { set_status_shown(on); });
    auto* text = new status_text(w);
    text->setObjectName(QStringLiteral("0"));
    text->setGeometry(to_qrect(layout.controls[tb_status]));
    ResetToolBarWindow(false);
    return w;
}

void SetupToolBarButtons(window_info* wi)
{
    if (!wi || !wi->window) return;
    driver_set_context_menu(toolbar_control(tb_area), [](QPoint) { return size_menu(); });
    // The graph button waits for a finished graph, the more button for -more-.
    for (int id : {8, 12})
        if (QWidget* b = toolbar_control(id)) b->setEnabled(false);
}

void populate_toolbar()
{
    if (!window()) return;
    drawstatus(nullptr);
    if (auto* sw = qobject_cast<QToolButton*>(toolbar_control(tb_switch))) {
        sw->setChecked(gPrefs.status != 0);
        sw->setArrowType(gPrefs.status ? Qt::DownArrow : Qt::RightArrow);
    }
    for (const button_row& r : buttons) {
        auto* b = qobject_cast<QToolButton*>(toolbar_control(r.id));
        if (!b) continue;
        QImage img = get_icon(r.icon, gPrefs.toolbarIconSize);
        if (!img.isNull()) {
            b->setIcon(QIcon(QPixmap::fromImage(img)));
            b->setIconSize(img.size());
        }
        set_control_tooltip(b, r.tip);
        if (r.menu) set_button_menu(b, r.menu, r.delayed);
    }
}

void set_button_menu(QToolButton* button, int menu_id, bool delay)
{
    auto* b = dynamic_cast<NXMenuButton*>(button);
    if (!b) return;
    b->setButtonMenu(menu_by_id(menu_id));
    std::string cmd = b->property("nx_command").toString().toStdString();
    b->setAction([cmd] { send_action(cmd, 0); });
    // 30 ticks of 1/60 s.
    b->setDelay(delay ? 0.5 : 0);
}

void set_control_tooltip(QWidget* control, const char* text)
{
    if (control) control->setToolTip(QString::fromLocal8Bit(text));
}

void ResetToolBarWindow(bool recreate)
{
    if (recreate) {
        dispose();
        build();
    }
    QWidget* w = window();
    if (!w) return;
    QRect s = layout_screen();
    qdrect screen{s.top(), s.left(), s.bottom() + 1, s.right() + 1};
    const qdrect saved = wdrToolBar.settings ? wdrToolBar.settings->bounds : qdrect{};
    qdrect r = toolbar_content_rect(layout, bToolBarAnchor != 0, gPrefs.status != 0, saved, screen, layout_metrics{}.menubar);
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // To the new corner first: a window that grows where it stands is kept on the screen by the
    // window system, which would shift it.
    w->setGeometry(r.left, r.top, w->width(), w->height());
    w->setGeometry(to_qrect(r));
    // Floating, only its width may grow; anchored, it stays as it is.
    if (bToolBarAnchor) {
        w->setFixedSize(r.width(), r.height());
    }
    else {
        if (wdrToolBar.settings) wdrToolBar.settings->bounds = r;
        w->setMinimumSize(layout.minimumWidth, current_height());
        w->setMaximumHeight(current_height());
    }
    // Every other window stays below the anchored toolbar.
    if (bToolBarAnchor)
        for (int kind = 0; kind < wk_count; ++kind)
            for (QWidget* o = MyGetFrontMostWindowOfKind(kind); o; o = MyGetNextWindowOfKind(o, kind)) MyCheckOverToolBar(o);
    if (recreate && bToolBar) MyShowWindow(w);
}

bool IsToolBarVisible() { return window() && window()->isVisible(); }

QWidget* toolbar_control(int id)
{
    QWidget* w = window();
    return w ? w->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly) : nullptr;
}

void set_status_text(const char* text)
{
    if (auto* l = qobject_cast<QLabel*>(toolbar_control(tb_status))) {
        l->setText(QString::fromLocal8Bit(text));
        l->repaint();
    }
}

QProgressBar* toolbar_progress_bar() { return cProgress; }

QProgressBar* CreateProgressBar(bool indeterminate)
{
    QWidget* w = window();
    if (!w) return nullptr;
    if (cProgress) return cProgress;
    auto* bar = new QProgressBar(w);
    bar->setObjectName(QStringLiteral("progress"));
    bar->setGeometry(to_qrect(progress_bar_rect));
    bar->setTextVisible(false);
    // A moving bar has no range.
    bar->setRange(0, indeterminate ? 0 : 40);
    bar->setValue(0);
    bar->show();
    cProgress = bar;
    // The transcript tells when a bar comes and goes, which a script cannot see mid-transfer.
    driver_emit(indeterminate ? "progress indeterminate" : "progress determinate");
    return bar;
}

void set_status_shown(bool shown)
{
    gPrefs.status = shown ? 1 : 0;
    populate_toolbar();
    ResetToolBarWindow(false);
}

void set_toolbar_visible(bool visible)
{
    bToolBar = visible ? 1 : 0;
    if (!window()) return;
    if (visible) MyShowWindow(window());
    else MyHideWindow(window());
}

void set_toolbar_anchored(bool anchored)
{
    bToolBarAnchor = anchored ? 1 : 0;
    ResetToolBarWindow(false);
}

void set_toolbar_icon_size(int size)
{
    if (gPrefs.toolbarIconSize == size) return;
    gPrefs.toolbarIconSize = size;
    if (!window()) return;
    bool shown = window()->isVisible();
    dispose();
    build();
    if (shown) MyShowWindow(window());
}

std::string status_of_directory(const std::string& cwd)
{
    if (cwd.size() <= 255) return cwd;
    return cwd.substr(0, 253) + "\u2026/";
}

}  // namespace carbon

// ---- the engine's hooks ---------------------------------------------------------------------------

void drawstatus(const char* text)
{
    using namespace carbon;
    if (text) {
        curstat.assign(text, strnlen(text, curstat_size - 1));
        set_status_text(curstat.c_str());
        return;
    }
    char cwd[mac_pathlen] = "";
    get_apple_cd(cwd);
    set_status_text(status_of_directory(cwd).c_str());
}

void getcurstat(char* out, int size)
{
    if (size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", carbon::curstat.c_str());
}

void show_progress(int indeterminate) { carbon::CreateProgressBar(indeterminate != 0); }

void set_progress_value(int value)
{
    if (QProgressBar* bar = carbon::toolbar_progress_bar()) {
        bar->setValue(value);
        bar->repaint();
    }
}

void hide_progress()
{
    if (QProgressBar* bar = carbon::toolbar_progress_bar()) {
        delete bar;
        driver_emit("progress hidden");
    }
}

// Tags count the twelve buttons from Open (1) to Break (12): controls 2-13.
void enable_toolbar_button(int tag, int enabled)
{
    if (tag < 1 || tag > 12) return;
    if (QWidget* b = carbon::toolbar_control(tag + 1)) b->setEnabled(enabled != 0);
}
