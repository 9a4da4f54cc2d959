// lumo/builtins_data/frame.cpp: the slots of this folder's built-ins, a few string helpers, and
// the readers of observation selectors, variable selectors and selection variables
// that the reads, the stores and the views share.
#include <cmath>
#include <cstring>

#include "engine/base/text.h"
#include "engine/data/data.h"
#include "engine/interp/subsystem.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"
#include "lumo/compiler/registry.h"

namespace bidata {

std::string selem(const lumo_matrix* x, int64_t k)
{
    if (isview(x)) {
        char buf[256];
        return v_sel1(x, k, buf);
    }
    const lumo_string* s = static_cast<lumo_string* const*>(x->data)[k];
    return s ? std::string(lstext(s), static_cast<size_t>(lslen(s))) : std::string();
}

lumo_matrix* strscalar(const char* text) { return strmatrix(1, 1, {text}); }

lumo_matrix* strmatrix(int64_t rows, int64_t cols, const std::vector<std::string>& texts)
{
    lumo_matrix* r = m_mkmat(m_tname, lumo_string_t, uint64_t(rows), uint64_t(cols));
    if (!r) return nullptr;
    for (size_t k = 0; k < texts.size(); ++k) {
        if (texts[k].empty()) continue;
        if (selreplace(sdata(r), int64_t(k), texts[k].data(), int64_t(texts[k].size()))) {
            mo_free(r);
            return nullptr;
        }
    }
    return r;
}

int roundint(double v)
{
    double r = std::floor(v + 0.5);
    if (!(r > -2147483647.0)) return -2147483647;   // missing values are above the range
    if (r > 2147483647.0) return 2147483647;
    return static_cast<int>(r);
}

// ---- selectors ----------------------------------------------------------------------------------

namespace {

// A name element: leading blanks skipped, trailing blanks cut; 66 characters or more is no name.
bool trimname(std::string text, std::string* out)
{
    size_t b = text.find_first_not_of(' ');
    text = b == std::string::npos ? std::string() : text.substr(b);
    if (text.size() >= 66) return false;
    size_t e = text.find_last_not_of(' ');
    *out = e == std::string::npos ? std::string() : text.substr(0, e + 1);
    return true;
}

int lookup(const std::string& name)
{
    int v = nxu_varindex(name.c_str(), 1, 1);
    return v > 0 ? v : gv_error;
}

}  // namespace

int getvarnum(const lumo_matrix* spec, int64_t k, int mode)
{
    if (spec->eltype == lumo_string_t) {
        std::string name;
        if (!trimname(selem(spec, k), &name)) return fail(3500), gv_error;
        if (name.empty() && mode != gv_list) return gv_none;
        return lookup(name);
    }
    double v = relem(spec, k);
    if (v >= 1 && v <= nvar) return static_cast<int>(v);
    if (mode != gv_list) {
        if (v >= misval) return gv_none;
        if (mode == gv_readsel && v == 0) return gv_dropmiss;
    }
    fail(3300);
    return gv_error;
}

bool allvars(const lumo_matrix* spec)
{
    return spec->eltype == lumo_real && spec->rows == 1 && spec->cols == 1 && relem(spec, 0) >= misval;
}

bool fill_in_ivar(std::vector<int>& vars, const lumo_matrix* spec)
{
    vars.clear();
    if (allvars(spec)) {
        int n = mvesvartoend();
        vars.reserve(size_t(n));
        for (int v = 1; v <= n; ++v) vars.push_back(v);
        return true;
    }
    int64_t n = nelem(spec);
    vars.reserve(size_t(n));
    for (int64_t k = 0; k < n; ++k) {
        int v = getvarnum(spec, k, gv_list);
        if (v == gv_error) return false;
        vars.push_back(v);
    }
    return true;
}

bool getrange(const lumo_matrix* i, int64_t r, int* first, int* last)
{
    const double* d = static_cast<const double*>(i->data);
    if (i->cols == 1) {
        double v = d[r];
        if (v >= misval) {
            *first = 1;
            *last = nobs;
            return true;
        }
        if (!(v >= 1 && v <= nobs)) return false;
        *first = *last = static_cast<int>(v);
        return true;
    }
    double a = d[2 * r], b = d[2 * r + 1];
    if (a >= misval) a = nobs;
    else if (!(a >= 1 && a <= double(nobs) + 1)) return false;
    if (b >= misval) b = nobs;
    else if (!(b >= 0 && b <= nobs)) return false;
    int fa = static_cast<int>(a), lb = static_cast<int>(b);
    if (lb < fa - 1) return false;
    *first = fa;
    *last = lb;
    return true;
}

bool badvarspec(const lumo_matrix* j) { return notmat(j) || aview(j) || notrealorstr(j) || notrow(j); }
bool badobsspec(const lumo_matrix* i)
{
    return notmat(i) || aview(i) || notrealx(i) || ((i->cols < 1 || i->cols > 2) && fail(3203));
}
bool badselvar(const lumo_matrix* s) { return notmat(s) || aview(s) || notrealorstr(s) || not1x1(s); }

bool collect_ranges(obs_ranges& out, const lumo_matrix* i)
{
    out.ranges.clear();
    out.count = 0;
    for (int64_t r = 0; r < i->rows; ++r) {
        int a, b;
        if (!getrange(i, r, &a, &b)) return !fail(3300);
        if (b < a) continue;
        out.ranges.emplace_back(a, b);
        out.count += b - a + 1;
    }
    return true;
}

bool selected(int sel, const std::vector<int>& vars, bool strtest, int o)
{
    if (sel > 0) return nexum_data(sel, o) != 0;
    if (sel != gv_dropmiss) return true;
    for (int v : vars) {
        if (strtest) {
            if (!isstrtype(typlist[v - 1]) || *dtaptr(v, o) == '\0') return false;
        } else if (nexum_data(v, o) >= misval) {
            return false;
        }
    }
    return true;
}

int64_t count_selected(const obs_ranges& r, int sel, const std::vector<int>& vars, bool strtest)
{
    if (sel == gv_none) return r.count;
    int64_t n = 0;
    for (auto [a, b] : r.ranges)
        for (int o = a; o <= b; ++o) n += selected(sel, vars, strtest, o);
    return n;
}

}  // namespace bidata

namespace {

// Registry slots; they are part of the compiled-code format.
const lumo_builtin_slot data_slots[] = {
    {17, bisvd_2},
    {18, biginv},
    {19, binx_rclear},
    {20, binx_eclear},
    {21, binx_sclear},
    {58, binx_local},
    {59, binx_global},
    {60, binx_numscalar},
    {61, binx_strscalar},
    {62, binx_matrix},
    {63, binx_matrixrowstripe},
    {64, binx_matrixcolstripe},
    {65, binx_dir},
    {80, bi_nx_store},
    {84, binx_nvar},
    {85, binx_nobs},
    {86, bi_nx_data},
    {87, binx_data},
    {111, binx_varindex},
    {112, bi_nx_varindex},
    {114, binx_sdata},
    {115, bi_nx_sdata},
    {116, bi_nx_sstore},
    {117, binx_store},
    {118, binx_sstore},
    {122, binx_view},
    {125, binx_replacematrix},
    {123, binx_sview},
    {124, bilumo_rep},
    {126, bi_syminv},
    {127, bisyminv},
    {128, bicrossproduct},
    {129, bidcrossproduct},
    {130, binx_subview},
    {131, biquadcrossproduct},
    {132, biquaddcrossproduct},
    {142, binx_viewvariables},
    {143, binx_viewobservations},
    {144, binx_varname},
    {146, binx_tsrevar},
    {147, binexum},
    {148, bi_nexum},
    {149, binx_macroexpand},
    {150, bi_nx_macroexpand},
    {222, bi_lud2_la},
    {223, bi_luinv_la},
    {224, bi_lusolve_la},
    {225, bi_hqrdp_la},
    {226, bi_hqrdmult},
    {227, bi_hqrdq1},
    {242, biisview},
    {243, binx_addobs},
    {244, bi_nx_addobs},
    {245, binx_addvar},
    {246, bi_nx_addvar},
    {247, binx_tempname},
    {248, binx_tempfilename},
    {249, binx_dropvar},
    {250, binx_keepvar},
    {251, binx_dropobsin},
    {252, binx_dropobsif},
    {253, binx_keepobsin},
    {254, binx_keepobsif},
    {255, binx_updata},
    {256, binx_vartype},
    {257, binx_isnumvar},
    {258, binx_isstrvar},
    {259, binx_varrename},
    {260, binx_varformat},
    {261, binx_isfmt},
    {262, binx_isnumfmt},
    {263, binx_isstrfmt},
    {264, binx_isname},
    {265, binx_varlabel},
    {266, binx_varvaluelabel},
    {267, binx_vlexists},
    {268, binx_vldrop},
    {269, binx_vlmap},
    {270, binx_vlsearch},
    {271, binx_vlload},
    {272, binx_vlmodify},
    {274, bic_lc},
    {285, bi_testflopin},
    {286, bi_testflopout},
    {284, bi_svd_la},
    {287, bi_cholesky},
    {293, bi_eigen_work_la},
    {294, bi_seigen_work_la},
    {74, bifft},
    {75, biifft},
    {409, binx_estversion},
};

}  // namespace

// The folder's handlers reach the registry when the list of subsystems is installed.
const subsystem lumo_data_subsystem = {.name = "lumo_data", .install = [] { add_lumo_builtins(data_slots); }};
