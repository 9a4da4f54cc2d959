// graphics/display_list/graphwin_test.cpp: the engine's list of graph windows.
#include <gtest/gtest.h>

#include <string>

#include "graphics/classes/classes.h"
#include "graphics/display_list/dltesting.h"
#include "tests/support/engine_fixture.h"

namespace {

class GraphWindows : public testing::Test {
protected:
    void SetUp() override { gi_closegraph("_all"); }
    void TearDown() override
    {
        graphics = 1;
        gi_closegraph("_all");
    }
    static ginfo* named(const char* name)
    {
        ginfo* gi = newgi();
        std::snprintf(gi->name, sizeof gi->name, "%s", name);
        return gi;
    }
};

TEST_F(GraphWindows, LookupFocusRenameAndClose)
{
    ginfo* a = named("a");
    ginfo* b = named("b");
    ginfo* b2 = named("b");
    EXPECT_EQ(topgi(), b2);
    EXPECT_EQ(gifromname("b"), b2);   // the one nearer the front
    EXPECT_EQ(gifromname("B"), nullptr);
    EXPECT_EQ(b2->instance, 3);
    gi_focus(a);
    EXPECT_EQ(topgi(), a);
    gi_renamegraph("a", "c");
    EXPECT_EQ(gifromname("c"), a);
    EXPECT_EQ(gifromname("a"), nullptr);
    gi_closegraph("");                 // the frontmost
    EXPECT_EQ(gifromname("c"), nullptr);
    EXPECT_EQ(topgiinstance(), 4);
    gi_closegraph("b");
    EXPECT_EQ(gifromname("b"), b);
    gi_closegraph("_all");
    EXPECT_EQ(topgi(), nullptr);
    EXPECT_EQ(topgi_or_base(), &gwnds);
    char title[44];
    gi_create_winname(title, "");
    EXPECT_STREQ(title, "Graph");
    gi_create_winname(title, "x");
    EXPECT_STREQ(title, "Graph (x)");
}

TEST_F(GraphWindows, ClosingTheGraphBeingDrawnEndsThePicture)
{
    nxtest::run_line("gdi init 4 3 0 0 0");
    ASSERT_NE(CurGi, nullptr);
    EXPECT_EQ(nxtest::run_line("window manage close graph"), 0);
    EXPECT_EQ(CurGi, nullptr);
    EXPECT_EQ(nxtest::run_line("gdi line 0 0 1 1"), 0);   // no picture: nothing drawn
}

TEST_F(GraphWindows, PicturesGoToTheGraphOfTheCurrentName)
{
    cls_key global = nullkey;
    nxtest::run_line("capture class dltest_object { }");   // an empty class to hold members
    ASSERT_EQ(cls_get_instance(&global, "_Gr_Global", "dltest_object", 1), 0);
    ASSERT_EQ(cls_declare_str(global, "current_graph", "mygraph"), 0);
    EXPECT_STREQ(get_current_gname(), "mygraph");
    nxtest::run_line("gdi init 4 3 0 0 0, live");
    EXPECT_EQ(nxtest::output_of("di \"`gdi(topwindow)'\""), "mygraph\n");
    ginfo* live = CurGi;
    nxtest::run_line("gdi line 0 0 1 1");
    nxtest::run_line("gdi init 4 3 0 0 0, live");   // the same graph, its list started over
    EXPECT_EQ(CurGi, live);
    nxtest::run_line("gdi end");
    EXPECT_EQ(dltest::stream_bytes(live).size(), 240u);
    nxtest::run_line("gdi init 4 3 0 0 0");          // not live: the name is cleared first
    EXPECT_STREQ(get_current_gname(), "");
    EXPECT_NE(CurGi, live);
    EXPECT_STREQ(CurGi->name, "");
    nxtest::run_line("gdi end");
    EXPECT_EQ(graph_list.size(), 2u);
}

TEST_F(GraphWindows, WithoutGraphicsThereIsOnlyTheBase)
{
    graphics = 0;
    EXPECT_EQ(newgi(), &gwnds);
    EXPECT_EQ(newgi(), &gwnds);
    EXPECT_EQ(topgi(), &gwnds);
    std::snprintf(gwnds.name, sizeof gwnds.name, "Graph");
    EXPECT_EQ(gifromname("Graph"), &gwnds);
    EXPECT_EQ(gifromname("other"), nullptr);
    gi_closegraph("_all");
    EXPECT_EQ(topgi(), &gwnds);
}

}  // namespace
