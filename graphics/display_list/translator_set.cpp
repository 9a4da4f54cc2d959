// graphics/display_list/translator_set.cpp: translator set and translator reset. A setter
// reads and checks its whole value before it stores anything, so a refusal changes nothing.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/translator_internal.h"
#include "graphics/display_list/translator_state.h"

namespace {

enum class rd { onoff, text, inum, dnum, pscheme, gscheme, page, pagedim, psort, prnort, color };

// One setting a setter accepts: its name, minimum abbreviation, reader and where it goes.
struct set_row {
    const char* name;
    int minlen;
    rd reader;
    void* field;
    double lo = 0, hi = 0;          // dnum and pagedim bounds; inum bounds when hi > lo
    int* pagecode = nullptr;        // page, pagedim: the record's page-size code
    double* pagew = nullptr;        // page: the record's width and height
    double* pageh = nullptr;
};

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int invalidopt2(const char* what, const std::string& word)
{
    return errline(198, std::string(what) + " \"" + word + "\" invalid ");
}

// The next word for a value: 198 with its standard message when there is none.
bool value_word(std::string* w, const char* delims)
{
    *w = gettok(delims);
    return !w->empty();
}

}  // namespace

// The readers the gprefs command shares (translator_internal.h).
int set_text(char* field)
{
    std::string t = gettok(prsestd);
    if (t.empty() || t[0] != '"') return errline(198, "\"\" required");
    std::snprintf(field, tr_textkeep + 1, "%s", t.c_str() + 1);
    return 0;
}

int set_inum(int* field, const char* name, int lo, int hi)
{
    std::string w;
    if (!value_word(&w, prsenum)) return error(198);
    if (int rc = vereol(1)) return rc;
    if (chkifint(w.c_str()) != 0) return errline(198, "\"" + w + "\" found where integer expected");
    long long v = std::strtoll(w.c_str(), nullptr, 10);
    if (hi > lo) {
        int shown = v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
        if (int rc = chkrange(name, shown, lo, hi)) return rc;
    } else if (v < INT_MIN || v > INT_MAX) {
        return errline(198, "\"" + w + "\" found where integer expected");
    }
    *field = static_cast<int>(v);
    return 0;
}

int set_dnum(double* field, const char* name, double lo, double hi)
{
    std::string w;
    if (!value_word(&w, prsenum)) return error(198);
    if (int rc = vereol(1)) return rc;
    double z;
    if (cnvstoz(w.c_str(), &z, 0) != 0) return errline(198, w + " found where number expected");
    if (int rc = dchkrange(name, z, lo, hi)) return rc;
    *field = z;
    return 0;
}

namespace {
int set_inum(const set_row& r)
{
    return ::set_inum(static_cast<int*>(r.field), r.name, static_cast<int>(r.lo), static_cast<int>(r.hi));
}
int set_dnum(const set_row& r) { return ::set_dnum(static_cast<double*>(r.field), r.name, r.lo, r.hi); }

// Words of a choice: the full word and its minimum abbreviation.
struct choice {
    const char* word;
    int minlen;
};

int pick(const std::string& w, const choice* choices, int n)
{
    for (int i = 0; i < n; ++i)
        if (cmdcmp(w.c_str(), choices[i].word, choices[i].minlen)) return i;
    return -1;
}

int read_scheme(int* field, bool graph)
{
    static const choice print[] = {{"monochrome", 4}, {"color", 5}, {"custom1", 7}, {"custom2", 7}};
    static const choice gph[] = {{"blackbg", 5}, {"whitebg", 5},   {"monochrome", 4},
                                 {"custom1", 7}, {"custom2", 7}, {"custom3", 7}};
    std::string w;
    if (!value_word(&w, prsestd)) return error(198);
    if (int rc = vereol(1)) return rc;
    int s = graph ? pick(lower(w), gph, 6) : pick(lower(w), print, 4);
    if (s < 0) return invalidopt2("scheme", w);
    *field = s;
    return 0;
}
int set_scheme(const set_row& r, bool graph) { return read_scheme(static_cast<int*>(r.field), graph); }
}  // namespace

int set_scheme_gph(int* field) { return read_scheme(field, true); }

int invalidrgb(const std::string& w, const char* name, int* out)
{
    if (chkifint(w.c_str()) != 0) return errline(198, std::string("invalid rgb value in ") + name + "()");
    long long v = std::strtoll(w.c_str(), nullptr, 10);
    int shown = v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
    if (int rc = chkrange(name, shown, 0, 255)) return rc;
    *out = shown;
    return 0;
}

namespace {

int set_page(const set_row& r)
{
    std::string w;
    if (!value_word(&w, prsestd)) return error(198);
    if (int rc = vereol(1)) return rc;
    static const choice sizes[] = {{"letter", 6}, {"legal", 5}, {"executive", 4}, {"a4", 2}, {"custom", 6}};
    int code = pick(lower(w), sizes, 5);
    if (code < 0) return invalidopt2("pagesize", w);
    *r.pagecode = code;
    get_page(code, r.pagew, r.pageh);   // custom keeps the stored size
    return 0;
}

int set_ort(const set_row& r)
{
    std::string w;
    if (!value_word(&w, prsestd)) return error(198);
    if (w.size() > 19) w.resize(19);
    if (int rc = vereol(1)) return rc;
    static const choice o[] = {{"portrait", 1}, {"landscape", 1}};
    int v = pick(w, o, 2);
    if (v < 0) return invalidopt2("orientation", w);
    *static_cast<int*>(r.field) = v;
    return 0;
}

// The printer orientation comes quoted; an unknown word is refused without a message.
int set_prnort(const set_row& r)
{
    char text[80];
    if (int rc = set_text(text)) return rc;
    static const choice o[] = {{"portrait", 1}, {"landscape", 1}, {"rportrait", 2}, {"rlandscape", 2}};
    int v = pick(text, o, 4);
    if (v < 0) return 198;
    *static_cast<int*>(r.field) = v + 1;
    return 0;
}

// One colour component: 0-255, else a message naming the component.
int set_color(const set_row& r)
{
    static const char* const names[] = {"r value", "g value", "b value"};
    int c[3];
    for (int i = 0; i < 3; ++i) {
        std::string w;
        if (!value_word(&w, prsenum)) return error(198);
        if (int rc = invalidrgb(w, names[i], &c[i])) return rc;
    }
    if (int rc = vereol(1)) return rc;
    auto* pen = static_cast<print_pen*>(r.field);
    pen->red = c[0];
    pen->green = c[1];
    pen->blue = c[2];
    return 0;
}

int read_value(const set_row& r)
{
    switch (r.reader) {
    case rd::onoff: return onoffwrk(static_cast<unsigned char*>(r.field), 1);
    case rd::text: return set_text(static_cast<char*>(r.field));
    case rd::inum: return set_inum(r);
    case rd::dnum: return set_dnum(r);
    case rd::pscheme: return set_scheme(r, false);
    case rd::gscheme: return set_scheme(r, true);
    case rd::page: return set_page(r);
    case rd::pagedim:
        if (*r.pagecode != 4) return errline(198, "please set pagesize to custom first");
        return set_dnum(r);
    case rd::psort: return set_ort(r);
    case rd::prnort: return set_prnort(r);
    case rd::color: return set_color(r);
    }
    return 198;
}

// Reads the setting's name, finds its row (first match wins) and reads its value.
int run_setter(const std::vector<set_row>& rows)
{
    std::string name = gettok(prsestd);
    if (name.empty()) return error(198);
    for (const set_row& r : rows)
        if (cmdcmp(name.c_str(), r.name, r.minlen)) return read_value(r);
    return errline(198, "\"" + name + "\" invalid option");
}

// The rows every text-bearing kind shares, in their order.
template <class T>
void header_rows(std::vector<set_row>* v, T* t)
{
    v->insert(v->end(), {{"cmdnumber", 4, rd::onoff, &t->cmdnumber},
                         {"header", 6, rd::onoff, &t->header},
                         {"logo", 4, rd::onoff, &t->logo},
                         {"headertext", 7, rd::text, t->headertext},
                         {"user", 4, rd::text, t->user},
                         {"projecttext", 7, rd::text, t->projecttext}});
}

template <class T>
void margin_rows(std::vector<set_row>* v, T* t)
{
    v->insert(v->end(), {{"fontsize", 4, rd::inum, &t->fontsize, 1, 200},
                         {"lmargin", 2, rd::dnum, &t->lmargin, 0, 20},
                         {"rmargin", 2, rd::dnum, &t->rmargin, 0, 20},
                         {"tmargin", 2, rd::dnum, &t->tmargin, 0, 20},
                         {"bmargin", 2, rd::dnum, &t->bmargin, 0, 20}});
}

// The two custom schemes' pens (scheme 2 is custom1, 3 custom2), each cust1_ row before cust2_.
struct pen_row {
    const char* what;
    int pen;
    int field;    // 0 colour, 1 bold, 2 underline
    int minlen;
};
constexpr pen_row pen_rows[] = {
    {"result_color", 1, 0, 14},   {"standard_color", 2, 0, 16}, {"error_color", 4, 0, 13},
    {"input_color", 5, 0, 13},    {"link_color", 6, 0, 12},     {"hilite_color", 7, 0, 14},
    {"result_bold", 1, 1, 14},    {"standard_bold", 2, 1, 16},  {"error_bold", 4, 1, 13},
    {"input_bold", 5, 1, 13},     {"link_bold", 6, 1, 12},      {"hilite_bold", 7, 1, 14},
    {"link_underline", 6, 2, 12}, {"hilite_underline", 7, 2, 14},
};

// "cust1_result_color", "cust2_result_color", ...: built once, never moved.
const std::vector<std::string>& pen_names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const pen_row& r : pen_rows)
            for (int k = 1; k <= 2; ++k) v.push_back("cust" + std::to_string(k) + "_" + r.what);
        return v;
    }();
    return names;
}

void scheme_rows(std::vector<set_row>* v, int* scheme, print_pen schemes[print_nschemes][print_npens])
{
    v->push_back({"scheme", 5, rd::pscheme, scheme});
    const auto& names = pen_names();
    size_t i = 0;
    for (const pen_row& r : pen_rows)
        for (int k = 1; k <= 2; ++k) {
            print_pen* pen = &schemes[k + 1][r.pen];
            void* f = r.field == 0 ? static_cast<void*>(pen) : r.field == 1 ? &pen->bold : &pen->underline;
            v->push_back({names[i++].c_str(), r.minlen, r.field == 0 ? rd::color : rd::onoff, f});
        }
}

int translator_set_2text(text_translator_settings* t)
{
    std::vector<set_row> v;
    header_rows(&v, t);
    v.insert(v.end(), {{"lmargin", 2, rd::inum, &t->lmargin},
                       {"linesize", 4, rd::inum, &t->linesize},
                       {"pagelines", 4, rd::inum, &t->pagelines}});
    return run_setter(v);
}

int translator_set_2ps(ps_translator_settings* t, int code)
{
    std::vector<set_row> v;
    header_rows(&v, t);
    margin_rows(&v, t);
    v.push_back({"pagesize", 8, rd::page, nullptr, 0, 0, &t->pagesize, &t->pagewidth, &t->pageheight});
    v.push_back({"pagewidth", 5, rd::pagedim, &t->pagewidth, 1, 20, &t->pagesize});
    v.push_back({"pageheight", 5, rd::pagedim, &t->pageheight, 1, 20, &t->pagesize});
    if (tr_has_schemes(code)) {
        auto* s = static_cast<ps_scheme_settings*>(t);
        scheme_rows(&v, &s->scheme, s->schemes);
    }
    return run_setter(v);
}

int translator_set_2prn(wip_settings* w, int code)
{
    std::vector<set_row> v;
    header_rows(&v, w);
    margin_rows(&v, w);
    if (tr_has_schemes(code)) scheme_rows(&v, &w->scheme, w->schemes);
    return run_setter(v);
}

enum gform { gf_ps, gf_eps, gf_prn };

int translator_set_gph(gsch_printer_prefs* g, gform form)
{
    const bool ps = form == gf_ps, eps = form == gf_eps, prn = form == gf_prn;
    std::vector<set_row> v = {{"scheme", 5, rd::gscheme, &g->scheme},
                              {"fontface", 8, rd::text, g->fontface},
                              {"usegphsize", 7, rd::onoff, &g->usegphsize},
                              {"logo", 4, rd::onoff, &g->logo},
                              {"nexumfonts", 6, rd::onoff, &g->nexumfonts}};
    if (eps) v.push_back({"preview", 3, rd::onoff, &g->preview});
    if (ps || prn) {
        v.push_back({"lmargin", 2, rd::dnum, &g->lmargin, 0, 20});
        v.push_back({"tmargin", 2, rd::dnum, &g->tmargin, 0, 20});
    }
    if (prn) v.push_back({"orientation", 3, rd::prnort, &g->prorientation});
    v.insert(v.end(), {{"xsize", 2, rd::dnum, &g->xsize, 0.5, 20},
                       {"ysize", 2, rd::dnum, &g->ysize, 0.5, 20},
                       {"mag", 3, rd::inum, &g->mag},
                       {"xmag", 4, rd::inum, &g->xmag},
                       {"ymag", 4, rd::inum, &g->ymag}});
    if (ps || eps) {
        v.push_back({"cmyk", 4, rd::onoff, &g->cmyk});
        v.push_back({"orientation", 3, rd::psort, &g->orientation});
    }
    if (ps) {
        v.push_back({"pagesize", 8, rd::page, nullptr, 0, 0, &g->pagesize, &g->pagewidth, &g->pageheight});
        v.push_back({"pagewidth", 5, rd::pagedim, &g->pagewidth, 1, 20, &g->pagesize});
        v.push_back({"pageheight", 5, rd::pagedim, &g->pageheight, 1, 20, &g->pagesize});
    }
    return run_setter(v);
}

int translator_set_2wmf(gsch_picture_prefs* g)
{
    std::vector<set_row> v = {{"scheme", 5, rd::gscheme, &g->scheme},
                              {"fontface", 8, rd::text, g->fontface},
                              {"usegphsize", 7, rd::onoff, &g->usegphsize},
                              {"nexumfonts", 6, rd::onoff, &g->nexumfonts},
                              {"resx", 4, rd::inum, &g->resx},
                              {"resy", 4, rd::inum, &g->resy},
                              {"xsize", 2, rd::dnum, &g->xsize, 0.5, 20},
                              {"ysize", 2, rd::dnum, &g->ysize, 0.5, 20},
                              {"mag", 3, rd::inum, &g->mag},
                              {"xmag", 4, rd::inum, &g->xmag},
                              {"ymag", 4, rd::inum, &g->ymag}};
    return run_setter(v);
}

// The translator named next: its code, or 0 after the message (rc set).
int named_translator(int* rc)
{
    std::string name = gettok(prsestd);
    if (name.empty()) {
        *rc = error(198);
        return tc_none;
    }
    int code = tr_check_todo(name.c_str());
    if (code == tc_none) *rc = errline(111, "translator " + name + " not found");
    return code;
}

}  // namespace

int translator_set()
{
    int rc = 0;
    int code = named_translator(&rc);
    if (code == tc_none) return rc;
    switch (code) {
    case tc_veml2txt: return translator_set_2text(&trveml2txt);
    case tc_veml2log: return translator_set_2text(&trveml2log);
    case tc_Viewer2txt: return translator_set_2text(&trViewer2txt);
    case tc_Results2txt: return translator_set_2text(&trResults2txt);
    case tc_veml2ps: return translator_set_2ps(&trveml2ps, code);
    case tc_log2ps: return translator_set_2ps(&trlog2ps, code);
    case tc_txt2ps: return translator_set_2ps(&trtxt2ps, code);
    case tc_Viewer2ps: return translator_set_2ps(&trViewer2ps, code);
    case tc_Results2ps: return translator_set_2ps(&trResults2ps, code);
    case tc_veml2prn: return translator_set_2prn(&trveml2prn, code);
    case tc_log2prn: return translator_set_2prn(&trlog2prn, code);
    case tc_txt2prn: return translator_set_2prn(&trtxt2prn, code);
    case tc_Viewer2prn: return translator_set_2prn(&trViewer2prn, code);
    case tc_Results2prn: return translator_set_2prn(&trResults2prn, code);
    case tc_gph2ps:
    case tc_Graph2ps: return translator_set_gph(&gsch_ps, gf_ps);
    case tc_gph2eps:
    case tc_Graph2eps: return translator_set_gph(&gsch_eps, gf_eps);
    case tc_gph2prn:
    case tc_Graph2prn: return translator_set_gph(&gsch_prn, gf_prn);
    case tc_gph2pdf:
    case tc_Graph2pdf: return translator_set_2wmf(&gsch_wmf);
    default:
        return 0;   // the picture translators have nothing to set; the rest is not read
    }
}

int translator_reset()
{
    int rc = 0;
    int code = named_translator(&rc);
    if (code == tc_none) return rc;
    switch (code) {
    case tc_veml2txt: translator_reset_veml2txt(&trveml2txt); break;
    case tc_Viewer2txt: translator_reset_veml2txt(&trViewer2txt); break;
    case tc_Results2txt: translator_reset_veml2txt(&trResults2txt); break;
    case tc_veml2log: translator_reset_veml2log(&trveml2log); break;
    case tc_veml2ps: translator_reset_veml2ps(&trveml2ps); break;
    case tc_Viewer2ps: translator_reset_veml2ps(&trViewer2ps); break;
    case tc_Results2ps: translator_reset_veml2ps(&trResults2ps); break;
    case tc_log2ps: translator_reset_log2ps(&trlog2ps); break;
    case tc_txt2ps: translator_reset_txt2ps(&trtxt2ps); break;
    case tc_veml2prn: translator_reset_veml2prn(&trveml2prn); break;
    case tc_log2prn: translator_reset_log2prn(&trlog2prn); break;
    case tc_txt2prn: translator_reset_txt2prn(&trtxt2prn); break;
    case tc_Viewer2prn: translator_reset_win2prn(&trViewer2prn, code); break;
    case tc_Results2prn: translator_reset_win2prn(&trResults2prn, code); break;
    case tc_gph2ps:
    case tc_Graph2ps: gsch_init_ps_prefs(&gsch_ps); break;
    case tc_gph2prn:
    case tc_Graph2prn: gsch_init_printer_prefs(&gsch_prn, 0); break;
    case tc_gph2eps:
    case tc_Graph2eps: gsch_init_eps_prefs(&gsch_eps); break;
    case tc_gph2pdf:
    case tc_Graph2pdf: gsch_init_wmf_prefs(&gsch_wmf); break;
    default: break;   // the picture translators
    }
    return 0;
}
