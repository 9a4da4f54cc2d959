// graphics/editor/gedi_test.cpp: the _gedi command and query on a graph with a fake window, and
// the lines the editor sends to the graph object.
#include <functional>
#include <string>

#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "graphics/editor/editor_testing.h"

using nxtest::output_of;
using nxtest::run_line;

namespace {

class Gedi : public edtest::EditorFixture {};

TEST_F(Gedi, DebugLevelNeedsNoGraph)
{
    gi->window = nullptr;
    struct row { const char* line; int rc; int level; };
    const row rows[] = {{"_gedi debug 3", 0, 3}, {"_gedi debug", 0, 0}, {"_gedi debug 5", 101, 0},
                        {"_gedi debug -1", 101, 0}, {"_gedi debug 4", 0, 4}, {"_gedi debug 0", 0, 0}};
    for (const row& r : rows) {
        EXPECT_EQ(run_line(r.line), r.rc) << r.line;
        EXPECT_EQ(ge_level, r.level) << r.line;
    }
    // Without a window every other subcommand is a silent no-op.
    EXPECT_EQ(output_of("_gedi nonsense"), "");
    EXPECT_EQ(globalrc, 0);
    EXPECT_EQ(output_of("_gedi dragable 9"), "");
    EXPECT_EQ(globalrc, 0);
}

TEST_F(Gedi, SubcommandsSetTheInstance)
{
    struct row { const char* line; int rc; };
    const row rows[] = {
        {"_gedi dragable four", 0}, {"_gedi dragable 4", 101}, {"_gedi mode 7", 101},
        {"_gedi mode 3", 0},        {"_gedi nosuch", 199},     {"_gedi rightmenu add x L A S", 198},
        {"_gedi rightmenu nosuch", 199}, {"_gedi extent line .nosuch 1 2 3 4", 101},
        {"_gedi xtransform cubic", 101}, {"_gedi ytransform log", 0}, {"_gedi pending 1", 0},
    };
    for (const row& r : rows) EXPECT_EQ(run_line(r.line), r.rc) << r.line;
    EXPECT_EQ(gi->ge_dragable, 0);
    EXPECT_EQ(gi->ge_mode, 3);
    EXPECT_EQ(gi->ge_ytransform, 2);
    EXPECT_EQ(gi->ge_pending, 1);
    EXPECT_EQ(output_of("_gedi mode 9"), "9 not allowed\nr(101);\n");
}

TEST_F(Gedi, ExtentSetsAndAnEmptyOneClears)
{
    EXPECT_EQ(run_line("_gedi extent arrow .OBJ 10 20 30 40"), 0);
    EXPECT_EQ(gi->ge_extcode, 10);
    EXPECT_STREQ(gi->ge_extobject, ".OBJ");
    EXPECT_EQ(gi->ge_has_selection, 1);
    EXPECT_EQ(gi->ge_y1, 40);
    EXPECT_TRUE(called("extent"));
    edtest::calls.clear();
    gi->ge_dragging = 1;
    EXPECT_EQ(run_line("_gedi extent \"\" \"\" 1 2 3 4"), 0);
    EXPECT_EQ(gi->ge_has_selection, 0);
    EXPECT_EQ(gi->ge_dragging, 0);
    EXPECT_EQ(gi->ge_x0, 0);
    EXPECT_TRUE(called("extent"));
    // Long type words are cut in the field but looked up whole.
    EXPECT_EQ(run_line("_gedi extent " + std::string(40, 'a') + " \"\" 1 2 3 4"), 0);
    EXPECT_EQ(std::string(gi->ge_exttype), std::string(33, 'a'));
    EXPECT_EQ(gi->ge_extcode, -1);
}

TEST_F(Gedi, Toolbar)
{
    EXPECT_EQ(run_line("_gedi toolbar key_2_pieslice OBJ"), 0);
    EXPECT_EQ(gi->ge_key2, 1);
    EXPECT_EQ(gi->ge_key, 0);
    EXPECT_STREQ(gi->ge_tbobject, "OBJ");
    EXPECT_EQ(gi->ge_tbcode, 11);
    EXPECT_EQ(gi->ge_tbindex, -1);
    EXPECT_EQ(run_line("_gedi toolbar key_scatter K 3"), 0);
    EXPECT_EQ(gi->ge_key, 1);
    EXPECT_STREQ(gi->ge_keyname, "K");
    EXPECT_STREQ(gi->ge_tbobject, "K.view");
    EXPECT_EQ(gi->ge_tbindex, 3);
    EXPECT_TRUE(called("toolbar scatter K.view"));
    EXPECT_EQ(run_line("_gedi toolbar none"), 0);
    EXPECT_STREQ(gi->ge_tbtype, "none");
    EXPECT_STREQ(gi->ge_tbobject, "");
    EXPECT_EQ(gi->ge_tbcode, 0);
    EXPECT_EQ(output_of("_gedi toolbar nosuch OBJ"), "nosuch not allowed\nr(101);\n");
    EXPECT_EQ(output_of("_gedi toolbar key_nosuch OBJ"), "key_nosuch not allowed\nr(101);\n");
    EXPECT_EQ(run_line("_gedi toolbar line .missing"), 101);
}

TEST_F(Gedi, ObjectTypeTables)
{
    struct row { const char* word; int tbt, et; };
    const row rows[] = {{"", 0, 0},           {"none", 0, 0},         {"line", 1, 1},     {"sunflower", 2, -1},
                        {"grid", 15, -1},     {"dot", 28, 27},        {"grideditor", 27, -1}, {"Line", -1, -1},
                        {"rconnected", 19, -1}, {"barregion", 24, 24}};
    for (const row& r : rows) {
        EXPECT_EQ(gedi_objtype2tbt(r.word), r.tbt) << r.word;
        EXPECT_EQ(gedi_objtype2et(r.word), r.et) << r.word;
    }
}

TEST_F(Gedi, PlotAndLabelExtents)
{
    EXPECT_EQ(run_line("_gedi plotextent 2 nosuch 5 1 2 3 4 10 2 20 3 1.5 7"), 0);
    EXPECT_EQ(gi->ge_extcode, 2);
    EXPECT_STREQ(gi->ge_extobject, "nosuch");
    EXPECT_EQ(gi->ge_serset, 5);
    EXPECT_EQ(gi->ge_xvar, 0);
    EXPECT_EQ(gi->ge_y2var, 3);
    EXPECT_EQ(gi->ge_obs, 6);
    EXPECT_EQ(gi->ge_msize, 1.5);
    EXPECT_EQ(run_line("_gedi plotextent 1 bar 5 1 2 10 2 20 3 1.5"), 0);
    EXPECT_EQ(gi->ge_extcode, 5);
    EXPECT_EQ(gi->ge_x2var, -1);
    EXPECT_EQ(gi->ge_obs, -1);
    EXPECT_EQ(run_line("_gedi plotextent 1 bar 5 x 2 10 2 20 3 1.5"), 198);

    EXPECT_EQ(run_line("_gedi mlabelextent 1 4 1 2 0 1 0 1 3 5 9"), 0);
    EXPECT_EQ(gi->ge_lgapy, 5);
    EXPECT_EQ(gi->ge_obs, 8);
    EXPECT_EQ(gi->ge_lposvar, -1);
    EXPECT_EQ(run_line("_gedi mlabelextent 2 4 1 2 0 1 0 1 3 6"), 0);
    EXPECT_STREQ(gi->ge_extobject, "markerlabel");
    EXPECT_EQ(gi->ge_extcode, 7);
    EXPECT_EQ(gi->ge_lgapx, 3);
    EXPECT_EQ(gi->ge_lgapy, 0);
    EXPECT_EQ(gi->ge_obs, -1);
    EXPECT_EQ(gi->ge_lposvar, 5);
    EXPECT_EQ(run_line("_gedi mlabelextent 2 4 1 2 0 1 0 1 3 6.5"), 198);
}

TEST_F(Gedi, PreferencesAndQueries)
{
    nxtest::scratch_dir dir("gedipref", false);
    pref_store* saved = prefH;
    prefH = prefopen(dir.path().c_str(), "P");
    ASSERT_NE(prefH, nullptr);
    // A section word past 91 characters is refused before the store is asked; the store itself
    // holds a section and a key of 96 characters together.
    const std::string w89(89, 's'), w91(91, 's'), w92(92, 's');
    EXPECT_EQ(run_line("_gedi pref " + w92 + " k v"), 1);
    EXPECT_EQ(output_of("di \"[`_gedi(pref " + w92 + " k)']\""), "[]\n");
    EXPECT_EQ(run_line("_gedi pref " + w91 + " k v"), 1);
    EXPECT_EQ(run_line("_gedi pref " + w89 + " k \"a value\""), 0);
    char buf[64] = "";
    prefget(prefH, ("gedi_" + w89).c_str(), "k", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "a value");
    EXPECT_EQ(output_of("di \"[`_gedi(pref " + w89 + " k)']\""), "[a value]\n");
    EXPECT_EQ(run_line("_gedi prefclear " + w89 + " k"), 0);
    EXPECT_EQ(output_of("di \"[`_gedi(pref " + w89 + " k)']\""), "[]\n");
    EXPECT_EQ(run_line("_gedi pref x k " + std::string(499, 'v')), 1);
    prefclose(prefH);
    prefH = saved;

    gi->recording = 1;
    EXPECT_EQ(output_of("di \"`_gedi(recording)'\""), "1\n");
    gi->recording_paused = 1;
    EXPECT_EQ(output_of("di \"`_gedi(recording)'\""), "0\n");
    EXPECT_EQ(run_line("_gedi dragable 2"), 0);
    EXPECT_EQ(output_of("di \"`_gedi(dragable)' `_gedi(mode)' [`_gedi(browser nameof .OBJ)'] [`_gedi(x)']\""),
              "2 1 [] []\n");
    // The query needs the instance, not the window.
    gi->window = nullptr;
    EXPECT_EQ(output_of("di \"`_gedi(dragable)'\""), "2\n");
    gi->name[0] = 'X';
    EXPECT_EQ(output_of("di \"[`_gedi(dragable)']\""), "[]\n");
}

TEST_F(Gedi, EchoAndDirtyAndRightMenu)
{
    EXPECT_EQ(run_line("_gedi debug 2"), 0);
    EXPECT_EQ(output_of("quietly _gedi mode 2"), "_gedi mode 2\n");
    EXPECT_EQ(run_line("_gedi debug 0"), 0);
    EXPECT_TRUE(is_dirty(gi));
    EXPECT_EQ(run_line("_gedi stopeditor"), 0);
    EXPECT_FALSE(is_dirty(gi));
    EXPECT_EQ(run_line("_gedi rightmenu add 2 \"Hide it\" CMD .G1.x.Hide"), 0);
    EXPECT_TRUE(called("rightmenu 1 Hide it CMD .G1.x.Hide"));
}

// ---- senders -----------------------------------------------------------------------------------------

// What a call printed, on standard output and (the console's alerts) standard error.
std::string captured(const std::function<void()>& fn)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    fn();
    spoutflush();
    std::string out = testing::internal::GetCapturedStdout();
    return out + testing::internal::GetCapturedStderr();
}

std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

TEST_F(Gedi, SendersWriteTheMemberLines)
{
    std::snprintf(gi->name, sizeof gi->name, "Graph");
    ge_level = 3;
    select_px(10, 10, 50, 50, 1);
    // A press outside the selection is a click at once, Shift making it the alternate one.
    std::string out = captured([&] { gr_edit_button_press(gi, 120, 80, 600, 400, false, true); });
    EXPECT_EQ(first_line(out), ".Graph.LeftClick 120 80 600 400 AltLeftClick");
    out = captured([&] { gr_edit_button_press(gi, 120, 80, 600, 400, false, false); });
    EXPECT_EQ(first_line(out), ".Graph.LeftClick 120 80 600 400 ");

    send_browserselect_cmd(gi, ".", true);
    send_browserselect_cmd(gi, ".Graph.plot1", false);
    send_openobjectdialog_cmd(gi, ".Graph.plot1", 4, false);
    send_modechange_cmd(gi, true);
    const std::vector<std::string> want = {".Graph.BrowserSelect ", "~.Graph.BrowserSelect .Graph.plot1",
                                           "~gr_ed_db .Graph.plot1 4", ".Graph.ModeChange"};
    EXPECT_EQ(edtest::drain_ring(), want);

    // A graph without a name is not live: nothing goes.
    gi->name[0] = '\0';
    out = captured([&] {
        send_leftclick_cmd(gi, 1, 2, 3, 4, false, true, true);
        send_doubleclick_cmd(gi, true);
        send_buttonup_cmd(gi, 1, 2, 3, 4, true, false);
    });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(edtest::drain_ring().empty());
    EXPECT_TRUE(send_openeditor_cmd(gi, false));
}

TEST_F(Gedi, TheEditorDoesNotStartWhileACommandRuns)
{
    const unsigned char busy = nexum_busy;
    nexum_busy = 1;
    std::string out = captured([&] { EXPECT_FALSE(send_openeditor_cmd(gi, false)); });
    nexum_busy = busy;
    EXPECT_NE(out.find("The Graph Editor cannot be started at this time because Nexum is busy."), std::string::npos)
        << out;
    EXPECT_NE(out.find("and make sure all \"more\" conditions have been cleared."), std::string::npos);
    // A debug level queues it instead.
    ge_level = 1;
    EXPECT_TRUE(send_openeditor_cmd(gi, false));
    EXPECT_EQ(edtest::drain_ring(), std::vector<std::string>{"~.G1.OpenEditor"});
}

}  // namespace
