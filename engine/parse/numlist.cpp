// engine/parse/numlist.cpp: number lists (1 2 5/8 10(5)30 0.1(0.1)1 1 3:9) expanded into
// arrays, written back as text, and the numlist command.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

bool stops(const char* t, const char* stopch)
{
    if (!stopch) return false;
    for (; *t; ++t)
        if (std::strchr(stopch, *t)) return true;
    return false;
}

// Snaps a generated value to an integer or to the range end when it drifted off by rounding.
double adj(double x, double a, double b, double d)
{
    if (d == 0) return x;
    double r = std::floor(x + 0.5);
    double u = (r - a) / d, v = (x - a) / d;
    if (std::fabs(u - v) / (std::fabs(v) + 1) < 1e-14) return r;
    double t = std::fabs((b - a) / d);
    double n = std::floor(t + 0.5);
    if (std::fabs(n - t) / (std::fabs(t) + 1) > 1e-14) return x;
    return std::fabs(x - b) < std::fabs(d) / 2 ? b : x;
}

struct reader {
    double* arr;
    int n = 0;
    int cap;
    int flags;
    double lo, hi;

    int range_ok(double v) const
    {
        if ((flags & 8) && v < lo) return -125;
        if ((flags & 128) && v <= lo) return -125;
        if ((flags & 16) && v > hi) return -125;
        if ((flags & 256) && v >= hi) return -125;
        return 0;
    }
    int order_ok(double v) const
    {
        if (n == 0) return 0;
        if ((flags & 1) && !(v > arr[n - 1])) return -124;
        if ((flags & 2) && !(v < arr[n - 1])) return -124;
        return 0;
    }
    int put(double v)
    {
        if (n >= cap) return -123;
        if ((flags & 512) && v < misval && v != std::floor(v)) return -126;
        arr[n++] = v;
        return 0;
    }
    int fill(double a, double b, double d)
    {
        if (d == 0) return -121;
        d = b < a ? -std::fabs(d) : std::fabs(d);
        // Count the steps instead of accumulating, so a long range does not drift.
        for (double x = a;;) {
            if (int rc = put(x)) return rc;
            double next = adj(x + d, a, b, d);
            if (d > 0 ? next > b : next < b) break;
            x = next;
        }
        return 0;
    }
};

int cnvz(const char* t, double* v, int flags)
{
    if (cnvstoz(t, v, 1) != 0) return -121;
    if (*v >= misval && !(flags & 64)) return -127;
    return 0;
}

int number(const char* t, double* v)
{
    if (cnvstoz(t, v, 1) != 0 || *v >= misval) return -121;
    return 0;
}

}  // namespace

int znumlist(double* arr, int* count, int mincount, int cap, int flags, const char* stopch, double lo,
             double hi)
{
    reader r{arr, 0, cap, flags, lo, hi};
    *count = 0;
    for (;;) {
        const char* t = gettok(prsenum);
        if (t[0] == '\0') break;
        if (stops(t, stopch)) {
            ungettok();
            break;
        }
        double a;
        if (int rc = cnvz(t, &a, flags)) return rc;
        if (int rc = r.order_ok(a)) return rc;
        if (int rc = r.range_ok(a)) return rc;
        std::string op = gettok(prsenum);
        int rc = 0;
        if (op == "/") {
            double b;
            if (a >= misval || number(gettok(prsenum), &b)) return -121;
            if ((rc = r.range_ok(b))) return rc;
            if (((flags & 1) && b < a) || ((flags & 2) && b > a)) return -124;
            rc = r.fill(a, b, 1);
        } else if (op == "(" || op == "[") {
            double d, b;
            if (a >= misval || number(gettok(prsenum), &d)) return -121;
            if (std::strcmp(gettok(prsenum), op == "(" ? ")" : "]") != 0) return -121;
            if (number(gettok(prsenum), &b)) return -121;
            if ((rc = r.range_ok(b))) return rc;
            if (((flags & 1) && b < a) || ((flags & 2) && b > a)) return -124;
            rc = r.fill(a, b, d);
        } else if (op == ":" || op == "to") {
            double b;
            if (r.n == 0 || a >= misval) return -121;
            if (number(gettok(prsenum), &b) || b == a) return -121;
            double d = a - arr[r.n - 1];
            if (d == 0 || (b > a) != (d > 0)) return -121;
            if ((rc = r.range_ok(b))) return rc;
            if (((flags & 1) && b < a) || ((flags & 2) && b > a)) return -124;
            rc = r.fill(a, b, d);
        } else {
            ungettok();
            rc = r.put(a);
        }
        if (rc) return rc;
        *count = r.n;
        if (std::strcmp(gettok(prsestd), ",") != 0) ungettok();
    }
    *count = r.n;
    if (r.n < mincount) return -122;
    if (flags & 32) {
        for (int i = 0; i < r.n; ++i)
            for (int j = i + 1; j < r.n; ++j)
                if (arr[j] < arr[i]) std::swap(arr[i], arr[j]);
    }
    return r.n;
}

int sznumlist(const char* text, double* arr, int* count, int mincount, int cap, int flags, const char* stopch,
              double lo, double hi)
{
    tok_borrow borrowed;
    std::string copy(text);
    settok(copy.data());
    return znumlist(arr, count, mincount, cap, flags, stopch, lo, hi);
}

int inumlist(int* arr, int mincount, int cap, int flags, int lo, int hi, const char* stopch)
{
    if (cap < 0) cap = 0;
    std::vector<double> z(static_cast<size_t>(cap) + 1);
    int n = 0;
    int rc = znumlist(z.data(), &n, mincount, cap, (flags & 59) | 512, stopch, lo, hi);
    for (int i = 0; i < n; ++i) arr[i] = static_cast<int>(z[i]);
    if (rc == -126) return -121;
    return rc;
}

int sinumlist(const char* text, int* arr, int mincount, int cap, int flags, int lo, int hi, const char* stopch)
{
    tok_borrow borrowed;
    std::string copy(text);
    settok(copy.data());
    return inumlist(arr, mincount, cap, flags, lo, hi, stopch);
}

int makemacnumlist(const char* text, const char* macname, int mincount, int cap, int flags, double lo, double hi)
{
    std::vector<double> z(static_cast<size_t>(cap > 0 ? cap : 1));
    int n = 0;
    int rc = sznumlist(text, z.data(), &n, mincount, cap, flags, nullptr, lo, hi);
    if (rc < 0) return -rc;
    unsigned char dpc = nexum_dpc;
    nexum_dpc = 0;
    std::string out;
    char buf[64];
    for (int i = 0; i < n; ++i) {
        safereforms(buf, "%15.0g", z[i]);
        char* b = skipblnk(buf);
        trimblnk(b);
        if (!out.empty()) out += ' ';
        out += b;
        if (out.size() >= static_cast<size_t>(macrolen)) {
            nexum_dpc = dpc;
            return 121;
        }
    }
    nexum_dpc = dpc;
    if (macname) return macresave(macname, out.c_str());
    return retval_set_local("numlist", out.c_str());
}

int numlist()
{
    std::string list;
    {
        const char* t = gettok(prsestd);
        if (t[0] == '"') list = t + 1;
        else if (t[0] == '`' && t[1] == '"') {
            list = t + 2;
            if (list.size() >= 2) list.resize(list.size() - 2);
        } else list = t;
    }
    // The rest is options only.
    if (int rc = parse_optsonly()) return rc;
    int flags = 0;
    if (findopt("ascending", 3, 0)) flags |= 1;
    else if (findopt("descending", 4, 0)) flags |= 2;
    if (findopt("integer", 3, 0)) flags |= 512;
    if (findopt("sort", 4, 0)) flags |= 32;
    if (findopt("missingokay", 4, 0)) flags |= 64;
    int mn = findopta("min", 3, 1);
    if (int rc = chkrange("min()", mn, 0, 1600)) return rc;
    int mx = findopta("max", 3, 1600);
    if (int rc = chkrange("max()", mx, mn, 1600)) return rc;
    double lo = 0, hi = 0;
    char rbuf[81];
    findargasis("range", 1, rbuf, sizeof rbuf);
    if (rbuf[0]) {
        int rc = 0;
        {
            tok_borrow borrowed;
            settok(rbuf);
            for (const char* t = gettok(prsenum); t[0]; t = gettok(prsenum)) {
                std::string op = t;
                if (op == ">" || op == "<") {
                    if (std::strcmp(gettok(prsenum), "=") == 0) op += "=";
                    else ungettok();
                }
                double v;
                if (number(gettok(prsenum), &v)) { rc = 198; break; }
                if (op[0] == '>' && !(flags & (8 | 128))) {
                    lo = v;
                    flags |= op == ">=" ? 8 : 128;
                } else if (op[0] == '<' && !(flags & (16 | 256))) {
                    hi = v;
                    flags |= op == "<=" ? 16 : 256;
                } else {
                    rc = 198;
                    break;
                }
            }
        }
        if (rc) return error(rc);
    }
    if (int rc = chkopt()) return rc;
    retval_clear();
    int rc = makemacnumlist(list.c_str(), nullptr, mn, mx, flags, lo, hi);
    return rc ? error(rc) : 0;
}
