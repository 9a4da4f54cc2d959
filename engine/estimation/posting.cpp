// engine/estimation/posting.cpp: ereturn post and ereturn repost: the checks of b, V and the
// constraint matrix, the move of the user's matrices into the saved results ("_b", "VCE",
// "Cns", "colnames", "_bn", the posting record "gamma"), and e(sample) from esample().
//
// Every check runs before anything is cleared, so a refused posting leaves the current results
// and the user's matrices as they were.
#include <cmath>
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
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr int no_obs = 1000000;   // obs() not given
constexpr int no_dof = -1;        // dof() not given

// The scratch macro buffer the posting commands hold while they run.
struct macro_buffer {
    char* p = allocmacro();
    ~macro_buffer()
    {
        if (p) freechar(p);
    }
};

// ---- reading the matrices ---------------------------------------------------------------------------

// Opens the user matrix name; 0 or the name test's code after its message.
int openuser(const std::string& name, matrix_handle* h)
{
    dynmattype = mt_user;
    return ismatname(name.c_str(), h);
}

mstripe_element* userstripe(const std::string& name, int columns, int* count)
{
    return find_mstripe(name.c_str(), mt_user, columns, count);
}

bool hasmissing(const matrix_handle& h)
{
    for (int i = 0; i < h.rows; ++i)
        for (int j = 0; j < h.cols; ++j)
            if (matel(&h, i, j) >= misval) return true;
    return false;
}

int missingerr(const char* label)
{
    {
        outlev_guard g(3);
        spout21(label);
        spout21(": ");
    }
    return error(504);
}

// All or none of the column names carry equation names.
bool eqs_all_or_none(const mstripe_element* s, int n)
{
    if (!s || n == 0) return true;
    const bool first = s[0].eqname[0] != '\0';
    for (int i = 1; i < n; ++i)
        if ((s[i].eqname[0] != '\0') != first) return false;
    return true;
}

bool eqs_any(const mstripe_element* s, int n)
{
    for (int i = 0; s && i < n; ++i)
        if (s[i].eqname[0]) return true;
    return false;
}

// ---- the variance matrix ------------------------------------------------------------------------------

void vce_warning()
{
    outlev_guard g(3);
    spout21("Warning:  variance matrix is nonsymmetric or highly singular");
    newline();
}

// The correlation test: pairs just beyond +-1 are pulled onto it; 506 when a pair is
// beyond 1 + 1e-10 in size.
int vcechk(std::vector<double>& v, int k)
{
    auto at = [&](int i, int j) -> double& { return v[static_cast<size_t>(i) * k + j]; };
    constexpr double edge = 1 + 1e-10;
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) {
            const double dii = at(i, i), djj = at(j, j);
            if (dii == 0 || djj == 0) continue;
            const double s = std::sqrt(dii * djj);
            const double r = dii == djj ? at(i, j) / dii : at(i, j) / s;
            if (r >= edge || r <= -edge) return 506;
            if (r > 1) at(i, j) = at(j, i) = s;
            else if (r < -1) at(i, j) = at(j, i) = -s;
        }
    return 0;
}

// Reads V into v (k x k, row-major) through the checks of a posting: a nonsymmetric V is
// zeroed after the warning; missing values in its lower triangle are 504; unequal mirror
// pairs become their mean; the correlation test zeroes V after the warning, or with fatal
// fails with 506.
int readvce(const std::string& name, bool fatal, const char* label, std::vector<double>* out)
{
    const bool sym = issymmatrix(name.c_str(), mt_user);
    matrix_handle h;
    openuser(name, &h);
    const int k = h.rows;
    std::vector<double>& v = *out;
    v.assign(static_cast<size_t>(k) * k, 0.0);
    if (!sym) {
        vce_warning();
        return 0;
    }
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) v[static_cast<size_t>(i) * k + j] = matel(&h, i, j);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j <= i; ++j)
            if (v[static_cast<size_t>(i) * k + j] >= misval) return missingerr(label);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < i; ++j) {
            double& a = v[static_cast<size_t>(i) * k + j];
            double& b = v[static_cast<size_t>(j) * k + i];
            if (a != b) a = b = (a + b) / 2;
        }
    if (vcechk(v, k)) {
        if (fatal) return error(506);
        vce_warning();
        v.assign(v.size(), 0.0);
    }
    return 0;
}

// ---- esample() -------------------------------------------------------------------------------------------

// The variable of esample(): it must exist and hold only 0 and 1. Its name into *name.
int checkesample(const char* text, std::string* name)
{
    std::string t = text;
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    int v = nexum_findvar(t.c_str(), 1, !nexum_varabbrev);
    if (v < 0) return -v;
    bool ok = !isstrtype(typlist[v - 1]);
    for (int j = 1; ok && j <= nobs; ++j) {
        const double x = nexum_data(v, j);
        ok = x == 0 || x == 1;
    }
    if (!ok) return errline(471, "esample() invalid");
    *name = varlist[v - 1];
    return 0;
}

// The variable becomes e(sample): the sort order is cut at it, and it takes the name "(e)"
// as a byte variable in place of any earlier "(e)". It is turned into "(e)" rather than
// copied and dropped: dropping the last user variable would clear the dataset.
int postes(const std::string& name)
{
    int v = sysfindvar(name.c_str());
    if (!v) return 0;
    const int k = var_in_sort(v);
    if (k >= 0) reset_sort(k);
    if (typlist[v - 1] != nx_byte)
        if (int rc = change_vartypes({v}, {nx_byte})) return rc;
    if (int e = sysfindvar("(e)")) {
        est_dropvar(e);
        v = sysfindvar(name.c_str());
    }
    charrm(name.c_str());
    putvarlab(v, "");
    const unsigned char saved = sysflag;
    sysflag = 1;   // admits the parenthesized name
    int rc = sysrenam(v, "(e)");
    sysflag = saved;
    return rc;
}

// ---- the saved records ------------------------------------------------------------------------------------

// "_bn": one element per run of equal equation names of "colnames", in order.
int saveqnames()
{
    dmrm(dmfind0("_bn", mt_colnames));
    int n = 0;
    auto* cols = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &n));
    std::vector<std::string> eqs;
    for (int i = 0; cols && i < n; ++i)
        if (i == 0 || std::strcmp(cols[i].eqname, cols[i - 1].eqname) != 0) eqs.push_back(cols[i].eqname);
    mstripe_element* bn = make_mstripe("_bn", mt_colnames, static_cast<int>(eqs.size()));
    if (!bn) return 950;
    for (size_t i = 0; i < eqs.size(); ++i) put_eqname(&bn[i], eqs[i].c_str());
    return 0;
}

posting_record* record_block() { return static_cast<posting_record*>(dmfind("gamma", mt_saved, nullptr)); }

bool colnames_have_ops()
{
    int n = 0;
    auto* cols = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &n));
    for (int i = 0; cols && i < n; ++i)
        if (cols[i].opname[0]) return true;
    return false;
}

// Moves the user matrix's block into the saved results as target; its stripes go, except
// that with keepcols the column stripe becomes "colnames".
void moveuser(const std::string& name, const char* target, bool keepcols)
{
    if (void* p = dmfind0(name.c_str(), mt_user)) {
        dmrm(dmfind0(target, mt_saved));
        dmretype(p, mt_saved);
        dmrename(p, target);
    }
    if (keepcols) {
        dmrm(dmfind0("colnames", mt_colnames));
        if (void* s = dmfind0(name.c_str(), mt_user_cols)) {
            dmretype(s, mt_colnames);
            dmrename(s, "colnames");
        }
    }
    killusermat(name.c_str());
}

// V from its checked values, as the symmetric "VCE".
int storevce(const std::vector<double>& v, int k)
{
    dynmattype = mt_saved;
    dmrm(dmfind0("VCE", mt_saved));
    if (k == 0) return 0;
    return matstorx("VCE", mk_sym, v.data(), k, 0, k - 1, 0, k - 1) ? 0 : 950;
}

// properties(): each word must be a name; the words joined by single blanks into *out.
int readproperties(const char* text, std::string* out)
{
    out->clear();
    std::string s = text;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        size_t e = s.find(' ', i);
        if (e == std::string::npos) e = s.size();
        std::string w = s.substr(i, e - i);
        if (int rc = chkname(w.c_str(), 1)) return rc;
        if (!out->empty()) *out += ' ';
        *out += w;
        i = e;
    }
    return 0;
}

// An e() scalar as a long when it holds one.
bool current_int(const char* name, int* out)
{
    double x = estval_get_double(name);
    if (x >= misval || x != std::floor(x) || x < -2147483648.0 || x > 2147483647.0) return false;
    *out = static_cast<int>(x);
    return true;
}

// obs() and dof(): a number in the range of a long, else the default.
int longopt(const char* name, int dflt)
{
    double x;
    if (findoptv(name, 1, &x, 1, 0) != 1) return dflt;
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) return dflt;
    return static_cast<int>(x);
}

// ---- ereturn post ------------------------------------------------------------------------------------------

int mlpostwrk(char* work)
{
    // b, V and Cns: up to three existing user matrices.
    std::string names[3];
    int nmat = 0;
    for (; nmat < 3; ++nmat) {
        tok_position pos;
        stattok(&pos);
        std::string t = gettok(prsestd);
        if (t.empty() || iskey(t.c_str())) {
            resettok(&pos);
            break;
        }
        matrix_handle h;
        if (int rc = openuser(t, &h)) return rc;
        names[nmat] = t;
    }
    const std::string &bname = names[0], &vname = names[1], &cname = names[2];
    if (nmat >= 1) {
        matrix_handle h;
        openuser(bname, &h);
        if (h.rows == 1 && h.cols == 1 && h.kind == mk_sym) fix1x1sym(&h);
    }

    if (int rc = parse_optsonly_afresh()) return rc;
    const bool clear = findopt("clear", 5, 1);
    const bool fatal = findopt("fatal", 5, 0);
    char depname[54];
    findargasis("depname", 3, depname, 54);
    int cur = 0;
    int obs = no_obs, dof = no_dof;
    if (!clear) {
        if (current_int("N", &cur)) obs = cur;
        if (current_int("df_r", &cur)) dof = cur;
    }
    obs = longopt("obs", obs);
    dof = longopt("dof", dof);
    char esample[80];
    findargasis("esample", 1, esample, sizeof esample);
    const bool has_esample = lastio != 0;
    findargasis("properties", 4, work, macrolen);
    const bool has_props = lastio != 0;
    if (int rc = chkopt()) return rc;
    std::string props;
    if (has_props) {
        if (int rc = readproperties(work, &props)) return rc;
    } else {
        props = nmat >= 2 ? "b V" : nmat == 1 ? "b" : "";
    }

    // Shapes, missing values, names.
    matrix_handle b{}, V{}, C{};
    if (nmat >= 1) openuser(bname, &b);
    if (nmat >= 2) openuser(vname, &V);
    if (nmat >= 3) openuser(cname, &C);
    if (nmat >= 1 && b.rows != 1) return error(503);
    if (nmat >= 2 && (V.rows != V.cols || V.rows != b.cols)) return error(503);
    if (nmat >= 3 && C.cols != V.cols + 1) return error(503);
    if (nmat >= 3 && hasmissing(C)) return missingerr("estimates post");
    if (nmat >= 1 && hasmissing(b)) return missingerr("estimates post");
    int nb = 0;
    const mstripe_element* bcols = nmat >= 1 ? userstripe(bname, 1, &nb) : nullptr;
    if (!eqs_all_or_none(bcols, nb)) return error(507);
    if (nmat >= 2) {
        int nr = 0, nc = 0;
        const mstripe_element* vr = userstripe(vname, 0, &nr);
        const mstripe_element* vc = userstripe(vname, 1, &nc);
        if (bcols || vr || vc) {
            if (!bcols || !vr || !vc || nb != b.cols || nr != V.rows || nc != V.cols) return error(507);
            for (int i = 0; i < nb; ++i)
                if (cmp_mstripe(&bcols[i], &vr[i], 0, 0) || cmp_mstripe(&bcols[i], &vc[i], 0, 0))
                    return error(507);
        }
    }
    std::vector<double> vce;
    if (nmat >= 2)
        if (int rc = readvce(vname, fatal, "estimates post", &vce)) return rc;
    std::string esname;
    if (has_esample)
        if (int rc = checkesample(esample, &esname)) return rc;

    // Nothing has changed so far; from here on a failure leaves no results.
    if (clear) ab_est(1);
    else estval_partial_clear_for_post();
    if (has_esample)
        if (int rc = postes(esname)) return rc;

    const int k = nmat >= 1 ? b.cols : -1;
    const bool eqnames = eqs_any(bcols, nb);
    if (nmat >= 1) {
        moveuser(bname, "_b", true);
        if (!dmfind0("colnames", mt_colnames)) {
            mstripe_element* s = make_mstripe("colnames", mt_colnames, k);
            if (!s) return ab_est(1);
            for (int i = 0; i < k; ++i) {
                char c[16];
                std::snprintf(c, sizeof c, "c%d", i + 1);
                put_simple(&s[i], nullptr, nullptr, c);
            }
        }
        if (eqnames && saveqnames()) return ab_est(1);
    }
    posting_record rec{};
    rec.N = obs;
    rec.columns = k;
    rec.eqnames = eqnames;
    rec.has_b = nmat >= 1;
    rec.has_V = nmat >= 2;
    std::snprintf(rec.depname, sizeof rec.depname, "%s", depname);
    if (!dmsave2("gamma", mt_saved, k, 5, &rec, sizeof rec)) return ab_est(1);
    if (nmat >= 2) {
        if (storevce(vce, V.rows)) return ab_est(1);
        killusermat(vname.c_str());
    }
    if (nmat >= 3) moveuser(cname, "Cns", false);

    lastest = eqnames ? 19 : 18;
    lastest_op = colnames_have_ops() || std::strchr(depname, '.') ? 1 : 0;
    if (obs != no_obs)
        if (estval_reset_scalar("N", obs)) return ab_est(1);
    if (dof != no_dof)
        if (estval_reset_scalar("df_r", dof)) return ab_est(1);
    if (estval_reset_local("properties", props.c_str())) return ab_est(1);
    return stopflag;
}

// ---- ereturn repost -------------------------------------------------------------------------------------

int mlrepostwrk(char* work)
{
    if (program_class != 3) return error(152);
    std::string bname, vname;
    for (int n = 0; n < 2; ++n) {
        tok_position pos;
        stattok(&pos);
        std::string t = gettok(prsestd);
        if (t.empty() || iskey(t.c_str())) {
            resettok(&pos);
            break;
        }
        const bool isb = t == "b" || t == "_b", isv = t == "V" || t == "VCE";
        if (!isb && !isv) return error(198);
        if ((isb && !bname.empty()) || (isv && !vname.empty())) return error(198);
        if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
        std::string m = gettok(prsestd);
        matrix_handle h;
        if (int rc = openuser(m, &h)) return rc;
        (isb ? bname : vname) = m;
    }

    if (int rc = parse_optsonly_afresh()) return rc;
    char esample[80];
    findargasis("esample", 1, esample, sizeof esample);
    const bool has_esample = lastio != 0;
    const bool rename = !bname.empty() && findopt("rename", 3, 0);
    findargasis("properties", 4, work, macrolen);
    std::string props;
    if (lastio)
        if (int rc = readproperties(work, &props)) return rc;
    const bool fatal = findopt("fatal", 5, 0);
    if (int rc = chkopt()) return rc;

    const int cls = leclass();
    if (!lastest) return error(301);
    if (!vname.empty() && cls != 6 && cls != 7) return error(301);
    if (!bname.empty() && cls != 6 && cls != 7 && lastest != 1 && lastest != 20) return error(301);

    dynmattype = mt_saved;
    if (!bname.empty()) {
        matrix_handle cur, b;
        dynmattype = mt_saved;
        matset("_b", &cur);
        openuser(bname, &b);
        if (hasmissing(b)) return missingerr("estimates repost");
        if (b.rows != cur.rows || b.cols != cur.cols) return error(503);
    }
    std::vector<double> vce;
    int k = 0;
    if (!vname.empty()) {
        matrix_handle cur, V;
        dynmattype = mt_saved;
        matset("VCE", &cur);
        openuser(vname, &V);
        if (V.rows != cur.rows || V.cols != cur.cols) return error(503);
        k = V.rows;
        if (int rc = readvce(vname, fatal, "estimates repost", &vce)) return rc;
    }
    std::string esname;
    if (has_esample)
        if (int rc = checkesample(esample, &esname)) return rc;

    if (has_esample)
        if (int rc = postes(esname)) return rc;
    if (!bname.empty()) {
        if (rename && (cls == 6 || cls == 7)) {
            int nb = 0;
            const mstripe_element* s = userstripe(bname, 1, &nb);
            const bool eqnames = eqs_any(s, nb);
            moveuser(bname, "_b", s != nullptr);
            dmrm(dmfind0("_bn", mt_colnames));
            if (eqnames && saveqnames()) return ab_est(1);
            if (posting_record* r = record_block()) r->eqnames = eqnames;
            lastest = eqnames ? 19 : 18;
        } else if (rename) {
            int nb = 0, nc = 0;
            const mstripe_element* s = userstripe(bname, 1, &nb);
            auto* cols = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &nc));
            for (int i = 0; s && cols && i < nb && i < nc; ++i) {
                cols[i] = s[i];
                put_eqname(&cols[i], nullptr);
            }
            char depvar[244];
            estuseshort("depvar", depvar, sizeof depvar);
            lastest_op = colnames_have_ops() || std::strchr(depvar, '.') ? 1 : 0;
            moveuser(bname, "_b", false);
        } else {
            moveuser(bname, "_b", false);
        }
    }
    if (!vname.empty()) {
        if (storevce(vce, k)) return ab_est(1);
        killusermat(vname.c_str());
    }
    if (!props.empty())
        if (estval_reset_local("properties", props.c_str())) return ab_est(1);
    return stopflag;
}

}  // namespace

int mlpost()
{
    macro_buffer work;
    if (!work.p) return 9710;
    return mlpostwrk(work.p);
}

int mlrepost()
{
    macro_buffer work;
    if (!work.p) return 9710;
    return mlrepostwrk(work.p);
}

const posting_record* get_posting_record() { return record_block(); }
