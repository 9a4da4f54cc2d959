// graphics/classes/memberpgm.cpp: evaluating a class reference: the path, then its last name as
// a built-in member program, a creator or a member program found in the class and its supers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialogs.h"
#include "engine/base/codes.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

namespace {


// Names end at these (the class-variable set less '.', with tabs).
const char name_delims[] = " \t\\\"'`:;,={}";

bool std_delim(char c) { return c == '\0' || std::strchr(" \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}", c) != nullptr; }

}  // namespace

// The creator a word names, when it stands alone or before a delimiter.
int make_create(const char* word)
{
    static const struct {
        const char* word;
        int code;
    } words[] = {{"_clone1", cr_clone1}, {"_clone", cr_clone}, {"copy", cr_copy}, {"ref", cr_ref}, {"new", cr_new}};
    if (std_delim(*word)) return cr_copy;
    for (const auto& w : words) {
        size_t n = std::strlen(w.word);
        if (std::strncmp(word, w.word, n) == 0 && std_delim(word[n])) return w.code;
    }
    return cr_none;
}

namespace {

int dflt_ok() { return 0; }

// Classes whose "new" and "destructor" have nothing to do.
cls_memberfn InternalDftClsActions(const char* name)
{
    return std::strcmp(name, "new") == 0 || std::strcmp(name, "destructor") == 0 ? dflt_ok : nullptr;
}

cls_memberfn cls_null(const char* name) { return std::strcmp(name, "new") == 0 ? dflt_ok : nullptr; }

struct compiled_table {
    const char* classname;
    cls_memberfn (*table)(const char* name);
};

const compiled_table compiled[] = {
    {"d_button", btn_actions},         {"d_browse", browse_actions},     {"d_checkbox", chk_actions},
    {"d_color", cpic_actions},         {"d_combobox", combob_actions},   {"d_control", control_actions},
    {"d_edit", edit_actions},          {"d_exp", exp_actions},           {"d_frame", frame_actions},
    {"d_groupbox", grp_actions},       {"d_listbox", listb_actions},     {"d_radio", rad_actions},
    {"d_spinner", spinner_actions},    {"d_text", txt_actions},          {"d_varlist", vl_actions},
    {"d_dialog", dlg_actions},         {"d_resource", dlg_actions},      {"d_string", string_actions},
    {"d_pstring", string_actions},     {"d_boolean", boolean_actions},   {"d_pboolean", boolean_actions},
    {"d_double", double_actions},      {"d_pdouble", double_actions},    {"d_child", child_actions},
    {"d_parent", parent_actions},      {"d_svector", svector_actions},      {"d_textbox", textbox_actions},   {"d_rsrcbtn", InternalDftClsActions},
    {"d_position", InternalDftClsActions}, {"d_child_cnt", InternalDftClsActions},
    {"d_property", InternalDftClsActions}, {"d_persistent", InternalDftClsActions},
    {"null", cls_null},                {"grid", cls_grid},               {"style", cls_style},
};

// A class's own name from its class type.
std::string ctype_name(cls_key ctype)
{
    char nm[33];
    return node_name(ctype, nm);
}

cls_key top_classtype(const char* name)
{
    int t = cls_t_classtype;
    cls_key k;
    cls_find_type_at_top(name, &t, nullptr, &k);
    return k;
}

void set_text(const char** text, const std::string& s)
{
    return_buffer = s;
    *text = return_buffer.c_str();
}

// The text after the first blank of the line, blanks skipped: the arguments of a built-in.
const char* args_text() { return c_ptr ? c_ptr : const_cast<char*>(""); }

int arrpush(cls_key obj)
{
    const char* p = args_text();
    while (*p == ' ') ++p;
    std::string text;
    if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
        const char* close = fndclose(p);
        if (!close) return errline(198, {"quotes unbalanced"});
        const char* after = close + 1;
        while (*after == ' ') ++after;
        if (*after) return error(198);
        size_t open = *p == '"' ? 1 : 2, shut = *p == '"' ? 0 : 1;
        text.assign(p + open, close - shut);
    } else {
        text = p;
        while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    c_ptr += std::strlen(c_ptr);
    cls_key s;
    if (int rc = cls_newstring(&s, nullptr, text.c_str())) return error(rc);
    if (int rc = cls_array_push(obj, s)) return error(rc);
    return 0;
}

// ref_n: + or - and a whole number; the count after.
int ref_n(cls_key obj, double* num)
{
    std::string sign = gettok(prsestd);
    std::string digits = gettok(prsestd);
    if ((sign != "+" && sign != "-") || digits.empty() ||
        digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return error(198);
    int n = std::stoi(digits);
    int& added = refn_added[obj];
    if (sign == "+") {
        added += n;
        obj->refct += n;
    } else {
        // Only what ref_n added may be taken back: the object's real holders keep theirs.
        if (n > added) {
            if (!added) refn_added.erase(obj);
            return error(198);
        }
        added -= n;
        obj->refct -= n;
        if (!added) refn_added.erase(obj);
    }
    *num = obj->refct;
    return 0;
}

// The first word of element i of an array of texts.
std::string first_word(cls_key arr, int64_t i)
{
    std::string s = cls_array_str(arr, i);
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find(' ', a);
    return s.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

void undo_log(cls_key obj)
{
    cls_key* slot = cls_find_name_in_class("__LOG", obj);
    cls_key arr = slot ? cls_follow(*slot) : nullkey;
    array_header* a = as_array(arr);
    if (!a) return;
    if (stlog_level == 2 || (stlog_level == 1 && !runprog)) cls_array_pop(arr);
    if (a->maxdex < 0) return;
    if (first_word(arr, a->maxdex) != "<EndCmd>") {
        cls_array_pop(arr);
        return;
    }
    while (a->maxdex >= 0) {
        bool begin = first_word(arr, a->maxdex) == "<BeginCmd>";
        cls_array_pop(arr);
        if (begin) break;
    }
}

// Arrdropel on an object its path reached by name rather than by [index]: the resolution's
// holder is then the object's own holder (an instance's member list), not an array it is an
// element of: not an array, as for any holder that is none, and an array is told the form
// that drops one of its elements.
int arrdropel_by_name(std::string_view reached, int type)
{
    if (type != cls_t_array) return error(4020);
    std::string path(reached);
    while (!path.empty() && (path.back() == '.' || path.back() == ' ')) path.pop_back();
    std::string index = args_text();
    index.erase(0, index.find_first_not_of(' '));
    while (!index.empty() && index.back() == ' ') index.pop_back();
    if (index.empty()) index = "#";
    return errline(4020, "." + path + " is an array: drop an element with ." + path + "[" + index + "].Arrdropel");
}

// The built-in member programs: 0 not one, -1 handled, else a code. reached is the path text
// that led to the object.
int builtin_pgm(const std::string& name, cls_key obj, int type, std::string_view reached, double* num,
                const char** text, cls_key* key)
{
    char buf[64];
    bool inst = type == cls_t_class || type == cls_t_classtype;
    auto need_array = [&]() { return type == cls_t_array ? 0 : error(4020); };
    if (name == "classname") {
        if (!inst) return error(4014);
        set_text(text, cls_classnm(obj, buf));
    } else if (name == "Declare") {
        if (type != cls_t_class) return error(4014);
        retval_clear();
        cls_key value;
        if (int rc = cls_prse_dynamic_declare(obj, &value)) return rc;
        if (int rc = cls_check_out(value)) return rc;
        key_to_ref(value, buf);
        retval_set_local("key", buf);
        set_text(text, buf);
    } else if (name == "arrindexof") {
        if (int rc = need_array()) return rc;
        std::string w = gettok(prsestd);
        if (!w.empty() && w[0] == '"') w.erase(0, 1);
        *num = static_cast<double>(cls_find_str_in_array(obj, w.c_str()) + 1);
    } else if (name == "isofclass") {
        std::string w = gettok(prseclsvar);
        *num = inst ? cls_isofclass(obj, w.c_str()) : 0;
    } else if (name == "uname") {
        set_text(text, key_to_Kstr(obj));
    } else if (name == "_loglevel") {
        set_text(text, stlog_level == 2 ? "allon" : stlog_level == 1 ? "on" : "off");
    } else if (name == "_lref") {
        allow_rekey = 0;
        if (reference_key) {
            if (int rc = cls_check_out(reference_key)) return rc;
            if (reference_dex >= 0 && node_type(reference_key) == cls_t_array) {
                char b[64];
                set_text(text, key_to_ref_array(reference_key, static_cast<int>(reference_dex + 1), b));
            } else {
                set_text(text, key_to_ref(reference_key, buf));
                if (!macro_expanding && node_type(reference_key) == cls_t_key) *key = reference_key;
            }
        }
    } else if (name == "arrnels") {
        if (int rc = need_array()) return rc;
        *num = as_array(obj)->maxdex + 1;
    } else if (name == "Arrpop") {
        if (int rc = need_array()) return rc;
        cls_array_pop(obj);
    } else if (name == "Arrdropall") {
        if (int rc = need_array()) return rc;
        while (as_array(obj)->maxdex >= 0) cls_array_pop(obj);
    } else if (name == "Arrpush") {
        if (int rc = need_array()) return rc;
        if (int rc = arrpush(obj)) return rc;
    } else if (name == "ref_n") {
        if (!obj) return error(4010);
        if (int rc = ref_n(obj, num)) return rc;
    } else if (name == "ref") {
        *key = obj;
        allow_rekey = 0;
    } else if (name == "objkey") {
        allow_rekey = 0;
        if (obj) {
            if (int rc = cls_check_out(obj)) return rc;
            set_text(text, key_to_ref(obj, buf));
        }
    } else if (name == "oncopy_src") {
        if (oncopy_src_key) {
            if (int rc = cls_check_out(oncopy_src_key)) return rc;
            set_text(text, key_to_ref(oncopy_src_key, buf));
        }
    } else if (name == "objtype") {
        set_text(text, inst ? cls_classnm(obj, buf) : cls_typename(type));
    } else if (name == "isa") {
        set_text(text, cls_typename(type));
    } else if (name == "_typecode") {
        *num = type;
    } else if (name == "Arrdropel") {
        std::string_view before = reached.substr(0, reached.find_last_not_of(". ") + 1);
        if (before.empty() || before.back() != ']') return arrdropel_by_name(reached, type);
        if (node_type(reference_key) != cls_t_array || reference_dex < 0) return error(4020);
        if (int rc = cls_array_delete_el(reference_key, reference_dex)) return error(rc);
    } else if (name == "_set_to_active_context") {
        if (!inst) return error(4014);
        if (int rc = cls_set_active(obj)) return error(rc);
    } else if (name == "_clear_active_context") {
        cls_clear_active();
    } else if (name == "_undoLOG") {
        if (type == cls_t_class) undo_log(obj);
    } else if (name.empty() && macro_expanding &&
               (type == cls_t_double || type == cls_t_string || type == cls_t_code || type == cls_t_blob)) {
        const void* ptr = nullptr;
        cls_value(num, &ptr, node_data(obj), type);
        if (type == cls_t_string || type == cls_t_blob) *text = static_cast<const char*>(ptr);
    } else {
        return 0;
    }
    return -1;
}

}  // namespace

int create_object(cls_key* out, int creator, cls_key obj)
{
    *out = nullkey;
    obj = cls_follow(obj);
    int type = node_type(obj);
    if (type == cls_t_classtype && creator != cr_new) {
        obj = as_classtype(obj)->prototype;
        type = cls_t_class;
    }
    switch (creator) {
    case cr_clone1:
        if (type == cls_t_array) return cls_copy_array_askeys_fromptr(out, as_array(obj), 1);
        return cls_clonevalueref(out, obj, 0);
    case cr_clone:
        return cls_clonevalueref(out, obj, 0);
    case cr_copy:
        return cls_newvalue(out, obj, 0);
    case cr_ref:
        allow_rekey = 0;
        *out = obj;
        return 0;
    case cr_new:
        if (type == cls_t_class) obj = as_classtype(as_instance(obj)->classtype)->prototype;
        else if (type == cls_t_classtype) obj = as_classtype(obj)->prototype;
        if (node_type(obj) == cls_t_class) return cls_copyclone_instance(out, obj, 0);
        return cls_newvalue(out, obj, 0);
    default:
        return 4316;
    }
}

namespace {

// Answers the name at the start of rest for the object key, to which the path text reached
// led: 0, a code, or -1.
int cls_runpgm(const char* rest, cls_key key, int type, std::string_view reached, double* num, const char** text,
               cls_key* out)
{
    while (*rest == ' ' || *rest == '\t' || *rest == '.') ++rest;
    std::string name(rest, std::strcspn(rest, name_delims));
    *num = misval;
    *text = nullptr;
    *out = nullkey;
    int b = builtin_pgm(name, key, type, reached, num, text, out);
    if (b == -1) return 0;
    if (b) return b;
    int creator = make_create(name.c_str());
    cls_key target = key;
    if (creator) {
        cls_key made;
        if (int rc = create_object(&made, creator, key)) return error(rc);
        retval_clear();
        int worked = node_type(cls_follow(key));
        target = made;
        *out = made;
        if (creator != cr_new || (worked != cls_t_class && worked != cls_t_classtype)) return 0;
        name = "new";
    }
    if (node_type(target) != cls_t_class && node_type(target) != cls_t_classtype) return -1;
    // The new object is held while its "new" program runs, which may post or drop it.
    if (creator) node_incref(target);
    int rc = cls_run_memberpgm(name.c_str(), target);
    if (creator) node_decref(target);
    if (rc) {
        if (creator && rc > 0) {
            *out = nullkey;
            cls_unlink0(target);
        }
        if (!(creator && rc == -1)) return rc;
    }
    switch (nexum_clsrtn.rtn_kind) {
    case 1:
        *num = clsrtn_z();
        *text = nullptr;
        *out = nullkey;
        break;
    case 2:
        *text = clsrtn_str();
        *num = misval;
        *out = nullkey;
        break;
    case 3: {
        cls_key k = clsrtn_ckey();
        *out = node_data(k) ? k : nullkey;
        *num = misval;
        *text = nullptr;
        break;
    }
    default:
        break;
    }
    return 0;
}

// CLASSNAME.creator for a path that names no object: 0 with the class type, or a code.
int find_class_for_creator(const char* path, cls_key* key, const char** rest)
{
    *key = nullkey;
    const char* dot = std::strchr(path, '.');
    if (!dot) return error(198);
    if (!make_create(dot + 1)) return error2part(path, 4018, 0);
    std::string cname(path, dot);
    if (int rc = cls_chkname(0, cname.c_str(), 1)) return rc;
    if (chkreserved(cname.c_str())) return reswordmsg(cname.c_str());
    int rc = cls_findclasstype(key, cname.c_str());
    *rest = dot + 1;
    return rc;
}

}  // namespace

// Super qualifiers: 0 none, 1 the supers of the running class, 2 a named class; 4013 reported.
int parse_super(const char* name, const char** rest, char* classname33)
{
    classname33[0] = '\0';
    *rest = name;
    if (std::strncmp(name, "Super", 5) != 0) return 0;
    if (name[5] == '.') {
        *rest = name + 6;
        std::snprintf(classname33, 33, "%s", sys_pgmclass);
        return 1;
    }
    if (name[5] != '(') return 0;
    const char* close = std::strchr(name + 6, ')');
    if (!close) return 0;
    if (close - (name + 6) > 32) return error2part(name + 6, 4013, 0);
    std::snprintf(classname33, 33, "%.*s", static_cast<int>(close - (name + 6)), name + 6);
    *rest = *close && close[1] ? close + 2 : close + 1;
    return 2;
}

cls_memberfn cls_intpgmfind(const char* name, const char* classname)
{
    // Every compiled table belongs to a class beginning d, n, g or s: others ask no table.
    if (!std::strchr("dngs", classname[0]) || !classname[0]) return nullptr;
    for (const compiled_table& t : compiled)
        if (std::strcmp(t.classname, classname) == 0) return t.table(name);
    return nullptr;
}

namespace {

// A class's own answer "no program NAME" (most classes have no `new` or `destructor`, asked of
// every instance): it holds while no program block comes or goes and no class type is made at
// that address. The supers are searched afresh each time. An answer that tried to load the
// class file is not remembered, so the file is still looked for.
struct absent_own {
    cls_key ctype;
    uint64_t pgms, types;
    char name[cls_namelen + 1];
};
absent_own absent_memo[256];

absent_own& absent_slot(const char* name, cls_key ctype)
{
    uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ctype) >> 4);
    for (const char* c = name; *c; ++c) h = h * 31u + static_cast<unsigned char>(*c);
    return absent_memo[h & 255];
}

// The class's own program NAME (compiled, else stored, loading the class file when neither the
// program nor the class's own program exists); false when it has none.
bool search_own(program_record** rec, cls_memberfn* fn, const char* name, cls_key ctype)
{
    const bool memo = std::strlen(name) <= cls_namelen;
    absent_own* a = memo ? &absent_slot(name, ctype) : nullptr;
    *fn = nullptr;
    *rec = nullptr;
    if (a && a->ctype == ctype && a->pgms == dm_pgm_changes && a->types == cls_type_changes &&
        std::strcmp(a->name, name) == 0)
        return false;
    const uint64_t pgms = dm_pgm_changes, types = cls_type_changes;
    std::string cname = ctype_name(ctype);
    *fn = cls_intpgmfind(name, cname.c_str());
    bool loaded = false;
    if (!*fn) {
        int exists = 0;
        *rec = cls_pgmfind(name, cname.c_str(), &exists);
        if (!*rec && !exists) {
            loaded = true;
            if (cls_autoload(cname.c_str()) == 0) *rec = cls_pgmfind(name, cname.c_str());
        }
    }
    if (*fn || *rec) {
        std::snprintf(sys_pgmclass, sizeof sys_pgmclass, "%s", cname.c_str());
        return true;
    }
    if (a && !loaded && pgms == dm_pgm_changes && types == cls_type_changes) {
        a->ctype = ctype;
        a->pgms = pgms;
        a->types = types;
        std::snprintf(a->name, sizeof a->name, "%s", name);
    }
    return false;
}

}  // namespace

bool cls_searchpgm(program_record** rec, cls_memberfn* fn, const char* name, cls_key ctype, bool skip)
{
    classtype_record* c = as_classtype(ctype);
    if (!c) return false;
    if (!skip && search_own(rec, fn, name, ctype)) return true;
    c = as_classtype(ctype);   // a class file loaded above may have moved nothing, but re-read
    for (int32_t i = 0; c && i < c->nsupers; ++i)
        if (cls_searchpgm(rec, fn, name, *cls_array_valuekey(c->supers, i), false)) return true;
    return false;
}

int cls_run_memberpgm(const char* name, cls_key key)
{
    key = cls_follow(key);
    const char* rest;
    char sclass[33];
    int super = parse_super(name, &rest, sclass);
    if (super > 2) return super;
    cls_key start = nullkey;
    if (super && sclass[0]) {
        start = top_classtype(sclass);
        if (!start) return error2part(sclass, 4013, 0);
    }
    cls_key saved_active = active_class_key, saved_type = active_clstype_key;
    if (int rc = cls_set_active(key)) return rc;
    bool skip = super == 1;
    if (!start) start = super == 1 ? cls_clstype(key) : active_clstype_key;
    if (!start && node_type(key) == cls_t_classtype) start = key;
    cls_key saved_target = target_clstype_key;
    target_clstype_key = nullkey;
    char saved_class[33];
    std::memcpy(saved_class, sys_pgmclass, 33);
    if (profiling_flg) std::memcpy(orig_classname, sys_pgmclass, 33);
    program_record* rec = nullptr;
    cls_memberfn fn = nullptr;
    int rc = -1;
    if (cls_searchpgm(&rec, &fn, rest, start, skip)) {
        // A reference inside a line or an expression: the line, and the literals of the
        // expression being evaluated, outlive the program's own commands.
        std::string line;
        std::vector<double> nums;
        std::string strs;
        int nnums = nsystak, nstrs = nssystak;
        if (macro_expanding) {
            line = console;
            nums.assign(systak, systak + nsystak);
            strs.assign(ssystak, static_cast<size_t>(nssystak));
        }
        if (fn) {
            rc = fn();
        } else {
            char saved_cmd[33];
            std::memcpy(saved_cmd, cmd, 33);
            std::snprintf(cmd, sizeof cmd, "%s", rest);
            cls_loc = rec;
            rc = runpgm();
            cls_loc = nullptr;
            std::memcpy(cmd, saved_cmd, 33);
        }
        if (macro_expanding) {
            std::snprintf(console, conslen, "%s", line.c_str());
            std::copy(nums.begin(), nums.end(), systak);
            std::memcpy(ssystak, strs.data(), strs.size());
            nsystak = nnums;
            nssystak = nstrs;
        }
    }
    std::memcpy(sys_pgmclass, saved_class, 33);
    active_class_key = saved_active;
    active_clstype_key = saved_type;
    target_clstype_key = saved_target;
    return rc;
}

int cls_run_memberpgm_safe(const char* name, cls_key key)
{
    std::string line = console;
    tokenizer_state tok;
    borrow_gettok(&tok);
    int rc = cls_run_memberpgm(name, key);
    std::snprintf(console, conslen, "%s", line.c_str());
    return_gettok(&tok);
    return rc;
}

namespace {

// The part of path before rest, which points into it (else nothing).
std::string_view reached_by(const char* path, const char* rest)
{
    const size_t n = std::strlen(path);
    std::less<const char*> below;
    if (below(rest, path) || below(path + n, rest)) return {};
    return std::string_view(path, static_cast<size_t>(rest - path));
}

}  // namespace

int cls_runcmd(const char* ref, double* num, const char** text, cls_key* key, int* type, int* length)
{
    double n0;
    const char* t0;
    cls_key k0;
    int ty0, l0;
    if (!num) num = &n0;
    if (!text) text = &t0;
    if (!key) key = &k0;
    if (!type) type = &ty0;
    if (!length) length = &l0;
    *num = misval;
    *text = nullptr;
    *key = nullkey;
    *type = *length = 0;
    size_t cut = std::strcspn(ref, " ,");
    std::string path(ref, cut);
    // The arguments follow the reference on the tokenizer's line; a text of its own gets a
    // line for the life of the evaluation.
    std::string own;
    std::optional<tok_borrow> borrowed;
    const char* line = c_ptr ? c_ptr : "";
    if (ref >= line && ref <= line + std::strlen(line)) {
        c_ptr = const_cast<char*>(ref + cut);
    } else {
        borrowed.emplace();
        own = ref + cut;
        settok(own.data());
    }
    const char* p = path.c_str();
    bool global = false, local_only = false;
    if (std::strncmp(p, "Global", 6) == 0 && (p[6] == '.' || p[6] == '\0')) {
        global = true;
        p += 6;
        while (*p == '.') ++p;
    }
    if (std::strncmp(p, "Local", 5) == 0 && (p[5] == '.' || p[5] == '\0')) {
        local_only = true;
        p += 5;
        while (*p == '.') ++p;
    }
    if (!global && active_class_key) {
        cls_key k = active_class_key;
        const char* rest = "";
        int len = 0;
        void* d = find_below(p, type, &len, &k, node_data(k), &rest);
        if (d || *rest) {
            *length = len;
            std::string r = rest;
            int rc = cls_runpgm(r.c_str(), d ? k : nullkey, d ? *type : 0, reached_by(p, rest), num, text, key);
            if (rc >= 0) return rc;
        }
    }
    if (local_only) return error2part(p, 4023, 0);
    cls_key k = nullkey;
    const char* rest = "";
    int len = 0;
    void* d = cls_find_w_lastname(p, type, &len, &k, &rest);
    std::string r = rest;
    if (!d && r.empty()) {
        if (int rc = find_class_for_creator(p, &k, &rest)) return rc;
        if (!k) return error2part(p, 4023, 0);
        r = rest;
        *type = cls_t_classtype;
        d = node_data(k);
    }
    *length = len;
    int rc = cls_runpgm(r.c_str(), d ? k : nullkey, d ? *type : 0, reached_by(p, rest), num, text, key);
    if (rc >= 0) return rc;
    std::string unanswered = r;
    size_t e = unanswered.find_first_of(name_delims);
    if (e != std::string::npos) unanswered.resize(e);
    return error2part(unanswered.c_str(), 4023, 0);
}

int cls_pgm_newactive(const char* ref, cls_key key)
{
    while (*ref == '.' || *ref == ' ') ++ref;
    cls_key obj = cls_follow(key);
    if (!obj) return error(4010);
    cls_key saved_active = active_class_key, saved_type = active_clstype_key;
    int rc = cls_set_active(obj);
    if (rc) return rc;
    std::string text = ref;
    rc = cls_runcmd(text.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    active_class_key = saved_active;
    active_clstype_key = saved_type;
    clsrtn_clear();
    return rc;
}
