// dialogs/cocoa/builder.cpp: the expression builder of EXP controls: one shared window shown as
// a sheet over the dialog, with the categories and functions of the function table, their
// descriptions, a keypad, and the expression that OK writes back into the control.
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/cocoa/textviewfield.h"
#include "dialogs/cocoa/views.h"
#include "dialogs/controls/fcnnames.h"
#include "dialogs/dialogs.h"
#include "gui/driver.h"

namespace {

class NXDialogExpressionBuilder : public QDialog {
public:
    NXDialogExpressionBuilder();
    static NXDialogExpressionBuilder* sharedInstance();
    // Row numbers of the headings, then of the end row.
    static const std::vector<int>& indexes();

    void setOutputTarget(NXDialogEditButton* t) { outputTarget_ = t; }
    NXTextViewField* expression() const { return expression_; }
    void runInWindow(QWidget* window);
    void okAction();
    void cancelAction();
    void keypadAction(QPushButton* b);
    void categoryChanged();
    void functionChanged();
    void functionsDoubleClickAction(int row);

protected:
    void reject() override { cancelAction(); }

private:
    // The table row of an entry of the selected category, or -1.
    int rowOf(int entry) const;
    void endSheet();

    NXTextViewField* expression_;
    QLabel* category_;
    QListWidget* categories_;
    QListWidget* functions_;
    QPlainTextEdit* description_;
    QPointer<NXDialogEditButton> outputTarget_;
};

QPointer<NXDialogExpressionBuilder> shared;

// The selected row of a list (the driver selects before it moves the current row).
int selected_row(QListWidget* l)
{
    const QList<QListWidgetItem*> s = l->selectedItems();
    return s.isEmpty() ? l->currentRow() : l->row(s.front());
}

const std::vector<int>& NXDialogExpressionBuilder::indexes()
{
    static const std::vector<int> rows = [] {
        std::vector<int> v;
        for (int i = 0; i < fcnnames_rows; ++i) {
            if (!*fcnnames[i].shown) {
                v.push_back(i);
                break;
            }
            if (!*fcnnames[i].inserted) v.push_back(i);
        }
        return v;
    }();
    return rows;
}

NXDialogExpressionBuilder* NXDialogExpressionBuilder::sharedInstance()
{
    if (!shared) shared = new NXDialogExpressionBuilder;
    return shared;
}

NXDialogExpressionBuilder::NXDialogExpressionBuilder()
{
    setObjectName("builder");
    setWindowTitle(QStringLiteral("Expression Builder"));
    expression_ = new NXTextViewField(this);
    expression_->setObjectName("expression");
    expression_->setPassthru(true);
    expression_->setFixedHeight(48);
    category_ = new QLabel(this);
    category_->setObjectName("category");
    categories_ = new QListWidget(this);
    categories_->setObjectName("categories");
    functions_ = new QListWidget(this);
    functions_->setObjectName("functions");
    description_ = new QPlainTextEdit(this);
    description_->setObjectName("description");
    description_->setReadOnly(true);
    description_->setFont(nx_small_font());
    description_->setFixedHeight(48);

    auto* keypad = new QGridLayout;
    static const char* const keys[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2", "3", "-",
                                       "0", ".", "( )", "+", ">", "<", ">=", "<=", "==", "!=", "&", "|"};
    int n = 0;
    for (const char* k : keys) {
        auto* b = new QPushButton(QString::fromLatin1(k), this);
        b->setAutoDefault(false);
        b->setFixedWidth(36);
        QObject::connect(b, &QPushButton::clicked, this, [this, b] { keypadAction(b); });
        keypad->addWidget(b, n / 4, n % 4);
        ++n;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { okAction(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { cancelAction(); });

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(categories_);
    auto* right = new QVBoxLayout;
    right->addWidget(category_);
    right->addWidget(functions_);
    lists->addLayout(left);
    lists->addLayout(right);
    lists->addLayout(keypad);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* all = new QVBoxLayout(this);
    all->addWidget(expression_);
    all->addLayout(lists);
    all->addWidget(description_);
    all->addLayout(buttons);

    const std::vector<int>& ix = indexes();
    for (size_t k = 0; k + 1 < ix.size(); ++k) categories_->addItem(QString::fromUtf8(fcnnames[ix[k]].shown));
    QObject::connect(categories_, &QListWidget::itemSelectionChanged, this, [this] { categoryChanged(); });
    QObject::connect(functions_, &QListWidget::itemSelectionChanged, this, [this] { functionChanged(); });
    QObject::connect(functions_, &QAbstractItemView::doubleClicked, this,
                     [this](const QModelIndex& i) { functionsDoubleClickAction(i.row()); });
    categories_->setCurrentRow(0);
    driver_name_window("builder", this);
}

int NXDialogExpressionBuilder::rowOf(int entry) const
{
    const int k = selected_row(categories_);
    const std::vector<int>& ix = indexes();
    if (k < 0 || k + 1 >= static_cast<int>(ix.size())) return -1;
    const int row = ix[static_cast<size_t>(k)] + 1 + entry;
    return entry >= 0 && row < ix[static_cast<size_t>(k) + 1] ? row : -1;
}

void NXDialogExpressionBuilder::categoryChanged()
{
    const int k = selected_row(categories_);
    const std::vector<int>& ix = indexes();
    functions_->blockSignals(true);
    functions_->clear();
    if (k >= 0 && k + 1 < static_cast<int>(ix.size()))
        for (int r = ix[static_cast<size_t>(k)] + 1; r < ix[static_cast<size_t>(k) + 1]; ++r)
            functions_->addItem(QString::fromUtf8(fcnnames[r].shown));
    functions_->blockSignals(false);
    if (k < 0) return;
    category_->setText(QStringLiteral("Categories: %1").arg(QString::fromUtf8(fcnnames[ix[static_cast<size_t>(k)]].shown)));
    functions_->setCurrentRow(0);
    functions_->scrollToTop();
    functionChanged();
}

void NXDialogExpressionBuilder::functionChanged()
{
    const int row = rowOf(selected_row(functions_));
    description_->setPlainText(row < 0 ? QString() : QString::fromUtf8(fcnnames[row].description));
}

void NXDialogExpressionBuilder::functionsDoubleClickAction(int entry)
{
    const int row = rowOf(entry);
    if (row < 0) return;
    expression_->setFocus();
    const QString text = QStringLiteral(" %1 ").arg(QString::fromUtf8(fcnnames[row].inserted));
    int at = 0, len = 0;
    expression_->selectedRange(&at, &len);
    expression_->textCursor().insertText(text);
    // The first argument's placeholder is selected, ready to be typed over.
    const int open = static_cast<int>(text.indexOf('('));
    if (open < 0) return;
    int end = static_cast<int>(text.indexOf(',', open));
    if (end < 0) end = static_cast<int>(text.indexOf(')', open));
    if (end < 0 || end == open + 1) return;
    expression_->setSelectedRange(at + open + 1, end - open - 1);
}

void NXDialogExpressionBuilder::keypadAction(QPushButton* b)
{
    expression_->setFocus();
    const QString t = b->text();
    expression_->textCursor().insertText(t);
    if (t == QStringLiteral("( )")) {
        int at = 0, len = 0;
        expression_->selectedRange(&at, &len);
        expression_->setSelectedRange(at - 2, 1);
    }
}

void NXDialogExpressionBuilder::runInWindow(QWidget* window)
{
    if (outputTarget_) expression_->setPlainText(outputTarget_->field()->text());
    if (window) {
        setParent(window, Qt::Dialog | Qt::Sheet);
        setWindowModality(Qt::WindowModal);
    }
    driver_shown("sheet", windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    show();
    raise();
    activateWindow();
    expression_->setFocus();
}

void NXDialogExpressionBuilder::endSheet()
{
    hide();
    // Shared by every dialog: it must outlive the window it was shown on.
    setParent(nullptr);
}

void NXDialogExpressionBuilder::okAction()
{
    QPointer<NXDialogEditButton> t = outputTarget_;
    const QString text = expression_->toPlainText();
    endSheet();
    driver_answered(QStringLiteral("OK"));
    if (!t) return;
    t->field()->setText(text);
    dlg_ctl_event(nx_handle(t), dlg_ev_change);
}

void NXDialogExpressionBuilder::cancelAction()
{
    endSheet();
    driver_answered(QStringLiteral("Cancel"));
}

}  // namespace

void nx_builder_run(NXDialogEditButton* target)
{
    NXDialogExpressionBuilder* b = NXDialogExpressionBuilder::sharedInstance();
    b->setOutputTarget(target);
    b->runInWindow(target ? target->window() : nullptr);
}

void nx_builder_insert(const QString& text)
{
    if (shared) shared->expression()->smartInsertText(text);
}
