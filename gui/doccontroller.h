// gui/doccontroller.h: the recent documents of the Do-file Editor, kept in the user defaults
// ("NSRecentDocumentPaths", newest first; "NSRecentDocumentMaximum", default 10), with their own
// Open Recent menu: the paths, tagged with their index, above a separator and the clearing item.
#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

class NXDocumentController {
public:
    static int nx_maximumRecentDocumentCount();
    // The list less the entries that are gone or are folders (written back when any was).
    static QStringList nx_recentDocumentPaths();
    // The path moves to the front; the list is cut to the maximum; the menu is rebuilt.
    static void nx_noteNewRecentDocumentPath(const QString& path);
    // The menu the editor shows (made with its clearing item on first use).
    static QMenu* doOpenRecentMenu();
    static void nx_updateRecentDocumentsMenu();
    static void nx_removeAllRecentDocumentsFromMenu(QMenu* menu);
    static void clearRecentDocuments();
    // Opens entry tag of the current list; a tag outside it does nothing.
    static void nx_openRecentDocument(int tag);
    // What opens a document (the Do-file Editor sets it).
    static void setOpener(std::function<void(const QString&)> opener);

    // The Window menu's list of open documents: its first item opens a new document; each open
    // one follows a separator, titled with its display name; choosing it runs its activate.
    static QMenu* doeditWindowMenu();
    static void addDocument(QObject* document, const QString& title, std::function<void()> activate);
    static void setDocumentTitle(QObject* document, const QString& title);
    static void removeDocument(QObject* document);
};

// Each windowed program opens its Do-file Editor here (null: a new untitled document); the engine's
// `doedit` (gui/doeditcmd.cpp) calls it with a full path.
void createNewDocument(const char* path);
