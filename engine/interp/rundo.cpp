// engine/interp/rundo.cpp: running a nested body of commands (do, run, include): the level's
// prolog saves the caller's interpreter state and sets up arguments, reader and output
// threshold; the epilog puts everything back and removes what the level made.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/expr/plugboard.h"

int nexum_level = 0;

namespace {

constexpr int kind_do = 0, kind_run = 1, kind_program = 3, kind_include = 4;

struct do_frame {
    dofile_reader* reader = nullptr;
    dofile_reader* prev_dofilep = nullptr;
    int tmpmark = 0;
    int prev_delimit = 0;
    int prev_sys_upline = 0;
    int tmpfmark = 0;
    int prev_psvfctr = -1;
    int prev_trace_l0 = 0, prev_trace_l1 = 0;
    int16_t prev_vernum = 0;
    int prev_caller_vernum = 0;
    unsigned char prev_s_outlev = 0, prev_ls_outlev = 0;
    char prev_pgmname[33] = "";
    char prev_pgmclass[33] = "";
    void* prev_pgmloc = nullptr;
    unsigned char prev_trace_flg = 0, prev_mvmodern = 0;
    unsigned char prev_runprog = 0, prev_rmsg = 0;
    unsigned char stop = 1;
    unsigned char prev_running = 0;
    unsigned char prev_is_cls = 0, prev_breakallowed = 0, prev_syselseflg = 0, prev_breakdetail = 0;
    unsigned char prev_program_class = 0;
    unsigned char sortpreserved = 0;   // this level saved the sort order and puts it back
    program_record* prog = nullptr;
    by_env prev_pbs_sys{};
};

// With program profiling on, the time since the last mark goes to the program running now
// (count 1 when it is ending), and the mark moves on.
void profile_charge(int ending)
{
    static time_stamp mark{};
    static bool marked = false;
    if (!profiling_flg) {
        marked = false;
        return;
    }
    time_stamp now;
    gettime(&now, 0);
    if (marked) profiler_addtime(sys_pgmclass, sys_pgmname, ending, timediff_sec(&mark, &now));
    mark = now;
    marked = true;
}

void save_caller(do_frame& f)
{
    f.prev_dofilep = dofilep;
    f.prev_delimit = delimit;
    f.prev_sys_upline = sys_upline;
    f.tmpfmark = tmpfctr;
    f.prev_psvfctr = psvfctr;
    f.prev_trace_l0 = nexum_trace_l0;
    f.prev_trace_l1 = nexum_trace_l1;
    f.prev_vernum = static_cast<int16_t>(vernum);
    f.prev_caller_vernum = caller_vernum;
    f.prev_s_outlev = s_outlev;
    f.prev_ls_outlev = ls_outlev;
    std::memcpy(f.prev_pgmname, sys_pgmname, 33);
    std::memcpy(f.prev_pgmclass, sys_pgmclass, 33);
    f.prev_pgmloc = sys_pgmloc;
    f.prev_trace_flg = nexum_trace_flg;
    f.prev_mvmodern = mvmodern;
    f.prev_runprog = runprog;
    f.prev_rmsg = nexum_rmsg;
    f.prev_is_cls = sys_is_cls;
    f.prev_breakallowed = breakallowed;
    f.prev_syselseflg = syselseflg;
    f.prev_breakdetail = breakdetail;
    f.prev_program_class = program_class;
    f.prev_pbs_sys = pbs_sys;
}

// Reads `stop`, `nostop` and `delay` from the option text after the last comma.
int do_options(const char* text, unsigned char* stop)
{
    char buf[504];
    const char* p = text;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) return 0;
        const char* s = p;
        while (*p && *p != ' ' && *p != '(') ++p;
        size_t n = static_cast<size_t>(p - s);
        if (n >= sizeof buf) n = sizeof buf - 1;
        std::memcpy(buf, s, n);
        buf[n] = '\0';
        if (*p == '(') {   // an argument, as of delay(#), is skipped with its parentheses
            int depth = 0;
            for (; *p; ++p) {
                if (*p == '(') ++depth;
                else if (*p == ')' && --depth == 0) {
                    ++p;
                    break;
                }
            }
        }
        if (n >= 1 && n <= 4 && std::strncmp(buf, "stop", n) == 0) *stop = 1;
        else if (n >= 3 && n <= 6 && std::strncmp(buf, "nostop", n) == 0) *stop = 0;
        else if (std::strcmp(buf, "delay") == 0) {
        } else {
            outlev_guard lev(3);
            spout21("option ");
            spout21(buf);
            spout21(" not allowed");
            newline();
            return 198;
        }
    }
}

int doprolog(do_frame& f, int kind)
{
    if (nexum_level > 63) return error(1000);
    static char args[conslen];
    args[0] = '\0';
    if (kind == kind_program) {
        std::strncpy(args, c_ptr ? c_ptr : "", conslen - 1);
        args[conslen - 1] = '\0';
    } else {
        char name[504];
        if (int rc = gettokfn(name)) return error(rc);
        std::strcpy(filesp, name);
        if (kind == kind_include) {
            if (*gettok(prsestd)) return error(198);
        } else {
            char* rest = c_ptr ? c_ptr : const_cast<char*>("");
            char* comma = std::strrchr(rest, ',');
            if (comma) {
                if (int rc = do_options(comma + 1, &f.stop)) return rc;
                *comma = '\0';
            }
            while (*rest == ' ') ++rest;
            std::strncpy(args, rest, conslen - 1);
            args[conslen - 1] = '\0';
        }
        dflttype("do");
        int rc = 0;
        f.reader = dofopen(filesp, &rc);
        if (!f.reader) return rc;
    }
    if (kind != kind_include) {
        f.tmpmark = tmpvctr;
        ++typelmac;
        if (int rc = saveargs(args)) {
            rmtmpdyn(f.tmpmark, 0);
            --typelmac;
            if (f.reader) dofclos(f.reader);
            return rc;
        }
    }
    if (kind == kind_program) {
        f.prog = pgmfind(cmd, sys_pgmclass, 1);
        if (nexum_trace_flg) tracepgmdiv(0, f.prog ? f.prog->owner : "", cmd);
    } else if (nexum_trace_flg) {
        tracepgmdiv(0, "", nullptr);
    }
    save_caller(f);
    sys_pgmloc = nullptr;
    sys_upline = 0;
    if (kind == kind_include) {
        dofilep = f.reader;
        delimit = 0;
        runprog = 0;
        sys_is_cls = 0;
        pbs_sys.mode = 0;
        ++nexum_level;
        return 0;
    }
    psvfctr = -1;
    if (kind == kind_program) {
        profile_charge(0);   // the caller's time so far
        nexum_rmsg = 0;
        runprog = 1;
        std::snprintf(sys_pgmname, sizeof sys_pgmname, "%s", cmd);
        program_record* r = f.prog;
        if (r) {
            std::snprintf(sys_pgmclass, sizeof sys_pgmclass, "%s", r->owner[0] ? r->owner : cmd);
            f.prev_running = r->running;
            r->running = 1;
            r->lastuse = sysclock;
            program_class = r->pclass;
            sys_is_cls = r->clspgm;
            sys_pgmloc = r;
            if (r->sortpreserve && sort_preserve() == 0) f.sortpreserved = 1;
        }
        // A by environment prepared for this call becomes the program's own.
        if (pbs_msg.mode) set_by_env();
        else pbs_sys.mode = 0;
    } else {
        dofilep = f.reader;
        delimit = 0;
        if (not_autoload) sys_pgmclass[0] = '\0';
        program_class = 0;
        runprog = 0;
        sys_is_cls = 0;
        pbs_sys.mode = 0;
    }
    ls_outlev = s_outlev;
    if (kind == kind_run) s_outlev = 3;
    ++nexum_level;
    caller_vernum = vernum;
    breakallowed = breakdetail = 0;
    return 0;
}

void doepilog(do_frame& f, int kind)
{
    if (kind != kind_program) {
        dofclos(f.reader);
        dofilep = f.prev_dofilep;
        delimit = f.prev_delimit;
        doeof = 0;
        doendrc = 0;
    }
    if (kind == kind_include) {
        runprog = f.prev_runprog;
        sys_upline = f.prev_sys_upline;
        sys_is_cls = f.prev_is_cls;
        syselseflg = f.prev_syselseflg;
        pbs_sys = f.prev_pbs_sys;
    } else {
        if (kind == kind_program) {
            nexum_rmsg = f.prev_rmsg;
            if (f.prog && !f.prev_running) f.prog->running = 0;
        }
        s_outlev = f.prev_s_outlev;
        ls_outlev = f.prev_ls_outlev;
        if (vernum >= 310) rmtmpfn(f.tmpfmark);
        nexum_trace_flg = f.prev_trace_flg;
        nexum_trace_l0 = f.prev_trace_l0;
        nexum_trace_l1 = f.prev_trace_l1;
        vernum = f.prev_vernum;
        mvmodern = f.prev_mvmodern;
        caller_vernum = f.prev_caller_vernum;
        int pclass = program_class;
        program_class = f.prev_program_class;
        breakallowed = f.prev_breakallowed;
        breakdetail = f.prev_breakdetail;
        runprog = f.prev_runprog;
        sys_upline = f.prev_sys_upline;
        sys_is_cls = f.prev_is_cls;
        syselseflg = f.prev_syselseflg;
        if (f.sortpreserved) sort_restore(1);
        psvfctr = f.prev_psvfctr;
        pbs_sys = f.prev_pbs_sys;
        rmtmpvn(f.tmpmark);
        rmtmpdyn(f.tmpmark, pclass == 1);
        tmpvctr = f.tmpmark;
    }
    if (nexum_trace_flg) {
        --nexum_level;
        if (kind == kind_program) {
            const char* owner = f.prog && std::strcmp(f.prog->owner, sys_pgmname) != 0 ? f.prog->owner : "";
            tracepgmdiv(1, owner, sys_pgmname);
        } else {
            tracepgmdiv(1, "", nullptr);
        }
        ++nexum_level;
    }
    if (kind == kind_program) profile_charge(1);   // the ending program's own time
    std::memcpy(sys_pgmname, f.prev_pgmname, 33);
    std::memcpy(sys_pgmclass, f.prev_pgmclass, 33);
    sys_pgmloc = f.prev_pgmloc;
    --nexum_level;
    if (kind == kind_include) return;
    --typelmac;
    if (kind == kind_do) {
        outlev_guard lev(1);
        newline();
        spout21("end of do-file");
        newline();
        if (nexum_level == 0 && !batchmode) newline();
    }
}

// Stores one argument, or the empty macro for an empty one.
int save_arg(int number, const char* text, size_t n)
{
    if (n >= static_cast<size_t>(macrolen)) return error(198);
    char key[16];
    std::snprintf(key, sizeof key, "_%d", number);
    if (n == 0) return macsave0(key);
    static char value[macrolen];
    std::memcpy(value, text, n);
    value[n] = '\0';
    return macsave(key, value);
}

}  // namespace

int saveargs(const char* text)
{
    while (*text == ' ') ++text;
    size_t len = std::strlen(text);
    if (len >= static_cast<size_t>(macrolen)) return error(1004);
    if (len) {
        if (int rc = macsave("_0", text)) return rc;
    }
    const char* p = text;
    for (int number = 1; *p; ++number) {
        const char* s;
        size_t n;
        if (p[0] == '`' && p[1] == '"') {
            s = p + 2;
            // q: the closing quote pair, or the end of an unclosed text.
            int depth;
            const char* after = pcompoundquotes(const_cast<char*>(p), &depth);
            const char* q = depth == 0 ? after - 2 : after;
            n = static_cast<size_t>(q - s);
            p = *q ? q + 2 : q;
        } else if (p[0] == '"') {
            s = p + 1;
            const char* q = std::strchr(s, '"');
            if (!q) q = s + std::strlen(s);
            n = static_cast<size_t>(q - s);
            p = *q ? q + 1 : q;
        } else {
            s = p;
            const char* q = p;
            while (*q && *q != ' ' && *q != '"' && !(q[0] == '`' && q[1] == '"')) ++q;
            n = static_cast<size_t>(q - s);
            p = q;
        }
        if (int rc = save_arg(number, s, n)) return rc;
        while (*p == ' ') ++p;
    }
    return 0;
}

int godo(int variant)
{
    if (byvar) return error(190);
    do_frame f;
    if (int rc = doprolog(f, variant)) return rc;
    int ended;
    do {
        altstopflag = stopflag = 0;
        if (variant != kind_program) {
            outlev_guard lev(1);
            newline();
        }
        if (getreq(1, 0)) {
            globalrc = stopflag ? 1 : doendrc;
            break;
        }
        ended = !doreq();
    } while (!ended && (!f.stop || globalrc == 0));
    if (variant != kind_include && psvfctr != -1) {
        // The automatic restore is the recovery path: a Break pending now (the one that ended
        // the program, say) or pressed meanwhile waits until the data are back.
        int was_on = setbreak(0);
        restore(1);
        setbreak(was_on);
    }
    int rc = globalrc;
    doepilog(f, variant);
    return rc;
}

int runpgm() { return godo(kind_program); }

int discard()
{
    if (*gettok(prsestd)) return error(198);
    dmzap(3);
    dmzap(4);
    dmzap(18);
    killus();
    discardal();
    return 0;
}

// c(caller): the version in force where the current level was called.
int caller_version() { return nexum_level == 0 ? vernum : caller_vernum; }
