// gui/shell/app/controller.h: the base of the controllers of the long-lived windows: the window's
// title names its preferences section, its frame and visibility are kept there, and the text
// windows' default fixed font. Frames are in points with the origin at the bottom left of the
// point screen (below); Qt's top-down pixels are met only at the window boundary.
#pragma once

#include <string>

#include <QFont>
#include <QRect>
#include <QWidget>

#include "gui/screen.h"

// A rectangle's y flipped between top-down and bottom-up screen coordinates (pixels).
QRectF flipRect(const QRectF& r);
// The controllers' frames are in points, bottom-up on the point screen: the visible screen in
// points with the 22-point band of a screen-wide menu bar above it. Shown, a frame is the
// window's whole frame (the window manager's title bar and borders included) in pixels.
double point_screen_height();
// A default frame given top-down by its left edge, its bottom edge, its width and its height.
QRectF default_frame(double x, double bottom, double w, double h);
// A stored frame (x, y, width, height) on the screen, and a frame on the screen stored.
QRect frame_to_screen(const double* location);
QRectF frame_from_screen(const QRect& frame);
// A window's frame kept in the user defaults under key (such as "NSWindow Frame GraphWindow"):
// the whole frame in points, bottom-up, then the screen's rectangle in points. The store writes
// the window's frame once the window manager has framed it; the read gives the stored frame on
// the screen, fitted to it, and false when none is stored or none of it lies on the screen.
void store_frame_default(const char* key, const QWidget* window);
bool stored_frame_default(const char* key, QRect* frame);

class NXWindowController : public QWidget {
public:
    explicit NXWindowController(const QString& title, QWidget* parent = nullptr);

    // Reads the preferences, then applies them (once the window's parts exist).
    void setupWindow();
    virtual void setupDefaults();
    virtual void readPreferences();
    virtual void savePreferences();
    virtual void applyWindowSettings();
    // The stored frame on the screen, at once (a hidden window keeps hidden).
    void placeFrame();
    // The frame last placed, again: a window shown before the window manager's frame was known
    // takes its whole frame there once it is.
    void placeFrameAgain();
    // The stored frame held to what a screen can show (placeFrame's first step).
    void fitStoredFrame();
    // A window whose content fixes its size (the toolbar) takes only the frame's place.
    virtual bool keepsContentSize() const { return false; }
    // No saved frame was read: the window stands where its defaults put it.
    bool atDefaultFrame() const { return defaultFrame_; }
    void showWindow(bool show);
    int visibility() const { return visibility_; }
    QWidget* view() const { return view_; }
    const std::string& winName() const { return win_name_; }
    // The stored frame: x, y (bottom-up), width, height, in points.
    const double* location() const { return location_; }
    void setLocation(double x, double y, double w, double h);

    static QString defaultFixedFontName() { return QStringLiteral("Monaco"); }
    static int defaultFontSize() { return 12; }
    static QFont defaultFixedFont();
    static QString defaultCFixedFontName();
    static void erasePreferencesForWindowName(const char* name);

    // Zooming (top-down screen rectangles, whole frames): the default frame less the band of
    // the main toolbar's window when that lies across the frame's top-left corner, so a zoomed
    // window ends below the toolbar. Windows of other classes ask the class answer too.
    static QRect standardFrameFor(const QRect& defaultFrame);
    virtual QRect windowWillUseStandardFrame(const QRect& defaultFrame) const { return standardFrameFor(defaultFrame); }
    // Toggles between the user's frame and the zoomed frame within the visible screen.
    void performZoom();
    bool zoomed() const { return zoomed_; }

    // The frame the window shows becomes its stored frame.
    void storeFrame();
    // The window's geometry as the user gave it, which its stored frame and zooming keep: a window
    // that grows on its own for a while (the Command window for its text) leaves that out.
    virtual QRect userGeometry() const { return geometry(); }

protected:
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // What the window system's frame adds around the window's geometry.
    QMargins frameMargins() const;

    QWidget* view_ = nullptr;
    bool hasPrefs_ = false;
    bool defaultFrame_ = true;
    double location_[4] = {0, 0, -1, -1};
    // The frame setupDefaults gave, where a saved frame that shows nothing on the screen goes.
    double default_location_[4] = {0, 0, -1, -1};
    double asked_[4] = {0, 0, -1, -1};
    int visibility_ = 0;
    std::string win_name_;
    bool applying_ = false;
    bool zoomed_ = false;
    QRect userFrame_;
};
