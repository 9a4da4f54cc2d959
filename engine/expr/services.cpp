// engine/expr/services.cpp: expression functions that run on services of other subsystems:
// number formatting (string(), fmtwidth()), plural words, old numbered results and real().
#include <cmath>
#include <cstring>

#include "engine/data/data.h"
#include "engine/expr/exprint.h"
#include "engine/expr/plugboard.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

double xeq_fmtwidth(const char* fmt)
{
    int w = nxfmtwidth(fmt);
    return w < 0 ? misval : static_cast<double>(w);
}

void xeq_string(char* out, double x, const char* fmt)
{
    if (fmt && chkfmt(fmt, 1, nullptr) != 0) {
        out[0] = '\0';
        return;
    }
    // The decimal-comma setting is for display only: string() always gives a period.
    unsigned char dpc = nexum_dpc;
    nexum_dpc = 0;
    char buf[512];
    safereforms(buf, fmt ? fmt : "%9.0g", x);
    nexum_dpc = dpc;
    const char* p = buf;
    while (*p == ' ') ++p;
    size_t n = std::strlen(p);
    if (n > strslot - 1) n = strslot - 1;
    std::memcpy(out, p, n);
    out[n] = '\0';
}

void xeq_plural(char* out, double n, const char* s1, const char* s2)
{
    char tmp[strslot];
    pluralstrz(tmp, s1, s2, n);
    std::memcpy(out, tmp, std::strlen(tmp) + 1);
}

double xeq_usresult(double n)
{
    double k = std::trunc(n);
    if (k < 0 || k > 20) return misval;
    return usresult[static_cast<int>(k)];
}

double xeq_real(const char* s)
{
    while (*s == ' ') ++s;
    const char* e = s + std::strlen(s);
    while (e > s && e[-1] == ' ') --e;
    char buf[strslot];
    size_t n = static_cast<size_t>(e - s);
    std::memcpy(buf, s, n);
    buf[n] = '\0';
    double v;
    if (cnvstoval(buf, &v) != 0) return misval;
    return v;
}

bool vallabvalue(const char* label, const char* text, double* v)
{
    value_label_table* t = vlfind(label);
    if (!t) return false;
    double x;
    if (vlfindtxt(t, text, &x) != 0) return false;
    *v = x;
    return true;
}
