// graphics/editor/tbt.cpp: the contextual toolbar's layouts, item builders and callbacks.
#include "graphics/editor/tbt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/base/frontend.h"
#include "engine/interp/reqloop.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/ginfo.h"
#include "dialogs/dialogs.h"
#include "engine/base/codes.h"
#include "graphics/editor/gedi.h"

namespace {

constexpr size_t entry_max = 511;   // an entry's text the callbacks read
const char* const multiple_colors = "<multiple colors>";

// ---- the class system ---------------------------------------------------------------------------------

bool cls_number(const std::string& path, double* v)
{
    cls_key k = cls_keyofnm(path.c_str());
    if (k == nullkey || cls_type(k) != cls_t_double) return false;
    *v = cls_get_num(k);
    return *v < misval;
}

bool cls_text(const std::string& path, std::string* s)
{
    cls_key k = cls_keyofnm(path.c_str());
    const char* t = k == nullkey ? nullptr : cls_get_str(k);
    if (!t) return false;
    *s = t;
    return true;
}

std::string g_fmt(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void queue(const std::string& line) { nx_exec_cmd(line.c_str(), ge_visible() ? 1 : 0); }

std::string labels_of(const std::string& list) { return "__STYLES_LABEL." + list; }
std::string words_of(const std::string& list) { return "__STYLES." + list; }

const std::string* prop(tbt_control c, const char* name) { return c.tb->text(c.tag, name); }

// The object name the line addresses: "objname" through "objnameformat".
std::string line_object(tbt_control c)
{
    const std::string* o = prop(c, "objname");
    if (!o) return "";
    if (const std::string* f = prop(c, "objnameformat")) return tbt_fill(*f, {*o});
    return *o;
}

std::string jindex(const ginfo* gi)
{
    return gi && gi->ge_tbindex >= 0 ? " jindex(" + std::to_string(gi->ge_tbindex) + ")" : "";
}

// The format with the value as "arguments" says: 2 and 3 repeat it, -2 puts the object first.
std::string apply_arguments(tbt_control c, const std::string& format, const std::string& v)
{
    const int args = c.tb->getInt(c.tag, "arguments");
    const std::string* o = prop(c, "objname");
    if (args == -2) return tbt_fill(format, {o ? *o : "", v});
    if (args == 2) return tbt_fill(format, {v, v});
    if (args == 3) return tbt_fill(format, {v, v, v});
    return tbt_fill(format, {v});
}

void send_edit(tbt_control c, const std::string& part, bool with_jindex = true)
{
    queue("_gm_dlg_edits, object(" + line_object(c) + ") " + part + (with_jindex ? jindex(c.tb->gi()) : ""));
}

// ---- pop-ups ------------------------------------------------------------------------------------------

// get_active: the index chosen when it differs from the one shown last, else -1.
int get_active(tbt_control c)
{
    int i = c.tb->popupSelected(c.tag);
    if (i < 0 || (c.tb->hasInt(c.tag, "value") && c.tb->getInt(c.tag, "value") == i)) return -1;
    c.tb->setInt(c.tag, "value", i);
    return i;
}

void select_item(tbt_control c, int i)
{
    c.tb->popupSelect(c.tag, i);
    c.tb->setInt(c.tag, "value", i);
}

bool fill_labels(tbt_control c, const std::string& list)
{
    std::vector<std::string> labels;
    if (!cls_string_array(labels_of(list), &labels)) return false;
    c.tb->popupSetItems(c.tag, labels);
    return true;
}

bool pop_combo_with_cls_style(tbt_control c, const std::string& o, int index, const std::string& list,
                              std::string path, const std::string& format, bool direct)
{
    const bool from_format = path.empty();
    if (from_format && !parse_styleformat(format, 0, &path)) return false;
    c.tb->setText(c.tag, "objname", o);
    c.tb->setText(c.tag, "__STYLES", list);
    if (!fill_labels(c, list)) return false;
    double s;
    if (!cls_number(get_style_key(o, index, path, direct), &s)) return false;
    if (from_format) {
        std::string more;
        for (int n = 1; parse_styleformat(format, n, &more); ++n) {
            double t;
            if (cls_number(get_style_key(o, index, more, direct), &t) && t != s) {
                std::vector<std::string> labels;
                cls_string_array(labels_of(list), &labels);
                c.tb->popupAddItem(c.tag, multiple_colors);
                select_item(c, static_cast<int>(labels.size()));
                c.tb->setInt(c.tag, "depth", static_cast<int>(labels.size()));
                return true;
            }
        }
    }
    select_item(c, static_cast<int>(s) - 1);
    return true;
}

// The style word of the index chosen, after the "<multiple colors>" item is dealt with; false
// when nothing is to be sent.
bool process_combo(tbt_control c, std::string* word)
{
    const std::string* list = prop(c, "__STYLES");
    if (!list || !prop(c, "objname")) return false;
    int i = get_active(c);
    if (i < 0) return false;
    if (c.tb->hasInt(c.tag, "depth")) {
        const int depth = c.tb->getInt(c.tag, "depth");
        if (i >= depth) return false;
        c.tb->popupRemoveItem(c.tag, depth);
        c.tb->eraseInt(c.tag, "depth");
    }
    std::vector<std::string> words;
    if (!cls_string_array(words_of(*list), &words) || i >= static_cast<int>(words.size())) return false;
    *word = words[static_cast<size_t>(i)];
    return true;
}

void cst_combo_cb(tbt_control c, const void* data)
{
    std::string s;
    if (!process_combo(c, &s)) return;
    send_edit(c, apply_arguments(c, static_cast<const char*>(data), s));
}

void add_cst_combo_toolitem(ginfo* gi, tbt_toolbar& tb, int tag, const char* list, const char* path,
                            const char* format, int args = 0, bool direct = false)
{
    if (!tb.hasControl(tag)) return;
    tbt_control c{&tb, tag};
    if (args) tb.setInt(tag, "arguments", args);
    pop_combo_with_cls_style(c, gi->ge_tbobject, gi->ge_tbindex, list, path ? path : "", format, direct);
    tb.connect(tag, cst_combo_cb, format);
}

void plot_type_combo_cb(tbt_control c, const void*)
{
    std::string s;
    if (!process_combo(c, &s)) return;
    const std::string o = *prop(c, "objname");
    queue("_gm_dlg_edits, object(" + o + ") cmd(_gm_edit ." + o + ".SetType " + s + ")");
    send_browserselect_cmd(c.tb->gi(), o.c_str(), ge_visible());
}

void add_cst_plottype_toolitem(ginfo* gi, tbt_toolbar& tb)
{
    const int tag = 1007;
    if (!tb.hasControl(tag)) return;
    tbt_control c{&tb, tag};
    const std::string o = gi->ge_tbobject;
    char cls[40] = "";
    cls_key k = cls_keyofnm((o + ".type").c_str());
    if (k != nullkey) cls_classnm(k, cls);
    double s;
    const bool ok = cls[0] && fill_labels(c, cls) && cls_number(o + ".type.styledex", &s);
    tb.setEnabled(tag, ok);
    if (!ok) return;
    tb.setText(tag, "objname", o);
    tb.setText(tag, "__STYLES", cls);
    select_item(c, static_cast<int>(s) - 1);
    tb.connect(tag, plot_type_combo_cb, gi);
}

// ---- entries ------------------------------------------------------------------------------------------

// The object's value as the entry shows it: a number "%g" (empty when missing) or the string
// array with its elements quoted.
std::string current_entry_value(tbt_control c)
{
    const std::string* fmt = prop(c, "__STYLES");
    const std::string* o = prop(c, "objname");
    if (!fmt || !o) return "";
    const std::string path = tbt_fill(*fmt, {*o});
    if (c.tb->getInt(c.tag, "numonly")) {
        double v;
        return cls_number(path, &v) ? g_fmt(v) : "";
    }
    std::string out;
    cls_key k = cls_keyofnm(path.c_str());
    if (k != nullkey && cls_arr_nels(k) >= 0) cls_array_to_qstring(k, 5000, out);
    return out;
}

void reset_edit_toolitem(tbt_control c) { c.tb->setEntryText(c.tag, current_entry_value(c)); }

// A ranged entry's number within its range; false (after the alert for a number out of range)
// when it is not, or is not a number.
bool verify_min_max(tbt_control c, const std::string& text)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || *end || !std::isfinite(v)) return false;
    if (!c.tb->getInt(c.tag, "hasminmax")) return true;
    const int lo = c.tb->getInt(c.tag, "min"), hi = c.tb->getInt(c.tag, "max");
    const double n = std::trunc(v);
    if (n >= lo && n <= hi) return true;
    const std::string* title = prop(c, "title");
    const std::string msg = "\"" + (title ? *title : std::string()) + "\" out of range.";
    const std::string detail = "Value must be greater than " + std::to_string(lo) + " and less than " + std::to_string(hi) + ".";
    bigalert(0, msg.c_str(), detail.c_str());
    return false;
}

void text_entry_cb(tbt_control c, const void* data)
{
    std::string text = c.tb->entryText(c.tag);
    // A text longer than the field takes is refused whole, never cut.
    if (text.size() > entry_max) {
        reset_edit_toolitem(c);
        return;
    }
    if (c.tb->getInt(c.tag, "numonly") && !verify_min_max(c, text)) {
        reset_edit_toolitem(c);
        return;
    }
    if (text.empty() || text == current_entry_value(c)) return;
    send_edit(c, apply_arguments(c, static_cast<const char*>(data), text));
}

void add_edit_toolitem(ginfo* gi, tbt_toolbar& tb, int tag, const char* value_format, const char* cmd_format,
                       bool numeric, int args = 0)
{
    if (!tb.hasControl(tag)) return;
    tbt_control c{&tb, tag};
    tb.setText(tag, "objname", gi->ge_tbobject);
    tb.setText(tag, "__STYLES", value_format);
    if (numeric) tb.setInt(tag, "numonly", 1);
    if (args) tb.setInt(tag, "arguments", args);
    reset_edit_toolitem(c);
    tb.connect(tag, text_entry_cb, cmd_format);
}

void set_entry_min_max(tbt_toolbar& tb, int tag, const char* title, int lo, int hi)
{
    if (!tb.hasControl(tag)) return;
    tb.setText(tag, "title", title);
    tb.setInt(tag, "hasminmax", 1);
    tb.setInt(tag, "min", lo);
    tb.setInt(tag, "max", hi);
}

// ---- axis, grid, bar regions, dot plots, grid cells ---------------------------------------------------------

void cst_axis_text_cb(tbt_control c, const void* data)
{
    std::string s, k;
    if (!process_combo(c, &s)) return;
    const std::string* member = prop(c, "axistype");
    if (!member || !cls_text(*prop(c, "objname") + "." + *member, &k)) return;
    queue("_gm_dlg_edits, object(" + *prop(c, "objname") + ") style(" + k + "style(" +
          tbt_fill(static_cast<const char*>(data), {s}) + "))");
}

void add_axis_text_toolitem(ginfo* gi, tbt_toolbar& tb, int tag, const char* member, const char* list,
                            const char* path, const char* format)
{
    if (!tb.hasControl(tag)) return;
    tbt_control c{&tb, tag};
    const std::string o = gi->ge_tbobject;
    tb.setText(tag, "objname", o);
    tb.setText(tag, "__STYLES", list);
    tb.setText(tag, "axistype", member);
    std::string k;
    double s;
    if (fill_labels(c, list) && cls_text(o + "." + member, &k) &&
        cls_number(o + ".style." + k + "style." + path + ".styledex", &s))
        select_item(c, static_cast<int>(s) - 1);
    tb.connect(tag, cst_axis_text_cb, format);
}

void show_grid_cb(tbt_control c, const void*)
{
    const std::string* o = prop(c, "objname");
    const std::string* k = prop(c, "axistype");
    if (!o || !k) return;
    queue("_gm_dlg_edits, object(" + *o + ") style(draw_" + *k + "_grid(" + (c.tb->checked(c.tag) ? "yes" : "no") + "))");
}

void add_show_grid_checkbox(ginfo* gi, tbt_toolbar& tb, int tag)
{
    if (!tb.hasControl(tag)) return;
    const std::string o = gi->ge_tbobject;
    tb.setText(tag, "objname", o);
    std::string k;
    double on;
    if (!cls_text(o + ".dlg_major", &k) || !cls_number(o + ".style.draw_" + k + "_grid.istrue", &on)) return;
    tb.setText(tag, "axistype", k);
    tb.setChecked(tag, on != 0);
    tb.connect(tag, show_grid_cb, nullptr);
}

void gr_axis_button_cb(tbt_control c, const void*)
{
    if (const std::string* o = prop(c, "objname")) queue("_gedi showdialog gr_ed_axis_rule " + *o);
}

void add_button_toolitem(ginfo* gi, tbt_toolbar& tb, int tag, tbt_callback fn, const char* tooltip)
{
    if (!tb.hasControl(tag)) return;
    tb.setText(tag, "objname", gi->ge_tbobject);
    if (tooltip) tb.setTooltip(tag, tooltip);
    tb.connect(tag, fn, nullptr);
}

// The bar graph of a bar or box region.
bool bargraph_of(tbt_control c, std::string* o, std::string* b)
{
    const std::string* p = prop(c, "objname");
    if (!p) return false;
    *o = *p;
    return cls_text(*o + ".bargraph.bargraph", b);
}

void graphedit(tbt_control c, const std::string& what)
{
    std::string o, b;
    if (bargraph_of(c, &o, &b)) queue("_gm_dlg_edits, object(" + b + ") cmd(_gm_edit ." + o + ".GraphEdit, cmd(" + what + "))");
}

void orientation_combo_cb(tbt_control c, const void*)
{
    int i = get_active(c);
    if (i >= 0) graphedit(c, std::string("_set_horizontal ") + (i == 1 ? "yes" : "no"));
}
void rotate_button_cb(tbt_control c, const void*) { graphedit(c, "_set_rotate"); }
void sort_button_cb(tbt_control c, const void*) { graphedit(c, "_set_sort_height 0"); }

void add_orientation_toolitem(ginfo* gi, tbt_toolbar& tb)
{
    const int tag = 1016;
    if (!tb.hasControl(tag)) return;
    tbt_control c{&tb, tag};
    const std::string o = gi->ge_tbobject;
    tb.setText(tag, "objname", o);
    tb.popupSetItems(tag, {"Vertical", "Horizontal"});
    std::string b;
    double h;
    if (cls_text(o + ".bargraph.bargraph", &b) && cls_number(b + ".horizontal.istrue", &h)) select_item(c, h != 0 ? 1 : 0);
    tb.connect(tag, orientation_combo_cb, nullptr);
}

void dotplotlinetype_combo_cb(tbt_control c, const void*)
{
    std::string s;
    if (!process_combo(c, &s)) return;
    const std::string o = *prop(c, "objname");
    const int index = c.tb->gi() ? c.tb->gi()->ge_tbindex : -1;
    const std::string part = "cmd(_gm_edit ." + o + ".grstyle.editstyle dottype(" + s + ") editcopy)  epilog(_gedi toolbar dotplotline " +
                             o + " " + std::to_string(index) + ")";
    queue("_gm_dlg_edits, object(" + o + ") " + part);
}

void add_dotplotlinetype_combo_toolitem(ginfo* gi, tbt_toolbar& tb, int tag)
{
    if (!tb.hasControl(tag)) return;
    pop_combo_with_cls_style({&tb, tag}, gi->ge_tbobject, gi->ge_tbindex, "dottypestyle", "grstyle.dottype", "", true);
    tb.connect(tag, dotplotlinetype_combo_cb, nullptr);
}

int dot_type(const std::string& o)
{
    double t;
    return cls_number(o + ".grstyle.dottype.styledex", &t) ? static_cast<int>(t) : 0;
}

void dotplotlinecolor_combo_cb(tbt_control c, const void*)
{
    std::string s;
    if (!process_combo(c, &s)) return;
    const std::string o = *prop(c, "objname");
    const std::string head = "_gm_dlg_edits, object(" + o + ") cmd(_gm_edit ." + o + ".grstyle.editstyle ";
    switch (dot_type(o)) {
    case 2: queue(head + "dot_linestyle(color(" + s + ")) editcopy)"); break;
    case 3:
        queue(head + "dot_areastyle(shadestyle(color(" + s + "))) editcopy) cmd(_gm_edit ." + o +
              ".grstyle.editstyle dot_areastyle(linestyle(color(" + s + "))) editcopy)");
        break;
    case 1:
        queue(head + "dots_ptstyle(linestyle(color(" + s + "))) editcopy) cmd(_gm_edit ." + o +
              ".grstyle.editstyle dots_ptstyle(fillcolor(" + s + ")) editcopy)");
        break;
    default: break;
    }
}

void add_dotplotlinecolor_combo_toolitem(ginfo* gi, tbt_toolbar& tb, int tag, const char* list)
{
    if (!tb.hasControl(tag)) return;
    tbt_control c{&tb, tag};
    const std::string o = gi->ge_tbobject;
    tb.setText(tag, "objname", o);
    tb.setText(tag, "__STYLES", list);
    tb.connect(tag, dotplotlinecolor_combo_cb, nullptr);
    const int t = dot_type(o);
    std::string first, second;
    if (t == 2) first = o + ".grstyle.dot_linestyle.color.styledex";
    else if (t == 3)
        first = o + ".grstyle.dot_areastyle.shadestyle.color.styledex", second = o + ".grstyle.dot_areastyle.linestyle.color.styledex";
    else if (t == 1)
        first = o + ".grstyle.dots_ptstyle.linestyle.color.styledex", second = o + ".grstyle.dots_ptstyle.fillcolor.styledex";
    else return;
    double a, b;
    if (!fill_labels(c, list) || !cls_number(first, &a)) return;
    if (!second.empty() && cls_number(second, &b) && b != a) {
        std::vector<std::string> labels;
        cls_string_array(labels_of(list), &labels);
        tb.popupAddItem(tag, multiple_colors);
        select_item(c, static_cast<int>(labels.size()));
        tb.setInt(tag, "depth", static_cast<int>(labels.size()));
        return;
    }
    select_item(c, static_cast<int>(a) - 1);
}

void add_grid_cell_toolitem(tbt_toolbar& tb, int tag, bool expand)
{
    if (!tb.hasControl(tag)) return;
    if (expand)
        tb.pulldownSetItems(tag, "Expand Cell",
                            {{"Left 1 cell", "Expand left 1"}, {"Right 1 cell", "Expand right 1"},
                             {"Above 1 cell", "Expand above 1"}, {"Below 1 cell", "Expand below 1"},
                             {"Span full horizontal", "Expand horizontal"}, {"Span full vertical", "Expand vertical"}});
    else
        tb.pulldownSetItems(tag, "Contract Cell",
                            {{"Left 1 cell", "Contract left 1"}, {"Right 1 cell", "Contract right 1"},
                             {"Above 1 cell", "Contract above 1"}, {"Below 1 cell", "Contract below 1"}});
}

void more_button_cb(tbt_control c, const void*) { gr_properties_cb(c.tb->gi()); }

}  // namespace

// ---- pieces ---------------------------------------------------------------------------------------------

bool parse_styleformat(const std::string& format, int n, std::string* path)
{
    size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = format.find(" style(", at);
        if (at == std::string::npos) return false;
        at += 7;
    }
    size_t pct = format.find('%', at);
    if (pct == std::string::npos) return false;
    std::string p = format.substr(at, pct - at);
    while (!p.empty() && p.back() == '(') p.pop_back();
    if (p.empty()) return false;
    for (char& ch : p)
        if (ch == '(') ch = '.';
    *path = p;
    return true;
}

std::string get_style_key(const std::string& o, int index, const std::string& path, bool direct)
{
    if (direct) return o + "." + path + ".styledex";
    if (index < 0) return o + ".style." + path + ".styledex";
    return o + ".obs_styles[" + std::to_string(index) + "]." + path + ".styledex";
}

std::string tbt_fill(const std::string& format, const std::vector<std::string>& values)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 's' || format[i + 1] == 'i' || format[i + 1] == 'd')) {
            if (next < values.size()) out += values[next];
            ++next;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

bool cls_string_array(const std::string& name, std::vector<std::string>* out)
{
    out->clear();
    cls_key a = cls_keyofnm(name.c_str());
    if (a == nullkey) return false;
    const int64_t n = cls_arr_nels(a);
    if (n < 0) return false;
    for (int64_t i = 0; i <= n; ++i) {
        const char* s = cls_get_str(cls_arr_key(a, i));
        if (!s) break;
        out->push_back(s);
    }
    return true;
}

// ---- the toolbar -------------------------------------------------------------------------------------------

void tbt_toolbar::load(const std::string& layout)
{
    text_.clear();
    int_.clear();
    callbacks_.clear();
    layout_ = layout;
    if (const tbt_layout* l = tbt_find_layout(layout)) showLayout(*l);
}

const std::string* tbt_toolbar::text(int tag, const char* name) const
{
    auto it = text_.find(key(tag, name));
    return it == text_.end() ? nullptr : &it->second;
}

int tbt_toolbar::getInt(int tag, const char* name) const
{
    auto it = int_.find(key(tag, name));
    return it == int_.end() ? 0 : it->second;
}

void tbt_toolbar::perform(int tag)
{
    auto it = callbacks_.find(tag);
    if (it == callbacks_.end()) return;
    if (!it->second.first) throw std::logic_error("No callback pointer assigned to control");
    it->second.first({this, tag}, it->second.second);
}

bool tbt_toolbar::entryKey(int tag, tbt_key k)
{
    if (k == tbt_escape) {
        reset_edit_toolitem({this, tag});
        return true;
    }
    perform(tag);
    return k == tbt_return;
}

void tbt_toolbar::cellMenuChosen(const std::string& action) { queue("_gm_dlg_edits, gridedit(" + action + ")"); }

void gr_properties_cb(ginfo* gi)
{
    if (!gi || !gi->ge_tbobject[0]) return;
    send_openobjectdialog_cmd(gi, gi->ge_tbobject, gi->ge_tbindex, ge_visible());
}

// ---- the layouts by kind ------------------------------------------------------------------------------------

void populate_cst(ginfo* gi, tbt_toolbar& tb)
{
    const int code = gi->ge_tbcode;
    auto combo = [&](int tag, const char* list, const char* path, const char* format, int args = 0, bool direct = false) {
        add_cst_combo_toolitem(gi, tb, tag, list, path, format, args, direct);
    };
    auto num = [&](int tag, const char* vf, const char* cf, int args = 0) { add_edit_toolitem(gi, tb, tag, vf, cf, true, args); };
    auto text = [&](int tag, const char* vf, const char* cf, int args = 0) { add_edit_toolitem(gi, tb, tag, vf, cf, false, args); };
    auto more = [&] { add_button_toolitem(gi, tb, 1000, more_button_cb, nullptr); };
    switch (code) {
    case 1:
        tb.load("tbtLine");
        add_cst_plottype_toolitem(gi, tb);
        combo(1001, "color", "line.color", " style(line(color(%s)))");
        combo(1003, "linewidth", "line.width", " style(line(width(%s)))");
        combo(1026, "linepattern", "line.pattern", " style(line(pattern(%s)))");
        break;
    case 2:
    case 28:
    case 21:
        tb.load(code == 21 ? "tbtMarker" : "tbtScatter");
        if (code != 21) add_cst_plottype_toolitem(gi, tb);
        combo(1001, "color", nullptr, " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))", 2);
        combo(1002, "symbolsize", "marker.size", " style(marker(size(%s)))");
        combo(1006, "symbol", "marker.symbol", " style(marker(symbol(%s)))");
        break;
    case 3:
        tb.load("tbtArea");
        add_cst_plottype_toolitem(gi, tb);
        combo(1001, "color", nullptr, " style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))", 2);
        combo(1008, "intensity", "area.shadestyle.intensity", " style(area(shadestyle(intensity(%s))))");
        combo(1005, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))");
        break;
    case 4:
    case 16:
        tb.load(code == 4 ? "tbtSpike" : "tbtPCArrow");
        add_cst_plottype_toolitem(gi, tb);
        if (code == 16) {
            combo(1001, "color", nullptr,
                  " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(area(linestyle(color(%s))))", 3);
            combo(1010, "symbolsize", "marker.size", " style(marker(size(%s)))");
        } else {
            combo(1001, "color", "area.linestyle.color", " style(area(linestyle(color(%s))))");
        }
        combo(1003, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))");
        combo(1026, "linepattern", "area.linestyle.pattern", " style(area(linestyle(pattern(%s))))");
        break;
    case 5:
    case 6:
        tb.load(code == 5 ? "tbtBar" : "tbtBarM");
        add_cst_plottype_toolitem(gi, tb);
        combo(1001, "color", nullptr, " style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))", 2);
        combo(1005, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))");
        if (code == 5) num(1015, "%s.bar_size", "set(bar_size %s)");
        else combo(1015, "symbolsize", "marker.size", " style(marker(size(%s)))");
        break;
    case 7:
        tb.load("tbtMarkerLabel");
        combo(1001, "color", "label.textstyle.color", " style(label(textstyle(color(%s))))");
        combo(1002, "gsize", "label.textstyle.size", " style(label(textstyle(size(%s))))");
        combo(1027, "clockdir", "label.position", " style(label(position(%s)))");
        break;
    case 8:
        tb.load("tbtText");
        combo(1001, "color", "color", " style(color(%s))");
        combo(1002, "gsize", "size", " style(size(%s))");
        combo(1004, "margin", "margin", " style(margin(%s))");
        if (gi->ge_mode != 4) text(1035, "%s.text", "setstrarray(text %s)");
        else tb.setEnabled(1035, false);
        break;
    case 9:
        tb.load("tbtAxis");
        add_button_toolitem(gi, tb, 1011, gr_axis_button_cb, nullptr);
        add_axis_text_toolitem(gi, tb, 1013, "dlg_major", "gsize", "tickstyle.textstyle.size", "tickstyle(textstyle(size(%s)))");
        add_axis_text_toolitem(gi, tb, 1014, "dlg_major", "anglestyle", "tickangle", "tickangle(%s)");
        add_show_grid_checkbox(gi, tb, 1012);
        break;
    case 10:
        tb.load("tbtArrow");
        combo(1001, "color", nullptr,
              "  style(linestyle(color(%s))) style(headstyle(fillcolor(%s))) style(headstyle(linestyle(color(%s))))", 3);
        combo(1003, "linewidth", "linestyle.width", " style(linestyle(width(%s)))");
        combo(1009, "arrowdir", "headpos", " style(headpos(%s))");
        combo(1010, "symbolsize", "headstyle.size", " style(headstyle(size(%s)))");
        break;
    case 11:
        tb.load("tbtPieSlice");
        combo(1001, "color", nullptr, " style(shadestyle(color(%s))) style(linestyle(color(%s)))", 2);
        combo(1008, "intensity", "shadestyle.intensity", " style(shadestyle(intensity(%s)))");
        if (!gi->ge_key2) combo(1028, "gsize", "explode", " set(explode %s)", 0, true);
        else tb.setEnabled(1028, false);
        break;
    case 12:
    case 13: {
        std::string graph = gi->name;
        if (code == 13) {
            std::string member;
            graph = cls_text(graph + ".graphs[1]", &member) ? member : graph + ".graphs[1]";
        }
        cls_key k = cls_keyofnm(graph.c_str());
        const bool pie = k != nullkey && cls_isofclass(k, "piegraph_g") == 1;
        tb.load(code == 12 ? (pie ? "tbtGraphNoAspect" : "tbtGraph") : (pie ? "tbtByGraphNoAspect" : "tbtByGraph"));
        combo(1001, "color", "boxstyle.shadestyle.color", " style(boxstyle(shadestyle(color(%s))))");
        num(1019, "%s.gmetric_mult", "set(gmetric_mult %s)");
        set_entry_min_max(tb, 1019, "Scale:", 0, 100);
        if (!pie)
            num(1020, code == 12 ? "%s.style.aspect_ratio.val" : "%s.graphs[1].style.aspect_ratio.val",
                "cmd(_gm_edit .%s.SetAspectRatio %s)", -2);
        if (code == 13)
            num(1021, "%s.cols", "cmd(_gm_edit .%s.Edit, cmd(.set_cols = %s) cmd(.set_rows = 0)) style(aspect_pos(north))", -2);
        text(1030, "%s.title.text", "setstrarray(text %s)", -1);
        if (tb.hasControl(1030)) tb.setText(1030, "objnameformat", "%s.title");
        break;
    }
    case 14:
        tb.load("tbtLegend");
        num(1021, "%s.style.cols.val", "cmd(_gm_edit .%s.Edit, style(cols(%s)) style(rows(0)) keepstyles)", -2);
        combo(1013, "gsize", "labelstyle.size", "cmd(_gm_edit .%s.Edit, style(labelstyle(size(%s))))", -2);
        combo(1001, "color", "boxstyle.shadestyle.color", " style(boxstyle(shadestyle(color(%s))))");
        combo(1025, "color", "boxstyle.linestyle.color", " style(boxstyle(linestyle(color(%s))))");
        break;
    case 15:
        tb.load("tbtPlotRegion");
        combo(1001, "color", nullptr, " style(boxstyle(shadestyle(color(%s)))) style(boxstyle(linestyle(color(%s))))", 2);
        combo(1004, "margin", "margin", " style(margin(%s))");
        break;
    case 17:
        tb.load("tbtRefLine");
        combo(1001, "color", "linestyle.color", " style(linestyle(color(%s)))");
        combo(1003, "linewidth", "linestyle.width", " style(linestyle(width(%s)))");
        combo(1026, "linepattern", "linestyle.pattern", " style(linestyle(pattern(%s)))");
        num(1029, "%s.z", "set(z %s)");
        break;
    case 18:
    case 19: {
        tb.load("tbtConnected");
        add_cst_plottype_toolitem(gi, tb);
        combo(1001, "color", nullptr,
              code == 19 ? " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(line(color(%s)))"
                         : " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(area(linestyle(color(%s))))",
              3);
        combo(1002, "symbolsize", "marker.size", " style(marker(size(%s)))");
        combo(1006, "symbol", "marker.symbol", " style(marker(symbol(%s)))");
        if (code == 19 && std::string(gi->ge_tbtype) != "rconnected")
            combo(1003, "linewidth", "line.width", " style(line(width(%s)))");
        else
            combo(1003, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))");
        break;
    }
    case 20:
        tb.load("tbtRectangle");
        if (gi->ge_key2) {
            combo(1001, "color", nullptr, " style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))", 2);
            combo(1008, "intensity", nullptr, " style(area(shadestyle(intensity(%s))))");
        } else {
            combo(1001, "color", nullptr, " style(shadestyle(color(%s))) style(linestyle(color(%s)))", 2);
            combo(1008, "intensity", nullptr, " style(shadestyle(intensity(%s)))");
        }
        break;
    case 22:
        tb.load("tbtDotPlotLine");
        add_dotplotlinetype_combo_toolitem(gi, tb, 1022);
        add_dotplotlinecolor_combo_toolitem(gi, tb, 1001, "color");
        break;
    case 23:
        tb.load("tbtBoxPlot");
        if (gi->ge_key2) {
            combo(1001, "color", nullptr, " style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))", 2);
            combo(1008, "intensity", "area.shadestyle.intensity", " style(area(shadestyle(intensity(%s))))");
            combo(1005, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))");
        } else {
            combo(1001, "color", nullptr, " style(pstyle(area(shadestyle(color(%s))))) style(pstyle(area(linestyle(color(%s)))))", 2);
            combo(1008, "intensity", "pstyle.area.shadestyle.intensity", " style(pstyle(area(shadestyle(intensity(%s)))))");
            combo(1005, "linewidth", "pstyle.area.linestyle.width", " style(pstyle(area(linestyle(width(%s)))))");
        }
        break;
    case 24:
    case 25:
    case 26:
        tb.load(code == 26 ? "tbtDotRegion" : "tbtBoxRegion");
        combo(1001, "color", nullptr, " style(boxstyle(shadestyle(color(%s)))) style(boxstyle(linestyle(color(%s))))", 2);
        combo(1004, "margin", "margin", " style(margin(%s))");
        if (code != 26) add_orientation_toolitem(gi, tb);
        add_button_toolitem(gi, tb, 1017, rotate_button_cb,
                            "Cycle through over categories including having one category in the legend");
        if (code != 25) add_button_toolitem(gi, tb, 1018, sort_button_cb, "Sort descending");
        else tb.setEnabled(1018, false);
        break;
    case 27:
        tb.load("tbtGridEditor");
        add_grid_cell_toolitem(tb, 1023, true);
        add_grid_cell_toolitem(tb, 1024, false);
        break;
    default:
        tb.load("tbtNone");
        return;
    }
    more();
}
