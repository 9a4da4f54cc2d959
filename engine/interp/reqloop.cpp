// engine/interp/reqloop.cpp: the request loop: read a line, expand its macros, dispatch its
// command word, report its return code; and the two roads by which the front end submits
// commands.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/interp/lineplan_internal.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// Start of a request for `set rmsg`: clock seconds and milliseconds.
struct req_clock {
    long sec = 0;
    long ms = 0;
};

req_clock clock_now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return {static_cast<long>(ts.tv_sec), static_cast<long>(ts.tv_nsec / 1000000)};
}

void restore_busy(unsigned char busy)
{
    nexum_busy = busy;
    if (busy) disablecmdbtns();
    else enablecmdbtns();
}

int doreq_depth = 0;       // the requests under way, one inside another
bool break_said = false;   // the Break that ends them was said

// The return-code line; start is null when no start time was taken.
void present_at(const req_clock* start)
{
    c_outlev = 2;
    // Inside a program nothing is shown, so the clock is not read (a loop runs many lines).
    if (runprog) return;
    long secs = 0, hund = 0;
    req_clock end{};
    if (nexum_rmsg) {
        end = clock_now();
        if (start) {
            long h = (end.ms - start->ms) / 10 + 100 * (end.sec - start->sec);
            secs = h / 100;
            hund = h % 100;
        }
    }
    if (globalrc != 0) {
        if (globalrc == 1 && !break_said) {
            // Said once: the levels the Break ends on its way out (a block typed at the
            // console, a do-file) give only their code.
            break_said = true;
            c_outlev = 3;
            spout20("");
            spoutvml("{hline 2}Break{hline 2}\n");
            c_outlev = 2;
        }
        char text[64];
        std::snprintf(text, sizeof text, "{search r(%d):r(%d);}", globalrc, globalrc);
        spout_setcoloroflev();
        spoutvml(text);
        if (!nexum_rmsg) {
            newline();
            return;
        }
    } else {
        if (!nexum_rmsg) return;
        spout21("r;");
    }
    time_t t = end.sec;
    tm lt{};
    localtime_r(&t, &lt);
    char text[96];
    std::snprintf(text, sizeof text, " t=%ld.%02ld %d:%02d:%02d\n", secs, hund, lt.tm_hour, lt.tm_min,
                  lt.tm_sec);
    spout21(text);
    rmsgtime = static_cast<double>(secs * 100 + hund) / 100;
}

}  // namespace

void present(double t0)
{
    if (t0 < 0) {
        present_at(nullptr);
        return;
    }
    req_clock start{static_cast<long>(t0 / 1000), static_cast<long>(t0) % 1000};
    present_at(&start);
}

uint32_t cmdhash(const char* text)
{
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) h = h * 31 + *p;
    return h % 1997333137u;
}

void setcmd()
{
    const char* t = gettok(prsestd);
    size_t n = std::strlen(t);
    if (n > 32) n = 32;
    std::memcpy(cmd, t, n);
    cmd[n] = '\0';
}

void cmdinit()
{
    i_nvar = nvar;
    // The standard parser's permissions start from their defaults (0 optional, 3 refused).
    resetparse();
    parinfo.fvok = 3;
    parinfo.fvtoc = nullptr;
    c_outlev = 0;
}

void cmdinit_plus_byvar()
{
    cmdinit();
    byvar = 0;
}

// The fields whose owners have not defined them yet are carried as they are.
void save_cmd_state(command_state* st)
{
    st->i_nvar = i_nvar;
    st->vable = vable;
    st->parinfo0 = parinfo.tsok;
    st->allowskip = allowskip;
    st->vexists = vexists;
    st->c_outlev = c_outlev;
    st->byvar = byvar;
}

void restore_cmd_state(const command_state* st)
{
    i_nvar = st->i_nvar;
    vable = st->vable;
    parinfo.tsok = st->parinfo0;
    allowskip = st->allowskip;
    vexists = st->vexists;
    c_outlev = st->c_outlev;
    byvar = static_cast<unsigned char>(st->byvar);
}

namespace {

// The plan of the program line getreq read last, for doreq; doreq uses it only while no plan
// has changed since and console still holds that line (a block may have edited it, or not run
// it at all, in between).
const line_plan* next_plan = nullptr;
uint64_t next_plan_epoch = 0;
bool plan_line_untouched = false;   // doreq_read: console is the line getreq compared with next_plan

}  // namespace

namespace {

// The next line of the running program into console (a loop's lines come this way every pass).
inline int getreq_prog()
{
    auto* r = static_cast<program_record*>(sys_pgmloc);
    if (!r) sys_pgmloc = r = sys_is_cls ? cls_pgmfind(sys_pgmname, sys_pgmclass) : pgmfind(sys_pgmname, sys_pgmclass, 1);
    if (!r || sys_upline >= r->nlines || stopflag) return 1;
    int line = sys_upline++;
    const char* text = pgm_line(r, line, nullptr);
    // The indentation byte's place becomes a blank, as the trace shows it.
    const size_t n = std::strlen(text);
    console[0] = ' ';
    std::memcpy(console + 1, text, n + 1);
    settok(console);
    // A closing brace ends its block before any request is made of it.
    const char* t = console + 1;
    while (*t == ' ') ++t;
    next_plan = *t == '}' ? nullptr : line_plan_for(r, r->nlines, line, console, n + 1);
    next_plan_epoch = line_plan_epoch;
    if (nexum_trace_flg) tracepgm(0);
    return 0;
}

// getreq whole, the console's road included: apart, so that the program's road is not slowed by
// the other's frame.
[[gnu::noinline]] int getreq_any(int fromprog, int promptmode)
{
    for (;;) {
        if (fromprog && runprog) return getreq_prog();
        next_plan = nullptr;
        if (stopflag && (dofilep || block_entry)) return 1;
        unsigned char busy = nexum_busy;
        nexum_busy = 0;
        enablecmdbtns();
        int n = readcons(conslen, 1, 0, promptmode);
        while (nexum_busy) search_event_now();
        restore_busy(busy);
        if (doeof) return 1;
        if (n < 0) return 1;   // no more console input
        char* p = strip(console);
        if (*p == '\0' || *p == '*') continue;
        settok(console);
        return 0;
    }
}

}  // namespace

int getreq(int fromprog, int promptmode)
{
    if (fromprog && runprog) return getreq_prog();
    return getreq_any(fromprog, promptmode);
}

namespace {

// The prefixes that may stand before a loop typed at the console or in a do-file.
bool output_prefix(const char* t)
{
    return (t[0] == 'c' && cmdcmp(t, "capture", 3)) || (t[0] == 'n' && cmdcmp(t, "noisily", 1)) ||
           (t[0] == 'q' && cmdcmp(t, "quietly", 1));
}

}  // namespace

char* past_output_prefixes(char* line)
{
    tok_borrow borrowed;
    settok(line);
    char* end = line;
    bool after_prefix = false;
    for (;;) {
        const char* t = gettok(prsestd);
        bool colon = after_prefix && t[0] == ':' && t[1] == '\0';
        if (!colon && !output_prefix(t)) break;
        after_prefix = !colon;
        end = c_ptr ? c_ptr : line + std::strlen(line);
    }
    return end;
}

int is_while()
{
    tok_position pos;
    stattok(&pos);
    int answer = 0;
    for (;;) {
        const char* t = gettok(prsestd);
        if (output_prefix(t)) continue;
        if (t[0] == 'f') answer = cmdcmp(t, "forvalues", 4) || cmdcmp(t, "foreach", 7);
        else if (t[0] == 'w') answer = cmdcmp(t, "while", 2);
        break;
    }
    resettok(&pos);
    return answer;
}

// Macro expansion is part of the request: running out of memory there ends the request
// with r(909), as selreq does for the command itself.
// With a plan, *planned says whether the plan did the expansion (else the full pass did).
static int macexp_req(const line_plan* plan, bool* planned)
{
    *planned = false;
    try {
        if (plan) {
            *planned = true;
            if (plan->kind == line_plan::plain) {
                macexp_plain();
                return 0;
            }
            if (plan->kind == line_plan::simple && macexp_refs(*plan) == 0) return 0;
            *planned = false;
        }
        return macexp();
    } catch (const std::bad_alloc&) {
        return error(909);
    }
}

namespace {

// What setcmd leaves, for a line whose plan knows its word: the text up to the word's end and
// past it (up to the first reference) is literal, so the expanded line holds it where the plan
// found it. For NAME = exp, the tokenizer stands where macgen's own reading of the equals sign
// would leave it.
void take_word(const line_plan& p)
{
    // Whole arrays copied: a fixed size needs no call, and what follows the NUL is never read.
    static_assert(sizeof cmd == sizeof p.word && sizeof token > sizeof p.word);
    const size_t n = p.word_len;
    std::memcpy(cmd, p.word, sizeof cmd);
    if (p.assign) {
        token[0] = '=';
        token[1] = '\0';
        lc_ptr = console + p.assign_at - 1;
        c_ptr = console + p.assign_at;
    } else {
        std::memcpy(token, p.word, sizeof p.word);
        lc_ptr = console + p.word_at;
        c_ptr = console + p.word_at + n;
    }
    ugetflg = ugotflg = 0;
}

}  // namespace

int doreq()
{
    // A command typed at the prompt or read at the outermost level starts with no Break said.
    struct depth_guard {
        depth_guard() { if (doreq_depth++ == 0) break_said = false; }
        ~depth_guard() { --doreq_depth; }
    } depth;
    unsigned char busy = nexum_busy;
    nexum_busy = 1;
    disablecmdbtns();
    altstopflag = stopflag = 0;
    byvar = 0;
    exitflg = 0;
    req_clock start{};
    bool timed = nexum_rmsg != 0;
    if (timed) start = clock_now();
    const uint64_t epoch = next_plan_epoch;
    const line_plan* plan = epoch == line_plan_epoch ? next_plan : nullptr;
    next_plan = nullptr;
    const bool untouched = plan_line_untouched;
    plan_line_untouched = false;
    if (plan && !untouched && std::memcmp(console, plan->text.data(), plan->text.size() + 1) != 0) plan = nullptr;
    bool planned = plan != nullptr;   // a line passed over (procflg 0) is not expanded
    arith_forget();

    if (!runprog) {
        if (is_while()) {
            mac_expanded = 0;
            globalrc = 0;
        } else {
            mac_expanded = 1;
            globalrc = macexp_req(nullptr, &planned);
        }
    } else if (!procflg) {
        globalrc = 0;
    } else if (nexum_trace_flg && nexum_trace_exp) {
        static char before[conslen];
        std::memcpy(before, console, std::strlen(console) + 1);
        globalrc = macexp_req(plan, &planned);
        if (globalrc == 0 && std::strcmp(before, console) != 0) tracepgm(1);
    } else if (plan && plan->arith && !nexum_trace_flg && arith_take(*plan)) {
        // The assignment takes the references' numbers; the line itself is not needed.
        macexp_plain();
        globalrc = 0;
    } else {
        globalrc = macexp_req(plan, &planned);
    }

    // After the full pass the plan does not stand for the line: that pass may run commands (a
    // value's `=exp' or class reference), whose lines may even take the plan's place.
    if (!planned || epoch != line_plan_epoch) plan = nullptr;
    if (globalrc == 0) {
        if (plan && plan->row) {
            take_word(*plan);
            globalrc = arith_taken(plan) ? selreq_arith(plan) : selreq_row(plan->row, plan);
        } else {
            setcmd();
            globalrc = selreq();
        }
        nvar = i_nvar;   // the command's work variables are dropped
        if (exitflg) {
            if (gexitflg) sexit(0);
            exitflg = 0;
            restore_busy(busy);
            return 0;
        }
    }
    present_at(timed ? &start : nullptr);
    restore_busy(busy);
    return 1;
}

int doreq_read()
{
    // A traced line was printed between; it is compared as any other.
    plan_line_untouched = !nexum_trace_flg;
    return doreq();
}

void nx_exec_cmd(const char* text, int echo)
{
    if (!echo) pk(255);
    pktype(text);
    pk(13);
}

int nx_exec_cmd_blocking(const char* text, int* rc, int echo)
{
    if (nexum_busy || realbusy || local_busy) return 0;
    if (echo) {
        outlev_guard lev(4);
        spout21(text);
        newline();
        spoutflush();
    }
    int saved_rate = poll_rate, saved_rarely = poll_rate_rarely;
    long saved_time = poll_time;
    poll_rate = poll_rate_rarely = 100000000;
    poll_time = 100000000;
    disable_poll = 1;
    local_busy = 1;

    {
        tok_borrow borrowed;
        size_t n = std::strlen(text);
        if (n > static_cast<size_t>(conslen - 1)) n = conslen - 1;
        std::memcpy(console, text, n);
        console[n] = '\0';
        settok(console);
        setcmd();
        if (vml_cur) vmlmore_reset(vml_cur);
        int r = selreq();
        if (rc) *rc = r;
        nvar = i_nvar;
        spoutflush();
    }

    local_busy = 0;
    poll_rate = saved_rate;
    poll_rate_rarely = saved_rarely;
    poll_time = saved_time;
    disable_poll = 0;
    search_event_now();
    return 1;
}
