// lumo/runtime/llib.h: compiled functions in files and the autoloader: the library format of
// .llib and .lo files (create, add, open, look up, load, byte reversal, code verification),
// the library search list, autoloading with its bounded cache and the Lumo clock, and the file
// name helpers of the Lumo file built-ins.
//
// A library file: a header (signature 81 92 a7 b9, byte order, version 3, member count,
// capacity 500 or 2, two offset tables and the member names), then member records appended
// at the end. Each member is stored twice, once in each byte order, so a machine loads its
// own copy without converting code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "lumo/runtime/runtime.h"

constexpr int llib_maxmembers = 500;
constexpr int llib_version = 3;            // members can be added only to this version
constexpr int llib_codeversion = 1010;     // the first code word of this compiler's output
constexpr int llib_oldest = 890;           // usable code versions: 890 to 1010
constexpr int llib_fl_write = 1;           // llib_init flags: open read-write
constexpr int llib_fl_quiet = 8;           //                  print nothing

struct llib_header {
    int byteorder = 0;                     // 1 most significant byte first, 2 least
    int version = 0;
    int32_t n = 0;                         // members
    int32_t cap = 0;                       // capacity (500, or 2 for a .lo file)
    int32_t off1[llib_maxmembers] = {};    // member offsets, most-significant-first copies
    int32_t off2[llib_maxmembers] = {};    // least-significant-first copies
    char names[llib_maxmembers][33] = {};
};

struct llib_member {
    int32_t size = 0;        // code bytes (4 x words)
    int32_t words = 0;
    int32_t argdata = 0;     // the function's return element-type code; -1 a structure definition
    int16_t rtype = 0;       // its return organisation code
    int16_t kind = 0;        // 2
    int16_t version = 0;     // code word 0
    char name[33] = {};
};

// The machine's own byte-order code (1 or 2).
int llib_myorder();
// The size of a header of capacity cap.
inline int64_t llib_hdrsize(int cap) { return 16 + int64_t(41) * cap; }

// Creates path (refusing an existing file: 602 after its message) as an empty library of
// capacity 500, or 2 with single. 0 or a return code; a failed header write erases the file.
int llib_create(const char* path, int single);
// Opens a library: with search, name.llib along the ado path, else name as a path. Flags:
// llib_fl_write, llib_fl_quiet. Returns the descriptor, or minus a return code (-601 not
// found) after its message (none when quiet).
int llib_init(llib_header* h, const char* name, int flags, int search);
void llib_close(int fd);
// Appends f as a new member (descriptor opened for writing). 0 or a return code after its
// message; on failure the file is as before.
int llib_add(int fd, llib_header* h, lumo_function* f);
// Offset of the member name in table 1 or 2 (0 when absent); llib_search uses this machine's.
int32_t llib_search2(const llib_header* h, const char* name, int table);
int32_t llib_search(const llib_header* h, const char* name);
// The member header of name: 0 usable, 1 too old, 2 too new, -1 not a member, -2 seek or read
// failure or a corrupt member header. *version is the version found.
int llib_load1(int fd, const llib_header* h, const char* name, llib_member* m, int* version);
// Reads the code after the member header: 0, or 1 on a short read.
int llib_load2(int fd, void* buf, size_t size);
// Member i's header for listings: 0, -1 when i >= n, or 610 after its message.
int llib_nmbr(int fd, const llib_header* h, int i, llib_member* m);

// Code byte reversal, word by word following the instruction set: 0, or 1 after the message
// of an invalid opcode (or of a malformed structure definition).
int reversepgm(int32_t* code, int nwords);
int reversestructdef(int32_t* code, int nwords);
// Loaded code is checked before it becomes a function: instruction lengths, opcodes, jump
// targets on instruction starts, literal operands in the literal sections, built-in slots and
// their argument counts, frame slots within the frame the prologue builds, names inside the
// block, and the value-stack depth along every path (no instruction takes more entries than
// the frame holds, paths meet at one depth); structure definitions by their entries.
// argdata -1 marks a structure definition. true when sound.
bool llib_verify(const int32_t* code, int nwords, int32_t argdata);

// ---- the library search list ---------------------------------------------------------------
// Rebuilds m_libpath from the l*.llib files along the ado path (official libraries first).
void lumorehash();
// Builds the list the first time it is needed; later calls do nothing.
void init_m_libpath();
bool llibofficial(const char* name);   // longer than 4 characters and beginning "llumo"

// ---- autoloading and the function cache -------------------------------------------------------
// m_autoload and m_autosearch (runtime.h) search the libraries of m_libpath in order, then
// name.lo along the ado path (the other way round with set lumolofirst on).
// Restarts the clock at 2, clears every function's cached look-ups and makes every
// autoloaded function older than anything that runs afterwards.
void m_resetclock();
// Frees the least recently run autoloaded functions nothing else holds while their code
// exceeds set lumocache.
void m_dropoldfcns();

// ---- file names of the Lumo file built-ins ----------------------------------------------------
// "~" or "~user" (text up to a "/") to the home directory; the text unchanged when unknown.
std::string expandpath(const std::string& text);
// Completes a file name in place (a buffer of fnlen bytes): a trailing "." means no suffix,
// else a name without "." gets "." and suffix (when suffix is non-empty); "~" is expanded.
void m_fnamefix(char* name, const char* suffix);
// chdir for the Lumo chdir() built-in: "" is "~"; 0, or 1 on failure.
int m_chdir(const char* path);
// A LAPACK integer result held in a double: rounded into *out (0), or 1 without storing
// when missing or beyond plus or minus 2^53 - 2.
int lapackintofdouble(int64_t* out, double v);
