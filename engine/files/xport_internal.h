// engine/files/xport_internal.h: XPORT transport files, shared by fdause, fdadescribe and
// fdasave: IBM floating point, the card reader with one card of look-ahead, the buffered card
// writer and the header records. The layout is written up in doc/xport.md.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- IBM hexadecimal floating point ------------------------------------------------------------
// Byte-order kinds: 0 native (little-endian here), 1 XPORT (IBM), 2 IEEE big-endian, 3 IEEE
// little-endian. 0, -1 for a bad source kind, -2 for a bad destination kind.
int cnxptiee(const unsigned char* from, int fromtype, unsigned char* to, int totype);
void ieee2xpt(const unsigned char* ieee_be, unsigned char* ibm);
void xpt2ieee(const unsigned char* ibm, unsigned char* ieee_be);
void myreverse(unsigned char* p, int n);
// One value read from a file: missing codes ".", "_" and "A"-"Z" become the engine's missing
// values. 0, or 610 after its message.
int cnvtonexum(double* out, const unsigned char* ibm);
// One engine value as 8 IBM bytes: missing values as their codes, magnitudes below 2^-260 as
// zero. False when the value cannot be represented (2^249 and above).
bool nexum_to_xpt(double v, unsigned char* ibm);

// ---- the card reader ------------------------------------------------------------------------------
constexpr int xpt_card = 80;
constexpr int xst_more = 1, xst_member = 2, xst_last = 3, xst_eof = -1, xst_stopped = -2, xst_bad = -3,
              xst_none = -99;

struct xpt_card_file {
    int fd = -1;
    std::vector<unsigned char> buf;   // at least 64 KB read at a time
    size_t at = 0, len = 0;
    bool ended = false, failed = false;
    unsigned char look[xpt_card];     // the look-ahead card
    int lstat = xst_none;
};

struct xpt_reader {
    int pos = xpt_card;               // within the current card; 80 consumed
    int stat = xst_none;              // of the current card
    unsigned char card[xpt_card];
    xpt_card_file cf;
};

struct xpt_member_info {
    int nvar = 0;
    std::string name;                 // at most 8, lower case
    std::string created;              // at most 16, lower case
};

int inopen(xpt_reader* r, const char* name, int quiet);
void inclose(xpt_reader* r);
// Opens an in-memory image instead of a file (for tests and the fuzz harness).
void inopen_bytes(xpt_reader* r, const std::string& bytes);
int inread(xpt_reader* r, int datamode, void* dest, int n);
int inmustread(xpt_reader* r, int datamode, void* dest, int n);
int verify_xpt_lib(xpt_reader* r);
int find_next_member(xpt_reader* r, xpt_member_info* m);
int find_first_member(xpt_reader* r, xpt_member_info* m);
int find_named_member(xpt_reader* r, const char* name, xpt_member_info* m);
int readnhr(xpt_reader* r, xpt_member_info* m);
int verifyobsheader(xpt_reader* r);
int badfile(int point);
void cp0(char* dest, const unsigned char* src, int n, int lower);

// ---- the card writer --------------------------------------------------------------------------------
struct xpt_writer {
    int fd = -1;
    bool err = false;
    int errnum = 0;   // errno of the write or close that failed
    std::vector<unsigned char> buf;
    char stamp[17] = {};
    int64_t total = 0;
};

// Opens name (a scratch file the caller renames) for writing; 0 or the open's code.
int wrxpopen(xpt_writer* w, const char* name);
int wrxpbuf(xpt_writer* w, const void* bytes, int n);
void wrxppad80(xpt_writer* w);
void wrxpint2(xpt_writer* w, int v);
void wrxpint4(xpt_writer* w, int32_t v);
void wrxpstr(xpt_writer* w, const char* text, int width);
void wrxpdup(xpt_writer* w, unsigned char byte, int n);
int wrxpclose(xpt_writer* w);   // 1 when any write or the close failed
void out_1_2_3(xpt_writer* w);
void out_4_5(xpt_writer* w, const char* member);
void out_6(xpt_writer* w, int nvar);
void out_7subi(xpt_writer* w, int number, const char* name, int ntype, int nlng, int npos, const char* label,
               const char* format, int nfl);
void out_7ends(xpt_writer* w);
void out_8(xpt_writer* w);

// ---- SAS formats ---------------------------------------------------------------------------------------
// Kind of a format name: 1 numeric, 2 date, 3 time, 4 datetime; else `kind` (5 asks whether
// the name is a SAS format at all). A user format that is a valid name goes to vlname.
int update_vt(int kind, const char* fmt, char* vlname);
// The formats file beside the using file.
std::string getxpf(const char* filesp);
