// carbon/dialogs/progdlg.h: the programmable dialog inside carbon/dialogs: the table of control
// definitions that `window control` fills and `window dialog` shows, with the readers and value
// rules both halves share. Values travel only through macros.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QDialog;
class QMenu;
class QWidget;

namespace carbon::progdlg {

enum ctl_kind : int32_t {
    k_check = 1, k_static = 2, k_button = 3, k_edit = 4, k_scombo = 5, k_ssimple = 6, k_msimple = 7,
    k_mcombo = 8, k_radbegin = 9, k_radio = 10, k_radend = 11, k_password = 12
};
// Static options.
enum : int16_t { st_left = 8, st_right = 16, st_center = 32, st_fill = 64, st_black = 128, st_gray = 256, st_white = 512 };

struct control_def {
    QWidget* primary = nullptr;     // the native control or the text field; null for frames
    QWidget* secondary = nullptr;   // the list of ssimple/msimple, the arrow of the combos
    QMenu* menu = nullptr;          // the combos' pop-up menu
    int16_t option = 0;             // static code, maximum length, separator, default-button flag
    int32_t kind = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;   // dialog units (2 pixels)
    char name[40] = {};             // value macro, or a button's command macro
    char text[40] = {};             // label, or the macro holding the items
    std::string hidden;             // a password field's real text
};

constexpr int max_controls = 300;
constexpr int macro_read_limit = 5399;

struct button_mark {
    bool has = false;
    int index = 0;
    QWidget* control = nullptr;
};

struct state {
    control_def dctls[max_controls];
    int NumCtls = 0;
    bool dlgwinisup = false;
    int dlgrc = 0;
    int curtab = 0;
    int dlgx = 0, dlgy = 0;
    bool firstdpos = true;
    button_mark defbtn, hlpbtn, escbtn;
    QWidget* window = nullptr;
    bool running_button = false;
};
state& st();

// A label or name as typed: double quotes dropped, a lone & dropped, && made &, cut to 39.
std::string read_label(const std::string& token);
// The items of a list macro's text cut at sep (blank when 0); the text after the last separator
// is an item only when not empty.
std::vector<std::string> split_items(const std::string& text, char sep);
// A check box's state from its macro's text: off when empty or all zeros ("05" is on).
bool check_on(const std::string& text);
// A radio group's position from its macro's text, clamped to 1..count (1 when not an integer).
int radio_position(const std::string& text, int count);
// The default position of a dimension (pixels in, dialog units out): centred in the reference
// extent the first time, else the reference's start; never negative.
int default_position(bool first, int ref_start, int ref_extent, int size);
// A code 3000-3099 closes the dialog.
inline bool closing_code(int rc) { return rc >= 3000 && rc <= 3099; }

// A macro's text (at most 5,399 characters; empty when undefined) and a new value.
std::string mac_read(const char* name);
void mac_write(const char* name, const std::string& value);

// The commands: window control (wdctl), window dialog (wdlg), wdupdate.
int nxcreatedctl();
int nxcreatedlg();
int update_dialog();

// The window (progdlg_win.cpp): shows the dialog and runs its loop until it closes.
void run_dialog(const std::string& title, int x, int y, int w, int h);
// Re-reads every control from its macro; 198 without a dialog.
int refresh();
// The dialog's window while it is up (null otherwise).
QDialog* window_if_up();
// Runs the button's command; its return code.
int dobuttonaction(int index);

}  // namespace carbon::progdlg
