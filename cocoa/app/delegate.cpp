// cocoa/app/delegate.cpp: start-up, quitting, opening handed-over files, the user's attention,
// the sound, the About box and the built-in dialog words this front end answers.
#include "cocoa/app/delegate.h"
#include "cocoa/dialogs/dialogs.h"
#include "gui/notes.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QMimeData>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "cocoa/app/menudelegates.h"
#include "cocoa/app/prefs.h"
#include "cocoa/app/toolbar.h"
#include "cocoa/cmdwin/cmdwin.h"
#include "cocoa/cmdwin/lists.h"
#include "cocoa/cmdwin/usermenu.h"
#include "cocoa/dialogs/translate.h"
#include "cocoa/doedit/doedit.h"
#include "cocoa/prefs/prefs.h"
#include "cocoa/textwin/textactions.h"
#include "cocoa/textwin/textwin.h"
#include "cocoa/textwin/viewer.h"
#include "dialogs/cocoa/dialogs_cocoa.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "gui/actions.h"
#include "gui/alerts.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/files.h"
#include "gui/frames.h"
#include "gui/menus.h"
#include "gui/panels.h"
#include "gui/print.h"
#include "gui/recent.h"
#include "gui/services.h"
#include "gui/toolwidgets.h"
#include "gui/viewer.h"
#include "gui/winrec.h"
#include "lumo/compiler/compiler_state.h"

extern char** environ;

namespace {

// The maker's home, support and questions pages; the project has no such site, and an empty
// address opens nothing.
const char* const maker_urls[3] = {"", "", ""};

int release_vernum = 0;

// Submits a command line through the Command window, as if typed there.
void submit(const char* line) { NXCommandView::submitCommand(QString::fromUtf8(line)); }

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

// The command that opens a file of its type: datasets are used (asking first about changed
// data), graphs shown, do-files run, logs and help files viewed. Empty when nothing is to run.
std::string open_command(const std::string& path)
{
    std::string quoted;
    if (!quote_path_for_command(path, &quoted)) return "";
    std::string ext = QFileInfo(QString::fromLocal8Bit(path.c_str())).suffix().toLower().toStdString();
    if (ext == "gph") return "graph use " + quoted;
    if (ext == "do") return "do " + quoted;
    if (ext == "log" || ext == "veml" || ext == "nxhlp" || ext == "hlp") {
        // Logs and help files show in the Viewer template's own window.
        donewtopic(&wins[1], ("\"" + path + "\"").c_str(), 19);
        return "";
    }
    if (ext == "txt") return "view " + quoted;
    // The editor's other types open in the Do-file Editor.
    if (NXDoEditDocument::openAndShowDocumentWithFilename(QString::fromLocal8Bit(path.c_str()))) return "";
    if (!updata) return "use " + quoted;
    int a = NXAlertPanels::askSaveChanges(QStringLiteral("Do you want to save the changes you made to your data?"));
    if (a == -1) return "use " + quoted + ", clear";
    // Saved first: the use runs after the save, over data no longer changed.
    if (a == 1 && NXFileMenuDelegate::saveAndOutputFilename(false)) return "use " + quoted;
    return "";
}

std::vector<void (*)()>& unhide_actions()
{
    static std::vector<void (*)()> list;
    return list;
}

QPrinter& page_setup_printer()
{
    static QPrinter printer;
    return printer;
}

}  // namespace

NXAppDelegate::NXAppDelegate()
{
    if (NXApp)
        QObject::connect(NXApp, &QGuiApplication::applicationStateChanged, this,
                         [this](Qt::ApplicationState s) { applicationStateChanged(s); });
}

void NXAppDelegate::applicationStateChanged(Qt::ApplicationState s)
{
    bInBackground = s != Qt::ApplicationActive;
    const bool was_hidden = hidden_;
    hidden_ = s == Qt::ApplicationHidden;
    if (was_hidden && !hidden_) applicationDidUnhide();
    if (!bInBackground && gPrefs.bringToFront)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->raise();
}

void NXAppDelegate::applicationDidUnhide()
{
    for (void (*action)() : unhide_actions()) action();
}

void NXAppDelegate::closeProgrammableDialogSheets() { dialog_close_sheets(); }

bool application_is_hidden() { return NXAppDelegate::sharedInstance()->applicationHidden(); }

void set_application_hidden(bool hide)
{
    // The windows are minimized rather than hidden, so the window system can always give them
    // back, even where nothing else could ask for it.
    static std::vector<QPointer<QWidget>> hidden;
    NXAppDelegate* d = NXAppDelegate::sharedInstance();
    if (hide == d->applicationHidden()) return;
    if (hide) {
        hidden.clear();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow() && !w->isMinimized()) hidden.emplace_back(w);
        for (auto& w : hidden) w->showMinimized();
        d->applicationStateChanged(Qt::ApplicationHidden);
        return;
    }
    for (auto& w : hidden)
        if (w && w->isMinimized()) w->showNormal();
    hidden.clear();
    d->applicationStateChanged(Qt::ApplicationActive);
}

void application_unhide_add(void (*action)())
{
    auto& list = unhide_actions();
    if (std::find(list.begin(), list.end(), action) == list.end()) list.push_back(action);
}

NXAppDelegate* NXAppDelegate::sharedInstance()
{
    static NXAppDelegate* d = new NXAppDelegate();
    return d;
}

bool is_nexum_modal() { return sstate != 0; }

void NXAppDelegate::quitNexum()
{
    if (sstate == 1 || sstate == 3) {
        QString what = sstate == 1 ? QStringLiteral("Data") : QStringLiteral("Graph");
        NXAlertPanels::bigalert(0, QStringLiteral("Unable to exit Nexum."),
                                QStringLiteral("You must close the %1 Editor before exiting Nexum.").arg(what));
        return;
    }
    // Edited Do-file Editor documents are saved or dropped first; a Cancel stops the Quit.
    if (!NXDoEditDocument::reviewUnsavedDocuments()) return;
    int answer = -1;
    if (updata) {
        answer = NXAlertPanels::askSaveChanges(QStringLiteral("Do you want to save the changes you made to your data?"));
        if (answer == 0) return;
    }
    stopflag = stopflag_val;
    altstopflag = altstopflag_val;
    if (lumo_state > 0) submit("end");
    if (answer == 1 && !NXFileMenuDelegate::saveAndOutputFilename(true)) {
        // A cancelled save stops the Quit; the Break flags are cleared so the next command runs.
        stopflag = 0;
        altstopflag = 0;
        return;
    }
    submit(updata ? "exit, clear" : "exit");
}

void QuitNexum() { NXAppDelegate::sharedInstance()->quitNexum(); }

void NXAppDelegate::aboutNexum() { NXAboutDialog::runPanel(); }

bool NXAppDelegate::openFile(const QString& path)
{
    if (sstate == 1) {
        NXAlertPanels::bigalert(0, QStringLiteral("Unable to open file!"), QStringLiteral("You must exit the data editor first."));
        return false;
    }
    std::string cmd = open_command(path.toLocal8Bit().toStdString());
    if (cmd.empty()) return true;
    submit(cmd.c_str());
    QString folder = QFileInfo(path).path();
    if (!folder.isEmpty()) {
        set_apple_cd(folder.toLocal8Bit().constData());
        drawstatus(nullptr);
    }
    return true;
}

void NXAppDelegate::openFiles(const QStringList& paths)
{
    // Files named at launch reach the engine's start-up as its arguments; these come only from
    // later starts, so none of them is a repeat of the launch's own.
    if (!nexumisup) {
        startupFilenames_ += paths;
        return;
    }
    for (const QString& p : paths) openFile(p);
}

void NXAppDelegate::openStartupFile()
{
    QStringList files;
    files.swap(startupFilenames_);
    for (const QString& p : files) openFile(p);
}

bool NXAppDelegate::validate(const char* action, QString* title) const
{
    std::string a = action;
    if (a == "saveDocument:") {
        if (title) *title = QStringLiteral("Save...");
        return updata && nvar > 0 && !is_nexum_modal();
    }
    if (a == "saveDocumentAs:") return nvar > 0 && !is_nexum_modal();
    if (a == "printDocument:") return false;
    if (a == "clearRecentFilesMenuAction:") return recent_files_menu()->actions().size() > 1;
    for (const char* always : {"aboutNexum:", "openPreferences:", "handleHelpMenu:", "handleURL:", "windowAction:",
                               "handleViewerItem:", "runPageLayout:", "printResults:", "copyTableOptions:",
                               "quitNexum:"})
        if (a == always) return true;
    return !is_nexum_modal();
}

void handleURL(int tag)
{
    const char* url = maker_urls[tag == 2 ? 1 : tag == 3 ? 2 : 0];
    if (url[0]) open_with_system(url);
}

void makeModal(bool modal, bool editor)
{
    // The dialogs' windows and the user menus follow.
    dialog_windows_set_enabled(!modal);
    NXUserMenuController::disableMenus(modal);
    for (int tag : {1, 2, 4, 12}) enable_toolbar_button(tag, !modal);
    if (!editor)
        for (int tag : {9, 10}) enable_toolbar_button(tag, !modal);
    NXCommandView::show(!modal);
}

bool pasteboardHasString()
{
    const QMimeData* m = QApplication::clipboard()->mimeData();
    return m && m->hasText();
}

// ---- hooks of start-up and exit ---------------------------------------------------------------------

void tinit()
{
    if (!release_vernum) release_vernum = vernum;
    NXAppDelegate::sharedInstance();
    load_recentfiles(recent_files_menu(), "Recent_Files");
}

namespace {

// The default layout on this screen, once the window manager has framed the windows: each frame
// where the defaults put it, the whole frame counted; the Results window wide enough for 80
// columns (the Command window as wide below it); and in each column a window below the one above
// it, the toolbar's real height counted. Windows at a saved frame stay there.
void fit_default_layout()
{
    settle_window_frames();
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
        if (need > f.width()) {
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
    NXAppDelegate::sharedInstance()->openStartupFile();
    build_user_menus();
}

void apple_exit()
{
    // The process ends after the shutdown sequence: no sheet outlives the dialog it sits on.
    NXAppDelegate::sharedInstance()->closeProgrammableDialogSheets();
    if (!nexumisup || batchmode) return;
    doedit_remove_exec_file();
}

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

// ---- built-in dialog words ------------------------------------------------------------------------

int dbcmd_wrk(const char* word)
{
    if (std::strcmp(word, "about_dlg") == 0) {
        NXAppDelegate::sharedInstance()->aboutNexum();
        return 0;
    }
    if (std::strcmp(word, "log_dlg") == 0) {
        if (auto* t = NXMainToolbarController::sharedInstance())
            if (auto* log = dynamic_cast<NXMenuButton*>(t->button(4))) log->popUpMenu();
        return 0;
    }
    if (std::strcmp(word, "do_dlg") == 0) {
        send_action("doFile:", 0);
        return 0;
    }
    if (std::strcmp(word, "save_dlg") == 0) {
        NXFileMenuDelegate::saveAndOutputFilename(true);
        return 0;
    }
    if (std::strcmp(word, "search_dlg") == 0) {
        HandleHelpMenu(1003);
        return 0;
    }
    if (std::strcmp(word, "labeldefine_dlg") == 0) return labeldefine_dlg(nullptr);
    if (std::strcmp(word, "notes_dlg") == 0) return notes_dlg();
    // Words whose windows come with their own work answer without doing anything meanwhile.
    static const char* const later[] = {"use_dlg"};
    for (const char* w : later)
        if (std::strcmp(word, w) == 0) return 0;
    return 1;
}

// ---- the About box ----------------------------------------------------------------------------------

QString about_version_text()
{
    int v = release_vernum ? release_vernum : vernum;
    return QStringLiteral("Nexum %1.%2\nBuilt %3\nQt %4")
        .arg(v / 100)
        .arg(v % 100 / 10)
        .arg(QStringLiteral(__DATE__))
        .arg(QString::fromLatin1(qVersion()));
}

NXAboutDialog::NXAboutDialog()
{
    setWindowTitle(QStringLiteral("About Nexum"));
    setObjectName(QStringLiteral("about"));
    auto* lay = new QVBoxLayout(this);
    auto* version = new QLabel(about_version_text(), this);
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);
    lay->addWidget(version);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(ok, 0, Qt::AlignRight);
}

void NXAboutDialog::runPanel()
{
    driver_shown("window", QStringLiteral("About Nexum"), QString(), {QStringLiteral("OK")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("OK"));
        return;
    }
    NXAboutDialog box;
    driver_name_window("about", &box);
    box.exec();
    driver_name_window("about", nullptr);
    driver_answered(QStringLiteral("OK"));
}

// ---- files handed over by a second start -------------------------------------------------------------

void application_open_request(const std::vector<std::string>& args)
{
    QStringList files;
    for (const std::string& a : args) files << QString::fromLocal8Bit(a.c_str());
    NXAppDelegate::sharedInstance()->openFiles(files);
}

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

// ---- the application's menu items and actions -------------------------------------------------------

namespace {

nx_action always(std::function<void()> f)
{
    return {[f](int) { f(); }, [](int, QString*) { return true; }};
}

nx_action unless_modal(std::function<void()> f)
{
    return {[f](int) { f(); }, [](int, QString*) { return !is_nexum_modal(); }};
}

// Open: datasets, graphs, logs and do-files; each chosen file by its kind.
void open_document()
{
    NXFileMenuDelegate::openAndOutputFilename(QString(), QString(), QStringList{"dta", "gph", "log", "veml"} + NXDoEditDocument::doFileTypes(), nullptr);
}

}  // namespace

void build_delegate_menus()
{
    static bool built = false;
    if (built) return;
    built = true;
    NXAppDelegate* d = NXAppDelegate::sharedInstance();
    auto rule = [d](const char* name) {
        return [d, name](int, QString* title) { return d->validate(name, title); };
    };
    register_action(nullptr, "aboutNexum:", always([d] { d->aboutNexum(); }));
    register_action(nullptr, "handleURL:", {[](int tag) { handleURL(tag); }, [](int, QString*) { return true; }});
    register_action(nullptr, "quitNexum:", always([d] { d->quitNexum(); }));
    register_action(nullptr, "openDocument:", unless_modal(open_document));
    register_action(nullptr, "saveDocument:",
                    {[](int) { NXFileMenuDelegate::saveAndOutputFilename(false); }, rule("saveDocument:")});
    register_action(nullptr, "saveDocumentAs:",
                    {[](int) { NXFileMenuDelegate::saveAndOutputFilename(true); }, rule("saveDocumentAs:")});
    register_action(nullptr, "runPageLayout:", always([] { run_page_setup(&page_setup_printer()); }));
    register_action(nullptr, "printResults:", always(printResults));
    register_action(nullptr, "copyTableOptions:", always(copyTableOptions));
    register_action(nullptr, "translateAction:", unless_modal(get_translate_command));
    // The entries of Open Recent by their index from the top (0 the newest).
    register_action(nullptr, "openRecentFilesAction:",
                    {[](int tag) {
                         QMenu* m = recent_files_menu();
                         if (tag >= 0 && tag < recent_count(m)) open_recentfiles(m->actions()[tag]->text().toLocal8Bit().constData());
                     },
                     nullptr});
    register_action(nullptr, "clearRecentFilesMenuAction:",
                    {[](int) { clear_recentfiles(recent_files_menu()); }, rule("clearRecentFilesMenuAction:")});
    register_action(nullptr, "showToolbar:", {[](int) {
                                                  auto* t = NXMainToolbarController::sharedInstance();
                                                  if (t->isVisible()) t->hide();
                                                  else t->show();
                                              },
                                              [](int, QString* title) {
                                                  *title = NXMainToolbarController::isVisibleNow() ? QStringLiteral("Hide Toolbar")
                                                                                                   : QStringLiteral("Show Toolbar");
                                                  return true;
                                              }});
    register_action(nullptr, "adjustToolbar:", {[](int) {
                                                    gPrefs.status = gPrefs.status ? 0 : 1;
                                                    NXMainToolbarController::adjustSize();
                                                },
                                                [](int, QString* title) {
                                                    *title = gPrefs.status ? QStringLiteral("Hide Status") : QStringLiteral("Show Status");
                                                    return true;
                                                }});

    if (QMenu* app = main_menu(QStringLiteral("Nexum"))) {
        QAction* about = add_menu_item(QStringLiteral("Nexum"), QStringLiteral("About Nexum"), "aboutNexum:");
        app->removeAction(about);
        app->insertAction(app->actions().isEmpty() ? nullptr : app->actions().front(), about);
    }
    add_menu_item(QStringLiteral("File"), QStringLiteral("Open..."), "openDocument:", 0, QKeySequence(Qt::CTRL | Qt::Key_O));
    if (QMenu* file = main_menu(QStringLiteral("File"))) {
        QMenu* recent = recent_files_menu();
        file->addMenu(recent);
        QAction* clear = recent->actions().back();
        clear->setProperty("nx_action", QStringLiteral("clearRecentFilesMenuAction:"));
        QObject::connect(recent, &QMenu::aboutToShow, recent, [recent] { validate_menu(recent); });
        file->addSeparator();
    }
    add_menu_item(QStringLiteral("File"), QStringLiteral("Save..."), "saveDocument:", 0, QKeySequence(Qt::CTRL | Qt::Key_S));
    add_menu_item(QStringLiteral("File"), QStringLiteral("Save As..."), "saveDocumentAs:", 0,
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    if (QMenu* file = main_menu(QStringLiteral("File"))) file->addSeparator();
    add_menu_item(QStringLiteral("File"), QStringLiteral("Page Setup..."), "runPageLayout:");
    if (QMenu* win = main_menu(QStringLiteral("Window"))) win->addSeparator();
    add_menu_item(QStringLiteral("Window"), QStringLiteral("Hide Toolbar"), "showToolbar:");
    add_menu_item(QStringLiteral("Window"), QStringLiteral("Hide Status"), "adjustToolbar:");
    build_doedit_menus();
    build_preferences_menus();
}
