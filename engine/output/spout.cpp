// engine/output/spout.cpp: console output primitives.
// Interim form: shown text goes straight to standard output, directives are dropped.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

// Writes markup with its directives removed, except the few the interim path knows.
static void rawmarkup(const char* t)
{
    std::string out;
    for (const char* p = t; *p; ++p) {
        if (*p == '{') {
            const char* q = std::strchr(p, '}');
            if (!q) { out += p; break; }
            std::string d(p + 1, q);
            if (d.rfind("hline", 0) == 0) {
                int n = 1;
                if (d.size() > 6) n = std::atoi(d.c_str() + 6);
                out.append(n, '-');
            } else if (d.rfind("search ", 0) == 0) {
                auto c = d.find(':');
                if (c != std::string::npos) out += d.substr(c + 1);
            }
            p = q;
        } else {
            out += *p;
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

int spouts(const char* text, int mode)
{
    if (!*text) return stopflag;
    if (mode == 1) rawmarkup(text);
    else std::fputs(text, stdout);
    return stopflag;
}

int spoututil(const char* text, int mode)
{
    if (c_outlev < s_outlev) {
        if (++poll_counter >= poll_rate) search_event();
        return stopflag;
    }
    if (++poll_counter >= 500) search_event();
    return spouts(text, mode);
}

void spout_setcoloroflev() {}
void spoutsetvemlweak() {}
int spout21(const char* text) { return spoututil(text, 0); }
int spoutvml(const char* text) { return spoututil(text, 1); }
int spoutnovml(const char* text) { return spoututil(text, 2); }
int spout21o() { return spout21(outbuf); }
int spouterr(const char* text) { c_outlev = 3; return spout21(text); }
int spout20(const char* text) { return c_outlev < s_outlev ? 0 : spout21(text); }
int newline() { return spoutvml("\n"); }
void spoutflush() { std::fflush(stdout); }
