// graphics/display_list/translator_query.cpp: the translator command, its list of
// translators and the settings table of each kind.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/translator_internal.h"
#include "graphics/display_list/translator_state.h"

const char* print_scheme_name(int s)
{
    static const char* const names[] = {"monochrome", "color", "custom1", "custom2"};
    return s >= 0 && s < 4 ? names[s] : "";
}
const char* graph_scheme_name(int s)
{
    static const char* const names[] = {"blackbg", "whitebg", "monochrome", "custom1", "custom2", "custom3"};
    return s >= 0 && s < 6 ? names[s] : "";
}
const char* page_size_name(int code)
{
    static const char* const names[] = {"letter", "legal", "executive", "A4", "custom"};
    return code >= 0 && code < 5 ? names[code] : "";
}

namespace {

// ---- the list of translators ------------------------------------------------------------------
struct tr_row {
    const char* name;
    const char* input;
    const char* output;
};
const char* const vm = "VEML";
const char* const lg = "Nexum ASCII text log";
const char* const tx = "generic ASCII text file";
const char* const ps = "PostScript";
const char* const eps = "encapsulated PostScript";
const char* const prn = "default printer format";
// Each group is closed by a rule.
const tr_row tr_groups[6][8] = {
    {{"veml2ps", vm, ps}, {"veml2txt", vm, tx}, {"veml2log", vm, lg}, {"veml2prn", vm, prn}},
    {{"log2ps", lg, ps}, {"log2prn", lg, prn}},
    {{"txt2ps", tx, ps}, {"txt2prn", tx, prn}},
    {{"gph2ps", "gph", ps}, {"gph2eps", "gph", eps}, {"gph2prn", "gph", prn}, {"gph2pdf", "gph", "PDF"},
     {"Graph2ps", "Graph window", ps}, {"Graph2eps", "Graph window", eps}, {"Graph2prn", "Graph window", prn},
     {"Graph2pdf", "Graph window", "PDF"}},
    {{"Viewer2ps", "Viewer window", ps}, {"Viewer2txt", "Viewer window", tx}, {"Viewer2prn", "Viewer window", prn}},
    {{"Results2ps", "Results window", ps}, {"Results2txt", "Results window", tx},
     {"Results2prn", "Results window", prn}},
};

void pad(const char* text, int width)
{
    int n = width - static_cast<int>(std::strlen(text));
    if (n > 0) dupblnk(n);
}

void trout(const tr_row& r, bool link)
{
    if (link) {
        std::string l = std::string("{nexum translator query ") + r.name + ":" + r.name + "}";
        spoutvml(l.c_str());
    } else {
        spout21(r.name);
    }
    pad(r.name, 15);
    spout21(r.input);
    pad(r.input, 30);
    spout21(r.output);
    pad(r.output, 30);
    newline();
}

void rule(const char* markup)
{
    spoutvml(markup);
    newline();
}

int translator_query_all()
{
    outlev_guard lev(0);
    newline();
    trout({"tname", "input", "output"}, false);
    rule("{hline 75}");
    for (const auto& group : tr_groups) {
        for (const tr_row& r : group)
            if (r.name) trout(r, true);
        rule("{hline 75}");
    }
    return 0;
}

// ---- rows of a settings table ---------------------------------------------------------------
std::string onoff(unsigned char f) { return f ? "on" : "off"; }
std::string num(int v) { return std::to_string(v); }
std::string real(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}
std::string rgb(const print_pen& p)
{
    char b[32];
    std::snprintf(b, sizeof b, "%3d %3d %3d", p.red, p.green, p.blue);
    return b;
}

}  // namespace

// The rows of every settings table, the gprefs tables too (translator_internal.h).
void query_out(const char* name, const std::string& value, const char* name2, const std::string& value2)
{
    {
        outlev_guard lev(0);
        pad(name, 22);
        spout21(name);
        spoutvml(" {c |} ");
    }
    {
        outlev_guard lev(1);
        spout21(value.c_str());
        retval_set_local(name, value.c_str());
    }
    if (*name2) {
        {
            outlev_guard lev(0);
            int n = 33 - static_cast<int>(value.size()) - static_cast<int>(std::strlen(name2));
            if (n > 0) dupblnk(n);
            spout21(name2);
            spoutvml(" {c |} ");
        }
        outlev_guard lev(1);
        spout21(value2.c_str());
        if (std::strcmp(name2, " ") != 0) retval_set_local(name2, value2.c_str());
    }
    outlev_guard lev(0);
    newline();
}
void query_out1(const char* name, const std::string& value) { query_out(name, value, "", ""); }
void query_out_blank(const char* name, const std::string& value) { query_out(name, value, " ", " "); }

namespace {

// A rule inside a table; true when Break asks the table to stop.
bool inner_rule(const char* markup)
{
    outlev_guard lev(0);
    rule(markup);
    return stopflag != 0;
}
void outer_rule(const char* markup)
{
    outlev_guard lev(0);
    rule(markup);
}

constexpr const char* top1 = "{hline 23}{c TT}{hline 49}";
constexpr const char* mid1to2 = "{hline 23}{c +}{hline 35}{c TT}{hline 13}";
constexpr const char* top2 = "{hline 23}{c TT}{hline 35}{c TT}{hline 13}";
constexpr const char* mid2 = "{hline 23}{c +}{hline 35}{c +}{hline 13}";
constexpr const char* bottom2 = "{hline 23}{c BT}{hline 35}{c BT}{hline 13}";

template <class T>
void header_rows(const T& t)
{
    query_out1("header", onoff(t.header));
    query_out1("headertext", t.headertext);
    query_out1("logo", onoff(t.logo));
    query_out1("user", t.user);
    query_out1("projecttext", t.projecttext);
    query_out1("cmdnumber", onoff(t.cmdnumber));
}

// The two custom schemes side by side.
int query_out_scheme(int scheme, const print_pen schemes[print_nschemes][print_npens])
{
    if (inner_rule("{hline 23}{c +}{hline 35}{c BT}{hline 13}")) return 1;
    if (*print_scheme_name(scheme)) query_out1("scheme", print_scheme_name(scheme));
    if (inner_rule(mid1to2)) return 1;
    struct pen_row {
        const char* what;
        int pen;
        int field;   // 0 colour, 1 bold, 2 underline
    };
    static const pen_row rows[] = {
        {"result_color", 1, 0},  {"standard_color", 2, 0}, {"error_color", 4, 0},    {"input_color", 5, 0},
        {"link_color", 6, 0},    {"hilite_color", 7, 0},   {"result_bold", 1, 1},    {"standard_bold", 2, 1},
        {"error_bold", 4, 1},    {"input_bold", 5, 1},     {"link_bold", 6, 1},      {"hilite_bold", 7, 1},
        {"link_underline", 6, 2}, {"hilite_underline", 7, 2},
    };
    auto shown = [](const print_pen& p, int field) {
        return field == 0 ? rgb(p) : onoff(field == 1 ? p.bold : p.underline);
    };
    for (const pen_row& r : rows) {
        std::string n1 = std::string("cust1_") + r.what, n2 = std::string("cust2_") + r.what;
        query_out(n1.c_str(), shown(schemes[2][r.pen], r.field), n2.c_str(), shown(schemes[3][r.pen], r.field));
    }
    return 0;
}

int translator_query_2text(const text_translator_settings& t)
{
    retval_clear();
    outer_rule(top1);
    header_rows(t);
    if (inner_rule("{hline 23}{c +}{hline 49}")) return 1;
    query_out1("lmargin", num(t.lmargin));
    query_out1("linesize", num(t.linesize));
    query_out1("pagelines", num(t.pagelines));
    outer_rule("{hline 23}{c BT}{hline 49}");
    return stopflag;
}

int translator_query_2ps(const ps_translator_settings& t, int code)
{
    retval_clear();
    outer_rule(top1);
    header_rows(t);
    if (inner_rule(mid1to2)) return 1;
    double w = t.pagewidth, h = t.pageheight;
    get_page(t.pagesize, &w, &h);
    query_out("fontsize", num(t.fontsize), "lmargin", real(t.lmargin));
    if (t.pagesize >= 0 && t.pagesize <= 4) query_out("pagesize", page_size_name(t.pagesize), "rmargin", real(t.rmargin));
    query_out("pagewidth", real(w), "tmargin", real(t.tmargin));
    query_out("pageheight", real(h), "bmargin", real(t.bmargin));
    if (tr_has_schemes(code)) {
        const auto& s = static_cast<const ps_scheme_settings&>(t);
        if (query_out_scheme(s.scheme, s.schemes)) return 1;
    }
    outer_rule(bottom2);
    return stopflag;
}

int translator_query_2prn(const wip_settings& t, int code)
{
    retval_clear();
    outer_rule(top1);
    header_rows(t);
    if (inner_rule(mid1to2)) return 1;
    query_out_blank("fontsize", num(t.fontsize));
    query_out("lmargin", real(t.lmargin), "rmargin", real(t.rmargin));
    query_out("tmargin", real(t.tmargin), "bmargin", real(t.bmargin));
    if (tr_has_schemes(code) && query_out_scheme(t.scheme, t.schemes)) return 1;
    outer_rule(bottom2);
    return stopflag;
}

const char* printer_orientation_name(int o)
{
    static const char* const names[] = {"portrait", "landscape", "rportrait", "rlandscape"};
    // A stored value outside 1-4 is shown as the default, and the record is left as it is.
    return o >= 1 && o <= 4 ? names[o - 1] : "portrait";
}

int translator_query_gph(const gsch_printer_prefs& g, bool printer, bool eps)
{
    const bool ps = !printer && !eps;
    retval_clear();
    outer_rule(top2);
    if (printer) query_out_blank("scheme", graph_scheme_name(g.scheme));
    else query_out("scheme", graph_scheme_name(g.scheme), "cmyk", onoff(g.cmyk));
    query_out("fontface", g.fontface, "logo", onoff(g.logo));
    if (eps) query_out_blank("preview", onoff(g.preview));
    if (printer) query_out_blank("orientation", printer_orientation_name(g.prorientation));
    if (inner_rule(mid2)) return 1;
    query_out("usegphsize", onoff(g.usegphsize), "mag", num(g.mag));
    query_out("xsize", real(g.xsize), "xmag", num(g.xmag));
    query_out("ysize", real(g.ysize), "ymag", num(g.ymag));
    if (inner_rule(mid2)) return 1;
    const char* ort = g.orientation == 1 ? "landscape" : "portrait";
    if (ps || printer) query_out("lmargin", real(g.lmargin), "tmargin", real(g.tmargin));
    if (ps) {
        double w = g.pagewidth, h = g.pageheight;
        get_page(g.pagesize, &w, &h);
        query_out("orientation", ort, "pagesize", page_size_name(g.pagesize));
        query_out("pagewidth", real(w), "pageheight", real(h));
    }
    if (eps) query_out_blank("orientation", ort);
    outer_rule(bottom2);
    return stopflag;
}

int translator_query_2wmf(const gsch_picture_prefs& g)
{
    retval_clear();
    outer_rule(top2);
    query_out_blank("scheme", graph_scheme_name(g.scheme));
    query_out_blank("fontface", g.fontface);
    if (inner_rule(mid2)) return 1;
    query_out("usegphsize", onoff(g.usegphsize), "mag", num(g.mag));
    query_out("xsize", real(g.xsize), "xmag", num(g.xmag));
    query_out("ysize", real(g.ysize), "ymag", num(g.ymag));
    if (inner_rule(mid2)) return 1;
    query_out("resx", num(g.resx), "resy", num(g.resy));
    outer_rule(bottom2);
    return stopflag;
}

}  // namespace

int translator_query()
{
    std::string name = gettok(prsestd);
    if (name.empty()) return translator_query_all();
    int code = tr_check_todo(name.c_str());
    switch (code) {
    case tc_none: return errline(111, "translator " + name + " not found");
    case tc_veml2txt: return translator_query_2text(trveml2txt);
    case tc_veml2log: return translator_query_2text(trveml2log);
    case tc_Viewer2txt: return translator_query_2text(trViewer2txt);
    case tc_Results2txt: return translator_query_2text(trResults2txt);
    case tc_veml2ps: return translator_query_2ps(trveml2ps, code);
    case tc_log2ps: return translator_query_2ps(trlog2ps, code);
    case tc_txt2ps: return translator_query_2ps(trtxt2ps, code);
    case tc_Viewer2ps: return translator_query_2ps(trViewer2ps, code);
    case tc_Results2ps: return translator_query_2ps(trResults2ps, code);
    case tc_veml2prn: return translator_query_2prn(trveml2prn, code);
    case tc_log2prn: return translator_query_2prn(trlog2prn, code);
    case tc_txt2prn: return translator_query_2prn(trtxt2prn, code);
    case tc_Viewer2prn: return translator_query_2prn(trViewer2prn, code);
    case tc_Results2prn: return translator_query_2prn(trResults2prn, code);
    case tc_gph2ps:
    case tc_Graph2ps: return translator_query_gph(gsch_ps, false, false);
    case tc_gph2eps:
    case tc_Graph2eps: return translator_query_gph(gsch_eps, false, true);
    case tc_gph2prn:
    case tc_Graph2prn: return translator_query_gph(gsch_prn, true, false);
    case tc_gph2pdf:
    case tc_Graph2pdf: return translator_query_2wmf(gsch_wmf);
    default: return error(198);   // the picture translators have no settings
    }
}

int translator_cmd()
{
    if (tr_firstuse) init_tr();
    std::string sub = gettok(prsestd);
    if (sub.empty()) return error(198);
    if (cmdcmp(sub.c_str(), "query", 1)) return translator_query();
    if (sub == "set") return translator_set();
    if (sub == "reset") return translator_reset();
    return notalow(sub.c_str());
}
