// dialogs/lists.cpp: the list sources of list controls: a LIST block of the dialog, or a keyword
// that fills string arrays on the dialog's resource object from the engine's current state.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dlg_internal.h"
#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr int type_globals = 2;
constexpr int type_valuelabel = 1;
constexpr int type_constraint = 13;
constexpr int max_constraint = 2000;
constexpr int max_held = 300;

enum source {
    src_list, src_ereturn_paren, src_matrix, src_vector, src_column, src_row, src_square, src_scalar,
    src_global, src_constraint, src_estimates, src_valuelabels, src_style, src_graphs, src_char, src_ereturn,
};

struct keyword {
    const char* word;
    int minlen;        // 0: the whole word
    source src;
    const char* style; // the style word of a graph style list
};

// In the order they are tried.
const keyword keywords[] = {
    {"matrix", 3, src_matrix, nullptr}, {"vector", 3, src_vector, nullptr}, {"column", 3, src_column, nullptr},
    {"row", 3, src_row, nullptr}, {"square", 2, src_square, nullptr}, {"scalar", 3, src_scalar, nullptr},
    {"global", 3, src_global, nullptr}, {"constraint", 6, src_constraint, nullptr},
    {"estimates", 3, src_estimates, nullptr}, {"valuelabels", 8, src_valuelabels, nullptr},
    {"symbols", 0, src_style, "symbol"}, {"symbolsizes", 0, src_style, "symbolsize"},
    {"linepatterns", 0, src_style, "linepattern"}, {"linewidths", 0, src_style, "linewidth"},
    {"connecttypes", 0, src_style, "connectstyle"}, {"textsizes", 0, src_style, "gsize"},
    {"justification", 0, src_style, "horizontal"}, {"alignment", 0, src_style, "vertical_text"},
    {"margin", 0, src_style, "margin"}, {"clockpos", 0, src_style, "clockdir"},
    {"tickposition", 7, src_style, "tickposition"}, {"yesno", 0, src_style, "yesno"},
    {"angles", 0, src_style, "anglestyle"}, {"compass", 0, src_style, "compass2dir"},
    {"bygraph", 0, src_style, "bygraphstyle"}, {"colors", 0, src_style, "color"},
    {"schemes", 0, src_style, "scheme"}, {"graphs", 0, src_graphs, nullptr},
    {"intensity", 0, src_style, "intensity"}, {"char", 0, src_char, nullptr}, {"ereturn", 4, src_ereturn, nullptr},
};

bool matches(const std::string& w, const keyword& k)
{
    const size_t full = std::strlen(k.word);
    const size_t min = k.minlen ? static_cast<size_t>(k.minlen) : full;
    return w.size() >= min && w.size() <= full && std::strncmp(w.c_str(), k.word, w.size()) == 0;
}

bool has_values(source s)
{
    return s == src_matrix || s == src_vector || s == src_column || s == src_row || s == src_square ||
           s == src_constraint || s == src_style;
}

// What a contents text asks for.
struct classified {
    source src = src_list;
    const char* style = nullptr;
    std::string key;        // the style key: the first word as written, for shared arrays
    std::string list_name;  // a LIST block's name
    std::string text;       // e(name), char owner and name, ereturn name
    std::string owner;
};

int classify(const std::string& contents, int version, classified& c)
{
    tok_borrow borrowed;
    std::string buf = contents;
    settok(buf.data());
    if (buf.size() >= 2 && buf[1] == '(') {
        if (buf[0] != 'e') return 133;
        size_t e = buf.find(')', 2);
        c.text = buf.substr(2, (e == std::string::npos ? buf.size() : e) - 2).substr(0, 32);
        c.src = src_ereturn;
        return 0;
    }
    std::string first = gettok(prsestd);
    std::string w = !first.empty() && first[0] == '_' ? first.substr(1) : first;
    if (w == "list") {
        c.src = src_list;
        c.list_name = gettok(prsestd);
        return 0;
    }
    const keyword* hit = nullptr;
    for (const keyword& k : keywords)
        if (matches(w, k)) {
            hit = &k;
            break;
        }
    if (!hit) {
        c.src = src_list;
        c.list_name = contents;
        return 0;
    }
    c.src = hit->src;
    c.style = hit->style;
    if (c.src == src_char) {
        char owner[33], name[33];
        if (int rc = getcharspec(owner, name, 0, 0)) return rc;
        c.owner = owner;
        c.text = name;
    } else if (c.src == src_ereturn) {
        std::string n = gettok(prsestd);
        if (chkname(n.c_str(), 0) != 0) return 198;
        c.text = n;
    }
    if (version >= 900 && (c.src == src_style || c.src == src_graphs)) c.key = first.substr(0, 32);
    return 0;
}

// The array named name on the resource, declared when missing and emptied.
int fresh_array(cls_key rsrc, const std::string& name, cls_key* out)
{
    cls_key a = cls_keyofnm_inclass(rsrc, name.c_str());
    if (!a) {
        if (int rc = cls_declare_array(rsrc, name.c_str())) return rc;
        a = cls_keyofnm_inclass(rsrc, name.c_str());
    }
    if (cls_type(a) != cls_t_array) return error(4020);
    while (cls_arr_nels(a) >= 0) cls_array_pop(a);
    *out = a;
    return 0;
}

// The array of one side (contents or values): shared by style key, the caller's on rebuild,
// else a new unique one.
int side_array(cls_key rsrc, const classified& c, bool rebuild, const char* given, const char* shared_prefix,
               const char* unique_prefix, cls_key* arr, std::string* name)
{
    if (!c.key.empty() || rebuild) {
        *name = given && *given ? given : std::string(shared_prefix) + c.key;
        return fresh_array(rsrc, *name, arr);
    }
    char nm[33];
    if (int rc = cr_unqlist(rsrc, unique_prefix, nm, arr)) return rc;
    *name = nm;
    return 0;
}

// Appends the words of a text cut at each blank; an empty last word is dropped.
int push_words(cls_key arr, const std::string& text)
{
    std::string t = text.substr(0, 5399);
    size_t b = 0;
    for (;;) {
        size_t e = t.find(' ', b);
        if (e == std::string::npos) {
            if (b < t.size())
                if (int rc = cls_arr_push_str(arr, t.substr(b).c_str())) return rc;
            return 0;
        }
        if (int rc = cls_arr_push_str(arr, t.substr(b, e - b).c_str())) return rc;
        b = e + 1;
    }
}

int push_pair(cls_key carr, cls_key varr, const std::string& label, const std::string& value)
{
    if (int rc = cls_arr_push_str(carr, label.c_str())) return rc;
    return varr ? cls_arr_push_str(varr, value.c_str()) : 0;
}

int fill_matrices(source s, cls_key carr, cls_key varr)
{
    char name[33];
    int len = 0;
    for (void* b = dmnext(nullptr, name, mt_user, &len); b; b = dmnext(b, name, mt_user, &len)) {
        const matrix_block* m = static_cast<const matrix_block*>(b);
        const int r = m->rows, k = m->cols;
        const bool take = s == src_matrix || (s == src_vector && (r == 1 || k == 1)) ||
                          (s == src_column && k == 1) || (s == src_row && r == 1) || (s == src_square && r == k);
        if (!take) continue;
        char label[64];
        std::snprintf(label, sizeof label, "%s[%d,%d]", name, r, k);
        if (int rc = push_pair(carr, varr, label, name)) return rc;
    }
    return 0;
}

int fill_names(int type, cls_key carr)
{
    char name[33];
    int len = 0;
    for (void* b = dmnext(nullptr, name, type, &len); b; b = dmnext(b, name, type, &len))
        if (int rc = cls_arr_push_str(carr, name)) return rc;
    return 0;
}

int fill_constraints(cls_key carr, cls_key varr)
{
    for (int i = 1; i <= max_constraint; ++i) {
        int len = 0;
        const char* p = static_cast<const char*>(dmfind(std::to_string(i).c_str(), type_constraint, &len));
        if (!p) continue;
        std::string text(p, strnlen(p, len > 0 ? static_cast<size_t>(len) : 0));
        if (text.size() > 128) text = text.substr(0, 128) + "...";
        if (int rc = push_pair(carr, varr, std::to_string(i) + ": " + text, std::to_string(i))) return rc;
    }
    return 0;
}

int fill_style(const classified& c, bool nodefault, cls_key carr, cls_key varr)
{
    const std::string w = c.style;
    if (w == "scheme") stypopext("__STYLES", w.c_str(), ".scheme");
    else stypop("__STYLES", w.c_str());
    cls_key names = cls_keyofnm(("__STYLES." + w).c_str());
    cls_key labels = cls_keyofnm(("__STYLES_LABEL." + w).c_str());
    if (cls_type(names) != cls_t_array || cls_type(labels) != cls_t_array) return 4012;
    if (!nodefault)
        if (int rc = push_pair(carr, varr, "Default", "")) return rc;
    if (w == "color" || w == "margin")
        if (int rc = push_pair(carr, varr, "Custom", "custom")) return rc;
    for (int64_t k = 0; k <= cls_arr_nels(names); ++k) {
        const char* n = cls_get_str(cls_arr_key(names, k));
        const char* l = cls_get_str(cls_arr_key(labels, k));
        if (int rc = push_pair(carr, varr, l ? l : "", n ? n : "")) return rc;
    }
    return 0;
}

int fill(const classified& c, bool nodefault, cls_key carr, cls_key varr)
{
    switch (c.src) {
    case src_matrix:
    case src_vector:
    case src_column:
    case src_row:
    case src_square: return fill_matrices(c.src, carr, varr);
    case src_scalar: return fill_names(mt_user_scalar, carr);
    case src_global: return fill_names(type_globals, carr);
    case src_valuelabels: return fill_names(type_valuelabel, carr);
    case src_constraint: return fill_constraints(carr, varr);
    case src_estimates:
        for (int slot = 0; slot <= max_held; ++slot) {
            const char* n = estidir_one(slot);
            if (n && *n)
                if (int rc = cls_arr_push_str(carr, n)) return rc;
        }
        return 0;
    case src_style: return fill_style(c, nodefault, carr, varr);
    case src_graphs: {
        const char* g = cls_get_str(cls_keyofnm("_Gr_Global.graphlist"));
        return push_words(carr, g ? g : "");
    }
    case src_char: {
        std::string text(dlg_defaultlen, '\0');
        charloadshort(c.owner.c_str(), c.text.c_str(), text.data(), text.size());
        return push_words(carr, text.c_str());
    }
    case src_ereturn: {
        if (estval_find(c.text.c_str()) != rk_macro) return 0;
        const char* t = retval_get_strptr();
        return push_words(carr, t ? t : "");
    }
    default: return 0;
    }
}

// Resolution shared by the build and the rebuild of a list control.
int cr_lists_wrk(cls_key rsrc, std::string& contents, std::string& values, bool rebuild, const char* cname,
                 const char* vname)
{
    double version = get_num(rsrc, "_dlg_version");
    if (is_missing(version)) {
        if (nexum_debug) {
            outlev_guard lev;
            c_outlev = outlev_error;
            spout21("cr_lists did not get version key\n");
        }
        return 111;
    }
    if (contents.empty()) return 0;
    classified c;
    if (int rc = classify(contents, static_cast<int>(version), c)) return rc;
    if (c.src == src_list) {
        contents = c.list_name;
        return 0;
    }
    const bool nodefault = contents[0] == '_';
    cls_key carr = nullkey, varr = nullkey;
    std::string cn, vn;
    if (int rc = side_array(rsrc, c, rebuild, cname, "_dc_", "_dclst_", &carr, &cn)) return rc;
    if (has_values(c.src))
        if (int rc = side_array(rsrc, c, rebuild, vname, "_dv_", "_dvlst_", &varr, &vn)) return rc;
    if (int rc = fill(c, nodefault, carr, varr)) return rc;
    contents = cn;
    if (varr && (c.src != src_style || values.empty())) values = vn;
    return 0;
}

}  // namespace

int cr_unqlist(cls_key rsrc, const char* prefix, char* name, cls_key* out)
{
    for (int i = 0; i < 300; ++i) {
        std::snprintf(name, 33, "%s%d", prefix, i);
        if (cls_keyofnm_inclass(rsrc, name)) continue;
        if (int rc = cls_declare_array(rsrc, name)) return rc;
        *out = cls_keyofnm_inclass(rsrc, name);
        return 0;
    }
    name[0] = '\0';
    *out = nullkey;
    return 1001;
}

int cr_lists(cls_key rsrc, std::string& contents, std::string& values)
{
    return cr_lists_wrk(rsrc, contents, values, false, nullptr, nullptr);
}

int cr_rebuild_list(cls_key rsrc, const char* contents_spec, const char* values_spec, const char* contents_name,
                    const char* values_name)
{
    // The specs are used to 65 characters; the rewritten texts are not wanted.
    std::string c = std::string(contents_spec ? contents_spec : "").substr(0, 65);
    std::string v = std::string(values_spec ? values_spec : "").substr(0, 65);
    return cr_lists_wrk(rsrc, c, v, true, contents_name, values_name);
}
