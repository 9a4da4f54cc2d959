// engine/files/dta.cpp: the dataset file format by release: the header reader and writer
// and the reader of every section but the data. Everything is checked against the file's
// size before the caller changes anything in memory, so a cut or malformed file is refused
// whole (610) instead of half loaded.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/data/data.h"
#include "engine/files/dta.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

unsigned char dta_machine_order()
{
    const uint16_t one = 1;
    unsigned char b;
    std::memcpy(&b, &one, 1);
    return b ? dta_lohi : dta_hilo;
}

bool usingnewtypes(int r) { return r == 111 || r >= 113; }
bool usingsmvs(int r) { return r <= 111; }
int dta_release_to_write(int oldformat) { return oldformat ? 113 : 114; }
int dta_namelen(int r) { return r >= 110 ? 33 : 9; }
int dta_fmtlen(int r) { return r >= 114 ? 49 : r >= 105 ? 12 : 7; }
int dta_varlablen(int r) { return r >= 107 ? 81 : 32; }
int dta_vlnamelen(int r) { return r >= 110 ? 36 : r >= 106 ? 12 : 0; }

unsigned char dta_typecode(unsigned char t, int release)
{
    if (usingnewtypes(release)) return t;
    switch (t) {
    case nx_byte: case nx_obyte: return 'b';
    case nx_int: case nx_oint: return 'i';
    case nx_long: case nx_olong: return 'l';
    case nx_float: case nx_ofloat: return 'f';
    case nx_double: case nx_odouble: return 'd';
    default: return static_cast<unsigned char>(t + 127);
    }
}

void getstamp(char* buf)
{
    static const char* mon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t now = std::time(nullptr);
    struct tm tm;
    ::localtime_r(&now, &tm);
    char tmp[64];
    std::snprintf(tmp, sizeof tmp, "%2d %s %4d %02d:%02d", tm.tm_mday, mon[tm.tm_mon], tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min);
    std::memset(buf, 0, 18);
    std::memcpy(buf, tmp, std::min<size_t>(std::strlen(tmp), 17));
}

// ---- reading ---------------------------------------------------------------------------------
namespace {
// Reads exactly n bytes; false at a short read or an error (errno tells which).
bool readn(int fd, void* buf, int64_t n)
{
    errno = 0;
    return lnexum_read(fd, buf, n) == n;
}

template <class T>
T swapped(T v, bool swap)
{
    if (swap) revbytes(&v, sizeof v);
    return v;
}

template <class T>
T get(const unsigned char* p, bool swap)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return swapped(v, swap);
}

void copyz(char* dst, const void* src, size_t field, size_t cap)
{
    size_t n = std::min(field, cap - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
    dst[strnlen(dst, n)] = '\0';
}

int not_dta(const char* fname) { return fierr(610, fname); }

void newer_release(const char* fname)
{
    outlev_guard lev(3);
    spoutvml("{p 0 4 4}");
    spout21("file ");
    spout21(fname);
    spout21(" from more recent version of Nexum;");
    newline();
    spoutvml("type {nexum \"update query\"} to see if an ");
    spout21("update to Nexum is available and look at ");
    spoutvml("{browse \"http://www.nexum.example\":http://www.nexum.example}");
    spout21(" to see if a ");
    spout21("new version of Nexum is available.");
    newline();
    spoutvml("{p_end}\n");
}
}  // namespace

int rdhdr(int fd, dta_header* h, const char* fname)
{
    std::memset(h, 0, sizeof *h);
    unsigned char b[109];
    // A read that fails is no file of another kind: 692, as everywhere after the header.
    auto short_or_error = [&]() { return errno ? fierr(692, fname) : not_dta(fname); };
    if (!readn(fd, b, 1)) return short_or_error();
    int rel = b[0];
    if (rel == 115 || rel == 116) {
        newer_release(fname);
        return 610;
    }
    int size;
    switch (rel) {
    case 102: size = 40; break;
    case 103: case 104: size = 42; break;
    case 105: case 106: size = 60; break;
    case 107: case 108: case 110: case 111: case 112: case 113: case 114: size = 109; break;
    default: return not_dta(fname);
    }
    if (!readn(fd, b + 1, size - 1)) return short_or_error();
    h->release = static_cast<unsigned char>(rel == 103 ? 104 : rel);
    if (rel == 102) {
        h->byteorder = dta_lohi;
        bool swap = dta_machine_order() != dta_lohi;
        h->filetype = static_cast<unsigned char>(get<int16_t>(b + 2, swap) & 0xFF);
        h->nvar = get<int16_t>(b + 4, swap);
        h->nobs = get<int16_t>(b + 6, swap);
        copyz(h->datalbl, b + 8, 31, sizeof h->datalbl);
    } else {
        h->byteorder = b[1];
        if (h->byteorder != dta_hilo && h->byteorder != dta_lohi) return not_dta(fname);
        bool swap = h->byteorder != dta_machine_order();
        h->filetype = b[2];
        h->unused = b[3];
        h->nvar = get<int16_t>(b + 4, swap);
        h->nobs = get<int32_t>(b + 6, swap);
        if (rel <= 106) {
            copyz(h->datalbl, b + 10, 31, sizeof h->datalbl);
            if (rel >= 105) {
                if (b[59] != 0) return not_dta(fname);
                copyz(h->timestamp, b + 42, 17, sizeof h->timestamp);
            }
        } else {
            copyz(h->datalbl, b + 10, 80, sizeof h->datalbl);
            if (b[108] != 0) return not_dta(fname);
            copyz(h->timestamp, b + 91, 17, sizeof h->timestamp);
        }
    }
    if (h->filetype != 1) return fierr(609, fname);
    if (h->nvar < 0 || h->nobs < 0) return not_dta(fname);
    return 0;
}

int wrhdr(int fd, dta_header* h, int withlabel)
{
    if (h->release != 110 && h->release != 111 && h->release != 113 && h->release != 114) return 1;
    getstamp(h->timestamp);
    h->byteorder = dta_machine_order();
    h->filetype = 1;
    h->unused = 0;
    unsigned char b[109] = {};
    b[0] = h->release;
    b[1] = h->byteorder;
    b[2] = h->filetype;
    std::memcpy(b + 4, &h->nvar, 2);
    std::memcpy(b + 6, &h->nobs, 4);
    if (withlabel) std::snprintf(h->datalbl, sizeof h->datalbl, "%s", datalbl);
    std::memcpy(b + 10, h->datalbl, std::strlen(h->datalbl));
    std::memcpy(b + 91, h->timestamp, 17);
    wr(fd, b, 6);
    wr(fd, b + 6, 85);
    wr(fd, b + 91, 18);
    return wrhaderror();
}

bool vltable_ok(const char* t, int64_t len)
{
    if (len < 8) return false;
    int32_t n, txtlen;
    std::memcpy(&n, t, 4);
    std::memcpy(&txtlen, t + 4, 4);
    if (n < 0 || txtlen < 0 || len != 8 + 8 * static_cast<int64_t>(n) + txtlen) return false;
    const char* text = t + 8 + 8 * static_cast<int64_t>(n);
    for (int32_t i = 0; i < n; ++i) {
        int32_t off;
        std::memcpy(&off, t + 8 + 4 * static_cast<int64_t>(i), 4);
        if (off < 0 || off >= txtlen) return false;
        if (!std::memchr(text + off, '\0', static_cast<size_t>(txtlen - off))) return false;
    }
    // Values ascend strictly, as `label define` keeps them: lookups search them by halves.
    const char* vals = t + 8 + 4 * static_cast<int64_t>(n);
    for (int32_t i = 1; i < n; ++i) {
        int32_t a, b;
        std::memcpy(&a, vals + 4 * static_cast<int64_t>(i - 1), 4);
        std::memcpy(&b, vals + 4 * static_cast<int64_t>(i), 4);
        if (a >= b) return false;
    }
    return true;
}

void file_format_checked(char* fmt, int type, const char* varname)
{
    if (format_fits_type(fmt, type)) return;
    char dflt[49];
    dfltfmt(type, dflt);
    outlev_guard lev(1);
    spout21("(note: display format ");
    spout21(fmt);
    spout21(" of ");
    spout21(varname);
    spout21(" invalid; set to ");
    spout21(dflt);
    spout21(")");
    newline();
    std::memcpy(fmt, dflt, 49);
}

void vlrevbytes_table(char* t)
{
    revbytes(t, 4);
    revbytes(t + 4, 4);
    int32_t n;
    std::memcpy(&n, t, 4);
    for (int64_t i = 0; i < 2 * static_cast<int64_t>(n); ++i) revbytes(t + 8 + 4 * i, 4);
}

namespace {
// Converts an old-layout label (int16 values, 8-byte texts) into a modern table.
std::vector<char> old_vlab_table(const std::vector<int16_t>& values, const std::vector<std::array<char, 8>>& texts)
{
    int32_t n = static_cast<int32_t>(values.size());
    std::string text;
    std::vector<int32_t> offs;
    for (auto& t : texts) {
        offs.push_back(static_cast<int32_t>(text.size()));
        text.append(t.data(), strnlen(t.data(), 8));
        text.push_back('\0');
    }
    // Values ascend in a table; old files need not keep them so.
    std::vector<int> idx(values.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return values[a] < values[b]; });
    int32_t txtlen = static_cast<int32_t>(text.size());
    std::vector<char> t(8 + 8 * static_cast<size_t>(n) + text.size());
    std::memcpy(t.data(), &n, 4);
    std::memcpy(t.data() + 4, &txtlen, 4);
    for (int32_t i = 0; i < n; ++i) {
        int32_t v = values[idx[i]];
        std::memcpy(t.data() + 8 + 4 * i, &offs[idx[i]], 4);
        std::memcpy(t.data() + 8 + 4 * (n + i), &v, 4);
    }
    std::memcpy(t.data() + 8 + 8 * static_cast<size_t>(n), text.data(), text.size());
    return t;
}

// The expansion fields of releases 105 and later; false when malformed.
int read_chars(int fd, dta_meta* m, const char* fname)
{
    int rel = m->h.release;
    if (rel < 105) return 0;
    int headlen = rel >= 110 ? 5 : 3;
    int nl = dta_namelen(rel);
    std::vector<char> buf;
    for (;;) {
        unsigned char head[5];
        if (!readn(fd, head, headlen)) return errno ? fierr(692, fname) : not_dta(fname);
        int64_t len = headlen == 5 ? get<int32_t>(head + 1, m->swap) : get<int16_t>(head + 1, m->swap);
        if (head[0] == 0 && len == 0) return 0;
        // 67,783 characters of text plus two names and a NUL is the most a writer makes.
        if (len < 0 || len > 67783 + 2 * nl + 1) return not_dta(fname);
        buf.resize(static_cast<size_t>(len) + 1);
        if (!readn(fd, buf.data(), len)) return errno ? fierr(692, fname) : not_dta(fname);
        buf[static_cast<size_t>(len)] = '\0';
        if (head[0] != 1) continue;
        if (len < 2 * nl + 1) return not_dta(fname);
        dta_char c;
        c.owner.assign(buf.data(), strnlen(buf.data(), nl));
        c.name.assign(buf.data() + nl, strnlen(buf.data() + nl, nl));
        c.text.assign(buf.data() + 2 * nl, strnlen(buf.data() + 2 * nl, static_cast<size_t>(len - 2 * nl)));
        m->chars.push_back(std::move(c));
    }
}

int read_vlabs(int fd, dta_meta* m, const char* fname, int64_t filesize)
{
    int rel = m->h.release;
    // Bytes after the counted observations that are no value-label section are a cut label
    // when a variable names a label (610), else the records of a postfile flush that did not
    // reach its header: the header's count stands and they are no labels anyone needs.
    const bool named = std::any_of(m->lbls.begin(), m->lbls.end(), [](const auto& l) { return l[0] != '\0'; });
    auto malformed = [&] { return named ? not_dta(fname) : 0; };
    // A read that fails (errno set) is the disk's failure, whatever the labels hold.
    auto short_read = [&] { return errno ? fierr(692, fname) : malformed(); };
    int64_t pos = m->dataoff + static_cast<int64_t>(m->h.nobs) * m->fwidth;
    if (::lseek(fd, pos, SEEK_SET) != pos) return fierr(692, fname);
    if (rel <= 105) {
        for (;;) {
            unsigned char head[12];
            int64_t got = lnexum_read(fd, head, 12);
            if (got < 0) return fierr(692, fname);
            if (got == 0) return 0;   // the section ends with the file
            if (got < 12) return malformed();
            int16_t n = get<int16_t>(head, m->swap);
            if (n < 0) return malformed();
            std::vector<int16_t> values(static_cast<size_t>(n));
            std::vector<std::array<char, 8>> texts(static_cast<size_t>(n));
            if (n && (!readn(fd, values.data(), 2 * static_cast<int64_t>(n)) ||
                      !readn(fd, texts.data(), 8 * static_cast<int64_t>(n))))
                return short_read();
            for (auto& v : values) v = swapped(v, m->swap);
            dta_vlab vl;
            vl.name.assign(reinterpret_cast<char*>(head + 2), strnlen(reinterpret_cast<char*>(head + 2), 9));
            vl.table = old_vlab_table(values, texts);
            m->vlabs.push_back(std::move(vl));
        }
    }
    int nl = dta_vlnamelen(rel);
    for (;;) {
        unsigned char lb[4];
        int64_t got = lnexum_read(fd, lb, 4);
        if (got < 0) return fierr(692, fname);
        if (got == 0) return 0;   // the section ends with the file
        if (got < 4) return malformed();
        int32_t len = get<int32_t>(lb, m->swap);
        if (len == 0) return 0;
        if (len < 0) return malformed();
        pos += 4;
        if (pos + nl + len > filesize) return malformed();
        char name[36];
        if (!readn(fd, name, nl)) return short_read();
        dta_vlab vl;
        vl.name.assign(name, strnlen(name, nl == 12 ? 9 : 33));
        vl.table.resize(static_cast<size_t>(len));
        if (!readn(fd, vl.table.data(), len)) return short_read();
        if (m->swap) {
            if (len < 8) return malformed();
            // Counts first, so that a bad count is caught before the arrays are walked.
            int32_t n = get<int32_t>(reinterpret_cast<unsigned char*>(vl.table.data()), true);
            if (n < 0 || 8 + 8 * static_cast<int64_t>(n) > len) return malformed();
            vlrevbytes_table(vl.table.data());
        }
        if (!vltable_ok(vl.table.data(), len)) return malformed();
        pos += nl + len;
        m->vlabs.push_back(std::move(vl));
    }
}
}  // namespace

namespace {
// A name of a variable; releases up to 106 allowed periods, which the loader replaces. A
// reserved word (in, long, _n) is taken, so that the variable can be renamed.
bool file_varname_ok(const char* name, int release)
{
    char t[33];
    std::snprintf(t, sizeof t, "%s", name);
    if (release <= 106)
        for (char* p = t; *p; ++p)
            if (*p == '.') *p = '_';
    return chksinglename(t, 0) == 0;
}

bool file_name_ok(const std::string& name) { return chksinglename(name.c_str(), 0) == 0; }

// The estimation-sample marker as the program writes it: "(e)", a byte variable.
bool is_marker(const char* name, unsigned char type)
{
    return std::strcmp(name, "(e)") == 0 && (type == nx_byte || type == nx_obyte);
}

// Every field is held to what the command that sets it takes: a name that is none, one name
// twice, a repeated sort key or a value label named badly make the file damaged (610); a display
// format the variable's type cannot have is set to its type's default, with a note (the data
// are sound, only how they show is lost). Runs after everything else passed, so a refused file
// prints no notes.
int check_fields(dta_meta* m, const char* fname)
{
    const int nv = m->h.nvar, rel = m->h.release;
    std::vector<std::string> sorted;
    sorted.reserve(static_cast<size_t>(nv));
    for (int i = 0; i < nv; ++i) {
        const char* name = m->names[static_cast<size_t>(i)].data();
        if (is_marker(name, m->ftypes[static_cast<size_t>(i)])) m->esample = i;
        else if (!file_varname_ok(name, rel)) return not_dta(fname);
        const char* lbl = m->lbls[static_cast<size_t>(i)].data();
        if (lbl[0] && !file_name_ok(lbl)) return not_dta(fname);
        sorted.emplace_back(name);
    }
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return not_dta(fname);
    std::vector<char> seen(static_cast<size_t>(nv) + 1, 0);
    for (int i = 0; i < nv && m->srt[static_cast<size_t>(i)]; ++i) {
        char& s = seen[static_cast<size_t>(m->srt[static_cast<size_t>(i)])];
        if (s) return not_dta(fname);
        s = 1;
    }
    for (const dta_char& c : m->chars)
        if (!file_name_ok(c.owner) || !file_name_ok(c.name)) return not_dta(fname);
    for (const dta_vlab& v : m->vlabs)
        if (!file_name_ok(v.name)) return not_dta(fname);
    for (size_t i = 0; i < static_cast<size_t>(nv); ++i)
        file_format_checked(m->fmts[i].data(), m->ftypes[i], m->names[i].data());
    return 0;
}
}  // namespace

bool dta_marker_kept(const dta_meta& m, bool snapshot)
{
    return m.esample >= 0 && (snapshot || m.esample == m.h.nvar - 1);
}

void dta_hide_marker(dta_meta* m)
{
    const int e = m->esample;
    if (e < 0) return;
    const auto at = [e](auto& v) { v.erase(v.begin() + e); };
    m->fwidth -= bytlenc(m->ftypes[static_cast<size_t>(e)]);
    at(m->ftypes);
    at(m->names);
    at(m->fmts);
    at(m->lbls);
    at(m->varlabs);
    // The list is nvar + 1 entries ending in 0, and ends before the marker as a load's does.
    size_t k = 0;
    for (; k + 1 < m->srt.size() && m->srt[k] && m->srt[k] != e + 1; ++k)
        if (m->srt[k] > e + 1) --m->srt[k];
    std::fill(m->srt.begin() + static_cast<std::ptrdiff_t>(k), m->srt.end(), int16_t{0});
    m->srt.pop_back();
    --m->h.nvar;
    m->esample = -1;
}

int dta_read_meta(int fd, const char* fname, dta_meta* m, bool labels)
{
    *m = dta_meta{};
    if (int rc = rdhdr(fd, &m->h, fname)) return rc;
    const int rel = m->h.release;
    const int nv = m->h.nvar;
    m->swap = rel != 102 && m->h.byteorder != dta_machine_order();
    auto short_or_error = [&]() { return errno ? fierr(692, fname) : not_dta(fname); };

    // Storage types; the record width follows.
    std::vector<unsigned char> raw(static_cast<size_t>(nv));
    if (!readn(fd, raw.data(), nv)) return short_or_error();
    m->ftypes.resize(static_cast<size_t>(nv));
    for (int i = 0; i < nv; ++i) {
        unsigned char t = raw[i], c;
        if (usingnewtypes(rel)) {
            c = t;
            if (!((t >= 1 && t <= nx_strmax) || (t >= nx_byte && t <= nx_double))) return not_dta(fname);
        } else {
            switch (t) {
            case 'b': c = nx_byte; break;
            case 'i': c = nx_int; break;
            case 'l': c = nx_long; break;
            case 'f': c = nx_float; break;
            case 'd': c = nx_double; break;
            default:
                // 128 + w: a string of w characters; every such byte gives at most 128, within nx_strmax.
                if (t < 128) return not_dta(fname);
                c = static_cast<unsigned char>(t - 127);
            }
        }
        if (usingsmvs(rel) && c >= nx_byte) c = static_cast<unsigned char>(c - 5);   // old codes
        m->ftypes[i] = c;
        m->fwidth += bytlenc(c);
    }

    // Names, sort list, formats, value-label names, variable labels.
    const int nl = dta_namelen(rel), fl = dta_fmtlen(rel), vl = dta_varlablen(rel);
    std::vector<char> buf(static_cast<size_t>(nv) * 81 + 2 * (nv + 1) + 1);
    m->names.resize(static_cast<size_t>(nv));
    if (!readn(fd, buf.data(), static_cast<int64_t>(nv) * nl)) return short_or_error();
    for (int i = 0; i < nv; ++i) copyz(m->names[i].data(), buf.data() + i * nl, nl - 1, 33);
    m->srt.resize(static_cast<size_t>(nv) + 1);
    if (!readn(fd, m->srt.data(), 2 * (static_cast<int64_t>(nv) + 1))) return short_or_error();
    for (auto& s : m->srt) s = swapped(s, m->swap);
    for (int i = 0; i <= nv; ++i) {
        if (m->srt[i] == 0) break;
        if (m->srt[i] < 0 || m->srt[i] > nv) return not_dta(fname);
    }
    m->srt[nv] = 0;
    m->fmts.resize(static_cast<size_t>(nv));
    if (!readn(fd, buf.data(), static_cast<int64_t>(nv) * fl)) return short_or_error();
    for (int i = 0; i < nv; ++i) copyz(m->fmts[i].data(), buf.data() + i * fl, std::min(fl, 48), 49);
    m->lbls.resize(static_cast<size_t>(nv));
    if (!readn(fd, buf.data(), static_cast<int64_t>(nv) * nl)) return short_or_error();
    for (int i = 0; i < nv; ++i) copyz(m->lbls[i].data(), buf.data() + i * nl, nl - 1, 33);
    m->varlabs.resize(static_cast<size_t>(nv));
    if (!readn(fd, buf.data(), static_cast<int64_t>(nv) * vl)) return short_or_error();
    for (int i = 0; i < nv; ++i) m->varlabs[i].assign(buf.data() + i * vl, strnlen(buf.data() + i * vl, vl - 1));

    if (int rc = read_chars(fd, m, fname)) return rc;
    m->dataoff = ::lseek(fd, 0, SEEK_CUR);

    // The data must be there whole before anything is replaced.
    struct stat st;
    if (::fstat(fd, &st) != 0) return fierr(692, fname);
    int64_t dataend = m->dataoff + static_cast<int64_t>(m->h.nobs) * m->fwidth;
    if (m->dataoff < 0 || dataend > st.st_size) return not_dta(fname);
    if (labels)
        if (int rc = read_vlabs(fd, m, fname, st.st_size)) return rc;
    if (int rc = check_fields(m, fname)) return rc;
    if (::lseek(fd, m->dataoff, SEEK_SET) != m->dataoff) return fierr(692, fname);
    return 0;
}
