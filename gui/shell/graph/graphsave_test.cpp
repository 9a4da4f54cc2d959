// Unit tests of the command lines both programs' graph windows submit to save a graph.
#include <gtest/gtest.h>

#include <string>

#include "gui/shell/graph/graphsave.h"

TEST(GraphSaveLine, CommandsThisBuildHas)
{
    const struct {
        graph_save_kind kind;
        const char* name;
        const char* path;
        bool replace;
        const char* want;
    } cases[] = {
        {graph_save_kind::display_list, "G1", "/d/a.gph", false, "_asis save \"/d/a.gph\""},
        {graph_save_kind::display_list, "G1", "/d/a.gph", true, "_asis save \"/d/a.gph\", replace"},
        {graph_save_kind::postscript, "", "/d/t.ps", false, "translate @Graph \"/d/t.ps\", translator(Graph2ps)"},
        {graph_save_kind::postscript, "G1", "/d/t.ps", true, "translate @Graph \"/d/t.ps\", translator(Graph2ps) name(G1) replace"},
        {graph_save_kind::eps_preview, "", "/d/t.eps", false, "translate @Graph \"/d/t.eps\", translator(Graph2eps) preview(on)"},
        {graph_save_kind::eps, "G2", "/d/t.eps", true,
         "translate @Graph \"/d/t.eps\", translator(Graph2eps) name(G2) preview(off) replace"},
        // a path with a double quote goes in compound quotes, "$" and "`" escaped
        {graph_save_kind::eps, "", "/d/say \"$hi`.eps", false,
         "translate @Graph `\"/d/say \"\\$hi\\`.eps\"', translator(Graph2eps) preview(off)"},
    };
    for (const auto& c : cases) {
        std::string line;
        ASSERT_TRUE(graph_save_line(c.kind, c.name, c.path, c.replace, &line)) << c.want;
        EXPECT_EQ(line, c.want);
    }
}
