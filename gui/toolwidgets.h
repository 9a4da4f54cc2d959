// gui/toolwidgets.h: small controls of the toolbars: a button that also carries a menu, and a
// box that is disabled as a whole.
#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QToolButton>

class QMenu;
class QTimer;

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
    QElapsedTimer pressed_;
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
