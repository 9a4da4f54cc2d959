// gui/shell/prefs/window.cpp: the Preferences window: application-modal, a toolbar of four panes
// (General, Graph, Window, Internet), a 0.25-second cross-fade between panes while the window
// grows or shrinks to the new pane with its top edge kept; OK applies every pane that was shown.
#include <memory>

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "gui/driver.h"
#include "gui/shell/app/toolbar.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/prefs/prefs.h"
#include "gui/shell/prefs/prefs_internal.h"

namespace {

class NXPrefsWindowController : public QDialog {
public:
    NXPrefsWindowController();
    // Runs modally on the pane; returns once the window has closed.
    void runWithPreferenceIndex(int index);

private:
    void addView(NXPrefsView* view, const QString& label, const QIcon& image);
    void setupToolbar();
    void displayViewForIdentifier(const QString& identifier, bool animate);
    void crossFadeView(NXPrefsView* from, NXPrefsView* to);
    void animationDidEnd();
    void okAction();

    QStringList toolbarIdentifiers;
    QHash<QString, NXPrefsView*> toolbarViews;
    QHash<QString, QToolButton*> toolbarItems;
    QWidget* toolbar;
    QHBoxLayout* toolbarRow;
    QWidget* contentSubview;
    QVariantAnimation* viewAnimation;
    QMetaObject::Connection step;
    NXPrefsView* current = nullptr;
    NXPrefsView* leaving = nullptr;
    NXPrefsGeneralView* generalPreferenceView;
    NXPrefsGraphView* graphPreferenceView;
    NXPrefsWindowView* windowPreferenceView;
    NXPrefsInternetView* internetPreferenceView;
};

QPointer<NXPrefsWindowController> shared;

NXPrefsWindowController::NXPrefsWindowController()
{
    setWindowModality(Qt::ApplicationModal);
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("NXPreferencesToolbar"));
    toolbarRow = new QHBoxLayout(toolbar);
    toolbarRow->setContentsMargins(0, 0, 0, 0);
    v->addWidget(toolbar);
    contentSubview = new QWidget(this);
    v->addWidget(contentSubview);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    v->addLayout(buttons);
    generalPreferenceView = new NXPrefsGeneralView(contentSubview);
    graphPreferenceView = new NXPrefsGraphView(contentSubview);
    windowPreferenceView = new NXPrefsWindowView(contentSubview);
    internetPreferenceView = new NXPrefsInternetView(contentSubview);
    for (NXPrefsView* p : {static_cast<NXPrefsView*>(generalPreferenceView), static_cast<NXPrefsView*>(graphPreferenceView),
                           static_cast<NXPrefsView*>(windowPreferenceView), static_cast<NXPrefsView*>(internetPreferenceView)})
        p->hide();
    viewAnimation = new QVariantAnimation(this);
    viewAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(viewAnimation, &QVariantAnimation::finished, this, [this] { animationDidEnd(); });
    connect(ok, &QPushButton::clicked, this, [this] { okAction(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void NXPrefsWindowController::addView(NXPrefsView* view, const QString& label, const QIcon& image)
{
    toolbarIdentifiers << label;
    toolbarViews.insert(label, view);
    auto* item = new QToolButton(toolbar);
    item->setText(label);
    item->setIcon(image);
    item->setIconSize(QSize(32, 32));
    item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    item->setCheckable(true);
    item->setAutoExclusive(true);
    toolbarRow->addWidget(item);
    toolbarItems.insert(label, item);
    connect(item, &QToolButton::clicked, this, [this, label] { displayViewForIdentifier(label, true); });
}

void NXPrefsWindowController::setupToolbar()
{
    // The images named like the pane, else the main toolbar's of the same kind.
    auto image = [](const char* name, const char* instead) {
        QPixmap p = getImageFromName(name);
        return QIcon(p.isNull() ? getImageFromName(instead) : p);
    };
    addView(generalPreferenceView, QStringLiteral("General"), style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    addView(graphPreferenceView, QStringLiteral("Graph"), image("Graph", "graph24"));
    addView(windowPreferenceView, QStringLiteral("Window"), image("Window", "results24"));
    addView(internetPreferenceView, QStringLiteral("Internet"), style()->standardIcon(QStyle::SP_DriveNetIcon));
    toolbarRow->addStretch(1);
}

void NXPrefsWindowController::displayViewForIdentifier(const QString& identifier, bool animate)
{
    NXPrefsView* view = toolbarViews.value(identifier);
    if (!view) return;
    if (QToolButton* item = toolbarItems.value(identifier)) item->setChecked(true);
    if (viewAnimation->state() == QAbstractAnimation::Running) {
        viewAnimation->stop();
        animationDidEnd();
    }
    if (view == current) return;
    view->viewWillMoveToSuperview();
    view->adjustSize();
    view->move(0, 0);
    if (animate && current) {
        crossFadeView(current, view);
    } else {
        if (current) current->hide();
        contentSubview->setFixedSize(view->size());
        view->show();
    }
    current = view;
    setWindowTitle(identifier);
}

void NXPrefsWindowController::crossFadeView(NXPrefsView* from, NXPrefsView* to)
{
    leaving = from;
    auto* out = new QGraphicsOpacityEffect(from);
    auto* in = new QGraphicsOpacityEffect(to);
    in->setOpacity(0);
    from->setGraphicsEffect(out);
    to->setGraphicsEffect(in);
    to->show();
    const QSize a = contentSubview->size(), b = to->size();
    disconnect(step);
    step = connect(viewAnimation, &QVariantAnimation::valueChanged, this, [this, out, in, a, b](const QVariant& v) {
        const double t = v.toDouble();
        out->setOpacity(1 - t);
        in->setOpacity(t);
        // The window follows the content; its top-left corner, and so its top edge, stays.
        contentSubview->setFixedSize(a.width() + static_cast<int>((b.width() - a.width()) * t),
                                     a.height() + static_cast<int>((b.height() - a.height()) * t));
    });
    viewAnimation->setDuration(250);
    viewAnimation->setStartValue(0.0);
    viewAnimation->setEndValue(1.0);
    viewAnimation->start();
}

void NXPrefsWindowController::animationDidEnd()
{
    if (leaving) {
        leaving->hide();
        leaving->setGraphicsEffect(nullptr);
        leaving = nullptr;
    }
    if (current) {
        current->setGraphicsEffect(nullptr);
        contentSubview->setFixedSize(current->size());
    }
}

void NXPrefsWindowController::okAction()
{
    generalPreferenceView->acceptPrefs();
    graphPreferenceView->acceptPrefs();
    windowPreferenceView->acceptPrefs();
    internetPreferenceView->acceptPrefs();
    accept();
}

void NXPrefsWindowController::runWithPreferenceIndex(int index)
{
    setupToolbar();
    if (index < 0 || index >= toolbarIdentifiers.size()) index = 0;
    displayViewForIdentifier(toolbarIdentifiers[index], false);
    driver_name_window("prefs", this);
    driver_shown("window", windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    const bool ok = !nobody_can_answer() && exec() == QDialog::Accepted;
    driver_name_window("prefs", nullptr);
    driver_answered(ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    // The memory change is a command, run once the window has gone.
    if (ok && !generalPreferenceView->pendingCommand().empty())
        NXCommandView::submitCommand(QString::fromLocal8Bit(generalPreferenceView->pendingCommand().c_str()));
}

}  // namespace

void run_preferences(int pane)
{
    // One window at a time; each opening starts with unfilled panes.
    if (shared) return;
    // The window's own handlers have returned once the modal run ends: it can go at once.
    std::unique_ptr<NXPrefsWindowController> c(new NXPrefsWindowController);
    shared = c.get();
    c->runWithPreferenceIndex(pane);
}

void run_window_preferences(int tab)
{
    if (shared) return;
    NXPrefsWindowView::setLastWindowIndex(tab);
    run_preferences(2);
}
