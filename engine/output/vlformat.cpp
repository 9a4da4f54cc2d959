// engine/output/vlformat.cpp: numbers shown through their value labels, and display
// formats widened so that labels fit.
#include <cstring>
#include <string>

#include "engine/base/textcols.h"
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
    char label[512];
    if (!vlfindzval(vl, x, label, sizeof label)) return false;
    // Cut and justified by the columns the label takes, never inside a character.
    std::string t;
    if (just != 0) text_pad(t, label, w, just < 0);
    else t.assign(label, text_fit(label, std::strlen(label), w));
    std::memcpy(dest, t.c_str(), t.size() + 1);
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
    char label[512];
    if (vl && vlfindzval(vl, x, label, sizeof label)) {
        std::string t;
        text_pad(t, label, w);
        return spout21(t.c_str());
    }
    sreforms(fmt, x);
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
