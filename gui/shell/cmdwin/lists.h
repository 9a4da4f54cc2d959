// gui/shell/cmdwin/lists.h: the Review and Variables windows: the commands run so far, with their
// return codes, and the variables in memory; their controllers keep the windows' keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QVariantMap>

#include "gui/shell/app/controller.h"

class QKeyEvent;
class QMenu;
class QMouseEvent;

// What the Review and Variables windows share.
// Whole-row, several-row, read-only selection in a plain table one text line per row.
void set_list_rows(QTableView* v);
// The rows of a table's selection in ascending order.
std::vector<int> selected_rows(const QAbstractItemView* view);
// A Command-click into a list window brings the window forward.
void raise_on_command_click(QWidget* view, const QMouseEvent* e);
// A key in a list window whose keyboard setting is on (`on`): the moves stay in the list (move),
// Return and Enter submit the selection and Space types it (act(submit) true: acted); any other
// key, or the setting off, goes to the Command window (other).
enum class list_key { move, acted, other };
list_key list_window_key(const QKeyEvent* e, bool on, const std::function<bool(bool submit)>& act);

// A table whose rows are maps from column identifier to value.
class NXListModel : public QAbstractTableModel {
public:
    explicit NXListModel(QStringList columns, QObject* parent = nullptr);
    int rowCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(items_.size()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(columns_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void sort(int column, Qt::SortOrder order) override;
    std::vector<QVariantMap>& items() { return items_; }
    const QStringList& columns() const { return columns_; }
    void reload();
    void setItems(std::vector<QVariantMap> items);
    void append(const QVariantMap& row);
    void removeRange(int first, int n);
    // The sort in force: the column (-1: the rows' own order) and its direction.
    int sortColumn() const { return sort_col_; }
    Qt::SortOrder sortOrder() const { return sort_order_; }
    // The colour of a row's text (invalid: the default).
    std::function<QColor(const QVariantMap& row)> rowColor;

private:
    QStringList columns_;
    std::vector<QVariantMap> items_;
    int sort_col_ = -1;
    Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};

class NXListView : public QTableView {
public:
    NXListView(const QStringList& columns, QWidget* parent = nullptr);
    NXListModel* listModel() const { return model_; }
    int count() const { return model_->rowCount(); }
    QVariant selectedRowItemforColumnIdentifier(const QString& key) const;
    void setItems(std::vector<QVariantMap> items);
    virtual void addRow(const QVariantMap& row);
    void removeRow(int row);
    void removeRowsInRange(int first, int n);
    int columnOf(const QString& identifier) const { return model_->columns().indexOf(identifier); }
    // Selected rows in ascending order.
    std::vector<int> selectedRows() const;

protected:
    NXListModel* model_;
};

class NXReviewView : public NXListView {
public:
    explicit NXReviewView(QWidget* parent = nullptr);
    ~NXReviewView() override;
    static NXReviewView* sharedInstance();
    void initialize();
    void appendRowWithCString(const char* text, bool expectRC);
    void recordRCValue(int code);
    void setMaxEntries(int n);
    void addRow(const QVariantMap& row) override;
    void scrollEnd();
    // The width of the column "index": at least at_least, and room for its title in the header.
    int indexWidth(int at_least) const;
    static bool isComment(const QString& text);
    QString getStringsFromSet(const std::vector<int>& rows, bool addLastEOL) const;
    bool typeSelectionThenReleaseFocus(bool bringForward, bool enter);
    void copy();
    void cut();
    void deleteRows();
    void clearAll();
    void doSelected();
    void sendToDofileEditor();
    void saveReview(bool all);
    QMenu* contextMenu();
    bool validate(const std::string& action) const;
    long long index() const { return index_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void startDrag(Qt::DropActions actions) override;

private:
    void clicked(bool twice);
    long long index_ = 0;
    QString command_;
    bool expectRC_ = false;
    bool dragAndDrop_ = false;
};

// The variables in memory, read from the engine's tables row by visible row.
class NXVariablesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& = QModelIndex()) const override;
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 4; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void reload();
};

class NXVariablesView : public QTableView {
public:
    explicit NXVariablesView(QWidget* parent = nullptr);
    ~NXVariablesView() override;
    static NXVariablesView* sharedInstance();
    static int numberOfVariables();
    static int convert_esvn(int row);
    static QString varnameFromIndex(int index, bool adjusted);
    QString getStringsFromSet(const std::vector<int>& rows) const;
    std::vector<int> selectedRows() const;
    bool typeSelectionThenReleaseFocus(bool bringForward, bool submit);
    void rename();
    void editVariableLabel();
    void format();
    void drop();
    void defineNotes();
    void defineNotesForData();
    QMenu* contextMenu();
    bool validate(const std::string& action) const;
    // An action of the context menu, when it is enabled.
    void perform(const std::string& action);
    NXVariablesModel* variablesModel() const { return model_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void clicked(bool twice);
    NXVariablesModel* model_;
};

class NXReviewWindowController : public NXWindowController {
public:
    NXReviewWindowController();
    ~NXReviewWindowController() override;
    static NXReviewWindowController* sharedInstance();
    static void resetUsingDefaults(bool defaults);
    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    void setupColumnWidths();
    NXReviewView* reviewView() const { return view; }

private:
    NXReviewView* view;
};

class NXVariablesWindowController : public NXWindowController {
public:
    NXVariablesWindowController();
    ~NXVariablesWindowController() override;
    static NXVariablesWindowController* sharedInstance();
    static void resetUsingDefaults(bool defaults);
    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    void setupColumnWidths();
    NXVariablesView* variablesView() const { return view; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    NXVariablesView* view;
};

// Makes the Review and Variables windows (once) and shows those whose visibility is 1.
void setupListWindows();
// Saves both windows' keys (at exit).
void saveListWindowPreferences();
// Reloads of the Variables table so far (each refresh that was not skipped).
int variables_reload_count();

// The label column's position of the other front end: nothing here.
// The Variables window shows the dataset's variables again (always when force is 1), which
// nexum64's repaint_variable answers with.
void shell_repaint_variables(int force);
void vwin_load_vlblpos(const char* window);
void vwin_save_vlblpos(const char* window);

// The notes dialog of the dataset (0) or of variable n; its answer.
int notes_dlg_wrk(int owner);
// A new untitled Do-file Editor document's text, or null while there is no Do-file Editor.
class QPlainTextEdit;
QPlainTextEdit* createNewDocumentWithPath(const char* path);
