// engine/interp/rundo.cpp: running a nested body of commands (do, run, include): the level's
// prolog saves the caller's interpreter state and sets up arguments, reader and output
// threshold; the epilog puts everything back and removes what the level made.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/files/filehandle.h"
#include "engine/files/files_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/subsystem.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

int nexum_level = 0;

namespace {

constexpr int kind_do = 0, kind_run = 1, kind_program = 3, kind_include = 4;

struct do_frame {
    dofile_reader* reader = nullptr;
    int tmpmark = 0;
    int tmpfmark = 0;
    unsigned char stop = 1;
    unsigned char prev_running = 0;
    unsigned char sortpreserved = 0;   // this level saved the sort order and puts it back
    program_record* prog = nullptr;
    level_state caller{};
    held_level_mark held{};   // the caller's pending automatic restore of held estimates
    unsigned char hastmp_fh = 0;   // the caller had opened file handles under temporary names
    unsigned char member = 0;      // a member program the class system runs: it reads the return value
    level_marks marks;             // what the subsystems keep for the level
    std::string name;              // a do-file's name as its command gave it
};

// With program profiling on, the time since the last mark goes to the program `pclass`.`name`
// (count 1 when it is ending), and the mark moves on.
void profile_charge(int ending, const char* pclass, const char* name)
{
    static time_stamp mark{};
    static bool marked = false;
    if (!profiling_flg) {
        marked = false;
        return;
    }
    time_stamp now;
    gettime(&now, 0);
    if (marked) class_link().profile_add(pclass, name, ending, timediff_sec(&mark, &now));
    mark = now;
    marked = true;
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
    if (nexum_level > 63) {
        // The code's own message names no limit: say which one was reached.
        errline(0, {"do-files and programs nested more than 64 levels deep"});
        return error(1000);
    }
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
        f.name = filesp;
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
        level_hooks_begin(f.marks);
    }
    if (kind == kind_program) {
        if (cls_loc) {
            f.prog = static_cast<program_record*>(cls_loc);
            cls_loc = nullptr;
            f.member = 1;
        } else {
            f.prog = pgmfind(cmd, sys_pgmclass, 1);
        }
        if (nexum_trace_flg) tracepgmdiv(0, f.prog ? f.prog->owner : "", cmd);
    } else if (nexum_trace_flg) {
        tracepgmdiv(0, "", nullptr);
    }
    f.tmpfmark = tmpfctr;
    f.caller = save_level();
    if (kind != kind_include) {
        held_prolog(&f.held);
        f.hastmp_fh = hastmp_fhopened;
        hastmp_fhopened = 0;
    }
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
        profile_charge(0, sys_pgmclass, sys_pgmname);   // the caller's time so far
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
            sys_is_cls = f.member ? 1 : r->clspgm;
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
    // A run shows only errors; it never lowers a threshold raised above that (a class file
    // loads with everything below level 4 hidden).
    if (kind == kind_run && s_outlev < 3) s_outlev = 3;
    ++nexum_level;
    caller_vernum = vernum;
    breakallowed = breakdetail = 0;
    return 0;
}

// What the ending level hands back to its caller: the caller's state, but an included file
// runs as part of its caller, so its settings stay; a program never changes the line source.
level_state handed_back(const do_frame& f, int kind)
{
    level_state back = f.caller;
    const level_state now = save_level();
    if (kind == kind_include) {
        back.psvfctr = now.psvfctr;
        back.trace_l0 = now.trace_l0;
        back.trace_l1 = now.trace_l1;
        back.vernum = now.vernum;
        back.caller_vernum = now.caller_vernum;
        back.s_outlev = now.s_outlev;
        back.ls_outlev = now.ls_outlev;
        back.trace_flg = now.trace_flg;
        back.mvmodern = now.mvmodern;
        back.breakallowed = now.breakallowed;
        back.breakdetail = now.breakdetail;
        back.program_class = now.program_class;
    }
    // A snapshot whose automatic restore failed is not lost with the level: the caller's
    // automatic restore, or the user's restore, can still read it back (under a snapshot of
    // the caller's own: doepilog).
    if (now.psvfctr != -1 && back.psvfctr == -1) back.psvfctr = now.psvfctr;
    if (kind == kind_program) {
        back.dofilep = now.dofilep;
        back.delimit = now.delimit;
    } else {
        back.rmsg = now.rmsg;
    }
    return back;
}

void doepilog(do_frame& f, int kind)
{
    if (kind != kind_program) {
        dofclos(f.reader);
        doeof = 0;
        doendrc = 0;
    }
    if (kind == kind_program && f.prog && !f.prev_running) f.prog->running = 0;
    const int ending_vernum = vernum;
    const int pclass = program_class;
    // A snapshot still held here is one whose automatic restore failed: it is kept for the caller.
    const int kept_snapshot = kind != kind_include && psvfctr != -1 ? psvfctr : -1;
    char ending_name[33], ending_class[33];
    std::memcpy(ending_name, sys_pgmname, 33);
    std::memcpy(ending_class, sys_pgmclass, 33);
    restore_level(handed_back(f, kind));
    if (kept_snapshot != -1 && psvfctr != kept_snapshot) preserve_hand_down(nexum_level - 1, psvfctr, kept_snapshot);
    if (kind != kind_include) {
        // Before the temporary variables go: a hold under a temporary name keeps its
        // e(sample) in a variable of that name.
        held_epilog(f.held, f.tmpmark);
        level_hooks_close(f.marks);   // an old graph the level opened and left open
        nxfile_autoclose(f.tmpmark);
        if (f.hastmp_fh) hastmp_fhopened = 1;
        if (ending_vernum >= 310) rmtmpfn_keep(f.tmpfmark, kept_snapshot);
        if (f.sortpreserved) sort_restore(1);
        rmtmpvn(f.tmpmark);
        level_hooks_temporaries(f.marks, f.tmpmark);   // class objects under temporary names
        rmtmpdyn(f.tmpmark, pclass == 1);
        tmpvctr = f.tmpmark;
    }
    if (nexum_trace_flg) {
        --nexum_level;
        if (kind == kind_program) {
            const char* owner = f.prog && std::strcmp(f.prog->owner, ending_name) != 0 ? f.prog->owner : "";
            tracepgmdiv(1, owner, ending_name);
        } else {
            tracepgmdiv(1, "", nullptr);
        }
        ++nexum_level;
    }
    if (kind == kind_program) profile_charge(1, ending_class, ending_name);   // the ending program's own time
    --nexum_level;
    if (kind == kind_include) return;
    --typelmac;
    level_hooks_end(f.member != 0);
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

level_state save_level()
{
    level_state s;
    s.dofilep = dofilep;
    s.delimit = delimit;
    s.sys_upline = sys_upline;
    s.psvfctr = psvfctr;
    s.trace_l0 = nexum_trace_l0;
    s.trace_l1 = nexum_trace_l1;
    s.vernum = vernum;
    s.caller_vernum = caller_vernum;
    s.s_outlev = s_outlev;
    s.ls_outlev = ls_outlev;
    std::memcpy(s.pgmname, sys_pgmname, sizeof s.pgmname);
    std::memcpy(s.pgmclass, sys_pgmclass, sizeof s.pgmclass);
    s.pgmloc = sys_pgmloc;
    s.trace_flg = nexum_trace_flg;
    s.mvmodern = mvmodern;
    s.runprog = runprog;
    s.rmsg = nexum_rmsg;
    s.is_cls = sys_is_cls;
    s.breakallowed = breakallowed;
    s.syselseflg = syselseflg;
    s.breakdetail = breakdetail;
    s.program_class = program_class;
    s.pbs_sys = pbs_sys;
    return s;
}

void restore_level(const level_state& s)
{
    dofilep = s.dofilep;
    delimit = s.delimit;
    sys_upline = s.sys_upline;
    psvfctr = s.psvfctr;
    nexum_trace_l0 = s.trace_l0;
    nexum_trace_l1 = s.trace_l1;
    vernum = s.vernum;
    caller_vernum = s.caller_vernum;
    s_outlev = s.s_outlev;
    ls_outlev = s.ls_outlev;
    std::memcpy(sys_pgmname, s.pgmname, sizeof s.pgmname);
    std::memcpy(sys_pgmclass, s.pgmclass, sizeof s.pgmclass);
    sys_pgmloc = s.pgmloc;
    nexum_trace_flg = s.trace_flg;
    mvmodern = s.mvmodern;
    runprog = s.runprog;
    nexum_rmsg = s.rmsg;
    sys_is_cls = s.is_cls;
    breakallowed = s.breakallowed;
    syselseflg = s.syselseflg;
    breakdetail = s.breakdetail;
    program_class = s.program_class;
    pbs_sys = s.pbs_sys;
}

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

namespace {

// The level's body: its lines until the end or an error that stops it, then the automatic
// restore of preserved data.
void godo_u(do_frame& f, int variant)
{
    int ended;
    // The do-file typed at the prompt (or submitted by an editor) keeps the line of the command
    // it stopped at (of a command continued over lines, its last), for the front end to show.
    const bool outermost = (variant == kind_do || variant == kind_run) && nexum_level == 1;
    const bool file = variant != kind_program;
    long at = 0;
    if (outermost) {
        do_stopped_line = 0;
        do_stop_chain.clear();
    }
    // The chain below this level holds only what stopped the line now running: a failure a
    // later line got past (capture, nostop) is no part of it.
    const size_t below = do_stop_chain.size();
    do {
        altstopflag = stopflag = 0;
        if (variant != kind_program) {
            outlev_guard lev(1);
            newline();
        }
        do_stop_chain.resize(below);
        if (file) at = dofile_lines(dofilep) + 1;
        if (getreq(1, 0)) {
            globalrc = stopflag ? 1 : doendrc;
            break;
        }
        // The line read ends on the last line taken (empty lines before it were passed over).
        if (file) at = std::max(at, dofile_lines(dofilep));
        ended = !doreq();
    } while (!ended && (!f.stop || globalrc == 0));
    if (file && globalrc != 0) {
        char real[PATH_MAX];
        do_stop_chain.push_back({f.name, ::realpath(f.name.c_str(), real) ? real : "", at});
    }
    if (outermost && globalrc != 0) do_stopped_line = at;
    if (outermost && globalrc == 0) do_stop_chain.clear();
    if (variant != kind_include && psvfctr != -1) {
        // The automatic restore is the recovery path: a Break pending now (the one that ended
        // the program, say) or pressed meanwhile waits until the data are back.
        // One that fails is the level's error: its data are not what the caller ran it with.
        int was_on = setbreak(0);
        preserve_level_end(nexum_level);
        const int rc = psvfctr != -1 ? restore(1 | 8) : 0;
        setbreak(was_on);
        if (rc && globalrc == 0) globalrc = rc;
    }
}

}  // namespace

int godo(int variant)
{
    if (byvar) return error(190);
    do_frame f;
    if (int rc = doprolog(f, variant)) return rc;
    try {
        godo_u(f, variant);
    } catch (const std::bad_alloc&) {
        // The caller's state comes back before selreq reports the failure.
        doepilog(f, variant);
        throw;
    }
    int rc = globalrc;
    doepilog(f, variant);
    return rc;
}

int runpgm() { return godo(kind_program); }

int discard()
{
    if (*gettok(prsestd)) return error(198);
    run_hooks(&subsystem_hooks::discard_objects);
    dmzap(3);
    dmzap(4);
    post_shutdown();   // what was posted reaches the files before the handles go
    held_discard();
    killus();
    discardal();
    run_hooks(&subsystem_hooks::discard_files);
    lumo_link().discard();
    run_hooks(&subsystem_hooks::discard_pictures);
    return 0;
}

// c(caller): the version in force where the current level was called.
int caller_version() { return nexum_level == 0 ? vernum : caller_vernum; }
