// cocoa/dialogs/notes.cpp: the notes dialog. It reads every row from the owner's characteristics
// when shown and changes them through the notes writer of gui/notes.h.
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/cocoa/textviewfield.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/notes.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/dialogs/dialogs.h"

int notes_dlg_wrk(int owner)
{
    NXNotesDialog::runPanelWithIndex(owner);
    return 0;
}

void NXNotesDialog::runPanelWithIndex(int vidx)
{
    NXNotesDialog d(vidx);
    driver_name_window("notes", &d);
    driver_shown("window", d.windowTitle(), QString(), {});
    d.exec();
    NXCommandView::setFocus();
}

NXNotesDialog::NXNotesDialog(int vidx) : vidx_(vidx), owner_(notes_owner(vidx))
{
    setObjectName(QStringLiteral("notes"));
    setWindowTitle(vidx > 0 ? QStringLiteral("Define notes for variable '%1'").arg(QString::fromUtf8(owner_.c_str()))
                            : QStringLiteral("Define notes for Data"));
    auto* lay = new QVBoxLayout(this);
    view_ = new QTableWidget(this);
    view_->setObjectName(QStringLiteral("table"));
    view_->setColumnCount(2);
    view_->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Notes")});
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->verticalHeader()->hide();
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(view_, 1);
    edit_ = new NXTextViewField(this);
    edit_->setObjectName(QStringLiteral("edit"));
    edit_->setEditable(false);
    edit_->setFixedHeight(edit_->fontMetrics().height() * 2 + 8);
    edit_->installEventFilter(this);
    QObject::connect(edit_, &QPlainTextEdit::textChanged, this, [this] { begun_ = true; });
    lay->addWidget(edit_);
    auto* row = new QHBoxLayout();
    add_ = new QPushButton(QStringLiteral("+"), this);
    add_->setObjectName(QStringLiteral("add"));
    remove_ = new QPushButton(QStringLiteral("-"), this);
    remove_->setObjectName(QStringLiteral("remove"));
    remove_->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    row->addWidget(add_);
    row->addWidget(remove_);
    row->addStretch(1);
    row->addWidget(close);
    lay->addLayout(row);
    // Return belongs to the text being typed, never to a button of the window.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, this, [this] { closeAction(); });
    QObject::connect(add_, &QPushButton::clicked, this, [this] { addAction(); });
    QObject::connect(remove_, &QPushButton::clicked, this, [this] { dropAction(); });
    // The window's actions: add while no note is being added, remove with a row selected.
    register_action(this, "addAction:", {[this](int) { addAction(); }, [this](int, QString*) { return !adding_; }});
    register_action(this, "dropAction:",
                    {[this](int) { dropAction(); }, [this](int, QString*) { return !adding_ && !view_->selectedItems().isEmpty(); }});
    register_action(this, "closeAction:", {[this](int) { closeAction(); }, nullptr});
    QObject::connect(view_, &QTableWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    reload();
    resize(480, 320);
}

void NXNotesDialog::reload()
{
    QSignalBlocker block(view_);
    int n = notes_count(owner_.c_str());
    int rows = n + (adding_ ? 1 : 0);
    view_->clearContents();
    view_->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        std::string text = r < n ? note_text(owner_.c_str(), r + 1) : std::string();
        bool numbered = adding_ || !text.empty();
        view_->setItem(r, 0, new QTableWidgetItem(numbered ? QString::number(r + 1) : QString()));
        view_->setItem(r, 1, new QTableWidgetItem(QString::fromUtf8(text.c_str())));
    }
}

void NXNotesDialog::selectionChanged()
{
    QList<QTableWidgetItem*> s = view_->selectedItems();
    int r = s.isEmpty() ? -1 : s[0]->row();
    QSignalBlocker block(edit_);
    edit_->setPlainText(r >= 0 && view_->item(r, 1) ? view_->item(r, 1)->text() : QString());
    begun_ = false;
    if (r >= 0) view_->scrollToItem(view_->item(r, 0));
    edit_->setEditable(r >= 0);
    if (!adding_) remove_->setEnabled(r >= 0);
}

// Typing ends when the note's view loses the focus or Return is pressed in it.
bool NXNotesDialog::eventFilter(QObject* o, QEvent* e)
{
    if (o == edit_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            textDidEndEditing();
            return true;
        }
    }
    if (o == edit_ && e->type() == QEvent::FocusOut && begun_) textDidEndEditing();
    return QDialog::eventFilter(o, e);
}

void NXNotesDialog::addAction()
{
    adding_ = true;
    add_->setEnabled(false);
    remove_->setEnabled(false);
    reload();
    int r = notes_count(owner_.c_str());
    view_->selectRow(r);
    selectionChanged();
    edit_->setFocus();
}

void NXNotesDialog::textDidEndEditing()
{
    begun_ = false;
    QList<QTableWidgetItem*> s = view_->selectedItems();
    int r = s.isEmpty() ? -1 : s[0]->row();
    std::string typed = edit_->toPlainText().toUtf8().toStdString();
    if (adding_) {
        adding_ = false;
        add_->setEnabled(true);
        remove_->setEnabled(true);
        if (!typed.empty()) {
            std::string text = notes_stamp(typed);
            {
                QSignalBlocker quiet(edit_);
                edit_->setPlainText(QString::fromUtf8(text.c_str()));
            }
            notes_output_cmd(owner_.c_str(), note_add, 0, text.c_str());
        }
        reload();
        view_->setFocus();
        return;
    }
    if (r < 0 || typed.empty()) return;
    std::string text = notes_stamp(typed);
    {
        QSignalBlocker quiet(edit_);
        edit_->setPlainText(QString::fromUtf8(text.c_str()));
    }
    notes_output_cmd(owner_.c_str(), note_modify, r + 1, text.c_str());
    reload();
    view_->selectRow(r);
    view_->setFocus();
}

void NXNotesDialog::closeAction() { accept(); }

void NXNotesDialog::dropAction()
{
    QList<QTableWidgetItem*> s = view_->selectedItems();
    if (s.isEmpty()) return;
    int r = s[0]->row();
    if (nx_ask_sheet(this, QStringLiteral("Are you sure you want to drop note %1?").arg(r + 1), QString(),
                     {QStringLiteral("Drop Note"), QStringLiteral("Cancel")}) != 0)
        return;
    notes_output_cmd(owner_.c_str(), note_drop, r + 1, "");
    reload();
}
