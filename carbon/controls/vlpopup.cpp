// carbon/controls/vlpopup.cpp: the variable-list button, the one floating list of names it opens,
// the tracking that connects them, and sending the picked name to the focused field.
#include "carbon/controls/vlpopup.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QThread>
#include <QStyleOption>
#include <QWheelEvent>

#include "carbon/app/window_info.h"
#include "carbon/controls/combobox.h"
#include "carbon/controls/constructors.h"
#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/vwtarget.h"

QWidget* vlhwnd = nullptr;
void (*vl_focus_hook)(ControlRef edit) = nullptr;

namespace {

constexpr FourCharCode kVLCreator = fourcc("_vlB");
constexpr FourCharCode kVLRecordTag = fourcc("_vlR");
constexpr FourCharCode kVLControlTag = fourcc("_vlC");
constexpr const char* kWindowRecordProperty = "nx_vl_record";

bool in_rect(const qdrect& r, QPoint p) { return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom; }

// The rows, drawn by the list window's client area.
class vl_list_area : public QWidget {
public:
    vl_list_area(NXVLWindowRecord* r, QWidget* parent) : QWidget(parent), rec_(r)
    {
        setObjectName(QStringLiteral("list"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        text_view_hooks hooks;
        hooks.dump = [this](std::vector<std::string>& lines) {
            lines.push_back(": top=" + std::to_string(rec_->top) + " pageRows=" + std::to_string(rec_->pageRows) +
                            " hot=" + std::to_string(rec_->hotRow));
            for (int row = 0; row < rec_->pageRows; ++row)
                if (int v = vlpopup::var_at(rec_->top + row))
                    lines.push_back("[" + std::to_string(row + 1) + "]: " + varlist[v - 1]);
        };
        driver_set_text_view(this, hooks);
    }
    ~vl_list_area() override { driver_set_text_view(this, text_view_hooks()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.setFont(font());
        // One row more than fit, for the partly shown last one.
        for (int row = 0; row <= rec_->pageRows; ++row) {
            int v = vlpopup::var_at(rec_->top + row);
            if (!v) continue;
            QRect band(0, row * rec_->lineHeight, width(), rec_->lineHeight);
            bool hot = row == rec_->hotRow;
            if (hot) p.fillRect(band, palette().color(QPalette::Highlight));
            p.setPen(palette().color(hot ? QPalette::HighlightedText : QPalette::Text));
            p.drawText(2, row * rec_->lineHeight + rec_->baseline + 1, QString::fromUtf8(varlist[v - 1]));
        }
    }

private:
    NXVLWindowRecord* rec_;
};

class vl_window : public QWidget {
public:
    NXVLWindowRecord rec;
    vl_list_area* area = nullptr;

    vl_window() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("varpopup"));
        setWindowTitle(QStringLiteral("Variables"));
        rec.window = this;
    }
    ~vl_window() override
    {
        // Gone with a dialog it was lent to: the next button makes it again.
        if (vlhwnd == this) vlhwnd = nullptr;
    }

protected:
    void resizeEvent(QResizeEvent*) override { vlpopup::UpdateWindowSize(&rec); }
    void wheelEvent(QWheelEvent* e) override { vlpopup::scroll_wheel(e, &rec); }
    void mousePressEvent(QMouseEvent* e) override
    {
        // A click while no button tracks (the list is shown by a tracker only, but a window
        // system may deliver one late).
        vlpopup::HandleContentClick(&rec, e->position().toPoint());
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();   // never disposed: hidden
        hide();
    }
};

void setup_vlpopup_test_window();

vl_window* the_window() { return static_cast<vl_window*>(vlhwnd); }

// The field of a button, made the receiver of names.
void focus_field(WindowRef w, NXVLPopupRecord* r)
{
    SetKeyboardFocus(w, r->edit, kControlFocusNextPart);
    if (vl_focus_hook) vl_focus_hook(r->edit);
    if (r->multi && r->textEdit) {
        int n = static_cast<int>(r->textEdit->bytes().size());
        r->textEdit->teSetSelect(n, n);
    }
}

void wheel_to_list(const QWheelEvent& e)
{
    if (auto* w = the_window()) vlpopup::scroll_wheel(&e, &w->rec);
}

// A press on the shown scroll bar: its part acts once, the thumb follows until the release.
void scroll_bar_press(NXVLWindowRecord* r, QPoint global)
{
    QScrollBar* s = r->scrollBar;
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = Qt::Vertical;
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.pageStep = s->pageStep();
    opt.singleStep = s->singleStep();
    QStyle::SubControl sc = s->style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, s->mapFromGlobal(global), s);
    switch (sc) {
    case QStyle::SC_ScrollBarSubLine: vlpopup::vl_vscroll_proc(r, 20); return;
    case QStyle::SC_ScrollBarAddLine: vlpopup::vl_vscroll_proc(r, 21); return;
    case QStyle::SC_ScrollBarSubPage: vlpopup::vl_vscroll_proc(r, 22); return;
    case QStyle::SC_ScrollBarAddPage: vlpopup::vl_vscroll_proc(r, 23); return;
    default: break;
    }
    if (sc != QStyle::SC_ScrollBarSlider) return;
    QRect groove = s->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, s);
    int from = s->mapFromGlobal(global).y(), start = s->value();
    QPointer<QWidget> alive = r->window;
    for (;;) {
        QPoint pt;
        int state = 0;
        TrackMouseLocationAndKeydown(r->window, nullptr, &pt, &state, wheel_to_list);
        if (!alive || state == kTrackCancel || state == kTrackMouseUp) return;
        if (state != kTrackMouseDragged || groove.height() <= 0) continue;
        int dy = s->mapFromGlobal(pt).y() - from;
        int span = s->maximum() - s->minimum() + s->pageStep();
        s->setValue(start + dy * std::max(span, 1) / groove.height());
        vlpopup::vl_vscroll_proc(r, 129);
    }
}

}  // namespace

// ---- the rows --------------------------------------------------------------------------------

namespace vlpopup {

int shown_count() { return std::max(nvar - (sysfindvar(esamplename) ? 1 : 0), 0); }

int var_at(int i)
{
    if (i < 0) return 0;
    int e = sysfindvar(esamplename);
    int v = i + 1;
    if (e && v >= e) ++v;
    return v <= nvar ? v : 0;
}

qdrect GetVLPopupClientRect(NXVLWindowRecord* r)
{
    qdrect port{0, 0, r->window->height(), r->window->width()};
    if (r->scrollBar && !r->scrollBar->isHidden()) port.right -= GetScrollBarWidth();
    return port;
}

void UpdateWindowSize(NXVLWindowRecord* r)
{
    if (!r || !r->window || !r->scrollBar || r->lineHeight <= 0) return;
    int n = shown_count();
    qdrect c{0, 0, r->window->height(), r->window->width()};
    r->pageRows = c.height() / r->lineHeight;
    QScrollBar* s = r->scrollBar;
    s->hide();
    QSignalBlocker quiet(s);
    bool scrolls = r->pageRows < n;
    s->setRange(0, scrolls ? n - r->pageRows : 0);
    s->setPageStep(scrolls ? r->pageRows : 0);
    qdrect sb = CalcScrollV(c, false);
    sb.bottom += GetScrollBarWidth();
    s->setGeometry(sb.left, sb.top, sb.width(), sb.height());
    if (scrolls) s->show();
    qdrect client = GetVLPopupClientRect(r);
    if (auto* w = static_cast<vl_window*>(r->window); w->area)
        w->area->setGeometry(client.left, client.top, client.width(), client.height());
}

void vl_vscroll_proc(NXVLWindowRecord* r, int part)
{
    if (!r || !r->scrollBar) return;
    QScrollBar* s = r->scrollBar;
    int max = s->maximum();
    int top = r->top;
    switch (part) {
    case 20: if (top > 0) --top; break;
    case 21: if (top < max) ++top; break;
    case 22: top = std::max(top - r->pageRows + 1, 0); break;
    case 23: top = std::min(top + r->pageRows - 1, max); break;
    default: top = s->value(); break;
    }
    r->top = top;
    if (part != 129) {
        QSignalBlocker quiet(s);
        s->setValue(top);
    }
    if (auto* w = static_cast<vl_window*>(r->window); w->area) w->area->update();
}

int scroll_wheel(const QWheelEvent* e, NXVLWindowRecord* r)
{
    if (!r || !e || e->angleDelta().y() == 0) return eventNotHandledErr;
    int raw = e->angleDelta().y() / 120;
    if (raw == 0) raw = e->angleDelta().y() > 0 ? 1 : -1;
    Qt::KeyboardModifiers m = e->modifiers();
    // Control (Meta here) a quarter of the rows in view, Option (Alt) a half, Command (Ctrl) all.
    int delta = raw;
    if (m & Qt::MetaModifier) delta = raw * (r->pageRows / 4);
    else if (m & Qt::AltModifier) delta = raw * (r->pageRows / 2);
    else if (m & Qt::ControlModifier) delta = raw * r->pageRows;
    if (delta == 0) delta = raw;
    {
        QSignalBlocker quiet(r->scrollBar);
        r->scrollBar->setValue(r->scrollBar->value() - delta);
    }
    vl_vscroll_proc(r, 129);
    return noErr;
}

ControlPartCode HandleContentClick(NXVLWindowRecord* r, QPoint local)
{
    if (!r || r->lineHeight <= 0) return kControlNoPart;
    qdrect client = GetVLPopupClientRect(r);
    auto row_at = [&](QPoint p) {
        if (!in_rect(client, p)) return -1;
        int row = p.y() / r->lineHeight;
        return var_at(r->top + row) ? row : -1;
    };
    if (!in_rect(client, local)) return kControlNoPart;
    int row = row_at(local);
    if (row < 0) {
        r->window->raise();
        return kControlNoPart;
    }
    auto* area = static_cast<vl_window*>(r->window)->area;
    auto show_hot = [&](int hot) {
        r->hotRow = hot;
        area->repaint();
    };
    show_hot(row);
    QElapsedTimer pressed;
    pressed.start();
    QPointer<QWidget> alive = r->window;
    bool released = false;
    for (;;) {
        QPoint pt;
        int state = 0;
        TrackMouseLocationAndKeydown(r->window, r->window, &pt, &state, wheel_to_list);
        if (!alive) return kControlNoPart;
        if (state == kTrackCancel) {
            row = -1;
            break;
        }
        if (state == kTrackMouseDragged || state == kTrackMouseMoved) {
            int now = row_at(pt);
            if (now != row) show_hot(row = now);
        } else if (state == kTrackMouseUp) {
            row = row_at(pt);
            released = true;
            break;
        }
    }
    ControlPartCode result = kControlNoPart;
    if (released && row >= 0) {
        int v = var_at(r->top + row);
        std::string name = v ? varlist[v - 1] : "";
        if (!name.empty()) {
            add_to_var_control(name.c_str());
            result = kControlListBoxPart;
        }
    }
    // The pick stays lit for two ticks at least, as a menu item blinks.
    if (qint64 left = 34 - pressed.elapsed(); left > 0) QThread::msleep(static_cast<unsigned long>(left));
    if (alive) show_hot(-1);
    return result;
}

}  // namespace vlpopup

// ---- the list window -----------------------------------------------------------------------------

OSStatus SetupVLPopupWindow()
{
    if (vlhwnd) return noErr;
    auto* w = new vl_window();
    NXVLWindowRecord& r = w->rec;
    w->setProperty(kWindowRecordProperty, QVariant::fromValue(static_cast<void*>(&r)));
    QFont f = QApplication::font();
    f.setPointSize(10);
    w->setFont(f);
    QFontMetrics fm(f);
    r.lineHeight = static_cast<int16_t>(fm.ascent() + fm.descent() + fm.leading() + 1);
    r.baseline = static_cast<int16_t>(fm.ascent() - 1);
    w->area = new vl_list_area(&r, w);
    w->area->setFont(f);
    r.scrollBar = new QScrollBar(Qt::Vertical, w);
    r.scrollBar->setObjectName(QStringLiteral("vscroll"));
    r.scrollBar->setRange(0, 0);
    r.scrollBar->setPageStep(0);
    r.scrollBar->setFocusPolicy(Qt::NoFocus);
    QObject::connect(r.scrollBar, &QScrollBar::actionTriggered, w, [&r](int action) {
        int part = 129;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: part = 20; break;
        case QAbstractSlider::SliderSingleStepAdd: part = 21; break;
        case QAbstractSlider::SliderPageStepSub: part = 22; break;
        case QAbstractSlider::SliderPageStepAdd: part = 23; break;
        default: break;
        }
        if (part == 129) {
            QSignalBlocker quiet(r.scrollBar);
            r.scrollBar->setValue(r.scrollBar->sliderPosition());
        }
        vlpopup::vl_vscroll_proc(&r, part);
        r.scrollBar->setSliderPosition(r.top);
    });
    w->resize(100, 100);
    vlhwnd = w;
    driver_name_window("varpopup", w);
    setup_vlpopup_test_window();
    return noErr;
}

NXVLWindowRecord* GetVarInfo(QWidget* window)
{
    if (!window) return nullptr;
    return static_cast<NXVLWindowRecord*>(window->property(kWindowRecordProperty).value<void*>());
}

void ShowVLPopupWindow(QWidget* window, NXVLPopupRecord* rec, bool show)
{
    NXVLWindowRecord* r = GetVarInfo(window);
    if (!r) return;
    if (!show) {
        window->hide();
        window->setParent(nullptr, window->windowFlags());
        return;
    }
    rec->window = window;
    rec->scrollBar = r->scrollBar;
    qdrect e = GetControlBounds(rec->edit);
    QWidget* owner = rec->edit->window();
    // Lent to the field's window while shown, so that a modal dialog does not block it.
    if (window->parentWidget() != owner) window->setParent(owner, window->windowFlags());
    QPoint corner = owner->mapToGlobal(QPoint(e.left - 3, e.bottom + 2));
    int lh = std::max<int>(r->lineHeight, 1);
    int height = std::max(10 * lh, static_cast<int>(rec->height));
    height = std::min(height, nvar * lh);
    height -= height % lh;
    window->setGeometry(corner.x(), corner.y(), e.width() + 4, std::max(height, lh));
    vlpopup::UpdateWindowSize(r);
    r->top = std::clamp(r->top, 0, std::max(vlpopup::shown_count() - r->pageRows, 0));
    {
        QSignalBlocker quiet(r->scrollBar);
        r->scrollBar->setValue(r->top);
    }
    window->show();
    window->raise();
}

// ---- the button ----------------------------------------------------------------------------------

NXVLPopupButton::NXVLPopupButton(QWidget* parent) : QWidget(parent) {}

NXVLPopupButton::~NXVLPopupButton()
{
    if (rec && rec->edit) RemoveControlProperty(rec->edit, kVLCreator, kVLControlTag);
    delete rec;
}

void NXVLPopupButton::paintEvent(QPaintEvent*)
{
    // The bounds less 2 at the top, 1 at the left, 6 at the bottom and 3 at the right.
    QRect g = rect().adjusted(1, 2, -3, -6);
    QPainter p(this);
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = g;
    opt.state = QStyle::State_Raised | (buttonState ? QStyle::State_Enabled : QStyle::State_None);
    if (buttonState == 2) opt.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = g.adjusted(4, 4, -3, -4);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}

void NXVLPopupButton::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled() || !isVisible()) return;
    NXTrackVLPopupDropDown(window(), this, mapTo(window(), e->position().toPoint()), e->modifiers());
}

NXVLPopupRecord* vl_popup_record(ControlRef c)
{
    auto* b = dynamic_cast<NXVLPopupButton*>(c);
    // A button whose field has gone (a window's children go one by one) does nothing.
    return b && b->rec && b->rec->edit ? b->rec : nullptr;
}

OSStatus NXInitializeVLPopupDropDown(WindowRef, ControlRef c, ControlRef edit, int multi, int height)
{
    auto* b = dynamic_cast<NXVLPopupButton*>(c);
    auto* te = dynamic_cast<NXEditText*>(edit);
    if (!b || !edit) return paramErr;
    if (!te) return noErr;   // no text record: the button stays without one and does nothing
    auto* r = new NXVLPopupRecord;
    r->button = c;
    r->edit = edit;
    r->textEdit = te;
    r->multi = static_cast<int16_t>(multi ? 1 : 0);
    r->height = static_cast<int16_t>(height);
    b->rec = r;
    SetControlProperty(c, kVLCreator, kVLRecordTag, sizeof r, &r);
    SetControlProperty(edit, kVLCreator, kVLControlTag, sizeof c, &c);
    QObject::connect(edit, &QObject::destroyed, b, [r] {
        r->edit = nullptr;
        r->textEdit = nullptr;
    });
    return noErr;
}

OSStatus NXCreateVLPopupControl(WindowRef w, int x, int y, int width, int height, ControlRef edit, int multi,
                                int listHeight, ControlRef* out)
{
    if (out) *out = nullptr;
    if (!edit) return paramErr;
    height = std::max(height, 20);
    auto* b = new NXVLPopupButton(w);
    place_control(b, w, {y - 3, x - 3, y + height + 3, x + width + 3}, 0);
    if (OSStatus st = NXInitializeVLPopupDropDown(w, b, edit, multi, listHeight); st != noErr) {
        delete b;
        return st;
    }
    HideControl(b);
    if (out) *out = b;
    return noErr;
}

int IsVLPopup(ControlRef c, ControlRef* out)
{
    if (out) *out = nullptr;
    if (!c) return 0;
    for (ControlRef t : {c->parentWidget(), c}) {
        if (t && vl_popup_record(t)) {
            if (out) *out = t;
            return 1;
        }
    }
    return 0;
}

ControlPartCode NXTrackVLPopupDropDown(WindowRef w, ControlRef c, QPoint start, Qt::KeyboardModifiers)
{
    if (nvar == 0) {
        gui_beep();
        return kControlNoPart;
    }
    if (sstate == 1) {
        bigalert(0, "Nexum is unable to display the Variables list while the Data Editor is in use.\r",
                 "Please exit the Data Editor and try again.", "", "");
        return kControlNoPart;
    }
    if (realbusy && !nexum_waiting) {
        bigalert(0, "Nexum is busy and unable to display the Variables list.\r",
                 "Please wait until the command or do-file has completed and try again.", "", "");
        return kControlNoPart;
    }
    if (!vl_popup_record(c)) return kControlNoPart;
    return NXTrackVLPopupPopup(w, c, start);
}

ControlPartCode NXTrackVLPopupPopup(WindowRef w, ControlRef c, QPoint start)
{
    NXVLPopupRecord* r = vl_popup_record(c);
    if (!r || !in_rect(GetControlBounds(c), start)) return kControlNoPart;
    if (!vlhwnd && SetupVLPopupWindow() != noErr) return kControlNoPart;
    NXVLWindowRecord* info = GetVarInfo(vlhwnd);
    if (GetKeyboardFocus(w) != r->edit) focus_field(w, r);
    auto* b = static_cast<NXVLPopupButton*>(c);
    b->buttonState = 2;
    b->update();
    ShowVLPopupWindow(vlhwnd, r, true);
    tracker_session session;
    QPointer<QWidget> button_alive = c, field_alive = r->edit;
    auto alive = [&] { return button_alive && field_alive; };
    uint32_t started = TickCount();
    bool released = false, done = false;
    ControlPartCode result = kControlNoPart;
    auto on_scroll = [&](QPoint local) {
        return !info->scrollBar->isHidden() && info->scrollBar->geometry().contains(local);
    };
    for (;;) {
        QPoint pt;
        int state = 0;
        TrackMouseLocationAndKeydown(c, vlhwnd, &pt, &state, wheel_to_list);
        if (!alive()) {
            if (vlhwnd) ShowVLPopupWindow(vlhwnd, r, false);
            return kControlNoPart;   // the dialog went while the list was open
        }
        if (state == kTrackCancel) break;
        bool inW = vlhwnd->rect().contains(pt);
        auto pick = [&] {
            result = vlpopup::HandleContentClick(info, pt);
            if (!r->multi && result == kControlListBoxPart) done = true;
            // While the engine waits for a key the dialog takes the name at once; otherwise the
            // next pass of the tracker shows it.
            if (nexum_waiting) search_event_now();
            released = true;
        };
        if (state == kTrackMouseUp) {
            if (TickCount() - started > 8 && !released) break;   // held on the button, let go elsewhere
            released = true;
        } else if (state == kTrackMouseDragged && inW && !on_scroll(pt)) {
            pick();
        } else if (state == kTrackMouseDown && released) {
            if (!inW) break;
            if (on_scroll(pt)) scroll_bar_press(info, vlhwnd->mapToGlobal(pt));
            else pick();
        }
        if (!alive()) {
            if (vlhwnd) ShowVLPopupWindow(vlhwnd, r, false);
            return kControlNoPart;
        }
        if (done && released) break;
    }
    ShowVLPopupWindow(vlhwnd, r, false);
    if (alive()) {
        r->edit->update();
        b->buttonState = 1;
        b->update();
    }
    return result;
}

// ---- the test driver's field ----------------------------------------------------------------------
// Dialog fields with the button are made by the dialog code; the driver gets a window of two
// fields of its own (several names, one name) to try the list on.

namespace {

void insert_into_field(const char* text, void* data)
{
    auto* e = dynamic_cast<NXEditText*>(static_cast<QWidget*>(data));
    if (!e) return;
    if (e->property("nx_vl_multi").toBool()) {
        std::string t = e->bytes();
        if (!t.empty() && t.back() != ' ') t += ' ';
        e->teSetText(t + text);
    } else {
        e->teSetText(text);
    }
}

void (*dialog_focus_hook)(ControlRef) = nullptr;

// The test fields take the names themselves; other fields go to the dialogs' hook.
void test_focus_hook(ControlRef e)
{
    if (!e->property("nx_vl_multi").isValid()) {
        if (dialog_focus_hook) dialog_focus_hook(e);
        return;
    }
    vwin_target t{};
    vwin_init_target(&t);
    t.insert = insert_into_field;
    t.data = static_cast<QWidget*>(e);
    vwin_set_target(&t);
}

void open_test_window()
{
    auto* w = new QWidget(nullptr, Qt::Dialog);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);   // the driver goes on while a list is open
    w->setObjectName(QStringLiteral("varpopuptest"));
    w->setWindowTitle(QStringLiteral("Variables field"));
    w->resize(260, 100);
    if (vl_focus_hook != test_focus_hook) {
        dialog_focus_hook = vl_focus_hook;
        vl_focus_hook = test_focus_hook;
    }
    const char* names[2] = {"names", "name"};
    for (int multi = 1; multi >= 0; --multi) {
        int y = multi ? 20 : 60;
        ControlRef e = nullptr;
        NXCreateEditTextControl(w, 10, y, 200, 20, "", false, &e);
        e->setObjectName(QString::fromLatin1(names[1 - multi]));
        e->setProperty("nx_vl_multi", multi == 1);
        ShowControl(e);
        ControlRef b = nullptr;
        NXCreateVLPopupControl(w, 215, y, 20, 20, e, multi, 0, &b);
        b->setObjectName(QString::fromLatin1(names[1 - multi]) + QStringLiteral("btn"));
        ShowControl(b);
    }
    driver_name_window("varpopuptest", w);
    w->show();
    w->activateWindow();
}

void setup_vlpopup_test_window()
{
    static bool done = false;
    if (done) return;
    done = true;
    if (driver_on()) register_action(nullptr, "varpopupTest:", {[](int) { open_test_window(); }, nullptr});
}

}  // namespace
