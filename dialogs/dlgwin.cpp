// dialogs/dlgwin.cpp: dialog windows: the initialisation scripts, the window and its placement,
// the layout of tabs, panes and the standard buttons, the controls of each pane, kind codes,
// saved positions and titles. Every front end gets the same geometry from here.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "dialogs/dlgpgm_internal.h"
#include "dialogs/dlgrun_internal.h"
#include "dialogs/rsrc_internal.h"
#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"

// ---- kinds ----------------------------------------------------------------------------------------

bool is_dialog(cls_key key)
{
    char name[33];
    return std::strcmp(cls_classnm(key, name), "d_dialog") == 0;
}

std::vector<dlg_member> dlg_members(cls_key object)
{
    std::vector<dlg_member> out;
    cls_key dyn = cls_dynamic_arr(object);
    for (int64_t i = 0, n = cls_arr_nels(dyn); i <= n; ++i) {
        cls_key m = cls_arr_key(dyn, i);
        if (!m) continue;
        char name[33];
        cls_ptr(m, nullptr, nullptr, name);
        out.push_back({name, m});
    }
    return out;
}

// ---- members -------------------------------------------------------------------------------------

int set_blob(cls_key object, const char* name, const void* bytes, size_t length)
{
    cls_key k = cls_keyofnm_inclass(object, name);
    if (!k) return cls_declare_blob(object, name, bytes, length);
    int type, len;
    void* data = cls_ptr(k, &type, &len);
    if (type != cls_t_blob || static_cast<size_t>(len) < length) return 4005;
    std::memcpy(data, bytes, length);
    return 0;
}

// ---- positions and titles ----------------------------------------------------------------------------

void nx_dlg_saveposition(cls_key resource, double x, double y)
{
    cls_key pos = cls_keyofnm_inclass(resource, "_dlg_POSITION");
    if (!pos && cls_declare_class(resource, "_dlg_POSITION", "d_position", &pos)) return;
    declare_or_set_num(pos, "xloc", x);
    declare_or_set_num(pos, "yloc", y);
}

int nx_dlg_getposition(cls_key resource, int* x, int* y)
{
    cls_key pos = cls_keyofnm_inclass(resource, "_dlg_POSITION");
    if (!pos) return 111;
    *x = static_cast<int>(cls_get_num(cls_keyofnm_inclass(pos, "xloc")));
    *y = static_cast<int>(cls_get_num(cls_keyofnm_inclass(pos, "yloc")));
    return 0;
}

namespace {

cls_key first_dialog(cls_key resource)
{
    for (const dlg_member& m : dlg_members(resource))
        if (is_dialog(m.key)) return m.key;
    return nullkey;
}

}  // namespace

std::string nx_dlg_getTitle(cls_key resource)
{
    cls_key d = first_dialog(resource);
    return d ? get_str(d, "label") : "";
}

void nx_dlg_saveTitle(cls_key resource, const char* title)
{
    if (cls_key d = first_dialog(resource)) declare_or_set_str(d, "label", title);
}

// ---- panes and controls ----------------------------------------------------------------------------

namespace {

struct rect {
    int x, y, w, h;
};

bool pos_of(cls_key object, rect* r)
{
    const void* b = cls_get_blob(cls_keyofnm_inclass(object, "pos"));
    if (!b) return false;
    int v[4];
    std::memcpy(v, b, sizeof v);
    *r = {v[0], v[1], v[2], v[3]};
    return true;
}

void dialog_debug(cls_key key, int kind)
{
    if (!nexum_debug) return;
    char msg[96];
    std::snprintf(msg, sizeof msg, "Creating class %lx of type %d\n", reinterpret_cast<unsigned long>(key), kind);
    outlev_guard lev(outlev_proc);
    spout21(msg);
}

}  // namespace

int create_control(void* pane, cls_key dialog, cls_key control, int id)
{
    (void)dialog;
    int kind = getctrltypefromkey(control);
    dialog_debug(control, kind);
    if (kind == 0 || (kind >= 15 && kind <= 17)) return 0;
    return create_kind(pane, control, kind, id);
}

void sort_boxes(std::vector<dlg_box>& list, const dlg_box& node)
{
    if (list.empty()) {
        list.push_back(node);
        return;
    }
    if (node.area < 0) return;
    auto at = list.begin();
    while (at != list.end() && (at->area < 0 || at->area <= node.area)) ++at;
    list.insert(at, node);
}

namespace {

// The older build creates boxes after the other controls, check-box group boxes first, each list
// smallest box first, so a box never covers the controls inside it; numbers start at 100 per pass.
int create_controls_boxes_last(void* pane, cls_key dialog)
{
    auto creates = [](int kind) { return kind != 0 && !(kind >= 15 && kind <= 17); };
    auto is_box = [](cls_key key, int kind) {
        return kind == k_groupbox || kind == k_frame || (kind == k_checkbox && get_num(key, "groupbox") == 1);
    };
    const std::vector<dlg_member> members = dlg_members(dialog);
    int id = 100;
    for (const dlg_member& m : members) {
        int kind = getctrltypefromkey(m.key);
        if (!creates(kind) || is_box(m.key, kind)) continue;
        if (!create_control(pane, dialog, m.key, id)) return -1;
        ++id;
    }
    std::vector<dlg_box> checks, boxes;
    id = 100;
    for (const dlg_member& m : members) {
        int kind = getctrltypefromkey(m.key);
        if (!creates(kind) || !is_box(m.key, kind)) continue;
        rect r;
        const dlg_box node{m.key, id++, kind, pos_of(m.key, &r) ? int64_t(r.w) * r.h : -1};
        sort_boxes(kind == k_checkbox ? checks : boxes, node);
    }
    for (const auto* list : {&checks, &boxes})
        for (const dlg_box& b : *list)
            if (!create_control(pane, dialog, b.key, b.id)) return -1;
    return 0;
}

}  // namespace

int dlg_onwm_create(void* pane, cls_key dialog)
{
    unsigned char target[104] = {};
    vwin_get_target(target);
    if (set_blob(dialog, "_dlg_dwnd", &pane, sizeof pane) || set_blob(dialog, "_dlg_vwtarget", target, sizeof target))
        return -1;
    if (older_build()) return create_controls_boxes_last(pane, dialog);
    int id = 100;
    for (const dlg_member& m : dlg_members(dialog)) {
        int kind = getctrltypefromkey(m.key);
        // Properties declared on a pane and other instances make no control and stop nothing.
        if (kind == 0 || (kind >= 15 && kind <= 17)) continue;
        if (!create_control(pane, dialog, m.key, id)) return -1;
        ++id;
    }
    return 0;
}

void* create_dialog(void* win, void* parent, cls_key resource, cls_key dialog, int x, int y)
{
    rect r;
    if (!pos_of(resource, &r)) return nullptr;
    void* pane = dlgwin_add_pane(win, parent, x, y, r.w, r.h, dialog);
    if (pane) dlg_onwm_create(pane, dialog);
    return pane;
}

dlg_layout dlg_compute_layout(int width, int height, int ndialogs, const bool present[6])
{
    dlg_layout lay;
    nx_dlg_layout fe;
    if (fe_dlg_layout(width, height, ndialogs, present, &fe)) {
        lay.w = fe.w;
        lay.h = fe.h;
        lay.tabs = fe.tabs != 0;
        lay.tabview = {fe.tabview[0], fe.tabview[1], fe.tabview[2], fe.tabview[3]};
        lay.pane_x = fe.pane_x;
        lay.pane_y = fe.pane_y;
        for (int i = 0; i < 6; ++i) lay.button[i] = {fe.button[i][0], fe.button[i][1], fe.button[i][2], fe.button[i][3]};
        return lay;
    }
    lay.w = width;
    lay.h = height;
    if (ndialogs > 1) {
        lay.tabs = true;
        lay.w += 24;
        lay.h += 50;
        lay.tabview = {3, 10, lay.w - 6, lay.h - 10};
        // A pane sits 28 above the tab view's bottom edge, then 9 lower as a tab's view.
        lay.pane_x = 12;
        lay.pane_y = lay.tabview.y + lay.tabview.h - 28 + 9;
    }
    bool any = false;
    for (int i = 0; i < 6; ++i) any = any || present[i];
    if (any) lay.h += 35;
    int x = lay.w - 88;
    for (int i = 0; i < 3; ++i)
        if (present[i]) {
            lay.button[i] = {x, lay.h - 34, 84, 32};
            x -= 84;
        }
    x = 10;
    for (int i = 3; i < 6; ++i)
        if (present[i]) {
            lay.button[i] = {x, lay.h - 32, 22, 22};
            x += 25;
        }
    return lay;
}

int rsrc_onwm_create(void* win, cls_key resource)
{
    radio_build_reset();
    nx_ctl_set_reference(win, resource);
    unsigned char target[104] = {};
    vwin_get_target(target);
    if (set_blob(resource, "_dlg_hwnd", &win, sizeof win) ||
        set_blob(resource, "_dlg_vwtarget", target, sizeof target))
        return -1;
    std::vector<cls_key> dialogs;
    for (const dlg_member& m : dlg_members(resource))
        if (is_dialog(m.key)) dialogs.push_back(m.key);
    static const char* const names[6] = {"_dlg_btnok", "_dlg_btnsubmit", "_dlg_btncancel",
                                         "_dlg_btnreset", "_dlg_btnhelp", "_dlg_btncopy"};
    cls_key buttons[6] = {};
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        const char* b = cls_get_str(cls_keyofnm_inclass(resource, names[i]));
        if (b) buttons[i] = cls_keyofnm_inclass(resource, b);
        any = any || buttons[i];
    }
    int w, h;
    dlgwin_getsize(win, &w, &h);
    // In the layout's order: OK, Cancel, Submit, Help, Reset, Copy.
    const bool present[6] = {buttons[0] != nullkey, buttons[2] != nullkey, buttons[1] != nullkey,
                             buttons[4] != nullkey, buttons[3] != nullkey, buttons[5] != nullkey};
    dlg_layout lay = dlg_compute_layout(w, h, static_cast<int>(dialogs.size()), present);
    dlgwin_setsize(win, lay.w, lay.h);
    void* tabview = nullptr;
    if (lay.tabs) {
        const dlg_rect& t = lay.tabview;
        tabview = dlgwin_add_tabview(win, t.x, t.y, t.w, t.h, resource);
        if (!tabview || set_blob(resource, "_dlg_thwnd", &tabview, sizeof tabview)) return -1;
    }
    // Layout slots: OK, Cancel, Submit, Help, Reset, Copy.
    const cls_key by_slot[6] = {buttons[0], buttons[2], buttons[1], buttons[4], buttons[3], buttons[5]};
    static const char* const images[3] = {"small_help", "small_reset", "small_copy"};
    static const char* const tips[3] = {"Help", "Reset", "Copy Command to Clipboard"};
    for (int i = 0; i < 6; ++i) {
        cls_key b = by_slot[i];
        if (!b) continue;
        const dlg_rect& r = lay.button[i];
        void* h = i < 3 ? dlgwin_add_pushbutton(win, get_str(b, "label"), r.x, r.y, r.w, r.h, b, i == 0 ? 1 : i == 1 ? 2 : 0)
                        : dlgwin_add_iconbutton(win, images[i - 3], r.x, r.y, r.w, r.h, b, tips[i - 3]);
        if (!h || set_blob(b, "cwnd", &h, sizeof h)) return -1;
    }
    const int pane_x = lay.pane_x, pane_y = lay.pane_y;
    int n = 0;
    for (cls_key d : dialogs) {
        void* pane = create_dialog(win, tabview, resource, d, pane_x, pane_y);
        if (!pane) return -1;
        if (tabview) {
            dlgwin_add_tabitem(tabview, n, get_str(d, "tabtitle"), pane);
            if (declare_or_set_num(d, "tabindex", n)) return -1;
        }
        ++n;
    }
    return 0;
}

// ---- the window ---------------------------------------------------------------------------------------

namespace {

// Runs the three initialisation messages of a stage (PREINIT, POSTINIT) for a prefix ("" for the
// resource, "main_" for a dialog main); a synchronous dialog started by a command runs them as
// if the engine were idle.
void init_messages(ctrlinfo* ci, const std::string& prefix, const char* stage, bool idle)
{
    unsigned char busy = nexum_busy, real = realbusy;
    if (idle) nexum_busy = realbusy = 0;
    std::string s = prefix + stage;
    handle_message(ci, ("script " + s).c_str());
    handle_message(ci, ("script " + s + "_SCRIPT").c_str());
    handle_message(ci, ("program " + s + "_PROGRAM").c_str());
    if (idle) {
        nexum_busy = busy;
        realbusy = real;
    }
}

void place(void* win, int centre, bool child)
{
    double x, y;
    if (centre || (cascade_point.x == 0 && cascade_point.y == 0)) {
        dlgwin_center(win);
        dlgwin_get_topleft(win, &x, &y);
        cascade_point = last_point = {x, y};
        dlgwin_cascade(win, x, y, &cascade_point.x, &cascade_point.y);
    } else if (dialog_list_count() > 0) {
        dlgwin_set_topleft(win, cascade_point.x, cascade_point.y);
        // A child goes with its parent: the point where new dialogs open stays the parent's.
        if (!child) last_point = cascade_point;
        dlgwin_cascade(win, cascade_point.x, cascade_point.y, &cascade_point.x, &cascade_point.y);
    } else {
        dlgwin_set_topleft(win, last_point.x, last_point.y);
    }
}

}  // namespace

void* create_resource(cls_key resource, void*, int centre)
{
    ctrlinfo ci;
    ci_init(ci);
    ci.rck = resource;
    unsigned char busy = nexum_busy, real = realbusy;
    bool idle = cls_get_num(cls_keyofnm_inclass(resource, "_dlg_dialog_cmd_call")) == 1 &&
                cls_get_num(cls_keyofnm_inclass(resource, "_dlg_asynchronous")) == 0;
    init_messages(&ci, "", "PREINIT", idle);

    cls_key tabs = cls_keyofnm_inclass(resource, "_dlg_tablist");
    if (!tabs) {
        if (cls_declare_array(resource, "_dlg_tablist")) return nullptr;
        tabs = cls_keyofnm_inclass(resource, "_dlg_tablist");
    }
    while (cls_arr_nels(tabs) >= 0) {
        int64_t n = cls_arr_nels(tabs);
        cls_array_pop(tabs);
        if (cls_arr_nels(tabs) >= n) break;
    }
    std::vector<std::string> names;
    for (const dlg_member& m : dlg_members(resource))
        if (is_dialog(m.key)) {
            names.push_back(m.name);
            if (cls_arr_push_str(tabs, m.name.c_str())) return nullptr;
        }
    if (declare_or_set_num(resource, "_dlg_tabcount", static_cast<double>(names.size())) ||
        declare_or_set_num(resource, "_dlg_activetab", 0) || names.empty())
        return nullptr;
    for (const std::string& n : names) init_messages(&ci, n + "_", "PREINIT", idle);

    rect r;
    if (!pos_of(resource, &r)) return nullptr;
    int px, py;
    if (nx_dlg_getposition(resource, &px, &py)) nx_dlg_saveposition(resource, -1, -1);
    bool modal = cls_get_num(cls_keyofnm_inclass(resource, "_dlg_modal")) == 1;
    const bool child = cls_get_num(cls_keyofnm_inclass(resource, "_dlg_isChild")) == 1;
    void* win = dlgwin_create(nx_dlg_getTitle(resource).c_str(), r.w, r.h, modal);
    if (!win) return nullptr;
    if (!fe_dlg_place(win, resource)) place(win, centre, child);
    if (rsrc_onwm_create(win, resource)) {
        dlgwin_release(win);
        bigalert(0, "Insufficient memory to load dialog", "", "", "");
        return nullptr;
    }
    if (modal && child) {
        ctrlinfo pc;
        ci_init(pc);
        const char* parent = cls_get_str(cls_keyofnm_inclass(resource, "_parent"));
        pc.rck = parent && *parent ? cls_keyofnm(parent) : nullkey;
        if (pc.rck) ci_resolve_wrk(pc, 1);
        dlgwin_show(win, 2, pc.hr);
    } else {
        dlgwin_show(win, modal ? 1 : 0, nullptr);
    }
    dialog_list_add(win);

    ci_init(ci);
    ci.rck = resource;
    ci.hr = win;
    for (const std::string& n : names) init_messages(&ci, n + "_", "POSTINIT", idle);
    init_messages(&ci, "", "POSTINIT", idle);
    if (declare_or_set_num(resource, "_dlg_dialog_cmd_call", 0)) pgm_debug("create_resource unable to set dialog_cmd_call\n");
    nexum_busy = busy;
    realbusy = real;
    return win;
}
