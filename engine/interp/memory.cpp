// engine/interp/memory.cpp: the memory manager: the data area, the fixed per-variable tables
// sized once at start-up, the matsize reservation, and resizing the data area while keeping
// every named object (the store goes to a temporary file and comes back).
// Layout of the data area: doc/data-area.md.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "engine/base/frontend.h"
#include "engine/base/text.h"
#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/interp/subsystem.h"

namespace {

constexpr uint64_t min_memory = 102400;     // smallest data area a resize accepts
constexpr uint64_t dflt_memory = 1048576;
constexpr int dflt_matsize = 200;
constexpr int dflt_maxvar = 2048;

// Text-level output that leaves the caller's level alone.
void say(const char* text, int level = 1)
{
    outlev_guard lev(level);
    spoutvml(text);
}

template <class T> T* fixed(size_t bytes, const char* name) { return static_cast<T*>(allocfixed(bytes, name)); }

// Amount for the start-up note: whole megabytes as "M", else kilobytes rounded down.
std::string amount(uint64_t bytes)
{
    char buf[40];
    if (bytes % 1048576 == 0) std::snprintf(buf, sizeof buf, "%" PRIu64 "M", bytes / 1048576);
    else std::snprintf(buf, sizeof buf, "%" PRIu64 "k", bytes / 1024);
    return buf;
}

}  // namespace

char* adv0mod16(char* p)
{
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t{15});
}
char* dec0mod16(char* p)
{
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{15});
}

// ---- preferences --------------------------------------------------------------------------------

void get_dflt_mem_pref()
{
    matsize = dflt_matsize;
    maxmaxvar = dflt_maxvar;
    totalmemory = dflt_memory;
}

uint64_t prefgetupint(const char* section, const char* key, uint64_t dflt)
{
    char buf[499];
    if (!prefH || !prefget(prefH, section, key, nullptr, buf, sizeof buf)) return dflt;
    char* end = nullptr;
    if (buf[0] < '0' || buf[0] > '9') return dflt;
    unsigned long long v = std::strtoull(buf, &end, 10);
    return *end ? dflt : static_cast<uint64_t>(v);
}

int prefsaveupint(const char* section, const char* key, uint64_t v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRIu64, v);
    return prefsave(prefH, section, key, buf);
}

void get_user_mem_pref()
{
    get_dflt_mem_pref();
    totalmemory = prefgetupint("mem_bk_w", "memory", totalmemory);
    maxmaxvar = prefgetnint("mem_bk_w", "maxvar", maxmaxvar);
    matsize = prefgetnint("mem_bk_w", "matsize", matsize);
    // A preference outside what the tables and the matrix code can take is no preference.
    if (maxmaxvar < 2048 || maxmaxvar > 32767) maxmaxvar = dflt_maxvar;
    if (matsize < 10 || matsize > 800) matsize = dflt_matsize;
}

// ---- fixed blocks -------------------------------------------------------------------------------

// Records a block made by its owner in the tracking table.
static void track(void* p, size_t size, const char* name)
{
    if (mtr.n >= mtr_ntracks) return;
    mtr_entry& e = mtr.e[mtr.n++];
    e.addr = p;
    e.size = p ? size : 0;
    std::snprintf(e.name, sizeof e.name, "%s", name);
}

void* allocfixed(size_t size, const char* name)
{
    void* p = std::calloc(size ? size : 1, 1);
    track(p, size, name);
    return p;
}

void set_cur_fixed()
{
    uint64_t sum = 0;
    for (int i = 0; i < mtr.n; ++i) sum += mtr.e[i].size;
    cur_fixed = sum;
}

void qfree_fixed()
{
    qfree_dmp_ibuf();
    mtr.n = 0;
    auto release = [](auto*& p) {
        std::free(p);
        p = nullptr;
    };
    release(varlist_vr);
    release(mapi);
    release(srtlist);
    release(lbllist);
    release(fmtlist);
    release(varlist);
    release(typlist);
    release(varlist_rcp);
    cur_fixed = 0;
}

int alloc_fixed_u()
{
    qfree_fixed();
    maxlrecl = 12 * maxmaxvar;
    size_t v = static_cast<size_t>(maxmaxvar);
    varlist_vr = fixed<int32_t>(4 * v + 4, "vl_vr");
    mapi = fixed<int32_t>(4 * v, "mapi");
    srtlist = fixed<int16_t>(2 * v + 2, "srt");
    lbllist = fixed<char[33]>(33 * v, "lbl");
    fmtlist = fixed<char[49]>(49 * v, "fmt");
    varlist = fixed<char[33]>(33 * v, "varlist");
    typlist = fixed<unsigned char>(v, "typ");
    varlist_rcp = fixed<varlist_recipe>(sizeof(varlist_recipe) * (v + 1), "vl_rcp");
    if (!varlist_vr || !mapi || !srtlist || !lbllist || !fmtlist || !varlist || !typlist || !varlist_rcp) {
        qfree_fixed();
        return 1;
    }
    // The console, review, keyboard and scratch buffers are made once by their owners; they
    // are tracked here so that the memory report shows the whole fixed overhead.
    long n = 0;
    size_t pool = allocchar_pool ? static_cast<size_t>(allocchar_t - allocchar_pool) : 0;
    if (alloc_console(&n) || alloc_keyio(&n) || (!allocchar_pool && alloc_allocchar(&pool)) || alloc_dmp_ibuf(&n)) {
        qfree_fixed();
        return 1;
    }
    track(space_for_macexp, macrolen, "macexp");
    track(console, conslen, "console");
    track(revbuf, conslen + 1, "revbuf");
    track(allocchar_pool, pool, "achar");
    track(keybuf, sizeof(uint32_t) * static_cast<size_t>(lenkeybuf), "keyio");
    lnvar = i_nvar = nvar = 0;
    srtlist[0] = 0;
    maxvrl = maxmaxvar;
    set_cur_fixed();
    return 0;
}

int alloc_fixed() { return alloc_fixed_u(); }

void report_allocfixed()
{
    char buf[160];
    auto out = [&] { spout21(buf); };
    std::snprintf(buf, sizeof buf, "mtr.n = %d\n", mtr.n);
    out();
    if (mtr.n == 0) return;
    uint64_t total = 0;
    uintptr_t prev_end = 0;
    for (int i = 0; i < mtr.n; ++i) {
        const mtr_entry& e = mtr.e[i];
        uintptr_t a = reinterpret_cast<uintptr_t>(e.addr), end = a + e.size;
        if (i == 0 || a < prev_end)
            std::snprintf(buf, sizeof buf, "%2d.            %08lx + %8lx = %08lx  (%s)\n", i,
                          static_cast<unsigned long>(a), static_cast<unsigned long>(e.size),
                          static_cast<unsigned long>(end), e.name);
        else
            std::snprintf(buf, sizeof buf, "%2d. %8lx + %08lx + %8lx = %08lx  (%s)\n", i,
                          static_cast<unsigned long>(a - prev_end), static_cast<unsigned long>(a),
                          static_cast<unsigned long>(e.size), static_cast<unsigned long>(end), e.name);
        out();
        total += e.size;
        prev_end = end;
    }
    uintptr_t bm = reinterpret_cast<uintptr_t>(begin_of_memory);
    if (bm < prev_end) std::snprintf(buf, sizeof buf, "--.           %08lx\n", static_cast<unsigned long>(bm));
    else
        std::snprintf(buf, sizeof buf, "--. %8lx + %08lx\n", static_cast<unsigned long>(bm - prev_end),
                      static_cast<unsigned long>(bm));
    out();
    if (mtr.n == mtr_ntracks) {
        std::snprintf(buf, sizeof buf, "NTRACKS too small\n");
        out();
    }
    std::snprintf(buf, sizeof buf, "total fixed = %" PRIx64 " (%" PRId64 ")\n", total, static_cast<int64_t>(total));
    out();
}

// ---- the data area ------------------------------------------------------------------------------

int setmatsize(int n)
{
    size_t bytes = static_cast<size_t>(n) * 8 * static_cast<size_t>(n + 11);
    void* p = std::malloc(bytes);
    if (!p) return 1;
    memorybase = p;
    std::free(p);
    matsize = n;
    cur_matmem = bytes;
    return 0;
}

void free_data_area()
{
    scratch_trim();
    std::free(begin_of_memory);
    begin_of_memory = nullptr;
    syslrecl = recstride = maxvar = tmaxobs = maxobs = 0;
    mapj = nullptr;
    cddaptr = vlblptr = xtraptr = nullptr;
    memorysize = 0;
    cur_tm = totalmemory = 0;
}

int alloc_data_area(uint64_t a)
{
    if (a < 1024) return 3;
    uint64_t n = (a - 16) / 204;   // a 200-byte record and a 4-byte map entry per observation
    if (n < 20) return 3;
    uint64_t w = 200, vars = 200;
    if (n >= 2147483648ull) {
        w = static_cast<uint64_t>(maxlrecl);
        vars = static_cast<uint64_t>(maxmaxvar);
        n = (a - 16) / (w + 4);
        if (n > 2147483647ull) return 4;
    }
    if (a < n * (w + 4) + 16) return 9;
    // Untouched pages cost nothing until a record is written to them.
    char* area = static_cast<char*>(big_alloc(a));
    if (!area) return 5;
    begin_of_memory = area;
    cur_tm = totalmemory = a;
    if (setmatsize(matsize)) {
        free_data_area();
        return 6;
    }
    mapj = reinterpret_cast<int32_t*>(area);
    for (uint64_t i = 0; i < n; ++i) mapj[i] = static_cast<int32_t>(i);
    mapdirty = 0;
    xtraptr = adv0mod16(reinterpret_cast<char*>(mapj + n));
    cddaptr = vlblptr = dec0mod16(area + a);
    memorysize = vlblptr - xtraptr;
    tmaxobs = static_cast<int>(n);
    int64_t m = memorysize / static_cast<int64_t>(w);
    if (tmaxobs < m) {
        memorysize = static_cast<int64_t>(w * n) & ~int64_t{15};
        cddaptr = vlblptr = xtraptr + memorysize;
        m = memorysize / static_cast<int64_t>(w);
        tmaxobs = static_cast<int>(m);
    }
    maxobs = static_cast<int>(m);
    maxvar = static_cast<int>(vars);
    syslrecl = static_cast<int>(w);
    recstride = compactstride(0, syslrecl);
    return 0;
}

// ---- start-up allocation ------------------------------------------------------------------------

int news_alloc_u()
{
    if (int rc = run_hooks_until_code(&subsystem_hooks::memory_open)) return rc;
    dminit();
    if (alloc_fixed()) {
        run_hooks(&subsystem_hooks::memory_free);
        return 5;
    }
    if (totalmemory == 0 || totalmemory < min_memory) totalmemory = dflt_memory;
    if (int rc = alloc_data_area(totalmemory)) {
        qfree_fixed();
        run_hooks(&subsystem_hooks::memory_free);
        return rc;
    }
    return 0;
}

int news_alloc()
{
    trouble_at_startup = 0;
    orig_totalmemory = totalmemory;
    orig_maxmaxvar = maxmaxvar;
    orig_matsize = matsize;
    int rc = news_alloc_u();
    if (rc == 0) return 0;
    trouble_at_startup = 1;
    get_dflt_mem_pref();
    if (totalmemory == orig_totalmemory && maxmaxvar == orig_maxmaxvar && matsize == orig_matsize) return rc;
    initerr("Could not initialize using set memory");
    initerr("and set matsize preferences and/or start-up options.");
    initerr("Operating System refused to provide the memory.");
    initerr("Trying again using defaults.");
    initerr(nullptr);
    return news_alloc_u();
}

void trouble_at_startup_msg()
{
    if (!trouble_at_startup) return;
    std::string t = "\n\nNote: Nexum has been initialized with{col 45}instead of\n"
                    "{col 13}{hline 25}{col 45}{hline 24}\n";
    t += "{cmd}{col 13}. set memory  " + amount(totalmemory) + "{col 45}. set memory  " + amount(orig_totalmemory) + "\n";
    t += "{col 13}. set matsize " + std::to_string(matsize) + "{col 45}. set matsize " + std::to_string(orig_matsize) +
         "\n\n";
    t += "{txt}{p 7 7}\n"
         "because the operating system refused to provide\n"
         "sufficient memory for the requested amounts.\n"
         "Amounts are determined by your preferences and,\n"
         "except on Mac OS 9, invocation options.\n"
         "You may use the {cmd:set} command to reset\n"
         "current amounts and, optionally, preferences.\n"
         "Specify {cmd:set}'s {cmd:permanent} option\n"
         "if you wish to change your preferences.\n"
         "Your preferences are currently\n"
         "\n";
    uint64_t pmem = prefgetupint("mem_bk_w", "memory", totalmemory);
    int pmat = prefgetnint("mem_bk_w", "matsize", matsize);
    t += "{cmd}{col 13}. set memory  " + amount(pmem) + ", permanent\n";
    t += "{col 13}. set matsize " + std::to_string(pmat) + ", permanent\n{txt}\n";
    // Line by line: a blank line sent on its own is what ends the paragraph.
    say("{txt}");
    for (size_t from = 0; from < t.size();) {
        size_t nl = t.find('\n', from);
        size_t to = nl == std::string::npos ? t.size() : nl + 1;
        say(t.substr(from, to - from).c_str());
        from = to;
    }
}

// ---- resizing -----------------------------------------------------------------------------------

int save_memory(char* name)
{
    int fd = dmcreatefile(name, fnlen);
    if (fd < 0) return 7;
    int bad = dmwrite(fd);
    if (::close(fd) != 0) bad = 1;
    if (bad) {
        ::unlink(name);
        return 8;
    }
    return 0;
}

void restore_memory(const char* name)
{
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        say("tmp file vanished; macros etc. lost\n", 3);
        return;
    }
    if (dmread(fd) != 0) say("error reading temp file\n", 3);
    ::close(fd);
    ::unlink(name);
}

int news_realloc(uint64_t s)
{
    if (s == totalmemory) return 0;
    if (s < min_memory) return 3;
    // Class objects do not survive a reallocation (macros and the rest of the store do).
    run_hooks(&subsystem_hooks::memory_free);
    char name[fnlen];
    if (int rc = save_memory(name)) return rc;
    // The running program's block moves with the store; it is found again by name.
    dm_block running{};
    if (sys_pgmloc) running = *dm_header(sys_pgmloc);
    dmshutdown();
    uint64_t old = cur_tm;
    free_data_area();
    int result = 0;
    if (alloc_data_area(s) != 0) {
        result = 5;
        if (alloc_data_area(old) != 0) {
            ::unlink(name);
            initerr("Memory reallocation failed");
            initerr(nullptr);
            sexit(900);
        }
    }
    restore_memory(name);
    if (sys_pgmloc) sys_pgmloc = dmfind(running.name, running.type, nullptr);
    nvar = nobs = i_nvar = 0;
    srtlist[0] = 0;
    return result;
}
