// dialogs/dlgrun_testing.h: what the running dialog's unit tests share: a small dialog object tree
// built through the class interface, PROGRAMs set from lines, and captured output.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>
#include <string>

#include "dialogs/dialogs.h"
#include "dialogs/dlgrun_internal.h"
#include "engine/base/codes.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "graphics/classes/classes.h"
#include "graphics/classes/classes_state.h"
#include "tests/support/engine_fixture.h"

namespace dlgtest {

// foo_dlg: a d_resource with a dialog main of an edit ed, a check box ck (robust), a spinner
// lev (level), an edit fn (saving), edits vn, g, x, wexp, spinners f and l, radio buttons fw
// and aw (fweight, aweight), a group box gb and a text box tb.
class Tree : public ::testing::Test {
protected:
    cls_key res = nullkey, main = nullkey;

    void SetUp() override
    {
        nxtest::fresh_store();
        cls_discard();
        cls_init();
        hastmp_class = 0;
        nexum_debug = 0;
        scriptdepth = 0;
        ASSERT_EQ(cls_new_instance(&res, "foo_dlg", "d_resource", 0), 0);
        cls_declare_str(res, "_dlg_rsrcname", "foo_dlg");
        cls_declare_num(res, "_dlg_version", 1010);
        ASSERT_EQ(cls_declare_class(res, "main", "d_dialog", &main), 0);
        cls_declare_str(main, "_dlg_rsrcname", "foo_dlg");
        cls_declare_str(main, "label", "Main");
        cls_declare_str(main, "tabtitle", "Model");
        control("ed", "d_edit", "", "Dependent variable");
        control("ck", "d_checkbox", "robust");
        control("lev", "d_spinner", "level");
        control("fn", "d_edit", "saving");
        control("vn", "d_edit");
        control("g", "d_edit");
        control("x", "d_edit");
        control("wexp", "d_edit");
        control("f", "d_spinner");
        control("l", "d_spinner");
        control("fw", "d_radio", "fweight");
        control("aw", "d_radio", "aweight");
        control("gb", "d_groupbox");
        control("tb", "d_textbox");
    }
    void TearDown() override
    {
        nexum_debug = 0;
        cls_discard();
    }

    cls_key control(const char* name, const char* cls, const char* alt = "", const char* error = "")
    {
        cls_key c;
        EXPECT_EQ(cls_declare_class(main, name, cls, &c), 0);
        cls_declare_str(c, "_dlg_rsrcname", "foo_dlg");
        cls_declare_str(c, "label", name);
        cls_declare_str(c, "error", error);
        cls_declare_str(c, "altvalue", alt);
        return c;
    }
    cls_key member(const char* path) { return cls_keyofnm((std::string("foo_dlg.") + path).c_str()); }
    void set(const char* path, const char* text) { ASSERT_EQ(cls_set_str(member(path), text), 0) << path; }
    void setn(const char* path, double x) { ASSERT_EQ(cls_set_num(member(path), x), 0) << path; }

    // A PROGRAM array member of the resource from lines (replacing one of that name).
    cls_key program(const char* name, const std::vector<std::string>& lines)
    {
        if (cls_keyofnm_inclass(res, name)) cls_nullout_attrib(res, name);
        EXPECT_EQ(cls_declare_array(res, name), 0);
        cls_key arr = cls_keyofnm_inclass(res, name);
        for (const std::string& l : lines) EXPECT_EQ(cls_arr_push_str(arr, l.c_str()), 0);
        return arr;
    }
    // Runs lines as a PROGRAM: its code, the command in *cmd.
    int run(const std::vector<std::string>& lines, std::string* cmd = nullptr, std::string* errname = nullptr)
    {
        std::string out;
        int rc = runguipgm(out, dlg_cmdmax, program("p", lines), res, true, errname, false);
        if (cmd) *cmd = out;
        return rc;
    }
    std::string command(const std::vector<std::string>& lines)
    {
        std::string out;
        int rc = run(lines, &out);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
};

// What f prints.
inline std::string printed(const std::function<void()>& f)
{
    testing::internal::CaptureStdout();
    f();
    spoutflush();
    return testing::internal::GetCapturedStdout();
}

}  // namespace dlgtest
