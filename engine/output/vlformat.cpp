// engine/output/vlformat.cpp: numbers shown through their value labels, and display
// formats widened so that labels fit.
#include <cstring>

#include "engine/data/data.h"
#include "engine/output/format_internal.h"
#include "engine/output/output.h"

namespace {

// The label of x cut to the format's width and justified in it, into dest; false when
// the value has no label.
bool labelled(char* dest, const char* fmt, const value_label_table* vl, double x)
{
    if (!vl) return false;
    format_spec s;
    int w = 9, just = 1;
    if (chkfmt(fmt, 13, &s) == 0) {
        w = s.width;
        just = s.just;
    }
    if (!vlfindzval(vl, x, dest, w + 1)) return false;
    int len = static_cast<int>(std::strlen(dest));
    if (just != 0 && len < w) {
        int pad = w - len;
        if (just < 0) {
            std::memset(dest + len, ' ', pad);
        } else {
            std::memmove(dest + pad, dest, len);
            std::memset(dest, ' ', pad);
        }
        dest[w] = '\0';
    }
    return true;
}

}  // namespace

void sreforml(const char* fmt, const value_label_table* vl, double x)
{
    char t[512];
    if (labelled(t, fmt, vl, x)) std::memcpy(outbuf, t, std::strlen(t) + 1);
    else sreforms(fmt, x);
}

char* safereforml(char* dest, const char* fmt, const value_label_table* vl, double x)
{
    char t[512];
    if (!labelled(t, fmt, vl, x)) fmtnum(t, fmt, x);
    std::strcpy(dest, t);
    return dest;
}

int reforml(const char* fmt, const value_label_table* vl, double x)
{
    sreforml(fmt, vl, x);
    return spout21o();
}

int reformld(const char* fmt, const value_label_table* vl, int width, double x)
{
    int w = width < 0 ? 0 : width > 511 ? 511 : width;
    if (!vl || !vlfindzval(vl, x, outbuf, w + 1)) sreforms(fmt, x);
    rjust(outbuf, w);
    return spout21o();
}

void fixfmts(int first, int last)
{
    for (int v = first; v <= last; ++v) {
        if (typlist[v - 1] <= 244 || !lbllist[v - 1][0]) continue;
        if (const value_label_table* t = vlfind(lbllist[v - 1])) fixfmt(fmtlist[v - 1], vlmaxlen(t));
    }
}
