// graphics/display_list/scatter.cpp: serset scatters expanded at record time into points, sized
// points, moves and lines, and texts, so a list replays without its data. Device positions from
// data are truncated toward zero here (the gdi drawing subcommands round).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/text.h"
#include "engine/output/output.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/gdi_internal.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/gwin_internal.h"

using gdiarg::devtrunc;

namespace {


bool usable(double v) { return v < misval; }

// The device position of observation i, jittered when the jitter register asks for it; the
// advanced seed goes straight into the register, not into the stream.
void position(ginfo* gi, double x, double y, int* X, int* Y)
{
    double px = gdiarg::dx(gi, x), py = gdiarg::dy(gi, y);
    if (gi->jitter != 0) {
        int seed = static_cast<int>(std::trunc(gi->jitterseed));
        jitter(&px, &py, &seed, gdiarg::dx(gi, gi->xlower), gdiarg::dx(gi, gi->xupper), gdiarg::dy(gi, gi->ylower),
               gdiarg::dy(gi, gi->yupper), gi->jitter);
        gi->jitterseed = seed;
    }
    *X = devtrunc(px);
    *Y = devtrunc(py);
}

void gdlscatter_wrk(ginfo* gi, int s, int xv, int yv)
{
    if (serset_set(s)) return;
    for (int i = 0, n = serset_no(); i < n; ++i) {
        double x = serset_data(xv, i), y = serset_data(yv, i);
        if (!usable(x) || !usable(y)) continue;
        int X, Y;
        position(gi, x, y, &X, &Y);
        gdlpoint(gi, X, Y);
    }
}

void gdlscatterline_wrk(ginfo* gi, int s, int xv, int yv)
{
    if (serset_set(s)) return;
    bool penup = true;
    int lastx = 0, lasty = 0;
    for (int i = 0, n = serset_no(); i < n; ++i) {
        double x = serset_data(xv, i), y = serset_data(yv, i);
        if (!usable(x) || !usable(y)) {
            if (gi->connect_missing != 1) penup = true;
            continue;
        }
        int X = devtrunc(gdiarg::dx(gi, x)), Y = devtrunc(gdiarg::dy(gi, y));
        if (penup || (gi->connect_type == 4 && X < lastx)) {
            gdlmoveto(gi, X, Y);
        } else {
            if (gi->connect_type == 2) gdllineto(gi, X, lasty);
            else if (gi->connect_type == 3) gdllineto(gi, lastx, Y);
            gdllineto(gi, X, Y);
        }
        lastx = X;
        lasty = Y;
        penup = false;
    }
}

void gdlscatterweight_wrk(ginfo* gi, int s, int xv, int yv, int wv, double scale)
{
    if (serset_set(s)) return;
    for (int i = 0, n = serset_no(); i < n; ++i) {
        double x = serset_data(xv, i), y = serset_data(yv, i), wt = serset_data(wv, i);
        double w = usable(wt) && wt >= 0 ? std::sqrt(wt) : misval;
        if (!usable(x) || !usable(y) || !usable(w)) continue;
        int X, Y;
        position(gi, x, y, &X, &Y);
        gdlspoint(gi, X, Y, gdiarg::dev(gi->symsize * w * scale));
    }
}

// A string through a string display format: the text padded to the format's width.
std::string string_format(const char* fmt, const char* text)
{
    format_spec spec{};
    std::string t = text;
    if (chkfmt(fmt, 12, &spec) != 0 || static_cast<int>(t.size()) >= spec.width) return t;
    size_t pad = static_cast<size_t>(spec.width) - t.size();
    if (spec.just < 0) return t + std::string(pad, ' ');
    if (spec.just > 0) return std::string(pad, ' ') + t;
    return std::string(pad / 2, ' ') + t + std::string(pad - pad / 2, ' ');
}

void gdlscattervalue_wrk(ginfo* gi, int s, int xv, int yv, int vv, const char* fmt)
{
    if (serset_set(s)) return;
    const bool is_string = serset_vartype(vv) < 251;
    for (int i = 0, n = serset_no(); i < n; ++i) {
        double x = serset_data(xv, i), y = serset_data(yv, i);
        if (!usable(x) || !usable(y)) continue;
        std::string text = scatter_value_text(vv, i, fmt, is_string);
        gdltextout(gi, devtrunc(gdiarg::dx(gi, x)), devtrunc(gdiarg::dy(gi, y)), text.c_str());
    }
}

void gdlscatterlabel_wrk(ginfo* gi, int s, int xv, int yv, int lv, cls_node* object)
{
    if (serset_set(s)) return;
    for (int i = 0, n = serset_no(); i < n; ++i) {
        double x = serset_data(xv, i), y = serset_data(yv, i);
        if (!usable(x) || !usable(y)) continue;
        const char* text = get_str(object, label_member(serset_data(lv, i)).c_str());
        if (text && text[0]) gdltextout(gi, devtrunc(gdiarg::dx(gi, x)), devtrunc(gdiarg::dy(gi, y)), text);
    }
}

}  // namespace

void gdlscatter(ginfo* gi, int serset, int xv, int yv)
{
    serset_lend lend;
    gdlscatter_wrk(gi, serset, xv, yv);
}

void gdlscatterline(ginfo* gi, int serset, int xv, int yv)
{
    serset_lend lend;
    gdlscatterline_wrk(gi, serset, xv, yv);
}

void gdlscatterweight(ginfo* gi, int serset, int xv, int yv, int wv, double scale)
{
    serset_lend lend;
    gdlscatterweight_wrk(gi, serset, xv, yv, wv, scale);
}

void gdlscattervalue(ginfo* gi, int serset, int xv, int yv, int vv, const char* fmt)
{
    serset_lend lend;
    gdlscattervalue_wrk(gi, serset, xv, yv, vv, fmt);
}

void gdlscatterlabel(ginfo* gi, int serset, int xv, int yv, int lv, cls_node* object)
{
    serset_lend lend;
    gdlscatterlabel_wrk(gi, serset, xv, yv, lv, object);
}

// The member that labels value v: __D_<digits>, __D_N<digits> for negatives, __D_M<code> for
// missing values.
std::string label_member(double v)
{
    char buf[64];
    if (!usable(v)) {
        char f[256];
        safereforms(f, "%2.0g", v);
        std::string code = f[0] ? f + 1 : "";
        size_t a = code.find_first_not_of(' '), b = code.find_last_not_of(' ');
        code = a == std::string::npos ? std::string() : code.substr(a, b - a + 1);
        return "__D_M" + code;
    }
    if (v < 0) std::snprintf(buf, sizeof buf, "__D_N%.0f", std::trunc(-v));
    else std::snprintf(buf, sizeof buf, "__D_%.0f", std::trunc(v));
    return buf;
}

std::string scatter_value_text(int vv, int i, const char* fmt, bool is_string)
{
    char buf[2048];
    if (is_string) {
        serset_sdata(vv, i, buf);
        return string_format(fmt, buf);
    }
    safereforms(buf, fmt, serset_data(vv, i));
    std::string text = buf;
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}
