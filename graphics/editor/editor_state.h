// graphics/editor/editor_state.h: the graph editor's globals.
#pragma once

struct gedi_hooks;

// The editor's debug level, 0..4: 2 and 4 echo every _gedi line; above 2 every line sent to a
// graph object is visible; any level but 0 keeps the front end out of its modal editor state.
extern int ge_level;
// The front end's editor hooks; null (a console) does nothing.
extern const gedi_hooks* gedi_fe;
