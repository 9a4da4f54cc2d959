// gui/fitting.cpp: sizes and places from files fitted to the screen (see fitting.h).
#include "gui/fitting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>

#include "gui/frames.h"

namespace {

// Within the screen's side, and at least 1.
int side(double v, int most)
{
    if (!(v >= 1)) return 1;
    return static_cast<int>(std::min(v, static_cast<double>(std::max(most, 1))));
}

// A place far beyond any screen is as good as one just beyond it, and keeps sums in range.
int place(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -1e7, 1e7));
}

}  // namespace

QRect fit_available_screen()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableVirtualGeometry() : QRect(0, 0, 1024, 768);
}

QSize fit_size(double width, double height, const QRect& screen)
{
    return QSize(side(width, screen.width()), side(height, screen.height()));
}

QRect fit_frame(double x, double y, double w, double h, const QRect& screen, const QRect& fallback)
{
    const QSize s = fit_size(w, h, screen);
    const QRect frame(place(x), place(y), s.width(), s.height());
    if (frame.intersects(screen)) return frame;
    if (!fallback.isValid()) return QRect();
    return QRect(fallback.topLeft(), s);
}

QRect fit_inside(const QRect& frame, const QRect& screen)
{
    auto axis = [](int at, int size, int lo, int span) { return std::max(lo, std::min(at, lo + span - size)); };
    return QRect(axis(frame.x(), frame.width(), screen.x(), screen.width()),
                 axis(frame.y(), frame.height(), screen.y(), screen.height()), frame.width(), frame.height());
}

QPoint cascade_next(QPoint from, QSize whole, const QRect& screen, int step)
{
    const QPoint next = from + QPoint(step, step);
    return screen.contains(QRect(next, whole)) ? next : screen.topLeft();
}

QRect clear_of(const QRect& frame, const QRect& screen, const std::vector<QRect>& above, int least)
{
    // The rows of the column the frame spans that a window above it takes, in order.
    std::vector<std::pair<int, int>> taken;
    for (const QRect& a : above)
        if (a.isValid() && a.left() <= frame.right() && frame.left() <= a.right()) taken.emplace_back(a.top(), a.bottom());
    std::sort(taken.begin(), taken.end());
    std::vector<std::pair<int, int>> gaps;   // first and last row of each free stretch
    int from = screen.top();
    for (const auto& [top, bottom] : taken) {
        if (top > from) gaps.emplace_back(from, std::min(top - 1, screen.bottom()));
        from = std::max(from, bottom + 1);
    }
    if (from <= screen.bottom()) gaps.emplace_back(from, screen.bottom());
    const int h = frame.height();
    int best = -1, best_top = 0, tallest = -1;
    for (size_t i = 0; i < gaps.size(); ++i) {
        const auto [g0, g1] = gaps[i];
        if (g1 - g0 + 1 >= h) {
            const int top = std::clamp(frame.top(), g0, g1 - h + 1);
            if (best < 0 || std::abs(top - frame.top()) < std::abs(best_top - frame.top())) {
                best = int(i);
                best_top = top;
            }
        }
        if (tallest < 0 || g1 - g0 > gaps[tallest].second - gaps[tallest].first) tallest = int(i);
    }
    if (best >= 0) return QRect(frame.left(), best_top, frame.width(), h);
    if (tallest < 0 || h <= 0) return frame;
    const int gh = gaps[tallest].second - gaps[tallest].first + 1;
    if (gh < least) return frame;
    const int w = int(std::lround(double(frame.width()) * gh / h));
    return QRect(frame.right() - w + 1, gaps[tallest].first, w, gh);
}

QRect end_above(const QRect& frame, const QRect& below)
{
    if (!below.isValid() || !frame.intersects(below) || frame.top() >= below.top()) return frame;
    if ((below.top() - frame.top()) * 3 < frame.height() * 2) return frame;
    QRect out = frame;
    out.setBottom(below.top() - 1);
    return out;
}

QRect cascade_clear_of(QPoint from, QSize whole, const QRect& screen, int step, const QRect& below, QPoint first)
{
    QRect out;
    auto fits = [&](QPoint at) {
        QRect r(at, whole);
        if (!screen.contains(r)) return false;
        r = end_above(r, below);
        if (below.isValid() && r.intersects(below)) return false;
        out = r;
        return true;
    };
    // A step down and right; else a new diagonal from the first one's row, a step right of the
    // one that ended; else one from the screen's left edge.
    const int diagonal = from.x() - std::max(0, from.y() - first.y());
    if (fits(from + QPoint(step, step)) || fits(QPoint(diagonal + step, first.y())) || fits(QPoint(screen.left(), first.y())) ||
        fits(screen.topLeft()))
        return out;
    return end_above(QRect(first, whole), below);
}

std::vector<QRect> title_bars_within(const QWidget* self, const QRect& column, const std::vector<const QWidget*>& besides)
{
    std::vector<QRect> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == self || !w->isVisible() || w->isMinimized() || !w->isWindow() || (w->windowType() & Qt::Popup) == Qt::Popup ||
            std::find(besides.begin(), besides.end(), w) != besides.end())
            continue;
        const QRect f = window_frame(w);
        const QRect title(f.left(), f.top(), f.width(), w->geometry().top() - f.top());
        const int outside = std::max({column.left() - title.left(), title.right() - column.right(), 0});
        if (title.height() > 0 && outside < title.height() && title.right() >= column.left() && title.left() <= column.right())
            out.push_back(title);
    }
    return out;
}

void grow_to_text(QWidget* w)
{
    auto* l = qobject_cast<QLabel*>(w);
    if (!(l && !l->wordWrap()) && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w)) return;
    const QSize want = w->sizeHint();
    QRect g = w->geometry();
    if (want.width() > g.width()) {
        const int more = want.width() - g.width();
        const Qt::Alignment a = l ? l->alignment() : Qt::AlignLeft;
        if (a & Qt::AlignRight) g.setLeft(g.left() - more);
        else if (a & Qt::AlignHCenter) g.adjust(-more / 2, 0, more - more / 2, 0);
        else g.setWidth(want.width());
    }
    if (l && want.height() > g.height()) g.setHeight(want.height());
    if (g != w->geometry()) w->setGeometry(g);
}

namespace {

// The label's text in the box it was asked for, grown as far as its row leaves room.
void fit_in(QLabel* l, const QString& text, const QRect& asked)
{
    if (l->property("nx_elided").toBool()) l->setToolTip(QString());
    l->setProperty("nx_elided", false);
    if (l->property("nx_set_closer").toBool()) {
        QFont f = l->font();
        f.setLetterSpacing(QFont::PercentageSpacing, 100);
        l->setFont(f);
        l->setProperty("nx_set_closer", false);
    }
    l->setGeometry(asked);
    l->setText(text);
    const QFontMetrics fm(l->font());
    const int need = fm.horizontalAdvance(text);
    if (need <= asked.width()) return;
    grow_to_text(l);
    QWidget* parent = l->parentWidget();
    if (!parent || l->wordWrap()) return;
    // What stands beside the box on its row; what the file put inside the box is the author's.
    const QRect g = l->geometry();
    int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == l || w->isWindow() || !w->isVisibleTo(parent)) continue;
        const QRect r = w->geometry();
        if (r.bottom() < g.top() || r.top() > g.bottom()) continue;
        if (r.left() > asked.right()) hi = std::min(hi, r.left());
        else if (r.right() < asked.left()) lo = std::max(lo, r.right() + 1);
    }
    QRect fitted = g;
    if (fitted.right() >= hi) fitted.setRight(std::max(hi - 1, asked.right()));
    if (fitted.left() < lo) fitted.setLeft(std::min(lo, asked.left()));
    if (fitted == g || need <= fitted.width()) return;   // the room holds it
    l->setGeometry(fitted);
    // A text a little wider than the room is set closer, by at most 3/4 of a pixel between
    // letters, rather than cut: the fonts here run wider than those a file was measured in.
    const double closer = text.size() > 1 ? double(need - fitted.width()) / double(text.size() - 1) : 1;
    if (closer <= 0.75) {
        QFont f = l->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, -std::ceil(closer * 20) / 20);
        if (QFontMetrics(f).horizontalAdvance(text) <= fitted.width()) {
            l->setFont(f);
            l->setProperty("nx_set_closer", true);
            return;
        }
    }
    l->setText(fm.elidedText(text, Qt::ElideRight, fitted.width()));
    l->setToolTip(text);
    l->setProperty("nx_elided", true);
}

}  // namespace

void fit_label(QLabel* l, const QString& text)
{
    if (!l) return;
    l->setProperty("nx_asked", l->geometry());
    l->setProperty("nx_full_text", text);
    fit_in(l, text, l->geometry());
}

void fit_text_box(QLabel* l)
{
    if (!l || !l->wordWrap()) return;
    const QVariant kept = l->property("nx_box_font");
    const QFont base = kept.isValid() ? kept.value<QFont>() : l->font();
    l->setProperty("nx_box_font", base);
    auto fits = [l](const QFont& f) {
        l->setFont(f);
        return l->heightForWidth(l->width()) <= l->height();
    };
    if (l->width() <= 0 || l->height() <= 0 || l->text().isEmpty() || fits(base)) return;
    QFont f = base;
    for (double closer : {0.25, 0.5, 0.75}) {
        f.setLetterSpacing(QFont::AbsoluteSpacing, -closer);
        if (fits(f)) return;
    }
    const bool points = base.pointSizeF() > 0;
    const double size = points ? base.pointSizeF() : base.pixelSize();
    for (double s = size - 0.5; s >= size * 0.8; s -= 0.5) {
        if (points) f.setPointSizeF(s);
        else f.setPixelSize(static_cast<int>(s));
        if (fits(f)) return;
    }
    l->setFont(base);   // too much text for any of these: the author's box as it is
}

void refit_label(QLabel* l, const QString* text)
{
    if (!l) return;
    const QVariant asked = l->property("nx_asked"), full = l->property("nx_full_text");
    const QString t = text ? *text : full.isValid() ? full.toString() : l->text();
    l->setProperty("nx_full_text", t);
    fit_in(l, t, asked.isValid() ? asked.toRect() : l->geometry());
}
