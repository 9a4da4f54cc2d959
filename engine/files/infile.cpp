// engine/files/infile.cpp: infile in free format. Values separated by blanks, tabs, commas or
// line ends fill the new variables one observation after another, or with byvariable() one
// variable after another. The first comma met switches the file to comma mode, where line
// ends and commas delimit values and two delimiters in a row give an empty value.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/files/textio.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

constexpr int value_cap = 245;   // characters of a value, the quote marker included

struct scanner {
    block_reader rd;
    bool cmode = false;
};

struct value {
    std::string text;   // without the quote marker
    bool quoted = false;
};

// Blanks and tabs are passed over, line ends too unless they stop (comma mode).
int nonwhit(scanner& s)
{
    for (;;) {
        int c = s.rd.get();
        if (c == ' ' || c == '\t') continue;
        if (c == '\n' && !s.cmode) continue;
        return c;
    }
}

// Consumes the separator after a value; c is the character that ended it.
void reset(scanner& s, int c)
{
    while (c == ' ' || c == '\t') c = s.rd.get();
    if (s.cmode) {
        if (c == ',' || c == '\n') return;
    } else if (c == ',') {
        s.cmode = true;
        return;
    }
    s.rd.unget(c);
}

// One value: 0, or eof_char at the end of the file.
int infile0(scanner& s, value& v)
{
    v.text.clear();
    v.quoted = false;
    int c = nonwhit(s);
    if (c == eof_char) return eof_char;
    if (c == ',') {
        s.cmode = true;
        return 0;
    }
    if (c == '\n') return 0;
    size_t cap = value_cap;
    bool dropped = false;
    int end;
    if (c == '"' || c == '\'') {
        v.quoted = true;
        cap = value_cap - 1;
        const int q = c;
        for (;;) {
            c = s.rd.get();
            if (c == q || c == '\n' || c == eof_char) break;
            if (v.text.size() < cap) v.text += static_cast<char>(c);
            else dropped = true;
        }
        end = ' ';
    } else {
        v.text += static_cast<char>(c);
        for (;;) {
            // The common case runs over the block without a call per character.
            if (!s.rd.pending()) {
                const unsigned char* p = s.rd.cur();
                const unsigned char* e = s.rd.end();
                const unsigned char* b = p;
                while (p < e && *p != ' ' && *p != ',' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
                size_t room = cap > v.text.size() ? cap - v.text.size() : 0;
                size_t take = static_cast<size_t>(p - b);
                if (take > room) {
                    dropped = true;
                    take = room;
                }
                v.text.append(reinterpret_cast<const char*>(b), take);
                s.rd.advance(p);
                if (p < e) {
                    c = s.rd.get();
                    break;
                }
            }
            c = s.rd.get();
            if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == eof_char) break;
            if (v.text.size() < cap) v.text += static_cast<char>(c);
            else dropped = true;
        }
        end = c;
    }
    if (dropped) {
        v.text.resize(utf8_trim_cut(v.text.data(), v.text.size()));
        outlev_guard lev(1);
        spoutvml("{bf:Data over 244 characters truncated}\n");
    }
    reset(s, end);
    return 0;
}

struct infile_job {
    scanner sc;
    std::vector<const value_label_table*> labs;   // per varlist element
    bool automatic = false;
    int byvar = 0;
    std::string fname;          // the file, for the message of a failed read
};

int store_value(infile_job& jb, int k, const value& val, int obs)
{
    int v = varlist_vr[k];
    if (v < 0) return 0;
    if (isstrtype(typlist[v - 1])) {
        sstore(v, obs, val.text.c_str());
        return 0;
    }
    double x;
    if (val.text.empty()) x = misval;
    // The plain decimal first, as text_number tries it, without measuring the text again.
    else if (!fast_decimal(val.text.data(), val.text.size(), &x))
        text_number(val.text.c_str(), v, &jb.labs[k], jb.automatic, obs, &x);
    store(v, obs, x);
    return 0;
}

void eofnote()
{
    outlev_guard lev(1);
    spout21("(eof not at end of obs)");
    newline();
}

// Closes the file and finishes the dataset; returns the Break flag, or 692 after its message
// when a read failed (what was read before stays, but the file did not end there).
int endmsg(infile_job& jb)
{
    const bool failed = jb.sc.rd.ioerror();
    nx_close(jb.sc.rd.fd());
    jb.sc.rd.attach(-1);
    if (nobs > 0) {
        bump_updata();
    } else {
        nvar = nobs = 0;
        updata = 0;
        newdata = 1;
    }
    srtlist[0] = 0;
    char b[64];
    std::snprintf(b, sizeof b, "(%d observations read)", nobs);
    outlev_guard lev(1);
    spout21(b);
    newline();
    if (failed && !stopflag) return fierr(692, jb.fname.c_str());
    return stopflag ? 1 : 0;
}

// One observation after another.
int infile1(infile_job& jb)
{
    value val;
    int rc = 0;
    int i = 1;
    for (int j = 1;; ++j) {
        if (orange && j > nobs2) break;
        if (orange && j < nobs1) {
            bool stop = false;
            for (int k = 0; k < lnvar && !stop; ++k)
                stop = poll_break() || infile0(jb.sc, val) == eof_char;
            if (stop) break;
            continue;
        }
        if (i >= maxobs - 1) {
            rc = repartobs(1);
            if (rc) {
                error(rc);
                break;
            }
        }
        int k = 0;
        for (; k < lnvar; ++k) {
            if (poll_break() || infile0(jb.sc, val) == eof_char) break;
            store_value(jb, k, val, i);
        }
        if (k < lnvar) {
            if (k == 0) break;
            eofnote();
            for (int m = k; m < lnvar; ++m)
                if (varlist_vr[m] > 0) set_missing_value(varlist_vr[m], i);
        }
        nobs = i;
        if (ifclause && !selobs(i)) nobs = i - 1;
        else ++i;
        if (k < lnvar) break;
    }
    int brk = endmsg(jb);
    return rc ? rc : brk;
}

// One variable after another, jb.byvar observations.
int infile2(infile_job& jb)
{
    const int n = jb.byvar;
    nobs = n;
    for (int v = 1; v <= nvar; ++v)
        for (int j = 1; j <= n; ++j) set_missing_value(v, j);
    int lo = orange ? nobs1 : 1, hi = orange ? nobs2 : n;
    int most = 0;
    value val;
    bool stop = false;
    for (int k = 0; k < lnvar && !stop; ++k) {
        int stored = 0;
        for (int p = 1; p <= n; ++p) {
            if (poll_break() || infile0(jb.sc, val) == eof_char) {
                eofnote();
                stop = true;
                break;
            }
            if (!val.quoted && !val.text.empty() && val.text[0] == ';') break;
            if (p >= lo && p <= hi && varlist_vr[k] > 0) store_value(jb, k, val, ++stored);
        }
        if (stored > most) most = stored;
    }
    nobs = most;
    return endmsg(jb);
}

int infile_u(infile_job& jb)
{
    jb.labs.assign(static_cast<size_t>(lnvar), nullptr);
    for (int k = 0; k < lnvar; ++k) {
        int v = varlist_vr[k];
        if (v > 0 && lbllist[v - 1][0]) jb.labs[k] = vlfind(lbllist[v - 1]);
    }
    dflttype("raw");
    int fd = nx_open(filesp, 0);
    if (fd < 0) {
        nvar = 0;
        return -fd;
    }
    jb.sc.rd.attach(fd);
    jb.fname = filesp;
    jb.sc.cmode = false;
    int rc = jb.byvar > 0 ? infile2(jb) : infile1(jb);
    i_nvar = nvar;
    if (updata != 0 && jb.automatic) fixfmts(1, nvar);
    return rc;
}

}  // namespace

void set_missing_value(int v, int j)
{
    if (isstrtype(typlist[v - 1])) sstore(v, j, "");
    else store(v, j, misval);
}

int infile()
{
    if (int rc = optionallyclear_using("raw", "dct")) return rc;
    if (nvar > 0 || nobs > 0) return error(18);
    tok_position start;
    stattok(&start);
    if (std::strcmp(gettok(prsestd), "using") == 0) {
        int rc = infile3();
        i_nvar = nvar;
        return rc;
    }
    resettok(&start);
    vexists = 0;
    vable = 1;
    uable = 1;
    oable = 2;
    ifable = 0;
    allowskip = 1;
    opable = 0;
    wgtable = 3;
    if (int rc = parse()) return rc;
    infile_job jb;
    jb.automatic = findopt("automatic", 1, 0) != 0;
    double by = 0;
    bool hasby = findoptv("byvariable", 1, &by, 1, 0) == 1;
    findopt("clear", 5, 0);
    if (hasby) {
        int most = reparmaxobs() - 1;
        if (by != static_cast<int>(by) || by < 1 || by > most) {
            if (int rc = chkrange("byvariable()", by < 1 ? 0 : most + 1, 1, most)) return rc;
        }
        jb.byvar = static_cast<int>(by);
        if (jb.byvar > maxobs - 1) {
            if (int rc = repartobs(static_cast<int64_t>(jb.byvar) - maxobs + 1)) return error(rc);
        }
        if (ifclause) return notalow("if");
    }
    if (int rc = chkopt()) return rc;
    if (nvar == 0) return error(102);
    return infile_u(jb);
}
