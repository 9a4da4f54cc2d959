// gui/shell/app/toolbar.cpp: the main toolbar window and the status and progress hooks.
#include "gui/shell/app/toolbar.h"
#include "gui/shell/app/menudelegates.h"

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/files.h"
#include "gui/frames.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/toolwidgets.h"
#include "gui/viewer.h"

namespace {

NXMainToolbarController* shared = nullptr;

// The window's content in points, shown in pixels of the screen's density.
constexpr int content_width = 437;
constexpr int tall = 55, short_ = 34;
int px(double points) { return pt_to_px(points); }
constexpr int status_len = 498;

const char* const icon_names[12] = {"open", "save", "print", "log", "viewer", "results",
                                    "graph", "doedit", "dataeditor", "browse", "more", "break"};
const char* const tooltips[12] = {"Open", "Save", "Print", "Log", "Viewer", "Results",
                                  "Graph", "Do-file Editor", "Data Editor", "Data Browser", "More", "Break"};

}  // namespace

QPixmap getImageFromName(const char* name) { return toolbar_image(name); }

NXMainToolbarController::NXMainToolbarController() : NXWindowController(QStringLiteral("Toolbar"))
{
    setWindowFlag(Qt::Tool);
    // A palette: a click on a button leaves the key window where it was, for Print and Save.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(0.9999);
    for (int tag = 1; tag <= 12; ++tag) {
        QToolButton* b = tag == 4 ? new NXMenuButton(this) : new QToolButton(this);
        b->setObjectName(QString::number(tag));
        b->setToolTip(QString::fromLatin1(tooltips[tag - 1]));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(24, 24));
        b->setGeometry(px(6 + (tag - 1) * 35), px(3), px(32), px(28));
        buttons_[tag - 1] = b;
    }
    auto* log = static_cast<NXMenuButton*>(buttons_[3]);
    auto* logmenu = new QMenu(log);
    log->setButtonMenu(logmenu);
    add_log_items(logmenu);
    QObject::connect(buttons_[5], &QToolButton::clicked, this, [] {
        if (auto* r = NXResultsWindowController::sharedInstance()) r->showWindow(true);
    });
    // The others do what the menu items that open the same windows and panels do, through the
    // action chain, so the key window answers first (a graph window saves its graph).
    const struct {
        int tag;
        const char* action;
    } sends[] = {{1, "openDocument:"}, {2, "saveDocument:"}, {7, "selectTopGraphAction:"},
                 {8, "doedit:"}, {9, "showDataEditor:"}, {10, "showDataBrowser:"}};
    // The Viewer button brings a minimized Viewer back, and only that: the question of a file
    // to view is for a Viewer already in sight.
    QObject::connect(buttons_[4], &QToolButton::clicked, this, [] {
        wininfodf* wi = viewer_getawi();
        if (wi && wi->controller && wi->controller->isMinimized()) wi_focus(wi);
        else send_action("handleViewerItem:", 0);
    });
    for (const auto& s : sends) {
        std::string action = s.action;
        QObject::connect(buttons_[s.tag - 1], &QToolButton::clicked, this, [action] { send_action(action, 0); });
    }
    // Print goes to the key window; where that prints nothing of its own, the Results window
    // prints. The Data Editor prints nothing.
    QObject::connect(buttons_[2], &QToolButton::clicked, this, [] {
        QWidget* key = QApplication::activeWindow();
        if (key && key->property("nx_data_editor").toBool()) return;
        if (NXMenuButton::printEnabled()) NXMenuButton::printDocument();
        else send_action("printResults:", 0);
    });
    QObject::connect(buttons_[10], &QToolButton::clicked, this, [] { morebtnpush = 1; });
    QObject::connect(buttons_[11], &QToolButton::clicked, this, [] { nx_break(); });
    // The more button serves only while -more- waits.
    buttons_[10]->setEnabled(false);

    disclosure_ = new QToolButton(this);
    disclosure_->setObjectName(QStringLiteral("disclosure"));
    disclosure_->setCheckable(true);
    disclosure_->setArrowType(Qt::DownArrow);
    disclosure_->setAutoRaise(true);
    disclosure_->setFocusPolicy(Qt::NoFocus);
    disclosure_->setGeometry(px(4), px(36), px(16), px(16));
    QObject::connect(disclosure_, &QToolButton::clicked, this, [this](bool on) {
        gPrefs.status = on ? 1 : 0;
        adjustSize();
    });
    path_ = new QLabel(this);
    path_->setObjectName(QStringLiteral("pathField"));
    path_->setGeometry(px(22), px(36), px(content_width - 28), px(16));
    path_->setTextInteractionFlags(Qt::NoTextInteraction);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progressIndicator"));
    progress_->setGeometry(px(22), px(38), px(content_width - 28), px(12));
    progress_->setTextVisible(false);
    progress_->setRange(0, 40);
    progress_->hide();
    shared = this;
    driver_name_window("toolbar", this);
    resize(px(content_width), px(tall));
    setupWindow();
}

NXMainToolbarController* NXMainToolbarController::existing() { return shared; }

NXMainToolbarController* NXMainToolbarController::sharedInstance()
{
    if (!shared && NXApp) new NXMainToolbarController();
    return shared;
}

void NXMainToolbarController::setupDefaults()
{
    gPrefs.status = 1;
    // Below the menu bar at the top left, its frame's bottom 77 points down from the screen's top.
    QRectF r = default_frame(0, 77, content_width, tall);
    setLocation(r.x(), r.y(), r.width(), r.height());
    visibility_ = 1;
}

void NXMainToolbarController::readPreferences()
{
    NXWindowController::readPreferences();
    gPrefs.status = prefgetnint(winName().c_str(), "status", gPrefs.status) != 0;
}

void NXMainToolbarController::savePreferences()
{
    NXWindowController::savePreferences();
    if (prefH) prefsavenint(winName().c_str(), "status", disclosure_->isChecked() ? 1 : 0);
}

void NXMainToolbarController::drawStatusWithCString(const char* text)
{
    if (text) {
        curstat_.assign(text, strnlen(text, status_len));
        path_->setText(QString::fromLocal8Bit(curstat_.c_str()));
        return;
    }
    char cwd[mac_pathlen] = "";
    get_apple_cd(cwd);
    path_->setText(QString::fromLocal8Bit(cwd));
}

void NXMainToolbarController::showProgress(bool indeterminate)
{
    if (!progress_->isHidden()) return;
    path_->hide();
    if (indeterminate) progress_->setRange(0, 0);
    else progress_->setRange(0, 40);
    progress_->show();
}

void NXMainToolbarController::hideProgress()
{
    path_->show();
    progress_->setRange(0, 40);
    progress_->hide();
}

void NXMainToolbarController::setProgressValue(int value) { progress_->setValue(value); }

QToolButton* NXMainToolbarController::viewWithTag(int tag, const char* iconName, int sizeMode)
{
    QToolButton* b = button(tag);
    if (!b) return nullptr;
    char name[64];
    std::snprintf(name, sizeof name, "%s%d", iconName, sizeMode == 2 ? 16 : 24);
    QPixmap p = getImageFromName(name);
    if (p.isNull()) return nullptr;
    b->setIcon(QIcon(p));
    b->setIconSize(p.size());
    return b;
}

void NXMainToolbarController::adjustSize()
{
    NXMainToolbarController* t = shared;
    if (!t) return;
    int h = px(gPrefs.status ? tall : short_);
    // The top edge stays where it is: Qt's geometry is top-down, so only the height changes.
    QRect g = t->geometry();
    t->setMinimumHeight(0);
    t->setMaximumHeight(QWIDGETSIZE_MAX);
    t->setGeometry(g.x(), g.y(), g.width() > 0 ? g.width() : px(content_width), h);
    t->setFixedHeight(h);
    t->disclosure_->setChecked(gPrefs.status != 0);
    t->disclosure_->setArrowType(gPrefs.status ? Qt::DownArrow : Qt::RightArrow);
    t->disclosure_->move(px(4), px(gPrefs.status ? 36 : 18));
    t->disclosure_->raise();
}

void NXMainToolbarController::viewWithTag(int tag, bool enabled)
{
    if (shared && shared->button(tag)) shared->button(tag)->setEnabled(enabled);
}

bool NXMainToolbarController::isVisibleNow() { return shared && shared->isVisible(); }

void NXMainToolbarController::resetUsingDefaults(bool defaults)
{
    NXMainToolbarController* t = sharedInstance();
    if (!t) return;
    if (defaults) t->setupDefaults();
    t->applyWindowSettings();
    t->showWindow(true);
}

void setupMainToolbar()
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    if (!t) return;
    for (int tag = 1; tag <= 12; ++tag) t->viewWithTag(tag, icon_names[tag - 1], 0);
    if (auto* log = dynamic_cast<NXMenuButton*>(t->button(4))) log->setDelay(0);
    NXMainToolbarController::adjustSize();
    if (t->visibility() == 1 && !batchmode) t->show();
    t->drawStatusWithCString(nullptr);
}

NXToolbarItem::NXToolbarItem(const QString& identifier, const char* iconName, int sizeMode, const QString& tooltip,
                             QObject* parent)
    : QAction(identifier, parent)
{
    setObjectName(identifier);
    setIconText(identifier);
    setToolTip(tooltip);
    char name[64];
    std::snprintf(name, sizeof name, "%s%d", iconName, sizeMode == 2 ? 16 : 24);
    QPixmap p = getImageFromName(name);
    if (!p.isNull()) setIcon(QIcon(p));
}
