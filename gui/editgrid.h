// gui/editgrid.h: the Data Editor's grid without its window, shared by both windowed programs:
// the state record, the geometry from the font and the view's size, the filtered view, cursor
// moves, the column buttons, the cell texts and Copy. The columns are the engine's parsed
// varlist (varlist_vr, lnvar), which the engine's edit_* functions change as well; nothing of the
// dataset is copied, every cell is read when it is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/data.h"

struct edit_projection {
    float line_height = 0, char_width = 0, ascent = 0;
    int top = 0, pad = 3, rows = 0, header_bottom = 0, row_pitch = 1;
    int col_right[101] = {};
    int tobsA = 1, lvarA = 1, prev_tobsA = 1, prev_lvarA = 1, cols = 1, text_offset = 0;
    int scroll_tobsA = 1, total_rows = 0;
    int cur_col = 1, cur_row = 1, drawn_col = -1, drawn_row = -1;
    int anchor_row = 0, anchor_col = 0, end_row = 0, end_col = 0;
    int sel_top = 0, sel_left = 0, sel_bottom = 0, sel_right = 0;
    int painted_rect[4] = {};
    unsigned char repaint_incremental = 0, autoscrolling = 0;
    std::vector<unsigned char> widths;   // characters per column position (maxvar entries)
    unsigned char editable = 0, subset = 0, preserved = 0, changed = 0, show_labels = 0, all_vars = 0;
    edit_view snapshot;
    int row_count = 0;
    int index_var = 0, marker_var = 0;
    char index_name[33] = {}, marker_name[33] = {};
    char name_buf[246] = {}, label_buf[246] = {}, format_buf[246] = {};
    void* view = nullptr;   // the window's grid, for the paste hooks
};

// Change flags of the engine's edit_* functions.
constexpr int edit_cells = 1, edit_columns = 2, edit_rows = 4, edit_newvar = 8;

class edit_grid {
public:
    edit_projection pr;
    int selected = 0;          // selection mode: 0 none, 1 cells, 2 columns, 3 rows
    double view_w = 600, view_h = 400;

    // Set-up before the window shows: columns without repeats, the filtered view, the engine's
    // permissions; 0 or the code of a failed filter (its message printed).
    int setup(bool editable, bool labels);
    // At close: the snapshot given back, the dataset in the columns' order when all were shown,
    // the filter's variables removed.
    void teardown();

    // ---- the columns ----
    int listlen() const;
    int var_at(int pos) const;                 // variable of a column position, -1 for none
    int column_var(int col) const { return var_at(pr.lvarA + col - 1); }
    int abs_col() const { return pr.lvarA + pr.cur_col - 1; }
    int abs_row() const { return pr.tobsA + pr.cur_row - 1; }
    int cur_var() const { return column_var(pr.cur_col); }
    int cur_obs() const { return obsof(abs_row()); }
    static bool obs_exists(int o);

    // ---- geometry ----
    void set_font_metrics(float char_width, float line_height, float ascent);
    void upproj(int mode);
    void upwidths();
    bool upwidths_shown();      // the shown columns' widths from their formats; true if one changed
    unsigned char width_of(int pos) const;
    int fmtlen(int v) const;
    int cellrline(int a, int b) const;
    int lvarAofcolR(int a, int b) const;
    void fixup(int mode);
    // The rows wholly in view below the header (pr.rows counts the one the foot cuts too).
    int full_rows() const;

    // ---- the filtered view ----
    int setindex();
    void remakectr();
    void refindctr();
    void killctr();
    int obsof(int r) const;

    // ---- cells ----
    // The text drawn in a cell (numbers through the display format and the label table).
    std::string cell_display(int v, int o, const value_label_table* vl) const;
    std::string varname_at(int col) const;    // header text of a visible column
    // Where text starts when drawn in visible column c, right-aligned in its cell or centred in
    // its header: by the columns the text takes, a UTF-8 letter one, an East Asian one two.
    int text_right_x(int c, const std::string& t) const;
    int text_centre_x(int c, const std::string& t) const;
    std::string cell_label() const;           // "name[obs] = " of the cursor
    std::string editable_text(int col, int row) const;   // of a visible cell
    // What Variable Properties shows for variable v: name, label and format; for v 0 (a column
    // past the variables) the name a new variable there would get, and nothing else.
    struct var_texts {
        std::string name, label, format;
    };
    var_texts property_texts(int v) const;
    // Copy of the selection, or "" when it is empty; lines end with eol (-1: the eolchar setting).
    std::string copy_text(bool names, bool labels, int eol = -1) const;

    // ---- moves and buttons ----
    enum move_key { k_up, k_down, k_left, k_right, k_home, k_end, k_pageup, k_pagedown };
    void move(move_key k, bool ctrl);
    // A navigation key of the toolkit (arrows, Home, End, Page Up/Down) clears the selection and
    // moves; false for any other key.
    bool move_by_key(int toolkit_key, bool ctrl);
    // The cell under a point of the view (y below top only): the cursor goes there and zone says
    // where it lies (0 a cell, 2 the header band, 3 the stub); false outside the cells.
    bool map_point(int x, int y, int top, int* zone);
    void move_tab(bool back);
    void move_return(bool back);
    // Stores text in the cursor cell through edit_field, at most max characters of it; the change
    // flags.
    int store(const char* text, size_t max = 243);
    // After a change: the filter found again; true when the columns or rows changed (the
    // cursor column is then brought into view).
    bool post_edit(int flags);
    void move_far(bool left);
    void hide();
    // Which of the seven buttons are enabled for the cursor cell.
    bool button_enabled(int tag) const;
    // The Delete sheet's three choices and the one selected.
    std::string delete_title(int choice) const;
    bool conditional_delete_enabled() const { return !pr.subset; }
    int delete_default() const;
    void clear_selection() { selected = 0; }
    void select(int r1, int c1, int r2, int c2);
    bool in_selection(int row_abs, int col_abs) const;
};

// The value-label names in the store's order, and the items of the menu that stores a labelled
// value into a cell of variable v at observation o ("text (value)", the cell's value checked;
// more than 100 entries give one disabled item).
struct edit_menu_item {
    std::string title;
    bool enabled = true;
    bool checked = false;
};
std::vector<std::string> value_label_names();
std::vector<edit_menu_item> label_value_items(int v, int o);
// The value inside the parentheses that end an item's title ("" when none).
std::string label_item_value(const std::string& title);

// The syntax of edit and browse, alike in both windowed programs: 0 with *labels set from the
// label option, or the code after its message (batch mode refuses: nobody could answer).
int edit_command_syntax(int* labels);

// The Variables window follows the editor's changes as they are applied (a new variable, a type,
// format, name or label changed): once the events being handled are done, so that a paste of
// many cells reloads it once, it reloads when the data changed.
void edit_changes_shown();

// The front ends' Data Editor grid (null when none is open), whose hooks the paste calls.
extern edit_grid* current_edit_grid;
