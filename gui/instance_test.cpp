// gui/instance_test.cpp: which command-line words of a windowed program are documents to open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QDir>

#include "gui/instance.h"

namespace {

struct launch_case {
    std::vector<std::string> args;        // after the program's name
    int argc_after;                       // the program's name counts
    std::vector<std::string> documents;   // relative names are taken from the working folder
};

}  // namespace

TEST(LaunchDocuments, OnlyADesktopStartGivesUpItsFiles)
{
    const std::string cwd = QDir::currentPath().toStdString();
    const std::vector<launch_case> cases = {
        {{"job.do", "2007"}, 3, {}},                                  // a first command, left to start-up
        {{"-q", "/d/a.dta"}, 3, {}},
        {{"-psn"}, 2, {}},
        {{"-psn", "/d/my data.dta"}, 2, {"/d/my data.dta"}},
        {{"-psn_0_1234", "-q", "/d/a.gph", "b.do"}, 3, {"/d/a.gph", cwd + "/b.do"}},
        {{"-q", "-psn", "/d/a.dta"}, 4, {}},                          // -psn counts only as the first
    };
    for (const launch_case& c : cases) {
        std::vector<std::string> words = {"nexum64"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());
        std::vector<std::string> docs = take_launch_documents(argc, argv.data());
        EXPECT_EQ(docs, c.documents) << c.args.back();
        EXPECT_EQ(argc, c.argc_after) << c.args.back();
        EXPECT_EQ(argv[argc], nullptr) << c.args.back();
    }
}
