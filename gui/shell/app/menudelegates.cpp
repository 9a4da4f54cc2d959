// gui/shell/app/menudelegates.cpp: the Window, Log, Tools and File menus and the Print submenu.
#include "gui/shell/app/menudelegates.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "engine/base/frontend.h"
#include "engine/data/data_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/output/output_state.h"
#include "graphics/display_list/display_list.h"
#include "gui/actions.h"
#include "gui/alerts.h"
#include "gui/app.h"
#include "gui/doccontroller.h"
#include "gui/files.h"
#include "gui/menus.h"
#include "gui/panels.h"
#include "gui/services.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/cmdwin/usermenu.h"
#include "gui/shell/dataeditor/dataeditor.h"
#include "gui/shell/dialogs/translate.h"
#include "gui/shell/doedit/doedit.h"
#include "gui/shell/graph/graphwin.h"
#include "gui/shell/textwin/textwin.h"

void selectResultsWindow();

namespace {

void submit(const std::string& line) { NXCommandView::submitCommand(QString::fromUtf8(line.c_str())); }

bool file_exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

QString cwd()
{
    char dir[mac_pathlen] = "";
    get_apple_cd(dir);
    return QString::fromLocal8Bit(dir);
}

nx_action unless_modal(std::function<void()> f)
{
    return {[f](int) { f(); }, [](int, QString*) { return !is_nexum_modal(); }};
}

// ---- log ---------------------------------------------------------------------------------------------

bool log_open() { return log_m.fd != 0; }

void logBegin()
{
    if (log_open()) {
        NXAlertPanels::bigalert(0, QStringLiteral("Logging already on."), QString());
        return;
    }
    int selected = 0;
    std::string chosen;
    if (!run_typed_save_panel(QStringLiteral("Create New Log"), cwd(), QStringLiteral("Untitled"),
                        {QStringLiteral("Nexum VEML Document (*.veml)"), QStringLiteral("Nexum Log (*.log)")}, &selected,
                        &chosen))
        return;
    outputFilename(chosen, "log using", file_exists(chosen) ? ", replace" : "");
}

void logAppend()
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Append to Log"), cwd(), {QStringLiteral("Logs (*.veml *.log)")}, false, false,
                        &chosen))
        return;
    outputFilename(chosen.front(), "log using", ", append");
}

void logClose()
{
    if (log_open()) submit("log close");
    else NXAlertPanels::bigalert(0, QStringLiteral("There is no log to close."), QString());
}

void logSuspend()
{
    if (!log_open()) NXAlertPanels::bigalert(0, QStringLiteral("There is no log to suspend."), QString());
    else if (!log_m.on) NXAlertPanels::bigalert(0, QStringLiteral("Logging is already suspended."), QString());
    else submit("log off");
}

void logResume()
{
    if (!log_open()) NXAlertPanels::bigalert(0, QStringLiteral("There is no log to resume."), QString());
    else if (log_m.on) NXAlertPanels::bigalert(0, QStringLiteral("Logging is not suspended."), QString());
    else submit("log on");
}

bool validate_log(const std::string& a)
{
    if (is_nexum_modal()) return false;
    if (a == "logBegin:" || a == "logAppend:") return !log_open();
    if (a == "logClose:") return log_open();
    if (a == "logSuspend:") return log_open() && log_m.on;
    if (a == "logResume:") return log_open() && !log_m.on;
    return true;
}

// ---- file ----------------------------------------------------------------------------------------------

void doFile() { NXFileMenuDelegate::openAndOutputFilename(QStringLiteral("Choose a do-file"), QStringLiteral("Do"), {"do"}, "do"); }

void filename()
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Choose a file"), cwd(), {}, false, false, &chosen)) return;
    std::string quoted;
    if (quote_path_for_command(chosen.front(), &quoted)) NXCommandView::smartInsertString(QString::fromUtf8(quoted.c_str()));
}

void changeWorkingDirectory()
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Choose a directory"), cwd(), {}, false, true, &chosen)) return;
    outputFilename(chosen.front(), "cd", "");
}

// ---- the Window menu's lists ---------------------------------------------------------------------------

const char* const entry_key = "nx_window_key";

// ---- Print submenu -------------------------------------------------------------------------------------

std::multimap<int, std::function<std::vector<print_entry>()>>& print_sources()
{
    static std::multimap<int, std::function<std::vector<print_entry>()>> s;
    return s;
}

void rebuild_print_menu(QMenu* menu)
{
    QList<QAction*> items = menu->actions();
    for (int i = 3; i < items.size(); ++i) {
        menu->removeAction(items[i]);
        items[i]->deleteLater();
    }
    for (auto& [order, list] : print_sources()) {
        std::vector<print_entry> entries = list();
        if (entries.empty()) continue;
        menu->addSeparator();
        for (const print_entry& e : entries) {
            QAction* a = menu->addAction(e.title);
            auto print = e.print;
            QObject::connect(a, &QAction::triggered, a, [print] {
                if (!is_nexum_modal()) print();
            });
        }
    }
    validate_menu(menu);
}

// Log submenu and the toolbar's log button share the items.
const struct {
    const char* title;
    const char* action;
    void (*perform)();
} logs[] = {{"Begin...", "logBegin:", logBegin}, {"Append...", "logAppend:", logAppend}, {"Close", "logClose:", logClose},
            {"Suspend", "logSuspend:", logSuspend}, {"Resume", "logResume:", logResume},
            {"Translate...", "logTranslate:", get_translate_command}};

// ---- Tools ---------------------------------------------------------------------------------------------

QAction* ge_tools[5] = {};

}  // namespace

// ---- shared pieces -----------------------------------------------------------------------------------------

bool outputFilename(const std::string& path, const char* prefix, const char* suffix)
{
    if (!prefix || !prefix[0]) return NXAppDelegate::sharedInstance()->openFile(QString::fromLocal8Bit(path.c_str()));
    std::string quoted;
    if (!quote_path_for_command(path, &quoted)) return false;
    submit(std::string(prefix) + " " + quoted + (suffix ? suffix : ""));
    return true;
}

void NXFileMenuDelegate::openAndOutputFilename(const QString& title, const QString& prompt, const QStringList& types,
                                               const char* prefix)
{
    (void)prompt;   // the panel's OK button keeps its own title
    QStringList filters;
    if (!types.isEmpty()) {
        QStringList pats;
        for (const QString& t : types) pats << QStringLiteral("*.") + t;
        filters << QStringLiteral("Nexum files (%1)").arg(pats.join(' ')) << QStringLiteral("All files (*)");
    }
    std::vector<std::string> chosen;
    if (!run_open_panel(title, cwd(), filters, true, false, &chosen)) return;
    for (const std::string& f : chosen) {
        // Without a prefix the Do-file Editor takes the files of its types.
        if ((!prefix || !prefix[0]) && NXDoEditDocument::openAndShowDocumentWithFilename(QString::fromLocal8Bit(f.c_str())))
            continue;
        if (!outputFilename(f, prefix, nullptr)) break;
    }
}

bool NXFileMenuDelegate::saveAndOutputFilename(bool saveAs)
{
    if (nvar == 0 && sstate != 1) return false;
    char fn[mac_pathlen] = "";
    macuseshort("S_FN", fn, sizeof fn);
    QString proposed = QStringLiteral("Untitled.dta");
    if (fn[0]) {
        if (!saveAs) {
            QString msg = QStringLiteral("Overwrite existing file \"%1\"?").arg(QString::fromLocal8Bit(fn));
            if (!NXAlertPanels::dontAskAgainWithMessage(msg, QString(), &gPrefs.autoOverwrite)) return false;
            return outputFilename(fn, "save", ", replace");
        }
        char full[mac_pathlen] = "";
        nexum2fullpath(fn, full);
        proposed = QFileInfo(QString::fromLocal8Bit(full)).fileName();
    }
    int selected = 0;
    std::string chosen;
    if (!run_typed_save_panel(QStringLiteral("Save Data"), cwd(), proposed,
                        {QStringLiteral("Nexum Data (*.dta)"), QStringLiteral("Nexum 9 Data (*.dta)")}, &selected, &chosen))
        return false;
    // The older release is the save command's own option.
    bool exists = file_exists(chosen);
    std::string suffix = selected == 1 ? (exists ? ", oldformat replace" : ", oldformat") : (exists ? ", replace" : "");
    return outputFilename(chosen, "save", suffix.c_str());
}

// ---- window lists ----------------------------------------------------------------------------------------

QMenu* window_list_menu(const QString& title)
{
    QMenu* win = main_menu(QStringLiteral("Window"));
    for (QAction* a : win->actions())
        if (a->menu() && menu_title_unmarked(a->menu()->title()) == title) return a->menu();
    return nullptr;
}

void window_menu_set_entry(QMenu* menu, const void* key, const QString& title, std::function<void()> focus)
{
    if (!menu) return;
    const auto k = QVariant::fromValue(reinterpret_cast<quintptr>(key));
    for (QAction* a : menu->actions())
        if (a->property(entry_key) == k) {
            a->setText(title);
            return;
        }
    if (menu->actions().size() == 3) {
        QAction* sep = new QAction(menu);
        sep->setSeparator(true);
        menu->insertAction(menu->actions()[2], sep);
    }
    auto* a = new QAction(title, menu);
    a->setProperty(entry_key, k);
    a->setProperty("nx_action", QStringLiteral("windowAction:"));
    a->setProperty("nx_no_mnemonic", true);
    QObject::connect(a, &QAction::triggered, a, [focus] {
        if (focus) focus();
    });
    QList<QAction*> items = menu->actions();
    menu->insertAction(items[items.size() - 2], a);
}

void window_menu_remove_entry(QMenu* menu, const void* key)
{
    if (!menu) return;
    const auto k = QVariant::fromValue(reinterpret_cast<quintptr>(key));
    for (QAction* a : menu->actions())
        if (a->property(entry_key) == k) {
            menu->removeAction(a);
            a->deleteLater();
        }
    if (menu->actions().size() == 4 && menu->actions()[2]->isSeparator()) {
        QAction* sep = menu->actions()[2];
        menu->removeAction(sep);
        sep->deleteLater();
    }
}

QStringList window_menu_titles(QMenu* menu)
{
    QStringList out;
    if (!menu) return out;
    for (QAction* a : menu->actions())
        if (a->property(entry_key).isValid()) out << a->text();
    return out;
}

void add_log_items(QMenu* m)
{
    for (const auto& l : logs) {
        QAction* a = m->addAction(QString::fromLatin1(l.title));
        a->setProperty("nx_action", QString::fromLatin1(l.action));
        QObject::connect(a, &QAction::triggered, a, [a] { send_action(a->property("nx_action").toString().toStdString(), 0); });
    }
    QObject::connect(m, &QMenu::aboutToShow, m, [m] { validate_menu(m); });
}

void print_menu_add_source(int order, std::function<std::vector<print_entry>()> list)
{
    print_sources().emplace(order, std::move(list));
}

// The graph editor's tool changed: its item is the one checked (1 select, 2 grid edit, 3 add
// line, 4 add text, 5 add marker).
void setSelectedGEMenuItemWithTag(int tag)
{
    static const int order[6] = {-1, 0, 1, 2, 3, 4};
    for (QAction* a : ge_tools)
        if (a) a->setChecked(false);
    if (tag >= 1 && tag <= 5 && ge_tools[order[tag]]) ge_tools[order[tag]]->setChecked(true);
}

// ---- the menus -----------------------------------------------------------------------------------------------

void build_menu_delegates()
{
    static bool built = false;
    if (built) return;
    built = true;

    // Window menu.
    register_action(nullptr, "showResults:", {[](int) { selectResultsWindow(); }, nullptr});
    register_action(nullptr, "showCommand:", unless_modal([] { NXCommandView::show(true); }));
    register_action(nullptr, "showReview:", {[](int) {
                                                 auto* r = NXReviewWindowController::sharedInstance();
                                                 if (!r) return;
                                                 r->showWindow(true);
                                                 r->reviewView()->listModel()->reload();
                                             },
                                             nullptr});
    register_action(nullptr, "showVariables:", {[](int) {
                                                    auto* v = NXVariablesWindowController::sharedInstance();
                                                    if (!v) return;
                                                    v->showWindow(true);
                                                    v->variablesView()->variablesModel()->reload();
                                                },
                                                nullptr});
    auto editor_rule = [](int, QString*) { return sstate == 1 || !is_nexum_modal(); };
    // An open Data Editor only comes forward; otherwise the command opens it.
    register_action(nullptr, "showDataEditor:", {[](int) { sstate == 1 ? show_edit(1) : submit("edit"); }, editor_rule});
    register_action(nullptr, "showDataBrowser:", {[](int) { sstate == 1 ? show_edit(1) : submit("browse"); }, editor_rule});
    register_action(nullptr, "doedit:", unless_modal([] { NXDoEditDocument::createNewDocumentWithPath(QString()); }));
    register_action(nullptr, "windowAction:", {[](int) {}, nullptr});
    auto graph_open = [](int, QString*) { return graph_controller(topgi()) != nullptr; };
    register_action(nullptr, "selectTopGraphAction:", {[](int) {
                                                           if (auto* g = graph_controller(topgi())) g->focusWindow();
                                                       },
                                                       graph_open});
    // Close All closes every graph window, not only the front one.
    register_action(nullptr, "closeAllGraphsAction:", {[](int) { gi_closegraph("_all"); }, graph_open});

    QMenu* win = main_menu(QStringLiteral("Window"));
    QList<QAction*> existing = win->actions();
    QAction* before = existing.size() > 2 ? existing[2] : nullptr;   // below Command and Results
    auto insert = [win, before](const QString& title, const char* action, const QKeySequence& key = QKeySequence()) {
        QAction* a = add_menu_item(QStringLiteral("Window"), title, action, 0, key);
        win->removeAction(a);
        win->insertAction(before, a);
        return a;
    };
    insert(QStringLiteral("Review"), "showReview:", QKeySequence(Qt::CTRL | Qt::Key_3));
    insert(QStringLiteral("Variables"), "showVariables:", QKeySequence(Qt::CTRL | Qt::Key_4));
    win->insertSeparator(before);
    QMenu* graphs = new QMenu(QStringLiteral("Graph"), win);
    graphs->setObjectName(QStringLiteral("Graph"));
    QObject::connect(graphs, &QMenu::aboutToShow, graphs, [graphs] { validate_menu(graphs); });
    win->insertMenu(before, graphs);
    auto fixed = [graphs](const QString& title, const char* action) {
        QAction* a = graphs->addAction(title);
        a->setProperty("nx_action", QString::fromLatin1(action));
        QObject::connect(a, &QAction::triggered, a, [a] {
            validate_menu(static_cast<QMenu*>(a->parent()));
            if (a->isEnabled()) send_action(a->property("nx_action").toString().toStdString(), 0);
        });
    };
    fixed(QStringLiteral("Bring Graph to Front"), "selectTopGraphAction:");
    graphs->addSeparator();
    fixed(QStringLiteral("Close All Graphs"), "closeAllGraphsAction:");
    insert(QStringLiteral("Data Editor"), "showDataEditor:");
    insert(QStringLiteral("Data Browser"), "showDataBrowser:");
    // The Do-file Editor's list: its first item opens a new document, open ones follow.
    QMenu* doedits = NXDocumentController::doeditWindowMenu();
    QObject::connect(doedits, &QMenu::aboutToShow, doedits, [doedits] { validate_menu(doedits); });
    win->insertMenu(before, doedits);

    // Tools menu.
    register_action(nullptr, "handleMore:", {[](int) { morebtnpush = 1; }, nullptr});
    register_action(nullptr, "handleBreak:", unless_modal([] { nx_break(); }));
    add_menu_item(QStringLiteral("Tools"), QStringLiteral("More"), "handleMore:");
    add_menu_item(QStringLiteral("Tools"), QStringLiteral("Break"), "handleBreak:", 0, QKeySequence(Qt::CTRL | Qt::Key_Period));
    main_menu(QStringLiteral("Tools"))->addSeparator();
    const char* tools[5] = {"Pointer", "Grid Edit", "Add Line", "Add Text", "Add Marker"};
    for (int i = 0; i < 5; ++i) {
        // The graph editor's tools: chosen in the editor, which registers the action.
        ge_tools[i] = add_menu_item(QStringLiteral("Tools"), QString::fromLatin1(tools[i]), "selectGETool:", i + 1);
        ge_tools[i]->setCheckable(true);
    }

    for (const auto& l : logs) {
        std::string name = l.action;
        register_action(nullptr, name, {[p = l.perform](int) { p(); }, [name](int, QString*) { return validate_log(name); }});
    }

    // File menu: Do, Filename, Change Working Directory, Log, Import, Export and Print go
    // between Save As and Page Setup.
    register_action(nullptr, "doFile:", unless_modal(doFile));
    register_action(nullptr, "filename:", unless_modal(filename));
    register_action(nullptr, "changeWorkingDirectory:", unless_modal(changeWorkingDirectory));
    QMenu* file = main_menu(QStringLiteral("File"));
    QAction* page = nullptr;
    for (QAction* a : file->actions())
        if (a->property("nx_action").toString() == QStringLiteral("runPageLayout:")) page = a;
    auto file_item = [file, page](const QString& title, const char* action) {
        QAction* a = add_menu_item(QStringLiteral("File"), title, action);
        file->removeAction(a);
        file->insertAction(page, a);
    };
    file_item(QStringLiteral("Do..."), "doFile:");
    file_item(QStringLiteral("Filename..."), "filename:");
    file_item(QStringLiteral("Change Working Directory..."), "changeWorkingDirectory:");
    file->insertSeparator(page);
    QMenu* log = new QMenu(QStringLiteral("Log"), file);
    log->setObjectName(QStringLiteral("Log"));
    QObject::connect(log, &QMenu::aboutToShow, log, [log] { validate_menu(log); });
    add_log_items(log);
    file->insertMenu(page, log);
    for (const char* t : {"nxImport", "nxExport"})
        if (QMenu* m = NXUserMenuController::menuForTag(t)) file->insertMenu(page, m);
    file->insertSeparator(page);

    // Print submenu, after Page Setup.
    QMenu* print = new QMenu(QStringLiteral("Print"), file);
    print->setObjectName(QStringLiteral("Print"));
    auto print_fixed = [print](const QString& title, const char* action) {
        QAction* a = print->addAction(title);
        a->setProperty("nx_action", QString::fromLatin1(action));
        QObject::connect(a, &QAction::triggered, a, [a] { send_action(a->property("nx_action").toString().toStdString(), 0); });
    };
    print_fixed(QStringLiteral("Results..."), "printResults:");
    print_fixed(QStringLiteral("Page Setup..."), "runPageLayout:");
    print_fixed(QStringLiteral("Top Graph..."), "printTopGraph:");
    register_action(nullptr, "printTopGraph:", {[](int) {
                                                    if (auto* g = graph_controller(topgi())) g->printDocument(true);
                                                },
                                                [](int, QString*) { return !is_nexum_modal() && graph_controller(topgi()); }});
    QObject::connect(print, &QMenu::aboutToShow, print, [print] { rebuild_print_menu(print); });
    file->addMenu(print);
    // Do-file Editor documents, the front-most first.
    print_menu_add_source(2, [] {
        std::vector<print_entry> out;
        for (NXDoEditDocument* d : NXDoEditDocument::documents())
            out.push_back({d->displayName(), [d] { d->printDocument(); }});
        return out;
    });
    // Graph windows in window order.
    print_menu_add_source(1, [] {
        std::vector<print_entry> out;
        for (NXGraphWindowController* g : graph_window_list())
            out.push_back({g->windowTitle(), [g] { g->printDocument(true); }});
        return out;
    });
}
