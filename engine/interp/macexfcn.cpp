// engine/interp/macexfcn.cpp: extended macro functions, the colon form of local, global and
// macro expansion. The dispatcher reads the function word; each function reads its own
// arguments from the tokenizer and writes its result into the caller's buffer of macrolen bytes.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/interp/adopath.h"
#include "engine/interp/dirlist.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/subsystem.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// Copies text into the result buffer, cut to macrolen - 1 characters.
void put(char* buf, const std::string& text) { nxccpy(buf, text.c_str(), macrolen); }

void putint(char* buf, long long n) { std::snprintf(buf, 32, "%lld", n); }

// Nothing may follow: 198 otherwise.
int eol198()
{
    if (*gettok(prsestd)) return error(198);
    return 0;
}

// Nothing may follow: the stray token is "not allowed" (101).
int eol101()
{
    const char* t = gettok(prsestd);
    if (*t) return notalow(t);
    return 0;
}

// Keeps a scratch text buffer for the length of one function.
struct scratch_buf {
    char* p;
    scratch_buf() : p(allocmacro()) {}
    ~scratch_buf() { freechar(p); }
    scratch_buf(const scratch_buf&) = delete;
    scratch_buf& operator=(const scratch_buf&) = delete;
};

// ---- options after a comma ---------------------------------------------------------------------
// The options of a function: words, each optionally followed by a parenthesised argument.
struct fn_option {
    std::string word;
    std::string arg;
    bool hasarg = false;
    bool taken = false;
};

// Reads the rest of the text as options when it begins with a comma. Returns 0 or 198.
int read_options(std::vector<fn_option>& opts)
{
    const char* t = gettok(prsestd);
    if (!*t) return 0;
    if (std::strcmp(t, ",") != 0) return error(198);
    for (;;) {
        t = gettok(prseopt);
        if (!*t) return 0;
        if (!std::isalpha(static_cast<unsigned char>(t[0])) && t[0] != '_') return error(198);
        fn_option o;
        o.word = t;
        char* p = wheretok();
        if (*p == '(') {
            int depth = 0;
            char* q = p;
            for (; *q; ++q) {
                if (*q == '(') ++depth;
                else if (*q == ')' && --depth == 0) break;
            }
            if (!*q) return error(198);
            o.hasarg = true;
            o.arg.assign(p + 1, q);
            settok(q + 1);
        }
        opts.push_back(o);
    }
}

// Takes the option abbreviating name; 1 when found (the "no" form gives 0 through *no).
fn_option* take_option(std::vector<fn_option>& opts, const char* name, int minlen, bool wantarg)
{
    for (auto& o : opts)
        if (!o.taken && o.hasarg == wantarg && cmdcmp(o.word.c_str(), name, minlen)) {
            o.taken = true;
            return &o;
        }
    return nullptr;
}

// Finds the switch name (1), its "no" form (0), or neither (dflt).
int switch_option(std::vector<fn_option>& opts, const char* name, int minlen, int dflt)
{
    if (take_option(opts, name, minlen, false)) return 1;
    std::string no = std::string("no") + name;
    if (take_option(opts, no.c_str(), minlen + 2, false)) return 0;
    return dflt;
}

// The first option nobody asked for: "option <word> not allowed", 198.
int check_options(const std::vector<fn_option>& opts)
{
    for (const auto& o : opts) {
        if (o.taken) continue;
        outlev_guard lev(3);
        spout21("option ");
        spout21(o.word.c_str());
        spout21(o.hasarg ? "() not allowed" : " not allowed");
        newline();
        return 198;
    }
    return 0;
}

// A variable name allowing abbreviations; the variable number or minus the return code.
int lookup_var(const char* name)
{
    if (!*name) return -error(198);
    return genfindvar(name);
}

// ---- variable attributes, environment, temporary names, sort keys -----------------------------

int attr_fcn(char* buf, int which)   // 0 type, 1 format, 2 value label, 3 variable label
{
    std::string name;
    if (which >= 2) {
        const char* t = gettok(prsevar);
        if (!cmdcmp(t, "label", 1)) return notalow(t);
        name = gettok(prsestd);
    } else {
        name = gettok(prsevar);
    }
    int v = lookup_var(name.c_str());
    if (v < 0) return -v;
    if (int rc = eol101()) return rc;
    switch (which) {
    case 0: put(buf, exvtype(typlist[v - 1])); break;
    case 1: put(buf, fmtlist[v - 1]); break;
    case 2: put(buf, lbllist[v - 1]); break;
    default: getvarlabshort(v, buf, varlabmax + 1); break;
    }
    return 0;
}

int env_fcn(char* buf)
{
    std::string name = gettok(prsevar);
    if (name.empty()) return error(198);
    if (int rc = eol101()) return rc;
    const char* v = std::getenv(name.c_str());
    if (!v) return 0;
    size_t n = std::strlen(v);
    if (n >= static_cast<size_t>(macrolen)) n = macrolen - 2;
    std::memcpy(buf, v, n);
    buf[n] = '\0';
    return 0;
}

int sortedby_fcn(char* buf)
{
    if (int rc = eol198()) return rc;
    std::string out;
    for (int k = 0; srtlist[k] != 0; ++k) {
        const char* nm = varlist[srtlist[k] - 1];
        size_t add = std::strlen(nm) + (out.empty() ? 0 : 1);
        if (out.size() + add >= static_cast<size_t>(macrolen)) break;
        if (!out.empty()) out += ' ';
        out += nm;
    }
    put(buf, out);
    return 0;
}

// ---- word -------------------------------------------------------------------------------------

int word_fcn(char* buf)
{
    scratch_buf w;
    if (!w.p) return 9710;
    const char* t = gettok(prsestd);
    if (std::strcmp(t, "count") == 0) {
        int n = 0;
        while (*gettoklong(w.p, " ", 0)) ++n;
        putint(buf, n);
        return 0;
    }
    int k;
    if (cnvstoi(t, &k) != 0 || k <= 0) return error(198);
    if (std::strcmp(gettok(prsestd), "of") != 0) return error(198);
    for (int i = 1;; ++i) {
        const char* wd = gettoklong(w.p, " ", 0);
        if (!*wd) return 0;
        if (i == k) {
            put(buf, wd[0] == '"' ? wd + 1 : wd);
            return 0;
        }
    }
}

// ---- value labels -------------------------------------------------------------------------------

int label_fcn(char* buf)
{
    std::string lblname;
    const char* t = gettok(prsestd);
    if (std::strcmp(t, "(") == 0) {
        std::string vn = gettok(prsevar);
        int v = lookup_var(vn.c_str());
        if (v < 0) return -v;
        if (std::strcmp(gettok(prsestd), ")") != 0) return error(198);
        lblname = lbllist[v - 1];
    } else {
        lblname = t;
        if (int rc = chkname(lblname.c_str(), 1)) return rc;
    }
    const value_label_table* tab = lblname.empty() ? nullptr : vlfind(lblname.c_str());
    std::string value = gettok(prsenum);
    if (value == "maxlength") {
        if (int rc = eol101()) return rc;
        putint(buf, tab ? vlmaxlen(tab) : 0);
        return 0;
    }
    int len = macrolen - 1;
    t = gettok(prsenum);
    if (*t && std::strcmp(t, ",") != 0) {
        if (cnvstoi(t, &len) != 0 || len < 0 || len > macrolen - 1) return error(198);
    } else {
        ungettok();
    }
    std::vector<fn_option> opts;
    if (int rc = read_options(opts)) return rc;
    bool strict = take_option(opts, "strict", 1, false) != nullptr;
    if (int rc = check_options(opts)) return rc;
    double z;
    if (value.empty() || cnvstoz(value.c_str(), &z, 1) != 0) return error(198);
    if (z != misval && tab && vlfindzval(tab, z, buf, macrolen)) {
        if (static_cast<int>(std::strlen(buf)) > len) buf[len] = '\0';
        rtrim(buf);
        return 0;
    }
    buf[0] = '\0';
    if (!strict) put(buf, value);
    return 0;
}

// ---- regular expressions -----------------------------------------------------------------------
// The last compiled expression and its text, and the string of the last regexmatch (the
// subexpression pointers point into it, so it is never changed while retained).
struct regex_state {
    regexp_program* prog = nullptr;
    std::string text;
    std::string subject;
    bool have_subject = false;
};
regex_state rx;

// Compiles pattern unless it is the last expression; 0 or 909 after the engine's message.
int rx_compile(const char* pattern)
{
    if (rx.prog && rx.text == pattern) return 0;
    std::free(rx.prog);
    rx.prog = nullptr;
    rx.text.clear();
    rx.have_subject = false;
    rx.prog = nxregcomp(pattern);
    if (!rx.prog) return error(909);
    rx.text = pattern;
    return 0;
}

// Reads one argument given as a quoted string; false when there is none.
bool rx_arg(char* w, std::string& out)
{
    const char* t = gettoklong(w, prsestd, 0);
    if (!*t) return false;
    out = t + 1;
    return true;
}

int regexmatch_fcn(char* buf)
{
    scratch_buf w;
    if (!w.p) return 9710;
    std::string s, re;
    if (!rx_arg(w.p, s) || !rx_arg(w.p, re)) return error(198);
    if (*gettoklong(w.p, prsestd, 0)) return error(198);
    if (int rc = rx_compile(re.c_str())) return rc;
    rx.subject = s;
    rx.have_subject = true;
    put(buf, nxregexec(rx.prog, rx.subject.c_str()) ? "1" : "0");
    return 0;
}

int regexreplace_fcn(char* buf)
{
    scratch_buf w;
    if (!w.p) return 9710;
    std::string s, re, rep;
    if (!rx_arg(w.p, s) || !rx_arg(w.p, re) || !rx_arg(w.p, rep)) return error(198);
    long long count = 1;
    const char* t = gettok(prsenum);
    if (*t) {
        double z;
        if (cnvstoz(t, &z, 0) != 0 || z != static_cast<double>(static_cast<long long>(z))) return error(198);
        count = static_cast<long long>(z);
        if (int rc = eol198()) return rc;
    }
    if (int rc = rx_compile(re.c_str())) return rc;
    rx.have_subject = false;
    rx.subject.clear();
    if (count == 0) {
        c_outlev = 1;
        spout21("Setting count to zero prevents all substitutions.  Original string will be returned.");
        newline();
        put(buf, s);
        return 0;
    }
    const size_t limit = static_cast<size_t>(macrolen - 2);
    std::string out;
    const char* base = s.c_str();
    const char* pos = base;
    const char* end = base + s.size();
    long long done = 0;
    int rc = 0;
    auto append = [&](const char* a, size_t n) {
        if (out.size() + n > limit) return false;
        out.append(a, n);
        return true;
    };
    while (pos < end && (count < 0 || done < count) && nxregexec(rx.prog, pos)) {
        const char* ms = rx.prog->subexp_start[0];
        const char* me = rx.prog->subexp_end[0];
        if (!append(pos, static_cast<size_t>(ms - pos)) || !append(rep.data(), rep.size())) {
            rc = error(136);
            break;
        }
        ++done;
        pos = me;
        // An empty match would be found again at the same place: step over one character.
        if (me == ms && pos < end) {
            if (!append(pos, 1)) {
                rc = error(136);
                break;
            }
            ++pos;
        }
    }
    if (rc == 0) {
        if (done == 0) out = s;
        else if (pos > base && !append(pos, static_cast<size_t>(end - pos))) rc = error(136);
    }
    put(buf, out);
    return rc;
}

int regexsubexp_fcn(char* buf)
{
    if (!rx.have_subject || !rx.prog) {
        c_outlev = 3;
        spout21("a regular expression match function must be executed prior to retrieving a subexpression");
        newline();
        return required("regex");
    }
    const char* t = gettok(prsenum);
    int k;
    if (cnvstoi(t, &k) != 0) return error(198);
    if (int rc = eol198()) return rc;
    if (k < 0 || k > 9 || !rx.prog->subexp_start[k] || !rx.prog->subexp_end[k]) {
        c_outlev = 3;
        spout21("subexpression out of range");
        newline();
        return error(125);
    }
    std::string m(rx.prog->subexp_start[k], rx.prog->subexp_end[k]);
    put(buf, m);
    return 0;
}

// ---- subinstr -----------------------------------------------------------------------------------

int subinstr_fcn(char* buf)
{
    char key[40];
    if (int rc = getmacroname(key)) return rc;
    char from[504], to[504];
    if (int rc = getqstr(from)) return rc;
    if (int rc = getqstr(to)) return rc;
    std::vector<fn_option> opts;
    if (int rc = read_options(opts)) return rc;
    bool all = take_option(opts, "all", 3, false) != nullptr;
    bool word = take_option(opts, "word", 1, false) != nullptr;
    std::string countkey;
    if (fn_option* o = take_option(opts, "count", 1, true)) {
        char k[40];
        int rc;
        {
            tok_borrow borrowed;
            std::string arg = o->arg;
            settok(arg.data());
            rc = getmacroname(k);
            if (rc == 0 && *gettok(prsestd)) rc = error(198);
        }
        if (rc) return rc;
        countkey = k;
    }
    if (int rc = check_options(opts)) return rc;
    if (!from[0]) return error(198);
    char* src = allocmacro();
    if (!src) return 9710;
    macuse(key, src);
    const size_t fl = std::strlen(from), tl = std::strlen(to);
    std::string out;
    int n = 0;
    const char* p = src;
    const char* end = src + std::strlen(src);
    int rc = 0;
    while (*p) {
        const char* hit = std::strstr(p, from);
        if (word) {
            while (hit) {
                bool left = hit == src || hit[-1] == ' ';
                bool right = hit + fl == end || hit[fl] == ' ';
                if (left && right) break;
                hit = std::strstr(hit + 1, from);
            }
        }
        if (!hit) break;
        out.append(p, hit);
        out.append(to, tl);
        ++n;
        p = hit + fl;
        if (out.size() + static_cast<size_t>(end - p) >= static_cast<size_t>(macrolen)) {
            rc = error(1000);
            break;
        }
        if (!all) break;
    }
    if (rc == 0) {
        out.append(p, end);
        put(buf, out);
        if (!countkey.empty()) {
            char num[16];
            std::snprintf(num, sizeof num, "%d", n);
            if (macresave(countkey.c_str(), num)) rc = 950;
        }
    }
    freechar(src);
    return rc;
}

// ---- piece --------------------------------------------------------------------------------------

int piece_fcn(char* buf)
{
    int piece, width;
    if (cnvstoi(gettok(prsenum), &piece) != 0 || piece < 1 || piece > macrolen) return error(198);
    if (cnvstoi(gettok(prsenum), &width) != 0 || width < 2 || width > macrolen) return error(198);
    if (std::strcmp(gettok(prsestd), "of") != 0) return error(198);
    char *s, *e, *rest;
    if (parse_quoted_string(wheretok(), &s, &e, &rest)) return error(198);
    std::string text(s, e);
    settok(rest);
    std::vector<fn_option> opts;
    if (int rc = read_options(opts)) return rc;
    bool brk = switch_option(opts, "break", 1, 1) != 0;
    if (int rc = check_options(opts)) return rc;
    // Lines of at most width characters broken at blanks; leading blanks of a line skipped.
    size_t pos = 0;
    const size_t n = text.size(), w = static_cast<size_t>(width);
    for (int k = 1;; ++k) {
        while (pos < n && text[pos] == ' ') ++pos;
        if (pos >= n) return 0;
        size_t stop;
        if (n - pos <= w) {
            stop = n;
        } else if (text[pos + w] == ' ') {
            stop = pos + w;
        } else {
            size_t b = text.rfind(' ', pos + w - 1);
            if (b != std::string::npos && b > pos) stop = b;
            else if (brk) stop = pos + w;
            else {
                stop = text.find(' ', pos);
                if (stop == std::string::npos) stop = n;
            }
        }
        if (k == piece) {
            size_t last = stop;
            while (last > pos && text[last - 1] == ' ') --last;
            put(buf, text.substr(pos, last - pos));
            return 0;
        }
        pos = stop;
    }
}

// ---- dir ----------------------------------------------------------------------------------------

std::string unquoted(const char* t) { return t[0] == '"' ? std::string(t + 1) : std::string(t); }

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int dir_fcn(char* buf)
{
    std::string dir = unquoted(gettok(prsestd));
    if (dir.empty() || dir.size() > 498) return error(198);
    const char* t = gettok(prsestd);
    int kind;
    if (cmdcmp(t, "files", 4)) kind = 1;
    else if (cmdcmp(t, "dirs", 3)) kind = 2;
    else if (std::strcmp(t, "other") == 0) kind = 3;
    else return error(198);
    std::string pat = unquoted(gettok(prsestd));
    if (pat.empty() || pat.size() >= 499) return error(198);
    std::vector<fn_option> opts;
    if (int rc = read_options(opts)) return rc;
    bool fail = switch_option(opts, "fail", 4, 1) != 0;
    bool respectcase = take_option(opts, "respectcase", 7, false) != nullptr;
    if (int rc = check_options(opts)) return rc;
    dir_listing dl;
    if (nx_dir_open(&dl, dir.c_str())) {
        c_outlev = 3;
        spout21("directory ");
        spout21(dir.c_str());
        spout21(" not found");
        newline();
        return 601;
    }
    // Without respectcase the pattern ignores case, as a folder of a case-blind file system would.
    const std::string p = respectcase ? pat : lower(pat);
    std::string out;
    dir_entry ent;
    int rc = 0;
    while (nx_dir_next(&dl, kind == 3 ? -1 : kind, &ent) == 0) {
        if (kind == 3 && ent.kind != 3) continue;
        std::string nm = respectcase ? std::string(ent.name) : lower(ent.name);
        if (!matchfcn(nm.c_str(), static_cast<int>(nm.size()), p.c_str(), static_cast<int>(p.size())))
            continue;
        bool compound = std::strchr(ent.name, '"') != nullptr;
        size_t need = std::strlen(ent.name) + (compound ? 4 : 2) + (out.empty() ? 0 : 1) + 1;
        if (out.size() + need > static_cast<size_t>(macrolen)) {
            if (fail) {
                c_outlev = 3;
                spout21("too many filenames");
                newline();
                rc = 134;
            }
            break;
        }
        if (!out.empty()) out += ' ';
        out += compound ? "`\"" : "\"";
        out += ent.name;
        out += compound ? "\"'" : "\"";
    }
    nx_dir_close(&dl);
    if (rc) return rc;
    put(buf, out);
    return 0;
}

// ---- properties, pwd, tsnorm, stored results, length, copy, permname, constraint, all ---------

int properties_fcn(char* buf)
{
    std::string name = gettok(prsestd);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (int rc = eol198()) return rc;
    if (const char* full = findbuiltin(name.c_str())) {
        std::string f = full;
        if (f == "_regress" || f == "_probit" || f == "_oprobit") put(buf, "svy");
        else if (f == "_logit" || f == "_ologit") put(buf, "or svy");
        else if (f == "_mlogit") put(buf, "rrr svy");
        return 0;
    }
    const char* props = pgmproperties(name.c_str());
    if (!props) {
        char saved[33];
        std::memcpy(saved, cmd, sizeof saved);
        nxccpy(cmd, name.c_str(), sizeof cmd);
        int rc = autoload("ado", 1);
        std::memcpy(cmd, saved, sizeof saved);
        if (rc) return rc;
        props = pgmproperties(name.c_str());
    }
    if (!props) return gnrnotfound(name.c_str());
    put(buf, props);
    return 0;
}

int pwd_fcn(char* buf)
{
    if (int rc = eol198()) return rc;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
    size_t n = std::strlen(cwd);
    if (n > 1 && cwd[n - 1] == '/') cwd[n - 1] = '\0';
    put(buf, cwd);
    return 0;
}

int tsnorm_fcn(char* buf)
{
    const char* t = gettok(prsestd2);
    if (!*t) return 0;
    std::string arg = unquoted(t);
    std::vector<fn_option> opts;
    if (int rc = read_options(opts)) return rc;
    bool varname = take_option(opts, "varname", 1, false) != nullptr;
    if (int rc = check_options(opts)) return rc;
    if (!varname) {
        ts_recipe r;
        if (int rc = rcpnormalize(&r, arg.c_str())) return rc;
        put(buf, rcpstr(&r, 0));
        return 0;
    }
    char op[504], name[504];
    if (int rc = rcpparsevar(op, name, arg.c_str())) return rc;
    std::string out = op;
    if (!out.empty()) out += '.';
    out += name;
    put(buf, out);
    return 0;
}

int retnames_fcn(char* buf, int rclass)
{
    if (std::strcmp(gettok(prsestd), "(") != 0) return error(198);
    const char* t = gettok(prsestd);
    int kind;
    if (std::strcmp(t, "scalars") == 0) kind = 1;
    else if (std::strcmp(t, "macros") == 0) kind = 2;
    else if (std::strcmp(t, "matrices") == 0) kind = 3;
    else if (std::strcmp(t, "functions") == 0) kind = 4;
    else return error(198);
    if (std::strcmp(gettok(prsestd), ")") != 0) return error(198);
    if (int rc = eol198()) return rc;
    return retvals_dir(rclass, kind, buf);
}

int length_copy_fcn(char* buf, bool length)
{
    char key[40];
    if (int rc = getmacroname(key)) return rc;
    if (int rc = eol198()) return rc;
    int len = 0;
    const char* v = macfind(key, &len);
    if (length) putint(buf, v ? static_cast<long long>(std::strlen(v)) : 0);
    else put(buf, v ? v : "");
    return 0;
}

int permname_fcn(char* buf)
{
    std::string name = gettok(prsestd);
    if (name.size() > 32) name.resize(32);
    std::vector<fn_option> opts;
    if (int rc = read_options(opts)) return rc;
    int length = 32;
    if (fn_option* o = take_option(opts, "length", 1, true)) {
        if (cnvstoi(o->arg.c_str(), &length) != 0) return error(198);
        if (int rc = chkrange("length", length, 8, 32)) return rc;
    }
    if (int rc = check_options(opts)) return rc;
    if (static_cast<int>(name.size()) > length) name.resize(length);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    // The quiet lookup gives nvar + 1 for a name no variable has.
    int k = nexum_findvar(name.c_str(), 10, 1);
    if (k < 0) return -k;
    if (k == nvar + 1) {
        put(buf, name);
        return 0;
    }
    for (int s = 1; s <= 99999; ++s) {
        std::string suf = std::to_string(s);
        int keep = length - static_cast<int>(suf.size());
        if (keep > static_cast<int>(name.size())) keep = static_cast<int>(name.size());
        if (keep <= 0) break;
        std::string cand = name.substr(0, keep) + suf;
        if (nexum_findvar(cand.c_str(), 10, 1) == nvar + 1) {
            put(buf, cand);
            return 0;
        }
    }
    return error(110);
}

constexpr int type_constraint = 13, type_global = 2, type_matrix = 9, type_scalar = 15;

int constraint_fcn(char* buf)
{
    std::string t = gettok(prsestd);
    if (int rc = eol198()) return rc;
    if (t == "dir") {
        std::string out;
        char name[33];
        int len;
        for (void* b = dmnext(nullptr, name, type_constraint, &len); b; b = dmnext(b, name, type_constraint, &len)) {
            if (poll_break()) return 1;
            size_t add = std::strlen(name) + (out.empty() ? 0 : 1);
            if (out.size() + add >= static_cast<size_t>(macrolen)) break;
            if (!out.empty()) out += ' ';
            out += name;
        }
        put(buf, out);
        return 0;
    }
    int n;
    if (cnvstoi(t.c_str(), &n) != 0 || n < 0) return error(198);
    char name[16];
    std::snprintf(name, sizeof name, "%d", n);
    if (const char* text = static_cast<const char*>(dmfind(name, type_constraint, nullptr))) put(buf, text);
    return 0;
}

int all_fcn(char* buf)
{
    std::string t = gettok(prsestd);
    int type;
    int numeric = -1;   // scalars of one kind only: 1 numeric, 0 string
    if (t == "globals") type = type_global;
    else if (t == "scalars") type = type_scalar;
    else if (t == "matrices") type = type_matrix;
    else if ((t == "numeric" || t == "string") && vernum >= 820) {
        if (std::strcmp(gettok(prsestd), "scalars") != 0) return error(198);
        type = type_scalar;
        numeric = t == "numeric";
    } else {
        return error(198);
    }
    std::string pat;
    bool haspat = false;
    const char* p = gettok(prsestd);
    if (*p) {
        if (p[0] != '"' || std::strlen(p + 1) > 245) return error(198);
        pat = p + 1;
        haspat = true;
        if (int rc = eol198()) return rc;
    }
    std::string out;
    char name[33];
    int len;
    for (void* b = dmnext(nullptr, name, type, &len); b; b = dmnext(b, name, type, &len)) {
        if (numeric >= 0 && scalar_is_string(b) == (numeric == 1)) continue;
        size_t nl = std::strlen(name);
        if (haspat && !matchfcn(name, static_cast<int>(nl), pat.c_str(), static_cast<int>(pat.size()))) continue;
        if (out.size() + nl + 1 >= static_cast<size_t>(macrolen)) break;
        if (!out.empty()) out += ' ';
        out += name;
    }
    put(buf, out);
    return 0;
}

int sysdir_fcn(char* buf)
{
    const char* t = gettok(prsefls);
    std::string arg = unquoted(t);
    if (arg.size() > 498) return error(198);
    if (int rc = eol198()) return rc;
    char path[1024];
    nxccpy(path, arg.c_str(), 499);
    mapdirname(path);
    put(buf, path);
    return 0;
}

int adosubdir_fcn(char* buf)
{
    std::string f = unquoted(gettok(prsefls));
    if (f.empty() || f.size() > 498) return error(198);
    if (int rc = eol198()) return rc;
    char out[504];
    pathgetadosubdir(f.c_str(), out);
    put(buf, out);
    return 0;
}

int data_fcn(char* buf)
{
    if (!cmdcmp(gettok(prsestd), "label", 1)) return error(198);
    if (int rc = eol198()) return rc;
    put(buf, datalbl);
    return 0;
}

int tmp_fcn(char* buf, bool var)
{
    if (int rc = eol198()) return rc;
    char name[504];
    if (var) mktmpvn(name);
    else mktmpfn(name);
    put(buf, name);
    return 0;
}

int display_fcn(char* buf)
{
    buf[0] = '\0';
    return displaycmd(buf);
}

// ---- the dispatch table -------------------------------------------------------------------------

// Functions that take no variant, and the variants of those that do.
template <int (*F)(char*)> int a0(char* buf, int) { return F(buf); }
int tmp_row(char* buf, int var) { return tmp_fcn(buf, var != 0); }
int length_copy_row(char* buf, int length) { return length_copy_fcn(buf, length != 0); }
int rownames_row(char* buf, int kind) { return matrownames(buf, 0, kind); }   // kind: 0 eq, 1 names, 2 full
int colnames_row(char* buf, int kind) { return matrownames(buf, 1, kind); }
int dirsep_fcn(char* buf)
{
    if (int rc = eol198()) return rc;
    put(buf, "/");
    return 0;
}

// One row per function word. Order is meaning: the first row that the typed word abbreviates
// wins, and a row refused by its version gate answers "not allowed" without looking further.
struct fn_row {
    const char* word;
    int minlen;                   // 0: must be typed in full
    int (*fn)(char*, int);
    int arg;                      // the variant handed to fn
    int belowver = 0;             // accepted only when vernum < belowver (0: always)
    bool keep_on_error = false;   // a failing fn leaves its partial result in the buffer
};

const fn_row fn_table[] = {
    {"type", 1, attr_fcn, 0},
    {"format", 1, attr_fcn, 1},
    {"value", 3, attr_fcn, 2},
    {"variable", 3, attr_fcn, 3},
    {"environment", 3, a0<env_fcn>, 0},
    {"tempvar", 5, tmp_row, 1},
    {"tempfile", 5, tmp_row, 0},
    {"rownames", 4, rownames_row, 1},
    {"colnames", 4, colnames_row, 1},
    {"roweq", 4, rownames_row, 0},
    {"coleq", 4, colnames_row, 0},
    {"rowfullnames", 4, rownames_row, 2},
    {"colfullnames", 4, colnames_row, 2},
    {"sortedby", 4, a0<sortedby_fcn>, 0},
    {"display", 2, a0<display_fcn>, 0},
    {"word", 4, a0<word_fcn>, 0},
    {"char", 4, a0<charfcn>, 0},
    {"label", 3, a0<label_fcn>, 0},
    {"regexmatch", 5, a0<regexmatch_fcn>, 0},
    {"regexreplace", 6, a0<regexreplace_fcn>, 0, 0, true},
    {"regexsubexp", 6, a0<regexsubexp_fcn>, 0},
    {"list", 4, a0<maclistfcn>, 0},
    {"set", 3, a0<macsetfcn>, 0},
    {"log", 3, a0<maclogfcn>, 0, 700},
    {"subinstr", 8, a0<subinstr_fcn>, 0},
    {"sysdir", 6, a0<sysdir_fcn>, 0},
    {"piece", 0, a0<piece_fcn>, 0},
    {"data", 0, a0<data_fcn>, 0},
    {"dir", 0, a0<dir_fcn>, 0},
    {"adosubdir", 0, a0<adosubdir_fcn>, 0},
    {"properties", 0, a0<properties_fcn>, 0},
    {"pwd", 0, a0<pwd_fcn>, 0},
    {"dirsep", 0, a0<dirsep_fcn>, 0},
    {"tsnorm", 0, a0<tsnorm_fcn>, 0},
    {"e", 0, retnames_fcn, 5},
    {"r", 0, retnames_fcn, 3},
    {"s", 0, retnames_fcn, 6},
    {"length", 0, length_copy_row, 1},
    {"permname", 0, a0<permname_fcn>, 0},
    {"constraint", 0, a0<constraint_fcn>, 0},
    {"all", 0, a0<all_fcn>, 0},
    {"copy", 0, length_copy_row, 0},
};

// The rows of the subsystems above the interpreter, tried after the interpreter's own.
std::vector<macro_function_row>& added_rows()
{
    static std::vector<macro_function_row> rows;
    return rows;
}

}  // namespace

void add_macro_functions(std::span<const macro_function_row> rows)
{
    added_rows().insert(added_rows().end(), rows.begin(), rows.end());
}

int macexfcn(char* buf)
{
    buf[0] = '\0';
    std::string word = gettok(prsestd);
    for (const fn_row& f : fn_table) {
        bool hit = f.minlen ? cmdcmp(word.c_str(), f.word, f.minlen) : word == f.word;
        if (!hit) continue;
        if (f.belowver && vernum >= f.belowver) break;
        int rc = f.fn(buf, f.arg);
        if (rc && !f.keep_on_error) buf[0] = '\0';
        return rc;
    }
    for (const macro_function_row& f : added_rows()) {
        if (word != f.word) continue;
        int rc = f.fn(buf);
        if (rc) buf[0] = '\0';
        return rc;
    }
    return notalow(word.c_str());
}
