// lumo/builtins_core/tokenget.cpp: _tokenget(), the next token of a text by the caller's rules
// (white space, parse characters, quote pairs, stop characters, number forms), advancing the
// position past it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/codes.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/bistr.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

struct text {
    const char* p;
    int64_t n;
};
text el(lumo_matrix* x, int64_t k)
{
    const lumo_string* s = sdata(x)[k];
    return s ? text{lstext(s), lslen(s)} : text{"", 0};
}

// The scan stops at the text's first NUL; every read goes through here.
struct scanner {
    const char* t;
    int64_t end;   // offset of the first NUL, or the length
    char at(int64_t k) const { return k < end ? t[k] : '\0'; }
};

bool inset(char c, const text& set) { return c != '\0' && set.n > 0 && std::memchr(set.p, c, size_t(set.n)) != nullptr; }

int64_t pcharindex(lumo_matrix* list, const scanner& s, int64_t p)
{
    for (int64_t i = 0, n = nelem(list); i < n; ++i) {
        const text e = el(list, i);
        if (e.n == 0) continue;
        bool ok = true;
        for (int64_t k = 0; k < 4 && k < e.n; ++k)
            if (s.at(p + k) != e.p[k]) {
                ok = false;
                break;
            }
        if (ok) return i;
    }
    return -1;
}

int64_t qcharindex(lumo_matrix* list, const scanner& s, int64_t p)
{
    for (int64_t i = 0, n = nelem(list); i < n; ++i) {
        const text q = el(list, i);
        if (q.n == 0 || s.at(p) != q.p[0]) continue;
        if (q.n != 2 && (q.n < 2 || s.at(p + 1) != q.p[1])) continue;
        return i;
    }
    return -1;
}

// The offset just past the closing sequence of the span at p, or -1.
int64_t matchq(const text& q, const scanner& s, int64_t p)
{
    if (q.n == 2) {
        const char open = q.p[0], close = q.p[1];
        if (open == close) {
            for (int64_t k = p + 1; s.at(k); ++k)
                if (s.at(k) == close) return k + 1;
            return -1;
        }
        int depth = 1;
        for (int64_t k = p + 1; s.at(k); ++k) {
            if (s.at(k) == open) ++depth;
            else if (s.at(k) == close) {
                if (depth == 1) return k + 1;
                --depth;
            }
        }
        return -1;
    }
    if (q.n != 4) return -1;
    const char o0 = q.p[0], o1 = q.p[1], c0 = q.p[2], c1 = q.p[3];
    if (o0 == c0 && o1 == c1) {
        for (int64_t k = p + 2; s.at(k); ++k)
            if (s.at(k) == c0 && s.at(k + 1) == c1) return k + 2;
        return -1;
    }
    int depth = 1;
    for (int64_t k = p + 2; s.at(k);) {
        if (s.at(k) == o0 && s.at(k + 1) == o1) {
            ++depth;
            k += 2;
        } else if (s.at(k) == c0 && s.at(k + 1) == c1) {
            if (depth == 1) return k + 2;
            --depth;
            ++k;
        } else {
            ++k;
        }
    }
    return -1;
}

bool isdigit_(char c) { return c >= '0' && c <= '9'; }
bool ishex_(char c) { return isdigit_(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The end of a decimal number at p, or -1.
int64_t trynum(const scanner& s, int64_t p, const text& stop)
{
    int64_t k = p;
    if (s.at(k) == '+' || s.at(k) == '-') ++k;
    int64_t ndig = 0;
    while (isdigit_(s.at(k))) ++k, ++ndig;
    if (s.at(k) == '.') ++k;
    auto ends = [&](int64_t at) { return s.at(at) == '\0' || inset(s.at(at), stop); };
    if (ends(k)) return ndig > 0 ? k : -1;
    int64_t nfrac = 0;
    while (isdigit_(s.at(k))) ++k, ++nfrac;
    if (ndig == 0 && nfrac == 0) return -1;
    const int64_t provisional = ends(k) ? k : -1;
    if (s.at(k) == 'e' || s.at(k) == 'E') {
        int64_t e = k + 1;
        if (s.at(e) == '+' || s.at(e) == '-') ++e;
        int64_t nd = 0;
        while (nd < 3 && isdigit_(s.at(e))) ++e, ++nd;
        if (nd > 0 && ends(e)) return e;
    }
    return provisional;
}

// The end of a hexadecimal double (such as 1.0x+3ff) at p, or -1.
int64_t tryhex(const scanner& s, int64_t p, const text& stop)
{
    int64_t k = p;
    if (s.at(k) == '+' || s.at(k) == '-') ++k;
    if (s.at(k) != '0' && s.at(k) != '1') return -1;
    ++k;
    if (s.at(k) != '.') return -1;
    ++k;
    int64_t nd = 0;
    while (ishex_(s.at(k))) ++k, ++nd;
    if (nd == 0) return -1;
    if (s.at(k) != 'X' && s.at(k) != 'x') return -1;
    ++k;
    if (s.at(k) != '+' && s.at(k) != '-') return -1;
    ++k;
    int64_t ne = 0;
    while (ne < 3 && ishex_(s.at(k))) ++k, ++ne;
    if (ne == 0) return -1;
    if (s.at(k) != '\0' && !inset(s.at(k), stop)) return -1;
    return k;
}

bool setnew(lumo_matrix* r, const char* from, int64_t n)
{
    if (n <= 0) return false;
    if (selreplace(sdata(r), 0, from, n)) {
        if (!m_xrc) m_xrc = 3900;
        return true;
    }
    return false;
}

// 1 with m_xrc set on failure.
int bi_tokenget_u(lumo_matrix* r, lumo_matrix* const* a)
{
    const text t = el(a[0], 0);
    lumo_matrix* posm = a[1];
    const text white = el(a[2], 0);
    lumo_matrix* pchars = a[3];
    lumo_matrix* quotes = a[4];
    const text stop = el(a[5], 0);
    const double mode = rdata(a[6])[0];
    const scanner s{t.p, static_cast<int64_t>(strnlen(t.p, size_t(t.n)))};
    const int64_t L = t.n;

    const double pos0 = rdata(posm)[0];
    int64_t pos = pos0 < 0 ? 0 : (pos0 < double(L) ? static_cast<int64_t>(pos0) : L);

    if (white.n == 0) {
        if (s.at(pos) == '\0') return 0;
    } else {
        if (white.n == 1) {
            while (s.at(pos) && s.at(pos) == white.p[0]) ++pos;
        } else {
            while (inset(s.at(pos), white)) ++pos;
        }
        if (s.at(pos) == '\0') {
            rdata(posm)[0] = double(pos);
            return 0;
        }
    }

    int64_t end = -1;
    if (stop.n > 0 && inset(s.at(pos), stop)) {
        const int64_t qi = qcharindex(quotes, s, pos);
        if (qi >= 0) end = matchq(el(quotes, qi), s, pos);
        if (end < 0) {
            const int64_t pi = pcharindex(pchars, s, pos);
            // a parse element longer than the rest of the text takes only the rest
            if (pi >= 0) end = std::min(pos + el(pchars, pi).n, s.end);
        }
    }
    const bool num = mode == 3 || mode != 2, hex = mode == 3 || mode == 2;
    if (end < 0 && num) end = trynum(s, pos, stop);
    if (end < 0 && hex) end = tryhex(s, pos, stop);
    if (end < 0) {
        end = pos;
        while (s.at(end) && !inset(s.at(end), stop)) ++end;
    }
    if (setnew(r, t.p + pos, end - pos)) return 1;
    rdata(posm)[0] = double(end);
    return 0;
}

}  // namespace

void bi_tokenget(int argc)
{
    enter("_tokenget()");
    lumo_matrix* a[7];
    for (int k = 0; k < 7; ++k) a[k] = arg(argc, k);
    for (int k = 0; k < 7; ++k) {
        lumo_matrix* x = a[k];
        if (notmat(x)) return;
        const bool real = k == 1 || k == 6;
        if (real ? notrealx(x) : notstring(x)) return;
        if (k == 3 || k == 4) {
            if (x->rows != 1) {
                fail(3202);
                return;
            }
        } else if (not1x1(x)) {
            return;
        }
        if (aview(x)) return;
    }
    tmp_guard r(m_mkmat(m_tname, lumo_string_t, 1, 1));
    if (!r.x) return;
    if (bi_tokenget_u(r.x, a)) return;
    finish(argc, r.release());
}
