// gui/doccontroller.cpp: the Do-file Editor's recent documents.
#include "gui/doccontroller.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "gui/actions.h"
#include "gui/services.h"

namespace {
const char* const paths_key = "NSRecentDocumentPaths";
const char* const max_key = "NSRecentDocumentMaximum";
std::function<void(const QString&)> the_opener;

void write_paths(const QStringList& paths)
{
    user_defaults().setValue(QString::fromLatin1(paths_key), paths);
    user_defaults().sync();
}
}  // namespace

int NXDocumentController::nx_maximumRecentDocumentCount()
{
    QVariant v = user_defaults().value(QString::fromLatin1(max_key));
    bool ok = false;
    int n = v.toString().toInt(&ok);
    return v.isValid() && ok ? n : 10;
}

QStringList NXDocumentController::nx_recentDocumentPaths()
{
    QStringList paths = user_defaults().value(QString::fromLatin1(paths_key)).toStringList();
    bool removed = false;
    for (qsizetype i = paths.size() - 1; i >= 0; --i) {
        QFileInfo f(paths[i]);
        if (!f.exists() || f.isDir()) {
            paths.removeAt(i);
            removed = true;
        }
    }
    if (removed) write_paths(paths);
    return paths;
}

void NXDocumentController::nx_noteNewRecentDocumentPath(const QString& path)
{
    QStringList paths = nx_recentDocumentPaths();
    paths.removeAll(path);
    paths.prepend(path);
    int max = nx_maximumRecentDocumentCount();
    while (paths.size() > std::max(0, max)) paths.removeLast();
    write_paths(paths);
    nx_updateRecentDocumentsMenu();
}

QMenu* NXDocumentController::doOpenRecentMenu()
{
    static QMenu* menu = nullptr;
    if (!menu) {
        menu = new QMenu(QStringLiteral("Open Recent"));
        QAction* clear = menu->addAction(QStringLiteral("&Clear Menu"));
        QObject::connect(clear, &QAction::triggered, menu, [] { clearRecentDocuments(); });
    }
    return menu;
}

void NXDocumentController::nx_removeAllRecentDocumentsFromMenu(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (a->property("nx_action").toString() != QStringLiteral("nx_openRecentDocument:")) continue;
        menu->removeAction(a);
        delete a;
    }
}

void NXDocumentController::nx_updateRecentDocumentsMenu()
{
    QMenu* menu = doOpenRecentMenu();
    QStringList paths = nx_recentDocumentPaths();
    nx_removeAllRecentDocumentsFromMenu(menu);
    QList<QAction*> items = menu->actions();
    if (!items.isEmpty()) {
        if (!paths.isEmpty() && !items.front()->isSeparator()) {
            auto* sep = new QAction(menu);
            sep->setSeparator(true);
            menu->insertAction(items.front(), sep);
        } else if (paths.isEmpty() && items.front()->isSeparator()) {
            menu->removeAction(items.front());
            delete items.front();
        }
    }
    for (qsizetype i = paths.size() - 1; i >= 0; --i) {
        auto* a = new QAction(paths[i], menu);
        a->setData(static_cast<int>(i));
        a->setProperty("nx_action", QStringLiteral("nx_openRecentDocument:"));
        a->setProperty("nx_no_mnemonic", true);
        QObject::connect(a, &QAction::triggered, a, [a] { nx_openRecentDocument(a->data().toInt()); });
        QList<QAction*> now = menu->actions();
        menu->insertAction(now.isEmpty() ? nullptr : now.front(), a);
    }
}

void NXDocumentController::clearRecentDocuments()
{
    write_paths({});
    nx_updateRecentDocumentsMenu();
}

void NXDocumentController::nx_openRecentDocument(int tag)
{
    QStringList paths = nx_recentDocumentPaths();
    if (tag < 0 || tag >= paths.size() || !the_opener) return;
    the_opener(paths[tag]);
}

void NXDocumentController::setOpener(std::function<void(const QString&)> opener) { the_opener = std::move(opener); }

QMenu* NXDocumentController::doeditWindowMenu()
{
    static QMenu* menu = nullptr;
    if (!menu) {
        menu = new QMenu(QStringLiteral("Do-file Editor"));
        QAction* open = menu->addAction(QStringLiteral("New Do-file"));
        open->setProperty("nx_action", QStringLiteral("doedit:"));
        QObject::connect(open, &QAction::triggered, menu, [] { send_action("doedit:", 0); });
    }
    return menu;
}

namespace {
QAction* item_of(QObject* document)
{
    for (QAction* a : NXDocumentController::doeditWindowMenu()->actions())
        if (a->property("nx_document").value<QObject*>() == document) return a;
    return nullptr;
}
}  // namespace

void NXDocumentController::addDocument(QObject* document, const QString& title, std::function<void()> activate)
{
    QMenu* menu = doeditWindowMenu();
    if (menu->actions().size() == 1) menu->addSeparator();
    QAction* a = menu->addAction(title);
    a->setProperty("nx_document", QVariant::fromValue(document));
    a->setProperty("nx_action", QStringLiteral("doEditWindowAction:"));
    QObject::connect(a, &QAction::triggered, a, [activate = std::move(activate)] { activate(); });
}

void NXDocumentController::setDocumentTitle(QObject* document, const QString& title)
{
    if (QAction* a = item_of(document)) a->setText(title);
}

void NXDocumentController::removeDocument(QObject* document)
{
    QMenu* menu = doeditWindowMenu();
    QAction* a = item_of(document);
    if (!a) return;
    menu->removeAction(a);
    delete a;
    QList<QAction*> left = menu->actions();
    if (left.size() == 2 && left[1]->isSeparator()) {
        menu->removeAction(left[1]);
        delete left[1];
    }
}
