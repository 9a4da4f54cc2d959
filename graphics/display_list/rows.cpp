// graphics/display_list/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain, and its macro
// functions.
#include <string>

#include "engine/base/text.h"
#include "engine/interp/macros.h"
#include "engine/interp/subsystem.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"

namespace {

const builtin_placement commands[] = {
    {"_move", {"_natscale", 9, h0<natscalecmd>, 0, 0, 0}},
    {"_tobit", {"_tsnatscale", 9, h0<tsnatscalecmd>, 0, 0, 0}},
    {"global", {"gdi", 3, h0<gdi>, 0, 0, 0}},
    {"gr7", {"gprefs", 6, h0<graphics_cmd>, 0, 0, 0}},
    {"subwin", {"serset", 6, h0<sersetcmd>, 0, 0, 0}},
    {"type", {"translate", 5, h0<translate_cmd>, 0, 0, 0}},
    {"translate", {"translator", 10, h0<translator_cmd>, 0, 0, 0}},
    {"translator", {"transmap", 8, h0<transmap_cmd>, 0, 0, 0}},
};

// `: _length "text"`: the width of text in the graph font, in the units of graph commands.
int graph_text_length(char* buf)
{
    const char* t = gettok(prsestd);
    std::string text = t[0] == '"' ? std::string(t + 1) : std::string(t);
    if (*t && *gettok(prsestd)) return error(198);
    if (text.empty()) {
        nxccpy(buf, "0", macrolen);
        return 0;
    }
    macnumtext(pfont_len(text.c_str()) * 1.05 / 100.0, buf, 64);
    return 0;
}

const macro_function_row macro_functions[] = {
    {"_length", graph_text_length},
    {"serset", macserfcn},
};

}  // namespace

const subsystem display_list_subsystem = {
    .name = "display_list",
    .commands = commands,
    .macro_functions = macro_functions,
};
