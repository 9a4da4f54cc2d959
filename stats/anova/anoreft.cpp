// stats/anova/anoreft.cpp: test after anova on model terms: test a*b, test a b (jointly),
// test a / b|a (b|a as the error term); the F test with its short table and r() results.
// Also the row of services through which _test reaches this subsystem.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/anova/anova_internal.h"
#include "stats/linear/linear.h"

namespace {

std::string nexttok() { return gettok(prsestd); }

bool iskeyorslash(const std::string& t) { return t.empty() || t == "/" || iskeyorb(t.c_str()); }

// Model-variable index of the token, or minus a code after its message; word names the
// command's model ("anova" or "manova").
int findname(const ano_design* d, const std::string& tok, const char* word)
{
    int cand = -1, ncand = 0;
    for (int i = 0; i < d->nmodvars; ++i) {
        const char* name = vnname(i);
        if (tok == name) return i;
        if (tok.size() < std::strlen(name) && std::strncmp(name, tok.c_str(), tok.size()) == 0) {
            cand = i;
            ++ncand;
        }
    }
    if (ncand == 1) return cand;
    if (ncand > 1) return -error2(4, tok.c_str());
    {
        outlev_guard g(3);
        spout21(word);
        spout21(" variable ");
    }
    return -error2(5, tok.c_str());
}

int procterm(const ano_design* d, anova_tdf* t, const std::string& first, const char* word)
{
    const int start = t->ngroups ? t->groupend[t->ngroups - 1] : 0;
    int at = start;
    auto add = [&](const std::string& tok) {
        if (at >= static_cast<int>(t->tvars.size())) return error(198);
        const int v = findname(d, tok, word);
        if (v < 0) return -v;
        t->tvars[at] = static_cast<int16_t>(v);
        t->tflags[at] = 0;
        ++at;
        return 0;
    };
    if (int rc = add(first)) return rc;
    for (;;) {
        std::string tok = nexttok();
        const int op = tok == "*" ? 1 : tok == "|" ? 2 : 0;
        if (!op) {
            ungettok();
            break;
        }
        t->tflags[at - 1] = static_cast<uint8_t>(op);
        tok = nexttok();
        if (iskeyorslash(tok) || tok == "*" || tok == "|") return error(198);
        if (int rc = add(tok)) return rc;
    }
    if (at - start > 8) return error(198);
    t->groupend[t->ngroups++] = at;
    return 0;
}

}  // namespace

int termlist(const ano_design* d, anova_tdf* t, const char* word, int emptyrc)
{
    for (;;) {
        std::string tok = nexttok();
        if (iskeyorslash(tok)) {
            ungettok();
            break;
        }
        if (int rc = procterm(d, t, tok, word)) return rc;
    }
    if (t->ngroups == 0) return emptyrc ? error(emptyrc) : 0;
    anoinitt(t);
    return anoverit(d, t);
}

int reftest_parse(tok_position* p0)
{
    std::string tok = nexttok();
    if (tok == "/") return error(198);
    ungettok();
    stattok(p0);
    for (;;) {
        tok = nexttok();
        if (tok.empty() || iskeyorb(tok.c_str())) break;
    }
    ungettok();
    vable = 0;
    opable = 0;
    wgtable = 0;
    return parse();
}

bool reftest_errpart(tok_position* p1)
{
    for (;;) {
        const std::string tok = nexttok();
        if (tok.empty() || iskeyorb(tok.c_str())) return false;
        if (tok == "/") {
            stattok(p1);
            return true;
        }
    }
}

int refprse(ano_design* d, int* flags, anova_tdf* tested, anova_tdf* errors)
{
    flags[0] = flags[1] = 0;
    tok_position p0;
    if (int rc = reftest_parse(&p0)) return rc;
    flags[0] = findopt("symbolic", 1, 0);
    if (int rc = chkopt()) return rc;
    resettok(&p0);
    tok_position p1{};
    const bool errpart = reftest_errpart(&p1);
    if (flags[0] && errpart) return error(198);
    tested->ngroups = errors->ngroups = 0;
    resettok(&p0);
    std::string tok = nexttok();
    if (tok.empty() || iskeyorb(tok.c_str())) {
        flags[1] = 1;
        return errpart ? error(198) : 0;
    }
    ungettok();
    if (int rc = termlist(d, tested, "anova", 198)) return rc;
    if (!errpart) return 0;
    resettok(&p1);
    if (int rc = termlist(d, errors, "anova", 198)) return rc;
    tok = nexttok();
    if (!(tok.empty() || iskeyorb(tok.c_str()))) return error(198);
    return 0;
}

int reftest(ano_design* d, anova_tdf* tested, anova_tdf* errors)
{
    if (tested->ngroups == 0) return 0;
    regress_record r{};
    int k = 0;
    if (int rc = anosummary(&r, &k)) return rc;
    if (k > matsize) return error(908);
    const double mse = r.df_r != 0 ? r.rss / r.df_r : 0;
    big_array<double> work = work_rows(matsize);
    if (!work) return error(909);
    std::vector<int> T(static_cast<size_t>(matsize) + 1);
    int n = 0;
    double ss, F, sse = 0, Fe;
    int df, dfe = 0;
    if (int rc = anohypo(d, tested, &n, T.data(), work.get())) return rc;
    if (int rc = anotest(&ss, &F, &df, mse)) return rc;
    const bool haserr = errors->ngroups > 0;
    int dfden = r.df_r;
    if (haserr) {
        if (int rc = anohypo(d, errors, &n, T.data(), work.get())) return rc;
        if (int rc = anotest(&sse, &Fe, &dfe, mse)) return rc;
        F = (df != 0 && dfe != 0 && sse != 0 && ss < misval && sse < misval) ? (ss / df) / (sse / dfe) : misval;
        dfden = dfe;
    }
    char hs[4][32], es[4][32];
    int w = sethdr(tested, 25, hs);
    if (haserr) w = std::max(w, sethdr(errors, 25, es));
    w = std::max(w, 10);
    if (poll_break()) return 1;
    if (prtot(1, w + 1)) return 1;
    line(hs, df, dfden, ss, F);
    if (haserr) {
        line(es, dfe, 0, sse, misval);
    } else {
        char rs[4][32] = {"Residual", "", "", ""};
        line(rs, r.df_r, 0, r.rss, misval);
    }
    const double errss = haserr ? sse : r.rss;
    const int errdf = haserr ? dfe : r.df_r;
    usresult[2] = ss;
    usresult[3] = df;
    usresult[4] = errss;
    usresult[5] = errdf;
    usresult[6] = F;
    retval_set_scalar("ss", ss);
    retval_set_scalar("df", df);
    retval_set_scalar("rss", errss);
    retval_set_scalar("df_r", errdf);
    retval_set_scalar("F", F);
    return poll_break() ? 1 : 0;
}

// ---- the services of _test and of the regression table ------------------------------------------------

namespace {

void* svc_load() { return malloc_and_load_anova_struct(); }
void svc_release(void* d) { qfree_anova_struct(static_cast<anova_struct*>(d)); }
void* svc_alloc_tdf(void* d) { return alloc_anotdf(static_cast<ano_design*>(d)); }
void svc_free_tdf(void* t) { qfree_anotdf(static_cast<anova_tdf*>(t)); }
int svc_refprse(void* d, int* flags, void* t, void* e)
{
    return refprse(static_cast<ano_design*>(d), flags, static_cast<anova_tdf*>(t), static_cast<anova_tdf*>(e));
}
int svc_reftest(void* d, void* t, void* e)
{
    return reftest(static_cast<ano_design*>(d), static_cast<anova_tdf*>(t), static_cast<anova_tdf*>(e));
}
int svc_anohypo(void* d, void* t, int* rows, int* params, double* work)
{
    return anohypo(static_cast<ano_design*>(d), static_cast<anova_tdf*>(t), rows, params, work);
}
void svc_anohead(void* d, int j, char* p1, char* p2, char* p3) { anohead(static_cast<ano_design*>(d), j, p1, p2, p3); }
void svc_anoterm(void* d, int j, char* out) { anoterm(static_cast<ano_design*>(d), j, out); }

}  // namespace

void fill_anova_tests()
{
    anova_tests = {svc_load,    svc_release, svc_alloc_tdf, svc_free_tdf, svc_refprse,
                   svc_reftest, svc_anohypo, svc_anohead,   svc_anoterm};
}
