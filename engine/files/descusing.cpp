// engine/files/descusing.cpp: describe ... using name, a report on a dataset file without loading it.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/files/dta.h"
#include "engine/files/dtaio.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
void out(int lev, const char* text)
{
    c_outlev = static_cast<unsigned char>(lev);
    spout21(text);
}

std::string commas(long long v)
{
    std::string s = std::to_string(v < 0 ? -v : v), r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i && (s.size() - i) % 3 == 0) r += ',';
        r += s[i];
    }
    return v < 0 ? "-" + r : r;
}

// One summary line: the title, the value right-aligned in 14 with commas, then an optional text.
void descline(const char* title, long long value, const char* text)
{
    out(1, title);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%14s", commas(value).c_str());
    out(0, buf);
    if (text && text[0]) {
        out(1, text[0] == '*' ? "                        " : "                          ");
        out(text[0] == '*' ? 1 : 0, text);
    }
    newline();
}

void hline()
{
    c_outlev = 1;
    spoutvml("{hline 79}");
    newline();
}

const char* typeword(unsigned char t, char* buf)
{
    if (t <= nx_strmax) {
        std::snprintf(buf, 16, "str%d", t);
        return buf;
    }
    // Releases up to 111 have their own codes for the numeric types.
    switch (modernvartype(t)) {
    case nx_byte: return "byte";
    case nx_int: return "int";
    case nx_long: return "long";
    case nx_float: return "float";
    default: return "double";
    }
}

void descrvar(const char* name, unsigned char type, const char* fmt, const char* vlab, const char* varlab)
{
    std::string s = "{p 0 48}";
    char buf[120], tw[16];
    if (std::strlen(name) > 15) {
        s += name;
        s += "{p_end}\n{p 0 48}{space 15}";
    } else {
        std::snprintf(buf, sizeof buf, "{bind:%-15s}", name);
        s += buf;
    }
    std::snprintf(buf, sizeof buf, "{bind: %-6s }", typeword(type, tw));
    s += buf;
    std::string f = fmt;
    if (f.size() > 11) f = f[1] == 'd' ? "%d..       " : f[1] == 't' ? f.substr(0, 3) + "..      " : f.substr(0, 9) + "..";
    std::snprintf(buf, sizeof buf, "{bind:%-11s}{space 1}", f.c_str());
    s += buf;
    if (std::strlen(vlab) > 8) {
        s += vlab;
        s += "{p_end}\n{p 0 48}{space 44}";
    } else {
        std::snprintf(buf, sizeof buf, "{bind:%-9s}", vlab);
        s += buf;
    }
    s += "{bind:  }";
    s += varlab;
    s += "{p_end}\n";
    c_outlev = 0;
    spoutvml(s.c_str());
}

int notfound(const std::string& word, const char* what, const char* fname)
{
    c_outlev = 3;
    std::string s = "{p 0 4}" + std::string(what[0] == 'n' ? "" : "variable ") + (what[0] == 'n' ? what + word : word + what) +
                    " in file " + fname + "\n{p_end}\n";
    spoutvml(s.c_str());
    return 111;
}

// Marks the variables the words name: exact names, or patterns with * ? and ~ (one match only).
int setcuse(const std::vector<std::string>& words, const dta_meta& m, std::vector<char>& mark, const char* fname)
{
    const int nv = m.h.nvar;
    mark.assign(static_cast<size_t>(nv), words.empty() ? 1 : 0);
    for (const auto& w : words) {
        if (w.find_first_of("*?~") == std::string::npos) {
            int i = 0;
            while (i < nv && w != m.names[static_cast<size_t>(i)].data()) ++i;
            if (i == nv) return notfound(w, " not found", fname);
            mark[static_cast<size_t>(i)] = 1;
            continue;
        }
        std::string p = w;
        bool one = p.find('~') != std::string::npos;
        for (auto& c : p)
            if (c == '~') c = '*';
        int found = 0;
        for (int i = 0; i < nv; ++i) {
            const char* n = m.names[static_cast<size_t>(i)].data();
            if (!matchfcn(n, static_cast<int>(std::strlen(n)), p.c_str(), static_cast<int>(p.size()))) continue;
            if (one && found) return notfound(w, " matches more than one variable", fname);
            mark[static_cast<size_t>(i)] = 1;
            ++found;
        }
        if (!found) return notfound(w, "no variables found matching ", fname);
    }
    return 0;
}
}  // namespace

int contfile()
{
    // Words before using are names or patterns, split at blanks only.
    static const char blanks[] = " ,";
    std::vector<std::string> words;
    for (char* t = gettok(blanks); std::strcmp(t, "using") != 0; t = gettok(blanks)) {
        if (t[0] == '\0' || std::strcmp(t, ",") == 0) {
            out(3, "using required");
            newline();
            return 100;
        }
        words.emplace_back(t);
    }
    if (gettokfn(filesp) != 0) {
        error(7197);
        return 198;
    }
    bool shrt = false, detail = false, wantvl = false, date = true;
    char* t = gettok(prsestd);
    if (t[0] && std::strcmp(t, ",") != 0) return error(198);
    if (t[0])
        for (t = gettok(prseopt); t[0]; t = gettok(prseopt)) {
            if (cmdcmp(t, "short", 1)) shrt = true;
            else if (cmdcmp(t, "detail", 1)) detail = true;
            else if (cmdcmp(t, "varlist", 4)) wantvl = true;
            else if (cmdcmp(t, "date", 2)) date = true;
            else if (std::strncmp(t, "no", 2) == 0 && cmdcmp(t + 2, "date", 2)) date = false;
            else {
                out(3, "option ");
                out(3, t);
                out(3, " not allowed");
                newline();
                return 198;
            }
        }
    const bool header = words.empty();
    dflttype("dta");
    int fd = nx_open(filesp, fl_readwrite);
    if (fd < 0) return -fd;
    dta_meta m;
    int rc = dta_read_meta(fd, filesp, &m, false);
    nx_close(fd);
    if (rc) return rc;
    // The estimation-sample marker is the program's, never a variable of the user's.
    dta_hide_marker(&m);
    const int nv = m.h.nvar;

    if (header) {
        newline();
        out(1, "Contains ");
        out(0, "data                                 ");
        std::string lbl = m.h.datalbl;
        while (lbl.size() > 32) {
            size_t cut = lbl.rfind(' ', 31);
            if (cut == std::string::npos || cut == 0) {
                // A word longer than the field breaks between characters.
                cut = utf8_cut(lbl, 31);
                int cols;
                if (cut == 0) cut = text_char(lbl.data(), lbl.size(), &cols);
            }
            out(0, lbl.substr(0, cut).c_str());
            newline();
            out(0, std::string(48, ' ').c_str());
            lbl = lbl.substr(cut < lbl.size() && lbl[cut] == ' ' ? cut + 1 : cut);
        }
        out(0, lbl.c_str());
        newline();
        std::string stamp = date ? m.h.timestamp : "";
        stamp.erase(0, stamp.find_first_not_of(' ') == std::string::npos ? stamp.size() : stamp.find_first_not_of(' '));
        descline("  obs:", m.h.nobs, stamp.c_str());
        descline(" vars:", nv, nullptr);
        if (detail) descline("width:", m.fwidth, nullptr);
        descline(" size:", static_cast<long long>(m.fwidth + 4) * m.h.nobs, nullptr);
    }
    std::vector<char> mark;
    if (int r = setcuse(words, m, mark, filesp)) return r;
    if (!shrt) {
        if (header) hline();
        else newline();
        out(1, "              storage  display     value");
        newline();
        out(1, "variable name   type   format      label      variable label");
        newline();
        hline();
        for (int i = 0; i < nv; ++i) {
            if (!mark[static_cast<size_t>(i)]) continue;
            const size_t k = static_cast<size_t>(i);
            descrvar(m.names[k].data(), m.ftypes[k], m.fmts[k].data(), m.lbls[k].data(), m.varlabs[k].c_str());
            search_event();
            if (stopflag) return 1;
        }
    }
    if (header) {
        if (!shrt) hline();
        out(1, "Sorted by:  ");
        c_outlev = 0;
        for (int s = 0; s < nv && m.srt[static_cast<size_t>(s)] != 0; ++s) {
            spout21(m.names[static_cast<size_t>(m.srt[static_cast<size_t>(s)] - 1)].data());
            spout21("  ");
        }
        newline();
    }
    retval_clear();
    retval_set_scalar("N", m.h.nobs);
    retval_set_scalar("k", nv);
    retval_set_scalar("width", m.fwidth);
    if (wantvl) {
        std::string all, sorted;
        for (int i = 0; i < nv; ++i) {
            if (!all.empty()) all += ' ';
            all += m.names[static_cast<size_t>(i)].data();
        }
        for (int s = 0; s < nv && m.srt[static_cast<size_t>(s)] != 0; ++s) {
            if (!sorted.empty()) sorted += ' ';
            sorted += m.names[static_cast<size_t>(m.srt[static_cast<size_t>(s)] - 1)].data();
        }
        if (all.size() >= static_cast<size_t>(macrolen) || sorted.size() >= static_cast<size_t>(macrolen)) {
            out(3, "too many variables");
            newline();
            return 103;
        }
        if (!all.empty()) retval_set_local("varlist", all.c_str());
        if (!sorted.empty()) retval_set_local("sortlist", sorted.c_str());
    }
    return 0;
}
