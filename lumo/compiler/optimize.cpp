// lumo/compiler/optimize.cpp: the peephole optimizer. After tags are resolved and before the
// literal section is written, it rewrites the unit's code in place: stores fused with the pops
// after them, redundant loads dropped, jumps threaded, unreachable code removed, blocks reached
// by one jump moved behind it, and member loads fused. Jump targets are known only through the
// code-address fix-ups, so every removal or move keeps the fix-up table exact (fold, movecode).
//
// A removal only marks its words dead: shifting the code and the fix-ups at each one made the
// optimizer quadratic in the length of a function. The rules read the code as if the dead words
// were gone (live, unxtopadr, lands), and each walk ends by squeezing them out at once (compact),
// which leaves every address where the removals one by one would have put it. A jump operand
// keeps the address it had when the walk began; the live word at or after it is where it lands.
// The rules never land a jump inside a removed range other than at its start, so the one map
// is exact. An instruction's words stay side by side: the two rules that fuse instructions
// across dead words first pack them together (pack).
//
// Each phase runs to a fixed point: a change resumes the walk a few instructions back (every
// rule looks at most four instructions behind the current one) rather than at the start, and
// the phase ends only when a walk from the start changes nothing.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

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

// Dead words of the current walk, and the fix-ups by position (head and chain).
std::vector<uint8_t> dead;
std::vector<int> fixhead, fixnext;

void indexfixups()
{
    const cc_fixuptab& f = *m_fixup;
    fixhead.assign(size_t(endofcode()) + 1, -1);
    fixnext.assign(size_t(f.n), -1);
    for (int i = f.n - 1; i >= 0; --i) {
        int32_t pos = f.pos[i];
        if (pos <= 0 || pos > endofcode()) continue;
        fixnext[size_t(i)] = fixhead[size_t(pos)];
        fixhead[size_t(pos)] = i;
    }
}

// The first live word at or after x: where an address x of the walk's start now lands.
int live(int x)
{
    if (x < 0) return x;
    while (x < endofcode() && dead[size_t(x)]) ++x;
    return x;
}

// The last live word before x, -1 when none from word 2.
int prevlive(int x)
{
    for (--x; x >= 2; --x)
        if (!dead[size_t(x)]) return x;
    return -1;
}

// The start of the run of dead words just before x (x when none): jumps to them land at x.
int deadstart(int x)
{
    while (x > 2 && dead[size_t(x - 1)]) --x;
    return x;
}
bool isstop(int o) { return o == opjump || o == opret || o == opstop; }
bool iscomparison(int o) { return o >= opee && o <= opne; }

int goto_count = 0;    // rule 3's recursion in one call of dorules
int resume = -1;       // after a block move: where the walk goes on, -1 from word 2

// Instruction starts of the code as it stands, rebuilt after a change when rule 8 needs them.
struct starts_cache {
    std::vector<int> at;
    long version = -1;
} starts;
long code_version = 0;   // every change of the code's layout counts it up

const std::vector<int>& instruction_starts()
{
    if (starts.version != code_version) {
        starts.at.clear();
        for (int i = live(2); i < endofcode(); i = unxtopadr(i)) starts.at.push_back(i);
        starts.version = code_version;
    }
    return starts.at;
}

// How many code-address operands land on each word: what hasgotopt finds by a walk over the
// fix-up table, kept by every change so that the rules ask it in constant time.
std::vector<int32_t> landcnt;

void countlandings()
{
    landcnt.assign(size_t(endofcode()) + 1, 0);
    const cc_fixuptab& f = *m_fixup;
    for (int i = 0; i < f.n; ++i) {
        if (f.kind[i] != fu_paddr || f.pos[i] == 0) continue;
        int32_t a = code()[f.pos[i]];
        if (a >= 0 && a <= endofcode()) ++landcnt[size_t(a)];
    }
}

// Whether any code-address operand lands in [from, to), from a live word and to the end of one.
bool lands(int from, int to)
{
    for (int k = std::max(deadstart(from), 0); k < to && k < int(landcnt.size()); ++k)
        if (landcnt[size_t(k)]) return true;
    return false;
}

void retarget(int at, int32_t to)
{
    int32_t old = ldadr(at);
    if (old >= 0 && old < int32_t(landcnt.size())) --landcnt[size_t(old)];
    stoadr(at, to);
    if (to >= 0 && to < int32_t(landcnt.size())) ++landcnt[size_t(to)];
}

// Squeezes the dead words out: the code, the fix-up positions and the jump operands move to
// where removing each range at once would have put them, and so do the addresses in `keep`.
void compact(std::initializer_list<int*> keep)
{
    int nw = endofcode();
    int ndead = 0;
    std::vector<int32_t> newpos(size_t(nw) + 1);
    for (int x = 0; x < nw; ++x) {
        newpos[size_t(x)] = x - ndead;
        if (dead[size_t(x)]) ++ndead;
    }
    newpos[size_t(nw)] = nw - ndead;
    if (ndead) {
        auto at = [&](int32_t a) { return a < 0 ? a : a > nw ? a - ndead : newpos[size_t(a)]; };
        cc_fixuptab& f = *m_fixup;
        for (int i = 0; i < f.n; ++i) {
            int32_t& pos = f.pos[i];
            if (pos == 0) continue;
            if (f.kind[i] == fu_paddr) code()[pos] = at(code()[pos]);
            pos = at(pos);
        }
        for (int* k : keep) *k = at(*k);
        int32_t* c = code();
        for (int x = 0; x < nw; ++x)
            if (!dead[size_t(x)]) c[newpos[size_t(x)]] = c[x];
        m_pgm->nwords = nw - ndead;
        ++code_version;
    }
    dead.assign(size_t(endofcode()), 0);
    indexfixups();
    countlandings();
}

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
    if (o == opjump && live(t) == live(p + 2)) {
        fold(p, p + 2, true);
        return true;
    }
    if (t < 2) return false;
    t = live(t);
    if (t >= endofcode()) return false;
    if (op(t) == opjump) {
        retarget(p, ldadr(t));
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

// Moves the live words of [from, to) together at from, the dead ones after them. No jump may
// land in (from, to): the words move, the operands naming them would not.
void pack(int from, int to)
{
    int w = from;
    for (int k = from; k < to; ++k) {
        if (dead[size_t(k)]) continue;
        if (w != k) {
            code()[w] = code()[k];
            dead[size_t(w)] = 0;
            fixhead[size_t(w)] = fixhead[size_t(k)];
            for (int i = fixhead[size_t(w)]; i >= 0; i = fixnext[size_t(i)]) m_fixup->pos[i] = w;
            fixhead[size_t(k)] = -1;
        }
        ++w;
    }
    for (int k = w; k < to; ++k) dead[size_t(k)] = 1;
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
    pack(h1, p + 2);
    p = h1 + 4;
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
    int next = live(p + 2);
    if (next < endofcode() && op(next) == opdrill) return false;
    pack(h0, p + 2);
    p = h0 + 2;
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

// Whether the instruction just before t is a jump, return or stop. Those are one or two words
// long, so when neither word before t holds one, the answer needs no instruction boundaries.
bool stopbefore(int t)
{
    int b1 = prevlive(t), b2 = b1 >= 0 ? prevlive(b1) : -1;
    bool maybe = (b1 >= 0 && (op(b1) == opret || op(b1) == opstop)) || (b2 >= 0 && op(b2) == opjump);
    if (!maybe) return b1 < 0;   // no instruction before the first one
    const std::vector<int>& st = instruction_starts();
    auto it = std::lower_bound(st.begin(), st.end(), t);
    return it == st.begin() || isstop(op(*(it - 1)));
}

bool rule8(int p)
{
    if (op(p) != opjump) return false;
    int t = ldadr(p);
    if (t < 2) return false;
    t = live(t);
    if (t >= endofcode()) return false;
    // The block's end: the first jump, return or stop at or after t.
    int e = -1;
    for (int i = t; i < endofcode(); i = unxtopadr(i))
        if (isstop(op(i))) {
            e = i;
            break;
        }
    // Each failure below is silent, so their order does not matter; only the message for a
    // block without an end waits until every other check has passed.
    if (e == p) return false;                   // the loop that p closes
    if (!stopbefore(t)) return false;           // the block can be entered by falling into it
    const cc_fixuptab& f = *m_fixup;
    for (int k = 0; k < f.n; ++k) {             // another jump to t from outside [t, e]
        int at = f.pos[k] - 1;
        if (f.kind[k] != fu_paddr || f.pos[k] == 0 || at == p || code()[at] != opjump || live(ldadr(at)) != t) continue;
        if (e < 0 || at < t || at > e) return false;
    }
    if (e < 0) {
        spouterr("optimize:  unterminated block not optimized");
        newline();
        return false;
    }
    compact({&p, &t, &e});
    const std::vector<int>& st = instruction_starts();
    auto lo = std::lower_bound(st.begin(), st.end(), std::min(t, p));
    resume = lo - st.begin() >= nhist ? *(lo - nhist) : 2;
    movecode(t, unxtopadr(e), p + 2);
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
        for (int i = live(2); i < endofcode();) {
            cc_poll();
            resume = -1;
            int oldest = hi.h[nhist - 1];
            if (rule(i, hi)) {
                changed = true;
                // Go on where the oldest remembered instruction stood: nothing before it changed.
                i = live(resume >= 0 ? resume : oldest >= 0 ? oldest : 2);
                hi.clear();
                continue;
            }
            hi.push(i);
            i = nxtopadr(i);
        }
        compact({});
    }
}

// Each code position's address operand is adjusted once: later entries of a position win.
void dedupe_fixups()
{
    cc_fixuptab& f = *m_fixup;
    std::vector<char> seen(size_t(endofcode()) + 1, 0);
    for (int i = f.n - 1; i >= 0; --i) {
        if (f.kind[i] != fu_paddr || f.pos[i] == 0) continue;
        if (seen[size_t(f.pos[i])])
            f.pos[i] = 0;
        else
            seen[size_t(f.pos[i])] = 1;
    }
}

}  // namespace

int unxtopadr(int at) { return live(at + m_lofmop(code() + at)); }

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
    for (int k = from; k < to; ++k) {
        if (dead[size_t(k)]) continue;
        dead[size_t(k)] = 1;
        for (int i = fixhead[size_t(k)]; i >= 0; i = fixnext[size_t(i)]) {
            if (f.kind[i] == fu_paddr) {
                int32_t a = code()[k];
                if (a >= 0 && a < int32_t(landcnt.size())) --landcnt[size_t(a)];
            }
            f.pos[i] = 0;
        }
        fixhead[size_t(k)] = -1;
    }
    ++code_version;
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
        if (f.kind[i] != fu_paddr || f.pos[i] == 0) continue;
        int at = newadr(f.pos[i], start, end, target);
        code()[at] = newadr(scratch[f.pos[i]], start, end, target);
    }
    for (int i = 0; i < f.n; ++i)
        if (f.pos[i] != 0) f.pos[i] = newadr(f.pos[i], start, end, target);
    dmrm(scratch);
    ++code_version;
    dead.assign(size_t(nw), 0);
    indexfixups();
    countlandings();
}

void cc_optimize()
{
    code_version = 0;
    starts.version = -1;
    dedupe_fixups();
    dead.assign(size_t(endofcode()), 0);
    indexfixups();
    countlandings();
    phase([](int i, const history& hi) { return rule1(i, hi); });
    phase([](int i, const history& hi) { return dorules(i, hi); });
}
