// gui/shell/textwin/textwin.cpp: the Results window controller and its base, the size overlay, and
// the engine's hooks on the Results window.
#include "gui/shell/textwin/textwin.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/frames.h"
#include "gui/menus.h"
#include "gui/shell/ext/ext.h"
#include "gui/shell/textwin/textactions.h"
#include "gui/textview.h"
#include "gui/winrec.h"

namespace {
NXResultsWindowController* results_shared = nullptr;
QFont* results_font = nullptr;
float results_transp = 1.0f;
void (*key_forward)(QKeyEvent*) = nullptr;
void store_results_transparency()
{
    if (prefH) prefsavenint("Results", "transparency", static_cast<int>((results_transp + 0.005) * 100));
}
}  // namespace

void set_results_key_forward(void (*forward)(QKeyEvent*)) { key_forward = forward; }

// ---- the common base ----------------------------------------------------------------------------

NXWinInfoWindowController::NXWinInfoWindowController(const QString& title, int type)
    : NXWindowController(title), type_(type)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    text_ = new NXWinInfoView(this);
    text_->setObjectName("text");
    lay->addWidget(text_, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 1, 4, 1);
    for (int i = 0; i < 3; ++i) {
        status_[i] = new QLabel(this);
        status_[i]->setObjectName(QString("status%1").arg(i));
        row->addWidget(status_[i], i == 0 ? 1 : 0);
    }
    progress_ = new QProgressBar(this);
    progress_->setObjectName("progress");
    progress_->setMaximumWidth(120);
    progress_->hide();
    row->addWidget(progress_);
    lay->addLayout(row);
    view_ = text_;
    text_->status_sink = [this](int field, const std::string& t) {
        QString s = QString::fromUtf8(t.c_str());
        if (status_[field]->text() != s) status_[field]->setText(s);
    };
    text_->forward_key = [](QKeyEvent* e) {
        if (key_forward) key_forward(e);
    };
    text_->metrics_changed = [this] {
        if (wi_ && wi_->charwidth > 0 && wi_->lineheight > 0) {
            setSizeIncrement(wi_->charwidth, wi_->lineheight);
            constrainWindowSize();
        }
    };
    driver_set_window_frame(
        this,
        [this] {
            return std::vector<int>{static_cast<int>(location_[0]), static_cast<int>(location_[1]),
                                    static_cast<int>(location_[2]), static_cast<int>(location_[3])};
        },
        [this](int w, int h) { userResize(w, h); });
    register_action(this, "makeTextBiggerAction:", {[this](int) { makeTextBiggerAction(); }, nullptr});
    register_action(this, "makeTextSmallerAction:", {[this](int) { makeTextSmallerAction(); }, nullptr});
    register_action(text_, "selectAll:", {[this](int) { text_->selectAll(); }, nullptr});
    install_text_actions(text_);
}

QSize NXWinInfoWindowController::chrome() const
{
    QSize vis = text_->viewport()->size();
    return QSize(width() - vis.width(), height() - vis.height());
}

QSize NXWinInfoWindowController::getConstrainedWindowSize(QSize proposed) const
{
    if (!wi_ || wi_->charwidth <= 0 || wi_->lineheight <= 0) return proposed;
    QSize c = chrome();
    int cols = static_cast<int>(std::floor((proposed.width() - c.width() - wi_->leftmargin) / double(wi_->charwidth) + 0.5));
    int rows = static_cast<int>(std::floor((proposed.height() - c.height()) / double(wi_->lineheight) + 0.5));
    if (cols < 1) cols = 1;
    if (rows < 1) rows = 1;
    return QSize(wi_->leftmargin + wi_->charwidth * cols + c.width(), wi_->lineheight * rows + c.height());
}

int NXWinInfoWindowController::frameWidthForColumns(int cols) const
{
    if (!wi_ || wi_->charwidth <= 0) return 0;
    const QMargins m = frameMargins();
    return wi_->leftmargin + cols * wi_->charwidth + chrome().width() + m.left() + m.right();
}

void NXWinInfoWindowController::holdColumns(int cols)
{
    if (!wi_ || wi_->charwidth <= 0) return;
    set_frame_columns(this, frameWidthForColumns(0), wi_->charwidth, cols, layout_visible_screen());
}

QRect NXWinInfoWindowController::windowWillUseStandardFrame(const QRect& defaultFrame) const
{
    // Zoomed, the window still holds whole character cells.
    const QMargins m = frameMargins();
    QRect r = standardFrameFor(defaultFrame);
    const QSize inner = getConstrainedWindowSize((r - m).size());
    r.setSize(inner + QSize(m.left() + m.right(), m.top() + m.bottom()));
    return r;
}

void NXWinInfoWindowController::showEvent(QShowEvent* e)
{
    NXWindowController::showEvent(e);
    constrainWindowSize();
}

void NXWinInfoWindowController::setCellBase()
{
    if (wi_ && wi_->charwidth > 0 && wi_->lineheight > 0) {
        const QSize c = chrome();
        setBaseSize(c.width() + wi_->leftmargin, c.height() + wi_->topmargin);
    }
}

void NXWinInfoWindowController::constrainWindowSize()
{
    // Only a laid-out window measures its chrome: a hidden one is sized when it shows.
    if (!isVisible()) return;
    setCellBase();
    QSize s = getConstrainedWindowSize(size());
    note_requested_size(this, s);
    if (s != size()) resize(s);
}

void NXWinInfoWindowController::userResize(int width, int height)
{
    // The size is the whole frame's in points, as the stored frame gives it.
    const QMargins m = frameMargins();
    scrollEnd_ = text_->atEnd();
    announceSize_ = true;
    resize(getConstrainedWindowSize(QSize(pt_to_px(width) - m.left() - m.right(), pt_to_px(height) - m.top() - m.bottom())));
    announceSize_ = false;
}

void NXWinInfoWindowController::resizeEvent(QResizeEvent* e)
{
    NXWindowController::resizeEvent(e);
    if (type_ == 0 && scrollEnd_) {
        text_->scrollEnd();
        scrollEnd_ = false;
    }
    // The size shows while a resize is under way: the user's (through the window system once the
    // start-up layout stands, or asked for), or a change of the text size; not the program's own
    // placing of the window.
    const QSize asked = requested_size(this);
    const bool theirs = e->spontaneous() && window_frames_settled() && e->size() != asked &&
                        (!asked.isValid() || e->size() != getConstrainedWindowSize(asked));
    const bool resizing = announceSize_ || theirs;
    if (resizing && isVisible() && wi_ && text_->winInfo())
        NXStatusWindow::setWindow(this, QString("%1 x %2").arg(text_->numCols()).arg(text_->numRows()));
}

void NXWinInfoWindowController::resizeUsingRows(int rows, int cols)
{
    if (!wi_) return;
    QSize c = chrome();
    int w = cols * wi_->charwidth + wi_->leftmargin + c.width();
    int h = rows * wi_->lineheight + wi_->topmargin + c.height();
    QRect g = geometry();
    announceSize_ = true;
    setGeometry(g.x(), g.y(), w, h);   // the top edge stays
    announceSize_ = false;
}

void NXWinInfoWindowController::makeTextBiggerAction()
{
    int rows = text_->numRows(), cols = text_->numCols();
    QFont f = classFont();
    f.setPointSizeF(f.pointSizeF() + 1);
    setClassFont(f);
    text_->setFont(f);
    resizeUsingRows(rows, cols);
}

void NXWinInfoWindowController::makeTextSmallerAction()
{
    int rows = text_->numRows(), cols = text_->numCols();
    QFont f = classFont();
    if (f.pointSizeF() - 1 < 5) return;
    f.setPointSizeF(f.pointSizeF() - 1);
    setClassFont(f);
    text_->setFont(f);
    resizeUsingRows(rows, cols);
}

void NXWinInfoWindowController::readPreferences()
{
    NXWindowController::readPreferences();
    wi_open_colors(&wins[type_]);
    wi_copyscheme(&wins[type_]);
}

void NXWinInfoWindowController::resetToDefaults()
{
    if (!wi_) return;
    wi_init_schemes(wi_);
    wi_default_colors(wi_);
    wi_resetfont(wi_);
    applyWindowSettings();
}

// ---- the Results window ----------------------------------------------------------------------------

void build_main_menus();

NXResultsWindowController::NXResultsWindowController() : NXWinInfoWindowController(QStringLiteral("Results"), 0)
{
    results_shared = this;
    // The menus sit at the top of the Results window (no screen-wide bar here).
    build_main_menus();
    give_menu_bar(this);
    driver_name_window("results", this);
}

NXResultsWindowController* NXResultsWindowController::sharedInstance() { return results_shared; }

QFont NXResultsWindowController::fontInstance()
{
    return results_font ? *results_font : NXWindowController::defaultFixedFont();
}

void NXResultsWindowController::setFontInstance(const QFont& f)
{
    if (results_font && *results_font == f) return;
    delete results_font;
    results_font = new QFont(f);
    if (results_shared && results_shared->text_->winInfo()) {
        // The window keeps its columns, wider or narrower for the new font as the screen allows:
        // the output laid out for c(linesize) goes on fitting.
        const int cols = results_shared->text_->numCols();
        results_shared->text_->setFont(f);
        results_shared->holdColumns(cols);
    }
}

float NXResultsWindowController::transparency() { return results_transp; }
// A new transparency is stored at once, not only at exit.
void NXResultsWindowController::setTransparency(float t)
{
    results_transp = t;
    store_results_transparency();
}

void NXResultsWindowController::resetUsingDefaults(bool defaults)
{
    if (!results_shared) return;
    if (defaults) {
        results_shared->setupDefaults();
        wi_init_schemes(&wins[0]);
        wi_default_colors(&wins[0]);
    }
    results_shared->applyWindowSettings();
}

void NXResultsWindowController::setupDefaults()
{
    setFontInstance(defaultFixedFont());
    results_transp = 1.0f;
    QRectF r = default_frame(264, 506, 578, 427);
    setLocation(r.x(), r.y(), r.width(), r.height());
    visibility_ = -1;
}

float results_transparency_of(int percent)
{
    float t = percent / 100.0f;
    return t > 0.1f ? t : 0.1f;
}

QFont results_font_of(const QString& name, int size)
{
    bool found = false;
    QFont f = font_with_name(name.isEmpty() ? NXWindowController::defaultCFixedFontName() : name, size, &found);
    return found ? f : NXWindowController::defaultFixedFont();
}

void NXResultsWindowController::readPreferences()
{
    NXWinInfoWindowController::readPreferences();
    char name[256] = "";
    if (prefH) prefget(prefH, "Results", "cfontname", "", name, sizeof name);
    int size = prefgetnint("Results", "fontsize", defaultFontSize());
    setFontInstance(results_font_of(QString::fromUtf8(name), size));
    results_transp = results_transparency_of(prefgetnint("Results", "transparency", 100));
}

void NXResultsWindowController::savePreferences()
{
    NXWinInfoWindowController::savePreferences();
    if (!prefH) return;
    QFont f = fontInstance();
    prefsavenint("Results", "fontsize", static_cast<int>(f.pointSizeF()));
    prefsave(prefH, "Results", "cfontname", f.family().toUtf8().left(255).constData());
    store_results_transparency();
}

void NXResultsWindowController::applyWindowSettings()
{
    NXWinInfoWindowController::applyWindowSettings();
    if (text_->winInfo()) text_->setFont(fontInstance());
    text_->viewport()->update();
}

void NXResultsWindowController::setup()
{
    wi_ = &wins[0];
    wi_->controller = this;
    wi_open_colors(wi_);
    wi_copyscheme(wi_);
    if (!wi_->cb) {
        wi_->cb = circbufopen(scrollbufsize, nullptr);
        if (!wi_->cb) wi_->cb = circbufopen(10000, nullptr);
    }
    wi_->leftmargin = 3;
    wi_->topmargin = 0;
    nexum_linegap = wi_->linegap;
    text_->setWinInfo(wi_, fontInstance());
    setSizeIncrement(wi_->charwidth, wi_->lineheight);
    constrainWindowSize();
}

// ---- the size overlay --------------------------------------------------------------------------------

NXStatusWindow::NXStatusWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setWindowTitle(QStringLiteral("Size"));
    setFixedSize(80, 28);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet("background-color: rgba(25,25,25,190); color: white; border-radius: 6px;");
    text_ = new QLabel(this);
    text_->setObjectName("text");
    text_->setAlignment(Qt::AlignCenter);
    text_->setGeometry(6, 6, 68, 16);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, this, [this] {
        parent_ = nullptr;
        nxext::fadeOut(this);
    });
    driver_name_window("overlay", this);
}

void NXStatusWindow::setWindow(QWidget* window, const QString& text)
{
    static NXStatusWindow* shared = nullptr;
    if (!window) return;
    if (!shared) shared = new NXStatusWindow;
    shared->attach(window);
    shared->setString(text);
}

void NXStatusWindow::attach(QWidget* window)
{
    nxext::stopFade(this);
    setWindowOpacity(1);
    parent_ = window;
    // The label never takes the key window's place, whatever the platform does on show.
    QWidget* key = QApplication::activeWindow();
    if (!isVisible()) show();
    raise();
    if (key && QApplication::activeWindow() != key) key->activateWindow();
    timer_->start(50);
}

void NXStatusWindow::setString(const QString& text)
{
    text_->setText(text);
    refresh();
}

void NXStatusWindow::refresh()
{
    if (!parent_) return;
    QRect p = parent_->geometry();
    move(p.x() + (p.width() - width()) / 2, p.y() + (p.height() - height()) / 2);
}

// ---- the engine's hooks on the Results window -----------------------------------------------------

void wi_results_setup(vml_context* ctx)
{
    static bool zapped = false;
    if (!zapped) {
        wi_zap_wins();
        zapped = true;
    }
    vmlset_user(ctx, wi_renderer, &wins[0]);
    vmlset_underline(ctx, 1);
    if (!results_shared) {
        auto* c = new NXResultsWindowController;
        c->setupWindow();
        c->setup();
    }
    vmlset_morelines(ctx, wins[0].rows - 2);
    vmlset_maxwidth(ctx, wins[0].cols);
}

void* wi_results_window() { return &wins[0]; }

void wi_line_store(void* window, circbuf_store** scroll, infbuf_store** page)
{
    auto* w = static_cast<wininfodf*>(window);
    *scroll = w && !w->fileback ? w->cb : nullptr;
    *page = w && w->fileback ? w->ib : nullptr;
}

void setlinegap(int gap)
{
    wins[0].linegap = gap;
    nexum_linegap = gap;
    wi_resetfont(&wins[0]);
}

int getlinegap() { return wins[0].linegap; }

int setupResultsWindow()
{
    if (results_shared) results_shared->setup();
    return 0;
}

void selectResultsWindow()
{
    if (results_shared) results_shared->showWindow(true);
}
