// lumo/compiler/utility.cpp: the command-language commands that list, drop, rename and clear
// Lumo's objects (lumo_drop, lumo_rename, lumo_describe, lumo_which, lumo_clear, lumo_memory),
// with the shared parser of lists of Lumo names. Each handler reads and checks its whole line
// before it changes anything.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/registry.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace {

const char listdelims[] = " ,";

// A list of Lumo objects named on the command line.
struct name_list {
    bool required = false;  // an empty list is an error
    bool nofcns = false;    // functions not allowed
    bool nomats = false;    // matrices not allowed
    size_t cap = 0;
    std::vector<lumo_matrix*> items;
    bool seen = false;
};

int errline(const std::string& text, int rc)
{
    spouterr(text.c_str());
    newline();
    return rc;
}

int mparseinit(name_list& l)
{
    l.cap = size_t(mo_cnt()) + 1000;
    try {
        l.items.reserve(std::min<size_t>(l.cap, 4096));
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return 0;
}

int addkey(name_list& l, lumo_matrix* x)
{
    if (l.items.size() >= l.cap) return errline("too many list elements", 1000);
    if (std::find(l.items.begin(), l.items.end(), x) == l.items.end()) l.items.push_back(x);
    return 0;
}

bool publicfcn(const lumo_function* f) { return f->name[0] && !f->adoprivate; }

int expandlist(name_list& l, const std::string& prefix, bool fcns)
{
    if (fcns) {
        for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f))
            if (publicfcn(f) && std::strncmp(f->name, prefix.c_str(), prefix.size()) == 0)
                if (int rc = addkey(l, f)) return rc;
    } else {
        for (lumo_matrix* x = mo_nextmat(nullptr); x; x = mo_nextmat(x))
            if (m_isvisible(x) && std::strncmp(x->name, prefix.c_str(), prefix.size()) == 0)
                if (int rc = addkey(l, x)) return rc;
    }
    return 0;
}

int keyel(name_list& l, std::string el)
{
    bool fcn = false;
    if (!el.empty() && el.back() == ')') {
        if (el.size() < 2 || el[el.size() - 2] != '(') return experr(el.c_str(), 1, "list element", 0);
        fcn = true;
        el.resize(el.size() - 2);
    }
    if (fcn && l.nofcns) return errline("functions not allowed", 198);
    if (!fcn && l.nomats) return errline("matrices not allowed", 198);
    if (!el.empty() && el.back() == '*') return expandlist(l, el.substr(0, el.size() - 1), fcn);
    const char* sep = fcn ? "() " : " ";
    if (chkname(el.c_str(), 0)) return errline(el + sep + "found where name expected", 198);
    lumo_matrix* x = fcn ? mo_findfcn(el.c_str(), "") : findlvl0mat(el.c_str());
    if (!x) return errline(el + sep + "not found", 111);
    return addkey(l, x);
}

// Reads the elements up to the end of the line or a comma (left for the options).
int keylist(name_list& l)
{
    for (;;) {
        const char* t = gettok(listdelims);
        if (!*t) break;
        if (std::strcmp(t, ",") == 0) {
            ungettok();
            break;
        }
        l.seen = true;
        if (int rc = keyel(l, t)) return rc;
    }
    if (l.seen) return 0;
    if (l.required) return errline("name(s) required", 198);
    if (!l.nomats)
        for (lumo_matrix* x = mo_nextmat(nullptr); x; x = mo_nextmat(x))
            if (m_isvisible(x))
                if (int rc = addkey(l, x)) return rc;
    if (!l.nofcns)
        for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f))
            if (publicfcn(f))
                if (int rc = addkey(l, f)) return rc;
    return 0;
}

int mparse(name_list& l)
{
    noptn = 0;
    l.items.clear();
    l.seen = false;
    if (int rc = keylist(l)) return rc;
    int rc = readoptions();
    if (rc > 0) return rc;
    if (rc < 0 || *gettok(prsestd)) return error(198);
    return 0;
}

// ---- lumo_describe --------------------------------------------------------------------------

std::string commas(uint64_t v)
{
    std::string s = std::to_string(v);
    for (int at = int(s.size()) - 3; at > 0; at -= 3) s.insert(size_t(at), ",");
    return s;
}

std::string rjust(const std::string& s, size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

const char* orgword(int org)
{
    switch (org) {
    case 0: return "matrix";
    case 1: return "scalar";
    case 2: return "vector";
    case 3: return "rowvector";
    case 4: return "colvector";
    default: return "?";
    }
}

std::string fgettype(const lumo_function* f)
{
    std::string s = f->viewkind ? "auto " : "";
    if (f->eltype == 5) return s + "void";
    return s + fcneltypestr(uint8_t(f->cols)) + " " + orgword(f->eltype);
}

std::string mgettype(const lumo_matrix* x)
{
    std::string s = m_isglobal(x) ? "" : "local ";
    s += mateltypestr(x->eltype);
    s += " ";
    if (x->rows == 1 && x->cols == 1) return s + "scalar";
    if (x->rows == 1) return s + "rowvector";
    if (x->cols == 1) return s + "colvector";
    return s + "matrix";
}

std::string spout_sfx(const lumo_matrix* x)
{
    if (mo_type(x) == mo_function_type) return "()";
    char b[48] = "";
    if (x->rows == 1 && x->cols == 1) return "";
    if (x->rows == 1)
        std::snprintf(b, sizeof b, "[%d]", x->cols);
    else if (x->cols == 1)
        std::snprintf(b, sizeof b, "[%d]", x->rows);
    else
        std::snprintf(b, sizeof b, "[%d,%d]", x->rows, x->cols);
    return b;
}

void deschdr(bool linkcount)
{
    outlev_guard lev(1);
    newline();
    spout21(linkcount ? "      linkcnt   type                        name and extent\n"
                      : "      # bytes   type                        name and extent\n");
    spoutvml("{hline 79}\n");
}

void descftr()
{
    outlev_guard lev(1);
    spoutvml("{hline 79}\n");
}

// One kind of object of the list, sorted by name.
int ppdescuu(const name_list& l, int type, bool all, bool linkcount)
{
    std::vector<lumo_matrix*> v;
    for (lumo_matrix* x : l.items)
        if (mo_type(x) == type && (type != mo_function_type || all || !x->viewkind)) v.push_back(x);
    std::sort(v.begin(), v.end(), [](const lumo_matrix* a, const lumo_matrix* b) {
        return std::strcmp(a->name, b->name) < 0;
    });
    for (lumo_matrix* x : v) {
        if (poll_break()) return 1;
        char num[32];
        if (linkcount)
            std::snprintf(num, sizeof num, "%13d", x->cnt);
        else
            std::snprintf(num, sizeof num, "%s", rjust(commas(m_objsize(x)), 13).c_str());
        std::string type_text = type == mo_function_type ? fgettype(x) : mgettype(x);
        {
            outlev_guard lev(0);
            spout21(num);
        }
        {
            outlev_guard lev(1);
            spout21("   ");
            spout21(type_text.c_str());
            spout21(std::string(type_text.size() < 28 ? 28 - type_text.size() : 1, ' ').c_str());
        }
        {
            outlev_guard lev(0);
            spout21(x->name);
        }
        outlev_guard lev(1);
        spout21(spout_sfx(x).c_str());
        newline();
    }
    return 0;
}

int lumodesc_u(const name_list& l, bool detail, bool all, bool linkcount)
{
    deschdr(linkcount);
    if (ppdescuu(l, mo_function_type, all, linkcount) || ppdescuu(l, mo_matrix_type, all, linkcount))
        return stopflag ? stopflag : 1;
    descftr();
    if (detail) {
        lumo_rpt r;
        mo_rpt(&r);
        char b[96];
        outlev_guard lev(1);
        std::snprintf(b, sizeof b, "bytes:  ttl = %10ld free = %10ld\n", r.bytes_total, r.bytes_free);
        spout21(b);
        std::snprintf(b, sizeof b, "sclrs:  ttl = %10ld free = %10ld\n", r.scalars_total, r.scalars_free);
        spout21(b);
        std::snprintf(b, sizeof b, "keys:   ttl = %10ld free = %10ld\n", r.keys_total, r.keys_free);
        spout21(b);
    }
    return 0;
}

// ---- lumo_memory --------------------------------------------------------------------------

void divline()
{
    outlev_guard lev(1);
    spoutvml("  {hline 51}\n");
}

void line(const char* label, int64_t count, int64_t bytes, bool hascount)
{
    {
        outlev_guard lev(1);
        std::string s = std::string("  ") + label;
        if (s.size() < 23) s.append(23 - s.size(), ' ');
        spout21(s.c_str());
    }
    outlev_guard lev(0);
    std::string s = hascount ? rjust(commas(uint64_t(count)), 9) + "    " : std::string(13, ' ');
    s += rjust(commas(uint64_t(bytes)), 15);
    spout21(s.c_str());
    newline();
}

}  // namespace

int lumo_drop()
{
    name_list l;
    if (int rc = mparseinit(l)) return rc;
    l.required = true;
    if (int rc = mparse(l)) return rc;
    if (int rc = chkopt()) return rc;
    bool inuse = false;
    for (lumo_matrix* x : l.items) {
        if (m_notinuse(x)) continue;
        inuse = true;
        errline(std::string(x->name) + (mo_type(x) == mo_function_type ? "()" : "") + " in use", 0);
    }
    if (inuse) return errline("(nothing dropped)", 310);
    for (lumo_matrix* x : l.items) m_rmobject(x);
    return 0;
}

int lumo_rename()
{
    auto name_expected = [](const char* t) { return experr(*t ? t : "nothing", *t ? 1 : 0, "name", 0); };
    std::string oldname = gettok(prsestd);
    if (oldname.empty()) return name_expected("");
    if (int rc = chkname(oldname.c_str(), 1)) return rc;
    bool fcn = false;
    const char* t = gettok(prsestd);
    if (std::strcmp(t, "(") == 0) {
        t = gettok(prsestd);
        if (std::strcmp(t, ")") != 0) return experr(*t ? t : "nothing", *t ? 1 : 0, ")", 1);
        fcn = true;
        t = gettok(prsestd);
    }
    std::string newname = t;
    if (newname.empty()) return name_expected("");
    if (int rc = chkname(newname.c_str(), 1)) return rc;
    t = gettok(prsestd);
    if (fcn && std::strcmp(t, "(") == 0) {
        t = gettok(prsestd);
        if (std::strcmp(t, ")") != 0) return experr(*t ? t : "nothing", *t ? 1 : 0, ")", 1);
        t = gettok(prsestd);
    } else if (fcn && *t) {
        return experr(t, 1, "(", 1);
    }
    if (*t) return experr(t, 1, "nothing", 0);
    const char* sfx = fcn ? "()" : "";
    lumo_matrix* x = fcn ? mo_findfcn(oldname.c_str(), "") : findlvl0mat(oldname.c_str());
    if (!x) return errline(oldname + sfx + " not found", 111);
    lumo_matrix* y = fcn ? mo_findfcn(newname.c_str(), "") : findlvl0mat(newname.c_str());
    if (y) return errline(newname + sfx + " already exists", 110);
    if (!m_notinuse(x)) return errline(oldname + sfx + " in use", 310);
    if (fcn) {
        mo_renamefcn(x, newname.c_str());
        // A renamed library function is the user's own now: the cache no longer counts it.
        if (x->viewkind && !x->adoprivate) m_albytes -= static_cast<int64_t>(x->size);
        x->viewkind = 0;
    } else {
        m_setname(x, newname.c_str());
    }
    return 0;
}

int lumo_describe()
{
    {
        tok_position at;
        stattok(&at);
        const char* t = gettok(prsestd);
        if (std::strcmp(t, "using") == 0) return lumo_llib_describe();
        resettok(&at);
    }
    name_list l;
    if (int rc = mparseinit(l)) return rc;
    if (int rc = mparse(l)) return rc;
    bool detail = findopt("detail", 6, 0) != 0;
    bool all = findopt("all", 1, 0) != 0;
    bool linkcount = findopt("linkcount", 4, 0) != 0;
    if (int rc = chkopt()) return rc;
    return lumodesc_u(l, detail, all, linkcount);
}

int lumo_which()
{
    std::string name = gettok(prsestd);
    if (name.empty()) return error(198);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    const char* t = gettok(prsestd);
    if (std::strcmp(t, "(") == 0) {
        t = gettok(prsestd);
        if (std::strcmp(t, ")") != 0) return error(198);
    } else {
        ungettok();
    }
    if (int rc = parse_optsonly_afresh()) return rc;
    if (int rc = chkopt()) return rc;
    if (m_findbuiltin(name.c_str()) >= 0) {
        outlev_guard lev(1);
        spout21(("  " + name + "():  built-in\n").c_str());
        return 0;
    }
    std::vector<char> file(4096, '\0');
    if (m_autosearch(name.c_str(), file.data())) {
        outlev_guard lev(1);
        spout21(("  " + name + "():  " + file.data() + "\n").c_str());
        return 0;
    }
    return errline("function " + name + "() not found", 111);
}

int lumo_clear()
{
    if (*gettok(prsestd)) return error(198);
    lumo_clear_u();
    return 0;
}

int lumo_memory()
{
    retval_clear();
    if (*gettok(prsestd)) return error(198);
    lumo_memsum s;
    m_getsum(&s);
    {
        outlev_guard lev(1);
        spout21((std::string(33, ' ') + "#" + std::string(14, ' ') + "bytes\n").c_str());
    }
    divline();
    line("autoloaded functions", s.Nf_al, s.Mf_al, true);
    line("ado functions", s.Nf_ado, s.Mf_ado, true);
    line("defined functions", s.Nf_def, s.Mf_def, true);
    newline();
    line("matrices & scalars", s.Nm, s.Mm, true);
    newline();
    line("overhead", 0, s.Moh, false);
    divline();
    line("total", s.Ntotal, s.Mtotal, true);
    const struct {
        const char* name;
        int64_t v;
    } rs[] = {{"Nf_al", s.Nf_al}, {"Nf_ado", s.Nf_ado}, {"Nf_def", s.Nf_def}, {"Nm", s.Nm},
              {"Ntotal", s.Ntotal}, {"Mf_al", s.Mf_al}, {"Mf_ado", s.Mf_ado}, {"Mf_def", s.Mf_def},
              {"Mm", s.Mm}, {"Moh", s.Moh}, {"Mtotal", s.Mtotal}};
    for (const auto& r : rs)
        if (int rc = retval_set_scalar(r.name, double(r.v))) return rc;
    return 0;
}
