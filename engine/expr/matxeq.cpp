// engine/expr/matxeq.cpp: running matrix expressions. The matrix-name stack holds typed names
// of matrices in the store; every intermediate result is a temporary user matrix named 11,
// 12, ... (no user name begins with a digit). A failing operation abandons the evaluation by
// throwing, caught at the entry, which erases every temporary and frees the work area.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/expr/exprint.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

struct matxeq_abort {
    int rc;
};

int depth = 0;                              // matrix evaluations running
std::unique_ptr<double[]> wkmat;            // the work area of the running evaluation

double* work()
{
    if (!wkmat) {
        wkmat.reset(new (std::nothrow) double[static_cast<size_t>(matsize) * matsize]);
        if (!wkmat) throw matxeq_abort{error(909)};
    }
    return wkmat.get();
}

bool istemp(const char* slot) { return slot[0] == 'm' && slot[1] == '1'; }

void newtemp(char* slot)
{
    ++tmpmatctr;
    std::snprintf(slot, mnameslot, "m1%d", tmpmatctr);
}

void check(int rc)
{
    if (rc == 0) return;
    if (depth > 0) throw matxeq_abort{rc};
}

void erase_if_temp(const char* slot)
{
    if (istemp(slot)) umaterase(slot + 1, mxnmt(slot));
}

void pushname(xeq_stacks* s, char kind, const char* name)
{
    char* slot = s->m[++s->mt];
    slot[0] = kind;
    std::snprintf(slot + 1, mnameslot - 1, "%s", name);
}

// The slot for the result of an operation on one matrix.
void onemat_result(const char* operand, char* res)
{
    if (istemp(operand)) std::memcpy(res, operand, mnameslot);
    else newtemp(res);
}

}  // namespace

void killtmpmats()
{
    char name[16];
    for (int k = 1; k <= tmpmatctr; ++k) {
        std::snprintf(name, sizeof name, "1%d", k);
        umaterase(name, mt_user);
    }
    tmpmatctr = 0;
}

int mk1x1(const char* name, char kind, double value)
{
    char tn[mnameslot];
    mxnmake(tn, name, kind);
    return umatmk1x1(tn, 0, 1, value);
}

int xeqmatop(int op, const int16_t* w, xeq_stacks* s)
{
    double* N = s->n;
    auto& nt = s->nt;
    auto& mt = s->mt;
    auto& st = s->st;
    char (*M)[mnameslot] = s->m;
    char res[mnameslot];

    // one matrix in, one out (in place when the operand is a temporary)
    auto one = [&](auto fn) {
        onemat_result(M[mt], res);
        check(fn(res, M[mt]));
        std::memcpy(M[mt], res, mnameslot);
    };
    // two matrices in (lower a, upper b), one out in the lower slot
    auto two = [&](auto fn, bool swapargs) {
        char* lo = M[mt - 1];
        char* up = M[mt];
        bool uptemp_erase = false;
        if (istemp(lo)) {
            std::memcpy(res, lo, mnameslot);
            uptemp_erase = istemp(up) && std::strcmp(up, lo) != 0;
        } else if (istemp(up)) {
            std::memcpy(res, up, mnameslot);
        } else {
            newtemp(res);
        }
        check(swapargs ? fn(res, up, lo) : fn(res, lo, up));
        if (uptemp_erase) erase_if_temp(up);
        --mt;
        std::memcpy(M[mt], res, mnameslot);
    };
    // one matrix in, a number out
    auto number = [&](double v, int nmat) {
        for (int k = 0; k < nmat; ++k) erase_if_temp(M[mt - k]);
        mt -= nmat;
        N[++nt] = v;
    };

    switch (op) {
    case op_matname: pushname(s, 'm', ssystak + w[0]); return 1;
    case op_ematrix: pushname(s, 'e', ssystak + w[0]); return 1;
    case op_rmatrix: pushname(s, 'r', ssystak + w[0]); return 1;
    case op_returnmatrix: pushname(s, 'R', ssystak + w[0]); return 1;
    case op_str2mat: {
        char name[strslot];
        std::memcpy(name, s->s[st--], strslot);
        pushname(s, 'm', name);
        return 0;
    }

    case op_trace: number(msftrace(M[mt]), 1); return 0;
    case op_det: number(msfdet(M[mt]), 1); return 0;
    case op_diag0cnt: number(msfdiag0(M[mt]), 1); return 0;
    case op_matmissing: number(msfmatmiss(M[mt]), 1); return 0;
    case op_issym: number(msfissym(M[mt]), 1); return 0;
    case op_rowsof: number(msfrowsof(0, M[mt]), 1); return 0;
    case op_colsof: number(msfrowsof(1, M[mt]), 1); return 0;
    case op_mreldif: number(msfmreldif(M[mt - 1], M[mt]), 2); return 0;
    case op_rownumb:
    case op_colnumb: {
        double v = msfrownumb(op == op_colnumb, M[mt], s->s[st]);
        --st;
        number(v, 1);
        return 0;
    }
    case op_el: {
        double v = msfelement(M[mt], N[nt], N[nt - 1]);
        nt -= 2;
        number(v, 1);
        return 0;
    }
    case op_subel: {
        double v = msfelement(M[mt], N[nt], N[nt - 2]);
        nt -= 4;
        number(v, 1);
        return 0;
    }
    case op_subnames:
    case op_subname: {
        double first = misval, last = misval;
        int rc = umatlookup(&first, op == op_subnames ? &last : nullptr, M[mt], w[0], s->s[st]);
        check(rc);
        erase_if_temp(M[mt]);
        --mt;
        --st;
        if (op == op_subnames) N[++nt] = last;
        N[++nt] = first;
        return 1;
    }
    case op_submat: {
        double r1 = N[nt], r2 = N[nt - 1], c1 = N[nt - 2], c2 = N[nt - 3];
        nt -= 4;
        one([&](const char* r, const char* a) { return umatextract(r, a, work(), r1, r2, c1, c2); });
        return 0;
    }

    case op_I: {
        double n = N[nt--];
        newtemp(res);
        check(umatmkid(res, work(), n));
        std::memcpy(M[++mt], res, mnameslot);
        return 0;
    }
    case op_J: {
        double nr = N[nt], nc = N[nt - 1], z = N[nt - 2];
        nt -= 3;
        newtemp(res);
        check(umatmkj(res, work(), nr, nc, z));
        std::memcpy(M[++mt], res, mnameslot);
        return 0;
    }
    case op_matuniform: {
        double nr = N[nt], nc = N[nt - 1];
        nt -= 2;
        newtemp(res);
        check(umatunif(res, work(), nr, nc));
        std::memcpy(M[++mt], res, mnameslot);
        return 0;
    }
    case op_num2mat: {
        double v = xarith::fin(N[nt--]);   // an element as it is stored
        newtemp(res);
        check(umatmk1x1(res, 1, 1, v));
        xeqstom = 1;
        std::memcpy(M[++mt], res, mnameslot);
        return 0;
    }
    case op_maddnum: {
        double v = N[nt--];
        newtemp(res);
        check(umatmk1x1(res, 0, 1, v));
        // the number is the left operand
        std::memcpy(M[mt + 1], M[mt], mnameslot);
        std::memcpy(M[mt], res, mnameslot);
        ++mt;
        two([&](const char* r, const char* a, const char* b) { return umatadd(r, a, b, 1, work()); }, false);
        return 0;
    }
    case op_mneg:
        one([&](const char* r, const char* a) { return umatmults(r, a, work(), -1.0); });
        return 0;
    case op_mmulnum: {
        double v = N[nt--];
        one([&](const char* r, const char* a) { return umatmults(r, a, work(), v); });
        return 0;
    }
    case op_mdivnum: {
        double v = N[nt--];
        if (v == 0 || v >= misval) check(error(504));
        one([&](const char* r, const char* a) { return umatmults(r, a, work(), 1.0 / v); });
        return 0;
    }
    case op_sweep: {
        double k = N[nt--];
        one([&](const char* r, const char* a) { return umatsweep(r, a, 1, work(), k); });
        return 0;
    }
    case op_transpose: one([&](const char* r, const char* a) { return umattranspose(r, a, work()); }); return 0;
    case op_syminv: one([&](const char* r, const char* a) { return umatsyminv(r, a, work()); }); return 0;
    case op_corr: one([&](const char* r, const char* a) { return umatcorr(r, a, 1, work()); }); return 0;
    case op_diag: one([&](const char* r, const char* a) { return umatdiag(r, a, 1, work()); }); return 0;
    case op_vecdiag: one([&](const char* r, const char* a) { return umatvecdiag(r, a, 1, work()); }); return 0;
    case op_cholesky: one([&](const char* r, const char* a) { return umatcholesky(r, a, 1, work()); }); return 0;
    case op_inv: one([&](const char* r, const char* a) { return umatnsinv(r, a, 1, work()); }); return 0;
    case op_vec: one([&](const char* r, const char* a) { return umatvec(r, a, 1, work()); }); return 0;
    case op_get: {
        char name[mnameslot];
        std::memcpy(name, M[mt], mnameslot);
        newtemp(res);
        check(umatget(res, name, work()));
        std::memcpy(M[mt], res, mnameslot);
        return 0;
    }

    case op_madd:
        two([&](const char* r, const char* a, const char* b) { return umatadd(r, a, b, 1, work()); }, false);
        return 0;
    case op_mmul:
        two([&](const char* r, const char* a, const char* b) { return umatmult(r, a, b, work()); }, false);
        return 0;
    case op_coljoin:
        two([&](const char* r, const char* a, const char* b) { return umatcomma(r, a, b, 1, work()); }, false);
        return 0;
    case op_rowjoin:
        two([&](const char* r, const char* a, const char* b) { return umatslash(r, a, b, 1, work()); }, false);
        return 0;
    case op_kron:
        two([&](const char* r, const char* a, const char* b) { return umatkron(r, a, b, 1, work()); }, false);
        return 0;
    case op_hadamard:
        // hadamard(A, B) leaves A on top
        two([&](const char* r, const char* a, const char* b) { return umathadam(r, a, b, 1, work()); }, true);
        return 0;
    default: return 0;
    }
}

int xeqmat_g(compiled_expression* rec, const char* target, char kind, double* value)
{
    tmpmatctr = 0;
    xeqstom = 0;
    if (rec->matwk) {
        wkmat.reset(new (std::nothrow) double[static_cast<size_t>(matsize) * matsize]);
        if (!wkmat) return error(909);
    }
    char slot[strslot > mnameslot ? strslot : mnameslot] = "";
    ++depth;
    try {
        rec->nobs1 = nobs1;
        rec->nobs2 = nobs2;
        rec->nobss1 = nobss1;
        rec->nobss2 = nobss2;
        genxeq(rec, 1, slot);
    } catch (const matxeq_abort& a) {
        --depth;
        killtmpmats();
        wkmat.reset();
        return a.rc;
    } catch (...) {
        --depth;
        killtmpmats();
        wkmat.reset();
        throw;
    }
    --depth;
    wkmat.reset();
    if (rec->type != 4) {
        *value = xarith::fin(outz);
        killtmpmats();
        return 0;
    }
    char tn[mnameslot];
    mxnmake(tn, target, kind);
    int rc = istemp(slot) ? umatrename(tn, slot, 1) : umatcopy(tn, slot, 1);
    if (rc == 0 && xeqstom) umatfixstripe(tn);
    killtmpmats();
    return rc;
}

int xeqmat_mat(compiled_expression* rec, const char* target, char kind)
{
    double v = 0;
    int rc = xeqmat_g(rec, target, kind, &v);
    if (rc || rec->type == 4) return rc;
    if (vernum < 800 && v >= misval) return error(504);
    return mk1x1(target, kind, v);
}
