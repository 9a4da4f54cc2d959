// gui/toolwidgets.cpp: the menu button and the enabling box.
#include "gui/toolwidgets.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

NXMenuButton::NXMenuButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, this, [this] {
        if (tracking_) popUpMenu();
    });
}

void NXMenuButton::popUpMenu()
{
    tracking_ = false;
    timer_->stop();
    setDown(false);
    if (!menu_) return;
    tmpTooltip_ = toolTip();
    setToolTip(QString());
    QObject::connect(menu_, &QMenu::aboutToHide, this, [this] {
        if (!tmpTooltip_.isEmpty()) setToolTip(tmpTooltip_);
        tmpTooltip_.clear();
    }, Qt::SingleShotConnection);
    // One point left of the button and two below its bottom edge.
    menu_->popup(mapToGlobal(QPoint(-1, height() + 2)));
}

void NXMenuButton::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled() || e->button() != Qt::LeftButton) return;
    if (!menu_) {
        QToolButton::mousePressEvent(e);
        return;
    }
    setDown(true);
    if (!action_ || delay_ <= 0) {
        popUpMenu();
        return;
    }
    tracking_ = true;
    pressed_.start();
    timer_->start(static_cast<int>(delay_ * 1000));
}

void NXMenuButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (!menu_) {
        QToolButton::mouseReleaseEvent(e);
        if (action_ && isEnabled() && rect().contains(e->position().toPoint())) action_();
        return;
    }
    if (!tracking_) return;
    tracking_ = false;
    timer_->stop();
    setDown(false);
    if (pressed_.elapsed() < static_cast<qint64>(delay_ * 1000)) action_();
    else popUpMenu();
}

void NXMenuButton::paintEvent(QPaintEvent* e)
{
    QToolButton::paintEvent(e);
    if (!menu_) return;
    // The menu indicator in the lower right corner.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 0, 191));
    p.setPen(Qt::NoPen);
    int w = width(), h = height();
    const QPointF tri[3] = {QPointF(w - 8, h - 6), QPointF(w - 2, h - 6), QPointF(w - 5, h - 3)};
    p.drawPolygon(tri, 3);
}

void NXBox::setBoxEnabled(bool flag)
{
    if (flag == enabled_) return;
    enabled_ = flag;
    if (!flag) {
        held_.clear();
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isEnabled()) continue;
            held_.append(w);
            w->setEnabled(false);
        }
        return;
    }
    for (const QPointer<QWidget>& w : held_)
        if (w) w->setEnabled(true);
    held_.clear();
}
