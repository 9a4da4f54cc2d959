// carbon/prefs/apply.cpp: the Preferences dialog's snapshot (taken when it opens, put back by
// Cancel) and what OK applies: the working values, the side effects of changed settings, and the
// "set_w" keys the dialog stores at once.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>
#include <QWidget>

#include "carbon/app/window_info.h"
#include "carbon/graph/graphwin.h"
#include "carbon/prefs/prefs.h"
#include "carbon/prefs/prefs_state.h"
#include "carbon/textwin/draw.h"
#include "carbon/viewer/viewer.h"
#include "engine/data/data_state.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
#include "graphics/classes/classes_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "gui/graphview.h"
#include "net/net_state.h"

void ResetCommandWindow();

namespace carbon::prefs {

namespace {

template <size_t N>
void copy_text(char (&to)[N], const char* from)
{
    std::snprintf(to, N, "%s", from);
}

void redraw_all_windows()
{
    if (!qApp) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->update();
}

void redraw(QWidget* w)
{
    if (w && w->isVisible()) w->update();
}

// The Results or Viewer template differs from the snapshot in scheme, line gap or any pen.
bool template_changed(int k)
{
    const wininfodf& wi = wins[k];
    const snapshot::text_window& s = snap.text[k];
    if (wi.schemetype != s.schemetype || wi.linegap != s.linegap) return true;
    for (int n = 0; n < wi_nschemes; ++n)
        for (int p = 0; p < wi_npens; ++p) {
            const winschemedf &a = wi.scheme[n][p], &b = s.scheme[n][p];
            if (a.pred != b.pred || a.pgreen != b.pgreen || a.pblue != b.pblue || a.bold != b.bold || a.ul != b.ul)
                return true;
        }
    return false;
}

void renew_results()
{
    wi_resetfont(&wins[0]);
}

int view_reset_font_proc(wininfodf* wi, long)
{
    wi_resetfont(wi);
    return 0;
}
void renew_viewers() { loopwi(view_reset_font_proc, 0); }

font_renewal renewals[wk_count] = {renew_results, nullptr, nullptr, nullptr, ResetCommandWindow, nullptr,
                                   renew_viewers, nullptr, nullptr,  nullptr, nullptr,             nullptr};

// A Viewer takes the template's colours; a visible one redraws.
int view_inval_win_proc(wininfodf* wi, long)
{
    wi_memcpyscheme(wi, &wins[1]);
    if (wi->linegap != snap.text[1].linegap) wi_resetfont(wi);
    if (wi->controller) redraw(wi->controller->window());
    return 0;
}

void redraw_graph_windows()
{
    loopgi(gi_inval_win_proc, nullptr);
}

void store(const char* key, int value, bool* stored)
{
    prefsavenint("set_w", key, value);
    *stored = true;
}

}  // namespace

void set_font_renewal(int kind, font_renewal renew)
{
    if (kind >= 0 && kind < wk_count) renewals[kind] = renew;
}

int font_changes(int kinds[], int max)
{
    int n = 0;
    for (int k = 0; k < wk_count && n < max; ++k) {
        const window_prefs &now = gPrefs.windows[k], &was = snap.record.windows[k];
        if (now.fontSize != was.fontSize || std::strcmp(now.fontName, was.fontName) != 0) kinds[n++] = k;
    }
    return n;
}

void initprefs()
{
    snap.record = gPrefs;
    snap.scr = gsch_scr;
    snap.prn = gsch_prn;
    snap.wmf = gsch_wmf;
    for (int k = 0; k < 2; ++k) {
        snap.text[k].schemetype = wins[k].schemetype;
        snap.text[k].linegap = wins[k].linegap;
        std::memcpy(snap.text[k].scheme, wins[k].scheme, sizeof wins[k].scheme);
    }
    copy_text(snap.grscheme, nexum_grscheme);
    snap.printcolor = nexum_printcolor;
    snap.copycolor = nexum_copycolor;
    snap.fastscroll = iswindowed_fastscroll;
    snap.colstr = colstr;
    snap.collab = collab;
    snap.quartz = use_quartz_text;
    snap.qd = use_qd_text;
    snap.minquartz = min_quartz_text;
    snap.atsui = use_atsui_graph;
    snap.update_query = update_query;
    snap.update_prompt = update_prompt;
    snap.update_interval = update_interval;
    snap.proxy = nexum_httpproxy;
    snap.proxyauth = nexum_httpproxyauth;
    copy_text(snap.proxyhost, httpproxyhost);
    copy_text(snap.proxyuser, httpproxyuser);
    copy_text(snap.proxypw, httpproxypw);
    snap.proxyport = httpproxyport;

    work.memory_kb = static_cast<int32_t>(totalmemory / 1024);
    work.eol = eolchar == '\n' ? 1 : 0;
    work.sound = nexum_playsnd;
    work.engine = macgphengine;
    work.piccomments = piccomments;
    work.editor_colour = false;
}

void restoreprefs()
{
    gPrefs = snap.record;
    gsch_scr = snap.scr;
    gsch_prn = snap.prn;
    gsch_wmf = snap.wmf;
    for (int k = 0; k < 2; ++k) {
        wins[k].schemetype = snap.text[k].schemetype;
        wins[k].linegap = snap.text[k].linegap;
        std::memcpy(wins[k].scheme, snap.text[k].scheme, sizeof wins[k].scheme);
    }
    copy_text(nexum_grscheme, snap.grscheme);
    nexum_printcolor = snap.printcolor;
    nexum_copycolor = snap.copycolor;
    iswindowed_fastscroll = snap.fastscroll;
    colstr = snap.colstr;
    collab = snap.collab;
    use_quartz_text = snap.quartz;
    use_qd_text = snap.qd;
    min_quartz_text = std::max(1, snap.minquartz);
    use_atsui_graph = snap.atsui;
    update_query = snap.update_query;
    update_prompt = snap.update_prompt;
    update_interval = snap.update_interval;
    nexum_httpproxy = snap.proxy;
    nexum_httpproxyauth = snap.proxyauth;
    copy_text(httpproxyhost, snap.proxyhost);
    copy_text(httpproxyuser, snap.proxyuser);
    copy_text(httpproxypw, snap.proxypw);
    httpproxyport = snap.proxyport;
}

void getprefs()
{
    bool stored = false;
    // 1. End of line.
    if (work.eol == 1 && eolchar != '\n') {
        eolchar = '\n';
        store("eolchar", 1, &stored);
    } else if (work.eol == 0 && eolchar != '\r') {
        eolchar = '\r';
        store("eolchar", 0, &stored);
    }
    // 2. Memory: the engine runs the command next and reports its own errors.
    if (std::string line; memory_change_command(work.memory_kb, &line)) pktype((line + "\r").c_str());
    // 3. Graph scheme.
    if (std::strcmp(nexum_grscheme, snap.grscheme) != 0) {
        store_graph_scheme();
        stored = true;
    }
    // 4. Results and Viewer colours.
    for (int k = 0; k < 2; ++k) {
        wi_copyscheme(&wins[k]);
        if (!template_changed(k)) continue;
        if (k == 0) {
            if (wins[0].controller) redraw(wins[0].controller->window());
        } else {
            loopwi(view_inval_win_proc, 0);
        }
    }
    // 5. Fonts.
    int kinds[wk_count];
    int n = font_changes(kinds, wk_count);
    for (int i = 0; i < n; ++i)
        if (renewals[kinds[i]]) renewals[kinds[i]]();
    // 6. Proxy.
    if (httpproxyport < 0) httpproxyport = 80;
    // 7. Authentication only with the proxy, a user name and a password.
    if (!httpproxyuser[0]) httpproxypw[0] = '\0';
    if (!(nexum_httpproxy && nexum_httpproxyauth && httpproxyuser[0] && httpproxypw[0])) nexum_httpproxyauth = 0;
    // 8. Floating windows take effect at the next start.
    if (gPrefs.revwindow != snap.record.revwindow) store("revwindow", gPrefs.revwindow, &stored);
    if (gPrefs.varwindow != snap.record.varwindow) store("varwindow", gPrefs.varwindow, &stored);
    // 9. Graphics engine.
    if (work.engine != macgphengine || std::strcmp(gsch_scr.fontface, snap.scr.fontface) != 0) {
        macgphengine = work.engine;
        store("macgphengine", macgphengine, &stored);
        redraw_graph_windows();
    }
    // 10. Picture comments.
    if (work.piccomments != piccomments) {
        piccomments = work.piccomments;
        store("piccomments", piccomments, &stored);
    }
    // 11. Sound: the engine's setting and the record's are one choice.
    if (work.sound != nexum_playsnd || work.sound != gPrefs.playsnd) {
        nexum_playsnd = gPrefs.playsnd = work.sound;
        store("playsnd", work.sound, &stored);
    }
    // 12. Data Editor colours.
    if (work.editor_colour) redraw(MyGetFrontMostWindowOfKind(wk_data_editor));
    // 13. Text drawing.
    if (use_qd_text != snap.qd) store("use_qd_text", use_qd_text, &stored);
    if (use_quartz_text != snap.quartz || use_qd_text != snap.qd || min_quartz_text != snap.minquartz)
        redraw_all_windows();
    // 14. Graph text.
    if (use_atsui_graph != snap.atsui) {
        store("use_atsui_graph", use_atsui_graph, &stored);
        redraw_all_windows();
    }
    if (stored && write_prefs()) bigalert(0, "Your preferences could not be saved.", prefs_unwritten().c_str());
}

}  // namespace carbon::prefs
