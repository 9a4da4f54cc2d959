// carbon/menus/menus_test.cpp: file names of the dialogs and File menu, the log command, command
// ids of user-menu records, preference-set paths and the bulletin-disk search.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QGuiApplication>
#include <QMenu>

#include "carbon/menus/filenames.h"
#include "engine/base/frontend.h"
#include "carbon/menus/menubar.h"
#include "carbon/menus/usermenu.h"

namespace {

using namespace carbon;

TEST(CarbonFileNames, FileNamePart)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"/a/b/c.dta", "c.dta"}, {"/a/b/", "/a/b/"}, {"bare", "bare"}, {"Disk:Folder:File", "File"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(getfnfrompath(c.path), c.name) << c.path;
}

TEST(CarbonFileNames, ExtensionFollowsTheChosenFormat)
{
    EXPECT_EQ(nav_set_filename("results.TXT", log_filters(), 1), "results.log");
    EXPECT_EQ(nav_set_filename("results", log_filters(), 0), "results.veml");
    EXPECT_EQ(nav_set_filename("a.b.c", save_as_filters(), 1), "a.b.dta");
    // All files and the separator leave the typed name alone.
    EXPECT_EQ(nav_set_filename("x.TXT", szFilterAllText(), 7), "x.TXT");
    EXPECT_EQ(nav_set_filename("x.TXT", szFilterAllText(), 6), "x.TXT");
    EXPECT_EQ(nav_set_filename("x.TXT", szFilterAllText(), 99), "x.TXT");
    EXPECT_EQ(nav_filter_ext("*.dta"), ".dta");
    EXPECT_EQ(nav_filter_ext("-"), "");
    QStringList f = panel_filters(save_as_filters());
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[1], QStringLiteral("Nexum 9 Data (*.dta)"));
    EXPECT_NE(f[0], f[1]);
}

TEST(CarbonFileNames, LogCommandNamesTheFormatOnlyWhenTheExtensionDoesNot)
{
    const struct {
        const char* path;
        int mode, format;
        const char* command;
    } cases[] = {
        {"/d/a.veml", 0, 0, "log using Q"},
        {"/d/a.VEML", 0, 0, "log using Q"},
        {"/d/a.txt", 0, 0, "log using Q, veml"},
        {"/d/results.txt", 1, 0, "log using Q, replace veml"},
        {"/d/a.log", 3, 1, "log using Q, append"},
        {"/d/a.veml", 0, 1, "log using Q, text"},
        {"/d/x", 1, 1, "log using Q, replace text"},
    };
    for (const auto& c : cases) EXPECT_EQ(logbegin_command("Q", c.path, c.mode, c.format), c.command) << c.path;
}

TEST(CarbonFileNames, OpenDecidesByExtension)
{
    EXPECT_EQ(output_kind("/x/AUTO.DTA"), open_kind::data);
    EXPECT_EQ(output_kind("g.gph"), open_kind::graph);
    for (const char* p : {"a.do", "a.ado", "h.nxhlp", "h.hlp", "l.log"}) EXPECT_EQ(output_kind(p), open_kind::editor) << p;
    EXPECT_EQ(output_kind("v.veml"), open_kind::viewer);
    for (const char* p : {"x.csv", "do", "", ".dtax"}) EXPECT_EQ(output_kind(p), open_kind::unknown) << p;
}

TEST(CarbonFileNames, BulletinDisk)
{
    std::string mounts = testing::TempDir() + "carbon_mounts";
    {
        std::ofstream out(mounts);
        out << "/dev/sda1 / ext4 rw 0 0\n"
               "/dev/sdb1 /media/nxbtest vfat rw 0 0\n"
               "/dev/sdc1 /media/NXB-12 vfat rw 0 0\n";
    }
    EXPECT_EQ(chkfornxbdisk(mounts.c_str()), "/media/NXB-12/");
    {
        std::ofstream out(mounts);
        out << "/dev/sdb1 /media/nxbtest vfat rw 0 0\n/dev/sdd1 /media/my\\040disk vfat rw 0 0\n";
    }
    EXPECT_EQ(chkfornxbdisk(mounts.c_str()), "");
    EXPECT_EQ(chkfornxbdisk("/nonexistent/mounts"), "");
    std::remove(mounts.c_str());
}

TEST(CarbonFileNames, AliasFollowsAMovedFile)
{
    std::string dir = testing::TempDir() + "carbon_alias";
    ::mkdir(dir.c_str(), 0700);
    // The descriptor names the real path.
    char* real = ::realpath(dir.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    dir = std::string(real) + "/";
    std::free(real);
    std::string sub = dir + "sub";
    std::remove((dir + "b.txt").c_str());
    ::mkdir(sub.c_str(), 0700);
    { std::ofstream(dir + "a.txt") << "x"; }
    file_alias a(dir + "a.txt"), folder(sub);
    ASSERT_TRUE(a.valid());
    EXPECT_EQ(a.path(), dir + "a.txt");
    ASSERT_EQ(std::rename((dir + "a.txt").c_str(), (dir + "b.txt").c_str()), 0);
    EXPECT_EQ(a.path(), dir + "b.txt");
    EXPECT_EQ(folder.path(), sub + "/");
    std::remove((dir + "b.txt").c_str());
    EXPECT_EQ(a.path(), "");
    EXPECT_FALSE(file_alias(dir + "missing").valid());
    ::rmdir(sub.c_str());
    ::rmdir(dir.c_str());
}

TEST(CarbonUserMenus, CommandIdsKeepRecordsApart)
{
    EXPECT_EQ(umenu_command_id(18), "_ 18");
    EXPECT_EQ(umenu_command_id(999), "_999");
    EXPECT_EQ(umenu_command_id(1100), "_1100");
    // Records from 1000 up never share an id with records 100-124.
    for (int i = 1000; i < umenu_max; ++i) EXPECT_NE(umenu_command_id(i), umenu_command_id(i / 10)) << i;
    EXPECT_EQ(umenu_index_of("open"), -1);
    EXPECT_EQ(umenu_index_of("_abc"), -1);
}

TEST(CarbonPreferenceSets, PathSplitsIntoFolderAndName)
{
    std::string path = "/home/u/prefs/work.rc", name;
    EXPECT_EQ(parse_pref_path(&path, &name), 0);
    EXPECT_EQ(path, "/home/u/prefs/");
    EXPECT_EQ(name, "work.rc");
    for (const char* bad : {"/home/u/", "work.rc", ""}) {
        std::string p = bad, n;
        EXPECT_EQ(parse_pref_path(&p, &n), 1) << bad;
    }
}

}  // namespace

// A batch run leaves Break as the only command, and shows its progress in the program's name.
TEST(CarbonBatchMode, MenusOfferBreakAloneAndTheProgressIsNamed)
{
    MenuBarInit();
    setupmenusforbatchmode();
    QMenu* tools = menu_by_id(mTools);
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->menuAction()->isEnabled());
    for (int id : {mFile, mEdit, mWindow, mData, mPrefs}) EXPECT_FALSE(menu_by_id(id)->menuAction()->isEnabled()) << id;
    for (QAction* a : tools->actions())
        EXPECT_EQ(a->isEnabled(), a->property("nx_action").toString() == "not!") << a->text().toStdString();
    // A command sent by its id is validated under the same rule.
    EXPECT_EQ(send_commandid("more"), 700);
    EXPECT_EQ(send_commandid("not!"), 0);
    EXPECT_TRUE(item_with_command("not!")->isEnabled());
    unsetenv("REMOTEHOST");
    drawdockstatus(42);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Nexum - 42% complete");
    setenv("REMOTEHOST", "far", 1);
    drawdockstatus(43);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Nexum - 42% complete");
    unsetenv("REMOTEHOST");
}
