// carbon/app/settings.cpp: the set words only nexum-carbon has: how its text and graphs are
// drawn. They are rows of the engine's settings table, so set, query, c() and the start-up
// preferences read them from here.
#include <string>

#include <QApplication>
#include <QWidget>

#include "carbon/app/carbon.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

int macgphengine = 0;                   // 0 quartz, 1 quickdraw
unsigned char use_quartz_text = 1;      // smoothfonts
int min_quartz_text = 10;               // smoothsize
unsigned char use_qd_text = 1;
unsigned char use_atsui_graph = 0;
unsigned char piccomments = 0;        // rotated graph text also as picture comments

namespace {

// Text drawing changed: every window redraws whole.
void redraw_all()
{
    if (!qApp) return;
    for (QWidget* w : QApplication::topLevelWidgets()) w->update();
}

int record(const char* key, int value, const char* word)
{
    prefsavenint("set_w", key, value);
    if (int rc = record_prefs()) return rc;
    textmarkup(std::string("({cmd:set ") + word + "} preference recorded)\n");
    return 0;
}

int s_macgphengine(const setting_row&)
{
    std::string w = gettok(prsestd);
    int v = w == "quartz" ? 0 : w == "quickdraw" ? 1 : -1;
    if (v < 0) return required("quartz or quickdraw");
    // The options are read before the value is stored, so a refused option changes nothing.
    int perm;
    if (int rc = permoption(&perm)) return rc;
    macgphengine = v;
    return perm ? record("macgphengine", v, "macgphengine") : 0;
}

int onoff_redraw(const setting_row& r)
{
    auto* flag = static_cast<unsigned char*>(r.var);
    unsigned char old = *flag;
    if (int rc = onoffp(r.key, flag)) return rc;
    if (*flag != old) redraw_all();
    return 0;
}

int s_smoothsize(const setting_row&)
{
    int n;
    if (int rc = get_nint(&n)) return rc;
    int perm;
    if (int rc = permoption(&perm)) return rc;
    if (int rc = chkrange("smoothsize", n, 1, 256)) return rc;
    if (n != min_quartz_text) {
        min_quartz_text = n;
        redraw_all();
    }
    return perm ? record("min_quartz_text", n, "smoothsize") : 0;
}

int v_macgphengine(const setting_row&, std::string* text, double*)
{
    *text = macgphengine ? "quickdraw" : "quartz";
    return 2;
}

using K = set_kind;
using V = var_kind;

const setting_row carbon_rows[] = {
    {.word = "macgphengine", .minlen = 6, .kind = K::custom, .vk = V::integer, .var = &macgphengine,
     .key = "macgphengine", .loads = true, .setter = s_macgphengine, .value = v_macgphengine,
     .query = {{.group = sg_graphics, .pos = 6, .topic = ""}}},
    {.word = "piccomments", .minlen = 6, .kind = K::onoff_perm, .vk = V::flag, .var = &piccomments,
     .key = "piccomments", .loads = true},
    {.word = "smoothfonts", .minlen = 7, .kind = K::custom, .vk = V::flag, .var = &use_quartz_text,
     .key = "use_quartz_text", .loads = true, .setter = onoff_redraw,
     .query = {{.group = sg_interface, .pos = 5, .topic = ""}}},
    {.word = "smoothsize", .minlen = 7, .kind = K::custom, .vk = V::integer, .var = &min_quartz_text,
     .key = "min_quartz_text", .loads = true, .setter = s_smoothsize,
     .query = {{.group = sg_interface, .pos = 7, .topic = "", .note = "point"}}},
    {.word = "use_qd_text", .kind = K::custom, .vk = V::flag, .var = &use_qd_text, .key = "use_qd_text",
     .loads = true, .setter = onoff_redraw, .query = {{.group = sg_interface, .pos = 6, .topic = ""}}},
    {.word = "use_atsui_graph", .kind = K::custom, .vk = V::flag, .var = &use_atsui_graph,
     .key = "use_atsui_graph", .loads = true, .setter = onoff_redraw,
     .query = {{.group = sg_interface, .pos = 8, .topic = ""}}},
};

}  // namespace

std::span<const setting_row> carbon_setting_rows() { return carbon_rows; }
