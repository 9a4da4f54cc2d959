// stats/survival_panel/byobs.cpp: _byobs, a block of update and score subcommands run
// observation by observation, so that lagged references see values stored for earlier
// observations (recursions an ordinary replace cannot compute).
//
// The block is parsed once, line by line, into records saved as named objects of type 33 ("k"
// for subcommand k, "k.j" for its pieces); then they are linked and run for each observation.
// Every failure after the opening brace consumes the block up to its closing brace, so the
// do-file goes on after it. While the interpreter skips commands the block is consumed unread.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/survival_panel/survival_panel.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

// Subcommand table: the type (1 update, 2 score) of each subcommand, in block order.
struct byobs_table {
    int count = 0;
    int type[byobs_maxcmds + 2] = {};   // entries 1..count; one past the limit is refused
};

char dname[24];

const char* cmd_name(int k, int j = 0)
{
    if (j) std::snprintf(dname, sizeof dname, "%d.%d", k, j);
    else std::snprintf(dname, sizeof dname, "%d", k);
    return dname;
}

int errmsg(int rc, const char* text)
{
    outlev_guard lev(outlev_error);
    spout21(text);
    newline();
    return rc;
}

int invalid_token(const char* t)
{
    std::string s = std::string(t) + " invalid";
    return errmsg(198, s.c_str());
}

// Applies the closing brace to the unread rest of the current line; true once it is reached.
bool set_record()
{
    if (had_brace) {
        *brace_ptr = '}';
        had_brace = false;
        settok(brace_ptr + 1);
        brace_found = true;
        return true;
    }
    char* p = wheretok();
    if (!p) return false;
    char* q = p;
    while (*q == ' ' || *q == '\t') ++q;
    if (*q == '}') {
        settok(q + 1);
        brace_found = true;
        return true;
    }
    if (char* b = std::strchr(p, '}')) {
        *b = '\0';
        brace_ptr = b;
        had_brace = true;
    }
    return false;
}

// After a failure: lines up to one that holds a closing brace, the current one first.
void read_to_brace()
{
    if (had_brace) {
        *brace_ptr = '}';
        had_brace = false;
        brace_found = true;
        return;
    }
    if (const char* p = wheretok(); p && std::strchr(p, '}')) {
        brace_found = true;
        return;
    }
    while (!brace_found) {
        if (getreq(1, 0)) {
            brace_found = true;
            error(612);
            return;
        }
        macexp();
        if (std::strchr(console, '}')) brace_found = true;
    }
}

// Puts a cut line back, consumes the rest of the block after a failure, removes the records.
struct byobs_cleanup {
    ~byobs_cleanup()
    {
        if (had_brace) {
            *brace_ptr = '}';
            had_brace = false;
        }
        if (!brace_found) read_to_brace();
        dmzap(byobs_dmtype);
    }
};

// "varname =": the target, lowering the sort-key truncation point when it is a key.
int read_varequal(int* target)
{
    char* t = gettok(prsestd);
    if (!*t) return error(198);
    if (int rc = chkname(t, 1)) return rc;
    int v = nexum_findvar(t, 1, !nexum_varabbrev);
    if (v < 0) return 110;
    if (int rc = gtokis('=')) return rc;
    int k = var_in_sort(v);
    if (k >= 0 && k < sort_trunc_dex) sort_trunc_dex = k;
    *target = v;
    return 0;
}

// if and options of a subcommand, then nothing more on its line.
int parse_clauses()
{
    ifable = 0;
    oable = 3;
    opable = 0;
    lvxtra = 1;
    int rc = parse_ifinopts();
    lvxtra = 0;
    if (rc) return rc;
    if (const char* t = gettok(prsestd); *t) return invalid_token(t);
    return 0;
}

double missval_opt()
{
    double v = misval;
    if (findoptv("missval", 1, &v, 1, 1) != 1) v = misval;
    return v;
}

void* save_piece(const char* name, const void* src, size_t size)
{
    return dmsave2(name, byobs_dmtype, 0, 0, src, size);
}

int parse_update(byobs_table& tab)
{
    byobs_update rec{};
    if (int rc = read_varequal(&rec.target)) return rc;
    if (int rc = compexp(&rec.exp, 0, 0, 0)) return rc;
    if (int rc = parse_clauses()) return rc;
    rec.missval = missval_opt();
    if (int rc = chkopt()) return rc;
    const int k = ++tab.count;
    tab.type[k] = 1;
    if (ifclause) {
        if (!save_piece(cmd_name(k, 1), &ifpgm, sizeof ifpgm)) return error(950);
        rec.ifpgm = &ifpgm;   // replaced by the saved copy when linked
    }
    if (!save_piece(cmd_name(k), &rec, sizeof rec)) return error(950);
    return 0;
}

int parse_score(byobs_table& tab)
{
    byobs_score rec{};
    if (int rc = read_varequal(&rec.target)) return rc;
    dynmattype = mt_user;
    matrix_handle b;
    if (int rc = getmatname(rec.bname, &b)) return rc;
    if (b.rows != 1) return error(503);
    if (int rc = parse_clauses()) return rc;
    rec.missval = missval_opt();
    char eq[200], mv[200];
    findargn("equation", 1, eq, sizeof eq, 1);
    if (!lastio) std::strcpy(eq, "#1");
    if (!eq[0] || std::strlen(eq) > 32) return error(198);
    findargn("missvec", 7, mv, sizeof mv, 1);
    if (lastio) {
        if (!mv[0] || std::strlen(mv) > 32) return error(198);
        matrix_handle h;
        if (int rc = ismatname(mv, &h)) return rc;
        std::snprintf(rec.mvname, sizeof rec.mvname, "%s", mv);
    }
    if (int rc = chkopt()) return rc;

    int cnt = 0;
    const mstripe_element* s = find_mstripe(rec.bname, mt_user, 1, &cnt);
    if (int rc = matfindeq(&rec.first, &rec.last, eq, cnt, s)) return rc;
    const int n = rec.last - rec.first + 1;
    if (n < 1) return error(503);
    if (rec.mvname[0]) {
        matrix_handle h;
        matset(rec.mvname, &h);
        if (h.cols < n) return error(503);
        if (h.cols > n) {
            outlev_guard lev(outlev_result);
            spout21("note:  missvec() vector has more column elements than those being scored");
            newline();
        }
    }
    std::vector<int> vars(n);
    std::vector<ts_recipe*> recipes(n, nullptr);
    bool anyop = false;
    for (int j = 0; j < n; ++j) {
        const mstripe_element& e = s[rec.first + j];
        if (e.type == 0 && !e.opname[0] && std::strcmp(e.siname, "_cons") == 0) {
            vars[j] = 0;
            continue;
        }
        varlist_recipe vr{};
        int hasop = 0;
        if (int rc = varlist_from_mstripe(&e, 1, 0, 0, &vars[j], &vr, &hasop)) return rc;
        if (vr.rcp) {
            recipes[j] = vr.rcp;
            anyop = true;
        }
    }
    lnvar = n;
    const int k = ++tab.count;
    tab.type[k] = 2;
    if (ifclause) {
        if (!save_piece(cmd_name(k, 3), &ifpgm, sizeof ifpgm)) return error(950);
        rec.ifpgm = &ifpgm;
    }
    if (anyop) {
        if (!save_piece(cmd_name(k, 2), recipes.data(), sizeof(ts_recipe*) * n)) return error(950);
        rec.recipes = recipes.data();
    }
    if (!save_piece(cmd_name(k, 1), vars.data(), sizeof(int) * n)) return error(950);
    if (!save_piece(cmd_name(k), &rec, sizeof rec)) return error(950);
    return 0;
}

void init_command()
{
    ifpgm.lastw = -1;
    wepgm.lastw = -1;
    ifclause = 0;
}

int parse_command(byobs_table& tab)
{
    char* t = gettok(prsestd);
    if (!*t) return 0;
    init_command();
    if (t[0] == '*') {
        char* p = wheretok();
        settok(p + std::strlen(p));
        return 0;
    }
    if (cmdcmp(t, "update", 1)) return parse_update(tab);
    if (cmdcmp(t, "score", 1)) return parse_score(tab);
    return errmsg(198, "command not allowed in a byobs { ... } group");
}

int next_command(const byobs_table& tab)
{
    if (tab.count > byobs_maxcmds) return errmsg(198, "too many commands in a byobs {...} group");
    // A subcommand has its line to itself (text after it was refused); option look-ups may
    // have left the tokenizer inside the line, so the rest is passed over.
    char* p = wheretok();
    settok(p + std::strlen(p));
    if (set_record()) return 0;
    if (getreq(1, 0)) {
        brace_found = true;   // nothing is left to consume
        return error(612);
    }
    if (int rc = macexp()) return rc;
    set_record();
    return 0;
}

void* findpiece(int k, int j)
{
    return dmfind(cmd_name(k, j), byobs_dmtype, nullptr);
}

int link_commands(const byobs_table& tab)
{
    for (int k = 1; k <= tab.count; ++k) {
        void* r = dmfind(cmd_name(k), byobs_dmtype, nullptr);
        if (!r) return error(9999);
        if (tab.type[k] == 1) {
            auto* u = static_cast<byobs_update*>(r);
            if (u->ifpgm) {
                u->ifpgm = static_cast<compiled_expression*>(findpiece(k, 1));
                if (!u->ifpgm) return error(9999);
            }
        } else {
            auto* s = static_cast<byobs_score*>(r);
            s->vars = static_cast<int*>(findpiece(k, 1));
            if (!s->vars) return error(9999);
            if (s->recipes) {
                s->recipes = static_cast<ts_recipe**>(findpiece(k, 2));
                if (!s->recipes) return error(9999);
            }
            if (s->ifpgm) {
                s->ifpgm = static_cast<compiled_expression*>(findpiece(k, 3));
                if (!s->ifpgm) return error(9999);
            }
            dynmattype = mt_user;
            matset(s->bname, &s->b);
            if (!s->b.block) return error(9999);
            if (s->mvname[0]) {
                matset(s->mvname, &s->mv);
                if (!s->mv.block) return error(9999);
            }
        }
    }
    return 0;
}

void xeq_update(byobs_update* u, int i)
{
    if (!selobs_p(u->ifpgm, i)) return;
    double x = xeq(&u->exp, i);
    if (x >= misval) x = u->missval;
    store(u->target, i, x);
}

void xeq_score(byobs_score* s, int i)
{
    if (!selobs_p(s->ifpgm, i)) return;
    double a = 0;
    bool missing = false;
    for (int col = s->first; col <= s->last; ++col) {
        const int j = col - s->first;
        const double b = matel(&s->b, 0, col);
        const int v = s->vars[j];
        if (v == 0) {
            a += b;
            continue;
        }
        double x = s->recipes && s->recipes[j] ? rcpxeq(s->recipes[j], v, i) : nexum_data(v, i);
        if (x >= misval) {
            x = s->mvname[0] && j < s->mv.cols ? matel(&s->mv, 0, j) : s->missval;
            if (x >= misval) {
                missing = true;
                break;
            }
        }
        a += x * b;
    }
    store(s->target, i, missing || a >= misval || !std::isfinite(a) ? s->missval : a);
}

int realbyobs()
{
    recipeheap_next = 0;
    brace_found = had_brace = false;
    brace_ptr = nullptr;
    sort_trunc_dex = maxvrl;
    if (std::strcmp(gettok(prsestd), "{") != 0) {
        outlev_guard lev(outlev_error);
        for (const char* l : {"_byobs synax is:", "byobs {", "    byobs_subcommand ...", "    ... ", "}"}) {
            spout21(l);
            newline();
        }
        return error(198);
    }
    byobs_cleanup cleanup;
    byobs_table tab;
    initialize_compexp_xeq();
    set_record();
    while (!brace_found) {
        if (int rc = parse_command(tab)) return rc;
        if (int rc = next_command(tab)) return rc;
    }
    // The closing line: if and in only.
    init_command();
    vable = 3;
    ifable = 0;
    oable = 0;
    opable = 3;
    lvxtra = 1;
    int rc = parse_ifinopts();
    lvxtra = 0;
    if (rc) return rc;
    if (const char* t = gettok(prsestd); *t) return invalid_token(t);
    if (recipeheap_next)
        if (int rc2 = rcpxeqinit()) return rc2;
    if (int rc2 = link_commands(tab)) return rc2;
    reset_sort(sort_trunc_dex);

    std::vector<void*> recs(tab.count + 1);
    for (int k = 1; k <= tab.count; ++k) recs[k] = dmfind(cmd_name(k), byobs_dmtype, nullptr);
    for (int i = nobs1; i <= nobs2; ++i) {
        if (poll_break()) return 1;
        if (!selobs(i)) continue;
        for (int k = 1; k <= tab.count; ++k) {
            if (tab.type[k] == 1) xeq_update(static_cast<byobs_update*>(recs[k]), i);
            else xeq_score(static_cast<byobs_score*>(recs[k]), i);
        }
    }
    return 0;
}

// Consumes the block unread while commands are being skipped.
int skip_block()
{
    char* p = wheretok();
    char* open = p ? std::strchr(p, '{') : nullptr;
    if (!open) return error(198);
    if (std::strchr(open + 1, '}')) return 0;
    for (;;) {
        if (getreq(1, 0)) return error(198);
        if (std::strchr(console, '}')) return 0;
    }
}

}  // namespace

int byobs()
{
    if (!procflg) return skip_block();
    return realbyobs();
}
