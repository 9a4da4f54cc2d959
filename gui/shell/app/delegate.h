// gui/shell/app/delegate.h: the application delegate: start-up, the files handed over by the system,
// quitting through the engine's exit, the user's attention when the engine waits, the sound,
// and the About box.
#pragma once

#include <QDialog>
#include <QStringList>

#include "gui/frontend.h"

class NXAppDelegate : public QObject {
public:
    static NXAppDelegate* sharedInstance();
    bool terminating() const { return terminating_; }
    void setTerminating(bool t) { terminating_ = t; }

    // The Quit item: refused while an editor holds the interface; asks about changed data;
    // submits "exit" (or "exit, clear").
    void quitNexum();
    void aboutNexum();
    // Files handed over by the system while the program runs (a second start's arguments).
    void openFiles(const QStringList& paths);
    bool openFile(const QString& path);
    void openStartupFile();
    // Whether each application-wide action may be chosen now, and its title.
    bool validate(const char* action, QString* title) const;
    // The platform's notice of a new application state: active or not, hidden or shown again.
    void applicationStateChanged(Qt::ApplicationState s);
    bool applicationHidden() const { return hidden_; }
    // Shown again after hiding: the windows that asked to come forward meanwhile do so.
    void applicationDidUnhide();
    // On quitting: the sheets up on dialog windows of the dialog language go first.
    void closeProgrammableDialogSheets();

private:
    NXAppDelegate();
    bool terminating_ = false;
    bool hidden_ = false;
    QStringList startupFilenames_;
};

// Whether the application is hidden now.
bool application_is_hidden();
// `window manage minimize` and `restore`: the visible windows are minimized, and come back.
void set_application_hidden(bool hide);
// What a window family does when the application is shown again (graph windows add theirs once).
void application_unhide_add(void (*action)());

// The version lines the About box shows.
QString about_version_text();

// The maker's pages by tag (2 support, 3 questions, else home): none is known, so nothing opens.
void handleURL(int tag);
// The Data Editor (editor true) or the graph editor opens (modal) or closes: the toolbar's open,
// save, log and Break buttons (and for the graph editor the Data Editor's two) and the Command
// window follow.
void makeModal(bool modal, bool editor);
bool pasteboardHasString();

// Start-up of the front end after the preferences store opens (the windows of an interactive run
// are ShowWindows, gui/frontend.h).
void tinit();
// What both programs' hooks start with: the preferences object's settings and tinit (fe_load_prefs),
// the shared windows' clean-up at exit (apple_exit) and the built-in dialog words (dbcmd_wrk, 1 for
// a word that is not one of them).
void shell_load_prefs();
void shell_exit();
int shell_dialog_word(const char* word);
void QuitNexum();
// The application's menu items (About, Quit, Open, Open Recent, Save, Page Setup, the toolbar's).
void build_delegate_menus();
// At exit, after the preferences are saved: the dialogs' sheets close and the Do-file Editor's
// execution file goes.
void apple_exit();

class NXAboutDialog : public QDialog {
public:
    static void runPanel();

private:
    NXAboutDialog();
};
