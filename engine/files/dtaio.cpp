// engine/files/dtaio.cpp: loading a dataset file into memory and writing the dataset in
// memory to a file. Loading checks the whole file before the data in memory are dropped;
// saving writes through the file layer's replace_file (a scratch file beside the target,
// renamed over it only when complete), so a full disk or a Break never leaves the user with
// neither file.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/files/dta.h"
#include "engine/files/dtaio.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/interp/macros.h"
#include "engine/interp/store.h"
#include "engine/output/output.h"

namespace {
constexpr int block_bytes = 24000;
constexpr int vlab_maxtext = 32000;

// Records per block: whole observations of about 24,000 bytes, at least two.
int block_records(int w)
{
    if (w <= 0) return 2;
    return 2 * w > 23998 ? 2 : block_bytes / w;
}

// How one variable moves from a file record into a memory record.
struct field_move {
    int from, to;            // offsets in the file and the memory record
    unsigned char ft, mt;    // file type (in-memory code, old codes for early releases), memory type
};

const double two_333 = 0x1p333;

// The type a variable of an early release needs to hold every value it holds.
struct promote_scan {
    std::vector<unsigned char> mtypes;
    std::vector<bool> had_333;   // a double equal to 2^333 (missing before 108) was met
};


double read_value(const char* p, unsigned char t, bool swap, int release, bool* is333)
{
    char tmp[8];
    int w = bytlenc(t);
    std::memcpy(tmp, p, static_cast<size_t>(w));
    if (swap && w > 1) revbytes(tmp, w);
    if (release <= 107 && (t == nx_odouble || t == nx_double)) {
        double d;
        std::memcpy(&d, tmp, 8);
        if (d == two_333) {
            *is333 = true;
            return misval;
        }
    }
    return nxget(t, tmp);
}

void note_label_defined(const std::string& name)
{
    outlev_guard lev(1);
    spout21("(label ");
    spout21(name.c_str());
    spout21(" already defined)");
    newline();
}

int32_t longest_label(const std::vector<char>& t)
{
    int32_t n, txtlen;
    std::memcpy(&n, t.data(), 4);
    std::memcpy(&txtlen, t.data() + 4, 4);
    const char* text = t.data() + 8 + 8 * static_cast<size_t>(n);
    int32_t longest = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t off;
        std::memcpy(&off, t.data() + 8 + 4 * static_cast<size_t>(i), 4);
        longest = std::max<int32_t>(longest, static_cast<int32_t>(std::strlen(text + off)));
    }
    return longest;
}

bool label_wanted(const std::string& name, bool usedonly)
{
    if (!usedonly) return true;
    for (int i = 0; i < nvar; ++i)
        if (name == lbllist[i]) return true;
    return false;
}

void load_labels(const std::vector<dta_vlab>& vlabs, bool usedonly)
{
    std::vector<std::string> too_long;
    std::vector<const dta_vlab*> add;
    for (auto& vl : vlabs) {
        if (!label_wanted(vl.name, usedonly)) continue;
        bool dup = dmfind(vl.name.c_str(), 1, nullptr) != nullptr;
        for (auto* a : add) dup = dup || a->name == vl.name;
        if (dup) {
            note_label_defined(vl.name);
            continue;
        }
        if (longest_label(vl.table) > vlab_maxtext) {
            too_long.push_back(vl.name);
            continue;
        }
        add.push_back(&vl);
    }
    // Last to first, as the store lists the newest first (see the characteristics).
    for (auto it = add.rbegin(); it != add.rend(); ++it) {
        const dta_vlab& vl = **it;
        void* p = dmadd(vl.name.c_str(), 1, static_cast<int>(vl.table.size()), vl.table.size());
        if (!p) {
            c_outlev = 3;
            spout21("above message refers to value label ");
            spout21(vl.name.c_str());
            spout21("; ");
            spout21("value label not loaded");
            newline();
            continue;
        }
        std::memcpy(p, vl.table.data(), vl.table.size());
    }
    if (too_long.empty()) return;
    outlev_guard lev(1);
    for (auto& name : too_long) {
        spoutvml("{p 0 13}");
        spout21("value label");
        newline();
        spout21(name.c_str());
        newline();
        spout21("contains labels longer than 32000 characters");
        newline();
        spoutvml("{p_end}");
    }
    bool many = too_long.size() > 1;
    spoutvml("{p 4 4}");
    spout21("The maximum length of labels in this version of Nexum is 32000.");
    newline();
    spout21(many ? "The value labels mentioned were not loaded." : "The value label mentioned was not loaded.");
    newline();
    spoutvml("{p_end}");
}

// Renames variables whose names hold a period (releases up to 106).
void fixperiodvars()
{
    static const char tries[] = "_1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < nvar; ++i) {
        if (!std::strchr(varlist[i], '.')) continue;
        for (const char* c = tries; *c; ++c) {
            char cand[33];
            std::snprintf(cand, sizeof cand, "%s", varlist[i]);
            for (char* p = cand; *p; ++p)
                if (*p == '.') *p = *c;
            if (sysfindvar(cand)) continue;
            outlev_guard lev(1);
            spout21("Warning:  renamed ");
            spout21(varlist[i]);
            spout21(" to ");
            spout21(cand);
            newline();
            std::snprintf(varlist[i], 33, "%s", cand);
            break;
        }
    }
}

void warn_sort_cleared()
{
    outlev_guard lev(1);
    spout21("Warning:  old-format data was sorted by ");
    for (int k = 0; srtlist[k]; ++k) {
        spout21(varlist[srtlist[k] - 1]);
        spout21(" ");
    }
    newline();
    spout21("          because of changes in Nexum, the sort information had to be cleared");
    newline();
    spout21("          in this case; you must reissue the sort command if you care");
    newline();
    srtlist[0] = 0;
}
}  // namespace

void dta_load_labels(const std::vector<dta_vlab>& vlabs) { load_labels(vlabs, false); }

int dta_load(const char* fname, bool labels, bool snapshot)
{
    int fd = nx_open(fname, fl_readwrite);
    if (fd < 0) return -fd;
    struct closer {
        int fd;
        ~closer() { nx_close(fd); }
    } guard{fd};

    dta_meta m;
    if (int rc = dta_read_meta(fd, fname, &m, labels)) return rc;
    const int rel = m.h.release, nv = m.h.nvar, nob = m.h.nobs;
    if (nv > maxmaxvar) return error(900);

    // Early releases: decide the modern types by looking at the values first.
    std::vector<unsigned char> mtypes(m.ftypes);
    std::vector<bool> had333(static_cast<size_t>(nv), false);
    const int k = block_records(m.fwidth);
    std::vector<char> block(static_cast<size_t>(k) * m.fwidth + 2);
    std::vector<int> foff(static_cast<size_t>(nv));
    for (int i = 0, o = 0; i < nv; o += bytlenc(m.ftypes[i]), ++i) foff[i] = o;
    bool oldtypes = usingsmvs(rel);
    if (oldtypes) {
        for (auto& t : mtypes)
            if (t >= nx_obyte && t <= nx_odouble) t = static_cast<unsigned char>(t + 5);
        std::vector<int> ints;
        for (int i = 0; i < nv; ++i)
            if (m.ftypes[i] >= nx_obyte && m.ftypes[i] <= nx_olong) ints.push_back(i);
        std::vector<double> lo(static_cast<size_t>(nv), 0), hi(static_cast<size_t>(nv), 0);
        for (int j = 0; j < nob && !ints.empty();) {
            int n = std::min(k, nob - j);
            int64_t want = static_cast<int64_t>(n) * m.fwidth;
            if (lnexum_read(fd, block.data(), want) != want) return fierr(692, fname);
            for (int r = 0; r < n; ++r)
                for (int i : ints) {
                    bool dummy = false;
                    double v = read_value(block.data() + static_cast<size_t>(r) * m.fwidth + foff[i], m.ftypes[i],
                                          m.swap, rel, &dummy);
                    if (v >= misval) continue;
                    lo[i] = std::min(lo[i], v);
                    hi[i] = std::max(hi[i], v);
                }
            j += n;
        }
        // The narrowest modern type, from the file's own, that holds every value.
        for (int i : ints) {
            mtypes[i] = dta_widen_for_range(mtypes[i], lo[i], hi[i]);
        }
        if (::lseek(fd, m.dataoff, SEEK_SET) != m.dataoff) return fierr(692, fname);
    }
    int mwidth = 0;
    std::vector<field_move> moves;
    bool direct = !m.swap && !oldtypes;
    for (int i = 0; i < nv; ++i) {
        moves.push_back({foff[i], mwidth, m.ftypes[i], mtypes[i]});
        mwidth += bytlenc(mtypes[i]);
    }
    if (mwidth > maxlrecl) return error(1000);
    // A count the data area cannot hold at any partition fails while the data in memory are
    // still there (a file of no variables can claim billions of observations at no cost):
    // each observation takes its map slot and a record of at least 4 bytes.
    const int64_t minwidth = std::max(4, mwidth + (mwidth & 1));
    if (nob > (static_cast<int64_t>(gettotalmemory()) - 16) / (minwidth + 4)) return error(901);

    // From here on the data in memory are replaced; a failure leaves an empty dataset.
    drop_all(1);
    if (mwidth >= syslrecl)
        if (int rc = repartvar(mwidth - syslrecl + 2)) return error(rc);
    fitstride(mwidth);
    if (nv >= maxvar) return error(900);
    for (int i = 0; i < nv; ++i) {
        typlist[i] = mtypes[i];
        std::memcpy(varlist[i], m.names[i].data(), 33);
        std::memcpy(fmtlist[i], m.fmts[i].data(), 49);
        std::memcpy(lbllist[i], m.lbls[i].data(), 33);
    }
    nvar = nv;
    setmap();
    for (int i = 0; i < nv; ++i) putvarlab(i + 1, m.varlabs[i].c_str());
    std::memcpy(srtlist, m.srt.data(), sizeof(int16_t) * (static_cast<size_t>(nv) + 1));
    std::snprintf(datalbl, 81, "%s", m.h.datalbl);
    if (datalbl[0]) {
        outlev_guard lev(1);
        spout21("(");
        spout21(datalbl);
        spout21(")");
        newline();
    }
    // The store lists the newest first: define them last to first so that a save writes
    // them in the file's order again.
    for (auto c = m.chars.rbegin(); c != m.chars.rend(); ++c) charsave(c->owner.c_str(), c->name.c_str(), c->text.c_str());
    if (nob > maxobs)
        if (int rc = repartobs(static_cast<int64_t>(nob) - maxobs)) {
            drop_all(1);
            return error(rc);
        }

    std::vector<char> rec(static_cast<size_t>(mwidth) + 8);
    for (int j = 0; j < nob;) {
        int n = std::min(k, nob - j);
        int64_t want = static_cast<int64_t>(n) * m.fwidth;
        if (lnexum_read(fd, block.data(), want) != want) {
            drop_all(1);
            return fierr(692, fname);
        }
        for (int r = 0; r < n; ++r) {
            const char* src = block.data() + static_cast<size_t>(r) * m.fwidth;
            if (direct) {
                putdtaobs(src, j + r + 1, static_cast<size_t>(mwidth));
                continue;
            }
            for (int i = 0; i < nv; ++i) {
                const field_move& f = moves[static_cast<size_t>(i)];
                if (f.ft <= nx_strmax) {
                    std::memcpy(rec.data() + f.to, src + f.from, f.ft);
                } else if (!oldtypes && rel > 107) {
                    int w = bytlenc(f.ft);
                    std::memcpy(rec.data() + f.to, src + f.from, static_cast<size_t>(w));
                    if (w > 1) revbytes(rec.data() + f.to, w);
                } else {
                    bool is333 = false;
                    double v = read_value(src + f.from, f.ft, m.swap, rel, &is333);
                    if (is333) had333[static_cast<size_t>(i)] = true;
                    nxput(f.mt, rec.data() + f.to, v);
                }
            }
            putdtaobs(rec.data(), j + r + 1, static_cast<size_t>(mwidth));
        }
        j += n;
        nobs = j;
        if (poll_break()) {
            drop_all(1);
            return 1;
        }
    }
    nobs = nob;

    if (labels) load_labels(m.vlabs, false);
    updata = 0;
    newdata = 1;
    if (rel <= 106) fixperiodvars();
    bool sorted333 = false;
    for (int i = 0; i < nv; ++i)
        if (had333[static_cast<size_t>(i)] && var_in_sort(i + 1) >= 0) sorted333 = true;
    if (sorted333) warn_sort_cleared();
    if (snapshot) return 0;
    macresave("S_FN", fname);
    char stamp[18];
    std::snprintf(stamp, sizeof stamp, "%s", m.h.timestamp);
    macresave("S_FNDATE", stamp);
    update_datafile_name(fname);
    return 0;
}

// ---- writing -------------------------------------------------------------------------------------
namespace {
int wrerr(replace_file& out)
{
    out.abandon();
    return fierr(699, nullptr);
}

// Writes every characteristic as a type-1 record, then the terminator.
void putgchar(int fd)
{
    std::vector<char> rec;
    char owner[33], name[33];
    for (void* b = charnext(nullptr, nullptr, owner, name); b;
         b = charnext(b, nullptr, owner, name)) {
        const char* text = static_cast<const char*>(b) + 33;
        int32_t len = static_cast<int32_t>(66 + std::strlen(text) + 1);
        rec.assign(static_cast<size_t>(5 + len), '\0');
        rec[0] = 1;
        std::memcpy(rec.data() + 1, &len, 4);
        std::memcpy(rec.data() + 5, owner, std::strlen(owner));
        std::memcpy(rec.data() + 5 + 33, name, std::strlen(name));
        std::memcpy(rec.data() + 5 + 66, text, std::strlen(text) + 1);
        wr(fd, rec.data(), static_cast<int>(rec.size()));
    }
    const char end[5] = {};
    wr(fd, end, 5);
}

}  // namespace

int dta_save(const char* fname, const save_options& o)
{
    int count = nvar;
    if (!o.all && count > 0 && std::strcmp(varlist[count - 1], "(e)") == 0) --count;
    int w = count ? mapi[count - 1] + bytlenc(typlist[count - 1]) : 0;

    replace_file out;
    if (int rc = out.open(fname, o.replace, !o.quiet_note)) return rc;
    const int fd = out.fd();
    const char* work = out.target();
    // Saves that a killed run left half-written beside their targets would pile up for ever;
    // they go before this one takes room of its own.
    if (!o.snapshot) note_swept(sweep_dead_scratch(work), "unfinished file");

    wrinit();
    dta_header h{};
    h.release = static_cast<unsigned char>(dta_release_to_write(o.oldformat));
    h.nvar = static_cast<int16_t>(count);
    h.nobs = nobs;
    if (wrhdr(fd, &h, 1)) return wrerr(out);

    const int rel = h.release;
    std::vector<char> buf(static_cast<size_t>(count) * 81 + 2 * (static_cast<size_t>(count) + 1) + 8, '\0');
    for (int i = 0; i < count; ++i) buf[i] = static_cast<char>(dta_typecode(typlist[i], rel));
    wr(fd, buf.data(), count);
    std::fill(buf.begin(), buf.end(), '\0');
    for (int i = 0; i < count; ++i) std::memcpy(buf.data() + 33 * i, varlist[i], 33);
    wr(fd, buf.data(), 33 * count);
    std::vector<int16_t> srt(static_cast<size_t>(count) + 1, 0);
    for (int k = 0; k < count && srtlist[k] && srtlist[k] <= count; ++k) srt[k] = srtlist[k];
    wr(fd, srt.data(), 2 * (count + 1));
    if (rel == 114) {
        std::fill(buf.begin(), buf.end(), '\0');
        for (int i = 0; i < count; ++i) std::memcpy(buf.data() + 49 * i, fmtlist[i], 49);
        wr(fd, buf.data(), 49 * count);
    } else {
        std::fill(buf.begin(), buf.end(), '\0');
        for (int i = 0; i < count; ++i) {
            char f[49];
            get113fmt(f, fmtlist[i]);
            std::memcpy(buf.data() + 12 * i, f, std::min<size_t>(std::strlen(f), 11));
        }
        wr(fd, buf.data(), 12 * count);
    }
    std::fill(buf.begin(), buf.end(), '\0');
    for (int i = 0; i < count; ++i) std::memcpy(buf.data() + 33 * i, lbllist[i], 33);
    wr(fd, buf.data(), 33 * count);
    for (int i = 0; i < count; ++i) {
        char lab[81] = {};
        getvarlab(i + 1, lab);
        if (wr(fd, lab, 81)) return wrerr(out);
    }
    putgchar(fd);

    int k = block_records(w);
    std::vector<char> block(static_cast<size_t>(k) * w + 2);
    for (int j = 1; j <= nobs;) {
        int n = std::min(k, nobs - j + 1);
        for (int r = 0; r < n; ++r) getdtaobs(block.data() + static_cast<size_t>(r) * w, j + r, static_cast<size_t>(w));
        if (wr(fd, block.data(), n * w)) return wrerr(out);
        j += n;
        if (poll_break()) return 1;   // out abandons the scratch file
    }

    if (o.label) {
        char name[33];
        int len = 0;
        for (void* b = dmnext(nullptr, name, 1, &len); b; b = dmnext(b, name, 1, &len)) {
            if (!o.orphans && !vallabinuse(name)) continue;
            char field[36] = {};
            std::memcpy(field, name, std::strlen(name));
            int32_t L = len;
            wr(fd, &L, 4);
            wr(fd, field, 36);
            if (wr(fd, b, L)) return wrerr(out);
        }
    }
    if (wrhaderror()) return wrerr(out);
    if (int rc = out.commit()) return rc;
    if (!o.quiet_note) fierr(697, work);
    updata = 0;
    if (o.snapshot) return 0;
    macresave("S_FN", work);
    macresave("S_FNDATE", h.timestamp);
    update_datafile_name(work);
    return 0;
}

namespace {
// Values of old integer types above the modern largest (or below the modern smallest) need
// the next wider type; the old missing code itself becomes `.`.
unsigned char widened(unsigned char t)
{
    switch (t) {
    case nx_byte: return nx_int;
    case nx_int: return nx_long;
    default: return nx_double;
    }
}

bool fits_modern(unsigned char oldt, double v)
{
    switch (oldt) {
    case nx_obyte: return v >= min_nxbyte && v <= max_nxbyte;
    case nx_oint: return v >= min_nxint && v <= max_nxint;
    case nx_olong: return v >= min_nxlong && v <= max_nxlong;
    default: return true;
    }
}
}  // namespace

unsigned char dta_widen_for_range(unsigned char t, double lo, double hi)
{
    while (t != nx_double && !fits_modern(static_cast<unsigned char>(t - 5), lo)) t = widened(t);
    while (t != nx_double && !fits_modern(static_cast<unsigned char>(t - 5), hi)) t = widened(t);
    return t;
}
