// carbon/app/appevents.cpp: the application's requests: open and print documents, quit. Each
// becomes the command a user would type, placed in the Command window and submitted, so it runs
// when the engine next reads a request. The file's ending is compared without case; the path is
// entered as given (on this system A.DTA and a.dta are different files).
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <QString>
#include <QTimer>

#include "carbon/app/alerts.h"
#include "carbon/app/carbon.h"
#include "carbon/app/dl.h"
#include "carbon/app/prefs.h"
#include "carbon/controls/yanx.h"
#include "carbon/menus/menubar.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "gui/actions.h"
#include "gui/alerts.h"
#include "gui/app.h"
#include "gui/services.h"
#include "lumo/compiler/compiler_state.h"

namespace {

bool ends_with_nocase(const std::string& s, const char* ending)
{
    size_t n = std::strlen(ending);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != ending[i]) return false;
    return true;
}

// Enters "PREFIX<quoted path>SUFFIX" and submits it; false when the path cannot be quoted.
bool enter_with_path(const char* prefix, const std::string& path, const char* suffix)
{
    std::string quoted;
    if (!quote_path_for_command(path, &quoted)) return false;
    carbon::enter_command(prefix + quoted + suffix);
    return true;
}

std::string folder_of(const std::string& path)
{
    size_t at = path.find_last_of("/:\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// The current dataset's file name (S_FN), empty when it has none.
std::string dataset_name()
{
    int len = 0;
    const char* fn = macfind("S_FN", &len);
    return fn && len > 1 ? std::string(fn, len - 1) : std::string();
}

}  // namespace

int DontAskAgain(const char* message, bool cancel_allowed, unsigned char* flag, bool beep)
{
    if (*flag) return 1;
    if (beep) fe_beep();
    bool ticked = *flag != 0;
    int r = run_dont_ask_again(QString::fromUtf8(message).left(255), cancel_allowed, &ticked);
    *flag = ticked ? 1 : 0;
    return r;
}

int MyFileSave(int save_as)
{
    if (nvar < 1 && sstate != 1) return 0;
    std::string name = dataset_name();
    if (name.empty() || save_as) return carbon::save_as_dialog(name);
    std::string question = "Overwrite existing file \"" + name + "\"?";
    if (!carbon::gPrefs.autoOverwrite && !DontAskAgain(question.c_str(), true, &carbon::gPrefs.autoOverwrite, true))
        return 0;
    return enter_with_path("save ", name, ", replace") ? 1 : 0;
}

int HandleAEOpenDoc(const std::vector<std::string>& paths, bool print)
{
    if (sstate == 1) {
        bigalert(0, "You must exit the editor first.");
        return -1718;
    }
    if (print) {
        for (const std::string& p : paths) {
            if (ends_with_nocase(p, ".gph")) enter_with_path("gr_print ", p, " default");
            else
                bigalert(0, "Could not print file!",
                         "Please make sure the file is a Nexum graph and the filename ends in .gph.");
        }
        return 0;
    }
    if (paths.empty()) return 0;
    const std::string& p = paths.front();
    if (ends_with_nocase(p, ".veml") || ends_with_nocase(p, ".log")) {
        donewtopic(("\"" + p + "\"").c_str());
        return 0;
    }
    std::string prefix;
    const char* suffix = "";
    if (ends_with_nocase(p, ".dta")) {
        prefix = "use ";
        if (updata) {
            int answer = NXAlertPanels::askSaveChanges(QStringLiteral("Do you want to save the changes you made to the data?"));
            if (answer == 0) return 0;
            if (answer == 1) MyFileSave(0);
            suffix = ", clear";
        }
    } else if (ends_with_nocase(p, ".gph")) {
        prefix = std::string(graph_file_command(p.c_str())) + " ";
    } else if (ends_with_nocase(p, ".do")) {
        prefix = "do ";
    } else {
        return 0;
    }
    if (!enter_with_path(prefix.c_str(), p, suffix)) return 0;
    std::string dir = folder_of(p);
    if (!dir.empty()) fe_set_cwd(dir.c_str());
    drawstatus(nullptr);
    return 0;
}

namespace {
std::vector<std::string> launch_documents;
}  // namespace

void keep_launch_documents(const std::vector<std::string>& paths) { launch_documents = paths; }

void open_launch_documents()
{
    std::vector<std::string> paths;
    paths.swap(launch_documents);
    if (!paths.empty()) HandleAEOpenDoc(paths, false);
}

void QuitNexum()
{
    if (sstate == 1 || sstate == 3) {
        bigalert(0, sstate == 1 ? "You must exit the Data Editor before closing Nexum."
                                : "You must exit the Graph Editor before closing Nexum.");
        return;
    }
    if (CloseAllDoFileEditors()) return;
    int answer = 3;
    if (updata) {
        int a = NXAlertPanels::askSaveChanges(QStringLiteral("Do you want to save the changes you made to the data?"));
        if (a == 0) return;
        answer = a == 1 ? 1 : 3;
    }
    stopflag = altstopflag = 1;
    if (nexum_busy && lumo_state > 0) {
        std::strcpy(console, "end");
        write_to_cwindow("end");
        execute_nexum_command();
    }
    if (answer == 1) {
        if (!MyFileSave(0)) return;
        MyEnterCommand("exit\r");
    } else {
        MyEnterCommand("exit, clear\r");
    }
}

void carbon_start()
{
    install_carbon_plugin_loader();
    carbon::MenuBarInit();
    // The request is queued as the window system queues a quit, so whatever sent it has ended
    // before the save question shows.
    register_action(nullptr, "terminate:", {[](int) { QTimer::singleShot(0, [] { QuitNexum(); }); }, nullptr});
}
