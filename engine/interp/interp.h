// engine/interp/interp.h: the command interpreter's interface to the rest of the engine.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/interp/interp_state.h"

// ---- start-up and the main loop ------------------------------------------------
// The engine's entry, called by the front end's main(); returns the process exit status.
int nexum_main(int argc, char** argv);
// Shuts down the stages that were reached and exits the process with status rc.
[[noreturn]] void sexit(int rc);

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
int getreq(int fromprog, int promptmode);
int doreq();
int selreq();
int cmdcmp(const char* typed, const char* full, int minlen);
int cmdcmp_lc(const char* typed, const char* full, int minlen);
const char* findbuiltin(const char* word);
const char* findbyablebuiltin(const char* word);
void cmdinit();
// Answer of a built-in word whose implementation has not landed: prints
// "<word>: not yet implemented" at the error level and returns 199.
int not_yet_implemented(const char* word);

// ---- memory manager -----------------------------------------------------------------------------
// Start-up allocation of the per-variable tables and of the data area of totalmemory bytes.
int news_alloc();
int alloc_fixed_u();
int alloc_data_area(uint64_t bytes);   // 0, or 3, 4, 5, 9 (see the start-up codes)
void free_data_area();
char* adv0mod16(char* p);   // rounded up to a multiple of 16
char* dec0mod16(char* p);   // rounded down to a multiple of 16
extern uint64_t cur_fixed;   // bytes of the fixed per-variable and system tables
extern uint64_t cur_matmem;  // bytes reserved for the matsize work area
extern int matsize;          // largest matrix dimension (set matsize)
extern int adosize;          // set adosize
// Bytes held by the named-object store: allocated capacity and payload sizes.
void dmmemory(uint64_t* capacity_total, uint64_t* size_total);

// ---- stored results ---------------------------------------------------------------------------
// Clears the r() results and sets the old numbered results usresult[0..20] to missing.
void killus();
extern double usresult[21];
// Stores the r() scalar name.
int retval_set_scalar(const char* name, double value);

// ---- named-object store ----------------------------------------------------------------

// ---- macros ---------------------------------------------------------------------------------
// Expands the macros of the request line in `console` in place; returns a return code.
int macexp();
// Replaces the macro's value, creating it; an empty value removes the macro. 0 or 950.
int macresave(const char* name, const char* value);

// ---- programs, do-files, blocks and loops -----------------------------------------------

// ---- settings (set, query, c()) -------------------------------------------------------------
extern unsigned char nexum_dpc;   // set dp comma: the decimal point is shown as a comma

// ---- front-end services (implemented by console/) -----------------------------------------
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
// Reads one line of console input into buf (capacity cap); returns 0, or 1 at end of input.
int readcons(char* buf, int cap, int promptmode);
// A message box; in the console front end it goes to standard error.
void bigalert(const char* text);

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

