// engine/interp/interp_state.h: all global state of the command interpreter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/poll.h"

constexpr int conslen = 165216;     // capacity of the request line
constexpr int macrolen = 165200;    // capacity of a macro value

extern char console[conslen];       // the request line being executed
extern char cmd[33];                // its command word, at most 32 characters
extern char nx_inp_prompt[4];       // the input prompt: ". ", or Lumo's ": " and "> "
extern int globalrc;                // return code of the last request
extern int captrc;                  // return code of the last captured command (_rc)
extern unsigned char procflg;       // 1 executing, 0 while a block is being skipped
extern unsigned char runprog;       // a stored program is running
extern unsigned char exitflg;       // the current do-file/program/block is to end
extern unsigned char gexitflg;      // the application is to shut down
extern int sysclock;                // count of dispatched commands
extern int vernum;                  // version in force times 100
extern unsigned char mvmodern;      // modern treatment of missing values (.a to .z)
extern const double double2p;       // 2 pi

// Break and event polling: engine/base/poll.h.

// Tokenizer.
extern char* c_ptr;
extern char* lc_ptr;
extern unsigned char ugetflg;
extern unsigned char ugotflg;
extern char token[504];

// Batch mode (set at start-up): no keyboard is attached.
extern unsigned char batchmode;

// Request loop.
extern unsigned char mac_expanded;  // the console line was macro-expanded before dispatch
extern unsigned char nexum_busy;    // a request executes (0 while waiting for console input)
extern unsigned char realbusy;      // the main loop is past reading a line
extern unsigned char local_busy;    // nx_exec_cmd_blocking runs a command
extern unsigned char nexum_rmsg;    // set rmsg
extern double rmsgtime;             // seconds of the last request (with rmsg on)
extern unsigned char beepflg;       // set beep: a beep at each input prompt

// Console line input: the keyboard ring, the review ring and the line editor.
struct dofile_reader;
extern uint32_t* keybuf;            // lenkeybuf keys: bits 0-7 character, 8 and up key code
extern int lenkeybuf;
extern int kbhead;                  // where the next key is written
extern int kbtail;                  // the next key to take; empty when kbhead == kbtail
extern int modifier;                // bits 8 and up of the key last taken
extern unsigned char nexum_waiting; // a -more- prompt waits for one key
extern int block_entry;             // what is being typed at the keyboard is read (a block's lines,
                                    // input's observations, a Lumo statement's continuation): a
                                    // Break at the prompt abandons it (break_ends_entry)
extern unsigned char morebtnpush;   // the next key request answers a blank at once
extern char* revbuf;                // review ring, conslen + 1 bytes; byte 1 marks revloc
extern int revloc;
extern unsigned char wassilent;     // the last line came from a silent submission
extern unsigned long silent_mark;   // spout_writes when the last silent line was taken
extern int delimit;                 // do-files: 0 line break ends a command, else semicolon
extern dofile_reader* dofilep;      // the do-file supplying lines, null at the keyboard
extern unsigned char doeof;         // the do-file reader reached its end
extern int doendrc;                 // why it did: 0 end of file, 1004 a line too long, 692 a failed read, 1 a Break
extern long do_stopped_line;        // the outermost do-file's line its last run stopped at with an error, else 0
// Where the last run of a do-file stopped with an error: each do-file of the chain with the line
// it stopped at, the innermost first, the one typed at the prompt (or an editor's) last. Empty
// after a run without an error.
struct do_stop {
    std::string name;   // as the command named it, with its default extension
    std::string path;   // its absolute path, empty when not known
    long line;
};
extern std::vector<do_stop> do_stop_chain;

// Named-object store.
struct dm_block;
extern dm_block** dm_hname;         // hash-chain heads: 1009, or 1009 * 2^k once the store grew
extern size_t dm_hsize;             // number of chain heads in dm_hname
extern dm_block* dm_dtyp[4495];     // type-list heads, newest block first
extern void* sys_pgmloc;            // store block of the running program
extern uint64_t dm_pgm_changes;     // bumped when a program block (type 7) comes, goes or changes
extern uint64_t dm_generation;      // bumped when a look-up by (name, type) may answer otherwise

// Programs and the levels that run them.
extern char sys_pgmname[33];        // name of the running program
extern char sys_pgmclass[33];       // owner context: autoloaded file, running program's owner or name
extern int sys_upline;              // index of the next line of the running program
extern unsigned char sys_is_cls;    // a class member program runs
extern void* cls_loc;               // the member program the class system asks the next program run to take
extern unsigned char program_class; // class of the running program: 0 n, 1 r, 2 s, 3 e
extern unsigned char reading_cls_pgm;   // a class definition is being read
extern int sysldtime;               // load stamp of the autoload in progress, 0 when none
extern int caller_vernum;           // version in force where the current level was called
extern unsigned char not_autoload;  // 0 while an autoloaded file runs
extern int allvl;                   // nesting depth of autoloads in progress

// Blocks and loops.
extern unsigned char syselseflg;    // outcome of the last if at this level (1 true)
extern unsigned char breakallowed;  // inside a loop body, where continue is allowed
extern unsigned char breakdetail;   // 1 after continue, 2 after continue, break
extern int runwhilelevel;           // nesting depth of temporary loop programs
extern int foreachlevel;            // nesting depth of foreach loops

// Macros and temporary names.
extern int typelmac;                // store type of the current level's locals (3361 at the top)
extern int xpand_depth;             // nesting depth of the reference being expanded
extern int skip_len;                // length of inserted text that must not be rescanned
extern unsigned char doold;         // the pre-3.2 pass is still wanted
extern int tmpvctr;                 // counter of temporary names
extern char space_for_macexp[macrolen];   // the name of each long reference
extern char* allocchar_pool;        // the scratch text stack
extern char* allocchar_s;           // its next free byte
extern char* allocchar_t;           // its end

// The by prefix.
// The group a program called under by is told about: index, first and last observation,
// mode (0 not under by, 1 onecall, 2 recall with header, 3 recall without) and last-group flag.
struct by_env {
    int32_t index;
    int32_t first;
    int32_t last;
    unsigned char mode;
    unsigned char lastflag;
};
extern unsigned char nexum_adobycontext;  // a recall program runs under by
extern int nby;                           // number of grouping variables
extern std::vector<int16_t> sysbylist;    // the grouping variables
extern int bylevel;                       // nesting depth of by for programs (at most 100)
extern unsigned char by_is_locked;        // an ado-file is being loaded for the by prefix
extern by_env pbs_msg;                    // prepared by the prefix for the next program call
extern by_env pbs_sys;                    // the running program's copy
extern int sortcounter;                   // saved sort orders of sortpreserve programs

// The interpreter state a level of do, run, include or a program keeps for its caller:
// saved whole when the level opens and put back whole when it ends.
struct dofile_reader;
struct level_state {
    dofile_reader* dofilep;         // the caller's line source
    int delimit;                    // its command delimiter
    int sys_upline;                 // its next program line
    int psvfctr;                    // its preserved-data snapshot
    int trace_l0, trace_l1;         // set tracedepth bounds
    int vernum;                     // version in force
    int caller_vernum;              // the version where the caller itself was called
    unsigned char s_outlev;         // output threshold (quietly)
    unsigned char ls_outlev;        // the threshold that noisily restores
    char pgmname[33];               // the running program
    char pgmclass[33];              // its owner context
    void* pgmloc;                   // its store block
    unsigned char trace_flg;        // set trace
    unsigned char mvmodern;         // extended missing values
    unsigned char runprog;          // a stored program runs
    unsigned char rmsg;             // set rmsg
    unsigned char is_cls;           // a class member program runs
    unsigned char breakallowed;     // inside a loop body
    unsigned char syselseflg;       // outcome of the last if
    unsigned char breakdetail;      // continue pending
    unsigned char program_class;    // class of the running program
    by_env pbs_sys;                 // the program's by group
};
level_state save_level();                   // the current values
void restore_level(const level_state& s);   // puts every field back

// Settings read by other subsystems.
extern unsigned char nexum_di_g;    // set di_g on: the di_g command displays
extern unsigned char nexum_dpc;     // set dp comma: the decimal point is shown as a comma
extern unsigned char byvar;         // a by-able built-in runs under by (1 first group, 2 later)
extern int bynvaronexit;            // -1, or the variable count a by run leaves (drop and generate set it)

// Settings of the set command (defaults are the initial values).
extern int nexum_linewidth;             // set linesize
extern int nexum_pagesize;              // set pagesize
// A set linesize or set pagesize was given: the size of the front end's window no longer decides it.
extern bool nexum_linesize_set;
extern bool nexum_pagesize_set;
extern int nexum_log_default;           // set logtype: 1 text, 2 markup
extern char eolchar;                    // set eolchar: line end of text written
extern unsigned char nexum_notifyuser, nexum_playsnd;
extern unsigned char nexum_revfloat, nexum_varfloat, nexum_revkeyboard, nexum_varkeyboard;
extern int nexum_linegap, scrollbufsize, vlblpos, maxreventries;
extern unsigned char iswindowed_fastscroll;
extern int textsize;
extern unsigned char virtualflg;
extern unsigned char nexum_trace_flg, nexum_trace_sep, nexum_trace_ind, nexum_trace_exp, nexum_trace_num;
extern unsigned char nexum_trace_word, nexum_trace_code, nexum_trace_time;
extern int nexum_trace_l0, nexum_trace_l1;
extern char nexum_trace_hilite[499];
extern int maxiter;
extern int nexum_searchdefault;         // 1 local, 2 net, 3 all
extern unsigned char profiling_flg, bmatflg, rssmatflg, nexum_dlgcert, entertainflg;
extern unsigned char nexum_debug, nexum_guixeqcmd, logthehelp, update_override, plotispl;

// ---- memory manager ---------------------------------------------------------------------------
extern uint64_t cur_fixed;          // bytes of all tracked fixed blocks
extern uint64_t cur_matmem;         // bytes of the matsize reservation: matsize * (matsize + 11) * 8
extern int matsize;                 // largest matrix dimension (set matsize)
extern int adosize;                 // set adosize
extern uint64_t orig_totalmemory;   // the amounts asked for at start-up
extern int orig_maxmaxvar;
extern int orig_matsize;
extern unsigned char trouble_at_startup;   // start-up fell back to the default amounts
extern void* memorybase;            // where the matsize test allocation landed (debug memory)
// Tracking table of the fixed blocks (the debug command's memory listing).
constexpr int mtr_ntracks = 20;
struct mtr_entry {
    void* addr;
    size_t size;       // 0 when the allocation failed
    char name[8];      // at most 7 characters
};
struct mtr_table {
    int n;
    mtr_entry e[mtr_ntracks];
};
extern mtr_table mtr;

// ---- start-up, shutdown and batch mode --------------------------------------------------------
extern int sinit_state;             // last start-up stage reached (1..19); 19 is complete
extern unsigned char batchmodeexit; // batch mode ends without the completion alert
extern unsigned char batchmodecanceled;   // the batch run was ended by a Break
extern unsigned char nokbrd;        // no keyboard: batch and update modes
extern unsigned char bInBackground;
extern unsigned char updatenexum;   // this run only finishes an executable update
extern char swap_dir[500];
extern char exec_name[64];
extern unsigned char needs_execl;   // start the old copy at exit to swap in a new executable
extern unsigned char savewinpref;   // save the window preferences at exit
extern unsigned char maccmdopts;    // started with real command-line options
extern unsigned char suppress_update_query;
extern unsigned char nexumisup;     // toolbar and menus are built
extern char filepath[8192];         // $PATH
extern char homedir[499];           // $HOME
extern char msg_line1[80], msg_line2[80], msg_line3[80], msg_line4[80];   // start-up error lines
extern char batchfn[499];           // what the batch run runs (the do-file, else the command)
extern char batchlog[1024];         // the batch log's full name
extern int batchfd;                 // its descriptor, -1 when none

// The system directory (with a trailing "/", holding the marker file) and the ado-path
// directories made from it at start-up; empty until then.
constexpr int sysdirlen = 499;
extern char sysdir_nexum[sysdirlen], sysdir_updates[sysdirlen], sysdir_base[sysdirlen],
    sysdir_site[sysdirlen], sysdir_plus[sysdirlen], sysdir_personal[sysdirlen],
    sysdir_oldplace[sysdirlen];
