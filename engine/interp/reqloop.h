// engine/interp/reqloop.h: the request loop and the dispatch of built-in commands.
#pragma once
#include <cstdint>
#include <string>

// Reads the next request into `console` and points the tokenizer at it; 0 when a line is
// ready, 1 at the end of input (program ended, do-file ended or interrupted, no more input).
int getreq(int fromprog, int promptmode);
// Executes the request in `console`; returns 0 when it ended the current input (exit),
// else 1. The return code is left in `globalrc`.
int doreq();
// doreq for the line getreq has just read, console untouched since (a block's next line): the
// line's plan is known to hold for it without comparing the texts again.
int doreq_read();
// Prints the return-code line (and the rmsg timing) of the request that started at t0
// (milliseconds of the clock, or a negative value when no start time was taken).
void present(double t0);
// Whether the current line, looking through capture/noisily/quietly, is a while,
// forvalues or foreach line. The tokenizer is left where it was.
int is_while();
// Just past the capture/noisily/quietly prefixes (each may be followed by ":") at the head of
// line; line itself when there is none. The tokenizer is left where it was.
char* past_output_prefixes(char* line);
// Hash of a line: h = h*31 + byte over the bytes, modulo 1,997,333,137.
uint32_t cmdhash(const char* text);
// Sets `cmd` from the next token (prsestd), keeping at most 32 characters.
void setcmd();
// Dispatches the command word in `cmd`; returns its return code.
int selreq();
// 1 when typed is a prefix of full at least minlen long (bytes compared exactly).
int cmdcmp(const char* typed, const char* full, int minlen);
// cmdcmp with A-Z folded to lower case on both sides.
int cmdcmp_lc(const char* typed, const char* full, int minlen);
// The full built-in word that word abbreviates (same rules as the dispatcher), or null.
const char* findbuiltin(const char* word);
// The full word of a built-in command that may follow `by`, or null.
const char* findbyablebuiltin(const char* word);
// Resets the per-command state before a handler is run from outside the request loop.
void cmdinit();
void cmdinit_plus_byvar();
// Per-command parse state kept across a nested command (class autoloads, dialog creation).
struct command_state {
    int i_nvar;
    unsigned char wprogtype;
    unsigned char vable, oable, ifable;
    unsigned char parinfo0;
    unsigned char wgtable, uable, wable, byable, opable, v_or_o_req, lvxtra, allowskip, vexists,
        wgtallowt;
    int dynmattype;
    unsigned char c_outlev;
    int byvar;
};
void save_cmd_state(command_state* st);
void restore_cmd_state(const command_state* st);
// Turns Break processing on (1) or off (0); returns whether it was on.
int setbreak(int on);
// Submits a command as if typed (through the keyboard ring); with echo 0 the line is silent.
void nx_exec_cmd(const char* text, int echo);
// Runs one command at once; 0 (nothing run) while the engine is busy, else 1. The command's
// return code goes to *rc when rc is not null.
int nx_exec_cmd_blocking(const char* text, int* rc, int echo);
// The window command's stop box for a dialog PROGRAM: a kind word and up to four texts shown as
// one alert (window: the dialog's, may be null). 0 note shown or Yes, 1 stop shown or No, any
// other value when no box could be shown (no kind word, an unknown word, batch mode).
int nx_dialog_stopbox(const char* text, void* window);
// Answer of a built-in word whose implementation has not landed: prints
// "<word>: not yet implemented" at the error level and returns 199.
int not_yet_implemented(const char* word);

// Built-in command handlers: called by the dispatcher with the tokenizer after the
// command word; each reads the rest of the line itself and returns a return code.
// The comment names the words it serves.
int breakon(int variant);               // break (1), nobreak (0)
int capture();                          // capture
int quietly(int variant);               // noisily (0), quietly (1)

// ---- secrets in echoes ------------------------------------------------------------
// When line sets the proxy password, out receives the line with the value masked and the
// result is true; the echo, the review history and logs show out instead of the line.
bool redact_secrets(const char* line, std::string& out);
