// tests/support/engine_fixture.cpp: the shared unit-test helpers.
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/files/files_state.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

namespace nxtest {

int run_line(const std::string& line, std::string* out)
{
    std::snprintf(console, conslen, "%s", line.c_str());
    settok(console);
    testing::internal::CaptureStdout();
    doreq();
    spoutflush();
    std::string o = testing::internal::GetCapturedStdout();
    if (out) *out = o;
    return globalrc;
}

std::string output_of(const std::string& line)
{
    std::string out;
    run_line(line, &out);
    return out;
}

void fresh_store()
{
    dmshutdown();
    dminit();
}

scratch_dir::scratch_dir(const char* prefix, bool enter)
{
    std::string tmpl = std::string("/tmp/") + prefix + "XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        ADD_FAILURE() << "cannot make a scratch folder " << tmpl;
        return;
    }
    path_ = tmpl;
    if (!enter) return;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) olddir_ = cwd;
    EXPECT_EQ(::chdir(path_.c_str()), 0);
    filepf[0] = '\0';
}

scratch_dir::~scratch_dir()
{
    if (!olddir_.empty()) {
        EXPECT_EQ(::chdir(olddir_.c_str()), 0);
    }
    if (!path_.empty()) {
        EXPECT_EQ(std::system(("rm -rf '" + path_ + "'").c_str()), 0);
    }
}

std::string slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string testdata(const char* source, const char* name)
{
    std::string here = source;
    return here.substr(0, here.find_last_of('/')) + "/testdata/" + name;
}

std::vector<std::vector<std::string>> tsv_rows(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(cell);
        rows.push_back(std::move(f));
    }
    return rows;
}

void spit(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace nxtest
