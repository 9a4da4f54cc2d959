// carbon/controls/combobox.cpp: the combo box, its two styles, the drop-down list with its own
// event tracker and wheel, and the applying of a picked row.
#include "carbon/controls/combobox.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOption>
#include <QWheelEvent>

#include "carbon/app/placement.h"
#include "carbon/controls/constructors.h"
#include "carbon/controls/listmgr.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/screen.h"

namespace {

constexpr FourCharCode kComboCreator = fourcc("_cmB");
constexpr FourCharCode kComboRecordTag = fourcc("_cbR");

qdrect inset(qdrect r, int d) { return {r.top + d, r.left + d, r.bottom - d, r.right - d}; }
bool in_rect(const qdrect& r, QPoint p) { return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom; }

// ---- the tracker's event source ----------------------------------------------------------------

struct tracked {
    QEvent::Type type;
    QPoint global;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers mods;
    QPoint angle;   // wheel
    int key = 0;
};

class tracker_filter : public QObject {
public:
    std::deque<tracked> queue;
    bool bypass = false;   // events the tracker hands on itself

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (bypass) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            QEvent::Type t = e->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : e->type();
            queue.push_back({t, m->globalPosition().toPoint(), m->buttons(), m->modifiers(), {}, 0});
            return true;
        }
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(e);
            queue.push_back({QEvent::Wheel, w->globalPosition().toPoint(), w->buttons(), w->modifiers(), w->angleDelta(), 0});
            return true;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            queue.push_back({QEvent::KeyPress, QCursor::pos(), {}, k->modifiers(), {}, k->key()});
            return true;
        }
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        case QEvent::ApplicationDeactivate:
            queue.push_back({QEvent::ApplicationDeactivate, QCursor::pos(), {}, {}, {}, 0});
            return false;
        case QEvent::ApplicationStateChange:
            if (static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive)
                queue.push_back({QEvent::ApplicationDeactivate, QCursor::pos(), {}, {}, {}, 0});
            return false;
        default:
            return false;
        }
    }
};

tracker_filter* active_filter = nullptr;
int pass_limit = 0;
QPoint last_global;

// Installs the filter for the life of an open list.
struct tracking_guard {
    tracker_filter filter;
    tracker_filter* saved;
    tracking_guard() : saved(active_filter)
    {
        active_filter = &filter;
        qApp->installEventFilter(&filter);
    }
    ~tracking_guard()
    {
        qApp->removeEventFilter(&filter);
        active_filter = saved;
    }
};

void pump_once()
{
    if (NXApp) NXApp->singlePassEventUntilDate(monotonic_ms() + 10);
    else QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

// Hands a mouse event on to a widget of the list window (its scroll bar).
void forward_mouse(QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    if (!to || !active_filter) return;
    QPoint local = to->mapFromGlobal(global);
    Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, QPointF(local), QPointF(global), b, buttons, Qt::NoModifier);
    active_filter->bypass = true;
    QApplication::sendEvent(to, &ev);
    active_filter->bypass = false;
}

// The list part's own tracking of a click or drag: the row under the mouse is selected until the
// button goes up; 24 when it goes up inside the list, else 0.
ControlPartCode track_list_click(NXComboRecord* rec, QPoint global)
{
    NXList* l = rec->list;
    auto follow = [&](QPoint g) {
        QPoint p = l->viewport()->mapFromGlobal(g);
        QModelIndex i = l->indexAt(p);
        if (l->viewport()->rect().contains(p) && i.isValid() && !l->isSelected(i.row())) l->setSelected(i.row(), true);
    };
    follow(global);
    QPointer<QWidget> alive = rec->control;
    for (;;) {
        QPoint pt;
        int state = 0;
        TrackMouseLocationAndKeydown(rec, nullptr, &pt, &state);
        if (state == kTrackCancel || !alive) return kControlNoPart;
        if (state == kTrackMouseDragged) follow(last_global);
        if (state == kTrackMouseUp) {
            follow(last_global);
            return l->viewport()->rect().contains(l->viewport()->mapFromGlobal(last_global)) ? kControlListBoxPart
                                                                                            : kControlNoPart;
        }
    }
}

bool scroll_bar_hit(NXComboRecord* rec, QPoint global)
{
    QScrollBar* s = rec->scrollBar;
    return s && s->isVisible() && s->rect().contains(s->mapFromGlobal(global));
}

// A click on the scroll bar goes to it until the button is up.
void track_scroll_bar(NXComboRecord* rec, QPoint global)
{
    forward_mouse(rec->scrollBar, QEvent::MouseButtonPress, global, Qt::LeftButton);
    QPointer<QWidget> alive = rec->control;
    for (;;) {
        QPoint pt;
        int state = 0;
        TrackMouseLocationAndKeydown(rec, nullptr, &pt, &state);
        if (!alive) return;
        if (state == kTrackMouseDragged) forward_mouse(rec->scrollBar, QEvent::MouseMove, last_global, Qt::LeftButton);
        if (state == kTrackMouseUp || state == kTrackCancel) {
            forward_mouse(rec->scrollBar, QEvent::MouseButtonRelease, last_global, Qt::NoButton);
            return;
        }
    }
}

bool field_focused(WindowRef w, NXComboRecord* rec) { return GetKeyboardFocus(w) == rec->edit; }

void focus_field(WindowRef w, NXComboRecord* rec)
{
    SetKeyboardFocus(w, rec->edit, kControlEditTextPart);
}

}  // namespace

// ---- the control -------------------------------------------------------------------------------

NXComboBox::NXComboBox(QWidget* parent) : QWidget(parent) { rec.control = this; }

NXComboBox::~NXComboBox() { delete rec.dropWindow; }

NXComboRecord* combo_record_of(ControlRef c)
{
    return static_cast<NXComboRecord*>(GetControlPointerProperty(c, kComboCreator, kComboRecordTag));
}

OSStatus NXComboBox::setData(ControlPartCode part, FourCharCode tag, size_t size, const void* data)
{
    if (part == kControlEditTextPart && rec.edit) return SetControlData(rec.edit, part, tag, size, data);
    if (part == kControlListBoxPart && rec.list) return SetControlData(rec.list, part, tag, size, data);
    return noErr;
}

OSStatus NXComboBox::getData(ControlPartCode part, FourCharCode tag, size_t size, void* data, size_t* actual)
{
    if (tag == fourcc("lhan") && rec.list) return GetControlData(rec.list, part, tag, size, data, actual);
    if (tag == fourcc("than") && rec.edit) return GetControlData(rec.edit, part, tag, size, data, actual);
    return noErr;
}

void NXComboBox::paintEvent(QPaintEvent*)
{
    if (!(rec.flags & kComboDropDownStyle) || !rec.edit) return;
    // The arrow part of a pop-up button at the field's right, a one-pixel line between them.
    qdrect b = GetControlBounds(this);
    qdrect e = GetControlBounds(rec.edit);
    QPoint o = mapFrom(window(), QPoint(0, 0));
    QRect g(b.right - 3 - 20 + 2 + o.x(), e.top + 1 - 4 + o.y(), 20 - 2, (e.bottom - 2 + 4) - (e.top + 1 - 4));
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
    p.setPen(palette().color(buttonState ? QPalette::Dark : QPalette::Mid));
    p.drawLine(g.left(), g.top() + 2, g.left(), g.bottom() - 4);
}

void NXComboBox::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled() || !isVisible()) return;
    QPoint start = mapTo(window(), e->position().toPoint());
    if (rec.flags & kComboDropDownStyle) NXTrackComboBoxDropDown(window(), this, start, e->modifiers());
    else NXTrackComboBoxListBox(window(), this, start, e->modifiers());
}

OSStatus NXInitializeComboBoxListBox(WindowRef w, ControlRef control, uint16_t flags, NXComboPickProc pickProc,
                                     const char* text)
{
    auto* c = dynamic_cast<NXComboBox*>(control);
    if (!c) return paramErr;
    NXComboRecord& r = c->rec;
    r.flags = flags;
    r.pickProc = pickProc;
    qdrect R = inset(GetControlBounds(c), 3);
    if (R.top + 20 > 32767) return paramErr;
    ControlRef e = nullptr;
    NXCreateEditTextControl(w, R.left, R.top, R.width(), 20, "", false, &e);
    r.edit = r.textEdit = static_cast<NXEditText*>(e);
    EmbedControl(e, c);
    e->show();
    if (R.top + 21 > R.bottom) return paramErr;
    ControlRef l = nullptr;
    NXCreateListBoxControl(w, R.left, R.top + 23, R.width(), R.bottom - (R.top + 21), 0, true, &l, false);
    r.list = r.listHandle = static_cast<NXList*>(l);
    r.scrollBar = GetListVerticalScrollBar(r.list);
    r.list->setSelFlags(lOnlyOne | lNoNilHilite);
    r.list->setFocusPolicy(Qt::TabFocus);   // a click on a row leaves the focus where it is
    EmbedControl(l, c);
    l->show();
    r.list->onRowClicked = [w, c] { NXHandleListBoxClick(w, &c->rec, GetKeyboardFocus(w)); };
    NXComboRecord* rp = &r;
    SetControlProperty(c, kComboCreator, kComboRecordTag, sizeof rp, &rp);
    if (text && *text) NXComboBoxSetText(c, text);
    return noErr;
}

OSStatus NXInitializeComboBoxDropDown(WindowRef w, ControlRef control, uint16_t flags, NXComboPickProc pickProc,
                                      const char* text, int listHeight)
{
    auto* c = dynamic_cast<NXComboBox*>(control);
    if (!c) return paramErr;
    NXComboRecord& r = c->rec;
    r.flags = flags;
    r.pickProc = pickProc;
    qdrect R = inset(GetControlBounds(c), 3);
    R.right -= 23;   // room for the button
    if (R.right < R.left) return paramErr;
    ControlRef e = nullptr;
    NXCreateEditTextControl(w, R.left, R.top, R.width(), R.height(), "", false, &e);
    r.edit = r.textEdit = static_cast<NXEditText*>(e);
    EmbedControl(e, c);
    e->show();
    qdrect eb = GetControlBounds(e);
    qdrect wr{eb.top + 15, eb.left - 3, eb.top + 15 + listHeight, eb.right + 3};
    auto* win = new QWidget(w, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    win->setAttribute(Qt::WA_ShowWithoutActivating);
    win->resize(std::max(wr.width(), 1), std::max(wr.height(), 1));
    r.dropWindow = win;
    auto* list = new NXList(win);
    list->setGeometry(1, 1, std::max(wr.width() - 2, 1), std::max(wr.height() - 2, 1));
    list->setFont(nx_small_system_font());
    list->setCellHeight(list->fontMetrics().height());
    list->setSelFlags(lOnlyOne | lNoNilHilite);
    r.list = r.listHandle = list;
    r.scrollBar = GetListVerticalScrollBar(list);
    NXComboRecord* rp = &r;
    SetControlProperty(c, kComboCreator, kComboRecordTag, sizeof rp, &rp);
    if (text && *text) NXComboBoxSetText(c, text);
    return noErr;
}

OSStatus NXCreateComboBoxControl(WindowRef w, int x, int y, int width, int height, const char* initialText,
                                 uint16_t styleFlags, int listHeight, NXComboPickProc pickProc, ControlRef* out)
{
    bool list = styleFlags & kComboListStyle, drop = styleFlags & kComboDropDownStyle;
    if (list == drop) return paramErr;
    height = std::max(height, 20);
    auto* c = new NXComboBox(w);
    place_control(c, w, {y - 3, x - 3, y + height + 3, x + width + 3}, 0);
    OSStatus st = list ? NXInitializeComboBoxListBox(w, c, styleFlags, pickProc, initialText)
                       : NXInitializeComboBoxDropDown(w, c, styleFlags, pickProc, initialText, listHeight > 0 ? listHeight : 40);
    if (st != noErr) {
        delete c;   // its parts and list window go with it
        return st;
    }
    c->show();
    *out = c;
    return noErr;
}

OSStatus NXComboBoxSetText(ControlRef c, const char* text)
{
    NXComboRecord* r = combo_record_of(c);
    if (!r) return controlPropertyNotFoundErr;
    r->edit->setText(QString::fromUtf8(text ? text : ""));   // a change by code: validated
    if (r->flags & kComboInsertMode) r->edit->teSetSelect(static_cast<int>(r->edit->text().size()), static_cast<int>(r->edit->text().size()));
    r->edit->teSelView();
    return noErr;
}

int NXCombobox_setvalue(ControlRef c, int row)
{
    NXComboRecord* r = combo_record_of(c);
    if (!r) return -1;
    Cell sel{0, 0};
    if (LGetSelect(true, &sel, r->list)) LSetSelect(false, sel, r->list);
    if (row >= 0) LSetSelect(true, {0, row}, r->list);
    return row;
}

int IsComboBox(ControlRef c, ControlRef* out)
{
    if (out) *out = nullptr;
    if (!c) return 0;
    for (ControlRef t : {c->parentWidget(), c}) {
        if (t && combo_record_of(t)) {
            if (out) *out = t;
            return 1;
        }
    }
    return 0;
}

// ---- tracking ----------------------------------------------------------------------------------

ControlPartCode NXTrackComboBoxListBox(WindowRef w, ControlRef c, QPoint start, Qt::KeyboardModifiers)
{
    NXComboRecord* r = combo_record_of(c);
    if (!r || !c->isEnabled() || c->isHidden()) return kControlNoPart;
    if (in_rect(GetControlBounds(r->list), start)) {
        QPoint g = w->mapToGlobal(start);
        if (scroll_bar_hit(r, g)) {
            if (GetKeyboardFocus(w) != r->list) SetKeyboardFocus(w, r->list, -1);
            return kControlListBoxPart;
        }
        QModelIndex i = r->list->indexAt(r->list->viewport()->mapFromGlobal(g));
        if (!i.isValid()) return kControlListBoxPart;
        r->list->setSelected(i.row(), true);
        NXHandleListBoxClick(w, r, GetKeyboardFocus(w));
        return kControlListBoxPart;
    }
    if (in_rect(GetControlBounds(r->edit), start)) {
        if (!field_focused(w, r)) focus_field(w, r);
        return kControlEditTextPart;
    }
    return kControlNoPart;
}

ControlPartCode NXTrackComboBoxDropDown(WindowRef w, ControlRef c, QPoint start, Qt::KeyboardModifiers)
{
    NXComboRecord* r = combo_record_of(c);
    if (!r || !c->isEnabled() || c->isHidden()) return kControlNoPart;
    QPointer<QWidget> alive = c;
    ControlPartCode part = NXTrackComboBoxPopup(w, c, start);
    if (!alive) return kControlNoPart;
    if (part == kControlListBoxPart) {
        NXHandleListBoxClick(w, r, GetKeyboardFocus(w));
        return kControlListBoxPart;
    }
    if (in_rect(GetControlBounds(r->edit), start)) {
        if (!field_focused(w, r)) focus_field(w, r);
        return kControlEditTextPart;
    }
    return kControlNoPart;
}

void NXPlaceComboBoxPopup(NXComboRecord* r)
{
    WindowRef w = r->control->window();
    qdrect E = GetControlBounds(r->edit);
    QRect screen = layout_screen();
    const int menubar = carbon::layout_metrics{}.menubar;
    int cell = r->list->cellHeight();
    int all = r->list->rowCount() * cell;
    int width = E.width() + 6;
    QPoint corner = w->mapToGlobal(QPoint(E.left - 3, E.bottom + 2));
    int below = screen.y() + screen.height() - corner.y();
    int height;
    if (below < 80) {
        // Upward, at most up to 10 pixels below the menu bar.
        corner.ry() -= E.height() + 4;
        int room = std::max(corner.y() - menubar - 10, 0);
        room -= room % cell;
        height = std::min(all, room);
        corner.ry() -= height;
    } else {
        int room = below - below % cell;
        height = std::min(all, room);
    }
    if (corner.x() < 0) corner.setX(0);
    if (corner.x() + width > screen.x() + screen.width()) corner.rx() -= E.width();
    QWidget* win = r->dropWindow;
    win->setGeometry(corner.x(), corner.y(), width, std::max(height, 1));
    bool fits = all <= height;
    r->list->setHasVScroll(!fits);
    r->list->setGeometry(0, 0, width, std::max(height, 1));
    win->raise();
}

ControlPartCode NXTrackComboBoxPopup(WindowRef w, ControlRef c, QPoint start)
{
    NXComboRecord* r = combo_record_of(c);
    if (!r || !r->dropWindow) return kControlNoPart;
    qdrect E = GetControlBounds(r->edit);
    qdrect B = inset(GetControlBounds(c), 3);
    qdrect H{E.top + 2 - 4, B.right - 16 - 2, E.bottom + 4, B.right};
    if (!in_rect(H, start)) return kControlNoPart;
    if (!field_focused(w, r)) {
        focus_field(w, r);
        if (r->flags & kComboInsertMode) {
            int n = static_cast<int>(r->edit->text().size());
            r->edit->teSetSelect(n, n);
        }
    }
    NXDrawDropDownButton(c, 2);
    NXPlaceComboBoxPopup(r);
    if (r->flags & kComboInsertMode) {
        Cell sel{0, 0};
        if (LGetSelect(true, &sel, r->list)) LSetSelect(false, sel, r->list);
    }
    tracking_guard guard;
    QPointer<QWidget> alive = c;
    r->dropWindow->show();
    r->list->show();
    uint32_t started = TickCount();
    bool released = false;
    ControlPartCode result = kControlNoPart;
    for (;;) {
        QPoint pt;
        int state = 0;
        TrackMouseLocationAndKeydown(r, r->dropWindow, &pt, &state);
        if (!alive) return kControlNoPart;   // the window went while the list was open
        if (state == kTrackCancel) break;
        bool inW = r->dropWindow->rect().contains(pt);
        if (state == kTrackMouseDragged && inW && !scroll_bar_hit(r, last_global)) {
            result = track_list_click(r, last_global);
            break;
        }
        if (state == kTrackMouseUp) {
            if (TickCount() - started > 8 && !released) break;   // held on the button, let go elsewhere
            released = true;                                     // a quick click leaves the list open
        } else if (state == kTrackMouseDown && released) {
            if (!inW) break;
            if (scroll_bar_hit(r, last_global)) {
                track_scroll_bar(r, last_global);
                if (!alive) return kControlNoPart;
                continue;
            }
            result = track_list_click(r, last_global);
            break;
        }
    }
    if (!alive) return kControlNoPart;
    r->dropWindow->hide();
    Draw1Control(r->edit);
    NXDrawDropDownButton(c, 1);
    return result;
}

tracker_session::tracker_session() : guard_(new tracking_guard) {}
tracker_session::~tracker_session() { delete static_cast<tracking_guard*>(guard_); }

void TrackMouseLocationAndKeydown(NXComboRecord* rec, QWidget* port, QPoint* pointOut, int* stateOut)
{
    TrackMouseLocationAndKeydown(rec ? rec->control : nullptr, port ? port : (rec ? rec->control->window() : nullptr),
                                 pointOut, stateOut, [rec](const QWheelEvent& we) { scroll_wheel(&we, rec); });
}

void TrackMouseLocationAndKeydown(QWidget* control, QWidget* port, QPoint* pointOut, int* stateOut,
                                  const std::function<void(const QWheelEvent&)>& wheel)
{
    std::unique_ptr<tracking_guard> own;
    if (!active_filter) own = std::make_unique<tracking_guard>();
    tracker_filter& f = *active_filter;
    // The mouse is tracked until its button is up: the test driver's next lines move it.
    driver_user_loop tracking(control);
    QPointer<QWidget> alive = control;
    int state = 0;
    int idle = 0;
    while (!state) {
        if (control && !alive) {
            // The control went while the list was open (its window closed): the list is done.
            if (stateOut) *stateOut = kTrackCancel;
            return;
        }
        if (f.queue.empty()) {
            if (pass_limit > 0 && ++idle > pass_limit) {
                state = kTrackCancel;
                break;
            }
            pump_once();
            continue;
        }
        idle = 0;
        tracked t = f.queue.front();
        f.queue.pop_front();
        last_global = t.global;
        switch (t.type) {
        case QEvent::MouseButtonPress: state = kTrackMouseDown; break;
        case QEvent::MouseButtonRelease: state = kTrackMouseUp; break;
        case QEvent::MouseMove: state = (t.buttons & Qt::LeftButton) ? kTrackMouseDragged : kTrackMouseMoved; break;
        case QEvent::KeyPress:
            if (t.key == Qt::Key_Escape) state = kTrackCancel;
            break;
        case QEvent::ApplicationDeactivate: state = kTrackCancel; break;
        case QEvent::Wheel: {
            QWheelEvent we(QPointF(), QPointF(t.global), QPoint(), t.angle, t.buttons, t.mods, Qt::NoScrollPhase, false);
            if (wheel) wheel(we);
            break;
        }
        default: break;
        }
    }
    if (pointOut) *pointOut = port ? port->mapFromGlobal(last_global) : last_global;
    if (stateOut) *stateOut = state;
}

int scroll_wheel(const QWheelEvent* e, NXComboRecord* rec)
{
    if (!rec || !e || e->angleDelta().y() == 0) return eventNotHandledErr;   // only the vertical axis
    int raw = e->angleDelta().y() / 120;
    if (raw == 0) raw = e->angleDelta().y() > 0 ? 1 : -1;
    int v = GetListVisibleCells(rec->list).bottom;
    Qt::KeyboardModifiers m = e->modifiers();
    // Control (Meta here) a quarter of the view, Option (Alt) a half, Command (Ctrl) all of it.
    int delta = raw;
    if (m & Qt::MetaModifier) delta = raw * (v / 4);
    else if (m & Qt::AltModifier) delta = raw * (v / 2);
    else if (m & Qt::ControlModifier) delta = raw * v;
    if (delta == 0) delta = raw;
    MyLScroll(-delta, rec->list, rec->dropWindow);
    Draw1Control(rec->list);
    return eventNotHandledErr;
}

void set_tracker_pass_limit(int passes) { pass_limit = passes; }

void NXDrawDropDownButton(ControlRef c, int drawState)
{
    if (auto* cb = dynamic_cast<NXComboBox*>(c)) {
        cb->buttonState = drawState;
        cb->update();
    }
}

// ---- applying a picked row ---------------------------------------------------------------------

void NXHandleListBoxClick(WindowRef w, NXComboRecord* r, ControlRef focused)
{
    Cell sel{0, 0};
    if (!r || !LGetSelect(true, &sel, r->list)) return;
    char buf[5400];
    int len = 5399;
    if (!LGetCell(buf, &len, sel, r->list) || len == 0) return;
    std::string text(buf, static_cast<size_t>(len));
    NXEditText* e = r->edit;
    if (r->pickProc) {
        r->pickProc(r, sel.v);
    } else if (r->flags & kComboReplaceMode) {
        e->teSetText(text);
        if (focused == e) e->teSetSelect(0, static_cast<int>(e->text().size()));
        else {
            focus_field(w, r);
            e->teSetSelect(0, static_cast<int>(e->text().size()));
        }
    } else if (r->flags & kComboInsertMode) {
        if (focused != e) {
            int n = static_cast<int>(e->text().size());
            e->teSetSelect(n, n);
            focus_field(w, r);
        }
        int start = e->selStart();
        e->teSetSelect(start, e->selEnd());
        e->teDelete();
        if (start > 0 && e->text().at(start - 1) != QLatin1Char(' ')) e->teInsert(" ");
        e->teInsert(text);
        int caret = e->cursorPosition();
        if (caret < e->text().size() && e->text().at(caret) != QLatin1Char(' ')) e->teInsert(" ");
        caret = e->cursorPosition();
        e->teSetSelect(caret, caret);
    }
    e->invokeValidation();
    e->teSelView();
    Draw1Control(e);
}
