// gui/shell/graph/graphwin.h: the graph windows of nexum64 (cocoa/graph), whose names the shared
// menus call; nexum-carbon answers them with none (carbon/graph/borrowed.cpp). The engine keeps
// the instances and their cairo views (graphics/display_list); a window shows the instance's kept
// image, fits itself to the graph's aspect and saves, exports, prints, copies and drags the graph.
#pragma once

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QMenu>
#include <QWidget>

#include "gui/graphview.h"

struct ginfo;
class QAction;
class QMenu;
class QToolBar;
class NXGraphBrowser;
class NXGraphTBTToolbar;

class NXGraphWindowController;

// The view: paints the instance's image as it is (no replay on expose); a new size replays the
// display list once into an image of that size.
class NXGraphViewQt : public NXGraphView {
public:
    NXGraphViewQt(NXGraphWindowController* owner, ginfo* gi);
    ginfo* gi() const { return gi_; }
    void detach() { gi_ = nullptr; }
    // The engine asked to show the drawing so far (a graph not yet drawn shows nothing before).
    void showPartial() { partial_ = true; }
    bool showsPartial() const { return partial_; }
    int replays() const { return replays_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void copyImage(unsigned char* data, int w, int h, int stride);
    NXGraphWindowController* owner_;
    ginfo* gi_;
    int replays_ = 0;
    QPoint press_;
    bool pressed_ = false, dragging_ = false;
    bool partial_ = false;
};

class NXGraphWindowController : public QWidget {
public:
    explicit NXGraphWindowController(ginfo* gi);
    ginfo* gi() const { return gi_; }
    NXGraphViewQt* graphView() const { return view_; }
    QToolBar* toolbar() const { return toolbar_; }
    // Beside the view: holds the editor's tool palette while the editor runs.
    QWidget* paletteSlot() const { return palette_slot_; }

    // Fits the content to the graph's aspect keeping its diagonal; brings forward with focus.
    void sizeGraphWindowAndDisplay(bool focus);
    // A proposed frame size made to keep the graph's aspect.
    QSize getConstrainedWindowSize(QSize proposed) const;
    void focusWindow();
    // The engine closed the instance: the window goes without touching it again.
    void destroyGraphWindow(bool engine_closed);
    bool zoomed() const { return zoomed_; }
    void zoom();

    // Saving from the window: the panel (save_as, the format pop-up), then the chosen entry.
    void saveGraphAs(bool save_as, bool filter, bool close);
    // The same without closing: whether it was saved.
    bool saveGraph(bool save_as, bool filter);
    bool saveGraphWithFilename(const std::string& path, int type);
    void printDocument(bool show);
    void copyGraph();

    // ---- the graph editor's controls (editorwin.cpp)
    // Starts or stops the editor with its window changes; true when it did so at once (a save
    // prompt answered otherwise defers or cancels a stop).
    bool setupGraphEditor(bool on);
    void toggleGraphEditor() { setupGraphEditor(!editorOn()); }
    bool editorOn() const;
    NXGraphTBTToolbar* tbtToolbar() const { return tbt_; }
    NXGraphBrowser* browser() const { return browser_; }
    QWidget* drawer() const { return drawer_; }
    bool drawerOpen() const;
    // from_button false: as a click on the browser's toolbar button.
    void toggleObjectBrowser(bool from_button);
    // The right-click menu the graph object fills: made at a right click in view, filled, shown.
    void createContextualMenu(QWidget* view, QPoint global);
    void addContextualMenuItem(int index, const QString& label, const QString& action, const QString& astr);
    void showContextualMenu();
    void clearContextualMenu();
    bool contextualMenuCreating() const { return contextualMenuCreating_; }
    void setContextualMenuCreating(bool on) { contextualMenuCreating_ = on; }
    QMenu* contextualMenu() const;
    // Undo or Redo: the title ("Undo", then the text) and whether it may be chosen.
    void setUndoRedo(bool undo, bool enabled, const char* text);
    // Whether an action of the window may be chosen now, and its title (menu) or tip (toolbar).
    bool validateItem(const std::string& action, int tag, QString* title) const;
    // Why the action's dialog, named by the graph's own members (its "_dialog", its plot
    // region's "dialog"), cannot open (gedi_dialog_unavailable); empty when it can or the action
    // opens no such dialog.
    std::string dialogUnavailable(const std::string& action) const;
    void validateToolbar();
    QAction* toolbarItem(const char* id) const;

    // ---- recordings (recordings.cpp)
    void recordAction(bool pressed);
    void pauseAction(bool pressed);
    void endRecording();
    void syncRecordToolbarItem();
    // A recording with steps asks to be saved: true when the question was shown.
    bool displaySaveRecording();
    void playRecording(const QString& path);
    void browseRecordings();
    static QString currentRecording();
    static void setCurrentRecording(const QString& path);
    static void populatePlayMenu();
    static QMenu* playMenu();
    // The graph's edits were not saved: asks; true when the question was shown.
    bool displaySaveGraph();

    static void resetUsingDefaults();
    // The application is shown again: the windows that asked to come forward while it was hidden
    // cascade from the first one's corner and come forward in turn.
    static void showHiddenGraphs();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    // The window that holds the frame's name keeps its frame in the user defaults.
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void setupToolbar();
    void registerEditorActions();
    void stopEditorNow();
    void createToolbars(bool on);
    void createDrawer(bool on);
    // To a frame size, the top edge kept and the left one at `left` (INT_MIN: where it is), moved
    // in as far as the screen needs.
    void resizeKeepingTop(QSize frame, int left = INT_MIN);
    QSize chrome() const;
    // The whole frame moved clear of the windows that stand above graph windows (the Command
    // window, the toolbar), or shrunk to the graph's shape (height over width r) into the gap that
    // holds two thirds of it; the frame itself when it meets none of them. With title_bars, the
    // title bars of other windows it would hide are kept clear of too.
    QRect clearFrame(const QRect& frame, const QRect& vis, double r, bool title_bars = true);
    ginfo* gi_;
    NXGraphViewQt* view_;
    QToolBar* toolbar_;
    QWidget* palette_slot_;
    bool zoomed_ = false;
    bool closing_ = false;
    // The frame asked for at its default place before the window manager framed the window;
    // sized while it is set, the window moves clear of the windows above.
    QRect asked_;
    // The editor's.
    NXGraphTBTToolbar* tbt_ = nullptr;
    QWidget* drawer_ = nullptr;
    NXGraphBrowser* browser_ = nullptr;
    QPointer<QMenu> contextualMenu_;
    bool contextualMenuCreating_ = false;
    bool contextualMenuShown_ = false;
    QSize oldSize_;
    int oldLeft_ = 0;
    int oldsstate_ = 0;
    bool modalEntered_ = false;
    bool starting_ = false;
    bool closeAfterEdit_ = false;
    bool inCloseEvent_ = false;
    std::map<std::string, std::function<void(int)>> own_;   // the window's actions by name
};

// Edit > Undo and Redo, the Graph and Object menus and the Play menu (once, with the first graph
// window: nexum-carbon, which shares the application's menus, has graph windows of its own).
void build_graph_menus();

// The graph's PDF (page_xsize x 72 by page_ysize x 72 points, times the magnifications when
// copying) and a picture of code 31 TIFF or 30 PNG (the view's size times the picture-export
// scheme's magnifications): empty on a replay failure.
QByteArray graph_pdf_bytes(ginfo* gi, bool copying);
QByteArray graph_tiff_bytes(ginfo* gi);
QByteArray graph_bitmap_bytes(ginfo* gi, int code);
// Copying: the graph on the clipboard as PDF, TIFF and PNG; false when it could not be rendered.
bool gi_to_clipboard(ginfo* gi);
// The controller of an instance, or null.
NXGraphWindowController* graph_controller(ginfo* gi);
// The graph windows' entries in Window > Graph (added or retitled, removed) and their titles in
// menu order.
void gi_addmenu(ginfo* gi, const QString& title);
void gi_delmenu(ginfo* gi);
QStringList graph_window_menu_titles();
// The open graph windows, the front one first.
const std::vector<NXGraphWindowController*>& graph_window_list();
// The windows waiting for the application to be shown again, in the order they asked.
const std::vector<NXGraphWindowController*>& hidden_graph_window_list();
