// engine/interp/console_input.cpp: console line input: the keyboard ring that the front end
// fills, the line assembled from its keys, the review ring of typed commands, the # directives
// and the input prompt.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/base/frontend.h"
#include "engine/data/data_state.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

// The line being assembled: target buffer, its capacity minus one, characters stored.
char* buf = nullptr;
int buflen = 0;
int vc = 0;

// Fixed-size stores of the ring and the review ring, made once by alloc_keyio/alloc_console.
uint32_t* keyring_mem = nullptr;
char* revbuf_mem = nullptr;

// Key code for the end of input, beyond every key the front end can put in.
constexpr int key_eof = -1;

constexpr int fkey_len = 312;   // expansion buffer of a function key

// A made-up line and what its echo shows instead (console_show_as); both empty when none waits.
std::string alias_line, alias_shown;
bool alias_reviewed = false;   // the made-up line is kept in Review as typed
// The line just run has no row in Review (silent or made up): its return code belongs to no row.
bool unreviewed = false;
// A line whose end someone waits for (console_after_line), and whether it is running.
std::string watched_line;
std::function<void(int)> watched_done;
bool watched_running = false;

}  // namespace

// ---- keyboard ring ---------------------------------------------------------------------------

int alloc_keyio(long* size)
{
    if (!keyring_mem) {
        keyring_mem = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * (conslen + 1)));
        if (!keyring_mem) { qfree_keyio(); return 1; }
    }
    keybuf = keyring_mem;
    lenkeybuf = conslen + 1;
    kbhead = kbtail = 0;
    if (size) *size = lenkeybuf;
    return 0;
}

void qfree_keyio()
{
    std::free(keyring_mem);
    keyring_mem = nullptr;
    keybuf = nullptr;
    kbhead = kbtail = lenkeybuf = 0;
}

void pk(uint32_t code)
{
    if (!keybuf && alloc_keyio(nullptr)) return;
    int next = kbhead + 1;
    if (next == lenkeybuf) next = 0;
    if (next == kbtail) { makeabeep(); return; }
    keybuf[kbhead] = code;
    kbhead = next;
}

void pktype(const char* text)
{
    if (nexum_waiting) morebtnpush = 1;
    for (const char* p = text; *p; ++p)
        pk(static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p))));
}

bool keys_waiting() { return kbhead != kbtail; }

int gk()
{
    while (kbhead == kbtail) {
        if (stopflag) return key_break;
        if (morebtnpush) { morebtnpush = 0; return ' '; }
        // Without a keyboard nobody answers a key wait: it is answered at once.
        if (nexum_waiting && !fe_has_keyboard()) return ' ';
        if (!fe_fill_ring()) return key_eof;
        search_event();
    }
    if (morebtnpush) { morebtnpush = 0; return ' '; }
    uint32_t k = keybuf[kbtail];
    modifier = static_cast<int>(k >> 8);
    if (++kbtail == lenkeybuf) kbtail = 0;
    return static_cast<int>(k & 0xFF);
}

int keywait()
{
    nexum_waiting = 1;
    int k = gk();
    nexum_waiting = 0;
    return k == key_eof ? ' ' : k;
}

int getvkey()
{
    for (;;) {
        int k = gk();
        switch (k) {
        case key_eof: return key_eof;
        case key_break:
            // A Break at a block's numbered prompt abandons the block; at any other prompt it
            // is discarded.
            if (block_entry) return key_break;
            stopflag = altstopflag = 0;
            continue;
        case 1: return 332;
        case 2: return 371;
        case 3: return 10;
        case 4: return 333;
        case 7: return 340;
        case 8: return 334;
        case 9: return 339;
        case 11: return 370;
        case 12: return 371;
        case 13: return 10;
        case 14: return 329;
        case 15: return 328;
        case 18: return 370;
        case 20: return 334;
        case 21: return 335;
        case 23: return 341;
        case 24: return 336;
        case 28: return 331;
        case 29: return 330;
        case 30: return 328;
        case 31: return 329;
        case 127: return 338;
        case 16:
            switch (modifier) {
            case 122: return 351;
            case 120: return 352;
            case 99: return 353;
            case 118: return 354;
            case 96: return 355;
            case 97: return 356;
            case 98: return 357;
            case 100: return 358;
            case 101: return 359;
            case 109: return 360;
            default: return 0;
            }
        default: return k;
        }
    }
}

// ---- the line being assembled ------------------------------------------------------------------

void cs_init(char* buffer, int size)
{
    buf = buffer;
    buflen = size - 1;
    vc = 0;
    buf[0] = '\0';
}

void mv_cs_rgt(char c)
{
    if (vc < buflen) {
        buf[vc] = c;
        if (c != '\0') ++vc;
    }
}

void silently_mv_cs_rgt(char c)
{
    if (vc < buflen) buf[vc++] = c;
}

int cs_rinit()
{
    // The line being edited is shown in the Command window (a terminal shows it itself).
    replace_text_command_window(buf ? buf : "", vc);
    return vc;
}

char* strip(char* s)
{
    while (*s == ' ') ++s;
    return s;
}

void makeabeep() { fe_beep(); }

// ---- review ring -------------------------------------------------------------------------------

int alloc_console(long* size)
{
    if (!revbuf_mem) {
        revbuf_mem = static_cast<char*>(std::malloc(conslen + 1));
        if (!revbuf_mem) { qfree_console(); return 1; }
    }
    revbuf = revbuf_mem;
    revbuf[0] = '\0';
    revbuf[1] = ' ';
    revbuf[2] = '\0';
    std::memset(revbuf + 3, 1, conslen - 2);
    revloc = 3;
    console[0] = '\0';
    settok(console);
    if (size) *size = static_cast<long>(conslen) * 2 + 1;
    return 0;
}

void qfree_console()
{
    std::free(revbuf_mem);
    revbuf_mem = nullptr;
    revbuf = nullptr;
}

int bumpf(int i) { return i >= conslen ? 0 : i + 1; }
int bumpb(int i) { return i <= 0 ? conslen : i - 1; }

int findsol(int i)
{
    i = bumpb(bumpb(i));
    while (revbuf[i] != '\0') i = bumpb(i);
    return bumpf(i);
}

void console_show_as(const char* line, const char* shown, bool reviewed)
{
    alias_line = line ? line : "";
    alias_shown = alias_line.empty() || !shown ? "" : shown;
    if (alias_shown.empty()) alias_line.clear();
    alias_reviewed = reviewed;
}

void console_after_line(const char* line, std::function<void(int rc)> done)
{
    watched_line = line ? line : "";
    watched_done = std::move(done);
    watched_running = false;
}

void rollin(const char* line, int expectrc)
{
    if (!revbuf && alloc_console(nullptr)) return;
    int i = revloc;
    for (const char* p = line; *p; ++p) {
        revbuf[i] = *p;
        i = bumpf(i);
    }
    revbuf[i] = '\0';
    i = bumpf(i);
    revloc = i;
    revbuf[i] = 1;
    if (*line) rollin_review(line, expectrc);
}

void rolloutb(int k, char* out, int size)
{
    out[0] = '\0';
    if (!revbuf || size < 1) return;
    int i = revloc;
    for (int n = 0; n <= k; ++n) {
        i = findsol(i);
        if (revbuf[i] == 1) return;   // no older complete line
    }
    int n = 0;
    while (revbuf[i] != '\0' && n < size - 1) {
        out[n++] = revbuf[i];
        i = bumpf(i);
    }
    out[n] = '\0';
}

void rollout(int k) { rolloutb(k, console, conslen); }

// ---- function keys, # directives, prompt -----------------------------------------------------

void loadfbuf(char* dst, int code)
{
    char key[16];
    std::snprintf(key, sizeof key, "F%d", code - 350);
    int length = 0;
    const char* text = macfind(key, &length);
    dst[0] = '\0';
    if (!text) return;
    // Longer definitions are cut to what the expansion buffer holds.
    size_t n = std::strlen(text);
    if (n > fkey_len - 1) n = fkey_len - 1;
    std::memcpy(dst, text, n);
    dst[n] = '\0';
    if (n && dst[n - 1] == ';') dst[n - 1] = '\n';
}

void prompt(int nlfirst)
{
    if (c_outlev < s_outlev) return;
    {
        outlev_guard lev(4);
        if (nlfirst) newline();
        if (beepflg) makeabeep();
        if (vml_cur) {
            vmlmore_reset(vml_cur);
            vmlpromptset(vml_cur);
        }
        spout21(nx_inp_prompt);
        if (vml_cur) vmlflush(vml_cur);
        spoutflush();
    }
    update_title_bar(0);
}

namespace {

// Reads an optional integer argument of #review; false when the token is not a number.
bool review_arg(int* out)
{
    char* t = gettok(prsenum);
    if (!*t) return false;
    char* end = nullptr;
    long v = std::strtol(t, &end, 10);
    if (end == t || *end) return false;
    *out = static_cast<int>(v);
    return true;
}

void review(char* rest)
{
    settok(rest);
    int start = 5, count = 0;
    if (review_arg(&start)) review_arg(&count);
    if (start < 0) start = 5;
    if (start > 100) start = 100;
    if (count <= 0 || count > start) count = start;
    bool shown = false;
    char num[16];
    for (int k = start - 1; k >= start - count; --k) {
        rollout(k);
        if (shown || console[0]) {
            std::snprintf(num, sizeof num, "%d ", k + 1);
            spout21(num);
            spout21(console);
            newline();
            shown = true;
        }
    }
}

}  // namespace

int setstr(char* line, int dodirectives, int passunknown)
{
    tok_borrow borrowed;
    settok(line);
    gettok(prsestd);                         // the "#"
    char word[504];
    std::strcpy(word, gettok(prsestd));
    char* rest = wheretok();
    outlev_guard lev;
    int rc = 0;
    if (dodirectives && cmdcmp(word, "delimit", 1)) {
        c_outlev = 2;
        spout21("delimiter now ");
        if (std::strcmp(gettok(prsestd), "cr") == 0) {
            delimit = 0;
            spout21("cr");
        } else {
            delimit = 1;
            spout21(";");
        }
        newline();
    } else if (cmdcmp(word, "review", 1)) {
        c_outlev = 2;
        review(rest);
    } else if (passunknown) {
        rc = 1;
    } else {
        c_outlev = 3;
        spout21("Unknown #command");
        newline();
    }
    return rc;
}

// ---- reading a line ------------------------------------------------------------------------------

namespace {
bool abandoned = false;   // the last line read was ended by a Break that abandoned what was typed
}  // namespace

bool break_ended_line() { return abandoned; }

int getcons(int maxlen, int fromdo, int nlfirst)
{
    if (watched_running && nexum_level == 0 && !(fromdo && dofilep)) {
        // Before the prompt, so that what it says stands with the line's output.
        watched_running = false;
        std::function<void(int)> done;
        done.swap(watched_done);
        if (done) done(globalrc);
    }
    // A silent line leaves the prompt it was typed at; one that printed something (a menu's
    // summarize) gives the next line at the top level a prompt of its own. Within a do-file the
    // lines after a silent one keep coming without the prompt.
    const bool prompted = !wassilent || (nexum_level == 0 && spout_writes != silent_mark);
    if (prompted) prompt(nlfirst && (console[0] != '\0' || abandoned));
    abandoned = false;
    const unsigned long prompt_mark = spout_writes;
    if (fromdo && dofilep) return rddofile(console, dofilep, maxlen, delimit, &doeof);
    prompt_to_take_back = nullptr;

    const bool has_row = !wassilent && !unreviewed;
    wassilent = 0;
    unreviewed = false;
    NotifyUser();
    repaint_variable(newdata);
    if (has_row) record_rc_value();
    unsigned char busy = nexum_busy;
    nexum_busy = 0;
    cs_init(console, maxlen);

    char fkeys[fkey_len];
    int fpos = -1;   // reading the expansion of a function key while >= 0
    auto next_key = [&]() -> int {
        if (fpos >= 0) {
            if (fkeys[fpos]) return static_cast<unsigned char>(fkeys[fpos++]);
            fpos = -1;
        }
        return getvkey();
    };

    int k = next_key();
    if (k == 255) {
        // A silent line (a menu's command) shows no line of its own: the prompt it came at, with
        // nothing after it, gives way to the first text the line shows; shown nothing, it stays.
        if (prompted && spout_writes == prompt_mark) prompt_to_take_back = vml_cur;
        wassilent = 1;
        silent_mark = spout_writes;
        k = next_key();
    }
    bool cut = false;   // characters beyond the capacity were dropped
    for (;; k = next_key()) {
        if (k == key_break || k == key_eof) {
            // The end of the input ends the prompt's line. A Break also abandons the block being
            // typed: what its line held goes, and the Break (still set) tells the block's reader;
            // the next prompt stands apart, as after any command.
            console[vc] = '\0';
            abandoned = k == key_break;
            outlev_guard lev(4);
            newline();
            nexum_busy = busy;
            return -1;
        }
        if (k == 10 || k == 13) {
            console[vc] = '\0';
            if (cut) {
                // Never run a cut command: show what was kept, say why, and go on with the
                // next line.
                unsigned char lev = c_outlev;
                if (!wassilent) {
                    c_outlev = 4;
                    spout21(console);
                    newline();
                }
                c_outlev = 3;
                spout21("input too long");
                newline();
                c_outlev = lev;
                vc = 0;
                console[0] = '\0';
                break;
            }
            if (vc && wassilent) break;
            std::string masked;
            const char* shown = redact_secrets(console, masked) ? masked.c_str() : console;
            const bool aliased = !alias_line.empty() && alias_line == console;
            bool out_of_review = false;
            const char* kept = shown;   // what Review keeps
            if (aliased) {
                masked = alias_shown;
                shown = masked.c_str();
                kept = console;
                alias_line.clear();
                alias_shown.clear();
                out_of_review = !alias_reviewed;
            }
            if (!watched_line.empty() && watched_line == console) {
                watched_running = true;
                watched_line.clear();
            }
            if (vc && !wassilent && !out_of_review) rollin(kept, 1);
            unreviewed = out_of_review;
            if (!wassilent) {
                outlev_guard lev(4);
                spout21(shown);
                newline();
            }
            break;
        }
        if (k >= 351 && k <= 360) {
            loadfbuf(fkeys, k);
            if (fkeys[0]) fpos = 0;
            continue;
        }
        if (k == 0 || k == 255 || (k >= 328 && k <= 341) || k == 370 || k == 371) continue;
        if (k < 255) {
            if (vc >= buflen) cut = true;
            if (wassilent) silently_mv_cs_rgt(static_cast<char>(k));
            else mv_cs_rgt(static_cast<char>(k));
        }
    }
    nexum_busy = busy;
    return vc;
}

int readcons(int maxlen, int fromdo, int passunknown, int nlfirst)
{
    int n;
    {
        outlev_guard lev(dofilep ? 2 : 4);
        int from_file = fromdo && dofilep;
        n = getcons(maxlen, from_file, nlfirst);
        if (n >= 0 && cmdlog_fd && !from_file) cmdlog_write(console);
        while (n >= 0) {
            char* p = strip(console);
            if (*p != '#' || setstr(console, from_file, passunknown)) break;
            n = getcons(maxlen, from_file, nlfirst);
        }
    }
    if (n < 1) {
        console[0] = '\0';
    } else {
        while (n > 0 && console[n - 1] == ' ') --n;
        console[n] = '\0';
    }
    if (batchmode) spoutflush();
    return n;
}
