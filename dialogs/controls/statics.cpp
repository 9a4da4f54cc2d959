// dialogs/controls/statics.cpp: the kinds without a value: TEXT, TEXTBOX, GROUPBOX, FRAME and
// BUTTON, with their label members and the button's push.
#include <string>

#include "dialogs/controls/controls_internal.h"
#include "dialogs/dialogs.h"
#include "engine/base/codes.h"
#include "engine/interp/tokenizer.h"
#include "graphics/classes/classes_state.h"

using namespace dlgctl;

namespace {

int set_label(cls_key l, const std::string& text)
{
    if (int rc = cls_set_str(l, text.c_str())) return rc;
    if (void* h = cwnd()) nx_ctl_set_label(h, text.c_str());
    return 0;
}

int textbox_setlabel()
{
    cls_key l = mem("label");
    if (!l) return missing("textbox_setlabel", "label");
    return set_label(l, str_arg());
}

// A TEXT label is always evaluated; a quoted text is its own value unless it begins with another
// double quote, after which it is taken literally.
int txt_setlabel()
{
    cls_key l = mem("label");
    if (!l) return missing("txt_setlabel", "label");
    std::string text;
    if (next_is_quoted()) {
        std::string t = token_text();
        if (!t.empty() && t[0] == '"') {
            text = t.substr(1);
        } else {
            // Evaluated with its opening quote, so the text stands for itself.
            tok_borrow borrowed;
            t.insert(0, 1, '"');
            settok(t.data());
            char buf[dlg_defaultlen];
            process_str_default_wrk(buf);
            text = buf;
        }
    } else {
        char buf[dlg_defaultlen];
        process_str_default_wrk(buf);
        text = buf;
    }
    return set_label(l, text);
}

#define COMMON_ROWS                                                                                \
    {"destructor", ok}, {"new", ok}, {"show", m_show}, {"hide", m_hide}, {"enable", m_enable},      \
        {"disable", m_disable}

const action_row txt_rows[] = {
    COMMON_ROWS,
    {"setlabel", txt_setlabel},
    {"setposition", [] { return m_setposition("text_setposition"); }},
};

const action_row textbox_rows[] = {
    COMMON_ROWS,
    {"setlabel", textbox_setlabel},
    {"setposition", [] { return m_setposition("textbox_setposition"); }},
};

const action_row grp_rows[] = {
    COMMON_ROWS,
    {"setlabel", [] { return m_setlabel("groupbox_setlabel", true); }},
    {"setposition", [] { return m_setposition("groupbox_setposition"); }},
};

const action_row frame_rows[] = {
    COMMON_ROWS,
    {"setposition", [] { return m_setposition("frame_setposition"); }},
};

const action_row btn_rows[] = {
    COMMON_ROWS,
    {"setfocus", m_setfocus},
    {"setlabel", [] { return m_setlabel("btn_setlabel", true); }},
    {"setposition", [] { return m_setposition("btn_setposition"); }},
};

int create_static(void* pane, cls_key c, int id, int variant, int ctor, bool label, bool align)
{
    std::string l = label ? get_str(c, "label") : "", tip = get_str(c, "tooltip");
    nx_ctl_args a;
    a.title = l.c_str();
    a.text = l.c_str();
    a.tooltip = tip.c_str();
    if (align) {
        double al = get_num(c, "align");
        a.align = is_missing(al) ? 0 : static_cast<int>(al);
    }
    void* h = make_native(pane, c, id, variant, ctor, a);
    if (!h) return 0;
    apply_states(c, h);
    return 1;
}

}  // namespace

namespace dlgctl {

int btn_msg_push(ctrlinfo* ci)
{
    cls_key a = cls_keyofnm_inclass(ci->cck, "onpush");
    return a ? handle_message(ci, cls_get_str(a)) : 0;
}

int create_text(void* pane, cls_key c, int id) { return create_static(pane, c, id, nx_geo_text, nx_ctor_statictext, true, true); }
int create_textbox(void* pane, cls_key c, int id)
{
    return create_static(pane, c, id, nx_geo_textbox, nx_ctor_textbox, true, true);
}
int create_groupbox(void* pane, cls_key c, int id)
{
    return create_static(pane, c, id, nx_geo_groupbox, nx_ctor_groupbox, true, false);
}
int create_frame(void* pane, cls_key c, int id)
{
    return create_static(pane, c, id, nx_geo_frame, nx_ctor_groupbox, false, false);
}
int create_button(void* pane, cls_key c, int id)
{
    return create_static(pane, c, id, nx_geo_button, nx_ctor_bevelbutton, true, false);
}

}  // namespace dlgctl

cls_memberfn txt_actions(const char* name) { return find_row(txt_rows, name); }
cls_memberfn textbox_actions(const char* name) { return find_row(textbox_rows, name); }
cls_memberfn grp_actions(const char* name) { return find_row(grp_rows, name); }
cls_memberfn frame_actions(const char* name) { return find_row(frame_rows, name); }
cls_memberfn btn_actions(const char* name) { return find_row(btn_rows, name); }
