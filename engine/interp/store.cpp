// engine/interp/store.cpp: the named-object store. Every named object is one block: a
// fixed header followed by the payload, whose address is the object's handle. Blocks are
// found by (name, type) through hash chains and walked by type through one list per type.
//
// The chains are the 1009 chains of dmhash; when the store grows large, each of them is
// split over a table of 1009 * 2^k chains (a block's chain is then its full hash modulo the
// table size, which still determines its 1009-slot). Blocks of one name always share a
// chain and keep their relative order, so look-ups by name behave as with 1009 chains.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

static_assert(sizeof(dm_block) == 104, "the store file's header image is the block header");

static size_t dm_count = 0;

static inline dm_block* hdr(void* payload) { return dm_header(payload); }
static inline void* body(dm_block* b) { return reinterpret_cast<char*>(b) + sizeof(dm_block); }

static inline uint32_t fullhash(const char* name)
{
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        h = h * 31u + *p;
    return h;
}

int dmhash(const char* name) { return static_cast<int>(fullhash(name) % dm_nchains); }

static inline size_t chain_of(const dm_block* b) { return b->hfull % dm_hsize; }

static void chain_link_head(dm_block* b)
{
    dm_block*& head = dm_hname[chain_of(b)];
    b->hash_prev = nullptr;
    b->hash_next = head;
    if (head) head->hash_prev = b;
    head = b;
}

static void chain_unlink(dm_block* b)
{
    if (b->hash_prev) b->hash_prev->hash_next = b->hash_next;
    else dm_hname[chain_of(b)] = b->hash_next;
    if (b->hash_next) b->hash_next->hash_prev = b->hash_prev;
    b->hash_prev = b->hash_next = nullptr;
}

// Lookups that remember an absent program (the class system's member programs) compare
// dm_pgm_changes: every way a program block joins, leaves or is renamed passes here.
static void note_pgm(const dm_block* b)
{
    if (b->type == 7) ++dm_pgm_changes;
}

static void type_link_head(dm_block* b)
{
    note_pgm(b);
    dm_block*& head = dm_dtyp[b->type];
    b->type_prev = nullptr;
    b->type_next = head;
    if (head) head->type_prev = b;
    head = b;
}

static void type_unlink(dm_block* b)
{
    note_pgm(b);
    if (b->type_prev) b->type_prev->type_next = b->type_next;
    else dm_dtyp[b->type] = b->type_next;
    if (b->type_next) b->type_next->type_prev = b->type_prev;
    b->type_prev = b->type_next = nullptr;
}

// Doubles the chain table, keeping the order of every chain's blocks.
static void grow_chains()
{
    ++dm_generation;
    size_t nsize = dm_hsize * 2;
    auto* nt = static_cast<dm_block**>(std::calloc(nsize, sizeof(dm_block*)));
    if (!nt) return;   // the store still works, only with longer chains
    size_t osize = dm_hsize;
    dm_block** ot = dm_hname;
    dm_hname = nt;
    dm_hsize = nsize;
    for (size_t i = 0; i < osize; ++i) {
        dm_block* b = ot[i];
        if (!b) continue;
        while (b->hash_next) b = b->hash_next;
        // From tail to head, so that linking at the heads reproduces the order.
        while (b) {
            dm_block* prev = b->hash_prev;
            chain_link_head(b);
            b = prev;
        }
    }
    std::free(ot);
}

void dminit()
{
    ++dm_generation;
    std::free(dm_hname);
    dm_hsize = dm_nchains;
    dm_hname = static_cast<dm_block**>(std::calloc(dm_hsize, sizeof(dm_block*)));
    for (auto& h : dm_dtyp) h = nullptr;
    dm_count = 0;
}

static void ensure_init()
{
    if (!dm_hname) dminit();
}

static void setname(dm_block* b, const char* name)
{
    size_t n = std::strlen(name);
    if (n > 32) n = 32;
    std::memcpy(b->name, name, n);
    b->name[n] = '\0';
    b->hfull = fullhash(b->name);
    b->hash_slot = static_cast<int32_t>(b->hfull % dm_nchains);
}

void* dmadd(const char* name, int type, int length, size_t size)
{
    ensure_init();
    // A size near the top of the address space (a damaged store file) must not wrap.
    auto* b = size > SIZE_MAX - sizeof(dm_block)
                  ? nullptr
                  : static_cast<dm_block*>(std::malloc(sizeof(dm_block) + size));
    if (!b) {
        memerr(name, type);
        return nullptr;
    }
    std::memset(b, 0, sizeof(dm_block));
    setname(b, name);
    b->type = type;
    b->capacity = b->size = size;
    b->length = length;
    b->tag = -1;
    b->hits = 0;
    chain_link_head(b);
    type_link_head(b);
    ++dm_count;
    ++dm_generation;
    // Keep chains short on average; a million macros must still be found in a few steps.
    if (dm_count > 4 * dm_hsize) grow_chains();
    return body(b);
}

void* dmadd2(const char* name, int type, int length, int tag, size_t size)
{
    void* p = dmadd(name, type, length, size);
    if (p) hdr(p)->tag = tag;
    return p;
}

void* dmsave(const char* name, int type, int length, const void* src, size_t size)
{
    void* p = dmadd(name, type, length, size);
    if (p && size) std::memcpy(p, src, size);
    return p;
}

void* dmsave2(const char* name, int type, int length, int tag, const void* src, size_t size)
{
    void* p = dmadd2(name, type, length, tag, size);
    if (p && size) std::memcpy(p, src, size);
    return p;
}

// strncmp(stored, name, 33) == 0 for a stored name (at most 32 characters and its NUL), inline:
// a look-up that matches the hash nearly always matches the name, and the call costs more than
// the few bytes compared.
static inline bool same_name(const char* stored, const char* name)
{
    for (int i = 0; i < 33; ++i) {
        if (stored[i] != name[i]) return false;
        if (!stored[i]) return true;
    }
    return true;
}

static dm_block* lookup(const char* name, int type)
{
    if (!dm_hname) return nullptr;
    uint32_t h = fullhash(name);
    for (dm_block* b = dm_hname[h % dm_hsize]; b; b = b->hash_next)
        if (b->type == type && b->hfull == h && same_name(b->name, name)) return b;
    return nullptr;
}

// A hit moves a block often looked up to the head of its chain.
static inline void count_hit(dm_block* b)
{
    if (++b->hits > dm_hits_before_move) {
        b->hits = 0;
        if (b->hash_prev) {
            chain_unlink(b);
            chain_link_head(b);
        }
    }
}

void* dmfind(const char* name, int type, int* length)
{
    dm_block* b = lookup(name, type);
    if (!b) return nullptr;
    if (length) *length = b->length;
    count_hit(b);
    return body(b);
}

// Moving the block found to the head of its chain changes no answer: among blocks of one name
// and type the one found stays first.
static inline dm_block* kept_lookup(const char* name, int type, dm_kept* kept)
{
    if (kept->gen == dm_generation && kept->type == type) return kept->block ? hdr(kept->block) : nullptr;
    dm_block* b = lookup(name, type);
    kept->block = b ? body(b) : nullptr;
    kept->type = type;
    kept->gen = dm_generation;
    return b;
}

void* dmfind0_kept(const char* name, int type, dm_kept* kept)
{
    dm_block* b = kept_lookup(name, type, kept);
    return b ? body(b) : nullptr;
}

void* dmfind_kept(const char* name, int type, int* length, dm_kept* kept)
{
    dm_block* b = kept_lookup(name, type, kept);
    if (!b) return nullptr;
    if (length) *length = b->length;
    count_hit(b);
    return body(b);
}

void* dmfind0(const char* name, int type)
{
    dm_block* b = lookup(name, type);
    return b ? body(b) : nullptr;
}

void* dmfindany(const char* name)
{
    if (!dm_hname) return nullptr;
    uint32_t h = fullhash(name);
    for (dm_block* b = dm_hname[h % dm_hsize]; b; b = b->hash_next)
        if (b->hfull == h && std::strncmp(b->name, name, 33) == 0) return body(b);
    return nullptr;
}

void* dmnamenext(void* block, int type)
{
    if (!block) return nullptr;
    dm_block* cur = hdr(block);
    for (dm_block* b = cur->hash_next; b; b = b->hash_next)
        if (b->hfull == cur->hfull && std::strcmp(b->name, cur->name) == 0 &&
            (type == -1 || b->type == type))
            return body(b);
    return nullptr;
}

void* dmuse(const char* name, int type, int* length, void* dest, long n)
{
    int len = 0;
    void* p = dmfind(name, type, &len);
    if (!p) return nullptr;
    if (length) *length = len;
    size_t cnt = n == -1 ? static_cast<size_t>(len < 0 ? 0 : len) : static_cast<size_t>(n);
    if (cnt > hdr(p)->capacity) cnt = hdr(p)->capacity;   // never read past the payload
    std::memcpy(dest, p, cnt);
    return p;
}

void* dmnext_u(int type, char* namebuf, int* out)
{
    if (type < 0) type = 0;
    for (int t = type; t < dm_ntypes; ++t) {
        if (dm_block* b = dm_dtyp[t]) {
            if (namebuf) std::memcpy(namebuf, b->name, 33);
            if (out) *out = b->type;
            return body(b);
        }
    }
    return nullptr;
}

void* dmnext(void* block, char* namebuf, int type, int* out)
{
    dm_block* b;
    if (type < 0) {
        if (!block) return dmnext_u(0, namebuf, out);
        dm_block* cur = hdr(block);
        b = cur->type_next;
        if (!b) return cur->type + 1 < dm_ntypes ? dmnext_u(cur->type + 1, namebuf, out) : nullptr;
        if (namebuf) std::memcpy(namebuf, b->name, 33);
        if (out) *out = b->type;
        return body(b);
    }
    if (type >= dm_ntypes) return nullptr;
    b = block ? hdr(block)->type_next : dm_dtyp[type];
    if (!b) return nullptr;
    if (namebuf) std::memcpy(namebuf, b->name, 33);
    if (out) *out = b->length;
    return body(b);
}

void dmrename(void* block, const char* newname)
{
    dm_block* b = hdr(block);
    note_pgm(b);
    ++dm_generation;
    chain_unlink(b);
    setname(b, newname);
    chain_link_head(b);
}

void dmretype(void* block, int newtype)
{
    dm_block* b = hdr(block);
    ++dm_generation;
    type_unlink(b);
    b->type = newtype;
    type_link_head(b);
}

void dmretypeall(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= dm_ntypes || to >= dm_ntypes) return;
    if (from == 7 || to == 7) ++dm_pgm_changes;
    ++dm_generation;
    dm_block* head = dm_dtyp[from];
    if (!head) return;
    dm_block* tail = head;
    for (;;) {
        tail->type = to;
        if (!tail->type_next) break;
        tail = tail->type_next;
    }
    tail->type_next = dm_dtyp[to];
    if (dm_dtyp[to]) dm_dtyp[to]->type_prev = tail;
    dm_dtyp[to] = head;
    dm_dtyp[from] = nullptr;
}

void dmrm(void* block)
{
    if (!block) return;
    if (block == sys_pgmloc) sys_pgmloc = nullptr;
    dm_block* b = hdr(block);
    ++dm_generation;
    chain_unlink(b);
    type_unlink(b);
    --dm_count;
    std::free(b);
}

void dmzap(int type)
{
    if (type < 0 || type >= dm_ntypes) return;
    while (dm_block* b = dm_dtyp[type]) dmrm(body(b));
}

// dmrm of old (when not null) and then dmadd2. A block whose capacity is already size is kept
// and moved to the heads of its chain and type list instead: the store ends up the same, without
// a free and a malloc.
static void* renew(dm_block* old, const char* name, int type, int length, int tag, size_t size)
{
    if (old && old->capacity == size) {
        if (body(old) == sys_pgmloc) sys_pgmloc = nullptr;
        // Only a list the block does not head yet is relinked: unlinking the head and linking it
        // again leaves that list as it was (a loop's two variables renewed in turn trade the head
        // of their type list, each alone in its chain). A block without a predecessor heads its
        // list, so its chain need not be computed.
        note_pgm(old);
        if (old->hash_prev) {
            chain_unlink(old);
            chain_link_head(old);
        }
        if (old->type_prev) {
            type_unlink(old);
            type_link_head(old);
        }
        old->size = size;
        old->length = length;
        old->tag = tag;
        old->hits = 0;
        return body(old);
    }
    if (old) dmrm(body(old));
    return dmadd2(name, type, length, tag, size);
}

void* dmrenew(const char* name, int type, int length, int tag, size_t size)
{
    return renew(lookup(name, type), name, type, length, tag, size);
}

void* dmrenew_at(const char* name, int type, int length, int tag, size_t size, void* found)
{
    return renew(found ? hdr(found) : nullptr, name, type, length, tag, size);
}

void* dmrenew_kept(const char* name, int type, int length, int tag, size_t size, dm_kept* kept)
{
    return renew(kept_lookup(name, type, kept), name, type, length, tag, size);
}

void* dmreadd_kept(const char* name, int type, int length, int tag, size_t size, dm_kept* kept)
{
    dm_block* old = kept_lookup(name, type, kept);
    return dmreadd_at(name, type, length, tag, size, old ? body(old) : nullptr);
}

void* dmreadd(const char* name, int type, int length, int tag, size_t size)
{
    dm_block* old = lookup(name, type);
    return dmreadd_at(name, type, length, tag, size, old ? body(old) : nullptr);
}

void* dmreadd_at(const char* name, int type, int length, int tag, size_t size, void* found)
{
    dm_block* old = found ? hdr(found) : nullptr;
    if (old) {
        uint64_t n = size;
        uint64_t slack = n >= 2050 ? 1024 : n >= 256 ? n / 2 : 128;
        // Unsigned on purpose: a capacity below the slack wraps and never qualifies.
        if (n <= old->capacity && old->capacity - slack <= n) {
            note_pgm(old);
            old->length = length;
            old->tag = tag;
            old->size = n;
            return body(old);
        }
    }
    return renew(old, name, type, length, tag, size);
}

void* dmcp(const char* name, int type, const char* srcname, int srctype, int dropflag)
{
    void* src = dmfind(srcname, srctype, nullptr);
    if (!src) {
        if (dropflag) dmrm(dmfind0(name, type));
        return nullptr;
    }
    dm_block* s = hdr(src);
    if (s->type == type && std::strcmp(s->name, name) == 0) return src;   // copy onto itself
    void* dst = dmreadd(name, type, s->length, s->tag, s->size);
    if (!dst) return nullptr;
    // dmreadd may have freed nothing of the source: it differs in name or type.
    std::memcpy(dst, src, s->size);
    return dst;
}

void dmmemory(uint64_t* capacity_total, uint64_t* size_total)
{
    uint64_t c = 0, s = 0;
    for (int t = 0; t < dm_ntypes; ++t)
        for (dm_block* b = dm_dtyp[t]; b; b = b->type_next) {
            c += b->capacity;
            s += b->size;
        }
    if (capacity_total) *capacity_total = c;
    if (size_total) *size_total = s;
}

void dmshutdown()
{
    char name[33];
    void* b = dmnext(nullptr, name, -1, nullptr);
    while (b) {
        void* next = dmnext(b, name, -1, nullptr);
        dmrm(b);
        b = next;
    }
}

void* dm_payload(dm_block* b) { return body(b); }
// ---- the out-of-memory message -------------------------------------------------------------

static const char* type_word(int type, const char** suffix)
{
    *suffix = nullptr;
    switch (type) {
    case 1: return "value label";
    case 2: return "global macro";
    case 3: return "varlist";
    case 4: return "last command";
    case 5: return "saved estimation result";
    case 6: return "variable label";
    case 7: return "program";
    case 9: case 10: case 11: return "matrix";
    case 12: return "command buffer";
    case 13: return "constraint";
    case 14: return "saved graph";
    case 15: return "scalar";
    case 16: return "estimates preserve/restore";
    case 17: return "characteristic";
    case 18: return "tracking the postfile";
    case 19: return "internal temporary matrix";
    case 20: *suffix = ")"; return "scalar r(";
    case 21: *suffix = ")"; return "local macro r(";
    case 22: case 23: case 24: *suffix = ")"; return "matrix r(";
    case 25: *suffix = ")"; return "scalar e(";
    case 26: *suffix = ")"; return "local macro e(";
    case 27: case 28: case 29: *suffix = ")"; return "matrix e(";
    case 30: *suffix = ")"; return "local macro s(";
    case 31: return "plugin";
    case 33: return "byobs subcommand";
    case 36: return "file handle";
    case 37: return "program index";
    default: break;
    }
    if (type >= 50 && type <= 3360) return "held estimates";
    if (type >= 3361 && type <= 3424) return "local macro";
    if (type >= 3425 && type <= 3488) { *suffix = ")"; return "scalar return("; }
    if (type >= 3489 && type <= 3552) { *suffix = ")"; return "local macro return("; }
    if (type >= 3553 && type <= 3744) { *suffix = ")"; return "matrix return("; }
    return nullptr;
}

int memerr(const char* name, int type)
{
    c_outlev = 3;
    std::string m = "insufficient memory for ";
    const char* suffix;
    const char* word = type_word(type, &suffix);
    if (!word) {
        m += ' ';
        m += name;
    } else if (suffix) {
        m += word;
        m += name;
        m += suffix;
    } else {
        m += word;
        m += ' ';
        m += (type >= 3361 && type <= 3424 && name[0]) ? name + 1 : name;
    }
    spout21(m.c_str());
    newline();
    return 0;
}

// ---- the store file --------------------------------------------------------------------------

// The sticky writer takes int counts; payloads may be larger.
static int wrbig(int fd, const void* data, uint64_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n) {
        int piece = n > (1u << 30) ? (1 << 30) : static_cast<int>(n);
        if (wr(fd, p, piece)) return 1;
        p += piece;
        n -= static_cast<uint64_t>(piece);
    }
    return 0;
}

int dmwrite(int fd)
{
    wrinit();
    int bad = 0;
    for (int t = 0; t < dm_ntypes; ++t)
        for (dm_block* b = dm_dtyp[t]; b; b = b->type_next) {
            dm_block img;
            std::memcpy(&img, b, sizeof img);
            img.hash_prev = img.hash_next = img.type_prev = img.type_next = nullptr;
            img.hfull = 0;
            if (wr(fd, &img, sizeof img)) bad = 1;
            if (wrbig(fd, body(b), b->size)) bad = 1;
        }
    dm_block end;
    std::memset(&end, 0, sizeof end);
    end.type = dm_endtype;
    if (wr(fd, &end, sizeof end)) bad = 1;
    return bad;
}

// Reads exactly n bytes unless the file ends or fails first; returns the count read.
static size_t readfull(int fd, void* buf, size_t n)
{
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, static_cast<char*>(buf) + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

int dmread(int fd)
{
    int result = 0;
    static char piece[12000];
    for (;;) {
        dm_block h;
        if (readfull(fd, &h, sizeof h) != sizeof h) return 1;
        if (h.type == dm_endtype) return result;
        if (h.type < 0 || h.type >= dm_ntypes) return 1;
        h.name[32] = '\0';
        void* p = dmadd(h.name, h.type, h.length, h.size);
        if (p) hdr(p)->tag = h.tag;
        else result = 2;
        uint64_t left = h.size;
        char* dst = static_cast<char*>(p);
        while (left) {
            size_t n = left < sizeof piece ? static_cast<size_t>(left) : sizeof piece;
            if (readfull(fd, piece, n) != n) return 1;
            if (dst) {
                std::memcpy(dst, piece, n);
                dst += n;
            }
            left -= n;
        }
    }
}

// ---- the store file's private home -----------------------------------------------------------

// The store file holds every macro and matrix: it lives only in the process's private
// temporary folder (mode 0700) and is made with O_EXCL and mode 0600, never through a link.
int dmcreatefile(char* namebuf, size_t cap)
{
    if (cap < 504 || init_tmp() != 0) return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        mktmpfn(namebuf);
        int fd = ::open(namebuf, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// ---- consistency check and map (the debug command) ------------------------------------------

static void dbgline(const char* text)
{
    spout21(text);
    spoutflush();
}

static void summary(const char* title, const size_t* lens, size_t n)
{
    char buf[128];
    int used = 0;
    long minl = 2147483647, maxl = 0;
    size_t total = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!lens[i]) continue;
        ++used;
        total += lens[i];
        if (static_cast<long>(lens[i]) < minl) minl = static_cast<long>(lens[i]);
        if (static_cast<long>(lens[i]) > maxl) maxl = static_cast<long>(lens[i]);
    }
    spout21(title);
    std::snprintf(buf, sizeof buf, "      used = %d/%d = %7.4f\n", used, static_cast<int>(n),
                  static_cast<double>(used) / static_cast<double>(n));
    spout21(buf);
    std::snprintf(buf, sizeof buf, "      min length = %ld\n      max length = %ld\n", minl, maxl);
    spout21(buf);
    spout21("      avg length = ");
    if (used) {
        sreforms("%9.0g", static_cast<double>(total) / used);
        spout21(outbuf);
    }
    newline();
}

void dmdebugqueue()
{
    size_t lens[dm_nchains] = {};
    for (size_t i = 0; dm_hname && i < dm_hsize; ++i)
        for (dm_block* b = dm_hname[i]; b; b = b->hash_next) ++lens[b->hash_slot];
    summary("Queue summary:\n", lens, dm_nchains);
}

void dmdebugtype()
{
    static size_t lens[dm_ntypes];
    for (int t = 0; t < dm_ntypes; ++t) {
        lens[t] = 0;
        for (dm_block* b = dm_dtyp[t]; b; b = b->type_next) ++lens[t];
    }
    summary("Type summary:\n", lens, dm_ntypes);
}

int dmdebugpos(void* block)
{
    dm_block* target = hdr(block);
    int pos = 0;
    if (!dm_hname) return -1;
    for (dm_block* b = dm_hname[chain_of(target)]; b; b = b->hash_next, ++pos)
        if (b == target) return pos;
    return -1;
}

int dmdebuglist()
{
    char buf[160];
    spout21("Map:\n");
    for (int t = 0; t < dm_ntypes; ++t) {
        if (!dm_dtyp[t]) continue;
        spoutvml("{hline}\n");
        spout21("    addr    typ    len   user  pos              name\n");
        spoutvml("{hline}\n");
        for (dm_block* b = dm_dtyp[t]; b; b = b->type_next) {
            if (stopflag) return 1;
            std::snprintf(buf, sizeof buf, "%08lx %3d/%3d %5d %6d %4d",
                          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(body(b))), b->type,
                          b->tag, b->length, static_cast<int>(b->size), dmdebugpos(body(b)));
            spout21(buf);
            int r = 0, c = 0;
            if (matdebug(body(b), &r, &c) && r >= 1 && r <= 800 && c >= 1 && c <= 800)
                std::snprintf(buf, sizeof buf, "%5d x %5d ", r, c);
            else
                std::snprintf(buf, sizeof buf, "%14s", "");
            spout21(buf);
            spout21(b->name);
            newline();
        }
    }
    return 0;
}

int dmdebug()
{
    char buf[128];
    int n1 = 0, n2 = 0;
    unsigned long t1 = 0, t2 = 0;
    for (size_t i = 0; dm_hname && i < dm_hsize; ++i)
        for (dm_block* b = dm_hname[i]; b; b = b->hash_next) { ++n1; t1 += b->capacity; }
    for (int t = 0; t < dm_ntypes; ++t)
        for (dm_block* b = dm_dtyp[t]; b; b = b->type_next) { ++n2; t2 += b->capacity; }
    c_outlev = 1;
    std::snprintf(buf, sizeof buf, "n1=%d total1=%lu\n", n1, t1);
    dbgline(buf);
    std::snprintf(buf, sizeof buf, "n2=%d total2=%lu\n", n2, t2);
    dbgline(buf);
    if (n1 != n2 || t1 != t2) dbgline("--> totals not equal\n");
    dbgline("checking name back pointers\n");
    for (size_t i = 0; dm_hname && i < dm_hsize; ++i) {
        dm_block* h = dm_hname[i];
        if (h && h->hash_prev) dbgline("failure 1\n");
        for (dm_block* b = h; b; b = b->hash_next)
            if (b->hash_next && b->hash_next->hash_prev != b) dbgline("failure 2\n");
    }
    dbgline("checking type back pointers\n");
    for (int t = 0; t < dm_ntypes; ++t) {
        dm_block* h = dm_dtyp[t];
        if (h && h->type_prev) dbgline("failure 1\n");
        for (dm_block* b = h; b; b = b->type_next)
            if (b->type_next && b->type_next->type_prev != b) dbgline("failure 2\n");
    }
    dmdebugqueue();
    dmdebugtype();
    return dmdebuglist();
}
