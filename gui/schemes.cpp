// gui/schemes.cpp: the colour schemes of the text windows (three built in, three of the user's,
// kept in the preferences store) and the variable-name completion of the Command window.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/frontend.h"
#include "engine/data/data_state.h"
#include "engine/interp/console_input.h"
#include "engine/interp/settings.h"
#include "gui/winrec.h"

namespace {

struct pen_init {
    unsigned r, g, b;
    unsigned char bold;
};
// Black, white and blue backgrounds: pens 0-7.
const pen_init builtin[3][wi_npens] = {
    {{0, 0, 0, 0}, {255, 255, 0, 0}, {0, 255, 0, 0}, {0, 255, 255, 0}, {255, 0, 0, 0}, {255, 255, 255, 0},
     {0, 255, 255, 0}, {255, 255, 255, 1}},
    {{255, 255, 255, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 255, 255, 0}, {255, 0, 0, 1}, {0, 0, 0, 0},
     {0, 0, 255, 0}, {0, 0, 0, 1}},
    {{0, 0, 128, 0}, {255, 255, 0, 0}, {0, 255, 0, 0}, {0, 255, 255, 0}, {255, 0, 0, 0}, {255, 255, 255, 0},
     {0, 255, 255, 0}, {255, 255, 255, 1}},
};

const char* const pen_keys[5] = {"pen_ul", "pen_bold", "pen_red", "pen_green", "pen_blue"};

unsigned* attr_of(winschemedf& p, int key, unsigned char** flag)
{
    *flag = nullptr;
    switch (key) {
    case 0: *flag = &p.ul; return nullptr;
    case 1: *flag = &p.bold; return nullptr;
    case 2: return &p.pred;
    case 3: return &p.pgreen;
    default: return &p.pblue;
    }
}

std::string scheme_section(const wininfodf* wi, int n)
{
    char s[64];
    std::snprintf(s, sizeof s, "%s_%d", wi->prefname, n - 2);
    return s;
}

}  // namespace

uint64_t MyRGB(unsigned red, unsigned green, unsigned blue)
{
    return static_cast<uint64_t>(red * 257u) | static_cast<uint64_t>(green * 257u) << 16 |
           static_cast<uint64_t>(blue * 257u) << 32;
}

void wi_init_ascheme(wininfodf* wi, int n)
{
    const pen_init* src = builtin[n % 3];
    for (int p = 0; p < wi_npens; ++p) {
        winschemedf& d = wi->scheme[n][p];
        d.pred = src[p].r;
        d.pgreen = src[p].g;
        d.pblue = src[p].b;
        d.bold = src[p].bold;
        d.ul = 0;
    }
}

void wi_init_schemes(wininfodf* wi)
{
    for (int n = 0; n < wi_nschemes; ++n) wi_init_ascheme(wi, n);
}

void wi_default_colors(wininfodf* wi)
{
    if (wi->kind == 0) {
        wi->schemetype = 0;
        wi->linegap = 1;
    } else {
        wi->linegap = 0;
        if (wi->kind == 1) wi->schemetype = 1;
    }
    wi_copyscheme(wi);
}

void wi_copyscheme(wininfodf* wi)
{
    int s = wi->schemetype >= 0 && wi->schemetype < wi_nschemes ? wi->schemetype : 0;
    for (int p = 0; p < wi_npens; ++p) {
        const winschemedf& src = wi->scheme[s][p];
        winpendf& d = wi->pen[p];
        d.bold = src.bold;
        d.ul = src.ul;
        d.pred = src.pred;
        d.pblue = src.pblue;
        d.pgreen = src.pgreen;
    }
    wi_load_colors(wi);
}

void wi_memcpyscheme(wininfodf* to, const wininfodf* from)
{
    to->schemetype = from->schemetype;
    to->linegap = from->linegap;
    std::memcpy(to->scheme, from->scheme, sizeof to->scheme);
    wi_copyscheme(to);
}

void wi_load_colors(wininfodf* wi)
{
    for (auto& p : wi->pen) {
        uint64_t v = MyRGB(p.pred, p.pgreen, p.pblue);
        p.rgb.red = static_cast<uint16_t>(v & 0xFFFF);
        p.rgb.green = static_cast<uint16_t>(v >> 16 & 0xFFFF);
        p.rgb.blue = static_cast<uint16_t>(v >> 32 & 0xFFFF);
    }
}

void wi_open_colors(wininfodf* wi)
{
    char buf[32];
    if (prefH && prefget(prefH, wi->prefname, "linegap", nullptr, buf, sizeof buf)) {
        // Above the most set linegap takes (10), the rows of the view would outgrow any screen.
        wi->linegap = std::min(std::atoi(buf), 10);
        if (wi->linegap < 0) wi_default_colors(wi);
    }
    if (prefH && prefget(prefH, wi->prefname, "schemetype", nullptr, buf, sizeof buf)) {
        wi->schemetype = std::atoi(buf);
        if (wi->schemetype < 0 || wi->schemetype >= wi_nschemes) wi_default_colors(wi);
    } else {
        wi_default_colors(wi);
    }
    for (int n = 3; n < wi_nschemes; ++n) wi_openschemeprefs(wi, n);
    wi_copyscheme(wi);
}

void wi_openschemeprefs(wininfodf* wi, int n)
{
    if (!prefH) return;
    std::string section = scheme_section(wi, n);
    for (int k = 0; k < 5; ++k) {
        char buf[81];
        if (!prefget(prefH, section.c_str(), pen_keys[k], nullptr, buf, sizeof buf) || !buf[0]) continue;
        const char* p = buf;
        for (int pen = 0; pen < wi_npens; ++pen) {
            int v = std::atoi(p);
            unsigned char* flag;
            unsigned* colour = attr_of(wi->scheme[n][pen], k, &flag);
            if (flag) *flag = v > 0 ? 1 : 0;
            else *colour = static_cast<unsigned>(v);
            const char* comma = std::strchr(p, ',');
            if (!comma || !comma[1]) break;
            p = comma + 1;
        }
    }
}

void wi_save_colors(wininfodf* wi)
{
    if (!prefH) return;
    prefsavenint(wi->prefname, "linegap", wi->linegap);
    prefsavenint(wi->prefname, "schemetype", wi->schemetype);
    for (int n = 3; n < wi_nschemes; ++n) wi_saveschemeprefs(wi, n);
}

void wi_saveschemeprefs(wininfodf* wi, int n)
{
    if (!prefH) return;
    std::string section = scheme_section(wi, n);
    for (int k = 0; k < 5; ++k) {
        std::string v;
        for (int pen = 0; pen < wi_npens; ++pen) {
            unsigned char* flag;
            unsigned* colour = attr_of(wi->scheme[n][pen], k, &flag);
            if (pen) v += ',';
            v += std::to_string(flag ? *flag : *colour);
        }
        prefsave(prefH, section.c_str(), pen_keys[k], v.c_str());
    }
}

// ---- variable-name completion ------------------------------------------------------------------

namespace {
bool is_delimiter(char c) { return c && std::strchr(" \\\"'`@~:;,<>/?!|#$%^&*()-+=[]{}", c) != nullptr; }
}  // namespace

char* expand_variable(const char* word, char* out)
{
    out[0] = '\0';
    size_t len = std::strlen(word);
    bool first = true;
    for (int v = 0; v < nvar && varlist; ++v) {
        const char* name = varlist[v];
        if (std::strncmp(name, word, len) != 0) continue;
        if (first) {
            std::snprintf(out, 34, "%s ", name);
            first = false;
            continue;
        }
        size_t i = len;
        while (out[i] && out[i] == name[i]) ++i;
        out[i] = '\0';
    }
    return out;
}

char* expand_line(const char* text, char* out, int point)
{
    out[0] = '\0';
    int take = point < 32 ? point : 32;
    char scratch[33];
    std::memcpy(scratch, text + point - take, static_cast<size_t>(take));
    scratch[take] = '\0';
    const char* word = scratch;
    for (const char* p = scratch; *p; ++p)
        if (is_delimiter(*p)) word = p + 1;
    size_t len = std::strlen(word);
    if (len >= 32) {
        makeabeep();
        out[0] = '\0';
        return out;
    }
    if (len) expand_variable(word, out);
    else if (nvar == 1 && varlist) std::snprintf(out, 34, "%s", varlist[0]);
    size_t olen = std::strlen(out);
    if (olen > len) std::memmove(out, out + len, olen - len + 1);
    else out[0] = '\0';
    return out;
}
