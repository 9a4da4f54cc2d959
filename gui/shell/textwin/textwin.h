// gui/shell/textwin/textwin.h: the Results window: its controller over the text view, the common base
// of the Results and Viewer controllers (size in whole cells, text size, colours) and the size
// overlay shown while a text window is resized.
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "gui/shell/app/controller.h"

struct wininfodf;
class NXWinInfoView;
class QLabel;
class QProgressBar;
class QTimer;

class NXWinInfoWindowController : public NXWindowController {
public:
    NXWinInfoWindowController(const QString& title, int type);
    wininfodf* wininfo() const { return wi_; }
    NXWinInfoView* textView() const { return text_; }
    // The chrome: what of the window is not text.
    QSize chrome() const;
    QSize getConstrainedWindowSize(QSize proposed) const;
    // The width of the whole frame (the window manager's borders included) that holds that many
    // columns of text; 0 before the window knows its font.
    int frameWidthForColumns(int cols) const;
    // A shown window wider or narrower to hold that many columns of its font, within the screen.
    void holdColumns(int cols);
    void constrainWindowSize();
    // The window manager steps a resize by whole cells from the chrome and the margins (a laid-out
    // window's, shown or not).
    void setCellBase();
    QRect windowWillUseStandardFrame(const QRect& defaultFrame) const override;
    // A user's resize to that frame size, through the size rules.
    void userResize(int width, int height);
    void resizeUsingRows(int rows, int cols);
    void makeTextBiggerAction();
    void makeTextSmallerAction();
    void readPreferences() override;
    void resetToDefaults();
    virtual QFont classFont() const = 0;
    virtual void setClassFont(const QFont& f) = 0;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    wininfodf* wi_ = nullptr;
    int type_ = 0;
    bool scrollEnd_ = false;
    bool announceSize_ = false;   // a resize the user asked for: the overlay shows it
    NXWinInfoView* text_ = nullptr;
    QLabel* status_[3] = {};
    QProgressBar* progress_ = nullptr;
};

class NXResultsWindowController : public NXWinInfoWindowController {
public:
    NXResultsWindowController();
    static NXResultsWindowController* sharedInstance();
    static QFont fontInstance();
    static void setFontInstance(const QFont& f);
    static float transparency();
    static void setTransparency(float t);
    static void resetUsingDefaults(bool defaults);
    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    void applyWindowSettings() override;
    void setup();
    QFont classFont() const override { return fontInstance(); }
    void setClassFont(const QFont& f) override { setFontInstance(f); }
};

// The overlay that shows a text window's size in cells while it is resized.
class NXStatusWindow : public QWidget {
public:
    static void setWindow(QWidget* window, const QString& text);

private:
    NXStatusWindow();
    void attach(QWidget* window);
    void setString(const QString& text);
    void refresh();
    QLabel* text_ = nullptr;
    QTimer* timer_ = nullptr;
    QPointer<QWidget> parent_;
};

// The Results window's preference values as read (for the unit tests): the transparency of a
// stored percentage and the font of a stored name and size.
float results_transparency_of(int percent);
QFont results_font_of(const QString& name, int size);

// The Command window takes keys the Results view does not use.
void set_results_key_forward(void (*forward)(QKeyEvent*));
// Shows the Results window above the others and gives it the keys.
void selectResultsWindow();
