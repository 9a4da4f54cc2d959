// gui/shell/textwin/viewer.cpp: the Viewer window controller, its toolbar, fields and find bar, the
// settings all Viewers share, and nexum64's side of the Viewer logic (gui/viewer.h).
#include "gui/shell/textwin/viewer.h"

#include <cstring>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/interp/settings.h"
#include "engine/output/output_state.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/menus.h"
#include "gui/printview.h"
#include "gui/shell/app/menudelegates.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/prefs/prefs.h"
#include "gui/textview.h"
#include "gui/toolwidgets.h"
#include "gui/viewer.h"

namespace {

QFont* viewer_font = nullptr;
float viewer_transp = 1.0f;
void store_viewer_transparency()
{
    if (prefH) prefsavenint("Viewer", "transparency", static_cast<int>((viewer_transp + 0.005) * 100));
}
int center = 1;            // the next Viewer window is centred on the screen
bool class_ready = false;
QMenu* search_menu = nullptr;

NXViewerWindowController* controller_of(const wininfodf* wi)
{
    return wi ? dynamic_cast<NXViewerWindowController*>(wi->controller) : nullptr;
}

void class_initialize()
{
    if (class_ready) return;
    class_ready = true;
    NXViewerWindowController::setupClassDefaults();
    NXViewerWindowController::readClassPreferences();
}

struct toolbar_item {
    const char* id;
    const char* tooltip;
    const char* image;
    int tag;     // wh_onwm_command tag, or 0
    int slot;
};
const toolbar_item items[] = {
    {"Back", "Go back one page", "back24", 1000, 0},      {"Forward", "Go forward one page", "forward24", 1001, 1},
    {"Refresh", "Reload page", "refresh24", 1002, 2},     {"Print", "Print page", "print24", 0, 3},
    {"Find", "Find text in page", "find24", 0, 8},
};

void command_window_front()
{
    if (auto* c = NXCommandWindowController::sharedInstance()) {
        c->showWindow(true);
        QApplication::setActiveWindow(c);
    }
    NXCommandView::setFocus();
}

// Shows a window in front and makes it key at once: the window system's own activation comes
// in a later event, and what follows (typing, actions) goes to the key window meanwhile.
void make_key(NXWindowController* c)
{
    c->showWindow(true);
    QApplication::setActiveWindow(c);
}

class cocoa_viewer_frontend : public viewer_frontend {
public:
    bool create(wininfodf* wi) override
    {
        class_initialize();
        new NXViewerWindowController(wi);
        return wi->controller != nullptr;
    }
    void destroy(wininfodf* wi) override
    {
        if (auto* c = controller_of(wi)) {
            c->savePreferences();
            c->detach();
            c->hide();
            c->deleteLater();
        }
    }
    void front(wininfodf* wi) override
    {
        if (auto* c = controller_of(wi)) make_key(c);
    }
    void animate(wininfodf* wi, bool on) override
    {
        if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        if (auto* c = controller_of(wi)) c->animateProgress(on);
    }
    void open_preferences(int pane) override { run_preferences(pane); }
    unsigned char* help_search_noask() override { return &gPrefs.helpSearchNoAsk; }
};

}  // namespace

float viewer_transparency_of(int percent)
{
    float t = percent / 100.0f;
    return t > 0.1f ? t : 0.1f;
}

// ---- class settings ---------------------------------------------------------------------------------

QFont NXViewerWindowController::fontInstance()
{
    return viewer_font ? *viewer_font : NXWindowController::defaultFixedFont();
}

void NXViewerWindowController::setFontInstanceOnly(const QFont& f)
{
    if (viewer_font && *viewer_font == f) return;
    delete viewer_font;
    viewer_font = new QFont(f);
}

void NXViewerWindowController::setFontInstance(const QFont& f)
{
    setFontInstanceOnly(f);
    for (wininfodf* wi : viewer_list())
        if (wi->view) wi->view->setFont(f);
}

float NXViewerWindowController::transparency() { return viewer_transp; }
// A new transparency is stored at once, not only at exit.
void NXViewerWindowController::setTransparency(float t)
{
    viewer_transp = t;
    store_viewer_transparency();
}

void NXViewerWindowController::setupClassDefaults()
{
    setFontInstanceOnly(defaultFixedFont());
    viewer_transp = 1.0f;
}

void NXViewerWindowController::initializeClass() { class_initialize(); }

void NXViewerWindowController::readClassPreferences()
{
    char name[256] = "";
    if (prefH) prefget(prefH, "Viewer", "cfontname", "", name, sizeof name);
    int size = prefgetnint("Viewer", "fontsize", defaultFontSize());
    bool found = false;
    QFont f = font_with_name(name[0] ? QString::fromUtf8(name) : defaultCFixedFontName(), size, &found);
    setFontInstance(found ? f : defaultFixedFont());
    viewer_transp = viewer_transparency_of(prefgetnint("Viewer", "transparency", 100));
    center = prefgetnint("Viewer", "center", center);
}

void NXViewerWindowController::saveClassPreferences()
{
    if (!prefH || !class_ready) return;
    QFont f = fontInstance();
    prefsavenint("Viewer", "fontsize", static_cast<int>(f.pointSizeF()));
    prefsave(prefH, "Viewer", "cfontname", f.family().toUtf8().left(255).constData());
    store_viewer_transparency();
}

void NXViewerWindowController::resetUsingDefaults(bool defaults)
{
    if (prefH) prefsavenint("Viewer", "center", 1);
    center = 1;
    if (defaults) {
        setupClassDefaults();
        erasePreferencesForWindowName("Viewer");
        wi_init_schemes(&wins[1]);
        wi_default_colors(&wins[1]);
    }
    saveClassPreferences();
    for (wininfodf* wi : viewer_list()) {
        auto* c = controller_of(wi);
        if (!c) continue;
        if (defaults) {
            c->setupDefaults();
            wi_init_schemes(wi);
            wi_default_colors(wi);
        }
        std::memcpy(wi->scheme, wins[1].scheme, sizeof wi->scheme);
        wi->schemetype = wins[1].schemetype;
        wi_copyscheme(wi);
        c->applyWindowSettings();
    }
}

void NXViewerWindowController::placeOpenViewers()
{
    NXViewerWindowController* prev = nullptr;
    for (wininfodf* wi : viewer_list()) {
        auto* c = controller_of(wi);
        if (!c || c->isMinimized()) continue;
        if (!prev) c->placeCentred();
        else c->placeAfter(prev);
        prev = c;
    }
    center = 0;
    if (prefH && prev) prefsavenint("Viewer", "center", 0);
}

QMenu* NXViewerWindowController::searchMenu()
{
    if (search_menu) return search_menu;
    search_menu = new QMenu(QStringLiteral("Search Menu"));
    const char* titles[3] = {"Search documentation and FAQs", "Search net resources", "Search all"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = search_menu->addAction(QString::fromUtf8(titles[i]));
        a->setCheckable(true);
        a->setData(5 + i);
        a->setChecked(5 + i == gSearchType);
        QObject::connect(a, &QAction::triggered, search_menu, [a] {
            gSearchType = a->data().toInt();
            for (QAction* other : search_menu->actions()) other->setChecked(other == a);
        });
    }
    return search_menu;
}

// ---- a Viewer window -----------------------------------------------------------------------------------

NXViewerWindowController::NXViewerWindowController(wininfodf* wi)
    : NXWinInfoWindowController(QStringLiteral("Viewer"), 1)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setupWindow();
    wi_ = wi;
    wi->controller = this;
    status_[1]->hide();
    status_[2]->hide();
    give_menu_bar(this);

    // The find bar between the text and the status line, hidden until asked for.
    findbar_ = new QWidget(this);
    findbar_->setObjectName("findbar");
    auto* fl = new QHBoxLayout(findbar_);
    fl->setContentsMargins(6, 2, 6, 2);
    findField_ = new QLineEdit(findbar_);
    findField_->setObjectName("find");
    nextButton_ = new QPushButton(QStringLiteral("Next"), findbar_);
    nextButton_->setObjectName("next");
    previousButton_ = new QPushButton(QStringLiteral("Previous"), findbar_);
    previousButton_->setObjectName("previous");
    highlightButton_ = new QCheckBox(QStringLiteral("Highlight"), findbar_);
    highlightButton_->setObjectName("highlight");
    matchCaseButton_ = new QCheckBox(QStringLiteral("Match Case"), findbar_);
    matchCaseButton_->setObjectName("matchcase");
    for (QPushButton* b : {nextButton_, previousButton_}) {
        b->setEnabled(false);
        b->setAutoDefault(false);
    }
    fl->addWidget(new QLabel(QStringLiteral("Find:"), findbar_));
    fl->addWidget(findField_, 1);
    fl->addWidget(previousButton_);
    fl->addWidget(nextButton_);
    fl->addWidget(highlightButton_);
    fl->addWidget(matchCaseButton_);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, findbar_);
    findbar_->hide();
    QObject::connect(findField_, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    QObject::connect(nextButton_, &QPushButton::clicked, this, [this] { findAction(2); });
    QObject::connect(previousButton_, &QPushButton::clicked, this, [this] { findAction(3); });
    QObject::connect(matchCaseButton_, &QCheckBox::clicked, this, [this] { matchCaseAction(); });
    QObject::connect(highlightButton_, &QCheckBox::clicked, this, [this] { highlightAction(); });
    findField_->installEventFilter(this);

    setupToolbar();
    setupPageButtons();
    // Narrower than the find bar, its controls would be cut off.
    setMinimumWidth(findbar_->minimumSizeHint().width());
    wi->keywordfield = keyedithwnd_;
    wi->findbar = findbar_;
    text_->setWinInfo(wi, fontInstance());
    text_->installEventFilter(this);
    const bool centred = center && !wi->keep;
    place();
    // A window not shown yet is laid out now, so its text area can be measured (and its pages
    // made for its columns).
    auto lay_out = [this] {
        layout()->setGeometry(QRect(QPoint(0, 0), size()));
        QResizeEvent laid(text_->size(), QSize());
        QApplication::sendEvent(text_, &laid);
    };
    lay_out();
    if (wi->charwidth > 0 && wi->lineheight > 0) setSizeIncrement(wi->charwidth, wi->lineheight);
    keyedithwnd_->setFocus();
    wi->findhilite = static_cast<unsigned char>(prefgetnint("set_w", "highlight", 1) != 0);
    wi->findcase = static_cast<unsigned char>(prefgetnint("set_w", "matchcase", 0) != 0);
    highlightButton_->setChecked(wi->findhilite);
    matchCaseButton_->setChecked(wi->findcase);

    register_action(this, "wh_onwm_command:", {[this](int tag) {
                        if (wi_) wh_onwm_command(wi_, tag);
                    }, nullptr});
    register_action(this, "showFindPanelAction:", {[this](int) { showFindPanelAction(); }, nullptr});
    register_action(this, "findAction:",
                    {[this](int tag) { findAction(tag); },
                     [this](int tag, QString*) {
                         if (tag == 2) return !findbar_->isHidden() && nextButton_->isEnabled();
                         if (tag == 3) return !findbar_->isHidden() && previousButton_->isEnabled();
                         return true;
                     }});
    register_action(this, "findNextAction:", {[this](int) { findAction(2); }, nullptr});
    register_action(this, "findPreviousAction:", {[this](int) { findAction(3); }, nullptr});
    register_action(this, "matchCaseAction:", {[this](int) {
                        matchCaseButton_->toggle();
                        matchCaseAction();
                    }, nullptr});
    register_action(this, "highlightAction:", {[this](int) {
                        highlightButton_->toggle();
                        highlightAction();
                    }, nullptr});
    register_action(this, "printDocument:", {[this](int) {
                        if (wi_) wi_print_document(wi_);
                    }, nullptr});
    wh_onwm_create(wi);
    // At the default frame it holds the program's 80 columns, as the Results window does, so
    // output made for them (search's entries) does not wrap. The record's margins are known now.
    if (atDefaultFrame() && location_[2] > 0) {
        const QMargins m = frameMargins();
        const int grow = frameWidthForColumns(80) - m.left() - m.right() - width();
        if (grow > 0) {
            // A third of a cell over, so that rounding to pixels loses no column; the window
            // manager and constrainWindowSize round the width to whole cells.
            location_[2] += (grow + wi->charwidth / 3.0) / point_scale();
            resize(width() + grow, height());
            if (centred) move(pos().x() - grow / 2, pos().y());
            lay_out();
            const QSize vis = text_->viewport()->size();
            wi_winreinit(wi, vis.height(), vis.width());
        }
    }
    // Before the window manager first sizes it, or it steps the width from another base.
    setCellBase();
    laidCols_ = wi->cols;
}

NXViewerWindowController::~NXViewerWindowController() { detach(); }

void NXViewerWindowController::detach()
{
    if (!wi_) return;
    if (wi_->controller == this) wi_->controller = nullptr;
    if (text_->winInfo() == wi_) text_->setWinInfo(nullptr, QFont());
    // The record may be freed before this window is: nothing here reaches it any more.
    wi_ = nullptr;
}

void NXViewerWindowController::setupToolbar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName("Viewer Toolbar");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    for (const toolbar_item& it : items) {
        auto* b = new QToolButton(bar);
        b->setObjectName(it.id);
        b->setText(it.id);
        b->setToolTip(it.tooltip);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        QPixmap img = toolbar_image(it.image);
        if (!img.isNull()) {
            b->setIcon(img);
            b->setIconSize(QSize(24, 24));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        row->addWidget(b);
        wi_->btn.button[it.slot] = b;
        wi_->btn.btnon[it.slot] = 1;
        int tag = it.tag;
        std::string id = it.id;
        QObject::connect(b, &QToolButton::clicked, this, [this, tag, id] {
            if (!wi_) return;
            if (tag) wh_onwm_command(wi_, tag);
            else if (id == "Find") showFindPanelAction();
            else send_action("printDocument:", 0);
        });
    }
    keyedithwnd_ = new NXViewerTextField(bar);
    keyedithwnd_->setObjectName("keyword");
    keyedithwnd_->setMaxLength(255);
    row->addWidget(keyedithwnd_, 1);
    searchField_ = new NXViewerSearchField(bar);
    searchField_->setObjectName("search");
    searchField_->setMaxLength(254);
    searchField_->setPlaceholderText(QStringLiteral("Search"));
    searchField_->setMaximumWidth(160);
    QAction* menu = searchField_->addAction(QIcon(), QLineEdit::LeadingPosition);
    menu->setMenu(searchMenu());
    QObject::connect(menu, &QAction::triggered, searchField_, [this] {
        searchMenu()->popup(searchField_->mapToGlobal(QPoint(0, searchField_->height())));
    });
    row->addWidget(searchField_);
    keyedithwnd_->installEventFilter(this);
    searchField_->installEventFilter(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
}

void NXViewerWindowController::setupPageButtons()
{
    // The row of fixed pages under the toolbar; each button's name is its command tag.
    static const struct {
        const char* title;
        int tag;
    } pages[] = {{"Advice", 1004}, {"Contents", 1005}, {"What's New", 1006}, {"News", 1007}};
    auto* row = new QWidget(this);
    row->setObjectName("pages");
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(4, 0, 4, 2);
    for (const auto& p : pages) {
        auto* b = new QPushButton(QString::fromUtf8(p.title), row);
        b->setObjectName(QString::number(p.tag));
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        lay->addWidget(b);
        const int slot = p.tag - 1000;
        wi_->btn.button[slot] = b;
        wi_->btn.btnon[slot] = 1;
        const int tag = p.tag;
        QObject::connect(b, &QPushButton::clicked, this, [this, tag] {
            if (wi_) wh_onwm_command(wi_, tag);
        });
    }
    lay->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, row);
}

QRect command_window_frame()
{
    const QWidget* cmd = NXCommandWindowController::sharedInstance();
    return cmd && cmd->isVisible() ? window_frame(cmd) : QRect();
}

namespace {

// A Viewer placed by the program keeps clear of the Command window: letters typed into a Viewer
// reach no command, so one standing over the Command window's field would take what a person
// means to type there. The centred one moves into the gap that holds it nearest its place
// (shrunk to one that holds two thirds of it where it must); a cascaded one keeps its step and
// ends above the Command window.

QRect clear_of_command_window(const QRect& frame, const QRect& screen)
{
    const QRect c = command_window_frame();
    if (!c.isValid() || !frame.intersects(c)) return frame;
    const QRect clear = clear_of(frame, screen, {c}, frame.height() * 2 / 3);
    return clear.intersects(c) ? frame : clear;
}

}  // namespace

void NXViewerWindowController::place()
{
    if (wi_->keep) return;
    if (center) {
        placeCentred();
        center = 0;
        if (prefH) prefsavenint("Viewer", "center", 0);
        return;
    }
    if (wininfodf* front = viewer_top(); front && front->controller) placeAfter(front->controller);
}

void NXViewerWindowController::placeCentred()
{
    const QRect screen = layout_visible_screen();
    QRect f = frame_to_screen(location_);
    f.moveCenter(screen.center());
    place_window_frame(this, clear_of_command_window(fit_inside(f, screen), screen), screen);
    storeFrame();
}

void NXViewerWindowController::placeAfter(const QWidget* front)
{
    const QSize whole = size().grownBy(wm_frame_margins(this));
    const QRect screen = layout_visible_screen();
    const QPoint at = cascade_next(front->pos(), whole, screen, pt_to_px(22));
    const QRect clear = end_above(QRect(at, whole), command_window_frame());
    if (clear.size() == whole) move(clear.topLeft());
    else place_window_frame(this, clear, screen);
    // Until the window manager shows its frame, the location holds the frame asked for.
    const QRectF f = frame_from_screen(clear);
    setLocation(f.x(), f.y(), f.width(), f.height());
    storeFrame();
}

void NXViewerWindowController::setupDefaults()
{
    QRectF r = default_frame(264, 504, 585, 439);
    setLocation(r.x(), r.y(), r.width(), r.height());
    visibility_ = -1;
}

void NXViewerWindowController::readPreferences()
{
    // The class font and transparency are read once for all Viewers (class_initialize), so a
    // font changed in one Viewer is the one the next Viewer gets.
    NXWinInfoWindowController::readPreferences();
    center = prefgetnint("Viewer", "center", center);
}

void NXViewerWindowController::savePreferences()
{
    NXWinInfoWindowController::savePreferences();
}

void NXViewerWindowController::applyWindowSettings()
{
    NXWinInfoWindowController::applyWindowSettings();
    if (text_->winInfo()) text_->resetFont();
    text_->viewport()->update();
}

void NXViewerWindowController::animateProgress(bool on)
{
    progress_->setVisible(on);
    progress_->setRange(0, on ? 0 : 1);
    if (!on) progress_->setValue(0);
}

void NXViewerWindowController::changeEvent(QEvent* e)
{
    NXWinInfoWindowController::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && wi_) viewer_to_front(wi_);
}

void NXViewerWindowController::closeEvent(QCloseEvent* e)
{
    // A page being loaded keeps its window.
    e->ignore();
    if (wi_ && !clicksysbusy) DestroyHelpWindow(wi_);
}

void NXViewerWindowController::resizeEvent(QResizeEvent* e)
{
    NXWinInfoWindowController::resizeEvent(e);
    if (isVisible() && wi_ && !wi_->keep) savePreferences();
    // Help, viewed files and searches are laid out for the width: a new width renders them
    // again, once the text area has its new size.
    if (!isVisible() || refreshQueued_) return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        if (!wi_ || !wi_->created || clicksysbusy || wi_->cols == laidCols_) return;
        laidCols_ = wi_->cols;
        wh_safe_refresh(wi_);
    });
}

void NXViewerWindowController::moveEvent(QMoveEvent* e)
{
    NXWinInfoWindowController::moveEvent(e);
    // The frame is kept as it changes: Viewers open at exit are not asked again.
    if (isVisible() && wi_ && !wi_->keep) savePreferences();
}

bool NXViewerWindowController::eventFilter(QObject* o, QEvent* e)
{
    if (!wi_) return false;
    if (e->type() != QEvent::KeyPress || !wi_) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    int key = k->key();
    // Escape closes the find bar first, from its field or the page; then it goes to the
    // Command window.
    if (key == Qt::Key_Escape && !findbar_->isHidden() && (o == findField_ || o == text_)) {
        showFindPanelAction();
        return true;
    }
    if (o == text_) {
        if (key == Qt::Key_Escape) {
            command_window_front();
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (o == keyedithwnd_) {
            std::string t = keyedithwnd_->text().toUtf8().left(255).toStdString();
            donewtopic(wi_, t.c_str(), -1);
        } else if (o == searchField_) {
            QByteArray words = searchField_->text().toUtf8().left(254);
            std::snprintf(looksrchtopic, sizeof looksrchtopic, "%s", words.constData());
            donewtopic(wi_, "", 27);
        } else if (o == findField_) {
            findAction(k->modifiers() & Qt::ShiftModifier ? 3 : 2);
            return true;
        }
        return false;
    }
    bool ctrl = k->modifiers() & Qt::ControlModifier;
    if (key == Qt::Key_PageUp) text_->scrollPageUp();
    else if (key == Qt::Key_PageDown) text_->scrollPageDown();
    else if (ctrl && key == Qt::Key_Home) text_->scrollHome();
    else if (ctrl && key == Qt::Key_End) text_->scrollEnd();
    else if (key == Qt::Key_Escape && o != findField_) command_window_front();
    else return false;
    return true;
}

// ---- find ---------------------------------------------------------------------------------------------

void NXViewerWindowController::showFindPanelAction()
{
    if (!wi_) return;
    if (findbar_->isHidden()) {
        make_key(this);
        findbar_->show();
        findField_->setFocus();
        processfindtext(wi_->findtext, 2, wi_->findcase, wi_);
    } else {
        findbar_->hide();
        keyedithwnd_->setFocus();
        text_->viewport()->update();
    }
}

void NXViewerWindowController::findAction(int tag)
{
    if (!wi_) return;
    if (tag == 1) showFindPanelAction();
    else if (tag == 2) processfindtext(wi_->findtext, 0, wi_->findcase, wi_);
    else if (tag == 3) processfindtext(wi_->findtext, 1, wi_->findcase, wi_);
}

void NXViewerWindowController::controlTextDidChange()
{
    if (!wi_) return;
    std::snprintf(wi_->findtext, sizeof wi_->findtext, "%s", findField_->text().toUtf8().left(255).constData());
    bool any = wi_->findtext[0] != '\0';
    if (any) {
        processfindtext(wi_->findtext, 2, wi_->findcase, wi_);
    } else {
        wi_->selon = 0;
        QPalette p = findField_->palette();
        p.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
        findField_->setPalette(p);
        findField_->setProperty("nx_textcolor", QString());
    }
    nextButton_->setEnabled(any);
    previousButton_->setEnabled(any);
    text_->viewport()->update();
}

void NXViewerWindowController::matchCaseAction()
{
    if (!wi_) return;
    wi_->findcase = matchCaseButton_->isChecked() ? 1 : 0;
    if (prefH) prefsavenint("set_w", "matchcase", wi_->findcase);
    processfindtext(wi_->findtext, 2, wi_->findcase, wi_);
}

void NXViewerWindowController::highlightAction()
{
    if (!wi_) return;
    wi_->findhilite = highlightButton_->isChecked() ? 1 : 0;
    if (prefH) prefsavenint("set_w", "highlight", wi_->findhilite);
    text_->viewport()->update();
}

// ---- the application's side -------------------------------------------------------------------------------

void shell_setup_viewer()
{
    static bool done = false;
    if (done) return;
    done = true;
    static cocoa_viewer_frontend fe;
    set_viewer_frontend(&fe);
    // The driver finds "viewer" (the front-most), "viewer:#N" and "viewer:NAME".
    driver_set_window_resolver([](const std::string& name) -> QWidget* {
        if (name == "viewer") return viewer_top() ? viewer_top()->controller : nullptr;
        if (name.rfind("viewer:", 0) == 0) {
            wininfodf* wi = viewer_named(name.substr(7).c_str());
            return wi ? wi->controller : nullptr;
        }
        return nullptr;
    });
    auto always = [](std::function<void(int)> f) {
        return nx_action{std::move(f), [](int, QString*) { return true; }};
    };
    register_action(nullptr, "handleHelpMenu:", always([](int tag) { HandleHelpMenu(tag); }));
    register_action(nullptr, "handleViewerItem:", always([](int) { HandleViewerItem(); }));
    // The front-most Viewer answers its find and button actions while another window is key.
    auto top = [] { return controller_of(viewer_top()); };
    register_action(nullptr, "showFindPanelAction:", {[top](int) {
                        if (auto* c = top()) c->showFindPanelAction();
                    }, [top](int, QString*) { return top() != nullptr; }});
    register_action(nullptr, "wh_onwm_command:", {[](int tag) {
                        if (wininfodf* wi = viewer_top()) wh_onwm_command(wi, tag);
                    }, [top](int, QString*) { return top() != nullptr; }});
    register_action(nullptr, "closeAllViewersAction:",
                    {[](int) { wi_closeviewer(""); }, [](int, QString*) { return viewer_top() != nullptr; }});
    // The Help menu's requests, when nothing has filled the menu yet.
    if (QMenu* help = main_menu(QStringLiteral("Help")); help && help->actions().isEmpty()) {
        const struct {
            const char* title;
            int tag;
        } rows[] = {{"Contents", 1002}, {"Search...", 1003}, {"Nexum Command...", 1004}, {"What's New?", 1006},
                    {"News", 1007}, {"Advice", 1001}, {"Official Updates", 1008}, {"Viewer Help", 5}};
        for (const auto& r : rows)
            add_menu_item(QStringLiteral("Help"), QString::fromUtf8(r.title), "handleHelpMenu:", r.tag);
    }
    // Window > Viewer, made as the other window lists: "Choose File to View...", a separator,
    // then the Viewers (after a second separator) before "Close All Viewers".
    if (QMenu* window = main_menu(QStringLiteral("Window")); window && !window_list_menu(QStringLiteral("Viewer"))) {
        auto* sub = new QMenu(QStringLiteral("Viewer"), window);
        sub->setObjectName("Viewer");
        QObject::connect(sub, &QMenu::aboutToShow, sub, [sub] { validate_menu(sub); });
        QAction* after = nullptr;
        for (QAction* a : window->actions())
            if (a->menu() && a->menu()->title() == QLatin1String("Graph")) after = a;
        QList<QAction*> items = window->actions();
        int at = after ? static_cast<int>(items.indexOf(after)) + 1 : static_cast<int>(items.size());
        if (at < items.size()) window->insertMenu(items[at], sub);
        else window->addMenu(sub);
        auto fixed = [sub](const char* title, const char* action) {
            QAction* a = sub->addAction(QString::fromUtf8(title));
            a->setProperty("nx_action", QString::fromUtf8(action));
            QObject::connect(a, &QAction::triggered, a, [a] {
                validate_menu(static_cast<QMenu*>(a->parent()));
                if (a->isEnabled()) send_action(a->property("nx_action").toString().toStdString(), 0);
            });
        };
        fixed("Choose File to View...", "handleViewerItem:");
        sub->addSeparator();
        fixed("Close All Viewers", "closeAllViewersAction:");
        set_viewer_window_menu(sub);
    }
    // The Print submenu lists the Viewers first.
    print_menu_add_source(0, [] {
        std::vector<print_entry> out;
        for (wininfodf* wi : viewer_list())
            if (auto* c = controller_of(wi)) out.push_back({c->windowTitle(), [wi] { wi_print_document(wi); }});
        return out;
    });
}
