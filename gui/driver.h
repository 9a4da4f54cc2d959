// gui/driver.h: the test driver (NEXUM_TEST_DRIVER=1) and stdin mode. Standard input, when it is
// a pipe or a file and the run is not a batch run, types its lines into the Command window; with
// the driver on, lines that begin with "@@ " are actions on the windows, and "@@ " lines on
// standard output tell what the program showed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

class QPoint;
class QWidget;

// Whether NEXUM_TEST_DRIVER=1 is set.
bool driver_on();
// Whether standard input feeds the Command window (decided once by driver_start).
bool stdin_mode();
// Decides stdin mode and starts the script; submit puts a command line into the Command window
// and presses Return.
void driver_start(bool batch, void (*submit)(const std::string& line));
// The engine waits for a new command line (set around the wait by the front end).
void driver_set_waiting_for_command(bool waiting);
// Standard input has ended (the script has nothing more to give).
bool script_ended();
// True when the next script line is a command line (or the script ended): a -more- wait then
// goes on, since no action will answer it.
bool script_blocks_wait();
// Nobody can answer a modal window: a batch run, or in stdin mode standard input ended or its
// next line is a command line (typed only after the window is gone).
bool nobody_can_answer();

// A loop of a program's own that waits for the user, as a modal window's does (a mouse tracked
// until its button is up): while it runs, the script's lines are taken in its passes, and when the
// next line is a command line an Escape goes to target (null: the focus widget).
class driver_user_loop {
public:
    explicit driver_user_loop(QWidget* target = nullptr);
    ~driver_user_loop();
    driver_user_loop(const driver_user_loop&) = delete;
    driver_user_loop& operator=(const driver_user_loop&) = delete;
};

// A transcript line: "@@ " and the text, on standard output, when the driver is on.
void driver_emit(const std::string& text);
// A text in double quotes with \\ \" \t \n \r escaped.
std::string dq(const QString& text);
std::string dq(const std::string& text);
// Reads a quoted text back (the same escapes); the input starts at the opening quote.
std::string undq(const std::string& text, size_t* used = nullptr);

// The transcript of an alert, panel, sheet, modal window or print dialog.
void driver_shown(const char* kind, const QString& message, const QString& informative, const QStringList& buttons);
void driver_answered(const QString& button);

// The beep of both programs.
void gui_beep();

// ---- what actions find ------------------------------------------------------------------------
// A window known by name (results, command, overlay, ...).
void driver_name_window(const char* name, QWidget* window);
// "title:T" names the window titled T, its changed mark ([*]) left out.
QWidget* driver_window(const std::string& name);
// A window's title as the driver names and dumps it.
QString driver_title(const QWidget* window);
// Finds windows by names of a program's own form ("viewer:#2"); null when the name is not one.
void driver_set_window_resolver(std::function<QWidget*(const std::string& name)> resolve);
// What a text view tells the dump and the line actions.
struct text_view_hooks {
    std::function<void(std::vector<std::string>& lines)> dump;   // "C[L]: TEXT" and selection lines
    std::function<QPoint(int line, int col)> cell;               // centre of a cell in the widget
    std::function<std::vector<std::string>()> held_lines;        // index 0 is line 0 of the view
    std::function<void(int l1, int k1, int l2, int k2)> select;
    // Whether a link covers the cell (clicktext prefers the text where it is a link).
    std::function<bool(int line, int col)> is_link;
};
void driver_set_text_view(QWidget* view, text_view_hooks hooks);
// The frame a window controller stores (x, y, width, height), for the dump; and its user resize.
void driver_set_window_frame(QWidget* window, std::function<std::vector<int>()> frame,
                             std::function<void(int w, int h)> resize);
// A line the dump writes after a window's own line (a program's record of the window), until the
// window goes.
void driver_set_window_record(QWidget* window, std::function<std::string()> describe);
// The context menu a control builds on demand at a point of its own (null: none there).
class QMenu;
void driver_set_context_menu(QWidget* control, std::function<QMenu*(QPoint at)> build);
// A grid of cells (the Data Editor's): `select W C R1,C1,R2,C2` drags from cell to cell and
// `dclick W C R,C` double-clicks a cell, rows and column positions absolute from 1.
void driver_set_cell_grid(QWidget* control, std::function<void(bool dclick, int r1, int c1, int r2, int c2)> act);
// Runs one action line (without its "@@ "); for tests.
void driver_run_action(const std::string& action);
