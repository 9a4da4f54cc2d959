// engine/parse/fvlist.cpp: factor-variable varlists: the parser of term lists i(...) with
// factors, bases, continuous variables and interactions, the records it keeps in the store,
// and the dumpfv and testfv diagnostics.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/fv.h"
#include "engine/parse/parse.h"

namespace {

template <class T>
T* newblock(const char* name, int type, size_t n = 1)
{
    void* p = dmadd(name, type, 0, sizeof(T) * n);
    if (p) std::memset(p, 0, sizeof(T) * n);
    return static_cast<T*>(p);
}

int addvarlist(int v, ts_recipe* r = nullptr, int realv = 0)
{
    if (lnvar + 1 >= maxvrl) return error(103);
    varlist_vr[lnvar] = v;
    varlist_rcp[lnvar] = varlist_recipe{r, realv};
    ++lnvar;
    return 0;
}

int addterm(fv_toc* toc, fv_term* t)
{
    if (toc->nterms >= fv_maxterms || toc->nterms + 1 >= maxvrl) return error(103);
    toc->termlist[toc->nterms++] = t;
    return 0;
}

void copyname(char* dst, const char* src)
{
    std::strncpy(dst, src, 32);
    dst[32] = '\0';
}

// Stores a variable term; appendvl 0 when the caller's varlist parse appended the variable.
int save_var(fv_term** out, fv_toc* toc, int var, const char* name, bool listed, bool appendvl = true)
{
    fv_term* old = static_cast<fv_term*>(dmfind0(name, fvt_var));
    if (!old) {
        fv_term* t = newblock<fv_term>(name, fvt_var);
        if (!t) return error(950);
        t->kind = fv_kvar;
        t->varnum = t->realvar = static_cast<int16_t>(var);
        copyname(t->name, name);
        t->info = newblock<fv_varinfo>("fv_varinfo", fvt_varinfo);
        if (!t->info) return error(950);
        if (out) *out = t;
        if (listed) {
            if (int rc = addterm(toc, t)) return rc;
            ++toc->nvars;
        }
        return appendvl ? addvarlist(var) : 0;
    }
    if (!listed && !out) return 0;
    fv_term* t = newblock<fv_term>(name, fvt_var);
    if (!t) return error(950);
    *t = *old;
    if (out) *out = t;
    if (listed) {
        if (int rc = addterm(toc, t)) return rc;
        ++toc->nvars;
        if (appendvl) return addvarlist(var);
    }
    return 0;
}

int save_factor(fv_term** out, fv_toc* toc, const fv_term& term, const fv_factorinfo& info, bool listed)
{
    bool first = dmfind0(term.fname, fvt_factor) == nullptr;
    auto* fi = newblock<fv_factorinfo>("fv_factorinfo", fvt_factorinfo);
    if (!fi) return error(950);
    *fi = info;
    fv_term* t = newblock<fv_term>(term.fname, fvt_factor);
    if (!t) return error(950);
    *t = term;
    t->kind = fv_kfactor;
    t->info = fi;
    if (out) *out = t;
    if (listed) {
        if (int rc = addterm(toc, t)) return rc;
        ++toc->nfactors;
    }
    return first ? addvarlist(t->varnum) : 0;
}

fv_term* new_interaction()
{
    fv_term* t = newblock<fv_term>("fv_interaction", fvt_inter);
    if (!t) return nullptr;
    t->kind = fv_kinter;
    t->info = newblock<fv_interinfo>("fv_interactioninfo", fvt_interinfo);
    return t->info ? t : nullptr;
}

int findvar(const char* name)
{
    int v = nexum_findvar(name, 1, !nexum_varabbrev);
    return v;
}

// The base of a factor, read from the line after its "(".
int getbasecat(int var, fv_factorinfo* fi)
{
    std::string t = gettok(prsenum);
    int n;
    if (t == "freq") {
        fi->basepref = 1;
    } else if (t == "none") {
        fi->basepref = 3;
    } else if (!t.empty() && t[0] == '#') {
        return error(198);
    } else if (!t.empty() && cnvstoi(t.c_str(), &n) == 0) {
        fi->basepref = 2;
        fi->baselevel = n;
    } else {
        std::string text = (!t.empty() && t[0] == '"') ? t.substr(1) : t;
        const char* lbl = lbllist[var - 1];
        if (!lbl[0]) {
            c_outlev = 3;
            std::string m = std::string("variable ") + varlist[var - 1] + " does not have a value label";
            spout21(m.c_str());
            newline();
            return 111;
        }
        value_label_table* vt = vlfind(lbl);
        if (!vt) return gnrnotfound(text.c_str());
        double value;
        if (vlfindtxt(vt, text.c_str(), &value) < 0) {
            c_outlev = 3;
            std::string m = "\"" + text + "\" not found in value label " + lbl;
            spout21(m.c_str());
            newline();
            return 111;
        }
        fi->basepref = 2;
        fi->baselevel = static_cast<int32_t>(value);
    }
    const char* close = gettok(prsenum);
    if (std::strcmp(close, ")") != 0) return notalow(close);
    return 0;
}

// One item of a term list; its first token is tok, starting at start in the line.
struct item {
    bool cont = false;
    int var = 0;
    std::string name;
    fv_factorinfo fi{};
};

int getitem(const std::string& tok, char* start, item* it)
{
    *it = item{};
    if (tok.size() > 2 && (tok[0] == 'c' || tok[0] == 'C') && tok[1] == '(') {
        it->cont = true;
        it->name = tok.substr(2);
        if (it->name.size() > 32) return notalow(it->name.c_str());
        int v = findvar(it->name.c_str());
        if (v < 0) return -v;
        it->var = v;
        const char* close = gettok(prsefvtl);
        if (std::strcmp(close, ")") != 0) return notalow(close);
        return 0;
    }
    size_t paren = tok.find('(');
    it->name = tok.substr(0, paren);
    if (it->name.size() > 32) return notalow(it->name.c_str());
    int v = findvar(it->name.c_str());
    if (v < 0) return -v;
    it->var = v;
    if (paren == std::string::npos) return 0;
    settok(start + paren + 1);
    return getbasecat(v, &it->fi);
}

int store_item(fv_toc* toc, const item& it, bool listed, fv_term** out)
{
    if (it.cont) {
        std::string nm = varlist[it.var - 1];
        return save_var(out, toc, it.var, nm.c_str(), listed);
    }
    fv_term t{};
    t.varnum = static_cast<int16_t>(it.var);
    copyname(t.fname, it.name.c_str());
    return save_factor(out, toc, t, it.fi, listed);
}

int gettermlist(fv_toc* toc)
{
    char* start = lwheretok();
    settok(start + 2);
    const char* t = gettok(prsefvtl);
    if (std::strcmp(t, ")") == 0) return 0;
    ungettok();
    fv_term* inter = nullptr;
    for (;;) {
        std::string tok = gettok(prsefvtl);
        char* tokstart = lwheretok();
        if (tok.empty()) return error(198);
        if (tok == ")") {
            if (inter) return error(198);
            return 0;
        }
        item it;
        if (int rc = getitem(tok, tokstart, &it)) return rc;
        bool joins = std::strcmp(gettok(prsefvtl), "*") == 0;
        if (!joins) ungettok();
        if (!joins && !inter) {
            if (int rc = store_item(toc, it, true, nullptr)) return rc;
            continue;
        }
        if (!inter && !(inter = new_interaction())) return error(950);
        auto* ii = static_cast<fv_interinfo*>(inter->info);
        fv_term* ref = nullptr;
        if (int rc = store_item(toc, it, false, &ref)) return rc;
        int& count = it.cont ? ii->nvars : ii->nfactors;
        if (count >= fv_maxinter) {
            c_outlev = 3;
            spout21("too many terms in interaction");
            newline();
            return 103;
        }
        (it.cont ? ii->vars : ii->factors)[count++] = ref;
        if (!joins) {
            if (int rc = addterm(toc, inter)) return rc;
            ++toc->ninteractions;
            inter = nullptr;
        }
    }
}

bool haswild(const std::string& s) { return s.find_first_of("*?~") != std::string::npos; }

int getvarlistel(fv_toc* toc, const std::string& tok)
{
    if (cvtype(tok.c_str()) || tok == "_skip" || tok.size() > 32) return notalow(tok.c_str());
    char* start = lwheretok();
    if (tok.find('(', 1) != std::string::npos) {
        settok(start);
        gettok(prsestd2);
    }
    int first = lnvar;
    if (tok == "_all") {
        int v = findvar(tok.c_str());
        if (v < 0) return -v;
    }
    if (int rc = ssvlist1()) return rc;
    int added = lnvar - first;
    for (int pos = first; pos < lnvar; ++pos) {
        const varlist_recipe& e = varlist_rcp[pos];
        if (e.rcp) {
            fv_term* t = nullptr;
            const char* nm = fv_realopvarname(e.rcp, e.var);
            std::string name = nm;
            if (int rc = save_var(&t, toc, e.var, name.c_str(), true, false)) return rc;
            t->recipe = e.rcp;
            t->realvar = static_cast<int16_t>(e.var);
            t->varnum = static_cast<int16_t>(e.var);
            continue;
        }
        int v = varlist_vr[pos];
        std::string name = (added == 1 && !haswild(tok) && tok.find('(') == std::string::npos) ? tok : varlist[v - 1];
        if (int rc = save_var(nullptr, toc, v, name.c_str(), true, false)) return rc;
    }
    return 0;
}

int getterms(fv_toc* toc)
{
    lnvar = 0;
    for (;;) {
        std::string t = gettok(prsefv);
        if (t.empty()) return 0;
        if (t == "," || t[0] == '[' || iskey(t.c_str())) {
            ungettok();
            return 0;
        }
        int rc = ((t[0] == 'i' || t[0] == 'I') && t.size() > 1 && t[1] == '(') ? gettermlist(toc)
                                                                                : getvarlistel(toc, t);
        if (rc) return rc;
    }
}

}  // namespace

unsigned char use_fv = 0;

void fv_cleanup()
{
    for (int type = fvt_toc; type <= fvt_ivar; type += 50) dmzap(type);
    parinfo.fvtoc = nullptr;
}

fv_toc* fv_new_toc()
{
    auto* toc = newblock<fv_toc>("fv_toc", fvt_toc);
    if (!toc) return nullptr;
    toc->termlist = newblock<fv_term*>("fv_termlocs", fvt_termlocs, fv_maxterms);
    toc->ivarlocs = newblock<fv_ivar*>("fv_ivarlocs", fvt_ivarlocs, matsize > 0 ? static_cast<size_t>(matsize) : 1);
    if (!toc->termlist || !toc->ivarlocs) return nullptr;
    toc->state = 1;
    return toc;
}

int fvlist()
{
    fv_cleanup();
    recipeheap_next = 0;
    fv_toc* toc = fv_new_toc();
    if (!toc) {
        fv_cleanup();
        return error(950);
    }
    if (int rc = getterms(toc)) {
        fv_cleanup();
        return rc;
    }
    toc->state = 2;
    if (toc->nterms == 0) {
        if (vable == 1) return required("varlist");
    } else {
        vrange = 1;
    }
    parinfo.fvtoc = toc;
    if (recipeheap_next) return rcpxeqinit();
    return 0;
}

// ---- diagnostics ----------------------------------------------------------------------------------

namespace {
void line(int indent, const std::string& text)
{
    std::string s(static_cast<size_t>(indent), ' ');
    s += text;
    spout21(s.c_str());
    newline();
}

std::string fmt(const char* f, int v)
{
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

void dumpfields(int indent, const fv_term* t)
{
    if (t->kind == fv_kvar) {
        line(indent, std::string("     name: ") + t->name);
        line(indent, fmt("   varnum: %d", t->varnum));
    } else if (t->kind == fv_kfactor) {
        auto* fi = static_cast<const fv_factorinfo*>(t->info);
        line(indent, std::string("     name: ") + t->fname);
        line(indent, fmt("   varnum: %d", t->varnum));
        line(indent, fmt(" basepref: %d", fi ? fi->basepref : 0));
        line(indent, fmt("  baseidx: %d", fi ? fi->baselevel : 0));
    }
}
}  // namespace

int dumpfv()
{
    auto* toc = static_cast<fv_toc*>(dmfind0("fv_toc", fvt_toc));
    if (!toc) return gnrnotfound("fv_toc");
    c_outlev = 1;
    line(0, fmt("state: %d", toc->state));
    line(0, fmt("nterms: %d", toc->nterms));
    line(0, std::string(toc->nfactors ? "has" : "does not have") + " factors");
    line(0, std::string(toc->ninteractions ? "has" : "does not have") + " interactions");
    for (int k = 0; k < toc->nterms; ++k) {
        const fv_term* t = toc->termlist[k];
        newline();
        const char* kind = t->kind == fv_kvar      ? "variable"
                           : t->kind == fv_kfactor ? "factor"
                           : t->kind == fv_kinter  ? "interaction"
                                                   : "unknown (BAD!!)";
        line(0, fmt("term %d: ", k) + kind);
        if (t->kind != fv_kinter) {
            dumpfields(8, t);
            continue;
        }
        auto* ii = static_cast<const fv_interinfo*>(t->info);
        line(8, fmt("    nfactors: %d", ii->nfactors));
        for (int f = 0; f < ii->nfactors; ++f) {
            const fv_term* ft = ii->factors[f];
            const char* fk = ft->kind == fv_kfactor ? "factor"
                             : ft->kind == fv_kvar  ? "variable (BAD!!)"
                             : ft->kind == fv_kinter ? "interaction (BAD!!)"
                                                     : "unknown (BAD!!)";
            line(8, fmt("    factor %d: ", f) + fk);
            dumpfields(12, ft);
        }
        line(8, fmt("       nvars: %d", ii->nvars));
        for (int v = 0; v < ii->nvars; ++v) {
            const fv_term* vt = ii->vars[v];
            const char* vk = vt->kind == fv_kvar      ? "variable"
                             : vt->kind == fv_kfactor ? "factor (BAD!!)"
                             : vt->kind == fv_kinter  ? "interaction (BAD!!)"
                                                      : "unknown (BAD!!)";
            line(8, fmt("       var %d: ", v) + vk);
            dumpfields(12, vt);
        }
    }
    newline();
    return 0;
}

int testfv()
{
    parinfo.fvok = 1;
    parinfo.tsok = 0;
    byable = 0;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2 | 4 | 8;
    if (int rc = parse()) return rc;
    bool huh = findopt("huh", 3, 0) != 0;
    if (int rc = chkopt()) return rc;
    c_outlev = 1;
    spout21(huh ? "got huh" : "no huh");
    newline();
    return 0;
}
