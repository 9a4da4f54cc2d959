// lumo/runtime/verify.cpp: the check of code read from a library before it becomes a function.
// The machine trusts its code (slots, jump targets, literal indices and the value stack's depth
// are used unchecked), so every operand that addresses something is proved to lie where it
// must, and every instruction is proved to find the stack entries it takes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "lumo/runtime/llib.h"
#include "lumo/runtime/opcodes.h"
#include "lumo/runtime/runtime_state.h"

namespace {

constexpr int builtin_slots = 470;   // cbilist's slots

bool validop(int op) { return op > 0 && op <= 154 && !(op >= 45 && op <= 54) && op != 139; }

bool is_frame_push(int op)
{
    return op == 37 || (op >= 97 && op <= 111) || (op >= 143 && op <= 146) || op == 34 || op == 120 || op == 138;
}

// Slot operand at word 1 of these instructions.
bool has_slot(int op)
{
    switch (op) {
    case 5: case 6: case 7: case 8: case 9: case 24: case 25: case 44: case 57: case 92: case 94: case 95:
    case 96: case 141: case 142:
        return true;
    default:
        return false;
    }
}

// A name operand: count word at c, at most 9 words (32 characters and the NUL), inside the block.
bool nameok(const int32_t* code, int nwords, int c)
{
    if (c >= nwords) return false;
    int32_t n = code[c];
    return n >= 0 && n <= 9 && int64_t(c) + 1 + n <= nwords;
}

bool verify_struct(const int32_t* code, int nwords)
{
    if (nwords < 5 || code[2] != 139 || code[3] < 0 || int64_t(code[3]) * 3 + 5 > nwords) return false;
    int nm = code[3];
    std::vector<char> kind(static_cast<size_t>(nwords), 0);   // 1 type record start, 2 string data start
    int i = 4;
    bool ended = false;
    while (i < nwords && !ended) {
        int tag = code[i];
        if (tag == 0) {
            if (i + 3 > nwords) return false;
            i += 3;
        } else if (tag == 1) {
            if (i + 6 > nwords) return false;
            kind[static_cast<size_t>(i)] = 1;
            i += 6;
        } else if (tag == 2) {
            if (i + 1 >= nwords) return false;
            int32_t L = code[i + 1];
            if (L < 2 || int64_t(i) + 1 + L > nwords) return false;
            // The characters end with a NUL inside the record.
            const char* s = reinterpret_cast<const char*>(code + i + 2);
            bool nul = false;
            for (int64_t k = 0; k < int64_t(L - 1) * 4; ++k) nul = nul || s[k] == '\0';
            if (!nul) return false;
            kind[static_cast<size_t>(i + 2)] = 2;
            i += 1 + L;
        } else if (tag == 3) {
            ended = true;
            ++i;
        } else {
            return false;
        }
    }
    if (!ended || i != nwords) return false;
    auto at = [&](int32_t pos, char k) { return pos >= 0 && pos < nwords && kind[static_cast<size_t>(pos)] == k; };
    for (int k = 0; k < nm; ++k) {
        int s = 4 + 3 * k;
        if (code[s] != 0 || !at(code[s + 1], 1) || !at(code[s + 2], 2)) return false;
    }
    for (int p = 4; p < nwords; ++p) {
        if (kind[static_cast<size_t>(p)] != 1) continue;
        if (code[p + 4] != -1 && !at(code[p + 4], 2)) return false;
        if (code[p + 5] != -1 && !at(code[p + 5], 1)) return false;
    }
    return true;
}

// ---- the value-stack depth ---------------------------------------------------------------------
//
// The depth at an instruction counts the entries from the function's frame up: the arguments
// the caller passed, then everything pushed since. It is a function of the argument count,
// c + max(argc, m), over the counts the argument checks passed so far, lo to hi: the optional
// arguments a prologue creates raise m one at a time. Every path must reach an instruction
// with the same depth, every instruction must find the entries it takes, and no instruction
// may address a frame slot that is not below them.

constexpr int64_t anyargs = int64_t(1) << 40;   // hi before an argument check

struct depth {
    int64_t c = 0, m = 0, lo = 0, hi = anyargs;
    bool seen = false;

    void normalize()
    {
        if (m < lo) m = lo;   // max(argc, m) is argc for every count left
        if (hi != anyargs && m > hi) {
            c += m - hi;      // every count left gets the same depth
            m = hi;
        }
    }
    int64_t least() const { return c + m; }
    int64_t most() const { return hi == anyargs ? c + m : c + hi; }
    bool operator==(const depth& o) const { return c == o.c && m == o.m && lo == o.lo && hi == o.hi; }
};

bool depthok(const int32_t* code, int codeend)
{
    std::vector<depth> at(static_cast<size_t>(codeend));
    std::vector<int> work;
    auto reach = [&](int32_t to, const depth& d) {
        if (to >= codeend) return false;   // falls off the end of the code
        depth& t = at[static_cast<size_t>(to)];
        if (t.seen) return t == d;
        t = d;
        t.seen = true;
        work.push_back(to);
        return true;
    };
    if (!reach(2, depth{})) return false;
    while (!work.empty()) {
        int i = work.back();
        work.pop_back();
        depth d = at[static_cast<size_t>(i)];
        int op = code[i];
        const lumo_opinfo& o = lumo_opcodes[op];
        int64_t pops = o.pops + (o.countword ? code[i + o.countword] : 0);
        if (d.least() < pops) return false;
        if (has_slot(op) && code[i + 1] >= d.least() - pops) return false;
        if (op == lumo_op::opnargs || op == lumo_op::oparg2) {
            int64_t lo = code[i + 1], hi = op == lumo_op::opnargs ? lo : code[i + 2];
            d.lo = std::max(d.lo, lo);
            d.hi = std::min(d.hi, hi);
            if (d.lo > d.hi) return false;   // no count passes: code after it never runs
        }
        d.c -= pops;
        if (o.flow != lumo_flow::optarg) {
            d.c += o.pushes;
        } else if (int64_t argno = code[i + 1]; argno > d.hi) {
            d.c += o.pushes;   // never passed
        } else if (argno > d.lo) {
            if (d.m != argno - 1) return false;   // optional arguments are created in order
            d.m = argno;
        }
        d.normalize();
        if (d.most() >= m_staksize) return false;
        int next = i + m_lofmop(code + i);
        switch (o.flow) {
        case lumo_flow::jump:
            if (!reach(code[i + 1], d)) return false;
            break;
        case lumo_flow::branch:
            if (!reach(code[i + 1], d) || !reach(next, d)) return false;
            break;
        case lumo_flow::end:
            break;
        default:
            if (!reach(next, d)) return false;
            break;
        }
    }
    return true;
}

}  // namespace

bool llib_verify(const int32_t* code, int nwords, int32_t argdata)
{
    if (nwords < 3) return false;
    if (argdata == -1) return verify_struct(code, nwords);
    std::vector<char> start(static_cast<size_t>(nwords), 0);  // 1 instruction, 2 double, 3 string
    int i = 2, codeend = -1, last = -1;
    int64_t frame = 0, args = 0;
    bool sawargs = false;
    while (i < nwords) {
        int op = code[i];
        if (op == lumo_op::opnoop_dbl || op == lumo_op::opnoop_str || op == lumo_op::opnoop_pad) {
            codeend = i;
            break;
        }
        if (!validop(op)) return false;
        int64_t len = 1;
        const lumo_opinfo& o = lumo_opcodes[op];
        if (o.plusword) {
            if (!nameok(code, nwords, i + o.plusword)) return false;
            len = o.words + code[i + o.plusword];
        } else {
            len = o.words;
        }
        if (i + len > nwords) return false;
        start[static_cast<size_t>(i)] = 1;
        if (is_frame_push(op)) ++frame;
        if (op == lumo_op::opnargs) {
            if (code[i + 1] < 0) return false;
            args = std::max<int64_t>(args, code[i + 1]);
            sawargs = true;
        }
        if (op == lumo_op::oparg2) {
            if (code[i + 1] < 0 || code[i + 2] < code[i + 1]) return false;
            args = std::max<int64_t>(args, code[i + 2]);
            sawargs = true;
        }
        if (op == lumo_op::opfindf && (code[i + 1] || code[i + 2] || code[i + 3])) return false;
        last = i;
        i += static_cast<int>(len);
    }
    if (codeend < 0) codeend = nwords;
    if (!sawargs || last < 0) return false;
    // The code cannot run off its end: the last instruction transfers control.
    int lastop = code[last];
    if (lastop != lumo_op::opjump && lastop != lumo_op::opret && lastop != lumo_op::opstop) return false;

    // The literal sections: filler, then doubles (38) at even words, then strings (39).
    i = codeend;
    while (i < nwords && code[i] == lumo_op::opnoop_pad) ++i;
    if (i < nwords && code[i] == lumo_op::opnoop_dbl) {
        if (i + 2 > nwords) return false;
        int32_t n = code[i + 1];
        if (n < 0 || int64_t(i) + 2 + 2 * int64_t(n) > nwords) return false;
        for (int k = 0; k < n; ++k) start[static_cast<size_t>(i + 2 + 2 * k)] = 2;
        i += 2 + 2 * n;
    }
    if (i < nwords && code[i] == lumo_op::opnoop_str) {
        if (i + 2 > nwords) return false;
        int32_t n = code[i + 1];
        if (n < 0) return false;
        i += 2;
        for (int k = 0; k < n; ++k) {
            if (i >= nwords) return false;
            int32_t L = code[i];
            if (L < 1 || int64_t(i) + 1 + L > nwords) return false;
            const char* s = reinterpret_cast<const char*>(code + i + 1);
            bool nul = false;
            for (int64_t b = 0; b < int64_t(L) * 4; ++b) nul = nul || s[b] == '\0';
            if (!nul) return false;
            start[static_cast<size_t>(i)] = 3;
            i += 1 + L;
        }
    }
    if (i != nwords) return false;

    int64_t slots = args + frame;
    auto target = [&](int32_t t) { return t >= 2 && t < codeend && start[static_cast<size_t>(t)] == 1; };
    for (i = 2; i < codeend; i += m_lofmop(code + i)) {
        int op = code[i];
        if (has_slot(op) && (code[i + 1] < 0 || code[i + 1] >= slots)) return false;
        switch (op) {
        case lumo_op::opjump:
        case lumo_op::opjmpf:
        case lumo_op::optst0:
            if (!target(code[i + 1])) return false;
            break;
        case lumo_op::opldlit:
        case lumo_op::opldilit:
            if (code[i + 1] < 0 || code[i + 1] >= nwords || start[static_cast<size_t>(code[i + 1])] != 2) return false;
            break;
        case lumo_op::opldstr:
            if (code[i + 1] < 0 || code[i + 1] >= nwords || start[static_cast<size_t>(code[i + 1])] != 3) return false;
            break;
        case lumo_op::opbiltin: {
            int32_t slot = code[i + 1], argc = code[i + 2];
            if (slot < 0 || slot >= builtin_slots || argc < 0) return false;
            // past the end of a shorter table (the older build's)
            if (!cbiargs.empty() && size_t(slot) >= cbiargs.size()) return false;
            // a count outside the handler's would have it read past its arguments
            if (size_t(slot) < cbiargs.size() && (argc < cbiargs[size_t(slot)].fewest || argc > cbiargs[size_t(slot)].most))
                return false;
            break;
        }
        case lumo_op::opcall:
        case lumo_op::opcallind:
            if (code[i + (op == lumo_op::opcall ? 2 : 1)] < 0) return false;
            break;
        case lumo_op::opdrill:
            if (code[i + 1] < 0) return false;
            break;
        case lumo_op::opldmatd:
            if (code[i + 2] < 0) return false;
            break;
        case lumo_op::opldmatdd:
            if (code[i + 2] < 0 || code[i + 3] < 0) return false;
            break;
        default:
            break;
        }
        if ((op >= 122 && op <= 137) || (op >= 147 && op <= 149))
            if (code[i + 1] < 1 || code[i + 1] > args) return false;
    }
    return depthok(code, codeend);
}
