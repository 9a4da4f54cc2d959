// carbon/dialogs/builder.cpp: the Expression Builder, the sheet an EXP control's button opens over its
// dialog: the expression field, the categories and functions of the function table with the chosen
// function's description, a keypad and operator buttons; OK gives the expression to the control.
#include <string>
#include <vector>

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "carbon/controls/constructors.h"
#include "carbon/dialogs/dlgwin_internal.h"
#include "dialogs/controls/fcnnames.h"
#include "dialogs/dialogs.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "gui/driver.h"

namespace {

constexpr int exp_textmax = 2063;

// The open builder: its field, lists and description, the field's remembered selection, the target.
struct builder_record {
    QDialog* sheet = nullptr;
    QLineEdit* field = nullptr;
    QListWidget* categories = nullptr;
    QListWidget* functions = nullptr;
    QLabel* description = nullptr;
    QLabel* title = nullptr;
    int sel_start = 0, sel_end = 0;
    QPointer<QWidget> target;
    int category = -1;                  // the table row of the category shown
    std::vector<int> function_rows;     // the table row of each function shown
};

builder_record* open_builder = nullptr;

bool is_end(int row) { return row >= fcnnames_rows || !fcnnames[row].shown || !*fcnnames[row].shown; }
bool is_category(int row) { return !is_end(row) && (!fcnnames[row].inserted || !*fcnnames[row].inserted); }

std::vector<int> category_rows()
{
    std::vector<int> out;
    for (int r = 0; !is_end(r); ++r)
        if (is_category(r)) out.push_back(r);
    return out;
}

void remember_selection(builder_record& b)
{
    QLineEdit* f = b.field;
    b.sel_start = f->hasSelectedText() ? f->selectionStart() : f->cursorPosition();
    b.sel_end = f->hasSelectedText() ? f->selectionEnd() : b.sel_start;
}

void show_selection(builder_record& b, int start, int end)
{
    b.sel_start = start;
    b.sel_end = end;
    if (start == end) b.field->setCursorPosition(start);
    else b.field->setSelection(start, end - start);
}

// Replaces the remembered selection with the text (blanks around it as needed when padded); the
// insertion point after it becomes the selection.
void mac_addtext(builder_record& b, const QString& text, bool pad)
{
    QString cur = b.field->text();
    int s = std::min(b.sel_start, static_cast<int>(cur.size())), e = std::min(std::max(b.sel_end, s), static_cast<int>(cur.size()));
    cur.remove(s, e - s);
    QString piece = text;
    if (pad && s > 0 && cur[s - 1] != ' ') piece.prepend(' ');
    if (pad && s < cur.size() && cur[s] != ' ') piece.append(' ');
    cur.insert(s, piece);
    QSignalBlocker quiet(b.field);
    b.field->setText(cur.left(exp_textmax));
    show_selection(b, s + static_cast<int>(piece.size()), s + static_cast<int>(piece.size()));
}

void setdesctext(builder_record& b)
{
    const int i = b.functions->currentRow();
    if (i < 0 || i >= static_cast<int>(b.function_rows.size())) {
        b.description->clear();
        return;
    }
    const fcnname& f = fcnnames[b.function_rows[static_cast<size_t>(i)]];
    b.description->setText(QString::fromUtf8(f.inserted) + ":  " + QString::fromUtf8(f.description ? f.description : ""));
}

void pop_fcnlist(builder_record& b, int category_row)
{
    b.category = category_row;
    b.functions->setUpdatesEnabled(false);
    b.functions->clear();
    b.function_rows.clear();
    for (int r = category_row + 1; !is_end(r) && !is_category(r); ++r) {
        b.functions->addItem(QString::fromUtf8(fcnnames[r].shown));
        b.function_rows.push_back(r);
    }
    b.functions->setUpdatesEnabled(true);
    if (b.functions->count() > 0) b.functions->setCurrentRow(0);
    b.title->setText(QString::asprintf("%s  %s", "Category:", fcnnames[category_row].shown));
    setdesctext(b);
}

void category_changed(builder_record& b)
{
    const std::vector<int> cats = category_rows();
    const int i = b.categories->currentRow();
    if (i < 0 || i >= static_cast<int>(cats.size()) || cats[static_cast<size_t>(i)] == b.category) return;
    pop_fcnlist(b, cats[static_cast<size_t>(i)]);
}

// A double-clicked function goes in as " syntax " with its first argument selected.
void on_dblclkfunctionlist(builder_record& b)
{
    const int i = b.functions->currentRow();
    if (i < 0 || i >= static_cast<int>(b.function_rows.size())) return;
    const QString text = " " + QString::fromUtf8(fcnnames[b.function_rows[static_cast<size_t>(i)]].inserted) + " ";
    const int at = std::min(b.sel_start, b.sel_end);
    mac_addtext(b, text, false);
    b.field->setFocus();
    if (text == " invnorm(uniform()) ") return;
    const int open = static_cast<int>(text.indexOf('('));
    if (open < 0) return;
    int close = static_cast<int>(text.indexOf(',', open));
    if (close < 0) close = static_cast<int>(text.indexOf(')', open));
    if (close > open + 1) show_selection(b, at + open + 1, at + close);
}

void btn_clicked(builder_record& b, const QString& title)
{
    mac_addtext(b, title, false);
    // "( )": the blank between the parentheses is selected.
    if (title == "( )") show_selection(b, b.sel_start - 2, b.sel_start - 1);
    b.field->setFocus();
    show_selection(b, b.sel_start, b.sel_end);
}

QPushButton* button(QDialog* d, const QString& title, int x, int y, int w, int h)
{
    auto* p = new QPushButton(d);
    p->setText(title);
    p->setGeometry(x, y, w, h);
    p->setAutoDefault(false);
    p->setFont(nx_small_system_font());
    return p;
}

void cr_btn_ctl(builder_record& b)
{
    // The keypad: 7 8 9, 4 5 6, 1 2 3, then a wide 0 with "." beside it, then | & !.
    static const char* const keys[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    auto add = [&b](const QString& shown, const QString& inserted, int x, int y, int w, int h) {
        QPushButton* p = button(b.sheet, shown, x, y, w, h);
        p->setObjectName(inserted);
        QObject::connect(p, &QPushButton::clicked, b.sheet, [&b, inserted] { btn_clicked(b, inserted); });
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) add(keys[r][c], keys[r][c], 268 + 24 * c, 98 + 27 * r, 21, 24);
    add("0", "0", 268, 98 + 27 * 3, 45, 24);
    add(".", ".", 268 + 48, 98 + 27 * 3, 21, 24);
    add("|", "|", 268, 98 + 27 * 4, 21, 24);
    add("&&", "&", 268 + 24, 98 + 27 * 4, 21, 24);
    add("!", "!", 268 + 48, 98 + 27 * 4, 21, 24);
    // The operators in two columns; the last row two pixels taller.
    static const char* const ops[6][2] = {{"/", "=="}, {"*", ">"}, {"-", "<"}, {"+", ">="}, {"^", "<="}, {"( )", "!="}};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 2; ++c) add(ops[r][c], ops[r][c], 342 + 23 * c, 98 + 22 * r, 21, r == 5 ? 22 : 20);
}

// Keys of the lists and the field: arrows in the categories change the functions shown, a space in
// the functions inserts the function, Tab in the field gives back the remembered selection.
class builder_keys : public QObject {
public:
    explicit builder_keys(builder_record* b) : b_(b) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & Qt::ControlModifier) return false;
        if (o == b_->functions && k->key() == Qt::Key_Space) {
            on_dblclkfunctionlist(*b_);
            return true;
        }
        if (o == b_->field && k->key() == Qt::Key_Tab) {
            show_selection(*b_, b_->sel_start, b_->sel_end);
            return true;
        }
        return false;
    }

private:
    builder_record* b_;
};

}  // namespace

QWidget* expression_builder_field() { return open_builder ? open_builder->field : nullptr; }

int exp_dialog(void* control)
{
    auto* target = dynamic_cast<NXEditText*>(static_cast<QWidget*>(control));
    if (!target) {
        if (nexum_debug) {
            outlev_guard lev(outlev_error);
            spout21("exp_dialog target not found\n");
        }
        return 0;
    }
    if (open_builder) return 0;
    QWidget* window = target->window();
    SetKeyboardFocus(window, target, kControlFocusNextPart);

    // The record outlives the sheet, whose widgets' signals reach it; the sheet goes with its dialog
    // window if that is destroyed while it is up.
    builder_record b;
    builder_keys keys(&b);
    QPointer<QDialog> owned = new QDialog(window);
    QDialog& sheet = *owned;
    sheet.setObjectName("builder");
    sheet.setWindowTitle(QStringLiteral("Expression builder"));
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setFixedSize(396, 303);
    b.sheet = &sheet;
    b.target = target;

    b.field = new QLineEdit(&sheet);
    b.field->setObjectName("expression");
    b.field->setGeometry(10, 12, 286, 59);
    b.field->setFont(nx_small_system_font());
    b.field->setMaxLength(exp_textmax);
    b.field->setText(target->text().left(exp_textmax));
    b.title = new QLabel(&sheet);
    b.title->setObjectName("category");
    b.title->setGeometry(10, 81, 376, 14);
    b.description = new QLabel(&sheet);
    b.description->setObjectName("description");
    b.description->setGeometry(10, 241, 376, 52);
    b.description->setWordWrap(true);
    b.description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    b.categories = new QListWidget(&sheet);
    b.categories->setObjectName("categories");
    b.categories->setGeometry(10, 97, 110, 134);
    b.categories->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    b.functions = new QListWidget(&sheet);
    b.functions->setObjectName("functions");
    b.functions->setGeometry(128, 97, 130, 134);
    b.functions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QWidget* w : {static_cast<QWidget*>(b.title), static_cast<QWidget*>(b.description),
                       static_cast<QWidget*>(b.categories), static_cast<QWidget*>(b.functions)})
        w->setFont(nx_small_system_font());
    QPushButton* ok = button(&sheet, QStringLiteral("OK"), 306, 14, 80, 20);
    ok->setDefault(true);
    ok->setObjectName("OK");
    QPushButton* cancel = button(&sheet, QStringLiteral("Cancel"), 306, 44, 80, 20);
    cancel->setObjectName("Cancel");
    cr_btn_ctl(b);

    // The categories, the first one chosen, its functions and the first one's description.
    b.categories->setUpdatesEnabled(false);
    for (int r : category_rows()) b.categories->addItem(QString::fromUtf8(fcnnames[r].shown));
    b.categories->setUpdatesEnabled(true);
    if (b.categories->count() > 0) {
        b.categories->setCurrentRow(0);
        pop_fcnlist(b, category_rows().front());
    }

    // The insertion point starts at the end of the target's selection.
    const int end = target->hasSelectedText() ? target->selectionEnd() : target->cursorPosition();
    b.field->setFocus();
    show_selection(b, std::min(end, static_cast<int>(b.field->text().size())), std::min(end, static_cast<int>(b.field->text().size())));

    b.functions->installEventFilter(&keys);
    b.field->installEventFilter(&keys);
    QObject::connect(b.field, &QLineEdit::selectionChanged, &sheet, [&b] { if (b.field->hasFocus()) remember_selection(b); });
    QObject::connect(b.field, &QLineEdit::cursorPositionChanged, &sheet, [&b] { if (b.field->hasFocus()) remember_selection(b); });
    QObject::connect(b.field, &QLineEdit::textEdited, &sheet, [&b] { remember_selection(b); });
    QObject::connect(b.categories, &QListWidget::currentRowChanged, &sheet, [&b] { category_changed(b); });
    QObject::connect(b.functions, &QListWidget::currentRowChanged, &sheet, [&b] { setdesctext(b); });
    QObject::connect(b.functions, &QListWidget::itemDoubleClicked, &sheet, [&b] { on_dblclkfunctionlist(b); });
    QObject::connect(ok, &QPushButton::clicked, &sheet, [&sheet] { sheet.accept(); });
    QObject::connect(cancel, &QPushButton::clicked, &sheet, [&sheet] { sheet.reject(); });

    driver_name_window("builder", &sheet);
    open_builder = &b;
    // Names clicked in the Variables window go into the builder's field while it is up.
    nx_ctl_set_vw_target(target);
    const bool accepted = sheet.exec() == QDialog::Accepted;
    open_builder = nullptr;
    if (!owned) return 0;
    const QString text = b.field->text().left(exp_textmax);
    delete owned.data();
    if (!b.target) return 0;
    SetKeyboardFocus(window, b.target, kControlFocusNextPart);
    // OK with an expression gives it to the control (its value and onchange come with the change);
    // the engine's push then has nothing more to do.
    if (accepted && !text.isEmpty()) {
        {
            QSignalBlocker quiet(b.target);
            static_cast<NXEditText*>(b.target.data())->teSetText(text.toStdString());
        }
        report(b.target, dlg_ev_change);
    }
    return 0;
}

void exp_builder_insert(const char* text)
{
    if (open_builder && text) mac_addtext(*open_builder, QString::fromUtf8(text), true);
}
