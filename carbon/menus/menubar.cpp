// carbon/menus/menubar.cpp: the menu bar of nexum-carbon, the default layer of its item states
// and the application's handling of the commands no window took.
#include "carbon/menus/menubar.h"

#include <map>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "carbon/app/alerts.h"
#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/app/window_info.h"
#include "carbon/doedit/doedit.h"
#include "carbon/graph/graphwin.h"
#include "carbon/lists/lists.h"
#include "carbon/menus/filenames.h"
#include "carbon/menus/usermenu.h"
#include "carbon/prefs/prefs.h"
#include "carbon/print/print.h"
#include "carbon/textwin/results.h"
#include "carbon/toolbar/toolbar.h"
#include "carbon/viewer/viewer.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/oldgraph/oldgraph_state.h"
#include "gui/actions.h"
#include "gui/alerts.h"
#include "gui/app.h"
#include "gui/files.h"
#include "gui/frontend.h"
#include "gui/menus.h"
#include "gui/panels.h"
#include "gui/recent.h"
#include "gui/services.h"
#include "gui/shell/app/delegate.h"
#include "gui/viewer.h"
#include "gui/winrec.h"
#include "net/net.h"
#include "net/net_state.h"

void build_main_menus();   // nexum64's items, which the borrowed windows' actions stand behind

namespace carbon {
namespace {

std::map<int, QMenu*>& menus()
{
    static std::map<int, QMenu*> m;
    return m;
}

bool modal() { return is_nexum_modal(); }

bool batch_menus = false;

std::vector<print_source>& print_sources()
{
    static std::vector<print_source> s;
    return s;
}

// As gui's menus do before every display and choice.
void validate_menu_item(QAction* a)
{
    std::string name = a->property("nx_action").toString().toStdString();
    if (name.empty()) return;
    // A batch run offers Break alone.
    if (batch_menus) {
        a->setEnabled(name == "not!");
        return;
    }
    const nx_action* act = find_action(name);
    QString title = a->text();
    bool enabled = act && (!act->validate || act->validate(a->data().toInt(), &title));
    a->setEnabled(enabled);
    // A title given back unchanged but for the mnemonic keeps its mark.
    if (!title.isEmpty() && title != a->text() && title != menu_title_unmarked(a->text())) a->setText(title);
}

// The default rule of an item: a validate with no window-specific knowledge.
void app_action(const std::string& id, std::function<void()> perform, std::function<bool(QString*)> validate = nullptr)
{
    nx_action a;
    a.perform = [perform](int) { perform(); };
    if (validate) a.validate = [validate](int, QString* title) { return validate(title); };
    register_action(nullptr, id, a);
}

void enter(const std::string& line) { enter_command(line); }

// ---- log ---------------------------------------------------------------------------------------------

bool log_open() { return log_m.fd != 0; }

bool log_item_enabled(const std::string& id)
{
    if (id == "LBeg") return !log_open();
    if (id == "LClo") return log_open();
    if (id == "LSus") return log_open() && log_m.on != 0;
    return log_open() && log_m.on == 0;
}

void get_logbegin_command_dialog()
{
    char dir[mac_pathlen] = "";
    get_apple_cd(dir);
    int format = 0;
    std::string chosen;
    bool append = false;
    bool saved = run_typed_save_panel(QStringLiteral("Save Log As:"), QString::fromLocal8Bit(dir), QStringLiteral("Untitled.veml"),
                                panel_filters(log_filters()), &format, &chosen, [&](QFileDialog& d) {
                                    nav_switch_extension(d, log_filters());
                                    add_append_button(d, &append, &chosen);
                                });
    if (!saved && !append) return;
    if (format < 0) format = 0;
    // Append names the existing log; otherwise the panel confirmed replacing a file that exists.
    int mode = append ? 3 : local_realfileexists(chosen.c_str()) ? 1 : 0;
    std::string quoted;
    if (!quote_path_for_command(chosen, &quoted)) return;
    enter(logbegin_command(quoted, chosen, mode, format));
}

// ---- window and tools ----------------------------------------------------------------------------------

void front_font_size(int size)
{
    QWidget* w = QApplication::activeWindow();
    window_info* wi = w ? GetWindowInfo(w) : nullptr;
    if (!wi || !wi->settings) return;
    // The Results window re-lays out its rows with each step.
    text_window* r = results_window();
    if (r && r->window() == w) {
        for (int n = 0; n < 18 && wi->settings->fontSize != size; ++n) r->wi_fontincdec(wi->settings->fontSize < size);
        return;
    }
    while (wi->settings->fontSize < size && wi->settings->fontSize < 24) {
        int before = wi->settings->fontSize;
        IncremementWindowFontSize(wi, true);
        if (wi->settings->fontSize == before) break;
    }
    while (wi->settings->fontSize > size && wi->settings->fontSize > 6) {
        int before = wi->settings->fontSize;
        IncremementWindowFontSize(wi, false);
        if (wi->settings->fontSize == before) break;
    }
}

void open_url(const char* tail)
{
    std::string url = std::string(nexum_site()) + tail;
    open_with_system(url);
}

void help_topic(const char* topic) { donewtopic(topic); }

void HandleViewerChoice()
{
    wininfodf* wi = newwi();
    if (wi && donewtopic(wi, "viewer", 12)) show_lookup(1, wi);
}

// ---- Edit ------------------------------------------------------------------------------------------------
// A window or control that answers the Edit command under its selector name takes it; otherwise a
// text field with the keyboard focus does, by its selection and text; otherwise the window whose
// selection was highlighted last (a Copy after the keys went to the Command window).

const struct {
    const char* id;
    const char* selector;
} edit_commands[] = {{"undo", "undo:"}, {"redo", "redo:"},   {"cut ", "cut:"},          {"copy", "copy:"},
                     {"past", "paste:"}, {"clea", "delete:"}, {"sall", "selectAll:"}};

bool focus_edit(const std::string& id, bool run)
{
    QWidget* f = QApplication::focusWidget();
    auto* line = qobject_cast<QLineEdit*>(f);
    auto* plain = qobject_cast<QPlainTextEdit*>(f);
    if (!line && !plain) return false;
    bool ro = line ? line->isReadOnly() : plain->isReadOnly();
    bool sel = line ? line->hasSelectedText() : plain->textCursor().hasSelection();
    bool text = line ? !line->text().isEmpty() : !plain->document()->isEmpty();
    const QMimeData* m = QApplication::clipboard()->mimeData();
    bool scrap = m && m->hasText();
    bool ok = id == "cut " || id == "clea" ? sel && !ro : id == "copy" ? sel : id == "past" ? scrap && !ro
              : id == "sall" ? text : false;
    if (!ok || !run) return ok;
    if (id == "cut ") line ? line->cut() : plain->cut();
    else if (id == "copy") line ? line->copy() : plain->copy();
    else if (id == "past") line ? line->paste() : plain->paste();
    else if (id == "clea") line ? line->del() : plain->textCursor().removeSelectedText();
    else if (id == "sall") line ? line->selectAll() : plain->selectAll();
    return true;
}

void register_edit_commands()
{
    for (const auto& e : edit_commands) {
        std::string id = e.id, sel = e.selector;
        register_action(nullptr, id, {[id, sel](int tag) {
                                          if (find_window_action(sel)) send_action(sel, tag);
                                          else if (!focus_edit(id, true)) send_action(sel, tag);
                                      },
                                      [id, sel](int tag, QString* title) {
                                          if (title && id == "copy") *title = QStringLiteral("Copy");
                                          if (title && id == "past") *title = QStringLiteral("Paste");
                                          if (const nx_action* a = find_window_action(sel))
                                              return !a->validate || a->validate(tag, title);
                                          if (focus_edit(id, false)) return true;
                                          const nx_action* a = find_action(sel);
                                          return a && (!a->validate || a->validate(tag, title));
                                      }});
    }
    // Copies of the Results window and its options are the window's own; elsewhere they rest.
    for (const char* id : {"cTbl", "cHTM", "cPIC"}) register_action(nullptr, id, {[](int) {}, [](int, QString*) { return false; }});
    register_action(nullptr, "TblO", {[](int) { send_action("copyTableOptions:", 0); }, nullptr});
}

void build_edit_menu()
{
    QMenu* edit = main_menu(QStringLiteral("Edit"));
    menus()[mEdit] = edit;
    edit->clear();
    // The Command keys of cutting, copying, pasting and selecting are Ctrl keys; a text field
    // with the focus takes them itself (gui/menus).
    add_command(edit, QStringLiteral("Undo"), "undo");
    add_command(edit, QStringLiteral("Redo"), "redo");
    edit->addSeparator();
    add_command(edit, QStringLiteral("Cu&t"), "cut ", 0, QKeySequence(Qt::CTRL | Qt::Key_X));
    add_command(edit, QStringLiteral("&Copy"), "copy", 0, QKeySequence(Qt::CTRL | Qt::Key_C));
    add_command(edit, QStringLiteral("Copy Table"), "cTbl");
    add_command(edit, QStringLiteral("Copy as HTML"), "cHTM");
    add_command(edit, QStringLiteral("Copy as Picture"), "cPIC");
    add_command(edit, QStringLiteral("&Paste"), "past", 0, QKeySequence(Qt::CTRL | Qt::Key_V));
    add_command(edit, QStringLiteral("Clear"), "clea");
    edit->addSeparator();
    add_command(edit, QStringLiteral("Select &All"), "sall", 0, QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addSeparator();
    QMenu* find = new_menu(QStringLiteral("Find"), edit);
    edit->addMenu(find)->setEnabled(false);
    menus()[mFind] = find;
    add_command(find, QStringLiteral("Find\u2026"), "find");
    edit->addSeparator();
    add_command(edit, QStringLiteral("Table Copy Options\u2026"), "TblO");
}

// ---- the bar -----------------------------------------------------------------------------------------

void build_file_menu()
{
    QMenu* file = main_menu(QStringLiteral("File"));
    menus()[mFile] = file;
    file->clear();
    add_command(file, QStringLiteral("Open\u2026"), "open", 0, QKeySequence(Qt::CTRL | Qt::Key_O));
    QMenu* recent = recent_files_menu();
    recent->setTitle(QStringLiteral("Open Recent"));
    file->addMenu(recent);
    menus()[mRecent] = recent;
    QMenu* recent_do = new_menu(QStringLiteral("Open Recent Do-file"), file);
    file->addMenu(recent_do);
    menus()[mRecentDo] = recent_do;
    file->addSeparator();
    add_command(file, QStringLiteral("New Do-file"), "new ", 0, QKeySequence(Qt::CTRL | Qt::Key_N));
    file->addSeparator();
    add_command(file, QStringLiteral("Save"), "save", 0, QKeySequence(Qt::CTRL | Qt::Key_S));
    add_command(file, QStringLiteral("Save As\u2026"), "svas");
    file->addSeparator();
    add_command(file, QStringLiteral("Do\u2026"), "DoOo", 0, QKeySequence(Qt::CTRL | Qt::Key_D));
    add_command(file, QStringLiteral("Insert Filename\u2026"), "fnam");
    add_command(file, QStringLiteral("Change Working Directory\u2026"), "selF");
    file->addSeparator();
    QMenu* log = new_menu(QStringLiteral("Log"), file);
    file->addMenu(log);
    menus()[mLog] = log;
    add_command(log, QStringLiteral("Begin\u2026"), "LBeg");
    add_command(log, QStringLiteral("Close"), "LClo");
    add_command(log, QStringLiteral("Suspend"), "LSus");
    add_command(log, QStringLiteral("Resume"), "LRes");
    log->addSeparator();
    add_command(log, QStringLiteral("Translate\u2026"), "LTra");
    add_command(log, QStringLiteral("View\u2026"), "LVie");
    QMenu* import = new_menu(QStringLiteral("Import"), file);
    file->addMenu(import);
    menus()[mImport] = import;
    QMenu* exp = new_menu(QStringLiteral("Export"), file);
    file->addMenu(exp);
    menus()[mExport] = exp;
    file->addSeparator();
    add_command(file, QStringLiteral("View\u2026"), "ViEw");
    QMenu* print = new_menu(QStringLiteral("Print"), file);
    file->addMenu(print);
    menus()[mPrint] = print;
    add_command(print, QStringLiteral("Print\u2026"), "prnt", 0, QKeySequence(Qt::CTRL | Qt::Key_P));
    add_command(print, QStringLiteral("Results"), "PrnR");
    print->addSeparator();
    QObject::connect(print, &QMenu::aboutToShow, print, [print] { update_print_menu(print); });
    // The toolbar's pop-ups are menus of their own.
    QMenu* popup = new_menu(QStringLiteral("Print Popup"));
    add_command(popup, QStringLiteral("Print\u2026"), "prnt");
    add_command(popup, QStringLiteral("Results"), "PrnR");
    popup->addSeparator();
    QObject::connect(popup, &QMenu::aboutToShow, popup, [popup] { update_print_menu(popup); });
    menus()[mPrintPopup] = popup;
    QMenu* logpop = new_menu(QStringLiteral("Log Popup"));
    add_command(logpop, QStringLiteral("Log\u2026"), "LoGg");
    add_command(logpop, QStringLiteral("Begin\u2026"), "LBeg");
    add_command(logpop, QStringLiteral("Close"), "LClo");
    add_command(logpop, QStringLiteral("Suspend"), "LSus");
    add_command(logpop, QStringLiteral("Resume"), "LRes");
    menus()[mLogPopup] = logpop;
    for (QMenu* m : {log, logpop})
        QObject::connect(m, &QMenu::aboutToShow, m, [m] {
            m->setEnabled(!modal());
            for (QAction* a : m->actions()) {
                std::string id = a->property("nx_action").toString().toStdString();
                if (id == "LBeg" || id == "LClo" || id == "LSus" || id == "LRes") a->setEnabled(log_item_enabled(id));
            }
        });
    QObject::connect(import, &QMenu::aboutToShow, import, [import] { import->setEnabled(!modal()); });
    // Export is decided whenever the File menu opens, since a disabled submenu never shows; one
    // that no menu file filled stays disabled.
    QObject::connect(file, &QMenu::aboutToShow, file, [file, import, exp] {
        exp->setEnabled(nvar > 0 && !modal());
        import->setEnabled(!modal());
        disable_empty_submenus(file);
    });
}

void build_window_menu()
{
    QMenu* win = main_menu(QStringLiteral("Window"));
    menus()[mWindow] = win;
    win->clear();
    add_command(win, QStringLiteral("Command"), "ComW", 0, QKeySequence(Qt::CTRL | Qt::Key_1));
    add_command(win, QStringLiteral("Results"), "ResW", 0, QKeySequence(Qt::CTRL | Qt::Key_2));
    add_command(win, QStringLiteral("Review"), "RevW", 0, QKeySequence(Qt::CTRL | Qt::Key_3));
    add_command(win, QStringLiteral("Variables"), "VarW", 0, QKeySequence(Qt::CTRL | Qt::Key_4));
    win->addSeparator();
    QMenu* viewers = new_menu(QStringLiteral("Viewer"), win);
    win->addMenu(viewers);
    menus()[mViewers] = viewers;
    // gui's Viewer entries go between the separator and "Close All Viewers" of these three items.
    add_command(viewers, QStringLiteral("New Viewer"), "VieW");
    viewers->addSeparator();
    add_command(viewers, QStringLiteral("Close All Viewers"), "CVie");
    set_viewer_window_menu(viewers);
    QMenu* graphs = new_menu(QStringLiteral("Graph"), win);
    win->addMenu(graphs);
    menus()[mGraphs] = graphs;
    add_command(graphs, QStringLiteral("Bring Graph to Front"), "GphW");
    add_command(graphs, QStringLiteral("Close All Graphs"), "CGph");
    graphs->addSeparator();
    QMenu* dofiles = new_menu(QStringLiteral("Do-file Editor"), win);
    win->addMenu(dofiles);
    menus()[mDoFileWindows] = dofiles;
    add_command(dofiles, QStringLiteral("New Do-file"), "new ");
    add_command(win, QStringLiteral("Data Editor"), "EdiW");
    win->addSeparator();
    QMenu* size = new_menu(QStringLiteral("Font Size"), win);
    win->addMenu(size);
    menus()[mFontSize] = size;
    add_command(size, QStringLiteral("Bigger"), "siIP", 0, QKeySequence(Qt::CTRL | Qt::Key_Plus));
    add_command(size, QStringLiteral("Smaller"), "siDP", 0, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    size->addSeparator();
    // A list of sizes, more than there are digits to mark them with.
    for (int s = 6; s <= 24; ++s) {
        QAction* a = add_command(size, QString::number(s), "sFFP", s);
        a->setCheckable(true);
        a->setProperty("nx_no_mnemonic", true);
    }
    QObject::connect(size, &QMenu::aboutToShow, size, [size] {
        QWidget* w = QApplication::activeWindow();
        window_info* wi = w ? GetWindowInfo(w) : nullptr;
        for (QAction* a : size->actions())
            if (a->property("nx_action").toString() == QLatin1String("sFFP"))
                a->setChecked(wi && wi->settings && a->data().toInt() == wi->settings->fontSize);
    });
    QMenu* toolbar = new_menu(QStringLiteral("Toolbar"), win);
    win->addMenu(toolbar);
    menus()[mToolbar] = toolbar;
    add_command(toolbar, QStringLiteral("Hide Toolbar"), "TooW");
    add_command(toolbar, QStringLiteral("Hide Status Bar"), "StaW");
    add_command(toolbar, QStringLiteral("Anchor Toolbar"), "TooA");
    win->addSeparator();
    add_command(win, QStringLiteral("Close"), "clos", 0, QKeySequence(Qt::CTRL | Qt::Key_W));
}

void build_other_menus()
{
    QMenu* tools = main_menu(QStringLiteral("Tools"));
    menus()[mTools] = tools;
    tools->clear();
    add_command(tools, QStringLiteral("Continue"), "more");
    add_command(tools, QStringLiteral("Break"), "not!", 0, QKeySequence(Qt::CTRL | Qt::Key_Period));

    QMenu* app = main_menu(QStringLiteral("Nexum"));
    app->clear();
    add_command(app, QStringLiteral("About Nexum"), "abou");
    QMenu* prefs = new_menu(QStringLiteral("Preferences"), app);
    app->addMenu(prefs);
    menus()[mPrefs] = prefs;
    add_command(prefs, QStringLiteral("General Preferences\u2026"), "pref", 0, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    add_command(prefs, QStringLiteral("Graph Preferences\u2026"), "gphP");
    QMenu* sets = new_menu(QStringLiteral("Manage Preferences"), prefs);
    prefs->addMenu(sets);
    menus()[mPrefSets] = sets;
    pop_load_preferences(sets);
    QObject::connect(sets, &QMenu::aboutToShow, sets, [sets] { pop_load_preferences(sets); });
    app->addSeparator();
    add_command(app, QStringLiteral("Quit Nexum"), "quit", 0, QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* help = main_menu(QStringLiteral("Help"));
    help->clear();
    add_command(help, QStringLiteral("Advice"), "HHlp");
    add_command(help, QStringLiteral("Contents"), "HCon");
    add_command(help, QStringLiteral("Search\u2026"), "HSea");
    add_command(help, QStringLiteral("Nexum Command\u2026"), "HCom");
    add_command(help, QStringLiteral("Graph Editor"), "HGph");
    add_command(help, QStringLiteral("What's New"), "HWha");
    help->addSeparator();
    add_command(help, QStringLiteral("News"), "HNew");
    add_command(help, QStringLiteral("Official Updates"), "HUpd");
    add_command(help, QStringLiteral("NJ and User-written Programs"), "HNxJ");
    help->addSeparator();
    QMenu* web = new_menu(QStringLiteral("Nexum Web Site"), help);
    help->addMenu(web);
    add_command(web, QStringLiteral("Main Website"), "MWeb");
    add_command(web, QStringLiteral("User Support"), "USup");
    add_command(web, QStringLiteral("Frequently Asked Questions"), "SFAQ");

    for (int id : {mData, mGraphics, mStatistics, mUser}) {
        static const char* const titles[] = {"Data", "Graphics", "Statistics", "User"};
        menus()[id] = main_menu(QString::fromLatin1(titles[id - mData]));
    }
    menus()[mUser]->clear();
}

// ---- the application's commands --------------------------------------------------------------------

void register_commands()
{
    auto unless_modal = [](QString*) { return !modal(); };
    // File
    app_action("open", [] { MyOpenFile(); }, unless_modal);
    app_action("DoOo", [] { DoFile(); }, unless_modal);
    app_action("fnam", [] {
        std::vector<std::string> chosen;
        if (!run_open_panel(QStringLiteral("Select a file or directory:"), QString(), {}, false, false, &chosen)) return;
        std::string quoted;
        if (chosen.empty() || !quote_path_for_command(chosen.front(), &quoted)) {
            bigalert(0, "Unable to get path of file!");
            return;
        }
        add_to_cwindow((" " + quoted).c_str(), nullptr);
    }, unless_modal);
    app_action("selF", [] {
        std::vector<std::string> chosen;
        if (!run_open_panel(QStringLiteral("Select a directory:"), QString(), {}, false, true, &chosen)) return;
        std::string quoted;
        if (chosen.empty() || !quote_path_for_command(chosen.front(), &quoted)) {
            bigalert(0, "Unable to get path of folder!");
            return;
        }
        enter("cd " + quoted);
    }, unless_modal);
    app_action("save", [] { MyFileSave(0); }, [](QString* title) {
        if (title) *title = QStringLiteral("Save");
        return updata && nvar > 0 && !modal();
    });
    app_action("svas", [] { MyFileSave(1); }, [](QString*) { return nvar > 0 && !modal(); });
    app_action("LoGg", [] { HandleLogButton(); }, unless_modal);
    // Log
    // The commands stay available (the toolbar's log button sends them and gets the refusals);
    // their items in the log menus follow the log's state.
    for (const char* id : {"LBeg", "LClo", "LSus", "LRes"}) {
        std::string cmd = id;
        app_action(cmd, [cmd] { HandleLogChoice(cmd); }, unless_modal);
    }
    app_action("LTra", [] { get_translate_command(); });
    // A new Viewer on its own topic.
    app_action("LVie", [] { help_topic("help viewer"); });
    app_action("ViEw", [] { help_topic("help viewer"); });
    app_action("new ", [] { OpenDoFileEditor(nullptr); }, unless_modal);
    app_action("prnt", [] { fe_beep(); }, [](QString*) { return false; });
    app_action("PrnR", [] { wi_print(&wins[0]); });
    // Window
    app_action("ResW", [] { results_window_forward(); });
    app_action("ComW", [] { select_command_window(1, 0); }, unless_modal);
    app_action("RevW", [] { show_review_window(); });
    app_action("VarW", [] { show_variables_window(); });
    app_action("EdiW", [] {
        if (sstate == 1) send_action("showDataEditor:", 0);
        else enter("edit");
    });
    app_action("VieW", [] { HandleViewerChoice(); });
    app_action("CVie", [] { wi_closeviewer(""); }, [](QString*) { return !viewer_list().empty(); });
    // The graph windows enable both while the Graph submenu lists one.
    app_action("GphW", [] {
        const auto wins = carbon_graph_windows();
        if (!wins.empty()) gwin_forward(wins.front()->gi);
    }, [](QString*) { return carbon_graph_menu().enabled; });
    app_action("CGph", [] { gi_closegraph("_all"); }, [](QString*) { return carbon_graph_menu().enabled; });
    app_action("clos", [] {
        if (QWidget* w = QApplication::activeWindow()) w->close();
    }, [](QString*) { return QApplication::activeWindow() != nullptr; });
    // The size items and the window's own Bigger and Smaller: without a window that has a font size,
    // the items stay disabled.
    register_action(nullptr, "sFFP", {[](int size) { front_font_size(size); }, [](int, QString*) {
                                          QWidget* w = QApplication::activeWindow();
                                          window_info* wi = w ? GetWindowInfo(w) : nullptr;
                                          return wi && wi->settings;
                                      }});
    for (const char* id : {"siIP", "siDP"}) app_action(id, [] {}, [](QString*) { return false; });
    app_action("TooW", [] { set_toolbar_visible(!IsToolBarVisible()); }, [](QString* title) {
        if (title) *title = IsToolBarVisible() ? QStringLiteral("Hide Toolbar") : QStringLiteral("Show Toolbar");
        return true;
    });
    app_action("StaW", [] { set_status_shown(!gPrefs.status); }, [](QString* title) {
        if (title) *title = gPrefs.status ? QStringLiteral("Hide Status Bar") : QStringLiteral("Show Status Bar");
        return IsToolBarVisible();
    });
    app_action("TooA", [] { set_toolbar_anchored(!bToolBarAnchor); }, [](QString* title) {
        if (title)
            *title = bToolBarAnchor ? QStringLiteral("Show Floating Toolbar") : QStringLiteral("Anchor Toolbar");
        return true;
    });
    for (const char* id : {"UDTA", "UGPH", "USTA"}) {
        std::string cmd = id;
        app_action(cmd, [] {}, [cmd](QString*) { return umenu_user_entry_enabled(cmd); });
    }
    // The toolbar's own
    app_action("sTOL", [] { set_toolbar_icon_size(64); });
    app_action("lTOL", [] { set_toolbar_icon_size(256); });
    app_action("BroW", [] {
        if (sstate == 1) send_action("showDataEditor:", 0);
        else enter("browse");
    }, unless_modal);
    app_action("DlgW", [] { focus_dialog(); });
    // Tools
    app_action("more", [] { morebtnpush = 1; });
    app_action("not!", [] {
        stopflag = stopflag_val;
        altstopflag = altstopflag_val;
        if (nokbrd) batchmodecanceled = 1;
    });
    app_action("quit", [] { QuitNexum(); });
    app_action("abou", [] { send_action("aboutNexum:", 0); });
    // Preferences
    app_action("pref", [] { prefdlg(prefs::pane_general); });
    app_action("gphP", [] { prefdlg(prefs::pane_graph); });
    // The requests of the windows still borrowed, by their panes and window tabs.
    register_action(nullptr, "openPreferences:", {[](int tag) {
        static const uint32_t panes[] = {prefs::pane_general, prefs::pane_graph, prefs::pane_window, prefs::pane_internet};
        prefdlg(panes[tag >= 0 && tag <= 3 ? tag : 0]);
    }, nullptr});
    register_action(nullptr, "windowPreferencesAction:", {[](int tag) {
        static const int kinds[] = {wk_results, wk_viewer, wk_data_editor, wk_doeditor};
        showwindowpref(kinds[tag >= 0 && tag <= 3 ? tag : 0]);
    }, nullptr});
    app_action("intP", [] { prefdlg(prefs::pane_internet); });
    // The Window pane at the key window's tab (windows with a Preferences item of their own
    // answer it themselves).
    app_action("winP", [] { showwindowpref(MyGetWindowKind(QApplication::activeWindow())); });
    app_action("opnP", [] { load_preferences(); });
    app_action("savP", [] { save_preferences(); });
    app_action("rsDe", [] { load_preferences_item(QString(), "rsDe"); });
    app_action("rsDw", [] { load_preferences_item(QString(), "rsDw"); });
    // Help: the Viewer's help items by their tags (HandleHelpMenu); Search and Nexum Command ask
    // for their words first.
    static const struct {
        const char* id;
        int tag;
    } helps[] = {{"ACSS", 1000}, {"HHlp", 1001}, {"HCon", 1002}, {"HSea", 1003}, {"HCom", 1004},
                 {"HGph", 1005}, {"HWha", 1006}, {"HNew", 1007}, {"HUpd", 1008}, {"HNxJ", 1009}};
    for (const auto& h : helps) {
        const int tag = h.tag;
        app_action(h.id, [tag] { HandleHelpMenu(tag); });
    }
    // The maker's pages follow the site the program is set to.
    app_action("MWeb", [] { open_url(""); });
    app_action("USup", [] { open_url("support/"); });
    app_action("SFAQ", [] { open_url("faq/"); });
}

}  // namespace

void update_print_menu(QMenu* menu)
{
    QList<QAction*> items = menu->actions();
    for (int i = 3; i < items.size(); ++i) {
        menu->removeAction(items[i]);
        items[i]->deleteLater();
    }
    // One item per window that can print, front to back: Viewers, graphs, then Do-file Editors.
    for (const print_source& src : print_sources()) {
        for (const auto& [title, print] : src()) {
            QAction* a = menu->addAction(title);
            auto run = print;
            QObject::connect(a, &QAction::triggered, a, [run] {
                if (!is_nexum_modal()) run();
            });
        }
    }
}

void add_print_source(print_source source) { print_sources().push_back(std::move(source)); }

void enter_command(const std::string& line)
{
    replace_text_command_window(line.c_str(), static_cast<int>(line.size()));
    edit_enter();
}

QMenu* menu_by_id(int id)
{
    auto it = menus().find(id);
    return it == menus().end() ? nullptr : it->second;
}

QMenu* new_menu(const QString& title, QWidget* parent)
{
    auto* m = new QMenu(title, parent);
    m->setObjectName(title);
    QObject::connect(m, &QMenu::aboutToShow, m, [m] { validate_menu(m); });
    return m;
}

QAction* add_command(QMenu* menu, const QString& title, const std::string& id, int tag, const QKeySequence& key)
{
    QAction* a = menu->addAction(title);
    a->setData(tag);
    a->setProperty("nx_action", QString::fromStdString(id));
    if (!key.isEmpty()) a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, a, [a] {
        // While an old graph is being drawn every menu command is left alone.
        if (gstate == 1) return;
        validate_menu_item(a);
        if (a->isEnabled()) send_action(a->property("nx_action").toString().toStdString(), a->data().toInt());
    });
    return a;
}

QAction* item_with_command(const std::string& id)
{
    QString want = QString::fromStdString(id);
    std::function<QAction*(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* a : actions) {
            if (a->property("nx_action").toString() == want) return a;
            if (a->menu())
                if (QAction* f = walk(a->menu()->actions())) return f;
        }
        return nullptr;
    };
    if (QAction* a = walk(main_menu_bar()->actions())) return a;
    for (const auto& [mid, m] : menus())
        if (m)
            if (QAction* a = walk(m->actions())) return a;
    return nullptr;
}

int send_commandid(const std::string& id)
{
    QAction* a = item_with_command(id);
    if (!a) return 1;
    if (gstate == 1) return 700;
    validate_menu_item(a);
    if (!a->isEnabled()) return 700;
    return send_action(id, a->data().toInt()) ? 0 : 700;
}

void HandleLogChoice(const std::string& id)
{
    bool open = log_open(), on = open && log_m.on;
    if (id == "LBeg") {
        if (open) bigalert(0, "Logging already on");
        else get_logbegin_command_dialog();
    } else if (id == "LClo") {
        if (open) enter("log close");
        else bigalert(0, "There is no log to close");
    } else if (id == "LSus") {
        if (on) enter("log off");
        else bigalert(0, open ? "Logging is already suspended" : "There is no log to suspend");
    } else if (id == "LRes") {
        if (open && !on) enter("log on");
        else bigalert(0, open ? "Logging is not suspended" : "There is no log to resume");
    }
}

void setupmenusforbatchmode()
{
    batch_menus = true;
    for (const auto& [id, m] : menus())
        if (m && id >= 1 && id <= 26 && id != mTools) m->menuAction()->setEnabled(false);
    for (QMenu* m : {main_menu(QStringLiteral("Help")), menu_by_id(mTools)})
        if (m)
            for (QAction* a : m->actions()) a->setEnabled(false);
    if (QAction* brk = item_with_command("not!")) brk->setEnabled(true);
}

void SetupMenus()
{
    // A stored proxy port below zero means the web's own.
    if (httpproxyport < 0) httpproxyport = 80;
}

void MenuBarInit()
{
    static bool built = false;
    if (built) return;
    built = true;
    // nexum64's items come first so that its builder never runs again over these menus; the
    // actions it registers stay for the windows still borrowed from it.
    build_main_menus();
    build_file_menu();
    build_edit_menu();
    build_window_menu();
    build_other_menus();
    register_commands();
    register_edit_commands();
    initsysmenus();
    // Viewers, then graph windows, join the Print submenu with their printing.
    add_print_source([] {
        std::vector<std::pair<QString, std::function<void()>>> out;
        std::vector<wininfodf*> viewers;
        loopwi([](wininfodf* wi, long list) {
            reinterpret_cast<std::vector<wininfodf*>*>(list)->push_back(wi);
            return 0;
        }, reinterpret_cast<long>(&viewers));
        for (wininfodf* wi : viewers)
            if (wi->controller) out.push_back({wi->controller->windowTitle(), [wi] { wi_print(wi); }});
        return out;
    });
    add_print_source([] {
        std::vector<std::pair<QString, std::function<void()>>> out;
        for (graph_window* g : carbon_graph_windows())
            if (g->wi.window) out.push_back({g->wi.window->windowTitle(), [gi = g->gi] { HandlePrintGraph(gi, true); }});
        return out;
    });
    // Do-file Editors come last in the Print menus; their menu items join the bar.
    doedit_setup();
}

}  // namespace carbon
