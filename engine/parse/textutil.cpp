// engine/parse/textutil.cpp: blank skipping and trimming, thousands separators, plurals.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/textcols.h"
#include "engine/interp/interp_state.h"
#include "engine/parse/parse.h"

char* padout(char* out, const char* text, int negative, int width)
{
    char tmp[256];
    size_t n = std::strlen(text);
    if (n > 200) n = 200;
    size_t used = n + (negative ? 1 : 0);
    size_t k = 0;
    for (size_t b = used; b < static_cast<size_t>(width > 0 ? width : 0); ++b) tmp[k++] = ' ';
    if (negative) tmp[k++] = '-';
    std::memcpy(tmp + k, text, n);
    tmp[k + n] = '\0';
    std::strcpy(out, tmp);
    return out;
}

char* inscomma(char* text, int width)
{
    char sep = nexum_dpc ? '.' : ',';
    int len = static_cast<int>(std::strlen(text));
    if (len == 0 || len >= 80 || width >= 80 || width < len + (len - 1) / 3) return text;
    char digits[96];
    char* s = trimblnk(text);
    bool neg = false;
    if (*s == '-') {
        neg = true;
        s = skipblnk(s + 1);
    }
    int L = static_cast<int>(std::strlen(s));
    int k = 0;
    for (int i = 0; i < L; ++i) {
        int left = L - i;  // digits from here to the end
        if (i > 0 && (left == 3 || left == 6 || left == 9)) digits[k++] = sep;
        digits[k++] = s[i];
    }
    digits[k] = '\0';
    return padout(text, digits, neg, width);
}

char* sprcomma(char* buf, unsigned long count, int width)
{
    std::snprintf(buf, 32, "%lu", count);
    return inscomma(buf, width);
}

char* pluralstr(char* out, long long count, const char* singular, const char* rule)
{
    char sing[256], rl[256];
    std::snprintf(sing, sizeof sing, "%s", singular);
    std::snprintf(rl, sizeof rl, "%s", rule ? rule : "+s");
    if (count == 1 || count == -1) {
        std::strcpy(out, sing);
        return out;
    }
    if (rl[0] == '+') {
        // At most 244 bytes, ending on a whole character.
        const std::string joined = std::string(sing) + (rl + 1);
        const size_t n = utf8_cut(joined, 244);
        std::memcpy(out, joined.data(), n);
        out[n] = '\0';
    } else if (rl[0] == '-') {
        size_t ns = std::strlen(sing), nr = std::strlen(rl + 1);
        if (nr > 0 && nr <= ns && std::strcmp(sing + ns - nr, rl + 1) == 0) sing[ns - nr] = '\0';
        std::strcpy(out, sing);
    } else {
        std::strcpy(out, rl);
    }
    return out;
}

char* pluralstrz(char* out, const char* singular, const char* rule, double count)
{
    return pluralstr(out, (count == 1 || count == -1) ? 1 : 2, singular, rule);
}

void reset_ll_str(char* caption, int robust, int keep)
{
    if (robust && !keep) std::strcpy(caption, "log pseudolikelihood");
}
