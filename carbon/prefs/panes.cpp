// carbon/prefs/panes.cpp: the four panes of the Preferences dialog and what each control edits.
// Rows are 40 pixels apart; what is in a group box starts 10 pixels further in and 30 lower; a
// label before an entry is right-aligned and the entry follows 10 pixels after it.
#include <algorithm>
#include <initializer_list>
#include <string>

#include <QCheckBox>
#include <QFontMetrics>

#include "carbon/graph/graphwin.h"
#include "carbon/prefs/prefs_internal.h"
#include "carbon/prefs/prefs_state.h"
#include "carbon/textwin/draw.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/sprefs.h"
#include "graphics/classes/classes_state.h"
#include "graphics/display_list/display_list_state.h"
#include "net/net_state.h"

namespace carbon::prefs {

namespace {

// A row of controls: its top, moved down as rows are added.
struct rows {
    int y;
    int next(int height = 40)
    {
        int at = y;
        y += height;
        return at;
    }
    void below(ControlRef c, int gap = 10) { y = GetControlBounds(c).bottom + gap; }
};

qdrect at(int x, int y, int w, int h = 20) { return {y, x, y + h, x + w}; }

// The width of titles drawn right-aligned before their controls: lw pixels, or more for the
// widest of them in the titles' font, so that a column of them lines up and none is cut.
int title_room(int lw, std::initializer_list<const char*> titles)
{
    for (const char* t : titles) lw = std::max(lw, text_width(t, false));
    return lw;
}

// The rectangle of a control whose title (lw pixels, right-aligned) is drawn before it.
qdrect after(int x, int y, int lw, int w) { return at(x + lw + 10, y, w); }

// "Label:" right-aligned in lw pixels at x, then the control's rectangle 10 pixels after it.
qdrect labelled(ControlRef parent, int x, int y, int lw, const char* label, int w)
{
    // The label keeps its width and grows to its text; the field moves right with it.
    lw = std::max(lw, text_width(label, false));
    addtext(parent, {y + 2, x, y + 18, x + lw}, label, true);
    return at(x + lw + 10, y, w);
}

const char* const scheme_names[wi_nschemes] = {"Black background", "White background", "Blue background",
                                               "Custom 1",         "Custom 2",         "Custom 3"};
const char* const colour_choices[5] = {"automatic", "asis", "gs1", "gs2", "gs3"};

// ---- General ----------------------------------------------------------------------------------

int populategeneral(pref_window* w, qdpoint* icon)
{
    ControlRef button = addbutton(w, icon, "General", "General Preferences", pane_general);
    if (!button) return 1;
    ControlRef pane = addpane(w, button, {66, 10, w->height() - 40, 420});
    const int x = 20;
    rows r{76};
    ControlRef c = addcheckbox(pane, at(x, r.next(), 380), "Overwrite existing data when saving",
                               "Overwrite existing data file without prompting after selecting Save from the File menu",
                               &gPrefs.autoOverwrite, "autoOverwrite");
    if (!c) return 1;
    set_control_id(c, fourcc("AUTO"));
    int y = r.next();
    if (!addpushbutton(pane, at(x, y, 80), "Restore", "Allow all warning dialogs to be shown", fourcc("REST")) ||
        !addtext(pane, at(x + 85, y + 2, 300, 16), "Restore warning dialogs", false))
        return 1;
    if (!addcheckbox(pane, at(x, r.next(), 380), "Enable window transition effects",
                     "Enable transition effect when a window is shown, hidden, or resized", &gPrefs.windowEffects,
                     "windowEffects") ||
        !addcheckbox(pane, at(x, r.next(), 380), "Bring all windows to front when activated",
                     "Bring all open Nexum windows to the front when Nexum is activated", &gPrefs.bringToFront,
                     "bringToFront"))
        return 1;

    ControlRef smooth = addcheckboxgroupbox(
        pane, at(x, r.next(0), 380, 30), "Smooth fonts (slower output)",
        "Use Quartz graphics engine to smooth fonts in Nexum's windows (decreases display performance of the Results "
        "window when there is a lot of output)",
        &use_quartz_text, "use_quartz_text");
    if (!smooth) return 1;
    rows in{r.y + 30};
    if (has_cgtext && !addcheckbox(smooth, at(x + 10, in.next(), 360), "Draw text using QuickDraw (faster but less accurate)",
                                   "Draw text using QuickDraw with Quartz smoothing rather than drawing text using Quartz "
                                   "directly",
                                   &use_qd_text, "use_qd_text"))
        return 1;
    if (!addnintentry(smooth, labelled(smooth, x + 10, in.next(), 140, "Minimum font size:", 40), &min_quartz_text,
                      "min_quartz_text"))
        return 1;
    fit_to_contents(smooth, 10);
    r.below(smooth);

    ControlRef snap = addcheckboxgroupbox(pane, at(x, r.y, 380, 30), "Snap windows when moving or resizing",
                                          "Snap to the nearest edge of any Nexum window or to the edge of the screen",
                                          &gPrefs.snapwindows, "snapwindows");
    if (!snap ||
        !addnintentry(snap, labelled(snap, x + 10, r.y + 30, 140, "Window snap gap:", 40), &gPrefs.windowgap, "windowgap"))
        return 1;
    fit_to_contents(snap, 10);
    r.below(snap);

    ControlRef eol = addradiogroup(pane, at(x, r.y, 380, 50), "Default end-of-line delimiter",
                                   "Default end-of-line delimiter to use when saving a text file", &work.eol, "eolchar");
    if (!eol || !addradio(eol, at(x + 10, r.y + 20, 100, 16), "Macintosh", work.eol) ||
        !addradio(eol, at(x + 120, r.y + 20, 100, 16), "Unix", work.eol))
        return 1;
    r.below(static_cast<QWidget*>(get_ptr(eol, "grbx")));

    if (!addcheckbox(pane, at(x, r.next(), 380), "Play sound with Notification Manager",
                     "Play a sound when alerting the user that a command has completed executing", &work.sound, "playsnd"))
        return 1;
    int my = r.next();
    // Wide enough for seven digits (307200 and more) in the field's font, with its margins.
    qdrect m = labelled(pane, x, my, 120, "Set data memory to", std::max(50, text_width("0000000", false) + 16));
    ControlRef mem = addupintentry(pane, m, &work.memory_kb, "memory");
    if (!mem || !addtext(pane, at(m.right + 10, my + 2, 40, 16), "KB", false))
        return 1;
    // With data in memory the field shows the size but takes no new one: OK could only fail.
    if (const char* refused = memory_change_refused(); refused[0]) {
        mem->setEnabled(false);
        ControlRef note = addtext(pane, at(x, r.next(), 380, 44), refused, false);   // two lines at most
        if (!note) return 1;
        note->setObjectName(QStringLiteral("memoryNote"));
    }
    fit_to_contents(pane, 0, 410);
    return 0;
}

// ---- Graph ------------------------------------------------------------------------------------

int graph_window_tab(ControlRef t)
{
    qdrect b = GetControlBounds(t);
    const int x = b.left + 10;
    rows r{b.top + 10};
    const int lw = title_room(90, {"Scheme:", "Font:"});
    // The note's three lines in the small font.
    const int note_height = std::max(34, 3 * QFontMetrics(nx_small_system_font()).lineSpacing() + 2);
    if (!addschemespopup(t, after(x, r.next(), lw, 200), "Scheme:", {nexum_grscheme, sizeof nexum_grscheme},
                         "nexum_grscheme") ||
        !addfontpopup(t, after(x, r.next(), lw, 300), "Font:", {gsch_scr.fontface, sizeof gsch_scr.fontface},
                      false, "gsch_scr.fontface") ||
        !addtext(t, at(x, r.next(note_height + 10), 480, note_height),
                 "Note:  changing the scheme will apply to future graphs and will not be applied to the current graph, "
                 "if any.  To apply a scheme to the current graph, select \"Apply New Scheme...\" from the Graph Editor menu.",
                 false, true))
        return 1;
    ControlRef eng = addradiogroup(t, at(x, r.y, 300, 50), "Graphics engine (Window & Printer)",
                                   "Type of graphics engine to use when drawing graphs (Quartz 2D is recommended)",
                                   &work.engine, "macgphengine");
    if (!eng || !addradio(eng, at(x + 10, r.y + 20, 100, 16), "Quartz 2D", work.engine) ||
        !addradio(eng, at(x + 120, r.y + 20, 100, 16), "Quickdraw", work.engine))
        return 1;
    r.below(static_cast<QWidget*>(get_ptr(eng, "grbx")));
    ControlRef atsui = addcheckbox(t, at(x, r.next(), 400), "Draw text using ATSUI",
                                   "Draw text in graphs withng ATSUI rather than with Quartz 2D", &use_atsui_graph,
                                   "use_atsui_graph");
    if (!atsui) return 1;
    if (work.engine == 1) atsui->setEnabled(false);
    if (!addcheckbox(t, at(x, r.next(), 400), "Use PICCOMMENTS in PICT output to draw rotated text",
                     "Draws true rotated text in PICT format (may not be supported by some applications and printers)",
                     &work.piccomments, "piccomments"))
        return 1;
    fit_to_contents(t, 0);
    return 0;
}

// Three magnification entries, each labelled after it.
ControlRef magnifications(ControlRef t, int x, int y, int* mag, int* xmag, int* ymag, const char* prefix)
{
    ControlRef g = addgroupbox(t, at(x, y, 400, 60), "Magnifications (%)");
    if (!g) return nullptr;
    const char* labels[3] = {"Overall", "Horizontal", "Vertical"};
    int* vars[3] = {mag, xmag, ymag};
    const char* fields[3] = {"mag", "xmag", "ymag"};
    // Each entry 130 pixels after the one before, or further when its label needs the room.
    int ex = x + 10;
    for (int i = 0; i < 3; ++i) {
        std::string name = std::string(prefix) + "." + fields[i];
        const int lw = text_width(labels[i], false);
        if (!addnintentry(g, at(ex, y + 30, 40), vars[i], name.c_str()) ||
            !addtext(g, at(ex + 50, y + 32, std::max(80, lw), 16), labels[i], false))
            return nullptr;
        ex += std::max(130, 50 + lw + 10);
    }
    fit_to_contents(g, 10);
    return g;
}

int graph_printer_tab(ControlRef t)
{
    qdrect b = GetControlBounds(t);
    const int x = b.left + 10;
    rows r{b.top + 10};
    const int lw = title_room(90, {"Print color:", "Font:"});
    if (!addpopup(t, after(x, r.next(), lw, 150), "Print color:", colour_choices, 5, &nexum_printcolor,
                  "nexum_printcolor") ||
        !addfontpopup(t, after(x, r.next(), lw, 300), "Font:", {gsch_prn.fontface, sizeof gsch_prn.fontface},
                      false, "gsch_prn.fontface"))
        return 1;
    ControlRef mags = magnifications(t, x, r.y, &gsch_prn.mag, &gsch_prn.xmag, &gsch_prn.ymag, "gsch_prn");
    if (!mags) return 1;
    r.below(mags);
    ControlRef margins = addgroupbox(t, at(x, r.y, 400, 60), "Margins (inches)");
    if (!margins || !adddoubleentry(margins, at(x + 10, r.y + 30, 60), &gsch_prn.lmargin, "gsch_prn.lmargin") ||
        !addtext(margins, at(x + 80, r.y + 32, 60, 16), "Left", false) ||
        !adddoubleentry(margins, at(x + 140, r.y + 30, 60), &gsch_prn.tmargin, "gsch_prn.tmargin") ||
        !addtext(margins, at(x + 210, r.y + 32, 60, 16), "Top", false))
        return 1;
    fit_to_contents(margins, 10);
    r.below(margins);
    if (!addcheckbox(t, at(x, r.next(), 200), "Print logo", "Print Nexum logo with graph", &gsch_prn.logo,
                     "gsch_prn.logo"))
        return 1;
    fit_to_contents(t, 0);
    return 0;
}

int graph_clipboard_tab(ControlRef t)
{
    qdrect b = GetControlBounds(t);
    const int x = b.left + 10;
    rows r{b.top + 10};
    const int lw = title_room(90, {"Copy color:", "Font:"});
    if (!addpopup(t, after(x, r.next(), lw, 150), "Copy color:", colour_choices, 5, &nexum_copycolor,
                  "nexum_copycolor") ||
        !addfontpopup(t, after(x, r.next(), lw, 300), "Font:", {gsch_wmf.fontface, sizeof gsch_wmf.fontface},
                      false, "gsch_wmf.fontface"))
        return 1;
    ControlRef mags = magnifications(t, x, r.y, &gsch_wmf.mag, &gsch_wmf.xmag, &gsch_wmf.ymag, "gsch_wmf");
    if (!mags) return 1;
    r.below(mags);
    ControlRef res = addgroupbox(t, at(x, r.y, 400, 60), "Resolution (dpi)");
    // The second entry 160 pixels after the first, or further when the first label needs it.
    const int rw = text_width("X Resolution", false);
    const int ry = x + 10 + std::max(160, 60 + rw + 10);
    if (!res || !addnintentry(res, at(x + 10, r.y + 30, 50), &gsch_wmf.resx, "gsch_wmf.resx") ||
        !addtext(res, at(x + 70, r.y + 32, std::max(90, rw), 16), "X Resolution", false) ||
        !addnintentry(res, at(ry, r.y + 30, 50), &gsch_wmf.resy, "gsch_wmf.resy") ||
        !addtext(res, at(ry + 60, r.y + 32, std::max(90, text_width("Y Resolution", false)), 16), "Y Resolution", false))
        return 1;
    fit_to_contents(res, 10);
    fit_to_contents(t, 0);
    return 0;
}

int populategraph(pref_window* w, qdpoint* icon)
{
    ControlRef button = addbutton(w, icon, "Graph", "Graph Preferences", pane_graph);
    if (!button) return 1;
    const char* tabs[3] = {"Window", "Printer", "Clipboard"};
    ControlRef t = addtab(w, button, {66, 10, w->height() - 33, 550}, tabs, 3, fourcc("GRTA"), &graphtab);
    if (!t) return 1;
    int (*fill[3])(ControlRef) = {graph_window_tab, graph_printer_tab, graph_clipboard_tab};
    for (int n = 1; n <= 3; ++n) {
        ControlRef p = addtabpane(t, n);
        if (!p || fill[n - 1](p)) return 1;
    }
    fit_to_contents(t, 10, 540);
    return 0;
}

// ---- Window -----------------------------------------------------------------------------------

struct pen_row {
    const char* label;
    int pen;
    bool underline;
};
const pen_row pen_rows[] = {{"Results:", 1, false}, {"Standard:", 2, false}, {"Error:", 4, false},
                            {"Input:", 5, false},   {"Link:", 6, true},      {"Hilite:", 7, true},
                            {"Background:", 0, false}};

ControlRef font_and_size(ControlRef t, int x, int y, int kind, bool fixed)
{
    window_prefs& wp = gPrefs.windows[kind];
    std::string sec = win_name[kind];
    if (!addfontpopup(t, after(x, y, 50, 300), "Font:", {wp.fontName, sizeof wp.fontName}, fixed,
                      (sec + ".fontname").c_str()))
        return nullptr;
    int sx = x + 60 + 300 + 10 + text_width("Size:") + 10;
    return addfontsizepopup(t, at(sx, y, 100), &wp.fontSize, (sec + ".fontsize").c_str());
}

// The pens' labels in a column wide enough for the longest.
int pen_label_width()
{
    int lw = 90;
    for (const pen_row& row : pen_rows) lw = std::max(lw, text_width(row.label, false));
    return lw;
}

int addpenline(ControlRef pane, wininfodf* wi, const pen_row& row, int x, int y, const std::string& prefix)
{
    winschemedf& pen = wi->scheme[wi->schemetype][row.pen];
    std::string name = prefix + ".pen" + std::to_string(row.pen);
    const int lw = pen_label_width();
    if (!addtext(pane, at(x, y + 2, lw, 16), row.label, true)) return 1;
    // The controls after the label keep their places from its right end.
    x += lw - 90;
    ControlRef b = addcolorbutton(pane, at(x + 100, y, 40), fourcc("WINC"), row.pen, name.c_str());
    if (!b) return 1;
    set_ptr(b, "WINI", wi);
    set_cpic_content(b, &pen);
    if (row.pen == 0) return 0;
    ControlRef bold = addcheckbox(pane, at(x + 180, y, 80), "Bold", nullptr, &pen.bold, (name + ".bold").c_str());
    if (!bold) return 1;
    set_control_reference(bold, row.pen);
    set_ptr(bold, "BOLD", bold);
    if (row.underline) {
        ControlRef ul = addcheckbox(pane, at(x + 280, y, 100), "Underline", nullptr, &pen.ul, (name + ".ul").c_str());
        if (!ul) return 1;
        set_control_reference(ul, row.pen);
        set_ptr(ul, "BOLD", ul);
        ul->setProperty("nx_underline", true);
    }
    return 0;
}

int addwinschemes(ControlRef t, wininfodf* wi, int x, int y, const std::string& prefix)
{
    ControlRef box = addgroupbox(t, at(x, y, 460, 40), "");
    if (!box) return 1;
    const qdrect pr = after(x + 10, y + 10, title_room(100, {"Color scheme:"}), 200);
    ControlRef popup = addpopup(box, pr, "Color scheme:", scheme_names, wi_nschemes, &wi->schemetype,
                                (prefix + ".schemetype").c_str());
    if (!popup) return 1;
    RemoveControlProperty(popup, creator, fourcc("NINT"));
    set_ptr(popup, "WINI", wi);
    auto* pens = new QWidget(t->window());
    place_control(pens, t->window(), at(x + 10, y + 40, 440, 7 * 30), 0);
    EmbedControl(pens, box);
    pens->show();
    set_ptr(popup, "upan", pens);
    int py = y + 40;
    for (const pen_row& row : pen_rows) {
        if (addpenline(pens, wi, row, x + 10, py, prefix)) return 1;
        py += 30;
    }
    fit_to_contents(pens, 0);
    pens->setEnabled(wi->schemetype > 2);
    fit_to_contents(box, 10);
    return 0;
}

int addresview(ControlRef t, int which)
{
    wininfodf* wi = &wins[which];
    const int kind = which == 0 ? wk_results : wk_viewer;
    const std::string prefix = win_name[kind];
    qdrect b = GetControlBounds(t);
    const int x = b.left + 10;
    rows r{b.top + 10};
    if (!font_and_size(t, x, r.next(), kind, true) || addwinschemes(t, wi, x, r.y, prefix)) return 1;
    r.y = GetControlBounds(t).top;
    for (QObject* o : t->children())
        if (auto* k = qobject_cast<QWidget*>(o)) r.y = std::max(r.y, GetControlBounds(k).bottom + 10);
    if (!addnintentry(t, labelled(t, x, r.next(), 100, "Line gap:", 40), &wi->linegap, (prefix + ".linegap").c_str()))
        return 1;
    if (which == 0 &&
        !addcheckbox(t, at(x, r.next(), 400), "Enable fast scrolling",
                     "Display new output in Results window several lines at a time rather than line-by-line",
                     &iswindowed_fastscroll, "iswindowed_fastscroll"))
        return 1;
    fit_to_contents(t, 0);
    return 0;
}

int addeditor(ControlRef t)
{
    qdrect b = GetControlBounds(t);
    const int x = b.left + 10;
    rows r{b.top + 10};
    if (!font_and_size(t, x, r.next(), wk_data_editor, true)) return 1;
    struct {
        const char* label;
        const char* help;
        unsigned char* flag;
        const char* name;
    } const boxes[] = {
        {"Auto-preserve", "Automatically preserve data when invoking data editor", &gPrefs.autoPreserve, "autoPreserve"},
        {"Include variables names on copy to clipboard", "Include variables names as first line when copying to clipboard",
         &gPrefs.includeVarName, "includeVarName"},
        {"Copy value labels instead of numbers", "Use value labels instead of numbers when copying to clipboard",
         &gPrefs.copyValueLabels, "copyValueLabels"},
        {"Always display variable properties", "Automatically display variable properties window when invoking data editor",
         &gPrefs.always_show_varprop, "always_show_varprop"},
    };
    for (const auto& c : boxes)
        if (!addcheckbox(t, at(x, r.next(), 420), c.label, c.help, c.flag, c.name)) return 1;
    ControlRef g = addgroupbox(t, at(x, r.y, 300, 60), "Text colors");
    if (!g) return 1;
    struct {
        const char* label;
        carbon::rgb16* colour;
        const char* name;
    } const colours[] = {{"Strings:", &colstr, "colstr"}, {"Value labels:", &collab, "collab"}};
    int cx = x + 10;
    for (const auto& c : colours) {
        qdrect cr = labelled(g, cx, r.y + 30, 90, c.label, 40);
        ControlRef btn = addcolorbutton(g, cr, fourcc("EDIC"), reinterpret_cast<intptr_t>(c.colour), c.name);
        if (!btn) return 1;
        set_editorcpic_content(btn, *c.colour);
        cx += 150;
    }
    fit_to_contents(g, 10);
    fit_to_contents(t, 0);
    return 0;
}

int adddofile(ControlRef t)
{
    qdrect b = GetControlBounds(t);
    const int x = b.left + 10;
    rows r{b.top + 10};
    if (!font_and_size(t, x, r.next(), wk_doeditor, true)) return 1;
    int y = r.next();
    if (!addnintentry(t, at(x, y, 20), &gPrefs.teTabsize, "teTabsize") ||
        !addtext(t, at(x + 30, y + 2, 200, 16), "spaces per tab", false) ||
        !addcheckbox(t, at(x, r.next(), 400), "Auto-indent", "Automatically indent new line after a carriage return",
                     &gPrefs.teAutoIndent, "teAutoIndent") ||
        !addcheckbox(t, at(x, r.next(), 400), "Auto-save on Do/Run", "Automatically save do-file before executing",
                     &gPrefs.teAutosave, "teAutosave"))
        return 1;
    fit_to_contents(t, 0);
    return 0;
}

int addcommand(ControlRef t)
{
    qdrect b = GetControlBounds(t);
    if (!font_and_size(t, b.left + 10, b.top + 10, wk_command, false)) return 1;
    fit_to_contents(t, 0);
    return 0;
}

int addrevvar(ControlRef t, bool review)
{
    qdrect b = GetControlBounds(t);
    const char* what = review ? "Make Review window floating (requires Nexum to be restarted)"
                              : "Make Variables window floating (requires Nexum to be restarted)";
    if (!addcheckbox(t, at(b.left + 10, b.top + 10, 460), what, "Make window always stay in front of other windows",
                     review ? &gPrefs.revwindow : &gPrefs.varwindow, review ? "revwindow" : "varwindow"))
        return 1;
    fit_to_contents(t, 0);
    return 0;
}

int populatewindow(pref_window* w, qdpoint* icon)
{
    ControlRef button = addbutton(w, icon, "Window", "Window Preferences", pane_window);
    if (!button) return 1;
    const char* tabs[7] = {"Results", "Viewer", "Data Editor", "Do-file Editor", "Command", "Variables", "Review"};
    ControlRef t = addtab(w, button, {66, 10, w->height() - 33, 560}, tabs, 7, fourcc("WITA"), &wintab);
    if (!t) return 1;
    for (int n = 1; n <= 7; ++n) {
        ControlRef p = addtabpane(t, n);
        int bad = 1;
        if (p) switch (n) {
            case 1: bad = addresview(p, 0); break;
            case 2: bad = addresview(p, 1); break;
            case 3: bad = addeditor(p); break;
            case 4: bad = adddofile(p); break;
            case 5: bad = addcommand(p); break;
            default: bad = addrevvar(p, n == 7); break;
            }
        if (bad) return 1;
    }
    fit_to_contents(t, 10, 540);
    return 0;
}

// ---- Internet ---------------------------------------------------------------------------------

int populateinternet(pref_window* w, qdpoint* icon)
{
    ControlRef button = addbutton(w, icon, "Internet", "Internet Preferences", pane_internet);
    if (!button) return 1;
    ControlRef pane = addpane(w, button, {66, 10, w->height() - 40, 410});
    const int x = 20;
    rows r{76};
    ControlRef proxy = addcheckboxgroupbox(pane, at(x, r.y, 380, 30), "Connect through a proxy server",
                                           "Connect through a Proxy Server when accessing the Internet",
                                           &nexum_httpproxy, "usehttpproxy");
    if (!proxy ||
        !addstringentry(proxy, labelled(proxy, x + 10, r.y + 30, 100, "HTTP Server:", 240),
                        {httpproxyhost, sizeof httpproxyhost}, false, "httpproxyhost") ||
        !addnintentry(proxy, labelled(proxy, x + 10, r.y + 70, 100, "Port:", 60), &httpproxyport, "httpproxyport"))
        return 1;
    fit_to_contents(proxy, 10);
    r.below(proxy);
    ControlRef auth = addcheckboxgroupbox(pane, at(x, r.y, 380, 30), "Use authentication for proxy server",
                                          "Use authentication for proxy server", &nexum_httpproxyauth,
                                          "usehttpproxyauth");
    if (!auth ||
        !addstringentry(auth, labelled(auth, x + 10, r.y + 30, 100, "Username:", 200),
                        {httpproxyuser, sizeof httpproxyuser}, false, "httpproxyuser") ||
        !addstringentry(auth, labelled(auth, x + 10, r.y + 70, 100, "Password:", 200), {httpproxypw, sizeof httpproxypw},
                        true, "httpproxy_pw"))
        return 1;
    fit_to_contents(auth, 10);
    r.below(auth);
    ControlRef upd = addcheckboxgroupbox(pane, at(x, r.y, 380, 30), "Enable automatic update checking",
                                         "Automatically check for updates when Nexum is launched", &update_query,
                                         "update_query");
    if (!upd ||
        !addcheckbox(upd, at(x + 10, r.y + 30, 340), "Always prompt before checking for updates",
                     "Always prompt before checking for updates", &update_prompt, "update_prompt"))
        return 1;
    qdrect e = labelled(upd, x + 10, r.y + 70, 100, "Check every", 40);
    if (!addnintentry(upd, e, &update_interval, "update_interval") ||
        !addtext(upd, at(e.right + 10, r.y + 72, 60, 16), "days", false))
        return 1;
    fit_to_contents(upd, 10);
    fit_to_contents(pane, 0, 400);
    return 0;
}

}  // namespace

int populatedlg(pref_window* w)
{
    qdpoint icon{20, 10};
    if (populategeneral(w, &icon) || populategraph(w, &icon) || populatewindow(w, &icon) ||
        populateinternet(w, &icon))
        return 1;
    // What is in a check-box group starts as its box says.
    for (auto* c : w->findChildren<QCheckBox*>())
        if (auto* box = static_cast<QWidget*>(get_ptr(c, "grpb")))
            for (QObject* o : box->children())
                if (auto* k = qobject_cast<QWidget*>(o); k && k != c) k->setEnabled(c->isChecked());
    return 0;
}

}  // namespace carbon::prefs
