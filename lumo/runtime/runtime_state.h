// lumo/runtime/runtime_state.h: all global state of the Lumo run-time.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumo/runtime/runtime.h"

// The interpreter registers, saved and restored whole around every call.
struct lumo_registers {
    const int32_t* pc;        // the code word being executed
    lumo_function* function;  // the running function
    lumo_matrix** frame;      // value-stack slot of frame slot 0
    int32_t argc;             // arguments the running function received
    int32_t depth;            // call depth: -1 before the interactive statement, 0 inside it
    int32_t line;             // source line (oplinum); 0 at the start of each call
    int32_t version;          // version of the running code
    int32_t callerversion;    // version of the calling code
    uint8_t morechanged;      // setmoreonexit() was called
    uint8_t savedmore;        // the -more- setting to restore when the run ends
    uint8_t privlookup;       // run-time lookups search the running ado program's functions first
};

// ---- status -------------------------------------------------------------------------------
extern int m_xrc;                 // 0 running; 1 Break; 2 reported inside; 10000 return;
                                  // 10001 custom message out; 10002 exit(); -rc exit(rc); else an error
extern int m_xrc_first;           // the first error code of the run
extern const char* m_xeqerrid;    // "name()" of the running built-in, or null
extern lumo_registers m_rt;       // the registers of the running function
extern const int32_t* m_ops;      // the code block of the running function
extern int32_t m_sysclock;        // the Lumo clock
extern int lumo_xeq_depth;        // lumo commands active, one inside the other
// The globals that the running interactive statement itself brought into being (at depth 0),
// so that a statement which fails leaves no target behind that it never assigned.
extern std::vector<std::string> m_stmtglobals;

// ---- the value stack ---------------------------------------------------------------------------
constexpr int m_staksize = 65536;    // slot 0 is never used
constexpr int m_maxdepth = 4000;     // nested calls before "stack overflow"
extern lumo_matrix** m_stakbase;     // the array
extern lumo_matrix** m_stak;         // the top entry (m_stakbase when empty)
extern lumo_matrix** m_staktop;      // just past the array
extern int m_condflag;               // truth of the last comparison (opjmpf)
extern std::vector<lumo_builtin_fn*> cbilist;   // built-ins by registry slot; null: unallocated
// The argument counts a slot's handler accepts, by the registry's rows (a slot without rows:
// any); the loader's verifier holds every loaded call to them. Empty until installed.
struct lumo_biargs {
    int32_t fewest, most;
};
extern std::vector<lumo_biargs> cbiargs;

// ---- the object table's caches (last in, first out) ------------------------------------------
constexpr int mo_nscalcache = 250;
constexpr int mo_nhdrcache = 500;
extern void* m_scalfree[mo_nscalcache];        // spare 8-byte data blocks
extern int m_nscalfree;
extern lumo_matrix* m_hdrfree[mo_nhdrcache];   // parked type-43 blocks (in-use 0)
extern int m_nhdrfree;
extern int64_t m_albytes;
// Tests: the n-th allocation of element or working storage from now on fails (0: none does).
extern int64_t mo_fail_alloc_at;         // bytes of the code of autoloaded functions
// Named matrices by name; an entry is checked (in use, same name) when it is used.
extern std::unordered_map<std::string, std::vector<lumo_matrix*>> mo_names;

// The compiler's share of start-up (its registry, built-in slots and reserved words), which it
// installs here since the run-time may not call it by name; null until then.
extern void (*lumo_compiler_init)();

// ---- the object-file reader and writer -----------------------------------------------------
extern unsigned char moio_sysinuse;   // a read or write is running
extern int32_t moio_curidx;           // the key counter of the write in progress

// ---- run-time file handles ---------------------------------------------------------------------
constexpr int m_rtf_nhandles = 50;
constexpr int m_rtf_bufsize = 65536; // the read buffer: large enough that line reading is not
                                     // bound by the calls that fill it
constexpr int m_rtf_maxline = 32768; // the longest line one read returns
struct rtf_handle {
    int32_t fd;
    int64_t start;        // the file position right after opening
    int32_t status;       // result of the last operation
    int32_t bufpos;       // next unread byte of buf
    int32_t buffill;      // valid bytes in buf
    int32_t depth;        // lumo_xeq_depth when opened
    uint8_t autoclose;    // close when the statement at that depth ends
    uint8_t eof;          // a read met the end of the file
    uint8_t err;          // a read or write failed; sticky until closing
    uint8_t readable, writable, append;
    char buf[m_rtf_bufsize];
};
extern rtf_handle* m_rtf_idx[m_rtf_nhandles];   // null: free

// ---- settings ----------------------------------------------------------------------------
extern int lumosize;              // set lumocache: kilobytes of autoloaded code kept
extern unsigned char m_dbugflg;   // set lumodebug: code offsets in error lines
extern unsigned char m_lofirst;   // set lumolofirst: .lo files before libraries
extern char m_libpath[256];       // set lumolibs: libraries searched, separated by ";"

// Lumo's services to the engine, a row of Lumo's subsystem record.
struct lumo_services;
extern const lumo_services lumo_services_row;
