// cocoa/graph/graphwin.h: the graph windows of nexum64. The engine keeps the instances and
// their cairo views (graphics/display_list); a window shows the instance's kept image, fits
// itself to the graph's aspect and saves, exports, prints, copies and drags the graph.
#pragma once

#include <vector>

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include "gui/graphview.h"

struct ginfo;
class QToolBar;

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
    bool saveGraphWithFilename(const std::string& path, int type);
    void printDocument(bool show);
    void copyGraph();

    static void resetUsingDefaults();
    // The application is shown again: the windows that asked to come forward while it was hidden
    // cascade from the first one's corner and come forward in turn.
    static void showHiddenGraphs();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void setupToolbar();
    QSize chrome() const;
    ginfo* gi_;
    NXGraphViewQt* view_;
    QToolBar* toolbar_;
    QWidget* palette_slot_;
    bool zoomed_ = false;
    bool closing_ = false;
};

// The graph's PDF (page_xsize x 72 by page_ysize x 72 points, times the magnifications when
// copying) and TIFF (the view's size times the magnifications): empty on a replay failure.
QByteArray graph_pdf_bytes(ginfo* gi, bool copying);
QByteArray graph_tiff_bytes(ginfo* gi);
// Copying: the graph on the clipboard as PDF and TIFF; false when it could not be rendered.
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
