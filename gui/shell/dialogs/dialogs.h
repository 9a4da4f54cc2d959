// gui/shell/dialogs/dialogs.h: nexum64's built-in modal dialogs: the value-label editor and the notes
// dialog (cocoa/dialogs). Each changes the engine's tables directly and records what it did in the Results window.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QComboBox;
class QLineEdit;
class NXTextViewField;
class QPushButton;
class QTableWidget;
class QTreeWidget;

// The value-label editor (the dialog word labeldefine_dlg); the argument is not used. 0.
int labeldefine_dlg(const char* unused);

// One row of the value-label editor: a label (index -1) or one of its pairs.
struct NXLabelObject {
    std::string labname;
    int index = -1;
};

class NXDialogLabelDialog : public QDialog {
public:
    NXDialogLabelDialog();
    static void runPanel();
    void reloadData();

private:
    void selectionChanged();
    void addAction();
    void defineMenuAction();
    void dropAction();
    void dropAllAction();
    // Ends the sheet up on the window (Done, Cancel); false when none is.
    bool doneAction();
    // Ends the modal run and closes the window.
    void closeAction();
    void textEdited(int row, const QString& text);
    // The add sheet for a label; false when it was ended without a pair added.
    void runAddSheet(const std::string& labname);
    const NXLabelObject* selectedRow() const;
    void spoutCommand(const std::string& text);

    QTreeWidget* view_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QComboBox* action_ = nullptr;
    std::vector<NXLabelObject> rows_;
    bool filling_ = false;
};

class NXNotesDialog : public QDialog {
public:
    explicit NXNotesDialog(int vidx);
    static void runPanelWithIndex(int vidx);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void reload();
    void selectionChanged();
    void addAction();
    void dropAction();
    void closeAction();
    void textDidEndEditing();

    QTableWidget* view_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    NXTextViewField* edit_ = nullptr;
    int vidx_ = 0;
    bool adding_ = false;
    bool begun_ = false;   // typed into since the note was shown
    std::string owner_;
};

// A question sheet on a window: the index of the button pressed (the last one is Escape's).
int nx_ask_sheet(QWidget* parent, const QString& message, const QString& informative, const QStringList& buttons,
                 bool critical = true);
