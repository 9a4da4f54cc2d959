// carbon/doedit/doedit.h: nexum-carbon's Do-file Editor: one window of kind 9 per document, its
// text in a plain-text view with the editor's own undo journal (each step with its action kind)
// and modification count, a toolbar of thirteen buttons, the line indicator and two scroll bars
// counting lines and columns.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include <QPlainTextEdit>
#include <QPrinter>
#include <QString>

#include "carbon/app/window_info.h"
#include "carbon/menus/filenames.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;

// Action kinds of the undo journal.
enum doedit_kind {
    uk_none = 0, uk_generic = 1, uk_typing = 2, uk_cut = 3, uk_paste = 4, uk_clear = 5, uk_drag = 6,
    uk_style = 7, uk_format = 8, uk_backspace = 9, uk_fwd_delete = 10, uk_case = 11, uk_resize = 12
};

struct doedit_document;

// The text view: keys, the wheel, drops and the context menu go to the editor's rules first.
class doedit_text : public QPlainTextEdit {
public:
    doedit_text(doedit_document* doc, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    doedit_document* doc_;
};

struct doedit_document {
    window_info wi;
    doedit_text* text = nullptr;
    QWidget* toolbar = nullptr;              // the group 'TOOL'
    QToolButton* buttons[13] = {};           // 1000-1012
    QPushButton* line = nullptr;             // the line indicator (200)
    QScrollBar* vbar = nullptr;              // 2000
    QScrollBar* hbar = nullptr;              // 2001
    int line_height = 12;
    int font_size = 9;
    double char_width = 7;
    carbon::file_alias file;                 // none for an untitled document
    bool toolbar_shown = true;
    int menu_item = 0;                       // index in the Do-file Windows submenu
    QAction* menu_action = nullptr;
    std::unique_ptr<QPrinter> printer;       // the window's page format and print settings
    // The undo journal: the kind of each step that can be undone or redone, in order.
    std::deque<int> undo_kinds, redo_kinds;
    int pending_kind = uk_generic;           // the kind the next new step records
    long modcount = 0;
    bool latin1 = false;                     // read as Latin-1 (not UTF-8): written back the same way
    std::string kept;                        // the kept text's file while it holds the only copy
    bool kept_file_changed = false;          // its file changed since the text was kept: Save asks first
    bool loading = false;
    bool closing = false;
};

// ---- window (doedit.cpp) -----------------------------------------------------------------------------
// The editor showing the path, brought forward; else a new one (path null or empty: untitled). Null
// on failure.
doedit_document* OpenDoFileEditor(const char* path);
// Text kept when a signal ended a run, as the document it was, marked changed: on its file (read
// for its encoding) unless there is no path or an open editor shows that file, else untitled
// (titled as it was kept when no open editor has that title). With changed (the file changed since
// the text was kept), Save asks before it writes over the file.
doedit_document* OpenKeptText(const std::string& path, const std::string& title, const QString& text,
                              const std::string& kept, bool changed = false);
// The kept text was saved or discarded: its kept file goes.
void doedit_kept_settled(doedit_document* doc);
doedit_document* GetEditorDocument(QWidget* window);
// Open editors, front-most first.
std::vector<doedit_document*> doedit_documents();
void AdjustTextLines(doedit_document* doc);
void ResetFont(doedit_document* doc);
void UpdateWindowSize(doedit_document* doc);
void reset_toolbar(doedit_document* doc);
void ResetDoFileWindow();
// Text and selection helpers on the view.
QString doedit_plain(const doedit_document* doc);
bool doedit_empty(const doedit_document* doc);
// The line number from 1 that the indicator shows for an offset (1 in an empty text).
int doedit_line_number(const doedit_document* doc, int offset);
void doedit_selection(const doedit_document* doc, int* s, int* e);
void doedit_select(doedit_document* doc, int s, int e);
// Replaces [s, e) by text as one undoable step of the kind, then selects [s, s + text length) or
// puts the caret after it.
void doedit_replace(doedit_document* doc, int s, int e, const QString& text, int kind, bool select);
void doedit_undo(doedit_document* doc, bool redo);
// The kind of the step that would be undone (or redone); 0 when none.
int doedit_step_kind(doedit_document* doc, bool redo);
void doedit_clear_undo(doedit_document* doc);
bool doedit_changed(const doedit_document* doc);
void doedit_reset_modcount(doedit_document* doc);
// The key handling of the editor; true when handled.
bool KeyDoFileEditor(doedit_document* doc, QKeyEvent* e);
// Forgets a document whose window is going (its Do-file Windows item, its place in the list).
void doedit_forget(doedit_document* doc);
// Whether the front end is modal (the Data Editor or the graph editor).
bool doedit_modal();

// ---- files and commands (files.cpp) -------------------------------------------------------------------
void OpenTextFile(doedit_document* doc, const char* path, bool insert);
void InsertTextFile(doedit_document* doc, bool insert);
void SetTextWindowTitle(doedit_document* doc, const std::string& path);
doedit_document* PathWindowExist(doedit_document* from, const std::string& path);
int SaveTextFile(doedit_document* doc, bool ask);
int WriteTextFile(const std::string& path, doedit_document* doc, int mode);
int MakeTmpFile(doedit_document* doc, int mode, std::string* path);
void DelTempFile();
void HandleTextToolsChoice(doedit_document* doc, const std::string& command);
void TextRevertToSaved(doedit_document* doc);
void PreviewDoFile(doedit_document* doc);
// defer: called from the window's close event, which must end before the window is disposed of.
int CloseDoFileEditor(doedit_document* doc, bool defer = false);
// The Open Recent Do-file menu from the preferences, and back at exit.
void doedit_recent_setup();
void doedit_recent_save();
// The document's file path, empty for an untitled document or a file that cannot be found.
std::string doedit_path(const doedit_document* doc);

// ---- find, replace, go to line (find.cpp) ------------------------------------------------------------
void TextFindDlg(doedit_document* doc, bool replace, bool shift);
bool TextFind(doedit_document* doc, bool shift);
int TextReplace(doedit_document* doc, bool shift, bool all);
void FindSelection(doedit_document* doc, bool shift);
void GoToLineNoDlg(doedit_document* doc);
void doedit_goto_line(doedit_document* doc, long n);

// ---- commands and text operations (commands.cpp) ------------------------------------------------------
void register_doedit_commands(doedit_document* doc);
void SelectLine(doedit_document* doc, bool cut);
void ShiftText(doedit_document* doc, bool left);
void ChangeCase(doedit_document* doc);
void MatchBracket(doedit_document* doc);
void BalanceBrackets(doedit_document* doc);
QMenu* doedit_text_menu(doedit_document* doc);
QMenu* doedit_toolbar_menu(doedit_document* doc);
void HandlePrintDoFileEditor(doedit_document* doc);
// The window's printer: its page format and settings, kept while the window lives.
QPrinter& doedit_printer(doedit_document* doc);
// Sets up the menus' editor items, the Open Recent Do-file menu and the print menus' entries, once.
void doedit_setup();
