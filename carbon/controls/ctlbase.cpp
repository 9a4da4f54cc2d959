// carbon/controls/ctlbase.cpp: control properties, data dispatch, bounds, focus and ticks.
#include "carbon/controls/ctlbase.h"

#include <cstring>
#include <map>
#include <utility>

#include <QApplication>
#include <QByteArray>
#include <QWidget>

#include "gui/app.h"

namespace {

// The properties of one control live in a child object, so they go with the control.
class ctl_props : public QObject {
public:
    explicit ctl_props(QObject* parent) : QObject(parent) {}
    std::map<std::pair<FourCharCode, FourCharCode>, QByteArray> items;
};

ctl_props* props_of(ControlRef c, bool make)
{
    if (!c) return nullptr;
    for (QObject* o : c->children())
        if (auto* p = dynamic_cast<ctl_props*>(o)) return p;
    return make ? new ctl_props(c) : nullptr;
}

int outset_of(ControlRef c) { return c->property("nx_outset").toInt(); }

uint32_t clock_ticks() { return static_cast<uint32_t>(monotonic_ms() * 60 / 1000); }
uint32_t (*tick_source)() = clock_ticks;

}  // namespace

OSStatus SetControlData(ControlRef c, ControlPartCode part, FourCharCode tag, size_t size, const void* data)
{
    auto* d = dynamic_cast<nx_control_data*>(c);
    return d ? d->setData(part, tag, size, data) : errDataNotSupported;
}

OSStatus GetControlData(ControlRef c, ControlPartCode part, FourCharCode tag, size_t size, void* data, size_t* actual)
{
    auto* d = dynamic_cast<nx_control_data*>(c);
    return d ? d->getData(part, tag, size, data, actual) : errDataNotSupported;
}

OSStatus SetControlProperty(ControlRef c, FourCharCode creator, FourCharCode tag, size_t size, const void* data)
{
    if (!c || (size && !data)) return paramErr;
    props_of(c, true)->items[{creator, tag}] = QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size));
    return noErr;
}

OSStatus GetControlProperty(ControlRef c, FourCharCode creator, FourCharCode tag, size_t size, size_t* actual, void* data)
{
    ctl_props* p = props_of(c, false);
    if (!p) return controlPropertyNotFoundErr;
    auto it = p->items.find({creator, tag});
    if (it == p->items.end()) return controlPropertyNotFoundErr;
    size_t have = static_cast<size_t>(it->second.size());
    if (actual) *actual = have;
    if (data && size < have) return paramErr;
    if (data) std::memcpy(data, it->second.constData(), have);
    return noErr;
}

OSStatus RemoveControlProperty(ControlRef c, FourCharCode creator, FourCharCode tag)
{
    ctl_props* p = props_of(c, false);
    if (!p || !p->items.erase({creator, tag})) return controlPropertyNotFoundErr;
    return noErr;
}

void* GetControlPointerProperty(ControlRef c, FourCharCode creator, FourCharCode tag)
{
    void* v = nullptr;
    size_t actual = 0;
    if (GetControlProperty(c, creator, tag, sizeof v, &actual, &v) != noErr || actual != sizeof v) return nullptr;
    return v;
}

void set_control_reference(ControlRef c, intptr_t value)
{
    SetControlProperty(c, fourcc("USER"), fourcc("VALU"), sizeof value, &value);
}

intptr_t get_control_reference(ControlRef c)
{
    intptr_t v = 0;
    size_t actual = 0;
    if (GetControlProperty(c, fourcc("USER"), fourcc("VALU"), sizeof v, &actual, &v) != noErr) return 0;
    return v;
}

void place_control(ControlRef c, WindowRef window, const qdrect& bounds, int outset)
{
    c->setProperty("nx_outset", outset);
    if (window && c->parentWidget() != window) c->setParent(window);
    c->hide();
    c->setGeometry(bounds.left - outset, bounds.top - outset, bounds.width() + 2 * outset,
                   bounds.height() + 2 * outset);
}

qdrect GetControlBounds(ControlRef c)
{
    if (!c) return {};
    int o = outset_of(c);
    QWidget* win = c->window();
    QPoint tl = c == win ? QPoint(0, 0) : c->mapTo(win, QPoint(0, 0));
    return {tl.y() + o, tl.x() + o, tl.y() + c->height() - o, tl.x() + c->width() - o};
}

void SetControlBounds(ControlRef c, const qdrect& b)
{
    int o = outset_of(c);
    QPoint tl(b.left - o, b.top - o);
    if (QWidget* p = c->parentWidget(); p && p != c->window()) tl = p->mapFrom(c->window(), tl);
    c->setGeometry(tl.x(), tl.y(), b.width() + 2 * o, b.height() + 2 * o);
}

OSStatus EmbedControl(ControlRef c, ControlRef container)
{
    if (!c || !container) return paramErr;
    qdrect b = GetControlBounds(c);
    bool hidden = c->isHidden();
    c->setParent(container);
    SetControlBounds(c, b);
    c->setVisible(!hidden);
    return noErr;
}

WindowRef GetControlOwner(ControlRef c) { return c ? c->window() : nullptr; }
bool IsControlVisible(ControlRef c) { return c && !c->isHidden(); }
void ShowControl(ControlRef c) { c->show(); }
void HideControl(ControlRef c) { c->hide(); }
void Draw1Control(ControlRef c)
{
    if (c) c->update();
}
void DisposeControl(ControlRef c) { delete c; }

void SetControlHelpTag(ControlRef c, const char* text)
{
    if (c) c->setToolTip(QString::fromUtf8(text ? text : "").left(255));
}

ControlRef GetKeyboardFocus(WindowRef window) { return window ? window->focusWidget() : nullptr; }

OSStatus SetKeyboardFocus(WindowRef window, ControlRef c, ControlPartCode part)
{
    if (!window) return paramErr;
    if (!c || part == kControlFocusNoPart) {
        if (QWidget* f = window->focusWidget()) f->clearFocus();
        return noErr;
    }
    c->setFocus(Qt::OtherFocusReason);
    return noErr;
}

WindowRef FrontNonFloatingWindow()
{
    QWidget* w = QApplication::activeWindow();
    if (w && (w->windowFlags() & Qt::WindowType_Mask) == Qt::Tool) return nullptr;
    return w;
}

uint32_t TickCount() { return tick_source(); }
void set_tick_source(uint32_t (*source)()) { tick_source = source ? source : clock_ticks; }

ControlFontStyleRec* NXGetControlStyle()
{
    static ControlFontStyleRec style;
    style.flags = 1;    // the font field is used
    style.font = -2;    // the small system font
    return &style;
}

QFont nx_small_system_font()
{
    QFont f = QApplication::font();
    f.setPointSize(10);
    return f;
}

void apply_control_style(ControlRef c, const ControlFontStyleRec* style)
{
    if (c && style && (style->flags & 1) && style->font == -2) c->setFont(nx_small_system_font());
}

void BlockMoveData(const void* source, void* destination, long count)
{
    if (count <= 0 || !source || !destination) return;
    std::memmove(destination, source, static_cast<size_t>(count));
}
