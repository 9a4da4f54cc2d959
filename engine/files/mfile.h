// engine/files/mfile.h: the using dataset of append and _merge: opening it, matching its
// variables to the master's, adding and promoting them, and reading it record by record.
// Used by append.cpp and merge.cpp only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/dta.h"

// How one taken using variable reaches its master variable.
struct mf_move {
    int from, to, len;       // offsets in the using and master records; bytes of a raw copy run
    unsigned char ft, mt;    // using type (in-memory code, old codes for early releases), master type
    int uvar;                // using variable (0-based)
    int mvar;                // master variable (1-based)
    enum kind_t : unsigned char { raw, str, num, none } kind;
};

struct mfile {
    int mnvar = 0;                    // master count: nvar before the operation
    int fd = -1;                      // the using file (-1 once closed)
    std::string fname;                // its completed name, for messages
    dta_meta meta;                    // everything of the file but its data (checked)
    int unvar = 0, unobs = 0;         // using nvar and nobs
    int width = 0;                    // using record width in bytes
    int blockrecs = 0;                // records per read block
    int nextinblock = 0;              // the next record in the current block
    int inblock = 0;                  // records in the current block
    int recsread = 0;                 // records read in whole blocks so far
    std::vector<char> block;          // the read block
    std::vector<int> keys;            // match merge: the using variable (0-based) of each key
    std::vector<int> mkeys;           // and the master variable (1-based) of each key
    std::vector<int> target;          // per using variable: 0 not taken, else the master variable
    std::vector<int> offsets;         // per using variable: offset in a using record
    std::vector<unsigned char> types; // per using variable: storage code (old codes up to 111)
    bool swap = false;
    int release = 0;
    bool update = false, replace = false, keep = true, uniqmaster = false, uniqusing = false;
    bool is333 = false;               // releases up to 107: doubles of 2^333 are missing
    bool labels = true;               // read (and later load) the value labels
    bool appending = false;           // every using record is added (append): a variable of the
                                      // other kind loses all its using values

    // Built by mersetup: moves of every taken variable, and of those whose target the
    // operation added (merge copies only these without update).
    std::vector<mf_move> moves, newmoves;
    std::vector<mf_move> oldmoves;    // one per taken variable the master had, never joined
    std::vector<char> missrec;        // a master record with every variable missing
    int mwidth = 0;                   // master record width after the set-up
};

// Set-up of a using file already opened into mf->fd: header and tables, keep list (the
// text of keep(), "" for all), keys (master variable numbers, empty for append and a
// one-to-one merge), added and promoted variables, formats and labels, characteristics set
// aside. 0 or a return code after its message; on failure nvar is back at the master count.
int mersetup(mfile* mf, const char* keeplist, const std::vector<int>& mkeys);
// The next using record (swapped to this machine's order), or null after a read failure
// (message printed; *rc set) or at the end.
const char* getrec(mfile* mf, int* rc);
// The records of the current read block not yet taken (*n of them, the next block read when
// none are left), all taken now; null at the end or after a read failure (as getrec).
const char* getblock(mfile* mf, int* n, int* rc);
// Observation j (a new observation) gets missing values everywhere, then the taken using
// values of record rec.
void addobs(mfile* mf, int j, const char* rec);
// Stores every move of list into observation j from record rec.
void applymoves(const std::vector<mf_move>& list, int j, const char* rec, const mfile* mf);
// One using value as a double (old missing codes as `.`).
double tomd(const mfile* mf, int uvar, const char* rec);
// Adds one observation; the repartition's message and code when the area is full.
int bump();
// The estimation-sample variable gets 0 in observations from..nobs (all when it was added).
void fixesvar(const mfile* mf, int from);
// Loads every value label of the file (those already defined stay).
void mf_loadlabels(const mfile* mf);
// Rebuilds the missing record and the moves after variables were added (the merge variable).
void mf_buildmiss(mfile* mf);
// Closes the using file when still open.
void mf_close(mfile* mf);
// The end of a successful append or merge: the estimation sample from observation nobs0 + 1,
// the file's value labels, the file closed, the data marked changed and unsorted, and the
// characteristics and notes combined.
void mf_finish(mfile* mf, int nobs0, bool labels, bool notes);
