// cocoa/graph/grapheditor.h: the graph editor's surface in nexum64: the transparent overlay over
// the graph view that takes the mouse and draws the feedback, the tool palette, the two timers
// and the hooks the editor's engine (graphics/editor) calls.
#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

struct ginfo;
class QToolButton;
class NXGraphWindowController;

class NXGraphOverlayView : public QWidget {
public:
    // Lies over view, as large as it, for the instance gi.
    NXGraphOverlayView(QWidget* view, ginfo* gi);
    ~NXGraphOverlayView() override;
    ginfo* gi() const { return gi_; }
    void detach();
    const QString& undoString() const { return undo_; }
    const QString& redoString() const { return redo_; }
    void setUndoString(const QString& s) { undo_ = s; }
    void setRedoString(const QString& s) { redo_ = s; }
    bool isUndoOrRedoActive(bool undo) const { return undo ? undo_ != "Undo" : redo_ != "Redo"; }
    // The timers: 1 the 0.1 s Shift timer, 2 the 1 s busy watchdog.
    void setTimer(int which, bool on);
    bool timerRunning(int which) const;
    QPoint lastPoint() const { return last_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool ignored() const;
    void note(const QPoint& p, Qt::KeyboardModifiers mods);
    void press(const QPoint& p, bool shift);
    void rightClick(const QPoint& p);
    ginfo* gi_;
    QString undo_ = "Undo", redo_ = "Redo";
    bool firstClicked_ = false;
    QTimer shift_, busy_;
    QPoint last_;
    Qt::KeyboardModifiers mods_;
};

// The palette of the five tools, one shared widget placed beside the graph of the window whose
// editor runs; its buttons are named by their tags.
class NXGEToolbar : public QWidget {
public:
    static NXGEToolbar* sharedInstance();
    static int toolbarWidth();
    QToolButton* button(int tag) const;
    // The button of the tag (the select button when there is none) made the selected one; the
    // Tools menu follows. selectButtonWithTag also runs its action.
    void setSelectedButtonWithTag(int tag);
    void selectButtonWithTag(int tag);
    int selectedTag() const;

private:
    NXGEToolbar();
    void setSelectedButton(QToolButton* b);
    void selectButton(QToolButton* b);
    QToolButton* buttons_[5] = {};
};

// The editor on or off over a window (the overlay, the palette, the instance's editor flag); the
// tool chosen in the palette or the Tools menu.
void ge_setup_editor(NXGraphWindowController* c, bool on);
void ge_tool_chosen(NXGraphWindowController* c, int tag);
// The engine's editor hooks of nexum64 (installed with the first graph window); the window
// controls' part (editorwin.cpp).
void ge_install_hooks();
struct gedi_hooks;
void ge_controls_hooks(gedi_hooks* hooks);
