// engine/output/pending.cpp: the least of number formatting that macros need; replaced by
// the display-formats issue.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/output/output.h"

void nxccpy(char* dst, const char* src, int n)
{
    if (n <= 0) return;
    size_t len = std::strlen(src);
    if (len > static_cast<size_t>(n - 1)) len = static_cast<size_t>(n - 1);
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

// General "%W.0g" only: up to W-2 significant digits, no leading zero, else exponential.
void sreforms(const char* fmt, double v)
{
    int w = std::atoi(fmt + 1);
    if (w <= 0 || w > 26) w = 9;
    if (v >= 8.98846567431158e307 || std::isnan(v)) {
        std::snprintf(outbuf, sizeof outbuf, "%*s", w, ".");
        return;
    }
    if (v == 0) v = 0;
    for (int n = w - 2; n >= 1; --n) {
        char dig[64];
        std::snprintf(dig, sizeof dig, "%.*e", n - 1, std::fabs(v));
        int e = std::atoi(std::strchr(dig, 'e') + 1) + 1;
        int need = w - 2 - (e < 0 ? -e : 0);
        if (n > need) continue;
        char txt[64];
        std::snprintf(txt, sizeof txt, "%.*f", e >= n ? 0 : n - e, std::fabs(v));
        if (std::strchr(txt, '.')) {
            size_t l = std::strlen(txt);
            while (txt[l - 1] == '0') txt[--l] = '\0';
            if (txt[l - 1] == '.') txt[--l] = '\0';
        }
        const char* t = txt;
        if (t[0] == '0' && t[1] == '.') ++t;
        if (static_cast<int>(std::strlen(t)) + 1 > w) break;
        std::snprintf(outbuf, sizeof outbuf, "%*s%s", w - 1 - static_cast<int>(std::strlen(t)),
                      v < 0 ? "-" : " ", t);
        return;
    }
    std::snprintf(outbuf, sizeof outbuf, "%*.*e", w, w > 8 ? w - 8 : 0, v);
}
