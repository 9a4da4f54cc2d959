// graphics/editor/senders.cpp: the lines the editor sends to the graph object's member programs,
// queued as silent typed input or run at once.
#include <cstdio>
#include <string>

#include "engine/base/frontend.h"
#include "engine/interp/reqloop.h"
#include "graphics/classes/classes.h"
#include "graphics/editor/gedi.h"

namespace {

std::string member(const ginfo* gi, const char* program) { return std::string(".") + gi->name + "." + program; }

void queue(const std::string& line, bool visible) { nx_exec_cmd(line.c_str(), visible ? 1 : 0); }

// True when the line ran (false: the engine was busy and refused it).
bool run(const std::string& line, bool visible)
{
    int rc = 0;
    return nx_exec_cmd_blocking(line.c_str(), &rc, visible ? 1 : 0) != 0;
}

void send(const std::string& line, bool visible, bool blocking)
{
    if (blocking) run(line, visible);
    else queue(line, visible);
}

std::string nums(std::initializer_list<int> v)
{
    std::string s;
    for (int n : v) s += " " + std::to_string(n);
    return s;
}

}  // namespace

bool ge_visible() { return ge_level > 2; }

void send_leftclick_cmd(ginfo* gi, int x, int y, int w, int h, bool alt, bool visible, bool blocking)
{
    if (!has_live_graph(gi)) return;
    send(member(gi, "LeftClick") + nums({x, y, w, h}) + " " + (alt ? "AltLeftClick" : ""), visible, blocking);
}

void send_buttonup_cmd(ginfo* gi, int x, int y, int w, int h, bool visible, bool blocking)
{
    if (!has_live_graph(gi)) return;
    send(member(gi, "ButtonUp") + nums({x, y, w, h}), visible, blocking);
}

void send_rightclick_cmd(ginfo* gi, int x, int y, int w, int h, bool visible)
{
    if (!has_live_graph(gi)) return;
    run(member(gi, "RightClick") + nums({x, y, w, h}), visible);
}

void send_rightclick_browser_cmd(ginfo* gi, const char* object, bool visible)
{
    if (!has_live_graph(gi)) return;
    queue(member(gi, "RightClick") + " " + object, visible);
}

void send_doubleclick_cmd(ginfo* gi, bool visible)
{
    if (has_live_graph(gi)) queue(member(gi, "DoubleClick"), visible);
}

void send_setrightmenu_cmd(ginfo* gi, bool visible)
{
    if (has_live_graph(gi)) run(member(gi, "SetRightMenu"), visible);
}

void send_modechange_cmd(ginfo* gi, bool visible)
{
    if (has_live_graph(gi)) queue(member(gi, "ModeChange"), visible);
}

void send_clearselection_cmd(ginfo* gi, bool visible)
{
    if (has_live_graph(gi)) queue(member(gi, "ClearSelection"), visible);
}

void send_browserselect_cmd(ginfo* gi, const char* object, bool visible)
{
    if (!has_live_graph(gi)) return;
    // The browser's root row stands for the graph itself: no object name.
    const std::string name = object && std::string(object) != "." ? object : "";
    queue(member(gi, "BrowserSelect") + " " + name, visible);
}

void send_browseropen_cmd(ginfo* gi, bool visible)
{
    if (has_live_graph(gi)) queue(member(gi, "BrowserOpen"), visible);
}

bool send_openeditor_cmd(ginfo* gi, bool visible)
{
    if (!has_live_graph(gi)) return true;
    const std::string line = member(gi, "OpenEditor");
    if ((gedi_fe && gedi_fe->editor_modal && gedi_fe->editor_modal()) || ge_level != 0) {
        queue(line, visible);
        return true;
    }
    nx_setBusyCursor(1);
    const bool ran = run(line, visible);
    if (!ran)
        bigalert(0, "The Graph Editor cannot be started at this time because Nexum is busy.",
                 "Wait until Nexum has completed the current command",
                 "and make sure all \"more\" conditions have been cleared.");
    nx_setBusyCursor(0);
    return ran;
}

void send_openobjectdialog_cmd(ginfo* gi, const char* object, int obs, bool visible)
{
    if (!has_live_graph(gi)) return;
    std::string line = std::string("gr_ed_db ") + object;
    if (obs >= 0) line += " " + std::to_string(obs);
    queue(line, visible);
}

void ge_run_line(const std::string& line) { nx_exec_cmd(line.c_str(), ge_visible() ? 1 : 0); }

std::string ge_member_text(const std::string& path)
{
    cls_key k = cls_keyofnm(path.c_str());
    const char* s = k == nullkey ? nullptr : cls_get_str(k);
    return s ? s : "";
}

bool ge_member_exists(const std::string& path) { return cls_keyofnm(path.c_str()) != nullkey; }

bool grec_quoted_path(const std::string& path, std::string* out)
{
    if (path.find_first_of("\r\n") != std::string::npos) return false;
    // Two backslashes before a $ or ` become one and let the reference expand: a backslash
    // there cannot reach the graph object as it is.
    for (size_t i = 1; i < path.size(); ++i)
        if ((path[i] == '$' || path[i] == '`') && path[i - 1] == '\\') return false;
    std::string s;
    for (char ch : path) {
        // The macro expander leaves an escaped dollar or backquote alone.
        if (ch == '$' || ch == '`') s += '\\';
        s += ch;
    }
    *out = "`\"" + s + "\"'";
    return true;
}
