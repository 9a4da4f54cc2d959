// engine/expr/evaluate.cpp: the evaluator, a stack machine run once per observation.
// One switch over the operation word; the stacks are fixed arrays of the call; nothing is
// allocated. The compiler's type stack guarantees that operands exist and stacks never overflow.
// The pure numeric operations take their values from evalops.h, shared with blockeval.cpp.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/expr/evalops.h"
#include "engine/expr/exprint.h"
#include "engine/expr/plugboard.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/interp/services.h"

using namespace evalops;

namespace {
// Copies at most strmax bytes of src into a slot, never a part of a character.
inline void slotcpy(char* dst, const char* src)
{
    size_t n = std::strlen(src);
    if (n > strmax) n = utf8_cut(src, n, strmax);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace

void genxeq(compiled_expression* rec, int j, char* buf)
{
    if (j == rec->nobs1)
        for (int k = 0; k <= rec->lastsum; ++k) rec->sum[k] = 0.0;

    double N[maxnstk];
    char S[maxsstk][strslot];
    char M[maxmstk][mnameslot];
    double args[256];
    const char* sargs[256];
    int nt = -1, st = -1, mt = -1;
    bool allpresent = false;
    const bool modern = vernum >= 800;
    const int g1 = rec->nobss1, g2 = rec->nobss2;
    const int16_t* w = rec->pgm;
    const int16_t* wend = rec->pgm + rec->lastw + 1;

#define A1 N[nt]
#define A2 N[nt - 1]
#define A3 N[nt - 2]
#define F1(expr) do { N[nt] = (expr); } while (0)
#define F2(expr) do { double r_ = (expr); N[--nt] = r_; } while (0)
#define F3(expr) do { double r_ = (expr); nt -= 2; N[nt] = r_; } while (0)
#define SCMP(test)                                                           \
    do {                                                                     \
        int c_ = std::strcmp(S[st - 1], S[st]);                              \
        st -= 2;                                                             \
        N[++nt] = (test) ? 1.0 : 0.0;                                        \
    } while (0)

    while (w < wend) {
        int op = *w++;
        switch (op) {
        // ---- leaves, data and control
        case op_lit: N[++nt] = systak[*w++ - 1]; break;
        case op_slit: slotcpy(S[++st], ssystak + *w++); break;
        case op_var: N[++nt] = nexum_data(*w++, j); break;
        case op_svar: snexum_data(*w++, j, S[++st]); break;
        case op_varsub: {
            int v = *w++;
            int o = subobs(N[nt], g1, g2);
            N[nt] = o ? nexum_data(v, o) : misval;
            break;
        }
        case op_svarsub: {
            int v = *w++;
            int o = subobs(N[nt--], g1, g2);
            ++st;
            if (o) snexum_data(v, o, S[st]);
            else S[st][0] = '\0';
            break;
        }
        case op_tsvar: {
            int off = *w++;
            int v = *w++;
            N[++nt] = xeq_tsvar(ssystak + off, v, j);
            break;
        }
        case op_n: N[++nt] = static_cast<double>(j - g1 + 1); break;
        case op_N: N[++nt] = static_cast<double>(g2 - g1 + 1); break;
        case op_cons: N[++nt] = 1.0; break;
        case op_rc: N[++nt] = static_cast<double>(captrc); break;
        case op_sum: {
            double* s = &rec->sum[*w++ - 1];
            if (!mis(A1)) *s += A1;
            A1 = *s;
            break;
        }
        case op_coef: ++w; break;
        case op_dup: N[nt + 1] = N[nt]; ++nt; break;
        case op_mstart: allpresent = true; break;
        case op_mnum: if (N[nt--] >= misval) allpresent = false; break;
        case op_mstr: if (S[st--][0] == '\0') allpresent = false; break;
        case op_mend: N[++nt] = allpresent ? 0.0 : 1.0; break;

        // ---- string operators
        case op_sadd: {
            size_t ln = std::strlen(S[st - 1]);
            if (ln < 244) {
                size_t room = 244 - ln;
                size_t un = std::strlen(S[st]);
                // A join past the limit ends on a whole character.
                if (un > room) un = utf8_cut(S[st], un, room);
                std::memcpy(S[st - 1] + ln, S[st], un);
                S[st - 1][ln + un] = '\0';
            }
            --st;
            break;
        }
        case op_seq: SCMP(c_ == 0); break;
        case op_sge: SCMP(c_ >= 0); break;
        case op_sle: SCMP(c_ <= 0); break;
        case op_slt: SCMP(c_ < 0); break;
        case op_sgt: SCMP(c_ > 0); break;
        case op_sne: SCMP(c_ != 0); break;

        // ---- numbers whose value depends on more than the operands: position, state, random
        case op_group: F1(group_of(A1, j, rec->nobs1, rec->nobs2)); break;
        case op_result: if (A1 < misval) A1 = xeq_usresult(A1); break;
        case op_rnormal1: F1(xk_rnormal(A1, 1.0)); break;
        case op_rpoisson: F1(xk_rpoisson(A1)); break;
        case op_rt: F1(xk_rt(A1)); break;
        case op_rchi2: F1(xk_rchi2(A1)); break;

        // ---- no arguments
        case op_uniform0: N[++nt] = nxrandom(); break;
        case op_uniform: N[++nt] = urnuni(); break;
        case op_rnormal0: N[++nt] = xk_rnormal(0.0, 1.0); break;
        case op_replay: N[++nt] = replayfcn(); break;
        case op_by: N[++nt] = xeq_by(0); break;
        case op_bylastcall: N[++nt] = xeq_by(1); break;
        case op_byindex: N[++nt] = xeq_by(2); break;
        case op_byn1: N[++nt] = xeq_by(3); break;
        case op_byn2: N[++nt] = xeq_by(4); break;

        // ---- two numbers (a1 on top)
        case op_serset: F2(graph_link().serset_value(A1, A2)); break;
        case op_rnormal2: F2(xk_rnormal(A1, A2)); break;
        case op_rbeta: F2(xk_rbeta(A1, A2)); break;
        case op_rgamma: F2(xk_rgamma(A1, A2)); break;
        case op_rbinomial: F2(xk_rbinomial(A1, A2)); break;
        case op_rnbinomial: F2(xk_rnbinomial(A1, A2)); break;

        // ---- three or more numbers
        case op_rhypergeometric: F3(xk_rhypergeometric(A1, A2, A3)); break;

        // ---- argument count as operand: args[0] is the first argument
        case op_round: {
            int n = *w++;
            if (n == 1) F1(xk_nxround(A1, 1.0));
            else F2(xk_nxround(A1, A2));
            break;
        }
        case op_sinlist: {
            int n = *w++;
            for (int k = 0; k < n; ++k) sargs[k] = S[st - k];
            st -= n;
            N[++nt] = opsinlist(sargs, n);
            break;
        }
        case op_scond: {
            int n = *w++;
            double t = N[nt--];
            // S[st] is the second argument, S[st-1] the third, S[st-2] the fourth
            int pick;
            if (n == 3) pick = (t != 0.0) ? 0 : 1;
            else pick = mis(t) ? 2 : (t != 0.0 ? 0 : 1);
            int base = st - (n - 2);
            if (st - pick != base) std::memcpy(S[base], S[st - pick], std::strlen(S[st - pick]) + 1);
            st = base;
            break;
        }
        case op_string: {
            int n = *w++;
            if (n == 1) {
                xeq_string(S[++st], N[nt--], nullptr);
            } else {
                // the format string is on top; the result takes its slot
                char tmp[strslot];
                xeq_string(tmp, N[nt--], S[st]);
                std::memcpy(S[st], tmp, std::strlen(tmp) + 1);
            }
            break;
        }

        // ---- strings
        case op_strlen: N[++nt] = static_cast<double>(std::strlen(S[st--])); break;
        case op_real: N[++nt] = xeq_real(S[st--]); break;
        case op_strpos: N[++nt] = nx_strindex(S[st], S[st - 1]); st -= 2; break;
        case op_indexnot: N[++nt] = nx_strindexnot(S[st], S[st - 1]); st -= 2; break;
        case op_substr: {
            double start = N[nt], len = N[nt - 1];
            nt -= 2;
            substr(S[st], start, len);
            break;
        }
        case op_lower: nxlower(S[st]); break;
        case op_upper: nxupper(S[st]); break;
        case op_proper: nxproper(S[st]); break;
        case op_ltrim: ltrim(S[st]); break;
        case op_rtrim: rtrim(S[st]); break;
        case op_trim: ltrim(S[st]); rtrim(S[st]); break;
        case op_reverse: nxreverse(S[st]); break;
        case op_strsubdp: strsubdp(S[st]); break;
        case op_itrim: itrim(S[st]); break;
        case op_subinstr:
        case op_subinword: {
            // a1 on top: S[st] is s1, S[st-1] s2, S[st-2] s3
            double n = N[nt--];
            subinstr(S[st], S[st - 1], S[st - 2], n, op == op_subinword);
            std::memcpy(S[st - 2], S[st], std::strlen(S[st]) + 1);
            st -= 2;
            break;
        }
        case op_sinrange: N[++nt] = opsrange(S[st], S[st - 1], S[st - 2]); st -= 3; break;
        case op_match: N[++nt] = dmatchfcn(S[st], S[st - 1]); st -= 2; break;
        case op_abbrev: abvarfcn(S[st], N[nt--]); break;
        case op_plural2: xeq_plural(S[st], N[nt--], S[st], nullptr); break;
        case op_plural3: {
            xeq_plural(S[st], N[nt--], S[st], S[st - 1]);
            std::memcpy(S[st - 1], S[st], std::strlen(S[st]) + 1);
            --st;
            break;
        }
        case op_char: {
            double x = N[nt--];
            ++st;
            if (x >= 1 && x < 256) {
                S[st][0] = static_cast<char>(static_cast<int>(x));
                S[st][1] = '\0';
            } else {
                S[st][0] = '\0';
            }
            break;
        }
        case op_word: lcl_wordfcn(S[st], N[nt--]); break;
        case op_wordcount: N[++nt] = lcl_wordcntfcn(S[st--]); break;
        case op_regexm: N[++nt] = dregexm(S[st], S[st - 1]); st -= 2; break;
        case op_regexr: {
            dregexr(S[st], S[st - 1], S[st - 2]);
            std::memcpy(S[st - 2], S[st], std::strlen(S[st]) + 1);
            st -= 2;
            break;
        }
        case op_regexs: dregexs(S[++st], N[nt--]); break;
        case op_fmtwidth: N[++nt] = xeq_fmtwidth(S[st--]); break;
        case op_date_old2: N[++nt] = nxdate(S[st], S[st - 1], misval); st -= 2; break;
        case op_date_old3: N[nt] = nxdate(S[st], S[st - 1], N[nt]); st -= 2; break;
        case op_date2: N[++nt] = nxclock(S[st], S[st - 1], misval, 'd'); st -= 2; break;
        case op_date3: N[nt] = nxclock(S[st], S[st - 1], N[nt], 'd'); st -= 2; break;
        case op_clock2: N[++nt] = nxclock(S[st], S[st - 1], misval, 'c'); st -= 2; break;
        case op_clock3: N[nt] = nxclock(S[st], S[st - 1], N[nt], 'c'); st -= 2; break;
        case op_Clock2: N[++nt] = nxclock(S[st], S[st - 1], misval, 'C'); st -= 2; break;
        case op_Clock3: N[nt] = nxclock(S[st], S[st - 1], N[nt], 'C'); st -= 2; break;
        case op_yearly2: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'y'); st -= 2; break;
        case op_yearly3: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'y'); st -= 2; break;
        case op_halfyearly2: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'h'); st -= 2; break;
        case op_halfyearly3: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'h'); st -= 2; break;
        case op_quarterly2: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'q'); st -= 2; break;
        case op_quarterly3: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'q'); st -= 2; break;
        case op_monthly2: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'm'); st -= 2; break;
        case op_monthly3: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'm'); st -= 2; break;
        case op_weekly2: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'w'); st -= 2; break;
        case op_weekly3: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'w'); st -= 2; break;
        case op_strserset: {
            double a1 = N[nt], a2 = N[nt - 1];
            nt -= 2;
            graph_link().serset_text(S[++st], a1, a2);
            break;
        }
        case op_cls: N[++nt] = class_link().number(S[st--]); break;
        case op_scls: {
            const char* t = class_link().text(S[st]);
            size_t n = utf8_cut(t, std::strlen(t), strmax);
            std::memmove(S[st], t, n);
            S[st][n] = '\0';
            break;
        }

        // ---- the pure numeric operations, their values shared with the block evaluator
#define NX_ONE1(name, value) case name: { const double a1 = N[nt]; N[nt] = (value); break; }
#define NX_ONE2(name, value) case name: { const double a1 = N[nt], a2 = N[nt - 1]; N[--nt] = (value); break; }
#define NX_ONE3(name, value)                                                                       \
    case name: {                                                                                   \
        const double a1 = N[nt], a2 = N[nt - 1], a3 = N[nt - 2];                                   \
        nt -= 2;                                                                                   \
        N[nt] = (value);                                                                           \
        break;                                                                                     \
    }
#define NX_ONE4(name, value)                                                                       \
    case name: {                                                                                   \
        const double a1 = N[nt], a2 = N[nt - 1], a3 = N[nt - 2], a4 = N[nt - 3];                   \
        nt -= 3;                                                                                   \
        N[nt] = (value);                                                                           \
        break;                                                                                     \
    }
#define NX_ONE6(name, value)                                                                       \
    case name: {                                                                                   \
        const double a1 = N[nt], a2 = N[nt - 1], a3 = N[nt - 2], a4 = N[nt - 3];                   \
        const double a5 = N[nt - 4], a6 = N[nt - 5];                                               \
        nt -= 5;                                                                                   \
        N[nt] = (value);                                                                           \
        break;                                                                                     \
    }
#define NX_ONEK(name, value)                                                                       \
    case name: {                                                                                   \
        const int k = *w++;                                                                        \
        for (int m = 0; m < k; ++m) args[m] = N[nt - m];                                           \
        nt -= k - 1;                                                                               \
        N[nt] = (value);                                                                           \
        break;                                                                                     \
    }
        NX_PURE1(NX_ONE1)
        NX_PURE2(NX_ONE2)
        NX_PURE3(NX_ONE3)
        NX_PURE4(NX_ONE4)
        NX_PURE6(NX_ONE6)
        NX_PUREK(NX_ONEK)
#undef NX_ONE4
#undef NX_ONE6
#undef NX_ONEK

        default: {
            // the matrix operations (their own routines), and words that do nothing
            xeq_stacks stk{N, nt, S, st, M, mt};
            w += xeqmatop(op, w, &stk);
            nt = stk.nt;
            st = stk.st;
            mt = stk.mt;
            break;
        }
        }
    }
#undef A1
#undef A2
#undef A3
#undef F1
#undef F2
#undef F3
#undef SCMP

    switch (rec->type) {
    case 0: outz = N[0]; break;
    case 1: if (buf) std::memcpy(buf, S[0], std::strlen(S[0]) + 1); break;
    default: if (buf) std::memcpy(buf, M[0], std::strlen(M[0]) + 1); break;
    }
}

// A result as it is stored, flagging one that was no storable value.
static double storable_result(double x)
{
    const double v = xarith::fin(x);
    if (std::bit_cast<uint64_t>(v) != std::bit_cast<uint64_t>(x)) nx_fpeerror = 1;
    return v;
}

double xeq(compiled_expression* rec, int j)
{
    rec->nobs1 = nobs1;
    rec->nobs2 = nobs2;
    rec->nobss1 = nobss1;
    rec->nobss2 = nobss2;
    genxeq(rec, j, nullptr);
    return storable_result(outz);
}

// The pure operations of genxeq, case for case (its NX_ONE rows), over a program of number
// literals alone.
#define NX_IS(name, value) case name:

bool literal_program(const compiled_expression* rec)
{
    if (rec->type != 0) return false;
    const int16_t* w = rec->pgm;
    const int16_t* wend = rec->pgm + rec->lastw + 1;
    while (w < wend) {
        switch (*w++) {
        case op_lit: ++w; break;
        NX_PURE1(NX_IS)
        NX_PURE2(NX_IS)
        NX_PURE3(NX_IS)
            break;
        default: return false;
        }
    }
    return w == wend;
}

namespace {

// xeq_literals for any program literal_program admits.
[[gnu::noinline]] double xeq_literals_stack(compiled_expression* rec)
{
    const bool modern = vernum >= 800;
    double N[maxnstk];
    int nt = -1;
    const int16_t* w = rec->pgm;
    const int16_t* wend = rec->pgm + rec->lastw + 1;
    while (w < wend) {
        switch (*w++) {
        case op_lit: N[++nt] = systak[*w++ - 1]; break;
        NX_PURE1(NX_ONE1)
        NX_PURE2(NX_ONE2)
        NX_PURE3(NX_ONE3)
        default: break;   // literal_program admits no other
        }
    }
    (void)modern;
    return N[0];
}

}  // namespace

double xeq_literals(compiled_expression* rec)
{
    const int16_t* w = rec->pgm;
    // One operator between two literals (a loop's `s' + `i'), without the stack.
    if (rec->lastw == 4 && w[0] == op_lit && w[2] == op_lit) {
        const bool modern = vernum >= 800;
        const double a1 = systak[w[3] - 1], a2 = systak[w[1] - 1];
        switch (w[4]) {
#define NX_BIN(name, value) case name: outz = (value); goto done;
        NX_PURE2(NX_BIN)
#undef NX_BIN
        default: break;
        }
        (void)modern;
    }
    outz = xeq_literals_stack(rec);
done:
    return storable_result(outz);
}
#undef NX_ONE1
#undef NX_ONE2
#undef NX_ONE3
#undef NX_IS

char* sxeq(compiled_expression* rec, int j, char* buf)
{
    rec->nobs1 = nobs1;
    rec->nobs2 = nobs2;
    rec->nobss1 = nobss1;
    rec->nobss2 = nobss2;
    genxeq(rec, j, buf);
    return buf;
}

bool selobs(int j)
{
    if (!ifclause) return true;
    return xeq(&ifpgm, j) != 0.0;
}

std::vector<int> program_variables(const compiled_expression* rec)
{
    std::vector<int> vars;
    for (int k = 0; k <= rec->lastw; k += 1 + opcode_operands(rec->pgm[k])) {
        const int op = rec->pgm[k];
        if (op == op_var || op == op_varsub || op == op_svar || op == op_svarsub) vars.push_back(rec->pgm[k + 1]);
        else if (op == op_tsvar) vars.push_back(rec->pgm[k + 2]);
    }
    std::sort(vars.begin(), vars.end());
    vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
    return vars;
}

bool selobs_p(compiled_expression* rec, int j)
{
    if (!rec || rec->lastw == 0) return true;
    return xeq(rec, j) != 0.0;
}

int nx_evalexp(const char* text, int* type, double* num, char* sbuf)
{
    return nx_evalexp_at(text, 1, 1, type, num, sbuf);
}

int nx_evalexp_at(const char* text, int numobs, int strobs, int* type, double* num, char* sbuf)
{
    std::string line(text);
    compiled_expression rec;
    {
        tok_borrow borrowed;
        settok(line.data());
        int rc = compexp(&rec, 3, 0, 0);
        if (rc == 0 && *wheretok() != '\0') rc = error(198);
        if (rc) return rc;
    }
    // evaluated once, over the whole dataset as the range
    int32_t r[4] = {nobs1, nobs2, nobss1, nobss2};
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    *type = rec.type;
    if (rec.type == 0) *num = xeq(&rec, numobs);
    else sxeq(&rec, strobs, sbuf);
    nobs1 = r[0];
    nobs2 = r[1];
    nobss1 = r[2];
    nobss2 = r[3];
    return 0;
}
