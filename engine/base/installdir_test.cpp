// engine/base/installdir_test.cpp: the user's own folder, one for every program.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "engine/base/installdir.h"

namespace {

bool is_dir(const std::string& p)
{
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Restores an environment variable when it goes.
struct saved_env {
    std::string name, value;
    bool had;
    explicit saved_env(const char* n) : name(n)
    {
        const char* v = std::getenv(n);
        had = v != nullptr;
        if (had) value = v;
    }
    ~saved_env()
    {
        if (had) setenv(name.c_str(), value.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

}  // namespace

TEST(UserDir, OneFolderAndAnEarlierRunsFolderIsStillFound)
{
    saved_env xdg("XDG_DATA_HOME"), home("HOME");
    char tmpl[] = "/tmp/userdir-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string top = tmpl;
    const struct {
        const char* made;   // folders below the data folder before the look-up, blank-separated
        const char* want;   // the folder chosen
    } cases[] = {
        {"", "nexum"},
        {"Nexum Nexum/ado Nexum/ado/plus", "Nexum"},             // an earlier windowed run's files
        {"nexum nexum/system Nexum Nexum/ado", "Nexum"},         // a system folder is no user file
        {"Nexum Nexum/print", "nexum"},                          // nothing of the user's to keep
        {"nexum nexum/ado Nexum Nexum/ado", "nexum"},
    };
    int k = 0;
    for (auto& c : cases) {
        const std::string data = top + "/d" + std::to_string(++k);
        mkdir(data.c_str(), 0755);
        std::string made = c.made;
        for (size_t at = 0; at < made.size();) {
            size_t end = made.find(' ', at);
            if (end == std::string::npos) end = made.size();
            mkdir((data + "/" + made.substr(at, end - at)).c_str(), 0755);
            at = end + 1;
        }
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        EXPECT_EQ(find_user_dir(), data + "/" + c.want) << c.made;
        EXPECT_TRUE(is_dir(data + "/" + c.want)) << c.made;
    }
    // Without XDG_DATA_HOME (or with a relative one) the folder is under the home's .local/share.
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", top.c_str(), 1);
    EXPECT_EQ(find_user_dir(), top + "/.local/share/nexum");
    EXPECT_TRUE(is_dir(top + "/.local/share/nexum"));
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(find_user_dir(), "");
    std::system(("rm -rf " + top).c_str());
}
