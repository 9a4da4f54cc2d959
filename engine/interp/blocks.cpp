// engine/interp/blocks.cpp: brace blocks, if/else, while, foreach, forvalues and continue.
// Nothing is parsed ahead: a block re-reads its lines through the request loop (which keeps
// what a line's own text fixes from one run to the next, lineplan.cpp), skipping them
// with procflg 0, and a loop runs its body again by moving the program's line pointer back.
// A loop met at the console or in a do-file, where there is no line pointer, first becomes
// a temporary program.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/commands.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/lineplan_internal.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

namespace {

char fe_mname[40] = "";   // the macro holding the innermost foreach list
int fe_loc = 0;           // offset of that list's next element

// The output layer's brace messages leave the output level as they found it here.
int brace_error(bool close)
{
    outlev_guard lev;
    int rc = braceerror(close ? '}' : '{');
    return rc;
}

int no_match()
{
    outlev_guard lev;
    int rc = nomatchbrace();
    return rc;
}

bool blank(const char* p)
{
    while (*p == ' ') ++p;
    return *p == '\0';
}

}  // namespace

char* findobrace(char* text, int report)
{
    int depth = 0, paren = 0;
    bool inq = false;
    for (char* p = text; *p; ++p) {
        if (depth) {
            if (p[0] == '`' && p[1] == '"') {
                ++depth;
                ++p;
            } else if (p[0] == '"' && p[1] == '\'') {
                --depth;
                ++p;
            }
            continue;
        }
        if (inq) {
            if (*p == '"') inq = false;
            continue;
        }
        if (p[0] == '`' && p[1] == '"') {
            depth = 1;
            ++p;
        } else if (*p == '"') {
            inq = true;
        } else if (*p == '(' || *p == '[') {
            ++paren;
        } else if (*p == ')' || *p == ']') {
            if (paren) --paren;
        } else if (*p == '{' && !paren) {
            return p;
        }
    }
    if (report) required("{");
    return nullptr;
}

int obrace_nf(char* text)
{
    if (findobrace(text, 0)) return brace_error(false);
    return required("{");
}

int endsinbrace(const char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') --n;
    return n > 0 && text[n - 1] == '{';
}

namespace {

// The next line of a block's body; 1 when none comes. Typed at the keyboard, the block ends at a
// Break, at its prompt or in a command of the body, as a do-file's or a program's does.
int block_line()
{
    break_ends_entry entry;
    return getreq(1, 0);
}

}  // namespace

// The body of a block under version 8: lines up to the closing brace, alone on its line.
int block8()
{
    unsigned char sp = procflg, se = syselseflg, sb = breakdetail;
    int result = 0;
    for (;;) {
        if (stopflag) {
            procflg = 0;
            result = 1;
        }
        if (block_line()) {
            if (!result) result = stopflag ? 1 : no_match();
            break;
        }
        char* p = console;
        while (*p == ' ') ++p;
        if (*p == '}') {
            if (p[1] != '\0' && !blank(p + 1)) {
                int rc = brace_error(true);
                if (!result) result = rc;
            }
            break;
        }
        if (!*p) continue;
        if (!doreq_read()) {
            exitflg = 1;
            procflg = sp;
            syselseflg = se;
            return 0;
        }
        if (globalrc) {
            procflg = 0;
            if (!result) result = globalrc;
        }
    }
    if (!(sb == 0 && breakdetail != 0)) procflg = sp;
    syselseflg = se;
    return result;
}

// The body of a block under version 7: code may follow the opening brace and precede the
// closing one on the same line.
int block7()
{
    unsigned char sp = procflg, se = syselseflg, sb = breakdetail;
    int result = 0;
    if (char* b = std::strchr(console, '{')) *b = ' ';
    for (bool ended = false;;) {
        if (stopflag) {
            procflg = 0;
            result = 1;
        }
        bool inq = false;
        for (char* p = console; *p; ++p) {
            if (*p == '"') inq = !inq;
            else if (!inq && *p == '{') break;
            else if (!inq && *p == '}') {
                *p = '\0';
                ended = true;
                break;
            }
        }
        if (!blank(console)) {
            settok(console);
            if (!doreq()) {
                exitflg = 1;
                procflg = sp;
                syselseflg = se;
                return 0;
            }
            if (globalrc) {
                procflg = 0;
                if (!result) result = globalrc;
            }
        }
        if (ended) break;
        if (block_line()) {
            if (stopflag && !result) result = 1;
            break;
        }
    }
    if (!(sb == 0 && breakdetail != 0)) procflg = sp;
    syselseflg = se;
    return result;
}

namespace {

int block(bool v7) { return v7 ? block7() : block8(); }

// Evaluates a condition text; 0 and *truth, or a return code after its message.
int condition(const char* text, bool* truth)
{
    if (!*text) return error(198);
    int type = 0;
    double v = 0;
    static char sbuf[2048];
    // Each evaluation is a command of its own: a loop's condition would otherwise add its
    // literals to the pools on every pass until they overflow.
    initialize_compexp_shared();
    if (int rc = nx_evalexp(text, &type, &v, sbuf)) return rc;
    if (type != 0) return error(109);
    *truth = v != 0;
    return 0;
}

// Runs one command (the rest of the line in console) as a request of its own.
int doonecmd()
{
    unsigned char sp = procflg, se = syselseflg, sb = breakdetail;
    int more = doreq();
    if (!(sb == 0 && breakdetail != 0)) procflg = sp;
    if (!more) {
        exitflg = 1;
        procflg = sp;
    }
    syselseflg = se;
    return globalrc;
}

int ifcmd8nb(const char* cond, char* rest)
{
    {
        const char* q = rest;
        if (std::strncmp(q, "else", 4) == 0 && (q[4] == ' ' || q[4] == '\0' || q[4] == '{'))
            return errline(198, "if may not be immedately followed by else");
    }
    bool truth = false;
    if (int rc = condition(cond, &truth)) return rc;
    if (!truth && !endsinbrace(rest)) {
        syselseflg = 0;
        return 0;
    }
    unsigned char sp = procflg, sb = breakdetail;
    procflg = syselseflg = truth;
    std::memset(console, ' ', static_cast<size_t>(rest - console));
    poll_break();
    int rc = doonecmd();
    if (!(sb == 0 && breakdetail != 0)) procflg = sp;
    return rc;
}

int runwhile();

// A while condition that fails passes over the loop's body, so that a prefix which goes on
// (capture) resumes after the closing brace instead of running the body's lines. console
// holds the line from its brace on.
int skip_failed(int rc, int w, bool v7)
{
    if (!w) return rc;
    unsigned char sp = procflg;
    procflg = 0;
    if (!v7) console[0] = '\0';
    block(v7);
    procflg = sp;
    return rc;
}

int ifwhile(int w, bool v7)
{
    if (w && !runprog) return runwhile();
    int wline = sys_upline - 1;
    unsigned char sp = procflg;
    bool truth = false;
    static char cond[conslen];
    if (procflg) {
        if (v7) {
            char* b = findobrace(c_ptr ? c_ptr : console, 1);
            if (!b) return 100;
            const char* s = c_ptr;
            while (*s == ' ') ++s;
            size_t n = static_cast<size_t>(b - s);
            std::memcpy(cond, s, n);
            cond[n] = '\0';
            while (n > 0 && cond[n - 1] == ' ') cond[--n] = '\0';
            std::memset(console, ' ', static_cast<size_t>(b - console));
            if (int rc = condition(cond, &truth)) return skip_failed(rc, w, v7);
        } else {
            if (int rc = cpyexp(cond, 0, 0)) return endsinbrace(console) ? skip_failed(rc, w, v7) : rc;
            char* rest = c_ptr ? c_ptr : console + std::strlen(console);
            while (*rest == ' ') ++rest;
            if (!*rest) return obrace_nf(console);
            if (*rest != '{') {
                if (w) return obrace_nf(console);
                return ifcmd8nb(cond, rest);
            }
            if (!blank(rest + 1)) return brace_error(false);
            if (int rc = condition(cond, &truth)) return skip_failed(rc, w, v7);
            console[0] = '\0';
        }
        procflg = syselseflg = truth;
    } else if (v7) {
        char* b = std::strrchr(console, '{');
        if (!b) return 0;
        std::memset(console, ' ', static_cast<size_t>(b - console));
    } else {
        if (!endsinbrace(console)) return 0;
        console[0] = '\0';
    }
    unsigned char sba = breakallowed, sbd = breakdetail;
    if (w) {
        breakallowed = 1;
        breakdetail = 0;
    }
    poll_break();
    int rc = block(v7);
    if (exitflg) {
        if (w) {
            breakallowed = sba;
            breakdetail = sbd;
        }
        procflg = sp;
        return rc;
    }
    if (w) {
        if (truth && rc == 0 && breakdetail != 2) sys_upline = wline;
        breakallowed = sba;
        breakdetail = sbd;
        procflg = sp;
    } else if (!(sbd == 0 && breakdetail != 0)) {
        procflg = sp;
    }
    return rc;
}

// The loop on the console line, run as a temporary program.
int runwhile()
{
    if (mac_expanded) {
        outlev_guard lev(3);
        spout21(cmd);
        spout21(" command may not result from a macro expansion ");
        spout21("interactively or in do files");
        newline();
        return 198;
    }
    if (runwhilelevel >= 1000) return 198;
    // The prefixes on the line are in force around this whole call, so the program's copy of
    // the line goes without them: a failed set-up or pass then ends the program before any
    // body line runs as a command, and its code reaches the prefix (capture's _rc).
    std::memset(console, ' ', static_cast<size_t>(past_output_prefixes(console) - console));
    char name[33];
    std::snprintf(name, sizeof name, "%dwhile", runwhilelevel);
    char* b = findobrace(console, 1);
    if (!b) return 100;
    if (vernum >= 800 && !blank(b + 1)) return brace_error(false);
    if (int rc = pgmdefine(name, 0, 0, 0, "", console)) return rc;

    unsigned char s_runprog = runprog, s_is_cls = sys_is_cls;
    char s_name[33], s_class[33];
    std::memcpy(s_name, sys_pgmname, 33);
    std::memcpy(s_class, sys_pgmclass, 33);
    int s_upline = sys_upline;
    void* s_loc = sys_pgmloc;
    program_record* r = pgmfind(name, sys_pgmclass, 1);
    if (!r) return 9611;
    r->loop = 1;
    r->lastuse = sysclock;
    runprog = 1;
    std::memcpy(sys_pgmname, name, 33);
    sys_is_cls = 0;
    sys_upline = 0;
    sys_pgmloc = r;
    ++runwhilelevel;
    for (;;) {
        stopflag = altstopflag = 0;
        if (getreq(1, 0)) {
            globalrc = stopflag ? 1 : 0;
            break;
        }
        if (!doreq()) {
            exitflg = 1;
            break;
        }
        if (globalrc) break;
    }
    --runwhilelevel;
    runprog = s_runprog;
    sys_is_cls = s_is_cls;
    std::memcpy(sys_pgmname, s_name, 33);
    std::memcpy(sys_pgmclass, s_class, 33);
    sys_upline = s_upline;
    sys_pgmloc = s_loc;
    dmrm(r);
    return globalrc;
}

// Common opening of foreach and forvalues: 1 when the caller goes on with the set-up, else
// the handler's answer is in *rc.
bool loop_opening(bool v7, int* rc)
{
    *rc = 0;
    if (!runprog) {
        *rc = runwhile();
        return false;
    }
    char* b = v7 ? findobrace(console, 0) : (endsinbrace(console) ? std::strrchr(console, '{') : nullptr);
    if (!procflg) {
        if (b) {
            if (v7) std::memset(console, ' ', static_cast<size_t>(b - console));
            else console[0] = '\0';
            *rc = block(v7);
        }
        return false;
    }
    if (!b) {
        *rc = v7 ? required("{") : obrace_nf(console);
        return false;
    }
    return true;
}

// Starts one pass of the body: from the line after the loop line (version 8), or from the
// text after the loop line's brace (version 7).
int run_body(int wline, bool v7)
{
    if (!v7) {
        sys_upline = wline + 1;
        console[0] = '\0';
        return block8();
    }
    sys_upline = wline;
    if (getreq(1, 0)) return no_match();
    char* b = findobrace(console, 1);
    if (!b) return 100;
    std::memset(console, ' ', static_cast<size_t>(b - console));
    return block7();
}

// After a failed set-up in a program: the body is passed over, so that a prefix which goes on
// (capture) resumes after the closing brace instead of running the body's lines.
void skip_body(bool v7)
{
    unsigned char sp = procflg;
    procflg = 0;
    run_body(sys_upline - 1, v7);
    procflg = sp;
}

// The text from the tokenizer up to the loop's brace, trailing blanks removed.
std::string up_to_brace()
{
    char* p = c_ptr ? c_ptr : console + std::strlen(console);
    char* b = findobrace(p, 0);
    std::string s = b ? std::string(p, b) : std::string(p);
    size_t i = s.find_first_not_of(' ');
    s = i == std::string::npos ? std::string() : s.substr(i);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// After the list's name: "{" and nothing after it.
int brace_then_nothing()
{
    char* p = c_ptr ? c_ptr : console + std::strlen(console);
    while (*p == ' ') ++p;
    if (*p != '{') return required("{");
    if (!blank(p + 1)) return error(198);
    return 0;
}

// The names of the parsed varlist, operators included, blank separated, into the macro.
int savevarlist(const char* key)
{
    std::string out;
    for (int i = 0; i < lnvar; ++i) {
        int v = varlist_vr[i];   // variable numbers count from 1
        if (v <= 0) continue;
        if (!out.empty()) out += ' ';
        out += varlist[v - 1];
        if (out.size() >= static_cast<size_t>(macrolen - 5)) return error(103);
    }
    return macresave(key, out.c_str());
}

int varlist_setup(const char* key, bool newvars)
{
    std::string text = up_to_brace();
    static char buf[conslen];
    std::snprintf(buf, sizeof buf, "%s", text.c_str());
    int rc;
    {
        tok_borrow borrowed;
        settok(buf);
        unsigned char sv = vexists;
        vexists = newvars ? 0 : 1;
        lnvar = 0;
        rc = ssvlist();
        vexists = sv;
        if (rc == 0 && lnvar == 0) rc = error(newvars ? 102 : 100);
        if (rc == 0 && *gettok(prsestd)) rc = error(198);
    }
    if (rc) return rc;
    rc = savevarlist(key);
    nvar = i_nvar;
    return rc;
}

int foreachsetup(char* varkey, char* listkey, bool* ownlist, const char* ownname)
{
    const char* t = gettok(prsestd);
    if (int rc = chklmname(varkey, t)) return rc;
    std::string kind = gettok(prsestd);
    *ownlist = true;
    std::snprintf(listkey, 40, "%s", ownname);
    if (kind == "in") {
        if (!findobrace(c_ptr ? c_ptr : console, 0)) return required("{");
        std::string list = up_to_brace();
        return macresave(listkey, list.c_str());
    }
    if (kind != "of") return error(198);
    std::string type = gettok(prsestd);
    const char* ty = type.c_str();
    if (cmdcmp(ty, "local", 3)) {
        std::string nm = gettok(prsestd);
        if (int rc = chklmname(listkey, nm.c_str())) return rc;
        *ownlist = false;
        return brace_then_nothing();
    }
    if (cmdcmp(ty, "global", 3)) {
        std::string nm = gettok(prsestd);
        if (int rc = chkname(nm.c_str(), 1)) return rc;
        std::snprintf(listkey, 40, "%s", nm.c_str());
        *ownlist = false;
        return brace_then_nothing();
    }
    bool known = cmdcmp(ty, "numlist", 3) || cmdcmp(ty, "varlist", 3) || cmdcmp(ty, "newlist", 3) || type == "any";
    if (!known) return error(198);
    if (!findobrace(c_ptr ? c_ptr : console, 0)) return required("{");
    if (cmdcmp(ty, "numlist", 3)) {
        std::string text = up_to_brace();
        int rc = makemacnumlist(text.c_str(), listkey, 0, 1600, 0, -8.988e307, 8.988e307);
        return rc ? error(rc) : 0;
    }
    if (cmdcmp(ty, "varlist", 3)) return varlist_setup(listkey, false);
    if (cmdcmp(ty, "newlist", 3)) return varlist_setup(listkey, true);
    std::string text = up_to_brace();
    return macresave(listkey, text.c_str());
}

// The next element of the list at p (quotes removed) into out; returns where the next begins.
const char* marktokandnext(const char* p, std::string& out)
{
    const char* s;
    const char* e;
    const char* next;
    if (p[0] == '`' && p[1] == '"') {
        s = p + 2;
        // q: the closing quote pair, or the end of an unclosed text.
        int depth;
        const char* after = pcompoundquotes(const_cast<char*>(p), &depth);
        const char* q = depth == 0 ? after - 2 : after;
        e = q;
        next = *q ? q + 2 : q;
    } else if (p[0] == '"') {
        s = p + 1;
        const char* q = std::strchr(s, '"');
        if (!q) q = s + std::strlen(s);
        e = q;
        next = *q ? q + 1 : q;
    } else {
        s = p;
        const char* q = p;
        while (*q && *q != ' ') ++q;
        e = q;
        next = q;
    }
    out.assign(s, e);
    while (*next == ' ') ++next;
    return next;
}

int foreach_v(bool v7)
{
    int rc = 0;
    if (!loop_opening(v7, &rc)) return rc;
    if (foreachlevel + 1 > 9998) return 198;
    ++foreachlevel;
    char own[40], varkey[40], listkey[40];
    std::snprintf(own, sizeof own, "!%dfe", foreachlevel);
    bool ownlist = true;
    if ((rc = foreachsetup(varkey, listkey, &ownlist, own)) != 0) {
        macerase(own);
        --foreachlevel;
        skip_body(v7);
        return rc;
    }
    int wline = sys_upline - 1;
    unsigned char sp = procflg, sba = breakallowed, sbd = breakdetail;
    char s_mname[40];
    std::memcpy(s_mname, fe_mname, sizeof fe_mname);
    int s_loc = fe_loc;
    std::snprintf(fe_mname, sizeof fe_mname, "%s", listkey);
    fe_loc = 0;
    bool ran = false;
    rc = 0;
    std::string elem;
    // The element's macro is removed before the list is read (a list of the element's own
    // name is then gone) and stored anew at the head of the store. Where the names differ,
    // macrenew leaves the store as that removal and store do, without freeing the block.
    const bool own_name = std::strcmp(varkey, fe_mname) == 0;
    dm_kept list_kept, elem_kept;   // the list's and the element's look-ups, repeated every pass
    for (;;) {
        search_event_now();
        if (own_name) macerase(varkey);
        int len = 0;
        const char* list = macfind_kept(fe_mname, &len, &list_kept);
        const char* p = list && fe_loc < len - 1 ? list + fe_loc : "";
        while (*p == ' ') ++p;
        if (rc || !*p || (ran && breakdetail == 2) || exitflg) {
            macerase(varkey);
            break;
        }
        const char* next = marktokandnext(p, elem);
        fe_loc = static_cast<int>(next - list);
        if (elem.empty()) {
            macerase(varkey);
            macsave0(varkey);
        } else if ((rc = own_name ? macresave(varkey, elem.c_str())
                                  : macrenew_kept(varkey, elem.c_str(), elem.size(), &elem_kept)) != 0) {
            macerase(varkey);
            break;
        }
        poll_break();
        breakallowed = 1;
        breakdetail = 0;
        procflg = sp;
        rc = run_body(wline, v7);
        ran = true;
    }
    breakallowed = sba;
    breakdetail = sbd;
    std::memcpy(fe_mname, s_mname, sizeof fe_mname);
    fe_loc = s_loc;
    if (ownlist) macerase(own);
    --foreachlevel;
    if (!ran && !exitflg) {
        procflg = 0;
        run_body(wline, v7);
    }
    procflg = sp;
    return rc;
}

// Reads a number of the range text at *p (up to a blank or one of the stop characters).
bool range_number(const char*& p, const char* stops, double* v)
{
    while (*p == ' ') ++p;
    const char* s = p;
    while (*p && *p != ' ' && !std::strchr(stops, *p)) ++p;
    if (p == s) return false;
    std::string t(s, p);
    return cnvstoz(t.c_str(), v, 0) == 0;
}

int forvalsetup(char* varkey, double* from, double* step, double* to)
{
    const char* t = gettok(prsestd);
    if (int rc = chklmname(varkey, t)) return rc;
    char* p0 = c_ptr ? c_ptr : console + std::strlen(console);
    while (*p0 == ' ') ++p0;
    if (*p0 != '=') return error(198);
    c_ptr = p0 + 1;
    char* b = findobrace(c_ptr, 0);
    if (!b) return required("{");
    std::string text(c_ptr, b);
    const char* p = text.c_str();
    double a = 0, d = 1, z = 0;
    if (!range_number(p, "/(:", &a)) return error(198);
    while (*p == ' ') ++p;
    if (*p == '/') {
        ++p;
        if (!range_number(p, "", &z)) return error(198);
    } else if (*p == '(') {
        ++p;
        if (!range_number(p, ")", &d)) return error(198);
        while (*p == ' ') ++p;
        if (*p != ')') return error(198);
        ++p;
        if (!range_number(p, "", &z)) return error(198);
    } else {
        double n = 0;
        if (!range_number(p, ":", &n)) return error(198);
        while (*p == ' ') ++p;
        if (*p == ':') ++p;
        else if (p[0] == 't' && p[1] == 'o' && (p[2] == ' ' || p[2] == '\0')) p += 2;
        else return error(198);
        if (!range_number(p, "", &z)) return error(198);
        d = n - a;
    }
    if (!blank(p)) return error(198);
    if (vernum >= 800 && !blank(b + 1)) return brace_error(false);
    if (d == 0) return errline(198, "forvalues:  increment may not be zero");
    *from = a;
    *step = d;
    *to = z;
    return 0;
}

int forvals_v(bool v7)
{
    int rc = 0;
    if (!loop_opening(v7, &rc)) return rc;
    char varkey[40];
    double v = 0, d = 1, z = 0;
    if ((rc = forvalsetup(varkey, &v, &d, &z)) != 0) {
        skip_body(v7);
        return rc;
    }
    int wline = sys_upline - 1;
    unsigned char sp = procflg, sba = breakallowed, sbd = breakdetail;
    bool ran = false;
    char text[64];
    size_t n = 0;
    bool counting = false;   // text is the last value's, a whole number from 0 below 10^15 - 1
    dm_kept counter;         // the counter's look-up, repeated every pass
    for (;;) {
        search_event_now();
        if (rc || (ran && breakdetail == 2) || exitflg || (d > 0 ? v > z : v < z)) {
            macerase(varkey);
            break;
        }
        // Counting by one, the next whole number's text is the last one's with its last digit
        // raised, unless that digit is a 9.
        if (counting && d == 1 && text[n - 1] != '9') {
            ++text[n - 1];
            note_number(text, n, v);   // macnumtext notes the others
        } else {
            n = macnumtext(v, text, sizeof text);
        }
        // One more than a whole number from 0 below 10^15 - 1 is whole and positive: only the
        // bound is left to check.
        counting = counting && d == 1 ? v < 1e15 - 1
                                      : v >= 0 && v < 1e15 - 1 && v == static_cast<double>(static_cast<int64_t>(v));
        if ((rc = macrenew_kept(varkey, text, n, &counter)) != 0) break;
        poll_break();
        breakallowed = 1;
        breakdetail = 0;
        procflg = sp;
        rc = run_body(wline, v7);
        ran = true;
        // A step below the value's precision leaves it where it was: the loop would never end.
        // At the end value itself the exact next value lies past it, so the loop ends as usual.
        double next = v + d;
        if (next == v) {
            if (v != z && !rc && breakdetail != 2 && !exitflg)
                rc = errline(198, "forvalues:  increment too small to change the value");
            break;
        }
        v = next;
    }
    breakallowed = sba;
    breakdetail = sbd;
    if (!ran && !exitflg) {
        procflg = 0;
        run_body(wline, v7);
    }
    procflg = sp;
    return rc;
}

}  // namespace

int opbrace()
{
    if (vernum < 800) return block7();
    char* p = c_ptr ? c_ptr : console + std::strlen(console);
    if (!blank(p)) return brace_error(false);
    return block8();
}

int ifcmd(int variant) { return ifwhile(variant, vernum < 800); }

int elsecmd()
{
    unsigned char sp = procflg, sb = breakdetail;
    if (syselseflg) procflg = 0;
    setcmd();
    int rc = selreq();
    nvar = i_nvar;
    if (!(sb == 0 && breakdetail != 0)) procflg = sp;
    return rc;
}

int foreach() { return foreach_v(vernum < 800); }

int forvals() { return forvals_v(vernum < 800); }

void foreachrest(char* buf)
{
    buf[0] = '\0';
    if (!fe_mname[0]) return;
    int len = 0;
    const char* list = macfind(fe_mname, &len);
    if (!list || fe_loc >= len - 1) return;
    const char* p = list + fe_loc;
    while (*p == ' ') ++p;
    std::snprintf(buf, macrolen, "%s", p);
}

int continuecmd()
{
    if (!breakallowed) return error(119);
    const char* p = c_ptr ? c_ptr : "";
    while (*p == ' ') ++p;
    bool brk = false;
    if (*p == ',') {
        const char* t = gettok(prsestd);   // the comma
        t = gettok(prsestd);
        std::string w = t;
        if (w.size() >= 2 && w.size() <= 5 && std::string("break").compare(0, w.size(), w) == 0) brk = true;
        else return error(198);
        if (*gettok(prsestd)) return error(198);
    } else if (*p) {
        return error(198);
    }
    breakdetail = brk ? 2 : 1;
    procflg = 0;
    return 0;
}
