// gui/shell/app/controller.cpp: the window controller base and its screen coordinates.
#include "gui/shell/app/controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QSettings>
#include <QStringList>

#include "engine/interp/settings.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/screen.h"
#include "gui/services.h"
#include "gui/shell/app/toolbar.h"

QRectF flipRect(const QRectF& r)
{
    QRectF f = r;
    f.moveTop(layout_screen().height() - r.y());
    return f;
}

namespace {
// The frames were laid out below a screen-wide menu bar of this height, which this desktop
// does not have: its band lies above the visible screen.
constexpr double menubar_band = 22;
}  // namespace

double point_screen_height() { return menubar_band + px_to_pt(layout_visible_screen().height()); }

QRectF default_frame(double x, double bottom, double w, double h)
{
    return QRectF(x, point_screen_height() - bottom, w, h);
}

QRect frame_to_screen(const double* location)
{
    const double top = point_screen_height() - (location[1] + location[3]);
    return points_to_screen(QRectF(location[0], top, location[2], location[3]), layout_visible_screen(), menubar_band);
}

QRectF frame_from_screen(const QRect& frame)
{
    const QRectF p = screen_to_points(frame, layout_visible_screen(), menubar_band);
    return QRectF(p.x(), point_screen_height() - (p.y() + p.height()), p.width(), p.height());
}

void store_frame_default(const char* key, const QWidget* window)
{
    if (!window_places_kept() || !window_frame_known(window)) return;
    const QRectF r = frame_from_screen(window_frame(window));
    const QRect s = layout_screen();
    user_defaults().setValue(QString::fromLatin1(key),
                             QString::asprintf("%d %d %d %d %d %d %d %d ", static_cast<int>(r.x()), static_cast<int>(r.y()),
                                               static_cast<int>(r.width()), static_cast<int>(r.height()), px_to_pt(s.x()),
                                               px_to_pt(s.y()), px_to_pt(s.width()), px_to_pt(s.height())));
}

bool stored_frame_default(const char* key, QRect* frame)
{
    const QStringList f = user_defaults().value(QString::fromLatin1(key)).toString().split(' ', Qt::SkipEmptyParts);
    if (f.size() < 4) return false;
    const double location[4] = {f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble()};
    const QRect shown = frame_to_screen(location);
    *frame = fit_frame(shown.x(), shown.y(), shown.width(), shown.height(), layout_visible_screen(), QRect());
    return frame->isValid();
}

QFont NXWindowController::defaultFixedFont()
{
    bool found;
    return font_with_name(defaultFixedFontName(), defaultFontSize(), &found);
}

QString NXWindowController::defaultCFixedFontName() { return defaultFixedFontName(); }

NXWindowController::NXWindowController(const QString& title, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(title);
    driver_set_window_frame(
        this,
        [this] {
            return std::vector<int>{static_cast<int>(location_[0]), static_cast<int>(location_[1]),
                                    static_cast<int>(location_[2]), static_cast<int>(location_[3])};
        },
        nullptr);
    register_action(this, "performZoom:", {[this](int) { performZoom(); }, nullptr});
}

QRect NXWindowController::standardFrameFor(const QRect& d)
{
    NXMainToolbarController* tb = NXMainToolbarController::existing();
    if (!tb || !tb->isVisible()) return d;
    const QRect t = tb->frameGeometry();
    if (!t.intersects(QRect(d.x(), d.y(), 64, 16))) return d;
    // The band taken by the toolbar and the strip together comes off the frame's top.
    const int top = std::min(t.top(), d.top());
    const int bottom = std::max(t.top() + t.height(), d.top() + 16);
    QRect r = d;
    r.setTop(d.top() + (bottom - top));
    return r;
}

QMargins NXWindowController::frameMargins() const { return wm_frame_margins(this); }

void NXWindowController::performZoom()
{
    if (zoomed_) {
        zoomed_ = false;
        setGeometry(userFrame_);
        return;
    }
    userFrame_ = userGeometry();
    zoomed_ = true;
    setGeometry(windowWillUseStandardFrame(layout_visible_screen()) - frameMargins());
}

void NXWindowController::setupWindow()
{
    win_name_ = windowTitle().toStdString().substr(0, 255);
    visibility_ = 0;
    readPreferences();
    if (view_) view_->setFocus();
    applyWindowSettings();
}

void NXWindowController::setupDefaults()
{
    location_[0] = location_[1] = 0;
    location_[2] = location_[3] = -1;
}

void NXWindowController::readPreferences()
{
    setupDefaults();
    defaultFrame_ = true;
    std::copy(location_, location_ + 4, default_location_);
    if (location_[2] == -1) {
        hasPrefs_ = false;
        return;
    }
    hasPrefs_ = true;
    const char* s = win_name_.c_str();
    static const char* const keys[4] = {"x", "y", "width", "height"};
    char probe[32];
    if (prefH && prefget(prefH, s, "width", nullptr, probe, sizeof probe)) defaultFrame_ = false;
    for (int i = 0; i < 4; ++i) location_[i] = prefgetnint(s, keys[i], static_cast<int>(location_[i]));
    if (visibility_ != -1) visibility_ = prefgetnint(s, "visible", visibility_);
}

void NXWindowController::savePreferences()
{
    // A run that shows its windows to nobody leaves the places the last one left.
    if (!hasPrefs_ || !prefH || !window_places_kept()) return;
    const char* s = win_name_.c_str();
    static const char* const keys[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) prefsavenint(s, keys[i], static_cast<int>(location_[i]));
    if (visibility_ != -1) prefsavenint(s, "visible", isVisible() ? 1 : 0);
}

void NXWindowController::applyWindowSettings()
{
    bool visible = isVisible();
    hide();
    placeFrame();
    if (visible) showWindow(true);
}

void NXWindowController::placeFrame()
{
    if (location_[2] == -1) return;
    fitStoredFrame();
    std::copy(location_, location_ + 4, asked_);
    applying_ = true;
    place_window_frame(this, frame_to_screen(location_), layout_visible_screen(), keepsContentSize());
    applying_ = false;
}

void NXWindowController::fitStoredFrame()
{
    // A stored frame may hold anything the preferences file does: a size is held between a point
    // and the visible screen's, a place within reach of the sums, and a frame of which nothing
    // would show goes back to the default frame.
    const QRect screen = layout_visible_screen();
    auto side = [](double v, double most) { return v >= 1 ? std::min(v, std::max(most, 1.0)) : 1.0; };
    auto place = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -1e6, 1e6); };
    // A frame smaller than the window can be, or one of which less than a corner a person can take
    // hold of would show, goes back to the default frame too.
    const bool big_enough = frame_size_holds(this, location_[2], location_[3]);
    setLocation(place(location_[0]), place(location_[1]), side(location_[2], screen.width() / point_scale()),
                side(location_[3], screen.height() / point_scale()));
    const QRect frame = frame_to_screen(location_), seen = frame.intersected(screen);
    const int hold = 40;   // pixels of each side
    const bool shows = seen.width() >= std::min(frame.width(), hold) && seen.height() >= std::min(frame.height(), hold);
    if ((!shows || !big_enough) && default_location_[2] != -1) {
        std::copy(default_location_, default_location_ + 4, location_);
        defaultFrame_ = true;   // laid out as a frame never stored is
    }
}

void NXWindowController::placeFrameAgain()
{
    if (asked_[2] == -1) return;
    std::copy(asked_, asked_ + 4, location_);
    placeFrame();
}

void NXWindowController::showWindow(bool show)
{
    if (!show) {
        hide();
        return;
    }
    window_to_front(this);   // a minimized one too: without a taskbar nothing else brings it back
}

void NXWindowController::setLocation(double x, double y, double w, double h)
{
    location_[0] = x;
    location_[1] = y;
    location_[2] = w;
    location_[3] = h;
}

void NXWindowController::storeFrame()
{
    // Only a frame as the window manager shows it is the window's: before that it is the one
    // asked for, which the location holds already.
    if (applying_ || !window_frame_known(this)) return;
    const QRectF p = frame_from_screen(userGeometry().marginsAdded(frameMargins()));
    setLocation(p.x(), p.y(), p.width(), p.height());
}

void NXWindowController::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    storeFrame();
}

void NXWindowController::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    storeFrame();
}

void NXWindowController::erasePreferencesForWindowName(const char* name)
{
    if (!prefH) return;
    for (const char* k : {"x", "y", "width", "height", "visible"}) prefdel(prefH, name, k);
}
