// engine/files/xptio.cpp: XPORT cards: the reader with one card of look-ahead (which tells the
// blank padding of the last card from data), member navigation, the buffered writer and the
// header records. Cards are read from a 64 KB buffer, never 80 bytes per system call.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/files/files.h"
#include "engine/files/xport_internal.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

namespace {
const char* const lib_header = "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000";
const char* const mem_header = "HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140";
const char* const dsc_header = "HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000";
const char* const nam_header = "HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000";
const char* const obs_header = "HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000";
constexpr size_t readbuf = 65536;

bool ismbrcard(const unsigned char* card) { return std::memcmp(card, mem_header, 75) == 0; }

// The next 80 bytes of the file: 80, 0 at the end, or another count (short piece, error).
int raw_card(xpt_card_file* cf, unsigned char* out)
{
    int got = 0;
    while (got < xpt_card) {
        if (cf->at == cf->len) {
            if (cf->ended || cf->failed || cf->fd < 0) break;
            int n = nexum_read(cf->fd, cf->buf.data(), static_cast<int>(readbuf));
            if (n < 0) {
                cf->failed = true;
                return -1;
            }
            if (n == 0) {
                cf->ended = true;
                break;
            }
            cf->at = 0;
            cf->len = static_cast<size_t>(n);
        }
        size_t take = std::min<size_t>(xpt_card - got, cf->len - cf->at);
        std::memcpy(out + got, cf->buf.data() + cf->at, take);
        cf->at += take;
        got += static_cast<int>(take);
    }
    return got;
}

void cardread_next(xpt_card_file* cf, int datamode)
{
    int n = raw_card(cf, cf->look);
    if (n == 0) cf->lstat = xst_last;
    else if (n == xpt_card) cf->lstat = datamode && ismbrcard(cf->look) ? xst_member : xst_more;
    else cf->lstat = xst_bad;
}

int cardread(xpt_card_file* cf, unsigned char* out, int datamode)
{
    if (cf->lstat == xst_none) cardread_next(cf, datamode);
    switch (cf->lstat) {
    case xst_member:
        if (datamode) return xst_stopped;
        [[fallthrough]];
    case xst_more:
        std::memcpy(out, cf->look, xpt_card);
        cardread_next(cf, datamode);
        return cf->lstat;
    case xst_last:
        cf->lstat = xst_eof;
        return xst_eof;
    default:
        return cf->lstat;
    }
}

int innext_u(xpt_reader* r, int datamode)
{
    r->pos = 0;
    r->stat = cardread(&r->cf, r->card, datamode);
    return r->stat;
}

bool innext(xpt_reader* r, int datamode)
{
    int s = innext_u(r, datamode);
    return s != xst_more && s != xst_member && s != xst_last;
}

int mapstat(int s)
{
    switch (s) {
    case xst_more: case xst_member: case xst_last: return 0;
    case xst_eof: case xst_stopped: return -1;
    case xst_bad: return errline(459, {"invalid .xpt file or I/O error"});
    default: return error(9948);
    }
}

bool ended(int s, int datamode) { return s == xst_eof || s == xst_bad || (datamode && s == xst_stopped); }

void lower(std::string& s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string field(const unsigned char* p, int n)
{
    char buf[xpt_card + 1];
    cp0(buf, p, n, 1);
    return buf;
}
}  // namespace

void cp0(char* dest, const unsigned char* src, int n, int lower_it)
{
    std::memcpy(dest, src, static_cast<size_t>(n));
    dest[n] = '\0';
    for (int i = n - 1; i >= 0 && (dest[i] == ' ' || dest[i] == '\0'); --i) dest[i] = '\0';
    if (lower_it)
        for (char* p = dest; *p; ++p)
            if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
}

int inopen(xpt_reader* r, const char* name, int quiet)
{
    *r = xpt_reader{};
    r->cf.buf.resize(readbuf);
    int fd = nx_open(name, quiet ? fl_quiet : 0);
    if (fd < 0) return -fd;
    r->cf.fd = fd;
    return 0;
}

void inopen_bytes(xpt_reader* r, const std::string& bytes)
{
    *r = xpt_reader{};
    r->cf.buf.assign(bytes.begin(), bytes.end());
    r->cf.len = bytes.size();
    r->cf.ended = true;
}

void inclose(xpt_reader* r)
{
    if (r->cf.fd >= 0) nx_close(r->cf.fd);
    r->cf.fd = -1;
}

int inread(xpt_reader* r, int datamode, void* dest, int n)
{
    auto* out = static_cast<unsigned char*>(dest);
    if (ended(r->stat, datamode)) return mapstat(r->stat);
    if (r->pos == xpt_card) {
        innext_u(r, datamode);
        if (ended(r->stat, datamode)) return mapstat(r->stat);
    }
    bool crossed = false;
    for (;;) {
        int room = xpt_card - r->pos;
        if (n <= room) break;
        std::memcpy(out, r->card + r->pos, static_cast<size_t>(room));
        out += room;
        n -= room;
        innext_u(r, datamode);
        if (r->stat == xst_eof || r->stat == xst_bad) return r->stat;
        if (datamode && r->stat == xst_stopped) return xst_stopped;
        crossed = true;
    }
    std::memcpy(out, r->card + r->pos, static_cast<size_t>(n));
    int start = r->pos;
    r->pos += n;
    if (!datamode || crossed || (r->stat != xst_member && r->stat != xst_last)) return 0;
    // The last card of a member: an all-blank item followed by nothing but blanks is the
    // padding that completes the card.
    for (int i = start; i < xpt_card; ++i)
        if (r->card[i] != ' ') return 0;
    r->stat = r->stat == xst_member ? xst_stopped : xst_eof;
    return -1;
}

int inmustread(xpt_reader* r, int datamode, void* dest, int n)
{
    int rc = inread(r, datamode, dest, n);
    if (rc < 0) return error(612);
    return rc;
}

int badfile(int point)
{
    char num[16];
    std::snprintf(num, sizeof num, "%d", point);
    return errline(610, {".xpt file appears to be corrupted at point", num});
}

int verify_xpt_lib(xpt_reader* r)
{
    unsigned char card[xpt_card];
    if (int rc = inmustread(r, 0, card, xpt_card)) return rc;
    if (std::memcmp(card, lib_header, 78) != 0) return errline(610, {"file ", filesp, " not .xpt format"});
    return 0;
}

int find_next_member(xpt_reader* r, xpt_member_info* m)
{
    if (innext(r, 0)) return -1;
    r->pos = 0;
    unsigned char card[xpt_card];
    for (;;) {
        if (int rc = inread(r, 0, card, xpt_card)) return rc;
        if (ismbrcard(card)) break;
        if (poll_break()) return 1;
    }
    if (int rc = inmustread(r, 0, card, xpt_card)) return rc;
    if (std::memcmp(card, dsc_header, 78) != 0) return badfile(4);
    if (int rc = inmustread(r, 0, card, xpt_card)) return rc;
    if (std::memcmp(card, "SAS     ", 8) != 0) return badfile(5);
    m->name = field(card + 8, 8);
    m->created = field(card + 64, 16);
    return inmustread(r, 0, card, xpt_card);
}

int find_first_member(xpt_reader* r, xpt_member_info* m)
{
    int rc = find_next_member(r, m);
    if (rc == -1) return errline(612, {".xpt library contains no members"});
    return rc;
}

int find_named_member(xpt_reader* r, const char* name, xpt_member_info* m)
{
    if (!name || !*name) return find_first_member(r, m);
    if (std::strlen(name) > 8) return errline(198, {"member name ", name, " too long"});
    std::string want = name;
    lower(want);
    for (;;) {
        int rc = find_next_member(r, m);
        if (rc == -1) {
            outlev_guard lev(outlev_error);
            spout21("member ");
            return gnrnotfound(want.c_str());
        }
        if (rc) return rc;
        if (m->name == want) return 0;
    }
}

int readnhr(xpt_reader* r, xpt_member_info* m)
{
    unsigned char card[xpt_card];
    if (int rc = inmustread(r, 0, card, xpt_card)) return rc;
    if (std::memcmp(card, nam_header, 54) != 0) return badfile(6);
    char digits[5];
    std::memcpy(digits, card + 54, 4);
    digits[4] = '\0';
    for (int i = 0; i < 4; ++i)
        if (!std::isdigit(static_cast<unsigned char>(digits[i]))) return badfile(7);
    int n = std::atoi(digits);
    if (n < 1 || n > 9999) return badfile(8);
    if (n >= maxmaxvar) {
        char num[16];
        std::snprintf(num, sizeof num, "%d", n);
        errline(0, {"xpt member ", m->name.c_str(), " contains ", num, " variables;"});
        return error(900);
    }
    m->nvar = n;
    return 0;
}

int verifyobsheader(xpt_reader* r)
{
    if (innext(r, 0)) return badfile(9);
    if (std::memcmp(r->card, obs_header, 78) != 0) return badfile(10);
    r->pos = xpt_card;
    return 0;
}

// ---- writing -----------------------------------------------------------------------------------------
namespace {
constexpr size_t writebuf = 65536;

void llflush(xpt_writer* w)
{
    if (!w->buf.empty() && !w->err && nexum_write(w->fd, w->buf.data(), static_cast<int>(w->buf.size())) !=
                                          static_cast<int>(w->buf.size())) {
        w->err = true;
        w->errnum = errno;
    }
    w->buf.clear();
}

void getsastdstamp(char* out)
{
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::time_t now = std::time(nullptr);
    std::tm t;
    localtime_r(&now, &t);
    std::snprintf(out, 17, "%02d%s%02d:%02d:%02d:%02d", t.tm_mday, months[t.tm_mon], t.tm_year % 100, t.tm_hour,
                  t.tm_min, t.tm_sec);
}
}  // namespace

int wrxpopen(xpt_writer* w, const char* name)
{
    getsastdstamp(w->stamp);
    w->err = false;
    w->errnum = 0;
    w->total = 0;
    w->buf.clear();
    w->buf.reserve(writebuf);
    w->fd = nx_open2(name, fl_write | fl_quiet);
    if (w->fd < 0) {
        w->err = true;
        return -w->fd;
    }
    return 0;
}

int wrxpbuf(xpt_writer* w, const void* bytes, int n)
{
    w->total += n;
    if (w->err) return 1;
    auto* p = static_cast<const unsigned char*>(bytes);
    w->buf.insert(w->buf.end(), p, p + n);
    if (w->buf.size() >= writebuf) llflush(w);
    return w->err ? 1 : 0;
}

void wrxpdup(xpt_writer* w, unsigned char byte, int n)
{
    unsigned char chunk[300];
    std::memset(chunk, byte, sizeof chunk);
    while (n > 0) {
        int k = n < 300 ? n : 300;
        wrxpbuf(w, chunk, k);
        n -= k;
    }
}

void wrxppad80(xpt_writer* w)
{
    int rest = static_cast<int>(w->total % xpt_card);
    if (rest) wrxpdup(w, ' ', xpt_card - rest);
}

void wrxpint2(xpt_writer* w, int v)
{
    unsigned char b[2] = {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    wrxpbuf(w, b, 2);
}

void wrxpint4(xpt_writer* w, int32_t v)
{
    auto u = static_cast<uint32_t>(v);
    unsigned char b[4] = {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
                          static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
    wrxpbuf(w, b, 4);
}

void wrxpstr(xpt_writer* w, const char* text, int width)
{
    int n = static_cast<int>(std::strlen(text));
    if (n > width) n = width;
    wrxpbuf(w, text, n);
    wrxpdup(w, ' ', width - n);
}

int wrxpclose(xpt_writer* w)
{
    wrxppad80(w);
    llflush(w);
    if (w->fd >= 0 && nx_close(w->fd) != 0 && !w->err) {
        w->err = true;
        w->errnum = errno;
    }
    w->fd = -1;
    return w->err ? 1 : 0;
}

void out_1_2_3(xpt_writer* w)
{
    wrxpstr(w, lib_header, xpt_card);
    wrxpstr(w, "SAS     SAS     SASLIB  6.06    bsd4.2                          ", 64);
    wrxpbuf(w, w->stamp, 16);
    wrxpbuf(w, w->stamp, 16);
    wrxpdup(w, ' ', 64);
}

void out_4_5(xpt_writer* w, const char* member)
{
    wrxpstr(w, mem_header, xpt_card);
    wrxpstr(w, dsc_header, xpt_card);
    wrxpstr(w, "SAS", 8);
    wrxpstr(w, member, 8);
    wrxpstr(w, "SASDATA 6.06    bsd4.2                          ", 48);
    wrxpbuf(w, w->stamp, 16);
    wrxpbuf(w, w->stamp, 16);
    wrxpdup(w, ' ', 64);
}

void out_6(xpt_writer* w, int nvar)
{
    char text[81];
    std::snprintf(text, sizeof text, "%s%04d00000000000000000000", nam_header, nvar);
    wrxpstr(w, text, xpt_card);
}

void out_7subi(xpt_writer* w, int number, const char* name, int ntype, int nlng, int npos, const char* label,
               const char* format, int nfl)
{
    wrxpint2(w, ntype);
    wrxpint2(w, 0);
    wrxpint2(w, nlng);
    wrxpint2(w, number);
    wrxpstr(w, name, 8);
    wrxpstr(w, label, 40);
    wrxpstr(w, format, 8);
    wrxpint2(w, nfl);
    wrxpint2(w, 0);
    wrxpint2(w, 0);
    wrxpdup(w, ' ', 2);
    wrxpdup(w, ' ', 8);
    wrxpint2(w, 0);
    wrxpint2(w, 0);
    wrxpint4(w, npos);
    wrxpdup(w, 0, 52);
}

void out_7ends(xpt_writer* w) { wrxppad80(w); }

void out_8(xpt_writer* w) { wrxpstr(w, obs_header, xpt_card); }

// ---- SAS formats -------------------------------------------------------------------------------------
int update_vt(int kind, const char* fmt, char* vlname)
{
    static const char* const numeric[] = {
        "best", "comma", "commax", "dollar", "dollarx", "e", "percent", "ssn", "wordf", "words", "binary",
        "d", "float", "fract", "hex", "ib", "ibr", "ieee", "negparen", "numx", "octal", "pd", "pib", "pibr",
        "pk", "pvalue", "rb", "roman", "s370ff", "s370fib", "s370fibu", "s370fpd", "s370fpdu", "s370fpib",
        "s370frb", "s370fzd", "s370fzdl", "s370fzds", "s370fzdt", "s370fzdu", "yen", "z", "zd"};
    static const char* const dates[] = {
        "date", "day", "ddmmyy", "downame", "mmddyy", "mmyy", "monname", "month", "monyy", "qtr", "qtrr",
        "weekdate", "weekdatx", "weekday", "worddate", "worddatx", "year", "yymm", "yymmdd", "yymon", "yyq",
        "yyqr", "eurdfdd", "eurdfde", "eurdfdn", "eurdfdwn", "eurdfmn", "eurdfmy", "eurdfwdx", "eurdfwkx",
        "julday", "julian", "minguo", "nengo", "pdjulg", "pdjuli"};
    static const char* const times[] = {"hhmm", "hour", "time", "timeampm", "tod", "mmss"};
    static const char* const datetimes[] = {"datetime", "dateampm", "eurdfdt"};
    if (vlname) vlname[0] = '\0';
    if (kind == 0 || !fmt || !*fmt) return kind;
    for (const char* f : numeric)
        if (std::strcmp(f, fmt) == 0) return 1;
    for (const char* f : dates)
        if (std::strcmp(f, fmt) == 0) return 2;
    for (const char* f : times)
        if (std::strcmp(f, fmt) == 0) return 3;
    for (const char* f : datetimes)
        if (std::strcmp(f, fmt) == 0) return 4;
    if (vlname && chksinglename(fmt, 0) == 0) std::snprintf(vlname, 33, "%s", fmt);
    return kind;
}

std::string getxpf(const char* using_name)
{
    std::string n = using_name;
    size_t cut = std::string::npos;
    for (size_t i = 1; i < n.size(); ++i)
        if (n[i] == '/' || n[i] == '\\' || n[i] == ':') cut = i;
    if (cut == std::string::npos) return "formats.xpf";
    return n.substr(0, cut + 1) + "formats.xpf";
}
