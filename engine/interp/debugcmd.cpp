// engine/interp/debugcmd.cpp: the debug command, internal state for developers and support.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include "engine/base/build.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/services.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"

namespace {

// A new line, the name after a rule of hyphens at the result level; the text level follows.
int group_header(const char* name)
{
    newline();
    int n = static_cast<int>(std::strlen(name));
    int dashes = n > 78 ? 8 : 78 - n;
    c_outlev = 0;
    std::string line(static_cast<size_t>(dashes), '-');
    line += ' ';
    line += name;
    line += '\n';
    spout21(line.c_str());
    c_outlev = 1;
    return stopflag;
}

void pr_nint(const char* label, int n)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%20s = %d\n", label, n);
    spout21(buf);
}

void pr_nint2(const char* label, int a, int b)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%20s = %d %d\n", label, a, b);
    spout21(buf);
}

void out(const char* fmt, auto... args)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    spout21(buf);
}

int basics()
{
    if (int rc = group_header("Basics")) return rc;
    pr_nint("version", 1010);
    pr_nint("lastest", lastest);
    pr_nint("sysclock", sysclock);
    pr_nint("break", stopflag_val ? 1 : 0);
    return 0;
}

// The values of the 64-bit build, printed as constants.
int sizes()
{
    if (int rc = group_header("Sizes")) return rc;
    pr_nint("BYTEORDER", 2);
    spout21("\n");
    pr_nint("sizeof(char)", 1);
    static const struct { const char* label; int n; } twin[] = {
        {"sizeof(short int)", 2}, {"sizeof(int)", 4}, {"sizeof(long)", 8},
        {"sizeof(float)", 4},     {"sizeof(double)", 8}, {"sizeof(char *)", 8}};
    for (const auto& t : twin) pr_nint2(t.label, t.n, t.n);
    spout21("\n");
    static const struct { const char* label; int n; } one[] = {
        {"sizeof(boolean)", 1}, {"sizeof(UByte)", 1}, {"sizeof(SByte)", 1}, {"sizeof(Int2)", 2},
        {"sizeof(UInt2)", 2},   {"sizeof(Int4)", 4},  {"sizeof(UInt4)", 4}, {"sizeof(Int)", 4},
        {"sizeof(Pint)", 8},    {"sizeof(UPint)", 8}, {"sizeof(Float)", 4}, {"sizeof(Double)", 8},
        {"sizeof(Filepos)", 8}};
    for (const auto& t : one) pr_nint(t.label, t.n);
    return 0;
}

int list_memory()
{
    if (int rc = group_header("Memory")) return rc;
    out("maxmaxvar=%d maxlrecl=%d\n", maxmaxvar, maxlrecl);
    out("conslen=%d macrolen=%d\n", conslen, macrolen);
    report_allocfixed();
    spout21("\n");
    out(strlist[11], nvar, nobs);
    out(strlist[12], maxvar, maxobs, tmaxobs);
    out(strlist[13], syslrecl);
    out(strlist[14], static_cast<unsigned>(memorysize));
    auto addr = [](const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); };
    out(strlist[16], addr(xtraptr));
    out(strlist[17], addr(vlblptr));
    out(strlist[18], addr(cddaptr));
    out("%8lx begin_of_memory\n", addr(begin_of_memory));
    out("%8lx cur_tm\n", static_cast<unsigned long>(cur_tm));
    void* test = std::malloc(12800);
    out("matsize=%d\n", matsize);
    out("unfree %lx - %lx = %lx\n", addr(test), addr(memorybase),
        static_cast<unsigned long>(addr(test) - addr(memorybase)));
    std::free(test);
    return 0;
}

int map_section()
{
    if (int rc = group_header("Map")) return rc;
    return dmdebug();
}

// Every entry of the observation map points into its own part: the data part for the first
// maxobs entries, the top part after them.
int chk_obsptrs()
{
    for (int j = 0; j < maxobs; ++j)
        if (mapj[j] < 0 || mapj[j] > maxobs - 1) return error(9998);
    for (int j = maxobs; j < tmaxobs; ++j)
        if (mapj[j] < maxobs || mapj[j] > tmaxobs) return error(9997);
    spout21("(obsptrs checked)\n");
    return 0;
}

int obstest()
{
    if (int rc = group_header("Obstest")) return rc;
    return chk_obsptrs();
}

int os_section()
{
    if (int rc = group_header("OS")) return rc;
    volatile int local = 0;
    out("Stack pointer = %p\n", static_cast<const volatile void*>(&local));
    if (older_build()) {
        // The older build also lists the stack's size and the free and total memory.
        rlimit stack{};
        long size = getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY
                         ? static_cast<long>(stack.rlim_cur) : -1;
        out("Stack Size = %ld\n", size);
        struct sysinfo si {};
        long freemem = 0, maxmem = 0;
        if (sysinfo(&si) == 0) {
            freemem = static_cast<long>(si.freeram * si.mem_unit);
            maxmem = static_cast<long>(si.totalram * si.mem_unit);
        }
        out("FreeMem = %ld  MaxMem = %ld\n", freemem, maxmem);
    }
    return 0;
}

int retvals()
{
    if (int rc = group_header("Retvals")) return rc;
    return retval_debug();
}

int lumo_section()
{
    if (int rc = group_header("Lumo")) return rc;
    lumo_link().dbug();
    return 0;
}

// word abbreviates full with at least min letters.
bool abbrev(const char* word, const char* full, size_t min)
{
    size_t n = std::strlen(word);
    return n >= min && n <= std::strlen(full) && std::strncmp(word, full, n) == 0;
}

// debug class [,] [top] [summary] [type(#)]
int class_section()
{
    int top = 0, summary = 0, type = 0;
    for (;;) {
        char tok[504];
        std::snprintf(tok, sizeof tok, "%s", gettok(prsestd));
        if (!tok[0]) break;
        if (std::strcmp(tok, ",") == 0) continue;
        if (abbrev(tok, "top", 3)) top = 1;
        else if (abbrev(tok, "summary", 3)) summary = 1;
        else if (abbrev(tok, "type", 4)) {
            if (std::strcmp(gettok(prsestd), "(") != 0) return error(198);
            char num[504];
            std::snprintf(num, sizeof num, "%s", gettok(prsestd));
            char* end = nullptr;
            long v = std::strtol(num, &end, 10);
            if (!num[0] || *end || std::strcmp(gettok(prsestd), ")") != 0) return error(198);
            type = static_cast<int>(v);
        } else {
            return notalow(tok);
        }
    }
    if (int rc = group_header("Class")) return rc;
    return class_link().debug(top, summary, type);
}

}  // namespace

int debug()
{
    char word[504];
    std::snprintf(word, sizeof word, "%s", gettok(prsestd));
    outlev_guard lev;
    if (!word[0]) {
        c_outlev = 1;
        spoutvml("{p}\nall basics sizes term memory map\nlumo\nobstest os retvals{break}\n"
                 "only shown if specified:  class\n{p_end}\n");
        return 0;
    }
    static const struct {
        const char* word;
        int (*run)();
    } sections[] = {{"basics", basics},   {"sizes", sizes},
                    {"term", [] { return group_header("Term"); }},
                    {"memory", list_memory}, {"map", map_section}, {"obstest", obstest},
                    {"os", os_section},   {"retvals", retvals}, {"lumo", lumo_section}};
    if (std::strcmp(word, "all") == 0) {
        for (const auto& s : sections)
            if (int rc = s.run()) return rc;
        return 0;
    }
    if (std::strcmp(word, "class") == 0) return class_section();
    for (const auto& s : sections)
        if (std::strcmp(word, s.word) == 0) return s.run();
    return 0;
}
