// dialogs/cocoa/window.cpp: dialog windows: the controller with the list of open dialogs and the
// remembered point, the page containers and tab view with their enabling rules, the button row,
// and the dlgwin_* hooks the engine builds a window through.
#include <algorithm>
#include <cstring>
#include <limits>

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "gui/frontend.h"
#include "dialogs/cocoa/views.h"
#include "dialogs/dialogs.h"
#include "dialogs/dlg_internal.h"
#include "dialogs/dlgrun_internal.h"
#include "engine/base/frontend.h"
#include "engine/interp/settings.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/screen.h"
#include "gui/toolwidgets.h"

void nx_set_reference(QObject* o, void* key)
{
    if (o) o->setProperty("nx_reference", QVariant::fromValue(reinterpret_cast<quintptr>(key)));
}

void* nx_reference(QObject* o)
{
    if (!o) return nullptr;
    QVariant v = o->property("nx_reference");
    return v.isValid() ? reinterpret_cast<void*>(v.value<quintptr>()) : nullptr;
}

namespace {

QFont font_at(int points)
{
    QFont f = QApplication::font();
    f.setPointSize(points);
    return f;
}

NXDialogWindowController* as_controller(void* h) { return dynamic_cast<NXDialogWindowController*>(nx_object(h)); }

bool initialized = false;

}  // namespace

QFont nx_small_font() { return font_at(11); }
QFont nx_regular_font() { return font_at(13); }
QFont nx_mini_font() { return font_at(9); }

// ---- enabling ----------------------------------------------------------------------------------------

bool nx_view_is_enabled(QWidget* w)
{
    if (!w || w->property("nx_passive").toBool()) return false;
    if (auto* c = dynamic_cast<NXDialogContainerView*>(w)) return c->nxIsEnabled();
    if (auto* t = dynamic_cast<NXDialogTabView*>(w)) return t->nxIsEnabled();
    if (auto* p = dynamic_cast<NXDialogParentView*>(w)) return p->nxIsEnabled();
    return !w->testAttribute(Qt::WA_Disabled);
}

void nx_view_set_enabled(QWidget* w, bool on)
{
    // Text boxes and group boxes only draw: they never look disabled.
    if (!w || w->property("nx_passive").toBool()) return;
    if (auto* c = dynamic_cast<NXDialogContainerView*>(w)) c->nxSetEnabled(on);
    else if (auto* t = dynamic_cast<NXDialogTabView*>(w)) t->nxSetEnabled(on);
    else if (auto* p = dynamic_cast<NXDialogParentView*>(w)) p->nxSetEnabled(on);
    else w->setEnabled(on);
}

namespace {

// The rule pages and the tab view share: disabling remembers what it disabled; enabling
// re-enables only that, so what the dialog's program disabled stays disabled.
void set_enabled_over(bool on, bool& enabled, std::unique_ptr<std::vector<QPointer<QWidget>>>& array,
                      const std::vector<QWidget*>& views)
{
    if (on == enabled) return;
    enabled = on;
    if (!on) {
        array = std::make_unique<std::vector<QPointer<QWidget>>>();
        for (QWidget* v : views)
            if (nx_view_is_enabled(v)) array->push_back(v);
        for (QWidget* v : views)
            if (std::find(array->begin(), array->end(), v) != array->end()) nx_view_set_enabled(v, false);
        return;
    }
    if (!array) return;
    for (const QPointer<QWidget>& v : *array)
        if (v) nx_view_set_enabled(v, true);
    array.reset();
}

}  // namespace

NXDialogContainerView::NXDialogContainerView(QWidget* parent) : QWidget(parent) {}

void NXDialogContainerView::nxSetEnabled(bool on)
{
    const auto kids = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    set_enabled_over(on, enabled_, array_, std::vector<QWidget*>(kids.begin(), kids.end()));
}

NXDialogTabView::NXDialogTabView(QWidget* parent) : QTabWidget(parent)
{
    setFont(nx_mini_font());
    setObjectName("tabs");
}

void NXDialogTabView::nxSetEnabled(bool on)
{
    std::vector<QWidget*> pages;
    for (int i = 0; i < count(); ++i) pages.push_back(widget(i));
    set_enabled_over(on, enabled_, array_, pages);
}

NXDialogParentView::NXDialogParentView(QWidget* parent) : QWidget(parent) {}

void NXDialogParentView::nxSetEnabled(bool on)
{
    if (on == enabled_) return;
    enabled_ = on;
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(on);
}

void NXDialogParentView::nxSetToolTip(const QString& tip)
{
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setToolTip(tip);
}

// ---- the window --------------------------------------------------------------------------------------

NXDialogWindow::NXDialogWindow(NXDialogWindowController* controller) : controller_(controller)
{
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

NXDialogWindow::~NXDialogWindow()
{
    // The colour panel a well of this window opened goes with it (the wells close it).
    // A shared sheet (the expression builder) must not die with its parent.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isWindow() && w->objectName() == "builder") {
            w->hide();
            w->setParent(nullptr);
        }
}

void NXDialogWindow::closeEvent(QCloseEvent* e)
{
    e->ignore();
    if (controller_ && !controller_->closing) controller_->windowShouldClose();
}

void NXDialogWindow::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (controller_) controller_->windowDidMove();
}

void NXDialogWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && controller_) controller_->windowDidBecomeKey();
}

void NXDialogWindow::keyPressEvent(QKeyEvent* e)
{
    const bool ret = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!controller_) return QWidget::keyPressEvent(e);
    if (ret && (e->modifiers() & Qt::ShiftModifier)) {
        if (controller_->shiftReturn()) return;
        return QWidget::keyPressEvent(e);
    }
    // Key equivalents of the row: Return is OK's, Escape is Cancel's.
    QPushButton* b = ret ? controller_->rowButton("_dlg_btnok")
                         : e->key() == Qt::Key_Escape ? controller_->rowButton("_dlg_btncancel") : nullptr;
    if (b && b->isEnabled()) {
        b->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- the controller ---------------------------------------------------------------------------------

std::vector<NXDialogWindowController*>& NXDialogWindowController::dialog_list()
{
    static std::vector<NXDialogWindowController*> list;
    return list;
}

std::mutex& NXDialogWindowController::dialog_list_lock()
{
    static std::mutex m;
    return m;
}

QPointF& NXDialogWindowController::dialog_point()
{
    static QPointF p(265, 505);
    return p;
}

namespace {
// Whether the remembered point is one a dialog stood at (moved there, or kept in the
// preferences); until then a dialog without a place of its own opens centred on the screen.
bool dialog_point_given = false;
}  // namespace

void NXDialogWindowController::setupDefaults()
{
    dialog_point() = QPointF(265, 505);
    dialog_point_given = false;
}

void NXDialogWindowController::resetUsingDefaults(bool defaults)
{
    if (defaults) setupDefaults();
}

void NXDialogWindowController::initialize()
{
    if (initialized) return;
    initialized = true;
    setupDefaults();
    QPointF& p = dialog_point();
    const int unset = std::numeric_limits<int>::min();
    const int x = prefgetnint("Programmable Dialog", "x", unset), y = prefgetnint("Programmable Dialog", "y", unset);
    dialog_point_given = x != unset || y != unset;
    p = QPointF(x != unset ? x : p.x(), y != unset ? y : p.y());
}

void NXDialogWindowController::name_front()
{
    std::lock_guard<std::mutex> g(dialog_list_lock());
    auto& list = dialog_list();
    driver_name_window("dialog", list.empty() ? nullptr : list.front()->window());
}

NXDialogWindowController::NXDialogWindowController(const QString& title, int width, int height, bool modal)
    : modal_(modal)
{
    initialize();
    window_ = new NXDialogWindow(this);
    window_->setWindowTitle(title);
    Qt::WindowFlags f = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (!modal) f |= Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    window_->setWindowFlags(f);
    window_->setFixedSize(width, height);
    window_->setFont(nx_small_font());
}

NXDialogWindowController::~NXDialogWindowController()
{
    if (window_) window_->deleteLater();
}

void NXDialogWindowController::setTopLeft(QPoint p)
{
    topLeft_ = p;
    placed_ = true;
    if (window_) window_->move(p);
}

QPoint NXDialogWindowController::topLeft() const
{
    if (window_ && window_->isVisible()) return window_->frameGeometry().topLeft();
    return topLeft_;
}

void NXDialogWindowController::applyTopLeft()
{
    if (placed_ && window_ && window_->frameGeometry().topLeft() != topLeft_) window_->move(topLeft_);
    standing_ = true;
}

void NXDialogWindowController::setEnabled(bool on)
{
    if (window_) window_->nxSetEnabled(on);
}

QPushButton* NXDialogWindowController::allocPushButton(const QString& title, QRect frame, void* key, int keyequiv)
{
    auto* b = new NXDialogButton(window_);
    // The row's buttons are the controller's, not reports of their own.
    QObject::disconnect(b, &QPushButton::clicked, b, nullptr);
    b->setText(title);
    b->setGeometry(frame);
    b->setFont(nx_regular_font());
    b->setAutoDefault(false);
    if (keyequiv == 1) b->setDefault(true);
    b->setObjectName(keyequiv == 1 ? "btn:ok" : keyequiv == 2 ? "btn:cancel" : "btn:submit");
    nx_set_reference(b, key);
    QObject::connect(b, &QPushButton::clicked, this, [this, b] { pushButtonAction(b); });
    return b;
}

QPushButton* NXDialogWindowController::allocIconButton(const char* image, QRect frame, void* key, const QString& tooltip)
{
    auto* b = new NXDialogButton(window_);
    QObject::disconnect(b, &QPushButton::clicked, b, nullptr);
    b->setGeometry(frame);
    b->setFlat(true);
    b->setAutoDefault(false);
    QPixmap p = toolbar_image(image);
    if (!p.isNull()) b->setIcon(QIcon(p));
    b->setToolTip(tooltip);
    const char* n = std::strcmp(image, "small_help") == 0    ? "btn:help"
                    : std::strcmp(image, "small_reset") == 0 ? "btn:reset"
                                                             : "btn:copy";
    b->setObjectName(n);
    nx_set_reference(b, key);
    QObject::connect(b, &QPushButton::clicked, this, [this, b] { pushButtonAction(b); });
    return b;
}

void NXDialogWindowController::pushButtonAction(QPushButton* sender) { rsrc_onwm_command(nx_handle(sender)); }

bool NXDialogWindowController::windowShouldClose()
{
    nx_close_window(nx_handle(this));
    return false;
}

void NXDialogWindowController::windowDidBecomeKey()
{
    {
        std::lock_guard<std::mutex> g(dialog_list_lock());
        auto& list = dialog_list();
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            list.insert(list.begin(), this);
        }
    }
    name_front();
}

void NXDialogWindowController::windowDidMove()
{
    cls_key rsrc = static_cast<cls_key>(resource());
    // While the window is shown its frame is not yet where it was placed: a position taken then
    // would move the next dialog by the frame's border.
    if (!rsrc || !window_ || !standing_) return;
    // Frames are kept top-down already: the distance from the screen's top to the window's.
    QRect f = window_->frameGeometry();
    const int x = f.x(), y = f.y();
    nx_dlg_saveposition(rsrc, x, y);
    if (get_num(rsrc, "_dlg_isChild") != 1) {
        dialog_point() = QPointF(x, y);
        dialog_point_given = true;
        // The next dialog placed at the engine's last point starts where this one went.
        last_point = {static_cast<double>(x), static_cast<double>(y)};
    }
}

QPushButton* NXDialogWindowController::rowButton(const char* member) const
{
    cls_key resource = static_cast<cls_key>(nx_reference(const_cast<NXDialogWindowController*>(this)));
    if (!resource) return nullptr;
    const char* name = cls_get_str(cls_keyofnm_inclass(resource, member));
    cls_key b = name && *name ? cls_keyofnm_inclass(resource, name) : nullkey;
    void* h = b ? get_blob(b, "cwnd") : nullptr;
    return h ? qobject_cast<QPushButton*>(nx_object(h)) : nullptr;
}

bool NXDialogWindowController::shiftReturn()
{
    QPushButton* b = rowButton("_dlg_btnsubmit");
    if (!b) return false;
    b->click();
    return true;
}

// ---- the hooks ----------------------------------------------------------------------------------------

namespace {

// Dialog files come with packages: a window no larger than the screen, with room for its title
// bar and border, placed with its whole frame on the screen (its buttons are at the bottom), moved
// up or in from where it would pass the screen's edge.
constexpr int border_w = 16, border_h = 48;

QRect dialog_screen()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize dialog_size(int width, int height)
{
    const QRect s = dialog_screen().adjusted(0, 0, -border_w, -border_h);
    return fit_size(width, height, s);
}

QPoint dialog_place(QWidget* w, double x, double y)
{
    const QRect s = dialog_screen();
    const QSize size = (w ? w->size() : QSize(1, 1)) + QSize(border_w, border_h);
    const QRect centred(s.x() + (s.width() - size.width()) / 2, s.y() + (s.height() - size.height()) / 2, size.width(),
                        size.height());
    return fit_inside(fit_frame(x, y, size.width(), size.height(), s, centred), s).topLeft();
}

// The page in front: the tab view's current page, else the window's one page.
QWidget* front_page(NXDialogWindow* w)
{
    for (QObject* o : w->children())
        if (auto* t = dynamic_cast<NXDialogTabView*>(o)) return t->currentWidget();
    for (QObject* o : w->children())
        if (auto* p = dynamic_cast<NXDialogContainerView*>(o)) return p;
    return nullptr;
}

// A dialog opens with the keyboard in the first control of its page that Tab reaches, as the
// older build's do, so that what is typed at once goes into its first field.
void focus_first_control(NXDialogWindow* w)
{
    QWidget* page = front_page(w);
    if (!page) return;
    for (QWidget* c : page->findChildren<QWidget*>())
        if ((c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(w) && c->isEnabled()) {
            c->setFocus(Qt::TabFocusReason);
            // Its text selected, so that what is typed replaces it (a name to rename, a format):
            // once the dialog's initialisation after the window is up has set its values.
            auto select = [c] {
                auto* combo = qobject_cast<QComboBox*>(c);
                if (QLineEdit* e = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(c)) e->selectAll();
            };
            select();
            QTimer::singleShot(0, c, [c, select] {
                if (c->window()->focusWidget() == c || c->isAncestorOf(c->window()->focusWidget())) select();
            });
            return;
        }
}

}  // namespace

void* dlgwin_create(const char* title, int width, int height, int modal)
{
    const QSize size = dialog_size(width, height);
    auto* c = new NXDialogWindowController(QString::fromUtf8(title ? title : ""), size.width(), size.height(), modal != 0);
    return nx_handle(c);
}

void dlgwin_release(void* win)
{
    NXDialogWindowController* c = as_controller(win);
    if (!c) return;
    {
        std::lock_guard<std::mutex> g(NXDialogWindowController::dialog_list_lock());
        auto& list = NXDialogWindowController::dialog_list();
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    }
    // Released from inside a click of its own buttons: it goes when the click has returned.
    c->deleteLater();
    NXDialogWindowController::name_front();
}

void dlgwin_settitle(void* win, const char* title)
{
    if (auto* c = as_controller(win); c && c->window()) c->window()->setWindowTitle(QString::fromUtf8(title ? title : ""));
}

void dlgwin_setsize(void* win, int width, int height)
{
    if (auto* c = as_controller(win); c && c->window()) c->window()->setFixedSize(dialog_size(width, height));
}

void dlgwin_getsize(void* win, int* width, int* height)
{
    auto* c = as_controller(win);
    *width = c && c->window() ? c->window()->width() : 0;
    *height = c && c->window() ? c->window()->height() : 0;
}

// nexum64 starts a dialog where the last one was left (the remembered point); before any stood
// anywhere, at the centre of the screen.
void dlgwin_center(void* win)
{
    QPointF p = NXDialogWindowController::dialog_point();
    if (!dialog_point_given)
        if (auto* c = as_controller(win); c && c->window()) {
            const QRect s = layout_visible_screen();
            const QSize whole = c->window()->size().grownBy(wm_frame_margins(c->window()));
            p = QPointF(s.x() + (s.width() - whole.width()) / 2, s.y() + (s.height() - whole.height()) / 2);
        }
    dlgwin_set_topleft(win, p.x(), p.y());
}

void dlgwin_set_topleft(void* win, double x, double y)
{
    if (auto* c = as_controller(win)) c->setTopLeft(dialog_place(c->window(), x, y));
}

void dlgwin_get_topleft(void* win, double* x, double* y)
{
    auto* c = as_controller(win);
    QPoint p = c ? c->topLeft() : QPoint();
    *x = p.x();
    *y = p.y();
}

void dlgwin_cascade(void*, double x, double y, double* nx, double* ny)
{
    *nx = x + 21;
    *ny = y + 23;
}

void* dlgwin_add_tabview(void* win, int x, int y, int width, int height, void* key)
{
    auto* c = as_controller(win);
    if (!c || !c->window()) return nullptr;
    auto* t = new NXDialogTabView(c->window());
    t->setGeometry(x, y, width, height);
    nx_set_reference(t, key);
    return nx_handle(t);
}

void dlgwin_add_tabitem(void* tabview, int, const char* label, void* pane)
{
    auto* t = dynamic_cast<NXDialogTabView*>(nx_object(tabview));
    auto* p = qobject_cast<QWidget*>(nx_object(pane));
    if (t && p) t->addTab(p, QString::fromUtf8(label ? label : ""));
}

void dlgwin_set_tablabel(void* tabview, int index, const char* label)
{
    auto* t = dynamic_cast<NXDialogTabView*>(nx_object(tabview));
    if (t && index >= 0 && index < t->count()) t->setTabText(index, QString::fromUtf8(label ? label : ""));
}

void* dlgwin_add_pane(void* win, void* parent, int x, int y, int width, int height, void* key)
{
    auto* c = as_controller(win);
    if (!c || !c->window()) return nullptr;
    QWidget* holder = parent ? qobject_cast<QWidget*>(nx_object(parent)) : c->window();
    auto* p = new NXDialogContainerView(holder);
    // A page of a tab view is placed by the tab view.
    p->setGeometry(parent ? 0 : x, parent ? 0 : y, width, height);
    p->setMinimumSize(width, height);
    nx_set_reference(p, key);
    char name[33] = "";
    cls_ptr(static_cast<cls_key>(key), nullptr, nullptr, name);
    p->setObjectName(QString::fromUtf8(name) + ":page");
    return nx_handle(p);
}

void* dlgwin_add_pushbutton(void* win, const char* title, int x, int y, int width, int height, void* key, int keyequiv)
{
    auto* c = as_controller(win);
    if (!c || !c->window()) return nullptr;
    return nx_handle(c->allocPushButton(QString::fromUtf8(title ? title : ""), QRect(x, y, width, height), key, keyequiv));
}

void* dlgwin_add_iconbutton(void* win, const char* image, int x, int y, int width, int height, void* key,
                            const char* tooltip)
{
    auto* c = as_controller(win);
    if (!c || !c->window()) return nullptr;
    return nx_handle(c->allocIconButton(image ? image : "", QRect(x, y, width, height), key,
                                        QString::fromUtf8(tooltip ? tooltip : "")));
}

void dlgwin_show(void* win, int how, void* parent)
{
    auto* c = as_controller(win);
    if (!c || !c->window()) return;
    NXDialogWindow* w = c->window();
    // The driver knows each dialog by its instance: the resource's name without "_dlg".
    std::string inst = get_str(static_cast<cls_key>(c->resource()), "_dlg_rsrcname");
    if (inst.size() > 4 && inst.compare(inst.size() - 4, 4, "_dlg") == 0) inst.resize(inst.size() - 4);
    driver_name_window(("dialog:" + inst).c_str(), w);
    if (how == 2) {
        auto* pc = as_controller(parent);
        if (pc && pc->window()) {
            QPoint at = w->pos();
            w->setParent(pc->window(), w->windowFlags() | Qt::Sheet);
            w->move(at);
            w->setWindowModality(Qt::WindowModal);
        }
    } else if (how == 1) {
        w->setWindowModality(Qt::ApplicationModal);
        if (NXApp) NXApp->makeNexumModalWindow(w);
        QStringList titles;
        for (const char* m : {"_dlg_btnok", "_dlg_btnsubmit", "_dlg_btncancel"})
            if (QPushButton* b = c->rowButton(m)) titles << b->text();
        driver_shown("window", w->windowTitle(), QString(), titles);
    }
    // Every control is made now: a label takes the room its row leaves it.
    for (NXDialogStaticText* l : w->findChildren<NXDialogStaticText*>()) refit_label(l);
    // The window has its last size now (tabs and the button row added): its whole frame goes on
    // the screen from the corner it was given.
    if (how != 2 && c->placed()) {
        const QPoint at = c->topLeft();
        c->setTopLeft(dialog_place(w, at.x(), at.y()));
    }
    w->show();
    c->applyTopLeft();
    focus_first_control(w);
    w->raise();
    w->activateWindow();
}

void dlgwin_close(void* win)
{
    auto* c = as_controller(win);
    if (!c || !c->window()) return;
    c->closing = true;
    // Closing a dialog closes the colour panel one of its wells opened.
    for (NXDialogColorPicker* well : c->window()->findChildren<NXDialogColorPicker*>()) well->closePanel();
    if (NXApp && NXApp->nexumModalWindow() == c->window()) NXApp->makeNexumModalWindow(nullptr);
    c->window()->hide();
}

int dlgwin_iskey(void* win)
{
    auto* c = as_controller(win);
    return c && c->window() && c->window()->isActiveWindow() ? 1 : 0;
}

void dialog_list_add(void* win)
{
    auto* c = as_controller(win);
    if (!c) return;
    {
        std::lock_guard<std::mutex> g(NXDialogWindowController::dialog_list_lock());
        auto& list = NXDialogWindowController::dialog_list();
        if (std::find(list.begin(), list.end(), c) == list.end()) list.insert(list.begin(), c);
    }
    NXDialogWindowController::name_front();
}

void dialog_list_remove(void* win)
{
    auto* c = as_controller(win);
    {
        std::lock_guard<std::mutex> g(NXDialogWindowController::dialog_list_lock());
        auto& list = NXDialogWindowController::dialog_list();
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    }
    NXDialogWindowController::name_front();
}

int dialog_list_count()
{
    std::lock_guard<std::mutex> g(NXDialogWindowController::dialog_list_lock());
    return static_cast<int>(NXDialogWindowController::dialog_list().size());
}

void dialog_close_sheets()
{
    std::vector<NXDialogWindowController*> list;
    {
        std::lock_guard<std::mutex> g(NXDialogWindowController::dialog_list_lock());
        list = NXDialogWindowController::dialog_list();
    }
    for (NXDialogWindowController* c : list) {
        NXDialogWindow* w = c->window();
        if (!w || !w->isVisible()) continue;
        for (QWidget* sheet : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!sheet->isWindow() || !sheet->isVisible() || !(sheet->windowFlags() & Qt::Sheet)) continue;
            if (auto* child = dynamic_cast<NXDialogWindow*>(sheet); child && child->controller())
                dlgwin_close(nx_handle(child->controller()));
            else if (auto* d = qobject_cast<QDialog*>(sheet))
                d->reject();   // the expression builder takes itself off the window
            else
                sheet->hide();
        }
    }
}

// nexum64 lays dialogs out with the engine's own geometry.
const nx_ctl_geometry* fe_ctl_geometry(int) { return nullptr; }

void dialog_windows_set_enabled(bool on)
{
    std::vector<NXDialogWindowController*> list;
    {
        std::lock_guard<std::mutex> g(NXDialogWindowController::dialog_list_lock());
        list = NXDialogWindowController::dialog_list();
    }
    for (NXDialogWindowController* c : list) c->setEnabled(on);
}
