// The label command: saving value labels as do-file lines that give the same texts back,
// and definitions that fail leaving the old table.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

namespace {
using nxtest::run_line;

std::vector<std::pair<double, std::string>> entries(const char* name)
{
    std::vector<std::pair<double, std::string>> out;
    const value_label_table* t = vlfind(name);
    std::vector<char> buf(32001);
    for (int i = 0; i < vlnmappings(t); ++i) {
        double v;
        vlgetmapping(t, i, &v, buf.data(), buf.size());
        out.emplace_back(v, buf.data());
    }
    return out;
}

}  // namespace

TEST(LabelSave, EveryTextComesBackFromTheSavedLines)
{
    fresh_dataset();
    dmzap(1);
    const std::vector<std::string> texts = {
        "plain",
        "dollar $x and ${y} and $",
        "backquote ` and a macro `x' reference",
        "backslash \\ alone, \\$ and \\` and \\\\ pairs",
        "ends in a backslash\\",
        "two\nlines",
        "carriage\rreturn",
        "nested `\"quotes\"' stay",
        "\"double\" quotes, commas; and {braces}",
        "",
    };
    std::vector<vlentry> add;
    for (size_t i = 0; i < texts.size(); ++i) add.push_back(vlentry{static_cast<double>(i + 1), texts[i].c_str()});
    add.push_back(vlentry{nxmissing(2), "extended missing .b"});
    ASSERT_NE(vlbuild("t", nullptr, add.data(), static_cast<int>(add.size())), nullptr);
    const auto before = entries("t");

    nxtest::scratch_dir dir("nxlabsave", false);
    const std::string file = dir.file("labsave.do");
    ASSERT_EQ(run_line("_label save t using \"" + file + "\""), 0);
    dmzap(1);
    std::stringstream ss(nxtest::slurp(file));
    std::string line;
    int lines = 0;
    while (std::getline(ss, line)) {
        ASSERT_EQ(line.rfind("label define t ", 0), 0u) << line;
        EXPECT_EQ(run_line("_" + line), 0) << line;
        ++lines;
    }
    EXPECT_EQ(lines, static_cast<int>(add.size()));
    EXPECT_EQ(entries("t"), before);
    EXPECT_EQ(run_line("_label save t using \"" + file + "\""), 602);   // no replace
    EXPECT_EQ(run_line("_label save t using \"" + file + "\", replace"), 0);
}

TEST(LabelDefine, TooManyValuesKeepsTheOldTable)
{
    fresh_dataset();
    dmzap(1);
    std::vector<std::string> texts(65535, "x");
    std::vector<vlentry> add;
    for (int i = 0; i < 65535; ++i) add.push_back(vlentry{static_cast<double>(i + 1), texts[i].c_str()});
    ASSERT_NE(vlbuild("big", nullptr, add.data(), static_cast<int>(add.size())), nullptr);
    EXPECT_EQ(run_line("_label define big 70000 a 70001 b, add"), 134);
    EXPECT_EQ(vlgetcount("big"), 65535);
    EXPECT_EQ(run_line("_label define big 70000 a, add"), 0);
    EXPECT_EQ(vlgetcount("big"), 65536);
    dmzap(1);
}

TEST(LabelDefine, RedefiningAValueMovesItsTextToTheEnd)
{
    fresh_dataset();
    dmzap(1);
    ASSERT_EQ(run_line("_label define l 1 a 2 b 3 c"), 0);
    ASSERT_EQ(run_line("_label define l 2 B 4 d 1 \"\", modify"), 0);
    const value_label_table* t = vlfind("l");
    ASSERT_EQ(vlnmappings(t), 3);
    // The texts of the untouched entry first, then the new ones in the order given.
    const char* area = reinterpret_cast<const char*>(t + 1) + 8 * t->n;
    EXPECT_EQ(std::string(area, static_cast<size_t>(t->txtlen)), std::string("c\0B\0d\0", 6));
    using E = std::vector<std::pair<double, std::string>>;
    EXPECT_EQ(entries("l"), (E{{2, "B"}, {3, "c"}, {4, "d"}}));
    dmzap(1);
}

// Defining many pairs at once gives the bytes that changing the table one pair at a time gives.
TEST(LabelDefine, SameBytesAsOnePairAtATime)
{
    fresh_dataset();
    unsigned seed = 12345;
    auto rnd = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 40; ++round) {
        dmzap(1);
        value_label_table* t = vlallocate("b", 0, 0);
        std::string cmd;
        for (int phase = 0; phase < 2; ++phase) {   // a new label, then changes to it
            cmd = "_label define a";
            int npairs = 1 + static_cast<int>(rnd(12));
            for (int k = 0; k < npairs; ++k) {
                double v = static_cast<double>(rnd(8)) - 2;
                std::string text = rnd(4) == 0 ? "" : "t" + std::to_string(rnd(100));
                cmd += " " + std::to_string(static_cast<int>(v)) + " \"" + text + "\"";
                int i = vlfindval(t, v, nullptr, 0);
                if (i < 0) {
                    t = vladdlab(t, -i - 1, text.c_str(), v);
                } else {
                    t = vlrmlab(t, i);
                    if (!text.empty()) t = vladdlab(t, -vlfindval(t, v, nullptr, 0) - 1, text.c_str(), v);
                }
            }
            ASSERT_EQ(run_line(cmd + ", modify"), 0) << cmd;
        }
        const value_label_table* a = vlfind("a");
        auto bytes = [](const value_label_table* x) {
            return std::string(reinterpret_cast<const char*>(x), 8 + 8 * static_cast<size_t>(x->n) + x->txtlen);
        };
        EXPECT_EQ(bytes(a), bytes(t)) << cmd;
    }
    dmzap(1);
}
