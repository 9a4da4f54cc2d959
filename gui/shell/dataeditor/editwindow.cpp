// gui/shell/dataeditor/editwindow.cpp: `edit` and `browse`, the Data Editor's window with its nested
// event loop and closing question, and the editor's class-wide settings and preference keys.
#include <cstdio>
#include <cstring>

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/frames.h"
#include "gui/menus.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/dataeditor/dataeditor.h"

namespace {

NXEditWindowController* shared = nullptr;
QFont grid_font;
QColor string_colour(255, 0, 0);
QColor label_colour(0, 0, 255);
bool class_ready = false;

void ensure_class()
{
    if (class_ready) return;
    class_ready = true;
    NXEditWindowController::setupClassDefaults();
}

}  // namespace

// ---- the commands ------------------------------------------------------------------------------

int NXEditWindowController::runEditor(int editable, int labels)
{
    if (shared) return 0;
    int rc = 0;
    auto* c = new NXEditWindowController(editable != 0, labels != 0, &rc);
    if (rc == 0) c->run();
    delete c;
    return rc;
}

void NXEditWindowController::bringToFront()
{
    if (!shared) return;
    window_to_front(shared);
}

// ---- the window ----------------------------------------------------------------------------------

NXEditWindowController::NXEditWindowController(bool editable, bool labels, int* retcode)
    : NXWindowController(QStringLiteral("Data Editor")), editable_(editable)
{
    ensure_class();
    shared = this;
    setObjectName(QStringLiteral("dataeditor"));
    driver_name_window("dataeditor", this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout();
    grid_ = new NXEditView(this, this);
    static const char* const titles[8] = {"", "Preserve", "Restore", "Sort", "<<", ">>", "Hide", "Delete..."};
    for (int tag = 1; tag <= 7; ++tag) {
        auto* b = new QPushButton(QString::fromLatin1(titles[tag]), this);
        b->setObjectName(QString::number(tag));
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty("tag", tag);
        grid_->buttons[tag] = b;
        top->addWidget(b);
    }
    top->addStretch(1);
    lay->addLayout(top);
    auto* cellrow = new QHBoxLayout();
    grid_->label = new QLabel(this);
    grid_->label->setObjectName(QStringLiteral("label"));
    grid_->entry = new NXEditTextView(grid_, this);
    grid_->entry->setObjectName(QStringLiteral("entry"));
    cellrow->addWidget(grid_->label);
    cellrow->addWidget(grid_->entry, 1);
    lay->addLayout(cellrow);
    auto* gridrow = new QHBoxLayout();
    gridrow->setSpacing(0);
    grid_->vScroll = new NXEditScroller(Qt::Vertical, grid_, this);
    grid_->vScroll->setObjectName(QStringLiteral("vscroll"));
    grid_->hScroll = new NXEditScroller(Qt::Horizontal, grid_, this);
    grid_->hScroll->setObjectName(QStringLiteral("hscroll"));
    gridrow->addWidget(grid_, 1);
    gridrow->addWidget(grid_->vScroll);
    lay->addLayout(gridrow, 1);
    lay->addWidget(grid_->hScroll);
    view_ = grid_;
    give_menu_bar(this);
    setupWindow();
    placeFrame();
    *retcode = grid_->setProjEditable(editable, labels);
}

NXEditWindowController::~NXEditWindowController()
{
    savePreferences();
    delete grid_;
    grid_ = nullptr;
    shared = nullptr;
}

void NXEditWindowController::setupDefaults()
{
    // Centred on the point screen.
    const double w = px_to_pt(layout_visible_screen().width()), h = point_screen_height();
    setLocation(static_cast<int>((w - 600) / 2), static_cast<int>((h - 400) / 2), 600, 400);
    visibility_ = -1;
}

void NXEditWindowController::run()
{
    int saved = sstate;
    sstate = 1;
    endRunLoop_ = false;
    showWindow(true);
    if (NXApp) NXApp->makeNexumModalWindow(this);
    grid_->entry->setFocus();
    while (!endRunLoop_ && NXApp) NXApp->singlePassEventUntilDate(monotonic_ms() + 50);
    if (NXApp && NXApp->nexumModalWindow() == this) NXApp->makeNexumModalWindow(nullptr);
    sstate = saved;
}

void NXEditWindowController::closeEvent(QCloseEvent* e)
{
    edit_projection* pr = grid_ ? grid_->pr() : nullptr;
    if (pr && pr->preserved && pr->changed) {
        QString message = QStringLiteral("Do you want to accept the changes you made to your data?");
        QString info = QStringLiteral(
            "Click Accept Changes to accept changes to data and exit editor.\n\nClick Don't Exit to continue working "
            "in editor.\n\nClick Discard Changes to discard changes to data and exit editor.");
        QStringList titles{QStringLiteral("Accept Changes"), QStringLiteral("Don't Exit"), QStringLiteral("Discard Changes")};
        driver_shown("sheet", message, info, titles);
        int code = 1;
        if (nobody_can_answer()) {
            // Without anybody to ask, the data stay as they are now: nothing is thrown away.
            driver_answered(titles[0]);
        } else {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Data Editor"), message, QMessageBox::NoButton, this);
            box.setObjectName(QStringLiteral("alert"));
            box.setWindowModality(Qt::WindowModal);
            box.setInformativeText(info);
            // One role for the three keeps them in the order given, whatever the platform's layout
            // would make of accept, reject and destructive buttons.
            QPushButton* accept = box.addButton(titles[0], QMessageBox::AcceptRole);
            QPushButton* stay = box.addButton(titles[1], QMessageBox::AcceptRole);
            QPushButton* discard = box.addButton(titles[2], QMessageBox::AcceptRole);
            accept->setObjectName(titles[0]);
            stay->setObjectName(titles[1]);
            discard->setObjectName(titles[2]);
            discard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
            box.setDefaultButton(accept);
            box.setEscapeButton(stay);
            box.exec();
            code = box.clickedButton() == discard ? -1 : box.clickedButton() == accept ? 1 : 0;
            driver_answered(code == -1 ? titles[2] : code == 1 ? titles[0] : titles[1]);
        }
        if (code == 0) {
            e->ignore();
            return;
        }
        if (code == -1) {
            int32_t v[4] = {};
            if (edit_restore(&pr->snapshot, v) != 0) {
                pr->cur_col = v[0];
                pr->cur_row = v[1];
                pr->lvarA = v[2];
                pr->tobsA = v[3];
            }
        }
    }
    // A sheet still up on the window ends with it, so that its own loop does not outlive it.
    for (QDialog* d : findChildren<QDialog*>())
        if (d->isVisible()) d->reject();
    endRunLoop_ = true;
    e->accept();
}

void NXEditWindowController::makeTextBigger()
{
    QFont f = grid_font;
    f.setPointSizeF(f.pointSizeF() + 1);
    setFontInstance(f);
}

void NXEditWindowController::makeTextSmaller()
{
    QFont f = grid_font;
    if (f.pointSizeF() - 1 < 5) return;
    f.setPointSizeF(f.pointSizeF() - 1);
    setFontInstance(f);
}

// ---- class-wide settings ----------------------------------------------------------------------

NXEditWindowController* NXEditWindowController::sharedInstance() { return shared; }

void NXEditWindowController::setupClassDefaults()
{
    grid_font = NXWindowController::defaultFixedFont();
    gPrefs.autoPreserve = 1;
    gPrefs.includeVarName = 1;
    gPrefs.copyValueLabels = 1;
    gPrefs.always_show_varprop = 0;
    string_colour = QColor(255, 0, 0);
    label_colour = QColor(0, 0, 255);
}

void NXEditWindowController::resetUsingDefaults(bool flag)
{
    if (flag) {
        if (shared) shared->setupDefaults();
        setupClassDefaults();
    }
    if (shared) shared->applyWindowSettings();
}

QColor NXEditWindowController::stringColor() { return string_colour; }
QColor NXEditWindowController::labelColor() { return label_colour; }

void NXEditWindowController::setStringColor(const QColor& c)
{
    if (c == string_colour) return;
    string_colour = c;
    if (shared) shared->editView()->update();
}

void NXEditWindowController::setLabelColor(const QColor& c)
{
    if (c == label_colour) return;
    label_colour = c;
    if (shared) shared->editView()->update();
}

QFont NXEditWindowController::fontInstance()
{
    ensure_class();
    return grid_font;
}

void NXEditWindowController::setFontInstance(const QFont& f)
{
    grid_font = f;
    if (shared) shared->editView()->resetFont();
}

void NXEditWindowController::readClassPreferences()
{
    class_ready = true;
    setupClassDefaults();
    const char* s = "Data Editor";
    char name[256] = {};
    if (prefH) prefget(prefH, s, "cfontname", "", name, sizeof name);
    QString fname = name[0] ? QString::fromLocal8Bit(name) : NXWindowController::defaultCFixedFontName();
    int size = prefgetnint(s, "fontsize", NXWindowController::defaultFontSize());
    bool found = false;
    QFont f = font_with_name(fname, size > 0 ? size : NXWindowController::defaultFontSize(), &found);
    setFontInstance(found ? f : NXWindowController::defaultFixedFont());
    gPrefs.autoPreserve = prefgetnint(s, "autoPreserve", gPrefs.autoPreserve) != 0;
    gPrefs.includeVarName = prefgetnint(s, "includeVarName", gPrefs.includeVarName) != 0;
    gPrefs.copyValueLabels = prefgetnint(s, "copyValueLabels", gPrefs.copyValueLabels) != 0;
    gPrefs.always_show_varprop = prefgetnint(s, "always_show_varprop", gPrefs.always_show_varprop) != 0;
    // A component outside 0-255 takes the colour's own value for it; the label colour's blue is
    // held within range as it is read.
    auto comp = [&](const char* key, int current, int fallback) {
        unsigned v = static_cast<unsigned>(prefgetnint(s, key, current));
        return v > 255 ? fallback : static_cast<int>(v);
    };
    QColor str(comp("colstr_red", string_colour.red(), 255), comp("colstr_green", string_colour.green(), 0),
               comp("colstr_blue", string_colour.blue(), 0));
    QColor lab(comp("collab_red", label_colour.red(), 0), comp("collab_green", label_colour.green(), 0),
               comp("collab_blue", label_colour.blue(), 255));
    setStringColor(str);
    setLabelColor(lab);
}

void NXEditWindowController::saveClassPreferences()
{
    if (!prefH) return;
    ensure_class();
    const char* s = "Data Editor";
    prefsavenint(s, "fontsize", static_cast<int>(grid_font.pointSizeF()));
    std::string name = grid_font.family().toLocal8Bit().toStdString().substr(0, 255);
    prefsave(prefH, s, "cfontname", name.c_str());
    prefsavenint(s, "autoPreserve", gPrefs.autoPreserve ? 1 : 0);
    prefsavenint(s, "includeVarName", gPrefs.includeVarName ? 1 : 0);
    prefsavenint(s, "copyValueLabels", gPrefs.copyValueLabels ? 1 : 0);
    prefsavenint(s, "always_show_varprop", gPrefs.always_show_varprop ? 1 : 0);
    prefsavenint(s, "colstr_red", string_colour.red());
    prefsavenint(s, "colstr_green", string_colour.green());
    prefsavenint(s, "colstr_blue", string_colour.blue());
    prefsavenint(s, "collab_red", label_colour.red());
    prefsavenint(s, "collab_green", label_colour.green());
    prefsavenint(s, "collab_blue", label_colour.blue());
}
