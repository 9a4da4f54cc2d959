// carbon/controls/constructors.cpp: the control constructors with their geometry, the widgets
// behind them, and the row functions of list controls.
#include "carbon/controls/constructors.h"

#include <cstring>

#include <QButtonGroup>
#include <QCheckBox>
#include <QChildEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionToolButton>
#include <QTimer>

#include "carbon/controls/combobox.h"
#include "carbon/controls/listmgr.h"
#include "gui/toolwidgets.h"

namespace {

qdrect plain_rect(int x, int y, int w, int h) { return {y, x, y + h, x + w}; }
qdrect inset(qdrect r, int d) { return {r.top + d, r.left + d, r.bottom - d, r.right - d}; }
QString text_of(const char* s) { return QString::fromUtf8(s ? s : ""); }

// A new control of the window at its bounds, hidden, in the shared font when asked.
template <class W>
W* make(WindowRef w, const qdrect& bounds, int outset, bool styled)
{
    auto* c = new W(w);
    place_control(c, w, bounds, outset);
    if (styled) apply_control_style(c, NXGetControlStyle());
    return c;
}

// The images of the dialogs' icon buttons: 2020 Help, 2021 Reset, 2022 Copy, the same small
// images nexum64's dialogs show (PNG files along the ado path).
QIcon icon_image(int id)
{
    const char* name = id == 2020 ? "small_help" : id == 2021 ? "small_reset" : id == 2022 ? "small_copy" : nullptr;
    QPixmap pm = name ? toolbar_image(name) : QPixmap();
    return pm.isNull() ? QIcon() : QIcon(pm);
}

}  // namespace

// ---- the edit field ----------------------------------------------------------------------------

NXEditText::NXEditText(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!quiet_) invokeValidation();
    });
}

std::string NXEditText::bytes() const { return text().toStdString(); }

void NXEditText::teSetText(const std::string& b)
{
    ++quiet_;
    setText(QString::fromUtf8(b.c_str()));
    --quiet_;
}

void NXEditText::teSetSelect(int start, int end)
{
    int n = static_cast<int>(text().size());
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    if (start == end) setCursorPosition(start);
    else setSelection(start, end - start);
}

void NXEditText::teDelete()
{
    if (!hasSelectedText()) return;
    ++quiet_;
    del();
    --quiet_;
}

void NXEditText::teInsert(const std::string& b)
{
    ++quiet_;
    insert(QString::fromUtf8(b.c_str()));
    --quiet_;
}

int NXEditText::selStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }
int NXEditText::selEnd() const { return hasSelectedText() ? selectionEnd() : cursorPosition(); }
void NXEditText::teSelView() { update(); }   // the line edit keeps its caret in view itself

void NXEditText::invokeValidation()
{
    if (vali_) vali_(this);
}

OSStatus NXEditText::setData(ControlPartCode, FourCharCode tag, size_t size, const void* data)
{
    if (tag == fourcc("text")) {
        setText(QString::fromUtf8(static_cast<const char*>(data), static_cast<qsizetype>(size)));
        return noErr;
    }
    if (tag == fourcc("sele")) {
        if (size != sizeof(ControlEditTextSelectionRec)) return paramErr;
        ControlEditTextSelectionRec s;
        std::memcpy(&s, data, sizeof s);
        teSetSelect(s.selStart, s.selEnd);
        return noErr;
    }
    if (tag == fourcc("vali")) {
        if (size != sizeof vali_) return paramErr;
        std::memcpy(&vali_, data, sizeof vali_);
        return noErr;
    }
    return errDataNotSupported;
}

OSStatus NXEditText::getData(ControlPartCode, FourCharCode tag, size_t size, void* data, size_t* actual)
{
    auto give = [&](const void* from, size_t n) {
        if (size != n) return paramErr;
        std::memcpy(data, from, n);
        if (actual) *actual = n;
        return noErr;
    };
    if (tag == fourcc("text")) {
        std::string b = bytes();
        size_t n = std::min(size, b.size());
        if (data) std::memcpy(data, b.data(), n);
        if (actual) *actual = data ? n : b.size();
        return noErr;
    }
    if (tag == fourcc("than")) {
        NXEditText* self = this;
        return give(&self, sizeof self);
    }
    if (tag == fourcc("sele")) {
        ControlEditTextSelectionRec s{static_cast<int16_t>(selStart()), static_cast<int16_t>(selEnd())};
        return give(&s, sizeof s);
    }
    if (tag == fourcc("vali")) return give(&vali_, sizeof vali_);
    return errDataNotSupported;
}

// ---- the pop-up, the arrows, the colour button and the radio group ------------------------------

NXPopupButton::NXPopupButton(QWidget* parent) : QPushButton(parent), menu_(new QMenu(this))
{
    setMenu(menu_);
    connect(menu_, &QMenu::triggered, this, [this](QAction* a) { setValue(static_cast<int>(menu_->actions().indexOf(a)) + 1); });
}

void NXPopupButton::setValue(int v)
{
    const auto items = menu_->actions();
    if (v < 0 || v > items.size()) return;
    value_ = v;
    setText(v ? items[v - 1]->text() : QString());
}

OSStatus NXPopupButton::setData(ControlPartCode, FourCharCode tag, size_t size, const void* data)
{
    if (tag != fourcc("mhan")) return errDataNotSupported;
    if (size != sizeof(QMenu*)) return paramErr;
    QMenu* m = nullptr;
    std::memcpy(&m, data, sizeof m);
    if (!m) return paramErr;
    if (m != menu_) {
        m->setParent(this, m->windowFlags());
        setMenu(m);
        connect(m, &QMenu::triggered, this, [this, m](QAction* a) { setValue(static_cast<int>(m->actions().indexOf(a)) + 1); });
        delete menu_;
        menu_ = m;
    }
    return noErr;
}

OSStatus NXPopupButton::getData(ControlPartCode, FourCharCode tag, size_t size, void* data, size_t* actual)
{
    if (tag != fourcc("mhan")) return errDataNotSupported;
    if (size != sizeof(QMenu*)) return paramErr;
    std::memcpy(data, &menu_, sizeof menu_);
    if (actual) *actual = sizeof menu_;
    return noErr;
}

NXLittleArrows::NXLittleArrows(QWidget* parent) : QWidget(parent), repeat_(new QTimer(this))
{
    // A held arrow steps again, first after a pause, then quickly.
    connect(repeat_, &QTimer::timeout, this, [this] {
        repeat_->setInterval(60);
        if (held_) track(held_);
    });
}

void NXLittleArrows::track(ControlPartCode part)
{
    if (action) {
        action(this, part);
        return;
    }
    int64_t v = int64_t(value) + (part == kControlUpButtonPart ? increment : -int64_t(increment));
    value = static_cast<int32_t>(std::clamp<int64_t>(v, minimum, maximum));
    update();
}

void NXLittleArrows::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawLine(0, height() / 2, width(), height() / 2);
    p.setBrush(palette().color(isEnabled() ? QPalette::WindowText : QPalette::Mid));
    double cx = width() / 2.0, q = height() / 4.0;
    QPolygonF up({QPointF(cx - 3, q + 2), QPointF(cx + 3, q + 2), QPointF(cx, q - 2)});
    QPolygonF down({QPointF(cx - 3, 3 * q - 2), QPointF(cx + 3, 3 * q - 2), QPointF(cx, 3 * q + 2)});
    p.drawPolygon(up);
    p.drawPolygon(down);
}

void NXLittleArrows::mousePressEvent(QMouseEvent* e)
{
    held_ = e->position().y() < height() / 2.0 ? kControlUpButtonPart : kControlDownButtonPart;
    track(held_);
    repeat_->start(300);
}

void NXLittleArrows::mouseReleaseEvent(QMouseEvent*)
{
    held_ = 0;
    repeat_->stop();
}

void NXColorButton::paintEvent(QPaintEvent* e)
{
    QToolButton::paintEvent(e);
    if (picture.isNull()) return;
    QPainter p(this);
    p.setClipRect(rect().adjusted(4, 4, -4, -4));
    picture.play(&p);
}

NXRadioGroup::NXRadioGroup(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)) {}

void NXRadioGroup::childEvent(QChildEvent* e)
{
    if (auto* b = qobject_cast<QRadioButton*>(e->child())) {
        if (e->added()) group_->addButton(b);
        else if (e->removed()) group_->removeButton(b);
    }
    QWidget::childEvent(e);
}

// ---- the constructors --------------------------------------------------------------------------

OSStatus NXCreateEditTextControl(WindowRef w, int x, int y, int width, int height, const char* text, bool isPassword,
                                 ControlRef* out)
{
    // One pixel higher and three shorter, then inset: the frame, drawn outside the text area,
    // fills the rectangle asked for.
    qdrect r = inset({y - 1, x, y + height - 2, x + width}, 3);
    auto* e = make<NXEditText>(w, r, 3, true);
    e->teSetText(text ? text : "");
    e->setEchoMode(isPassword ? QLineEdit::Password : QLineEdit::Normal);
    *out = e;
    return noErr;
}

OSStatus NXCreateListBoxControl(WindowRef w, int x, int y, int width, int height, int rows, bool hasVerticalScrollBar,
                                ControlRef* out, bool multiSelect)
{
    qdrect r = inset({y - 1, x - 2, y + height + 1, x + width + 2}, 3);
    auto* l = make<NXList>(w, r, 3, true);
    l->setHasVScroll(hasVerticalScrollBar);
    l->setCellHeight(l->fontMetrics().height());
    if (rows > 0) l->addRows(rows, 0);
    l->setSelFlags(multiSelect ? lNoNilHilite : lOnlyOne | lNoNilHilite);
    *out = l;
    return noErr;
}

OSStatus NXCreateCheckBoxControl(WindowRef w, int x, int y, int width, int height, const char* title,
                                 int32_t initialValue, bool asGroupBox, ControlRef* out)
{
    if (asGroupBox) {
        auto* g = make<QGroupBox>(w, plain_rect(x, y, width, height), 0, true);
        g->setTitle(text_of(title));
        g->setCheckable(true);
        g->setChecked(initialValue != 0);
        *out = g;
        return noErr;
    }
    auto* c = make<QCheckBox>(w, plain_rect(x, y, width, height), 0, true);
    c->setText(text_of(title));
    c->setChecked(initialValue != 0);
    *out = c;
    return noErr;
}

OSStatus NXCreatePushButtonControl(WindowRef w, int x, int y, int width, int height, const char* title, bool bevel,
                                   ControlRef* out)
{
    if (bevel) {
        auto* b = make<QToolButton>(w, plain_rect(x, y, width, height), 0, true);
        b->setText(text_of(title));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        *out = b;
        return noErr;
    }
    auto* b = make<QPushButton>(w, plain_rect(x, y, width, height), 0, true);
    b->setText(text_of(title));
    *out = b;
    return noErr;
}

OSStatus NXCreateIconButtonControl(WindowRef w, int x, int y, int width, int height, int iconId, ControlRef* out)
{
    auto* b = make<QToolButton>(w, plain_rect(x, y, width, height), 0, false);
    b->setIcon(icon_image(iconId));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    *out = b;
    return noErr;
}

OSStatus NXCreateStaticTextControl(WindowRef w, int x, int y, int width, int height, const char* text, ControlRef* out)
{
    auto* l = make<QLabel>(w, plain_rect(x, y, width, height), 0, true);
    l->setText(text_of(text));
    l->setTextFormat(Qt::PlainText);
    *out = l;
    return noErr;
}

OSStatus NXCreateGroupBoxControl(WindowRef w, int x, int y, int width, int height, const char* title, ControlRef* out)
{
    auto* g = make<QGroupBox>(w, plain_rect(x, y, width, height), 0, true);
    // A title is shown as written: its "&" marks no mnemonic.
    g->setTitle(text_of(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    *out = g;
    return noErr;
}

OSStatus NXCreateRadioGroupControl(WindowRef w, int x, int y, int width, int height, ControlRef* out)
{
    *out = make<NXRadioGroup>(w, plain_rect(x, y, width, height), 0, false);
    return noErr;
}

OSStatus NXCreateRadioButtonControl(WindowRef w, int x, int y, int width, int height, const char* title,
                                    int32_t initialValue, ControlRef* out)
{
    auto* b = make<QRadioButton>(w, plain_rect(x, y, width, height), 0, true);
    b->setAutoExclusive(false);   // the group it is embedded in switches its members
    b->setText(text_of(title));
    b->setChecked(initialValue != 0);
    *out = b;
    return noErr;
}

OSStatus NXCreateColorButtonControl(WindowRef w, int x, int y, int width, int height, ControlRef* out)
{
    *out = make<NXColorButton>(w, plain_rect(x, y, width, height), 0, false);
    return noErr;
}

OSStatus NXCreateSpinnerControl(WindowRef w, int x, int y, int width, int height, int32_t value, int32_t minimum,
                                int32_t maximum, int32_t increment, ControlRef* out)
{
    auto* a = make<NXLittleArrows>(w, plain_rect(x, y, width, height), 0, false);
    a->value = value;
    a->minimum = minimum;
    a->maximum = maximum;
    a->increment = increment;
    *out = a;
    return noErr;
}

OSStatus NXCreateDropdownListControl(WindowRef w, int x, int y, int width, int height, const char* title,
                                     ControlRef* out)
{
    auto* b = make<NXPopupButton>(w, plain_rect(x, y, width, height), 0, true);
    b->setText(text_of(title));
    *out = b;
    return noErr;
}

// ---- rows of list controls ---------------------------------------------------------------------

namespace {

// The list of a list box, or of a combo box's list part; the control the rows redraw; the status
// of asking the control for its list.
ListHandle fetch(ControlRef c, ControlRef* drawn, OSStatus* status = nullptr)
{
    if (auto* rec = combo_record_of(c)) c = rec->list;
    *drawn = c;
    ListHandle l = nullptr;
    OSStatus st = c ? GetControlData(c, 0, fourcc("lhan"), sizeof l, &l, nullptr) : paramErr;
    if (status) *status = st;
    return st == noErr ? l : nullptr;
}

void redraw_if_visible(ControlRef c)
{
    if (IsControlVisible(c)) Draw1Control(c);
}

}  // namespace

OSStatus NXListControlInsertItem(ControlRef c, const char* text, int32_t* row)
{
    ControlRef drawn = nullptr;
    OSStatus st = noErr;
    ListHandle l = fetch(c, &drawn, &st);
    if (!l) return st;
    size_t len = text ? std::strlen(text) : 0;
    // The whole byte count: a long text must not slip through a narrower count.
    if (l->dataBytes() > kListTextLimit || len > kListTextLimit - l->dataBytes()) return memFullErr;
    int at = *row < 0 ? l->rowCount() : *row;
    *row = LAddRow(1, at, l);
    LSetCell(text ? text : "", static_cast<int>(len), {0, *row}, l);
    redraw_if_visible(drawn);
    return noErr;
}

OSStatus NXListControlDeleteItem(ControlRef c, const char* text, int32_t row)
{
    ControlRef drawn = nullptr;
    OSStatus st = noErr;
    ListHandle l = fetch(c, &drawn, &st);
    if (!l) return st;
    if (row < 0) {
        Cell found{0, 0};
        if (!text || !LSearch(text, static_cast<int>(std::strlen(text)), &found, l)) return -1;
        row = found.v;
    }
    LDelRow(1, row, l);
    if (l->rowCount() > 0) {
        // A list that lost its selected row keeps a selection at the top.
        Cell sel{0, 0};
        if (!LGetSelect(true, &sel, l)) sel = {0, 0};
        if (sel.v == 0) LSetSelect(true, sel, l);
    }
    redraw_if_visible(drawn);
    return noErr;
}

OSStatus NXListControlDeleteRow(ControlRef c, int32_t row)
{
    ControlRef drawn = nullptr;
    OSStatus st = noErr;
    ListHandle l = fetch(c, &drawn, &st);
    if (!l) return st;
    LDelRow(1, row, l);
    redraw_if_visible(drawn);
    return noErr;
}

void NXListControlDelRows(ControlRef c, int32_t row)
{
    if (row >= 0) {
        NXListControlDeleteRow(c, row);
        return;
    }
    ControlRef drawn = nullptr;
    ListHandle l = fetch(c, &drawn);
    if (!l) return;
    LDelRow(0, 0, l);
    Draw1Control(drawn);
}

OSStatus NXListControlSelectItem(ControlRef c, int32_t row)
{
    ControlRef drawn = nullptr;
    OSStatus st = noErr;
    ListHandle l = fetch(c, &drawn, &st);
    if (!l) return st;
    Cell sel{0, 0};
    if (LGetSelect(true, &sel, l)) LSetSelect(false, sel, l);
    LSetSelect(true, {0, row}, l);
    LAutoScroll(l);
    redraw_if_visible(drawn);
    return noErr;
}

int32_t NXListControlGetSelectedItem(ControlRef c)
{
    ControlRef drawn = nullptr;
    ListHandle l = fetch(c, &drawn);
    Cell sel{0, 0};
    return l && LGetSelect(true, &sel, l) ? sel.v : -1;
}

int32_t NXListControlGetRows(ControlRef c)
{
    ControlRef drawn = nullptr;
    ListHandle l = fetch(c, &drawn);
    return l ? l->rowCount() : 0;
}

int NXListControlGetRowText(ControlRef c, int32_t row, int32_t column, char* buffer, int32_t bufferLength)
{
    ControlRef drawn = nullptr;
    ListHandle l = fetch(c, &drawn);
    int len = std::max(bufferLength, 0);
    if (!l || !LGetCell(buffer, &len, {column, row}, l)) return 0;
    buffer[len] = '\0';
    return 1;
}
