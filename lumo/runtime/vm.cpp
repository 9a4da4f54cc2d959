// lumo/runtime/vm.cpp: the value stack and the machine that runs compiled Lumo code.
//
// A call of one Lumo function by another nests m_xeq, so the depth is bounded (m_maxdepth) and
// runaway recursion ends in "stack overflow" like a full value stack, never in a crash.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "lumo/runtime/opcodes.h"
#include "lumo/runtime/ops_internal.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

using namespace lumo_op;

// ---- the value stack ---------------------------------------------------------------------------

void lumostakinit()
{
    if (m_stakbase) return;
    m_stakbase = static_cast<lumo_matrix**>(std::calloc(m_staksize, sizeof(lumo_matrix*)));
    if (!m_stakbase) throw std::bad_alloc();
    m_stak = m_stakbase;
    m_staktop = m_stakbase + m_staksize;
}

int m_push(lumo_matrix* x)
{
    if (m_stak + 1 >= m_staktop) {
        m_xrc = 3998;
        return 1;
    }
    *++m_stak = x;
    ++x->cnt;
    return 0;
}

void m_pop()
{
    lumo_matrix* x = *m_stak;
    *m_stak-- = nullptr;
    mo_drop(x);
}

namespace {

// Pushes a temporary just made (null: the maker has set the error); releases it on overflow.
int pushnew(lumo_matrix* x)
{
    if (!x) return 1;
    if (m_push(x)) {
        mo_free(x);
        return 1;
    }
    return 0;
}

// One Break poll of the machine.
inline void mpoll()
{
    if (poll_break()) m_xrc = 1;
}

inline bool ismatrix(lumo_matrix* x) { return mo_type(x) == mo_matrix_type; }

}  // namespace

int pushdbl(const double* v) { return pushnew(m_mktsmatsto(*v)); }
int pushint(int v) { return pushnew(m_mktsmatsto(double(v))); }
int pushhint(long v) { return pushnew(m_mktsmatsto(double(v))); }

int pushstr(const char* bytes, int64_t n)
{
    lumo_matrix* x = m_mkmat(m_tname, lumo_string_t, 1, 1);
    if (!x) return 1;
    if (selreplace(sdata(x), 0, bytes, n)) {
        mo_free(x);
        if (!m_xrc) m_xrc = 3900;
        return 1;
    }
    return pushnew(x);
}

void opldvoid() { pushnew(m_mkmat(m_tname, lumo_real, 0, 0)); }
void biopcount(int) { ::opldvoid(); }

void qppp(lumo_matrix* r)
{
    m_pop();
    lumo_matrix* second = *m_stak;
    *m_stak = r;
    ++r->cnt;
    mo_drop(second);
}

void ppp(lumo_matrix* r)
{
    lumo_matrix* top = m_stak[0];
    lumo_matrix* second = m_stak[-1];
    if (r == second) {
        m_pop();
    } else if (r == top) {
        *m_stak-- = nullptr;
        *m_stak = r;
        mo_drop(second);
    } else {
        qppp(r);
    }
}

// ---- code walking ------------------------------------------------------------------------------

int paddrat(const int32_t* word) { return *word; }

void m_cleanpgm(int32_t* code, int nwords)
{
    // The prologue, where the opfindf instructions live, follows the opstop: the walk goes on
    // to the literal section.
    for (int at = 2; at < nwords;) {
        int op = code[at];
        if (op == opnoop_dbl || op == opnoop_str || op == opnoop_pad) break;
        if (op == opfindf) code[at + 1] = code[at + 2] = code[at + 3] = 0;
        at += m_lofmop(code + at);
    }
}

void m_xeqldstr(char* buffer)
{
    int n = *m_rt.pc;
    std::memcpy(buffer, m_rt.pc + 1, size_t(n) * 4);
    buffer[n * 4] = '\0';
    m_rt.pc += n;
}

// ---- the machine -------------------------------------------------------------------------------

namespace {

using opfn = void();

// The name operand at word p: a count word, then that many words of NUL-padded bytes.
inline const char* nameat(const int32_t* p, char* buffer)
{
    int n = *p > 9 ? 9 : *p;
    std::memcpy(buffer, p + 1, size_t(n) * 4);
    buffer[n * 4] = '\0';
    return buffer;
}

// 1 x 1 of the element type and shape of a declaration; scalars get their initial values.
lumo_matrix* declared(const char* name, int eltype, int shape, bool global)
{
    uint64_t r = 0, c = 0;
    if (shape == 'r') r = 1;
    if (shape == 'c') c = 1;
    if (shape == 's') r = c = 1;
    lumo_matrix* x = global ? m_mkglobalmat(name, eltype, r, c) : m_mkmat(name, eltype, r, c);
    if (!x) return nullptr;
    if (shape == 's') {
        if (eltype == lumo_real) rdata(x)[0] = misval;
        if (eltype == lumo_complex) rdata(x)[0] = rdata(x)[1] = misval;
    }
    return x;
}

// Element type and shape of the opalc_ and opolc_ instructions.
void alcinfo(int op, int* eltype, int* shape)
{
    static const struct {
        int eltype, shape;
    } alc[] = {
        {lumo_complex, 'm'}, {lumo_string_t, 'm'}, {lumo_real, 'r'}, {lumo_complex, 'r'},
        {lumo_string_t, 'r'}, {lumo_real, 'c'}, {lumo_complex, 'c'}, {lumo_string_t, 'c'},
        {lumo_real, 's'}, {lumo_complex, 's'}, {lumo_string_t, 's'}, {lumo_pointer, 'm'},
        {lumo_pointer, 'r'}, {lumo_pointer, 'c'}, {lumo_pointer, 's'},
    };
    static const struct {
        int eltype, shape;
    } olc[] = {
        {lumo_real, 'm'}, {lumo_complex, 'm'}, {lumo_string_t, 'm'}, {lumo_real, 'r'},
        {lumo_complex, 'r'}, {lumo_string_t, 'r'}, {lumo_real, 'c'}, {lumo_complex, 'c'},
        {lumo_string_t, 'c'}, {lumo_real, 's'}, {lumo_complex, 's'}, {lumo_string_t, 's'},
        {lumo_pointer, 'm'}, {lumo_pointer, 'r'}, {lumo_pointer, 'c'}, {lumo_pointer, 's'},
    };
    if (op == opalc_rm) {
        *eltype = lumo_real, *shape = 'm';
    } else if (op >= opalc_cm && op <= opalc_ps) {
        *eltype = alc[op - opalc_cm].eltype, *shape = alc[op - opalc_cm].shape;
    } else if (op >= opolc_rm && op <= opolc_ps) {
        *eltype = olc[op - opolc_rm].eltype, *shape = olc[op - opolc_rm].shape;
    } else {
        static const char st[] = {'m', 'r', 'c', 's'};
        *eltype = lumo_struct;
        *shape = op >= opolc_stcm ? st[op - opolc_stcm] : st[op - opalc_stcm];
    }
}

// ---- handlers called through coplist (pc at the opcode; they move it to their last word) ------

void h_alc()
{
    int eltype, shape;
    alcinfo(*m_rt.pc, &eltype, &shape);
    char name[40];
    nameat(m_rt.pc + 1, name);
    m_rt.pc += 1 + m_rt.pc[1];
    lumo_matrix* x = declared(name, eltype, shape, false);
    if (!x) return;
    x->level = m_rt.depth;
    pushnew(x);
}

void h_olc()
{
    int eltype, shape;
    alcinfo(*m_rt.pc, &eltype, &shape);
    int argno = m_rt.pc[1];
    char name[40];
    nameat(m_rt.pc + 2, name);
    m_rt.pc += 2 + m_rt.pc[2];
    if (m_rt.argc >= argno) return;
    lumo_matrix* x = declared(name, eltype, shape, false);
    if (!x) return;
    x->level = m_rt.depth;
    pushnew(x);
}

void h_arg2()
{
    int lo = m_rt.pc[1], hi = m_rt.pc[2];
    m_rt.pc += 2;
    if (m_rt.argc >= lo && m_rt.argc <= hi) return;
    char msg[96];
    std::snprintf(msg, sizeof msg, "expected %d to %d arguments but received %d", lo, hi, m_rt.argc);
    m_custom_xeqerr(3001, msg);
}

void notfound(const char* name, bool fcn)
{
    char msg[80];
    std::snprintf(msg, sizeof msg, "%s%s not found", name, fcn ? "()" : "");
    m_custom_xeqerr(3499, msg);
}

void h_find()
{
    int kind = m_rt.pc[1];
    char name[40];
    nameat(m_rt.pc + 2, name);
    m_rt.pc += 2 + m_rt.pc[2];
    int type = xcltodt(kind);
    lumo_matrix* x = emo_find(name, type);
    if (!x) {
        if (kind != 1) return notfound(name, type == mo_function_type);
        x = m_mkglobalmat(name, lumo_real, 0, 0);
        if (!x) return;
        if (m_rt.depth == 0) m_stmtglobals.emplace_back(name);
        if (m_push(x)) return;
    } else if (m_push(x)) {
        return;
    }
    mpoll();
}

void h_findf()
{
    int32_t* ins = const_cast<int32_t*>(m_rt.pc);
    lumo_function* f;
    if (ins[1] == m_sysclock && ins[1] != 0) {
        std::memcpy(&f, ins + 2, sizeof f);
    } else {
        char name[40];
        nameat(ins + 4, name);
        f = emo_find(name, mo_function_type);
        if (!f) {
            m_rt.pc += 4 + ins[4];
            return notfound(name, true);
        }
        std::memcpy(ins + 2, &f, sizeof f);
        ins[1] = m_sysclock;
    }
    m_rt.pc += 4 + ins[4];
    if (m_push(f)) return;
    mpoll();
}

void h_extern()
{
    int kind = m_rt.pc[1];
    char name[40];
    nameat(m_rt.pc + 2, name);
    m_rt.pc += 2 + m_rt.pc[2];
    lumo_matrix* x = findglobalmat(name);
    if (!x) {
        int t = kind / 256, s = kind % 256;
        int eltype = t == 1 ? lumo_real : t == 2 ? lumo_complex : t == 3 ? lumo_string_t : lumo_pointer;
        int shape = s == 2 || s == 3 ? 'r' : s == 4 ? 'c' : s == 5 ? 's' : 'm';
        x = declared(name, eltype, shape, true);
        if (!x) return;
        if (m_rt.depth == 0) m_stmtglobals.emplace_back(name);
    }
    if (m_push(x)) return;
    mpoll();
}

void h_ldlit()
{
    double v;
    std::memcpy(&v, m_ops + m_rt.pc[1], sizeof v);
    ++m_rt.pc;
    pushdbl(&v);
}

void h_ldilit()
{
    double v;
    std::memcpy(&v, m_ops + m_rt.pc[1], sizeof v);
    ++m_rt.pc;
    lumo_matrix* x = m_mkmat(m_tname, lumo_complex, 1, 1);
    if (!x) return;
    rdata(x)[0] = 0;
    rdata(x)[1] = v;
    pushnew(x);
}

void h_ldstr()
{
    const int32_t* s = m_ops + m_rt.pc[1];
    ++m_rt.pc;
    const char* bytes = reinterpret_cast<const char*>(s + 1);
    pushstr(bytes, int64_t(strnlen(bytes, size_t(*s) * 4)));
}

void h_ldvoid() { ::opldvoid(); }
void h_ld0() { pushnew(m_mktsmatsto(0)); }
void h_ld1() { pushnew(m_mktsmatsto(1)); }
void h_ldmiss() { pushnew(m_mktsmatsto(misval)); }
void h_ldnull() { pushnew(m_mkmat(m_tname, lumo_pointer, 1, 1)); }
void h_dup() { m_push(*m_stak); }
void h_elim() { ++m_rt.pc; }
void h_libver() { m_rt.version = *++m_rt.pc; }
void h_linum()
{
    m_rt.line = *++m_rt.pc;
    mpoll();
}

void h_tst0()
{
    lumo_matrix* x = *m_stak;
    int target = *++m_rt.pc;
    if (!ismatrix(x)) {
        m_xrc = 3102;
        return;
    }
    if (x->rows != 1 || x->cols != 1) {
        m_xrc = 3204;
        return;
    }
    bool zero;
    switch (x->eltype) {
    case lumo_real:
        zero = (isview(x) ? v_el(x, 0, 0) : rdata(x)[0]) == 0.0;
        break;
    case lumo_complex:
        zero = rdata(x)[0] == 0.0 && rdata(x)[1] == 0.0;
        break;
    case lumo_pointer:
    case lumo_struct:
        zero = pdata(x)[0] == nullptr;
        break;
    default:
        m_xrc = 3250;
        return;
    }
    m_pop();
    if (zero) m_rt.pc = m_ops + target - 1;
}

// Calls f with the argc entries on top as its arguments, around a whole save of the registers.
void callfcn(lumo_function* f, int argc)
{
    lumo_registers saved = m_rt;
    mpoll();
    if (m_xrc) return;
    m_rt.line = 0;
    m_rt.privlookup = f->adoprivate;
    if (m_isstructdef(f))
        m_xeqstruct(f, argc);
    else
        m_xeq(f, argc);
    int rc = m_xrc;
    m_rt = saved;
    m_ops = static_cast<const int32_t*>(m_rt.function->data);
    m_xeqerrid = nullptr;
    if (!rc) mpoll();
}

void h_call()
{
    lumo_matrix* f = m_rt.frame[m_rt.pc[1]];
    int argc = m_rt.pc[2];
    m_rt.pc += 2;
    if (mo_type(f) != mo_function_type) {
        m_custom_xeqerr(3101, (std::string(viname(f->name)) + " not a function").c_str());
        return;
    }
    callfcn(f, argc);
}

void h_callind()
{
    int argc = *++m_rt.pc;
    lumo_matrix* f = *m_stak;
    if (mo_type(f) != mo_function_type) {
        m_xrc = 3101;
        return;
    }
    ++f->cnt;   // held while it runs
    m_pop();
    callfcn(f, argc);
    mo_drop(f);
}

void h_biltin()
{
    int bi = m_rt.pc[1], argc = m_rt.pc[2];
    m_rt.pc += 2;
    if (bi < 0 || size_t(bi) >= cbilist.size() || !cbilist[size_t(bi)]) {
        m_xrc = 3996;
        return;
    }
    cbilist[size_t(bi)](argc);
    if (!m_xrc) mpoll();
}

// ---- shape and type tests: they look at the top entry and never pop it -----------------------

// What a test requires; the order is that of the table below.
enum class wants { scalar, rowvector, colvector, vector, isvoid, real, string, complex, numeric };

const struct {
    int code;
    const char* word;   // in "found where ... required"
    const char* fword;  // in "... does not return ..."
} wanted[] = {
    {3204, "scalar", "scalar"},
    {3202, "rowvector", "rowvector"},
    {3203, "colvector", "colvector"},
    {3201, "vector", "vector"},
    {3258, "void", "void"},
    {3253, "real", "real"},
    {3254, "string", "string"},
    {3252, "complex", "complex"},
    {3251, "real or complex", "numeric"},
};

// The error of a failed shape test by organisation code.
int errofshape(int org)
{
    switch (org) {
    case 1: return 3204;
    case 2: return 3201;
    case 3: return 3202;
    case 4: return 3203;
    case 5: return 3258;
    default: return 3200;
    }
}

// Whether x is rows x cols, -1 accepting any count; raises the shape's error when not.
bool isofshape(lumo_matrix* x, int org, int rows, int cols, const char* word)
{
    if ((rows < 0 || x->rows == rows) && (cols < 0 || x->cols == cols)) return true;
    char msg[120];
    std::snprintf(msg, sizeof msg, "%s[%d,%d] found where %s required", viname(x->name), x->rows, x->cols, word);
    m_custom_xeqerr(errofshape(org), msg);
    return false;
}

bool matrixis(lumo_matrix* x, wants w)
{
    switch (w) {
    case wants::scalar: return isofshape(x, 1, 1, 1, "scalar");
    case wants::rowvector: return isofshape(x, 3, 1, -1, "rowvector");
    case wants::colvector: return isofshape(x, 4, -1, 1, "colvector");
    case wants::vector: return x->rows == 1 || isofshape(x, 2, -1, 1, "vector");
    case wants::isvoid: return isofshape(x, 5, 0, 0, "void");
    case wants::real: return x->eltype == lumo_real;
    case wants::string: return x->eltype == lumo_string_t;
    case wants::complex: return x->eltype == lumo_complex;
    case wants::numeric: return x->eltype == lumo_real || x->eltype == lumo_complex;
    }
    return false;
}

// A function's declared return codes: organisation in eltype, element type in cols.
bool functionis(lumo_function* f, wants w)
{
    int org = f->eltype, el = f->cols;
    switch (w) {
    case wants::scalar: return org == 1;
    case wants::rowvector: return org == 3;
    case wants::colvector: return org == 4;
    case wants::vector: return org >= 2 && org <= 4;
    case wants::isvoid: return org == 5;
    case wants::real: return el == 1;
    case wants::string: return el == 2;
    case wants::complex: return el == 3;
    case wants::numeric: return el == 1 || el == 3 || el == 4;
    }
    return false;
}

void typetest(wants w)
{
    lumo_matrix* x = *m_stak;
    const auto& t = wanted[int(w)];
    char msg[120];
    if (mo_type(x) == mo_function_type) {
        if (functionis(x, w)) return;
        std::snprintf(msg, sizeof msg, "%s() does not return %s", x->name, t.fword);
    } else {
        // a shape test that fails has raised its own error
        if (matrixis(x, w) || m_xrc) return;
        std::snprintf(msg, sizeof msg, "%s[%d,%d] found where %s required", viname(x->name), x->rows, x->cols,
            t.word);
    }
    m_custom_xeqerr(t.code, msg);
}

template <wants w>
void h_is()
{
    typetest(w);
}

void h_isfcn()
{
    lumo_matrix* x = *m_stak;
    if (mo_type(x) != mo_function_type)
        m_custom_xeqerr(3101, (std::string(viname(x->name)) + " not a function").c_str());
}

// ---- structure members -------------------------------------------------------------------------

// Member m of the instance in element [1,1] of the structure matrix x; null with 3259.
lumo_matrix* member(lumo_matrix* x, int m)
{
    if (!ismatrix(x) || x->eltype != lumo_struct || nelem(x) < 1 || isview(x)) return m_xrc = 3259, nullptr;
    lumo_matrix* inst = pdata(x)[0];
    if (!inst || inst->eltype != lumo_pointer || m < 0 || m >= nelem(inst)) return m_xrc = 3259, nullptr;
    lumo_matrix* mb = pdata(inst)[m];
    if (!mb) m_xrc = 3259;
    return mb;
}

void h_drill()
{
    int m = *++m_rt.pc;
    lumo_matrix* x = *m_stak;
    lumo_matrix* mb = member(x, m);
    if (!mb) return;
    ++mb->cnt;   // before the structure goes: it may hold the member's last other reference
    *m_stak = mb;
    mo_drop(x);
}

void h_ldmatd()
{
    lumo_matrix* x = m_rt.frame[m_rt.pc[1]];
    int m = m_rt.pc[2];
    m_rt.pc += 2;
    if (lumo_matrix* mb = member(x, m)) m_push(mb);
}

void h_ldmatdd()
{
    lumo_matrix* x = m_rt.frame[m_rt.pc[1]];
    int m1 = m_rt.pc[2], m2 = m_rt.pc[3];
    m_rt.pc += 3;
    lumo_matrix* mb = member(x, m1);
    if (mb) mb = member(mb, m2);
    if (mb) m_push(mb);
}

// ---- assignment through the stack and increments of the value on top -----------------------------

// *p = v and member targets: the target t on top, the value v under it.
void h_sstomat()
{
    lumo_matrix* t = m_stak[0];
    lumo_matrix* v = m_stak[-1];
    if (!ismatrix(t) || !ismatrix(v)) return void(m_xrc = 3102);
    if (v == t) {
        if (isview(t) && cpymat(t, t, 0)) return;
        m_pop();
        return;
    }
    // a target nothing else holds is a temporary: storing into it could never be seen
    if (t->cnt == 1) return void(m_xrc = 3011);
    if (cpymat(t, v, 1)) return;
    ppp(t);
}

// The real element [1,1] of x, checked for in-place change; null with 3103 or 3253.
double* incelement(lumo_matrix* x)
{
    if (isview(x)) return m_xrc = 3103, nullptr;
    if (!ismatrix(x) || x->eltype != lumo_real || nelem(x) < 1) return m_xrc = 3253, nullptr;
    return rdata(x);
}

inline double stepped(double v, double by) { return is_missing(v) ? misval : v + by; }

template <int by>
void h_incs()
{
    if (double* v = incelement(*m_stak)) *v = stepped(*v, by);
}

// x++ and x--: the old value becomes the result, x changes.
template <int by>
void h_dincs()
{
    lumo_matrix* x = *m_stak;
    double* v = incelement(x);
    if (!v) return;
    lumo_matrix* old = m_mktsmatsto(*v);
    if (!old) return;
    *v = stepped(*v, by);
    ++old->cnt;
    *m_stak = old;
    mo_drop(x);
}

void h_ref()
{
    lumo_matrix* x = *m_stak;
    lumo_matrix* p = m_mkmat(m_tname, lumo_pointer, 1, 1);
    if (!p) return;
    pelreplace(pdata(p), 0, x);
    ++p->cnt;
    *m_stak = p;
    mo_drop(x);
}

void h_deref()
{
    lumo_matrix* p = *m_stak;
    if (!ismatrix(p)) return void(m_xrc = 3102);
    if (p->eltype != lumo_pointer) return void(m_xrc = 3257);
    if (p->rows != 1 || p->cols != 1) return void(m_xrc = 3204);
    lumo_matrix* x = pdata(p)[0];
    if (!x) return void(m_xrc = 3010);
    ++x->cnt;
    *m_stak = x;
    mo_drop(p);
}

void h_noop() { m_xrc = 3997; }

struct coptable {
    opfn* fn[lumo_nops];
    coptable()
    {
        for (auto& f : fn) f = h_noop;
        for (int op : {opalc_rm, opalc_cm, opalc_sm, opalc_rr, opalc_cr, opalc_sr, opalc_rc, opalc_cc,
                 opalc_sc, opalc_rs, opalc_cs, opalc_ss, opalc_pm, opalc_pr, opalc_pc, opalc_ps})
            fn[op] = h_alc;
        for (int op = opolc_rm; op <= opolc_ps; ++op) fn[op] = h_olc;
        for (int op = opalc_stcm; op <= opalc_stcs; ++op) fn[op] = h_alc;
        for (int op = opolc_stcm; op <= opolc_stcc; ++op) fn[op] = h_olc;
        fn[oparg2] = h_arg2;
        fn[opfind] = h_find;
        fn[opfindf] = h_findf;
        fn[opextern] = h_extern;
        fn[opldlit] = h_ldlit;
        fn[opldilit] = h_ldilit;
        fn[opldstr] = h_ldstr;
        fn[lumo_op::opldvoid] = h_ldvoid;
        fn[opld0] = h_ld0;
        fn[opld1] = h_ld1;
        fn[opldmiss] = h_ldmiss;
        fn[opldnull] = h_ldnull;
        fn[opdup] = h_dup;
        fn[opelim] = h_elim;
        fn[oplibver] = h_libver;
        fn[oplinum] = h_linum;
        fn[optst0] = h_tst0;
        fn[opcall] = h_call;
        fn[opcallind] = h_callind;
        fn[opbiltin] = h_biltin;
        fn[opisfcn] = h_isfcn;
        fn[opisrvec] = h_is<wants::rowvector>;
        fn[opiscvec] = h_is<wants::colvector>;
        fn[opisvec] = h_is<wants::vector>;
        fn[opisreal] = h_is<wants::real>;
        fn[opisstr] = h_is<wants::string>;
        fn[opiscx] = h_is<wants::complex>;
        fn[opisnumer] = h_is<wants::numeric>;
        fn[opisvoid] = h_is<wants::isvoid>;
        fn[opdrill] = h_drill;
        fn[opldmatd] = h_ldmatd;
        fn[opldmatdd] = h_ldmatdd;
        fn[opsstomat] = h_sstomat;
        fn[opincs] = h_incs<1>;
        fn[opdecs] = h_incs<-1>;
        fn[opdincs] = h_dincs<1>;
        fn[opddecs] = h_dincs<-1>;
        fn[opref] = h_ref;
        fn[opderef] = h_deref;
        fn[lumo_op::opplus] = ::opplus;
        fn[lumo_op::opsub] = ::opsub;
        fn[lumo_op::opaddr] = ::opaddr;
        fn[lumo_op::opaddc] = ::opaddc;
        fn[lumo_op::oplist2] = ::oplist2;
        fn[lumo_op::opee] = ::opee;
        fn[lumo_op::opne] = ::opne;
        fn[lumo_op::opge] = ::opge;
        fn[lumo_op::ople] = ::ople;
        fn[lumo_op::opgt] = ::opgt;
        fn[lumo_op::oplt] = ::oplt;
        fn[lumo_op::opand] = ::opand;
        fn[lumo_op::opor] = ::opor;
        fn[lumo_op::optrans] = ::optrans;
        fn[lumo_op::opnot] = ::opnot;
        fn[lumo_op::opneg] = ::opneg;
        fn[lumo_op::oprsubscr] = ::oprsubscr;
        fn[lumo_op::oprstosmat] = ::oprstosmat;
        fn[lumo_op::oprstosmatp] = ::oprstosmatp;
        fn[lumo_op::oprsstosmat] = ::oprsstosmat;
        fn[lumo_op::oprowto] = ::oprowto;
        fn[lumo_op::opcolto] = ::opcolto;
        fn[lumo_op::opcastp] = ::opcastp;
        fn[lumo_op::oplsubscr] = ::oplsubscr;
        fn[lumo_op::oplsubscr1] = ::oplsubscr1;
        fn[lumo_op::oplstosmat1] = ::oplstosmat1;
        fn[lumo_op::oplstosmat1p] = ::oplstosmat1p;
        fn[lumo_op::oplstosmat2] = ::oplstosmat2;
        fn[lumo_op::oplstosmat2p] = ::oplstosmat2p;
        fn[lumo_op::oplsstosmat1] = ::oplsstosmat1;
        fn[lumo_op::oplsstosmat2] = ::oplsstosmat2;
        fn[lumo_op::opmult] = ::opmult;
        fn[lumo_op::opdmult] = ::opdmult;
        fn[lumo_op::opdiv] = ::opdiv;
        fn[lumo_op::oppower] = ::oppower;
        fn[lumo_op::opcadd] = ::opcadd;
        fn[lumo_op::opcsub] = ::opcsub;
        fn[lumo_op::opcmult] = ::opcmult;
        fn[lumo_op::opcdiv] = ::opcdiv;
        fn[lumo_op::opcpower] = ::opcpower;
        fn[lumo_op::opcee] = ::opcee;
        fn[lumo_op::opcne] = ::opcne;
        fn[lumo_op::opcgt] = ::opcgt;
        fn[lumo_op::opcge] = ::opcge;
        fn[lumo_op::opclt] = ::opclt;
        fn[lumo_op::opcle] = ::opcle;
        fn[lumo_op::opcand] = ::opcand;
        fn[lumo_op::opcor] = ::opcor;
    }
};
const coptable coplist;

// Assignment of the value on top to frame object d; 0 or 1 (error set).
inline int assign(lumo_matrix* d)
{
    lumo_matrix* v = *m_stak;
    if (v == d) return isview(d) ? cpymat(d, d, 0) : 0;
    return cpymat(d, v, 1);
}

// In `s = s + y` the sum goes to s by the very next instruction, which writes s's object in
// place; writing the sum there at once is the same and spares the temporary. The operand the
// store names (a or b, a real 1 x 1 that is no view), or null.
inline lumo_matrix* storedinto(lumo_matrix* a, lumo_matrix* b)
{
    const int32_t* next = m_rt.pc + 1;
    if (*next != opstopop && *next != opsto) return nullptr;
    lumo_matrix* d = m_rt.frame[next[1]];
    return d == a ? a : d == b ? b : nullptr;
}

// A real 1 x 1 array (no view): what the machine's own comparisons take.
inline bool isrealscalar(lumo_matrix* x)
{
    return ismatrix(x) && x->eltype == lumo_real && !isview(x) && x->rows == 1 && x->cols == 1;
}

inline bool iscompare(int32_t op)
{
    return op == lumo_op::opee || op == lumo_op::opne || op == lumo_op::oplt || op == lumo_op::ople ||
           op == lumo_op::opgt || op == lumo_op::opge;
}

// The flag a comparison of two real scalars sets (missing values compare as the numbers they
// are stored as, as the operators compare them).
inline bool compared(int32_t op, double x, double y)
{
    switch (op) {
    case lumo_op::opee: return x == y;
    case lumo_op::opne: return x != y;
    case lumo_op::oplt: return x < y;
    case lumo_op::ople: return x <= y;
    case lumo_op::opgt: return x > y;
    default: return x >= y;
    }
}

inline int stepinc(lumo_matrix* x, double by)
{
    double* v = incelement(x);
    if (!v) return 1;
    *v = stepped(*v, by);
    return 0;
}

}  // namespace

void m_xeq(lumo_function* f, int argc)
{
    f->clock = m_sysclock;
    m_rt.frame = m_stak - argc + 1;
    ++m_rt.depth;
    m_rt.argc = argc;
    m_rt.function = f;
    m_ops = static_cast<const int32_t*>(f->data);
    m_rt.callerversion = m_rt.version;
    m_rt.version = m_ops[1];
    m_rt.pc = m_ops + 2;
    if (m_rt.depth > m_maxdepth) m_xrc = 3998;

    try {
        // Threaded dispatch: each handler ends in a jump of its own to the next one, which the
        // processor predicts far better than one jump shared by all.
        static void* labels[lumo_nops];
        if (!labels[opjump]) {
            for (void*& l : labels) l = &&op_other;
            labels[opjump] = &&op_opjump;
            labels[oppop] = &&op_oppop;
            labels[opret] = &&op_opret;
            labels[opnargs] = &&op_opnargs;
            labels[opsto] = &&op_opsto;
            labels[opstopop] = &&op_opstopop;
            labels[opldloc] = &&op_opldloc;
            labels[opldmat] = &&op_opldmat;
            labels[opincl] = &&op_opincl;
            labels[opdecl] = &&op_opdecl;
            labels[opjmpf] = &&op_opjmpf;
            labels[opismat] = &&op_opismat;
            labels[opisscal] = &&op_opisscal;
            labels[opstop] = &&op_opstop;
            labels[lumo_op::opplus] = &&op_opplus;
            labels[opld0] = &&op_opld0;
            labels[opld1] = &&op_opld1;
            labels[lumo_op::opee] = &&op_opee;
            labels[lumo_op::opne] = &&op_opne;
            labels[lumo_op::oplt] = &&op_oplt;
            labels[lumo_op::ople] = &&op_ople;
            labels[lumo_op::opgt] = &&op_opgt;
            labels[lumo_op::opge] = &&op_opge;
        }
        int32_t op;
#define DISPATCH()                                                   \
    do {                                                             \
        if (m_xrc) goto stopped;                                     \
        op = *m_rt.pc;                                               \
        if (uint32_t(op) >= uint32_t(lumo_nops)) goto op_other;      \
        goto* labels[op];                                            \
    } while (0)
#define NEXT()      \
    do {            \
        ++m_rt.pc;  \
        DISPATCH(); \
    } while (0)
        DISPATCH();
        op_opjump:
            m_rt.pc = m_ops + m_rt.pc[1];
            if (*m_rt.pc == opld1 && m_rt.pc[1] == optst0) m_rt.pc += 3;   // back to `while (1)`
            mpoll();
            DISPATCH();
        op_oppop:
            m_pop();
            NEXT();
        op_opret:
            m_xrc = 10000;
            DISPATCH();
        op_opnargs:
            if (m_rt.argc != m_rt.pc[1]) {
                char msg[80];
                std::snprintf(msg, sizeof msg, "expected %d arguments but received %d", m_rt.pc[1], m_rt.argc);
                m_custom_xeqerr(3001, msg);
                DISPATCH();
            }
            ++m_rt.pc;
            NEXT();
        op_opsto: {
            lumo_matrix* d = m_rt.frame[m_rt.pc[1]];
            if (assign(d)) DISPATCH();
            lumo_matrix* v = *m_stak;
            if (v != d) {
                ++d->cnt;
                *m_stak = d;
                mo_drop(v);
            }
            ++m_rt.pc;
            NEXT();
        }
        op_opstopop:
            if (assign(m_rt.frame[m_rt.pc[1]])) DISPATCH();
            m_pop();
            ++m_rt.pc;
            NEXT();
        op_opldloc:
        op_opldmat:
            if (m_push(m_rt.frame[m_rt.pc[1]])) DISPATCH();
            ++m_rt.pc;
            NEXT();
        op_opincl:
        op_opdecl:
            if (stepinc(m_rt.frame[m_rt.pc[1]], op == opincl ? 1.0 : -1.0)) DISPATCH();
            ++m_rt.pc;
            NEXT();
        op_opjmpf: {
            int target = m_rt.pc[1];
            m_pop();
            if (!m_condflag)
                m_rt.pc = m_ops + target;
            else
                m_rt.pc += 2;
            DISPATCH();
        }
        op_opismat:
            if (!ismatrix(*m_stak)) {
                m_custom_xeqerr(3102, (std::string(viname((*m_stak)->name)) + " not a matrix").c_str());
                DISPATCH();
            }
            NEXT();
        op_opisscal: {
            lumo_matrix* x = *m_stak;
            if (x->rows == 1 && x->cols == 1 && ismatrix(x)) NEXT();
            typetest(wants::scalar);
            if (m_xrc) DISPATCH();
            NEXT();
        }
        op_opstop:
            if (!m_xrc) ::opldvoid();
            if (!m_xrc) m_xrc = 10000;
            DISPATCH();
        op_opplus: {
            // the real 1 x 1 case inline: no call, no poll, no allocation when one is unshared
            lumo_matrix* b = m_stak[0];
            lumo_matrix* a = m_stak[-1];
            if (a->eltype == lumo_real && b->eltype == lumo_real && !a->viewkind && !b->viewkind &&
                a->rows == 1 && a->cols == 1 && b->rows == 1 && b->cols == 1 && a->inuse && b->inuse &&
                ismatrix(a) && ismatrix(b)) {
                double x = rdata(a)[0], y = rdata(b)[0];
                double s = is_missing(x) || is_missing(y) ? misval : x + y;
                if (!std::isfinite(s)) s = misval;
                lumo_matrix* r = a->cnt == 1 ? a : b->cnt == 1 ? b : storedinto(a, b);
                if (!r) {
                    r = m_mktsmat();
                    if (!r) DISPATCH();
                }
                rdata(r)[0] = s;
                ppp(r);
                NEXT();
            }
            ::opplus();
            if (m_xrc) DISPATCH();
            NEXT();
        }
        op_opld0: {
            // `rows(s) == 0` and the like before a jump: the 0 is compared where it stands
            const int32_t cmp = m_rt.pc[1];
            lumo_matrix* a = *m_stak;
            if (m_rt.pc[2] == opjmpf && iscompare(cmp) && isrealscalar(a)) {
                m_condflag = compared(cmp, rdata(a)[0], 0.0);
                m_pop();
                m_rt.pc = m_condflag ? m_rt.pc + 4 : m_ops + m_rt.pc[3];
                DISPATCH();
            }
            h_ld0();
            if (m_xrc) DISPATCH();
            NEXT();
        }
        op_opld1:
            // `while (1)`: a 1 tested at once is never zero, so neither is made nor tested
            if (m_rt.pc[1] == optst0) {
                m_rt.pc += 3;
                DISPATCH();
            }
            h_ld1();
            if (m_xrc) DISPATCH();
            NEXT();
        op_opee:
        op_opne:
        op_oplt:
        op_ople:
        op_opgt:
        op_opge: {
            // A comparison of two real 1 x 1 arrays that a jump on its flag follows: that
            // jump pops the result unread, so none is made.
            lumo_matrix* b = m_stak[0];
            lumo_matrix* a = m_stak[-1];
            if (m_rt.pc[1] == opjmpf && isrealscalar(a) && isrealscalar(b)) {
                double x = rdata(a)[0], y = rdata(b)[0];
                m_condflag = compared(op, x, y);
                m_pop();
                m_pop();
                m_rt.pc = m_condflag ? m_rt.pc + 3 : m_ops + m_rt.pc[2];
                DISPATCH();
            }
            coplist.fn[op]();
            if (m_xrc) DISPATCH();
            NEXT();
        }
        op_other:
            if (op < 0 || op >= lumo_nops) {
                m_xrc = 3997;
                DISPATCH();
            }
            coplist.fn[op]();
            if (m_xrc) DISPATCH();
            NEXT();
#undef NEXT
#undef DISPATCH
    stopped:;
    } catch (const std::bad_alloc&) {
        m_xrc = 3900;
    }

    if (m_xrc == 10000) {
        lumo_matrix* r = *m_stak;
        *m_stak-- = nullptr;
        while (m_stak >= m_rt.frame) m_pop();
        *++m_stak = r;
        if (r->level == m_rt.depth && m_rt.depth > 0 && mo_type(r) == mo_matrix_type) {
            m_setname(r, m_tname);
            --r->level;
        }
        m_xrc = 0;
        return;
    }
    if (m_xrc_first == 0) m_xrc_first = m_xrc;
    m_xeqerrstd();
    while (m_stak >= m_rt.frame) m_pop();
}

int m_xeqstmt(lumo_function* f)
{
    lumostakinit();
    lumo_registers saved = m_rt;
    lumo_matrix** top = m_stak;
    m_rt.depth = -1;
    m_rt.line = 0;
    m_rt.privlookup = 1;
    m_rt.version = m_rt.callerversion = 1010;
    m_xrc = m_xrc_first = 0;
    m_xeqerrid = nullptr;
    ++lumo_xeq_depth;
    long traceback_saved;
    m_traceback_begin(&traceback_saved);
    m_xeq(f, 0);
    m_traceback_end(traceback_saved);
    m_rtfidx_autoclosexeq();   // handles fautoclose() marked end with their statement
    --lumo_xeq_depth;
    while (m_stak > top) m_pop();
    int rc = 0;
    if (m_xrc) rc = m_xrc_first == 10002 ? 0 : std::abs(m_xrc_first);
    m_rt = saved;
    return rc;
}
