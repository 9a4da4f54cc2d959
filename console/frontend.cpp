// console/frontend.cpp: front-end services for a terminal, a pipe or a batch run: event
// polling and the Break action (SIGINT), filling the keyboard ring from standard input (a line
// editor with history at a terminal), alerts on standard error, and no-op window hooks.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <histedit.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"
#include "engine/base/alert.h"
#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/output/output.h"
#include "lumo/compiler/compiler_state.h"

namespace {

volatile std::sig_atomic_t break_requested = 0;
volatile std::sig_atomic_t term_sig = 0;   // SIGTERM or SIGHUP came: the run ends at the next poll

void on_sigint(int) { break_requested = 1; }

volatile std::sig_atomic_t resized = 0;   // the terminal's size changed (SIGWINCH)

void on_sigwinch(int) { resized = 1; }

// A resize that came is taken where the engine may run: the line and page sizes follow it.
void take_resize()
{
    if (!resized) return;
    resized = 0;
    fit_terminal_size();
}

void restore_terminal();

// A SIGTERM or SIGHUP that came ends the run here, where the engine may run.
void end_if_terminated()
{
    if (!term_sig) return;
    restore_terminal();
    sexit_on_signal(term_sig);
}

// The Break action: what a press of Break does in the front end.
void break_action()
{
    stopflag = stopflag_val;
    altstopflag = altstopflag_val;
}

// Standard input is a terminal that a person types at (never in batch mode).
bool interactive()
{
    static const int tty = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    return tty && !batchmode;
}

// ---- what the terminal shows on its current line ---------------------------------------------
// Standard output is routed through a stream that remembers the text written since the last
// line end, so that the line editor can take it as its prompt and the engine's echo of the
// typed line lands exactly on the line the user typed.
std::string tail;

ssize_t out_write(void*, const char* data, size_t n)
{
    for (size_t i = n; i > 0; --i) {
        if (data[i - 1] == '\n') {
            tail.assign(data + i, n - i);
            goto written;
        }
    }
    tail.append(data, n);
written:
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(STDOUT_FILENO, data + done, n - done);
        if (w < 0) return done ? static_cast<ssize_t>(done) : -1;
        done += static_cast<size_t>(w);
    }
    return static_cast<ssize_t>(n);
}

// ---- the line editor -------------------------------------------------------------------------
EditLine* el = nullptr;
FILE* term_out = nullptr;   // the terminal itself, beside the routed standard output
History* hist = nullptr;
std::string el_prompt;   // the prompt as the editor takes it: its ANSI sequences marked
constexpr char prompt_mark = '\1';

char* prompt_fn(EditLine*) { return const_cast<char*>(el_prompt.c_str()); }

// The text on the terminal's line as the editor's prompt: each ANSI sequence between two marks,
// so that the editor sends it as it is and does not count it as columns. The editor sends marked
// text only before a column, so the sequences that end the text go before its last blank.
std::string marked_prompt(const std::string& text)
{
    std::string out, pending;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\033' && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = i + 2;
            while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) ++end;
            end = std::min(end + 1, text.size());
            pending += prompt_mark;
            pending.append(text, i, end - i);
            pending += prompt_mark;
            i = end;
        } else {
            out += pending;
            pending.clear();
            out += text[i++];
        }
    }
    if (!pending.empty() && !out.empty() && out.back() == ' ') out.insert(out.size() - 1, pending);
    else out += pending;
    return out;
}

// F1-F10 insert the text of their function-key definition; one ending in ";" submits the line.
unsigned char fkey(EditLine* e, int n)
{
    char text[312];
    loadfbuf(text, 350 + n);
    size_t len = std::strlen(text);
    bool submit = len && text[len - 1] == '\n';
    if (submit) text[--len] = '\0';
    if (len) el_insertstr(e, text);
    return submit ? CC_NEWLINE : CC_REFRESH;
}
template <int N> unsigned char fkey_n(EditLine* e, int) { return fkey(e, N); }

// The editor's read of one key. A Ctrl-C (or an ending signal) that comes after the prompt is
// drawn but before the read starts would leave a plain read blocked with the Break unseen; the
// wait therefore unblocks those signals only inside pselect, so either the flag is seen first or
// the wait is interrupted.
int read_key(EditLine* e, wchar_t* key)
{
    sigset_t ending, waiting;
    sigemptyset(&ending);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&ending, sig);
    char bytes[MB_LEN_MAX];
    size_t have = 0;
    for (;;) {
        sigprocmask(SIG_BLOCK, &ending, &waiting);
        if (break_requested || term_sig) {
            sigprocmask(SIG_SETMASK, &waiting, nullptr);
            *key = L'\0';
            errno = EINTR;
            return -1;
        }
        fd_set in;
        FD_ZERO(&in);
        FD_SET(STDIN_FILENO, &in);
        int ready = pselect(STDIN_FILENO + 1, &in, nullptr, nullptr, nullptr, &waiting);
        int why = errno;
        sigprocmask(SIG_SETMASK, &waiting, nullptr);
        if (ready < 0) {
            if (why != EINTR) {
                *key = L'\0';
                errno = why;
                return -1;
            }
            // A Break or an ending is seen above; else a resize, which the editor's own handler
            // may no longer catch during this line.
            if (!break_requested && !term_sig) {
                el_resize(e);
                take_resize();
            }
            continue;
        }
        ssize_t n = read(STDIN_FILENO, bytes + have, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *key = L'\0';
            return static_cast<int>(n);
        }
        ++have;
        for (;;) {
            mbstate_t state{};
            size_t got = mbrtowc(key, bytes, have, &state);
            if (got == static_cast<size_t>(-2)) {
                if (have < sizeof bytes) break;   // a character under way: read on
                *key = L'\0';
                errno = EILSEQ;
                return -1;
            }
            if (got != static_cast<size_t>(-1)) {
                if (got == 0) *key = L'\0';
                return 1;
            }
            // An invalid sequence is dropped; its last byte may begin a character of its own.
            if (have == 1) {
                have = 0;
                break;
            }
            bytes[0] = bytes[have - 1];
            have = 1;
        }
    }
}

void editor_init()
{
    el = el_init("nexum", stdin, term_out ? term_out : stdout, stderr);
    hist = history_init();
    HistEvent ev;
    history(hist, &ev, H_SETSIZE, 1000);
    el_set(el, EL_HIST, history, hist);
    el_set(el, EL_PROMPT_ESC, prompt_fn, prompt_mark);
    el_set(el, EL_EDITOR, "emacs");
    el_set(el, EL_SIGNAL, 1);
    el_set(el, EL_GETCFN, read_key);
    el_set(el, EL_SETTY, "-x", "-echoctl", nullptr);
    // A Tab is text (cells pasted from a spreadsheet), not a completion.
    el_set(el, EL_BIND, "^I", "ed-insert", nullptr);
    struct fk { const char* name; unsigned char (*fn)(EditLine*, int); const char* seq[2]; };
    static const fk keys[] = {
        {"nx-f1", fkey_n<1>, {"\033OP", "\033[11~"}},  {"nx-f2", fkey_n<2>, {"\033OQ", "\033[12~"}},
        {"nx-f3", fkey_n<3>, {"\033OR", "\033[13~"}},  {"nx-f4", fkey_n<4>, {"\033OS", "\033[14~"}},
        {"nx-f5", fkey_n<5>, {"\033[15~", nullptr}},   {"nx-f6", fkey_n<6>, {"\033[17~", nullptr}},
        {"nx-f7", fkey_n<7>, {"\033[18~", nullptr}},   {"nx-f8", fkey_n<8>, {"\033[19~", nullptr}},
        {"nx-f9", fkey_n<9>, {"\033[20~", nullptr}},   {"nx-f10", fkey_n<10>, {"\033[21~", nullptr}},
    };
    for (const fk& k : keys) {
        el_set(el, EL_ADDFN, k.name, k.name, k.fn);
        for (const char* s : k.seq)
            if (s) el_set(el, EL_BIND, s, k.name, nullptr);
    }
}

int terminal_columns()
{
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

int questions = 0;   // the console's own questions being asked, one inside another

// ---- the keys of a line on their way into the ring -------------------------------------------
// A line goes into the keyboard ring in pieces that fit: the ring holds fewer keys than a line
// may have, and a key that does not fit would be dropped (the Enter among them, which would
// join the next line to this one). The engine cuts and reports a line too long for its buffer.
std::vector<uint32_t> pending;   // the keys of the line read last, its Enter (13) included
size_t pending_at = 0;           // the next of them to go into the ring

// Queues the keys of a line and its Enter. A tab becomes blanks to the next multiple of 8, as in
// a do-file or a pipe: the engine takes no tab from the keyboard, and cells pasted from a
// spreadsheet are separated by them.
void queue_line(const char* text, size_t n)
{
    pending.clear();
    pending_at = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\t') {
            do pending.push_back(' '); while (pending.size() % 8);
        } else {
            pending.push_back(static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i]))));
        }
    }
    pending.push_back(13);
}

// Moves what fits of the queued keys into the ring, which is empty when the engine asks.
bool feed_ring()
{
    if (pending_at >= pending.size()) return false;
    if (!keybuf && alloc_keyio(nullptr)) return false;
    if (nexum_waiting) morebtnpush = 1;
    size_t room = static_cast<size_t>(lenkeybuf - 1);
    while (room-- > 0 && pending_at < pending.size()) pk(pending[pending_at++]);
    return true;
}

// True when standard input is a terminal that hung up, as against one where Ctrl-D was typed.
bool terminal_gone()
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// Where text moves the cursor on a terminal of cols columns, from where `at` stands: a wide
// letter takes two columns and goes to the next row whole when one column is left; a control
// character shows as two (^I); an ANSI sequence takes none; a continuation byte of a multibyte
// character none. A row filled to its end puts the cursor on the next one, as the editor does.
struct cursor_at { int row = 0, col = 0; };
void advance(cursor_at& at, const std::string& text, int cols)
{
    mbstate_t state{};
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\033' && i + 1 < text.size() && text[i + 1] == '[') {
            for (i += 2; i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7e); ++i) {
            }
            ++i;
            continue;
        }
        int w = 1;
        size_t len = 1;
        if (c < 0x20 || c == 0x7f) {
            w = 2;
        } else if (MB_CUR_MAX > 1 && c >= 0x80) {
            wchar_t wc;
            size_t got = mbrtowc(&wc, text.data() + i, text.size() - i, &state);
            if (got == static_cast<size_t>(-1) || got == static_cast<size_t>(-2) || got == 0) {
                state = mbstate_t{};
            } else {
                len = got;
                w = wcwidth(wc);
                if (w < 0) w = 1;
            }
        }
        i += len;
        if (w == 0) continue;
        if (at.col + w > cols) {
            ++at.row;
            at.col = 0;
        }
        at.col += w;
    }
    if (at.col >= cols) {
        ++at.row;
        at.col = 0;
    }
}

// Reads one line at the terminal. The text already on the terminal's line (the prompt) becomes
// the editor's prompt; afterwards the cursor goes back to just after it, so that the engine's
// echo of the line rewrites what the user typed.
bool read_terminal_line()
{
    if (!el) editor_init();
    std::fflush(stdout);
    // The terminal goes into the editor's mode before anything shows that it waits: a key
    // typed in the cooked mode would be taken by the terminal (Ctrl-D as an end of file that
    // the switch of mode then loses).
    // A Ctrl-C that came while the last command ran, which no poll took, is not for this line.
    break_requested = 0;
    el_set(el, EL_PREP_TERM, 1);
    const bool ansi = ansi_terminal();
    const std::string shown_prompt = tail;
    el_prompt = marked_prompt(tail);
    if (!el_prompt.empty()) {
        // The editor draws the prompt again from the line's start.
        const char* clear = ansi ? "\r\033[K" : "\r";
        if (::write(STDOUT_FILENO, clear, std::strlen(clear)) < 0) return false;
    }
    int n = 0;
    const char* line;
    bool ctrl_d = false;
    while (!(line = el_gets(el, &n))) {
        end_if_terminated();
        if (!break_requested) {
            // Ctrl-D is the exit command, which refuses while the data in memory has changed;
            // only a terminal that went away ends the input.
            if (terminal_gone()) return false;
            ctrl_d = true;
            break;
        }
        break_requested = 0;
        if (block_entry) {
            // Ctrl-C at a block's numbered prompt abandons the block, as Break: the engine
            // ends the line and says so.
            break_action();
            return true;
        }
        // Ctrl-C at the prompt is discarded: a fresh line with the same prompt.
        el_set(el, EL_PREP_TERM, 1);
        if (::write(STDOUT_FILENO, "\n", 1) < 0) return false;
    }
    // While Lumo reads its lines (a first line or a continuation), Ctrl-D leaves the mode
    // rather than Nexum.
    bool lumo_waits = lumo_state > 0;
    std::string text = !ctrl_d ? std::string(line, n) : questions ? std::string() : std::string(lumo_waits ? "end" : "exit");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    queue_line(text.data(), text.size());
    if (!ansi) {
        // The cursor cannot go back up: the line stays as typed, and the engine's echo of it
        // is not written again. After Ctrl-D the cursor still stands behind the prompt.
        if (!ctrl_d) {
            wi_line_shown(text);
            tail.clear();
        }
        return true;
    }
    // Back to the end of the prompt: up over the rows the prompt and the line took. After
    // Ctrl-D the cursor still stands on the prompt's row.
    int cols = terminal_columns();
    cursor_at at;
    advance(at, shown_prompt, cols);
    if (!ctrl_d) advance(at, text, cols);
    int rows = ctrl_d ? at.row : at.row + 1;
    std::string move = (rows ? "\033[" + std::to_string(rows) + "A" : std::string()) + "\r\033[J" + shown_prompt;
    if (::write(STDOUT_FILENO, move.data(), move.size()) < 0) return false;
    tail = shown_prompt;
    wi_echo_awaited();
    return true;
}

// Reads one line of a pipe or file; tabs become blanks to the next multiple of 8.
bool read_pipe_line()
{
    static char* line = nullptr;
    static size_t cap = 0;
    std::fflush(stdout);
    ssize_t n = getline(&line, &cap, stdin);
    if (n < 0) end_if_terminated();
    if (n < 0) return false;
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
    // The common line, short and without tabs, goes straight into the (empty) ring.
    if (keybuf && n < lenkeybuf - 1 && !std::memchr(line, '\t', static_cast<size_t>(n))) {
        pending.clear();
        pending_at = 0;
        if (nexum_waiting) morebtnpush = 1;
        for (ssize_t i = 0; i < n; ++i) pk(static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(line[i]))));
        pk(13);
        return true;
    }
    // Else through the queue, which hands the ring what fits each time it is asked.
    queue_line(line, static_cast<size_t>(n));
    return true;
}

}  // namespace

namespace {
termios saved_tty;
volatile std::sig_atomic_t tty_saved = 0;
void restore_tty() { tcsetattr(STDIN_FILENO, TCSANOW, &saved_tty); }
void restore_terminal()
{
    if (tty_saved) restore_tty();
}

// SIGTERM, SIGHUP and SIGPIPE (the reader of our output went away: nexum ... | head) end the
// run at the engine's next poll or wait for input; a SIGPIPE of another pipe (a file written into
// a FIFO whose reader ended) only fails that write, which says so, and the session goes on, as an exit would leave it (sexit_on_signal:
// posted observations in their files, logs closed, no private temporary folder, no preserved
// snapshot) and the terminal as it was; then the signal's own default ends the process, so the
// parent sees the conventional status. An engine that does not poll within a few seconds is
// ended at once, with only the temporary files removed.
void end_at_once(int)
{
    rmtmpdir_on_signal();
    if (tty_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_tty);
    std::signal(term_sig, SIG_DFL);
    std::raise(term_sig);
}

// Whether the reader of our standard output or error went away (poll is async-signal-safe).
// The failed write's errno is kept for its message.
bool output_reader_gone()
{
    const int saved = errno;
    pollfd fds[2] = {{STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    const bool gone = poll(fds, 2, 0) > 0 && ((fds[0].revents & POLLERR) || (fds[1].revents & POLLERR));
    errno = saved;
    return gone;
}

void on_terminate(int sig)
{
    if (sig == SIGPIPE && !output_reader_gone()) return;
    if (term_sig) return;
    term_sig = sig;
    std::signal(SIGALRM, end_at_once);
    alarm(5);
}
}  // namespace

void console_init(bool batch)
{
    // The line editor reads the keyboard in the locale's character set; in the default "C"
    // locale it drops every byte above 127, so UTF-8 typed at the terminal never arrived.
    std::setlocale(LC_CTYPE, "");
    // Ctrl-C during a command is not echoed as "^C" into the output. A batch run changes no
    // setting of the terminal it was started at: one started in the background would be
    // stopped by it (SIGTTOU) before it ran anything.
    if (!batch && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_tty) == 0) {
        termios t = saved_tty;
        t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
        if (tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0) {
            std::atexit(restore_tty);
            tty_saved = 1;
        }
    }
    struct sigaction sa {};
    sa.sa_handler = on_sigint;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;   // no restart: a blocked read returns so that Break is seen
    sigaction(SIGINT, &sa, nullptr);
    struct sigaction winch {};
    winch.sa_handler = on_sigwinch;
    sigemptyset(&winch.sa_mask);
    winch.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &winch, nullptr);
    struct sigaction term {};
    term.sa_handler = on_terminate;
    sigfillset(&term.sa_mask);   // nothing else runs while the folder goes
    for (int sig : {SIGTERM, SIGHUP, SIGPIPE}) {
        // A signal ignored by whoever started us (nohup) stays ignored.
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &term, nullptr);
    }
    if (isatty(STDOUT_FILENO)) {
        static cookie_io_functions_t io{nullptr, out_write, nullptr, nullptr};
        term_out = stdout;
        if (FILE* f = fopencookie(nullptr, "w", io)) {
            setvbuf(f, nullptr, _IOFBF, 1 << 16);
            stdout = f;
        }
    }
}

void search_event()
{
    poll_counter = 0;
    end_if_terminated();
    take_resize();
    if (break_requested) {
        break_requested = 0;
        break_action();
    }
}

void search_event_now()
{
    if (!disable_poll) search_event();
}

bool fe_fill_ring()
{
    take_resize();
    if (feed_ring()) return true;
    // A Break typed instead of a line comes with no keys.
    if (interactive()) return read_terminal_line() && (feed_ring() || stopflag);
    if (!read_pipe_line()) return false;
    feed_ring();   // nothing queued when the line went straight into the ring
    return true;
}

bool fe_has_keyboard() { return interactive(); }

void console_question(bool on) { questions += on ? 1 : -1; }

void rollin_review(const char* line, int)
{
    if (!interactive()) return;
    if (!el) editor_init();
    HistEvent ev;
    history(hist, &ev, H_ENTER, line);
}

namespace {
std::string clipboard;   // the in-memory clipboard of the console
}

const char* fe_clipboard_text(unsigned long* length)
{
    if (length) *length = clipboard.size();
    return clipboard.c_str();
}

void fe_clipboard_set(const char* text, unsigned long length) { clipboard.assign(text, length); }

namespace {

// Alert texts separate their lines with CR.
void put_alert_line(const std::string& text)
{
    for (char c : text) std::fputc(c == '\r' ? '\n' : c, stderr);
    std::fputc('\n', stderr);
}

}  // namespace

int bigalert(int kind, const char* t1, const char* t2, const char* t3, const char* t4)
{
    if (kind < 0 || kind > 5) return 0;
    std::fflush(stdout);
    alert_texts t = alert_compose(t1, t2, t3, t4);
    put_alert_line(t.message);
    if (!t.detail.empty()) put_alert_line(t.detail);
    if (!alert_is_question(kind)) return alert_plain_result(kind);
    // A question needs a person at the terminal; without one the answer is No.
    if (!fe_has_keyboard()) return 1;
    std::fputs("Yes or No? ", stderr);
    std::fflush(stderr);
    char answer[64];
    if (!std::fgets(answer, sizeof answer, stdin)) return 1;
    return answer[0] == 'y' || answer[0] == 'Y' ? 0 : 1;
}

void nx_setBusyCursor(int) {}
void* nx_window_first_responder(void*) { return nullptr; }
int nx_ctl_is_textfield(void*) { return 0; }

// Windows, buttons and title bars do not exist at a terminal.
void enablecmdbtns() {}
void disablecmdbtns() {}
void update_title_bar(int) {}
void NotifyUser() {}
void drawdockstatus(int) {}
void enable_toolbar_button(int, int) {}
void repaint_variable(int) {}
void wi_setstatwintext(void*, const char*, int, int) {}
void record_rc_value() {}
void set_maxreview(int) {}

// The Command-window hooks dialogs write through are console/dlgwin.cpp's; there is no window
// text to replace, and Return is a pressed Enter.
void edit_enter() { pk(13); }
void replace_text_command_window(const char*, int) {}
short len_command_text() { return 0; }
void show_command_window(int) {}
void select_command_window(int, int) {}
int alloc_dmp_ibuf(long*) { return 0; }
void qfree_dmp_ibuf() {}
void fe_beep() { std::fputc('\a', stderr); }
void setlinegap(int gap) { nexum_linegap = gap; }
int getlinegap() { return nexum_linegap; }
// No editors at a terminal or in a batch run.
int CloseAllDoFileEditors() { return 0; }
