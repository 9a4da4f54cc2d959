// console/dlgwin.cpp: dialog windows at a terminal are plain records (a window with its title,
// size, flags, buttons, tab items, panes and one record per control, each with its engine
// reference under properties["reference"]); nothing is drawn. The Command window is a text
// buffer whose execution submits its text through the keyboard ring, as if typed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogs/dialogs.h"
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
    // Controls keep their state as data: what a window would show and what a user could change.
    int ctor = 0, ctlflag = 0, state = 0, align = 0;
    std::string text, buttontitle;
    int selstart = 0, sellen = 0;
    fe_view* group = nullptr;                 // radio: the group's first button
    fe_view* chosen = nullptr;                // radio group (on its first button): the one selected
    std::vector<std::string> rows;
    std::vector<int> selrows;                 // ascending
    bool populating = false, focused = false;
    double value = 0, vmin = 0, vmax = 0;
    int rgb[3] = {0, 0, 0};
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

// ---- native controls as data --------------------------------------------------------------------------

void* nx_ctl_create(void* pane, int ctor, int kind, int id, int x, int y, int width, int height,
                    const nx_ctl_args* args, void* key)
{
    fe_view* p = as_view(pane);
    if (!p) return nullptr;
    fe_view* c = add_view(p->window, p, 'c', x, y, width, height, key);
    c->flags = kind;
    c->id = id;
    c->ctor = ctor;
    if (args) {
        if (args->title) c->title = args->title;
        if (args->text) c->text = args->text;
        if (args->tooltip) c->tooltip = args->tooltip;
        if (ctor == nx_ctor_editbutton || ctor == nx_ctor_browse) c->buttontitle = c->title;
        c->ctlflag = args->flag;
        c->align = args->align;
        c->value = args->value;
        c->vmin = args->min;
        c->vmax = args->max;
        if (ctor == nx_ctor_spinner) nx_spinner_set_value(c, args->value);
        if (ctor == nx_ctor_radio) c->group = args->groupmate ? as_view(args->groupmate)->group : c;
    }
    c->selstart = static_cast<int>(c->text.size());
    return c;
}

void nx_ctl_discard(void* control)
{
    fe_view* c = as_view(control);
    if (!c) return;
    auto& owned = c->window->owned;
    owned.erase(std::remove_if(owned.begin(), owned.end(), [c](const auto& v) { return v.get() == c; }),
                owned.end());
}

const nx_ctl_geometry* fe_ctl_geometry(int) { return nullptr; }
// The engine's own layout, placement and moves.
int fe_dlg_layout(int, int, int, const bool*, nx_dlg_layout*) { return 0; }
int fe_dlg_place(void*, void*) { return 0; }
void nx_ctl_setposition_real(void* control, int x, int y, int, int) { nx_ctl_set_origin(control, x, y); }

void nx_ctl_set_visible(void* control, int flag)
{
    if (control) as_view(control)->visible = flag != 0;
}
void nx_ctl_set_enable(void* control, int flag)
{
    if (control) as_view(control)->enabled = flag != 0;
}
void nx_ctl_set_label(void* control, const char* text)
{
    if (!control) return;
    fe_view* c = as_view(control);
    (c->ctor == nx_ctor_textbox || c->ctor == nx_ctor_edit ? c->text : c->title) = text ? text : "";
}
void nx_ctl_get_edittext(void* control, char* buf, int size)
{
    if (size <= 0) return;
    std::snprintf(buf, static_cast<size_t>(size), "%s", control ? as_view(control)->text.c_str() : "");
}
void nx_ctl_set_string(void* control, const char* text)
{
    if (!control) return;
    fe_view* c = as_view(control);
    c->text = text ? text : "";
    c->selstart = static_cast<int>(c->text.size());
    c->sellen = 0;
}
void nx_ctl_set_state(void* control, int state)
{
    if (control) as_view(control)->state = state;
}
void nx_ctl_set_kbfocus(void*, void* control)
{
    if (!control) return;
    for (auto& v : as_view(control)->window->owned) v->focused = false;
    as_view(control)->focused = true;
}
void nx_ctl_set_origin(void* control, int x, int y)
{
    if (!control) return;
    as_view(control)->x = x;
    as_view(control)->y = y;
}
void nx_attach_tooltip(void* control, void*, const char* text)
{
    if (control && text && *text) as_view(control)->tooltip = text;
}

void nx_ctl_insert_text(void* control, const char* text, int smart, int mode)
{
    if (!control) return;
    fe_view* c = as_view(control);
    std::string t = text ? text : "";
    if (mode == 2) c->selstart = c->sellen = 0;
    if (mode == 3) {
        c->selstart = static_cast<int>(c->text.size());
        c->sellen = 0;
    }
    size_t at = std::min(static_cast<size_t>(c->selstart), c->text.size());
    size_t len = std::min(static_cast<size_t>(c->sellen), c->text.size() - at);
    if (smart && !t.empty()) {
        if (at > 0 && c->text[at - 1] != ' ' && t.front() != ' ') t.insert(0, 1, ' ');
        if (at + len < c->text.size() && c->text[at + len] != ' ' && t.back() != ' ') t += ' ';
    }
    c->text.replace(at, len, t);
    c->selstart = static_cast<int>(at + t.size());
    c->sellen = 0;
}

void nx_field_get_selection(void* control, int* start, int* length)
{
    *start = control ? as_view(control)->selstart : 0;
    *length = control ? as_view(control)->sellen : 0;
}

void nx_field_set_selection(void* control, int start, int length)
{
    if (!control) return;
    fe_view* c = as_view(control);
    int n = static_cast<int>(c->text.size());
    c->selstart = std::clamp(start, 0, n);
    c->sellen = std::clamp(length, 0, n - c->selstart);
}

void nx_editbutton_set_title(void* control, const char* title)
{
    if (control) as_view(control)->buttontitle = title ? title : "";
}

void nx_radio_set_selected(void* group, void* button)
{
    if (!group || !button) return;
    fe_view* first = as_view(group)->group;
    if (!first) return;
    first->chosen = as_view(button);
    for (auto& v : first->window->owned)
        if (v->group == first) v->state = v.get() == button ? 1 : 0;
}

void nx_ctl_perform_click(void* control)
{
    fe_view* c = as_view(control);
    if (!c || !c->enabled) return;
    switch (c->ctor) {
    case nx_ctor_radio: {
        fe_view* first = c->group;
        fe_view* old = first ? first->chosen : nullptr;
        if (old == c) return;
        nx_radio_set_selected(c, c);
        if (old) dlg_ctl_event(old, dlg_ev_clickoff);
        dlg_ctl_event(c, dlg_ev_clickon);
        break;
    }
    case nx_ctor_checkbox:
    case nx_ctor_checkboxgroupbox:
        c->state = !c->state;
        dlg_ctl_event(c, c->state ? dlg_ev_clickon : dlg_ev_clickoff);
        break;
    default: dlg_ctl_event(c, dlg_ev_push); break;
    }
}

void nx_list_add(void* control, const char* text)
{
    if (control) as_view(control)->rows.emplace_back(text ? text : "");
}

void nx_list_delete(void* control, const char* text)
{
    if (!control) return;
    fe_view* c = as_view(control);
    auto it = std::find(c->rows.begin(), c->rows.end(), std::string(text ? text : ""));
    if (it == c->rows.end()) return;
    int i = static_cast<int>(it - c->rows.begin());
    c->rows.erase(it);
    std::vector<int> keep;
    for (int r : c->selrows)
        if (r != i) keep.push_back(r > i ? r - 1 : r);
    c->selrows = keep;
}

void nx_list_remove_all(void* control)
{
    if (!control) return;
    as_view(control)->rows.clear();
    as_view(control)->selrows.clear();
}

void nx_list_select(void* control, int index)
{
    if (!control) return;
    fe_view* c = as_view(control);
    c->selrows.clear();
    if (index >= 0 && index < static_cast<int>(c->rows.size())) {
        c->selrows.push_back(index);
        if (c->ctor == nx_ctor_combodropdownlist) c->text = c->rows[static_cast<size_t>(index)];
    }
}

void nx_list_select_also(void* control, int index)
{
    if (!control) return;
    fe_view* c = as_view(control);
    if (index < 0 || index >= static_cast<int>(c->rows.size())) return;
    if (std::find(c->selrows.begin(), c->selrows.end(), index) == c->selrows.end()) {
        c->selrows.push_back(index);
        std::sort(c->selrows.begin(), c->selrows.end());
    }
}

int nx_list_selected_rows(void* control, int* rows, int max)
{
    if (!control) return 0;
    int n = 0;
    for (int r : as_view(control)->selrows)
        if (n < max) rows[n++] = r;
    return n;
}

int nx_list_selected_index(void* control)
{
    return control && !as_view(control)->selrows.empty() ? as_view(control)->selrows.front() : -1;
}

int nx_list_count(void* control) { return control ? static_cast<int>(as_view(control)->rows.size()) : 0; }

void nx_list_row_text(void* control, int index, char* buf, int size)
{
    if (size <= 0) return;
    const fe_view* c = as_view(control);
    const bool ok = c && index >= 0 && index < static_cast<int>(c->rows.size());
    std::snprintf(buf, static_cast<size_t>(size), "%s", ok ? c->rows[static_cast<size_t>(index)].c_str() : "");
}

void nx_list_set_populating(void* control, int flag)
{
    if (control) as_view(control)->populating = flag != 0;
}

void nx_spinner_set_value(void* control, double value)
{
    if (!control) return;
    fe_view* c = as_view(control);
    c->value = value;
    char b[64] = "";
    // A value not set yet shows an empty field.
    if (value < 8.9e307) std::snprintf(b, sizeof b, "%.0f", value);
    c->text = b;
}

double nx_spinner_get_value(void* control) { return control ? as_view(control)->value : 0; }

void nx_spinner_set_range(void* control, double min, double max)
{
    if (!control) return;
    as_view(control)->vmin = min;
    as_view(control)->vmax = max;
}

void nx_color_set(void* control, int red, int green, int blue)
{
    if (!control) return;
    int* c = as_view(control)->rgb;
    c[0] = red;
    c[1] = green;
    c[2] = blue;
}

void nx_color_get(void* control, int* red, int* green, int* blue)
{
    const int* c = control ? as_view(control)->rgb : nullptr;
    *red = c ? c[0] : 0;
    *green = c ? c[1] : 0;
    *blue = c ? c[2] : 0;
}

// A file panel at a terminal has nobody to choose: it answers Cancel.
void nx_browse_open_panel(void*, const char*, int, const char*) {}
void nx_browse_save_panel(void*, const char*, const char*) {}
// Nobody builds expressions at a terminal, and no Variables window takes clicks.
int exp_dialog(void*) { return 0; }
void exp_builder_insert(const char*) {}
void fe_set_var_target(const char*, void (*)(const char*, void*), void*) {}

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

void add_to_cwindow(const char* text, void*)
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
