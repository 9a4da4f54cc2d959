// gui/shell/app/toolbar.h: the main toolbar: twelve buttons, the status line (the working folder or
// the engine's status text), the progress indicator in its place, and the disclosure button that
// shows or hides the status row. Its window is titled "Toolbar", which names its section.
#pragma once

#include <functional>

#include <QAction>
#include <QPixmap>
#include <string>

#include "gui/shell/app/controller.h"

class NXMenuButton;
class QLabel;
class QProgressBar;
class QToolButton;

class NXMainToolbarController : public NXWindowController {
public:
    NXMainToolbarController();
    static NXMainToolbarController* sharedInstance();   // made on first use
    static NXMainToolbarController* existing();         // null until made

    void setupDefaults() override;
    // Its buttons and status row fix its size; a frame gives only its place.
    bool keepsContentSize() const override { return true; }
    void readPreferences() override;
    void savePreferences() override;

    void drawStatusWithCString(const char* text);
    const std::string& curstat() const { return curstat_; }
    void showProgress(bool indeterminate);
    void hideProgress();
    void setProgressValue(int value);
    // The icon NAME24.png (NAME16.png for size mode 2) along the ado path on button tag; null,
    // image unchanged, when no file is found.
    QToolButton* viewWithTag(int tag, const char* iconName, int sizeMode);
    QToolButton* button(int tag) const { return tag >= 1 && tag <= 12 ? buttons_[tag - 1] : nullptr; }
    QLabel* pathField() const { return path_; }
    QProgressBar* progressIndicator() const { return progress_; }
    QToolButton* disclosure() const { return disclosure_; }

    static void adjustSize();
    static void viewWithTag(int tag, bool enabled);
    static bool isVisibleNow();
    static void resetUsingDefaults(bool defaults);

private:
    QToolButton* buttons_[12] = {};
    QLabel* path_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QToolButton* disclosure_ = nullptr;
    std::string curstat_;
};

// An item of the graph and Do-file Editor windows' toolbars: labelled with its identifier, its
// icon NAME24.png (NAME16.png for size mode 2) along the ado path when there is one. validate()
// enables it as its target's rule says (no rule: enabled).
class NXToolbarItem : public QAction {
public:
    NXToolbarItem(const QString& identifier, const char* iconName, int sizeMode, const QString& tooltip,
                  QObject* parent = nullptr);
    void setValidator(std::function<bool(NXToolbarItem*)> rule) { rule_ = std::move(rule); }
    void validate() { setEnabled(!rule_ || rule_(this)); }

private:
    std::function<bool(NXToolbarItem*)> rule_;
};

// Icons the toolbar, shows it when its preference says so, and the current folder.
void setupMainToolbar();
void enable_toolbar_button(int tag, int enabled);
// The image NAME.pngb or NAME.png along the ado path (null pixmap when neither exists).
QPixmap getImageFromName(const char* name);
