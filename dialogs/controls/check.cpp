// dialogs/controls/check.cpp: CHECKBOX and RADIO: creation (radio groups formed while a window is
// built), the click handlers and seton/setoff.
#include <string>
#include <vector>

#include "dialogs/controls/controls_internal.h"
#include "dialogs/dialogs.h"
#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "graphics/classes/classes_state.h"

using namespace dlgctl;

namespace {

// The radio group being built: its first button, the number and native button to be on, and the
// native group (its first button). One window build owns it.
struct radio_build {
    cls_key firstrad = nullkey;
    int onid = 0;
    void* onhc = nullptr;
    void* radgrp = nullptr;
    cls_key onkey = nullkey;
    std::vector<void*> members;   // the group's native buttons in order (older build)
} rb;

int click(ctrlinfo* ci, int state, const char* member, const char* name, bool native)
{
    if (native) nx_check_dlg_button(*ci, state);
    cls_key v = ci->cck ? cls_keyofnm_inclass(ci->cck, "value") : nullkey;
    if (!v) return 0;
    cls_set_num(v, state);
    cls_key a = cls_keyofnm_inclass(ci->cck, member);
    if (!a) return 0;
    return handle_message_noendlessloop(ci, cls_get_str(a), name);
}

int chk_set(const char* fn, int state)
{
    cls_key v = mem("value");
    if (!v) return missing(fn, "value");
    cls_set_num(v, state);
    if (void* h = cwnd()) {
        ctrlinfo ci = ci_of_native(h);
        if (state) chk_msg_clickon(&ci);
        else chk_msg_clickoff(&ci);
    }
    return 0;
}

int rad_seton()
{
    cls_key v = mem("value");
    if (!v) return missing("rad_seton", "value");
    cls_set_num(v, 1);
    cls_key first = nullkey;
    if (const void* b = cls_get_blob(mem("firstkey"))) std::memcpy(&first, b, sizeof first);
    if (!first) return missing("rad_seton", "firstkey");
    if (is_missing(get_num(first, "first"))) return missing("rad_seton", "first");
    if (is_missing(get_num(first, "last"))) return missing("rad_seton", "last");
    if (void* h = cwnd()) nx_ctl_perform_click(h);
    return 0;
}

// Reads the state a new check box has and runs the matching click.
void update_check_state(ctrlinfo* ci)
{
    cls_key v = cls_keyofnm_inclass(ci->cck, "value");
    if (!v) return;
    apply_states(ci->cck, ci->hc);
    if (cls_get_num(v) == 1) chk_msg_clickon(ci);
    else chk_msg_clickoff(ci);
}

#define COMMON_ROWS                                                                                \
    {"destructor", ok}, {"new", ok}, {"show", m_show}, {"hide", m_hide}, {"enable", m_enable},      \
        {"disable", m_disable}

const action_row chk_rows[] = {
    COMMON_ROWS,
    {"setlabel", [] { return m_setlabel("chk_setlabel", true); }},
    {"setposition", [] { return m_setposition("chk_setposition"); }},
    {"seton", [] { return chk_set("chk_seton", 1); }},
    {"setoff", [] { return chk_set("chk_setoff", 0); }},
};

const action_row rad_rows[] = {
    COMMON_ROWS,
    {"setlabel", [] { return m_setlabel("rad_setlabel", true); }},
    {"setposition", [] { return m_setposition("ctl_setposition"); }},
    {"seton", rad_seton},
};

}  // namespace

namespace dlgctl {

int chk_msg_clickon(ctrlinfo* ci) { return click(ci, 1, "onclickon", "chk_msg_clickon", true); }
int chk_msg_clickoff(ctrlinfo* ci) { return click(ci, 0, "onclickoff", "chk_msg_clickoff", true); }
int rad_msg_clickon(ctrlinfo* ci) { return click(ci, 1, "onclickon", "rad_msg_clickon", false); }
int rad_msg_clickoff(ctrlinfo* ci) { return click(ci, 0, "onclickoff", "rad_msg_clickoff", false); }

int create_checkbox(void* pane, cls_key c, int id)
{
    std::string label = get_str(c, "label"), tip = get_str(c, "tooltip");
    nx_ctl_args a;
    a.title = label.c_str();
    a.tooltip = tip.c_str();
    const bool group = get_num(c, "groupbox") == 1;
    void* h = make_native(pane, c, id, group ? nx_geo_checkgroup : nx_geo_checkbox,
                          group ? nx_ctor_checkboxgroupbox : nx_ctor_checkbox, a);
    if (!h) return 0;
    ctrlinfo ci = ci_of_native(h);
    update_check_state(&ci);
    return 1;
}

// The older build synchronises a group once, when its last button is made: in order, the button
// to be on gets its onclickon and every other one its onclickoff.
int older_radio(cls_key c, void* h, double loc, int id)
{
    rb.members.push_back(h);
    if (id == rb.onid) rb.onhc = h;
    if (loc == 3) {
        const bool synced = !is_missing(get_num(rb.firstrad, "first"));
        void* on = rb.onhc ? rb.onhc : rb.members.front();
        if (synced) {
            nx_radio_set_selected(rb.radgrp, on);
            for (void* m : rb.members) {
                ctrlinfo ci = ci_of_native(m);
                if (m == on) rad_msg_clickon(&ci);
                else rad_msg_clickoff(&ci);
            }
        }
        rb = radio_build{};
        if (!synced) return 0;
    }
    apply_states(c, h);
    return 1;
}

int create_radio(void* pane, cls_key c, int id)
{
    std::string label = get_str(c, "label"), tip = get_str(c, "tooltip");
    const double loc = get_num(c, "loc");
    if (is_missing(loc)) return 0;
    if (loc == 1) {
        if (rb.firstrad) return 0;
        if (set_blob(c, "firstkey", &c, sizeof c) || declare_or_set_num(c, "first", id)) return 0;
        rb.firstrad = c;
        rb.onid = id;
        rb.radgrp = nullptr;
    } else {
        if (!rb.firstrad) return 0;
        if (set_blob(c, "firstkey", &rb.firstrad, sizeof rb.firstrad)) return 0;
        if (get_num(c, "value") == 1) rb.onid = id;
        if (loc == 3 && declare_or_set_num(rb.firstrad, "last", id)) return 0;
    }
    nx_ctl_args a;
    a.title = label.c_str();
    a.tooltip = tip.c_str();
    a.groupmate = rb.radgrp;
    void* h = make_native(pane, c, id, nx_geo_radio, nx_ctor_radio, a);
    if (!h) return 0;
    if (!rb.radgrp) rb.radgrp = h;
    if (older_build()) return older_radio(c, h, loc, id);
    if (id == rb.onid) {
        // A later button of the group that takes the selection switches the earlier one off, so
        // exactly one button of a group is on.
        if (rb.onhc && rb.onhc != h) {
            ctrlinfo old = ci_of_native(rb.onhc);
            rad_msg_clickoff(&old);
        }
        nx_radio_set_selected(rb.radgrp, h);
        rb.onhc = h;
    } else {
        ctrlinfo ci = ci_of_native(h);
        rad_msg_clickoff(&ci);
    }
    if (loc == 3) {
        if (is_missing(get_num(rb.firstrad, "first"))) return 0;
        rb.firstrad = nullkey;
        if (rb.onhc) {
            ctrlinfo on = ci_of_native(rb.onhc);
            rad_msg_clickon(&on);
        }
        rb.onhc = nullptr;
        rb.radgrp = nullptr;
        rb.onid = 0;
    }
    apply_states(c, h);
    return 1;
}

}  // namespace dlgctl

void radio_build_reset() { rb = radio_build{}; }

cls_memberfn chk_actions(const char* name) { return find_row(chk_rows, name); }
cls_memberfn rad_actions(const char* name) { return find_row(rad_rows, name); }
