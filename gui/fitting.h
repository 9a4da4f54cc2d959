// gui/fitting.h: sizes and places read from files (the preferences, dialog files that come with
// packages) fitted to the screen that shows them, so that no file can make a window larger than
// the screen or put it where nobody sees it; a window's place clear of those above it; and a
// dialog's titles fitted to the font that shows them.
#pragma once
#include <vector>

#include <QRect>
#include <QSize>

class QLabel;
class QString;
class QWidget;

// The available area of all screens together (a 1024 x 768 one without a screen).
QRect fit_available_screen();
// A size held between 1 x 1 and the screen's (a size that is not a number counts as 1).
QSize fit_size(double width, double height, const QRect& screen);
// The frame at (x, y) of size w x h, fitted in size; when none of it lies on the screen, the
// fallback's place with the fitted size, or an invalid rectangle when the fallback is invalid
// too (the caller lets the window system place it). A frame partly on the screen stays put.
QRect fit_frame(double x, double y, double w, double h, const QRect& screen, const QRect& fallback);
// A frame moved, as little as it takes, to lie within the screen (one larger than the screen
// keeps its top-left corner at the screen's).
QRect fit_inside(const QRect& frame, const QRect& screen);
// The next place of a cascade of windows: `step` pixels down and right of `from` (the last one's
// whole frame's top-left corner); a frame of size `whole` that would leave the screen there starts
// the cascade again at the screen's top-left.
QPoint cascade_next(QPoint from, QSize whole, const QRect& screen, int step);
// A frame kept clear of the frames of windows that stand above it (one brought forward after each
// command, a palette): within the screen's column the frame spans, it moves into the gap between
// them that holds it nearest its place; when no gap holds it, into the tallest gap that holds at
// least `least` pixels of its height, shrunk to that gap with its width in proportion and its
// right edge kept. Where there is no such gap it stays as it is.
QRect clear_of(const QRect& frame, const QRect& screen, const std::vector<QRect>& above, int least);
// A cascaded frame kept clear of one window it would reach down over (the Command window): its
// top and width stay, so the cascade keeps its step, and it ends above that window where two
// thirds of its height remain; otherwise, or when it meets none, it stays as it is.
QRect end_above(const QRect& frame, const QRect& below);
// The next frame of a cascade of windows of size `whole` after the one at `from`, kept clear of
// the window below (the Command window): a step down and right, ended above it as end_above
// ends it; where it would still reach over that window or leave the screen, the cascade wraps to
// a new diagonal on the row of its first place `first`, a step right of the one that ended (or
// from the screen's left edge), so that however many open none covers it and none lies on another.
QRect cascade_clear_of(QPoint from, QSize whole, const QRect& screen, int step, const QRect& below, QPoint first);
// The title bars (whole frames' tops above the window's inside) of the shown top-level windows
// other than `self` and those of `besides` that a frame spanning `column` would hide: all but
// less of them than their own height lies within its columns. Minimized windows, menus and
// other pop-ups are left out. What clear_of keeps a new window clear of, so that each window open
// keeps a stretch of its title bar in sight.
std::vector<QRect> title_bars_within(const QWidget* self, const QRect& column, const std::vector<const QWidget*>& besides = {});
// A one-line title (a label that does not wrap, a check box's or a radio button's) made no
// narrower than its text: a dialog file gives widths measured in the fonts it was written for, and
// a wider font would cut the title. It grows from the side its alignment keeps (the left, the
// right, or both around the centre); a label grows in height to its text too. Other widgets stay.
void grow_to_text(QWidget* w);
// A dialog's one-line label given its text, in the frame it has now (as the file placed it): where
// the text is wider, grown to it as above as far as the controls beside that frame on its row
// leave room (those to its right, to its left when it is right-aligned, both when centred).
// Where they leave less, the label keeps to that room and its text is set a little closer or,
// far short, ends in "…", the whole text its tooltip. refit_label does it again in the frame
// last given to fit_label, with a new text or the last one: once the controls after it are made,
// or its text is set anew.
void fit_label(QLabel* label, const QString& text);
void refit_label(QLabel* label, const QString* text = nullptr);
// A dialog's text box (a label that wraps) whose text, in its font, needs more lines than its
// frame holds: the text set a little closer, then in type up to a fifth smaller, until it fits,
// as the file measured it in its own fonts; a text that fits keeps the font. Again after a new
// text: it starts from the box's own font each time.
void fit_text_box(QLabel* box);
