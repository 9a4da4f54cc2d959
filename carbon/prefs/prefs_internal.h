// carbon/prefs/prefs_internal.h: the Preferences dialog's window, its control builders and the
// bindings they record (for carbon/prefs only).
#pragma once

#include <cstddef>
#include <cstdint>

#include <QDialog>
#include <QPointer>
#include <QVariantAnimation>

#include "carbon/app/prefs.h"
#include "carbon/controls/constructors.h"
#include "carbon/prefs/prefs.h"

class QFrame;
struct wininfodf;
struct winschemedf;

namespace carbon::prefs {

// The creator of every property the dialog's controls carry.
constexpr FourCharCode creator = fourcc("Qm3v");

// A text variable and its room in bytes (the terminating NUL included).
struct text_var {
    char* text = nullptr;
    size_t size = 0;
};

// The window: Escape and the close box are Cancel; a new size moves the buttons.
class pref_window : public QDialog {
public:
    pref_window();
    void reject() override;
    QAbstractButton* ok = nullptr;
    QAbstractButton* cancel = nullptr;
    QFrame* separator = nullptr;
    uint32_t shown = 0;   // the pane shown (the root's "icon"), 0 before the first
    QPointer<QVariantAnimation> resizing;   // the transition under way, if any

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// The control's four-character id (0 when none).
FourCharCode control_id(ControlRef c);
void set_control_id(ControlRef c, FourCharCode id);
// A pointer property of the dialog's creator.
void set_ptr(ControlRef c, const char (&tag)[5], const void* p);
void* get_ptr(ControlRef c, const char (&tag)[5]);
bool has_tag(ControlRef c, const char (&tag)[5]);

// Builders. Rectangles are in window coordinates; each control is embedded in parent (the window
// when null), named for the driver by name when given, and shown. Each returns null on failure.
ControlRef addbutton(pref_window* w, qdpoint* at, const char* label, const char* help, uint32_t pane);
ControlRef addpane(pref_window* w, ControlRef button, const qdrect& r);
ControlRef addtab(pref_window* w, ControlRef button, const qdrect& r, const char* const* names, int count,
                  FourCharCode id, int* current);
ControlRef addtabpane(ControlRef tabs, int n);
ControlRef addcheckbox(ControlRef parent, const qdrect& r, const char* label, const char* help, unsigned char* flag,
                       const char* name);
ControlRef addcheckboxgroupbox(ControlRef parent, const qdrect& r, const char* label, const char* help,
                               unsigned char* flag, const char* name);
ControlRef addgroupbox(ControlRef parent, const qdrect& r, const char* title);
ControlRef addradiogroup(ControlRef parent, const qdrect& r, const char* label, const char* help, int32_t* var,
                         const char* name);
ControlRef addradio(ControlRef group, const qdrect& r, const char* title, int32_t current_value);
ControlRef addpushbutton(ControlRef parent, const qdrect& r, const char* title, const char* help, FourCharCode id);
ControlRef addtext(ControlRef parent, const qdrect& r, const char* text, bool right_aligned, bool small = false);
// Entries by kind: "CHAP" (text), "NINT" (%d), "UPIN" (%d), "DOUB" (%.3f).
ControlRef addstringentry(ControlRef parent, const qdrect& r, text_var v, bool password, const char* name);
ControlRef addnintentry(ControlRef parent, const qdrect& r, int32_t* v, const char* name);
ControlRef addupintentry(ControlRef parent, const qdrect& r, int32_t* v, const char* name);
ControlRef adddoubleentry(ControlRef parent, const qdrect& r, double* v, const char* name);
// A pop-up on the items; its title right-aligned before it; value = *v + 1; "NINT".
ControlRef addpopup(ControlRef parent, const qdrect& r, const char* title, const char* const* items, int count,
                    int32_t* v, const char* name);
ControlRef addschemespopup(ControlRef parent, const qdrect& r, const char* title, text_var v, const char* name);
ControlRef addfontpopup(ControlRef parent, const qdrect& r, const char* title, text_var v, bool fixed_only,
                        const char* name);
ControlRef addfontsizepopup(ControlRef parent, const qdrect& r, int32_t* size, const char* name);
// A colour button (bevel) with its id and reference.
ControlRef addcolorbutton(ControlRef parent, const qdrect& r, FourCharCode id, intptr_t reference, const char* name);

// The text of a static text as wide as it draws.
int text_width(const char* text, bool small = false);
// A group box, pane or tab control grown to hold what is in it, with spare pixels right and below.
void fit_to_contents(ControlRef c, int spare, int min_width = 0);

// Colour buttons' pictures: a scheme pen's colour (components above 255 stored back as 255) and a
// Data Editor colour.
int set_cpic_content(ControlRef button, winschemedf* pen);
int set_editorcpic_content(ControlRef button, const carbon::rgb16& colour);

// What a click, choice or key does to the variable bound to a control.
void control_hit(pref_window* w, ControlRef c);
// Keys an entry takes: every key for text, digits (and "." for decimals), arrows, backspace and
// forward delete for numbers.
bool key_filter(ControlRef entry, int character);
// The entry's text into its variable.
void validate_paste_text(ControlRef entry);

// Panes (panes.cpp); each 0, or 1 when a control could not be made.
int populatedlg(pref_window* w);
// A Results or Viewer "Color scheme:" choice.
void setpenline(pref_window* w, wininfodf* wi, ControlRef popup);
// A pen or Data Editor colour button pressed.
void pick_pen_colour(ControlRef button);
void pick_editor_colour(ControlRef button);
// Switching panes; 0, or 1 when the pane has no controls.
int swappanes(pref_window* w, uint32_t pane);

}  // namespace carbon::prefs
