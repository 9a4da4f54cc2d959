// engine/data/describe.cpp: _describe, the report on the dataset in memory (sizes, one line per
// variable, the sort order) with its r() results. The using form goes to the file describer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/textcols.h"
#include "engine/data/cmdutil.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

void out(int lev, const char* text)
{
    c_outlev = static_cast<unsigned char>(lev);
    spout21(text);
}

void outvml(int lev, const char* text)
{
    c_outlev = static_cast<unsigned char>(lev);
    spoutvml(text);
}

std::string commas(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.0f", v < 0 ? -v : v);
    std::string s = b, r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i && (s.size() - i) % 3 == 0) r += ',';
        r += s[i];
    }
    return v < 0 ? "-" + r : r;
}

const char* typeword(int t)
{
    return exvtype(modernvartype(t));
}

bool hasnotes(const char* owner)
{
    const char* t = nxcharptr(owner, "note0");
    return t && t[0] != '\0';
}

}  // namespace

void mydivline()
{
    outvml(1, "{hline}\n");
}

// One summary line; text may be empty.
void descline(const char* title, double value, int detail, double maximum, const char* text)
{
    char b[64];
    out(1, title);
    std::snprintf(b, sizeof b, "%14s", commas(value).c_str());
    out(0, b);
    if (detail) {
        out(1, " (max=");
        std::snprintf(b, sizeof b, "%13s", commas(maximum).c_str());
        out(0, b);
        out(1, ")");
    }
    if (text && text[0]) {
        bool star = text[0] == '*';
        dupblnk(detail ? (star ? 4 : 6) : (star ? 24 : 26));
        out(star ? 1 : 0, text);
    }
    newline();
}

void descheader(int mode)
{
    c_outlev = 1;
    if (mode == 1) {
        spout21("    variable  storage  display     value");
        newline();
        spout21("      name      type   format      label      variable label");
    } else {
        spout21("              storage  display     value");
        newline();
        spout21("variable name   type   format      label      variable label");
    }
    newline();
    mydivline();
}

void display_format(const char* fmt, int w)
{
    int n = w < 0 ? -w : w;
    std::string f = fmt, s;
    if (static_cast<int>(f.size()) <= n) {
        s = f;
        s.append(n - f.size(), ' ');
        if (w > 0) s = std::string(n - f.size(), ' ') + f;
    } else if (f.size() > 1 && f[1] == 'd') {
        s = "%d..       ";
    } else if (f.size() > 1 && f[1] == 't') {
        s = f.substr(0, 3) + "..      ";
    } else {
        s = f.substr(0, 9) + "..";
    }
    outvml(1, ("{bind:" + vml_escape(s) + "}").c_str());
}

void descrvar(int mode, int number, const char* name, int type, const char* fmt, const char* vlab, const char* label,
              int notes)
{
    char b[128];
    outvml(1, "{p 0 48}");
    // Names and value-label names are padded by the columns they take.
    auto padded = [](const char* text, int width) {
        std::string t;
        text_pad(t, text, std::max(width, text_columns(text, std::strlen(text))), true);
        return "{bind:" + vml_escape(t) + "}";
    };
    if (mode == 1) {
        std::snprintf(b, sizeof b, "{bind:%5d. }", number);
        outvml(1, b);
        outvml(0, padded(abvar(name, 8), 9).c_str());
    } else if (mode == 2 && text_columns(name, std::strlen(name)) > 15) {
        outvml(0, vml_escape(name).c_str());
        outvml(0, "{p_end}\n{p 0 48}{space 15}");
    } else {
        outvml(0, padded(mode == 2 ? name : abvar(name, 15), 15).c_str());
    }
    std::snprintf(b, sizeof b, "{bind: %-6s }", typeword(type));
    outvml(1, b);
    display_format(fmt, -11);
    outvml(1, "{space 1}");
    if (text_columns(vlab, std::strlen(vlab)) > 8) {
        outvml(1, vml_escape(vlab).c_str());
        outvml(1, "{p_end}\n{p 0 48}{space 44}");
    } else {
        outvml(1, padded(vlab, 9).c_str());
    }
    outvml(1, notes ? "{bind:* }" : "{bind:  }");
    outvml(0, vml_escape(label).c_str());
    outvml(1, "{p_end}\n");
}

int descdspopts(int* mode)
{
    int numbers = findopt("numbers", 1, 0);
    int fullnames = findopt("fullnames", 1, 0);
    if (numbers && fullnames) {
        return errline(198, {"options numbers and fullnames may not be combined"});
    }
    *mode = numbers ? 1 : fullnames ? 2 : 0;
    return 0;
}

int nxdesccmd()
{
    // Results first: they stand even when the command then fails.
    int width = nvar ? mapi[nvar - 1] + bytlenc(typlist[nvar - 1]) : 0;
    double nmax, kmax, wmax;
    if (vernum <= 400) {
        nmax = maxobs - 1;
        kmax = maxvar - 1;
        wmax = syslrecl;
    } else {
        nmax = std::max(reparmaxobs() - 1, nobs);
        kmax = reparmaxvar();
        wmax = reparmaxwidth();
    }
    retval_clear();
    killus();
    const double us[6] = {double(nobs), double(nvar), double(width), nmax, kmax, wmax};
    const char* rnames[6] = {"N", "k", "width", "N_max", "k_max", "widthmax"};
    for (int i = 0; i < 6; ++i) {
        retval_set_scalar(rnames[i], us[i]);
        usresult[i + 1] = us[i];
    }

    tok_position start;
    stattok(&start);
    for (const char* t = gettok(prsestd); t[0] && t[0] != ','; t = gettok(prsestd))
        if (std::strcmp(t, "using") == 0) {
            resettok(&start);
            return contfile();
        }
    resettok(&start);

    retval_set_scalar("changed", updata > 0 ? 1 : 0);
    usresult[7] = updata > 0 ? 1 : 0;

    ifable = 3;
    oable = 3;
    opable = 0;
    vable = 0;
    if (int rc = parse()) return rc;
    bool typed = vrange != 0;
    if (!typed) {
        // The whole dataset: the hidden variable too, which the parser leaves out.
        lnvar = 0;
        for (int v = 1; v <= nvar; ++v) varlist_vr[lnvar++] = v;
    }
    int s_short = findopt("short", 1, 0);
    int detail = findopt("detail", 1, 0);
    int date = findopt("date", 2, 1);
    int all = findopt("all", 3, 0);
    int wantvl = findopt("varlist", 4, 0);
    int mode = 0;
    if (int rc = descdspopts(&mode)) return rc;
    if (int rc = chkopt()) return rc;
    c_outlev = 1;
    newline();

    int evar = sysfindvar("(e)");
    if (evar < 0) evar = 0;
    int k = nvar, recw = width;
    if (evar && !all) {
        --k;
        recw = width - bytlenc(typlist[evar - 1]);
        retval_reset_scalar("k", k);
        retval_reset_scalar("width", recw);
        usresult[2] = k;
        usresult[3] = recw;
    }

    if (!typed) {
        out(1, "Contains ");
        out(1, "data");
        int len = 0;
        const char* fn = macfind("S_FN", &len);
        if (fn && fn[0]) {
            out(1, " from ");
            out(0, fn);
        }
        newline();
        std::string notes;
        if (!s_short && hasnotes("_dta")) notes = "  (_dta has notes)";
        std::string fdate;
        if (date) {
            const char* d = macfind("S_FNDATE", &len);
            if (d) fdate = skipblnk(d);
        }
        // The dataset label, broken at blanks when it does not fit beside the obs line.
        std::string lbl = datalbl;
        std::vector<std::string> pieces;
        int ls = nexum_linewidth;
        if (static_cast<int>(lbl.size()) >= ls - 46 && ls - 48 > 0) {
            size_t piece = static_cast<size_t>(ls - 48);
            while (lbl.size() > piece) {
                size_t cut = lbl.rfind(' ', piece);
                if (cut == std::string::npos || cut == 0) {
                    // A word longer than the field breaks between characters.
                    cut = utf8_cut(lbl, piece);
                    int cols;
                    if (cut == 0) cut = text_char(lbl.data(), lbl.size(), &cols);
                }
                pieces.push_back(lbl.substr(0, cut));
                size_t next = cut;
                while (next < lbl.size() && lbl[next] == ' ') ++next;
                lbl = lbl.substr(next);
            }
            pieces.push_back(lbl);
        } else {
            pieces.push_back(lbl);
        }
        descline("  obs:", nobs, detail, nmax, pieces[0].c_str());
        for (size_t i = 1; i < pieces.size(); ++i) {
            c_outlev = 1;
            dupblnk(48);
            out(0, pieces[i].c_str());
            newline();
        }
        descline(" vars:", k, detail, kmax, fdate.c_str());
        double size = double(width + 4) * nobs;
        if (detail) {
            descline("width:", recw, 1, wmax, "");
            descline(" size:", size, 1, double(memorysize), notes.c_str());
        } else {
            char b[64];
            out(1, " size:");
            std::snprintf(b, sizeof b, "%14s", commas(size).c_str());
            out(0, b);
            double tm = totalmemory ? double(totalmemory) : double(memorysize);
            double pct = tm > 0 ? (double(memorysize) - size) * 100 / tm : 0;
            if (pct < 0) pct = 0;
            if (pct > 99.9 && nvar > 0 && nobs > 0) pct = 99.9;
            std::snprintf(b, sizeof b, "%5.1f", pct);
            std::string p = skipblnk(b);
            out(1, " (");
            out(0, p.c_str());
            out(1, "% of memory free)");
            if (!notes.empty()) {
                dupblnk(5 - static_cast<int>(p.size()));
                out(1, notes.c_str());
            }
            newline();
        }
        if (!s_short && lnvar > 0) mydivline();
    }
    if (stopflag) return stopflag;

    std::string names;
    bool anynotes = false;
    if (!s_short && lnvar > 0) descheader(mode);
    for (int i = 0; i < lnvar; ++i) {
        int v = varlist_vr[i];
        if (v < 1) continue;
        if (wantvl) {
            if (!names.empty()) names += ' ';
            names += varlist[v - 1];
        }
        if (s_short) continue;
        if (!all && v == evar) continue;
        int number = v - (evar && !all && v > evar ? 1 : 0);
        int nt = hasnotes(varlist[v - 1]);
        anynotes = anynotes || nt;
        char lab[varlabmax + 1];
        getvarlab(v, lab);
        descrvar(mode, number, varlist[v - 1], typlist[v - 1], fmtlist[v - 1], lbllist[v - 1], lab, nt);
        if (stopflag) return stopflag;
    }
    if (wantvl) retval_set_local("varlist", names.c_str());
    if (anynotes && !typed) {
        c_outlev = 1;
        dupblnk(44);
        spout21("* indicated variables have notes");
        newline();
    }
    std::string sorted;
    for (int i = 0; srtlist[i]; ++i) {
        if (!sorted.empty()) sorted += ' ';
        sorted += varlist[srtlist[i] - 1];
    }
    if (wantvl) retval_set_local("sortlist", sorted.c_str());
    if (!typed) {
        if (!s_short && lnvar > 0) mydivline();
        out(1, "Sorted by:  ");
        c_outlev = 0;
        for (int i = 0; srtlist[i]; ++i) {
            if (i) spout21("  ");
            spout21(varlist[srtlist[i] - 1]);
        }
        newline();
        if (updata > 0) {
            out(0, "     Note:  dataset has changed since last saved");
            newline();
        }
    }
    return stopflag;
}
