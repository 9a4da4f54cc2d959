// carbon/textwin/commands.h: the commands of nexum-carbon's text windows: the four-character
// command ids on the action chain, the contextual menu, the copy as a picture (a PDF in the print
// colours), the Copy Table options dialog, and the size feedback while a window is resized.
#pragma once

#include <string>

#include <QObject>

class QMenu;
class QWidget;

namespace carbon {

class text_window;

void register_results_actions(text_window* tw);
QMenu* results_context_menu(text_window* tw, QWidget* parent);
// The selected lines as a one-page PDF on the clipboard (application/pdf), drawn in the print
// colours; the page is the window's columns (or the longest line plus one) by the lines' rows.
void wi_to_clipboard_picture(text_window* tw);
// The PDF of lines a..b (sequence numbers) of a window; empty when none can be made.
QByteArray picture_of_lines(text_window* tw, int a, int b, int* width, int* height);
// The Copy Table options: barflag 1-3 from three radio buttons; OK keeps, Cancel leaves it.
void copytable_dialog();

// "%d x %d" centred on the window while its size changes; gone at the next key or after a while.
void show_resize_feedback(text_window* tw);
void hide_resize_feedback();
// What the feedback shows ("" when hidden).
std::string resize_feedback_text();

// Watches the window: user resizes (relayout), close (swallowed), activation.
class resize_watch : public QObject {
public:
    resize_watch(text_window* tw, QObject* parent) : QObject(parent), tw_(tw) {}
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    text_window* tw_;
};

}  // namespace carbon
