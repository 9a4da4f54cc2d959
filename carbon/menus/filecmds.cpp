// carbon/menus/filecmds.cpp: Open, Do, Save As and the save question. Each chosen file becomes the
// command a user would type, placed in the Command window and submitted.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QString>

#include "carbon/app/alerts.h"
#include "carbon/menus/filenames.h"
#include "carbon/menus/menubar.h"
#include "engine/base/frontend.h"
#include "engine/data/data_state.h"
#include "engine/interp/console_input.h"
#include "engine/interp/macros.h"
#include "engine/interp/startup.h"
#include "gui/alerts.h"
#include "gui/app.h"
#include "gui/panels.h"
#include "gui/services.h"
#include "gui/shell/app/delegate.h"

namespace carbon {
namespace {

// The remembered types of the Do and Open dialogs.
int do_index = 0, open_index = 0;

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool enter_path(const std::string& word, const std::string& path, const std::string& suffix)
{
    std::string quoted;
    if (!quote_path_for_command(path, &quoted)) return false;
    std::string line = word + " " + quoted + suffix;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    enter_command(line);
    return true;
}

}  // namespace

// 1 save, 3 don't save, 2 cancel.
int AskSaveChanges(int kind, const char* graph_name, const QString& document)
{
    QString msg;
    if (kind == 0) msg = QStringLiteral("Nexum's data area has been changed but not saved.");
    else if (kind == 1) msg = QStringLiteral("Do-file has been changed but not saved.");
    else if (!graph_name) return 3;
    else msg = QStringLiteral("The graph \"%1\" has been changed but not saved.").arg(QString::fromUtf8(graph_name));
    msg += QStringLiteral("\n\nSave changes before closing?");
    fe_beep();
    int a = NXAlertPanels::askSaveChanges(msg, document);
    return a == 1 ? 1 : a == -1 ? 3 : 2;
}

// 0 when the caller may go on with further files, 1 when it must stop.
int MyOutputFilename(const std::string& path, const std::string& word, const std::string& suffix)
{
    if (!word.empty()) return enter_path(word, path, suffix) ? 0 : 1;
    switch (output_kind(path)) {
    case open_kind::data: {
        std::string clear;
        if (updata) {
            int a = AskSaveChanges(0, nullptr);
            if (a == 2) return 1;
            if (a == 1) {
                MyFileSave(0);
                return 1;
            }
            clear = ", clear";
        }
        enter_path("use", path, clear + suffix);
        return 1;
    }
    case open_kind::graph: enter_path(graph_file_command(path.c_str()), path, suffix); return 1;
    case open_kind::editor:
        NXAppDelegate::sharedInstance()->openFile(QString::fromLocal8Bit(path.c_str()));
        return 0;
    case open_kind::viewer: donewtopic(("\"" + path + "\"").c_str()); return 0;
    case open_kind::unknown: break;
    }
    bigalert(0, "Unable to recognize extension or open file!", "Please select another file.");
    return 1;
}

void DoFile()
{
    std::vector<std::string> chosen;
    int index = do_index;
    if (!run_open_panel(QString(), QString(), panel_filters(do_filters()), true, false, &chosen, &index, nav_open_filtering)) return;
    if (index >= 0) do_index = index;
    for (const std::string& p : chosen)
        if (MyOutputFilename(p, "do", "\r")) break;
}

void MyOpenFile()
{
    std::vector<std::string> chosen;
    int index = open_index;
    if (!run_open_panel(QString(), QString(), panel_filters(open_filters()), true, false, &chosen, &index, nav_open_filtering)) return;
    if (index >= 0) open_index = index;
    for (const std::string& p : chosen)
        if (MyOutputFilename(p, "", "\r")) break;
}

// Save As: "Nexum 9 Data" saves in the older dataset release.
int save_as_dialog(const std::string& current)
{
    std::string name = getfnfrompath(current.empty() ? std::string("Untitled.dta") : current);
    int index = 0;
    std::string chosen;
    if (!run_typed_save_panel(QStringLiteral("Save file as:"), QString(), QString::fromLocal8Bit(name.c_str()),
                        panel_filters(save_as_filters()), &index, &chosen,
                        [](QFileDialog& d) { nav_switch_extension(d, save_as_filters()); }))
        return 0;
    bool replacing = exists(chosen);
    std::string quoted;
    if (!quote_path_for_command(chosen, &quoted)) return 0;
    std::string cmd = "save " + quoted;
    if (index == 1) cmd += replacing ? ", oldformat replace" : ", oldformat";
    else if (replacing) cmd += ", replace";
    enter_command(cmd);
    return 1;
}

}  // namespace carbon
