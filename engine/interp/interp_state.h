// engine/interp/interp_state.h: all global state of the command interpreter.
#pragma once
#include <cstdint>

constexpr int conslen = 165216;     // capacity of the request line
constexpr int macrolen = 165200;    // capacity of a macro value

extern char console[conslen];       // the request line being executed
extern char cmd[33];                // its command word, at most 32 characters
extern int globalrc;                // return code of the last request
extern int captrc;                  // return code of the last captured command (_rc)
extern unsigned char procflg;       // 1 executing, 0 while a block is being skipped
extern unsigned char runprog;       // a stored program is running
extern unsigned char exitflg;       // the current do-file/program/block is to end
extern unsigned char gexitflg;      // the application is to shut down
extern int sysclock;                // count of dispatched commands
extern int vernum;                  // version in force times 100

// Break and event polling.
extern int stopflag;
extern int altstopflag;
extern int stopflag_val;
extern int altstopflag_val;
extern int poll_counter;
extern int poll_rate;
extern int poll_rate_rarely;
extern long poll_time;
extern unsigned char disable_poll;

// Tokenizer.
extern char* c_ptr;
extern char* lc_ptr;
extern unsigned char ugetflg;
extern unsigned char ugotflg;
extern char token[504];

// Batch mode (set at start-up): no keyboard is attached.
extern unsigned char batchmode;

// Settings read by other subsystems.
extern unsigned char nexum_di_g;    // set di_g on: the di_g command displays
extern unsigned char nexum_busy;    // a request is executing
extern unsigned char byvar;         // a by-able built-in runs under by (1 first group, 2 later)
