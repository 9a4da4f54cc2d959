// carbon/graph/editorwin.h: the graph editor in nexum-carbon's graph windows: starting and
// stopping it (modal state 3, the editor size, bars 2 and 3, the drawer with the object browser,
// the overlay over the view, the window's four handlers), the overlay's mouse and keys, the
// editor's commands, the Object menu (27) and the editor menu (28). The editor's engine is
// graphics/editor.
#pragma once
#include <string>

struct ginfo;
struct graph_window;

// The graph window's side: made with the window, laid out with it, asked before it closes (false:
// the user kept the editor, the close is abandoned), gone with it.
void carbon_editor_attach(graph_window* w);
void carbon_editor_layout(graph_window* w);
bool carbon_editor_close(graph_window* w);
void carbon_editor_detach(graph_window* w);

// Starts (on) or stops the editor; 1 when the state changed.
int edit_graph_cb(ginfo* gi, int on);
// 1 when stopping may go on (saved, not edited, or the changes dropped), 0 when cancelled.
int is_gi_saved(ginfo* gi);
void gph_show_toolbars(ginfo* gi, int show);
void set_toolbar_mode(ginfo* gi);
// Runs an editor command id ('ediG', 'edmM', ...); false when it is not one.
bool handle_graph_hicommands(ginfo* gi, const std::string& command);
