// engine/estimation/held.cpp: held estimates (_estimates hold, unhold, drop, dir, clear), held
// r() results (_return), the estimates/ereturn/_estimates dispatcher, abandoning results, and
// the clean-up a program level does when it ends.
//
// Holding moves whole type lists of the store to per-slot types and back (dmretypeall), so a
// hold and its restore copy nothing unless `copy` is asked for.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_internal.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

namespace {

// ---- store helpers -------------------------------------------------------------------------------

// Copies every block of type `from` to type `to`, keeping their order in front of the target's
// blocks; only blocks whose name begins with "S_E_" when sonly. The blocks copied so far stay
// on failure (950, after the store's message): the caller drops the partial set.
int copytype(int from, int to, bool sonly = false)
{
    std::vector<void*> blocks;
    for (void* p = dmnext(nullptr, nullptr, from, nullptr); p; p = dmnext(p, nullptr, from, nullptr))
        if (!sonly || std::strncmp(dm_header(p)->name, "S_E_", 4) == 0) blocks.push_back(p);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        dm_block* h = dm_header(*it);
        if (!dmsave2(h->name, to, h->length, h->tag, *it, h->size)) return 950;
    }
    return 0;
}

// ---- held-estimate slots -------------------------------------------------------------------------

constexpr int est_general = 300;   // slots 0-299; slot 300 is for estsystem holds
// Store type of kind k (0-10) of slot p (see estimation_internal.h for what each kind holds).
int ht(int k, int p) { return 50 + 301 * k + p; }
// Live type of each kind 0-9 (kind 10 holds type 5 and the "S_E_" global macros).
constexpr int kind_live[10] = {rt_e_scalar,    rt_e_macro,     rt_e_matrix,    rt_e_matrix + 1,
                               rt_e_matrix + 2, rt_user_matrix + 2, rt_user_matrix + 1, rt_user_matrix,
                               rt_user_scalar, rt_estnames};

// Whether the hold carried an e(sample) variable: only then does its restore or drop touch a
// variable of the recorded name, so a user's own variable of that name is never taken.
bool esthasvar[esthold_nslots];

void initslots()
{
    if (!notinited) return;
    for (int p = 0; p < esthold_nslots; ++p) {
        esttype[p] = 0;
        esttype_op[p] = estflag[p] = 0;
        enames[p][0] = vnames[p][0] = '\0';
        esthasvar[p] = false;
    }
    notinited = 0;
}

int findslot(const char* name)
{
    char nm[33];
    std::strncpy(nm, name, 32);
    nm[32] = '\0';
    for (int p = 0; p < esthold_nslots; ++p)
        if (esttype[p] && std::strcmp(enames[p], nm) == 0) return p;
    return -1;
}

// Drops variable v from the dataset, leaving the command's parsed varlist as it was.
void dropvar(int v)
{
    const int saved_n = lnvar;
    const int32_t saved_v = lnvar > 0 ? varlist_vr[0] : 0;
    const varlist_recipe saved_r = lnvar > 0 ? varlist_rcp[0] : varlist_recipe{};
    charrm(varlist[v - 1]);
    varlist_vr[0] = v;
    varlist_rcp[0].rcp = nullptr;
    varlist_rcp[0].var = v;
    lnvar = 1;
    drop2(0);
    lnvar = saved_n;
    if (saved_n > 0) {
        varlist_vr[0] = saved_v;
        varlist_rcp[0] = saved_r;
    }
}

void seteslabel(int v, bool estimates)
{
    putvarlab(v, estimates ? "esample() from estimates store" : "esample() from _estimates hold");
}

// The variable name becomes e(sample) again when it still holds nothing but 0 and 1.
void putbackes(const char* name)
{
    int v = sysfindvar(name);
    if (!v || typlist[v - 1] != nx_byte) return;
    for (int j = 1; j <= nobs; ++j) {
        double x = nexum_data(v, j);
        if (x != 0 && x != 1) return;
    }
    charrm(name);
    const unsigned char saved = sysflag;
    sysflag = 1;   // admits the parenthesized name
    sysrenam(v, "(e)");
    sysflag = saved;
}

void freeslot(int p)
{
    esttype[p] = 0;
    esttype_op[p] = estflag[p] = 0;
    esthasvar[p] = false;
    if (estrestore == p + 1) estrestore = 0;
}

// Moves (copy false) or copies the current results into slot p; 0 or 950.
int holdinto(int p, bool copy)
{
    const int k10 = ht(10, p);
    if (!copy) {
        dmretypeall(rt_saved, k10);
        mv_s_e(rt_global_macro, k10);
        for (int k = 0; k < 10; ++k) {
            if (k >= 5 && k <= 8) mv_s_e(kind_live[k], ht(k, p));
            else dmretypeall(kind_live[k], ht(k, p));
        }
        return 0;
    }
    if (int rc = copytype(rt_saved, k10)) return rc;
    if (int rc = copytype(rt_global_macro, k10, true)) return rc;
    for (int k : {0, 1, 2, 3, 4, 8, 7, 6, 5, 9})
        if (int rc = copytype(kind_live[k], ht(k, p), k >= 5 && k <= 8)) return rc;
    return 0;
}

// ---- held r() sets ---------------------------------------------------------------------------------

constexpr int rh_macro = 3745, rh_scalar = 3755, rh_matrix = 3765, rh_rows = 3775, rh_cols = 3785;

struct rset_types {
    int live, held;
};
// Scalars, macros, matrices, row stripes, column stripes: the order of a copied restore.
void rset_pairs(int s, rset_types out[5])
{
    out[0] = {rt_r_scalar, rh_scalar + s};
    out[1] = {rt_r_macro, rh_macro + s};
    out[2] = {rt_r_matrix, rh_matrix + s};
    out[3] = {rt_r_matrix + 1, rh_rows + s};
    out[4] = {rt_r_matrix + 2, rh_cols + s};
}

void* findrset(const char* name) { return dmfind0(name, rt_rethold); }

void killrset(void* block)
{
    rset_types pairs[5];
    rset_pairs(dm_header(block)->length, pairs);
    for (auto& t : pairs) dmzap(t.held);
    dmrm(block);
}

bool rtmpname(const char* name, int since) { return istmpvn(name, since) != 0; }

void cleanesti(int since)
{
    hastmp_estheld = 0;
    for (int p = 0; p < esthold_nslots; ++p) {
        if (!esttype[p] || !rtmpname(enames[p], 0)) continue;
        if (rtmpname(enames[p], since)) estikill(p);
        else hastmp_estheld = 1;
    }
}

void cleanhret(int since)
{
    hastmp_hreturn = 0;
    for (void* b = dmnext(nullptr, nullptr, rt_rethold, nullptr); b;) {
        void* next = dmnext(b, nullptr, rt_rethold, nullptr);
        const char* name = dm_header(b)->name;
        if (rtmpname(name, 0)) {
            if (rtmpname(name, since)) killrset(b);
            else hastmp_hreturn = 1;
        }
        b = next;
    }
}

// ---- _estimates subcommands ------------------------------------------------------------------------

int esticlear()
{
    if (*gettok(prsestd)) return error(198);
    ab_est(1);
    return stopflag;
}

int estihold()
{
    std::string name = gettok(prsestd);
    if (name.empty() || name == ",") return error(198);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (findslot(name.c_str()) >= 0) return error2(3, name.c_str());
    if (int rc = parse_optsonly_afresh()) return rc;
    const bool copy = findopt("copy", 1, 0);
    const bool restore = findopt("restore", 1, 0);
    const bool nullok = findopt("nullok", 1, 0);
    const bool estimates = findopt("estimates", 9, 0);
    const bool estsystem = findopt("estsystem", 9, 0);
    char vbuf[64] = "";
    findargn("varname", 3, vbuf, sizeof vbuf, 1);
    if (int rc = chkopt()) return rc;
    const std::string vname = vbuf[0] ? vbuf : name;
    if (int rc = chkname(vname.c_str(), 1)) return rc;
    if (sysfindvar(vname.c_str())) return error2(3, vname.c_str());
    if (!nullok && !lastest) return error(301);
    if (restore && estrestore)
        return errline(621, "already exist held estimates for automatic restore");

    int p = -1;
    if (estsystem && !esttype[est_general]) p = est_general;
    for (int q = 0; p < 0 && q < est_general; ++q)
        if (!esttype[q]) p = q;
    if (p < 0) return error(1000);

    std::strncpy(enames[p], name.c_str(), 32);
    enames[p][32] = '\0';
    std::strncpy(vnames[p], vname.c_str(), 32);
    vnames[p][32] = '\0';
    estflag[p] = estimates;
    if (lastest) {
        if (int rc = estval_internal_to_dynamic()) return rc;
        const int e = sysfindvar("(e)");
        esttype[p] = lastest;
        esttype_op[p] = lastest_op;
        esthasvar[p] = e != 0;
        if (!copy) {
            if (e) {
                sysrenam(e, vname.c_str());
                seteslabel(e, estimates);
            }
            holdinto(p, false);
            lastest = 0;
            lastest_op = 0;
        } else {
            if (e) {
                if (int rc = addvar(vname.c_str(), nx_byte)) {
                    freeslot(p);
                    return rc;
                }
                const int v = nvar;
                const int src = sysfindvar("(e)");
                for (int j = 1; j <= nobs; ++j) store(v, j, nexum_data(src, j));
                seteslabel(v, estimates);
                i_nvar_eq(nvar);
            }
            if (holdinto(p, true)) {
                estikill(p);
                return 950;
            }
        }
    } else {
        esttype[p] = -1;
        esttype_op[p] = 0;
    }
    if (restore) estrestore = p + 1;
    if (rtmpname(name.c_str(), 0)) hastmp_estheld = 1;
    return 0;
}

int estiunh()
{
    std::string name = gettok(prsestd);
    if (name.empty() || name == ",") return error(198);
    if (name.size() > 32) name.resize(32);
    const int p = findslot(name.c_str());
    if (p < 0) return errline(111, "estimates " + name + " not found");
    if (int rc = parse_optsonly_afresh()) return rc;
    const bool nt = findopt("not", 3, 0);
    if (int rc = chkopt()) return rc;
    if (nt) {
        if (estrestore != p + 1) return errline(198, "estimates " + name + " not preserved with restore option");
        estrestore = 0;
        return 0;
    }
    estirestore(p);
    return 0;
}

int estidrop()
{
    std::vector<int> chosen;
    std::vector<bool> pick(esthold_nslots, false);
    bool any = false;
    for (const char* t = gettok(prsestd); *t; t = gettok(prsestd)) {
        any = true;
        if (std::strcmp(t, "_all") == 0) {
            for (int p = 0; p < esthold_nslots; ++p)
                if (esttype[p]) pick[p] = true;
            continue;
        }
        int p = findslot(t);
        if (p < 0) return error(198);
        pick[p] = true;
    }
    if (!any) return error(198);
    for (int p = 0; p < esthold_nslots; ++p)
        if (pick[p]) estikill(p);
    return 0;
}

int estidir()
{
    if (int rc = parse_optsonly_afresh()) return rc;
    const bool only = findopt("estimates", 9, 0);
    if (int rc = chkopt()) return rc;
    retval_clear();
    std::string names, varnames;
    for (int p = 0; p < esthold_nslots; ++p) {
        if (!esttype[p] || (only && !estflag[p])) continue;
        {
            outlev_guard lev(1);
            spout21(enames[p]);
            newline();
        }
        auto append = [](std::string& list, const char* word) {
            size_t need = list.size() + (list.empty() ? 0 : 1) + std::strlen(word);
            if (need >= static_cast<size_t>(macrolen)) return;
            if (!list.empty()) list += ' ';
            list += word;
        };
        append(names, enames[p]);
        append(varnames, vnames[p]);
    }
    if (!names.empty()) retval_set_local("names", names.c_str());
    if (!varnames.empty()) retval_set_local("varnames", varnames.c_str());
    return stopflag;
}

// ---- _return subcommands ---------------------------------------------------------------------------

int us_notfound(const std::string& name) { return errline(111, "_return " + name + " not found"); }

int us_hold()
{
    std::string name = gettok(prsestd);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (*gettok(prsestd)) return error(198);
    if (findrset(name.c_str())) return errline(110, "_return " + name + " already exists");
    bool used[rethold_nslots] = {};
    for (void* b = dmnext(nullptr, nullptr, rt_rethold, nullptr); b; b = dmnext(b, nullptr, rt_rethold, nullptr))
        used[dm_header(b)->length] = true;
    int s = 0;
    while (s < rethold_nslots && used[s]) ++s;
    if (s == rethold_nslots) return errline(1000, "too many _returns held");
    void* block = dmadd(name.c_str(), rt_rethold, s, 0);
    if (!block) return 950;
    if (retval_internal_to_dynamic()) {
        dmrm(block);
        return 950;
    }
    rset_types pairs[5];
    rset_pairs(s, pairs);
    for (auto& t : pairs) dmretypeall(t.live, t.held);
    retval_flag = 0;
    local_retval_n = 0;
    if (rtmpname(name.c_str(), 0)) hastmp_hreturn = 1;
    return 0;
}

int us_restore()
{
    std::string name = gettok(prsestd);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (int rc = parse_optsonly_afresh()) return rc;
    const bool keep = findopt("hold", 1, 0);
    if (int rc = chkopt()) return rc;
    void* block = findrset(name.c_str());
    if (!block) return us_notfound(name);
    retval_clear();
    rset_types pairs[5];
    rset_pairs(dm_header(block)->length, pairs);
    int rc = 0;
    if (keep) {
        for (auto& t : pairs)
            if ((rc = copytype(t.held, t.live)) != 0) break;
        if (rc) retval_zap();
    } else {
        for (auto& t : pairs) dmretypeall(t.held, t.live);
        dmrm(block);
    }
    for (int t : {rt_r_scalar, rt_r_macro, rt_r_matrix})
        if (dmnext(nullptr, nullptr, t, nullptr)) retval_flag |= 2;
    return rc;
}

int us_drop()
{
    std::string name = gettok(prsestd);
    if (*gettok(prsestd)) return error(198);
    if (name == "_all") {
        while (void* b = dmnext(nullptr, nullptr, rt_rethold, nullptr)) killrset(b);
        return 0;
    }
    if (int rc = chkname(name.c_str(), 1)) return rc;
    void* block = findrset(name.c_str());
    if (!block) return us_notfound(name);
    killrset(block);
    return 0;
}

int us_dir()
{
    if (*gettok(prsestd)) return error(198);
    outlev_guard lev(1);
    for (void* b = dmnext(nullptr, nullptr, rt_rethold, nullptr); b; b = dmnext(b, nullptr, rt_rethold, nullptr)) {
        spout21(dm_header(b)->name);
        newline();
        if (poll_break()) return 1;
    }
    return 0;
}

}  // namespace

// ---- public routines ---------------------------------------------------------------------------------

void est_dropvar(int v) { dropvar(v); }

int ab_est(int drop)
{
    estval_clear();
    if (drop)
        if (int e = sysfindvar("(e)")) dropvar(e);
    return stopflag ? 1 : 950;
}

int ab_tmp()
{
    dmzap(rt_internal_matrix);
    return stopflag ? 1 : 950;
}

void estirestore(int p)
{
    if (p < 0 || p >= esthold_nslots || !esttype[p]) return;
    ab_est(1);
    if (esttype[p] == -1) {
        lastest = 0;
        lastest_op = 0;
    } else {
        dmretypeall(ht(10, p), rt_saved);
        mv_s_e(rt_saved, rt_global_macro);
        for (int k = 0; k < 10; ++k) dmretypeall(ht(k, p), kind_live[k]);
        if (esthasvar[p]) putbackes(vnames[p]);
        lastest = esttype[p];
        lastest_op = esttype_op[p];
    }
    freeslot(p);
}

void estikill(int p)
{
    if (p < 0 || p >= esthold_nslots || !esttype[p]) return;
    if (estrestore == p + 1) estrestore = 0;
    if (esttype[p] != -1) {
        for (int k = 0; k <= 10; ++k) dmzap(ht(k, p));
        if (esthasvar[p])
            if (int v = sysfindvar(vnames[p])) dropvar(v);
    }
    freeslot(p);
}

void zapesti()
{
    initslots();
    for (int p = 0; p < esthold_nslots; ++p) estikill(p);
    hastmp_estheld = 0;
}

const char* estidir_one(int p)
{
    if (notinited || p < 0 || p >= esthold_nslots || !esttype[p]) return "";
    return enames[p];
}

void held_prolog(held_level_mark* mark)
{
    mark->estrestore = estrestore;
    mark->hastmp_hreturn = hastmp_hreturn;
    estrestore = 0;
    hastmp_hreturn = 0;
}

void held_epilog(const held_level_mark& mark, int since)
{
    if (estrestore) estirestore(estrestore - 1);
    estrestore = mark.estrestore;
    if (hastmp_estheld) cleanesti(since);
    if (hastmp_hreturn) cleanhret(since);
    if (mark.hastmp_hreturn) hastmp_hreturn = 1;
}

void held_discard()
{
    ab_est(1);
    zapesti();
    mv_s_e(rt_global_macro, -1);
}

// ---- the commands --------------------------------------------------------------------------------------

int estimate(int family)
{
    outlev_guard lev(1);
    const std::string sub = gettok(prsestd);
    const char* w = sub.c_str();
    if (family != 3) {
        if (cmdcmp(w, "local", 3) || cmdcmp(w, "scalar", 3) || cmdcmp(w, "matrix", 3)) {
            if (program_class != 3) return error(152);
            if (w[0] == 'l') return macgen(5);
            if (w[0] == 's') return eretscalar();
            return eretmatrix();
        }
        if (cmdcmp(w, "list", 2)) return retval_parse_and_list(rf_e);
        if (cmdcmp(w, "clear", 5)) return esticlear();
        if (cmdcmp(w, "display", 2)) return matout();
        if (cmdcmp(w, "post", 4)) return mlpost();
        if (cmdcmp(w, "repost", 6)) return mlrepost();
    }
    if (family != 2) {
        initslots();
        if (cmdcmp(w, "unhold", 1)) return estiunh();
        if (cmdcmp(w, "hold", 1)) return estihold();
        if (cmdcmp(w, "drop", 4)) return estidrop();
        if (cmdcmp(w, "dir", 3)) return estidir();
        if (family == 3 && cmdcmp(w, "clear", 5)) {
            if (*gettok(prsestd)) return error(198);
            zapesti();
            return 0;
        }
    }
    return error(198);
}

int usreturn()
{
    const std::string sub = gettok(prsestd);
    if (sub == "hold") return us_hold();
    if (cmdcmp(sub.c_str(), "restore", 3)) return us_restore();
    if (sub == "drop") return us_drop();
    if (sub == "dir") return us_dir();
    return error(198);
}
