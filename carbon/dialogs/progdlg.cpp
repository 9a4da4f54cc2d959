// carbon/dialogs/progdlg.cpp: `window control` (`wdctl`), `window dialog` (`wdlg`) and
// `window dialog update` (`wdupdate`): a do-file collects control definitions, then shows them as
// one modal dialog whose values travel through macros.
#include "carbon/dialogs/progdlg.h"

#include <cstdlib>
#include <cstring>

#include "carbon/app/prefs.h"
#include "carbon/menus/usermenu.h"
#include "engine/base/frontend.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/startup.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "gui/app.h"

namespace carbon::progdlg {

state& st()
{
    static state s;
    return s;
}

std::string read_label(const std::string& token)
{
    std::string out;
    for (size_t i = 0; i < token.size(); ++i) {
        char c = token[i];
        if (c == '"') continue;
        if (c == '&') {
            if (i + 1 < token.size() && token[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += c;
    }
    return out.substr(0, 39);
}

std::vector<std::string> split_items(const std::string& text, char sep)
{
    if (sep == 0) sep = ' ';
    std::vector<std::string> items;
    size_t from = 0;
    for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1)
        items.push_back(text.substr(from, at - from));
    if (from < text.size()) items.push_back(text.substr(from));
    return items;
}

bool check_on(const std::string& text)
{
    // A leading 0 is off only when the text is the number 0: "05" is on.
    if (text.empty()) return false;
    if (text[0] != '0') return true;
    return text.find_first_not_of('0') != std::string::npos;
}

int radio_position(const std::string& text, int count)
{
    int pos = 1;
    if (text.empty() || cnvstoi(text.c_str(), &pos) != 0) pos = 1;
    if (pos < 1) pos = 1;
    if (pos > count) pos = count;
    return pos < 1 ? 1 : pos;
}

int default_position(bool first, int ref_start, int ref_extent, int size)
{
    int v = first ? ref_start + (ref_extent - size) / 2 : ref_start;
    return v < 0 ? 0 : v;
}

std::string mac_read(const char* name)
{
    int len = 0;
    char* p = macfind(name, &len);
    if (!p || len <= 1) return {};
    std::string v(p, static_cast<size_t>(len - 1));
    v.resize(std::strlen(v.c_str()));
    if (v.size() > static_cast<size_t>(macro_read_limit)) v.resize(macro_read_limit);
    return v;
}

void mac_write(const char* name, const std::string& value)
{
    if (value.empty()) macerase(name);
    else macresave(name, value.c_str());
}

namespace {

std::string next(const char* delims = prsestd) { return gettok(delims); }

// A label or macro name that must be there; 198 when missing.
int read_text(char (&dst)[40], bool is_name)
{
    std::string t = next();
    if (t.empty()) return error(198);
    std::string v = read_label(t);
    if (is_name)
        if (int rc = chkname(v.c_str(), 1)) return rc;
    std::memcpy(dst, v.c_str(), v.size() + 1);
    return 0;
}

int read_int(int32_t* out)
{
    std::string t = next(prsenum);
    int v = 0;
    if (t.empty() || cnvstoi(t.c_str(), &v) != 0) return gnrnotfound(t.c_str());
    *out = v;
    return 0;
}

int read_rect(control_def& c)
{
    for (int32_t* f : {&c.x, &c.y, &c.w, &c.h})
        if (int rc = read_int(f)) return rc;
    return 0;
}

int kind_of(const std::string& w)
{
    static const struct { const char* word; int kind; } words[] = {
        {"check", k_check}, {"static", k_static}, {"button", k_button}, {"edit", k_edit}, {"scombo", k_scombo},
        {"ssimple", k_ssimple}, {"msimple", k_msimple}, {"mcombo", k_mcombo}, {"radbegin", k_radbegin},
        {"radio", k_radio}, {"radend", k_radend}};
    for (const auto& k : words)
        if (w == k.word) return k.kind;
    return 0;
}

void forget_buttons()
{
    st().defbtn = {};
    st().hlpbtn = {};
    st().escbtn = {};
}

// Reads the rest of one definition into c; the button marks are set only when it is whole.
int read_definition(int kind, control_def& c)
{
    c.kind = kind;
    switch (kind) {
    case k_check:
    case k_radbegin:
    case k_radio:
    case k_radend:
    case k_button: {
        if (int rc = read_text(c.text, false)) return rc;
        if (int rc = read_rect(c)) return rc;
        if (int rc = read_text(c.name, true)) return rc;
        bool def = false, hlp = false, esc = false;
        for (std::string o = next(); !o.empty(); o = next()) {
            if (kind != k_button) {
                if (o != "left" && o != "right") return notalow(o.c_str());
                continue;
            }
            bool* mine = o == "default" ? &def : o == "help" ? &hlp : o == "escape" ? &esc : nullptr;
            if (!mine) return notalow(o.c_str());
            const button_mark& m = o == "default" ? st().defbtn : o == "help" ? st().hlpbtn : st().escbtn;
            if (*mine || m.has) return error2s(o.c_str(), 42, 110);
            *mine = true;
        }
        const int index = st().NumCtls;
        if (def) st().defbtn = {true, index, nullptr};
        if (hlp) st().hlpbtn = {true, index, nullptr};
        if (esc) st().escbtn = {true, index, nullptr};
        c.option = def ? 1 : 0;
        return 0;
    }
    case k_scombo:
    case k_mcombo:
    case k_ssimple:
    case k_msimple: {
        if (int rc = read_text(c.text, true)) return rc;
        if (int rc = read_rect(c)) return rc;
        if (int rc = read_text(c.name, true)) return rc;
        if ((kind == k_scombo || kind == k_mcombo) && c.h > 10) c.h = 10;
        std::string o = next(" ");
        if (!o.empty()) {
            if (o.size() != 8 || o.compare(0, 6, "parse(") != 0 || o[7] != ')') return notalow(o.c_str());
            c.option = static_cast<unsigned char>(o[6]);
        }
        if (std::string extra = next(); !extra.empty()) return notalow(extra.c_str());
        return 0;
    }
    case k_edit: {
        if (int rc = read_rect(c)) return rc;
        if (int rc = read_text(c.name, true)) return rc;
        for (std::string o = next(); !o.empty(); o = next()) {
            if (o == "password") {
                c.kind = k_password;
            } else if (o == "maxlen") {
                int32_t n = 0;
                if (int rc = read_int(&n)) return rc;
                c.option = static_cast<int16_t>(n);
            } else {
                return notalow(o.c_str());
            }
        }
        return 0;
    }
    case k_static: {
        if (int rc = read_text(c.name, true)) return rc;
        if (int rc = read_rect(c)) return rc;
        static const struct { const char* word; int16_t code; } opts[] = {
            {"left", st_left}, {"right", st_right}, {"center", st_center}, {"fill", st_fill},
            {"blackframe", st_black}, {"grayframe", st_gray}, {"whiteframe", st_white}};
        std::string o = next();
        if (!o.empty()) {
            for (const auto& s : opts)
                if (o == s.word) c.option = s.code;
            if (c.option == 0) return notalow(o.c_str());
            if (std::string extra = next(); !extra.empty()) return notalow(extra.c_str());
        }
        return 0;
    }
    default: return 198;
    }
}

// The batch answer, the modal state around the loop, then the results and the code.
int run_dialog_command()
{
    state& s = st();
    std::string title = next();
    if (title.empty()) return errline(198, "You must specify a title for the dialog");
    if (title[0] == '"') {
        title.erase(0, 1);
        if (!title.empty() && title.back() == '"') title.pop_back();
    }
    title = title.substr(0, 244);
    int32_t xy[2] = {-1, -1};
    bool dflt[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        std::string t = next(prsenum);
        int v = 0;
        if (t == ".") dflt[i] = true;
        else if (t.empty() || cnvstoi(t.c_str(), &v) != 0) return gnrnotfound(t.c_str());
        else xy[i] = v;
    }
    int32_t w = 0, h = 0;
    if (int rc = read_int(&w)) return rc;
    if (int rc = read_int(&h)) return rc;
    if (std::string extra = next(); !extra.empty()) return notalow(extra.c_str());
    s.dlgrc = 0;
    if (nokbrd) {
        s.NumCtls = 0;
        forget_buttons();
        return error(8002);
    }
    carbon::layout_metrics m = carbon::current_metrics();
    if (dflt[0]) {
        s.dlgx = default_position(s.firstdpos, s.firstdpos ? 0 : s.dlgx, m.screen_w / 2, w);
        xy[0] = s.dlgx;
    }
    if (dflt[1]) {
        s.dlgy = default_position(s.firstdpos, s.firstdpos ? m.menubar / 2 : s.dlgy, (m.screen_h - m.menubar) / 2, h);
        xy[1] = s.dlgy;
    }
    s.firstdpos = false;

    const int saved_state = sstate;
    sstate = 2;
    show_command_window(0);
    enable_toolbar_button(9, 0);
    enable_toolbar_button(10, 0);
    carbon::disable_menus(true);
    run_dialog(title, xy[0], xy[1], w, h);
    enable_toolbar_button(9, 1);
    enable_toolbar_button(10, 1);
    carbon::disable_menus(false);
    select_command_window(1, 0);
    sstate = saved_state;
    s.NumCtls = 0;
    forget_buttons();

    killus();
    auto half = [](int v) {
        double r = v / 2;
        return r < 0 || r >= 8.98846567431158e307 ? 0.0 : r;
    };
    usresult[0] = half(s.dlgx);
    usresult[1] = half(s.dlgy);
    return s.dlgrc;
}

}  // namespace

int nxcreatedctl()
{
    state& s = st();
    if (s.dlgwinisup) return errline(198, "You cannot define dialog controls while a dialog is on the screen");
    std::string word = next();
    if (word.empty()) return error(198);
    if (word == "clear") {
        if (std::string extra = next(); !extra.empty()) return notalow(extra.c_str());
        s.NumCtls = 0;
        forget_buttons();
        return 0;
    }
    int kind = kind_of(word);
    if (!kind) return notalow(word.c_str());
    if (s.NumCtls >= max_controls) return errline(1000, {"too many ", "dialog controls"});
    control_def c;
    if (int rc = read_definition(kind, c)) return rc;
    s.dctls[s.NumCtls++] = c;
    return 0;
}

int nxcreatedlg()
{
    state& s = st();
    std::string t = next();
    if (t == "update") {
        if (std::string extra = next(); !extra.empty()) return notalow(extra.c_str());
        return refresh();
    }
    if (s.dlgwinisup) return errline(198, "There is already a dialog on the screen");
    if (t.empty()) return errline(198, "You must specify a title for the dialog");
    ungettok();
    return run_dialog_command();
}

int update_dialog() { return refresh(); }

}  // namespace carbon::progdlg

namespace {

bool abbrev(const char* word, const char* full, size_t min)
{
    size_t n = std::strlen(word);
    return n >= min && n <= std::strlen(full) && std::strncmp(word, full, n) == 0;
}

const builtin_placement rows[] = {
    {"window", {"wdctl", 5, h0<carbon::progdlg::nxcreatedctl>, 0, 0, 0}},
    {"window", {"wdlg", 4, h0<carbon::progdlg::nxcreatedlg>, 0, 0, 0}},
    {"window", {"wdupdate", 8, h0<carbon::progdlg::update_dialog>, 0, 0, 0}},
};
}  // namespace

std::span<const builtin_placement> carbon_window_rows() { return rows; }

int fe_window_subcmd(const char* word, int* rc)
{
    if (abbrev(word, "control", 1)) {
        *rc = carbon::progdlg::nxcreatedctl();
        return 1;
    }
    if (abbrev(word, "dialog", 1)) {
        *rc = carbon::progdlg::nxcreatedlg();
        return 1;
    }
    return 0;
}
