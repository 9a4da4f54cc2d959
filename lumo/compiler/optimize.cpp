// lumo/compiler/optimize.cpp: the peephole optimizer. After tags are resolved and before the
// literal section is written, it rewrites the unit's code in place: stores fused with the pops
// after them, redundant loads dropped, jumps threaded, unreachable code removed, blocks reached
// by one jump moved behind it, and member loads fused. Jump targets are known only through the
// code-address fix-ups, so every removal or move keeps the fix-up table exact (fold, movecode).
//
// Each phase runs to a fixed point: a change resumes the walk a few instructions back (every
// rule looks at most four instructions behind the current one) rather than at the start, and
// the phase ends only when a walk from the start changes nothing.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/interp/store.h"
#include "engine/output/output.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/opcodes.h"

namespace {

using namespace lumo_op;

constexpr int nhist = 4;
constexpr int maxgoto = 10000;

int32_t* code() { return m_pgm->code; }
int endofcode() { return m_pgm->nwords; }

// Recent instructions, most recent first; a fifth entry is always -1.
struct history {
    int h[nhist + 1];
    void clear()
    {
        for (int& x : h) x = -1;
    }
    void push(int at)
    {
        for (int k = nhist - 1; k > 0; --k) h[k] = h[k - 1];
        h[0] = at;
    }
};

int op(int at) { return at >= 0 ? code()[at] : -1; }
bool isstop(int o) { return o == opjump || o == opret || o == opstop; }
bool iscomparison(int o) { return o >= opee && o <= opne; }

int goto_count = 0;    // rule 3's recursion in one call of dorules
bool restart = false;  // a change moved code: the walk starts again from word 2

// Whether any code-address operand lands in [from, to).
bool lands(int from, int to) { return hasgotopt(from, to); }

bool rule1(int p, const history& hi)
{
    int h0 = hi.h[0], h1 = hi.h[1];
    if (op(p) != opldloc || op(h0) != oppop || op(h1) != opsto) return false;
    if (ldadr(h1) != ldadr(p)) return false;
    return fold(h0, p + 2, false) == 0;
}

// The instruction before p in the history, skipping increments and decrements.
int backpast_incdec(const history& hi)
{
    for (int k = 0; k <= nhist && hi.h[k] >= 0; ++k)
        if (op(hi.h[k]) != opincl && op(hi.h[k]) != opdecl) return hi.h[k];
    return -1;
}

bool rule2(int p, const history& hi)
{
    if (op(p) != oppop) return false;
    int l = backpast_incdec(hi);
    if (l < 0 || op(l) != opldloc) return false;
    if (fold(p, p + 1, false)) return false;
    fold(l, l + 2, true);
    return true;
}

bool rule3(int p)
{
    if (++goto_count > maxgoto) {
        spouterr("optimizer:  too many recursive goto's");
        newline();
        spouterr("            (program probably contains endless loop)");
        newline();
        cc_abort();
    }
    int o = op(p);
    if (o != opjump && o != optst0 && o != opjmpf) return false;
    int t = ldadr(p);
    if (o == opjump && t == p + 2) {
        fold(p, p + 2, true);
        return true;
    }
    if (t < 2 || t >= endofcode()) return false;
    if (op(t) == opjump) {
        stoadr(p, ldadr(t));
        rule3(p);
        return true;
    }
    if (op(t) == opret && o == opjump) {
        code()[p] = opret;
        fold(p + 1, p + 2, true);
        return true;
    }
    return false;
}

bool rule4(int p, const history& hi)
{
    if (op(p) != oppop) return false;
    int s = backpast_incdec(hi);
    int to;
    switch (op(s)) {
    case opsto: to = opstopop; break;
    case oprstosmat: to = oprstosmatp; break;
    case oplstosmat2: to = oplstosmat2p; break;
    case oplstosmat1: to = oplstosmat1p; break;
    default: return false;
    }
    if (fold(p, p + 1, false)) return false;
    code()[s] = to;
    return true;
}

// The test of a comparison's result reads the flag the comparison left, but only when it runs
// right after the comparison: a jump landing on the test would bring an older flag.
void rule5(int p, const history& hi)
{
    if (op(p) == optst0 && iscomparison(op(hi.h[0])) && !lands(p, p + 1)) code()[p] = opjmpf;
}

bool rule6(int p, const history& hi)
{
    int h0 = hi.h[0];
    if (op(p) != opldloc || op(h0) != opldloc || ldadr(p) != ldadr(h0) || lands(p, p + 2)) return false;
    code()[p] = opdup;
    fold(p + 1, p + 2, true);
    return true;
}

bool rule6_1(int p, const history& hi)
{
    int h0 = hi.h[0], h1 = hi.h[1];
    if (op(h1) != opldloc || op(h0) != opdrill || op(p) != opdrill || lands(h0, p + 2)) return false;
    int m1 = ldadr(h0), m2 = ldadr(p);
    code()[h1] = opldmatdd;
    code()[h1 + 2] = m1;
    code()[h1 + 3] = m2;
    fold(p, p + 2, true);
    return true;
}

bool rule6_2(int p, const history& hi)
{
    int h0 = hi.h[0];
    if (op(h0) != opldloc || op(p) != opdrill || lands(p, p + 2)) return false;
    int next = p + 2;
    if (next < endofcode() && op(next) == opdrill) return false;
    code()[h0] = opldmatd;
    code()[p] = code()[p + 1];
    fold(p + 1, p + 2, true);
    return true;
}

bool rule7(int p, const history& hi)
{
    if (!isstop(op(hi.h[0]))) return false;
    int q = p;
    while (q < endofcode() && !lands(q, q + 1)) {
        int next = unxtopadr(q);
        if (next >= endofcode()) break;   // the last instruction stays
        q = next;
    }
    if (q <= p) return false;
    fold(p, q, true);
    return true;
}

bool rule8(int p)
{
    if (op(p) != opjump) return false;
    int t = ldadr(p);
    if (t < 2 || t >= endofcode()) return false;
    int b = -1, e = -1;
    for (int i = 2; i < endofcode(); i = unxtopadr(i)) {
        if (i < t) b = i;
        if (i >= t && e < 0 && isstop(op(i))) e = i;
    }
    for (int i = 2; i < endofcode(); i = unxtopadr(i)) {
        if (i == p || op(i) != opjump || ldadr(i) != t) continue;
        if (i < t || (e >= 0 && i > e) || e < 0) return false;
    }
    if (b >= 0 && !isstop(op(b))) return false;
    if (e == p) return false;
    if (e < 0) {
        spouterr("optimize:  unterminated block not optimized");
        newline();
        return false;
    }
    movecode(t, unxtopadr(e), p + 2);
    restart = true;
    return true;
}

bool dorules(int p, const history& hi)
{
    goto_count = 0;
    if (rule2(p, hi) || rule3(p) || rule4(p, hi)) return true;
    rule5(p, hi);
    return rule6(p, hi) || rule6_1(p, hi) || rule6_2(p, hi) || rule7(p, hi) || rule8(p);
}

// One phase: walks until a walk from word 2 changes nothing.
template <class Rule>
void phase(Rule rule)
{
    history hi;
    for (bool changed = true; changed;) {
        changed = false;
        hi.clear();
        for (int i = 2; i < endofcode();) {
            cc_poll();
            restart = false;
            if (rule(i, hi)) {
                changed = true;
                // Resume where the oldest remembered instruction stood: nothing before it changed.
                i = restart || hi.h[nhist - 1] < 0 ? 2 : hi.h[nhist - 1];
                hi.clear();
                continue;
            }
            hi.push(i);
            i = nxtopadr(i);
        }
    }
}

}  // namespace

int unxtopadr(int at) { return at + m_lofmop(code() + at); }

int nxtopadr(int at)
{
    int next = unxtopadr(at);
    if (next < endofcode() && (code()[next] < 1 || code()[next] > 154)) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "nxtopadr failed at li=%d i=%d", at, next);
        spouterr(msg);
        newline();
    }
    return next;
}

int fold(int from, int to, bool forced)
{
    if (!forced && lands(from, to)) return 1;
    cc_fixuptab& f = *m_fixup;
    int n = to - from;
    for (int i = 0; i < f.n; ++i)
        if (f.pos[i] >= from && f.pos[i] < to) f.pos[i] = 0;
    for (int i = 0; i < f.n; ++i) {
        if (f.kind[i] != fu_paddr || f.pos[i] == 0 || !last(i, f.pos[i])) continue;
        int32_t& a = code()[f.pos[i]];
        if (a > from) a -= n;
    }
    for (int i = 0; i < f.n; ++i)
        if (f.pos[i] > from) f.pos[i] -= n;
    std::memmove(code() + from, code() + to, size_t(endofcode() - to) * 4);
    m_pgm->nwords -= n;
    return 0;
}

void movecode_u(int32_t* scratch, int start, int end, int target)
{
    int nw = endofcode();
    std::memcpy(scratch, code(), size_t(nw) * 4);
    for (int i = 0; i < nw; ++i) code()[newadr(i, start, end, target)] = scratch[i];
}

void movecode(int start, int end, int target)
{
    int nw = endofcode();
    auto* scratch = static_cast<int32_t*>(dmadd("", 45, 0, size_t(nw) * 4 + 4));
    if (!scratch) cc_fail("out of memory");
    movecode_u(scratch, start, end, target);
    cc_fixuptab& f = *m_fixup;
    for (int i = 0; i < f.n; ++i) {
        if (f.kind[i] != fu_paddr || f.pos[i] == 0 || !last(i, f.pos[i])) continue;
        int at = newadr(f.pos[i], start, end, target);
        code()[at] = newadr(scratch[f.pos[i]], start, end, target);
    }
    for (int i = 0; i < f.n; ++i)
        if (f.pos[i] != 0) f.pos[i] = newadr(f.pos[i], start, end, target);
    dmrm(scratch);
}

void cc_optimize()
{
    phase([](int i, const history& hi) { return rule1(i, hi); });
    phase([](int i, const history& hi) { return dorules(i, hi); });
}
