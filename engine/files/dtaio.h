// engine/files/dtaio.h: loading and saving whole dataset files.
#pragma once
#include <functional>
#include <vector>

#include "engine/files/dta.h"

struct save_options {
    bool replace = false;
    bool label = true;       // write value labels
    bool orphans = false;    // also those no variable uses
    bool oldformat = false;  // release 113
    bool all = false;        // also the estimation-sample variable, written last
    bool quiet_note = false; // no "file ... saved" and no "(note: ...)" lines
    bool snapshot = false;   // preserve's copy: the dataset keeps its name (S_FN, the title)
};

// Replaces the dataset in memory by the file (a completed name). Returns 0 or a code after
// its message. Whatever fails before the records are read (the file's fields, room for its
// observations: 901, and no message of it for a snapshot) leaves the data in memory untouched;
// a read of the records that fails or a Break leaves no data. A snapshot (restore's) does not
// become the dataset's name, and keeps its sample marker wherever it stands (dta_marker_kept).
int dta_load(const char* fname, bool labels, bool snapshot = false);
// A part of a file to load: the variables a varlist names (vars), the observations of an in
// range that an if clause keeps. parse reads the command line against the variables in the
// tables (the varlist, if and in; nobs is the file's count meanwhile): 0 or a code after its
// message.
struct dta_part {
    bool vars = false;
    std::function<int()> parse;
};
// Loads that part of the file (a completed name), reading only the records of the range and
// keeping in memory only what is chosen, so that a part of a file larger than the data area
// can be read. The if clause sees the variables it names (chosen or not) and the observations
// kept so far; a variable list loads its variables in the file's order with only the value
// labels they use. The command line is read against the file's variables with the data in
// memory untouched; a failure after they were dropped (of the records, or room for an if
// clause's observations) leaves none.
int dta_load_part(const char* fname, bool labels, const dta_part& part);
// Writes the dataset in memory to the file (a completed name) as release 114 or 113: without
// the sample marker "(e)" unless all (then as the last variable) or a snapshot (where it is).
int dta_save(const char* fname, const save_options& o);
// The narrowest modern integer type, from t (the modern code of an old integer type) on, that
// holds every value from lo to hi; the old types' largest values run past the modern ranges.
unsigned char dta_widen_for_range(unsigned char t, double lo, double hi);
// Defines the value labels of a file not yet defined (a note for each one already defined).
void dta_load_labels(const std::vector<dta_vlab>& vlabs);
