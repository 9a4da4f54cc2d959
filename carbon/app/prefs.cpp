// carbon/app/prefs.cpp: nexum-carbon's settings record: defaults, layout, and its keys in the
// preferences store. The proxy keys are the engine's front-end settings, one rule for the store
// every program shares: the password is never written, and one stored by an earlier release is
// still read.
#include "carbon/app/prefs.h"
#include "carbon/doedit/doedit.h"
#include "carbon/dataeditor/dataeditor.h"
#include "carbon/graph/graphwin.h"
#include "carbon/lists/lists.h"
#include "carbon/toolbar/toolbar.h"
#include "carbon/viewer/viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <QFontMetrics>
#include <QMenuBar>
#include <QGuiApplication>

#include "carbon/app/carbon.h"
#include "carbon/app/window_info.h"
#include "engine/base/frontend.h"
#include "engine/base/text.h"
#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/menus.h"
#include "gui/screen.h"
#include "gui/winrec.h"
#include "net/net_state.h"

extern unsigned char use_quartz_text, use_qd_text, use_atsui_graph;
extern int min_quartz_text, macgphengine;

namespace carbon {

const char* const win_name[wk_count] = {"Results", "Variables", "Review", "Toolbar", "Command", "Graph",
                                        "Viewer", "Data Editor", "Programmable Dialog", "Do-File Editor",
                                        "Graph Toolbar", "Dialog"};

carbon_prefs gPrefs;
int barflag = 1;
unsigned char bToolBar = 1, bToolBarAnchor = 0;
int toolbarHeight = 0, statusHeight = 0;
rgb16 colstr{255 * 257, 0, 0}, collab{0, 0, 255 * 257};
unsigned char var_prop_center = 1;
qdpoint var_prop_pt;
int gFontSize = 9;
bool has_cgtext = true;

namespace {

unsigned short MyRGB8(int v) { return static_cast<unsigned short>(v * 257); }

bool large_enough(const layout_metrics& m) { return m.screen_w > 639 && m.screen_h > 399; }

// The kinds whose rectangle was read from the store: the rest stand where the defaults put them.
bool from_store[wk_count] = {};

}  // namespace

bool window_bounds_stored(int kind) { return kind >= 0 && kind < wk_count && from_store[kind]; }

int toolbar_band() { return gPrefs.status ? toolbarHeight : toolbarHeight - statusHeight; }

layout_metrics current_metrics()
{
    layout_metrics m;
    if (qApp) {
        QRect s = layout_screen();
        m.screen_w = s.width();
        m.screen_h = s.height();
    }
    if (m.screen_w > 1024 && m.screen_h > 768) gFontSize = 12;
    if (qApp) {
        bool found = false;
        QFontMetrics fm(font_with_name(QStringLiteral("Monaco"), gFontSize, &found));
        m.char_width = fm.horizontalAdvance(QLatin1Char('W'));
        m.line_height = fm.ascent() + fm.descent();
        // The Results font as the store gave it (shared with the other windowed program, whose
        // default size may not be this one's).
        const window_prefs& res = gPrefs.windows[wk_results];
        QFontMetrics rm(font_with_name(QString::fromUtf8(res.fontName[0] ? res.fontName : "Monaco"), res.fontSize, &found));
        m.results_char_width = rm.horizontalAdvance(QLatin1Char('W'));
        m.results_line_height = rm.ascent() + rm.descent();
        m.scale = point_scale();
        m.window_bar = main_menu_bar()->sizeHint().height();
        // A classic title bar is 22 points high.
        m.title = m.px(22);
        const QMargins f = wm_frame_margins(nullptr);
        if (!f.isNull()) {
            m.title = f.top();
            m.frame_bottom = f.bottom();
            m.frame_sides = f.left() + f.right();
        }
    }
    return m;
}

qdrect GetWindowSizeDefaults(int kind, const layout_metrics& m)
{
    const int mbar = m.menubar, band = toolbar_band(), lh = m.line_height, cw = m.char_width, sbw = m.scrollbar;
    const int W = m.screen_w, H = m.screen_h;
    // Between a window and the one below it: its frame's border, the lower one's title bar and
    // a gap (on a 72-dpi screen 22 and 3, the 25 of the table; 22 and 2 above the Command window).
    const int below = m.frame_bottom + m.title;
    const int row0 = mbar + band + below + m.px(3);
    // The Results window holds 80 columns and 25 rows of its own font, the Command window as wide
    // below it; moved left as far as it takes to keep them on the screen.
    const int rcw = m.results_char_width > 0 ? m.results_char_width : cw;
    const int rlh = m.results_line_height > 0 ? m.results_line_height : lh;
    const int results_width = 80 * rcw + sbw + 6, results_height = m.window_bar + 25 * rlh + sbw + 6;
    const int results_left = std::max(0, std::min(m.px(264) + m.frame_sides, W - results_width));
    qdrect r;
    switch (kind) {
    case wk_results:
        r.top = row0;
        r.left = results_left;
        r.bottom = r.top + results_height;
        r.right = results_left + results_width;
        break;
    case wk_variables: {
        const int top = row0 + m.px(213) + below + m.px(3);
        r = {top, m.px(12), top + m.px(213), m.px(262)};
        break;
    }
    case wk_review: r = {row0, m.px(12), row0 + m.px(213), m.px(262)}; break;
    case wk_toolbar: r = {mbar, m.px(12), mbar + band, m.px(12)}; break;
    case wk_command: {
        const int top = row0 + results_height + below + m.px(2);
        r = {top, results_left, top + 32, results_left + results_width};
        break;
    }
    case wk_graph: {
        // 600 by 400 points, the window's own menu bar above them, at the screen's right edge (as
        // the Variables window stands 12 points from its left edge): the Data Editor, which opens
        // over it, leaves the right end of its title bar in sight to take it by.
        const int height = m.px(400) + m.window_bar;
        r.top = mbar + bToolBar * band + H / 2 - m.px(200);
        r.left = std::max(0, W - m.px(12) - m.px(600));
        r.bottom = r.top + height < H ? r.top + height : r.top + height - band;
        r.right = r.left + m.px(600);
        break;
    }
    case wk_dialog: {
        const int top = mbar + bToolBar * band + H / 2, left = (W - m.px(600)) / 2;
        r = {top - m.px(200), left - m.px(35), top - m.px(44), left - m.px(3)};
        break;
    }
    default: {
        // The document windows share one place below the toolbar, a title bar and a gap down as
        // the Results window; the Do-file Editor and the Data Editor stand one and two title bars
        // lower and further right, so that no one hides another's title: the Data Editor, which
        // holds the program while it is open, is the last a person opens and stands lowest. Their
        // own menu bars come above their 370 points.
        const int step = kind == wk_doeditor ? 1 : kind == wk_data_editor ? 2 : 0;
        const int shift = step * (m.title + 3);
        const bool menus = kind == wk_viewer || kind == wk_data_editor || kind == wk_doeditor;
        r.top = row0 + shift;
        r.left = (W - 80 * cw - sbw - 10) / 2 + shift;
        r.bottom = (H > 399 ? r.top + m.px(370) + (menus ? m.window_bar : 0) : H) - band;
        r.right = r.left + 80 * cw + sbw + 10;
        break;
    }
    }
    return r;
}

void GetWindowDefaults(window_prefs* wp, int kind, const layout_metrics& m)
{
    bToolBar = gPrefs.status = large_enough(m) ? 1 : 0;
    bToolBarAnchor = 0;
    // The window takes the default font, so its rectangle is made for that one.
    layout_metrics d = m;
    d.results_char_width = d.results_line_height = 0;
    wp->bounds = GetWindowSizeDefaults(kind, d);
    wp->fontSize = gFontSize;
    std::snprintf(wp->fontName, sizeof wp->fontName, "%s", "Monaco");
    wp->visible = kind == wk_results || kind == wk_command ? 1 : kind >= wk_variables && kind <= wk_toolbar ? bToolBar : 0;
}

void GetDefaultPreferences(carbon_prefs* p, const layout_metrics& m)
{
    if (p == &gPrefs) {
        wi_default_colors(&wins[0]);
        wi_default_colors(&wins[1]);
    }
    carbon_prefs fresh;
    for (int k = 0; k < wk_count; ++k) fresh.windows[k].center = p->windows[k].center;
    *p = fresh;
    for (int k = 0; k < wk_count; ++k) GetWindowDefaults(&p->windows[k], k, m);
    p->status = large_enough(m) ? 1 : 0;
    use_quartz_text = gFontSize > 9;
    min_quartz_text = 10;
    use_qd_text = has_cgtext && gFontSize > 9;
    use_atsui_graph = 0;
    barflag = 1;
    httpproxyport = 80;
    var_prop_center = 1;
    var_prop_pt = {};
    collab = {0, 0, MyRGB8(255)};
    colstr = {MyRGB8(255), 0, 0};
}

void GetDefaultPreferences(carbon_prefs* p) { GetDefaultPreferences(p, current_metrics()); }

namespace {

void save_flag(const char* section, const char* key, unsigned char v) { prefsavenint(section, key, v); }
void read_flag(const char* section, const char* key, unsigned char* v)
{
    *v = static_cast<unsigned char>(prefgetnint(section, key, *v) != 0);
}
void read_int(const char* section, const char* key, int32_t* v) { *v = prefgetnint(section, key, *v); }
void read_text(const char* section, const char* key, char* buf, size_t n)
{
    char tmp[499];
    if (!prefget(prefH, section, key, nullptr, tmp, sizeof tmp)) return;
    nxccpy(buf, tmp, static_cast<int>(std::min<size_t>(n, 256)));
}

// A saved rectangle is taken only when part of it lies on the desktop.
QRect desktop() { return qApp ? layout_screen() : QRect(0, 0, 1024, 768); }

bool on_desktop(const qdrect& r)
{
    QRect s = desktop();
    qdrect desk{s.top(), s.left(), s.top() + s.height(), s.left() + s.width()};
    return IsRectInRect(r, desk) == 1;
}

// A colour component read back: above 255 it becomes `over`.
unsigned short component(const char* key, unsigned short now, int over)
{
    int v = prefgetnint("Data Editor", key, now / 257);
    if (v > 255) v = over;
    if (v < 0) v = 0;
    return MyRGB8(v);
}

void save_colour(const char* name, const rgb16& c)
{
    std::string n = name;
    prefsavenint("Data Editor", (n + "_red").c_str(), c.red / 257);
    prefsavenint("Data Editor", (n + "_green").c_str(), c.green / 257);
    prefsavenint("Data Editor", (n + "_blue").c_str(), c.blue / 257);
}

bool has_center(int k) { return k == wk_graph || k == wk_viewer || k == wk_data_editor || k == wk_doeditor; }
bool has_icons(int k) { return k == wk_toolbar || k == wk_viewer || k == wk_graph || k == wk_doeditor; }
int32_t* icon_size(int k)
{
    switch (k) {
    case wk_toolbar: return &gPrefs.toolbarIconSize;
    case wk_viewer: return &gPrefs.viewerToolbarIconSize;
    case wk_graph: return &gPrefs.graphToolbarIconSize;
    default: return &gPrefs.doFileToolbarIconSize;
    }
}

struct flag_key {
    const char* section;
    const char* key;
    unsigned char carbon_prefs::*field;
};
const flag_key general_flags[] = {
    {"general", "status", &carbon_prefs::status},
    {"general", "autoOverwrite", &carbon_prefs::autoOverwrite},
    {"general", "windowEffects", &carbon_prefs::windowEffects},
    {"general", "bringToFront", &carbon_prefs::bringToFront},
    {"general", "snapwindows", &carbon_prefs::snapwindows},
};
const flag_key data_editor_flags[] = {
    {"Data Editor", "autoPreserve", &carbon_prefs::autoPreserve},
    {"Data Editor", "includeVarName", &carbon_prefs::includeVarName},
    {"Data Editor", "copyValueLabels", &carbon_prefs::copyValueLabels},
    {"Data Editor", "always_show_varprop", &carbon_prefs::always_show_varprop},
};
const flag_key doeditor_flags[] = {
    {"Do-File Editor", "teAutoIndent", &carbon_prefs::teAutoIndent},
    {"Do-File Editor", "teAutosave", &carbon_prefs::teAutosave},
    {"Do-File Editor", "teMatchCase", &carbon_prefs::teMatchCase},
    {"Do-File Editor", "teWrapAround", &carbon_prefs::teWrapAround},
    {"Do-File Editor", "teSearchBackwards", &carbon_prefs::teSearchBackwards},
    {"Do-File Editor", "teDontWarn", &carbon_prefs::teDontWarn},
    {"Do-File Editor", "teToolbar", &carbon_prefs::teToolbar},
    {"Do-File Editor", "teChangesMade", &carbon_prefs::teChangesMade},
};

void window_keys(int k, bool write)
{
    const char* sec = win_name[k];
    window_prefs& w = gPrefs.windows[k];
    // Rectangles are stored in points and shown in pixels, so that one keeps its size on a screen
    // of another density.
    const bool points = qApp != nullptr;
    auto pt = [points](int px) { return points ? px_to_pt(px) : px; };
    if (write) {
        // A run that shows its windows to nobody leaves the places the last one left.
        if (window_places_kept()) {
            prefsavenint(sec, "left", pt(w.bounds.left));
            prefsavenint(sec, "top", pt(w.bounds.top));
            prefsavenint(sec, "right", pt(w.bounds.right));
            prefsavenint(sec, "bottom", pt(w.bounds.bottom));
        }
    } else {
        // Read in doubles: no larger than the desktop, and one that shows nothing there keeps
        // the default place.
        const double scale = points ? point_scale() : 1.0;
        auto read = [&](const char* key, int now) { return std::round(scale * prefgetnint(sec, key, pt(now))); };
        const double top = read("top", w.bounds.top), left = read("left", w.bounds.left);
        const double bottom = read("bottom", w.bounds.bottom), right = read("right", w.bounds.right);
        const QRect f = fit_frame(left, top, right - left, bottom - top, desktop(), QRect());
        const qdrect r{f.top(), f.left(), f.top() + f.height(), f.left() + f.width()};
        char probe[32];
        if (prefH && prefget(prefH, sec, "top", nullptr, probe, sizeof probe) && right > left && bottom > top &&
            f.isValid() && on_desktop(r)) {
            w.bounds = r;
            from_store[k] = true;
        }
    }
    if (k != wk_toolbar) {
        if (write) prefsavenint(sec, "fontsize", w.fontSize);
        else read_int(sec, "fontsize", &w.fontSize);
        // The sizes of the Font Size menu.
        if (!write) w.fontSize = std::clamp(w.fontSize, 6, 24);
        if (k != wk_graph) {
            if (write) prefsave(prefH, sec, "fontname", w.fontName);
            else read_text(sec, "fontname", w.fontName, sizeof w.fontName);
        }
    }
    if (k == wk_variables || k == wk_review) {
        if (write) save_flag(sec, "visible", w.visible);
        else read_flag(sec, "visible", &w.visible);
    }
    if (k == wk_toolbar) {
        if (write) save_flag(sec, "visible", bToolBar);
        else read_flag(sec, "visible", &w.visible);
    }
    if (has_center(k) || (!write && k == wk_pdialog)) {
        if (write) save_flag(sec, "center", w.center);
        else read_flag(sec, "center", &w.center);
    }
    if (has_icons(k)) {
        if (write) prefsavenint(sec, "toolbarIconSize", *icon_size(k));
        else read_int(sec, "toolbarIconSize", icon_size(k));
    }
    if (k == wk_results || k == wk_viewer) {
        wininfodf* wi = &wins[k == wk_results ? 0 : 1];
        if (write) wi_save_colors(wi);
        else {
            wi_open_colors(wi);
            wi_copyscheme(wi);
        }
    }
    if (k == wk_graph) {
        if (write) save_flag(sec, "showBrowser", gPrefs.showBrowser);
        else read_flag(sec, "showBrowser", &gPrefs.showBrowser);
    }
    if (k == wk_data_editor) {
        for (const auto& f : data_editor_flags) {
            if (write) save_flag(f.section, f.key, gPrefs.*f.field);
            else read_flag(f.section, f.key, &(gPrefs.*f.field));
        }
        if (write) {
            save_colour("colstr", colstr);
            save_colour("collab", collab);
        } else {
            colstr = {component("colstr_red", colstr.red, 255), component("colstr_green", colstr.green, 0),
                      component("colstr_blue", colstr.blue, 0)};
            collab = {component("collab_red", collab.red, 0), component("collab_green", collab.green, 0),
                      component("collab_blue", collab.blue, 0)};
        }
        if (write) {
            prefsavenint("var_prop_dlg", "center", 0);
            prefsavenint("var_prop_dlg", "left", var_prop_pt.h);
            prefsavenint("var_prop_dlg", "top", var_prop_pt.v);
        } else {
            read_flag("var_prop_dlg", "center", &var_prop_center);
            var_prop_pt.h = prefgetnint("var_prop_dlg", "left", var_prop_pt.h);
            var_prop_pt.v = prefgetnint("var_prop_dlg", "top", var_prop_pt.v);
        }
    }
    if (k == wk_doeditor) {
        if (write) prefsavenint(sec, "teTabsize", gPrefs.teTabsize);
        else read_int(sec, "teTabsize", &gPrefs.teTabsize);
        for (const auto& f : doeditor_flags) {
            if (write) save_flag(f.section, f.key, gPrefs.*f.field);
            else read_flag(f.section, f.key, &(gPrefs.*f.field));
        }
    }
}

}  // namespace

void WritePreferences()
{
    if (!prefH) return;
    prefsavenint("general", "tabcopy", barflag);
    for (const auto& f : general_flags) save_flag(f.section, f.key, gPrefs.*f.field);
    prefsavenint("general", "windowgap", gPrefs.windowgap);
    // The engine's proxy settings are the record's; the password is never written.
    save_frontend_settings();
    save_flag("Toolbar", "anchor", bToolBarAnchor);
    save_flag("set_w", "use_quartz_text", use_quartz_text);
    prefsavenint("set_w", "min_quartz_text", min_quartz_text);
    for (int k = 0; k < wk_count; ++k) window_keys(k, true);
    if (update_interval > 180) update_interval = 7;
    save_flag("set_w", "update_query", update_query);
    save_flag("set_w", "update_prompt", update_prompt);
    prefsavenint("set_w", "update_interval", update_interval);
}

void SavePreferences() { WritePreferences(); }

void ReadPreferences()
{
    if (!prefH) return;
    int tab = prefgetnint("general", "tabcopy", barflag);
    if (tab >= 1 && tab <= 3) barflag = tab;
    for (const auto& f : general_flags) read_flag(f.section, f.key, &(gPrefs.*f.field));
    read_int("general", "windowgap", &gPrefs.windowgap);
    gPrefs.windowgap = std::clamp<int32_t>(gPrefs.windowgap, 0, 20);
    read_flag("set_w", "revwindow", &gPrefs.revwindow);
    read_flag("set_w", "varwindow", &gPrefs.varwindow);
    read_flag("set_w", "playsnd", &gPrefs.playsnd);
    load_frontend_settings();
    read_flag("Toolbar", "anchor", &bToolBarAnchor);
    read_flag("set_w", "use_quartz_text", &use_quartz_text);
    if (has_cgtext) read_flag("set_w", "use_qd_text", &use_qd_text);
    read_flag("set_w", "use_atsui_graph", &use_atsui_graph);
    int minq = prefgetnint("set_w", "min_quartz_text", min_quartz_text);
    if (minq >= 1 && minq <= 256) min_quartz_text = minq;
    for (int k = 0; k < wk_count; ++k) window_keys(k, false);
    bToolBar = gPrefs.windows[wk_toolbar].visible;
}

void GetPreferences()
{
    GetDefaultPreferences(&gPrefs);
    ReadPreferences();
    // A Results font read from the store (which the other windowed program writes too) that is
    // not the default: the Results and Command windows standing at their defaults are laid out
    // for it, so that the Results window holds its 80 columns.
    const layout_metrics m = current_metrics();
    for (int k : {wk_results, wk_command})
        if (!from_store[k]) gPrefs.windows[k].bounds = GetWindowSizeDefaults(k, m);
}

namespace {

// The windows at their default places laid out for the manager's frames.
void lay_out_for_frames()
{
    if (wm_frame_margins(nullptr).isNull()) return;
    const layout_metrics m = current_metrics();
    for (int k = 0; k < wk_count; ++k) {
        if (from_store[k] || k == wk_toolbar || k == wk_graph || k == wk_dialog) continue;
        gPrefs.windows[k].bounds = GetWindowSizeDefaults(k, m);
        if (k != wk_results && k != wk_review && k != wk_variables && k != wk_command) continue;
        const qdrect& b = gPrefs.windows[k].bounds;
        for (QWidget* w = MyGetFrontMostWindowOfKind(k); w; w = MyGetNextWindowOfKind(w, k))
            w->setGeometry(b.left, b.top, b.width(), b.height());
    }
}

}  // namespace

void fit_default_layout()
{
    // Only a window manager's frame changes the layout: without one the classic frame stands,
    // until frames come later than the start-up waits for them.
    on_late_frames(lay_out_for_frames);
    if (settle_window_frames()) lay_out_for_frames();
}

void restore_default_windowing(bool recompute)
{
    if (recompute)
        for (int k = 0; k < wk_count; ++k) GetWindowDefaults(&gPrefs.windows[k], k, current_metrics());
    // This program's windows take their settings back when they land; the Command window is
    // selected as the last step.
    if (wdrToolBar.window) ResetToolBarWindow(true);
    ResetGraphWindow();
    ResetViewerWindow();
    ResetDoFileWindow();
    ResetReviewWindow();
    ResetVariablesWindow();
    ResetEditWindow();
    select_command_window(0, 0);
}

}  // namespace carbon

void restore_defaults()
{
    sprefs_reinit();
    carbon::GetDefaultPreferences(&carbon::gPrefs);
    carbon::restore_default_windowing(false);
}
