// lumo/compiler/cmdmode.cpp: Lumo's command mode, the bridge from the command language: the
// `lumo` command in its four forms, the interactive mode it opens, the reading of Lumo lines from
// the keyboard, a do-file or a running program, the preprocessor commands of the mode, and the
// statement executive that compiles one statement at a time into the function "<istmt%d>", runs
// it and throws it away. Lumo's start-up is here too.
//
// Leaving the mode from deep inside the tokenizer (mexit, for an incomplete statement or the end
// of the input) throws lumo_exit; every form catches it, and the saved state is put back by a
// guard on every path, so `lumo` commands nest to any depth.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <string>

#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/llib.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace {

// The store type of the line left over after a statement: one per depth, named by the depth.
constexpr int remaining_type = 46;

// The Lumo state a form of `lumo` or a preprocessor command saves and puts back.
struct lumo_saved_state {
    int depth, state, cmdtype;
    unsigned char mayreadcons, abort_on_end, strict;
    int delimit;
    bool strict_forced;   // m_strict was cleared for an autoloaded file
    char prompt[sizeof nx_inp_prompt];
};

void save_lumo_state(lumo_saved_state& s)
{
    s.depth = lumo_xeq_depth;
    s.state = lumo_state;
    s.cmdtype = lumo_cmdtype;
    s.mayreadcons = m_mayreadcons;
    s.abort_on_end = m_abort_on_end;
    s.strict = m_strict;
    s.delimit = delimit;
    std::memcpy(s.prompt, nx_inp_prompt, sizeof s.prompt);
    delimit = 0;
    // A file found by the automatic loader runs without strict declarations.
    s.strict_forced = !not_autoload;
    if (s.strict_forced) m_strict = 0;
}

// m_strict comes back only when it was cleared here, so that `set lumostrict` typed in the mode
// stays in force.
void restore_lumo_state(const lumo_saved_state& s)
{
    lumo_xeq_depth = s.depth;
    lumo_state = s.state;
    lumo_cmdtype = s.cmdtype;
    m_mayreadcons = s.mayreadcons;
    m_abort_on_end = s.abort_on_end;
    if (s.strict_forced) m_strict = s.strict;
    delimit = s.delimit;
    std::memcpy(nx_inp_prompt, s.prompt, sizeof s.prompt);
}

struct lumo_state_guard {
    lumo_saved_state saved;
    lumo_state_guard() { save_lumo_state(saved); }
    ~lumo_state_guard() { restore_lumo_state(saved); }
    lumo_state_guard(const lumo_state_guard&) = delete;
    lumo_state_guard& operator=(const lumo_state_guard&) = delete;
};

// ---- the remaining line of this depth ---------------------------------------------------------

void remname(char* name) { std::snprintf(name, 16, "%d", lumo_xeq_depth); }

void rmremainingline()
{
    char name[16];
    remname(name);
    if (void* b = dmfind0(name, remaining_type)) dmrm(b);
}

void saveremainingline(const char* text)
{
    char name[16];
    remname(name);
    if (void* b = dmfind0(name, remaining_type)) dmrm(b);
    dmsave(name, remaining_type, 0, text, std::strlen(text) + 1);
}

// Moves the remaining line into the console buffer; false when there is none.
bool getremainingline()
{
    char name[16];
    remname(name);
    void* b = dmfind0(name, remaining_type);
    if (!b) return false;
    std::snprintf(console, conslen, "%s", static_cast<const char*>(b));
    dmrm(b);
    return true;
}

// Removes the compiler's work blocks and the remaining line.
void cleanup()
{
    dmzap(mo_work_type);
    rmremainingline();
}

// ---- output of the interactive forms -----------------------------------------------------------

void vmlline(int lev, const char* text)
{
    outlev_guard g(lev);
    spout_setcoloroflev();
    spoutvml(text);
    newline();
}

// The opening rule, written when the lines are not a program's and output is not suppressed.
bool open_msg()
{
    if (nx_input_src() > 3 || s_outlev > 2) return false;
    vmlline(1, "{hline 49} lumo (type {cmd:end} to exit) {hline}");
    return true;
}

void close_msg(bool opened)
{
    if (opened) vmlline(1, "{hline}");
}

int unexpeof()
{
    outlev_guard g(3);
    spouterr("unexpected end of file (end statement missing)");
    newline();
    return 612;
}

void linesskipped(int n)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%d line%s skipped)", n, n == 1 ? "" : "s");
    outlev_guard g(3);
    spouterr(text);
    newline();
}

// ---- reading lines -----------------------------------------------------------------------------

// The next line into `console` from where the lines come; 0 read, 1 the end of the input.
int nx_getline()
{
    console[0] = '\0';
    int src = nx_input_src();
    if (src == 4) {
        auto* r = static_cast<program_record*>(sys_pgmloc);
        if (!r)
            sys_pgmloc = r = sys_is_cls ? cls_pgmfind(sys_pgmname, sys_pgmclass) : pgmfind(sys_pgmname, sys_pgmclass, 1);
        if (!r || sys_upline >= r->nlines) return 1;
        const char* text = pgm_line(r, sys_upline, nullptr);
        std::snprintf(console, conslen, " %s", text);
        if (nexum_trace_flg) tracepgm(0);
        ++sys_upline;
        return 0;
    }
    if (src == 3 && stopflag) return 1;
    // Unknown # lines come back: the mode's preprocessor reads them.
    int n = readcons(conslen, src == 3, 1, 0);
    if (src == 3 && doeof) {
        // the prompt shown for the line that never came ends its line
        outlev_guard lev(2);
        newline();
        return 1;
    }
    return n < 0 ? 1 : 0;
}

// Reads a Lumo line into `console`: first tells the prompt (": " or "> "), nlfirst asks for a
// newline before it. Executed lines are macro-expanded. 0 read, 1 the end of the input.
int m_getline_u(bool first, bool nlfirst)
{
    if (nx_input_src() != 4) {
        std::snprintf(nx_inp_prompt, sizeof nx_inp_prompt, "%s", first ? ": " : "> ");
        if (nlfirst) {
            outlev_guard lev(dofilep ? 2 : 4);
            newline();
        }
    }
    int none;
    {
        // Ctrl-C or Break at the continuation prompt abandons the statement being typed; at the
        // first prompt nothing is under way, and it is dropped.
        break_ends_entry entry(!first);
        none = nx_getline();
    }
    if (none) return 1;
    if (procflg) {
        if (nexum_trace_flg && nexum_trace_exp) {
            uint32_t before = cmdhash(console);
            macexp();
            if (cmdhash(console) != before) tracepgm(1);
        } else {
            macexp();
        }
    }
    return 0;
}

// Whether the first command-language token of the line is exactly `end`.
bool isend(char* line)
{
    tok_borrow borrowed;
    settok(line);
    return std::strcmp(gettok(prsestd), "end") == 0;
}

// One line of an interactive form: 0 a line, 1 `end`, 2 the end of the input.
int getaline(bool nlfirst)
{
    if (m_getline_u(true, nlfirst)) return 2;
    return isend(console) ? 1 : 0;
}

// After an error in a do-file or a program, passes the lines up to `end`. At the keyboard
// nothing is skipped: the user is back at the command prompt.
void skip_to_end()
{
    int src = nx_input_src();
    if (src <= 2) return;
    int n = 0;
    {
        outlev_guard quiet(s_outlev, src == 3 ? 5 : s_outlev);
        while (!m_getline_u(true, false) && !isend(console)) ++n;
    }
    if (src == 3) linesskipped(n);
}

bool startsword(const char* p, const char* word)
{
    size_t n = std::strlen(word);
    return std::strncmp(p, word, n) == 0 && (p[n] == ' ' || p[n] == '\0');
}

// ---- the statement executive -------------------------------------------------------------------

int ixeq_u(lumo_function* f)
{
    // Every write of the run sets its own colour; switching here would put a colour change
    // into the logs for each statement, even one that shows nothing.
    c_outlev = 0;
    m_xrc_first = 0;
    m_xeqerrid = nullptr;
    m_xrc = 0;
    m_rt.depth = -1;
    m_rt.line = 0;
    m_rt.privlookup = 1;
    m_rt.version = m_rt.callerversion = vernum < 890 ? 890 : vernum;
    m_rt.morechanged = 0;
    if (m_dbugflg) {
        newline();
        spout21("execution begins..\n");
    }
    intr_reset();
    lumo_state = 3;
    long traceback_saved;
    m_traceback_begin(&traceback_saved);
    m_xeq(f, 0);
    m_traceback_end(traceback_saved);
    lumo_state = -1;
    if (m_rt.morechanged) syssetmore(m_rt.savedmore);
    if (!m_xrc) return 0;
    c_outlev = 0;
    if (m_xrc_first != 0 && m_xrc_first != 10002) {
        m_freeunlinkedmats();
        return std::abs(m_xrc_first);
    }
    return 0;
}

// Pops the value stack down to top.
void clearstack(lumo_matrix** top)
{
    while (m_stak > top) m_pop();
}

int ixeq()
{
    if (!m_stakbase) {
        outlev_guard g(3);
        spouterr("insufficient memory for lumo system stack");
        newline();
        return 9801;
    }
    char name[33];
    name_istmt(name);
    lumo_function* f = find_istmt(name);
    if (!f) return 0;

    int xrc_first = m_xrc_first, xrc = m_xrc, condflag = m_condflag;
    const char* errid = m_xeqerrid;
    lumo_registers rt = m_rt;
    const int32_t* ops = m_ops;
    int breakon = stopflag_val != 0;
    lumo_matrix** top = m_stak;

    std::vector<std::string> outer_globals;
    outer_globals.swap(m_stmtglobals);
    ++f->cnt;
    int rc = ixeq_u(f);
    if (!rc) rc = stopflag;
    m_rtfidx_autoclosexeq();
    clearstack(top);
    // A statement that failed (its right side, say) leaves the names it introduced undefined.
    if (rc)
        for (const std::string& name : m_stmtglobals) m_rmglobalmat(name.c_str());
    m_stmtglobals.swap(outer_globals);
    --f->cnt;
    mo_freefcn(f);
    setbreak(breakon);
    m_xrc_first = xrc_first;
    m_xrc = xrc;
    m_condflag = condflag;
    m_xeqerrid = errid;
    m_rt = rt;
    m_ops = ops;
    return rc;
}

int doappline(char* line, bool skipfirst, bool skiponerr, bool closeonerr, bool opened);

// One line of Lumo: statements run one after another; a failure discards the rest of the line.
int doaline(char* line, bool skiponerr, bool closeonerr, bool opened)
{
    m_token0(line);
    const char* p = line;
    while (*p == ' ') ++p;
    if (startsword(p, "lumo") || *p == '#') return doappline(line, true, skiponerr, closeonerr, opened);
    if (startsword(p, "help")) return doappline(line, false, skiponerr, closeonerr, opened);
    for (;;) {
        if (m_sysclock > 2147483645) m_resetclock();
        else ++m_sysclock;
        lumo_state = 1;
        int rc = cc_compile() ? 3000 : 0;
        if (!rc) {
            spoutflush();
            const char* rest = m_token0unget();
            while (*rest == ' ') ++rest;
            if (*rest) saveremainingline(rest);
            rc = ixeq();
            if (!rc) {
                spoutflush();
                lumo_state = 1;
                if (getremainingline()) {
                    m_token0(console);
                    continue;
                }
                m_dropoldfcns();
                return 0;
            }
        }
        if (skiponerr) {
            skip_to_end();
            if (closeonerr) close_msg(opened);
        }
        if (stopflag) rc = 1;
        spoutflush();
        lumo_state = 1;
        rmremainingline();
        m_dropoldfcns();
        return rc;
    }
}

// ---- preprocessor commands ---------------------------------------------------------------------

// Runs the command-language command word with the rest of the tokenizer's line as its arguments,
// at the depth outside the mode.
int runcmd(const char* word)
{
    lumo_state_guard guard;
    --lumo_xeq_depth;
    std::snprintf(cmd, sizeof cmd, "%s", word);
    int rc = selreq();
    nvar = i_nvar;
    return rc;
}

int doappline_u(char* line, bool skipfirst)
{
    altstopflag = stopflag = 0;
    tok_borrow borrowed;
    settok(line);
    if (skipfirst) {
        // the word lumo, or the # with or without a blank after it
        char* p = skipblnk(line);
        if (*p == '#') settok(p + 1);
        else gettok(prsestd);
    }
    char word[504];
    std::snprintf(word, sizeof word, "%s", gettok(prsestd));
    if (!word[0]) return 0;
    static const struct {
        const char* word;
        int minlen;
        const char* command;
    } table[] = {
        {"clear", 5, "lumo_clear"},     {"describe", 1, "lumo_describe"}, {"drop", 4, "lumo_drop"},
        {"help", 4, "help"},            {"matuse", 6, "lumo_matuse"},     {"matsave", 7, "lumo_matsave"},
        {"matdescribe", 4, "lumo_matdescribe"}, {"memory", 6, "lumo_memory"}, {"llib", 4, "lumo_llib"},
        {"losave", 6, "lumo_losave"},   {"which", 5, "lumo_which"},
    };
    for (const auto& t : table)
        if (cmdcmp(word, t.word, t.minlen)) return runcmd(t.command);
    if (cmdcmp(word, "query", 1)) {
        if (*skipblnk(wheretok())) return error(198);
        static char settings[] = "lumo";
        settok(settings);
        return runcmd("query");
    }
    if (cmdcmp(word, "rename", 3)) return runcmd("lumo_rename");
    if (cmdcmp(word, "set", 3)) {
        if (std::strncmp(skipblnk(wheretok()), "lumo", 4) != 0) return error(198);
        return runcmd("set");
    }
    if (cmdcmp(word, "nexum", 5)) {
        char next[504];
        std::snprintf(next, sizeof next, "%s", gettok(prsestd));
        if (!next[0]) return 0;
        next[32] = '\0';
        return runcmd(next);
    }
    outlev_guard g(3);
    spouterr("unrecognized lumo preprocessor command");
    newline();
    return 199;
}

int doappline(char* line, bool skipfirst, bool skiponerr, bool closeonerr, bool opened)
{
    int rc = doappline_u(line, skipfirst);
    if (rc && skiponerr) {
        skip_to_end();
        if (closeonerr) close_msg(opened);
    }
    return rc;
}

// ---- the four forms ------------------------------------------------------------------------------

// `lumo statement` (1) and `lumo: statement` (3): one line; form 3 reads no continuation line.
int lumocmd13(int form)
{
    lumo_cmdtype = form;
    if (!procflg) return 0;
    m_mayreadcons = form == 1;
    m_abort_on_end = 0;
    char* rest = wheretok();
    try {
        return doaline(rest, false, false, false);
    } catch (const lumo_exit& e) {
        cleanup();
        if (form == 3) {
            outlev_guard g(3);
            spouterr("<istmt> incomplete");
            newline();
        }
        return e.rc;
    }
}

// `lumo` (2) and `lumo:` (4) alone: the interactive mode. Form 2 survives errors; form 4 ends
// at the first one.
int lumocmd24(int form)
{
    lumo_cmdtype = form;
    if (!procflg) {
        skip_to_end();
        return 0;
    }
    bool opened = open_msg();
    m_mayreadcons = 1;
    m_abort_on_end = 1;
    bool executed = false;
    for (;;) {
        try {
            lumo_state = 1;
            console[0] = '\0';
            bool nl = executed;
            for (;;) {
                int got = getaline(nl);
                nl = false;
                if (got == 1) {
                    close_msg(opened);
                    return 0;
                }
                if (got == 2) {
                    if (form == 4) skip_to_end();
                    close_msg(opened);
                    return unexpeof();
                }
                if (*skipblnk(console)) break;
            }
            executed = true;
            if (form == 2) {
                int rc = doaline(console, false, false, opened);
                if (rc) {
                    if (rc == 1) vmlline(3, "{hline 2}Break{hline 2}");
                    char text[64];
                    std::snprintf(text, sizeof text, "{search r(%d):r(%d);}", rc, rc);
                    vmlline(2, text);
                }
            } else {
                int rc = doaline(console, true, true, opened);
                if (rc) return rc;
            }
        } catch (const lumo_exit& e) {
            cleanup();
            if (form == 4) skip_to_end();
            close_msg(opened);
            return e.rc;
        }
    }
}

int lumocmd_u()
{
    lumo_state = 1;
    tok_position pos;
    stattok(&pos);
    const char* t = gettok(prsestd);
    if (!*t) {
        resettok(&pos);
        return lumocmd24(2);
    }
    if (std::strcmp(t, ":") == 0) {
        tok_position after;
        stattok(&after);
        if (*gettok(prsestd)) {
            resettok(&after);
            return lumocmd13(3);
        }
        return lumocmd24(4);
    }
    resettok(&pos);
    return lumocmd13(1);
}

}  // namespace

int nx_input_src()
{
    if (runprog) return 4;
    if (dofilep) return 3;
    if (nokbrd) return 2;
    return 1;
}

void lumo_compiler_ready();

int lumocmd()
{
    search_event_now();
    lumo_compiler_ready();
    init_m_libpath();
    int rc;
    {
        lumo_state_guard guard;
        ++lumo_xeq_depth;
        rc = lumocmd_u();
    }
    i_nvar = nvar;
    return rc;
}

// ---- what the compiler calls -------------------------------------------------------------------

std::deque<std::string> m_pendinglines;

char* m_getline()
{
    if (!m_pendinglines.empty()) {
        static std::string line;
        line = m_pendinglines.front();
        m_pendinglines.pop_front();
        return line.data();
    }
    // Outside a `lumo` command there is no source of further lines.
    if (lumo_xeq_depth == 0) return nullptr;
    return m_getline_u(false, false) ? nullptr : console;
}

void mexit(int rc)
{
    spoutflush();
    m_nexum_env_rc = rc;
    if (rc == 612) {
        error(612);
    } else {
        outlev_guard g(3);
        spouterr("unexpected end of line");
        newline();
    }
    throw lumo_exit{rc};
}

void breakout()
{
    if (lumo_state != 2) return;
    {
        outlev_guard g(3);
        spouterr("--Break--");
        newline();
    }
    throw cc_error{1};
}

void intr_reset()
{
    stopflag = 0;
    altstopflag = 0;
}

// Called several times for every statement compiled, so formatted without printf.
void name_istmt(char* name)
{
    std::memcpy(name, "<istmt", 6);
    char* end = std::to_chars(name + 6, name + 31, lumo_xeq_depth).ptr;
    end[0] = '>';
    end[1] = '\0';
}

lumo_function* find_istmt(const char* name) { return mo_findfcn(name, ""); }

// ---- start-up ----------------------------------------------------------------------------------

namespace {

// The compiler's share of lumoinit: the registry with its slots and the reserved words.
void compiler_init()
{
    if (!bis) init_bis();
    if (bis && cbilist.empty()) init_cbilist();
    if (!rw) init_reswords();
}

const bool installed = (lumo_compiler_init = compiler_init, true);

}  // namespace

// Lumo is started with the engine; a program that did not start it (or let a test tear the
// registry down) gets it here, before the first statement.
void lumo_compiler_ready()
{
    compiler_init();
    if (!m_stakbase) {
        try {
            lumostakinit();
        } catch (const std::bad_alloc&) {
            // every statement fails with 9801
        }
    }
}
