// graphics/display_list/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain, its macro
// functions and its settings.
#include <cstring>
#include <iterator>
#include <string>

#include "engine/base/text.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/settings.h"
#include "engine/interp/subsystem.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gio.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/translator.h"
#include "graphics/display_list/serset.h"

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

// ---- settings ----------------------------------------------------------------------------------

int s_color(const setting_row& e)
{
    char* t = gettok(prsestd);
    if (!*t) return error(198);
    int i = setting_pick_choice(e, t);
    if (i < 0) {
        errline(0, std::string("invalid ") + e.word + " value");
        errline(0, std::string("    ") + e.word + " may be -automatic-, -asis-, -gs1-, -gs2-, or -gs3-");
        return 198;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    *static_cast<int*>(e.var) = e.choices[i].value;
    return setpref_nint(perm, e.key, e.choices[i].value);
}

constexpr setting_choice c_color[] = {
    {"automatic", 4, 0}, {"asis", 4, 1}, {"gs1", 3, 2}, {"gs2", 3, 3}, {"gs3", 3, 4}};
constexpr const char* colornote = "may be {res:automatic}, {res:asis}, {res:gs1}, {res:gs2}, {res:gs3}";

using K = set_kind;
using V = var_kind;
using namespace setting_lines;

// Order is meaning: within a first character, the interpreter's rows come first.
const setting_row settings[] = {
    {.word = "copycolor", .kind = K::custom, .vk = V::integer, .var = &nexum_copycolor, .key = "copycolor", .loads = true,
     .choices = c_color, .nchoices = static_cast<int>(std::size(c_color)), .other = 0, .setter = s_color,
     .query = {Q(sg_graphics, 4, colornote, 0, "set_printcolor")},
     .clist = C(sg_graphics, 4, "{help set_printcolor:set copycolor}")},
    {.word = "graphics", .minlen = 1, .kind = K::onoff, .vk = V::flag, .var = &graphics, .macval = settings_cvalue,
     .query = {Q(sg_graphics, 1, nullptr, 0, "set_graphics")},
     .clist = C(sg_graphics, 1, "{help set_graphics:set graphics}")},
    {.word = "printcolor", .kind = K::custom, .vk = V::integer, .var = &nexum_printcolor, .key = "printcolor", .loads = true,
     .choices = c_color, .nchoices = static_cast<int>(std::size(c_color)), .other = 0, .setter = s_color, .query = {Q(sg_graphics, 3, colornote, 0, "set_printcolor")},
     .clist = C(sg_graphics, 3, "{help set_printcolor:set printcolor}")},
};

// `gdi(name)`: a value of the picture being drawn.
void gdi_string(const char* name, char* buf, int) { gdi_get_string(name, buf); }

const macro_call_row macro_calls[] = {{"gdi", gdi_string}};

// A picture in progress ends, and the base graph's stream goes with its file.
void end_pictures()
{
    gdiend();
    close_gio(&gwnds.gio);
}

// Start-up with notes draws graphs.
void graphics_on() { graphics = 1; }

// The colours' defaults restored, in the preferences too.
void reset_colours()
{
    nexum_printcolor = 0;
    prefsavenint("set_w", "printcolor", 0);
    nexum_copycolor = 0;
    prefsavenint("set_w", "copycolor", 0);
}

// The global preference groups, each at its place of the table.
const spref_group pref_groups[] = {
    {spref_gschemes, "graph colour schemes", gsch_init_schemes, gsch_load_schemes, gsch_save_schemes},
    {spref_gdevices, "graph device preferences", gsch_devices_init, gsch_devices_load, gsch_devices_save},
    {spref_trmap, "translator mappings", transmap_init, transmap_load, transmap_save},
    {spref_translators, "translators", translators_reset_all, translators_load_all, translators_save_all},
};

const graph_services graphs = {
    gi_zap_wins, topgi, gifromname, gi_focus, gi_renamegraph, gi_closegraph,
    xeq_serset, xeq_strserset, serset_nxwrite, serset_nxread, jseed,
};

}  // namespace

const subsystem display_list_subsystem = {
    .name = "display_list",
    .commands = commands,
    .settings = settings,
    .macro_functions = macro_functions,
    .macro_calls = macro_calls,
    .pref_groups = pref_groups,
    .hooks = {.launch = gi_zap_wins,
              .notes_end = graphics_on,
              .ready = serset_init,
              .discard_files = serset_discard,
              .discard_pictures = end_pictures,
              .exit_files = serset_discard,
              .exit_pictures = end_pictures,
              .prefs_reset = reset_colours},
    .graphs = &graphs,
};
