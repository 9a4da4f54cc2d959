// graphics/classes/builtin.cpp: the classes the engine defines itself (dialog controls and values,
// the ODBC listing), built on first need, and the class program every class gets.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

namespace {

enum member_kind { m_double, m_string, m_array };
struct member_row {
    const char* name;
    member_kind kind;
    double value;
};
struct builtin_class {
    const char* name;
    member_row members[3];
    const char* supers[2];
};

constexpr double dmiss = misval;

// Own members first, declared before the supers merge theirs in the order given.
const builtin_class table[] = {
    {"d_control", {{"disabled", m_double, 0}, {"hidden", m_double, 0}}, {}},
    {"d_button", {}, {"d_control"}},
    {"d_frame", {}, {"d_control"}},
    {"d_groupbox", {}, {"d_control"}},
    {"d_text", {}, {"d_control"}},
    {"d_textbox", {}, {"d_control"}},
    {"d_checkbox", {{"value", m_double, dmiss}}, {"d_control"}},
    {"d_radio", {{"value", m_double, dmiss}}, {"d_control"}},
    {"d_spinner", {{"value", m_double, dmiss}}, {"d_control"}},
    {"d_browse", {{"value", m_string, 0}}, {"d_control"}},
    {"d_color", {{"value", m_string, 0}}, {"d_control"}},
    {"d_combobox", {{"value", m_string, 0}}, {"d_control"}},
    {"d_edit", {{"value", m_string, 0}}, {"d_control"}},
    {"d_exp", {{"value", m_string, 0}}, {"d_control"}},
    {"d_listbox", {{"value", m_string, 0}}, {"d_control"}},
    {"d_varlist", {{"value", m_string, 0}}, {"d_control"}},
    {"d_property", {}, {}},
    {"d_persistent", {}, {}},
    {"d_dialog", {}, {}},
    {"d_resource", {}, {}},
    {"d_rsrcbtn", {}, {}},
    {"d_boolean", {{"value", m_double, 0}}, {"d_property"}},
    {"d_double", {{"value", m_double, 0}}, {"d_property"}},
    {"d_string", {{"value", m_string, 0}}, {"d_property"}},
    {"d_pboolean", {}, {"d_persistent", "d_boolean"}},
    {"d_pdouble", {}, {"d_persistent", "d_double"}},
    {"d_pstring", {}, {"d_persistent", "d_string"}},
    {"d_svector", {{"values", m_array, 0}, {"size", m_double, 0}, {"position", m_double, 0}}, {"d_property"}},
    {"d_psvector", {}, {"d_persistent", "d_svector"}},
    {"d_child", {{"_dlg_rsrcname", m_string, 0}}, {}},
    {"d_child_cnt", {{"value", m_double, 0}}, {"d_child"}},
    {"d_parent", {{"_dlg_rsrcname", m_string, 0}}, {"d_persistent"}},
    {"d_position", {{"xloc", m_double, 0}, {"yloc", m_double, 0}}, {"d_persistent"}},
    {"odbc__info", {{"TABLE", m_array, 0}, {"VARIABLES", m_array, 0}}, {}},
};

int declare_value(cls_key ctype, const member_row& m)
{
    cls_key value;
    int rc = m.kind == m_double   ? cls_newnumber(&value, nullptr, m.value)
             : m.kind == m_string ? cls_newstring(&value, nullptr, "")
                                  : cls_newarray(&value, nullptr, 10);
    if (!rc) {
        cls_key member;
        rc = cls_addattrib(&member, ctype, value, m.name, 0);
    }
    return rc ? error(rc) : 0;
}

int add_super(cls_key ctype, const char* name)
{
    cls_key super;
    if (int rc = cls_findclasstype(&super, name)) return rc;
    if (!super) return error2part(name, 4018, 0);
    return cls_addsuper(ctype, super);
}

int crclasstype(const builtin_class& b)
{
    cls_key ctype;
    int t = cls_t_classtype;
    // Only a class type of the name counts as the class being there already.
    cls_find_type_at_top(b.name, &t, nullptr, &ctype);
    if (ctype) {
        int rc = cls_mk_dummy_pgm_class(b.name);
        return rc ? rc : -1;
    }
    {
        depth_guard top(-cls_depth);
        if (int rc = cls_newclasstype(&ctype, b.name)) return rc;
    }
    for (const member_row& m : b.members)
        if (m.name) {
            if (int rc = declare_value(ctype, m)) return rc;
        }
    for (const char* s : b.supers)
        if (s) {
            if (int rc = add_super(ctype, s)) return rc;
        }
    if (int rc = cls_mk_dummy_pgm_class(b.name)) {
        cls_dynrem(ctype);
        return rc;
    }
    return -1;
}

}  // namespace

int cls_createinternalclass(const char* name)
{
    if (!name || (name[0] != 'd' && name[0] != 'o')) return 0;
    // The older build has no string-vector values and no ODBC listing.
    if (older_build())
        for (const char* absent : {"d_svector", "d_psvector", "odbc__info"})
            if (std::strcmp(name, absent) == 0) return 0;
    for (const builtin_class& b : table)
        if (std::strcmp(b.name, name) == 0) return crclasstype(b);
    return 0;
}

int cls_mk_dummy_pgm(const char* name)
{
    std::string line = std::string("_a_cls_msg ") + name;
    unsigned char saved = reading_cls_pgm;
    reading_cls_pgm = 1;
    int rc = pgmdefine(name, 0, 0, 0, "", line.c_str());
    reading_cls_pgm = saved;
    return rc;
}

int cls_mk_dummy_pgm_class(const char* name)
{
    char saved[33];
    std::memcpy(saved, sys_pgmclass, 33);
    sys_pgmclass[0] = '\0';
    int rc = cls_mk_dummy_pgm(name);
    std::memcpy(sys_pgmclass, saved, 33);
    return rc;
}
