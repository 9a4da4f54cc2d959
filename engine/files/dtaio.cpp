// engine/files/dtaio.cpp: loading a dataset file into memory and writing the dataset in
// memory to a file. Loading checks the whole file before the data in memory are dropped;
// saving writes through the file layer's replace_file (a scratch file beside the target,
// renamed over it only when complete), so a full disk or a Break never leaves the user with
// neither file.
#include <algorithm>
#include <array>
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
#include "engine/expr/expr.h"
#include "engine/files/dta.h"
#include "engine/files/dtaio.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/interp/macros.h"
#include "engine/interp/store.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
constexpr int block_bytes = 24000;
constexpr int vlab_maxtext = 32000;

// Records per block: whole observations of about 24,000 bytes, at least two.
int block_records(int w)
{
    if (w <= 0) return 2;
    return 2 * w > 23998 ? 2 : block_bytes / w;
}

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

namespace {
// A dataset file open for loading: everything but its data read and checked, and the types
// its variables take in memory.
struct source {
    const char* fname = nullptr;
    int fd = -1;
    dta_meta m;
    std::vector<unsigned char> mtypes;   // in memory
    std::vector<int> foff;               // each variable's offset in a file record
    int k = 2;                           // records per block
    bool oldtypes = false;               // one missing value per type (releases up to 111)
    source() = default;
    source(const source&) = delete;
    source& operator=(const source&) = delete;
    ~source()
    {
        if (fd >= 0) nx_close(fd);
    }
};

// Opens the file and reads all but its data; for an early release the modern types are found
// by looking at the values first. 0 or a code after its message; nothing in memory changed.
int open_source(source& s, const char* fname, bool labels)
{
    s.fname = fname;
    s.fd = nx_open(fname, fl_readwrite);
    if (s.fd < 0) {
        const int rc = -s.fd;
        s.fd = -1;
        return rc;
    }
    dta_meta& m = s.m;
    if (int rc = dta_read_meta(s.fd, fname, &m, labels)) return rc;
    const int rel = m.h.release, nv = m.h.nvar, nob = m.h.nobs;
    if (nv > maxmaxvar) return error(900);
    s.mtypes = m.ftypes;
    s.k = block_records(m.fwidth);
    s.foff.resize(static_cast<size_t>(nv));
    for (int i = 0, o = 0; i < nv; o += bytlenc(m.ftypes[i]), ++i) s.foff[i] = o;
    s.oldtypes = usingsmvs(rel);
    if (!s.oldtypes) return 0;
    for (auto& t : s.mtypes)
        if (t >= nx_obyte && t <= nx_odouble) t = static_cast<unsigned char>(t + 5);
    std::vector<int> ints;
    for (int i = 0; i < nv; ++i)
        if (m.ftypes[i] >= nx_obyte && m.ftypes[i] <= nx_olong) ints.push_back(i);
    std::vector<double> lo(static_cast<size_t>(nv), 0), hi(static_cast<size_t>(nv), 0);
    std::vector<char> block(static_cast<size_t>(s.k) * m.fwidth + 2);
    for (int j = 0; j < nob && !ints.empty();) {
        int n = std::min(s.k, nob - j);
        int64_t want = static_cast<int64_t>(n) * m.fwidth;
        if (lnexum_read(s.fd, block.data(), want) != want) return fierr(692, fname);
        for (int r = 0; r < n; ++r)
            for (int i : ints) {
                bool dummy = false;
                double v = read_value(block.data() + static_cast<size_t>(r) * m.fwidth + s.foff[i], m.ftypes[i], m.swap,
                                      rel, &dummy);
                if (v >= misval) continue;
                lo[i] = std::min(lo[i], v);
                hi[i] = std::max(hi[i], v);
            }
        j += n;
    }
    // The narrowest modern type, from the file's own, that holds every value.
    for (int i : ints) s.mtypes[i] = dta_widen_for_range(s.mtypes[i], lo[i], hi[i]);
    return 0;
}

std::vector<int> all_vars(const source& s)
{
    std::vector<int> keep(static_cast<size_t>(s.m.h.nvar));
    for (size_t i = 0; i < keep.size(); ++i) keep[i] = static_cast<int>(i);
    return keep;
}

int width_of(const source& s, const std::vector<int>& keep)
{
    int w = 0;
    for (int i : keep) w += bytlenc(s.mtypes[i]);
    return w;
}

// The file's variables that become the dataset's: all but a marker that marks nothing
// (dta_marker_kept).
std::vector<int> loaded_vars(const source& s, bool snapshot)
{
    std::vector<int> keep = all_vars(s);
    if (s.m.esample >= 0 && !dta_marker_kept(s.m, snapshot)) keep.erase(keep.begin() + s.m.esample);
    return keep;
}

// The variables of keep that are the user's: all but the sample marker.
int user_vars(const source& s, const std::vector<int>& keep)
{
    return static_cast<int>(keep.size()) - static_cast<int>(std::count(keep.begin(), keep.end(), s.m.esample));
}

// The checks a dataset of the file's variables keep and n observations must pass before the
// data in memory are dropped for it: the widest record, the number of variables (one slot
// stays for the marker), the room of the data area. 0 or a code after its message; no message
// of room for a snapshot, whose restore says it in its own words.
int check_room(const source& s, const std::vector<int>& keep, int64_t n, bool snapshot)
{
    const int mwidth = width_of(s, keep);
    if (mwidth > maxlrecl) return error(1000);
    if (user_vars(s, keep) >= maxmaxvar) return snapshot ? 900 : error(900);
    if (!partition_holds(mwidth, n)) return snapshot ? 901 : error(901);
    return 0;
}

// Empties the dataset and puts the file's variables keep (positions in the file, ascending) in
// the tables, with no observations: types, names, formats, value-label names and variable
// labels. 0 or a code after its message.
int define_vars(const source& s, const std::vector<int>& keep)
{
    const dta_meta& m = s.m;
    drop_all(1);
    const int mwidth = width_of(s, keep);
    if (mwidth >= syslrecl)
        if (int rc = repartvar(mwidth - syslrecl + 2)) return error(rc);
    fitstride(mwidth);
    if (user_vars(s, keep) >= maxvar) return error(900);
    for (size_t n = 0; n < keep.size(); ++n) {
        const size_t i = static_cast<size_t>(keep[n]);
        typlist[n] = s.mtypes[i];
        std::memcpy(varlist[n], m.names[i].data(), 33);
        std::memcpy(fmtlist[n], m.fmts[i].data(), 49);
        std::memcpy(lbllist[n], m.lbls[i].data(), 33);
    }
    nvar = static_cast<int>(keep.size());
    setmap();
    for (size_t n = 0; n < keep.size(); ++n) putvarlab(static_cast<int>(n) + 1, m.varlabs[keep[n]].c_str());
    if (m.h.release <= 106) fixperiodvars();
    return 0;
}

// The file's sort list, its leading entries as long as they are among keep, renumbered.
void set_sortlist(const source& s, const std::vector<int>& keep)
{
    std::vector<int> place(s.m.srt.size() + 1, 0);
    for (size_t n = 0; n < keep.size(); ++n) place[static_cast<size_t>(keep[n]) + 1] = static_cast<int>(n) + 1;
    size_t k = 0;
    for (; k < s.m.srt.size() && s.m.srt[k] && place[static_cast<size_t>(s.m.srt[k])]; ++k)
        srtlist[k] = static_cast<int16_t>(place[static_cast<size_t>(s.m.srt[k])]);
    srtlist[k] = 0;
}

// The characteristics of _dta and of the variables in the tables; all of them with all.
void define_chars(const source& s, bool all)
{
    // The store lists the newest first: define them last to first so that a save writes
    // them in the file's order again.
    for (auto c = s.m.chars.rbegin(); c != s.m.chars.rend(); ++c) {
        bool wanted = all || c->owner == "_dta";
        for (int v = 0; v < nvar && !wanted; ++v) wanted = c->owner == varlist[v];
        if (wanted) charsave(c->owner.c_str(), c->name.c_str(), c->text.c_str());
    }
}

void show_datalbl(const source& s)
{
    std::snprintf(datalbl, 81, "%s", s.m.h.datalbl);
    if (!datalbl[0]) return;
    outlev_guard lev(1);
    spout21("(");
    spout21(datalbl);
    spout21(")");
    newline();
}

// Reads the file's records first..last (1-based) into the observations from nobs + 1 on,
// each cut to the variables keep (those in the tables); with select, a record stays only
// when the if clause holds for it in its place, and the data area grows when it is full.
// had333[v]: a value of variable v was the early releases' missing 2^333. *sorted: how many
// keys of the sort list the records kept are in order by (a file's claim is checked as it is
// read). 0, or a code after its message with the dataset dropped.
// Follow: the sort list is one numeric key, followed value by value as the records are placed
// (an instance of its own, so that data without one pay nothing per record).
template <bool Follow>
int read_records_as(const source& s, const std::vector<int>& keep, int first, int last, bool select,
                    std::vector<bool>* had333, int* sorted)
{
    const dta_meta& m = s.m;
    const int rel = m.h.release;
    const int mwidth = width_of(s, keep);
    const bool whole = static_cast<int>(keep.size()) == m.h.nvar;
    const bool asbytes = !m.swap && !s.oldtypes;
    // A record taken as it is, or field by field; runs of adjacent fields that copy as bytes
    // go in one piece.
    struct move {
        int from, to, width;
        unsigned char ft, mt;
    };
    std::vector<move> moves;
    for (size_t n = 0, to = 0; n < keep.size(); to += static_cast<size_t>(bytlenc(s.mtypes[keep[n]])), ++n) {
        const int i = keep[n];
        const unsigned char ft = m.ftypes[i];
        const int w = bytlenc(s.mtypes[i]);
        if (asbytes && !moves.empty() && moves.back().ft == 0 && moves.back().from + moves.back().width == s.foff[i])
            moves.back().width += w;
        else
            moves.push_back({s.foff[i], static_cast<int>(to), w, asbytes ? static_cast<unsigned char>(0) : ft, s.mtypes[i]});
    }
    const bool direct = asbytes && whole;
    const int64_t at = m.dataoff + static_cast<int64_t>(first - 1) * m.fwidth;
    auto fail = [](int rc) {
        drop_all(1);
        return rc;
    };
    // The sort list is checked as the records are placed: a single numeric key value by value
    // in this loop, others record against record after each block.
    const key_order order(srtlist);
    int held = order.nkeys();
    int keyoff = 0;
    unsigned char keytype = 0;
    order.one_number(&keyoff, &keytype);
    double prevkey = -HUGE_VAL;
    if (first <= last && ::lseek(s.fd, at, SEEK_SET) != at) return fail(fierr(692, s.fname));
    std::vector<char> block(static_cast<size_t>(s.k) * m.fwidth + 2);
    std::vector<char> rec(static_cast<size_t>(mwidth) + 8);
    for (int64_t j = first; j <= last;) {
        const int n = static_cast<int>(std::min<int64_t>(s.k, last - j + 1));
        const int before = nobs;
        const int64_t want = static_cast<int64_t>(n) * m.fwidth;
        if (lnexum_read(s.fd, block.data(), want) != want) return fail(fierr(692, s.fname));
        for (int r = 0; r < n; ++r) {
            const char* src = block.data() + static_cast<size_t>(r) * m.fwidth;
            const char* put = src;
            if (!direct) {
                for (size_t f = 0; f < moves.size(); ++f) {
                    const move& mv = moves[f];
                    char* to = rec.data() + mv.to;
                    if (mv.ft == 0 || mv.ft <= nx_strmax) {
                        std::memcpy(to, src + mv.from, static_cast<size_t>(mv.width));
                    } else if (!s.oldtypes && rel > 107) {
                        std::memcpy(to, src + mv.from, static_cast<size_t>(mv.width));
                        if (mv.width > 1) revbytes(to, mv.width);
                    } else {
                        bool is333 = false;
                        const double v = read_value(src + mv.from, mv.ft, m.swap, rel, &is333);
                        if (is333) (*had333)[f] = true;
                        nxput(mv.mt, to, v);
                    }
                }
                put = rec.data();
            }
            if (nobs >= maxobs)
                if (int rc = repartobs(1)) return fail(error(rc));
            putdtaobs(put, nobs + 1, static_cast<size_t>(mwidth));
            if (select) {
                // The clause sees the observations kept so far and this one.
                nobs1 = nobss1 = 1;
                nobs2 = nobss2 = nobs + 1;
                if (!selobs(nobs + 1)) continue;
            }
            ++nobs;
            if constexpr (Follow) {
                double v = nxget(keytype, put + keyoff);
                if (v != v) v = misval;
                if (v < prevkey) held = 0;
                prevkey = v;
            }
        }
        if (!Follow) held = order.held_over(std::max(before + 1, 2), nobs, held);
        j += n;
        if (poll_break()) return fail(1);
    }
    *sorted = held;
    return 0;
}

int read_records(const source& s, const std::vector<int>& keep, int first, int last, bool select,
                 std::vector<bool>* had333, int* sorted)
{
    int off;
    unsigned char type;
    return key_order(srtlist).one_number(&off, &type)
               ? read_records_as<true>(s, keep, first, last, select, had333, sorted)
               : read_records_as<false>(s, keep, first, last, select, had333, sorted);
}

// A reader whose file said its data are sorted by the sort list in memory, and found them in
// order only by its first held keys: the rest of the list goes, with a note naming the claim.
// Whether the claim was cut.
bool cut_sort_claim(int held)
{
    int claimed = 0;
    while (srtlist[claimed]) ++claimed;
    if (held >= claimed) return false;
    {
        outlev_guard lev(1);
        spout21("(note: file says sorted by");
        for (int k = 0; k < claimed; ++k) {
            spout21(" ");
            spout21(varlist[srtlist[k] - 1]);
        }
        spout21(", but the data are not; ");
        if (held == 0) {
            spout21("not sorted)");
        } else {
            spout21("sorted by");
            for (int k = 0; k < held; ++k) {
                spout21(" ");
                spout21(varlist[srtlist[k] - 1]);
            }
            spout21(")");
        }
        newline();
    }
    srtlist[held] = 0;
    return true;
}

// The file's own sort list, which a part's later list is taken from, ends where the one in
// memory was cut: the keys in memory are its leading entries.
void keep_sorted_part(source& s, int held)
{
    if (cut_sort_claim(held)) s.m.srt[static_cast<size_t>(held)] = 0;
}
}  // namespace

void check_sort_claim()
{
    const key_order order(srtlist);
    cut_sort_claim(order.held_over(2, nobs, order.nkeys()));
}

namespace {
// The end of every load: value labels, the data marked as just loaded, the early releases'
// sort warning, and (unless a snapshot) the file's name and time stamp.
void finish_load(const source& s, bool labels, bool usedonly, bool sorted333, bool snapshot)
{
    if (labels) load_labels(s.m.vlabs, usedonly);
    updata = 0;
    newdata = 1;
    if (sorted333) warn_sort_cleared();
    if (snapshot) return;
    macresave("S_FN", s.fname);
    char stamp[18];
    std::snprintf(stamp, sizeof stamp, "%s", s.m.h.timestamp);
    macresave("S_FNDATE", stamp);
    update_datafile_name(s.fname);
}

bool sorted_by_333(const std::vector<bool>& had333)
{
    for (size_t v = 0; v < had333.size(); ++v)
        if (had333[v] && var_in_sort(static_cast<int>(v) + 1) >= 0) return true;
    return false;
}
}  // namespace

void dta_load_labels(const std::vector<dta_vlab>& vlabs) { load_labels(vlabs, false); }

int dta_load(const char* fname, bool labels, bool snapshot)
{
    source s;
    if (int rc = open_source(s, fname, labels)) return rc;
    const int nob = s.m.h.nobs;
    const std::vector<int> keep = loaded_vars(s, snapshot);
    // Whatever can fail for want of room fails while the data in memory are still there (a
    // file of no variables can claim billions of observations at no cost).
    if (int rc = check_room(s, keep, nob, snapshot)) return rc;

    // From here on the data in memory are replaced; only a failed read of the records or a
    // Break can still fail, and leaves an empty dataset.
    if (int rc = define_vars(s, keep)) return rc;
    set_sortlist(s, keep);
    show_datalbl(s);
    define_chars(s, true);
    if (nob > maxobs)
        if (int rc = repartobs(static_cast<int64_t>(nob) - maxobs)) {
            drop_all(1);
            return error(rc);
        }
    std::vector<bool> had333(keep.size(), false);
    int sorted = 0;
    if (int rc = read_records(s, keep, 1, nob, false, &had333, &sorted)) return rc;
    keep_sorted_part(s, sorted);
    finish_load(s, labels, false, sorted_by_333(had333), snapshot);
    return 0;
}

namespace {
// The variable tables pointed at a file's variables for a moment, so that the standard parser
// reads a command line against them while the dataset in memory stays whole; the dataset's
// own tables come back on every return.
class file_tables {
public:
    // As large as the dataset's own tables, whatever the parser looks at.
    file_tables(const source& s, int nob)
        : names_(static_cast<size_t>(std::max<int>(s.m.h.nvar, maxmaxvar)) + 1), fmts_(names_.size()),
          lbls_(names_.size()),
          types_(names_.size()), offs_(names_.size()), srt_(names_.size(), 0),
          varlist0_(varlist), fmtlist0_(fmtlist), lbllist0_(lbllist), typlist0_(typlist), mapi0_(mapi),
          srtlist0_(srtlist), nvar0_(nvar), nobs0_(nobs)
    {
        const dta_meta& m = s.m;
        for (size_t i = 0; i < static_cast<size_t>(m.h.nvar); ++i) {
            std::memcpy(names_[i].data(), m.names[i].data(), 33);
            std::memcpy(fmts_[i].data(), m.fmts[i].data(), 49);
            std::memcpy(lbls_[i].data(), m.lbls[i].data(), 33);
            types_[i] = s.mtypes[i];
            offs_[i] = i ? offs_[i - 1] + bytlenc(types_[i - 1]) : 0;
        }
        varlist = reinterpret_cast<char(*)[33]>(names_.data());
        fmtlist = reinterpret_cast<char(*)[49]>(fmts_.data());
        lbllist = reinterpret_cast<char(*)[33]>(lbls_.data());
        typlist = types_.data();
        mapi = offs_.data();
        srtlist = srt_.data();
        nvar = m.h.nvar;
        nobs = nob;
    }
    ~file_tables()
    {
        varlist = varlist0_;
        fmtlist = fmtlist0_;
        lbllist = lbllist0_;
        typlist = typlist0_;
        mapi = mapi0_;
        srtlist = srtlist0_;
        nvar = nvar0_;
        nobs = nobs0_;
    }
    file_tables(const file_tables&) = delete;
    file_tables& operator=(const file_tables&) = delete;

private:
    std::vector<std::array<char, 33>> names_;
    std::vector<std::array<char, 49>> fmts_;
    std::vector<std::array<char, 33>> lbls_;
    std::vector<unsigned char> types_;
    std::vector<int32_t> offs_;
    std::vector<int16_t> srt_;
    char (*varlist0_)[33];
    char (*fmtlist0_)[49];
    char (*lbllist0_)[33];
    unsigned char* typlist0_;
    int32_t* mapi0_;
    int16_t* srtlist0_;
    int nvar0_, nobs0_;
};
}  // namespace

int dta_load_part(const char* fname, bool labels, const dta_part& part)
{
    source s;
    if (int rc = open_source(s, fname, labels)) return rc;
    const int nob = s.m.h.nobs;
    const std::vector<int> all = all_vars(s);
    if (width_of(s, all) > maxlrecl) return error(1000);

    // The command line is read against the file's variables, the dataset in memory untouched;
    // an in range is tested against the file's count.
    {
        file_tables against(s, nob);
        if (int rc = part.parse()) return rc;
    }
    const int first = nobs1, last = nobs2;
    const bool select = ifclause != 0;
    std::vector<int> chosen = loaded_vars(s, false);
    if (part.vars) {
        chosen.clear();
        for (int k = 0; k < lnvar; ++k) chosen.push_back(varlist_vr[k] - 1);
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    }
    // The variables the if clause reads ride along while the records are read, and go after.
    std::vector<int> keep = chosen;
    if (select) {
        for (int v : program_variables(&ifpgm)) keep.push_back(v - 1);
        std::sort(keep.begin(), keep.end());
        keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
    }
    // An if clause keeps an unknown part of the range: the room for one record is what can be
    // known before.
    if (int rc = check_room(s, keep, select ? 1 : static_cast<int64_t>(last) - first + 1, false)) return rc;

    // From here on the data in memory are replaced; a failure leaves an empty dataset.
    if (int rc = define_vars(s, keep)) return rc;
    if (select) {
        // The clause is compiled again against the variables now in the tables.
        nobs = nob;
        const int rc = part.parse();
        nobs = 0;
        if (rc) {
            drop_all(1);
            return rc;
        }
    }
    set_sortlist(s, keep);
    show_datalbl(s);
    define_chars(s, false);
    if (!select && last - first + 1 > maxobs)
        if (int rc = repartobs(static_cast<int64_t>(last) - first + 1 - maxobs)) {
            drop_all(1);
            return error(rc);
        }
    std::vector<bool> had333(keep.size(), false);
    int sorted = 0;
    if (int rc = read_records(s, keep, first, last, select, &had333, &sorted)) return rc;
    keep_sorted_part(s, sorted);
    const bool sorted333 = sorted_by_333(had333);
    if (keep.size() != chosen.size()) {
        lnvar = 0;
        for (size_t n = 0, c = 0; n < keep.size(); ++n) {
            if (c < chosen.size() && chosen[c] == keep[n]) ++c;
            else varlist_vr[lnvar++] = static_cast<int>(n) + 1;
        }
        if (int rc = drop2(0)) {
            drop_all(1);
            return rc;
        }
        set_sortlist(s, chosen);
    }
    finish_load(s, labels, part.vars, sorted333, false);
    return 0;
}

// ---- writing -------------------------------------------------------------------------------------
namespace {
int wrerr(replace_file& out)
{
    out.abandon();
    return fierr(699, nullptr);
}

// Writes every characteristic as a type-1 record, then the terminator; those of skip (a
// variable left out of the file) are left out too.
void putgchar(int fd, const char* skip)
{
    std::vector<char> rec;
    char owner[33], name[33];
    for (void* b = charnext(nullptr, nullptr, owner, name); b;
         b = charnext(b, nullptr, owner, name)) {
        if (skip && std::strcmp(owner, skip) == 0) continue;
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

// The variables a save writes, in the file's order: the estimation-sample marker "(e)" where
// it stands in a snapshot, last with `all` (where the readers take it for the sample of the
// estimates; anywhere else they drop it), else not at all. *marker: the marker when it leaves
// its place, else 0.
std::vector<int> written_vars(const save_options& o, int* marker)
{
    const int e = o.snapshot ? 0 : sysfindvar("(e)");
    *marker = e;
    std::vector<int> order;
    order.reserve(static_cast<size_t>(nvar));
    for (int v = 1; v <= nvar; ++v)
        if (v != e) order.push_back(v);
    if (e && o.all) order.push_back(e);
    return order;
}
}  // namespace

int dta_save(const char* fname, const save_options& o)
{
    int marker = 0;
    const std::vector<int> order = written_vars(o, &marker);
    const int count = static_cast<int>(order.size());
    // The record as in memory, when the file keeps its layout; else gathered field by field.
    const bool inplace = marker == 0 || marker == nvar;
    int w = 0;
    for (int v : order) w += bytlenc(typlist[v - 1]);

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
    for (int i = 0; i < count; ++i) buf[i] = static_cast<char>(dta_typecode(typlist[order[i] - 1], rel));
    wr(fd, buf.data(), count);
    std::fill(buf.begin(), buf.end(), '\0');
    for (int i = 0; i < count; ++i) std::memcpy(buf.data() + 33 * i, varlist[order[i] - 1], 33);
    wr(fd, buf.data(), 33 * count);
    // The sort keys by their places in the file; the list ends at a key not written.
    std::vector<int> place(static_cast<size_t>(nvar) + 1, 0);
    for (int i = 0; i < count; ++i) place[static_cast<size_t>(order[i])] = i + 1;
    std::vector<int16_t> srt(static_cast<size_t>(count) + 1, 0);
    for (int k = 0; k < count && srtlist[k] && srtlist[k] <= nvar && place[srtlist[k]]; ++k)
        srt[k] = static_cast<int16_t>(place[srtlist[k]]);
    wr(fd, srt.data(), 2 * (count + 1));
    if (rel == 114) {
        std::fill(buf.begin(), buf.end(), '\0');
        for (int i = 0; i < count; ++i) std::memcpy(buf.data() + 49 * i, fmtlist[order[i] - 1], 49);
        wr(fd, buf.data(), 49 * count);
    } else {
        std::fill(buf.begin(), buf.end(), '\0');
        for (int i = 0; i < count; ++i) {
            char f[49];
            get113fmt(f, fmtlist[order[i] - 1]);
            std::memcpy(buf.data() + 12 * i, f, std::min<size_t>(std::strlen(f), 11));
        }
        wr(fd, buf.data(), 12 * count);
    }
    std::fill(buf.begin(), buf.end(), '\0');
    for (int i = 0; i < count; ++i) std::memcpy(buf.data() + 33 * i, lbllist[order[i] - 1], 33);
    wr(fd, buf.data(), 33 * count);
    for (int i = 0; i < count; ++i) {
        char lab[81] = {};
        getvarlab(order[i], lab);
        if (wr(fd, lab, 81)) return wrerr(out);
    }
    putgchar(fd, marker && !o.all ? "(e)" : nullptr);

    // Out of place, a record is the bytes before the marker, those after it, and the marker's
    // last when it is written.
    const int mk = marker ? mapi[marker - 1] : 0, mw = marker ? bytlenc(typlist[marker - 1]) : 0;
    const int full = nvar ? mapi[nvar - 1] + bytlenc(typlist[nvar - 1]) : 0;
    int k = block_records(w);
    std::vector<char> block(static_cast<size_t>(k) * w + 2);
    for (int j = 1; j <= nobs;) {
        int n = std::min(k, nobs - j + 1);
        for (int r = 0; r < n; ++r) {
            char* to = block.data() + static_cast<size_t>(r) * w;
            if (inplace) {
                getdtaobs(to, j + r, static_cast<size_t>(w));
                continue;
            }
            const char* rec = dtaptr(1, j + r) - mapi[0];
            std::memcpy(to, rec, static_cast<size_t>(mk));
            std::memcpy(to + mk, rec + mk + mw, static_cast<size_t>(full - mk - mw));
            if (o.all) std::memcpy(to + full - mw, rec + mk, static_cast<size_t>(mw));
        }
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
