// engine/interp/trace.cpp: the program trace (set trace): each stored line as it is read and,
// with traceexpand, as it runs after macro expansion; dividers around each program level.
#include <cstdio>
#include <cstring>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

namespace {

struct time_pair {
    long sec = 0;
    long usec = 0;
};
time_pair level_start[66], level_children[66];

// The time source reads no clock: every figure is zero.
time_pair elapsedtime() { return {}; }

time_pair su_add(time_pair a, time_pair b)
{
    time_pair r{a.sec + b.sec, a.usec + b.usec};
    if (r.usec >= 1000000) {
        r.usec -= 1000000;
        ++r.sec;
    }
    return r;
}

time_pair su_sub(time_pair a, time_pair b)
{
    time_pair r{a.sec - b.sec, a.usec - b.usec};
    if (r.usec < 0) {
        r.usec += 1000000;
        --r.sec;
    }
    return r;
}

// Output shown even under quietly, at once.
struct trace_out {
    unsigned char lev, thr;
    trace_out() : lev(c_outlev), thr(s_outlev)
    {
        c_outlev = 1;
        if (s_outlev > 1) s_outlev = 1;
    }
    ~trace_out()
    {
        spoutflush();
        c_outlev = lev;
        s_outlev = thr;
    }
};

bool alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void write_plain(const char* b, const char* e)
{
    char buf[512];
    while (b < e) {
        size_t n = static_cast<size_t>(e - b);
        if (n > sizeof buf - 1) n = sizeof buf - 1;
        std::memcpy(buf, b, n);
        buf[n] = '\0';
        spout21(buf);
        b += n;
    }
}

void tracetimeon()
{
    int d = nexum_level + 1;
    if (d > 64) return;
    level_start[d] = elapsedtime();
    level_children[d] = {};
}

void tracetimeoff(const char* owner, const char* name)
{
    int d = nexum_level + 1;
    if (d > 64) return;
    time_pair t = su_sub(elapsedtime(), level_start[d]);
    if (d > 1) level_children[d - 1] = su_add(level_children[d - 1], t);
    char full[80];
    if (!name) std::snprintf(full, sizeof full, "READING");
    else if (owner && owner[0]) std::snprintf(full, sizeof full, "%s.%s", owner, name);
    else std::snprintf(full, sizeof full, "%s", name);
    char text[200];
    std::snprintf(text, sizeof text, "+++TIME %ld.%06ld %ld.%06ld %s\n", t.sec, t.usec, level_children[d].sec,
                  level_children[d].usec, full);
    trace_out o;
    spout21(text);
}

}  // namespace

void tracepgm(int expanded)
{
    if (!nexum_trace_code) return;
    if (nexum_level < nexum_trace_l0 || nexum_level > nexum_trace_l1) return;
    trace_out o;
    char head[64];
    if (nexum_trace_num) {
        if (expanded) spout21("   ");
        else {
            std::snprintf(head, sizeof head, "%02d ", nexum_level);
            spout21(head);
        }
    }
    if (nexum_trace_ind) {
        for (int i = 0; i < 2 * nexum_level - 2; ++i) spout21(" ");
    }
    spout21(!procflg ? " " : expanded ? "=" : "-");
    const char* line = console;
    const char* pat = nexum_trace_hilite;
    size_t plen = std::strlen(pat);
    if (!plen) {
        spout21(line);
    } else {
        const char* p = line;
        const char* start = line;
        while ((p = std::strstr(p, pat)) != nullptr) {
            bool ok = !nexum_trace_word || ((p == line || !alnum(p[-1])) && !alnum(p[plen]));
            if (ok) {
                write_plain(start, p);
                spoutvml("{cmd:");
                write_plain(p, p + plen);
                spoutvml("}");
                start = p + plen;
            }
            p += plen;
        }
        spout21(start);
    }
    newline();
}

void tracepgmdiv(int end, const char* owner, const char* name)
{
    if (nexum_trace_time) {
        if (end) tracetimeoff(owner, name);
        else tracetimeon();
    }
    if (!name || !nexum_trace_code || !nexum_trace_sep) return;
    int depth = nexum_level + 1;
    if (depth < nexum_trace_l0 || depth > nexum_trace_l1) return;
    char text[120];
    if (owner && owner[0]) std::snprintf(text, sizeof text, " %s %s.%s ", end ? "end" : "begin", owner, name);
    else std::snprintf(text, sizeof text, " %s %s ", end ? "end" : "begin", name);
    int indent = nexum_trace_ind ? 2 * nexum_level : 0;
    if (nexum_trace_num) indent += 3;
    int w = nexum_linewidth - indent - static_cast<int>(std::strlen(text)) - 3;
    if (w <= 0) w = 3;
    trace_out o;
    for (int i = 0; i < indent; ++i) spout21(" ");
    char hl[32];
    std::snprintf(hl, sizeof hl, "{hline %d}", w);
    spoutvml(hl);
    spout21(text);
    spoutvml("{hline}\n");
}
