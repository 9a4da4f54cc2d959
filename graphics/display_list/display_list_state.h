// graphics/display_list/display_list_state.h: all global state of the graph display list.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/display_list/ginfo.h"

extern unsigned char graphics;                  // set graphics: graphs are drawn
extern int nexum_printcolor, nexum_copycolor;   // set printcolor, copycolor: 0 automatic .. 4 gs3
extern int gen_seed;                            // the generator of fresh jitter seeds (jrandom.cpp)

// ---- sersets (serset.h) ------------------------------------------------------------------------
// One entry per id: the number its temporary file is named by (0: the entry is free) and
// whether that file exists yet.
struct sertoc_entry {
    int32_t fileno;
    unsigned char created;
};
// The current serset's header, laid out as the image at the start of its temporary file.
struct serset_header {
    int32_t k, N;
    unsigned char types[100];
    char names[100][54];
    char fmts[100][49];
    double mins[100];
    double maxs[100];
    unsigned char dirty;   // changed since written
};
// Where the current serset's records are.
struct serset_status {
    int32_t id;            // -1 when none is current
    int32_t first;         // first record held in the window
    int32_t lrecl;         // bytes per record
    int32_t offsets[100];  // of each variable in a record
    unsigned char wdirty;  // the window holds records not yet written
    int32_t fd;            // -1 while the file is not open
    char name[504];
};
extern sertoc_entry sertoc[2000];
extern int32_t toc_curseqno;      // file numbers issued so far; never reset
extern serset_header serhdr;
extern serset_status serstat;
extern unsigned char ser_inuse;
extern unsigned char* sermem;     // the window (400000 bytes), allocated on first use
extern int ser_ioerr;             // a failed paging write (693) or read (692)

extern ginfo gwnds;                     // the base instance: the only one without graphics; never freed
extern std::vector<ginfo*> graph_list;  // graph windows, most recently focused first
extern ginfo* CurGi;                    // the instance `gdi` draws on; null between pictures
extern int gi_curgwin;

// The copy buffer of old-style graphics' saving file: at most one, while gdlstat names a file.
struct gdl_copy_buffer {
    int32_t fd;
    int32_t count;
    unsigned char data[512];
};
extern gdl_copy_buffer* bf;
