// carbon/dataeditor/dataeditor.h: nexum-carbon's Data Editor: `edit` and `browse` open a window of
// kind 7 and run its nested event loop until it closes. The grid's state and arithmetic are gui's
// edit_grid; this folder adds the window, its button bar and edit line, the keys, the mouse, the
// scroll bars, copy and paste, and the Variable Properties and Delete dialogs.
#pragma once

#include <string>

#include <QLineEdit>
#include <QWidget>

#include "carbon/app/window_info.h"
#include "carbon/app/zoom.h"
#include "gui/editgrid.h"

class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;

namespace carbon {

class data_editor;

// The edit field: every key goes to the editor's key table first.
class edit_line : public QLineEdit {
public:
    edit_line(data_editor* ed, QWidget* parent);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    data_editor* ed_;
};

// The grid: header, stub and cells, drawn from edit_grid; clicks, drags and the wheel.
class edit_grid_view : public QWidget {
public:
    edit_grid_view(data_editor* ed, QWidget* parent);
    ~edit_grid_view() override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    data_editor* ed_;
    QTimer* drag_ = nullptr;   // scrolls while the button is held past an edge
    QPoint last_;
};

// The editor lives in the window MyNewWindow makes (wi.window); this is its content.
class data_editor : public QWidget {
public:
    data_editor(bool editable, bool labels);
    ~data_editor() override;

    // 0, or the code of a failed set-up (nothing is shown then).
    int setup_code() const { return setup_code_; }
    void run();
    edit_grid& grid() { return grid_; }
    bool editable() const { return grid_.pr.editable; }

    // The cursor moved or the data changed: the edit line, the cell label, the buttons, the grid.
    void dsp_cursor();
    void loadec();
    void post_edit(int flags);
    void setupscroll();
    void relayout();
    // The key table; true when the key was taken.
    bool processkey(int key, Qt::KeyboardModifiers mods, const QString& text);
    // Commits the edit line into the cursor cell (at most max characters).
    void commit(size_t max);
    // Whether the point of the grid is a cell (0), the header (2) or the stub (3); moves the cursor.
    bool map_point(QPoint p, int* zone);

    // The button bar's commands.
    void preserve();
    void restore();
    void sort();
    void far(bool left);
    void hide_column();
    void delete_cmd();
    // Copy of the selection and paste of the clipboard.
    void copy();
    void paste();
    // A selection made by the mouse becomes the primary selection.
    void selection_shown();
    // Variable Properties and the value-label menus. The panel opened takes the keyboard unless
    // it opens by itself beside the editor (take_keys false).
    void edit_dialog(int v, bool take_keys = true);
    void give_properties_keys();
    void pop_edit_dialog(int v);
    void apply_properties();
    QMenu* contextual_menu();
    void choose_label_value(const std::string& title);
    void choose_label_name(const std::string& name);
    void scroll_wheel(int dx, int dy, Qt::KeyboardModifiers mods);
    void vscroll_action(int part);
    void hscroll_action(int part);

    // While the engine pastes cell after cell: rows past those the view had map to observations
    // past those the data had, and the rows are counted again once, after the paste.
    struct paste_state {
        bool active = false;
        int nobs = 0, rows = 0, flags = 0;
    } pasting;
    int paste_obsof(int row) const;
    void paste_post(int flags);

    window_info wi;
    QPushButton* buttons[7] = {};
    QLabel* cell_label = nullptr;
    edit_line* field = nullptr;
    edit_grid_view* view = nullptr;
    QScrollBar* vscroll = nullptr;
    QScrollBar* hscroll = nullptr;
    QWidget* props = nullptr;

    // The window's close request: the exit question when the data changed since a Preserve.
    bool close_edit_window();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void btnupdate();
public:
    void reset_font();
    void set_font_size(int size);
private:
    void dump(std::vector<std::string>& lines);

    edit_grid grid_;
    zoom_state zoomed_;
    int setup_code_ = 0;
    bool setup_ = false;
    bool end_loop_ = false;
    int saved_sstate_ = 0;
    int top_bar_ = 22, margin_ = 3, line_height_ = 12, char_width_ = 7, grid_top_ = 40;
};

// The editor while it is open (null otherwise).
data_editor* current_data_editor();
// Back to the kind's default bounds and font (restoring default windowing); the properties window
// centred on the editor again when asked.
void ResetEditWindow();
// The geometry of the button bar: the left edge of button i (0-6) for a button width.
int button_left(int i, int button_width);

}  // namespace carbon

// Brings the open Data Editor forward (nothing when none is open).
void show_edit(int force);
