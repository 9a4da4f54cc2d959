// gui/shell/textwin/viewer.h: the Viewer window controller of nexum64: toolbar (Back, Forward,
// Refresh, Print, Find, keyword and search fields), find bar, the settings all Viewers share
// (font, transparency, centring the next window), and the front end's side of gui/viewer.h.
#pragma once

#include <QLineEdit>

#include "gui/shell/textwin/textwin.h"

class QCheckBox;
class QMenu;
class QPushButton;
class QToolButton;

// The keyword and search fields pass the print and text-size commands to their window.
class NXViewerTextField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
};
class NXViewerSearchField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
};

class NXViewerWindowController : public NXWinInfoWindowController {
public:
    explicit NXViewerWindowController(wininfodf* wi);
    ~NXViewerWindowController() override;

    static QFont fontInstance();
    static void setFontInstance(const QFont& f);
    static void setFontInstanceOnly(const QFont& f);
    static float transparency();
    static void setTransparency(float t);
    static void resetUsingDefaults(bool defaults);
    // The open Viewers placed as new ones are, front first: it centred clear of the Command
    // window, each next one a step down and right of the one before, ended above it.
    static void placeOpenViewers();
    static void readClassPreferences();
    // The class settings read from the preferences, once, before the first Viewer needs them.
    static void initializeClass();
    static void saveClassPreferences();
    static void setupClassDefaults();
    // The search field's menu (tags 5-7, the checked one is gSearchType).
    static QMenu* searchMenu();

    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    void applyWindowSettings() override;
    QFont classFont() const override { return fontInstance(); }
    void setClassFont(const QFont& f) override { setFontInstanceOnly(f); }

    // Forgets the record (the window is being taken down).
    void detach();
    void animateProgress(bool on);
    void showFindPanelAction();
    void findAction(int tag);
    void matchCaseAction();
    void highlightAction();
    QWidget* findbar() const { return findbar_; }
    QLineEdit* findField() const { return findField_; }

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setupToolbar();
    void setupPageButtons();
    void controlTextDidChange();
    void place();
    void placeCentred();
    void placeAfter(const QWidget* front);

    NXViewerTextField* keyedithwnd_ = nullptr;
    NXViewerSearchField* searchField_ = nullptr;
    QWidget* findbar_ = nullptr;
    QLineEdit* findField_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QCheckBox* highlightButton_ = nullptr;
    QCheckBox* matchCaseButton_ = nullptr;
    int laidCols_ = 0;             // the width the page was rendered for
    bool refreshQueued_ = false;
};

// A stored transparency percentage as the Viewer reads it (at least 0.1).
float viewer_transparency_of(int percent);
// Installs the Viewer's front-end side and the application's Viewer actions (once).
void setup_viewer_frontend();
// The Viewer actions and menus and this Viewer's side of the front end, which each program's
// setup_viewer_frontend starts with.
void shell_setup_viewer();
