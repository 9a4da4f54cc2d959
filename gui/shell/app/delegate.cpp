// gui/shell/app/delegate.cpp: start-up, quitting, opening handed-over files, the About box and the
// built-in dialog words both programs answer alike.
#include "gui/shell/app/delegate.h"
#include "gui/notes.h"
#include "gui/shell/dialogs/dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDir>
#include <QPointer>
#include <QPrinter>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/interp/startup.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "gui/actions.h"
#include "gui/alerts.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/files.h"
#include "gui/frontend.h"
#include "gui/frames.h"
#include "gui/menus.h"
#include "gui/panels.h"
#include "gui/print.h"
#include "gui/recent.h"
#include "gui/services.h"
#include "gui/shell/app/menudelegates.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/app/toolbar.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/cmdwin/usermenu.h"
#include "gui/shell/dialogs/translate.h"
#include "gui/shell/doedit/doedit.h"
#include "gui/shell/prefs/prefs.h"
#include "gui/shell/textwin/textactions.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/shell/textwin/viewer.h"
#include "gui/toolwidgets.h"
#include "gui/viewer.h"
#include "gui/winrec.h"
#include "lumo/compiler/compiler_state.h"

namespace {

// The maker's home, support and questions pages; the project has no such site, and an empty
// address opens nothing.
const char* const maker_urls[3] = {"", "", ""};

int release_vernum = 0;

// Submits a command line through the Command window, as if typed there.
void submit(const char* line) { NXCommandView::submitCommand(QString::fromUtf8(line)); }

// The command that opens a file of its type: datasets are used (asking first about changed
// data), graphs shown, do-files run, logs and help files viewed. Empty when nothing is to run.
std::string open_command(const std::string& path)
{
    std::string quoted;
    if (!quote_path_for_command(path, &quoted)) return "";
    std::string ext = QFileInfo(QString::fromLocal8Bit(path.c_str())).suffix().toLower().toStdString();
    if (ext == "gph") return std::string(graph_file_command(path.c_str())) + " " + quoted;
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

// The application's page setup: the page every print after it starts from.
void run_page_layout()
{
    QPrinter printer;
    printer.setPageLayout(page_setup_layout());
    if (run_page_setup(&printer)) set_page_setup_layout(printer.pageLayout());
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
        if (auto* t = NXMainToolbarController::existing()) t->drawStatusWithCString(nullptr);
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

// ---- start-up and exit -------------------------------------------------------------------------------

// The preferences object's settings, then the delegate and the recent datasets: each program's
// fe_load_prefs starts with these.
void shell_load_prefs()
{
    NXPreferencesObject::readPreferences();
    tinit();
}

// The delegate and the recent datasets, once the preferences are read.
void tinit()
{
    if (!release_vernum) release_vernum = vernum;
    NXAppDelegate::sharedInstance();
    load_recentfiles(recent_files_menu(), "Recent_Files");
}

// The shared windows' part of each program's apple_exit.
void shell_exit()
{
    // The process ends after the shutdown sequence: no sheet outlives the dialog it sits on.
    NXAppDelegate::sharedInstance()->closeProgrammableDialogSheets();
    if (!nexumisup || batchmode) return;
    doedit_remove_exec_file();
}

// ---- built-in dialog words ------------------------------------------------------------------------

// The words each program's dbcmd_wrk answers alike; 1 for a word that is not one of them.
int shell_dialog_word(const char* word)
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
    register_action(nullptr, "runPageLayout:", always(run_page_layout));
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
