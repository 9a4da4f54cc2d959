// gui/shell/graph/graphsave.cpp: the command lines a graph window submits to save its graph.
#include "gui/shell/graph/graphsave.h"

#include <QString>

#include "engine/interp/reqloop.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/ginfo.h"
#include "gui/services.h"
#include "gui/shell/cmdwin/cmdwin.h"

bool graph_save_line(graph_save_kind kind, const char* name, const std::string& path, bool replace, std::string* line)
{
    std::string quoted;
    if (!quote_path_for_command(path, &quoted)) return false;
    if (kind == graph_save_kind::display_list) {
        *line = "_asis save " + quoted + (replace ? ", replace" : "");
        return true;
    }
    *line = "translate @Graph " + quoted + ", translator(" + (kind == graph_save_kind::postscript ? "Graph2ps" : "Graph2eps") + ")";
    if (name && name[0]) *line += std::string(" name(") + name + ")";
    if (kind == graph_save_kind::eps_preview) *line += " preview(on)";
    if (kind == graph_save_kind::eps) *line += " preview(off)";
    if (replace) *line += " replace";
    return true;
}

bool submit_graph_save(ginfo* gi, graph_save_kind kind, const std::string& path, bool replace)
{
    std::string line;
    if (!gi || !graph_save_line(kind, gi->name, path, replace, &line)) return false;
    // Both commands write the graph in front.
    if (topgi() != gi) gi_focus(gi);
    if (kind == graph_save_kind::display_list && gi->editor_on) {
        int rc = 0;
        return nx_exec_cmd_blocking(line.c_str(), &rc, 1) != 0 && rc == 0;
    }
    NXCommandView::submitCommand(QString::fromStdString(line));
    return true;
}
