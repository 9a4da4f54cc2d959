// engine/estimation/retcmds.cpp: the result commands return and sreturn, the result-setting
// subcommands of ereturn, the listings of r(), e() and s(), and the name lists behind the
// macro functions r(scalars) and their kin.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_internal.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

namespace {

// ---- one family's results -----------------------------------------------------------------------------

char family_letter(int family) { return family == rf_e ? 'e' : family == rf_s ? 's' : 'r'; }

struct scalar_entry {
    std::string name;
    double value;
};

// The family's scalars: the fixed slots in slot order, then the store blocks newest first.
std::vector<scalar_entry> scalars_of(int family)
{
    std::vector<scalar_entry> out;
    if (family == rf_r) {
        if (retval_flag & 1)
            for (int i = 0; i < local_retval_n; ++i) out.push_back({local_retval_name[i], local_retval[i]});
    } else if (family == rf_e) {
        for (int i = 0; i < local_estval_n; ++i) out.push_back({local_estval_name[i], local_estval[i]});
    } else {
        return out;
    }
    const int type = family == rf_r ? rt_r_scalar : rt_e_scalar;
    for (void* p = dmnext(nullptr, nullptr, type, nullptr); p; p = dmnext(p, nullptr, type, nullptr)) {
        double v;
        std::memcpy(&v, p, sizeof v);
        out.push_back({dm_header(p)->name, v});
    }
    return out;
}

int macro_type(int family) { return family == rf_r ? rt_r_macro : family == rf_e ? rt_e_macro : rt_s_macro; }
int matrix_type(int family) { return family == rf_r ? rt_r_matrix : family == rf_e ? rt_e_matrix : -1; }

void shape_of(const void* payload, int* rows, int* cols)
{
    matrix_block b;
    std::memcpy(&b, payload, sizeof b);
    *rows = b.rows;
    *cols = b.cols;
}

struct matrix_entry {
    std::string name;
    int rows, cols;
};

// The family's matrices; for e() first e(b) and e(V) from the saved estimation matrices.
std::vector<matrix_entry> matrices_of(int family)
{
    std::vector<matrix_entry> out;
    const int type = matrix_type(family);
    if (type < 0) return out;
    if (family == rf_e) {
        if (void* b = dmfind0("_b", rt_saved)) {
            int r, c;
            shape_of(b, &r, &c);
            if (leclass() == 4) {   // one row per equation, shown as one long row
                c *= r;
                r = 1;
            }
            out.push_back({"b", r, c});
        }
        if (void* v = dmfind0("VCE", rt_saved)) {
            int r, c;
            shape_of(v, &r, &c);
            out.push_back({"V", r, c});
        }
    }
    for (void* p = dmnext(nullptr, nullptr, type, nullptr); p; p = dmnext(p, nullptr, type, nullptr)) {
        int r, c;
        shape_of(p, &r, &c);
        out.push_back({dm_header(p)->name, r, c});
    }
    return out;
}

bool has_functions(int family) { return family == rf_e && lastest && sysfindvar("(e)"); }

// ---- listing -------------------------------------------------------------------------------------------

// The name field: letter(name) with its closing parenthesis in column 22 and the separator in
// column 24; a name over 17 characters is split over two lines.
void display_name(char letter, const std::string& name, char sep)
{
    outlev_guard lev(1);
    std::string line;
    if (name.size() <= 17) {
        line.assign(19 - name.size(), ' ');
        line += letter;
        line += '(' + name + ')';
    } else {
        line = "  ";
        line += letter;
        line += '(' + name.substr(0, 17);
        spout21(line.c_str());
        newline();
        line = "    " + name.substr(17) + ')';
        if (line.size() < 22) line.append(22 - line.size(), ' ');
    }
    line += ' ';
    line += sep;
    line += ' ';
    spout21(line.c_str());
}

void section(const char* title)
{
    outlev_guard lev(1);
    newline();
    spout21(title);
    newline();
}

void value_text(const std::string& text)
{
    outlev_guard lev(0);
    spout21(text.c_str());
}

std::string numtext(double v)
{
    char buf[40];
    macnumtext(v, buf, sizeof buf);
    return buf;
}

int matrices_section(int family)
{
    const char letter = family_letter(family);
    auto matrices = matrices_of(family);
    if (matrices.empty()) return 0;
    section("matrices:");
    for (auto& m : matrices) {
        display_name(letter, m.name, ':');
        char shape[40];
        std::snprintf(shape, sizeof shape, " %d x %d", m.rows, m.cols);
        value_text(shape);
        newline();
        if (poll_break()) return 1;
    }
    return 0;
}

int listall(int family)
{
    const char letter = family_letter(family);
    auto scalars = scalars_of(family);
    if (!scalars.empty()) {
        section("scalars:");
        for (auto& s : scalars) {
            display_name(letter, s.name, '=');
            value_text(" " + numtext(s.value));
            newline();
        }
    }
    const int mtype = macro_type(family);
    if (dmnext(nullptr, nullptr, mtype, nullptr)) {
        section("macros:");
        int w = nexum_linewidth - 29;
        if (w < 10) w = 10;
        if (w > 246) w = 246;
        for (void* p = dmnext(nullptr, nullptr, mtype, nullptr); p; p = dmnext(p, nullptr, mtype, nullptr)) {
            display_name(letter, dm_header(p)->name, ':');
            std::string text = static_cast<const char*>(p);
            if (text.size() > static_cast<size_t>(w)) text = text.substr(0, w - 1) + "..";
            value_text('"' + text + '"');
            newline();
            if (poll_break()) return 1;
        }
    }
    if (matrices_section(family)) return 1;
    if (has_functions(family)) {
        section("functions:");
        display_name(letter, "sample", ':');
        newline();
    }
    return stopflag;
}

int listnames(int family, const std::vector<std::string>& names)
{
    const char letter = family_letter(family);
    for (auto& n : names) {
        if (int rc = chkname(n.c_str(), 1)) return rc;
        if (gretval_find(family, n.c_str()) == rk_none) {
            std::string bound = std::string(1, letter) + '(' + n + ')';
            return gnrnotfound(bound.c_str());
        }
    }
    for (auto& n : names) {
        if (poll_break()) return 1;
        std::string bound = std::string(1, letter) + '(' + n + ')';
        std::string pad(bound.size() < 9 ? 9 - bound.size() : 0, ' ');
        int kind = gretval_find(family, n.c_str());
        outlev_guard lev(1);
        if (kind == rk_scalar) {
            spout21(("scalar " + bound + pad + "=  ").c_str());
            value_text(numtext(retval_get_as_double()));
        } else if (kind == rk_macro) {
            spout21(("local " + bound + pad + ": ").c_str());
            std::string text = retval_get_strptr();
            if (text.size() >= static_cast<size_t>(macrolen)) text.resize(macrolen - 1);
            value_text('"' + text + '"');
        } else {
            spout21(("matrix " + bound).c_str());
        }
        newline();
    }
    return stopflag;
}

// ---- setting results -------------------------------------------------------------------------------

// name = exp, evaluated once at the first observation of the range; family rf_return or rf_e.
int setscalar(int family)
{
    std::string name = gettok(prsestd);
    if (name.empty() || name == "=") return error(198);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    resetparse();
    vable = 3;
    ifable = 3;
    wable = 1;
    wprogtype = 0;
    if (int rc = parse()) return rc;
    const double v = xeq(&wepgm, nobs1 >= 1 ? nobs1 : 1);
    return family == rf_e ? estval_reset_scalar(name.c_str(), v) : myretval_reset_scalar(name.c_str(), v);
}

// Copies a block (name, from) to (target, to) when it exists; 950 when the store refuses.
int copyblock(const char* name, int from, const char* target, int to)
{
    if (!dmfind0(name, from)) return 0;
    return dmcp(target, to, name, from, 0) ? 0 : 950;
}

void moveblock(const char* name, int from, const char* target, int to)
{
    if (void* p = dmfind0(name, from)) {
        dmretype(p, to);
        dmrename(p, target);
    }
}

// matrix name [=] matname [, copy]: the user matrix becomes (or is copied to) the result.
int setmatrix(int family)
{
    std::string name = gettok(prsestd);
    if (name.empty()) return error(198);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (family == rf_e && (name == "b" || name == "V")) return error(198);
    std::string src = gettok(prsestd);
    if (src == "=") src = gettok(prsestd);
    if (src.empty() || src == ",") return error(198);
    if (int rc = chkname(src.c_str(), 1)) return rc;
    if (int rc = parse_optsonly_afresh()) return rc;
    const bool copy = findopt("copy", 4, 0);
    if (int rc = chkopt()) return rc;
    if (!dmfind0(src.c_str(), rt_user_matrix)) return matnotfound(src.c_str());
    const int mt = family == rf_e ? rt_e_matrix : typelmac + rt_ret_matrix;
    const int rows = family == rf_e ? mt + 1 : mt + 64, cols = family == rf_e ? mt + 2 : mt + 128;
    if (family == rf_e) estval_erase(name.c_str());
    else myretval_erase(name.c_str());
    const char* s = src.c_str();
    const char* n = name.c_str();
    if (copy) {
        if (copyblock(s, rt_user_matrix, n, mt) || copyblock(s, rt_user_matrix + 1, n, rows) ||
            copyblock(s, rt_user_matrix + 2, n, cols)) {
            if (family == rf_e) estval_erase(n);
            else myretval_erase(n);
            return 950;
        }
        return 0;
    }
    moveblock(s, rt_user_matrix, n, mt);
    moveblock(s, rt_user_matrix + 1, n, rows);
    moveblock(s, rt_user_matrix + 2, n, cols);
    return 0;
}

// A subcommand that takes nothing more: a further token is not allowed (101).
int nomore()
{
    const char* t = gettok(prsestd);
    return *t ? notalow(t) : 0;
}

}  // namespace

// ---- listings -----------------------------------------------------------------------------------------

int retval_parse_and_list(int family)
{
    char* work = allocmacro();
    if (!work) return 9710;
    std::vector<std::string> names;
    for (const char* t = gettok(prsestd); *t; t = gettok(prsestd)) names.push_back(t);
    int rc;
    if (names.empty() || (names.size() == 1 && names[0] == "_all")) rc = listall(family);
    else if (names[0] == "_all") rc = error(198);
    else rc = listnames(family, names);
    freechar(work);
    return rc;
}

int retvals_dir(int family, int kind, char* dest)
{
    dest[0] = '\0';
    std::string out;
    auto add = [&](const std::string& n) -> bool {
        size_t need = out.size() + (out.empty() ? 0 : 1) + n.size();
        if (need >= static_cast<size_t>(macrolen)) return false;
        if (!out.empty()) out += ' ';
        out += n;
        return true;
    };
    switch (kind) {
    case 1:
        for (auto& s : scalars_of(family))
            if (!add(s.name)) return error(1000);
        break;
    case 2:
        if (family != rf_r && family != rf_e && family != rf_s) break;
        for (void* p = dmnext(nullptr, nullptr, macro_type(family), nullptr); p;
             p = dmnext(p, nullptr, macro_type(family), nullptr))
            if (!add(dm_header(p)->name)) return error(1000);
        break;
    case 3:
        if (family != rf_r && family != rf_e) break;
        for (auto& m : matrices_of(family))
            if (!add(m.name)) return error(1000);
        break;
    case 4:
        if (has_functions(family)) add("sample");
        break;
    default: break;
    }
    std::memcpy(dest, out.c_str(), out.size() + 1);
    return 0;
}

int retval_debug()
{
    char line[128];
    std::snprintf(line, sizeof line, "retval_flag = %d  local_retval_n = %d\n", retval_flag, local_retval_n);
    spout21(line);
    for (int i = 0; i < local_retval_n; ++i) {
        std::snprintf(line, sizeof line, "%d.  |%s| ", i, local_retval_name[i]);
        spout21(line);
        sreforms("%18.0g", local_retval[i]);
        spout21o();
        newline();
    }
    return 0;
}

// ---- result matrix names -------------------------------------------------------------------------

int parseexmatname(char* out, int mode)
{
    const std::string t = gettok(prsestdnp);
    struct {
        const char* prefix;
        char letter;
    } const families[] = {{"r(", 'r'}, {"e(", 'e'}, {"return(", 'R'}};
    for (auto& f : families) {
        const size_t n = std::strlen(f.prefix);
        if (t.compare(0, n, f.prefix) != 0) continue;
        if (mode == 0) return error(198);
        if (mode == 2) {
            if (f.letter == 'r') return error(198);
            if (f.letter == 'e' && program_class != 3) return error(152);
            if (f.letter == 'R' && program_class != 1) return error(151);
        }
        if (t.size() < n + 2 || t.back() != ')') return error(198);
        const std::string name = t.substr(n, t.size() - n - 1);
        if (int rc = chkname(name.c_str(), 1)) return rc;
        out[0] = f.letter;
        std::snprintf(out + 1, 33, "%s", name.c_str());
        return 0;
    }
    if (t.empty()) return error(198);
    if (int rc = chkname(t.c_str(), 1)) return rc;
    out[0] = 'm';
    std::snprintf(out + 1, 33, "%s", t.c_str());
    return 0;
}

void sprexmatname(char* dst, const char* typed)
{
    const char* name = typed + 1;
    switch (typed[0]) {
    case 'm': std::sprintf(dst, "%s", name); return;
    case 'e': std::sprintf(dst, "e(%s)", name); return;
    case 'r': std::sprintf(dst, "r(%s)", name); return;
    default: std::sprintf(dst, "return(%s)", name); return;
    }
}

void exmatpname(char* dst, const char* what, const char* typed)
{
    char name[48];
    sprexmatname(name, typed);
    std::sprintf(dst, "%s %s", what, name);
}

int exmatnotfound(const char* typed)
{
    char text[80];
    exmatpname(text, "matrix", typed);
    return gnrnotfound(text);
}

int exscanotfound(const char* typed)
{
    char text[80];
    exmatpname(text, "scalar", typed);
    return gnrnotfound(text);
}

int exmatexists(const char* typed)
{
    char text[80];
    exmatpname(text, "matrix", typed);
    return error2(3, text);
}

int hasmatforretval(int type, int letter)
{
    dynmattype = mt_saved;
    if (type != rt_e_matrix) return 0;
    if (letter == 'b') return dmfind0("_b", rt_saved) != nullptr;
    if (letter == 'V') return dmfind0("VCE", rt_saved) != nullptr;
    return 0;
}

int matdirforretval(int family, int type)
{
    if (type != matrix_type(family)) return 0;
    return matrices_section(family);
}

// ---- the commands --------------------------------------------------------------------------------------

int eretscalar() { return setscalar(rf_e); }
int eretmatrix() { return setmatrix(rf_e); }

int retcmd()
{
    const std::string sub = gettok(prsestd);
    const char* w = sub.c_str();
    const bool setting = cmdcmp(w, "local", 3) || cmdcmp(w, "scalar", 3) || cmdcmp(w, "matrix", 3) ||
                         cmdcmp(w, "drop", 4) || cmdcmp(w, "add", 3);
    if (setting && program_class != 1) return error(151);
    if (cmdcmp(w, "local", 3)) return macgen(4);
    if (cmdcmp(w, "scalar", 3)) return setscalar(rf_return);
    if (cmdcmp(w, "matrix", 3)) return setmatrix(rf_return);
    if (cmdcmp(w, "dir", 3)) {
        if (int rc = nomore()) return rc;
        return 9999;
    }
    if (cmdcmp(w, "list", 2)) return retval_parse_and_list(rf_r);
    if (cmdcmp(w, "drop", 4)) return 9999;
    if (cmdcmp(w, "clear", 5)) {
        if (int rc = nomore()) return rc;
        myretval_clear();
        return 0;
    }
    if (cmdcmp(w, "add", 3)) {
        if (*gettok(prsestd)) return error(198);
        return myretval_add();
    }
    return error(198);
}

int sretcmd()
{
    const std::string sub = gettok(prsestd);
    const char* w = sub.c_str();
    if (cmdcmp(w, "local", 3)) {
        if (program_class != 2) return error(153);
        return macgen(6);
    }
    if (cmdcmp(w, "drop", 4)) return program_class == 2 ? 9999 : error(153);
    if (cmdcmp(w, "list", 2)) return retval_parse_and_list(rf_s);
    if (cmdcmp(w, "clear", 5)) {
        if (int rc = nomore()) return rc;
        sretval_clear();
        return 0;
    }
    return error(198);
}
