// gui/editgrid.cpp: the Data Editor's grid state, geometry, filtered view, moves and Copy.
#include "gui/editgrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <QTimer>
#include <QtCore/qnamespace.h>

#include "engine/base/frontend.h"
#include "engine/base/textcols.h"
#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/store.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

int vorder();

edit_grid* current_edit_grid = nullptr;

void edit_changes_shown()
{
    static bool pending = false;
    if (pending) return;
    pending = true;
    QTimer::singleShot(0, [] {
        pending = false;
        repaint_variable(0);
    });
}

namespace {

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Removes variable v (one of the filter's work variables, which carry nothing else).
void remove_var(int v)
{
    if (v < 1 || v > nvar) return;
    if (v != nvar) mvvar(v, nvar, 0);
    --nvar;
    i_nvar = nvar;
}

}  // namespace

// ---- set-up and tear-down -------------------------------------------------------------------

int edit_grid::setup(bool editable, bool labels)
{
    pr = edit_projection();
    pr.widths.assign(static_cast<size_t>(std::max(maxmaxvar, 1)), 10);
    pr.show_labels = labels;
    // Repeated columns keep their first place.
    int n = 0;
    for (int k = 0; k < lnvar; ++k) {
        bool seen = false;
        for (int i = 0; i < n && !seen; ++i) seen = varlist_vr[i] == varlist_vr[k];
        if (!seen) varlist_vr[n++] = varlist_vr[k];
    }
    lnvar = n;
    pr.all_vars = lnvar == nvar;
    if (int rc = setindex()) return rc;
    edit_init(!editable ? 16 : (nobs > 0 && nvar > 0) ? 31 : 30);
    pr.editable = editable;
    selected = 0;
    upwidths();
    upproj(2);
    return 0;
}

void edit_grid::teardown()
{
    edit_close();
    if (pr.all_vars) vorder();
    killctr();
    // What the editor added stays: the request loop drops variables past i_nvar when the
    // command returns.
    i_nvar = nvar;
    selected = 0;
}

// ---- columns --------------------------------------------------------------------------------------

int edit_grid::listlen() const { return lnvar; }

int edit_grid::var_at(int pos) const
{
    if (pos < 1 || pos > lnvar) return -1;
    int v = varlist_vr[pos - 1];
    return v >= 1 && v <= nvar ? v : -1;
}

bool edit_grid::obs_exists(int o) { return o >= 1 && o <= nobs; }

// ---- geometry ------------------------------------------------------------------------------------

void edit_grid::set_font_metrics(float char_width, float line_height, float ascent)
{
    pr.char_width = char_width;
    pr.line_height = line_height;
    pr.ascent = ascent;
    upproj(2);
}

void edit_grid::upproj(int mode)
{
    pr.pad = static_cast<int>(pr.line_height / 5);
    if (pr.pad <= 2) pr.pad = 3;
    pr.top = 0;
    pr.rows = static_cast<int>((static_cast<int>(view_h) - pr.top) / (2 * pr.pad + pr.line_height + 1));
    pr.header_bottom = static_cast<int>(2 * pr.pad + pr.top + pr.line_height);
    pr.row_pitch = std::max(1, static_cast<int>(2 * pr.pad + 1 + pr.line_height));
    pr.text_offset = pr.top + pr.pad;
    pr.col_right[0] = static_cast<int>(10 * pr.char_width);
    pr.cols = 1;
    for (int i = 1; i <= 100; ++i) {
        size_t k = static_cast<size_t>(pr.lvarA + i - 2);
        int w = k < pr.widths.size() ? pr.widths[k] : 10;
        pr.col_right[i] = static_cast<int>(pr.col_right[i - 1] + 1 + w * pr.char_width);
        if (view_w > pr.col_right[i - 1] + 1) pr.cols = i;
    }
    if (mode == 2) {
        if (pr.cur_col != -1 && pr.lvarA != pr.prev_lvarA) pr.cur_col -= pr.lvarA - pr.prev_lvarA;
        pr.cur_col = std::clamp(pr.cur_col, 1, std::max(1, pr.cols));
        if (pr.cur_row != -1 && pr.tobsA != pr.prev_tobsA) pr.cur_row -= pr.tobsA - pr.prev_tobsA;
        pr.cur_row = std::clamp(pr.cur_row, 1, std::max(1, pr.rows));
        pr.prev_lvarA = pr.lvarA;
    }
    pr.total_rows = pr.row_count;
    pr.prev_tobsA = pr.tobsA;
}

int edit_grid::fmtlen(int v) const
{
    format_spec spec{};
    int w = chkfmt(fmtlist[v - 1], 3, &spec) == 0 ? spec.width : 9;
    const char* name = abvar(varlist[v - 1], 12);
    w = std::max(w, text_columns(name, std::strlen(name)));
    if (!isstrtype(typlist[v - 1]) && lbllist[v - 1][0]) w = std::max(w, 8);
    return w + 2;
}

unsigned char edit_grid::width_of(int pos) const
{
    int v = var_at(pos);
    return static_cast<unsigned char>(v > 0 ? std::min(fmtlen(v), 255) : 10);
}

void edit_grid::upwidths()
{
    std::fill(pr.widths.begin(), pr.widths.end(), 10);
    for (int k = 0; k < lnvar && k < static_cast<int>(pr.widths.size()); ++k) pr.widths[static_cast<size_t>(k)] = width_of(k + 1);
}

bool edit_grid::upwidths_shown()
{
    bool changed = false;
    for (int pos = pr.lvarA; pos < pr.lvarA + std::min(pr.cols, 100) && pos <= static_cast<int>(pr.widths.size()); ++pos) {
        unsigned char w = width_of(pos);
        changed |= pr.widths[static_cast<size_t>(pos - 1)] != w;
        pr.widths[static_cast<size_t>(pos - 1)] = w;
    }
    return changed;
}

int edit_grid::cellrline(int a, int b) const
{
    double x = pr.col_right[0];
    for (int pos = b; pos <= b + a - 1; ++pos) {
        size_t k = static_cast<size_t>(pos - 1);
        int w = k < pr.widths.size() ? pr.widths[k] : 10;
        x += w * pr.char_width + 1;
    }
    return static_cast<int>(x);
}

int edit_grid::lvarAofcolR(int a, int b) const
{
    int col = b + a - 1;   // the absolute column to bring into view
    for (int first = b; first < col; ++first)
        if (cellrline(col - first + 1, first) <= view_w) return first;
    return col;
}

int edit_grid::full_rows() const
{
    return std::clamp((static_cast<int>(view_h) - pr.header_bottom) / std::max(1, pr.row_pitch), 1, std::max(1, pr.rows));
}

void edit_grid::fixup(int mode)
{
    if (mode == 1 && pr.cur_row > pr.rows && pr.rows > 0) ++pr.tobsA;
    pr.lvarA = std::clamp(pr.lvarA, 1, std::max(1, lnvar));
    pr.tobsA = std::clamp(pr.tobsA, 1, std::max(1, pr.row_count));
    pr.scroll_tobsA = std::clamp(pr.tobsA, 0, std::max(0, pr.total_rows));
}

// ---- the filtered view ------------------------------------------------------------------------------

int edit_grid::setindex()
{
    pr.subset = 0;
    if (!ifclause && !orange) {
        pr.row_count = nobs;
        return 0;
    }
    // error() answers 0 for this code (an empty by-group is routine); the editor does fail.
    if (nobs == 0) {
        error(2000);
        return 2000;
    }
    char a[40], b[40];
    std::snprintf(pr.index_name, sizeof pr.index_name, "%s", mktmpvn(a));
    std::snprintf(pr.marker_name, sizeof pr.marker_name, "%s", mktmpvn(b));
    int first = nvar;
    {
        outlev_guard quiet(0);
        if (addvar(pr.index_name, nx_long) != 0 || addvar(pr.marker_name, nx_byte) != 0) {
            while (nvar > first) remove_var(nvar);
            return error(900);
        }
    }
    pr.index_var = nvar - 1;
    pr.marker_var = nvar;
    i_nvar = nvar;
    int lo = orange ? nobs1 : 1, hi = orange ? nobs2 : nobs;
    int marked = 0;
    for (int j = 1; j <= nobs; ++j) {
        bool in = j >= lo && j <= hi && selobs(j);
        ::store(pr.marker_var, j, in ? misval : 0);
        marked += in;
    }
    if (marked == 0 || marked == nobs) {
        remove_var(pr.marker_var);
        remove_var(pr.index_var);
        pr.index_var = pr.marker_var = 0;
        if (marked == 0) {
            error(2000);
            return 2000;
        }
        pr.row_count = nobs;
        return 0;
    }
    pr.subset = 1;
    remakectr();
    return 0;
}

void edit_grid::remakectr()
{
    if (!pr.subset) {
        pr.row_count = nobs;
        return;
    }
    // Raw bytes and longs: this runs after every change, over every observation.
    int n = 0;
    const int mv = pr.marker_var, iv = pr.index_var;
    for (int j = 1; j <= nobs; ++j)
        if (static_cast<signed char>(*dtaptr(mv, j)) > max_nxbyte) istore(iv, ++n, j);
    pr.row_count = n;
}

void edit_grid::refindctr()
{
    if (!pr.subset) return;
    pr.index_var = sysfindvar(pr.index_name);
    pr.marker_var = sysfindvar(pr.marker_name);
    // Both gone (a restore from before the filter): the view shows every observation.
    if (pr.index_var == 0 || pr.marker_var == 0) pr.subset = 0;
}

void edit_grid::killctr()
{
    if (!pr.subset) return;
    refindctr();
    if (pr.marker_var) remove_var(pr.marker_var);
    if (int iv = sysfindvar(pr.index_name)) remove_var(iv);
    pr.subset = 0;
}

int edit_grid::obsof(int r) const
{
    if (!pr.subset) return r;
    if (r >= 1 && r <= pr.row_count) return idata(pr.index_var, r);
    return nobs + (r - pr.row_count);
}

// ---- cells ----------------------------------------------------------------------------------------

std::string edit_grid::cell_display(int v, int o, const value_label_table* vl) const
{
    if (v < 1 || !obs_exists(o)) return "";
    if (!isstrtype(typlist[v - 1])) {
        sreforml(fmtlist[v - 1], vl, nexum_data(v, o));
        return trim(outbuf);
    }
    char b[strslot];
    std::string s = snexum_data(v, o, b);
    int w = strfmtwid(fmtlist[v - 1]);
    if (text_columns(s) > w) {
        int n = w < 5 ? w + 3 : w < 8 ? 8 : w;
        s = s.substr(0, text_fit(s, std::max(0, n - 3))) + "...";
    }
    return s;
}

int edit_grid::text_right_x(int c, const std::string& t) const
{
    return static_cast<int>(pr.col_right[c] - 1 - (text_columns(t) + 1) * pr.char_width);
}

int edit_grid::text_centre_x(int c, const std::string& t) const
{
    return static_cast<int>((pr.col_right[c] + pr.col_right[c - 1] - text_columns(t) * pr.char_width) * 0.5);
}

std::string edit_grid::varname_at(int col) const
{
    int pos = pr.lvarA + col - 1;
    int v = var_at(pos);
    if (v > 0) return varlist[v - 1];
    if (pos > lnvar) return newvarname(pos - lnvar);
    return "";
}

std::string edit_grid::cell_label() const
{
    std::string name = abvar(varname_at(pr.cur_col).c_str(), 12);
    char b[80];
    std::snprintf(b, sizeof b, "%s[%d] = ", name.c_str(), cur_obs());
    return b;
}

std::string edit_grid::editable_text(int col, int row) const
{
    return getvarcontents(column_var(col), obsof(pr.tobsA + row - 1));
}

bool edit_grid::in_selection(int r, int c) const
{
    return selected && r >= pr.sel_top && r <= pr.sel_bottom && c >= pr.sel_left && c <= pr.sel_right;
}

void edit_grid::select(int r1, int c1, int r2, int c2)
{
    selected = 1;
    pr.anchor_row = r1;
    pr.anchor_col = c1;
    pr.end_row = r2;
    pr.end_col = c2;
    pr.sel_top = std::min(r1, r2);
    pr.sel_bottom = std::max(r1, r2);
    pr.sel_left = std::min(c1, c2);
    pr.sel_right = std::max(c1, c2);
}

std::string edit_grid::copy_text(bool names, bool labels, int eol) const
{
    std::string out;
    if (!selected) return out;
    const char eolc = eol < 0 ? eolchar : static_cast<char>(eol);
    if (names) {
        for (int c = pr.sel_left; c <= pr.sel_right; ++c) {
            if (int v = var_at(c); v > 0) out += varlist[v - 1];
            if (c < pr.sel_right) out += '\t';
        }
        out += eolc;
    }
    // What a column needs is looked up once: copies run over millions of cells.
    struct column {
        int v;
        bool str;
        const value_label_table* vl;
        char fmt[64];
    };
    std::vector<column> cols;
    for (int c = pr.sel_left; c <= pr.sel_right; ++c) {
        column k{var_at(c), false, nullptr, {}};
        if (k.v > 0) {
            k.str = isstrtype(typlist[k.v - 1]);
            if (!k.str) {
                k.vl = labels && lbllist[k.v - 1][0] ? vlfind(lbllist[k.v - 1]) : nullptr;
                portablefmt(k.fmt, fmtlist[k.v - 1]);
            }
        }
        cols.push_back(k);
    }
    // A label is copied whole: the display format's width would cut it.
    std::vector<char> label(32002);
    char b[strslot];
    auto append_trimmed = [&out](const char* t) {
        size_t n = std::strlen(t), i = 0;
        while (i < n && t[i] == ' ') ++i;
        while (n > i && t[n - 1] == ' ') --n;
        if (n - i == 1 && t[i] == '.') return;   // system missing: nothing
        out.append(t + i, n - i);
    };
    for (int r = pr.sel_top; r <= pr.sel_bottom; ++r) {
        int o = obsof(r);
        bool exists = obs_exists(o);
        for (size_t k = 0; k < cols.size(); ++k) {
            const column& c = cols[k];
            if (c.v > 0 && exists) {
                if (c.str) {
                    append_trimmed(snexum_data(c.v, o, b));
                } else {
                    double x = nexum_data(c.v, o);
                    if (c.vl && vlfindval(c.vl, x, label.data(), static_cast<int>(label.size())) >= 0) {
                        append_trimmed(label.data());
                    } else {
                        sreforms(c.fmt, x);
                        append_trimmed(outbuf);
                    }
                }
            }
            if (k + 1 < cols.size()) out += '\t';
        }
        out += eolc;
    }
    return out;
}

// ---- moves ----------------------------------------------------------------------------------------

void edit_grid::move(move_key k, bool ctrl)
{
    switch (k) {
    case k_up:
        if (--pr.cur_row < 1) {
            pr.cur_row = 1;
            --pr.tobsA;
        }
        break;
    case k_down:
        // The view follows the cursor onto the row the foot cuts, so the cell shows whole.
        if (++pr.cur_row > full_rows() && pr.cur_row <= pr.rows) ++pr.tobsA;
        break;
    case k_left:
        if (--pr.cur_col < 1) {
            pr.cur_col = 1;
            --pr.lvarA;
        }
        break;
    case k_right:
        ++pr.cur_col;
        pr.lvarA = lvarAofcolR(pr.cur_col, pr.lvarA);
        break;
    case k_home:
    case k_end:
        pr.lvarA = k == k_home ? 1 : std::max(1, lnvar);
        pr.cur_col = 1;
        if (ctrl) {
            pr.tobsA = k == k_home ? 1 : std::max(1, pr.row_count);
            pr.cur_row = 1;
        }
        if (k == k_end) {
            // The last column and row as the end of a full page, not alone at the page's start
            // with the rest of the grid empty: the columns before them stay in view.
            pr.lvarA = lvarAofcolR(std::max(1, lnvar), 1);
            pr.cur_col = std::max(1, lnvar) - pr.lvarA + 1;
            if (ctrl) {
                pr.tobsA = std::max(1, pr.row_count - full_rows() + 1);
                pr.cur_row = std::max(1, pr.row_count) - pr.tobsA + 1;
            }
        }
        upproj(1);
        pr.prev_lvarA = pr.lvarA;
        break;
    case k_pageup:
    case k_pagedown: {
        int step = std::max(1, pr.rows - 2);
        pr.tobsA += k == k_pageup ? -step : step;
        fixup(0);
        upproj(1);
        pr.prev_tobsA = pr.tobsA;
        if (pr.tobsA == 1) pr.cur_row = 1;
        if (pr.tobsA >= pr.row_count) pr.cur_row = pr.rows;
        break;
    }
    }
    fixup(1);
    upproj(2);
}

void edit_grid::move_tab(bool back)
{
    move(back ? k_left : k_right, false);
    if (!back && nobs > 1 && cur_var() < 0) {
        ++pr.cur_row;
        pr.cur_col = 1;
        pr.lvarA = 1;
        pr.prev_lvarA = 1;
        fixup(1);
        upproj(2);
    }
}

void edit_grid::move_return(bool back) { move(back ? k_up : k_down, false); }

int edit_grid::store(const char* text, size_t max)
{
    std::string t(text);
    if (t.size() > max) t.resize(max);
    std::string old = editable_text(pr.cur_col, pr.cur_row);
    int flags = edit_field(abs_col(), cur_obs(), old.c_str(), t.c_str());
    if (flags) upproj(1);
    return flags;
}

bool edit_grid::post_edit(int flags)
{
    if (!flags) return false;
    // A changed cell leaves the filter's rows as they were (the marker is set once, at opening):
    // only new or dropped observations and renumbered variables need the index again, which
    // keeps a paste of many cells from walking the data once per cell.
    if (flags & (edit_columns | edit_rows | edit_newvar)) {
        refindctr();
        remakectr();
    }
    if (flags & (edit_columns | edit_newvar)) upwidths();
    // A value longer than its string type, or past its integer type, widens the type and so its
    // format: the column follows at once (only the shown ones could have taken a typed value;
    // a paste's end finds all of them again).
    else if (upwidths_shown()) upproj(2);
    if (flags & edit_cells) pr.changed = 1;
    if (flags & (edit_columns | edit_rows | edit_newvar)) {
        pr.changed = 1;
        pr.lvarA = lvarAofcolR(pr.cur_col, pr.lvarA);
        upproj(2);
        return true;
    }
    return false;
}

void edit_grid::move_far(bool left)
{
    int pos = abs_col();
    if (pos < 1 || pos > lnvar) return;
    int32_t v = varlist_vr[pos - 1];
    size_t k = static_cast<size_t>(pos - 1);
    unsigned char w = pr.widths[k];
    if (left) {
        for (size_t i = k; i > 0; --i) {
            varlist_vr[i] = varlist_vr[i - 1];
            pr.widths[i] = pr.widths[i - 1];
        }
        varlist_vr[0] = v;
        pr.widths[0] = w;
    } else {
        size_t last = static_cast<size_t>(lnvar - 1);
        for (size_t i = k; i < last; ++i) {
            varlist_vr[i] = varlist_vr[i + 1];
            pr.widths[i] = pr.widths[i + 1];
        }
        varlist_vr[last] = v;
        pr.widths[last] = w;
    }
    upproj(2);
    fixup(1);
    upproj(2);
}

void edit_grid::hide()
{
    selected = 0;
    int pos = abs_col();
    if (pos < 1 || pos > lnvar) return;
    for (int i = pos - 1; i < lnvar - 1; ++i) {
        varlist_vr[i] = varlist_vr[i + 1];
        pr.widths[static_cast<size_t>(i)] = pr.widths[static_cast<size_t>(i + 1)];
    }
    --lnvar;
    pr.all_vars = 0;
    upproj(2);
    fixup(1);
    upproj(2);
}

bool edit_grid::button_enabled(int tag) const
{
    int v = cur_var(), o = cur_obs();
    switch (tag) {
    case 1: return pr.editable;
    case 2: return pr.preserved;
    case 3: return !pr.subset && obs_exists(o) && v > 0;
    case 4: return v > 0 && abs_col() != 1;
    case 5: return var_at(abs_col() + 1) > 0;
    case 6: return v > 0;
    case 7: return pr.editable && v > 0 && obs_exists(o);
    default: return false;
    }
}

std::string edit_grid::delete_title(int choice) const
{
    int v = cur_var();
    std::string name = v > 0 ? varlist[v - 1] : "";
    char b[600];
    if (choice == 0) {
        std::snprintf(b, sizeof b, "Delete variable %s", name.c_str());
    } else if (choice == 1) {
        std::snprintf(b, sizeof b, "Delete observation %d", cur_obs());
    } else {
        if (pr.subset) return "Conditional delete not available when data is filtered";
        int o = cur_obs();
        bool str = v > 0 && isstrtype(typlist[v - 1]);
        const value_label_table* vl = v > 0 && !str && pr.show_labels && lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
        std::string value = trim(cell_display(v, o, vl));
        if (str) {
            char s[strslot];
            value = trim(snexum_data(v, o, s));
        }
        const char* q = str ? "\"" : "";
        std::snprintf(b, sizeof b, "Delete all %d obs. where %s == %s%s%s", edit_count_to_del(abs_col(), o), name.c_str(), q,
                      value.c_str(), q);
    }
    return b;
}

int edit_grid::delete_default() const
{
    if (selected && pr.sel_top == pr.sel_bottom) return 1;
    if (!selected && !pr.subset) return 2;
    return 0;
}

// ---- value-label menus --------------------------------------------------------------------------

std::vector<std::string> value_label_names()
{
    constexpr int type_vallab = 1;
    std::vector<std::string> names;
    char nm[40];
    int len = 0;
    for (void* b = dmnext(nullptr, nm, type_vallab, &len); b; b = dmnext(b, nm, type_vallab, &len)) names.emplace_back(nm);
    return names;
}

std::vector<edit_menu_item> label_value_items(int v, int o)
{
    std::vector<edit_menu_item> items;
    if (v < 1 || v > nvar || isstrtype(typlist[v - 1]) || !lbllist[v - 1][0]) return items;
    const value_label_table* t = vlfind(lbllist[v - 1]);
    if (!t) return items;
    double lo, hi;
    int emiss = 0, k = 0;
    vlinfo(t, &lo, &hi, &emiss, &k);
    if (k <= 0) return items;
    if (k > 100) {
        items.push_back({"<Unable to display all the values>", false, false});
        return items;
    }
    double cur = edit_grid::obs_exists(o) ? nexum_data(v, o) : misval;
    for (int i = 0; i < k; ++i) {
        const char* text = nullptr;
        int32_t code = 0;
        vlgetofi(t, i, &text, &code);
        items.push_back({std::string(text ? text : "") + " (" + std::to_string(code) + ")", true, cur == code});
    }
    return items;
}

std::string label_item_value(const std::string& title)
{
    if (title.empty() || title.back() != ')') return "";
    size_t open = title.rfind('(');
    if (open == std::string::npos) return "";
    return title.substr(open + 1, title.size() - open - 2);
}

bool edit_grid::move_by_key(int toolkit_key, bool ctrl)
{
    static const struct {
        int key;
        move_key k;
    } keys[] = {
        {Qt::Key_Up, k_up},     {Qt::Key_Down, k_down},     {Qt::Key_Left, k_left},         {Qt::Key_Right, k_right},
        {Qt::Key_Home, k_home}, {Qt::Key_End, k_end},       {Qt::Key_PageUp, k_pageup},     {Qt::Key_PageDown, k_pagedown},
    };
    for (const auto& k : keys)
        if (k.key == toolkit_key) {
            clear_selection();
            move(k.k, ctrl);
            return true;
        }
    return false;
}

bool edit_grid::map_point(int x, int y, int top, int* zone)
{
    if (x < 0 || y < top) return false;
    int col = 1;
    if (x > pr.col_right[0]) {
        col = 0;
        for (int i = 1; i <= pr.cols && i <= 100; ++i)
            if (pr.col_right[i] - 1 >= x) {
                col = i;
                break;
            }
        if (col == 0) return false;
    }
    int row = 1;
    if (y > pr.header_bottom) {
        row = (y - pr.header_bottom - 1) / pr.row_pitch + 1;
        if (row > pr.rows) return false;
    }
    pr.cur_col = col;
    pr.cur_row = row;
    *zone = y <= pr.header_bottom ? 2 : x <= pr.col_right[0] ? 3 : 0;
    return true;
}

edit_grid::var_texts edit_grid::property_texts(int v) const
{
    if (v > 0) {
        char lab[96] = {};
        getvarlab(v, lab);
        return {varlist[v - 1], lab, fmtlist[v - 1]};
    }
    int pos = abs_col();
    return {pos > listlen() ? newvarname(pos - listlen()) : "", "", ""};
}

int edit_command_syntax(int* labels)
{
    vexists = 1;
    vable = 0;
    ifable = 0;
    oable = 0;
    uable = 3;
    wgtable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    *labels = findopt("label", 1, 1) != 0;
    if (int rc = chkopt()) return rc;
    // A run that nobody can answer would wait in the window for ever.
    if (batchmode) return error(8002);
    return 0;
}
