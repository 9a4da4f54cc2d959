// graphics/display_list/translate_cmd.cpp: the translate command (input and output kinds,
// the translator's name, the dispatch by its code), the option readers that override a copy
// of a translator's settings for one run, and the translators' shared messages.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/textrender_internal.h"
#include "graphics/display_list/translator_state.h"
#include "net/net.h"

namespace {

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void opt_text(const char* name, int minlen, char* field)
{
    char buf[246];
    findargn(name, minlen, buf, sizeof buf, 1);
    if (!tropt_taken()) return;
    size_t n = std::min(std::strlen(buf), static_cast<size_t>(tr_textkeep));
    std::memcpy(field, buf, n);
    field[n] = '\0';
}

template <class T>
int header_opts(T* t)
{
    if (int rc = tropt_onoff("cmdnumber", 4, &t->cmdnumber)) return rc;
    if (int rc = tropt_onoff("header", 6, &t->header)) return rc;
    if (int rc = tropt_onoff("logo", 4, &t->logo)) return rc;
    opt_text("headertext", 7, t->headertext);
    opt_text("projecttext", 7, t->projecttext);
    opt_text("user", 4, t->user);
    return 0;
}

// scheme(): 0 absent, else the scheme read, or -rc.
int opt_scheme(int* scheme)
{
    char buf[33];
    findargn("scheme", 5, buf, sizeof buf, 1);
    if (!tropt_taken()) return 0;
    std::string w = lower(buf);
    static const struct {
        const char* word;
        int minlen;
    } names[] = {{"monochrome", 4}, {"color", 5}, {"custom1", 7}, {"custom2", 7}};
    for (int s = 0; s < 4; ++s)
        if (cmdcmp(w.c_str(), names[s].word, names[s].minlen)) {
            *scheme = s;
            return 0;
        }
    return tropt_invalid("scheme", buf);
}

}  // namespace

// The option's argument was given and taken whole.
bool tropt_taken() { return lastio && optavbl[lastio - 1] == 3; }

int tropt_onoff(const char* name, int minlen, unsigned char* field)
{
    char buf[33];
    findargn(name, minlen, buf, sizeof buf, 1);
    if (!tropt_taken()) return 0;
    if (std::strcmp(buf, "on") == 0) *field = 1;
    else if (std::strcmp(buf, "off") == 0) *field = 0;
    else return required("on or off");
    return 0;
}

// A real option: 0 when absent, 1 read into *v, or a return code after its message.
int tropt_real(const char* name, double* v)
{
    char buf[33];
    findargasis(name, 2, buf, sizeof buf);
    if (!tropt_taken()) return 0;
    std::string w = buf;
    size_t b = w.find_first_not_of(' '), e = w.find_last_not_of(' ');
    w = b == std::string::npos ? std::string() : w.substr(b, e - b + 1);
    double z;
    if (w.empty() || cnvstoz(w.c_str(), &z, 0) != 0) return errline(198, w + " found where number expected");
    *v = z;
    return 1;
}

// A margin given as a real in [lo, hi]: 0, or a return code after its message.
int tropt_margin(const char* name, double* field, double lo, double hi)
{
    double v = 0;
    int r = tropt_real(name, &v);
    if (r == 0) return 0;
    if (r != 1) return r;
    if (int rc = dchkrange(name, v, lo, hi)) return rc;
    *field = v;
    return 0;
}

int tropt_invalid(const char* what, const char* word)
{
    return errline(198, std::string(what) + " \"" + word + "\" invalid ");
}


int tropt_pagesize(int* code, double* width, double* height)
{
    char buf[33];
    findargn("pagesize", 8, buf, sizeof buf, 1);
    if (!tropt_taken()) return 0;
    static const struct {
        const char* word;
        int minlen;
    } sizes[] = {{"letter", 6}, {"legal", 5}, {"executive", 4}, {"a4", 2}, {"custom", 6}};
    std::string w = lower(buf);
    for (int i = 0; i < 5; ++i)
        if (cmdcmp(w.c_str(), sizes[i].word, sizes[i].minlen)) {
            *code = i;
            get_page(i, width, height);   // custom keeps the stored size
            return 0;
        }
    return tropt_invalid("pagesize", buf);
}

int tr_2text_getopt(text_translator_settings* t)
{
    if (int rc = header_opts(t)) return rc;
    t->linesize = findopta("linesize", 4, t->linesize);
    if (int rc = chkrange("linesize", t->linesize, 40, 255)) return rc;
    t->lmargin = findopta("lmargin", 2, t->lmargin);
    if (int rc = chkrange("lmargin", t->lmargin, 0, t->linesize)) return rc;
    t->pagelines = findopta("pagelines", 4, t->pagelines);
    return chkopt();
}

int tr_2ps_getopt(ps_translator_settings* t, int code)
{
    if (int rc = header_opts(t)) return rc;
    if (int rc = tropt_pagesize(&t->pagesize, &t->pagewidth, &t->pageheight)) return rc;
    // The page geometry divides by the font size.
    t->fontsize = findopta("fontsize", 4, t->fontsize);
    if (int rc = chkrange("fontsize", t->fontsize, 1, 200)) return rc;
    if (int rc = tropt_margin("lmargin", &t->lmargin, 0, t->pagewidth)) return rc;
    if (int rc = tropt_margin("rmargin", &t->rmargin, 0, t->pagewidth - t->lmargin)) return rc;
    if (int rc = tropt_margin("tmargin", &t->tmargin, 0, t->pageheight)) return rc;
    if (int rc = tropt_margin("bmargin", &t->bmargin, 0, t->pageheight - t->tmargin)) return rc;
    if (code == tc_veml2ps)
        if (int rc = opt_scheme(&static_cast<ps_scheme_settings*>(t)->scheme)) return rc;
    return chkopt();
}

int tr_2prn_getopt(wip_settings* w)
{
    if (int rc = header_opts(w)) return rc;
    w->fontsize = findopta("fontsize", 4, w->fontsize);
    if (int rc = chkrange("fontsize", w->fontsize, 1, 200)) return rc;
    for (auto [name, field] : {std::pair<const char*, double*>{"lmargin", &w->lmargin}, {"rmargin", &w->rmargin},
                               {"tmargin", &w->tmargin}, {"bmargin", &w->bmargin}})
        if (int rc = tropt_margin(name, field, 0, 20)) return rc;
    if (int rc = opt_scheme(&w->scheme)) return rc;
    return chkopt();
}

void get_gname(const char* text, char* result)
{
    result[0] = '\0';
    if (!text || !*text) return;
    std::string s = text;
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return;
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
    std::string name = s;
    if (s[0] == '"') {
        size_t e = s.find('"', 1);
        if (e != std::string::npos) name = s.substr(1, e - 1);
    } else if (s.size() > 1 && s[0] == '`' && s[1] == '"') {
        // Compound quotes nest: the name ends at the matching "'.
        int depth = 0;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            if (s[i] == '`' && s[i + 1] == '"') ++depth, ++i;
            else if (s[i] == '"' && s[i + 1] == '\'' && --depth == 0) {
                name = s.substr(2, i - 2);
                break;
            }
        }
    }
    std::snprintf(result, 33, "%s", name.c_str());
}

int transerr(int code)
{
    static const struct {
        const char* text;
        int rc;
    } msgs[] = {{"could not initialize input file", 603}, {"no Graph window open", 601},
                {"could not read from Graph window", 692}, {"could not initialize printer", 693},
                {"error sending to printer", 693},         {"could not initialize metafile", 693},
                {"error creating metafile", 693},          {"could not find Graph window", 693}};
    if (code < 1 || code > 8) return 600;
    return errline(msgs[code - 1].rc, {msgs[code - 1].text});
}

int filewritten(const char* name, const char* format)
{
    outlev_guard lev(1);
    spout21("(file ");
    spout21(name);
    spout21(" written in ");
    spout21(format);
    spout21(" format)");
    newline();
    return 0;
}

namespace {

// The suffix of a file name without its period, lowered; "" when it has none.
std::string kind_of(const char* name)
{
    char suffix[504];
    pathgetsuffix(suffix, name, 33);
    return lower(suffix[0] == '.' ? suffix + 1 : suffix);
}

}  // namespace

int translate_cmd()
{
    if (tr_firstuse) init_tr();
    char in[504], out[504];
    if (int rc = gettokfn(in)) return error(rc);
    bool window = in[0] == '@';
    std::string inkind = window ? std::string(in + 1) : kind_of(in);
    std::string outkind;
    bool print = std::strcmp(gettok(prsestd), "__PRINT") == 0;
    if (print) {
        out[0] = '\0';
        outkind = "prn";
    } else {
        ungettok();
        if (int rc = gettokfn(out)) return error(rc);
        outkind = kind_of(out);
    }
    if (int rc = parse_optsonly()) return rc;
    bool replace = findopt("replace", 7, 0) == 1;
    char trname[33] = "", gname[33] = "";
    findargn("translator", 1, trname, sizeof trname, 1);
    char namebuf[246];
    findargasis("name", 4, namebuf, sizeof namebuf);
    get_gname(tropt_taken() ? namebuf : "", gname);

    std::string name;
    if (trname[0]) {
        name = trname;
        if (window && name.compare(0, inkind.size(), inkind) != 0)
            return errline(198, "@" + inkind + " and translator " + name + " do not match");
    } else {
        if (inkind.empty() || outkind.empty()) return errline(198, {"translator option required"});
        char mapped[trmap_suffixlen + 1];
        std::snprintf(mapped, sizeof mapped, "%s", inkind.c_str());
        transmap_get(mapped);
        name = std::string(mapped) + "2" + outkind;
    }

    int infd = -1;
    if (!window) {
        infd = nx_open(in, 0);
        if (infd < 0) return -infd;
    }
    struct closer {
        int fd;
        ~closer()
        {
            if (fd >= 0) nx_close(fd);
        }
    } close_in{infd};

    auto viewer = [&]() { return gname[0] ? wifromname(gname) : topwi(); };
    int code = tr_check_todo(name.c_str());
    switch (code) {
    case tc_none: return errline(111, "translator " + name + " not found");
    case tc_veml2txt: return tr_2text(infd, out, replace, &trveml2txt, 1);
    case tc_veml2log: return tr_2text(infd, out, replace, &trveml2log, 2);
    case tc_veml2ps: return tr_2ps(infd, out, replace, &trveml2ps, tc_veml2ps);
    case tc_log2ps: return tr_2ps(infd, out, replace, &trlog2ps, tc_log2ps);
    case tc_txt2ps: return tr_2ps(infd, out, replace, &trtxt2ps, tc_txt2ps);
    case tc_veml2prn: return tr_2prn(infd, out, replace, &trveml2prn, code);
    case tc_log2prn: return tr_2prn(infd, out, replace, &trlog2prn, code);
    case tc_txt2prn: return tr_2prn(infd, out, replace, &trtxt2prn, code);
    case tc_Viewer2txt: return tr_win2txt(viewer(), out, replace, &trViewer2txt);
    case tc_Results2txt: return tr_win2txt(wi_results_window(), out, replace, &trResults2txt);
    case tc_Viewer2ps: return tr_win2ps(viewer(), out, replace, &trViewer2ps);
    case tc_Results2ps: return tr_win2ps(wi_results_window(), out, replace, &trResults2ps);
    case tc_Viewer2prn: return tr_win2prn(out, replace, &trViewer2prn, code);
    case tc_Results2prn: return tr_win2prn(out, replace, &trResults2prn, code);
    case tc_gph2ps: case tc_gph2prn: case tc_Graph2prn: case tc_Graph2gif: case tc_Graph2ps: case tc_Graph2eps:
    case tc_gph2eps: case tc_gph2pdf: case tc_Graph2pdf: case tc_Graph2png: case tc_Graph2tif: case tc_Graph2jpg:
    case tc_Graph2pict: case tc_gph2pict:
        return tr_graph(code, name.c_str(), infd, out, replace, gname);
    default: return 0;
    }
}
