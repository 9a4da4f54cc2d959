// engine/interp/interp.h: the command interpreter's interface to the rest of the engine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/interp/interp_state.h"

// ---- start-up and the main loop ------------------------------------------------
// The engine's entry, called by the front end's main(); returns the process exit status.
int nexum_main(int argc, char** argv);
// Shuts down the stages that were reached and exits the process with status rc.
[[noreturn]] void sexit(int rc);
// Options of the command line, read by procopt.
struct startup_options {
    unsigned char show_notes = 1;   // banner and start-up notes; cleared by -q
    int batch_opt = 0;              // -b, -e, -s
    int markup_log = 0;             // -s: the batch log is a VEML log
    int update_opt = 0;             // -u
    unsigned char batch_exit = 0;   // batch mode ends without the completion alert
};
// Start-up: -1 failed (messages shown), 0 ready, 1 a first command waits in `console`.
int sinit0(int argc, char** argv);
// One option without its dash: 0 taken, else the usage is to be shown.
int procopt(const char* opt, startup_options* o);
int syndiag();   // the usage text on standard output; -1
int sinit(const startup_options* o);
// The first command from the arguments from `first` on; a file name first gets its command.
void build_first_command(int argc, char** argv, int first, char* out, size_t cap);
// Start-up error lines: up to four are kept and shown together; null shows them.
void initerr(const char* line);
int sys0err(int n);   // 1 "Initialization failure.", 2 "Allocation failure."; -1
void wrterm(const char* text);
void lclwr(const char* text);
void note(int* counter, const char* text);
int suffixdn(char* path);
int is_nexum_dir(const char* dir);
int get_nexum_dir();   // 0 found, 1 no installation directory, 2 marker missing
char* defaultado(char* buf);
void setadir(char* dest, const char* dir, const char* sub);
void setplusdir(char* dest, const char* olddir, const char* newdir);
int setsysdirs();
int initkeys();
// The batch log's name (into name, fnlen bytes) and batchfn from the first command; 1 if empty.
int getfn(char* name, const char* command, int markup);
// Opens the batch log in the current directory and attaches it to the Results context; 0 or 1.
int inibatch(const char* command, int markup);
void runsysprofile(int flag);
void runprofile(int flag);
void perform_execl();
int perform_update();

// ---- command-line tokenizer ------------------------------------------------------
struct tok_position {
    char* cur;   // c_ptr
    char* last;  // lc_ptr
};
struct tokenizer_state {
    char* cur;
    char* last;
    unsigned char ugetflg;
    unsigned char ugotflg;
    char tok[504];
};
extern const char prsestd[];
extern const char prseopt[];
extern const char prsenum[];
extern const char prsevar[];
extern const char prsestd2[];
extern const char prsefv[];
extern const char prsefvtl[];
extern const char prsestdnp[];
extern const char prsedlgnum[];
extern const char prsefls[];
extern const char prseclsvar[];
extern const char prseclsvnoc[];
extern const char prsestdot[];

void settok(char* text);
char* gettok(const char* delims);
char* gettoklong(char* buf, const char* delims, unsigned char bind);
void ungettok();
char* pushtok(const char* text);
void stattok(tok_position* pos);
void resettok(const tok_position* pos);
void borrow_gettok(tokenizer_state* st);
void return_gettok(const tokenizer_state* st);
// Borrows the tokenizer for another text and gives it back on every return.
struct tok_borrow {
    tokenizer_state saved;
    tok_borrow() { borrow_gettok(&saved); }
    ~tok_borrow() { return_gettok(&saved); }
    tok_borrow(const tok_borrow&) = delete;
    tok_borrow& operator=(const tok_borrow&) = delete;
};
char* wheretok();
char* lwheretok();
char gettok_next_char();
char* peektok_chr();
void trimtok(char c);
void trimtokwhite();
char* pcompoundquotes(char* p, int* depth_out);
char* psimplequotes(char* p, unsigned char* open_out);
char* pbrackets(char* p, unsigned char* open_out);
int parse_quoted_string(char* text, char** start, char** end, char** rest);
int gettokfn(char* dest);
int gtokis(char c);

// Looks for a relative file name in the current directory and along the search path and,
// when found, replaces the name (a buffer of 504 bytes) by the path found; 1 when found.
int srchfile(char* name, int flag);

// ---- request loop and dispatch ------------------------------------------------------
// Reads the next request into `console` and points the tokenizer at it; 0 when a line is
// ready, 1 at the end of input (program ended, do-file ended or interrupted, no more input).
int getreq(int fromprog, int promptmode);
// Executes the request in `console`; returns 0 when it ended the current input (exit),
// else 1. The return code is left in `globalrc`.
int doreq();
// Prints the return-code line (and the rmsg timing) of the request that started at t0
// (milliseconds of the clock, or a negative value when no start time was taken).
void present(double t0);
// Whether the current line, looking through capture/noisily/quietly, is a while,
// forvalues or foreach line. The tokenizer is left where it was.
int is_while();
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
// Answer of a built-in word whose implementation has not landed: prints
// "<word>: not yet implemented" at the error level and returns 199.
int not_yet_implemented(const char* word);

// ---- ado-file search and autoload ------------------------------------------------------
// Loads and runs `cmd`.suffix from the ado path; with check, verifies that it defined the
// program `cmd`. Returns 0 or a return code (199 when nothing could be loaded).
int autoload(const char* suffix, int check);
// Finds the name along the ado-path entries themselves (no letter subfolders); the name (504
// bytes) becomes the path found. 1 when found.
int srchadofile(char* name);

// ---- console line input ---------------------------------------------------------------------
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
// Reads one logical line into `console` (at most maxlen - 1 characters); returns its length,
// or -1 at the end of input.
int readcons(int maxlen, int fromdo, int passunknown, int nlfirst);
int getcons(int maxlen, int fromdo, int nlfirst);
void prompt(int nlfirst);
// Executes a # directive; 0 when the line was consumed, 1 when it goes to the caller.
int setstr(char* line, int dodirectives, int passunknown);
// Appends a line to the review ring (and to the front end's Review window).
void rollin(const char* line, int expectrc);
// The (k+1)-th most recent review line into `console`, or into buf of size bytes.
void rollout(int k);
void rolloutb(int k, char* buf, int size);
int cs_rinit();
void loadfbuf(char* dst, int code);
char* strip(char* s);
void makeabeep();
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

// ---- memory manager -----------------------------------------------------------------------------
// Start-up allocation: the store, the fixed per-variable tables and the data area of
// totalmemory bytes, retried once at the default amounts (with the start-up error lines).
int news_alloc();
int news_alloc_u();
// The fixed blocks: 0, or 1 with nothing left allocated. alloc_fixed_u frees earlier ones first.
int alloc_fixed();
int alloc_fixed_u();
void qfree_fixed();
// A fixed block (one byte when size is 0) recorded in the tracking table `mtr`; null on failure.
void* allocfixed(size_t size, const char* name);
void set_cur_fixed();
void report_allocfixed();   // the tracking table, for the debug command
// The data area: 0, or 3 (too small), 4 (too many records), 5 (refused), 6 (matsize), 9.
int alloc_data_area(uint64_t bytes);
void free_data_area();
// Checks that matsize n fits by allocating its reservation once; 0, or 1 with nothing changed.
int setmatsize(int n);
// Resizes the data area keeping the named objects; the dataset is gone afterwards.
// 0, 3 (below 102400 bytes), 5 (refused; the old size is back), 7 (no temporary file),
// 8 (the temporary file could not be written).
int news_realloc(uint64_t bytes);
int save_memory(char* name);          // name: fnlen bytes
void restore_memory(const char* name);
void get_dflt_mem_pref();
void get_user_mem_pref();             // the defaults, then the mem_bk_w preferences
void trouble_at_startup_msg();
char* adv0mod16(char* p);   // rounded up to a multiple of 16
char* dec0mod16(char* p);   // rounded down to a multiple of 16
// Memory and dataset-size settings (set memory, matsize, maxobs, old_maxvar).
int set_memory();
int setmat();
int set_oldmaxvarobs(const char* word);
int nexum_is_free();        // 0 when the data area may be resized, else 4 after its message
int lumo_is_free();
int resetmemory(uint64_t bytes);
int setsiz(int vars, int obs, int width);
// Bytes held by the named-object store: allocated capacity and payload sizes.
void dmmemory(uint64_t* capacity_total, uint64_t* size_total);

// ---- stored results ---------------------------------------------------------------------------
// Clears the r() results and sets the old numbered results usresult[0..20] to missing.
void killus();
extern double usresult[21];

// ---- named-object store ----------------------------------------------------------------
// A block is addressed by its payload address; the header sits just before it. The header
// image (104 bytes) is also the record header of the store file.
struct dm_block {
    dm_block* hash_prev;   // previous block in its hash chain, null at the head
    dm_block* hash_next;
    dm_block* type_prev;   // previous block in its type list, null at the head
    dm_block* type_next;
    uint64_t capacity;     // bytes allocated for the payload
    uint64_t size;         // bytes of the payload in use
    int32_t hash_slot;     // dmhash(name), 0-1008
    int32_t length;        // caller-defined (macros: text length plus one)
    int32_t tag;           // caller-defined kind code, -1 unless set
    int32_t type;          // 0-4494
    char name[33];         // at most 32 characters
    uint8_t hits;          // counted look-ups since it last moved to the front of its chain
    uint8_t pad_[2];
    uint32_t hfull;        // full 32-bit hash of name (padding in the store file)
};
constexpr int dm_nchains = 1009;
constexpr int dm_ntypes = 4495;    // type numbers 0-4494
constexpr int dm_endtype = 4496;   // marks the end of a store file

void dminit();
int dmhash(const char* name);
// Makes a block with an uninitialised payload of size bytes at the heads of its chain and
// type list; does not look for an existing (name, type). Null after memerr's message.
void* dmadd(const char* name, int type, int length, size_t size);
void* dmadd2(const char* name, int type, int length, int tag, size_t size);
void* dmsave(const char* name, int type, int length, const void* src, size_t size);
void* dmsave2(const char* name, int type, int length, int tag, const void* src, size_t size);
// Gives (name, type) a payload of size bytes, keeping the old block and its contents when
// its capacity is close enough; else replaces it. Null after memerr's message.
void* dmreadd(const char* name, int type, int length, int tag, size_t size);
// Finds (name, type); stores the block's length through length when not null. Counts the hit.
void* dmfind(const char* name, int type, int* length);
void* dmfind0(const char* name, int type);
void* dmfindany(const char* name);
void* dmnamenext(void* block, int type);
void* dmuse(const char* name, int type, int* length, void* dest, long n);
// Iteration: type -1 walks all types in ascending order (out = type), a type >= 0 only that
// type (out = length). Fetch the successor before removing the block returned.
void* dmnext(void* block, char* namebuf, int type, int* out);
void* dmnext_u(int type, char* namebuf, int* out);
void dmrename(void* block, const char* newname);
void dmretype(void* block, int newtype);
void dmretypeall(int from, int to);
void dmrm(void* block);
void dmzap(int type);
void* dmcp(const char* name, int type, const char* srcname, int srctype, int dropflag);
void dmmemory(uint64_t* capacity_total, uint64_t* size_total);
void dmshutdown();
// The store file: 0, or 1 when a write failed (dmwrite); 0, 1 (unreadable) or 2 (some
// block could not be made) (dmread).
int dmwrite(int fd);
int dmread(int fd);
// Creates a new store file in a per-process folder of mode 0700 under NEXUMTMP, TMPDIR or
// /tmp, opened O_EXCL with mode 0600; its path goes to namebuf. Returns the descriptor or -1.
int dmcreatefile(char* namebuf, size_t cap);
int memerr(const char* name, int type);
int dmdebug();
void dmdebugqueue();
void dmdebugtype();
int dmdebuglist();
int dmdebugpos(void* block);
dm_block* dm_header(void* payload);
// The matrix layer's answer for the map: true when the block is a matrix; rows and columns out.
bool matdebug(void* block, int* rows, int* cols);
void* dm_payload(dm_block* b);

// ---- macros ---------------------------------------------------------------------------------
// Keys: a name beginning with "_" is a local of the current level (type typelmac), any
// other name a global (type 2). An empty value is never stored: it removes the macro.
int macsave(const char* key, const char* value);      // 0 or 950
int macsave0(const char* key);                        // stores the empty value
int macresave(const char* key, const char* value);    // replaces; 0 or 950
int macresave_c(const char* key, const char* value);  // the caller's level; 198 at the top
int macresaveq(const char* key, const char* value);   // stores `"value"'
void macerase(const char* key);
char* macfind(const char* key, int* length);          // length counts the NUL; 0 if absent
char* macptr(const char* key);
void macload(const char* found, int length, char* dest);
void macuse(const char* key, char* dest);             // empty when undefined
void macuseshort(const char* key, char* dest, int size);
// Adds (op '+') or subtracts (op '-') 1; dest receives the value after (mode 1) or before
// (mode -1) when not null. 0, 111 (undefined, message printed), 109 or 950.
int macincr(const char* key, int op, char* dest, int mode);
// Walks the globals, then the current level's locals; the key goes to namebuf (33 bytes).
void* macnext(void* prev, char* namebuf);
// "%18.0g" text of a number without blanks, the period as decimal point.
void macnumtext(double v, char* out, size_t cap);
// Expands the macros of the request line in `console` in place and points the tokenizer
// at it; returns 0, or 920 after its message.
int macexp();
// For the data-loading commands: drops the dataset in memory when the rest of the line
// holds the option clear; the tokenizer is left where it was.
void optionallyclear();
// Evaluates the expression text to a value text for macros: a string result unchanged, a
// number as macnumtext. isstring tells which. Returns 0 or the return code after its message.
int macro_evalexp(const char* text, char* out, size_t cap, int* isstring);

// Scratch text stack: buffers in strict stack order; exhaustion prints
// "unexpectedly out of memory" and gives null (callers return 9710).
int alloc_allocchar(size_t* out_size);
void qfree_allocchar();
char* allocchar(size_t size);
char* allocmacro();
void freechar(char* p);

// Macro commands (handlers) and their workers.
int macgen(int kind);            // 0 macro define, 1 local, 2 global, 7 c_local
int macgen_u(int kind, char* buf);
int macro();
int maclist();
int macdrop();
int macshift();
int macshiftu(int count);
int verifylist();
int prmacro(const char* key, const char* value);
int nxgettok();
int nxgettok_macname(char* key);
int nxargs();
int nxargs_u(char* buf);
int tmpvcmd(int names);          // 1 tempvar/tempname, 0 tempfile
int getmacroname(char* key);
int getqstr(char* dest);
int qedsave(const char* key, char c);

// Temporary names "__" + six base-36 digits of tmpvctr.
char* mktmpvn(char* out);                 // out: 9 bytes or more
int istmpvn(const char* name, int since); // made since the counter value `since`
void killtemporaries(int since, int type);
void rmtmpdyn(int since, int rclass);
// Drops the temporary variables made since the counter value `since`; a return code.
int rmtmpvn(int since);

// Extended macro functions (the colon form): writes the value into buf (macrolen bytes)
// reading the function from the tokenizer; returns 0 or a return code after its message.
int macexfcn(char* buf);
// The list functions of macexfcn ("list" already read); 0 or a return code after its message.
int maclistfcn(char* buf);
// The properties text of the program name, or null when no such program is defined.
const char* pgmproperties(const char* name);

// ---- the by prefix --------------------------------------------------------------------------------
// Parses "varlist [(varlist)] [, sort rc0] :" and checks (or, with sort, makes) the sort
// order; sets the grouping variables and leaves the tokenizer after the colon.
int parseby(int sortdflt, int* rc0);
// Runs the command in `cmd` once per group: a by-able built-in, a onecall program, a recall program.
int byxeq_bi(int rc0);
int byxeq_ado1(int rc0);
int byxeq_ado2(int code, int rc0);
// 1 when observations a and b (b within the data) are equal on the n variables of list.
int cmp(int a, int b, const int16_t* list, int n);
// The group header of observation j: a rule, then "-> " and name = value of each grouping variable.
void dsplhdr(int j);
// Program prolog: takes the environment the prefix prepared (locals _byvars, _byrc0, _byindex).
void set_by_env();
double by_fcn();
double by_lastcall();
double by_call();
double by_fromto(int first);
// The byable code of a program (0 none, 1 onecall, 2 recall), 9 when there is no such program.
int byability(const char* name);
// sortpreserve: saves the sort order before a program runs (local _sortindex) and restores it
// after (restore 1) or just discards the saved order (restore 0).
int sort_preserve();
int sort_restore(int restore);
int ll_sort_preserve(const char* name, char* idxname);
int ll_sort_restore(const char* name, int restore);
int ll_sort_restore_u(const char* name);
// The rest of the innermost foreach list.
void foreachrest(char* buf);
// A c() value as text: numbers by %18.0g, trimmed; cut to size-1 characters ending in ".."
// unless size is macrolen.
void cfcnstr(const char* name, char* buf, int size);
// Looks up a c() value: 0 unknown name, 1 a number in *v, 2 a string in *s (valid until the
// next lookup).
int cfcn(const char* name, char** s, double* v);
int jseed();                       // a fresh seed of the graph jitter generator
// The : set and : log extended macro functions, read from the tokenizer after their word;
// the value goes into buf (macrolen bytes); 0 or a return code after its message.
int macsetfcn(char* buf);
int maclogfcn(char* buf);

// ---- programs, do-files, blocks and loops -----------------------------------------------
// The body of a type-7 store block named by the program; then (nlines + 1) int32 offsets from
// the record's start (the last is the end of the text), then the lines, each an indentation
// byte, the text with blanks reduced and a NUL.
struct program_record {
    int32_t ldstamp;        // sysldtime at definition: 0 unless defined by an autoload
    int32_t lastuse;        // sysclock at definition and at every start
    uint8_t running;
    uint8_t sortpreserve;
    uint8_t clspgm;         // defined while a class definition was read
    uint8_t pclass;         // 0 nclass, 1 rclass, 2 sclass, 3 eclass
    uint8_t byable;         // 0 no, 1 onecall, 2 recall, 3 recall with noheader
    uint8_t loop;           // a temporary loop program
    int16_t version;        // vernum at definition
    char owner[33];         // the defining ado-file or class, empty for a main program
    char props[83];         // properties() text
    int32_t nlines;
};
// Line i (from 0) of the program and its indentation.
const char* pgm_line(const program_record* r, int i, int* indent);
// "owner.name" or "name" into out (80 bytes).
char* pgm_fullname(const program_record* r, const char* name, char* out);
// kind 1 programs (2 plug-ins, 3 both): the one owned by owner, else the last without owner.
program_record* pgmfind(const char* name, const char* owner, int kind);
// Byable code of the program name in the current owner context; 9 when there is none.
int byability(const char* name);
// Reads and stores a definition from the console or the do-file; with first (brace mode) that
// line starts the body and reading stops where its braces close. 0 or a return code.
int pgmdefine(const char* name, int pclass, int byable, int sortpreserve, const char* props, const char* first);
// Drops the main program name and all it owns; 1 when dropped, 0 missing or running.
int pgmkill(const char* name);
// Drops every autoloaded main program that is not running.
void discardal();
// Count of "{" minus "}" outside quotes.
int bracecount(const char* text);
// Runs the stored program named `cmd` with the rest of the tokenizer's line as its
// arguments (the by prefix and the dispatcher come here); its return code.
int runpgm();
// Program trace: a line of a stored program (expanded 1 after macro expansion).
void tracepgm(int expanded);
// The begin (end 0) or end divider of a level; name null for a do-file.
void tracepgmdiv(int end, const char* owner, const char* name);

// ---- settings (set, query, c()) -------------------------------------------------------------
extern unsigned char nexum_dpc;   // set dp comma: the decimal point is shown as a comma

// ---- front-end services (implemented by console/) -----------------------------------------
// The front end's own saved settings (notify user, play sound, line ends, the proxy): read
// after the preferences store opens, saved before it is written at exit.
void fe_load_prefs();
void fe_save_prefs();
// Lets the front end process pending events, at most every poll_time ms; resets poll_counter.
void search_event();
// Runs the front end's event loop at once unless disable_poll is set.
void search_event_now();
// File names and the working directory as the front end sees them (names are buffers of
// at least 504 bytes). nexum2applefn converts a name as written into an operating-system path.
void nexum2applefn(const char* name, char* path);
int macopen(const char* name, int oflags);
int macopen3(const char* name, int oflags, unsigned mode);
int apple_erase(const char* name);         // 0 when the file was removed
int set_apple_cd(const char* dir);         // 0 on success; expands a leading '~'
void get_apple_cd(char* buf);              // the working directory
void drawstatus();                         // shows the working directory again
void update_datafile_name(const char* name);
// A message box; in the console front end it goes to standard error.
void bigalert(const char* text);
void enablecmdbtns();
void disablecmdbtns();
void update_title_bar(int force);
void NotifyUser();
void repaint_variable(int force);
void record_rc_value();
void rollin_review(const char* line, int expectrc);
// Waits until the user has typed something and puts it into the keyboard ring; false when
// no more input will ever come (end of standard input).
bool console_fill_ring();
// True when a person at a terminal can answer key waits; without one, key waits answer at once.
bool console_has_keyboard();
// Capacity of the buffers of the folder look-ups below.
constexpr int nexum_dir_len = 1024;
// The installation directory (the one holding the marker file isnexum.100), with a trailing
// "/"; 0, or 1 when there is none.
int mac_get_nexum_dir(char* buf);
// The user's own folder for the program (made when missing), without a trailing "/"; 0 or 1.
int mac_get_sysdir(char* buf);

// ---- do-file reader -------------------------------------------------------------------------
// Reads one logical line of the do-file into out; sets *eof and returns 0 at its end.
int rddofile(char* out, dofile_reader* r, int maxlen, int delim, unsigned char* eof);
// Opens a do-file for reading; null with *rc set (message already shown) on failure.
dofile_reader* dofopen(const char* path, int* rc);
int getdofc(dofile_reader* r);     // next byte 0-255, -1 at the end or on a read error
int getdofcm(dofile_reader* r);    // as getdofc, CR LF and a lone CR come back as LF
void ungetdofc(dofile_reader* r, int c);
void dofclos(dofile_reader* r);
// Stores the argument text as local 0 and its arguments as locals 1, 2, ...
int saveargs(const char* text);
extern int nexum_level;            // nesting depth of do-files and programs, 0 at the keyboard

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int nxargs();                           // args
int byprefix(int variant);              // by (0), bysort (1)
int breakon(int variant);               // break (1), nobreak (0)
int cbeep();                            // beep
int typecmd();                          // cat, type
int capture();                          // capture
int macgen(int variant);                // c_local (7), global (2), local (1)
int continuecmd();                      // continue
int creturn();                          // creturn
int debug();                            // debug
int discard();                          // discard
int dbcmd(const char* word);            // do_dlg, labeldefine_dlg, log_dlg, notes_dlg, odbcload_dlg, save_dlg, search_dlg, use_dlg
int godo(int variant);                  // do (0), include (4), run (1)
int elsecmd();                          // else
int errcmd();                           // error
int goexit();                           // exit
int forvals();                          // forvalues
int foreach();                          // foreach
int nxgettok();                         // gettoken
int haver_cmd();                        // haver
int ifcmd(int variant);                 // if (0), while (1)
int inviewer();                         // inviewer
int macro();                            // macro
int more();                             // more
int quietly(int variant);               // noisily (0), quietly (1)
int prefcmd();                          // pref
int plugin();                           // plugin
int pgm();                              // program
int nx_push();                          // push
int query();                            // query
int set();                              // set
int tmpvcmd(int variant);               // tempvar (1), tempname (1), tempfile (0)
int nxintvtimer();                      // timer
int apple_touch();                      // touch
int unabcmd();                          // unabcmd
int vercmd();                           // version
int verscmd();                          // which
int window_cmd();                       // window
int opbrace();                          // {

// ---- directory listing ------------------------------------------------------------------------
struct dir_listing {
    void* dir;          // the system's directory handle
    int pathlen;        // length of path
    unsigned char open; // the listing is open
    char path[499];     // the folder, absolute, without a trailing "/" (unless it is "/")
};
struct dir_entry {
    char name[500];
    int kind;           // 1 regular file, 2 directory, 3 anything else
};
// 0 on success, 1 when the path is too long or cannot be opened. Empty or null path: ".".
int nx_dir_open(dir_listing* dl, const char* path);
// The next entry of kind (1 file, 2 directory, -1 any), "." and ".." skipped; 1 at the end.
int nx_dir_next(dir_listing* dl, int kind, dir_entry* ent);
void nx_dir_close(dir_listing* dl);


// ---- shell escape ------------------------------------------------------------------------------
// Runs the command line with the user's shell, its output shown as plain text.
// 0, 1 after a Break, 704 for an empty line, 702 cannot start, 703 no pipe or /dev/null.
int nishell(const char* cmdline);
// The shell: global macro S_SHELL, else $SHELL, else /bin/sh (buf holds 5000 characters).
void getsh(char* buf);
void set_nonblock(int fd);
int nbread(int fd, char* buf, int size);
// Starts a program detached: 0, 1004 over 99 words, 702 cannot start, 9763 wait failed.
int newwinexec(const char* cmdline);

// ---- secrets in echoes --------------------------------------------------------------------------
// When line sets the proxy password, out receives the line with the value masked and the
// result is true; the echo, the review history and logs show out instead of the line.
bool redact_secrets(const char* line, std::string& out);

// ---- timers, time of day and profiler ----------------------------------------------------------
struct time_stamp {
    int32_t hour;          // local hour 0-23; 0 without the calendar part
    int32_t minute;        // calendar part only
    int32_t second;        // calendar part only
    int32_t seconds;       // since 1 January 1970, 00:00 UTC
    int32_t milliseconds;  // 0-999 within that second
    int32_t month;         // 1-12, calendar part only
    int32_t day;           // 1-31, calendar part only
    int32_t year;          // calendar part only
};
// Fills seconds and milliseconds; with calendar also the local date and time of day, without
// it sets hour to 0 and leaves the other calendar fields alone.
void gettime(time_stamp* ts, int calendar);
// Elapsed time as whole seconds (*secs) and the remaining hundredths (*hund).
void timediff(const time_stamp* start, const time_stamp* end, long* secs, long* hund);
double timediff_sec(const time_stamp* start, const time_stamp* end);
// The interval timers 1-100; numbers outside are ignored (the command refuses them first).
void nxintvtimer_clear(int n);   // -1: all
void nxintvtimer_on(int n);
void nxintvtimer_off(int n);
void nxintvtimer_report(int n, double* seconds, double* count);   // missing outside 1-100
// Charges seconds to a program in the profiling object; 0 or a return code.
int profiler_addtime(const char* clsname, const char* pgmname, int count, double seconds);
extern time_stamp preupdatetime;   // taken after the profile do-files ran
