// lumo/runtime/compare.cpp: the whole-object comparisons == != >= <= > < and the scalar logical
// operators & and |. A comparison gives a real 1 x 1 (1 true, 0 false) and leaves the same truth
// in m_condflag for the conditional jump. == never fails on objects that cannot be equal; an
// ordering holds when it holds for every pair of corresponding elements, and stops at the first
// pair that fails it.
#include <cstring>

#include "engine/numerics/numerics.h"
#include "lumo/runtime/opcodes.h"
#include "lumo/runtime/ops_internal.h"

using namespace opsx;
using i64 = int64_t;

const char opandid[] = "&";
const char oporid[] = "|";

namespace {

// ---- equality ---------------------------------------------------------------------------------

int opeewrk(const double* a, const double* b, i64 n)
{
    for (i64 k = 0; k < n; ++k)
        if (!(a[k] == b[k])) return 0;
    return 1;
}

int gopeewrk(const lumo_matrix* a, const lumo_matrix* b)
{
    for (i64 i = 0; i < a->rows; ++i)
        for (i64 j = 0; j < a->cols; ++j)
            if (!(relof(a, i, j) == relof(b, i, j))) return 0;
    return 1;
}

int popeewrk(lumo_matrix* const* a, lumo_matrix* const* b, i64 n)
{
    for (i64 k = 0; k < n; ++k)
        if (a[k] != b[k]) return 0;
    return 1;
}

// At least one operand complex; a real one's imaginary parts count as 0.
int copeewrk(lumo_matrix* a, lumo_matrix* b)
{
    i64 n = nelem(a);
    for (i64 k = 0; k < n; ++k)
        if (!(relof1(a, k) == relof1(b, k))) return 0;
    bool ca = a->eltype == lumo_complex, cb = b->eltype == lumo_complex;
    if (ca && cb) return opeewrk(rdata(a) + n, rdata(b) + n, n);
    const double* im = rdata(ca ? a : b) + n;
    for (i64 k = 0; k < n; ++k)
        if (im[k] != 0.0 && !(im[k] >= misval)) return 0;
    return 1;
}

// The sets of signs of exstrcmp each comparison opcode accepts.
bool signpasses(int c, int op)
{
    switch (op) {
    case lumo_op::opee: return c == 0;
    case lumo_op::opge: return c >= 0;
    case lumo_op::ople: return c <= 0;
    case lumo_op::opgt: return c > 0;
    case lumo_op::oplt: return c < 0;
    }
    return false;
}

int scomp(const lumo_matrix* a, const lumo_matrix* b, int op)
{
    i64 n = nelem(a);
    if (n == 0) return op == lumo_op::opee || op == lumo_op::opge || op == lumo_op::ople;
    strel_buf sa, sb;
    for (i64 k = 0; k < n; ++k)
        if (!signpasses(exstrcmp(sa.get(a, k), sb.get(b, k)), op)) return 0;
    return 1;
}

int structsequal(lumo_matrix* a, lumo_matrix* b)
{
    if (a->eltype != lumo_struct || b->eltype != lumo_struct || nelem(a) != nelem(b)) return 0;
    i64 n = nelem(a);
    for (i64 k = 0; k < n; ++k)
        if (!structmbrsequal(pdata(a)[k], pdata(b)[k])) return 0;
    return 1;
}

// ---- orderings ----------------------------------------------------------------------------------

template <int op>
inline bool holds(double a, double b)
{
    if constexpr (op == lumo_op::opge) return a >= b;
    if constexpr (op == lumo_op::ople) return a <= b;
    if constexpr (op == lumo_op::opgt) return a > b;
    return a < b;
}

// The array kernels: eight pairs a step, the test of a block folded into one branch.
template <int op>
int orderwrk(const double* a, const double* b, i64 n)
{
    i64 k = 0;
    for (; k + 8 <= n; k += 8) {
        bool ok = true;
        for (int u = 0; u < 8; ++u) ok &= holds<op>(a[k + u], b[k + u]);
        if (!ok) return 0;
    }
    for (; k < n; ++k)
        if (!holds<op>(a[k], b[k])) return 0;
    return 1;
}

template <int op>
int gorderwrk(const lumo_matrix* a, const lumo_matrix* b)
{
    for (i64 i = 0; i < a->rows; ++i)
        for (i64 j = 0; j < a->cols; ++j)
            if (!holds<op>(relof(a, i, j), relof(b, i, j))) return 0;
    return 1;
}

// The modulus of element k; a real element's absolute value.
double cpythag(lumo_matrix* x, i64 k)
{
    if (x->eltype == lumo_complex) return nxpythag(rdata(x)[k], rdata(x)[nelem(x) + k]);
    double v = relof1(x, k);
    return v >= misval ? misval : std::fabs(v);
}

template <int op>
int corderwrk(lumo_matrix* a, lumo_matrix* b)
{
    i64 n = nelem(a);
    for (i64 k = 0; k < n; ++k)
        if (!holds<op>(cpythag(a, k), cpythag(b, k))) return 0;
    return 1;
}

int noptrlogic()
{
    m_xrc = 3012;
    return 1;
}

// The result 1 or 0 replacing both operands, reusing an unshared real 1 x 1 array.
void placetruth(lumo_matrix* a, lumo_matrix* b, int truth)
{
    lumo_matrix* r = a->eltype == lumo_real && unshared(a) && isscalar(a)   ? a
                     : b->eltype == lumo_real && unshared(b) && isscalar(b) ? b
                                                                            : m_mktsmat();
    if (!r) return;
    rdata(r)[0] = truth;
    ppp(r);
}

inline bool realscalars(const lumo_matrix* a, const lumo_matrix* b)
{
    return a->eltype == lumo_real && b->eltype == lumo_real && !isview(a) && !isview(b) && isscalar(a) &&
           isscalar(b);
}

template <int op>
void logical()
{
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (!ismat(a) || !ismat(b)) return void(m_xrc = 3102);
    if (realscalars(a, b)) {
        m_condflag = holds<op>(rdata(a)[0], rdata(b)[0]);
        return placetruth(a, b, m_condflag);
    }
    if (opbreak()) return;
    if (a->rows != b->rows || a->cols != b->cols) return void(m_xrc = 3200);
    int ta = a->eltype, tb = b->eltype;
    int truth;
    bool empty = nelem(a) == 0;
    bool orequal = op == lumo_op::opge || op == lumo_op::ople;
    if (ta == lumo_real && tb == lumo_real) {
        if (empty)
            truth = orequal;
        else
            truth = isview(a) || isview(b) ? gorderwrk<op>(a, b) : orderwrk<op>(rdata(a), rdata(b), nelem(a));
    } else if (isnumeric(a) && isnumeric(b)) {
        truth = empty ? orequal : corderwrk<op>(a, b);
    } else if (ta == lumo_string_t && tb == lumo_string_t) {
        truth = scomp(a, b, op);
    } else if (ta == lumo_string_t || tb == lumo_string_t) {
        return void(m_xrc = 3250);
    } else if (ta == tb && isptrlike(a)) {
        noptrlogic();
        return;
    } else {
        return void(m_xrc = 3250);
    }
    m_condflag = truth;
    lumo_matrix* r = m_mktsmatsto(truth);
    if (r) qppp(r);
}

template <bool negate>
void equality()
{
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (!ismat(a) || !ismat(b)) return void(m_xrc = 3102);
    if (opbreak()) return;
    if (realscalars(a, b)) {
        double x = rdata(a)[0], y = rdata(b)[0];
        m_condflag = negate ? x != y : x == y;
        return placetruth(a, b, m_condflag);
    }
    int eq = matricesequal(a, b);
    m_condflag = negate ? !eq : eq;
    lumo_matrix* r = m_mktsmatsto(m_condflag);
    if (r) qppp(r);
}

// The truth of a 1 x 1 operand of & and |; -1 with 3250 for a type that has none.
int truthof(lumo_matrix* x)
{
    switch (x->eltype) {
    case lumo_real: {
        double v = relof1(x, 0);
        return v != 0.0;
    }
    case lumo_pointer:
    case lumo_struct: return pdata(x)[0] != nullptr;
    default: m_xrc = 3250; return -1;
    }
}

template <bool isand>
void andor()
{
    m_xeqerrid = isand ? opandid : oporid;
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (!ismat(a) || !ismat(b)) return void(m_xrc = 3102);
    if (!isscalar(a) || !isscalar(b)) return void(m_xrc = 3204);
    int ta = truthof(a);
    if (ta < 0) return;
    int tb = truthof(b);
    if (tb < 0) return;
    placetruth(a, b, isand ? ta && tb : ta || tb);
    if (!m_xrc) m_xeqerrid = nullptr;
}

}  // namespace

int matricesequal(lumo_matrix* a, lumo_matrix* b)
{
    if (a->rows != b->rows || a->cols != b->cols) return 0;
    int tb = b->eltype;
    switch (a->eltype) {
    case lumo_real:
        if (tb == lumo_complex) return copeewrk(a, b);
        if (tb != lumo_real) return 0;
        return isview(a) || isview(b) ? gopeewrk(a, b) : opeewrk(rdata(a), rdata(b), nelem(a));
    case lumo_complex: return tb == lumo_complex || tb == lumo_real ? copeewrk(a, b) : 0;
    case lumo_string_t: return tb == lumo_string_t ? scomp(a, b, lumo_op::opee) : 0;
    case lumo_pointer: return tb == lumo_pointer ? popeewrk(pdata(a), pdata(b), nelem(a)) : 0;
    case lumo_struct: return structsequal(a, b);
    }
    return 0;
}

int structmbrsequal(lumo_matrix* p, lumo_matrix* q)
{
    if (p == q) return 1;
    if (!p || !q) return 0;
    i64 n = nelem(p);
    if (n != nelem(q)) return 0;
    for (i64 k = 0; k < n; ++k) {
        lumo_matrix* x = pdata(p)[k];
        lumo_matrix* y = pdata(q)[k];
        if (!x && !y) continue;
        if (!x || !y || !matricesequal(x, y)) return 0;
    }
    return 1;
}

void opee() { equality<false>(); }
void opne() { equality<true>(); }
void opge() { logical<lumo_op::opge>(); }
void ople() { logical<lumo_op::ople>(); }
void opgt() { logical<lumo_op::opgt>(); }
void oplt() { logical<lumo_op::oplt>(); }
void opand() { andor<true>(); }
void opor() { andor<false>(); }
