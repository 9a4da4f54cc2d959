// gui/cmdfit.h: the Command window of both programs grows to show the lines its text holds. A
// pasted text of several lines, or a long line wrapped, would show only its last lines in a window
// of two: while the text holds more lines than the window shows, the window grows (down, then up
// where the screen ends) to show them all, up to `command_fit_lines`, and goes back to the height
// the user gave it once they fit again (the text submitted or cleared). The height the user gave
// is the window's: its owner stores that frame, never the grown one, and a resize of the user's
// while grown is the new height.
#pragma once

#include <vector>

#include <QObject>
#include <QRect>

class QPlainTextEdit;
class QResizeEvent;
class QWidget;

// The most lines the window grows to show; a longer text scrolls.
constexpr int command_fit_lines = 10;

// What the window adds to the user's frame for its text, in pixels above and below.
struct command_growth {
    int up = 0, down = 0;
    bool operator==(const command_growth&) const = default;
};

// The growth that shows `need` more pixels of text than the user's frame does (none when it needs
// none): below that frame as far as `within` (the available screen) reaches, the rest above it.
command_growth growth_for(int need, const QRect& user_frame, const QRect& within);

// Whether Up (up true) or Down would leave the text: the insertion point is on its first or last
// line as shown (a wrapped line counts as the lines it shows). There the arrows step through the
// history, as Page Up and Page Down do; elsewhere they move between the lines of the text.
bool arrow_recalls(const QPlainTextEdit* view, bool up);

class command_fit : public QObject {
public:
    // The view's text decides the height of window, whose geometry is the user's at first.
    command_fit(QPlainTextEdit* view, QWidget* window);

    // The window's geometry as the user gave it: what the text's growth added left out.
    QRect user_geometry() const;
    bool grown() const { return growth_.up || growth_.down; }
    // The window's owner tells each resize before it handles it: one the fit asked for keeps the
    // growth; any other (the user's, or the program's placing) gives the window its new frame.
    void resized(const QResizeEvent* e);
    // The window to the height the text needs (the view's font or text changed).
    void refit();
    // Back to the user's geometry at once (before the program sizes the window itself).
    void release();

private:
    void apply(command_growth g);
    // lines: the text's lines as counted (past command_fit_lines when it holds more).
    void show_first_line(int lines);

    QPlainTextEdit* view_;
    QWidget* window_;
    command_growth growth_;
    // The heights asked for and not yet answered, each with its growth.
    std::vector<std::pair<int, command_growth>> asked_;
};
