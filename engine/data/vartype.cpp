// engine/data/vartype.cpp: changing a variable's storage type, moving variables, and compress.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

int mvvar(int a, int b, int fixvarlist)
{
    if (a == b) return 0;
    if (nobs >= maxobs && repartobs(static_cast<int64_t>(nobs) + 1) != 0) return 1;
    int lo = std::min(a, b), hi = std::max(a, b);
    int start = mapi[lo - 1];
    int end = mapi[hi - 1] + bytlenc(typlist[hi - 1]);
    int wa = bytlenc(typlist[a - 1]);
    for (int j = 1; j <= nobs; ++j) {
        char* r = dtaptr(1, j) - mapi[0] + start;
        // a's bytes go to the far end of the range (a < b) or to its front (a > b).
        if (a < b) std::rotate(r, r + wa, r + (end - start));
        else std::rotate(r, r + (end - start) - wa, r + (end - start));
    }
    char name[33], lbl[33], fmt[49];
    unsigned char type = typlist[a - 1];
    std::memcpy(name, varlist[a - 1], 33);
    std::memcpy(lbl, lbllist[a - 1], 33);
    std::memcpy(fmt, fmtlist[a - 1], 49);
    int step = a < b ? 1 : -1;
    for (int v = a; v != b; v += step) {
        std::memcpy(varlist[v - 1], varlist[v + step - 1], 33);
        std::memcpy(lbllist[v - 1], lbllist[v + step - 1], 33);
        std::memcpy(fmtlist[v - 1], fmtlist[v + step - 1], 49);
        typlist[v - 1] = typlist[v + step - 1];
    }
    std::memcpy(varlist[b - 1], name, 33);
    std::memcpy(lbllist[b - 1], lbl, 33);
    std::memcpy(fmtlist[b - 1], fmt, 49);
    typlist[b - 1] = type;
    setmap();
    auto renum = [&](int v) {
        if (v == a) return b;
        if (v >= lo && v <= hi) return v - step;
        return v;
    };
    for (int k = 0; srtlist[k]; ++k) srtlist[k] = static_cast<int16_t>(renum(srtlist[k]));
    if (fixvarlist) {
        for (int k = 0; k < lnvar; ++k) {
            if (varlist_vr[k] > 0) varlist_vr[k] = renum(varlist_vr[k]);
            if (varlist_rcp[k].var > 0) varlist_rcp[k].var = renum(varlist_rcp[k].var);
        }
    }
    newdata = 1;
    return 0;
}

int mvesvartoend()
{
    int e = sysfindvar("(e)");
    if (!e) return nvar;
    // Without room to move it, the marker stays where it is and is counted with the others.
    if (mvvar(e, nvar, 0)) return nvar;
    return nvar - 1;
}

void tmsg(const char* name, int from, int to)
{
    outlev_guard lev(1);
    spout21(name);
    spout21(" was ");
    c_outlev = 2;
    spout21(exvtype(from));
    c_outlev = 1;
    spout21(" now ");
    c_outlev = 2;
    spout21(exvtype(to));
    newline();
}

int c_addvar(int var, const char* name, int type)
{
    char label[81] = "";
    getvarlab(var, label);
    std::string nm(name);
    unsigned char sf = sysflag;
    sysflag = 1;
    int rc = addvar(nm.c_str(), type);
    sysflag = sf;
    if (label[0]) putvarlab(var, label);
    if (rc) return rc;
    if (nobs >= maxobs) {
        if (int r2 = repartobs(static_cast<int64_t>(nobs) + 1)) {
            --nvar;
            return error(r2);
        }
    }
    return 0;
}

void c_vdrop(int var)
{
    int nv = nvar;
    std::memcpy(lbllist[nv - 1], lbllist[var - 1], 33);
    if (isstrtype(typlist[nv - 1])) {
        char dflt[49];
        dfltfmt(typlist[nv - 1], dflt);
        bool left = fmtlist[var - 1][1] == '-';
        int w = std::atoi(dflt + 1);
        std::snprintf(fmtlist[nv - 1], 49, "%%%s%ds", left ? "-" : "", w);
    } else {
        std::memcpy(fmtlist[nv - 1], fmtlist[var - 1], 49);
    }
    for (int k = 0; srtlist[k]; ++k)
        if (srtlist[k] == var) srtlist[k] = static_cast<int16_t>(nv);
    for (int k = 0; srtlist[k]; ++k)
        if (srtlist[k] > var) --srtlist[k];
    ++nobs;
    for (int v = 1; v <= nvar; ++v) {
        if (isstrtype(typlist[v - 1])) sstore(v, nobs, v == var ? "1" : "0");
        else store(v, nobs, v == var ? 1 : 0);
    }
    remvar();
}

// Copies variable var into the new last variable, polling for Break; 1 after a Break.
static int copyvalues(int var, int n)
{
    int nv = nvar;
    if (isstrtype(typlist[var - 1])) {
        char buf[strslot];
        for (int j = 1; j <= n; ++j) {
            if (poll_break()) return 1;
            sstore(nv, j, snexum_data(var, j, buf));
        }
        return 0;
    }
    var_cursor src = varcursor(var), dst = varcursor(nv);
    for (int j = 1; j <= n; ++j) {
        if (poll_break()) return 1;
        nxput(dst.type, dst.at(j), nxget(src.type, src.at(j)));
    }
    return stopflag ? 1 : 0;
}

int change_vartype(int var, int newtype, int n)
{
    if (typlist[var - 1] == newtype) return 0;
    std::string name(varlist[var - 1]);
    if (int rc = c_addvar(var, name.c_str(), newtype)) return rc;
    if (int rc = copyvalues(var, n)) {
        --nvar;
        return rc;
    }
    c_vdrop(var);
    mvvar(nvar, var, 0);
    return 0;
}

namespace {

// One run of bytes of a record in its old and its new layout: a run of unchanged variables
// is copied whole; a changed variable is converted.
struct segment {
    int from, to, len;            // offsets, and the byte count of a copied run
    unsigned char ftype, ttype;   // both 0 for a copied run
};

std::vector<segment> plansegments(const std::vector<unsigned char>& ft, const std::vector<unsigned char>& tt)
{
    std::vector<segment> segs;
    int fo = 0, to = 0;
    for (size_t v = 0; v < ft.size(); ++v) {
        int fw = bytlenc(ft[v]), tw = bytlenc(tt[v]);
        if (ft[v] == tt[v]) {
            if (!segs.empty() && segs.back().ftype == 0 && segs.back().from + segs.back().len == fo &&
                segs.back().to + segs.back().len == to)
                segs.back().len += fw;
            else
                segs.push_back(segment{fo, to, fw, 0, 0});
        } else {
            segs.push_back(segment{fo, to, 0, ft[v], tt[v]});
        }
        fo += fw;
        to += tw;
    }
    return segs;
}

// Rewrites one record from the old layout (copied into buf) to the new one in place.
inline void convertrecord(const char* buf, char* rec, const std::vector<segment>& segs)
{
    for (const segment& s : segs) {
        if (s.ftype == 0) {
            std::memcpy(rec + s.to, buf + s.from, s.len);
        } else if (isstrtype(s.ftype)) {
            // A strN value ends at its first NUL or at N; a wider slot is padded with NULs.
            int n = std::min<int>(s.ftype, s.ttype);
            std::memcpy(rec + s.to, buf + s.from, n);
            if (s.ttype > n) std::memset(rec + s.to + n, 0, s.ttype - n);
        } else {
            nxput(s.ttype, rec + s.to, nxget(s.ftype, buf + s.from));
        }
    }
}

// Converts the records of observations 1..n (in place) between the layouts.
void convertrecords(int lo, int hi, const std::vector<segment>& segs, std::vector<char>& buf, size_t width)
{
    for (int j = lo; j <= hi; ++j) {
        char* rec = xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride;
        std::memcpy(buf.data(), rec, width);
        convertrecord(buf.data(), rec, segs);
    }
}

}  // namespace

int change_vartypes(const std::vector<int>& vars, const std::vector<int>& newtypes)
{
    std::vector<unsigned char> ft(typlist, typlist + nvar), tt(ft);
    for (size_t k = 0; k < vars.size(); ++k) {
        int t = newtypes[k];
        if (isstrtype(typlist[vars[k] - 1]) != isstrtype(t)) return error(109);
        tt[vars[k] - 1] = static_cast<unsigned char>(t);
    }
    if (ft == tt) return 0;
    int64_t fw = 0, tw = 0;
    for (int v = 0; v < nvar; ++v) {
        fw += bytlenc(ft[v]);
        tw += bytlenc(tt[v]);
    }
    // A wider record needs room first; a repartition moves records but not their contents.
    if (tw > syslrecl) {
        if (int rc = repart(tw - syslrecl, 0)) return error(rc);
    }
    fitstride(std::max(fw, tw));
    std::vector<segment> fwd = plansegments(ft, tt), back = plansegments(tt, ft);
    std::vector<char> buf(static_cast<size_t>(std::max(fw, tw)));
    // One pass over the records for every variable; a Break turns back the records done.
    const int chunk = 4096;
    for (int lo = 1; lo <= nobs; lo += chunk) {
        int hi = static_cast<int>(std::min<int64_t>(nobs, static_cast<int64_t>(lo) + chunk - 1));
        if (poll_break_n(hi - lo + 1)) {
            convertrecords(1, lo - 1, back, buf, static_cast<size_t>(tw));
            return 1;
        }
        convertrecords(lo, hi, fwd, buf, static_cast<size_t>(fw));
    }
    for (size_t k = 0; k < vars.size(); ++k) {
        int v = vars[k];
        int old = ft[v - 1], t = tt[v - 1];
        if (old == t) continue;
        typlist[v - 1] = static_cast<unsigned char>(t);
        if (isstrtype(t)) {
            // A string's display width follows its new length; the justification stays.
            char dflt[49];
            dfltfmt(t, dflt);
            bool left = fmtlist[v - 1][1] == '-';
            int w = std::atoi(dflt + 1);
            std::snprintf(fmtlist[v - 1], 49, "%%%s%ds", left ? "-" : "", w);
        }
        s_updata(v);
    }
    setmap();
    newdata = 1;
    return 0;
}

// The smallest numeric type holding every value of v, or v's own type.
static int numtype(int v, int* rc)
{
    int old = typlist[v - 1];
    int cand = nx_byte;
    var_cursor c = varcursor(v);
    for (int j = 1; j <= nobs; ++j) {
        if (poll_break()) {
            *rc = 1;
            return old;
        }
        double x = nxget(c.type, c.at(j));
        if (x >= misval) continue;
        // The range first: converting a value beyond int64_t (or a NaN) is undefined.
        if (!(x >= -2147483647.0 && x <= 2147483620.0) || x != std::trunc(x)) return old;
        if (cand == nx_byte && (x < -127 || x > 100)) {
            if (old == nx_int) return old;
            cand = nx_int;
        }
        if (cand == nx_int && (x < -32767 || x > 32740)) {
            if (old == nx_long || old == nx_float) return old;
            cand = nx_long;
        }
    }
    if (stopflag) *rc = 1;
    return cand;
}

// The shortest string type holding every value of v, or v's own type.
static int strtype(int v, int* rc)
{
    int old = typlist[v - 1];
    if (old == 1) return old;
    size_t longest = 0;
    char buf[strslot];
    for (int j = 1; j <= nobs; ++j) {
        if (poll_break()) {
            *rc = 1;
            return old;
        }
        size_t len = std::strlen(snexum_data(v, j, buf));
        if (len >= static_cast<size_t>(old)) return old;
        longest = std::max(longest, len);
    }
    return std::max<int>(1, static_cast<int>(longest));
}

int compress()
{
    vable = 0;
    ifable = 3;
    oable = 3;
    if (int rc = parse()) return rc;
    if (nvar == 0) return error(3);
    if (nobs == 0) return 0;
    if (static_cast<int64_t>(lnvar) * 33 >= macrolen) return 9802;
    std::vector<int> vars;
    for (int k = 0; k < lnvar; ++k) vars.push_back(varlist_vr[k]);
    // Every new type is decided first, in the order the messages come out (int, long and
    // float; then double; then strings); then all change in one pass over the records.
    std::vector<int> cvars, ctypes, olds;
    std::vector<char> chosen(static_cast<size_t>(nvar) + 1, 0);
    for (int pass = 0; pass < 3; ++pass) {
        for (int v : vars) {
            int t = typlist[v - 1];
            if (chosen[v]) continue;   // named twice
            int rc = 0, nt = t;
            if (pass == 0 && (t == nx_int || t == nx_long || t == nx_float)) nt = numtype(v, &rc);
            else if (pass == 1 && t == nx_double) nt = numtype(v, &rc);
            else if (pass == 2 && isstrtype(t)) nt = strtype(v, &rc);
            if (rc) return rc;
            if (nt != t) {
                chosen[v] = 1;
                cvars.push_back(v);
                ctypes.push_back(nt);
                olds.push_back(t);
            }
        }
    }
    if (cvars.empty()) return 0;
    if (int rc = change_vartypes(cvars, ctypes)) return rc;
    for (size_t k = 0; k < cvars.size(); ++k) tmsg(varlist[cvars[k] - 1], olds[k], ctypes[k]);
    return 0;
}
