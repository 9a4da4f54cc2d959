// graphics/oldgraph/oldgraph_state.h: all global state of old graphics.
#pragma once
#include <memory>

class replace_file;

// The descriptor of the saving file that the display-list recorder copies every record to;
// 0 when no copy is wanted. `gdlstat_errno` keeps the first failed write into it (errno, or
// EIO when none was set); the recorder writes no more after it and the commit refuses the copy.
extern int gdlstat;
extern int gdlstat_errno;

// ---- the old-graphics primitives (gci.h) ----------------------------------------------------
extern unsigned char gstate;                // 0 closed, 1 an old graph is open
extern int curpen;                          // the pen in use (1 at start)
extern int gci_fontheight, gci_fontwidth;   // character size in old-page rows and columns

// The copy file of saving(): written whole, renamed over its target only when the graph that
// filled it ends well. `gci_copy_deferred` leaves that decision to the command that opened it.
extern std::unique_ptr<replace_file> gci_copyfile;
extern bool gci_copy_deferred;

// ---- the old graph command ------------------------------------------------------------------
extern double graph_xsize, graph_ysize;     // inches, set by every old graph command
