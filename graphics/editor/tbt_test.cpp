// graphics/editor/tbt_test.cpp: the contextual toolbar's layouts, pop-ups, entries and the lines
// their changes queue, over a fake set of controls and fixture style lists.
#include <gtest/gtest.h>

#include <map>

#include "graphics/editor/editor_testing.h"
#include "graphics/editor/tbt.h"

namespace {

using edtest::drain_ring;

struct fake_control {
    tbt_kind kind;
    std::vector<std::string> items;
    int selected = -1;
    std::string text, title;
    bool checked = false, enabled = true;
};

class fake_toolbar : public tbt_toolbar {
public:
    using tbt_toolbar::tbt_toolbar;
    std::map<int, fake_control> controls;
    std::string shown;
    int showLayout(const tbt_layout& l) override
    {
        shown = l.name;
        controls.clear();
        for (const tbt_item& it : l.items) controls[it.tag].kind = it.kind;
        return 100;
    }
    bool hasControl(int tag) const override { return controls.count(tag) != 0; }
    void setEnabled(int tag, bool on) override { controls[tag].enabled = on; }
    void setTooltip(int tag, const std::string& t) override { controls[tag].title = t; }
    void popupSetItems(int tag, const std::vector<std::string>& l) override { controls[tag].items = l; }
    void popupAddItem(int tag, const std::string& l) override { controls[tag].items.push_back(l); }
    void popupRemoveItem(int tag, int i) override
    {
        auto& v = controls[tag].items;
        v.erase(v.begin() + i);
    }
    void popupSelect(int tag, int i) override { controls[tag].selected = i; }
    int popupSelected(int tag) const override { return controls.at(tag).selected; }
    void pulldownSetItems(int tag, const std::string& title, const std::vector<std::pair<std::string, std::string>>& items) override
    {
        controls[tag].title = title;
        controls[tag].items.clear();
        for (auto& [label, action] : items) controls[tag].items.push_back(label + "=" + action);
    }
    std::string entryText(int tag) const override { return controls.at(tag).text; }
    void setEntryText(int tag, const std::string& t) override { controls[tag].text = t; }
    void setChecked(int tag, bool on) override { controls[tag].checked = on; }
    bool checked(int tag) const override { return controls.at(tag).checked; }
    std::string selectedLabel(int tag)
    {
        auto& c = controls[tag];
        return c.selected >= 0 && c.selected < int(c.items.size()) ? c.items[size_t(c.selected)] : "";
    }
    void choose(int tag, const std::string& label)
    {
        auto& c = controls[tag];
        for (size_t i = 0; i < c.items.size(); ++i)
            if (c.items[i] == label) c.selected = int(i);
        perform(tag);
    }
};

class ToolbarTest : public edtest::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        for (const char* n : {"__STYLES", "__STYLES_LABEL"}) cls_unlink_name(n, 0);
        for (const char* line : {
                 ".__STYLES_LABEL = .edtest_object.new",
                 ".__STYLES_LABEL.Declare array color = {\"Red\", \"Blue\", \"Green\"}",
                 ".__STYLES_LABEL.Declare array symbolsize = {\"Small\", \"Large\"}",
                 ".__STYLES = .edtest_object.new",
                 ".__STYLES.Declare array color = {\"red\", \"blue\", \"green\"}",
                 ".__STYLES.Declare array symbolsize = {\"small\", \"large\"}",
                 ".G1.Declare plot1 = .edtest_object.new",
                 ".G1.plot1.Declare array obs_styles",
                 ".G1.plot1.obs_styles[3] = .edtest_object.new",
                 ".G1.plot1.obs_styles[3].Declare marker = .edtest_object.new",
                 ".G1.plot1.obs_styles[3].marker.Declare fillcolor = .edtest_object.new",
                 ".G1.plot1.obs_styles[3].marker.fillcolor.Declare styledex = 1",
                 ".G1.plot1.obs_styles[3].marker.Declare linestyle = .edtest_object.new",
                 ".G1.plot1.obs_styles[3].marker.linestyle.Declare color = .edtest_object.new",
                 ".G1.plot1.obs_styles[3].marker.linestyle.color.Declare styledex = 2",
                 ".G1.plot1.obs_styles[3].marker.Declare size = .edtest_object.new",
                 ".G1.plot1.obs_styles[3].marker.size.Declare styledex = 2",
                 ".G1.Declare gmetric_mult = 50",
                 ".G1.Declare title = .edtest_object.new",
                 ".G1.title.Declare array text = {\"My graph\"}",
             })
            ASSERT_EQ(nxtest::run_line(line), 0) << line;
        drain_ring();
    }
    void TearDown() override
    {
        for (const char* n : {"__STYLES", "__STYLES_LABEL"}) cls_unlink_name(n, 0);
        EditorFixture::TearDown();
    }
};

TEST_F(ToolbarTest, ScatterColoursDifferThenOneIsChosen)
{
    fake_toolbar t(gi);
    std::snprintf(gi->ge_tbobject, sizeof gi->ge_tbobject, ".G1.plot1");
    gi->ge_tbcode = 2;
    gi->ge_tbindex = 3;
    populate_cst(gi, t);
    EXPECT_EQ(t.shown, "tbtScatter");
    EXPECT_EQ(t.controls[1001].items, (std::vector<std::string>{"Red", "Blue", "Green", "<multiple colors>"}));
    EXPECT_EQ(t.selectedLabel(1001), "<multiple colors>");
    EXPECT_EQ(t.selectedLabel(1002), "Large");
    // The plot type cannot be filled without a type object: disabled, nothing else lost.
    EXPECT_FALSE(t.controls[1007].enabled);
    // Choosing the extra item again sends nothing.
    t.choose(1001, "<multiple colors>");
    EXPECT_TRUE(drain_ring().empty());
    t.choose(1001, "Red");
    EXPECT_EQ(drain_ring(), (std::vector<std::string>{
                                "~_gm_dlg_edits, object(.G1.plot1)  style(marker(fillcolor(red))) "
                                "style(marker(linestyle(color(red)))) jindex(3)"}));
    EXPECT_EQ(t.controls[1001].items.size(), 3u);
    // The same choice again is no change.
    t.perform(1001);
    EXPECT_TRUE(drain_ring().empty());
    // Without an observation index no suffix; the style key has no obs_styles level.
    gi->ge_tbindex = -1;
    t.choose(1002, "Small");
    EXPECT_EQ(drain_ring(), (std::vector<std::string>{"~_gm_dlg_edits, object(.G1.plot1)  style(marker(size(small)))"}));
    ge_level = 3;
    t.choose(1002, "Large");
    EXPECT_EQ(drain_ring(), (std::vector<std::string>{"_gm_dlg_edits, object(.G1.plot1)  style(marker(size(large)))"}));
}

TEST_F(ToolbarTest, NumericEntryRangeEscapeAndTitle)
{
    fake_toolbar t(gi);
    std::snprintf(gi->ge_tbobject, sizeof gi->ge_tbobject, "G1");
    gi->ge_tbcode = 12;
    gi->ge_tbindex = -1;
    populate_cst(gi, t);
    EXPECT_EQ(t.shown, "tbtGraph");
    EXPECT_EQ(t.controls[1019].text, "50");
    EXPECT_EQ(t.controls[1030].text, "My graph");   // one element: as the dialogs quote it
    EXPECT_EQ(t.controls[1020].text, "");   // no aspect ratio: blank, still usable
    t.controls[1019].text = "150";
    EXPECT_TRUE(t.entryKey(1019, tbt_return));
    EXPECT_EQ(t.controls[1019].text, "50");
    EXPECT_TRUE(drain_ring().empty());
    // Escape restores without sending; Tab sends and lets the key move on.
    t.controls[1019].text = "75";
    EXPECT_TRUE(t.entryKey(1019, tbt_escape));
    EXPECT_EQ(t.controls[1019].text, "50");
    EXPECT_TRUE(drain_ring().empty());
    t.controls[1019].text = "75";
    EXPECT_FALSE(t.entryKey(1019, tbt_tab));
    EXPECT_EQ(drain_ring(), (std::vector<std::string>{"~_gm_dlg_edits, object(G1) set(gmetric_mult 75)"}));
    // Unchanged, empty and overlong texts send nothing.
    t.controls[1019].text = "50";
    t.entryKey(1019, tbt_return);
    t.controls[1030].text = "";
    t.entryKey(1030, tbt_return);
    t.controls[1030].text = std::string(512, 'a');
    t.entryKey(1030, tbt_return);
    EXPECT_TRUE(drain_ring().empty());
    EXPECT_EQ(t.controls[1030].text, "My graph");   // one element: as the dialogs quote it
    t.controls[1030].text = "\"New\"";
    t.entryKey(1030, tbt_return);
    EXPECT_EQ(drain_ring(), (std::vector<std::string>{"~_gm_dlg_edits, object(G1.title) setstrarray(text \"New\")"}));
    t.controls[1020].text = "2";
    t.entryKey(1020, tbt_return);
    EXPECT_EQ(drain_ring(), (std::vector<std::string>{"~_gm_dlg_edits, object(G1) cmd(_gm_edit .G1.SetAspectRatio 2)"}));
}

TEST_F(ToolbarTest, PieGraphsAndBarRegions)
{
    // A graph whose object is a pie graph has no aspect-ratio entry.
    ASSERT_EQ(nxtest::run_line("capture class piegraph_g { }"), 0);
    cls_unlink_name("G1", 0);
    cls_key g = nullkey;
    ASSERT_EQ(cls_get_instance(&g, "G1", "piegraph_g", 1), 0);
    fake_toolbar t(gi);
    std::snprintf(gi->ge_tbobject, sizeof gi->ge_tbobject, "G1");
    gi->ge_tbcode = 12;
    populate_cst(gi, t);
    EXPECT_EQ(t.shown, "tbtGraphNoAspect");
    EXPECT_FALSE(t.hasControl(1020));
    // A by-graph looks at its first graph, not at itself.
    gi->ge_tbcode = 13;
    populate_cst(gi, t);
    EXPECT_EQ(t.shown, "tbtByGraph");
    for (const char* line : {".G1.Declare array graphs", ".G1.graphs[1] = .piegraph_g.new"})
        ASSERT_EQ(nxtest::run_line(line), 0) << line;
    populate_cst(gi, t);
    EXPECT_EQ(t.shown, "tbtByGraphNoAspect");
    // Horizontal on a bar region goes to its bar graph, without an observation suffix.
    for (const char* line : {".G1.Declare br = .edtest_object.new", ".G1.br.Declare bargraph = .edtest_object.new",
                             ".G1.br.bargraph.Declare string bargraph = \"G1.bg\"", ".G1.Declare bg = .edtest_object.new",
                             ".G1.bg.Declare horizontal = .edtest_object.new", ".G1.bg.horizontal.Declare istrue = 0"})
        ASSERT_EQ(nxtest::run_line(line), 0) << line;
    drain_ring();
    std::snprintf(gi->ge_tbobject, sizeof gi->ge_tbobject, "G1.br");
    gi->ge_tbcode = 24;
    gi->ge_tbindex = 2;
    populate_cst(gi, t);
    EXPECT_EQ(t.shown, "tbtBoxRegion");
    EXPECT_EQ(t.selectedLabel(1016), "Vertical");
    EXPECT_EQ(t.controls[1017].title, "Cycle through over categories including having one category in the legend");
    t.choose(1016, "Horizontal");
    t.perform(1018);
    EXPECT_EQ(drain_ring(), (std::vector<std::string>{
                                "~_gm_dlg_edits, object(G1.bg) cmd(_gm_edit .G1.br.GraphEdit, cmd(_set_horizontal yes))",
                                "~_gm_dlg_edits, object(G1.bg) cmd(_gm_edit .G1.br.GraphEdit, cmd(_set_sort_height 0))"}));
    // The grid editor's cell menus and the properties button.
    gi->ge_tbcode = 27;
    populate_cst(gi, t);
    EXPECT_EQ(t.controls[1024].title, "Contract Cell");
    EXPECT_EQ(t.controls[1023].items.back(), "Span full vertical=Expand vertical");
    t.cellMenuChosen("Expand left 1");
    t.perform(1000);
    EXPECT_EQ(drain_ring(), (std::vector<std::string>{"~_gm_dlg_edits, gridedit(Expand left 1)", "~gr_ed_db G1.br 2"}));
}

TEST(ToolbarPieces, FormatsKeysAndLayouts)
{
    struct row {
        const char* format;
        int n;
        const char* path;
    } rows[] = {
        {" style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))", 0, "marker.fillcolor"},
        {" style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))", 1, "marker.linestyle.color"},
        {"  style(linestyle(color(%s)))", 0, "linestyle.color"},
        {" style(marker(fillcolor(%s)))", 1, nullptr},
        {"set(bar_size %s)", 0, nullptr},
    };
    for (const row& r : rows) {
        std::string p;
        EXPECT_EQ(parse_styleformat(r.format, r.n, &p), r.path != nullptr) << r.format;
        if (r.path) { EXPECT_EQ(p, r.path); }
    }
    EXPECT_EQ(get_style_key(".o", 2, "a.b", false), ".o.obs_styles[2].a.b.styledex");
    EXPECT_EQ(get_style_key(".o", -1, "a.b", false), ".o.style.a.b.styledex");
    EXPECT_EQ(get_style_key(".o", 2, "explode", true), ".o.explode.styledex");
    // A value holding a percent sign is put in as it is.
    EXPECT_EQ(tbt_fill("x(%s) y(%s) %i", {"a%s", "b", "3"}), "x(a%s) y(b) 3");
    EXPECT_EQ(tbt_layouts().size(), 29u);
    for (const char* name : {"tbtGraphNoAspect", "tbtByGraph", "tbtGridEditor"}) EXPECT_NE(tbt_find_layout(name), nullptr);
}

}  // namespace
