// gui/toolwidgets.h: small controls of the toolbars: a strip of tool buttons that scrolls with
// two arrows, a button that also carries a menu, the floating tool window, a box that is
// disabled as a whole, and the buttons of dark translucent panels.
#pragma once

#include <functional>
#include <vector>

#include <QComboBox>
#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

// The image NAME.png (or NAME.pngb) along the ado path; a null pixmap when there is none.
QPixmap toolbar_image(const char* name);

// The clock (milliseconds) that times a press of the menu button and the strip's scroll:
// monotonic_ms unless a test sets a clock of its own; null restores it.
void set_toolwidgets_clock(int64_t (*now)());

// The tool buttons are the children of the strip's widget. When they do not fit, a left and a
// right arrow take the ends; a click on one scrolls, in about 0.3 s, until the next button cut
// off on that side is in view.
class NXToolbarBox : public QScrollArea {
public:
    explicit NXToolbarBox(QWidget* parent = nullptr);
    void setDocumentView(QWidget* view);
    // The buttons from left to right (by x).
    const std::vector<QWidget*>& subviews() const { return subs_; }
    void tile();
    bool scrollersNeeded() const { return needed_; }
    QToolButton* leftArrow() const { return left_; }
    QToolButton* rightArrow() const { return right_; }
    bool findNextVisibleIndices(int* start, int* end) const;
    void arrowScroll(bool left);
    bool animating() const { return timer_ != nullptr && timer_->isActive(); }
    int animationSteps() const { return steps_; }
    // One frame of the scroll, placed by the time since it began; its timer runs it every
    // 1/30 s and it stops the timer once the target is in view.
    void animateStep();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void createScrollersIfNeeded();
    int visibleX() const;
    std::vector<QWidget*> subs_;
    QToolButton* left_ = nullptr;
    QToolButton* right_ = nullptr;
    bool needed_ = false;
    QTimer* timer_ = nullptr;
    double start_ = 0, amount_ = 0, speed_ = 0;
    int64_t began_ = 0;   // the clock when the scroll began
    int steps_ = 0;
};

class QMenu;

// A click shorter than delay() runs the action; a longer press, or any press when there is no
// action or the delay is 0, pops the menu up below the button.
class NXMenuButton : public QToolButton {
public:
    explicit NXMenuButton(QWidget* parent = nullptr);
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    void setButtonMenu(QMenu* menu) { menu_ = menu; }
    QMenu* buttonMenu() const { return menu_; }
    double delay() const { return delay_; }
    void setDelay(double seconds) { delay_ = seconds; }
    void popUpMenu();
    // The press has lasted the delay (its single-shot timer, named "nx_press", runs it): the
    // menu pops up while the button is still held.
    void pressHeld();
    // Print from the button's menu goes to the key window; never while the Data Editor's window
    // (the window with the property "nx_data_editor") is key.
    static bool printEnabled();
    static void printDocument();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent*) override {}
    void paintEvent(QPaintEvent* e) override;

private:
    std::function<void()> action_;
    QPointer<QMenu> menu_;
    double delay_ = 0.6;
    QTimer* timer_ = nullptr;
    int64_t pressed_ = 0;   // the clock at the press
    bool tracking_ = false;
    QString tmpTooltip_;
};

// Disabling disables the enabled direct children and remembers them; enabling restores only
// those, so children that were disabled before stay disabled.
class NXBox : public QGroupBox {
public:
    explicit NXBox(QWidget* parent = nullptr) : QGroupBox(parent) {}
    bool boxEnabled() const { return enabled_ && held_.isEmpty(); }
    void setBoxEnabled(bool flag);

private:
    bool enabled_ = true;
    QList<QPointer<QWidget>> held_;
};

// A floating palette with a title strip down its left side, a close button at its top and a
// resize handle in its bottom right corner. It never becomes the key window and is kept
// reachable on the screens. Frames here are screen points with the origin at the bottom left.
class NXToolbarWindow : public QWidget {
public:
    explicit NXToolbarWindow(QWidget* parent = nullptr);
    // The frame moved back within reach: off to one side, k = max(20, width / 2) points of it
    // stay on the window's own screen; off the bottom or the top, it meets that edge.
    static QRectF makeSureIsOnAScreen(const QRectF& frame, const std::vector<QRectF>& screens, const QRectF& own);
    void setFrame(const QRectF& frame);
    QRectF frame() const;
    QRect resizeRect() const { return QRect(width() - 9, height() - 9, 9, 9); }
    QRect titlebarRect() const { return QRect(0, 0, 12, height()); }

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<QWidget> previous_;
    bool resizing_ = false, dragging_ = false;
    QRectF startFrame_;
    QPointF startLocation_;
};

// Buttons drawn from bitmap pieces (left, fill, right; "N" normal, "P" pressed) with white titles.
class NXHUDButton : public QPushButton {
public:
    explicit NXHUDButton(QWidget* parent = nullptr) : QPushButton(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override;
};

class NXHUDPopUpButton : public QComboBox {
public:
    explicit NXHUDPopUpButton(QWidget* parent = nullptr) : QComboBox(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override;
};
