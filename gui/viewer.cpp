// gui/viewer.cpp: Viewer records and their list, the topic grammar, what each link kind does,
// the busy and blocking rules, and closing Viewers. Pages and history are viewer_history.cpp.
#include "gui/viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <QApplication>
#include <QWidget>

#include "dialogs/dialogs.h"
#include "engine/base/build.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "gui/app.h"
#include "gui/frames.h"
#include "gui/textview.h"
#include "gui/viewer_internal.h"
#include "lumo/compiler/compiler_state.h"

namespace {

viewer_frontend* frontend = nullptr;
std::vector<wininfodf*> viewers;

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Lumo's interactive mode waits for a statement.
bool lumo_waits() { return lumo_state == 1 && (lumo_cmdtype == 2 || lumo_cmdtype == 4); }

void dispblockingmsg()
{
    bigalert(0, "Nexum is busy and cannot accept your request", "or there is a --more-- in the Results window.",
             "Please try again later.");
}

void dispnxmodalblockingmsg()
{
    bigalert(0, sstate == 1 ? "This task cannot be performed while the Data Editor is open."
                            : "This task cannot be performed while editing a Nexum graph.");
}

// A dialog link: a built-in dialog word, else NAME[, message(TEXT) name(INSTANCE)].
void open_dialog_link(const std::string& text)
{
    if (dbcmd_wrk(text.c_str()) == 0) return;
    std::string name = text.substr(0, std::min<size_t>(text.find(','), 255));
    name = trim(name);
    std::string message, instance;
    if (text.find(',') != std::string::npos) {
        auto value = [&](const char* word, size_t max, std::string* out) {
            size_t at = text.find(word);
            if (at == std::string::npos) return true;
            size_t open = at + std::strlen(word);
            if (open >= text.size() || text[open] != '(') return false;
            size_t close = text.find(')', open);
            if (close == std::string::npos) return false;
            *out = text.substr(open + 1, std::min(close - open - 1, max));
            return true;
        };
        if (!value("message", 253, &message) || !value("name", 31, &instance)) return;
    }
    int rc = dialog_cr_and_run(name.c_str(), instance.empty() ? nullptr : instance.c_str(), 0,
                               message.empty() ? nullptr : message.c_str(), nullptr, 0);
    if (rc) dberror(rc, text.c_str());
}

// A command link runs as if typed: Lumo statements go through lumo unless Lumo waits for one,
// commands typed while Lumo waits go through Lumo's escape to the command language.
void run_link_command(int kind, const std::string& text)
{
    if (kind == 22 || kind == 24) {
        if (bigalert(3, "About to execute the following command:", text.c_str(), " ",
                     "OK to continue, Cancel to abort") != 0)
            return;
    }
    std::string line = text;
    if ((kind == 23 || kind == 24) && !lumo_waits()) line = "lumo " + text;
    else if ((kind == 21 || kind == 22) && lumo_waits()) line = (frontend ? frontend->lumo_escape() : "# nexum ") + text;
    replace_text_command_window(line.c_str(), static_cast<int>(line.size()));
    edit_enter();
}

int donewtopic_wrk(wininfodf** pwi, const std::string& given_text, int kind)
{
    wininfodf* wi = *pwi;
    bool had_window = wi->controller != nullptr;
    wi->appendnext = 1;
    makeclicksysbusy(wi);
    wi_zapselected(wi);

    std::string text = given_text.substr(0, 255);
    std::string marker, name;
    split_topic_suffix(text, &marker, &name);
    if (!name.empty() && name != wi->wname) {
        makeclicksysunbusy(wi);
        wininfodf* chosen = name == "_new" ? nullptr : viewer_named(name.c_str());
        // A record made for this request is used for it and takes the name it asks for.
        if (!chosen && wi->fresh) chosen = wi;
        if (!chosen) chosen = newwi();
        if (!chosen) return 0;
        if (chosen->fresh && name != "_new") std::snprintf(chosen->wname, sizeof chosen->wname, "%s", name.c_str());
        chosen->fresh = 0;
        *pwi = wi = chosen;
        had_window = wi->controller != nullptr;
        wi->appendnext = 1;
        makeclicksysbusy(wi);
        wi_zapselected(wi);
    }

    if (kind < 0) {
        if (trim(text).empty() && kind == -2) {
            makeclicksysunbusy(wi);
            return 0;
        }
        kind = parsetopic(text, kind == -2);
    }
    int result = 0;
    auto end = [&](int r) {
        makeclicksysunbusy(wi);
        return r;
    };
    if (needsnxmodalblocking(kind)) {
        dispnxmodalblockingmsg();
        return end(0);
    }
    std::string request;
    switch (kind) {
    case 1:
        if (!adosrch_dialog(wi, request)) return end(0);
        kind = 16, text = request;
        break;
    case 2:
        if (!command_dialog(wi, request)) return end(0);
        kind = 12, text = request;
        break;
    case 4:
        if (!netfrom_dialog(wi, request)) return end(0);
        kind = 15, text = request;
        break;
    case 6:
        if (!updfrom_dialog(wi, request)) return end(0);
        kind = 17, text = request;
        break;
    case 7:
        if (!view_dialog(wi, request)) return end(0);
        kind = 19, text = request;
        break;
    case 3:
    case 5:
        kind = looksrch_dialog(wi, request, kind == 3);
        if (!kind) return end(0);
        text = request;
        break;
    case 26:
        if (frontend) frontend->open_preferences(3);
        return end(0);
    case 27:
        kind = search_request(gSearchType, looksrchtopic, request);
        text = request;
        break;
    default: break;
    }
    switch (kind) {
    case 8: morebtnpush = 1; return end(0);
    case 9: browseropen(text.c_str()); return end(0);
    case 11:
        makeclicksysunbusy(wi);
        if (had_window && wi->btn.btnon[0]) dogoback(wi);
        return 0;
    case 25: open_dialog_link(text); return end(0);
    default: break;
    }
    if (kind <= 0 || kind == 13 || kind > 27) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "Unknown link type: %d", kind);
        bigalert(0, msg);
        return end(0);
    }
    if (kind == 10 && bigalert(3, "Uninstall package?") != 0) return end(0);
    if (needsblocking(kind)) {
        dispblockingmsg();
        return end(0);
    }
    if (kind >= 21 && kind <= 24) {
        makeclicksysunbusy(wi);
        run_link_command(kind, text);
        return 0;
    }
    result = viewer_load_page(wi, kind, text, marker, had_window);
    makeclicksysunbusy(wi);
    return result;
}

}  // namespace

void set_viewer_frontend(viewer_frontend* fe) { frontend = fe; }
viewer_frontend* get_viewer_frontend() { return frontend; }

const std::vector<wininfodf*>& viewer_list() { return viewers; }

void viewer_to_front(wininfodf* wi)
{
    if (!wi || wi->keep) return;
    auto it = std::find(viewers.begin(), viewers.end(), wi);
    if (it != viewers.end()) viewers.erase(it);
    viewers.insert(viewers.begin(), wi);
}

wininfodf* newwi()
{
    auto* wi = new (std::nothrow) wininfodf(wins[1]);
    if (!wi) return nullptr;
    // The template's colours stay; everything else starts afresh.
    wininfodf colours = wins[1];
    wi_zap_wininfo(wi);
    std::memcpy(wi->scheme, colours.scheme, sizeof wi->scheme);
    std::copy(std::begin(colours.pen), std::end(colours.pen), std::begin(wi->pen));
    wi->schemetype = colours.schemetype;
    wi->linegap = colours.linegap;
    wi->wname[0] = '\0';
    wi->kind = 1;
    wi_copyscheme(wi);
    wi->instance = topwiinstance();
    std::snprintf(wi->prefname, sizeof wi->prefname, "Viewer");
    wi->fresh = 1;
    return wi;
}

void freewi(wininfodf* wi)
{
    if (!wi || wi == &wins[1] || wi->keep) return;
    delete wi;
}

int topwiinstance()
{
    int high = 0;
    for (wininfodf* w : viewers) high = std::max(high, w->instance);
    return high + 1;
}

wininfodf* viewer_top() { return viewers.empty() ? nullptr : viewers.front(); }

wininfodf* viewer_named(const char* name)
{
    if (!name) return nullptr;
    for (wininfodf* w : viewers) {
        if (w->wname[0]) {
            if (std::strcmp(w->wname, name) == 0) return w;
        } else if (name[0] == '#' && name[1]) {
            char* end = nullptr;
            long n = std::strtol(name + 1, &end, 10);
            if (end && *end == '\0' && n == w->instance) return w;
        }
    }
    return nullptr;
}

wininfodf* viewer_getawi()
{
    wininfodf* top = viewer_top();
    return top ? top : newwi();
}

void show_lookup(int flag, wininfodf* wi)
{
    if (!wi) return;
    if (flag && !wi->controller) {
        if (!frontend || !frontend->create(wi)) return;
        viewer_to_front(wi);
    }
    wi_focus(wi);
}

void wh_onwm_create(wininfodf* wi)
{
    if (!wi->lproj) {
        wi->lproj = new (std::nothrow) lprojdf;
        if (!wi->lproj) {
            bigalert(0, "Unable to allocate memory necessary for Viewer");
            return;
        }
        initlpstruct(wi->lproj);
    }
    // Fresh only until the record first shows a page: a later "_new" asks for another Viewer.
    wi->fresh = 0;
    wi_resetfont(wi);
    wi->btn.btnheight = 20;
    wi->btn.btnwidth = 60;
    wi->leftmargin = 10;
    if (wi->view) {
        QSize vis = wi->view->viewport()->size();
        wi_winreinit(wi, vis.height(), vis.width());
    }
    wi->created = 1;
    lenable(wi, 0, 0);
    lenable(wi, 1, 0);
    showcurtopic(wi);
}

void wh_onwm_close(wininfodf* wi)
{
    if (wi->lproj) {
        for (int i = 0; i <= wi->lproj->last; ++i) {
            infbufclose(wi->lproj->entry[i].page);
            wi->lproj->entry[i].page = nullptr;
        }
    }
    wi->ib = nullptr;
}

void wh_onwm_destroy(wininfodf* wi)
{
    if (clicksysbusy && !wi->keep) return;
    view_delmenu(wi);
    auto it = std::find(viewers.begin(), viewers.end(), wi);
    if (it != viewers.end()) viewers.erase(it);
    if (wi->view) wi->view->setWinInfo(nullptr, QFont());
    if (frontend && wi->controller) frontend->destroy(wi);
    wi->keywordfield = nullptr;
    wi->view = nullptr;
    wi->controller = nullptr;
    wi->findbar = nullptr;
    for (auto& b : wi->btn.button) b = nullptr;
    wi->created = 0;
    if (wi->lproj) {
        wi->lproj->current = wi->lproj->last = -1;
        delete wi->lproj;
        wi->lproj = nullptr;
    }
    freewi(wi);
}

void DestroyHelpWindow(wininfodf* wi)
{
    if (!wi || clicksysbusy) return;
    wh_onwm_close(wi);
    wh_onwm_destroy(wi);
}

void closeallbut(wininfodf* wi)
{
    if (viewers.size() <= 1) return;
    auto it = std::find(viewers.begin(), viewers.end(), wi);
    if (it != viewers.end()) viewers.erase(it);
    while (!viewers.empty()) {
        size_t before = viewers.size();
        DestroyHelpWindow(viewers.front());
        if (viewers.size() == before) break;
    }
    viewers.insert(viewers.begin(), wi);
}

void makeclicksysbusy(wininfodf* wi)
{
    clicksysbusy = 1;
    lenable(wi, 2, 0);
}

void makeclicksysunbusy(wininfodf* wi)
{
    clicksysbusy = 0;
    lenable(wi, 2, 1);
    wi_setupscroll(wi);
}

int needsblocking(int kind)
{
    if (!nexum_busy || lumo_waits()) return 0;
    return kind == 10 || (kind >= 15 && kind <= 24);
}

int needsnxmodalblocking(int kind)
{
    // The older build refuses these only while the graph editor is open.
    if (sstate != 3 && (sstate != 1 || older_build())) return 0;
    return kind == 10 || (kind >= 15 && kind <= 25);
}

int needsblockingonback(int kind) { return nexum_busy && kind == 16; }

void split_topic_suffix(std::string& text, std::string* marker, std::string* name)
{
    marker->clear();
    name->clear();
    size_t hash = text.rfind("##");
    if (hash == std::string::npos) return;
    std::string tail = text.substr(hash + 2, 70);
    text.erase(hash);
    size_t bar = tail.rfind('|');
    if (bar == std::string::npos) {
        *marker = tail.substr(0, 32);
        return;
    }
    *marker = tail.substr(0, std::min<size_t>(bar, 32));
    *name = tail.substr(bar + 1, 32);
}

int parsetopic(std::string& text, bool viewdefault)
{
    std::string t = trim(text).substr(0, 254);
    size_t blank = t.find(' ');
    std::string word = t.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : trim(t.substr(blank + 1));
    struct row {
        const char* word;
        int kind;
        char arg;   // r rest, h rest or help, e empty
    };
    static const row table[] = {
        {"adorm", 10, 'h'},     {"back", 11, 'e'},      {"clearmore", 8, 'e'}, {"netfrom_d", 4, 'e'},
        {"nfdialog", 4, 'e'},   {"rnethelp", 18, 'r'},  {"nexum", 21, 'r'},    {"lumocmd", 23, 'r'},
        {"file", 19, 'h'},      {"view", 19, 'h'},      {"help", 12, 'r'},     {"search", 14, 'h'},
        {"news", 20, 'e'},      {"browse", 9, 'r'},     {"browser", 9, 'r'},   {"web", 9, 'r'},
        {"net", 15, 'r'},       {"ado", 16, 'r'},       {"update", 17, 'r'},   {"view_d", 7, 'e'},
        {"vdialog", 7, 'e'},    {"help_d", 2, 'e'},     {"cdialog", 2, 'e'},   {"search_d", 5, 'e'},
        {"sdialog", 5, 'e'},    {"net_d", 3, 'e'},      {"nsdialog", 3, 'e'},  {"ado_d", 1, 'e'},
        {"asdialog", 1, 'e'},   {"update_d", 6, 'e'},   {"ufdialog", 6, 'e'},  {"netpref_d", 26, 'e'},
        {"dialog", 25, 'h'},
    };
    for (const row& r : table) {
        if (word != r.word) continue;
        if (r.arg == 'e') {
            text.clear();
        } else if (r.arg == 'h' && rest.empty()) {
            text = word;
            return 12;
        } else {
            text = rest;
        }
        return r.kind;
    }
    text = t;
    return viewdefault && !t.empty() ? 19 : 12;
}

int donewtopic(wininfodf* wi, const char* topic, int kind)
{
    if (!wi || clicksysbusy) return 0;
    bool reload = wi->refreshing;
    wininfodf* given = wi;
    int r = donewtopic_wrk(&wi, topic ? topic : "", kind);
    if (!reload && wi->lproj) lproj_discard_forward(wi->lproj);
    if (reload && wi->view) wi->view->viewport()->update();
    else if (reload && frontend) frontend->redraw(wi);
    // A record made for a request that went to a Viewer named in the text is not needed.
    if (given != wi && given != &wins[1] && !given->controller && !given->keep &&
        std::find(viewers.begin(), viewers.end(), given) == viewers.end()) {
        freewi(given);
        given = wi;
    }
    if (!r) {
        for (wininfodf* w : {given, wi}) {
            if (w != &wins[1] && !w->controller && !w->keep &&
                std::find(viewers.begin(), viewers.end(), w) == viewers.end()) {
                if (w->lproj) {
                    wh_onwm_close(w);
                    delete w->lproj;
                    w->lproj = nullptr;
                }
                freewi(w);
                if (w == wi) break;
            }
        }
    }
    return r;
}

// ---- the engine's hooks on Viewers ------------------------------------------------------------------

void donewtopic(const char* topic) { donewtopic(viewer_getawi(), topic, -2); }
void* getawi() { return viewer_getawi(); }
void* topwi() { return viewer_top(); }
void* wifromname(const char* name) { return viewer_named(name); }

void wi_focus(void* window)
{
    auto* wi = static_cast<wininfodf*>(window);
    if (!wi || !wi->controller || wi->keep) return;
    if (wi->kind == 1) {
        // A minimized Viewer comes back to show what it was sent (a link followed, a view).
        unminimize_window(wi->controller);
        viewer_to_front(wi);
        if (frontend) frontend->front(wi);
    } else if (wi->kind == 0) {
        wi->controller->show();
        wi->controller->raise();
        wi->controller->activateWindow();
    }
}

void wi_closeviewer(const char* name)
{
    if (clicksysbusy) return;
    if (!name || !name[0] || std::strcmp(name, "_all") == 0) {
        while (wininfodf* w = viewer_top()) {
            size_t before = viewers.size();
            DestroyHelpWindow(w);
            if (viewers.size() == before) break;
        }
    }
    if (wininfodf* w = viewer_named(name)) {
        if (w->controller) DestroyHelpWindow(w);
    }
}

const char* wi_name(void* window) { return static_cast<wininfodf*>(window)->wname; }

void wi_setname(void* window, const char* name)
{
    auto* wi = static_cast<wininfodf*>(window);
    std::snprintf(wi->wname, sizeof wi->wname, "%s", name);
    if (wi->kind == 1) showcurtopic(wi);
}

int wi_viewer_prepare(void* window)
{
    auto* wi = static_cast<wininfodf*>(window);
    // A page rendered with no store of its own (a request outside the Viewer's loading) gets one.
    if (wi && !wi->ib) {
        wi->ib = infbufopen(tpl_maxlen);
        wi->lastline = 0;
        wi->appendnext = 1;
    }
    return wi && wi->cols > 1 ? wi->cols : 80;
}
