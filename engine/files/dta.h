// engine/files/dta.h: the dataset file by release: header, sections, expansion fields,
// value labels. The layout is written up in doc/dta-format.md.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The header of any release as held in memory.
struct dta_header {
    unsigned char release;    // 102 .. 114 (103 is read as 104)
    unsigned char byteorder;  // 1 HILO, 2 LOHI
    unsigned char filetype;   // 1
    unsigned char unused;
    int16_t nvar;
    int32_t nobs;
    char datalbl[81];
    char timestamp[18];       // empty for releases without one
};

constexpr unsigned char dta_hilo = 1, dta_lohi = 2;
unsigned char dta_machine_order();

bool usingnewtypes(int release);     // 111 and 113 on: codes 1-244 and 251-255
bool usingsmvs(int release);         // 111 and earlier: one missing value per type
int dta_release_to_write(int oldformat);

// Field widths by release.
int dta_namelen(int release);        // 9 or 33
int dta_fmtlen(int release);         // 7, 12 or 49
int dta_varlablen(int release);      // 32 or 81
int dta_vlnamelen(int release);      // 0 (old layout), 12 or 36

// Reads the header of any supported release; on failure prints the file message naming
// `fname` (610, 609, or the newer-release paragraph) and returns the code. Does not close fd.
int rdhdr(int fd, dta_header* h, const char* fname);
// Writes a release 113 or 114 header (its release byte decides) with the current time stamp
// through the latching writer; 1 when a write failed or the release cannot be written.
int wrhdr(int fd, dta_header* h, int withlabel);
void getstamp(char* buf);   // 18 bytes: " 5 Jan 2010 14:05"

// A characteristic as it travels in a file.
struct dta_char {
    std::string owner, name, text;
};
// A value-label table in the modern layout and this machine's byte order.
struct dta_vlab {
    std::string name;
    std::vector<char> table;
};

// Everything of a file but its data, read and checked before anything in memory changes.
struct dta_meta {
    dta_header h{};
    bool swap = false;
    std::vector<unsigned char> ftypes;          // the file's types as in-memory codes
    int fwidth = 0;                             // file record width
    std::vector<std::array<char, 33>> names;
    std::vector<int16_t> srt;                   // nvar + 1 entries, 1-based, 0-terminated
    std::vector<std::array<char, 49>> fmts;
    std::vector<std::array<char, 33>> lbls;
    std::vector<std::string> varlabs;
    std::vector<dta_char> chars;
    std::vector<dta_vlab> vlabs;
    int64_t dataoff = 0;                        // file offset of the first observation
    int esample = -1;                           // position of the estimation-sample marker, -1 none
};

// Reads and checks everything but the data, leaving fd at the first observation. Returns 0,
// or a code after its message: 610 (not a dataset file, or cut short or malformed), 609,
// 692 (read error). With labels false the value-label section is not looked at. The program's
// own estimation-sample marker "(e)", a byte variable, is taken (esample); what it means is
// the loader's to say (dta_marker_kept).
int dta_read_meta(int fd, const char* fname, dta_meta* m, bool labels);
// Whether a file's marker is the sample of the estimates: in a snapshot wherever it stands,
// in any other file when it is the last variable (`save, all` writes it there; earlier builds'
// plain `save` left it among the others, where it marks nothing of the user's).
bool dta_marker_kept(const dta_meta& m, bool snapshot);
// Takes the marker out of what m says of the file (for a report on the user's variables): its
// fields, its width, and the sort list from the marker on. The records' layout is no longer m's.
void dta_hide_marker(dta_meta* m);

// Value-label table checks: a table of L bytes is n, text length, n offsets, n values (strictly
// ascending), text.
bool vltable_ok(const char* t, int64_t len);
void vlrevbytes_table(char* t);

// The names of the types as in a file, from in-memory codes.
unsigned char dta_typecode(unsigned char t, int release);
