// engine/interp/dispatch.cpp: built-in command dispatch: the table of built-in words, the
// matching rules (first character, then minimum abbreviation in a fixed order) and the road
// of a word that is not built in. The interpreter's own rows are written here; other
// subsystems add theirs through add_builtins (dispatch.h).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/interp/adopath.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/commands.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/lineplan_internal.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/subsystem.h"
#include "engine/interp/timers.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

uint32_t builtin_rows_stamp = 0;

namespace {

// The chains of the interpreter's own rows, one per first character (the row layout and the
// meaning of order are in dispatch.h).

// The dialog words hand the word itself to dbcmd; they are matched only in full.
int dlg_word(int) { return dbcmd(cmd); }
int display_word(int) { return displaycmd(nullptr); }

static const builtin chain_us[] = {
    {"_datasignature", 8, h0<datasignature>, 0, 0, 0},
    {"_describe", 9, h0<nxdesccmd>, 0, 0, 0},
    {"_estimates", 4, estimate, 3, 800, 0},
    {"_test", 5, h0<test>, 0, 0, 0},
    {"_findhlpalias", 12, h0<usfindhlpalias>, 0, 0, 0},
    {"_label", 6, h0<labelcmd>, 0, 0, 0},
    {"_merge", 4, h0<merge>, 0, 0, 0},
    {"_mlmatbysum", 11, h0<mlmatbysum>, 0, 0, 0},
    {"_move", 5, h0<nxmove>, 0, 0, 0},
    {"_parse", 6, h0<usparsecmd>, 0, 0, 0},
    {"_repart", 7, h0<repartcmd>, 0, 0, 0},
    {"_return", 4, h0<usreturn>, 0, 0, 0},
    {"_robust", 7, h0<robustus>, 0, 0, 0},
    {"_rmcoll", 7, h0<rmcoll>, 0, 0, 0},
    {"_svy", 4, h0<svy>, 0, 0, 0},
};
static const builtin chain_bang[] = {
    {"!", 1, h0<command>, 0, 0, 0},
};
static const builtin chain_a[] = {
    {"about_dlg", 9, dlg_word, 0, 0, 0},
    {"append", 2, h0<append>, 0, 0, 0},
    {"args", 4, h0<nxargs>, 0, 0, 0},
    {"assert", 2, h0<nxassert>, 0, 0, 0, true},
};
static const builtin chain_b[] = {
    {"by", 2, byprefix, 0, 0, 0},
    {"bysort", 3, byprefix, 1, 0, 0},
    {"break", 5, breakon, 1, 0, 0, false, skip_run},
    {"browse", 2, nxedit, 0, 0, 0},
    {"beep", 2, h0<cbeep>, 0, 0, 0},
};
static const builtin chain_c[] = {
    {"cat", 3, h0<typecmd>, 0, 0, 0},
    {"capture", 3, h0<capture>, 0, 0, 0, false, skip_run},
    {"chdir", 5, h0<nxchdir>, 0, 0, 0},
    {"cd", 2, h0<nxchdir>, 0, 0, 0},
    {"char", 4, h0<charcmd>, 0, 0, 0},
    {"chelp", 2, help, 0, 0, 0},
    {"c_local", 7, macgen, 7, 0, 0},
    {"compress", 8, h0<compress>, 0, 0, 0},
    {"confirm", 4, h0<confirm>, 0, 0, 0},
    {"constraint", 4, h0<constr>, 0, 0, 0},
    {"continue", 8, h0<continuecmd>, 0, 0, 0},
    {"count", 3, h0<countcmd>, 0, 0, 0, true},
    {"cmdlog", 6, logcmd, 1, 0, 0},
    {"creturn", 4, h0<creturn>, 0, 0, 0},
    {"clist", 2, h0<clistcmd>, 0, 0, 0, true},
};
static const builtin chain_d[] = {
    {"debug", 5, h0<debug>, 0, 0, 0},
    {"decode", 3, h0<decode>, 0, 0, 0},
    {"dir", 3, h0<nxdircmd>, 0, 0, 0},
    {"display", 2, display_word, 0, 0, 0},
    {"discard", 7, h0<discard>, 0, 0, 0},
    {"do_dlg", 6, dlg_word, 0, 0, 0},
    {"do", 2, godo, 0, 0, 0},
    {"drop", 4, drop, 0, 0, 0, true},
    {"doedit", 3, h0<doedit>, 0, 0, 0},
    {"datatimer", 8, h0<datatimer>, 0, 0, 0},
    {"di_g", 4, h0<di_gcmd>, 0, 0, 0},
    {"dumpfv", 6, h0<dumpfv>, 0, 0, 0},
};
static const builtin chain_e[] = {
    {"edit", 2, nxedit, 1, 0, 0},
    {"else", 4, h0<elsecmd>, 0, 0, 0, false, skip_run},
    {"encode", 2, h0<encode>, 0, 0, 0},
    {"erase", 5, h0<crcerase>, 0, 0, 0},
    {"error", 3, h0<errcmd>, 0, 0, 0},
    {"estimates", 3, estimate, 1, 0, 800},
    {"ereturn", 4, estimate, 2, 800, 0},
    {"exit", 1, h0<goexit>, 0, 0, 0},
    {"expand", 6, h0<expand>, 0, 0, 0},
};
static const builtin chain_f[] = {
    {"forvalues", 4, h0<forvals>, 0, 0, 0, false, skip_run},
    {"foreach", 7, h0<foreach>, 0, 0, 0, false, skip_run},
    {"fdadescribe", 6, h0<fdadescribe>, 0, 0, 0},
    {"fdasave", 6, h0<fdasave>, 0, 0, 0},
    {"fdause", 6, h0<fdause>, 0, 0, 0},
    {"format", 4, h0<formatcmd>, 0, 0, 0},
    {"file", 4, h0<nxfilecmd>, 0, 0, 0},
    {"filefilter", 5, h0<filefilter>, 0, 0, 0},
    {"flist", 2, listcmd, 1, 0, 0, true},
    {"fvdescribe", 3, h0<fvdescribe>, 0, 0, 0},
};
static const builtin chain_g[] = {
    {"generate", 1, h0<gen>, 0, 0, 0, true},
    {"gettoken", 8, h0<nxgettok>, 0, 0, 0},
    {"global", 2, macgen, 2, 0, 0},
};
static const builtin chain_h[] = {
    {"haver", 5, h0<haver_cmd>, 0, 0, 0},
    {"hexdump", 7, h0<xdump>, 0, 0, 0},
};
static const builtin chain_i[] = {
    {"include", 7, godo, 4, 0, 0},
    {"if", 2, ifcmd, 0, 0, 0, false, skip_run},
    {"infile", 3, h0<infile>, 0, 0, 0},
    {"infix", 5, h0<infix>, 0, 0, 0},
    {"input", 3, h0<input>, 0, 0, 0},
    {"insheet", 4, h0<insheet>, 0, 0, 0},
    {"inspect", 3, h0<examine>, 0, 0, 0, true},
    {"inviewer", 8, h0<inviewer>, 0, 0, 0},
};
static const builtin chain_k[] = {
    {"keep", 4, drop, 1, 0, 0, true},
};
static const builtin chain_l[] = {
    {"local", 3, macgen, 1, 0, 0},
    {"list", 1, listcmd, 0, 0, 0, true},
    {"ls", 2, h0<nxdircmd>, 0, 0, 0},
    {"labeldefine_dlg", 15, dlg_word, 0, 0, 0},
    {"lookup", 2, h0<cmdlookup>, 0, 0, 0},
    {"log", 3, logcmd, 0, 0, 0},
    {"log_dlg", 7, dlg_word, 0, 0, 0},
};
static const builtin chain_m[] = {
    {"macro", 2, h0<macro>, 0, 0, 0},
    {"man", 3, help, 0, 0, 0},
    {"mark", 4, h0<markcmd>, 0, 0, 0},
    {"markout", 7, h0<markout>, 0, 0, 0},
    {"marksample", 10, h0<markscmd>, 0, 0, 0},
    {"markin", 6, h0<markin>, 0, 0, 0},
    {"mat_put_rr", 10, h0<copymatrr>, 0, 0, 0},
    {"matrix", 3, h0<matif2>, 0, 0, 0},
    {"memory", 6, h0<memrptcmd>, 0, 0, 0},
    {"mleval", 6, h0<mleval>, 0, 0, 0},
    {"mlsum", 5, h0<mlsum>, 0, 0, 0},
    {"mlvecsum", 8, h0<mlvecsum>, 0, 0, 0},
    {"mlmatsum", 8, h0<mlmatsum>, 0, 0, 0},
    {"mlmatbysum", 8, h0<mlmatbysum2>, 0, 0, 0},
    {"more", 3, h0<more>, 0, 0, 0},
};
static const builtin chain_n[] = {
    {"noisily", 1, quietly, 0, 0, 0, false, skip_run},
    {"nobreak", 7, breakon, 0, 0, 0, false, skip_run},
    {"numlist", 7, h0<numlist>, 0, 600, 0},
    {"notes_dlg", 9, dlg_word, 0, 0, 0},
};
static const builtin chain_o[] = {
    {"odbc", 4, h0<odbc_cmd>, 0, 0, 0},
    {"odbcload_dlg", 12, dlg_word, 0, 0, 0},
    {"oldgprefs", 9, h0<oldgprefs>, 0, 0, 0},
    {"order", 5, h0<nxorder>, 0, 0, 0},
    {"outfile", 2, h0<outfile>, 0, 0, 0},
    {"outsheet", 4, h0<outsheet>, 0, 0, 0},
};
static const builtin chain_p[] = {
    {"pref", 4, h0<prefcmd>, 0, 0, 0},
    {"parse", 3, h0<nxparse>, 0, 0, 0},
    {"plugin", 4, h0<plugin>, 0, 0, 0},
    {"postfile", 8, h0<postfile>, 0, 0, 0},
    {"post", 4, h0<post>, 0, 0, 0},
    {"postclose", 9, h0<postclos>, 0, 0, 0},
    {"postutil", 8, h0<postutil>, 0, 0, 0},
    {"preserve", 8, h0<preserve>, 0, 0, 0},
    {"printgr", 7, h0<printgr>, 0, 0, 0},
    {"program", 2, h0<pgm>, 0, 0, 0},
    {"push", 4, h0<nx_push>, 0, 0, 0},
    {"pwd", 3, h0<nxpwd>, 0, 0, 0},
    {"playsnd", 7, h0<playsnd>, 0, 0, 0},
};
static const builtin chain_q[] = {
    {"quietly", 3, quietly, 1, 0, 0, false, skip_run_short8},
    {"query", 1, h0<query>, 0, 0, 0},
};
static const builtin chain_r[] = {
    {"rename", 3, h0<renam>, 0, 0, 0},
    {"replace", 7, h0<replace>, 0, 0, 0, true},
    {"restore", 7, restore, 0, 0, 0},
    {"return", 3, h0<retcmd>, 0, 0, 0},
    {"rm", 2, h0<crcerase>, 0, 0, 0},
    {"run", 2, godo, 1, 0, 0},
};
static const builtin chain_s[] = {
    {"save", 2, h0<save>, 0, 0, 0},
    {"save_dlg", 8, dlg_word, 0, 0, 0},
    {"scalar", 3, h0<scalar>, 0, 0, 0},
    {"search", 6, h0<cmdlookup>, 0, 0, 0},
    {"search_dlg", 10, dlg_word, 0, 0, 0},
    {"set", 2, h0<set>, 0, 0, 0},
    {"showpoint", 8, h0<showpointers>, 0, 0, 0},
    {"shell", 2, h0<command>, 0, 0, 0},
    {"sort", 2, h0<sort>, 0, 0, 0},
    {"sleep", 5, h0<nxsleep>, 0, 0, 0},
    {"sortmapj", 8, h0<sortmapj>, 0, 0, 0},
    {"sreturn", 4, h0<sretcmd>, 0, 0, 0},
    {"syntax", 6, h0<nxsyntax>, 0, 0, 0},
    {"sysdir", 6, h0<nxsysdir>, 0, 0, 0},
    {"subwin", 6, h0<subwin>, 0, 0, 0},
};
static const builtin chain_t[] = {
    {"testfv", 6, h0<testfv>, 0, 0, 0},
    {"tempvar", 7, tmpvcmd, 1, 0, 0},
    {"tempname", 8, tmpvcmd, 1, 0, 0},
    {"tempfile", 7, tmpvcmd, 0, 0, 0},
    {"timer", 5, h0<nxintvtimer>, 0, 0, 0},
    {"tokenize", 5, h0<nxtoken>, 0, 0, 0},
    {"touch", 5, h0<apple_touch>, 0, 0, 0},
    {"tsrevar", 7, h0<revar>, 0, 0, 0},
    {"type", 2, h0<typecmd>, 0, 0, 0},
};
static const builtin chain_u[] = {
    {"unzipfile", 9, h0<nx_unzipfile_cmd>, 0, 0, 0},
    {"use", 1, h0<use>, 0, 0, 0},
    {"use_dlg", 7, dlg_word, 0, 0, 0},
    {"unabcmd", 7, h0<unabcmd>, 0, 0, 0},
};
static const builtin chain_v[] = {
    {"version", 4, h0<vercmd>, 0, 0, 0, false, skip_run},
    {"view", 4, whelp, 1, 0, 0},
};
static const builtin chain_w[] = {
    {"while", 2, ifcmd, 1, 0, 0, false, skip_run},
    {"which", 4, h0<verscmd>, 0, 0, 0},
    {"winexec", 7, h0<xwinexec>, 0, 0, 0},
    {"window", 3, h0<window_cmd>, 0, 0, 0},
    {"wmenu", 5, h0<nxcreatemenu>, 0, 0, 0},
};
static const builtin chain_x[] = {
    {"xmlsave", 6, h0<xmlsave>, 0, 0, 0},
    {"xmluse", 6, h0<xmluse>, 0, 0, 0},
    {"xshell", 3, h0<xcommand>, 0, 0, 0},
};
static const builtin chain_z[] = {
    {"zipfile", 7, h0<nx_zipfile_cmd>, 0, 0, 0},
};
static const builtin chain_brace[] = {
    {"{", 1, h0<opbrace>, 0, 0, 0, false, skip_run},
};

// The interpreter's own rows of the chain of first character c.
std::span<const builtin> core_chain(unsigned char c)
{
    switch (c) {
    case '_': return chain_us;
    case '!': return chain_bang;
    case 'a': return chain_a;
    case 'b': return chain_b;
    case 'c': return chain_c;
    case 'd': return chain_d;
    case 'e': return chain_e;
    case 'f': return chain_f;
    case 'g': return chain_g;
    case 'h': return chain_h;
    case 'i': return chain_i;
    case 'k': return chain_k;
    case 'l': return chain_l;
    case 'm': return chain_m;
    case 'n': return chain_n;
    case 'o': return chain_o;
    case 'p': return chain_p;
    case 'q': return chain_q;
    case 'r': return chain_r;
    case 's': return chain_s;
    case 't': return chain_t;
    case 'u': return chain_u;
    case 'v': return chain_v;
    case 'w': return chain_w;
    case 'x': return chain_x;
    case 'z': return chain_z;
    case '{': return chain_brace;
    default: return {};
    }
}

// Rows added by their owners, kept until the chains are next built.
struct registry {
    std::vector<builtin_placement> rows;
    bool stale = true;                        // the chains lack some rows
    std::array<std::vector<builtin>, 256> chains;
};

registry& reg()
{
    static registry r;   // built on first use, so owners may register during static initialisation
    return r;
}

// Puts the core rows and then the owners' rows in place. Rows are taken in order of their
// words; a row whose anchor is not in place yet waits for a later pass, and rows whose anchor
// never appears go last.
void build_chains(registry& r)
{
    for (int c = 0; c < 256; ++c) {
        std::span<const builtin> core = core_chain(static_cast<unsigned char>(c));
        r.chains[c].assign(core.begin(), core.end());
    }
    std::vector<const builtin_placement*> waiting;
    for (const builtin_placement& p : r.rows) waiting.push_back(&p);
    auto by_word = [](const builtin_placement* x, const builtin_placement* y) {
        return std::strcmp(x->row.word, y->row.word) < 0;
    };
    std::stable_sort(waiting.begin(), waiting.end(), by_word);
    for (bool placed = true; placed && !waiting.empty();) {
        placed = false;
        for (auto it = waiting.begin(); it != waiting.end();) {
            const builtin_placement& p = **it;
            std::vector<builtin>& chain = r.chains[static_cast<unsigned char>(p.row.word[0])];
            auto at = chain.begin();
            if (p.after) {
                at = std::find_if(chain.begin(), chain.end(),
                                  [&](const builtin& b) { return std::strcmp(b.word, p.after) == 0; });
                if (at == chain.end()) {
                    ++it;
                    continue;
                }
                ++at;
            }
            chain.insert(at, p.row);
            it = waiting.erase(it);
            placed = true;
        }
    }
    for (const builtin_placement* p : waiting)
        r.chains[static_cast<unsigned char>(p->row.word[0])].push_back(p->row);
    r.stale = false;
    ++builtin_rows_stamp;
}

std::span<const builtin> chain_of(unsigned char c)
{
    registry& r = reg();
    if (r.stale) build_chains(r);
    return r.chains[c];
}

inline bool gate_ok(const builtin& b)
{
    return (b.fromver == 0 || vernum >= b.fromver) && (b.belowver == 0 || vernum < b.belowver);
}

// The row of the chain of word's first character that accepts word, or null.
const builtin* match(std::span<const builtin> chain, const char* word)
{
    for (const builtin& b : chain)
        if (cmdcmp(word, b.word, b.minlen) && gate_ok(b)) return &b;
    return nullptr;
}

// While a block is skipped, only rows marked to run then are looked at, the first that
// accepts the word winning.
int skipped_block_word()
{
    for (const builtin& b : chain_of(static_cast<unsigned char>(cmd[0]))) {
        if (b.skip == skip_ignored || !gate_ok(b)) continue;
        int minlen = b.skip == skip_run_short8 && vernum >= 800 ? 1 : b.minlen;
        if (cmdcmp(cmd, b.word, minlen)) return b.fn(b.arg);
    }
    return 0;
}

}  // namespace

int cmdcmp(const char* typed, const char* full, int minlen)
{
    // A prefix of full, at least minlen long; bytes compared exactly.
    int n = 0;
    for (; typed[n]; ++n)
        if (typed[n] != full[n]) return 0;   // also stops at the end of full
    return n >= minlen && n > 0 ? 1 : 0;
}

int cmdcmp_lc(const char* typed, const char* full, int minlen)
{
    auto lc = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    int n = 0;
    for (; typed[n]; ++n) {
        if (full[n] == '\0' || lc(typed[n]) != lc(full[n])) return 0;
    }
    return n >= minlen && n > 0 ? 1 : 0;
}

const char* findbuiltin(const char* word)
{
    unsigned char c = static_cast<unsigned char>(word[0]);
    if (c == '!' || c == '{') return nullptr;
    const builtin* b = match(chain_of(c), word);
    return b ? b->word : nullptr;
}

const char* findbyablebuiltin(const char* word)
{
    // The row the word would run, when that row may follow by.
    const builtin* b = match(chain_of(static_cast<unsigned char>(word[0])), word);
    return b && b->byable ? b->word : nullptr;
}

std::span<const builtin> builtin_chain(unsigned char c) { return chain_of(c); }

void add_builtins(std::span<const builtin_placement> rows)
{
    registry& r = reg();
    r.rows.insert(r.rows.end(), rows.begin(), rows.end());
    r.stale = true;
    ++builtin_rows_stamp;
}

namespace {

// The line's word starts with ".": the subsystem that takes such lines runs it.
int dot_command()
{
    for (const subsystem* s : installed_subsystems())
        if (s->dot_command) return s->dot_command();
    return error(199);
}

}  // namespace

int not_yet_implemented(const char* word)
{
    outlev_guard lev(3);
    spout21(word);
    spout21(": not yet implemented");
    newline();
    return 199;
}

namespace {

// known: the row a line plan found for cmd earlier (still current), or null; plan: that
// line's plan.
// What every request does before its command runs: false when that ends it, its code in *rc.
inline bool open_request(int* rc)
{
    cmdinit();
    if (++sysclock > 2147483646) sysclock = 1;
    search_event();
    *rc = 0;
    if (cmd[0] == '\0' || cmd[0] == '*') return false;
    if (!procflg) {
        arith_forget();
        *rc = skipped_block_word();
        return false;
    }
    return true;
}

int selreq_u(const builtin* known, const line_plan* plan)
{
    int rc;
    if (!open_request(&rc)) return rc;

    unsigned char c = static_cast<unsigned char>(cmd[0]);
    if (c == '!') {
        // The rest of the line is a shell command, whatever follows the "!".
        if (cmd[1] != '\0' && lwheretok()) settok(lwheretok() + 1);
        return command();
    }
    if (plan && plan->assign) {
        if (arith_taken(plan)) return arith_assign(*plan);
        // The key is copied: the expression may run commands, whose lines may take the plan's place.
        char key[sizeof plan->assign_key];
        std::memcpy(key, plan->assign_key, sizeof key);
        return macgen_eq(plan->assign, key, console + plan->assign_at);
    }
    if (const builtin* b = known ? known : match(chain_of(c), cmd)) return b->fn(b->arg);

    if (c == '.') return dot_command();
    if (pgmfind(cmd, sys_pgmclass, 1)) return runpgm();
    if (plugin_record* p = plugfind(cmd, sys_pgmclass)) {
        plugin_record copy = *p;   // the plug-in may drop itself
        return pluginxeq_wrk(&copy, 1, 0, nullptr);
    }
    if (int rc = autoload("ado", 1)) return rc;
    return runpgm();
}

}  // namespace

// One rule for running out of memory: a command whose allocation fails ends here with
// r(909), and the request loop goes on. Commands that must leave the data intact on such a
// failure guard themselves.
int selreq()
{
    try {
        return selreq_u(nullptr, nullptr);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
}

int selreq_arith(const line_plan* plan)
{
    try {
        int rc;
        if (!open_request(&rc)) return rc;
        return arith_assign(*plan);   // selreq_u's road for the plan's word (never "!")
    } catch (const std::bad_alloc&) {
        return error(909);
    }
}

int selreq_row(const builtin* row, const line_plan* plan)
{
    try {
        return selreq_u(row, plan);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
}

const builtin* builtin_row(const char* word, uint32_t* gen)
{
    registry& r = reg();
    if (r.stale) build_chains(r);
    *gen = builtin_rows_stamp;
    unsigned char c = static_cast<unsigned char>(word[0]);
    if (c == '!' || c == '.' || c == '*' || c == '\0') return nullptr;
    return match(r.chains[c], word);
}

