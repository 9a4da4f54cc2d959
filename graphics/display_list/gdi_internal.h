// graphics/display_list/gdi_internal.h: what the files of the gdi command share: argument
// readers, unit conversions and the subcommands' entry points.
#pragma once
#include <cmath>

#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"

namespace gdiarg {

// ---- argument readers: 0, or the code after its message ----------------------------------------
int eq();                                   // "=" (198 when absent)
int end();                                  // nothing more (101 "not allowed")
int coord(double* v, bool* missing);        // a number or a missing value
int number(double* v);
int integer(int* v);
int exp(double* v);                         // "= exp" through the standard parser
// One of the words (tried in order; minlen 0 means in full): its index, or 101.
struct word {
    const char* full;
    int minlen;
    int value;
};
int keyword(const word* words, int n, int* value);
template <int N>
int keyword(const word (&words)[N], int* value) { return keyword(words, N, value); }

// ---- units -------------------------------------------------------------------------------------------
double tx(double v, unsigned char transform);   // identity or log (missing log: -749.5)
inline double dx(const ginfo* gi, double x) { return gi->xalpha + gi->xbeta * tx(x, gi->xtransform); }
inline double dy(const ginfo* gi, double y) { return gi->yalpha + gi->ybeta * tx(y, gi->ytransform); }
inline double dxsize(const ginfo* gi, double s) { return gi->xbeta * tx(s, gi->xtransform); }
inline double dysize(const ginfo* gi, double s) { return gi->ybeta * tx(s, gi->ytransform); }
// Rounded half up to a device integer, at the edge of the 16-bit range beyond it.
int dev(double v);
// Truncated toward zero, at the edge of the 16-bit range beyond it.
int devtrunc(double v);

}  // namespace gdiarg

// ---- entry points (the subcommand word after "gdi"; the _prs parsers read the command line) -------
void gdipen(int v);
void gdilinergb(int r, int g, int b);
void gdigm_linewidth(double v);
void gdilinedash(const int* dash);
void gdipenchange();
void gdiscatterline_connect_type(int v);
void gdiscatterline_connect_missing(int v);
void gdishadergb(int r, int g, int b);
void gdishadelevel(double v);
void gdishadepattern(int v);
void gdishadechange();
void gditextrgb(int r, int g, int b);
void gditextsize(double v);
void gdigm_textsize(double v);
void gditextangle(int tenths);
void gditexthalign(int v);
void gditextvalign(int v);
void gditextfont(const char* name);
void gditextchange();
void gditext(const char* text, double x, double y);
void gdictext(const char* text);
void gdixalpha(double v);
void gdixbeta(double v);
void gdiyalpha(double v);
void gdiybeta(double v);
void gdigbeta(double v);
void gdixtransform(int v);
void gdiytransform(int v);
void gdigm_jitter(double v);
void gdijitterseed(double v);
void gdixbounds(double lo, double hi);
void gdiybounds(double lo, double hi);
void gdisymbol(int v);
void gdisymbolsize(double v);
void gdigm_symbolsize(double v);
void gdimoveto(double x, double y);
void gdilineto(double x, double y);
void gdirmoveto(double dx, double dy);
void gdirlineto(double dx, double dy);
void gdigm_rmoveto(double dx, double dy);
void gdigm_rlineto(double dx, double dy);
void gdiline(double x0, double y0, double x1, double y1);
void gdirectangle(double x0, double y0, double x1, double y1);
void gdipoint(double x, double y);
void gdicpoint();
void gdisleep(int ms);
void gdipieslice(double x, double y, double r, double a0, double a1);
void gdipolybegin();
void gdipolyend();
void gdipointcloud(int serset, int v1, int v2, double x0, double y0, double x1, double y1);
void gdiscatter(int serset, int xv, int yv, int line);
void gdiscatterweight(int serset, int xv, int yv, int wv, double scale);
void gdiscattervalue(int serset, int xv, int yv, int vv, const char* fmt);
void gdiscatterlabel(int serset, int xv, int yv, int lv, cls_node* object);
void gdimaybedraw(int flag);
void gdirecord(int flag);
void gdiupdate();

// The picture-control parsers (gdi.cpp).
int gdiinit_prs();
int gdiresetregs_prs();
int gdiupdate_prs();
int gdiend_prs();
int gdirecord_prs();
int gdimaybedraw_prs();
int gdinatscale_prs();
int gditsnatscale_prs();

// Every subcommand in the order words are matched (gdi_draw.cpp).
struct gdi_subcommand {
    const char* word;
    int minlen;        // 0: the word in full
    int (*prs)();
};
extern const gdi_subcommand gdi_subcommands[];
extern const int gdi_subcommand_count;
