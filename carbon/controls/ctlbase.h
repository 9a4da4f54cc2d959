// carbon/controls/ctlbase.h: what every control of nexum-carbon shares. A control is a Qt widget of
// its window; its bounds are a rectangle in the window's local coordinates (y downward). Widgets
// whose frame lies outside their bounds (edit fields, list boxes) are the bounds grown by an
// outset. Controls carry properties (creator, tag) and answer data calls (part, tag) by the
// four-character names the window and dialog code use.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QFont>

#include "carbon/app/placement.h"

class QWidget;

using OSStatus = int32_t;
using ControlRef = QWidget*;
using WindowRef = QWidget*;
using FourCharCode = uint32_t;
using ControlPartCode = int16_t;

constexpr FourCharCode fourcc(const char (&s)[5])
{
    return (FourCharCode(uint8_t(s[0])) << 24) | (FourCharCode(uint8_t(s[1])) << 16) |
           (FourCharCode(uint8_t(s[2])) << 8) | FourCharCode(uint8_t(s[3]));
}

// Statuses the controls answer.
constexpr OSStatus noErr = 0;
constexpr OSStatus paramErr = -50;
constexpr OSStatus memFullErr = -108;
constexpr OSStatus eventNotHandledErr = -9874;
constexpr OSStatus controlPropertyNotFoundErr = -5603;
constexpr OSStatus errDataNotSupported = -30581;

// Part codes.
constexpr ControlPartCode kControlNoPart = 0;
constexpr ControlPartCode kControlEditTextPart = 5;
constexpr ControlPartCode kControlButtonPart = 10;
constexpr ControlPartCode kControlUpButtonPart = 20;
constexpr ControlPartCode kControlDownButtonPart = 21;
constexpr ControlPartCode kControlListBoxPart = 24;
constexpr ControlPartCode kControlFocusNoPart = 0;
constexpr ControlPartCode kControlFocusNextPart = -1;
constexpr ControlPartCode kControlFocusPrevPart = -2;

// A control that takes data by tag.
class nx_control_data {
public:
    virtual ~nx_control_data() = default;
    virtual OSStatus setData(ControlPartCode part, FourCharCode tag, size_t size, const void* data) = 0;
    // *actual (when given) receives the size actually read.
    virtual OSStatus getData(ControlPartCode part, FourCharCode tag, size_t size, void* data, size_t* actual) = 0;
};

OSStatus SetControlData(ControlRef c, ControlPartCode part, FourCharCode tag, size_t size, const void* data);
OSStatus GetControlData(ControlRef c, ControlPartCode part, FourCharCode tag, size_t size, void* data,
                        size_t* actual);

// Properties: bytes kept under (creator, tag) until the control goes.
OSStatus SetControlProperty(ControlRef c, FourCharCode creator, FourCharCode tag, size_t size, const void* data);
OSStatus GetControlProperty(ControlRef c, FourCharCode creator, FourCharCode tag, size_t size, size_t* actual,
                            void* data);
OSStatus RemoveControlProperty(ControlRef c, FourCharCode creator, FourCharCode tag);
// A pointer kept as a property (null when none).
void* GetControlPointerProperty(ControlRef c, FourCharCode creator, FourCharCode tag);

// The value a dialog attaches to its control (creator 'USER', tag 'VALU'); 0 when none.
void set_control_reference(ControlRef c, intptr_t value);
intptr_t get_control_reference(ControlRef c);

// Places a new control's widget in the window: bounds in the window's coordinates, the widget
// grown by outset on every side; the control starts hidden.
void place_control(ControlRef c, WindowRef window, const qdrect& bounds, int outset);
qdrect GetControlBounds(ControlRef c);
void SetControlBounds(ControlRef c, const qdrect& bounds);
// Makes the control a child of the container, keeping its place in the window.
OSStatus EmbedControl(ControlRef c, ControlRef container);
WindowRef GetControlOwner(ControlRef c);
bool IsControlVisible(ControlRef c);
void ShowControl(ControlRef c);
void HideControl(ControlRef c);
void Draw1Control(ControlRef c);
void DisposeControl(ControlRef c);

// A help tag: the control's tooltip, cut to 255 characters.
void SetControlHelpTag(ControlRef c, const char* text);

// The window's keyboard focus (kept while the window is not the active one).
ControlRef GetKeyboardFocus(WindowRef window);
OSStatus SetKeyboardFocus(WindowRef window, ControlRef c, ControlPartCode part);

// The window in front of the program's non-floating windows (null when none).
WindowRef FrontNonFloatingWindow();

// Ticks: 1/60 s of the monotonic clock; tests put a clock of their own.
uint32_t TickCount();
void set_tick_source(uint32_t (*source)());

// The shared font style of every constructor: the small system font.
struct ControlFontStyleRec {
    int16_t flags = 0;
    int16_t font = 0;
};
ControlFontStyleRec* NXGetControlStyle();
QFont nx_small_system_font();
void apply_control_style(ControlRef c, const ControlFontStyleRec* style);

// A memory move: overlapping ranges copy correctly; a count of 0 or less copies nothing.
void BlockMoveData(const void* source, void* destination, long count);
