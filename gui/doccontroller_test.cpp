// Tests of the Do-file Editor's recent documents in the user defaults and of its Window-menu list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QAction>
#include <QMenu>
#include <QSettings>

#include "gui/doccontroller.h"
#include "gui/services.h"

namespace fs = std::filesystem;

TEST(RecentDocuments, NewestFirstCutToTheMaximumAndVanishedOnesDropped)
{
    char tmpl[] = "/tmp/nx_docs_XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    auto make = [&](int i) {
        std::string p = (dir / ("d" + std::to_string(i) + ".do")).string();
        std::ofstream(p) << "x";
        return QString::fromStdString(p);
    };
    NXDocumentController::clearRecentDocuments();
    user_defaults().remove(QStringLiteral("NSRecentDocumentMaximum"));
    EXPECT_EQ(NXDocumentController::nx_maximumRecentDocumentCount(), 10);
    QStringList made;
    for (int i = 0; i < 11; ++i) {
        made << make(i);
        NXDocumentController::nx_noteNewRecentDocumentPath(made.back());
    }
    QStringList paths = NXDocumentController::nx_recentDocumentPaths();
    ASSERT_EQ(paths.size(), 10);
    EXPECT_EQ(paths.front(), made[10]);
    EXPECT_EQ(paths.back(), made[1]);   // the eleventh dropped the oldest

    NXDocumentController::nx_noteNewRecentDocumentPath(made[5]);   // again: moves to the front
    EXPECT_EQ(NXDocumentController::nx_recentDocumentPaths().front(), made[5]);
    fs::remove(made[10].toStdString());
    paths = NXDocumentController::nx_recentDocumentPaths();
    EXPECT_EQ(paths.size(), 9);
    EXPECT_FALSE(paths.contains(made[10]));
    EXPECT_EQ(user_defaults().value(QStringLiteral("NSRecentDocumentPaths")).toStringList(), paths);

    // The menu: the paths in order, a separator, the clearing item; opening goes by tag.
    NXDocumentController::nx_updateRecentDocumentsMenu();
    QList<QAction*> items = NXDocumentController::doOpenRecentMenu()->actions();
    ASSERT_EQ(items.size(), 11);
    EXPECT_EQ(items[0]->text(), made[5]);
    EXPECT_TRUE(items[9]->isSeparator());
    QString opened;
    NXDocumentController::setOpener([&](const QString& p) { opened = p; });
    items[1]->trigger();
    EXPECT_EQ(opened, paths[1]);
    opened.clear();
    NXDocumentController::nx_openRecentDocument(42);
    EXPECT_TRUE(opened.isEmpty());

    user_defaults().setValue(QStringLiteral("NSRecentDocumentMaximum"), QStringLiteral("3"));
    NXDocumentController::nx_noteNewRecentDocumentPath(made[0]);
    EXPECT_EQ(NXDocumentController::nx_recentDocumentPaths().size(), 3);
    NXDocumentController::clearRecentDocuments();
    EXPECT_EQ(NXDocumentController::doOpenRecentMenu()->actions().size(), 1);
    user_defaults().remove(QStringLiteral("NSRecentDocumentMaximum"));
    fs::remove_all(dir);
}

// The Window menu's list: a separator comes with the first document and goes with the last.
TEST(DocumentWindowMenu, EntriesFollowTheOpenDocuments)
{
    QMenu* menu = NXDocumentController::doeditWindowMenu();
    auto titles = [menu] {
        QStringList t;
        for (QAction* a : menu->actions()) t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    };
    QObject a, b;
    int chosen = 0;
    NXDocumentController::addDocument(&a, QStringLiteral("Untitled"), [&] { chosen = 1; });
    NXDocumentController::addDocument(&b, QStringLiteral("Untitled 2"), [&] { chosen = 2; });
    NXDocumentController::setDocumentTitle(&a, QStringLiteral("a.do"));
    EXPECT_EQ(titles(), (QStringList{"New Do-file", "-", "a.do", "Untitled 2"}));
    menu->actions()[3]->trigger();
    EXPECT_EQ(chosen, 2);
    NXDocumentController::removeDocument(&a);
    EXPECT_EQ(titles(), (QStringList{"New Do-file", "-", "Untitled 2"}));
    NXDocumentController::removeDocument(&b);
    NXDocumentController::removeDocument(&b);   // twice: nothing more goes
    EXPECT_EQ(titles(), (QStringList{"New Do-file"}));
}
