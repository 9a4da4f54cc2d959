// engine/interp/console_input.h: console line input: the keyboard ring, the review ring and the line editor.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/interp/interp_state.h"

// Key codes of the ring above the character range.
constexpr int key_break = 300;   // Break while waiting for a key
// Puts one key (bits 0-7 the character, bits 8 and up the virtual key code) into the ring;
// a full ring drops it with a beep.
void pk(uint32_t code);
// Puts each character of text into the ring (sets morebtnpush while a -more- waits).
void pktype(const char* text);
// True when the keyboard ring holds keys.
bool keys_waiting();
// Takes one key, waiting for the front end when the ring is empty.
int gk();
// Waits for one key at a -more- prompt; 300 means Break.
int keywait();
// gk with the control keys translated for the line editor.
int getvkey();
// While one lives, a Break at the keyboard's prompt ends the line being read (readcons gives -1
// with the Break still set) instead of being dropped: what the user is typing there (a block, the
// observations of input, a Lumo statement) is abandoned. With on false a Break is dropped again,
// at a prompt where nothing is under way, even inside a block typed at the console.
class break_ends_entry {
public:
    explicit break_ends_entry(bool on = true) : saved_(block_entry) { block_entry = on ? saved_ + 1 : 0; }
    ~break_ends_entry() { block_entry = saved_; }
    break_ends_entry(const break_ends_entry&) = delete;
    break_ends_entry& operator=(const break_ends_entry&) = delete;

private:
    int saved_;
};
// The last line asked for was ended by a Break at the keyboard's prompt, which ended the prompt's
// line as well.
bool break_ended_line();
// Reads one logical line into `console` (at most maxlen - 1 characters); returns its length,
// or -1 at the end of input.
int readcons(int maxlen, int fromdo, int passunknown, int nlfirst);
int getcons(int maxlen, int fromdo, int nlfirst);
void prompt(int nlfirst);
// Executes a # directive; 0 when the line was consumed, 1 when it goes to the caller.
int setstr(char* line, int dodirectives, int passunknown);
// The next line read from the keyboard that is exactly `line` is echoed as `shown` and kept out of
// the review ring and the Review window: a command the front end made up to run something the user
// cannot name (an editor's text run through a temporary file). With `reviewed` the line itself
// is kept there as typed. One at a time; a later call replaces it, an empty line clears it; a
// line that differs leaves it waiting.
void console_show_as(const char* line, const char* shown, bool reviewed = false);
// Once the next line read from the keyboard that is exactly `line` has run, `done` gets its
// return code, back at the prompt. One at a time; a later call replaces it.
void console_after_line(const char* line, std::function<void(int rc)> done);
// Appends a line to the review ring (and to the front end's Review window).
void rollin(const char* line, int expectrc);
// The (k+1)-th most recent review line into `console`, or into buf of size bytes.
void rollout(int k);
void rolloutb(int k, char* buf, int size);
int cs_rinit();
void loadfbuf(char* dst, int code);
char* strip(char* s);
void makeabeep();
// Shows text in the Command window and handles pending events; a final carriage return submits it.
void MyEnterCommand(const char* text);
int bumpf(int i);
int bumpb(int i);
int findsol(int i);
void cs_init(char* buffer, int size);
void mv_cs_rgt(char c);
void silently_mv_cs_rgt(char c);
// Sets up the review ring and empties `console`; 0, or 1 when memory is short.
int alloc_console(long* size);
void qfree_console();
int alloc_keyio(long* size);
void qfree_keyio();
