// engine/output/print_settings.cpp: defaults of the print-settings record.
#include "engine/output/print_settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

void print_default_scheme(int s, print_pen out[print_npens])
{
    // Monochrome prints every pen black; color gives errors, links and other colours theirs.
    const bool color = (s & 1) != 0;
    for (int i = 0; i < print_npens; ++i) out[i] = print_pen{0, 0, 0, 0, 0};
    out[0] = {255, 255, 255, 0, 0};
    out[1].bold = out[4].bold = out[7].bold = 1;
    out[6].underline = 1;
    if (color) {
        out[3] = {0, 255, 255, 0, 0};   // red, blue, green: cyan
        out[4].red = 255;
        out[6].blue = 255;
    }
}

void wip_init_schemes(wip_settings* w)
{
    std::snprintf(w->section, sizeof w->section, "%s", "vemlprn");
    w->lmargin = w->tmargin = w->rmargin = w->bmargin = 1.0;
    w->logo = w->header = w->cmdnumber = 1;
    w->headertext[0] = w->projecttext[0] = '\0';
    w->user[0] = '\0';
    if (const passwd* p = ::getpwuid(::getuid()); p && p->pw_name)
        std::snprintf(w->user, 48, "%s", p->pw_name);
    for (int s = 0; s < print_nschemes; ++s) print_default_scheme(s, w->schemes[s]);
}

void wip_default_colors(wip_settings* w)
{
    w->scheme = 0;
    std::memcpy(w->pens, w->schemes[0], sizeof w->pens);
}
