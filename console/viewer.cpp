// console/viewer.cpp: the Viewer of the console front end. A page is rendered by the engine's
// Viewer request runner into the Viewer window record, whose renderer keeps the page's lines
// in a file-backed line store and shows them on standard output like the Results window.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

int wi_viewer_prepare(void* window)
{
    wi_window_page_reset(window);
    wi_viewer_shown(window);
    winsize ws{};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col >= 41)
        return ws.ws_col > 256 ? 256 : ws.ws_col;
    return 80;
}

// view [help topic | search keywords | net text | news | file]: links on the page are shown,
// never followed by themselves.
namespace {

// The Viewer page of a topic: its first word picks the request kind, anything else is a file.
void show_topic(std::string rest)
{
    while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    int kind = 19;
    std::string text = rest;
    size_t blank = rest.find(' ');
    std::string word = rest.substr(0, blank);
    std::string after = blank == std::string::npos ? "" : rest.substr(blank + 1);
    while (!after.empty() && after[0] == ' ') after.erase(0, 1);
    if (word == "help") {
        kind = 12;
        text = after;
    } else if (word == "search") {
        kind = 14;
        text = after;
    } else if (word == "net") {
        kind = 15;
        text = after;
    } else if (word == "news") {
        kind = 20;
        text = "news";
    } else if (word == "update") {
        kind = 17;
        text = after;
    }
    spoutflush();
    winluh(viewer_window(), kind, text.c_str(), 0);
}

}  // namespace

int whelp(int)
{
    char* p = wheretok();
    show_topic(p ? p : "");
    return 0;
}

void donewtopic(const char* topic) { show_topic(topic); }
