// gui/shell/doedit/doedit.h: the Do-file Editor: one document per window (NXDoEditDocument) whose
// text is an NXDoEditView with a line placard beside its horizontal scroller. Documents are
// read and written whole, run through `do` and `run` from an execution file, previewed in a
// Viewer, and share one font and the tab, indentation and autosave settings of gPrefs.
#pragma once

#include <string>

#include <QByteArray>
#include <QFont>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QToolBar;
class NXToolbarItem;

// ---- text rules the view uses, on plain strings (positions are QString indices) ---------------
namespace doedit_text {
// The tab width a setting means: 1 to 80 as it is, anything else 4.
int tab_width(int setting);
// The partner of a bracket, or a blank for any other character.
QChar matching_brace(QChar c);
// The partner of the bracket at p: the block from bracket to partner, both included, in
// [*start, *end]; false when the search runs off the text. Every bracket counts.
bool brace_match(const QString& text, int p, int* start, int* end);
// The smallest block whose opening bracket lies before s and whose closing bracket lies at or
// after s + n; false when there is none.
bool balance(const QString& text, int s, int n, int* start, int* end);
// How many characters Shift Left removes from the start of a line.
int shift_left_count(const QString& line, int tab_setting);
// Decoded as UTF-8 when the bytes are valid UTF-8, else through the engine's character set
// (latin1 1: Latin-1, 0: Mac Roman); *utf8 tells which.
QString decode(const QByteArray& bytes, int latin1, bool* utf8);
// The text in the encoding it was read with; a character the character set lacks becomes '?'.
QByteArray encode(const QString& text, bool utf8, int latin1);
// The text with its line ends made line feeds; *eol is the file's own ("\r\n" when it has any,
// else "\r" when it has only those, else "\n"), which a save writes back.
QString split_line_ends(const QString& text, QString* eol);
QString join_line_ends(const QString& text, const QString& eol);
}  // namespace doedit_text

// A scroll area's placard: a control at the left end of its horizontal scroller.
class NXPlacardScrollView {
public:
    explicit NXPlacardScrollView(QAbstractScrollArea* area) : area_(area) {}
    void setPlacard(QWidget* placard);
    QWidget* placard() const { return placard_; }

private:
    QAbstractScrollArea* area_;
    QPointer<QWidget> placard_;
};

class NXDoEditView : public QPlainTextEdit {
public:
    explicit NXDoEditView(QWidget* parent = nullptr);

    void resetFont(const QFont& font);
    void resetTabWidth();
    float charWidth() const { return charWidth_; }
    float lineHeight() const { return lineHeight_; }
    int numCols() const;
    int numRows() const;
    // 0-based line of the selection's start (through the block index, not a count from the start).
    int currentSelectedLine() const;
    QLabel* placardLabel() const { return placard_; }
    // The selection widened to whole lines, line ends included.
    void selectLine();
    void selectLineAction();
    void deleteLineAction();
    void shiftLeftAction();
    void shiftRightAction();
    void balanceAction();
    void matchBraceAction();
    void makeTextBiggerAction();
    void makeTextSmallerAction();
    // The new line starts with the blanks and tabs that began the line above (teAutoIndent).
    void insertNewline();
    // The find panel's action by tag: 1 show, 2 next, 3 previous, 7 use the selection.
    void performFindPanelAction(int tag);
    QMenu* menuForEvent(QPoint at);
    bool validate(const std::string& action, int tag) const;
    QString pageHeader() const;
    QString pageFooter(int page) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void setup();
    void updatePlacard();
    // The text index of the character under a point of the viewport, or -1 past the end.
    int characterAt(QPoint viewport_point) const;
    float charWidth_ = 7;
    float lineHeight_ = 14;
    QLabel* placard_ = nullptr;
    NXPlacardScrollView scroll_{this};
};

class NXDoEditDocument : public QMainWindow {
public:
    // ---- the class's operations ----
    static QString preferenceName() { return QStringLiteral("DoEditDocument"); }
    static const QStringList& doFileTypes();
    static const QStringList& writableTypes() { return doFileTypes(); }
    static bool isNativeType(const QString& extension);
    // Opens the file in the editor when its extension (lower-cased) is one of the editor's.
    static bool openAndShowDocumentWithFilename(const QString& path);
    // A file (an empty document bound to it when it does not exist), or a new untitled document.
    static NXDoEditDocument* createNewDocumentWithPath(const QString& path);
    // Text kept when a signal ended a run, as the document it was, marked changed: on its file
    // (read for its encoding and line ends) unless no path or an open document shows that file,
    // else untitled. The kept file goes once the text is saved or the user discards it. With
    // changed (the file changed since the text was kept), Save asks before it writes over it.
    static NXDoEditDocument* openKeptText(const QString& path, const QString& text, const std::string& kept,
                                          bool changed = false);
    // Whether the document is bound to a file (not untitled).
    bool hasFile() const { return !path_.isEmpty(); }
    static QFont fontInstance();
    static void setFontInstance(const QFont& font);
    static void setupDefaults();
    static void readPreferences();
    static void savePreferences();
    static void resetUsingDefaults(bool defaults);
    // Open documents, the front-most first.
    static const std::vector<NXDoEditDocument*>& documents();
    static NXDoEditDocument* currentDocument();
    // Asks about each edited document as its close does; false when one was cancelled.
    static bool reviewUnsavedDocuments();

    // ---- a document ----
    NXDoEditView* textView() const { return text_; }
    QString fileName() const { return path_; }
    QString displayName() const;
    bool isDocumentEdited() const;
    // Save (Save As for an untitled document); false when cancelled or failed.
    bool saveDocument();
    bool saveDocumentAs();
    // 0 Do, 1 Run, 2 Do to Bottom.
    void doOrRun(int tag);
    void preview();
    void goToLine(long n);
    void goToLineButtonAction();
    void insertDocument();
    void openDocument();
    void printDocument();
    // A resize by the user: snapped to whole cells, shown in the overlay.
    void userResize(int width, int height);
    void appendNewLineIfNecessary();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    NXDoEditDocument();
    ~NXDoEditDocument() override;
    bool readFile(const QString& path, int* error);
    bool writeFile(const QString& path);
    // The path to execute for the range [from, to) of the text, or empty (after an alert).
    QString makeTempFile(int from, int to);
    void setupToolbar();
    void registerActions();
    void validateToolbar();
    void retitle();
    QString windowMenuTitle() const;
    void storeFrame();
    void snapSize(int width, int height);
    bool validateAction(const std::string& action, int tag, QString* title) const;
    // The document in front of the others for the driver, the Window menu and the chain.
    void becameFront();
    // Leaves the list of documents, the Window menu and the driver, and goes.
    void forget();
    void showInFront();

    NXDoEditView* text_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    std::vector<NXToolbarItem*> items_;
    QString path_;
    QString untitled_;
    bool utf8_ = true;
    QString eol_ = QStringLiteral("\n");
    int latin1_ = 0;
    bool closing_ = false;
    bool userResizing_ = false;
    bool snapPending_ = false;   // shown, its first snap waiting for the manager's frame
    std::string keptFile_;   // the kept text's file while it holds the only copy
    bool fileChanged_ = false;   // its file changed since the text was kept: Save asks first
    void keptTextSettled();
};

// Registers the editor's menu actions and adds its Open Recent to the File menu, once.
void build_doedit_menus();
// The find window's action on a view by tag: 1 show, 2 next, 3 previous, 7 use the selection.
void doedit_find_panel(NXDoEditView* view, int tag);
// Removes the execution file (at exit).
void doedit_remove_exec_file();
