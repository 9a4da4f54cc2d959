// gui/shell/cmdwin/cmdwin.h: the Command window, whose names the shared windows call: nexum64's
// (cocoa/cmdwin) and nexum-carbon's (carbon/cmdwin/borrowed.cpp). Return types its text into the
// keyboard ring with an Enter; the engine reads it when it next asks for a line.
#pragma once

#include <string>

#include <QPlainTextEdit>

#include "gui/shell/app/controller.h"

class command_fit;

class NXCommandView : public QPlainTextEdit {
public:
    explicit NXCommandView(QWidget* parent = nullptr);
    static NXCommandView* sharedInstance();
    static void enterCommand(const QString& text, bool submit);
    static void submitCommand(const QString& text) { enterCommand(text, true); }
    static void submitCStringCommand(const char* text);
    static void clear();
    static void show(bool show);
    static void setFocus();
    static void smartInsertString(const QString& text);
    static void commandViewKeyDown(QKeyEvent* e);
    // Types the text and an Enter into the ring; false (after a beep) when the ring has no room
    // for both or the text is too long for a request line, and the text then stays.
    bool submit();

    // The context menu: Cut, Copy, Paste, Clear and Select All (the last two only with text).
    QMenu* menuForEvent(QPoint at);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void recallOlder();
    void recallNewer();
    void functionKey(int n);
    void complete();
    int roc_ = -1;
};

class NXCommandWindowController : public NXWindowController {
public:
    NXCommandWindowController();
    static NXCommandWindowController* sharedInstance();
    static QFont fontInstance();
    static void setFontInstance(const QFont& f);
    static void resetUsingDefaults(bool defaults);
    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    // The window became main: clicked variable names come here again.
    void windowDidBecomeMain();
    void makeTextBiggerAction();
    void makeTextSmallerAction();
    NXCommandView* commandView() const { return view; }
    // Grown for the lines of its text, the window's own frame is the one the user gave it.
    QRect userGeometry() const override;

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    NXCommandView* view = nullptr;
    command_fit* fit_ = nullptr;
};

// The Command window's whole frame on the screen, or an empty rectangle while it is not shown:
// what windows the program places (Viewers, Do-file Editors) keep clear of.
QRect command_window_frame();

// Makes the Command window (once).
void setupCommandWindow();
