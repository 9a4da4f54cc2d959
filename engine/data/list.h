// engine/data/list.h: the records shared by the two layouts of the list command.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/data.h"

struct list_options {
    int sep = 5;            // separator line every sep observations; 0 none
    int strwidth = 0;       // limit on string columns (0 none)
    int abbrev = 8;
    int header_every = 0;   // 0 no header option, -1 header/noheader without a number, else n
    int linesize = 80;
    int alloc2 = 0;
    int labvar_pos = -1;
    unsigned char label = 1, obs = 1, dotz = 1, header = 1, divider = 0, clean = 0, compress = 1,
                  subvarname = 0, absolute = 0, debug = 0;
    unsigned char want_sum = 0, want_mean = 0, want_n = 0, any_sums = 0;
    int method = -1;        // -1 automatic, 0 table, 1 display
    char obsfmt[8] = "%3d.";
    int obswidth = 4;
    int nsepby = 0;
    int32_t sepby[10] = {};
};

struct list_col {
    int width = 1;
    bool left = false;                         // cut by the string limit: left-justified
    const value_label_table* labels = nullptr;
    int var = 0;                               // variable number
    int pos = -1;                              // varlist position when operated, else -1
    std::string head;                          // header text, set with the width
};

struct list_accum {
    double sum = 0;
    int32_t count = 0;
};

struct list_columns {
    int count = 0;
    std::vector<unsigned char> sumflags;      // bit 1 mean, 2 sum, 4 N
    std::vector<list_accum> sums;
    int obswidth = 1;
    unsigned char is_constants = 0;
    unsigned char show_obs = 1;
    std::vector<list_col> cols;
};

// Line kinds of the summary rows.
constexpr int list_mean = -1, list_sum = -2, list_n = -3;

// Column printers shared by both layouts (listcmd.cpp).
char* getvalue(const list_options& o, const list_columns& s, int c, int obs);
char* getsumvalue(const list_options& o, const list_columns& s, int c, int kind, unsigned char* level);
char* getname(const list_options& o, const list_columns& s, int c);
int display_obsno(const list_options& o, const list_columns& s, int obs);
// The observation numbers of a row count from the by-group's first unless absolute.
int list_obsnumber(const list_options& o, int obs);

// The display layout (listdisp.cpp).
int display2(const list_options& o, const list_columns& s);
// Runs over the selected observations: true for the rows the layout prints.
bool list_selected(int obs);
