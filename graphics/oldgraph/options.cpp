// graphics/oldgraph/options.cpp: the options every old graph kind shares (titles, pens, shading,
// trim, sizes, connect styles and symbols), by() groups, labels of variables and groups, and the
// small helpers of the kinds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/oldgraph/scale.h"
#include "graphics/oldgraph/splot.h"

namespace {

// The option just found is incorrectly specified: chkopt reports it at the end of parsing.
void unclaim()
{
    if (lastio) optavbl[lastio - 1] = 2;
}

std::string trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// One word of digits, one per element: the digits, or 198 at a character that is not allowed.
int digit_list(const char* name, int minlen, int n, int lo, int hi, int* out, int shift)
{
    char buf[200];
    findargasis(name, minlen, buf, sizeof buf);
    if (!lastio) return 0;
    std::string w = trimmed(buf);
    for (char c : w)
        if (c < '0' + lo || c > '0' + hi) return error(198);
    if (static_cast<int>(w.size()) > n) {
        unclaim();
        return 0;
    }
    for (size_t i = 0; i < w.size(); ++i) out[i] = w[i] - '0' - shift;
    return 0;
}

}  // namespace

int scpttl(title_set* t)
{
    static const char* const names[8] = {"t1title", "t2title", "l1title", "l2title",
                                         "b1title", "b2title", "r1title", "r2title"};
    constexpr size_t most = sizeof t->t[0] - 1;
    // Read whole, so that a title too long is refused with its limit, not as malformed.
    std::vector<char> text(static_cast<size_t>(macrolen));
    auto read = [&](const char* name, char* into) {
        findargn(name, 2, text.data(), macrolen, 1000);
        if (std::strlen(text.data()) > most)
            return errline(198, std::string(name) + "() may be at most " + std::to_string(most) + " characters long");
        std::memcpy(into, text.data(), std::strlen(text.data()) + 1);
        return 0;
    };
    for (int i = 0; i < 8; ++i)
        if (int rc = read(names[i], t->t[i])) return rc;
    char title[sizeof t->t[0]];
    if (int rc = read("title", title)) return rc;
    if (title[0]) std::memcpy(t->t[ttl_b1], title, sizeof title);
    return 0;
}

int scppen(int* pens, int n, int minlen)
{
    for (int i = 0; i < n; ++i) pens[i] = (i + 1) % 9 + 1;
    return digit_list("pen", minlen, n, 0, 9, pens, 0);
}

int scpshade(int* shades, int n, int minlen) { return digit_list("shading", minlen, n, 1, 4, shades, 1); }

int scpint(const char* name, int minlen, int lo, int hi, int* out)
{
    double v;
    if (findoptv(name, minlen, &v, 1, 0) != 1) return 0;
    if (v != std::floor(v)) {
        unclaim();
        return 0;
    }
    const int iv = static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
    if (int rc = chkrange(name, iv, lo, hi)) return rc;
    *out = iv;
    return 0;
}

int scptrim(int* trim, int minlen)
{
    *trim = 8;
    return scpint("trim", minlen, 1, 32, trim);
}

int scpsize(char letter, int minlen, int base, int* out)
{
    *out = base;
    char name[8] = {letter, 's', 'i', 'z', 'e', '\0'};
    int percent = 100;
    if (int rc = scpint(name, minlen, 5, 800, &percent)) return rc;
    *out = axboc(base, percent, 100);
    return 0;
}

int scpcon_text(const char* text, connect_spec* c, int n, int* sortx)
{
    for (int i = 0; i < n; ++i) c[i] = connect_spec{0, "l"};
    const char* p = text;
    int i = 0;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) return 0;
        if (i >= n) return 198;
        const char code = *p++;
        int style, width = 1;
        switch (code) {
        case '.': style = 0; break;
        case 'l': style = 1; break;
        case 'L': style = 7; break;
        case 'J': style = 4; break;
        case 'm': style = 2; *sortx = 1; break;
        case 's': style = 3; *sortx = 1; break;
        case '|':
        case 'I':
            if (*p != code || i + 1 >= n) return 198;
            ++p;
            style = code == '|' ? 5 : 6;
            width = 2;
            break;
        default: return 198;
        }
        char pattern[8] = "l";
        if (code != '.' && (*p == '[' || *p == '(')) {
            const char close = *p == '[' ? ']' : ')';
            ++p;
            int k = 0;
            for (; *p && *p != close; ++p) {
                if (k == 7 || !std::strchr("l_-.#", *p)) return 198;
                pattern[k++] = *p;
            }
            if (*p != close) return 198;
            ++p;
            pattern[k] = '\0';
        }
        c[i].style = style;
        std::memcpy(c[i].pattern, pattern, sizeof pattern);
        if (width == 2) {
            c[i + 1].style = 0;
            std::memcpy(c[i + 1].pattern, pattern, sizeof pattern);
        }
        i += width;
    }
}

int scpcon(connect_spec* c, int n, int minlen, int* sortx)
{
    char buf[199];   // at most 198 characters
    findargasis("connect", minlen, buf, sizeof buf);
    if (!lastio || !buf[0]) {
        for (int i = 0; i < n; ++i) c[i] = connect_spec{0, "l"};
        return 0;
    }
    int rc = scpcon_text(buf, c, n, sortx);
    return rc ? error(rc) : 0;
}

int scpsym_text(const char* text, symbol_spec* s, int n)
{
    const char* p = text;
    int i = 0;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) return 0;
        if (i >= n) return error(198);
        symbol_spec v{0, 0, nullptr};
        const char code = *p++;
        switch (code) {
        case '.': v.code = 0; break;
        case 'O': v.code = 1; break;
        case 'S': v.code = 2; break;
        case 'T': v.code = 3; break;
        case 'o': v.code = 4; break;
        case 'd': v.code = 5; break;
        case 'p': v.code = 6; break;
        case 'x': v.code = 7; break;
        case 'i': v.code = 255; break;
        case '[': {
            const char* e = std::strchr(p, ']');
            if (!e) return error(198);
            std::string name = trimmed(std::string(p, e));
            p = e + 1;
            v.label = 1;
            if (name != "_n") {
                int var = genfindvar(name.c_str());
                if (var < 0) return -var;
                v.code = var;
                if (lbllist[var - 1][0]) v.vlab = vlfind(lbllist[var - 1]);
            }
            break;
        }
        default: return error(198);
        }
        s[i++] = v;
    }
}

int scpsym(symbol_spec* s, int n, int minlen, const int* dflt3)
{
    for (int i = 0; i < n; ++i) s[i] = symbol_spec{i < 3 && dflt3 ? dflt3[i] : 0, 0, nullptr};
    char buf[199];   // at most 198 characters
    findargasis("symbol", minlen, buf, sizeof buf);
    if (!lastio) return 0;
    return scpsym_text(buf, s, n);
}

// ---- by() ----------------------------------------------------------------------------------------

int byoptp(int* var)
{
    *var = 0;
    char buf[200];
    findargasis("by", 2, buf, sizeof buf);
    if (!lastio) return 0;
    std::string name = trimmed(buf);
    if (name.empty() || name.find(' ') != std::string::npos) return error(198);
    int v = genfindvar(name.c_str());
    if (v < 0) return -v;
    *var = v;
    return 0;
}

namespace {

struct by_value {
    bool str;
    double num = 0;
    std::string text;
};

by_value by_read(int var, int j)
{
    by_value v{isstrtype(typlist[var - 1]), 0, {}};
    if (v.str) {
        char buf[nx_strmax + 2];
        v.text = snexum_data(var, j, buf);
    } else {
        v.num = nexum_data(var, j);
    }
    return v;
}

bool by_absent(const by_value& v) { return v.str ? v.text.empty() : nxismissing(v.num); }

int by_compare(const by_value& a, const by_value& b)
{
    if (a.str) {
        int c = std::strcmp(a.text.c_str(), b.text.c_str());
        return c < 0 ? -1 : c > 0;
    }
    return a.num < b.num ? -1 : a.num > b.num;
}

}  // namespace

int byoptc(int var, int first, int last, int* starts, int* ends, int max)
{
    if (!var) {
        starts[0] = first;
        ends[0] = last;
        return 1;
    }
    const bool str = isstrtype(typlist[var - 1]);
    int j = first;
    for (; j <= last; ++j)
        if (selobs(j) && !by_absent(by_read(var, j))) break;
    if (j > last) return 0;
    int ng = 1;
    starts[0] = j;
    by_value cur = by_read(var, j);
    for (++j; j <= last; ++j) {
        if (!selobs(j)) continue;
        by_value v = by_read(var, j);
        if (!str && by_absent(v)) {
            // Missing values sort last: anything present after one means the data are not sorted.
            for (int k = j + 1; k <= last; ++k)
                if (selobs(k) && !nxismissing(nexum_data(var, k))) return -error(5);
            ends[ng - 1] = j - 1;
            nobs2 = j - 1;
            return ng;
        }
        int c = by_compare(v, cur);
        if (c == 0) continue;
        if (c < 0) return -error(5);
        if (ng >= max) return -error(134);
        ends[ng - 1] = j - 1;
        starts[ng++] = j;
        cur = v;
    }
    ends[ng - 1] = last;
    return ng;
}

// ---- labels --------------------------------------------------------------------------------------

void scplab(char* buf, int var, int n)
{
    char lab[varlabmax + 1];
    getvarlab(var, lab);
    const char* src = lab[0] ? lab : varlist[var - 1];
    std::snprintf(buf, static_cast<size_t>(n) + 1, "%s", src);
}

void scprlab(char* buf, int element, int n)
{
    const varlist_recipe& r = varlist_rcp[element];
    if (!r.rcp) {
        scplab(buf, varlist_vr[element], n);
        return;
    }
    std::string op = rcpstr(r.rcp, 0);
    std::string name = varlist[r.var - 1];
    std::string whole = op + "." + name;
    if (static_cast<int>(whole.size()) < n) {
        std::snprintf(buf, static_cast<size_t>(n) + 1, "%s", whole.c_str());
        return;
    }
    int room = n - static_cast<int>(name.size()) - 2;
    if (room <= 0) {
        buf[0] = '\0';
        return;
    }
    std::string out = op.substr(0, static_cast<size_t>(room)) + ".." + name;
    std::snprintf(buf, static_cast<size_t>(n) + 1, "%s", out.c_str());
}

void scpvlab(char* buf, int var, int obs, const value_label_table* vlab)
{
    char val[512];
    if (isstrtype(typlist[var - 1])) {
        char raw[nx_strmax + 2];
        std::snprintf(buf, 33, "%s", trimmed(snexum_data(var, obs, raw)).c_str());
        return;
    }
    const double x = nexum_data(var, obs);
    if (vlab) safereforml(val, fmtlist[var - 1], vlab, x);
    else safereforms(val, fmtlist[var - 1], x);
    std::string v = trimmed(val).substr(0, 32);
    if (vlab) std::snprintf(buf, 33, "%s", v.c_str());
    else std::snprintf(buf, 80, "%s==%s", varlist[var - 1], v.c_str());
}

// ---- helpers -------------------------------------------------------------------------------------

int scprnum(int a, int b) { return a + static_cast<int>(std::trunc(nxrandom() * (b - a + 1.0))); }

void adjto0(double* value, double step)
{
    if (std::fabs(*value) < 1e-15 && step > 1e-15) *value = 0;
}
