// graphics/classes/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain, and its settings.
#include <cstdio>
#include <string>

#include "engine/interp/settings.h"
#include "engine/interp/subsystem.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/services.h"

namespace {

const builtin_placement commands[] = {
    {"_clogit_lf", {"_cls", 4, h0<cls>, 0, 0, 0, false, skip_run}},
    {"chelp", {"class", 5, h0<nxclass>, 0, 0, 0, false, skip_run}},
    {"serset", {"stypop", 6, h0<stypopcmd>, 0, 0, 0}},
};

// ---- settings ----------------------------------------------------------------------------------

int s_scheme(const setting_row&)
{
    char* t = gettok(prsestd);
    if (!*t) return error(198);
    std::string name(t);
    if (chkname(name.c_str(), 1)) return 198;
    if (name.size() > 32) return error(198);
    int perm;
    if (int rc = permoption(&perm)) return rc;
    std::snprintf(nexum_grscheme, sizeof nexum_grscheme, "%s", name.c_str());
    return setpref_str(perm, "scheme", "scheme", name.c_str());
}

int s_curscm(const setting_row&)
{
    // Class-variable delimiters keep a reference text __key(hex) whole.
    char* t = gettok(prseclsvar);
    std::string name(t);
    if (name.size() > 32) return error(198);
    if (int rc = vereol(1)) return rc;
    std::snprintf(nexum_curscm, sizeof nexum_curscm, "%s", name.c_str());
    return 0;
}

using K = set_kind;
using V = var_kind;
using namespace setting_lines;

const setting_row settings[] = {
    {.word = "curscm", .kind = K::custom, .vk = V::text, .var = nexum_curscm, .setter = s_curscm,
     .query = {D(26, "", ql_escape)}, .clist = C(sg_debug, 50, "set curscm")},
    {.word = "scheme", .kind = K::custom, .vk = V::text, .var = nexum_grscheme, .key = "scheme", .setter = s_scheme,
     .query = {Q(sg_graphics, 2, nullptr, 0, "set_scheme")},
     .clist = C(sg_graphics, 2, "{help set_scheme:set scheme}")},
};

}  // namespace

const subsystem classes_subsystem = {
    .name = "classes",
    .commands = commands,
    .settings = settings,
    .dot_command = cls_clscmd,
    .hooks = {.memory_open = cls_init,
              .memory_free = cls_freecontext,
              .discard_objects = cls_discard,
              .exit_objects = cls_discard,
              .level_begin = classes_level_begin,
              .level_temporaries = classes_level_temporaries,
              .level_end = classes_level_end,
              .prefs_load = classes_prefs_load,
              .prefs_reset = classes_prefs_reset},
    .classes = &class_services_row,
};
