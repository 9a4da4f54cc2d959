// engine/data/data_state.h: all global state of the dataset in memory.
#pragma once
#include <cstdint>

#include "engine/base/codes.h"

// Storage type codes, missing values and storage-type limits: engine/base/codes.h.

// ---- per-variable tables (indexed by variable number - 1; sized for maxmaxvar) ----------------
extern char (*varlist)[33];    // names, at most 32 characters
extern unsigned char* typlist; // storage type codes
extern char (*fmtlist)[49];    // display formats
extern char (*lbllist)[33];    // attached value-label names, "" when none
extern int32_t* mapi;          // byte offset of each variable inside a record
extern int16_t* srtlist;       // sort keys: variable numbers, 0-terminated (maxmaxvar+1 entries)

extern int nvar;               // variables 1..nvar
extern int nobs;               // observations 1..nobs
extern int maxvar;             // variables the current partition allows (<= maxmaxvar)
extern int maxmaxvar;          // what the per-variable tables are sized for: c(maxvar), fixed for
                               // the run (preference mem_bk_w maxvar, else 2048; set maxvar is refused)
extern int maxlrecl;           // widest record the tables allow: 12 bytes per possible variable

// ---- the data area (see doc/data-area.md) -----------------------------------------------------
extern int32_t* mapj;          // observation map: tmaxobs record numbers; obs j is record mapj[j-1]
extern int mapdirty;           // slots from mapdirty on hold their own record number (identity)
extern unsigned char identmap_nobuf;   // identmap moves records in place only (tests)
extern int identmap_chunk;             // identmap moves at most this many records a chunk (tests; 0: no limit)
extern char* xtraptr;          // record 0
extern char* cddaptr;          // start of the top ("dynamic") part
extern char* vlblptr;          // end of the area
extern char* begin_of_memory;  // the allocation itself (the map starts here)
extern int syslrecl;           // record width of the partition in bytes: even, >= 4
extern int recstride;          // bytes from one record to the next: the used width and some
                               // slack, even, <= syslrecl (record k at xtraptr + k*recstride)
extern int maxobs;             // records that fit at the current width
extern int tmaxobs;            // entries of mapj (>= maxobs)
extern int64_t memorysize;     // bytes from xtraptr to vlblptr
extern uint64_t totalmemory;   // bytes of the data area (set memory)
extern uint64_t cur_tm;        // size of the current allocation
extern int repart_cnt;         // repartitions since start-up
extern int shift_cnt;          // record moves since start-up

// ---- variables: creation state and change counters --------------------------------------------
extern unsigned char sysflag;     // creating/looking up a system variable: lifts the name rules
extern int i_nvar;                // nvar when the current command began
extern int updata;                // 0 unchanged since use/save, else 1..32766
extern unsigned char newdata;     // the windows should refresh
extern char datalbl[81];          // the dataset label, at most 80 characters
extern unsigned char hastmp_vars; // a variable named __* was created outside system mode
extern int nexum_varabbrev;       // set varabbrev: names may be abbreviated
extern unsigned char deftype;     // default numeric storage type of new variables

// ---- the Data Editor (see editor.cpp) ----------------------------------------------------------
extern int esw;                   // permission bits: 1 echo, 2 changes, 8 deletions, 16 sorting
extern unsigned char preserved;   // the editor holds a snapshot of its own
extern int hold_preserve;         // the program's snapshot number, hidden while the editor is open
