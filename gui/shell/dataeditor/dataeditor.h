// gui/shell/dataeditor/dataeditor.h: the Data Editor window of nexum64: `edit` and `browse` run it as a
// modal window with its own event loop; the grid (NXEditView) draws gui/editgrid's state.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

#include "gui/editgrid.h"
#include "gui/shell/app/controller.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

class NXEditView;

// The scroll bars of the grid: the wheel over a horizontal one moves columns.
class NXEditScroller : public QScrollBar {
public:
    NXEditScroller(Qt::Orientation o, NXEditView* grid, QWidget* parent);

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    NXEditView* grid_;
};

// The cell editor: keys that move the cursor go to the grid first.
class NXEditTextView : public QLineEdit {
public:
    NXEditTextView(NXEditView* grid, QWidget* parent);
    NXEditView* editView() const { return grid_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    NXEditView* grid_;
};

class NXEditWindowController;

// The Edit menu's Cut, Copy, Paste and Select All on a text field of the Data Editor's window: the
// field's own; the cell editor's (grid given) copies the grid's selection when there is one and
// pastes through the grid (a block of cells, else into the field).
void register_field_actions(QLineEdit* field, NXEditView* grid);

class NXEditView : public QWidget {
public:
    NXEditView(NXEditWindowController* owner, QWidget* parent);
    ~NXEditView() override;

    int setProjEditable(bool editable, bool labels);
    edit_projection* pr() { return &grid_.pr; }
    edit_grid& grid() { return grid_; }
    void resetFont();
    void setChanged(bool changed);
    void post_edit(int flags);
    // The cursor cell moved or changed: the cell editor, the label, the buttons, the panel.
    void dsp_cursor();
    void loadec();
    void adjustScrollers();
    void reshow();
    // Keys the cell editor hands over; true when handled.
    bool editorKey(int key, Qt::KeyboardModifiers mods);
    void scrollWheelWithDelta(double dx, double dy);
    bool edit_selected() const { return grid_.selected != 0; }

    // The seven buttons and the Delete sheet.
    void preserve();
    void restore();
    void sort();
    void left();
    void right();
    void hide();
    void deleteAction();
    // Copy and paste.
    void copy();
    bool paste_wrk();
    void paste();
    // The properties panel and the value-label menus.
    // take_keys false: the panel shown beside the editor as it opens leaves the editor the keys.
    void showProperties(bool show, int v, bool take_keys = true);
    void populateProperties(int v);
    void applyProperties();
    void defineProperties();
    void labelNameSelected(int v, const QString& title);
    void labelValueSelected(const QString& title);
    void hideAllValueLabels();
    QMenu* contextMenu(QPoint at);
    void populateLabelValuesMenu(QMenu* m, int v);
    void populateLabelNamesMenu(QMenu* m, int v);
    QWidget* propertiesWindow() const { return props_; }

    // The driver's drag from cell to cell and double click (absolute rows and positions).
    void driverSelect(int r1, int c1, int r2, int c2);
    void driverDoubleClick(int r, int c);

    NXEditTextView* entry = nullptr;
    QLabel* label = nullptr;
    NXEditScroller* hScroll = nullptr;
    NXEditScroller* vScroll = nullptr;
    QPushButton* buttons[8] = {};

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    bool mapPoint(QPoint p, int* zone);
    void btnupdate();
    void afterMove();
    void hScrolled(int value);
    void vScrolled(int value);
    QColor cellColour(int v, const value_label_table* vl) const;
    void dumpGrid(std::vector<std::string>& lines);

    NXEditWindowController* owner_;
    edit_grid grid_;
    bool setUp_ = false;
    bool adjusting_ = false;
    QWidget* props_ = nullptr;
};

class NXEditWindowController : public NXWindowController {
public:
    NXEditWindowController(bool editable, bool labels, int* retcode);
    ~NXEditWindowController() override;

    void run();
    NXEditView* editView() const { return grid_; }
    void setupDefaults() override;
    void makeTextBigger();
    void makeTextSmaller();

    static NXEditWindowController* sharedInstance();
    // `edit` (1) and `browse` (0) with the option flags parsed: the window's run; nothing while
    // one is open.
    static int runEditor(int editable, int labels);
    // The open Data Editor forward; nothing when none is open.
    static void bringToFront();
    static void setupClassDefaults();
    static void resetUsingDefaults(bool flag);
    static QColor stringColor();
    static void setStringColor(const QColor& c);
    static QColor labelColor();
    static void setLabelColor(const QColor& c);
    static QFont fontInstance();
    static void setFontInstance(const QFont& f);
    static void readClassPreferences();
    static void saveClassPreferences();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    NXEditView* grid_ = nullptr;
    bool endRunLoop_ = false;
    bool editable_ = true;
};

// Each program's own Data Editor: `edit` (1) and `browse` (0) with the option flags parsed; the
// window's run.
int nxedit_u(int editable, int labels);
// Brings the open Data Editor forward (the Window menu's items while it runs); nothing when none
// is open.
void show_edit(int front);
