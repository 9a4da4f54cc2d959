// net/cksum.cpp: directory locks, the writability probe, text copies with uniform line ends,
// the POSIX cksum CRC, NAME.sum files and the checksum command.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "net/net.h"

namespace {

// CRC-32, polynomial 0x04C11DB7, most significant bit first. Table k advances a byte that lies
// k bytes before the end of a 16-byte block, so sixteen bytes take one step (slicing by 16:
// the same CRC as a byte at a time, at several times the speed).
constexpr int nslices = 16;
using crc_tables = std::array<std::array<uint32_t, 256>, nslices>;

crc_tables make_tables()
{
    crc_tables t{};
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t c = b << 24;
        for (int i = 0; i < 8; ++i) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        t[0][b] = c;
    }
    for (int k = 1; k < nslices; ++k)
        for (int b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] << 8) ^ t[0][t[k - 1][b] >> 24];
    return t;
}

const crc_tables crct = make_tables();

uint32_t crc_byte(uint32_t crc, unsigned char b) { return (crc << 8) ^ crct[0][(crc >> 24) ^ b]; }

bool exists(const char* path)
{
    char p[fnlen];
    fe_path_of(path, p);
    struct stat st;
    return ::lstat(p, &st) == 0;
}

int say(int rc, bool verbose, std::initializer_list<const char*> pieces)
{
    return verbose ? errline(rc, pieces) : rc;
}

std::string lockpath(const char* dir)
{
    char out[1100];
    pathjoin(out, dir, "locked");
    return out;
}

void locked_message(const char* dir, const char* lock)
{
    outlev_guard lev(outlev_error);
    spout21("directory ");
    spout21(dir);
    spout21(" is");
    newline();
    spout21("being updated by another user or process");
    newline();
    newline();
    spout21("try again later");
    newline();
    newline();
    spout21("if another process or user could not possibly be updating the directory,");
    newline();
    spout21("then perhaps your computer crashed in the midst of an installation in the");
    newline();
    spout21("past -- erase the file ");
    spout21(lock);
    newline();
}

// The checksum file beside name: its last suffix replaced by ".sum", or ".sum" added.
std::string sumname(const char* name)
{
    const char* p = findperiodorstart(name);
    std::string base = p == name ? std::string(name) : std::string(name, static_cast<size_t>(p - name));
    return base + ".sum";
}

int writesum(const char* path, const cksum_record& r, bool replace)
{
    // Replacing a file that is not there is no news: the saving forms print nothing.
    int fd = nx_open(path, fl_write | (replace && exists(path) ? fl_replace : 0));
    if (fd < 0) return -fd;
    char text[48];
    int n = std::snprintf(text, sizeof text, "%u %u %u\n", r.version, r.length, r.checksum);
    bool ok = nexum_write(fd, text, n) == n;
    if (nx_close(fd) != 0) ok = false;
    return ok ? 0 : fierr(699, path);
}

}  // namespace

uint32_t cksum_update(uint32_t crc, const unsigned char* p, size_t n)
{
    const auto& t = crct;
    while (n >= 16) {
        uint32_t a = crc ^ (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        crc = t[15][a >> 24] ^ t[14][(a >> 16) & 0xff] ^ t[13][(a >> 8) & 0xff] ^ t[12][a & 0xff] ^
              t[11][p[4]] ^ t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^ t[5][p[10]] ^
              t[4][p[11]] ^ t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]];
        p += 16;
        n -= 16;
    }
    while (n--) crc = crc_byte(crc, *p++);
    return crc;
}

int cksumwrk(int fd, cksum_record* r)
{
    // Large reads straight from the descriptor: the CRC, not the system calls, sets the pace.
    static unsigned char buf[1 << 18];
    uint32_t crc = 0, len = 0;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 1;
        if (n == 0) break;
        crc = cksum_update(crc, buf, static_cast<size_t>(n));
        len += static_cast<uint32_t>(n);
    }
    for (uint32_t left = len; left; left >>= 8) crc = crc_byte(crc, static_cast<unsigned char>(left & 0xff));
    r->version = 1;
    r->checksum = ~crc;
    r->length = len;
    return 0;
}

int calccksumoflocalfile(const char* path, cksum_record* r)
{
    int fd = nx_open(path, fl_quiet | fl_noweb | fl_nocksum);
    if (fd == -1 && errno == EINTR) return 3;   // a Break ended the wait for a writer
    if (fd < 0) return 1;
    int rc = cksumwrk(fd, r) ? 2 : 0;
    nx_close(fd);
    return rc;
}

int parsecksum(const char* text, size_t n, cksum_record* r)
{
    if (n >= 100) return 2;
    char buf[100];
    std::memcpy(buf, text, n);
    buf[n] = '\0';
    unsigned v, len, sum;
    if (std::sscanf(buf, "%u %u %u", &v, &len, &sum) != 3) return 3;
    r->version = v;
    r->length = len;
    r->checksum = sum;
    return 0;
}

int readcksumoffile(const char* path, cksum_record* r)
{
    int fd = nx_open(path, fl_quiet | fl_nocksum);
    if (fd < 0) return 1;
    char buf[100];
    int n = nexum_read(fd, buf, sizeof buf);
    nx_close(fd);
    if (n < 0) return 2;
    return parsecksum(buf, static_cast<size_t>(n), r);
}

int comparecksum(const cksum_record* have, const cksum_record* want)
{
    return want->version == 1 && (have->length != want->length || have->checksum != want->checksum);
}

const char* findperiodorstart(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return dot && dot != name ? dot : name;
}

int verifycksum(const char* url, const char* copy, int loud)
{
    char dir[2100], name[2100];
    pathsplit(url, dir, name);
    const char* p = findperiodorstart(name);
    if (p != name && std::strcmp(p, ".sum") == 0) return 0;
    char sum[4300];
    pathjoin(sum, dir, sumname(name).c_str());
    cksum_record want, have;
    switch (readcksumoffile(sum, &want)) {
    case 0: break;
    case 1: return 0;
    case 2: return loud ? fierr(692, sum) : 692;
    default: return say(616, loud, {"wrong number of values in checksum file"});
    }
    if (calccksumoflocalfile(copy, &have) || comparecksum(&have, &want))
        return say(639, loud, {"file transmission error (checksums do not match)"});
    return 0;
}

int dirwriteable_getnewfn(char* out, const char* dir)
{
    for (int i = 1; i <= 499; ++i) {
        char probe[16];
        std::snprintf(probe, sizeof probe, "empty%d", i);
        pathjoin(out, dir, probe);
        if (!exists(out)) return 0;
    }
    return 1;
}

int dirwriteable(const char* dir, int verbose)
{
    char probe[1100];
    bool ok = false;
    if (dirwriteable_getnewfn(probe, dir) == 0) {
        nxsio_stream s;
        if (nxsio_open(&s, probe, 2, 0) == 0) {
            ok = nxsio_write(&s, probe) == 0;
            if (nxsio_close(&s)) ok = false;
            fe_remove(probe);
        }
    }
    if (ok) return 0;
    return say(603, verbose != 0, {"cannot write in directory ", dir});
}

int lockdir(const char* dir, int create)
{
    if (!create) {
        if (int rc = dirwriteable(dir, 1)) return rc;
    } else if (dirwriteable(dir, 0)) {
        nx_mkdir(dir, 1);
        if (int rc = dirwriteable(dir, 1)) return rc;
    }
    std::string lock = lockpath(dir);
    // Created exclusively: testing for the lock and taking it are one step.
    int fd = fe_open_mode(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        if (errno == EEXIST) {
            locked_message(dir, lock.c_str());
            return 689;
        }
        return fierr(603, lock.c_str());
    }
    bool ok = ::write(fd, "locked", 6) == 6;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        fe_remove(lock.c_str());
        return fierr(699, lock.c_str());
    }
    return 0;
}

void unlockdir(const char* dir) { fe_remove(lockpath(dir).c_str()); }

int copytextfile(const char* source, const char* target, int verbose)
{
    nxsio_stream in, out;
    if (nxsio_open(&in, source, 1, 0)) return say(601, verbose, {source, " could not be opened for read by copytextfile"});
    if (nxsio_open(&out, target, 2, 0)) {
        nxsio_close(&in);
        return say(603, verbose, {target, " could not be opened for write by copytextfile"});
    }
    char piece[1024];
    for (;;) {
        int n = nxsio_read(&in, piece, sizeof piece);
        if (n == 0) break;
        if (n < 0) {
            nxsio_close(&in);
            nxsio_close(&out);
            return say(692, verbose, {"error reading from ", source, " (copytextfile)"});
        }
        if (piece[n - 1] == '\n') piece[n - 1] = eolchar;
        if (nxsio_write(&out, piece) != 0) {
            nxsio_close(&in);
            nxsio_close(&out);
            return say(699, verbose, {"error writing to ", target, " (copytextfile)"});
        }
    }
    nxsio_close(&in);
    if (nxsio_close(&out)) return say(699, verbose, {"error writing to ", target, " (copytextfile)"});
    return 0;
}

// checksum [using] filename [, save replace saving(filename[, replace])]
int cksum()
{
    const char* t = gettok(prsestd);
    if (std::strcmp(t, "using") != 0) ungettok();
    char name[fnlen];
    if (gettokfn(name) != 0) {
        if (token[0] == '\0' || std::strcmp(token, ",") == 0) return required("using");
        return error(198);
    }
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    bool save = takeopt("save", 4);
    bool replace = takeopt("replace", 7);
    char saving[fnlen] = "";
    int sv = findusg(2, saving, 1);
    if (int rc = chkopt()) return rc;
    if (replace && !save) return error(198);

    cksum_record r;
    if (pathisurl(name)) {
        char tmp[fnlen];
        mktmpfn(tmp);
        if (int rc = nx_copyfile(name, tmp, fl_nocksum)) {
            fe_remove(tmp);
            return rc;
        }
        int bad = calccksumoflocalfile(tmp, &r);
        fe_remove(tmp);
        if (bad) return fierr(692, name);
    } else {
        switch (calccksumoflocalfile(name, &r)) {
        case 0: break;
        case 1: return fierr(601, name);
        case 3: return 1;
        default: return fierr(692, name);
        }
    }
    if (sv) {
        if (int rc = writesum(saving, r, sv == 2)) return rc;
    }
    if (save) {
        char dir[fnlen], file[fnlen];
        pathsplit(name, dir, file);
        if (int rc = writesum(sumname(file).c_str(), r, replace)) return rc;
    }
    if (sv || save) return 0;
    char line[fnlen + 80];
    std::snprintf(line, sizeof line, "Checksum for %s = %u, size = %u", name, r.checksum, r.length);
    {
        outlev_guard lev(0);   // the result level
        spout21(line);
        newline();
    }
    retval_clear();
    retval_set_scalar("version", r.version);
    retval_set_scalar("filelen", r.length);
    retval_set_scalar("checksum", r.checksum);
    return 0;
}
