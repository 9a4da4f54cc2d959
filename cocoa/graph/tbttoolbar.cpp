// cocoa/graph/tbttoolbar.cpp: the contextual toolbar's Qt controls.
#include "cocoa/graph/tbttoolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.c_str()); }

// An entry field: Return and Tab send, Escape restores; at most 511 characters are taken.
class tbt_entry : public QLineEdit {
public:
    tbt_entry(NXGraphTBTToolbar* tb, int tag) : tb_(tb), tag_(tag) { setMaxLength(511); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                tb_->entryKey(tag_, tbt_return);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                tb_->entryKey(tag_, tbt_escape);
                return true;
            }
            if (k->key() == Qt::Key_Tab) tb_->entryKey(tag_, tbt_tab);
        }
        return QLineEdit::event(e);
    }

private:
    NXGraphTBTToolbar* tb_;
    int tag_;
};

}  // namespace

NXGraphTBTToolbar::NXGraphTBTToolbar(QWidget* parent, ginfo* gi) : QScrollArea(parent), tbt_toolbar(gi)
{
    setObjectName("tbtToolbar");
    setFrameShape(QFrame::Panel);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(toolbarHeight());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    load("tbtNone");
}

int NXGraphTBTToolbar::toolbarHeight() { return 34; }

QWidget* NXGraphTBTToolbar::control(int tag) const
{
    auto it = controls_.find(tag);
    return it == controls_.end() ? nullptr : it->second;
}

int NXGraphTBTToolbar::showLayout(const tbt_layout& layout)
{
    controls_.clear();
    auto* strip = new QWidget;
    strip->setObjectName(QString::fromLatin1(layout.name));
    auto* lay = new QHBoxLayout(strip);
    lay->setContentsMargins(4, 2, 4, 2);
    lay->setSpacing(6);
    for (const tbt_item& it : layout.items) {
        const int tag = it.tag;
        QWidget* w = nullptr;
        switch (it.kind) {
        case tk_popup: {
            lay->addWidget(new QLabel(QString::fromLatin1(it.label), strip));
            auto* cb = new QComboBox(strip);
            QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [this, tag](int) {
                if (!filling_) perform(tag);
            });
            w = cb;
            break;
        }
        case tk_entry: {
            lay->addWidget(new QLabel(QString::fromLatin1(it.label), strip));
            auto* e = new tbt_entry(this, tag);
            e->setParent(strip);
            e->setMinimumWidth(60);
            w = e;
            break;
        }
        case tk_button: {
            auto* b = new QPushButton(QString::fromLatin1(it.label), strip);
            QObject::connect(b, &QPushButton::clicked, b, [this, tag] { perform(tag); });
            w = b;
            break;
        }
        case tk_check: {
            auto* b = new QCheckBox(QString::fromLatin1(it.label), strip);
            QObject::connect(b, &QCheckBox::clicked, b, [this, tag] { perform(tag); });
            w = b;
            break;
        }
        case tk_pulldown: {
            auto* b = new QToolButton(strip);
            b->setText(QString::fromLatin1(it.label));
            b->setPopupMode(QToolButton::InstantPopup);
            b->setMenu(new QMenu(b));
            w = b;
            break;
        }
        }
        w->setObjectName(QString::number(tag));
        lay->addWidget(w);
        controls_[tag] = w;
    }
    lay->addStretch(1);
    setWidget(strip);   // the former layout goes with its controls
    return strip->sizeHint().width();
}

void NXGraphTBTToolbar::setEnabled(int tag, bool on)
{
    if (QWidget* w = control(tag)) w->setEnabled(on);
}

void NXGraphTBTToolbar::setTooltip(int tag, const std::string& text)
{
    if (QWidget* w = control(tag)) w->setToolTip(qs(text));
}

void NXGraphTBTToolbar::popupSetItems(int tag, const std::vector<std::string>& labels)
{
    auto* cb = qobject_cast<QComboBox*>(control(tag));
    if (!cb) return;
    filling_ = true;
    cb->clear();
    for (const std::string& l : labels) cb->addItem(qs(l));
    cb->setCurrentIndex(-1);
    filling_ = false;
}

void NXGraphTBTToolbar::popupAddItem(int tag, const std::string& label)
{
    auto* cb = qobject_cast<QComboBox*>(control(tag));
    if (!cb) return;
    filling_ = true;
    cb->addItem(qs(label));
    filling_ = false;
}

void NXGraphTBTToolbar::popupRemoveItem(int tag, int index)
{
    auto* cb = qobject_cast<QComboBox*>(control(tag));
    if (!cb) return;
    filling_ = true;
    cb->removeItem(index);
    filling_ = false;
}

void NXGraphTBTToolbar::popupSelect(int tag, int index)
{
    auto* cb = qobject_cast<QComboBox*>(control(tag));
    if (!cb) return;
    filling_ = true;
    cb->setCurrentIndex(index < cb->count() ? index : -1);
    filling_ = false;
}

int NXGraphTBTToolbar::popupSelected(int tag) const
{
    auto* cb = qobject_cast<QComboBox*>(control(tag));
    return cb ? cb->currentIndex() : -1;
}

void NXGraphTBTToolbar::pulldownSetItems(int tag, const std::string& title,
                                         const std::vector<std::pair<std::string, std::string>>& items)
{
    auto* b = qobject_cast<QToolButton*>(control(tag));
    if (!b) return;
    QMenu* m = b->menu();
    m->clear();
    QAction* head = m->addAction(qs(title));
    head->setEnabled(false);
    for (const auto& [label, action] : items) {
        std::string act = action;
        m->addAction(qs(label), m, [this, act] { cellMenuChosen(act); });
    }
}

std::string NXGraphTBTToolbar::entryText(int tag) const
{
    auto* e = qobject_cast<QLineEdit*>(control(tag));
    return e ? e->text().toStdString() : std::string();
}

void NXGraphTBTToolbar::setEntryText(int tag, const std::string& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(control(tag))) e->setText(qs(text));
}

void NXGraphTBTToolbar::setChecked(int tag, bool on)
{
    if (auto* b = qobject_cast<QCheckBox*>(control(tag))) b->setChecked(on);
}

bool NXGraphTBTToolbar::checked(int tag) const
{
    auto* b = qobject_cast<QCheckBox*>(control(tag));
    return b && b->isChecked();
}
