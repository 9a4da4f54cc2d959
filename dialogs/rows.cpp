// dialogs/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain, `set maxdb` and
// its hooks.
#include "dialogs/dialogs.h"
#include "dialogs/dialogs_state.h"
#include "engine/interp/settings.h"
#include "engine/interp/subsystem.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

const builtin_placement commands[] = {
    {"_describe", {"_dialog", 7, h0<dialog_cmd>, 0, 0, 0}},
};

int s_maxdb(const setting_row& e)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    int perm;
    if (int rc = permoption(&perm)) return rc;
    if (int rc = chkrange(e.word, v, 5, 500)) return rc;
    if (ndialogs_exist() > 0) {
        errline(0, "all dialogs must be cleared before using -set maxdb-; type -discard-");
        return 110;
    }
    nexum_maxdb = v;
    return setpref_nint(perm, "maxdb", v);
}

using K = set_kind;
using V = var_kind;
using namespace setting_lines;

const setting_row settings[] = {
    {.word = "maxdb", .minlen = 5, .kind = K::custom, .vk = V::integer, .var = &nexum_maxdb, .lo = 5, .hi = 500, .key = "maxdb",
     .loads = true, .setter = s_maxdb, .query = {Q(sg_interface, 14, "dialog boxes", ql_rule)},
     .clist = C(sg_interface, 9)},
};

}  // namespace

const subsystem dialogs_subsystem = {
    .name = "dialogs",
    .commands = commands,
    .settings = settings,
    .hooks = {.start = init_dialog_system, .discard_objects = zap_dialogs},
};
