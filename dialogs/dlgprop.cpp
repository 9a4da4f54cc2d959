// dialogs/dlgprop.cpp: the dialog property classes (strings, numbers, booleans, string vectors
// and the parent reference): their member tables and the dialog's create member.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "dialogs/dlgpgm_internal.h"
#include "dialogs/dlgrun_internal.h"
#include "engine/base/codes.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"

namespace {

constexpr size_t strmax = 5399;

int fail(int rc, const char* msg, bool lf = true)
{
    pgm_debug(std::string(msg) + (lf ? "\n" : ""));
    return rc;
}

// A member of the running object.
cls_key member(const char* name) { return cls_keyofnm_lscope(name); }

// A string argument: a quoted token's text, else a string default.
std::string str_arg()
{
    const char* p = peektok_chr();
    std::string text;
    if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
        static char buf[macrolen];
        text = gettoklong(buf, prsestd, 0) + 1;
    } else {
        static char buf[5400];
        process_str_default_wrk(buf);
        text = buf;
    }
    if (text.size() > strmax) text.resize(strmax);
    return text;
}

// A numeric argument: 0 with the number (missing when none; *given false when nothing was
// there), or 198 for a quoted token.
int num_arg(double* x, bool* given = nullptr)
{
    const char* p = peektok_chr();
    if (*p == '"' || (p[0] == '`' && p[1] == '"')) return fail(198, "quotes found where DOUBLE expected");
    if (given) *given = *p != '\0';
    static char out[5400];
    *x = process_num_default_realwrk(p, out);
    return 0;
}

// An object name read with the standard or the class-variable delimiters.
std::string name_arg(bool clsvar)
{
    std::string n = gettok(clsvar ? prseclsvar : prsestd);
    if (!n.empty() && n[0] == '"') n.erase(0, 1);
    return n;
}

bool is_array(cls_key k) { return cls_type(k) == cls_t_array; }

// The text of an array element: a string as it is, a number with %g, else empty.
std::string element_text(cls_key array, int64_t i)
{
    cls_key e = cls_arr_key(array, i);
    if (const char* s = cls_get_str(e)) return std::string(s).substr(0, strmax);
    if (cls_type(e) == cls_t_double) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", cls_get_num(e));
        return buf;
    }
    return "";
}

void empty_array(cls_key array)
{
    for (int64_t n = cls_arr_nels(array); n >= 0;) {
        cls_array_pop(array);
        int64_t m = cls_arr_nels(array);
        if (m >= n) break;
        n = m;
    }
}

int ok() { return 0; }

// ---- create --------------------------------------------------------------------------------------

int prop_create(const char* classname)
{
    const char* r = cls_get_str(member("_dlg_rsrcname"));
    std::string rsrc = r ? r : "";
    std::string name = gettok(prsestd);
    if (name.empty()) return fail(198, (std::string("dlg_create missing name for ") + classname).c_str());
    cls_key self = active_class_key;
    cls_key prop = cls_keyofnm_inclass(self, name.c_str());
    if (!prop) {
        if (int rc = cls_declare_class(self, name.c_str(), classname, &prop)) return rc;
    } else if (!cls_isofclass(prop, classname)) {
        pgm_always("dialog error: " + name + " already used by a different object type\n");
        return 4009;
    }
    if (cls_key p = cls_keyofnm_inclass(prop, "_parent")) return cls_set_str(p, rsrc.c_str());
    return cls_declare_str(prop, "_parent", rsrc.c_str());
}

// ---- withvalue (strings and numbers) -------------------------------------------------------------

int withvalue(bool numeric)
{
    const char* fam = numeric ? "double_withvalue" : "string_withvalue";
    cls_key v = member("value");
    if (!v) return fail(111, (std::string(fam) + " value not found").c_str());
    int type = cls_type(v);
    if (type != (numeric ? cls_t_double : cls_t_string)) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "type mismatch (%d) in property_withvalue", type);
        return fail(109, msg);
    }
    std::string value;
    if (numeric) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", cls_get_num(v));
        value = buf;
    } else {
        value = cls_get_str(v);
    }
    std::string args = c_ptr ? c_ptr : "";
    if (c_ptr) c_ptr += std::strlen(c_ptr);
    size_t at = args.find('@');
    if (at == std::string::npos) return fail(111, (std::string(fam) + " subtitution character not found").c_str());
    cls_key self = active_class_key;
    if (!cls_isofclass(self, "d_property")) return fail(111, "not a valid property");
    const char* parent = cls_get_str(cls_keyofnm_inclass(self, "_parent"));
    if (!parent) return fail(111, "Unable to obtain parents name");
    ctrlinfo ci;
    ci_init(ci);
    ci.rck = cls_keyofnm(parent);
    ci_resolve_wrk(ci, 1);
    std::string action = "gaction" + args.substr(0, at) + value + args.substr(at + 1);
    if (nexum_debug) {
        outlev_guard lev(outlev_proc);
        spout21((std::string(fam) + " calling |" + action + "|\n").c_str());
    }
    return handle_message(&ci, action.c_str()) == 1 ? 0 : 198;
}

// ---- strings --------------------------------------------------------------------------------------

int string_setstring()
{
    cls_key v = member("value");
    if (!v) return fail(111, "string_setstring value key not found");
    return cls_set_str(v, str_arg().c_str());
}

int string_append()
{
    cls_key v = member("value");
    if (!v) return fail(111, "string_append value key not found");
    const char* s = cls_get_str(v);
    std::string text = std::string(s ? s : "").substr(0, strmax) + str_arg();
    return cls_set_str(v, text.c_str());
}

int string_tokenize()
{
    std::string name = name_arg(false);
    if (name.empty()) return 198;
    cls_key v = member("value");
    if (!v) return fail(111, "string_tokenize value key not found");
    cls_key array = dlg_searchDlgClsKey(name.c_str());
    if (!is_array(array)) return fail(111, "string_tokenize - Array key not found", false);
    empty_array(array);
    const char* s = cls_get_str(v);
    std::string text = s ? s : "";
    size_t p = 0;
    while (p < text.size()) {
        std::string word;
        if (text[p] == '"') {
            size_t close = text.find('"', p + 1);
            if (close == std::string::npos) return fail(198, "string_tokenize - Invalid quotes", false);
            word = text.substr(p + 1, close - p - 1);
            p = close + 1;
        } else if (text.compare(p, 2, "`\"") == 0) {
            size_t q = p + 2;
            int depth = 1;
            while (q < text.size() && depth > 0) {
                if (text.compare(q, 2, "`\"") == 0) {
                    ++depth;
                    q += 2;
                } else if (text.compare(q, 2, "\"'") == 0) {
                    if (--depth > 0) q += 2;
                } else {
                    ++q;
                }
            }
            if (depth > 0) return fail(198, "string_tokenize - Invalid quotes", false);
            word = text.substr(p + 2, q - p - 2);
            p = q + 2;
        } else {
            size_t blank = text.find(' ', p);
            if (blank == std::string::npos) blank = text.size();
            word = text.substr(p, blank - p);
            p = blank;
        }
        if (word.size() > strmax) word.resize(strmax);
        if (int rc = cls_arr_push_str(array, word.c_str())) return rc;
        while (p < text.size() && text[p] == ' ') ++p;
    }
    return 0;
}

int string_expandNumlist()
{
    cls_key v = member("value");
    if (!v) return fail(111, "string_expandNumlist value key not found");
    const char* s = cls_get_str(v);
    std::vector<double> nums(1601);
    int count = 0;
    std::string out;
    int n = s && *s ? sznumlist(s, nums.data(), &count, 1, 1600, 0, "", 0, 0) : -1;
    if (n > 0 && n <= 1600) {
        for (int i = 0; i < n; ++i) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g ", nums[i]);
            out += buf;
        }
    }
    return cls_set_str(v, out.c_str());
}

int string_storeDlgName()
{
    cls_key v = member("value");
    if (!v) return fail(111, "string_storeDlgName value key not found");
    return cls_set_str(v, get_str(active_class_key, "_parent"));
}

}  // namespace

// The quoted-list form of an array of strings within size bytes: 0, or 912 when cut short.
int cls_array_to_qstring(cls_key array, size_t size, std::string& out)
{
    out.clear();
    int64_t n = cls_arr_nels(array) + 1;
    bool first = true;
    for (int64_t i = 0; i < n; ++i) {
        const char* s = cls_get_str(cls_arr_key(array, i));
        if (!s) continue;
        std::string e = s;
        bool special = e.find_first_of("\"()") != std::string::npos;
        std::string piece = special ? "`\"" + e + "\"'" : n == 1 ? e : "\"" + e + "\"";
        if (n > 1 && !first) piece = " " + piece;
        if (out.size() + piece.size() + 1 > size) return 912;
        out += piece;
        first = false;
    }
    return 0;
}

namespace {

int store_cls_array_to_qstring()
{
    std::string name = name_arg(true);
    if (name.empty()) return 198;
    cls_key v = member("value");
    if (!v) return fail(111, "store_cls_array_to_qstring value key not found");
    cls_key array = dlg_searchDlgClsKey(name.c_str());
    if (!is_array(array)) return fail(111, "Array key not found", false);
    std::string text;
    cls_array_to_qstring(array, strmax + 1, text);
    return cls_set_str(v, text.c_str());
}

// ---- numbers and booleans ----------------------------------------------------------------------------

int set_value(const char* msg, double x)
{
    cls_key v = member("value");
    if (!v) return fail(111, msg);
    return cls_set_num(v, x);
}

int double_setvalue()
{
    if (!member("value")) return fail(111, "double_setvalue value not found");
    double x = misval;
    if (int rc = num_arg(&x)) return rc;
    return set_value("double_setvalue value not found", x);
}

int step(const char* msg, double by)
{
    cls_key v = member("value");
    if (!v) return fail(111, msg);
    return cls_set_num(v, cls_get_num(v) + by);
}

int double_store_cls_array_size()
{
    std::string name = name_arg(true);
    if (name.empty()) return 198;
    if (!member("value")) return fail(111, "double_store_cls_array_size value key not found");
    cls_key array = dlg_searchDlgClsKey(name.c_str());
    return set_value("", is_array(array) ? static_cast<double>(cls_arr_nels(array) + 1) : 0);
}

int boolean_cls_object_exists()
{
    std::string name = name_arg(true);
    if (name.empty()) return 198;
    if (!member("value")) return fail(111, "boolean_cls_object_exists value key not found");
    return set_value("", dlg_searchDlgClsKey(name.c_str()) ? 1 : 0);
}

// ---- string vectors ------------------------------------------------------------------------------------

// The index argument of store and swap: 0 with it, or 198 after the message.
int index_arg(double* x, const char* missing)
{
    if (!*peektok_chr()) return fail(198, missing);
    return num_arg(x);
}

int svector_store()
{
    cls_key values = member("values");
    if (!values) return fail(111, "vector_store values key not found");
    cls_key size = member("size");
    if (!size) return fail(111, "vector_store size key not found");
    double i = 0;
    if (int rc = index_arg(&i, "vector_store index not found")) return rc;
    if (!(i >= 1 && i < 1001)) return fail(198, "svector index must between 1 and 1000");
    std::string text = str_arg();
    if (int rc = cls_arr_setstr(values, static_cast<int64_t>(i) - 1, text.c_str())) return rc;
    return cls_set_num(size, static_cast<double>(cls_arr_nels(values) + 1));
}

int svector_swap()
{
    cls_key values = member("values");
    if (!values) return fail(111, "vector_swap values key not found");
    double i = 0, j = 0;
    int64_t n = cls_arr_nels(values) + 1;
    if (int rc = index_arg(&i, "vector_swap i not found")) return rc;
    if (!(i >= 1 && i < n + 1)) return fail(198, "vector_swap i out of range");
    if (int rc = index_arg(&j, "vector_swap j not found")) return rc;
    if (!(j >= 1 && j < n + 1)) return fail(198, "vector_swap j out of range");
    int64_t a = static_cast<int64_t>(i) - 1, b = static_cast<int64_t>(j) - 1;
    std::string ta = element_text(values, a), tb = element_text(values, b);
    if (int rc = cls_arr_setstr(values, a, tb.c_str())) return rc;
    return cls_arr_setstr(values, b, ta.c_str());
}

int svector_findstr()
{
    cls_key values = member("values");
    if (!values) return fail(111, "vector_findstr values key not found");
    cls_key pos = member("position");
    if (!pos) return fail(111, "vector_findstr position key not found");
    std::string text = str_arg();
    double found = 0;
    for (int64_t i = 0, n = cls_arr_nels(values); i <= n; ++i) {
        const char* s = cls_get_str(cls_arr_key(values, i));
        if (s && text == s) {
            found = static_cast<double>(i + 1);
            break;
        }
    }
    return cls_set_num(pos, found);
}

int svector_dropall()
{
    cls_key values = member("values");
    if (!values) return fail(111, "vector_dropall values key not found");
    cls_key size = member("size");
    if (!size) return fail(111, "vector_dropall size key not found");
    cls_key pos = member("position");
    if (!pos) return fail(111, "vector_dropall position key not found");
    empty_array(values);
    cls_set_num(size, 0);
    return cls_set_num(pos, 0);
}

int svector_copyToArray()
{
    cls_key values = member("values");
    if (!values) return fail(111, "svector_copyToArray values key not found");
    std::string name = str_arg();
    cls_key dest = dlg_searchDlgClsKey(name.c_str());
    if (!dest) return fail(111, "svector_copyToArray destination array key not found");
    if (!is_array(dest)) return fail(109, "svector_copyToArray destination is not an array");
    empty_array(dest);
    for (int64_t i = 0, n = cls_arr_nels(values); i <= n; ++i)
        if (int rc = cls_arr_push_str(dest, element_text(values, i).c_str())) return rc;
    return 0;
}

int svector_copyFromArray()
{
    cls_key values = member("values");
    if (!values) return fail(111, "svector_copyFromArray values key not found");
    cls_key size = member("size");
    if (!size) return fail(111, "svector_copyFromArray size key not found");
    cls_key pos = member("position");
    if (!pos) return fail(111, "svector_copyFromArray position key not found");
    std::string name = str_arg();
    cls_key src = dlg_searchDlgClsKey(name.c_str());
    if (!src) return fail(111, "svector_copyFromArray source array key not found");
    if (!is_array(src)) return fail(109, "svector_copyFromArray source is not an array");
    empty_array(values);
    int64_t n = cls_arr_nels(src) + 1;
    for (int64_t i = 0; i < n; ++i)
        if (int rc = cls_arr_push_str(values, element_text(src, i).c_str())) return rc;
    cls_set_num(size, static_cast<double>(n));
    return cls_set_num(pos, 0);
}

int svector_copyToString()
{
    cls_key values = member("values");
    if (!values) return fail(111, "svector_copyToString values key not found");
    if (!member("size")) return fail(111, "svector_copyToString size key not found");
    std::string name = str_arg();
    cls_key dest = dlg_searchDlgClsKey(name.c_str());
    if (!dest) return fail(111, "svector_copyToString destination STRING key not found");
    if (!cls_isofclass(dest, "d_string")) return fail(109, "svector_copyToString destination is not STRING ");
    cls_key v = cls_keyofnm_inclass(dest, "value");
    if (!v) return fail(111, "svector_copyToString destination STRING value key not found");
    std::string text;
    for (int64_t i = 0, n = cls_arr_nels(values); i <= n; ++i) {
        std::string e = element_text(values, i);
        size_t add = e.size() + (!text.empty() && !e.empty() ? 1 : 0);
        if (text.size() + add > strmax) continue;
        if (!text.empty() && !e.empty()) text += ' ';
        text += e;
    }
    return cls_set_str(v, text.c_str());
}

// ---- the parent reference ----------------------------------------------------------------------------

int parent_callthru()
{
    cls_key r = member("_dlg_rsrcname");
    if (!r) return fail(111, "parent dialog callthru rsrcname key not found");
    const char* rname = cls_get_str(r);
    cls_key resource = rname && *rname ? cls_keyofnm(rname) : nullkey;
    if (!resource) return fail(111, "parent dialog callthru resource not found");
    std::string action = gettok(prsestd);
    if (!action.empty() && action[0] == '"') action.erase(0, 1);
    if (action.empty()) {
        pgm_always("parent dialog callthru call not specified\n");
        return 111;
    }
    ctrlinfo ci;
    ci_init(ci);
    ci.rck = resource;
    handle_message(&ci, action.c_str());
    return 0;
}

struct action_row {
    const char* name;
    cls_memberfn fn;
};

template <size_t N>
cls_memberfn find_in(const action_row (&rows)[N], const char* name)
{
    for (const action_row& r : rows)
        if (std::strcmp(r.name, name) == 0) return r.fn;
    return nullptr;
}

const action_row string_rows[] = {
    {"setstring", string_setstring},
    {"setvalue", string_setstring},
    {"append", string_append},
    {"withvalue", [] { return withvalue(false); }},
    {"tokenize", string_tokenize},
    {"expandNumlist", string_expandNumlist},
    {"storeDialogClassName", string_storeDlgName},
    {"storeClsArrayToQuotedStr", store_cls_array_to_qstring},
    {"new", ok},
    {"destructor", ok},
};

const action_row double_rows[] = {
    {"setvalue", double_setvalue},
    {"increment", [] { return step("double_increment value not found", 1); }},
    {"decrement", [] { return step("double_decrement value not found", -1); }},
    {"storeClsArraySize", double_store_cls_array_size},
    {"withvalue", [] { return withvalue(true); }},
    {"new", ok},
    {"destructor", ok},
};

const action_row boolean_rows[] = {
    {"settrue", [] { return set_value("boolean_settrue value not found", 1); }},
    {"setfalse", [] { return set_value("boolean_setfalse value not found", 0); }},
    {"storeClsObjectExists", boolean_cls_object_exists},
    {"new", ok},
    {"destructor", ok},
};

const action_row svector_rows[] = {
    {"store", svector_store},
    {"swap", svector_swap},
    {"findstr", svector_findstr},
    {"dropall", svector_dropall},
    {"copyToArray", svector_copyToArray},
    {"copyFromArray", svector_copyFromArray},
    {"copyToString", svector_copyToString},
    {"new", ok},
    {"destructor", ok},
};

const action_row parent_rows[] = {
    {"callthru", parent_callthru},
    {"new", ok},
    {"destructor", ok},
};

}  // namespace

int dlg_create()
{
    std::string kind = gettok(prsestd);
    static const struct {
        const char* word;
        const char* classname;
    } props[] = {
        {"DOUBLE", "d_double"},   {"PDOUBLE", "d_pdouble"}, {"BOOLEAN", "d_boolean"}, {"PBOOLEAN", "d_pboolean"},
        {"STRING", "d_string"},   {"PSTRING", "d_pstring"}, {"SVECTOR", "d_svector"}, {"PSVECTOR", "d_psvector"},
    };
    if (kind == "CHILD") return create_child();
    for (const auto& p : props)
        if (kind == p.word) return prop_create(p.classname);
    if (kind == "LIST" || kind == "ARRAY") {
        std::string name = gettok(prsestd);
        if (name.empty()) return fail(198, "dlg_create missing name for LIST or ARRAY");
        if (cls_keyofnm_inclass(active_class_key, name.c_str())) return 0;
        return cls_declare_array(active_class_key, name.c_str());
    }
    return fail(198, "dlg_create missing or improper name");
}

cls_memberfn string_actions(const char* name) { return find_in(string_rows, name); }
cls_memberfn double_actions(const char* name) { return find_in(double_rows, name); }
cls_memberfn boolean_actions(const char* name) { return find_in(boolean_rows, name); }
cls_memberfn svector_actions(const char* name) { return find_in(svector_rows, name); }
cls_memberfn parent_actions(const char* name) { return find_in(parent_rows, name); }
