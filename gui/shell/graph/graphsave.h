// gui/shell/graph/graphsave.h: what both programs' graph windows submit to save a graph: the lines
// of the commands this build has for it.
#pragma once

#include <string>

struct ginfo;

// The command line that writes the top graph to `path`: its display list (`_asis save`, what this
// build saves of a live graph), or PostScript or EPS with or without the TIFF preview through the
// graph window's translator (`translate @Graph ..., translator(Graph2ps)` or `Graph2eps`), the
// graph named when it has a name; replace when the file is there. False after
// quote_path_for_command's alert.
enum class graph_save_kind { display_list, postscript, eps_preview, eps };
bool graph_save_line(graph_save_kind kind, const char* name, const std::string& path, bool replace, std::string* line);

// Brings gi's graph to the front of the graphs and submits that line through the Command window;
// a live graph's display list while its editor runs is written at once instead (echoed), so the
// editor's save prompt knows how it went. False when the line could not be made or that run failed.
bool submit_graph_save(ginfo* gi, graph_save_kind kind, const std::string& path, bool replace);
