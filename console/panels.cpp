// console/panels.cpp: the file panels, dialog actions and window management of the console.
// A terminal has no panels, dialog boxes or graph windows: a file panel is a prompt on the
// terminal, the dialog words have no action, and window management checks its words and
// has nothing to move.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "console/console.h"
#include "engine/base/poll.h"
#include "engine/base/text.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// While a question waits for its answer, the command prompt is not shown: the answer is typed
// on the question's own line.
class question_line {
public:
    question_line()
    {
        std::memcpy(saved_, nx_inp_prompt, sizeof saved_);
        nx_inp_prompt[0] = '\0';
        console_question(true);
    }
    ~question_line()
    {
        std::memcpy(nx_inp_prompt, saved_, sizeof saved_);
        console_question(false);
    }
    question_line(const question_line&) = delete;
    question_line& operator=(const question_line&) = delete;

private:
    char saved_[sizeof nx_inp_prompt];
};

std::string next_text()
{
    const char* t = gettok(prsestd);
    return t[0] == '"' ? t + 1 : t;
}

}  // namespace

// window fopen|fsave macname ["title" ["filter" [extension]]]: the title is the prompt at the
// terminal; an empty answer cancels (r(1), the macro untouched). The extension is added to a name
// without one.
int wfopen(int save)
{
    char mac[504];
    std::snprintf(mac, sizeof mac, "%s", gettok(prsestd));
    if (!mac[0]) return required("macro name");
    if (int rc = chkname(mac, 1)) return rc;
    std::string title = next_text();
    // Without a person at a terminal there is no one to answer the prompt.
    if (!fe_has_keyboard()) return error(8002);
    next_text();   // the filter: every file is offered at a terminal
    std::string ext = next_text();
    if (title.empty()) title = save ? "Save as" : "Open";
    question_line asking;
    spout21((title + ": ").c_str());
    spoutflush();
    int n = readcons(504, 0, 0, 0);
    std::string answer = n > 0 ? console : "";
    while (!answer.empty() && answer.back() == ' ') answer.pop_back();
    if (answer.empty()) return 1;
    if (!ext.empty() && answer.find('.', answer.rfind('/') == std::string::npos ? 0 : answer.rfind('/')) ==
                            std::string::npos)
        answer += "." + ext;
    return macresave(mac, answer.c_str());
}

// The folder chooser is a prompt at the terminal; an empty answer, or no one to answer, cancels.
int openPanelGetPath(char* out, int size)
{
    if (!fe_has_keyboard()) return 0;
    question_line asking;
    spout21("Folder: ");
    spoutflush();
    int n = readcons(504, 0, 0, 0);
    std::string answer = n > 0 ? console : "";
    while (!answer.empty() && answer.back() == ' ') answer.pop_back();
    if (answer.empty()) return 0;
    std::snprintf(out, static_cast<size_t>(size), "%s", answer.c_str());
    return 1;
}

// The update check's question asked at the terminal; without a keyboard the answer is "next
// time", which saves nothing. Only the answers offered are taken: anything else (a command
// typed before the question was seen) asks again with the choices; an empty line takes the
// default, as does the end of the input.
int cocoa_update_prompt_dialog(int interval, int* always_prompt)
{
    if (!fe_has_keyboard()) return 1;
    question_line asking;
    // The answer typed, without its outer blanks; false at the end of the input.
    auto answer = [](std::string& out) {
        int n = readcons(504, 0, 0, 0);
        out = n > 0 ? trimblnk(console) : "";
        return n >= 0;
    };
    char buf[160];
    std::snprintf(buf, sizeof buf, "It has been at least %d days since you last checked for updates.", interval);
    // A paragraph: at a narrow terminal it breaks between words.
    spoutvml("{p 0 0}");
    spout21(buf);
    newline();
    spoutvml("{p_end}\n");
    spout21("Would you like to check now?");
    newline();
    std::snprintf(buf, sizeof buf, "Check in %d days", interval);
    const std::string rows[] = {"Check for updates now", "Check next time Nexum is launched", buf,
                                "Disable automatic update checking"};
    int row = 1;
    for (std::string a;;) {
        for (int i = 0; i < 4; ++i) {
            spout21(("  " + std::to_string(i + 1) + ". " + rows[i]).c_str());
            newline();
        }
        spout21("Choice [2]: ");
        spoutflush();
        if (!answer(a) || a.empty()) break;
        if (a.size() == 1 && a[0] >= '1' && a[0] <= '4') {
            row = a[0] - '1';
            break;
        }
        spout21("Type 1, 2, 3 or 4.");
        newline();
    }
    for (std::string a;;) {
        spout21("Always prompt before checking for updates [");
        spout21(*always_prompt ? "y" : "n");
        spout21("]: ");
        spoutflush();
        if (!answer(a) || a.empty()) break;
        if (a == "y" || a == "Y" || a == "n" || a == "N") {
            *always_prompt = a == "y" || a == "Y";
            break;
        }
        spout21("Type y or n.");
        newline();
    }
    return row;
}

int dbcmd_wrk(const char* word)
{
    static const char* const with_action[] = {"about_dlg", "do_dlg", "search_dlg", "labeldefine_dlg", "notes_dlg",
                                              "log_dlg", "save_dlg", "use_dlg"};
    for (const char* w : with_action)
        if (std::strcmp(word, w) == 0) return 0;
    return 1;
}

void* getawi() { return viewer_window(); }

// A terminal shows no graph windows; the engine keeps them all the same.
void gwin_show(ginfo*, const char*) {}
void gwin_retitle(ginfo*, const char*) {}
void gwin_forward(ginfo*) {}
void gwin_close(ginfo*) {}
// The console keeps each graph's view as an image and shows it nowhere.
void gwin_paint(ginfo*) {}
// Without graph windows there is nothing to print.
int printgr() { return 0; }
int oldgprefs()
{
    spout21("The oldgprefs command has been deprecated.\n");
    return 0;
}
// The programmable dialog is nexum-carbon's alone.
int fe_window_subcmd(const char*, int*) { return 0; }
void syssleep(int ms)
{
    for (int i = 0; i < ms && !stopflag; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        search_event();
    }
}

// window manage: the console's own windows have nothing to minimize, retitle or print.
int subwin() { return subwin_words(); }
