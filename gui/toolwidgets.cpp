// gui/toolwidgets.cpp: the menu button and the enabling box.
#include "gui/toolwidgets.h"

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include "gui/actions.h"
#include "gui/app.h"
#include "net/net.h"

namespace {
int64_t (*toolwidgets_clock)() = nullptr;
int64_t now_ms() { return toolwidgets_clock ? toolwidgets_clock() : monotonic_ms(); }
}  // namespace

void set_toolwidgets_clock(int64_t (*now)()) { toolwidgets_clock = now; }

NXMenuButton::NXMenuButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("nx_press"));
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { pressHeld(); });
}

void NXMenuButton::pressHeld()
{
    if (tracking_) popUpMenu();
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

bool NXMenuButton::printEnabled()
{
    QWidget* key = QApplication::activeWindow();
    if (!key || key->property("nx_data_editor").toBool()) return false;
    const nx_action* a = find_action("printDocument:");
    QString title;
    return a && (!a->validate || a->validate(0, &title));
}

void NXMenuButton::printDocument()
{
    if (printEnabled()) send_action("printDocument:", 0);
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
    pressed_ = now_ms();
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
    if (now_ms() - pressed_ < static_cast<int64_t>(delay_ * 1000)) action_();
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

QPixmap toolbar_image(const char* name)
{
    char path[512];
    if (srchado(name, "pngb", 1, path) || srchado(name, "png", 1, path)) return QPixmap(QString::fromLocal8Bit(path));
    return QPixmap();
}

// ---- the scrolling strip ------------------------------------------------------------------------

namespace {
constexpr int arrow_width = 18;
constexpr double scroll_seconds = 0.3;
constexpr int step_ms = 1000 / 30;
}  // namespace

NXToolbarBox::NXToolbarBox(QWidget* parent) : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setBackgroundRole(QPalette::Button);
    setWidgetResizable(false);
}

void NXToolbarBox::setDocumentView(QWidget* view)
{
    setWidget(view);
    subs_.clear();
    for (QWidget* w : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) subs_.push_back(w);
    std::stable_sort(subs_.begin(), subs_.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    tile();
}

int NXToolbarBox::visibleX() const { return horizontalScrollBar()->value(); }

void NXToolbarBox::tile()
{
    QWidget* doc = widget();
    int inset = contentsRect().width();
    needed_ = doc && doc->width() > inset;
    setViewportMargins(needed_ ? arrow_width - 1 : 0, 0, needed_ ? arrow_width - 1 : 0, 0);
    createScrollersIfNeeded();
}

void NXToolbarBox::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    tile();
}

void NXToolbarBox::createScrollersIfNeeded()
{
    if (left_) left_->hide();
    if (right_) right_->hide();
    if (!needed_) return;
    auto make = [this](QToolButton*& b, bool left) {
        if (b) return;
        b = new QToolButton(this);
        b->setObjectName(left ? QStringLiteral("leftArrow") : QStringLiteral("rightArrow"));
        QPixmap p = toolbar_image(left ? "leftArrow" : "rightArrow");
        if (p.isNull()) b->setArrowType(left ? Qt::LeftArrow : Qt::RightArrow);
        else b->setIcon(QIcon(p));
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(300);
        b->setAutoRepeatInterval(step_ms);
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QToolButton::clicked, this, [this, left] { arrowScroll(left); });
    };
    make(left_, true);
    make(right_, false);
    // Each arrow is two points higher than the strip and starts one point outside it.
    left_->setGeometry(-1, -1, arrow_width, height() + 2);
    right_->setGeometry(width() - arrow_width + 1, -1, arrow_width, height() + 2);
    left_->show();
    right_->show();
    left_->raise();
    right_->raise();
    int vx = visibleX();
    left_->setEnabled(vx != 0);
    right_->setEnabled(widget()->width() > vx + viewport()->width());
}

bool NXToolbarBox::findNextVisibleIndices(int* start, int* end) const
{
    int n = static_cast<int>(subs_.size());
    if (n == 1 || n == 0) return false;
    int vx = visibleX(), vr = vx + viewport()->width();
    *start = 0;
    for (int i = 0; i < n; ++i)
        if (subs_[i]->x() < vx) *start = i;
    *end = -1;
    int last_within = -1;
    for (int i = 0; i < n; ++i) {
        if (subs_[i]->geometry().right() + 1 > vr) {
            *end = i;
            break;
        }
        last_within = i;
    }
    if (*end < 0) *end = last_within + 1;
    *end = std::min(*end, n - 1);
    return true;
}

void NXToolbarBox::arrowScroll(bool left)
{
    int start = 0, end = 0;
    if (!findNextVisibleIndices(&start, &end)) return;
    int index = left ? start : end;
    QWidget* target = subs_[static_cast<size_t>(index)];
    double x = target->x(), w = target->width();
    if (index == 0) x = 0;
    if (index == static_cast<int>(subs_.size()) - 1) {
        x = target->geometry().right() + 1;
        w = widget()->width() - x;
    }
    double vx = visibleX(), vw = viewport()->width();
    if (timer_ && timer_->isActive()) {
        animateStep();
        return;
    }
    if (vx > x) {
        start_ = vx;
        amount_ = x - vx;
    } else {
        start_ = vx + vw;
        amount_ = x + w - (vx + vw);
    }
    speed_ = amount_ / scroll_seconds;
    steps_ = 0;
    began_ = now_ms();
    if (!timer_) {
        timer_ = new QTimer(this);
        QObject::connect(timer_, &QTimer::timeout, this, [this] { animateStep(); });
    }
    timer_->start(step_ms);
}

void NXToolbarBox::animateStep()
{
    ++steps_;
    bool moved = false;
    if (widget()) {
        // The last step stops at the target rather than past it (to the right, the shown
        // point's right edge meets the target).
        double run = static_cast<double>(now_ms() - began_) / 1000.0 * speed_;
        double limit = amount_ > 0 ? amount_ - 1 : amount_;
        if (std::fabs(run) > std::fabs(limit)) run = limit;
        double pos = start_ + run;
        // Scroll the least that shows the point at pos.
        QScrollBar* bar = horizontalScrollBar();
        int before = bar->value(), vw = viewport()->width();
        int p = static_cast<int>(std::floor(pos));
        if (p < before) bar->setValue(p);
        else if (p + 1 > before + vw) bar->setValue(p + 1 - vw);
        moved = bar->value() != before;
        createScrollersIfNeeded();
    }
    double covered = std::trunc(std::fabs(static_cast<double>(now_ms() - began_) / 1000.0 * speed_));
    if (moved && covered < std::fabs(amount_)) return;
    timer_->stop();
}

// ---- the floating tool window --------------------------------------------------------------------

namespace {
constexpr double margin = 20;

// The primary screen's height, for turning bottom-up frames into Qt's top-down ones.
int screen_height()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

std::vector<QRectF> visible_frames()
{
    std::vector<QRectF> out;
    int h = screen_height();
    for (QScreen* s : QGuiApplication::screens()) {
        QRect v = s->availableGeometry();
        out.emplace_back(v.x(), h - (v.y() + v.height()), v.width(), v.height());
    }
    return out;
}
}  // namespace

NXToolbarWindow::NXToolbarWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("close"));
    close->setGeometry(1, 1, 10, 10);
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    QPixmap p = toolbar_image("close_button");
    if (!p.isNull()) close->setIcon(QIcon(p));
    QObject::connect(close, &QToolButton::clicked, this, &QWidget::hide);
}

QRectF NXToolbarWindow::makeSureIsOnAScreen(const QRectF& f, const std::vector<QRectF>& screens, const QRectF& own)
{
    bool off_left = true, off_right = true, off_bottom = true, off_top = true;
    for (const QRectF& s : screens) {
        if (f.x() + f.width() > s.x() + margin) off_left = false;
        if (f.x() < s.x() + s.width() - margin) off_right = false;
        if (f.y() + f.height() > s.y() + margin) off_bottom = false;
        if (f.y() < s.y() + s.height() - margin) off_top = false;
    }
    QRectF r = f;
    double k = std::max(margin, f.width() / 2);
    if (off_left) r.moveLeft(own.x() - k);
    if (off_right) r.moveLeft(own.x() + own.width() - k);
    if (off_bottom) r.moveTop(own.y());
    if (off_top) r.moveTop(own.y() + own.height() - f.height());
    return r;
}

QRectF NXToolbarWindow::frame() const
{
    QRect g = geometry();
    return QRectF(g.x(), screen_height() - (g.y() + g.height()), g.width(), g.height());
}

void NXToolbarWindow::setFrame(const QRectF& proposed)
{
    std::vector<QRectF> screens = visible_frames();
    QRectF own = screens.empty() ? QRectF() : screens.front();
    QRectF f = makeSureIsOnAScreen(proposed, screens, own);
    int top = screen_height() - static_cast<int>(f.y() + f.height());
    setGeometry(static_cast<int>(f.x()), top, static_cast<int>(f.width()), static_cast<int>(f.height()));
}

bool NXToolbarWindow::event(QEvent* e)
{
    // A palette never keeps the key: activation goes back to the window that had it.
    if (e->type() == QEvent::WindowActivate) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus) && w == previous_) {
                w->activateWindow();
                break;
            }
    } else if (e->type() == QEvent::Show) {
        previous_ = QApplication::activeWindow();
    }
    return QWidget::event(e);
}

void NXToolbarWindow::mousePressEvent(QMouseEvent* e)
{
    startFrame_ = frame();
    QPointF g = e->globalPosition();
    startLocation_ = QPointF(g.x(), screen_height() - g.y());
    resizing_ = resizeRect().contains(e->position().toPoint());
    dragging_ = !resizing_;
}

void NXToolbarWindow::mouseReleaseEvent(QMouseEvent*)
{
    resizing_ = dragging_ = false;
    startFrame_ = QRectF();
    startLocation_ = QPointF();
}

void NXToolbarWindow::mouseMoveEvent(QMouseEvent* e)
{
    if (!resizing_ && !dragging_) return;
    QPointF g = e->globalPosition();
    float dx = static_cast<float>(g.x() - startLocation_.x());
    float dy = static_cast<float>((screen_height() - g.y()) - startLocation_.y());
    QRectF f = startFrame_;
    if (resizing_) {
        double w = startFrame_.width() + dx;
        if (minimumWidth() > 0) w = std::max(w, static_cast<double>(minimumWidth()));
        if (maximumWidth() > 0 && maximumWidth() < QWIDGETSIZE_MAX) w = std::min(w, static_cast<double>(maximumWidth()));
        double h = startFrame_.height() - dy, y = startFrame_.y() + dy;
        // The top edge stays where it is, also when a limit cuts the height.
        if (minimumHeight() > 0 && h < minimumHeight()) {
            y -= minimumHeight() - h;
            h = minimumHeight();
        }
        if (maximumHeight() > 0 && maximumHeight() < QWIDGETSIZE_MAX && h > maximumHeight()) {
            y += h - maximumHeight();
            h = maximumHeight();
        }
        f = QRectF(startFrame_.x(), y, w, h);
    } else {
        f.moveTo(startFrame_.x() + dx, startFrame_.y() + dy);
        std::vector<QRectF> screens = visible_frames();
        if (!screens.empty()) {
            const QRectF& own = screens.front();
            double top = own.y() + own.height();
            bool above = false;
            for (const QRectF& s : screens)
                if (s.y() >= top && f.x() >= std::max(s.x(), own.x()) && f.x() <= std::min(s.right(), own.right())) above = true;
            if (f.y() + f.height() > top && !above) f.moveTop(top - f.height());
        }
    }
    if (f != frame()) setFrame(f);
}

void NXToolbarWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    QLinearGradient strip(0, 0, 0, height());
    strip.setColorAt(0, QColor::fromRgbF(0.764f, 0.764f, 0.764f));
    strip.setColorAt(1, QColor::fromRgbF(0.596f, 0.596f, 0.596f));
    p.fillRect(titlebarRect(), strip);
    p.setPen(palette().color(QPalette::Shadow));
    p.drawLine(12, 0, 12, height());
    QPixmap handle = toolbar_image("resize_indicator");
    if (!handle.isNull()) p.drawPixmap(resizeRect(), handle);
}

// ---- the panel buttons -----------------------------------------------------------------------------

namespace {
// Left, fill and right pieces across r, the fill stretched between the ends.
void draw_pieces(QPainter& p, const QRect& r, const char* kind, bool pressed)
{
    const char* state = pressed ? "P" : "N";
    QPixmap left = toolbar_image((std::string("HUD") + kind + "Left" + state).c_str());
    QPixmap fill = toolbar_image((std::string("HUD") + kind + "Fill" + state).c_str());
    QPixmap right = toolbar_image((std::string("HUD") + kind + "Right" + state).c_str());
    if (left.isNull() || fill.isNull() || right.isNull()) {
        p.fillRect(r, QColor(40, 40, 40, pressed ? 230 : 200));
        return;
    }
    int y = r.y() + (r.height() - left.height()) / 2;
    p.drawPixmap(r.x(), y, left);
    p.drawPixmap(QRect(r.x() + left.width(), y, r.width() - left.width() - right.width(), fill.height()), fill);
    p.drawPixmap(r.right() + 1 - right.width(), y, right);
}
}  // namespace

void NXHUDButton::paintEvent(QPaintEvent* e)
{
    // Check boxes and radio buttons keep the standard look.
    if (isCheckable()) {
        QPushButton::paintEvent(e);
        return;
    }
    QPainter p(this);
    draw_pieces(p, rect(), "Button", isDown());
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(0, 0, 0, -1), Qt::AlignCenter, text());
}

void NXHUDPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    draw_pieces(p, rect(), "PopUp", view() && view()->isVisible());
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(8, 0, -16, -1), Qt::AlignVCenter | Qt::AlignLeft, currentText());
}
