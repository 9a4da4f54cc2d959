// stats/ml/mlfit.cpp: what the built-in 0/1, ordered, censored and multinomial estimators share:
// the saved "probit" record, the in-memory sample, b and V posting, the by-loop's 430.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/ml/ml.h"
#include "stats/ml/mlfit_internal.h"

namespace {
bool by_stopped = false;
}  // namespace

int save_prob_record(const ml_problem& pb, const char* depop, int ndet, int code, bool nonfw)
{
    prob_record r{};
    r.ll = pb.value;
    r.ll_0 = pb.ll_0;
    r.tolerance = pb.tolerance;
    r.ltolerance = pb.ltolerance;
    r.nrtolerance = pb.nrtolerance;
    r.ymean = pb.ymean;
    r.ysd = pb.ysd;
    r.ysum = pb.ysum;
    r.ycomp = pb.ycomp;
    for (int i = 0; i < 4; ++i) {
        r.wsums[i] = pb.wsums[i];
        r.counts[i] = pb.counts[i];
    }
    for (int i = 0; i < 2; ++i) {
        r.wdet[i] = pb.wsums[4 + i];
        r.det[i] = pb.counts[4 + i];
    }
    r.N = pb.N;
    r.offset = pb.offset;
    r.k_nocons = pb.k_nocons;
    r.k = pb.k;
    r.n_anc = pb.n_anc;
    r.ndet = ndet;
    r.iterate = pb.iterate;
    r.iterations = pb.iterations;
    r.code = code;
    r.cons = pb.cons;
    r.collinear = pb.collinear;
    r.trace = pb.trace;
    r.weighted = pb.weighted;
    r.nonfw = nonfw ? 1 : 0;
    r.tol_given = pb.tol_given;
    r.ltol_given = pb.ltol_given;
    r.log = pb.log;
    r.zeroconv = pb.zeroconv;
    r.status = pb.status;
    std::snprintf(r.depvar, sizeof r.depvar, "%s", pb.depvar);
    std::snprintf(r.depop, sizeof r.depop, "%s", depop ? depop : "");
    std::snprintf(r.crittype, sizeof r.crittype, "%s", pb.crittype);
    r.crittype_given = pb.crittype_given;
    dmrm(dmfind0("probit", mt_saved));
    return dmsave2("probit", mt_saved, pb.k, prob_record_tag, &r, sizeof r) ? 0 : 950;
}

int ml_saved_nanc()
{
    ml_problem pb;
    return load_prob_record(&pb) ? pb.n_anc : 0;
}

bool load_prob_record(ml_problem* pb, char* depop, int* ndet, unsigned char* nonfw)
{
    int len = 0;
    void* p = dmfind("probit", mt_saved, &len);
    if (!p || dm_header(p)->size < sizeof(prob_record)) return false;
    prob_record r;
    std::memcpy(&r, p, sizeof r);
    pb->value = r.ll;
    pb->ll_0 = r.ll_0;
    pb->tolerance = r.tolerance;
    pb->ltolerance = r.ltolerance;
    pb->nrtolerance = r.nrtolerance;
    pb->ymean = r.ymean;
    pb->ysd = r.ysd;
    pb->ysum = r.ysum;
    pb->ycomp = r.ycomp;
    for (int i = 0; i < 4; ++i) {
        pb->wsums[i] = r.wsums[i];
        pb->counts[i] = r.counts[i];
    }
    for (int i = 0; i < 2; ++i) {
        pb->wsums[4 + i] = r.wdet[i];
        pb->counts[4 + i] = r.det[i];
    }
    pb->N = r.N;
    pb->offset = r.offset;
    pb->k_nocons = r.k_nocons;
    pb->k = r.k;
    pb->n_anc = r.n_anc;
    pb->iterate = r.iterate;
    pb->iterations = r.iterations;
    pb->code = r.code;
    pb->cons = r.cons;
    pb->collinear = r.collinear;
    pb->trace = r.trace;
    pb->weighted = r.weighted;
    pb->tol_given = r.tol_given;
    pb->ltol_given = r.ltol_given;
    pb->log = r.log;
    pb->zeroconv = r.zeroconv;
    pb->status = r.status;
    std::memcpy(pb->depvar, r.depvar, sizeof pb->depvar);
    pb->depvar[sizeof pb->depvar - 1] = '\0';
    std::memcpy(pb->crittype, r.crittype, sizeof pb->crittype);
    pb->crittype[sizeof pb->crittype - 1] = '\0';
    pb->crittype_given = r.crittype_given;
    if (depop) std::snprintf(depop, sizeof r.depop, "%s", r.depop);
    if (ndet) *ndet = r.ndet;
    if (nonfw) *nonfw = r.nonfw;
    return true;
}

void ml_sample::refresh()
{
    cols.clear();
    for (int v : vars) cols.push_back(varcursor(v));
}

int robust_sample(robust_design* d, const ml_sample& s, double N)
{
    const int idx = addwrkvar(nx_long, 1);
    if (idx < 0) return -idx;
    for (int j = 1; j <= nobs; ++j) istore(idx, j, 0);
    for (int i = 0; i < s.n; ++i) istore(idx, s.obs[i], 1);
    d->idxvar = idx;
    if (weclause) d->wvar = fastaccess2;
    d->n = N;
    compsum sw;
    for (double w : s.w) sw.add(w);
    d->sumw = sw.value();
    return 0;
}

int load_ml_sample(ml_sample* s, int marker, int nreg, bool cons, int offset)
{
    s->p = nreg + (cons ? 1 : 0);
    s->cons = cons;
    s->has_offset = offset != 0;
    s->obs.clear();
    const var_cursor m = varcursor(marker);
    for (int j = nobs1; j <= nobs2; ++j)
        if (nxget(m.type, m.at(j)) != 0) s->obs.push_back(j);
    s->n = static_cast<int>(s->obs.size());
    const size_t n = s->obs.size();
    s->direct = true;
    for (int q = 1; q <= nreg; ++q)
        if (varlist_rcp[q].rcp) s->direct = false;
    s->vars.clear();
    if (s->direct) {
        for (int q = 1; q <= nreg; ++q) s->vars.push_back(varlist_vr[q]);
        s->refresh();
        s->x.clear();
    } else {
        s->x.assign(n * s->p, 1.0);
        for (int q = 1; q <= nreg; ++q) {
            if (poll_break()) return 1;
            if (varlist_rcp[q].rcp) {
                for (size_t i = 0; i < n; ++i) s->x[i * s->p + q - 1] = rnexum_data(q, s->obs[i]);
            } else {
                const var_cursor c = varcursor(varlist_vr[q]);
                for (size_t i = 0; i < n; ++i) s->x[i * s->p + q - 1] = nxget(c.type, c.at(s->obs[i]));
            }
        }
    }
    s->y.resize(n);
    if (varlist_rcp[0].rcp) {
        for (size_t i = 0; i < n; ++i) s->y[i] = rnexum_data(0, s->obs[i]);
    } else {
        const var_cursor c = varcursor(varlist_vr[0]);
        for (size_t i = 0; i < n; ++i) s->y[i] = nxget(c.type, c.at(s->obs[i]));
    }
    s->w.assign(n, 1.0);
    s->off.assign(n, 0.0);
    if (fastaccess2) {
        const var_cursor c = varcursor(fastaccess2);
        for (size_t i = 0; i < n; ++i) s->w[i] = nxget(c.type, c.at(s->obs[i]));
    }
    if (offset) {
        const var_cursor c = varcursor(offset);
        for (size_t i = 0; i < n; ++i) s->off[i] = nxget(c.type, c.at(s->obs[i]));
    }
    return poll_break() ? 1 : 0;
}

int ml_centre_sample(ml_sample* S, const std::vector<double>& centres, ml_centring* c)
{
    const int nr = S->p - (S->cons ? 1 : 0);
    const size_t n = static_cast<size_t>(S->n), p = static_cast<size_t>(S->p);
    std::vector<double> x(n * p), buf(p + 1);
    c->m.assign(static_cast<size_t>(nr), 0.0);
    for (int q = 0; q < nr && q < static_cast<int>(centres.size()); ++q) c->m[static_cast<size_t>(q)] = centres[static_cast<size_t>(q)];
    for (size_t i = 0; i < n; ++i) {
        if ((i & 0xffff) == 0 && poll_break()) return 1;
        const double* r = S->row(static_cast<int>(i), buf.data());
        double* d = x.data() + i * p;
        std::copy(r, r + p, d);
        for (int q = 0; q < nr; ++q) d[q] -= c->m[static_cast<size_t>(q)];
    }
    ml_orthonormalise(c, x.data(), n, p);
    S->x = std::move(x);
    S->direct = false;
    return poll_break() ? 1 : 0;
}

int ml_robust(robust_design* d, const ml_sample& S, int nr, const ml_centring* cen, int k, double* V,
              std::vector<double>& Vfit)
{
    if (!cen) return callrobust(d, V);
    std::vector<int32_t> regs(d->reglist, d->reglist + d->nlist);
    std::vector<double> buf(static_cast<size_t>(S.p) + 1);
    for (int q = 0; q < nr; ++q) {
        const int v = addwrkvar(nx_double, 1);
        if (v < 0) return -v;
        regs[static_cast<size_t>(q)] = v;
    }
    for (int i = 0; i < S.n; ++i) {
        const double* r = S.row(i, buf.data());
        for (int q = 0; q < nr; ++q) store(regs[static_cast<size_t>(q)], S.obs[i], r[q]);
    }
    d->reglist = regs.data();
    d->recipes = nullptr;
    if (int rc = callrobust(d, Vfit.data())) return rc;
    std::copy(Vfit.begin(), Vfit.end(), V);
    ml_uncentre(*cen, k, nullptr, V);
    return 0;
}

int store_b_V(const double* b, const double* V, int k)
{
    const int saved = dynmattype;
    dynmattype = mt_saved;
    dmrm(dmfind0("_b", mt_saved));
    dmrm(dmfind0("VCE", mt_saved));
    bool ok = true;
    if (k > 0) ok = vecstor("_b", b, 0, k - 1) && matstorx("VCE", mk_sym, V, matsize, 0, k - 1, 0, k - 1);
    dynmattype = saved;
    return ok ? 0 : 950;
}

void element_name(int pos, std::string* op, std::string* name)
{
    std::string full = realopvarname(pos);
    const auto dot = full.rfind('.');
    if (dot == std::string::npos) {
        op->clear();
        *name = full;
    } else {
        *op = full.substr(0, dot);
        *name = full.substr(dot + 1);
    }
}

int make_colnames(int nreg, const std::vector<std::string>& extra)
{
    dmrm(dmfind0("colnames", mt_colnames));
    const int k = nreg + static_cast<int>(extra.size());
    // An empty model keeps an empty stripe: the table prints no rows from it.
    mstripe_element* s = make_mstripe("colnames", mt_colnames, k);
    if (!s) return 950;
    for (int p = 1; p <= nreg; ++p) {
        std::string op, name;
        element_name(p, &op, &name);
        put_simple_mstripe(s, p - 1, nullptr, op.empty() ? nullptr : op.c_str(), name.c_str());
    }
    for (size_t i = 0; i < extra.size(); ++i)
        put_simple_mstripe(s, nreg + static_cast<int>(i), nullptr, nullptr, extra[i].c_str());
    return 0;
}

void by_convergence::start()
{
    if (byvar <= 1) by_stopped = false;
}

int by_convergence::finish(int rc)
{
    if (rc == 430) {
        by_stopped = true;
        rc = 0;
    }
    if (rc) return rc;
    if (by_stopped && (!byvar || lastby)) {
        by_stopped = false;
        return 430;
    }
    return 0;
}

int post_e_row(const char* name, const std::vector<double>& v)
{
    const int saved = dynmattype;
    estval_erase(name);
    dynmattype = mt_e;
    matrix_handle h;
    int rc = 0;
    if (!matdcl(&h, name, mk_full, 1, static_cast<int>(v.size()))) rc = 950;
    else
        for (size_t j = 0; j < v.size(); ++j) matstel(&h, 0, static_cast<int>(j), v[j]);
    if (!rc && make_std_mstripe(name, mt_e)) rc = 950;
    if (rc) estval_erase(name);
    dynmattype = saved;
    return rc;
}

std::string value_text(int var, double v, const char* fmt)
{
    if (var > 0 && lbllist && lbllist[var - 1][0])
        if (const value_label_table* t = vlfind(lbllist[var - 1])) {
            char buf[400];
            if (vlfindval(t, v, buf, sizeof buf) >= 0) return buf;
        }
    char buf[64];
    safereforms(buf, fmt, v);
    return buf;
}
