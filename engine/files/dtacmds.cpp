// engine/files/dtacmds.cpp: the use and save commands, and preserve and restore.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/files/dtaio.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
struct opt {
    const char* word;
    int minlen;
    bool negatable;
    int value = -1;   // -1 absent, 1 given, 0 its no-form given
};

// Reads "[, opt ...]" to the end of the line; 0 or 198 after the message.
int take_options(opt* opts, int n)
{
    char* t = gettok(prsestd);
    if (t[0] == '\0') return 0;
    if (std::strcmp(t, ",") != 0) {
        c_outlev = 3;
        spout21("invalid '");
        spout21(t);
        spout21("' ");
        newline();
        return 198;
    }
    for (;;) {
        t = gettok(prseopt);
        if (t[0] == '\0') return 0;
        bool taken = false;
        for (int i = 0; i < n && !taken; ++i) {
            if (cmdcmp(t, opts[i].word, opts[i].minlen)) {
                opts[i].value = 1;
                taken = true;
            } else if (opts[i].negatable && t[0] == 'n' && t[1] == 'o' && cmdcmp(t + 2, opts[i].word, opts[i].minlen)) {
                opts[i].value = 0;
                taken = true;
            }
        }
        if (!taken) {
            c_outlev = 3;
            spout21("option ");
            spout21(t);
            spout21(" not allowed");
            newline();
            return 198;
        }
    }
}

int read_filesp()
{
    int rc = gettokfn(filesp);
    if (rc == 0) return 0;
    if (token[0] == '\0' || std::strcmp(token, ",") == 0) {
        c_outlev = 3;
        spout21("using required");
        newline();
        return 100;
    }
    error(7197);
    return 198;
}
}  // namespace

// ---- use -----------------------------------------------------------------------------------------
namespace {
// use [varlist] [if] [in] using name: the line is parsed against the file's variables and only
// that part of the file is read.
int use_subset(bool withvarlist, tok_position* start)
{
    for (char* t = gettok(prsestd); t[0] && std::strcmp(t, "using") != 0; t = gettok(prsestd)) {}
    if (int rc = read_filesp()) return rc;
    opt opts[] = {{"clear", 5, false}, {"replace", 7, false}, {"label", 1, true}};
    if (int rc = take_options(opts, 3)) return rc;
    bool clear = opts[0].value == 1 || opts[1].value == 1;
    bool labels = opts[2].value != 0;
    if (!clear && updata != 0) return error(4);
    dflttype("dta");
    char fname[sizeof filesp];
    std::memcpy(fname, filesp, sizeof fname);
    dta_part part;
    part.vars = withvarlist;
    part.parse = [&]() {
        i_nvar = nvar;
        resettok(start);
        resetparse();
        vexists = 1;
        vable = withvarlist ? 1 : 3;
        ifable = 0;
        oable = 0;
        uable = 1;
        opable = 0;
        int rc = parse();
        std::memcpy(filesp, fname, sizeof fname);
        return rc;
    };
    return dta_load_part(fname, labels, part);
}
}  // namespace

int use()
{
    tok_position start;
    stattok(&start);
    char* t = gettok(prsestd);
    if (std::strcmp(t, "if") == 0 || std::strcmp(t, "in") == 0) {
        resettok(&start);
        int rc = use_subset(false, &start);
        i_nvar = nvar;
        return rc;
    }
    if (std::strcmp(t, "using") != 0) {
        // A "using" further on means a variable list before it.
        for (char* w = t; w[0]; w = gettok(prsestd))
            if (std::strcmp(w, "using") == 0) {
                resettok(&start);
                int rc = use_subset(true, &start);
                i_nvar = nvar;
                return rc;
            }
        resettok(&start);
    }
    if (int rc = read_filesp()) return rc;
    opt opts[] = {{"clear", 5, false}, {"replace", 7, false}, {"label", 1, true}};
    if (int rc = take_options(opts, 3)) return rc;
    bool clear = opts[0].value == 1 || opts[1].value == 1;
    bool labels = opts[2].value != 0;
    if (!clear && updata != 0) return error(4);
    dflttype("dta");
    int rc = dta_load(filesp, labels);
    i_nvar = nvar;
    return rc;
}

// ---- save ----------------------------------------------------------------------------------------
int save()
{
    tok_position start;
    stattok(&start);
    char* t = gettok(prsestd);
    int len = 0;
    const char* fn = std::strcmp(t, ",") == 0 ? macfind("S_FN", &len) : nullptr;
    if (fn && len - 1 <= 497) {
        std::snprintf(filesp, sizeof filesp, "%s", fn);
        ungettok();
    } else {
        resettok(&start);
        if (int rc = read_filesp()) return rc;
    }
    opt opts[] = {{"replace", 7, false}, {"label", 1, true}, {"orphans", 1, false},
                  {"oldformat", 9, false}, {"all", 3, false}, {"emptyok", 5, false}};
    if (int rc = take_options(opts, 6)) return rc;
    save_options o;
    o.replace = opts[0].value == 1;
    o.label = opts[1].value != 0;
    o.orphans = opts[2].value == 1;
    o.oldformat = opts[3].value == 1;
    o.all = opts[4].value == 1;
    // orphans is looked for only when value labels are written.
    if (!o.label && o.orphans) {
        c_outlev = 3;
        spout21("option orphans not allowed");
        newline();
        return 198;
    }
    if (nvar == 0 && opts[5].value != 1) return error(111);
    if (nobs == 0) {
        c_outlev = 1;
        spout21("(note: dataset contains 0 observations)");
        newline();
    }
    dflttype("dta");
    return dta_save(filesp, o);
}

// ---- preserve and restore ------------------------------------------------------------------------
namespace {
// The record kept as a named object of type 16 under the key in decimal; S_FN follows it.
struct preserve_header {
    uint64_t totalmemory;
    int32_t updata;
    unsigned char keepdata;
    unsigned char hasdata;
    char fndate[18];
};
constexpr int preserve_type = 16;

void keyname(char* buf, int key) { std::snprintf(buf, 16, "%d", key); }

// S_FN and S_FNDATE as they were at the preserve: each replaced, never added beside the
// current one, so that removing it leaves no older name behind.
void set_names(const preserve_header* h, const char* fn)
{
    macresave("S_FN", fn);
    macresave("S_FNDATE", h->fndate);
}

// Loads the snapshot, saying only why it failed: 0, or the reader's code after its message,
// the data in memory as they were unless the records themselves failed (then none are left).
int loaddata(const char* file)
{
    outlev_guard lev(s_outlev, 3);
    return dta_load(file, true, true);
}

// The codes of a load that failed for want of room in the data area or of memory.
bool for_want_of_memory(int rc)
{
    switch (rc) {
    case 900: case 901: case 902: case 909: case 950: case 9996: case 9997: return true;
    default: return false;
    }
}

// The lines of a reload that failed for want of room (help r(901) says what they mean).
void say_no_room(int flags)
{
    c_outlev = 3;
    spoutvml("unable to restore data due to insufficient memory; try {cmd:discard} first");
    newline();
    // The automatic restore at a level's end: the caller is told how to get the data back.
    if (flags & 8) {
        spoutvml("(the preserved data are kept: make room, then type {cmd:restore})");
        newline();
    }
    spoutflush();
}
}  // namespace

int syspreserve(int keepdata)
{
    if (psvfctr != -1) return error(621);
    int key = tmpfctr;
    char kname[16];
    keyname(kname, key);
    int fnlen0 = 0;
    const char* fn = macfind("S_FN", &fnlen0);
    std::string fnv = fn ? std::string(fn) : std::string();
    preserve_header h{};
    h.totalmemory = totalmemory;
    h.updata = updata;
    h.keepdata = h.hasdata = static_cast<unsigned char>(keepdata);
    if (const char* d = macfind("S_FNDATE", nullptr)) std::snprintf(h.fndate, sizeof h.fndate, "%s", d);
    if (void* old = dmfind(kname, preserve_type, nullptr)) dmrm(old);
    void* p = dmadd(kname, preserve_type, static_cast<int>(fnv.size() + 1), sizeof h + fnv.size() + 1);
    if (!p) return 950;
    std::memcpy(p, &h, sizeof h);
    std::memcpy(static_cast<char*>(p) + sizeof h, fnv.c_str(), fnv.size() + 1);
    char file[fnlen];
    mktmpfn(file);
    if (keepdata) {
        outlev_guard lev(s_outlev, 3);
        save_options o;
        o.replace = o.label = o.orphans = o.all = o.quiet_note = o.snapshot = true;
        int rc = dta_save(file, o);
        if (rc) {
            dmrm(dmfind(kname, preserve_type, nullptr));
            return rc;
        }
    }
    psvfctr = key;
    set_names(&h, fnv.c_str());
    updata = h.updata;
    return 0;
}

int preserve()
{
    opt opts[] = {{"changed", 2, false}};
    if (int rc = take_options(opts, 1)) return rc;
    return syspreserve(opts[0].value != 1);
}

int restore(int flags)
{
    if (flags == 0) {
        opt opts[] = {{"not", 3, false}, {"preserve", 4, false}};
        if (int rc = take_options(opts, 2)) return rc;
        if (opts[0].value == 1) flags |= 2;
        else if (opts[1].value == 1) flags |= 4;
    }
    if (psvfctr == -1) return error(622);
    char kname[16];
    keyname(kname, psvfctr);
    void* p = dmfind(kname, preserve_type, nullptr);
    if (!p) {
        c_outlev = 3;
        spout21("1 ");
        spout21(filesp);
        newline();
        sexit(1);
    }
    preserve_header h;
    std::memcpy(&h, p, sizeof h);
    std::string fn = static_cast<const char*>(p) + sizeof h;
    char file[fnlen];
    remktmpfn(file, psvfctr);
    int rc = 0;
    if (!(flags & 2)) {
        // The names come with the data: a reload that fails leaves those the data in memory have.
        if (h.hasdata) {
            // A message of the reload begins its own line (a do-file's automatic restore comes
            // after the echo of its end).
            error_own_line own;
            rc = loaddata(file);
            if (rc) {
                // The snapshot stays, so that a later restore can still bring the data back. A
                // Break is said by the request loop, any other reason by the reader.
                if (!for_want_of_memory(rc)) return rc;
                say_no_room(flags);
                return 901;
            }
            i_nvar = nvar;
        }
        set_names(&h, fn.c_str());
        updata = h.updata;
        // The window names the dataset brought back, never the snapshot's file.
        update_datafile_name(fn.c_str());
    }
    if (flags & 4) return rc;
    if (h.hasdata) fe_remove(file);
    dmrm(p);
    const int restored = psvfctr;
    psvfctr = -1;
    // The level's own snapshot, under the one handed down to it, is its snapshot again.
    if (!psv_beneath.empty() && psv_beneath.back().level == nexum_level && psv_beneath.back().above == restored) {
        psvfctr = psv_beneath.back().key;
        psv_beneath.pop_back();
    }
    return rc;
}

void preserve_hand_down(int level, int caller_key, int key)
{
    psv_beneath.push_back({level, caller_key, key});
    psvfctr = key;
}

void preserve_level_end(int level)
{
    while (!psv_beneath.empty() && psv_beneath.back().level > level) psv_beneath.pop_back();
    if (psv_beneath.empty() || psv_beneath.back().level != level) return;
    if (psvfctr != -1 && psvfctr == psv_beneath.back().above) restore(1 | 2);   // and the own one is back
    else psv_beneath.pop_back();
}
