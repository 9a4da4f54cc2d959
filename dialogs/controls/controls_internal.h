// dialogs/controls/controls_internal.h: what the control kinds share inside this folder: member
// tables, the running control's members, geometry, native creation and the click and change
// handlers that action strings and native events reach.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

#include "dialogs/dlg_internal.h"
#include "dialogs/dlgrun_internal.h"
#include "dialogs/rsrc_internal.h"
#include "engine/base/frontend.h"

namespace dlgctl {

struct action_row {
    const char* name;
    cls_memberfn fn;
};
// Exact, case-sensitive lookup.
template <size_t N>
cls_memberfn find_row(const action_row (&rows)[N], const char* name)
{
    for (const action_row& r : rows)
        if (std::strcmp(r.name, name) == 0) return r.fn;
    return nullptr;
}

// Writes a debug line (error level, newline added) when the debug flag is set.
void debug(const std::string& text);
// 111 after the debug line "<fn> <what> not found".
int missing(const char* fn, const char* what);
int ok();

// The running control and its members.
cls_key self();
cls_key mem(const char* name);
void* cwnd();                          // the running control's native handle, or null
std::string str_of(const char* name);  // "" when missing or not a string
double num_of(const char* name);       // missing when missing or not a number
// The next token with its quotes taken off (the opening one, and a closing one with it).
std::string token_text();
bool next_is_quoted();
// A string argument: a quoted token literally, else evaluated as a string default.
std::string str_arg(size_t limit = dlg_defaultlen - 1);
// A record of a control: from its object, or from its native handle; resolved quietly.
ctrlinfo ci_of(cls_key control);
ctrlinfo ci_of_native(void* native);

// ---- geometry ------------------------------------------------------------------------------------
const nx_ctl_geometry& geometry(int variant);
int variant_of(cls_key control, int kind);
// x, y, w, h as created (setpos false) or as moved (true), from the stored numbers.
void place(int variant, const int pos[4], bool setpos, int out[4]);

// ---- creation ------------------------------------------------------------------------------------
// Steps common to the kinds: the pos blob (defaults written back), the native control made and
// bound; null when it could not be (nothing is left behind).
void* make_native(void* pane, cls_key control, int id, int variant, int ctor, nx_ctl_args& args);
// Applies disabled and hidden, normalising anything but 1 to 0.
void apply_states(cls_key control, void* native);

// ---- members every kind implements alike --------------------------------------------------------
int m_show();
int m_hide();
int m_enable();
int m_disable();
int m_setfocus();
int m_setposition(const char* fn);
// setlabel reading one token; the native control shows it when native is set.
int m_setlabel(const char* fn, bool native);

// ---- handlers reached from members and events ---------------------------------------------------
int edit_msg_en_change(void* native);
int edit_msg_onchange(ctrlinfo* ci);
int vl_msg_en_change(void* native);
int editbutton_msg_en_change(void* native);
int editbutton_msg_push(ctrlinfo* ci);
// The button of an EXP control after the builder opened: the edit-with-button push.
int exp_msg_push(ctrlinfo* ci);
int browse_for_file(ctrlinfo* ci);
int browse_setpath(ctrlinfo* ci, const char* path);
int chk_msg_clickon(ctrlinfo* ci);
int chk_msg_clickoff(ctrlinfo* ci);
int rad_msg_clickon(ctrlinfo* ci);
int rad_msg_clickoff(ctrlinfo* ci);
int tlistb_msg_onselchange(ctrlinfo* ci);
int tlistb_msg_ondblclick(ctrlinfo* ci);
int combo_msg_onselchange(ctrlinfo* ci);
int combo_msg_en_change(void* native);
int spinner_msg_en_change(void* native);
int cpic_msg_push(ctrlinfo* ci);
int btn_msg_push(ctrlinfo* ci);
// Valid colour text: 0 with the three components, else non-zero.
int getrgbfromval_wrk(const char* text, int rgb[3]);

// ---- creators by kind ------------------------------------------------------------------------------
int create_checkbox(void* pane, cls_key c, int id);
int create_button(void* pane, cls_key c, int id);
int create_text(void* pane, cls_key c, int id);
int create_radio(void* pane, cls_key c, int id);
int create_groupbox(void* pane, cls_key c, int id);
int create_edit(void* pane, cls_key c, int id);
int create_listbox(void* pane, cls_key c, int id);
int create_combobox(void* pane, cls_key c, int id);
int create_cpic(void* pane, cls_key c, int id);
int create_varlist(void* pane, cls_key c, int id);
int create_spinner(void* pane, cls_key c, int id);
int create_browse(void* pane, cls_key c, int id);
int create_exp(void* pane, cls_key c, int id);
int create_frame(void* pane, cls_key c, int id);
int create_textbox(void* pane, cls_key c, int id);

}  // namespace dlgctl

// Default of a new control by its kind (the postnew of every control class).
int control_postnew();
