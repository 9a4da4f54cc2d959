// Tests of the Open Recent menu of datasets, its saved keys and the names it takes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>

#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/programs.h"
#include "engine/interp/settings.h"
#include "gui/recent.h"

namespace {

namespace fs = std::filesystem;

struct temp_dir {
    fs::path path;
    temp_dir()
    {
        char tmpl[] = "/tmp/nx_recent_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~temp_dir() { fs::remove_all(path); }
    std::string file(const std::string& name) const
    {
        std::string p = (path / name).string();
        std::ofstream(p) << "x";
        return p;
    }
};

std::unique_ptr<QMenu> fresh_menu()
{
    auto m = std::make_unique<QMenu>();
    m->addAction(QStringLiteral("Clear Menu"));
    return m;
}

std::vector<std::string> entries(QMenu* m)
{
    std::vector<std::string> out;
    QList<QAction*> a = m->actions();
    for (int i = 0; i < recent_count(m); ++i) out.push_back(a[i]->text().toStdString());
    return out;
}

// A key's value; the store keeps no empty values, so an emptied key reads as "".
std::string pref(const char* key)
{
    char v[512];
    prefget(prefH, "Recent_Files", key, "", v, sizeof v);
    return v;
}

}  // namespace

TEST(RecentFiles, OneEntryPerPathNewestFirstAndAtMostTwenty)
{
    auto m = fresh_menu();
    add_recentfiles(m.get(), "/d/a.dta", 0);
    ASSERT_EQ(m->actions().size(), 3);
    EXPECT_TRUE(m->actions()[1]->isSeparator());
    add_recentfiles(m.get(), "/d/b.dta", 0);
    add_recentfiles(m.get(), "/d/b.dta", 0);   // already at the top: nothing changes
    add_recentfiles(m.get(), "/D/A.dta", 0);   // the same file written in other case moves up
    EXPECT_EQ(entries(m.get()), (std::vector<std::string>{"/D/A.dta", "/d/b.dta"}));
    for (int i = 0; i < 21; ++i) add_recentfiles(m.get(), ("/d/f" + std::to_string(i) + ".dta").c_str(), 0);
    std::vector<std::string> e = entries(m.get());
    ASSERT_EQ(e.size(), 20u);
    EXPECT_EQ(e.front(), "/d/f20.dta");
    EXPECT_EQ(e.back(), "/d/f1.dta");
    EXPECT_EQ(m->actions().back()->text(), QStringLiteral("Clear Menu"));
    clear_recentfiles(m.get());
    EXPECT_EQ(m->actions().size(), 1);
}

TEST(RecentFiles, NamesInsideDoFilesAndProgramsAreNotTaken)
{
    auto m = fresh_menu();
    nexum_level = 1;
    add_recentfiles(m.get(), "/d/in_do.dta", 0);
    add_recentfiles(m.get(), "/d/rlevel1.dta", 1);
    add_recentfiles(m.get(), "/d/always.dta", -1);
    nexum_level = 0;
    EXPECT_EQ(entries(m.get()), (std::vector<std::string>{"/d/always.dta", "/d/rlevel1.dta"}));

    // A name the engine reports inside a do-file joins neither at once nor at the next prompt.
    QMenu* shared = recent_files_menu();
    clear_recentfiles(shared);
    nexum_level = 1;
    update_datafile_name("/d/saved_in_do.dta");
    nexum_level = 0;
    update_title_bar(1);
    EXPECT_EQ(recent_count(shared), 0);
    update_datafile_name("/d/at_prompt.dta");
    update_title_bar(1);
    EXPECT_EQ(entries(shared), (std::vector<std::string>{"/d/at_prompt.dta"}));
    clear_recentfiles(shared);
}

TEST(RecentFiles, NamesAreCleanedAndCompared)
{
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    char out[recent_pathlen + 1];
    struct {
        const char* in;
        std::string want;
    } cases[] = {
        {"\"/d/x.dta\"", "/d/x.dta"},
        {"rel.dta", std::string(cwd) + "/rel.dta"},
        {"http://h/x.dta", "http://h/x.dta"},
        {"https://h/x.dta", "https://h/x.dta"},
    };
    for (const auto& c : cases) {
        cleanup_path(out, c.in);
        EXPECT_EQ(out, c.want) << c.in;
    }
    EXPECT_TRUE(compare_paths("/D/X.dta", "/d/x.DTA"));
    EXPECT_FALSE(compare_paths("/d/x.dta", "/d/y.dta"));
    EXPECT_TRUE(local_realfileexists("https://h/x.dta"));
    EXPECT_FALSE(local_realfileexists("/nonexistent/x.dta"));
}

TEST(RecentFiles, SavingCompactsAndLoadingSkipsVanishedFiles)
{
    temp_dir d;
    pref_store* saved = prefH;
    prefH = prefopen(d.path.c_str(), "P");
    ASSERT_NE(prefH, nullptr);
    std::string a = d.file("a.dta"), b = d.file("b.dta"), c = d.file("c.dta");
    prefsave(prefH, "Recent_Files", "5", "\"/old/entry.dta\"");
    auto m = fresh_menu();
    for (const std::string& p : {c, b, a}) add_recentfiles(m.get(), p.c_str(), 0);
    fs::remove(b);
    save_recentfiles(m.get(), "Recent_Files");
    EXPECT_EQ(pref("0"), "\"" + a + "\"");
    EXPECT_EQ(pref("1"), "\"" + c + "\"");
    EXPECT_EQ(pref("2"), "");
    EXPECT_EQ(pref("5"), "");

    auto loaded = fresh_menu();
    prefsave(prefH, "Recent_Files", "2", ("\"" + b + "\"").c_str());   // a file that is gone
    load_recentfiles(loaded.get(), "Recent_Files");
    EXPECT_EQ(entries(loaded.get()), (std::vector<std::string>{a, c}));

    clear_recentfiles(loaded.get());
    save_recentfiles(loaded.get(), "Recent_Files");
    EXPECT_EQ(pref("0"), "");
    EXPECT_EQ(pref("19"), "");
    prefclose(prefH);
    prefH = saved;
}

TEST(RecentFiles, OpeningTypesUseWithTheQuotedPath)
{
    while (keys_waiting()) gk();
    ASSERT_TRUE(open_recentfiles("/d/my $x \"q\".dta"));
    std::string typed;
    while (keys_waiting()) typed += static_cast<char>(gk() & 0xFF);
    EXPECT_EQ(typed, "use `\"/d/my \\$x \"q\".dta\"'\r");
}
