// gui/recovery_test.cpp: unsaved Do-file Editor text kept in files of its own, named once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/recovery.h"

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(Recovery, EachTextInAFileOfItsOwnNamedOnce)
{
    char tmpl[] = "/tmp/nxrecoverXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string path = tmpl, user = path + "/a.do";
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string keep = saved ? saved : "";
    setenv("XDG_DATA_HOME", path.c_str(), 1);
    std::ofstream(user) << "old\n";
    const std::vector<unsaved_text> texts = {
        {"a.do", user, "old\nnew"},
        {"Untitled2", "", "display 1\n"},
        {"odd/\"name\":{x}", "", ""},
        {"a.do", "/elsewhere/a.do", "second of a name"},
        {"n.do", "/dir/n\nx.do", "a path no line of the list holds"},
    };
    // The document's file each reopens on: none for an untitled one, nor for a path the list
    // cannot hold whole (it would reopen on another file).
    const char* const paths[] = {"", "", "", "/elsewhere/a.do", ""};
    // The folder lies in the program's folder of the user's data.
    const std::string folder = recovery_folder();
    ASSERT_EQ(folder.rfind(path + "/", 0), 0u) << folder;
    ASSERT_EQ(folder.substr(folder.size() - 11), "/Recovered/");
    ASSERT_EQ(keep_unsaved_texts(texts), 5);
    std::vector<kept_text> kept = take_kept_texts();
    ASSERT_EQ(kept.size(), 5u);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].file.rfind(folder, 0), 0u) << kept[i].file;
        EXPECT_EQ(slurp(kept[i].file), texts[i].text) << kept[i].file;
        EXPECT_EQ(kept[i].path, i == 0 ? user : std::string(paths[i])) << kept[i].file;
        EXPECT_EQ(kept[i].file.find_first_of("\"{}:", kept[i].file.rfind('/')), std::string::npos) << kept[i].file;
    }
    EXPECT_NE(kept[0].file, kept[3].file);
    // What each document's file held when its text was kept: a.do's bytes, none for a file
    // that does not exist, nothing known for an untitled text.
    EXPECT_EQ(kept[0].was, file_fingerprint(user));
    EXPECT_EQ(kept[3].was, "-");
    EXPECT_EQ(kept[1].was, "");
    EXPECT_EQ(slurp(user), "old\n");   // the user's own file is never written
    EXPECT_EQ(kept_texts_line(kept), "(note: Do-file Editor text left unsaved when Nexum was ended (a.do, Untitled2, "
                                     "\"name\":{x}, a.do, n.do) is kept in " + folder + ")");
    EXPECT_TRUE(take_kept_texts().empty());
    // Saved or discarded, a kept file goes; a file outside the folder is never touched.
    kept_text_settled(kept[1].file);
    EXPECT_FALSE(std::filesystem::exists(kept[1].file));
    EXPECT_TRUE(std::filesystem::exists(kept[2].file));
    const std::string beside = folder + "../beside.do";
    std::ofstream(beside) << "x";
    kept_text_settled(user);
    kept_text_settled(beside);
    EXPECT_EQ(slurp(user), "old\n");
    EXPECT_EQ(slurp(beside), "x");
    EXPECT_EQ(kept_texts_line({}), "");
    // A fingerprint differs when the bytes do, the size kept alike.
    const std::string before = file_fingerprint(user);
    std::ofstream(user) << "odl\n";
    EXPECT_NE(file_fingerprint(user), before);
    std::ofstream(user) << "old\n";
    EXPECT_EQ(file_fingerprint(user), before);
    EXPECT_EQ(file_fingerprint(path + "/nosuch.do"), "-");
    // A list of an earlier run, without what the files held, still names its texts.
    std::ofstream(folder + "kept.txt") << "k.do\t" << user << "\n";
    std::ofstream(folder + "k.do") << "text";
    kept = take_kept_texts();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, user);
    EXPECT_EQ(kept[0].was, "");
    if (saved) setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(path);
}

}  // namespace
