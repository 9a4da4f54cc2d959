// graphics/editor/gedi.cpp: the _gedi command the graph objects answer through, its query, the
// object-type tables and the editor group of the graph instance.
#include "graphics/editor/gedi.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/adopath.h"
#include "engine/interp/settings.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"

void gedi_set_hooks(const gedi_hooks* hooks) { gedi_fe = hooks; }

namespace {

constexpr int seckey_max = 96;       // preference sections and keys
constexpr int prefval_max = 498;
constexpr int dlgtext_max = 5400;

template <size_t N>
void put(char (&dst)[N], const std::string& s)
{
    std::snprintf(dst, N, "%s", s.c_str());
}

std::string unquote(const char* t)
{
    std::string s = t[0] == '"' ? t + 1 : t;
    if (!s.empty() && s.back() == '"') s.pop_back();
    return s;
}

std::string word() { return unquote(gettok(prsestd)); }
std::string name_tok() { return unquote(gettok(prseclsvar)); }

bool object_exists(const std::string& name) { return name == "." || cls_keyofnm(name.c_str()) != nullkey; }

// An object name that must exist: 101 with "... not allowed" otherwise.
int objname(std::string* out)
{
    *out = name_tok();
    if (!out->empty() && object_exists(*out)) return 0;
    return notalow(out->c_str());
}

// The rest of the line must be empty.
int end() { return vereol(1); }

int number101(double* v, bool missok)
{
    const char* t = gettok(prsenum);
    if (!t[0] && missok) {
        *v = misval;
        return 0;
    }
    return cnvstoz(t, v, missok ? 1 : 0) == 0 ? 0 : notalow(t);
}

bool integer(int* v)
{
    double d;
    const char* t = gettok(prsenum);
    if (cnvstoz(t, &d, 0) != 0 || d != std::trunc(d) || std::fabs(d) > 2e9) return false;
    *v = static_cast<int>(d);
    return true;
}

bool real(double* v) { return cnvstoz(gettok(prsenum), v, 0) == 0; }

// A flag from a number: its integer part is not 0 (missing counts as not 0).
unsigned char flag_of(double v) { return v >= misval || std::trunc(v) != 0 ? 1 : 0; }

void hook_extent(ginfo* gi) { handle_gediextent(gi); }

struct typerow {
    const char* word;
    int tbt, et;
};
constexpr typerow types[] = {
    {"line", 1, 1},        {"scatter", 2, 2},      {"sunflower", 2, -1},   {"area", 3, 3},
    {"spike", 4, 4},       {"rcap", 4, -1},        {"rline", 4, -1},       {"bar", 5, 5},
    {"barm", 6, 6},        {"markerlabel", 7, 7},  {"textbox", 8, 8},      {"axis", 9, 9},
    {"arrow", 10, 10},     {"pieslice", 11, 11},   {"graph", 12, 12},      {"bygraph", 13, 13},
    {"legend", 14, 14},    {"plotregion", 15, 15}, {"grid", 15, -1},       {"pcarrow", 16, 16},
    {"refline", 17, 17},   {"dropline", 18, 18},   {"connected", 19, 19},  {"rconnected", 19, -1},
    {"rectangle", 20, 20}, {"marker", 21, 21},     {"dotplotline", 22, 22}, {"boxplot", 23, 23},
    {"barregion", 24, 24}, {"boxregion", 25, 25},  {"dotregion", 26, 26},  {"grideditor", 27, -1},
    {"dot", 28, 27},
};

const typerow* find_type(const char* w)
{
    for (const typerow& r : types)
        if (std::strcmp(r.word, w) == 0) return &r;
    return nullptr;
}

// ---- subcommands (the graph instance is known and has a window) -------------------------------------

int sub_dragable(ginfo* gi)
{
    const char* t = gettok(prsenum);
    std::string tok = t;
    int v = 0;
    if (cnvstoi(t, &v) != 0) v = 0;
    if (v < 0 || v > 3) return notalow(tok.c_str());
    if (int rc = end()) return rc;
    gi->ge_dragable = v;
    return 0;
}

int sub_extent(ginfo* gi)
{
    std::string type = word();
    std::string name = name_tok();
    if (!name.empty() && !object_exists(name)) return notalow(name.c_str());
    double c[4];
    for (double& v : c)
        if (int rc = number101(&v, false)) return rc;
    if (int rc = end()) return rc;
    put(gi->ge_exttype, type.substr(0, 33));
    gi->ge_extcode = gedi_objtype2et(type.c_str());
    put(gi->ge_extobject, name);
    gi->ge_has_selection = 1;
    gi->ge_x0 = static_cast<int32_t>(c[0]);
    gi->ge_y0 = static_cast<int32_t>(c[1]);
    gi->ge_x1 = static_cast<int32_t>(c[2]);
    gi->ge_y1 = static_cast<int32_t>(c[3]);
    if (type.empty() && name.empty()) _gedi_clear_selection(gi);
    gi->ge_dragging = 0;
    hook_extent(gi);
    return 0;
}

int sub_mode(ginfo* gi)
{
    std::string t = gettok(prsenum);
    if (!isUnsignedInteger(t.c_str()) || t.empty() || t.size() > 2 || std::atoi(t.c_str()) < 1 ||
        std::atoi(t.c_str()) > 6)
        return notalow(t.c_str());
    if (int rc = end()) return rc;
    gi->ge_mode = std::atoi(t.c_str());
    return 0;
}

// The serset, its variables and the data-to-graph map shared by plot and label extents.
struct series {
    int serset = -1, var[4] = {0, 0, 0, 0};
    double map[4] = {0, 0, 0, 0};
};

int read_series(series* s, bool pairs)
{
    if (!integer(&s->serset) || !integer(&s->var[0]) || !integer(&s->var[1])) return 198;
    if (pairs && (!integer(&s->var[2]) || !integer(&s->var[3]))) return 198;
    for (double& d : s->map)
        if (!real(&d)) return 198;
    return 0;
}

// Variables are kept 0-based; -1 is none.
void store_series(ginfo* gi, const series& s)
{
    gi->ge_serset = s.serset;
    gi->ge_xvar = s.var[0] - 1;
    gi->ge_yvar = s.var[1] - 1;
    gi->ge_x2var = s.var[2] - 1;
    gi->ge_y2var = s.var[3] - 1;
    gi->ge_xoff = s.map[0];
    gi->ge_xscale = s.map[1];
    gi->ge_yoff = s.map[2];
    gi->ge_yscale = s.map[3];
}

int optional_obs()
{
    int obs = 0;
    if (!integer(&obs)) obs = 0;
    return obs;
}

int sub_plotextent(ginfo* gi)
{
    int k;
    if (!integer(&k)) return 198;
    std::string type = word();
    series ser;
    if (int rc = read_series(&ser, k != 1)) return rc;
    double msize;
    if (!real(&msize)) return 198;
    const int obs = optional_obs();
    int code = gedi_objtype2et(type.c_str());
    gi->ge_extcode = code > 0 ? code : 2;
    put(gi->ge_extobject, type);
    gi->ge_has_selection = 1;
    store_series(gi, ser);
    gi->ge_obs = obs - 1;
    gi->ge_msize = msize;
    hook_extent(gi);
    return 0;
}

int sub_mlabelextent(ginfo* gi)
{
    int k;
    if (!integer(&k)) return 198;
    series ser;
    if (int rc = read_series(&ser, k == 3 || k == 4)) return rc;
    double gapx = 0, gapy = 0;
    int obs = 0, posvar = 0;
    const bool clock = k == 2 || k == 4;
    if (!real(&gapx)) return 198;
    if (clock) {
        if (!integer(&posvar)) return 198;
    } else {
        if (!real(&gapy)) return 198;
        obs = optional_obs();
    }
    put(gi->ge_extobject, "markerlabel");
    gi->ge_extcode = 7;
    gi->ge_has_selection = 1;
    store_series(gi, ser);
    gi->ge_lgapx = gapx;
    gi->ge_lgapy = clock ? 0 : gapy;
    gi->ge_obs = clock ? -1 : obs - 1;
    gi->ge_lposvar = clock ? posvar - 1 : -1;
    hook_extent(gi);
    return 0;
}

int sub_pointonobject(ginfo* gi)
{
    double x, y;
    if (int rc = number101(&x, false)) return rc;
    if (int rc = number101(&y, false)) return rc;
    if (int rc = end()) return rc;
    handle_gedipointonobject(gi, static_cast<int>(x), static_cast<int>(y));
    return 0;
}

std::string pref_section(const std::string& w) { return w.empty() ? w : "gedi_" + w; }

int sub_pref(bool clear)
{
    std::string sec = pref_section(name_tok()), key = name_tok();
    std::string value = clear ? std::string() : name_tok();
    if (sec.size() > seckey_max || key.size() > seckey_max || value.size() > prefval_max) return 1;
    if (clear) {
        prefdel(prefH, sec.c_str(), key.c_str());
        return 0;
    }
    // The store holds a section and key of 96 characters together: what it refuses is not stored,
    // and the graph object hears so.
    return prefsave(prefH, sec.c_str(), key.c_str(), value.c_str()) == 0 ? 0 : 1;
}

int sub_undoredo(ginfo* gi, bool undo)
{
    double f;
    if (int rc = number101(&f, true)) return rc;
    std::string label = word();
    if (int rc = end()) return rc;
    const int enabled = flag_of(f);
    if (gedi_fe) {
        auto fn = undo ? gedi_fe->undo : gedi_fe->redo;
        if (fn) fn(gi, enabled, label.c_str());
    }
    return 0;
}

int sub_rightmenu(ginfo* gi)
{
    std::string w = gettok(prsestd);
    if (w == "clear" || w == "show") {
        if (gedi_fe) {
            auto fn = w == "clear" ? gedi_fe->rightmenu_clear : gedi_fe->rightmenu_show;
            if (fn) fn(gi);
        }
        return 0;
    }
    if (w != "add") return 199;
    int n;
    if (!integer(&n)) return 198;
    std::string label = name_tok(), action = name_tok(), astr = name_tok();
    if (gedi_fe && gedi_fe->rightmenu_add) gedi_fe->rightmenu_add(gi, n - 1, label.c_str(), action.c_str(), astr.c_str());
    return 0;
}

int sub_showdialog(ginfo* gi)
{
    std::string dlg = word().substr(0, 32);
    std::string name;
    if (int rc = objname(&name)) return rc;
    std::string text = name;
    for (const char* t = gettok(prsestd); t[0]; t = gettok(prsestd)) {
        std::string w = unquote(t);
        if (text.size() + 1 + w.size() > dlgtext_max) break;
        text += " " + w;
    }
    return gedishowdialog(gi, dlg.c_str(), text.c_str());
}

void set_toolbar(ginfo* gi, const std::string& type, const std::string& object, int index)
{
    put(gi->ge_tbtype, type.substr(0, 33));
    gi->ge_tbcode = gedi_objtype2tbt(type.c_str());
    put(gi->ge_tbobject, object);
    gi->ge_tbindex = index;
    if (gedi_fe && gedi_fe->toolbar) gedi_fe->toolbar(gi);
}

int sub_toolbar(ginfo* gi)
{
    const std::string whole = word();
    std::string type = whole;
    gi->ge_key = gi->ge_key2 = 0;
    if (type.rfind("key_2_", 0) == 0) {
        gi->ge_key2 = 1;
        type.erase(0, 6);
    } else if (type.rfind("key_", 0) == 0) {
        gi->ge_key = 1;
        type.erase(0, 4);
    }
    if (gedi_objtype2tbt(type.c_str()) < 0) {
        gi->ge_tbcode = 0;
        return notalow(whole.c_str());
    }
    if (type == "none") {
        set_toolbar(gi, type, "", -1);
        return 0;
    }
    std::string name = name_tok();
    if (name.empty() || !object_exists(name)) return notalow(name.c_str());
    if (gi->ge_key) {
        put(gi->ge_keyname, name.substr(0, 33));
        name += ".view";
    }
    int index = -1;
    const char* t = gettok(prsenum);
    if (t[0]) index = std::atoi(t);
    if (int rc = end()) return rc;
    set_toolbar(gi, type, name, index);
    return 0;
}

int sub_flag(unsigned char* field)
{
    double v;
    if (int rc = number101(&v, true)) return rc;
    if (int rc = end()) return rc;
    *field = flag_of(v);
    return 0;
}

int sub_transform(unsigned char* field)
{
    std::string w = gettok(prsestd);
    unsigned char v = w == "linear" ? 1 : w == "log" ? 2 : 0;
    if (!v) return notalow(w.c_str());
    if (int rc = end()) return rc;
    *field = v;
    return 0;
}

void browser_hook(ginfo* gi, gedi_browser_op op, const char* text = "", int a = 0, int b = 0)
{
    if (gedi_fe && gedi_fe->browser) gedi_fe->browser(gi, op, text, a, b);
}

int sub_browser(ginfo* gi)
{
    std::string w = gettok(prsestd);
    std::string name;
    if (w == "reinit" || w == "refresh") {
        browser_hook(gi, w == "reinit" ? gb_reinit : gb_refresh);
        return 0;
    }
    if (w == "append") {
        std::string label = name_tok();
        if (int rc = objname(&name)) return rc;
        int hide, lock;
        if (!integer(&hide) || !integer(&lock)) return 198;
        put(gi->ge_browser_object, name);
        browser_hook(gi, gb_append, label.c_str(), hide, lock);
        return 0;
    }
    if (w == "modify") {
        if (int rc = objname(&name)) return rc;
        std::string action = name_tok();
        int value;
        if (!integer(&value)) return 198;
        put(gi->ge_browser_object, name);
        browser_hook(gi, gb_modify, action.c_str(), value);
        return 0;
    }
    if (w == "delete" || w == "selected" || w == "altsel") {
        if (int rc = objname(&name)) return rc;
        if (w == "altsel") return 0;
        put(gi->ge_browser_object, name);
        browser_hook(gi, w == "delete" ? gb_delete : gb_selected);
        return 0;
    }
    return 199;
}

int dispatch(ginfo* gi, const std::string& w)
{
    if (w == "browser") return sub_browser(gi);
    if (w == "dragable") return sub_dragable(gi);
    if (w == "extent") return sub_extent(gi);
    if (w == "gridinit") {
        if (int rc = end()) return rc;
        handle_gedigridinit(gi);
        return 0;
    }
    if (w == "mode") return sub_mode(gi);
    if (w == "plotextent") return sub_plotextent(gi);
    if (w == "mlabelextent") return sub_mlabelextent(gi);
    if (w == "pointonobject") return sub_pointonobject(gi);
    if (w == "pref") return sub_pref(false);
    if (w == "prefclear") return sub_pref(true);
    if (w == "redo") return sub_undoredo(gi, false);
    if (w == "undo") return sub_undoredo(gi, true);
    if (w == "rightmenu") return sub_rightmenu(gi);
    if (w == "show") {
        if (int rc = end()) return rc;
        handle_gedishow(gi);
        return 0;
    }
    if (w == "showdialog") return sub_showdialog(gi);
    if (w == "starteditor") {
        if (gedi_fe && gedi_fe->starteditor) gedi_fe->starteditor(gi);
        return 0;
    }
    if (w == "stopeditor") {
        set_dirty(gi, 0);
        if (gedi_fe && gedi_fe->stopeditor) gedi_fe->stopeditor(gi);
        return 0;
    }
    if (w == "toolbar") return sub_toolbar(gi);
    if (w == "cursor") {
        std::string c = gettok(prsestd);
        if (c != "busy" && c != "standard") return 199;
        gedicursor(gi, c == "busy");
        return 0;
    }
    if (w == "pending") return sub_flag(&gi->ge_pending);
    if (w == "dragging") return sub_flag(&gi->ge_dragging);
    if (w == "recording") return sub_flag(&gi->recording);
    if (w == "xtransform") return sub_transform(&gi->ge_xtransform);
    if (w == "ytransform") return sub_transform(&gi->ge_ytransform);
    if (w == "dirtychanged") {
        if (gedi_fe && gedi_fe->dirtychanged) gedi_fe->dirtychanged(gi, is_dirty(gi) ? 1 : 0);
        return 0;
    }
    return 199;
}

}  // namespace

// ---- the command ------------------------------------------------------------------------------------

int _gedi()
{
    if (ge_level == 2 || ge_level == 4) {
        const char* rest = wheretok();
        while (*rest == ' ') ++rest;
        std::string line = std::string("_gedi ") + rest;
        outlev_guard shown(s_outlev, s_outlev > 4 ? 4 : s_outlev);
        outlev_guard lev(4);
        spout21(line.c_str());
        newline();
    }
    const std::string w = gettok(prsestd);
    if (w == "debug") {
        std::string t = gettok(prsenum);
        if (!isUnsignedInteger(t.c_str()) || t.size() > 2 || std::atoi(t.c_str()) >= 5) return notalow(t.c_str());
        if (int rc = end()) return rc;
        ge_level = std::atoi(t.c_str());
        return 0;
    }
    ginfo* gi = gedi_current_gi();
    if (!gi || !gi->window) return 0;
    const int rc = dispatch(gi, w);
    // The older build reports a subcommand's failure and carries on: the class programs that
    // call it never stop on an editor refusal.
    if (rc && older_build()) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "r(%i) !! syntax error", rc);
        spout21(msg);
        newline();
        return 0;
    }
    return rc;
}

void _gedi_get_string(const char* query, char* buf, int size)
{
    buf[0] = '\0';
    ginfo* gi = gedi_current_gi();
    if (!gi || size <= 0) return;
    auto number = [&](double v) {
        char tmp[64];
        sendbackasstr(tmp, v);
        std::snprintf(buf, static_cast<size_t>(size), "%s", tmp);
    };
    const std::string q = query;
    if (q == "mode") return number(gi->ge_mode);
    if (q == "dragable") return number(gi->ge_dragable);
    if (q == "dragging") return number(gi->ge_dragging);
    if (q == "recording") return number(gi->recording && !gi->recording_paused ? 1 : 0);
    std::string text = q;
    std::string answer;
    {
        tok_borrow borrowed;
        settok(text.data());
        std::string w = gettok(prsestd);
        if (w == "browser") {
            std::string sub = gettok(prsestd);
            std::string name = name_tok();
            std::string more = gettok(prsestd);
            if (sub == "nameof" && more.empty() && gedi_fe && gedi_fe->browser_nameof &&
                !gedi_fe->browser_nameof(gi, name.c_str(), &answer))
                answer.clear();
        } else if (w == "pref") {
            std::string sec = pref_section(name_tok()), key = name_tok();
            char value[prefval_max + 8] = "";
            if (sec.size() <= seckey_max && key.size() <= seckey_max &&
                prefget(prefH, sec.c_str(), key.c_str(), "", value, sizeof value))
                answer = value;
        }
    }
    std::snprintf(buf, static_cast<size_t>(size), "%s", answer.c_str());
}

// ---- the state ----------------------------------------------------------------------------------------

ginfo* gedi_current_gi() { return gifromname(get_current_gname()); }

void _gedi_init(ginfo* gi)
{
    gi->ge_dragable = 0;
    gi->ge_key = gi->ge_key2 = 0;
    gi->ge_rowpos.clear();
    gi->ge_colpos.clear();
    gi->ge_nrows = gi->ge_ncols = 0;
    _gedi_clear_selection(gi);
    gi->ge_mode = 1;
    gi->ge_keyname[0] = gi->ge_tbtype[0] = gi->ge_exttype[0] = '\0';
    gi->ge_tbobject[0] = gi->ge_extobject[0] = gi->ge_browser_object[0] = '\0';
    gi->ge_tbcode = 0;
    gi->ge_extcode = 0;
    gi->ge_pending = gi->ge_busy = gi->recording = gi->recording_paused = 0;
    gi->ge_xtransform = gi->ge_ytransform = 1;
    gi->ge_tbindex = -1;
    gi->ge_pressx = gi->ge_pressy = gi->ge_grabx = gi->ge_graby = -1;
    gi->ge_griddir = 0;
    for (int16_t& v : gi->ge_gridtarget) v = -1;
}

void _gedi_clear_selection(ginfo* gi)
{
    if (!gi) return;
    gi->ge_has_selection = gi->ge_dragging = 0;
    gi->ge_obs = gi->ge_serset = -1;
    gi->ge_x0 = gi->ge_y0 = gi->ge_x1 = gi->ge_y1 = 0;
    gi->ge_xvar = gi->ge_yvar = gi->ge_x2var = gi->ge_y2var = -1;
    gi->ge_lposvar = -1;
    gi->ge_rowpos.clear();
    gi->ge_colpos.clear();
    gi->ge_nrows = gi->ge_ncols = 0;
    handle_gediextent(gi);
}

bool _gedi_has_selection(const ginfo* gi) { return gi && gi->ge_has_selection; }

bool has_live_graph(const ginfo* gi) { return gi && gi->name[0]; }

void ge_not_live_alert()
{
    bigalert(0, "This is not a \"live\" graph and therefore cannot be edited.",
             "Only a graph drawn live for a graph object of the class system (gdi init with the live option) can be "
             "edited; graph7 graphs and graphs read from files cannot. See help graph_editor.",
             "", "");
}

namespace {
cls_key dirty_key(const ginfo* gi)
{
    if (!has_live_graph(gi)) return nullkey;
    std::string path = std::string(".") + gi->name + ".dirty";
    cls_key k = cls_keyofnm(path.c_str());
    return k != nullkey && cls_type(k) == cls_t_double ? k : nullkey;
}
}  // namespace

bool is_dirty(const ginfo* gi)
{
    cls_key k = dirty_key(gi);
    return k != nullkey && cls_get_num(k) == 1;
}

void set_dirty(const ginfo* gi, int flag)
{
    if (cls_key k = dirty_key(gi)) cls_set_num(k, flag ? 1 : 0);
}

void gedi_graph_saved(ginfo* gi)
{
    if (!gi || !has_live_graph(gi)) return;
    set_dirty(gi, 0);
    if (gedi_fe && gedi_fe->dirtychanged) gedi_fe->dirtychanged(gi, 0);
}

bool isUnsignedInteger(const char* text)
{
    if (!text) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

void gedicursor(ginfo* gi, int on)
{
    gi->ge_busy = on ? 1 : 0;
    gi->ge_busyticks = 0;
    if (gi->ge_timer2) {
        gi->ge_timer2 = 0;
        if (gedi_fe && gedi_fe->timer) gedi_fe->timer(gi, 2, 0);
    }
    if (on) {
        gi->ge_timer2 = 1;
        if (gedi_fe && gedi_fe->timer) gedi_fe->timer(gi, 2, 1);
    }
    nx_setBusyCursor(on ? 1 : 0);
}

int gedishowdialog(ginfo* gi, const char* dialog, const char* text)
{
    if (!gi) return 0;
    return dialog_cr_and_run(dialog, "", 0, text, gi->window, 0);
}

std::string gedi_dialog_unavailable(const std::string& named_by)
{
    const std::string dialog = "gr_ed_" + ge_member_text(named_by);
    if (dialog == "gr_ed_") return named_by + " names no dialog";
    char path[512];
    if (!srchado(dialog.c_str(), "dlg", 1, path)) return dialog + ".dlg is not found along the ado path";
    return "";
}

int gedi_objtype2tbt(const char* w)
{
    if (!w[0] || std::strcmp(w, "none") == 0) return 0;
    const typerow* r = find_type(w);
    return r ? r->tbt : -1;
}

int gedi_objtype2et(const char* w)
{
    if (!w[0] || std::strcmp(w, "none") == 0) return 0;
    const typerow* r = find_type(w);
    return r ? r->et : -1;
}
