// carbon/graph/editortbt.cpp: the contextual toolbar's controls in bar 2 of a graph window.
#include "carbon/graph/editortbt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "engine/base/frontend.h"
#include "gui/actions.h"

namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.c_str()); }

// A text field: Return and Tab send, Escape restores; a numeric one takes digits, "-" and "."
// and beeps at anything else.
class tbt_field : public QLineEdit {
public:
    tbt_field(carbon_tbt* tb, int tag, QWidget* parent) : QLineEdit(parent), tb_(tb), tag_(tag) { setMaxLength(511); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return QLineEdit::event(e);
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: tb_->entryKey(tag_, tbt_return); return true;
        case Qt::Key_Escape: tb_->entryKey(tag_, tbt_escape); return true;
        case Qt::Key_Tab: tb_->entryKey(tag_, tbt_tab); return QLineEdit::event(e);
        default: break;
        }
        const QString t = k->text();
        if (tb_->getInt(tag_, "numonly") && !t.isEmpty() && t[0].isPrint()) {
            const QChar c = t[0];
            if (!c.isDigit() && c != '-' && c != '.') {
                fe_beep();
                return true;
            }
        }
        return QLineEdit::event(e);
    }

private:
    carbon_tbt* tb_;
    int tag_;
};

}  // namespace

carbon_tbt::carbon_tbt(QWidget* bar2, ginfo* gi) : QWidget(bar2), tbt_toolbar(gi)
{
    setObjectName("cst");
    load("tbtNone");
}

QWidget* carbon_tbt::control(int tag) const
{
    auto it = controls_.find(tag);
    return it == controls_.end() ? nullptr : it->second;
}

int carbon_tbt::showLayout(const tbt_layout& layout)
{
    for (auto& [tag, w] : controls_) w->deleteLater();
    for (auto& [tag, w] : captions_) w->deleteLater();
    controls_.clear();
    captions_.clear();
    chosen_.clear();
    laid_out_ = false;
    if (more_) more_->deleteLater();
    more_ = nullptr;
    for (const tbt_item& it : layout.items) {
        QWidget* c = nullptr;
        const int tag = it.tag;
        if (it.label && it.kind != tk_button && it.kind != tk_check) {
            auto* l = new QLabel(QString::fromUtf8(it.label), this);
            captions_[tag] = l;
        }
        switch (it.kind) {
        case tk_popup: {
            auto* b = new QComboBox(this);
            QObject::connect(b, &QComboBox::activated, this, [this, tag](int index) {
                if (filling_ || chosen_[tag] == index) return;
                chosen_[tag] = index;
                perform(tag);
            });
            c = b;
            break;
        }
        case tk_entry: c = new tbt_field(this, tag, this); break;
        case tk_button: {
            auto* b = new QPushButton(QString::fromUtf8(it.label ? it.label : ""), this);
            QObject::connect(b, &QPushButton::clicked, this, [this, tag] { perform(tag); });
            c = b;
            break;
        }
        case tk_check: {
            auto* b = new QCheckBox(QString::fromUtf8(it.label ? it.label : ""), this);
            QObject::connect(b, &QCheckBox::clicked, this, [this, tag] {
                if (!filling_) perform(tag);
            });
            c = b;
            break;
        }
        case tk_pulldown: {
            auto* b = new QToolButton(this);
            b->setPopupMode(QToolButton::InstantPopup);
            b->setMenu(new QMenu(b));
            c = b;
            break;
        }
        }
        c->setObjectName(QString::number(tag));
        controls_[tag] = c;
    }
    // Every layout with controls ends in "More...", the selected object's properties.
    if (!layout.items.empty()) {
        auto* m = new QPushButton(QStringLiteral("More..."), this);
        m->setObjectName("more");
        QObject::connect(m, &QPushButton::clicked, this, [] { send_action("PROP", 0); });
        more_ = m;
    }
    for (auto& [t, w] : controls_) w->show();
    for (auto& [t, w] : captions_) w->show();
    if (more_) more_->show();
    adjust_cst_controls();
    return width();
}

void carbon_tbt::adjust_cst_controls()
{
    QWidget* bar = parentWidget();
    if (!bar) return;
    setGeometry(0, 0, bar->width(), bar->height());
    const int h = 20, y = std::max(0, (bar->height() - h) / 2);
    // First every control at its natural width; the text field takes the room that is left.
    int fixed = 4, field = 0;
    for (auto& [tag, w] : controls_) {
        if (auto* l = captions_.count(tag) ? captions_[tag] : nullptr) fixed += l->sizeHint().width() + 4;
        if (dynamic_cast<QLineEdit*>(w)) ++field;
        else fixed += w->sizeHint().width() + 8;
    }
    if (more_) fixed += 60 + 8;
    const int field_w = field ? (bar->width() - fixed) / field : 0;
    if (field && field_w <= 80 && laid_out_) return;
    int x = 4;
    for (auto& [tag, w] : controls_) {
        if (auto* l = captions_.count(tag) ? captions_[tag] : nullptr) {
            l->setGeometry(x, y, l->sizeHint().width(), h);
            x += l->sizeHint().width() + 4;
        }
        const int cw = dynamic_cast<QLineEdit*>(w) ? std::max(81, field_w) : w->sizeHint().width();
        w->setGeometry(x, y, cw, h);
        x += cw + 8;
    }
    if (more_) more_->setGeometry(x, y, 60, 20);
    laid_out_ = true;
}

void carbon_tbt::setEnabled(int tag, bool on)
{
    if (QWidget* w = control(tag)) w->setEnabled(on);
}

void carbon_tbt::setTooltip(int tag, const std::string& text)
{
    if (QWidget* w = control(tag)) w->setToolTip(qs(text));
}

void carbon_tbt::popupSetItems(int tag, const std::vector<std::string>& labels)
{
    auto* b = qobject_cast<QComboBox*>(control(tag));
    if (!b) return;
    filling_ = true;
    b->clear();
    for (const std::string& l : labels) b->addItem(qs(l));
    chosen_[tag] = b->currentIndex();
    filling_ = false;
}

void carbon_tbt::popupAddItem(int tag, const std::string& label)
{
    if (auto* b = qobject_cast<QComboBox*>(control(tag))) b->addItem(qs(label));
}

void carbon_tbt::popupRemoveItem(int tag, int index)
{
    if (auto* b = qobject_cast<QComboBox*>(control(tag))) b->removeItem(index);
}

void carbon_tbt::popupSelect(int tag, int index)
{
    auto* b = qobject_cast<QComboBox*>(control(tag));
    if (!b) return;
    filling_ = true;
    b->setCurrentIndex(index);
    chosen_[tag] = index;
    filling_ = false;
}

int carbon_tbt::popupSelected(int tag) const
{
    auto* b = qobject_cast<QComboBox*>(control(tag));
    return b ? b->currentIndex() : -1;
}

void carbon_tbt::pulldownSetItems(int tag, const std::string& title,
                                  const std::vector<std::pair<std::string, std::string>>& items)
{
    auto* b = qobject_cast<QToolButton*>(control(tag));
    if (!b) return;
    b->setText(qs(title));
    QMenu* m = b->menu();
    m->clear();
    for (const auto& [label, action] : items) {
        const std::string a = action;
        m->addAction(qs(label), this, [this, a] { cellMenuChosen(a); });
    }
}

std::string carbon_tbt::entryText(int tag) const
{
    auto* f = qobject_cast<QLineEdit*>(control(tag));
    return f ? f->text().toStdString() : std::string();
}

void carbon_tbt::setEntryText(int tag, const std::string& text)
{
    if (auto* f = qobject_cast<QLineEdit*>(control(tag))) f->setText(qs(text));
}

void carbon_tbt::setChecked(int tag, bool on)
{
    auto* b = qobject_cast<QCheckBox*>(control(tag));
    if (!b) return;
    filling_ = true;
    b->setChecked(on);
    filling_ = false;
}

bool carbon_tbt::checked(int tag) const
{
    auto* b = qobject_cast<QCheckBox*>(control(tag));
    return b && b->isChecked();
}
