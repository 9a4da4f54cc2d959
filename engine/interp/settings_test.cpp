#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

// A row as another subsystem adds it: a block of its own, added before the table is first used.
unsigned char demo_flag = 0;
namespace {
using nxtest::output_of;
const setting_row demo_rows[] = {
    {.word = "zzdemo", .minlen = 4, .kind = set_kind::onoff_perm, .vk = var_kind::flag, .var = &demo_flag,
     .key = "zzdemo", .query = {{.group = sg_other, .pos = 200, .topic = ""}},
     .clist = {.group = sg_other, .pos = 200, .note = "="}},
};
const bool demo_added = (add_settings_block("zz_demo", demo_rows, std::size(demo_rows)), true);

std::string show_group(int group)
{
    testing::internal::CaptureStdout();
    query_group(group);
    spoutflush();
    return testing::internal::GetCapturedStdout();
}

// Every gate open: debug on and an old version in force.
struct gates_open {
    int ver = vernum;
    unsigned char dbg = nexum_debug;
    gates_open()
    {
        vernum = 600;
        nexum_debug = 1;
    }
    ~gates_open()
    {
        vernum = ver;
        nexum_debug = dbg;
    }
};

}  // namespace

// Walks the table: every row reaches set, query, creturn list, c() and : set where it says so,
// and no two rows claim the same set word or c() name.
TEST(SettingsTable, EveryRowIsReachableWhereItSaysSo)
{
    gates_open open;
    std::string clist = output_of("creturn list");
    std::string groups[sg_count];
    for (int g = sg_memory; g < sg_count; ++g) groups[g] = show_group(g);

    std::set<std::string> words, cnames;
    for (const setting_row* r : settings_rows()) {
        std::string id = r->word ? r->word : settings_cname(*r) ? settings_cname(*r) : "?";
        if (r->word && r->kind != set_kind::none) {
            EXPECT_TRUE(words.insert(r->word).second) << "set word twice: " << id;
            EXPECT_EQ(settings_find_word(r->word), r) << "set finds another row for " << id;
            if (r->kind == set_kind::custom) {
                EXPECT_NE(r->setter, nullptr) << id;
            }
            if (r->kind == set_kind::choice_perm) {
                EXPECT_GT(r->nchoices, 0) << id;
            }
            if (r->kind != set_kind::custom && r->kind != set_kind::irrelevant && r->kind != set_kind::outdated) {
                EXPECT_NE(r->var, nullptr) << id;
            }
            if (r->kind == set_kind::onoff_perm || r->kind == set_kind::int_perm || r->kind == set_kind::choice_perm) {
                EXPECT_NE(r->key, nullptr) << "permanently needs a preference key: " << id;
            }
        }
        if (r->loads) {
            EXPECT_NE(r->key, nullptr) << id;
            EXPECT_TRUE(r->vk == var_kind::flag || r->vk == var_kind::integer) << id;
        }
        if (const char* n = settings_cname(*r)) {
            EXPECT_TRUE(cnames.insert(n).second) << "c() name twice: " << n;
            EXPECT_EQ(settings_find_c(n), r) << n;
            char* s;
            double v;
            EXPECT_NE(cfcn(n, &s, &v), 0) << "c(" << n << ") unknown";
        }
        if (r->macval) {
            ASSERT_NE(r->word, nullptr) << id;
            EXPECT_EQ(output_of(("local zzv : set " + std::string(r->word)).c_str()), "") << ": set " << id;
        }
        for (const query_line& q : r->query) {
            if (q.group == sg_none) continue;
            ASSERT_LT(q.group, sg_count) << id;
            std::string label = std::string("set ") + (q.label ? q.label : r->word) + " ";
            EXPECT_NE(groups[q.group].find(label), std::string::npos)
                << "query " << settings_group_title(q.group, false) << " lacks " << id;
        }
        if (r->clist.group != sg_none) {
            const char* n = settings_cname(*r);
            ASSERT_NE(n, nullptr) << "creturn list shows a row with no c() value: " << id;
            EXPECT_NE(clist.find(std::string("c(") + n + ") = "), std::string::npos) << "creturn list lacks " << n;
        }
    }
}

TEST(SettingsTable, GatedWordsNeedTheirGate)
{
    int ver = vernum;
    unsigned char dbg = nexum_debug;
    vernum = 1010;
    nexum_debug = 0;
    for (const char* w : {"tol", "update_oride", "display", "log", "plot", "prefix", "help", "video", "ANSI", "IBM"})
        EXPECT_EQ(settings_find_word(w), nullptr) << w;
    EXPECT_EQ(set_fullword("lo"), nullptr);   // log needs a version before 7, loghelp its whole word
    vernum = 600;
    nexum_debug = 1;
    for (const char* w : {"tol", "update_oride", "display", "log", "plot", "prefix", "help", "video", "ANSI", "IBM"})
        EXPECT_NE(settings_find_word(w), nullptr) << w;
    EXPECT_STREQ(set_fullword("lo"), "log");
    vernum = ver;
    nexum_debug = dbg;
}

// The registered row works like the interpreter's own: set, c(), query and creturn list.
TEST(SettingsTable, RowFromAnotherFolderServesEveryReader)
{
    EXPECT_STREQ(set_fullword("zzde"), "zzdemo");
    EXPECT_EQ(output_of("set zzdemo on"), "");
    EXPECT_EQ(demo_flag, 1);
    char buf[64];
    cfcnstr("zzdemo", buf, sizeof buf);
    EXPECT_STREQ(buf, "on");
    EXPECT_NE(output_of("set zzdemo maybe").find("found where"), std::string::npos);
    EXPECT_EQ(demo_flag, 1);   // a refused set leaves the value
    output_of("set zzdemo off");
    EXPECT_EQ(demo_flag, 0);
    EXPECT_NE(show_group(sg_other).find("set zzdemo          off"), std::string::npos);
    EXPECT_NE(output_of("creturn list").find("c(zzdemo) = \"off\""), std::string::npos);
}
