// dialogs/dlgrun_test.cpp: window layout, action messages and their guards, the texts naming a
// control in errors, and the property members' edge cases.
#include <string>

#include "dialogs/dlgrun_testing.h"

namespace {

using dlgtest::printed;

TEST(LayoutTest, ButtonsAndTabs)
{
    struct row {
        int ndialogs;
        bool present[6];   // OK, Cancel, Submit, Help, Reset, Copy
        int w, h;
        int slot, x, y;    // one button's expected origin
    };
    const row rows[] = {
        {1, {true, true, false, false, false, false}, 400, 235, 0, 312, 201},
        {1, {true, true, false, false, false, false}, 400, 235, 1, 228, 201},
        {1, {false, true, false, false, false, false}, 400, 235, 1, 312, 201},
        {1, {true, true, true, false, false, false}, 400, 235, 2, 144, 201},
        {1, {false, false, false, false, true, false}, 400, 235, 4, 10, 203},
        {1, {false, false, false, true, true, true}, 400, 235, 5, 60, 203},
        {1, {false, false, false, false, false, false}, 400, 200, 0, 0, 0},
        {2, {true, false, false, false, false, false}, 424, 285, 0, 336, 251},
    };
    for (const row& r : rows) {
        dlg_layout lay = dlg_compute_layout(400, 200, r.ndialogs, r.present);
        EXPECT_EQ(lay.w, r.w);
        EXPECT_EQ(lay.h, r.h);
        EXPECT_EQ(lay.button[r.slot].x, r.x) << r.slot;
        EXPECT_EQ(lay.button[r.slot].y, r.y) << r.slot;
        EXPECT_EQ(lay.tabs, r.ndialogs > 1);
    }
    const bool none[6] = {};
    dlg_layout tabs = dlg_compute_layout(400, 200, 2, none);
    EXPECT_EQ(tabs.tabview.x, 3);
    EXPECT_EQ(tabs.tabview.y, 10);
    EXPECT_EQ(tabs.tabview.w, 418);
    EXPECT_EQ(tabs.tabview.h, 240);
    EXPECT_EQ(tabs.pane_x, 12);
    EXPECT_EQ(tabs.pane_y, 231);
}

class MsgTest : public dlgtest::Tree {
protected:
    ctrlinfo ci{};
    void SetUp() override
    {
        Tree::SetUp();
        ci_init(ci);
        ci.rck = res;
        ASSERT_EQ(nxtest::run_line(".foo_dlg.create DOUBLE n"), 0);
    }
    double n() { return cls_get_num(member("n.value")); }
};

TEST_F(MsgTest, Dispatch)
{
    nexum_debug = 1;
    EXPECT_EQ(printed([&] { EXPECT_EQ(handle_message(&ci, "   "), 0); }), "");
    nexum_debug = 0;
    EXPECT_EQ(handle_message(&ci, nullptr), 0);
    EXPECT_EQ(handle_message(&ci, ". n.increment"), 0);
    EXPECT_EQ(n(), 0);
    EXPECT_EQ(handle_message(&ci, "n.increment"), 1);
    EXPECT_EQ(handle_message(&ci, "gaction n.increment"), 1);
    EXPECT_EQ(n(), 2);
    // action needs a control object.
    EXPECT_EQ(handle_message(&ci, "action n.increment"), 0);
    EXPECT_EQ(n(), 2);
    program("s", {"n.increment", "nosuch.member", "n.increment"});
    EXPECT_EQ(handle_message(&ci, "script s"), 1);
    EXPECT_EQ(n(), 4);
    EXPECT_EQ(handle_message(&ci, "script s x"), 0);
    EXPECT_EQ(handle_message(&ci, "script nosuch"), 0);
    EXPECT_EQ(handle_message(&ci, "program nosuch"), 0);
    EXPECT_EQ(n(), 4);
}

TEST_F(MsgTest, NestingGuards)
{
    program("rec", {"n.increment", "script rec", "n.increment"});
    EXPECT_EQ(handle_message(&ci, "script rec"), 1);
    // 21 levels run; each completes its remaining line.
    EXPECT_EQ(n(), 42);
    EXPECT_EQ(scriptdepth, 0);

    // A control's own messages nest at most twice.
    cls_key ck = member("main.ck");
    cls_declare_num(ck, "msgcount", 2);
    ctrlinfo cc{};
    ci_init(cc);
    cc.rck = res;
    cc.cck = ck;
    EXPECT_EQ(handle_message_noendlessloop(&cc, "gaction n.increment", "ck"), 1);
    EXPECT_EQ(n(), 42);
    cls_set_num(member("main.ck.msgcount"), 1);
    EXPECT_EQ(handle_message_noendlessloop(&cc, "gaction n.increment", "ck"), 1);
    EXPECT_EQ(n(), 43);
    EXPECT_EQ(cls_get_num(member("main.ck.msgcount")), 1);
}

TEST_F(MsgTest, ErrorTexts)
{
    std::string tab;
    EXPECT_EQ(get_errtxt(res, "main.ed", tab), "Dependent variable");
    EXPECT_EQ(tab, "Model");
    EXPECT_EQ(get_errtxt(res, "main.vn", tab), "vn");
    EXPECT_EQ(get_errtxt(res, "main.nosuch", tab), "");
    EXPECT_EQ(tab, "");

    testing::internal::CaptureStderr();
    std::string out;
    EXPECT_EQ(runguipgm(out, dlg_cmdmax, program("p", {"require main.ed"}), res, true, nullptr, true), 101);
    std::string alert = testing::internal::GetCapturedStderr();
    EXPECT_NE(alert.find("An error exists on the \"Main\" dialog."), std::string::npos) << alert;
    EXPECT_NE(alert.find("On the \"Model\" tab, \"Dependent variable\" must be filled in."), std::string::npos) << alert;
}

TEST_F(MsgTest, PropertyEdges)
{
    struct row {
        const char* line;
        int rc;
    };
    const row rows[] = {
        {".foo_dlg.create SVECTOR v", 0},
        {".foo_dlg.v.store 1 \"a\"", 0},
        {".foo_dlg.v.store 2 \"b\"", 0},
        {".foo_dlg.v.swap 1 2", 0},
        {".foo_dlg.v.swap 1 3", 198},
        {".foo_dlg.create STRING s", 0},
        {".foo_dlg.v.copyToString \"s\"", 0},
        {".foo_dlg.create LIST arr", 0},
        {".foo_dlg.v.copyToArray \"arr\"", 0},
        {".foo_dlg.v.copyToArray \"n\"", 109},
        {".foo_dlg.v.copyToString \"n\"", 109},
        {".foo_dlg.v.dropall", 0},
        {".foo_dlg.v.copyFromArray \"arr\"", 0},
        {".foo_dlg.s.withvalue nothing here", 111},
        {".foo_dlg.s.setvalue `\" a b\"'", 0},
        {".foo_dlg.s.tokenize arr", 0},
        {".foo_dlg.s.tokenize", 198},
        {".foo_dlg.create PSVECTOR pv", 0},
        {".foo_dlg.pv.store 2 \"z\"", 0},
        {".foo_dlg.create DOUBLE size", 0},
        {".foo_dlg.size.storeClsArraySize foo_dlg.arr", 0},
        {".foo_dlg.create BOOLEAN there", 0},
        {".foo_dlg.there.storeClsObjectExists main.ck", 0},
        {".foo_dlg.create ARRAY", 198},
    };
    for (const row& r : rows) EXPECT_EQ(nxtest::run_line(r.line), r.rc) << r.line;
    EXPECT_STREQ(cls_get_str(member("s.value")), " a b");
    EXPECT_EQ(cls_get_num(member("v.size")), 2);
    EXPECT_EQ(cls_get_num(member("pv.size")), 2);
    EXPECT_EQ(cls_get_num(member("there.value")), 1);
    // A value starting with a blank gives an empty first word.
    EXPECT_EQ(cls_get_num(member("size.value")), 3);
    EXPECT_STREQ(cls_get_str(member("arr[1]")), "");
    EXPECT_STREQ(cls_get_str(member("arr[3]")), "b");

    nxtest::run_line(".foo_dlg.s.setvalue `\"x \"open'");
    EXPECT_EQ(nxtest::run_line(".foo_dlg.s.tokenize arr"), 198);
    nxtest::run_line(".foo_dlg.size.storeClsArraySize foo_dlg.arr");
    EXPECT_EQ(cls_get_num(member("size.value")), 1);

    nxtest::run_line(".foo_dlg.s.setvalue \"1/2000\"");
    nxtest::run_line(".foo_dlg.s.expandNumlist");
    EXPECT_STREQ(cls_get_str(member("s.value")), "");

    nxtest::run_line(".foo_dlg.arr = {\"f(x)\"}");
    nxtest::run_line(".foo_dlg.s.storeClsArrayToQuotedStr foo_dlg.arr");
    EXPECT_STREQ(cls_get_str(member("s.value")), "`\"f(x)\"'");

    ASSERT_EQ(nxtest::run_line(".foo_dlg.create PSTRING ps"), 0);
    nxtest::run_line(".foo_dlg.ps.storeDialogClassName");
    EXPECT_STREQ(cls_get_str(member("ps.value")), "foo_dlg");

    cls_key parent;
    ASSERT_EQ(cls_declare_class(res, "up", "d_parent", &parent), 0);
    std::string out;
    EXPECT_EQ(nxtest::run_line(".foo_dlg.up.callthru", &out), 111);
    EXPECT_EQ(out, "r(111);\n");   // the parent is named nowhere
    cls_set_str(member("up._dlg_rsrcname"), "foo_dlg");
    EXPECT_EQ(nxtest::run_line(".foo_dlg.up.callthru", &out), 111);
    EXPECT_EQ(out, "parent dialog callthru call not specified\nr(111);\n");
    EXPECT_EQ(nxtest::run_line(".foo_dlg.up.callthru \"n.increment\""), 0);
    EXPECT_EQ(n(), 1);
}

}  // namespace

namespace {

// A dialog shown from a file, with its window records.
class WindowTest : public ::testing::Test {
protected:
    nxtest::scratch_dir dir{"dlgwin"};
    void SetUp() override
    {
        nxtest::spit(dir.file("win.dlg"),
                     "VERSION 10.1\nPOSITION 0 0 300 100\nOK ok1, uaction(p) target(cmdwin)\nCANCEL can1\n"
                     "DIALOG main, title(Win)\nBEGIN\n  EDIT ed 10 10 100 ., error(E)\nEND\n"
                     "PROGRAM p\nBEGIN\n  put \"x \" main.ed\nEND\n");
        ASSERT_EQ(nxtest::run_line("global S_ADO \"" + dir.path() + ";.\""), 0);
        ASSERT_EQ(nxtest::run_line("_dialog show win"), 0);
    }
    void TearDown() override { nxtest::run_line("_dialog discard"); }
    cls_key res() { return cls_keyofnm("win_dlg"); }
    void* window() { return get_blob(res(), "_dlg_hwnd"); }
    const char* ed() { return cls_get_str(cls_keyofnm("win_dlg.main.ed.value")); }
};

TEST_F(WindowTest, CloseBoxActsAsCancel)
{
    void* win = window();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(nx_ctl_get_reference(win), static_cast<void*>(res()));
    int n = dialog_list_count();
    cls_set_str(cls_keyofnm("win_dlg.main.ed.value"), "typed");
    EXPECT_EQ(nx_close_window(win), 1);
    EXPECT_EQ(dialog_list_count(), n - 1);
    EXPECT_EQ(window(), nullptr);
    EXPECT_STREQ(ed(), "");
}

TEST_F(WindowTest, PushingOk)
{
    cls_key ok = cls_keyofnm("win_dlg.ok1");
    void* button = get_blob(ok, "cwnd");
    ASSERT_NE(button, nullptr);
    cls_set_str(cls_keyofnm("win_dlg.main.ed.value"), "kept");
    // The edit is required by nothing, so OK builds the command, puts it in the Command window
    // only, closes the window and keeps the value.
    EXPECT_EQ(rsrc_onwm_command(button), 1);
    EXPECT_EQ(window(), nullptr);
    EXPECT_STREQ(ed(), "kept");
    EXPECT_EQ(rsrc_onwm_command(nullptr), 0);
}

TEST_F(WindowTest, PositionsAndLaunchErrors)
{
    int x = 0, y = 0;
    ASSERT_EQ(nx_dlg_getposition(res(), &x, &y), 0);
    EXPECT_EQ(x, -1);
    nx_dlg_saveposition(res(), 40.7, 50);
    ASSERT_EQ(nx_dlg_getposition(res(), &x, &y), 0);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);

    testing::internal::CaptureStderr();
    EXPECT_EQ(dberror(301, "regress"), 301);
    EXPECT_EQ(dberror(1000, "regress"), 1000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(dberror(601, "regress"), 601);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to invoke regress dialog (error 601)\n");
}

TEST_F(WindowTest, PlacementCascades)
{
    // The window of the fixture was the first: centred (whatever came before, once reset).
    nxtest::run_line("_dialog discard");
    cascade_point = last_point = {0, 0};
    auto topleft = [](const char* name) {
        double x = 0, y = 0;
        dlgwin_get_topleft(get_blob(cls_keyofnm(name), "_dlg_hwnd"), &x, &y);
        return std::make_pair(x, y);
    };
    ASSERT_EQ(nxtest::run_line("_dialog show win"), 0);
    auto first = topleft("win_dlg");
    ASSERT_EQ(nxtest::run_line("_dialog create win w2"), 0);
    ASSERT_EQ(nxtest::run_line("_dialog run w2"), 0);
    auto second = topleft("w2");
    EXPECT_GT(second.first, first.first);
    EXPECT_GT(second.second, first.second);
    // With no dialog window open, a new one goes to the last point used.
    nxtest::run_line("_dialog discard");
    ASSERT_EQ(nxtest::run_line("_dialog show win"), 0);
    EXPECT_EQ(topleft("win_dlg"), second);
}

}  // namespace

TEST(BoxOrderTest, SmallestFirstAndEqualAreasInMemberOrder)
{
    std::vector<dlg_box> list;
    sort_boxes(list, {nullkey, 100, 5, 5000});
    sort_boxes(list, {nullkey, 101, 5, 2000});
    sort_boxes(list, {nullkey, 102, 14, 3000});
    sort_boxes(list, {nullkey, 103, 5, 2000});
    sort_boxes(list, {nullkey, 104, 5, -1});   // without pos: left out of a list that has nodes
    std::vector<int> ids;
    for (const dlg_box& b : list) ids.push_back(b.id);
    EXPECT_EQ(ids, (std::vector<int>{101, 103, 102, 100}));
    std::vector<dlg_box> empty;
    sort_boxes(empty, {nullkey, 100, 5, -1});
    EXPECT_EQ(empty.size(), 1u);   // an empty list takes any node
}

TEST_F(MsgTest, SetBlobReplacesOrOverwrites)
{
    const uint32_t four = 0x01020304, other = 0x0A0B0C0D;
    const uint64_t eight = 0x1111111122222222ull;
    ASSERT_EQ(cls_declare_blob(main, "b4", &four, 4), 0);
    ASSERT_EQ(cls_declare_blob(main, "b8", &eight, 8), 0);
    cls_key b4 = member("main.b4"), b8 = member("main.b8");
    EXPECT_EQ(cls_set_blob(b4, &other, 4), 0);
    int type = 0, len = 0;
    const void* p = cls_ptr(member("main.b4"), &type, &len);
    ASSERT_EQ(type, cls_t_blob);
    EXPECT_EQ(len, 4);
    EXPECT_EQ(std::memcmp(p, &other, 4), 0);
    EXPECT_EQ(cls_set_blob(b8, &other, 4), 0);
    p = cls_ptr(member("main.b8"), &type, &len);
    EXPECT_EQ(len, 8);   // a longer blob keeps its size and takes the bytes over its beginning
    EXPECT_EQ(std::memcmp(p, &other, 4), 0);
    EXPECT_EQ(std::memcmp(static_cast<const char*>(p) + 4, reinterpret_cast<const char*>(&eight) + 4, 4), 0);
    EXPECT_EQ(cls_set_blob(member("main.ck.value"), &other, 4), 4005);
}

TEST_F(MsgTest, ResolveFromTheResourceAloneFindsTheWindow)
{
    void* win = dlgwin_create("T", 100, 100, 0);
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(set_blob(res, "_dlg_hwnd", &win, sizeof win), 0);
    ctrlinfo quiet;
    ci_init(quiet);
    quiet.rck = res;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ci_resolve_wrk(quiet, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(quiet.hr, win);
    ctrlinfo loud;
    ci_init(loud);
    loud.rck = res;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ci_resolve_wrk(loud, 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ctrlinfo couldn't fully resolve!"), std::string::npos);
    cls_nullout_attrib(res, "_dlg_hwnd");
    dlgwin_release(win);
}
