// cocoa/app/hooks.cpp: nexum64's answers to the engine's hooks that nexum-carbon answers its own
// way: the windows of an interactive run, the preferences at start and exit, the user's
// attention and the sound, the built-in dialog words, the update check's question, Quit and the
// toolbar's status and progress.
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/files.h"
#include "gui/frames.h"
#include "gui/frontend.h"
#include "gui/menus.h"
#include "gui/screen.h"
#include "gui/shell/app/controller.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/app/toolbar.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/cmdwin/usermenu.h"
#include "gui/shell/prefs/prefs.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/recovery.h"

extern char** environ;

void fe_load_prefs() { shell_load_prefs(); }

// At exit the preferences object saves the settings (only after an interactive run's start-up)
// before the windows' clean-up.
void fe_save_prefs()
{
    NXPreferencesObject::savePreferences(nexumisup && !batchmode);
    apple_exit();
}

void apple_exit() { shell_exit(); }

namespace {

// The default layout on this screen, once the window manager has framed the windows: each frame
// where the defaults put it, the whole frame counted; the Results window as wide as 80 columns of
// its font (the Command window as wide below it), also of a font the other windowed program
// stored, whose default size may not be this one's; and in each column a window below the one
// above it, the toolbar's real height counted. Windows at a saved frame stay there. Frames that
// come later than the start-up waits for lay the windows out again.
void lay_out_for_frames()
{
    NXMainToolbarController* tb = NXMainToolbarController::existing();
    NXReviewWindowController* rev = NXReviewWindowController::sharedInstance();
    NXVariablesWindowController* vars = NXVariablesWindowController::sharedInstance();
    NXResultsWindowController* res = NXResultsWindowController::sharedInstance();
    NXCommandWindowController* cmd = NXCommandWindowController::sharedInstance();
    auto shown = [](NXWindowController* c) { return c && c->isVisible(); };
    for (NXWindowController* c : std::initializer_list<NXWindowController*>{tb, rev, vars, res, cmd})
        if (shown(c)) c->placeFrameAgain();
    const QRect vis = layout_visible_screen();
    if (shown(res) && res->atDefaultFrame()) {
        QRect f = window_frame(res);
        const int need = res->frameWidthForColumns(80);
        if (need > 0 && need != f.width()) {
            f.setWidth(need);
            place_window_frame(res, f, vis);
        }
        if (shown(cmd) && cmd->atDefaultFrame()) {
            const QRect r = window_frame(res);
            QRect c = window_frame(cmd);
            c.moveLeft(r.left());
            c.setWidth(r.width());
            place_window_frame(cmd, c, vis);
        }
    }
    const int gap = pt_to_px(2);
    auto below = [&](NXWindowController* upper, NXWindowController* lower) {
        if (!shown(upper) || !shown(lower) || !lower->atDefaultFrame()) return;
        const QRect u = window_frame(upper);
        QRect l = window_frame(lower);
        if (!u.intersects(l)) return;
        l.moveTop(u.bottom() + 1 + gap);
        place_window_frame(lower, l, vis);
    };
    below(tb, rev);
    below(rev, vars);
    below(tb, res);
    below(res, cmd);
    for (NXWindowController* c : std::initializer_list<NXWindowController*>{tb, rev, vars, res, cmd})
        if (shown(c)) c->storeFrame();
}

void fit_default_layout()
{
    on_late_frames(lay_out_for_frames);
    settle_window_frames();
    lay_out_for_frames();
}

}  // namespace

void ShowWindows()
{
    if (batchmode) return;
    setupCommandWindow();
    setupMainToolbar();
    if (auto* r = NXResultsWindowController::sharedInstance()) r->showWindow(true);
    if (auto* c = NXCommandWindowController::sharedInstance()) {
        c->showWindow(true);
        c->commandView()->QWidget::setFocus();
    }
    // Closing the Results window leaves the menus in the Command window.
    menu_bar_stand_in(NXResultsWindowController::sharedInstance(), NXCommandWindowController::sharedInstance());
    fit_default_layout();
    set_default_layout(fit_default_layout);
    NXAppDelegate::sharedInstance()->openStartupFile();
    build_user_menus();
    offer_kept_texts();
}

void QuitNexum() { NXAppDelegate::sharedInstance()->quitNexum(); }

void NotifyUser()
{
    if (!bInBackground || sstate == 3 || !nexum_notifyuser || batchmode) return;
    if (nexum_playsnd) playsnd();
    QWidget* w = NXResultsWindowController::sharedInstance();
    // A zero duration keeps asking until the program is active again; otherwise one short ask.
    if (w) QApplication::alert(w, gPrefs.multiBounce ? 0 : 1);
}

// The batch run's progress has no place in this program's windows.
void drawdockstatus(int) {}

namespace {

// The path of the sound file beside the installed system files.
std::string sound_path()
{
    char dir[mac_pathlen] = "";
    if (mac_get_nexum_dir(dir) != 0) return "";
    return std::string(dir) + "sounds/done.wav";
}

// posix_spawnp's search, done here so a missing player is known before anything starts.
bool on_path(const char* prog)
{
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p = path;
    size_t at = 0;
    while (at <= p.size()) {
        size_t colon = p.find(':', at);
        std::string dir = p.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        if (!dir.empty() && access((dir + "/" + prog).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    return false;
}

}  // namespace

// playsnd: the tone of the end of a job, played without waiting for it.
int playsnd()
{
    if (const char* extra = gettok(prsestd); extra[0]) return notalow(extra);
    std::string file = sound_path();
    struct stat st {};
    if (file.empty() || stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !on_path("aplay")) return error(691);
    char prog[] = "aplay", quiet[] = "-q";
    char* argv[] = {prog, quiet, file.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "aplay", nullptr, nullptr, argv, environ) != 0) return error(691);
    return 0;
}

int dbcmd_wrk(const char* word) { return shell_dialog_word(word); }

// ---- the update check's question --------------------------------------------------------------------

int cocoa_update_prompt_dialog(int interval, int* always_prompt)
{
    QString message = QStringLiteral("It has been at least %1 days since you last checked for updates.").arg(interval);
    QString informative = QStringLiteral("Would you like to check now?");
    driver_shown("alert", message, informative, {QStringLiteral("OK")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("OK"));
        return 1;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Nexum"), message);
    box.setObjectName(QStringLiteral("alert"));
    box.setInformativeText(informative);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    // The choices and, below them, the check box: one column of the box's own grid, so that no
    // control is laid over another.
    auto* rows = new QWidget;
    auto* lay = new QVBoxLayout(rows);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(7);
    auto* check = new QCheckBox(QStringLiteral("Always prompt before checking for updates"), rows);
    check->setObjectName(QStringLiteral("suppress"));
    check->setChecked(*always_prompt != 0);
    auto* group = new QButtonGroup(rows);
    const QString titles[4] = {QStringLiteral("Check for updates now"), QStringLiteral("Check next time Nexum is launched"),
                               QStringLiteral("Check in %1 days").arg(interval),
                               QStringLiteral("Disable automatic update checking")};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(titles[i], rows);
        r->setObjectName(QString::number(i + 1));
        group->addButton(r, i);
        lay->addWidget(r);
    }
    group->button(0)->setChecked(true);
    lay->addSpacing(7);
    lay->addWidget(check);
    // Above the button row, which moves one row down.
    auto* grid = static_cast<QGridLayout*>(box.layout());
    int at = grid->rowCount();
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
        int row = 0, col = 0, rspan = 1, cspan = 1;
        const int i = grid->indexOf(buttons);
        if (i >= 0) {
            grid->getItemPosition(i, &row, &col, &rspan, &cspan);
            grid->removeWidget(buttons);
            grid->addWidget(buttons, row + 1, col, rspan, cspan);
            at = row;
        }
    }
    grid->addWidget(rows, at, 2);
    box.exec();
    driver_answered(QStringLiteral("OK"));
    *always_prompt = check->isChecked() ? 1 : 0;
    if (prefH) prefsavenint("set_w", "update_prompt", *always_prompt);
    return std::max(0, group->checkedId());
}

// ---- the toolbar's status and progress ----------------------------------------------------------------

void enable_toolbar_button(int tag, int enabled) { NXMainToolbarController::viewWithTag(tag, enabled != 0); }

void drawstatus(const char* text)
{
    if (auto* t = NXMainToolbarController::existing()) t->drawStatusWithCString(text);
}

void getcurstat(char* out, int size)
{
    if (size <= 0) return;
    auto* t = NXMainToolbarController::existing();
    std::snprintf(out, static_cast<size_t>(size), "%s", t ? t->curstat().c_str() : "");
}

void show_progress(int indeterminate)
{
    if (auto* t = NXMainToolbarController::existing()) t->showProgress(indeterminate != 0);
}

void set_progress_value(int value)
{
    if (auto* t = NXMainToolbarController::existing()) t->setProgressValue(value);
}

void hide_progress()
{
    if (auto* t = NXMainToolbarController::existing()) t->hideProgress();
}

// ---- the engine's tables -----------------------------------------------------------------------------

// nexum64 has no rows of its own: its words are the shared list's.
std::span<const subsystem* const> own_subsystems()
{
    static const subsystem* const list[] = {recovery_subsystem(), windows_subsystem()};
    return list;
}
