// graphics/oldgraph/oldgraph.h: Old graphics: gph and the old graph command families.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int _asis();                            // _asis
int gph();                              // gph
int splot(int variant);                 // graph (1), graph7 (1), gr7 (1), plot (0)

// Writes the current graph's display list (the topmost graph window's, else the base instance's)
// to the file as an as-is graph: 0, or a code after its message.
int _asis_save_wrk(const char* name, bool replace);

// ---- the old-graph state, for the levels of programs and do-files --------------------------
// 1 while an old graph is open; a level keeps the value it began with and hands it to
// gciclose when it ends, so a graph opened inside the level and left open is closed.
int gci_state();
// Ends the old graph unless flag is non-zero (the graph was open before the caller began).
// gci_end returns 0, or the code of a saving() copy that could not be kept, after its message.
void gciclose(int flag);
int gci_end(int flag);

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem oldgraph_subsystem;
