#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "dialogs/dlg_internal.h"
#include "dialogs/rsrc_internal.h"
#include "engine/base/codes.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "dialogs/dialogs.h"
#include "dialogs/dialogs_state.h"
#include "engine/base/build.h"
#include "engine/interp/tokenizer.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/classes_testing.h"
#include "tests/support/engine_fixture.h"

namespace {

class Dialogs : public clstest::Store {};

cls_key top(const char* name, const char* cls)
{
    cls_key k;
    EXPECT_EQ(cls_new_instance(&k, name, cls, 0), 0);
    return cls_keyofnm(name);
}

TEST_F(Dialogs, TempNameIsFirstFree)
{
    top("_dlg__0", "d_resource");
    top("_dlg__1", "d_resource");
    top("_dlg__3", "d_resource");
    char name[33];
    ASSERT_EQ(dlg_gettempname(name), 0);
    EXPECT_STREQ(name, "_dlg__2");
}

TEST_F(Dialogs, CopyKeepsObjectsAndTheirValuesOnly)
{
    cls_key r = top("src", "d_resource");
    cls_key d, c;
    ASSERT_EQ(cls_declare_class(r, "main", "d_dialog", &d), 0);
    ASSERT_EQ(cls_declare_class(d, "ck", "d_checkbox", &c), 0);
    ASSERT_EQ(cls_set_num(cls_keyofnm_inclass(c, "value"), 1), 0);
    ASSERT_EQ(cls_set_num(cls_keyofnm_inclass(c, "hidden"), 1), 0);
    const int pos[4] = {1, 2, 3, 4};
    ASSERT_EQ(cls_declare_blob(c, "pos", pos, sizeof pos), 0);
    ASSERT_EQ(cls_declare_str(c, "label", "Robust"), 0);
    ASSERT_EQ(cls_declare_array(r, "mylist"), 0);
    void* h = &r;
    ASSERT_EQ(cls_declare_blob(r, "_dlg_hwnd", &h, sizeof h), 0);
    char name[33];
    cls_key copy = dlg_copy_resource(r, name);
    ASSERT_NE(copy, nullkey);
    EXPECT_STREQ(name, "_dlg__0");
    cls_key cc = cls_keyofnm("_dlg__0.main.ck");
    ASSERT_NE(cc, nullkey);
    EXPECT_NE(cc, c);
    EXPECT_EQ(cls_get_num(cls_keyofnm_inclass(cc, "value")), 1);
    EXPECT_EQ(cls_get_num(cls_keyofnm_inclass(cc, "hidden")), 1);
    for (const char* gone : {"_dlg__0._dlg_hwnd", "_dlg__0.mylist", "_dlg__0.main.ck.pos", "_dlg__0.main.ck.label"})
        EXPECT_EQ(cls_keyofnm(gone), nullkey) << gone;
}

TEST_F(Dialogs, CopyOfACycleFails)
{
    cls_key r = top("cyc", "d_resource");
    cls_key d;
    ASSERT_EQ(cls_declare_class(r, "main", "d_dialog", &d), 0);
    nxtest::run_line(".cyc.main.Declare back = .cyc.ref");
    ASSERT_EQ(cls_type(cls_keyofnm("cyc.main.back")), cls_t_class);
    char name[33];
    EXPECT_EQ(dlg_copy_resource(r, name), nullkey);
    EXPECT_EQ(cls_keyofnm(name), nullkey);
}

TEST_F(Dialogs, StringVectorCopiesAsTexts)
{
    // A string vector: its elements in the member "values".
    cls_key ct;
    ASSERT_EQ(cls_newclasstype(&ct, "d_svector"), 0);
    cls_key arr, ref;
    ASSERT_EQ(cls_newarray(&arr, nullptr, 10), 0);
    ASSERT_EQ(cls_addattrib(&ref, ct, arr, "values", 0), 0);
    cls_key a = top("sv", "d_svector");
    cls_key b = top("sv2", "d_svector");
    cls_key va = cls_keyofnm_inclass(a, "values");
    cls_key n;
    ASSERT_EQ(cls_newnumber(&n, nullptr, 2.5), 0);
    ASSERT_EQ(cls_add_to_array(va, 0, n), 0);
    ASSERT_EQ(cls_arr_setstr(va, 1, "a"), 0);
    copy_svector_array_contents(a, b);
    cls_key vb = cls_keyofnm_inclass(b, "values");
    ASSERT_EQ(cls_arr_nels(vb), 1);
    EXPECT_STREQ(cls_get_str(cls_arr_key(vb, 0)), "2.5");
    EXPECT_STREQ(cls_get_str(cls_arr_key(vb, 1)), "a");
}

TEST_F(Dialogs, RecordWithOnlyAResourceResolvesNoPaneNorControl)
{
    cls_key r = top("r_dlg", "d_resource");
    ctrlinfo ci;
    ci_init(ci);
    ci.rck = r;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ci_resolve_wrk(ci, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ci.cck, nullkey);
    EXPECT_EQ(ci.dck, nullkey);
    EXPECT_EQ(ci.hp, nullptr);
    EXPECT_EQ(ci.hc, nullptr);
    EXPECT_EQ(ci.rck, r);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ci_resolve_wrk(ci, 0));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("ctrlinfo couldn't fully resolve!"), std::string::npos);
    // The keys and handles are addresses, for a debug run only.
    EXPECT_EQ(said.find("cck="), std::string::npos) << said;
    unsigned char debug = nexum_debug;
    nexum_debug = 1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ci_resolve_wrk(ci, 0));
    said = testing::internal::GetCapturedStderr();
    nexum_debug = debug;
    EXPECT_NE(said.find("cck=0 dck=0 rck="), std::string::npos) << said;
}

// A list control whose values are 1 2 3 and whose items are One Two Three.
ctrlinfo list_control()
{
    cls_key r = top("l_dlg", "d_resource");
    cls_key d, c;
    EXPECT_EQ(cls_declare_class(r, "main", "d_dialog", &d), 0);
    EXPECT_EQ(cls_declare_class(d, "lb", "d_listbox", &c), 0);
    EXPECT_EQ(cls_declare_str(c, "contents", "items"), 0);
    EXPECT_EQ(cls_declare_str(c, "values", "vals"), 0);
    EXPECT_EQ(cls_declare_array(r, "items"), 0);
    EXPECT_EQ(cls_declare_array(r, "vals"), 0);
    const char* items[] = {"One", "Two", "Three"};
    const char* vals[] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i) {
        cls_arr_setstr(cls_keyofnm_inclass(r, "items"), i, items[i]);
        cls_arr_setstr(cls_keyofnm_inclass(r, "vals"), i, vals[i]);
    }
    ctrlinfo ci;
    ci_init(ci);
    ci.cck = c;
    ci.rck = r;
    return ci;
}

TEST_F(Dialogs, ListValuesAndLabels)
{
    ctrlinfo ci = list_control();
    char buf[64] = "2";
    EXPECT_EQ(nx_value2label(ci, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "Two");
    std::strcpy(buf, "Three");
    nx_label2value(ci, buf, sizeof buf);
    EXPECT_STREQ(buf, "3");
    std::strcpy(buf, "9");
    EXPECT_EQ(nx_value2label(ci, buf, sizeof buf), -1);
    EXPECT_STREQ(buf, "9");
    EXPECT_EQ(nx_index2value(ci, 2, buf, sizeof buf, 0), 0);
    EXPECT_STREQ(buf, "3");
    EXPECT_EQ(nx_index2value(ci, 2, buf, sizeof buf, 1), 0);
    EXPECT_STREQ(buf, "Three");
    EXPECT_EQ(nx_index2value(ci, -1, buf, sizeof buf, 0), 1);
}

TEST_F(Dialogs, NumericDefaults)
{
    nxtest::run_line("global onew hello");
    nxtest::run_line("global onen 12");
    struct Case {
        const char* text;
        double value;
        bool supplied;
    } cases[] = {
        {"c(nosuch)", misval, true}, {"global onew", misval, false}, {"global onen", 12, true},
        {"42", 42, true},            {"literal -3", -3, true},       {"word", misval, false},
        {"", misval, false},
    };
    for (const Case& c : cases) {
        char out[dlg_defaultlen];
        EXPECT_EQ(process_num_default_wrk(c.text, out), c.value) << c.text;
        EXPECT_EQ(out[0] != '\0', c.supplied) << c.text;
    }
}

// A string default read from text.
std::string str_default(const char* text)
{
    std::string line = text;
    tokenizer_state saved;
    borrow_gettok(&saved);
    settok(line.data());
    char out[dlg_defaultlen];
    EXPECT_EQ(process_str_default_wrk(out), 0) << text;
    return_gettok(&saved);
    return out;
}

TEST_F(Dialogs, StringDefaults)
{
    nxtest::run_line("global sdg two words");
    nxtest::run_line("char _dta[sdc] a note");
    EXPECT_EQ(str_default("global sdg"), "two words");
    EXPECT_EQ(str_default("literal abc"), "abc");
    EXPECT_EQ(str_default("\"quoted text\""), "quoted text");
    EXPECT_EQ(str_default("plain"), "plain");
    EXPECT_EQ(str_default("c(maxdb)"), std::to_string(nexum_maxdb));
    EXPECT_EQ(str_default("r(nosuch)"), "");
    EXPECT_EQ(str_default("char _dta[sdc]"), "a note");
    top("sdn", "d_double");
    EXPECT_EQ(cls_set_num(cls_keyofnm("sdn.value"), 2.5), 0);
    EXPECT_EQ(str_default("class sdn.value"), "2.5");
    nxtest::run_line("char _dta[sdc]");
}

// Runs an insertion member program on a d_edit holding value, the text on the tokenizer.
std::string inserted(int (*fn)(void**, int), const char* value, const char* text, int size)
{
    cls_key e = top("ed", "d_edit");
    EXPECT_EQ(cls_set_str(cls_keyofnm_inclass(e, "value"), value), 0);
    cls_set_active(e);
    std::string line = text;
    tokenizer_state saved;
    borrow_gettok(&saved);
    settok(line.data());
    EXPECT_EQ(fn(nullptr, size), 0);
    return_gettok(&saved);
    cls_clear_active();
    std::string v = cls_get_str(cls_keyofnm_inclass(e, "value"));
    cls_unlink_name("ed", 0);
    return v;
}

int setvalue3(void** hc, int) { return nx_setvalue(hc, 3); }

TEST_F(Dialogs, InsertionIntoValue)
{
    EXPECT_EQ(inserted(setvalue3, "old", "\"abcdef\"", 0), "abc");
    EXPECT_EQ(inserted(nx_smartinsert, "a", "x", 512), "a x");
    EXPECT_EQ(inserted(nx_smartinsert, "a ", "x", 512), "a x");
    EXPECT_EQ(inserted(nx_smartinsert, "", "x", 512), "x");
    EXPECT_EQ(inserted(nx_insert, "a", "x", 512), "ax");
    EXPECT_EQ(inserted(nx_prepend, "a", "x", 512), "xa");
    EXPECT_EQ(inserted(nx_append, "abcd", "xyz", 5), "abcdx");
}

// Reads name.dlg (written from text in the current folder) into the object iname.
int create(const char* name, const char* iname, const std::string& text, int is_child = 0, int keep_submit = 0)
{
    std::ofstream(std::string(name) + ".dlg") << text;
    nxtest::run_line("global S_ADO \".\"");
    dlg_resource r;
    std::strcpy(r.fname, name);
    std::strcpy(r.iname, iname);
    r.child_submit = static_cast<unsigned char>(keep_submit);
    return dialog_create(r, 0, 0, is_child, nullptr);
}

const char* buttons_dlg = "VERSION 10.1\nPOSITION 0 0 10 10\nCANCEL c\nSUBMIT s\nOK o, target(other)\n";

TEST_F(Dialogs, ButtonsInFixedOrderAndChildTargets)
{
    nxtest::scratch_dir dir("dlgbtn", true);
    ASSERT_EQ(create("b", "b_dlg", buttons_dlg), 0);
    cls_key dyn = cls_dynamic_arr(cls_keyofnm("b_dlg"));
    std::string order;
    for (int64_t i = 0; i <= cls_arr_nels(dyn); ++i) {
        char name[33] = "";
        int t = 0;
        cls_ptr(cls_arr_key(dyn, i), &t, nullptr, name);
        if (std::strncmp(name, "_dlg_btn", 8) == 0) order += std::string(name + 8) + " ";
    }
    EXPECT_EQ(order, "ok cancel submit ");
    EXPECT_STREQ(get_str(cls_keyofnm("b_dlg.o"), "target"), "other");

    ASSERT_EQ(create("b", "child_dlg", buttons_dlg, 1), 0);
    EXPECT_STREQ(get_str(cls_keyofnm("child_dlg.o"), "target"), "_parent");
    EXPECT_EQ(cls_keyofnm("child_dlg.s"), nullkey);
    EXPECT_EQ(cls_keyofnm("child_dlg._dlg_btnsubmit"), nullkey);
    EXPECT_EQ(cls_get_num(cls_keyofnm("child_dlg._dlg_isChild")), 1);
    ASSERT_EQ(create("b", "child2_dlg", buttons_dlg, 1, 1), 0);
    EXPECT_STREQ(get_str(cls_keyofnm("child2_dlg.s"), "target"), "_parent");
    init_dialog_system();
}

TEST_F(Dialogs, ByteOrderMarkBeforeTheVersionLine)
{
    nxtest::scratch_dir dir("dlgbom", true);
    ASSERT_EQ(create("m", "m_dlg", std::string("\xEF\xBB\xBF") + buttons_dlg), 0);
    EXPECT_STREQ(get_str(cls_keyofnm("m_dlg.o"), "target"), "other");
    init_dialog_system();
}

TEST_F(Dialogs, OpenWindowIsLeftAloneAndCountsAgainstTheLimit)
{
    nxtest::scratch_dir dir("dlgopen", true);
    const std::string text = "VERSION 10.1\nPOSITION 0 0 10 10\nLIST l\nBEGIN\nx\nEND\n";
    ASSERT_EQ(create("w", "w_dlg", text), 0);
    cls_key w = cls_keyofnm("w_dlg");
    void* h = &w;
    ASSERT_EQ(cls_declare_blob(w, "_dlg_hwnd", &h, sizeof h), 0);
    EXPECT_TRUE(dialog_is_open("w_dlg"));
    // Built again while its window is open: nothing changes (the LIST would repeat otherwise).
    ASSERT_EQ(create("w", "w_dlg", text), 0);
    EXPECT_EQ(cls_arr_nels(cls_keyofnm("w_dlg.l")), 0);
    const int saved = nexum_maxdb;
    nexum_maxdb = 1;
    EXPECT_EQ(create("w", "v_dlg", text), 1000);
    EXPECT_EQ(cls_keyofnm("v_dlg"), nullkey);
    nexum_maxdb = saved;
    init_dialog_system();
}

TEST_F(Dialogs, OpenedFromTheInterface)
{
    nxtest::scratch_dir dir("dlgui", true);
    std::ofstream("s.dlg") << "VERSION 10.1\nPOSITION 0 0 10 10\nSYNCHRONOUS_ONLY\n";
    nxtest::run_line("global S_ADO \".\"");
    nxtest::run_line("ereturn clear");
    // No window can be made here: the dialog is built, then untracked with its object.
    EXPECT_EQ(dialog_cr_and_run("s", "mine", 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(cls_keyofnm("mine_dlg"), nullkey);
    EXPECT_FALSE(find_dialog("mine_dlg"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog_cr_and_run("predict", nullptr, 0, nullptr, nullptr, 0), 301);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("requires that you previously performed an estimation"),
              std::string::npos);
    // A synchronous-only dialog is refused while the engine is busy, with an alert and no error.
    const unsigned char saved = realbusy;
    realbusy = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog_cr_and_run("s", nullptr, 0, nullptr, nullptr, 0), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be used while Nexum is busy"), std::string::npos);
    EXPECT_EQ(cls_keyofnm("s_dlg"), nullkey);
    realbusy = saved;
}

TEST_F(Dialogs, LargestLegalFileReadsAndBuilds)
{
    nxtest::scratch_dir dir("dlgbig", true);
    {
        std::ofstream f("big.dlg");
        f << "VERSION 10.1\nPOSITION 0 0 400 200\n";
        for (int d = 0; d < 15; ++d) {
            f << "DIALOG d" << d << "\nBEGIN\n";
            for (int c = 0; c < 200; ++c) f << "EDIT e" << c << " 10 +20 200 ., label(x)\n";
            f << "END\n";
        }
        for (int p = 0; p < 1000; ++p) {
            f << "PROGRAM p" << p << "\nBEGIN\n";
            for (int l = 0; l < 500; ++l) f << "put \"x\"\n";
            f << "END\n";
        }
    }
    nxtest::run_line("global S_ADO \".\"");
    auto t0 = std::chrono::steady_clock::now();
    dlg_resource r;
    std::strcpy(r.fname, "big");
    std::strcpy(r.iname, "big_dlg");
    ASSERT_EQ(dialog_create(r, 0, 0, 0, nullptr), 0);
    // The time is recorded, not asserted: a loaded machine must not fail the suite.
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    RecordProperty("seconds", std::to_string(secs));
    EXPECT_EQ(cls_get_num(cls_keyofnm("big_dlg.d14._dlg_numcontrols")), 200);
    EXPECT_EQ(cls_arr_nels(cls_keyofnm("big_dlg.p999")), 499);
}

// One past each limit of the file: 1001, a line that says which limit and one that says where.
TEST_F(Dialogs, OnePastALimitSaysWhich)
{
    nxtest::scratch_dir dir("dlglimit", true);
    auto blocks = [](const char* kind, int n, int lines) {
        std::string t;
        for (int b = 0; b < n; ++b) {
            t += std::string(kind) + " b" + std::to_string(b) + "\nBEGIN\n";
            for (int l = 0; l < lines; ++l) t += "put \"x\"\n";
            t += "END\n";
        }
        return t;
    };
    std::string controls = "DIALOG d\nBEGIN\n";
    for (int c = 0; c < 201; ++c) controls += "EDIT e" + std::to_string(c) + " 10 +20 200 .\n";
    controls += "END\n";
    struct { std::string body, says; } cases[] = {
        {blocks("DIALOG", 3000, 0), "dialog file has too many DIALOG tabs (at most 15)\nerror in line 48 of ./lim.dlg\n"},
        {controls, "dialog file has too many controls in one DIALOG (at most 200)\nerror in line 205 of ./lim.dlg\n"},
        {blocks("LIST", 301, 1), "dialog file has too many LISTs (at most 300)\nerror in line 1203 of ./lim.dlg\n"},
        {blocks("PROGRAM", 1, 501),
         "dialog file has too many lines in one block (at most 500)\nerror in line 505 of ./lim.dlg\n"},
    };
    nxtest::run_line("global S_ADO \".\"");
    for (auto& c : cases) {
        nxtest::spit("lim.dlg", "VERSION 10.1\nPOSITION 0 0 400 200\n" + c.body);
        dlg_resource r;
        std::strcpy(r.fname, "lim");
        std::strcpy(r.iname, "lim_dlg");
        int rc = -1;
        EXPECT_EQ(clstest::printed([&] { rc = dialog_create(r, 0, 0, 0, nullptr); }), c.says);
        EXPECT_EQ(rc, 1001) << c.says;
    }
}

}  // namespace

TEST_F(Dialogs, TableEntriesAre37BytesApartInTheOlderBuild)
{
    for (bool older : {false, true}) {
        set_older_build(older);
        init_dialog_system();
        track_dialog("first");
        track_dialog(std::string(40, 'n').c_str());
        track_dialog("third");
        const int stride = older ? 37 : 33;
        EXPECT_STREQ(curdialogs.bytes, "first");
        EXPECT_EQ(std::string(curdialogs.bytes + stride), std::string(32, 'n'));   // cut to 32
        EXPECT_STREQ(curdialogs.bytes + 2 * stride, "third");
        EXPECT_TRUE(find_dialog("third"));
        untrack_dialog("first");
        EXPECT_STREQ(curdialogs.bytes + stride, "third");
        EXPECT_EQ(ndlgs, 2);
    }
    set_older_build(false);
    init_dialog_system();
}
