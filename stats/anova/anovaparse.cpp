// stats/anova/anovaparse.cpp: the model-term language of anova and manova: the dependent
// variable(s), the terms with * and |, error terms after /, and the options that classify the
// variables, name repeated measures and choose what is reported.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/anova/anova_internal.h"

namespace {

std::string nexttok() { return gettok(prsevar); }

bool ismodelkey(const std::string& t) { return iskeyorb(t.c_str()) != 0; }

// Variable number of the token, or -rc after the lookup's message. The design reads every
// variable as a number, so a string variable is a type mismatch.
int varof(const std::string& t)
{
    const int v = nexum_findvar(t.c_str(), 1, 0);
    if (v > 0 && isstrtype(typlist[v - 1])) return -error(109);
    return v;
}

// One term read from the line: its variable numbers and operator bytes.
struct term_read {
    int nvars = 0;
    int vars[8] = {};
    unsigned char ops[8] = {};
};

int fillterm(const std::string& first, term_read* t)
{
    *t = term_read{};
    int v = varof(first);
    if (v < 0) return -v;
    t->vars[t->nvars++] = v;
    for (;;) {
        std::string tok = nexttok();
        unsigned char op = tok == "*" ? 1 : tok == "|" ? 2 : 0;
        if (!op) {
            ungettok();
            return 0;
        }
        t->ops[t->nvars - 1] = op;
        v = varof(nexttok());
        if (v < 0) return -v;
        if (t->nvars == 8) return error(145);
        t->vars[t->nvars++] = v;
    }
}

int mtchterm(const ano_design* d, const term_read& t)
{
    for (int p = termnext(d, -1); p >= 0; p = termnext(d, p))
        if (anosamevar(d, p, t.vars, t.nvars)) return error(141);
    return 0;
}

void seterr(ano_design* d, int newpos)
{
    int prev = -1;
    for (int p = termnext(d, -1); p >= 0; prev = p, p = termnext(d, p)) {
        if (p == newpos) break;
        if (term_err(d, p) == -1) anost32(&d->terms[p + 4], d->nterms - 1);
    }
    if (prev >= 0 && term_err(d, prev) == -2) anost32(&d->terms[prev + 4], d->nterms - 1);
}

void setlasterr(ano_design* d)
{
    int last = -1;
    for (int p = termnext(d, -1); p >= 0; p = termnext(d, p)) last = p;
    if (last >= 0) anost32(&d->terms[last + 4], -1);
}

int postterm(ano_design* d, const term_read& t, bool errterm)
{
    const int n = t.nvars;
    const int e = termstotallength(d) - 4;
    if (e + 9 * n + 16 > d->termcap - 1) return error(146);
    unsigned char* r = &d->terms[e];
    anost32(r, 14 + 3 * n);
    anost32(r + 14 + 3 * n, 0);
    anostovn(r + 8, d->nterms);
    r[10] = static_cast<unsigned char>(n);
    anostovn(r + 11, 0);
    r[13] = 0;
    for (int k = 0; k < n; ++k) {
        int mv = ano_stvn(d, t.vars[k]);
        if (mv < 0) {
            if (d->nmodvars >= d->modcap) return error(146);
            mv = d->nmodvars++;
            d->modvars[mv] = static_cast<int16_t>(t.vars[k]);
            d->modclass[mv] = 2;
        }
        anostovn(r + 14 + 2 * k, mv);
        r[14 + 2 * n + k] = t.ops[k];
    }
    ++d->nterms;
    if (errterm) {
        seterr(d, e);
        anost32(r + 4, -2);
    } else {
        anost32(r + 4, -1);
    }
    return 0;
}

// Reads a classification option as variables; the variables named or -rc, null when absent.
int classopt(const ano_design* d, const char* name, int minlen, bool* given, std::vector<int>* vars)
{
    std::vector<char> buf(static_cast<size_t>(macrolen));
    findargn(name, minlen, buf.data(), macrolen - 1, std::max<int>(d->nmodvars, 1));
    *given = lastio && buf[0];
    vars->clear();
    if (!*given) return 0;
    std::string s = buf.data();
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        size_t e = s.find(' ', i);
        if (e == std::string::npos) e = s.size();
        int v = varof(s.substr(i, e - i));
        if (v < 0) return -v;
        vars->push_back(v);
        i = e;
    }
    return 0;
}

int settype(ano_design* d)
{
    bool hascat = false, hascont = false;
    std::vector<int> cat, cont;
    if (int rc = classopt(d, "category", 2, &hascat, &cat)) return rc;
    if (!hascat)
        if (int rc = classopt(d, "class", 2, &hascat, &cat)) return rc;
    if (int rc = classopt(d, "continuous", 4, &hascont, &cont)) return rc;
    auto classify = [&](const std::vector<int>& vars, uint8_t cls) {
        for (int v : vars) {
            int mv = ano_stvn(d, v);
            if (mv < 0) return error(142);
            if (d->modclass[mv] != 2 && d->modclass[mv] != cls) return error(144);
            d->modclass[mv] = cls;
        }
        return 0;
    };
    if (int rc = classify(cat, 0)) return rc;
    if (int rc = classify(cont, 1)) return rc;
    for (int i = 0; i < d->nmodvars; ++i) {
        if (d->modclass[i] != 2) continue;
        if (hascat && hascont) return error(143);
        d->modclass[i] = hascat ? 1 : 0;
    }
    return 0;
}

int chkdup(ano_design* d)
{
    for (int p = termnext(d, -1); p >= 0; p = termnext(d, p)) {
        d->terms[p + 13] = 0;
        const int n = term_n(d, p);
        for (int k = 0; k < n; ++k) {
            const int mv = term_var(d, p, k);
            if (d->modclass[mv] == 1) {
                d->terms[p + 13] = 1;
                continue;
            }
            for (int l = k + 1; l < n; ++l)
                if (term_var(d, p, l) == mv) return error(140);
        }
    }
    return 0;
}

int getrep(ano_design* d, anova_options* o)
{
    char buf[132];
    findargn("repeated", 3, buf, 131, 4);
    o->nrep = 0;
    if (!(lastio && buf[0])) return 0;
    std::string s = buf;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        size_t e = s.find(' ', i);
        if (e == std::string::npos) e = s.size();
        int v = varof(s.substr(i, e - i));
        if (v < 0) return -v;
        const int mv = ano_stvn(d, v);
        if (mv < 0) return error(147);
        if (d->modclass[mv] != 0) return error(144);
        o->repvars[o->nrep++] = static_cast<int16_t>(v);
        i = e;
    }
    for (int a = 0; a < o->nrep; ++a)
        for (int b = a + 1; b < o->nrep; ++b)
            if (o->repvars[a] == o->repvars[b]) return error(141);
    if (weclause && wgttype == 1) return errline(406, "aweights not allowed with repeated() option");
    return 0;
}

// Term numbers by an exchange sort on the variable counts (not stable, by design).
int sortterm(ano_design* d)
{
    std::vector<int> cnt, at;
    for (int p = termnext(d, -1); p >= 0; p = termnext(d, p)) {
        cnt.push_back(term_n(d, p));
        at.push_back(p);
    }
    const size_t n = cnt.size();
    for (size_t j = 0; j < n; ++j)
        for (size_t k = j + 1; k < n; ++k)
            if (cnt[k] < cnt[j]) {
                std::swap(cnt[j], cnt[k]);
                std::swap(at[j], at[k]);
            }
    for (size_t j = 0; j < n; ++j) anostovn(&d->terms[at[j] + 8], static_cast<int>(j));
    return poll_break() ? 1 : 0;
}

int onevaropt(const char* name, int minlen, const char* msg, bool haverep, int* out)
{
    char buf[40];
    findargn(name, minlen, buf, 33, 1);
    *out = -1;
    if (!(lastio && buf[0])) return 0;
    if (!haverep) return errline(198, msg);
    int v = varof(buf);
    if (v < 0) return -v;
    *out = v;
    return 0;
}

int getbse(ano_design* d, anova_options* o)
{
    char buf[288];
    findargn("bse", 3, buf, 280, 15);
    o->bse = -1;
    if (lastio && buf[0]) {
        if (o->nrep == 0) return errline(198, "bse option allowed only with repeated option");
        int vars[8];
        int n = 0;
        tok_borrow borrow;
        settok(buf);
        for (;;) {
            std::string t = gettok(prsevar);
            int v = varof(t);
            if (v < 0) return -v;
            if (ano_stvn(d, v) < 0) return error(147);
            if (n == 8) return errline(198, "bse option invalid");
            vars[n++] = v;
            t = gettok(prsevar);
            if (t.empty()) break;
            if (t != "|" && t != "*") return errline(198, "bse option invalid");
            if (gettok_next_char() == '\0') return errline(198, "bse option invalid");
        }
        int k = 0;
        for (int p = termnext(d, -1); p >= 0; p = termnext(d, p), ++k)
            if (anosamevar(d, p, vars, n)) {
                o->bse = k;
                break;
            }
        if (o->bse < 0) return errline(198, "bse term not found in model");
    }
    const bool haverep = o->nrep > 0;
    if (int rc = onevaropt("bseunit", 7, "bseunit option allowed only with repeated option", haverep, &o->bseunit))
        return rc;
    return onevaropt("grouping", 5, "grouping option allowed only with repeated option", haverep, &o->grouping);
}

// The terms after the dependent variable(s), up to the first parse keyword.
int readterms(ano_design* d)
{
    for (;;) {
        if (poll_break()) return 1;
        std::string t = nexttok();
        if (ismodelkey(t)) {
            ungettok();
            return 0;
        }
        bool errterm = false;
        if (t == "/") {
            t = nexttok();
            if (ismodelkey(t)) {
                setlasterr(d);
                ungettok();
                return 0;
            }
            errterm = true;
        }
        term_read tr;
        if (int rc = fillterm(t, &tr)) return rc;
        if (int rc = mtchterm(d, tr)) return rc;
        if (int rc = postterm(d, tr, errterm)) return rc;
    }
}

int weights_and_constant(ano_design* d)
{
    d->wscale = weclause ? findscal(1, 2) : 1;
    d->constant = static_cast<uint8_t>(findopt("constant", 4, 1));
    return 0;
}

int anop(anova_struct* d, anova_options* o)
{
    terminit(d);
    int v = varof(nexttok());
    if (v < 0) return -v;
    d->depvar = static_cast<int16_t>(v);
    std::snprintf(d->depvarname, sizeof d->depvarname, "%s", varlist[v - 1]);
    if (nexttok() == "/") {
        errline(0, "Invalid use of /");
        return error(198);
    }
    ungettok();
    if (int rc = readterms(d)) return rc;
    if (int rc = settype(d)) return rc;
    if (int rc = chkdup(d)) return rc;
    if (int rc = getrep(d, o)) return rc;
    if (int rc = sortterm(d)) return rc;
    if (int rc = getbse(d, o)) return rc;
    return weights_and_constant(d);
}

int anorp(anova_struct* d, anova_options* o)
{
    if (int rc = findlevel(1)) return rc;
    d->sstype = findopt("partial", 1, 0) ? 1 : findopt("sequential", 2, 0) ? 2 : 1;
    d->dev = static_cast<uint8_t>(findopt("dev", 3, 1));
    d->depshift = 0;
    o->output = findopt("output", 1, 1);
    o->regress = findopt("regress", 1, 0);
    o->anova = findopt("anova", 2, o->regress ? 0 : 1);
    o->detail = findopt("detail", 1, 0);
    if (!o->output) o->anova = o->regress = o->detail = false;
    return chkopt();
}

// No varlist of its own; options and analytic or frequency weights.
void parse_rules()
{
    vable = 3;
    byable = 0;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2;
}

// Everything after the command word up to the first parse keyword, then the standard parse.
int stdparse_after_model()
{
    for (;;) {
        std::string t = nexttok();
        if (ismodelkey(t)) break;
    }
    ungettok();
    parse_rules();
    if (int rc = parse()) return rc;
    // Later by-groups reuse the first group's parse: its options are read again.
    if (byvar >= 2) resetopt();
    return 0;
}

std::string command_text(const char* word, const char* rest)
{
    std::string s = word;
    if (rest[0] != ' ' && rest[0] != '\0') s += ' ';
    return s + rest;
}

}  // namespace

int anoprse(anova_struct** out, anova_options* o, bool* replay)
{
    *out = nullptr;
    tok_position start;
    stattok(&start);
    const std::string first = nexttok();
    *replay = ismodelkey(first);
    ungettok();
    anova_struct* d = nullptr;
    if (*replay) {
        if (lastest != 2) return error(301);
        if (byvar) return error(190);   // one stored table has no groups to show
        d = malloc_and_load_anova_struct();
        if (!d) return error(909);
    } else {
        d = malloc_anova_struct();
        if (!d) return error(909);
        d->cmdline = command_text("anova", start.cur);
    }
    *out = d;
    if (!*replay) {
        if (int rc = stdparse_after_model()) return rc;
    } else {
        parse_rules();
        if (int rc = parse()) return rc;
    }
    resettok(&start);
    if (!*replay)
        if (int rc = anop(d, o)) return rc;
    return anorp(d, o);
}

// ---- manova ---------------------------------------------------------------------------------------------

namespace {

int manop(manova_struct* d)
{
    terminit(d);
    d->rank = 0;
    d->nfitobs = 0;
    d->ndeps = 0;
    for (;;) {
        std::string t = nexttok();
        if (t == "=") break;
        int v = varof(t);
        if (v < 0) return -v;
        if (d->ndeps >= d->depcap) return error(146);
        d->depvars[d->ndeps] = static_cast<int16_t>(v);
        d->depshift[d->ndeps++] = 0;
    }
    if (nexttok() == "/") return errline(198, "Invalid use of /");
    ungettok();
    if (int rc = readterms(d)) return rc;
    if (d->nterms == 0) return errline(198, "at least one independent variable required");
    if (int rc = settype(d)) return rc;
    if (int rc = chkdup(d)) return rc;
    if (int rc = sortterm(d)) return rc;
    return weights_and_constant(d);
}

int manorp(manova_struct* d, anova_options* o)
{
    if (int rc = findlevel(1)) return rc;
    d->sstype = 1;
    d->dev = static_cast<uint8_t>(findopt("dev", 3, 1));
    o->output = findopt("output", 1, 1);
    o->manova = findopt("manova", 4, 1);
    o->detail = findopt("detail", 1, 0);
    o->anova = o->regress = false;
    if (!o->output) o->manova = o->detail = false;
    return chkopt();
}

}  // namespace

int manoprse(manova_struct** out, anova_options* o, bool* replay)
{
    *out = nullptr;
    tok_position start;
    stattok(&start);
    const std::string first = nexttok();
    if (first == "=") return errline(198, "at least one dependent variable required");
    *replay = ismodelkey(first);
    ungettok();
    manova_struct* d = nullptr;
    if (*replay) {
        if (lastest != 25) return error(301);
        if (byvar) return error(190);
        d = malloc_and_load_manova_struct();
        if (!d) return error(909);
        *out = d;
        parse_rules();
        if (int rc = parse()) return rc;
    } else {
        d = malloc_manova_struct();
        if (!d) return error(909);
        *out = d;
        d->cmdline = command_text("manova", start.cur);
        for (;;) {
            std::string t = nexttok();
            if (t == "=") break;
            if (ismodelkey(t)) return errline(198, "= required");
        }
        if (int rc = stdparse_after_model()) return rc;
    }
    resettok(&start);
    if (!*replay)
        if (int rc = manop(d)) return rc;
    return manorp(d, o);
}
