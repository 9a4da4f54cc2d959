// engine/files/merge.cpp: _merge, joining a dataset file to the data in memory by key
// variables (both sorted by them) or observation by observation, with a byte variable
// recording where each observation came from (1 master, 2 using, 3 both, 4 and 5 update).
// A failure or Break puts the master's observations back as they were: the values that
// update changed in place are logged and restored.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/files/mfile.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
struct merge_pass {
    mfile* mf;
    int mvar = 0;                 // the merge variable
    int M = 0;                    // master observations
    bool warned = false;          // the uniqueness warning was printed
    std::vector<char> undo;       // update: (obs, var, old bytes) of each value changed
};

char* obsrec(int j) { return xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride; }

int cmpstr(const char* a, size_t an, const char* b, size_t bn)
{
    size_t la = strnlen(a, an), lb = strnlen(b, bn);
    int c = std::memcmp(a, b, std::min(la, lb));
    if (c) return c;
    return la < lb ? -1 : la > lb ? 1 : 0;
}

// Record r (number n) against master observation i: 1 when r is greater, -1 smaller, 0 equal.
int compar(const mfile* mf, const char* r, int i, int n, int M)
{
    if (i < 1 || i > M) return 1;
    if (mf->keys.empty()) return n == i ? 0 : (i < n ? 1 : -1);
    for (size_t k = 0; k < mf->keys.size(); ++k) {
        int u = mf->keys[k], v = mf->mkeys[k];
        int c;
        if (isstrtype(typlist[v - 1])) {
            c = cmpstr(r + mf->offsets[u], mf->types[u], dtaptr(v, i), typlist[v - 1]);
        } else {
            double a = tomd(mf, u, r), b = nexum_data(v, i);
            c = a > b ? 1 : a < b ? -1 : 0;
        }
        if (c) return c > 0 ? 1 : -1;
    }
    return 0;
}

// Whether using record b comes before record a by the keys: a file's sort list its records
// do not keep.
bool using_descends(const mfile* mf, const char* a, const char* b)
{
    for (int u : mf->keys) {
        int c;
        if (isstrtype(mf->types[u])) {
            c = cmpstr(a + mf->offsets[u], mf->types[u], b + mf->offsets[u], mf->types[u]);
        } else {
            double x = tomd(mf, u, a), y = tomd(mf, u, b);
            c = x > y ? 1 : x < y ? -1 : 0;
        }
        if (c) return c > 0;
    }
    return false;
}

// Observation j has the same keys as observation j - 1.
bool notuniq(const std::vector<int>& mkeys, int j)
{
    if (j <= 1) return false;
    char a[strslot], b[strslot];
    for (int v : mkeys) {
        if (isstrtype(typlist[v - 1])) {
            if (std::strcmp(snexum_data(v, j, a), snexum_data(v, j - 1, b)) != 0) return false;
        } else if (nexum_data(v, j) != nexum_data(v, j - 1)) {
            return false;
        }
    }
    return true;
}

void keywords(const std::vector<int>& mkeys)
{
    spoutvml("{p 0 4}");
    spout21(mkeys.size() > 1 ? "variables" : "variable");
    spout21(" ");
    for (int v : mkeys) {
        spout21(varlist[v - 1]);
        newline();
    }
    spout21(mkeys.size() > 1 ? "do" : "does");
}

void uniqwarn(const std::vector<int>& mkeys, const char* where)
{
    outlev_guard lev(1);
    keywords(mkeys);
    spout21(" not uniquely identify observations in");
    newline();
    spout21(where);
    newline();
    spoutvml("{p_end}\n");
}

int uniqerr(const std::vector<int>& mkeys, bool master)
{
    outlev_guard lev(3);
    keywords(mkeys);
    spout21(" not uniquely identify observations in the");
    newline();
    spout21(master ? "master" : "using");
    spout21(" data");
    newline();
    spoutvml("{p_end}\n");
    return 459;
}

// Over observations first + 1 .. last: the warning once (chkuniq) or the failure (veruniq).
bool chkuniq(const std::vector<int>& mkeys, int first, int last, const char* where)
{
    for (int j = first + 1; j <= last; ++j)
        if (notuniq(mkeys, j)) {
            uniqwarn(mkeys, where);
            return true;
        }
    return false;
}
int veruniq(const std::vector<int>& mkeys, int first, int last, bool master)
{
    for (int j = first + 1; j <= last; ++j)
        if (notuniq(mkeys, j)) return uniqerr(mkeys, master);
    return 0;
}

bool ismissing_at(int v, int j)
{
    if (isstrtype(typlist[v - 1])) return *dtaptr(v, j) == '\0';
    return nexum_data(v, j) >= misval;
}

// update: one existing master variable against r's value; the comparison code 3, 4 or 5.
int cmpiju(merge_pass* p, const mf_move& m, int j, const char* r)
{
    const mfile* mf = p->mf;
    int v = m.mvar;
    bool mstr = isstrtype(typlist[v - 1]);
    if (mstr != isstrtype(mf->types[m.uvar])) return 3;
    bool umiss, equal;
    if (mstr) {
        const char* s = r + mf->offsets[m.uvar];
        umiss = s[0] == '\0';
        equal = cmpstr(s, mf->types[m.uvar], dtaptr(v, j), typlist[v - 1]) == 0;
    } else {
        double uv = tomd(mf, m.uvar, r);
        umiss = uv >= misval;
        equal = uv == nexum_data(v, j);
    }
    if (equal) return 3;
    bool mmiss = ismissing_at(v, j);
    if (!mmiss && umiss) return 3;
    int code = mmiss ? 4 : 5;
    if (code == 4 || mf->replace) {
        int w = bytlenc(typlist[v - 1]);
        size_t at = p->undo.size();
        p->undo.resize(at + 8 + static_cast<size_t>(w));
        std::memcpy(p->undo.data() + at, &j, 4);
        std::memcpy(p->undo.data() + at + 4, &v, 4);
        std::memcpy(p->undo.data() + at + 8, dtaptr(v, j), static_cast<size_t>(w));
        std::vector<mf_move> one{m};
        applymoves(one, j, r, mf);
    }
    return code;
}

void undo_updates(merge_pass* p)
{
    // Last change first, so that a value changed twice ends at its first old value.
    std::vector<size_t> at;
    for (size_t k = 0; k < p->undo.size();) {
        at.push_back(k);
        int v;
        std::memcpy(&v, p->undo.data() + k + 4, 4);
        k += 8 + static_cast<size_t>(bytlenc(typlist[v - 1]));
    }
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
        int j, v;
        std::memcpy(&j, p->undo.data() + *it, 4);
        std::memcpy(&v, p->undo.data() + *it + 4, 4);
        std::memcpy(dtaptr(v, j), p->undo.data() + *it + 8, static_cast<size_t>(bytlenc(typlist[v - 1])));
    }
}

// Combines record r into observation j and stores the code.
void appnd(merge_pass* p, int j, const char* r)
{
    const mfile* mf = p->mf;
    applymoves(mf->newmoves, j, r, mf);
    int code = 3;
    if (mf->update)
        for (const mf_move& m : mf->oldmoves) code = std::max(code, cmpiju(p, m, j, r));
    bstore(p->mvar, j, code);
}

// A repeated using key: 459 with uniqusing, else the warning once.
int repeated(merge_pass* p)
{
    if (p->mf->keys.empty()) return 0;
    if (p->mf->uniqusing) return uniqerr(p->mf->mkeys, false);
    if (!p->warned) uniqwarn(p->mf->mkeys, p->mf->fname.c_str());
    p->warned = true;
    return 0;
}

// r matches nothing at observation i (or the master is used up): a new observation.
int newobs(merge_pass* p, int i, const char* r, int rn)
{
    mfile* mf = p->mf;
    int prev = std::min(i - 1, p->M);
    if (prev >= 1 && compar(mf, r, prev, rn, p->M) == 0) {
        if (int rc = repeated(p)) return rc;
        if (int rc = bump()) return rc;
        std::memcpy(obsrec(nobs), obsrec(prev), static_cast<size_t>(mf->mwidth));
        appnd(p, nobs, r);
        return 0;
    }
    if (!mf->keep) return 0;
    if (int rc = bump()) return rc;
    addobs(mf, nobs, r);
    bstore(p->mvar, nobs, 2);
    return 0;
}

int merwrk_u(merge_pass* p)
{
    mfile* mf = p->mf;
    const int M = p->M;
    std::vector<char> rbuf(static_cast<size_t>(mf->width) + 1), sbuf(rbuf.size()), pbuf(rbuf.size());
    int rc = 0;
    int rn = 1, i = 1;
    // Master observations no using record reached come from the master only: all of them
    // when the using file has no observations.
    auto master_only = [&]() {
        for (int j = i; j <= M; ++j)
            if (bdata(p->mvar, j) == 0) bstore(p->mvar, j, 1);
    };
    const char* g = getrec(mf, &rc);
    if (!g) {
        if (rc) return rc;
        master_only();
        return 0;
    }
    std::memcpy(rbuf.data(), g, static_cast<size_t>(mf->width));
    bool haveprev = false;
    int polled = 0;
    for (;;) {
        if (++polled == 4096) {
            polled = 0;
            if (poll_break_n(4096)) return 1;
        }
        const char* r = rbuf.data();
        bool nextread = false;   // s was read into sbuf and is the next record
        if (i <= M) {
            int c = compar(mf, r, i, rn, M);
            if (c > 0) {
                if (bdata(p->mvar, i) == 0) bstore(p->mvar, i, 1);
                ++i;
                continue;
            }
            if (c == 0) {
                if (haveprev && compar(mf, pbuf.data(), i, rn - 1, M) == 0)
                    if (int e = repeated(p)) return e;
                appnd(p, i, r);
                bool advanced = false;
                if (mf->unobs - rn >= 2) {
                    g = getrec(mf, &rc);
                    if (!g) return rc;
                    std::memcpy(sbuf.data(), g, static_cast<size_t>(mf->width));
                    nextread = true;
                    if (compar(mf, sbuf.data(), i, rn + 1, M) == 0)
                        if (int e = repeated(p)) return e;
                    if (compar(mf, sbuf.data(), i + 1, rn + 1, M) == 0) advanced = true;
                }
                if (!advanced)
                    for (int k = i + 1; k <= M && compar(mf, r, k, rn, M) == 0; ++k) appnd(p, k, r);
                ++i;
            } else {
                if (int e = newobs(p, i, r, rn)) return e;
            }
        } else {
            if (int e = newobs(p, M + 1, r, rn)) return e;
        }
        // The next record becomes r.
        std::swap(pbuf, rbuf);
        haveprev = true;
        if (nextread) {
            std::swap(rbuf, sbuf);
        } else {
            g = getrec(mf, &rc);
            if (!g) break;
            std::memcpy(rbuf.data(), g, static_cast<size_t>(mf->width));
        }
        // Records out of the order their file claims cannot be matched: the master goes back.
        if (using_descends(mf, pbuf.data(), rbuf.data())) {
            {
                outlev_guard lev(3);
                spout21("using data ");
            }
            return error(5);
        }
        ++rn;
    }
    if (rc) return rc;
    master_only();
    return 0;
}

}  // namespace

int merge_u(mfile* mf, const char* keeplist, const std::vector<int>& mkeys, const char* mname, bool labels,
            bool notes)
{
    mf->labels = labels;
    auto fail = [&](int rc) {
        mf_close(mf);
        charspostproc(1, 0);
        for (int v = mf->mnvar + 1; v <= nvar; ++v) varlab_drop(varlist[v - 1]);
        if (mf->mnvar) nvar = mf->mnvar;
        return rc;
    };
    if (int rc = mersetup(mf, keeplist, mkeys)) return fail(rc);
    // The merge variable comes after every other.
    unsigned char sf = sysflag;
    sysflag = 1;
    int rc = addvar(mname, nx_byte);
    sysflag = sf;
    if (rc) return fail(rc);
    mf_buildmiss(mf);
    merge_pass p;
    p.mf = mf;
    p.mvar = nvar;
    p.M = nobs;
    for (int j = 1; j <= nobs; ++j) bstore(p.mvar, j, 0);
    const int nobs0 = nobs;
    rc = merwrk_u(&p);
    if (rc == 0 && stopflag) rc = 1;
    if (rc == 0 && !mf->keys.empty()) {
        if (mf->uniqusing) rc = veruniq(mf->mkeys, nobs0, nobs, false);
        else if (!p.warned) chkuniq(mf->mkeys, nobs0, nobs, mf->fname.c_str());
    }
    if (rc) {
        undo_updates(&p);
        nobs = nobs0;
        return fail(rc);
    }
    mf_finish(mf, nobs0, labels, notes);
    return 0;
}

int merge()
{
    vable = 0;
    ifable = 3;
    oable = 3;
    uable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    std::vector<int> mkeys;
    if (vrange)
        for (int k = 0; k < lnvar; ++k) mkeys.push_back(varlist_vr[k]);
    std::vector<char> keep(static_cast<size_t>(macrolen), '\0');
    findargasis("keep", 4, keep.data(), macrolen);
    char mname[40] = "_merge";
    char given[40];
    findargn("_merge", 2, given, sizeof given, 1);
    if (given[0]) std::snprintf(mname, sizeof mname, "%s", given);
    bool update = findopt("update", 6, 0) != 0;
    bool replace = update && findopt("replace", 7, 0) != 0;
    bool keepobs = findopt("keep", 1, 1) != 0;
    bool labels = findopt("label", 1, 1) != 0;
    bool notes = findopt("notes", 4, 1) != 0;
    bool unique = findopt("unique", 4, 0) != 0;
    bool uniqmaster = findopt("uniqmaster", 5, 0) != 0 || unique;
    bool uniqusing = findopt("uniqusing", 6, 0) != 0 || unique;
    bool msginit = findopt("msginit", 7, 0) != 0;
    if (int rc = chkopt()) return rc;
    if (int v = nexum_findvar(mname, 0, 1); v < 0) return -v;
    if (nvar == 0) return error(3);
    if (!mkeys.empty()) {
        for (size_t k = 0; k < mkeys.size(); ++k)
            if (srtlist[k] != mkeys[k]) {
                {
                    outlev_guard lev(3);
                    spout21("master data ");
                }
                return error(5);
            }
        if (uniqmaster) {
            if (int rc = veruniq(mkeys, 1, nobs, true)) return rc;
        } else if (msginit) {
            chkuniq(mkeys, 1, nobs, "the master data");
        }
    }
    dflttype("dta");
    mfile mf;
    mf.fname = filesp;
    int fd = nx_open(filesp, fl_readwrite);
    if (fd < 0) return -fd;
    mf.fd = fd;
    mf.update = update;
    mf.replace = replace;
    mf.keep = keepobs;
    mf.uniqmaster = uniqmaster && !mkeys.empty();
    mf.uniqusing = uniqusing && !mkeys.empty();
    return merge_u(&mf, keep.data(), mkeys, mname, labels, notes);
}
