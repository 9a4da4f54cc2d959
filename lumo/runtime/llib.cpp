// lumo/runtime/llib.cpp: the library file format of .llib and .lo files: creating a library,
// reading and rewriting its header, appending a member in both byte orders, looking members up
// and reading them back, and the byte reversal of compiled code and structure definitions.
#include "lumo/runtime/llib.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/files.h"
#include "engine/output/output.h"
#include "lumo/runtime/opcodes.h"
#include "net/net.h"

namespace {

constexpr unsigned char llib_sig[4] = {0x81, 0x92, 0xA7, 0xB9};
constexpr int member_hdr = 18;   // bytes of a member record before its code

inline uint32_t rev32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}
inline int32_t rev32s(int32_t v) { return static_cast<int32_t>(rev32(static_cast<uint32_t>(v))); }
inline int16_t rev16s(int16_t v)
{
    auto u = static_cast<uint16_t>(v);
    return static_cast<int16_t>(static_cast<uint16_t>((u >> 8) | (u << 8)));
}

// The message of a header or member failure: printed at the error level unless quiet.
void llerr(bool quiet, const std::string& text)
{
    if (quiet) return;
    outlev_guard lev(3);
    spout21(text.c_str());
    newline();
}

// Reads exactly n bytes: 0, or 612 on a short read.
int mlrd(int fd, void* buf, size_t n)
{
    int64_t got = lnexum_read(fd, buf, static_cast<int64_t>(n));
    return got == static_cast<int64_t>(n) ? 0 : 612;
}

int64_t filesize(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    return st.st_size;
}

// Reads and checks the header. 0 or a return code; *msg gets the failure's text.
int readsigandinfo(int fd, llib_header* h, const char* name, std::string* msg)
{
    auto corrupt = [&] {
        *msg = "unable to read; library is corrupt";
        return 610;
    };
    if (lseek(fd, 0, SEEK_SET) != 0) return corrupt();
    unsigned char sig[4];
    if (mlrd(fd, sig, 4)) {
        *msg = std::string("could not read ") + name;
        return 612;
    }
    if (std::memcmp(sig, llib_sig, 4) != 0) {
        *msg = std::string(name) + " not lumo library";
        return 610;
    }
    unsigned char ob[2];
    int16_t ver;
    if (mlrd(fd, ob, 2) || mlrd(fd, &ver, 2)) return corrupt();
    bool swap = ob[0] != llib_myorder();
    if (ob[0] != 1 && ob[0] != 2) return corrupt();
    if (swap) ver = rev16s(ver);
    if (ver >= 4) {
        *msg = std::string(name) + " from a more recent version of Nexum";
        return 610;
    }
    if (ver <= 1) {
        *msg = std::string(name) + " from a older version of Nexum";
        return 610;
    }
    int32_t nk[2];
    if (mlrd(fd, nk, 8)) return corrupt();
    if (swap) nk[0] = rev32s(nk[0]), nk[1] = rev32s(nk[1]);
    // Counts are checked before the tables are read: they size everything that follows.
    if (nk[1] < 0 || nk[1] > llib_maxmembers || nk[0] < 0 || nk[0] > nk[1]) return corrupt();
    h->byteorder = ob[0];
    h->version = ver;
    h->n = nk[0];
    h->cap = nk[1];
    std::memset(h->off1, 0, sizeof h->off1);
    std::memset(h->off2, 0, sizeof h->off2);
    std::memset(h->names, 0, sizeof h->names);
    size_t k = static_cast<size_t>(h->cap);
    if (k && (mlrd(fd, h->off1, 4 * k) || mlrd(fd, h->off2, 4 * k))) return corrupt();
    if (k && mlrd(fd, h->names, 33 * k)) return corrupt();
    int64_t size = filesize(fd);
    int64_t hdr = llib_hdrsize(h->cap);
    for (int i = 0; i < h->n; ++i) {
        if (swap) h->off1[i] = rev32s(h->off1[i]), h->off2[i] = rev32s(h->off2[i]);
        for (int32_t off : {h->off1[i], h->off2[i]})
            if (off < hdr || off + int64_t(member_hdr) > size) return corrupt();
        h->names[i][32] = '\0';
    }
    return 0;
}

// Writes the header in its own byte order. 0, or 693 after its message.
int rewriteheader(int fd, const llib_header* h)
{
    bool swap = h->byteorder != llib_myorder();
    auto w32 = [&](int32_t v) { return swap ? rev32s(v) : v; };
    std::vector<unsigned char> buf;
    buf.reserve(static_cast<size_t>(llib_hdrsize(h->cap)));
    auto put = [&](const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        buf.insert(buf.end(), b, b + n);
    };
    put(llib_sig, 4);
    unsigned char ob[2] = {static_cast<unsigned char>(h->byteorder), 0};
    put(ob, 2);
    int16_t ver = swap ? rev16s(static_cast<int16_t>(h->version)) : static_cast<int16_t>(h->version);
    put(&ver, 2);
    int32_t n = w32(h->n), k = w32(h->cap);
    put(&n, 4);
    put(&k, 4);
    for (const int32_t* tab : {h->off1, h->off2})
        for (int i = 0; i < h->cap; ++i) {
            int32_t v = w32(tab[i]);
            put(&v, 4);
        }
    put(h->names, 33 * static_cast<size_t>(h->cap));
    if (lseek(fd, 0, SEEK_SET) != 0 ||
        lnexum_write(fd, buf.data(), static_cast<int64_t>(buf.size())) != static_cast<int64_t>(buf.size())) {
        llerr(false, "error writing file; library corrupt");
        return 693;
    }
    return 0;
}

// The member record of one copy: header fields then the code, in the copy's byte order.
std::vector<unsigned char> member_bytes(const llib_member& m, const int32_t* code, bool swap)
{
    std::vector<unsigned char> out(member_hdr + static_cast<size_t>(m.size));
    int32_t i32[3] = {m.size, m.words, m.argdata};
    int16_t i16[3] = {m.rtype, m.kind, m.version};
    if (swap) {
        for (int32_t& v : i32) v = rev32s(v);
        for (int16_t& v : i16) v = rev16s(v);
    }
    std::memcpy(out.data(), i32, 12);
    std::memcpy(out.data() + 12, i16, 6);
    std::memcpy(out.data() + member_hdr, code, static_cast<size_t>(m.size));
    return out;
}

}  // namespace

int llib_myorder()
{
    const uint16_t one = 1;
    unsigned char b;
    std::memcpy(&b, &one, 1);
    return b ? 2 : 1;
}

bool llibofficial(const char* name) { return std::strlen(name) > 4 && std::strncmp(name, "llumo", 5) == 0; }

int llib_create(const char* path, int single)
{
    int fd = nx_open2(path, fl_write | fl_public);
    if (fd < 0) return -fd;
    llib_header h;
    h.byteorder = llib_myorder();
    h.version = llib_version;
    h.n = 0;
    h.cap = single ? 2 : llib_maxmembers;
    int rc = rewriteheader(fd, &h);
    nx_close(fd);
    if (rc) realfileerase(path, 0);
    return rc;
}

int llib_init(llib_header* h, const char* name, int flags, int search)
{
    bool quiet = flags & llib_fl_quiet;
    char path[fnlen + 8];
    if (search) {
        if (!srchado(name, "llib", 1, path)) {
            llerr(quiet, std::string(name) + ".llib not found");
            return -601;
        }
    } else {
        std::snprintf(path, sizeof path, "%s", name);
    }
    int fd;
    if (flags & llib_fl_write) {
        // A read-only library is refused as every writer refuses a read-only file, the
        // superuser too (whom the system would let write it).
        if (realfileexists(path) && read_only_file(path)) {
            if (!quiet) fierr(608, path);
            return -608;
        }
        fd = nx_mustreopen(path, 1);
        if (fd < 0) {
            const int err = errno;
            int rc = realfileexists(path) ? 603 : 601;
            if (!quiet) rc == 603 ? fierr_why(rc, path, err) : fierr(rc, path);
            return -rc;
        }
    } else {
        fd = nx_open2(path, quiet ? fl_quiet : 0);
        if (fd < 0) return fd;
    }
    std::string msg;
    if (int rc = readsigandinfo(fd, h, search ? (std::string(name) + ".llib").c_str() : path, &msg)) {
        nx_close(fd);
        llerr(quiet, msg);
        return -rc;
    }
    return fd;
}

void llib_close(int fd)
{
    if (fd >= 0) nx_close(fd);
}

int32_t llib_search2(const llib_header* h, const char* name, int table)
{
    for (int i = 0; i < h->n; ++i)
        if (std::strncmp(h->names[i], name, 32) == 0 && std::strlen(name) <= 32)
            return table == 1 ? h->off1[i] : h->off2[i];
    return 0;
}

int32_t llib_search(const llib_header* h, const char* name) { return llib_search2(h, name, llib_myorder()); }

namespace {

// Reads the member header at off (this machine's copy) and checks it against the file.
int readmember(int fd, int32_t off, llib_member* m)
{
    unsigned char b[member_hdr];
    if (lseek(fd, off, SEEK_SET) != off || mlrd(fd, b, member_hdr)) return -2;
    std::memcpy(&m->size, b, 4);
    std::memcpy(&m->words, b + 4, 4);
    std::memcpy(&m->argdata, b + 8, 4);
    std::memcpy(&m->rtype, b + 12, 2);
    std::memcpy(&m->kind, b + 14, 2);
    std::memcpy(&m->version, b + 16, 2);
    int64_t size = filesize(fd);
    if (m->words <= 0 || m->size != int64_t(m->words) * 4 || off + int64_t(member_hdr) + m->size > size) return -2;
    return 0;
}

}  // namespace

int llib_load1(int fd, const llib_header* h, const char* name, llib_member* m, int* version)
{
    int32_t off = llib_search(h, name);
    if (!off) return -1;
    if (readmember(fd, off, m)) return -2;
    nxccpy(m->name, name, sizeof m->name);
    *version = m->version;
    if (m->version < llib_oldest) return 1;
    if (m->version > llib_codeversion) return 2;
    return 0;
}

int llib_load2(int fd, void* buf, size_t size) { return mlrd(fd, buf, size) ? 1 : 0; }

int llib_nmbr(int fd, const llib_header* h, int i, llib_member* m)
{
    if (i >= h->n) return -1;
    int32_t off = llib_myorder() == 1 ? h->off1[i] : h->off2[i];
    if (lseek(fd, off, SEEK_SET) != off) {
        llerr(false, "unable to seek; library is corrupt");
        return 610;
    }
    if (readmember(fd, off, m)) {
        llerr(false, "unable to read; library is corrupt");
        return 610;
    }
    nxccpy(m->name, h->names[i], sizeof m->name);
    return 0;
}

int llib_add(int fd, llib_header* h, lumo_function* f)
{
    auto fail = [](int rc, const std::string& text) {
        llerr(false, text);
        return rc;
    };
    if (h->version != llib_version) return fail(610, "cannot add members to old-format libarary");
    if (h->n >= h->cap) return fail(611, "library is full");
    if (llib_search(h, f->name)) return fail(602, std::string(f->name) + " already member of library");
    if (f->rows <= 0 || int64_t(f->rows) * 4 > 2147483647) return fail(9777, "unexpected 0-length function");
    auto* code = static_cast<int32_t*>(f->data);
    bool structdef = f->cols == -1;
    if (!structdef) m_cleanpgm(code, f->rows);
    llib_member m;
    m.size = f->rows * 4;
    m.words = f->rows;
    m.argdata = f->cols;
    m.rtype = f->eltype;
    m.kind = 2;
    m.version = static_cast<int16_t>(code[0]);
    nxccpy(m.name, f->name, sizeof m.name);

    std::vector<int32_t> rcode;
    try {
        rcode.assign(code, code + f->rows);
    } catch (const std::bad_alloc&) {
        return 9710;
    }
    if (structdef ? reversestructdef(rcode.data(), f->rows) : reversepgm(rcode.data(), f->rows)) return 9711;

    off_t oldend = lseek(fd, 0, SEEK_END);
    if (oldend < 0 || oldend > 2147483647 - 2 * (member_hdr + int64_t(m.size)))
        return fail(693, "could not write into library");
    std::vector<unsigned char> own = member_bytes(m, code, false), other = member_bytes(m, rcode.data(), true);
    auto restore = [&] {
        lseek(fd, oldend, SEEK_SET);
        if (ftruncate(fd, oldend) != 0) { /* the header still names only the old members */
        }
    };
    if (lnexum_write(fd, own.data(), static_cast<int64_t>(own.size())) != static_cast<int64_t>(own.size()) ||
        lnexum_write(fd, other.data(), static_cast<int64_t>(other.size())) != static_cast<int64_t>(other.size())) {
        restore();
        return fail(693, "could not write into library");
    }
    llib_header old = *h;
    auto ownoff = static_cast<int32_t>(oldend), otheroff = static_cast<int32_t>(oldend + own.size());
    bool lsbfirst = llib_myorder() == 2;
    h->off1[h->n] = lsbfirst ? otheroff : ownoff;
    h->off2[h->n] = lsbfirst ? ownoff : otheroff;
    std::memset(h->names[h->n], 0, 33);
    nxccpy(h->names[h->n], f->name, 33);
    ++h->n;
    if (int rc = rewriteheader(fd, h)) {
        // The members go again and the old header is put back, so the file is as it was.
        *h = old;
        restore();
        rewriteheader(fd, h);
        return rc;
    }
    return 0;
}

// ---- byte reversal ---------------------------------------------------------------------------

namespace {

void revword(int32_t* w) { *w = rev32s(*w); }

void rev8(int32_t* w)
{
    unsigned char b[8];
    std::memcpy(b, w, 8);
    for (int i = 0; i < 4; ++i) std::swap(b[i], b[7 - i]);
    std::memcpy(w, b, 8);
}

enum class oplay { op, op1, op2, op3, text, op1text, findf, dbl, str, bad };

oplay layout(int op)
{
    using namespace lumo_op;
    if (op <= 0 || (op >= 45 && op <= 54) || op > 154) return oplay::bad;
    switch (op) {
    case 1: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 24: case 28: case 31: case 33:
    case 40: case 44: case 57: case 84: case 89: case 92: case 94: case 95: case 96: case 119: case 121:
    case 140:
        return oplay::op1;
    case 25: case 35: case 55: case 141: return oplay::op2;
    case 142: return oplay::op3;
    case 37: case 143: case 144: case 145: case 146: return oplay::text;
    case 34: case 120: case 147: case 148: case 149: return oplay::op1text;
    case 138: return oplay::findf;
    case 38: return oplay::dbl;
    case 39: return oplay::str;
    default: break;
    }
    if (op >= 97 && op <= 111) return oplay::text;
    if (op >= 122 && op <= 137) return oplay::op1text;
    return oplay::op;
}

void reverr(const std::string& text)
{
    outlev_guard lev(3);
    spout21(text.c_str());
    newline();
}

}  // namespace

int reversepgm(int32_t* code, int nwords)
{
    if (nwords < 2) return 0;
    revword(code);
    revword(code + 1);
    int i = 2;
    auto room = [&](int64_t n) { return i + n <= nwords; };
    while (i < nwords) {
        int op = code[i];
        oplay l = layout(op);
        if (l == oplay::bad) {
            char msg[64];
            std::snprintf(msg, sizeof msg, "revpgm: invalid opcode %d", op);
            reverr(msg);
            return 1;
        }
        int64_t len = 1;
        switch (l) {
        case oplay::op: break;
        case oplay::op1: len = 2; break;
        case oplay::op2: len = 3; break;
        case oplay::op3: len = 4; break;
        case oplay::text:
        case oplay::op1text:
        case oplay::findf: {
            int cw = l == oplay::text ? 1 : l == oplay::op1text ? 2 : 4;
            if (!room(cw + 1)) goto bad;
            int32_t n = code[i + cw];
            if (n < 0 || !room(cw + 1 + int64_t(n))) goto bad;
            for (int k = 0; k <= cw; ++k)
                if (l != oplay::findf || k == 0 || k == cw) revword(code + i + k);
            i += cw + 1 + n;
            continue;
        }
        case oplay::dbl: {
            if (!room(2)) goto bad;
            int32_t n = code[i + 1];
            if (n < 0 || !room(2 + 2 * int64_t(n))) goto bad;
            revword(code + i);
            revword(code + i + 1);
            for (int k = 0; k < n; ++k) rev8(code + i + 2 + 2 * k);
            i += 2 + 2 * n;
            continue;
        }
        case oplay::str: {
            if (!room(2)) goto bad;
            int32_t n = code[i + 1];
            if (n < 0) goto bad;
            revword(code + i);
            revword(code + i + 1);
            i += 2;
            for (int k = 0; k < n; ++k) {
                if (!room(1)) goto bad;
                int32_t L = code[i];
                if (L < 0 || !room(1 + int64_t(L))) goto bad;
                revword(code + i);
                i += 1 + L;
            }
            continue;
        }
        case oplay::bad: break;
        }
        if (!room(len)) goto bad;
        for (int k = 0; k < len; ++k) revword(code + i + k);
        i += static_cast<int>(len);
    }
    return 0;
bad:
    reverr("revpgm: instruction runs past the end of the code");
    return 1;
}

int reversestructdef(int32_t* code, int nwords)
{
    if (nwords < 4 || code[2] != 139) {
        reverr("not struct def");
        return 1;
    }
    for (int k = 0; k < 4; ++k) revword(code + k);
    int i = 4;
    while (i < nwords) {
        int tag = code[i];
        int64_t len;
        if (tag == 0) len = 3;
        else if (tag == 1) len = 6;
        else if (tag == 3) len = 1;
        else if (tag == 2) {
            if (i + 1 >= nwords || code[i + 1] < 1) break;
            len = int64_t(code[i + 1]) + 1;
            if (i + len > nwords) break;
            revword(code + i);
            revword(code + i + 1);
            i += static_cast<int>(len);
            continue;
        } else {
            break;
        }
        if (i + len > nwords) break;
        for (int k = 0; k < len; ++k) revword(code + i + k);
        i += static_cast<int>(len);
    }
    if (i == nwords) return 0;
    reverr("revstructdef: invalid opcode");
    return 1;
}
