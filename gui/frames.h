// gui/frames.h: window frames and sizes given in points (1/72 inch) shown in pixels of the
// screen's logical density, and windows placed by their whole frame, the window manager's
// title bar and borders included.
#pragma once

#include <functional>

#include <QMargins>
#include <QRect>
#include <QRectF>
#include <QSize>

class QWidget;

// Pixels per point: the primary screen's logical dots per inch over 72, never below 1. Read once,
// so every frame of a run scales alike and a stored frame gives the same pixels at every start.
double point_scale();
// Points to pixels and back, each rounded: a whole number of points survives the round trip.
int pt_to_px(double points);
int px_to_pt(int pixels);
// A rectangle in points, top-down from the origin of `screen` (pixels), and back. The top
// `band` points of the point screen (the height of a screen-wide menu bar the frames were laid
// out below) fall above the top of `screen`, so a frame laid out right below that bar starts at
// the top of the area a desktop leaves to windows.
QRect points_to_screen(const QRectF& points, const QRect& screen, double band = 0);
QRectF screen_to_points(const QRect& pixels, const QRect& screen, double band = 0);

// What the window manager draws around a top-level window (title bar, borders): the window's own
// once the manager has framed it, else the last frame measured on any window, else nothing.
QMargins wm_frame_margins(const QWidget* window);
// The window's frame on the screen, decorations included.
QRect window_frame(const QWidget* window);
// Moves and sizes a top-level window so that its whole frame covers `frame` (pixels), kept
// within `within` (the available screen) as far as it fits: moved in first, then shrunk. With
// keep_size only the frame's top-left is taken; the window keeps its size.
void place_window_frame(QWidget* window, QRect frame, const QRect& within, bool keep_size = false);
// A minimized window shown again as it was before (a maximized one stays so); others unchanged.
void unminimize_window(QWidget* window);
// A maximized window shown at its normal size again, the manager's answer waited for (at most
// max_ms milliseconds, handling no user input), so that a size or place asked for after it is
// not undone by the manager's own restore; others unchanged.
void unmaximize_window(QWidget* window, int max_ms = 500);
// Widens or narrows a shown window to hold `cols` columns of `cell` pixels, its whole frame `base`
// pixels wide besides them: as many of them as `within` (the available screen) holds, the
// frame moved in when it would leave it.
void set_frame_columns(QWidget* window, int base, int cell, int cols, const QRect& within);
// Whether the window's frame on the screen is what it seems: a hidden window's is only what was
// asked for, and a shown one's only once the manager framed it (or no manager frames windows).
bool window_frame_known(const QWidget* window);
// Handles events until every shown top-level window has been framed by the window manager, for
// at most max_ms milliseconds (a display without a manager frames nothing); true when all were.
bool settle_window_frames(int max_ms = 500);
// Whether the start-up windows have been framed (settle_window_frames ran).
bool window_frames_settled();
// When settle_window_frames ran out of time, frames may still come (a start slowed down, a window
// manager started after the program): once every shown window has its frame, `relayout` runs, so
// that the program lays its windows out again for them.
void on_late_frames(std::function<void()> relayout);
// Whether the places of this run's windows are remembered for the next start: only windows a
// person sees, so neither a batch run's nor those on a platform that shows nothing (offscreen),
// unless the test driver places them as a person would.
bool window_places_kept();
// The program asks a window for a size (place_window_frame does): a resize to it that the
// window system reports is that answer, not the user's.
void note_requested_size(QWidget* window, const QSize& size);
// The size last asked for (invalid: none).
QSize requested_size(const QWidget* window);
// Shows a window in front and gives it the key: a minimized one is restored first, since
// raising it alone leaves it an icon.
void window_to_front(QWidget* window);
// Runs `then` once the window manager shows the window (its first expose), at once when it shows
// already: what is raised then stands above a window just opened, which the manager raises as it
// maps it. Nothing runs for a window closed before it showed.
void when_shown(QWidget* window, std::function<void()> then);
// Whether a stored whole frame of that size (points) can show the window: a point or more on each
// side (a size that is not a number is none) and no less than the least size the window takes.
bool frame_size_holds(const QWidget* window, double width, double height);
