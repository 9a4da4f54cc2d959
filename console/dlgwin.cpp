// console/dlgwin.cpp: dialog windows at a terminal are plain records (a window with its title,
// size, flags, buttons, tab items, panes and one record per control, each with its engine
// reference under properties["reference"]); nothing is drawn. The Command window is a text
// buffer whose execution submits its text through the keyboard ring, as if typed.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "console/console.h"
#include "engine/base/frontend.h"
#include "engine/interp/reqloop.h"

namespace {

struct fe_view {
    char what = 0;   // 'w' window, 't' tab view, 'p' pane, 'b' push button, 'i' icon button, 'c' control
    std::string title, image, tooltip;
    int x = 0, y = 0, w = 0, h = 0;
    int flags = 0;   // windows: 1 modal; buttons: key equivalent; controls: kind
    int id = 0;
    std::map<std::string, void*> properties;
    fe_view* window = nullptr;
    fe_view* parent = nullptr;
    std::vector<std::unique_ptr<fe_view>> owned;            // windows own every view inside
    std::vector<std::pair<std::string, fe_view*>> tabs;     // tab views: label and pane
    int selected = 0;
    bool visible = true, enabled = true;
};

fe_view* as_view(void* p) { return static_cast<fe_view*>(p); }

fe_view* key_window = nullptr;
double screen_w = 1440, screen_h = 900;

fe_view* add_view(fe_view* win, fe_view* parent, char what, int x, int y, int w, int h, void* key)
{
    if (!win) return nullptr;
    auto v = std::make_unique<fe_view>();
    v->what = what;
    v->x = x;
    v->y = y;
    v->w = w;
    v->h = h;
    v->window = win;
    v->parent = parent ? parent : win;
    v->properties["reference"] = key;
    win->owned.push_back(std::move(v));
    return win->owned.back().get();
}

std::mutex list_lock;
std::vector<void*> open_dialogs;

std::string cwin;   // the Command window's text

bool wordch(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

void* dlgwin_create(const char* title, int width, int height, int modal)
{
    auto* v = new fe_view;
    v->what = 'w';
    v->title = title ? title : "";
    v->w = width;
    v->h = height;
    v->flags = modal ? 1 : 0;
    v->window = v;
    return v;
}

void dlgwin_release(void* win)
{
    if (key_window == win) key_window = nullptr;
    delete as_view(win);
}

void dlgwin_settitle(void* win, const char* title) { as_view(win)->title = title ? title : ""; }
void dlgwin_setsize(void* win, int width, int height)
{
    as_view(win)->w = width;
    as_view(win)->h = height;
}
void dlgwin_getsize(void* win, int* width, int* height)
{
    *width = as_view(win)->w;
    *height = as_view(win)->h;
}

void dlgwin_center(void* win)
{
    fe_view* v = as_view(win);
    v->x = static_cast<int>((screen_w - v->w) / 2);
    v->y = static_cast<int>((screen_h - v->h) / 2);
}

void dlgwin_set_topleft(void* win, double x, double y)
{
    as_view(win)->x = static_cast<int>(x);
    as_view(win)->y = static_cast<int>(y);
}

void dlgwin_get_topleft(void* win, double* x, double* y)
{
    *x = as_view(win)->x;
    *y = as_view(win)->y;
}

void dlgwin_cascade(void*, double x, double y, double* nx, double* ny)
{
    *nx = x + 21;
    *ny = y + 23;
}

void* dlgwin_add_tabview(void* win, int x, int y, int width, int height, void* key)
{
    return add_view(as_view(win), nullptr, 't', x, y, width, height, key);
}

void dlgwin_add_tabitem(void* tabview, int, const char* label, void* pane)
{
    as_view(tabview)->tabs.emplace_back(label ? label : "", as_view(pane));
}

void dlgwin_set_tablabel(void* tabview, int index, const char* label)
{
    fe_view* t = as_view(tabview);
    if (index >= 0 && index < static_cast<int>(t->tabs.size())) t->tabs[index].first = label ? label : "";
}

void* dlgwin_add_pane(void* win, void* parent, int x, int y, int width, int height, void* key)
{
    return add_view(as_view(win), as_view(parent), 'p', x, y, width, height, key);
}

void* dlgwin_add_pushbutton(void* win, const char* title, int x, int y, int width, int height, void* key, int keyequiv)
{
    fe_view* b = add_view(as_view(win), nullptr, 'b', x, y, width, height, key);
    b->title = title ? title : "";
    b->flags = keyequiv;
    return b;
}

void* dlgwin_add_iconbutton(void* win, const char* image, int x, int y, int width, int height, void* key,
                            const char* tooltip)
{
    fe_view* b = add_view(as_view(win), nullptr, 'i', x, y, width, height, key);
    b->image = image ? image : "";
    b->tooltip = tooltip ? tooltip : "";
    return b;
}

void* dlgwin_add_control(void* pane, int kind, int id, int x, int y, int width, int height, const char* label,
                         void* key)
{
    fe_view* p = as_view(pane);
    if (!p) return nullptr;
    fe_view* c = add_view(p->window, p, 'c', x, y, width, height, key);
    c->flags = kind;
    c->id = id;
    c->title = label ? label : "";
    return c;
}

void dlgwin_show(void* win, int how, void*)
{
    // A sheet or a modal window is where the keys go, as is a window brought to the front.
    key_window = as_view(win);
    as_view(win)->visible = how >= 0;
}

void dlgwin_close(void* win)
{
    if (key_window == win) key_window = nullptr;
    as_view(win)->visible = false;
}

int dlgwin_iskey(void* win) { return win && key_window == win; }

// ---- control records --------------------------------------------------------------------------------

void* nx_ctl_get_reference(void* native)
{
    if (!native) return nullptr;
    auto& p = as_view(native)->properties;
    auto it = p.find("reference");
    return it == p.end() ? nullptr : it->second;
}

void nx_ctl_set_reference(void* native, void* key)
{
    if (native) as_view(native)->properties["reference"] = key;
}

void* nx_get_parent_window(void* view) { return view ? as_view(view)->window : nullptr; }

void* nx_get_parent_dialog(void* view)
{
    for (fe_view* v = view ? as_view(view)->parent : nullptr; v; v = v->parent == v ? nullptr : v->parent) {
        if (v->what == 'p') return v;
        if (v->what == 'w') return v;
    }
    return nullptr;
}

void* nx_get_tab_item(void* tabview, int index, int* count)
{
    fe_view* t = as_view(tabview);
    if (count) *count = t ? static_cast<int>(t->tabs.size()) : 0;
    if (!t || index < 0 || index >= static_cast<int>(t->tabs.size())) return nullptr;
    t->selected = index;
    return t->tabs[index].second;
}

void nx_window_to_front(void* hwnd)
{
    if (hwnd) key_window = as_view(hwnd);
}

// ---- the list of open dialog windows ------------------------------------------------------------------

void dialog_list_add(void* win)
{
    std::lock_guard<std::mutex> g(list_lock);
    open_dialogs.push_back(win);
}

void dialog_list_remove(void* win)
{
    std::lock_guard<std::mutex> g(list_lock);
    open_dialogs.erase(std::remove(open_dialogs.begin(), open_dialogs.end(), win), open_dialogs.end());
}

int dialog_list_count()
{
    std::lock_guard<std::mutex> g(list_lock);
    return static_cast<int>(open_dialogs.size());
}

// ---- the Command window ---------------------------------------------------------------------------------

void write_to_cwindow(const char* text)
{
    cwin = text ? text : "";
    if (!cwin.empty() && cwin.back() == '\r') {
        cwin.pop_back();
        execute_nexum_command();
    }
}

void add_to_cwindow(const char* text)
{
    std::string t = text ? text : "";
    if (t.empty()) return;
    // Smart insertion: a blank only where two words would run together.
    if (!cwin.empty() && wordch(cwin.back()) && wordch(t.front())) cwin += ' ';
    cwin += t;
}

void execute_nexum_command()
{
    std::string text = cwin;
    cwin.clear();
    nx_exec_cmd(text.c_str(), 1);
}

void cwindow_setfocus() {}

void vwin_get_target(void* record) { std::fill_n(static_cast<unsigned char*>(record), 104, 0); }

int whelp_gui() { return whelp(1); }
