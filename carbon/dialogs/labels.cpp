// carbon/dialogs/labels.cpp: the Define Value Labels dialog. It changes the value-label tables
// directly and echoes each change as the `label` command that would have made it, so the log
// still records it.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>
#include <string>

#include "carbon/app/carbon.h"
#include "carbon/controls/constructors.h"
#include "carbon/controls/listmgr.h"
#include "carbon/dialogs/labelrows.h"
#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/interp/store.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "gui/driver.h"
#include "gui/editgrid.h"
#include "gui/screen.h"

namespace carbon::labeldlg {

std::string value_text(double v)
{
    char buf[64];
    safereforms(buf, "%10.0g", v);
    std::string s(buf);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

std::string value_row(const std::string& value, const std::string& text)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%11s  ", value.c_str());
    return buf + text;
}

bool split_row(const std::string& row, std::string* value, std::string* text)
{
    size_t a = row.find_first_not_of(' ');
    if (a == std::string::npos) return false;
    size_t b = row.find(' ', a);
    *value = row.substr(a, b == std::string::npos ? std::string::npos : b - a);
    size_t c = b == std::string::npos ? std::string::npos : row.find_first_not_of(' ', b);
    *text = c == std::string::npos ? std::string() : row.substr(c);
    return true;
}

const char* check_entry(const std::string& value, const std::string& text, double* v)
{
    if (value.find(' ') != std::string::npos || text.find(' ') != std::string::npos) return "Spaces are not allowed!";
    if (value.empty() || value.size() > 11 || cnvstoz(value.c_str(), v, 1) != 0 || vlable(0, *v) != 0)
        return "Invalid label entry!";
    return nullptr;
}

const char* check_name(const std::string& name, int* second)
{
    *second = 0;
    if (name.size() > 32) {
        *second = 1;
        return "Label name must be";
    }
    if (name.empty() || chkname(name.c_str(), 0) != 0) return "Invalid label name!";
    if (vlfind(name.c_str())) return "Label name already defined!";
    return nullptr;
}

namespace {

constexpr int type_vallab = 1;
bool labeldlgup = false;
bool center = true;
QPoint position;

void echo(const std::string& line)
{
    outlev_guard lev(1);
    spout21(line.c_str());
    newline();
    spoutflush();
}

QString qs(const std::string& s) { return QString::fromUtf8(s.c_str()); }
std::string bytes(const QString& s) { return s.toUtf8().toStdString(); }

// A blank typed into a field does nothing.
class no_blank : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space;
    }
};

QPushButton* button(QWidget* w, int id, const char* title, int x, int y)
{
    ControlRef b = nullptr;
    NXCreatePushButtonControl(w, x, y, 80, 20, title, false, &b);
    b->setObjectName(QString::number(id));
    static_cast<QPushButton*>(b)->setAutoDefault(false);
    b->show();
    return static_cast<QPushButton*>(b);
}

QLineEdit* field(QWidget* w, int id, int x, int y, int width, const std::string& text)
{
    auto* e = new QLineEdit(w);
    e->setObjectName(QString::number(id));
    place_control(e, w, {y, x, y + 22, x + width}, 0);
    e->setText(qs(text));
    e->installEventFilter(new no_blank(e));
    e->show();
    return e;
}

void label(QWidget* w, const char* text, int x, int y, int width)
{
    ControlRef l = nullptr;
    NXCreateStaticTextControl(w, x, y, width, 16, text, &l);
    l->show();
}

// Runs a small window: OK (12) accepts, Cancel (11) refuses; nobody to answer is Cancel.
bool run_small(QDialog& d, QPushButton* ok, QPushButton* cancel, bool cancel_default)
{
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    (cancel_default ? cancel : ok)->setDefault(true);
    driver_shown("window", d.windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return false;
    }
    bool accepted = d.exec() == QDialog::Accepted;
    driver_answered(accepted ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    return accepted;
}

// newdlg: the new label's name, or "" when cancelled.
bool newdlg(QWidget* parent, std::string* name)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("newdlg"));
    d.setWindowTitle(QStringLiteral("Define new label"));
    d.setFixedSize(300, 96);
    label(&d, "Label name", 10, 14, 80);
    QLineEdit* f = field(&d, 9, 90, 10, 200, "");
    QPushButton* cancel = button(&d, 11, "Cancel", 120, 66);
    QPushButton* ok = button(&d, 12, "OK", 210, 66);
    f->setFocus();
    if (!run_small(d, ok, cancel, false)) return false;
    *name = bytes(f->text());
    return true;
}

// entrydlg, with entry_ok: true only for OK with a valid entry.
bool entrydlg(QWidget* parent, std::string* value, std::string* text, double* v)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("entrydlg"));
    d.setWindowTitle(value->empty() ? QStringLiteral("Add value") : QStringLiteral("Modify value label"));
    d.setFixedSize(300, 152);
    label(&d, "Value", 10, 14, 60);
    QLineEdit* vf = field(&d, 9, 70, 10, 220, *value);
    vf->setEnabled(value->empty());
    label(&d, "Text", 10, 54, 60);
    QLineEdit* tf = field(&d, 10, 70, 50, 220, *text);
    QPushButton* cancel = button(&d, 11, "Cancel", 120, 122);
    QPushButton* ok = button(&d, 12, "OK", 210, 122);
    (value->empty() ? vf : tf)->setFocus();
    if (!run_small(d, ok, cancel, false)) return false;
    *value = bytes(vf->text());
    *text = bytes(tf->text()).substr(0, 32001);
    if (const char* bad = check_entry(*value, *text, v)) {
        bigalert(0, bad);
        return false;
    }
    return true;
}

// dropdlg: 1 the label, 2 the value, 3 every label; 0 for Cancel.
int dropdlg(QWidget* parent, const std::string& name, const std::string& value)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("dropdlg"));
    d.setWindowTitle(QStringLiteral("Drop label name or value"));
    d.setFixedSize(300, 128);
    const std::string titles[3] = {"Drop label name \"" + name + "\"", "Drop value " + value, "Drop all label names"};
    QRadioButton* r[3];
    for (int k = 0; k < 3; ++k) {
        r[k] = new QRadioButton(qs(titles[k]), &d);
        r[k]->setObjectName(QStringLiteral("8.%1").arg(k + 1));
        place_control(r[k], &d, {10 + 22 * k, 10, 28 + 22 * k, 290}, 0);
        r[k]->show();
    }
    r[1]->setEnabled(!value.empty());
    (value.empty() ? r[0] : r[1])->setChecked(true);
    QPushButton* cancel = button(&d, 11, "Cancel", 120, 98);
    QPushButton* ok = button(&d, 12, "OK", 210, 98);
    if (!run_small(d, ok, cancel, true)) return 0;
    for (int k = 0; k < 3; ++k)
        if (r[k]->isChecked()) return k + 1;
    return 0;
}

class label_dialog : public QDialog {
public:
    label_dialog()
    {
        setObjectName(QStringLiteral("labeldefine"));
        setWindowTitle(QStringLiteral("label define - Define value labels"));
        setFixedSize(440, 236);
        names_ = addlist("Defined label names", 1, {10, 10, 156, 210});
        values_ = addlist("Value labels", 2, {10, 230, 156, 430});
        define_ = button(this, 3, "Define\u2026", 10, 166);
        drop_ = button(this, 4, "Drop\u2026", 123, 166);
        add_ = button(this, 5, "Add\u2026", 236, 166);
        modify_ = button(this, 6, "Modify\u2026", 349, 166);
        QPushButton* close = button(this, 7, "Close", 349, 206);
        close->setDefault(true);
        drop_->setEnabled(false);
        add_->setEnabled(false);
        modify_->setEnabled(false);
        connect(define_, &QPushButton::clicked, this, [this] { labnew(); });
        connect(drop_, &QPushButton::clicked, this, [this] { labdrop(); });
        connect(add_, &QPushButton::clicked, this, [this] { labmod(false); });
        connect(modify_, &QPushButton::clicked, this, [this] { labmod(true); });
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        connect(names_, &QAbstractItemView::clicked, this, [this] { labname_selected(); });
        connect(values_, &QAbstractItemView::clicked, this,
                [this] { modify_->setEnabled(NXListControlGetSelectedItem(values_) >= 0); });
        connect(values_, &QAbstractItemView::doubleClicked, this, [this] {
            if (NXListControlGetSelectedItem(values_) >= 0) labmod(true);
        });
        names_->installEventFilter(this);
        values_->installEventFilter(this);
        names_->setFocus();
        poplabnames();
    }

    int rc = 0;

protected:
    // After the list has moved its selection: the names list follows with the values, the values
    // list with Modify; a blank on a value modifies it.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || (o != names_ && o != values_)) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & Qt::ControlModifier) return false;
        const bool arrow = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down;
        if (o == values_ && k->key() == Qt::Key_Space) {
            if (NXListControlGetSelectedItem(values_) >= 0) labmod(true);
            return true;
        }
        if (!arrow) return false;
        static_cast<QWidget*>(o)->removeEventFilter(this);
        QApplication::sendEvent(o, e);
        o->installEventFilter(this);
        if (o == names_) {
            if (NXListControlGetSelectedItem(names_) >= 0) labname_selected();
        } else {
            modify_->setEnabled(NXListControlGetSelectedItem(values_) >= 0);
        }
        return true;
    }

private:
    NXList* addlist(const char* title, int id, const qdrect& r)
    {
        label(this, title, r.left, r.top, r.width());
        auto* l = new NXList(this);
        l->setObjectName(QString::number(id));
        bool found = false;
        l->setFont(font_with_name(QStringLiteral("Monaco"), 9, &found));
        l->setCellHeight(l->fontMetrics().height());
        l->setSelFlags(lOnlyOne | lNoNilHilite);
        place_control(l, this, {r.top + 16, r.left, r.bottom, r.right}, 0);
        l->show();
        return l;
    }

    std::string selected_name() const
    {
        int r = NXListControlGetSelectedItem(names_);
        return r < 0 ? std::string() : names_->rowText(r);
    }

    void poplabnames()
    {
        set_drawing_mode(false, names_);
        for (const std::string& n : value_label_names()) {
            int32_t row = -1;
            if (NXListControlInsertItem(names_, n.c_str(), &row) != noErr) {
                bigalert(0, "Unable to display all the labels!", "Use label define from the command line");
                break;
            }
        }
        set_drawing_mode(true, names_);
    }

    bool popvalues(const std::string& name)
    {
        value_label_table* t = vlfind(name.c_str());
        if (!t || t->n == 0) return false;
        set_drawing_mode(false, values_);
        bool ok = true;
        for (int i = 0; i < t->n && ok; ++i) {
            double v = 0;
            char text[32002];
            vlgetofz(t, i, text, sizeof text, &v);
            int32_t row = -1;
            if (NXListControlInsertItem(values_, value_row(value_text(v), text).c_str(), &row) != noErr) {
                bigalert(0, "Unable to display all the values!", "Use label define from the command line");
                ok = false;
            }
        }
        set_drawing_mode(true, values_);
        return ok;
    }

    static bool entry_value(const std::string& name, int row, double* v)
    {
        value_label_table* t = vlfind(name.c_str());
        if (!t || row < 0 || row >= t->n) return false;
        char text[32002];
        vlgetofz(t, row, text, sizeof text, v);
        return true;
    }

    void labname_unselected()
    {
        NXListControlDelRows(values_, -1);
        drop_->setEnabled(false);
        add_->setEnabled(false);
        modify_->setEnabled(false);
    }

    void labname_selected()
    {
        labname_unselected();
        if (popvalues(selected_name())) {
            drop_->setEnabled(true);
            add_->setEnabled(true);
            return;
        }
        rc = 1001;
        accept();
    }

    void repopvalues()
    {
        labname_unselected();
        if (popvalues(selected_name())) {
            drop_->setEnabled(true);
            add_->setEnabled(true);
        }
    }

    void select_name(const std::string& name)
    {
        for (int r = 0; r < names_->rowCount(); ++r)
            if (names_->rowText(r) == name) NXListControlSelectItem(names_, r);
    }

    void labnew()
    {
        std::string name;
        if (!newdlg(this, &name)) return;
        int second = 0;
        if (const char* bad = check_name(name, &second)) {
            bigalert(0, bad, second ? "32 characters or less!" : "");
            return;
        }
        std::string value, text;
        double v = 0;
        if (!entrydlg(this, &value, &text, &v)) return;
        value_label_table* t = vlallocate(name.c_str(), 0, 0);
        if (!t) {
            bigalert(0, "Unable to define new label!");
            return;
        }
        int pos = vlfindval(t, v, nullptr, 0);
        if (!vladdlab(t, pos < 0 ? -pos - 1 : pos, text.c_str(), v)) {
            if (void* b = dmfind0(name.c_str(), type_vallab)) dmrm(b);
            bigalert(0, "Unable to add value label for", value.c_str());
            return;
        }
        echo("- label define " + name + " " + value + " \"" + text + "\"");
        int32_t row = -1;
        NXListControlInsertItem(names_, name.c_str(), &row);
        NXListControlSelectItem(names_, row);
        repopvalues();
        labmod(false);
    }

    void labmod(bool modify)
    {
        std::string name = selected_name();
        if (name.empty()) return;
        std::string value, text;
        // A row shows its value rounded ("%10.0g"); the value changed is the entry's own, as
        // rows are in the table's order.
        double exact = 0;
        if (modify) {
            int r = NXListControlGetSelectedItem(values_);
            if (r < 0 || !split_row(values_->rowText(r), &value, &text) || !entry_value(name, r, &exact)) return;
        }
        for (;;) {
            double v = 0;
            if (!entrydlg(this, &value, &text, &v)) return;
            if (modify) v = exact;
            value_label_table* t = vlfind(name.c_str());
            if (!t) return;
            int pos = vlfindval(t, v, nullptr, 0);
            if (!modify && pos >= 0) {
                std::string m = "Value " + value_text(v) + " already exists!";
                bigalert(0, m.c_str(), "Choose Modify to change an existing value");
                value.clear();
                continue;
            }
            if (modify && pos >= 0) t = vlrmlab(t, pos);
            int at = t ? vlfindval(t, v, nullptr, 0) : 0;
            if (!t || !vladdlab(t, at < 0 ? -at - 1 : at, text.c_str(), v)) {
                bigalert(0, "Unable to add value/modify label for", value.c_str());
                return;
            }
            echo("- label define " + name + " " + value + " \"" + text + "\", " + (modify ? "modify" : "add"));
            repopvalues();
            if (modify) return;
            value.clear();
            text.clear();
        }
    }

    void labdrop()
    {
        std::string name = selected_name();
        if (name.empty() || !vlfind(name.c_str())) return;
        std::string value, text;
        int vrow = NXListControlGetSelectedItem(values_);
        if (vrow >= 0) split_row(values_->rowText(vrow), &value, &text);
        int nrow = NXListControlGetSelectedItem(names_);
        switch (dropdlg(this, name, vrow >= 0 ? value : std::string())) {
        case 1:
            echo("- label drop " + name);
            if (void* b = dmfind0(name.c_str(), type_vallab)) dmrm(b);
            labname_unselected();
            NXListControlDelRows(names_, nrow);
            break;
        case 2: {
            if (vrow < 0) return;
            echo("- label define " + name + " " + value + " \"\", modify");
            value_label_table* t = vlfind(name.c_str());
            double v = 0;
            if (t && entry_value(name, vrow, &v)) t = vlrmlab(t, vrow);
            NXListControlDelRows(values_, vrow);
            modify_->setEnabled(false);
            if (!t || t->n == 0) {
                if (void* b = dmfind0(name.c_str(), type_vallab)) dmrm(b);
                labname_unselected();
                NXListControlDelRows(names_, nrow);
            }
            break;
        }
        case 3:
            echo("- label drop _all");
            dmzap(type_vallab);
            labname_unselected();
            NXListControlDelRows(names_, -1);
            break;
        default: break;
        }
    }

    NXList* names_;
    NXList* values_;
    QPushButton *define_, *drop_, *add_, *modify_;
};

}  // namespace
}  // namespace carbon::labeldlg

int labeldefine_dlg()
{
    using namespace carbon::labeldlg;
    if (labeldlgup) return 0;
    labeldlgup = true;
    int rc = 0;
    {
        label_dialog d;
        if (center) center = false;
        else d.move(position);
        driver_shown("window", d.windowTitle(), QString(), {});
        if (!nobody_can_answer()) d.exec();
        position = d.pos();
        rc = d.rc;
    }
    labeldlgup = false;
    return rc ? error(rc) : 0;
}
