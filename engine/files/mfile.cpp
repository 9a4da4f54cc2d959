// engine/files/mfile.cpp: the using dataset of append and _merge. The file goes through the
// checked reader (every section but the data is read and checked against the file's size
// before anything in memory changes); then its variables are matched to the master's by
// name, absent ones added and narrower ones promoted, all in one pass over the records, and
// the data are read in large blocks and moved into master records by a precomputed plan.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/data/data.h"
#include "engine/files/dta.h"
#include "engine/files/dtaio.h"
#include "engine/files/files.h"
#include "engine/files/mfile.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// The data layer's "x was T now U" line (its definition sits beside change_vartype).
void tmsg(const char* name, int from, int to);

namespace {
constexpr int read_block_bytes = 1 << 20;

bool isnum(int t) { return t > nx_strmax; }

// 1 fits, 0 needs promotion, 2 string against numeric (types modern).
int willfit(int mt, int ut)
{
    if (isstrtype(mt) != isstrtype(ut)) return 2;
    if (isstrtype(mt)) return mt >= ut ? 1 : 0;
    if (mt == ut || mt == nx_double) return 1;
    if (mt == nx_int && ut == nx_byte) return 1;
    if ((mt == nx_long || mt == nx_float) && (ut == nx_byte || ut == nx_int)) return 1;
    return 0;
}

int promoted(int mt, int ut)
{
    if (mt == nx_long || mt == nx_float) return nx_double;
    return ut;
}

// lost: the using values that cannot be kept, or -1 when that is not known here.
void cmpvtyp_note(const char* name, int ut, int mt, int64_t lost)
{
    outlev_guard lev(1);
    // One piece, so that a wrapped note never leaves its ")" alone on the next line.
    std::string n = std::string("(note: ") + name + " is " + exvtype(ut) + " in using data but will be " + exvtype(mt) + " now";
    if (lost >= 0 && isstrtype(ut) != isstrtype(mt)) n += "; " + std::to_string(lost) + (lost == 1 ? " value" : " values") + " made missing";
    n += ")";
    spout21(n.c_str());
    newline();
}

// Reads the next block; false after the message of a read failure.
bool readblock(mfile* mf, int* rc)
{
    int n = std::min(mf->blockrecs, mf->unobs - mf->recsread);
    int64_t want = static_cast<int64_t>(n) * mf->width;
    if (n <= 0 || lnexum_read(mf->fd, mf->block.data(), want) != want) {
        *rc = fierr(692, mf->fname.c_str());
        return false;
    }
    if (mf->swap) {
        for (int r = 0; r < n; ++r) {
            char* rec = mf->block.data() + static_cast<size_t>(r) * mf->width;
            for (int u = 0; u < mf->unvar; ++u) {
                int w = bytlenc(mf->types[u]);
                if (isnum(mf->types[u]) && w > 1) revbytes(rec + mf->offsets[u], w);
            }
        }
    }
    mf->recsread += n;
    mf->inblock = n;
    mf->nextinblock = 0;
    return true;
}

// Decides the modern type each old-coded integer variable needs by looking at its values.
int scan_old_types(mfile* mf, std::vector<unsigned char>* need)
{
    std::vector<int> ints;
    for (int u = 0; u < mf->unvar; ++u) {
        unsigned char t = mf->types[u];
        (*need)[u] = static_cast<unsigned char>(modernvartype(t));
        if (mf->target[u] && t >= nx_obyte && t <= nx_olong) ints.push_back(u);
    }
    if (ints.empty() || mf->unobs == 0) return 0;
    std::vector<double> lo(mf->unvar, 0), hi(mf->unvar, 0);
    int rc = 0;
    for (const char* rec; (rec = getrec(mf, &rc));)
        for (int u : ints) {
            double v = nxget(mf->types[u], rec + mf->offsets[u]);
            if (v >= misval) continue;
            lo[u] = std::min(lo[u], v);
            hi[u] = std::max(hi[u], v);
        }
    if (rc) return rc;
    for (int u : ints) {
        (*need)[u] = dta_widen_for_range((*need)[u], lo[u], hi[u]);
    }
    // Back to the first record.
    if (::lseek(mf->fd, mf->meta.dataoff, SEEK_SET) != mf->meta.dataoff) return fierr(692, mf->fname.c_str());
    mf->recsread = mf->inblock = mf->nextinblock = 0;
    return 0;
}

// The values of each using variable in us that are neither missing nor empty (those the
// change of kind makes missing), into lost; then back to the first record. 0 or a read's code.
int count_made_missing(mfile* mf, const std::vector<int>& us, std::vector<int64_t>* lost)
{
    lost->assign(mf->unvar, 0);
    if (us.empty() || mf->unobs == 0) return 0;
    int rc = 0;
    for (const char* rec; (rec = getrec(mf, &rc));)
        for (int u : us) {
            const char* at = rec + mf->offsets[u];
            const bool kept = isstrtype(mf->types[u]) ? at[0] != '\0' : nxget(mf->types[u], at) < misval;
            (*lost)[u] += kept;
        }
    if (rc) return rc;
    if (::lseek(mf->fd, mf->meta.dataoff, SEEK_SET) != mf->meta.dataoff) return fierr(692, mf->fname.c_str());
    mf->recsread = mf->inblock = mf->nextinblock = 0;
    return 0;
}

// keep(): marks the using variables to take; 0 or 111 after its message.
int set_keeplist(mfile* mf, const char* keeplist)
{
    if (!keeplist || !keeplist[0]) {
        std::fill(mf->target.begin(), mf->target.end(), 1);
        return 0;
    }
    std::string text(keeplist);
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t e = text.find(' ', i);
        if (e == std::string::npos) e = text.size();
        std::string w = text.substr(i, e - i);
        i = e;
        if (w.empty()) continue;
        if (w.find_first_of("*?~") == std::string::npos) {
            int hit = -1;
            for (int u = 0; u < mf->unvar && hit < 0; ++u)
                if (w == mf->meta.names[u].data()) hit = u;
            if (hit < 0) {
                errline(0, {"variable ", w.c_str(), " not found in using dataset"});
                return 111;
            }
            mf->target[hit] = 1;
            continue;
        }
        bool tilde = w.find('~') != std::string::npos;
        std::string pat = w;
        std::replace(pat.begin(), pat.end(), '~', '*');
        int found = 0;
        for (int u = 0; u < mf->unvar; ++u) {
            const char* nm = mf->meta.names[u].data();
            if (!wildmatch(pat.c_str(), static_cast<int>(pat.size()), nm, static_cast<int>(std::strlen(nm)))) continue;
            if (tilde && found) {
                errline(0, {w.c_str(), " matches more than one using variable"});
                return 111;
            }
            ++found;
            mf->target[u] = 1;
        }
        if (!found) {
            errline(0, {"no using variables found matching ", w.c_str()});
            return 111;
        }
    }
    return 0;
}

// The keys: present in the using file, its sort order, same kind. 0 or a code after its message.
int set_keys(mfile* mf, const std::vector<int>& mkeys)
{
    mf->mkeys = mkeys;
    mf->keys.clear();
    for (int mk : mkeys) {
        const char* name = varlist[mk - 1];
        int hit = -1;
        for (int u = 0; u < mf->unvar && hit < 0; ++u)
            if (std::strcmp(name, mf->meta.names[u].data()) == 0) hit = u;
        if (hit < 0) {
            errline(0, {"variable ", name, " not found in using data"});
            return 111;
        }
        mf->keys.push_back(hit);
    }
    for (size_t k = 0; k < mf->keys.size(); ++k)
        if (mf->meta.srt[k] != mf->keys[k] + 1) {
            {
                outlev_guard lev(3);
                spout21("using data ");
            }
            return error(5);
        }
    for (size_t k = 0; k < mf->keys.size(); ++k) {
        int u = mf->keys[k];
        if (isstrtype(typlist[mkeys[k] - 1]) != isstrtype(modernvartype(mf->types[u]))) {
            char msg[80];
            std::snprintf(msg, sizeof msg, " is %s in using data", exvtype(modernvartype(mf->types[u])));
            errline(0, {varlist[mkeys[k] - 1], msg});
            return 106;
        }
        mf->target[u] = 1;
    }
    return 0;
}

int addusingvar(const char* name, int type)
{
    bool esample = std::strcmp(name, "(e)") == 0;
    unsigned char sf = sysflag;
    if (esample) sysflag = 1;
    int rc = addvar(name, esample ? nx_byte : type);
    sysflag = sf;
    return rc;
}

void buildmoves(mfile* mf)
{
    mf->moves.clear();
    mf->newmoves.clear();
    mf->oldmoves.clear();
    for (int u = 0; u < mf->unvar; ++u) {
        int v = mf->target[u];
        if (!v) continue;
        mf_move m{};
        m.from = mf->offsets[u];
        m.to = mapi[v - 1];
        m.ft = mf->types[u];
        m.mt = typlist[v - 1];
        m.uvar = u;
        m.mvar = v;
        m.len = 0;
        if (isstrtype(m.ft) != isstrtype(m.mt)) m.kind = mf_move::none;
        else if (m.ft == m.mt && !(mf->is333 && m.ft == nx_odouble)) m.kind = mf_move::raw, m.len = bytlenc(m.ft);
        else if (isstrtype(m.ft)) m.kind = mf_move::str;
        else m.kind = mf_move::num;
        if (v <= mf->mnvar) {
            mf_move one = m;
            if (one.kind == mf_move::raw) one.len = bytlenc(one.mt);
            mf->oldmoves.push_back(one);
        }
        if (m.kind == mf_move::none) continue;
        auto put = [&](std::vector<mf_move>& list) {
            // Neighbouring raw copies become one run.
            if (m.kind == mf_move::raw && !list.empty()) {
                mf_move& b = list.back();
                if (b.kind == mf_move::raw && b.from + b.len == m.from && b.to + b.len == m.to) {
                    b.len += m.len;
                    return;
                }
            }
            list.push_back(m);
        };
        put(mf->moves);
        if (v > mf->mnvar) put(mf->newmoves);
    }
}
}  // namespace

void mf_buildmiss(mfile* mf)
{
    mf->mwidth = nvar ? mapi[nvar - 1] + bytlenc(typlist[nvar - 1]) : 0;
    mf->missrec.assign(static_cast<size_t>(mf->mwidth), '\0');
    for (int v = 1; v <= nvar; ++v)
        if (!isstrtype(typlist[v - 1])) nxput(typlist[v - 1], mf->missrec.data() + mapi[v - 1], misval);
    buildmoves(mf);
}

int mersetup(mfile* mf, const char* keeplist, const std::vector<int>& mkeys)
{
    mf->mnvar = nvar;
    if (int rc = dta_read_meta(mf->fd, mf->fname.c_str(), &mf->meta, mf->labels)) {
        mf_close(mf);
        return rc;
    }
    mf->unvar = mf->meta.h.nvar;
    mf->unobs = mf->meta.h.nobs;
    mf->swap = mf->meta.swap;
    mf->release = mf->meta.h.release;
    mf->is333 = mf->release <= 107;
    mf->types = mf->meta.ftypes;
    mf->target.assign(mf->unvar, 0);
    mf->offsets.assign(mf->unvar, 0);
    for (int u = 0, o = 0; u < mf->unvar; o += bytlenc(mf->types[u]), ++u) mf->offsets[u] = o;
    mf->width = mf->meta.fwidth;
    if (mf->width >= maxlrecl) return error(902);
    mf->blockrecs = mf->width > 0 ? std::max(1, read_block_bytes / mf->width) : 1;
    mf->block.assign(static_cast<size_t>(mf->blockrecs) * std::max(mf->width, 1), '\0');

    if (int rc = set_keeplist(mf, keeplist)) return rc;
    if (int rc = set_keys(mf, mkeys)) return rc;

    // The modern type each taken variable needs (old integer codes by their values).
    std::vector<unsigned char> need(mf->unvar);
    if (int rc = scan_old_types(mf, &need)) return rc;

    // Decide additions and promotions; the messages come out in file order once done.
    struct note {
        int kind;   // 0 promotion, 1 kind note
        std::string name;
        int a, b;
        int u;      // the using variable
    };
    std::vector<note> notes;
    std::vector<int> pvars, ptypes;
    std::vector<int> adds;
    for (int u = 0; u < mf->unvar; ++u) {
        if (!mf->target[u]) continue;
        const char* name = mf->meta.names[u].data();
        int v = sysfindvar(name);
        if (v == 0 || v > mf->mnvar) {
            adds.push_back(u);
            continue;
        }
        mf->target[u] = v;
        int mt = typlist[v - 1], ut = need[u];
        int fit = willfit(mt, ut);
        if (fit == 1) continue;
        if (fit == 2 || vernum < 500) {
            notes.push_back({1, name, ut, mt, u});
            continue;
        }
        int nt = promoted(mt, ut);
        pvars.push_back(v);
        ptypes.push_back(nt);
        notes.push_back({0, name, mt, nt, u});
    }
    std::vector<int> changed;
    for (auto& n : notes)
        if (n.kind == 1 && isstrtype(n.a) != isstrtype(n.b)) changed.push_back(n.u);
    std::vector<int64_t> lost;
    if (mf->appending)
        if (int rc = count_made_missing(mf, changed, &lost)) return rc;
    if (!pvars.empty())
        if (int rc = change_vartypes(pvars, ptypes)) return rc;
    for (auto& n : notes) {
        if (n.kind == 0) tmsg(n.name.c_str(), n.a, n.b);
        else cmpvtyp_note(n.name.c_str(), n.a, n.b, mf->appending && !lost.empty() ? lost[n.u] : -1);
    }
    // The records spread once for all the variables to come (and the merge marker's byte),
    // not once for each variable that passes the stride.
    if (!adds.empty() && nvar > 0) {
        int64_t end = mapi[nvar - 1] + bytlenc(typlist[nvar - 1]) + 1;
        for (int u : adds) end += bytlenc(need[u]);
        if (end < syslrecl) fitstride(end);
    }
    for (int u : adds) {
        if (int rc = addusingvar(mf->meta.names[u].data(), need[u])) {
            for (int v = mf->mnvar + 1; v <= nvar; ++v) varlab_drop(varlist[v - 1]);
            nvar = mf->mnvar;
            return rc;
        }
        mf->target[u] = nvar;
    }
    // Old-coded values are read through their codes; modern targets take them converted.
    mf_buildmiss(mf);

    // Added variables are missing in the master's observations.
    if (nvar > mf->mnvar && nobs > 0) {
        int from = mapi[mf->mnvar];
        size_t n = static_cast<size_t>(mf->mwidth - from);
        for (int j = 1; j <= nobs; ++j)
            std::memcpy(xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride + from, mf->missrec.data() + from, n);
    }

    // Room for the using observations up front, so that the pass rarely repartitions.
    if (mf->keep && static_cast<int64_t>(nobs) + mf->unobs > maxobs)
        if (int rc = repartobs(static_cast<int64_t>(nobs) + mf->unobs - maxobs)) {
            for (int v = mf->mnvar + 1; v <= nvar; ++v) varlab_drop(varlist[v - 1]);
            nvar = mf->mnvar;
            return error(rc);
        }

    // Formats, value-label names and variable labels.
    for (int u = 0; u < mf->unvar; ++u) {
        int v = mf->target[u];
        if (!v) continue;
        if (v > mf->mnvar) {
            if (std::strcmp(varlist[v - 1], "(e)") != 0) std::memcpy(fmtlist[v - 1], mf->meta.fmts[u].data(), 49);
            std::memcpy(lbllist[v - 1], mf->meta.lbls[u].data(), 33);
            putvarlab(v, mf->meta.varlabs[u].c_str());
        } else if (mf->update) {
            if (!lbllist[v - 1][0]) std::memcpy(lbllist[v - 1], mf->meta.lbls[u].data(), 33);
            char lab[81];
            getvarlab(v, lab);
            if (!lab[0] && !mf->meta.varlabs[u].empty()) putvarlab(v, mf->meta.varlabs[u].c_str());
        }
    }
    // Characteristics of _dta and of the master's variables are held aside until the end.
    for (auto& c : mf->meta.chars) charpreproc(c.owner.c_str(), c.name.c_str(), c.text.c_str(), 1);
    mf->meta.chars.clear();
    return 0;
}

const char* getrec(mfile* mf, int* rc)
{
    if (mf->nextinblock >= mf->inblock) {
        if (mf->recsread >= mf->unobs) return nullptr;
        if (!readblock(mf, rc)) return nullptr;
    }
    return mf->block.data() + static_cast<size_t>(mf->nextinblock++) * mf->width;
}

const char* getblock(mfile* mf, int* n, int* rc)
{
    *n = 0;
    if (mf->nextinblock >= mf->inblock) {
        if (mf->recsread >= mf->unobs) return nullptr;
        if (!readblock(mf, rc)) return nullptr;
    }
    const char* recs = mf->block.data() + static_cast<size_t>(mf->nextinblock) * mf->width;
    *n = mf->inblock - mf->nextinblock;
    mf->nextinblock = mf->inblock;
    return recs;
}

double tomd(const mfile* mf, int u, const char* rec)
{
    unsigned char t = mf->types[u];
    const char* p = rec + mf->offsets[u];
    if (mf->is333 && (t == nx_odouble || t == nx_double)) {
        double d;
        std::memcpy(&d, p, 8);
        if (d >= 0x1p333) return misval;
    }
    return nxget(t, p);
}

void applymoves(const std::vector<mf_move>& list, int j, const char* rec, const mfile* mf)
{
    char* dst = xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride;
    for (const mf_move& m : list) {
        switch (m.kind) {
        case mf_move::raw:
            std::memcpy(dst + m.to, rec + m.from, static_cast<size_t>(m.len));
            break;
        case mf_move::str: {
            size_t n = strnlen(rec + m.from, m.ft);
            std::memcpy(dst + m.to, rec + m.from, n);
            std::memset(dst + m.to + n, 0, m.mt - n);
            break;
        }
        case mf_move::num:
            nxput(m.mt, dst + m.to, tomd(mf, m.uvar, rec));
            break;
        case mf_move::none:
            break;
        }
    }
}

void addobs(mfile* mf, int j, const char* rec)
{
    char* dst = xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride;
    // A using record laid out as the master's fills the whole record in one copy.
    if (mf->moves.size() == 1 && mf->moves[0].kind == mf_move::raw && mf->moves[0].from == 0 &&
        mf->moves[0].to == 0 && mf->moves[0].len == mf->mwidth) {
        std::memcpy(dst, rec, static_cast<size_t>(mf->mwidth));
        return;
    }
    std::memcpy(dst, mf->missrec.data(), static_cast<size_t>(mf->mwidth));
    applymoves(mf->moves, j, rec, mf);
}

int bump()
{
    if (nobs >= maxobs)
        if (int rc = repartobs(1)) return error(rc);
    ++nobs;
    return 0;
}

void fixesvar(const mfile* mf, int from)
{
    int e = sysfindvar("(e)");
    if (!e) return;
    for (int j = e > mf->mnvar ? 1 : from; j <= nobs; ++j) store(e, j, 0);
}

void mf_loadlabels(const mfile* mf) { dta_load_labels(mf->meta.vlabs); }

void mf_close(mfile* mf)
{
    if (mf->fd >= 0) nx_close(mf->fd);
    mf->fd = -1;
}

void mf_finish(mfile* mf, int nobs0, bool labels, bool notes)
{
    fixesvar(mf, nobs0 + 1);
    if (labels) mf_loadlabels(mf);
    mf_close(mf);
    i_nvar = nvar;
    bump_updata();
    newdata = 1;
    srtlist[0] = 0;
    charspostproc(0, notes ? 1 : 0);
}
