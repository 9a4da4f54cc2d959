// Tests of the Viewer's topic grammar, names and numbers, history limit and find helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/build.h"
#include "engine/output/output.h"
#include "gui/app.h"
#include "gui/viewer.h"

namespace {

// An open Data Editor (1) or graph editor (3) refuses uninstalling, net pages, commands and
// dialogs; help and search always go through. The older build lets the Data Editor through.
TEST(ViewerBlocking, ModalEditorsRefuseTheKindsThatRunOrFetch)
{
    struct row {
        int state;
        bool older;
        int kind;
        int refused;
    } rows[] = {
        {0, false, 25, 0}, {1, false, 25, 1}, {1, false, 10, 1}, {1, false, 15, 1}, {1, false, 21, 1},
        {1, false, 12, 0}, {1, false, 14, 0}, {1, false, 26, 0}, {1, false, 9, 0},  {3, false, 25, 1},
        {3, false, 12, 0}, {1, true, 25, 0},  {3, true, 25, 1},  {2, false, 25, 0},
    };
    const int saved = sstate;
    const bool saved_older = older_build();
    for (const row& r : rows) {
        sstate = r.state;
        set_older_build(r.older);
        EXPECT_EQ(needsnxmodalblocking(r.kind), r.refused) << "sstate " << r.state << " older " << r.older << " kind " << r.kind;
    }
    sstate = saved;
    set_older_build(saved_older);
}

TEST(ViewerTopics, EveryFirstWordGivesItsKindAndArgument)
{
    struct row {
        const char* text;
        bool viewdefault;
        int kind;
        const char* arg;
    } rows[] = {
        {"adorm pkg", false, 10, "pkg"},    {"adorm", false, 12, "adorm"},      {"back", false, 11, ""},
        {"clearmore", false, 8, ""},        {"netfrom_d", false, 4, ""},        {"nfdialog", false, 4, ""},
        {"rnethelp", false, 18, ""},        {"rnethelp a b", false, 18, "a b"}, {"nexum display 7", false, 21, "display 7"},
        {"lumocmd x = 1", false, 23, "x = 1"}, {"file a.txt", false, 19, "a.txt"}, {"view", false, 12, "view"},
        {"help", false, 12, ""},            {"help  regress ", false, 12, "regress"}, {"search", false, 12, "search"},
        {"search ols fit", false, 14, "ols fit"}, {"news", false, 20, ""},     {"browse http://x", false, 9, "http://x"},
        {"browser", false, 9, ""},          {"web a", false, 9, "a"},           {"net", false, 15, ""},
        {"net from x", false, 15, "from x"}, {"ado", false, 16, ""},            {"update all", false, 17, "all"},
        {"view_d", false, 7, ""},           {"vdialog", false, 7, ""},          {"help_d", false, 2, ""},
        {"cdialog", false, 2, ""},          {"search_d", false, 5, ""},         {"sdialog", false, 5, ""},
        {"net_d", false, 3, ""},            {"nsdialog", false, 3, ""},         {"ado_d", false, 1, ""},
        {"asdialog", false, 1, ""},         {"update_d", false, 6, ""},         {"ufdialog", false, 6, ""},
        {"netpref_d", false, 26, ""},       {"dialog regress", false, 25, "regress"}, {"dialog", false, 12, "dialog"},
        {"regress", false, 12, "regress"},  {"regress", true, 19, "regress"},   {"  Help x", true, 19, "Help x"},
        {"", false, 12, ""},
    };
    for (const row& r : rows) {
        std::string text = r.text;
        EXPECT_EQ(parsetopic(text, r.viewdefault), r.kind) << r.text;
        EXPECT_EQ(text, r.arg) << r.text;
    }
}

TEST(ViewerTopics, SuffixSplitsMarkerAndName)
{
    struct row {
        const char* text;
        const char* topic;
        const char* marker;
        const char* name;
    } rows[] = {
        {"help regress##syntax|main", "help regress", "syntax", "main"},
        {"help x##|_new", "help x", "", "_new"},
        {"help x##mark", "help x", "mark", ""},
        {"a##b##c|d|e", "a##b", "c|d", "e"},
        {"help x", "help x", "", ""},
    };
    for (const row& r : rows) {
        std::string text = r.text, marker, name;
        split_topic_suffix(text, &marker, &name);
        EXPECT_EQ(text, r.topic) << r.text;
        EXPECT_EQ(marker, r.marker) << r.text;
        EXPECT_EQ(name, r.name) << r.text;
    }
}

TEST(ViewerRecords, NumbersAndNames)
{
    wininfodf* a = newwi();
    viewer_to_front(a);
    wininfodf* b = newwi();
    std::strcpy(b->wname, "2");
    viewer_to_front(b);
    wininfodf* c = newwi();
    viewer_to_front(c);
    EXPECT_EQ(a->instance, 1);
    EXPECT_EQ(b->instance, 2);
    EXPECT_EQ(c->instance, 3);
    // "#2" is the unnamed Viewer 2 (there is none), "2" only the Viewer named so.
    EXPECT_EQ(viewer_named("#2"), nullptr);
    EXPECT_EQ(viewer_named("2"), b);
    EXPECT_EQ(viewer_named("#3"), c);
    EXPECT_EQ(viewer_named("#3x"), nullptr);
    EXPECT_EQ(viewer_named(nullptr), nullptr);
    EXPECT_EQ(viewer_top(), c);
    EXPECT_EQ(topwiinstance(), 4);
    wh_onwm_destroy(c);
    EXPECT_EQ(topwiinstance(), 3);
    wh_onwm_destroy(a);
    wh_onwm_destroy(b);
    EXPECT_TRUE(viewer_list().empty());
    EXPECT_EQ(topwiinstance(), 1);
}

TEST(ViewerHistory, TwentyFirstPageKeepsTheFirstAndTheEighteenBefore)
{
    lprojdf lp;
    initlpstruct(&lp);
    for (int i = 0; i < lproj_max; ++i) {
        lp.entry[i].page = infbufopen(tpl_maxlen);
        std::snprintf(lp.entry[i].topic, sizeof lp.entry[i].topic, "page %d", i + 1);
    }
    lp.current = lp.last = lproj_max - 1;
    lproj_drop_second(&lp);
    EXPECT_EQ(lp.current, 18);
    EXPECT_STREQ(lp.entry[0].topic, "page 1");
    for (int i = 1; i < 19; ++i) EXPECT_EQ(std::string(lp.entry[i].topic), "page " + std::to_string(i + 2));
    // The 21st page goes into entry 19; Back from it walks 20, 19, ... 3, then page 1.
    lp.current += 1;
    lp.last = lp.current;
    lp.entry[19].page = infbufopen(tpl_maxlen);
    std::snprintf(lp.entry[19].topic, sizeof lp.entry[19].topic, "page 21");
    EXPECT_EQ(lp.current, 19);
    lp.current = 2;
    lproj_discard_forward(&lp);
    EXPECT_EQ(lp.last, 2);
    for (int i = 3; i < lproj_max; ++i) EXPECT_EQ(lp.entry[i].page, nullptr);
    for (int i = 0; i <= 2; ++i) infbufclose(lp.entry[i].page);
}

TEST(ViewerFind, ReverseAndSearchTypes)
{
    char t[] = "abc", one[] = "a", none[] = "";
    EXPECT_STREQ(nx_strrev(t), "cba");
    EXPECT_STREQ(nx_strrev(one), "a");
    EXPECT_STREQ(nx_strrev(none), "");
    std::string req;
    EXPECT_EQ(search_request(5, "ols", req), 14);
    EXPECT_EQ(req, "ols");
    EXPECT_EQ(search_request(6, "ols", req), 15);
    EXPECT_EQ(req, "search ols");
    EXPECT_EQ(search_request(7, "ols", req), 14);
    EXPECT_EQ(req, "ols, all");
}

}  // namespace
