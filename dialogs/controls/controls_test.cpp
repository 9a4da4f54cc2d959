// dialogs/controls/controls_test.cpp: default extensions, the geometry of every kind, colour texts
// and the debug texts that name another handler than the member's own.
#include <string>

#include "dialogs/controls/controls_internal.h"
#include "dialogs/dialogs.h"
#include "dialogs/dlgrun_testing.h"

namespace {

using dlgtest::printed;

TEST(BrowseTest, AppendExt)
{
    struct row {
        const char* in;
        const char* out;
        int changed;
    };
    const row rows[] = {
        {"results", "results.txt", 1},
        {"results.", "results.txt", 1},
        {"results.csv", "results.csv", 0},
        // Any period counts, also one in a folder's name.
        {"/data.old/results", "/data.old/results", 0},
        {"", ".txt", 1},
    };
    for (const row& r : rows) {
        char name[64];
        std::snprintf(name, sizeof name, "%s", r.in);
        EXPECT_EQ(browse_append_ext(name, sizeof name, ".txt"), r.changed) << r.in;
        EXPECT_STREQ(name, r.out) << r.in;
    }
    char small[8] = "abcdef";
    EXPECT_EQ(browse_append_ext(small, sizeof small, ".txt"), 1);
    EXPECT_STREQ(small, "abcdef.");
}

TEST(GeometryTest, EveryKind)
{
    using namespace dlgctl;
    struct row {
        int variant;
        int pos[4];
        int create[4], setpos[4];
    };
    const row rows[] = {
        {nx_geo_varlist, {10, 20, 100, 40}, {10, 20, 100, 22}, {10, 20, 100, 22}},
        {nx_geo_edit, {10, 20, 100, 30}, {10, 21, 100, 30}, {10, 21, 100, 30}},
        {nx_geo_editbutton, {10, 20, 100, 30}, {10, 21, 100, 29}, {10, 20, 100, 30}},
        {nx_geo_text, {10, 20, 100, 30}, {10, 24, 100, 14}, {10, 24, 100, 14}},
        {nx_geo_text, {10, 20, 100, 0}, {10, 24, 100, 0}, {10, 24, 100, 14}},
        {nx_geo_textbox, {10, 20, 100, 30}, {10, 24, 100, 30}, {10, 24, 100, 30}},
        {nx_geo_checkbox, {10, 20, 100, 30}, {10, 23, 100, 14}, {10, 23, 100, 14}},
        {nx_geo_checkgroup, {10, 20, 100, 30}, {10, 18, 100, 32}, {10, 18, 100, 32}},
        {nx_geo_checkgroup, {10, 20, 100, 0}, {10, 18, 100, 0}, {10, 18, 100, 0}},
        {nx_geo_radio, {10, 20, 100, 30}, {10, 23, 100, 14}, {10, 20, 100, 30}},
        {nx_geo_listbox, {10, 20, 100, 30}, {10, 21, 100, 29}, {10, 21, 100, 29}},
        {nx_geo_combolist, {10, 20, 100, 30}, {10, 21, 100, 30}, {10, 21, 100, 20}},
        {nx_geo_combodrop, {10, 20, 100, 30}, {12, 20, 98, 20}, {12, 20, 98, 20}},
        {nx_geo_comboplain, {10, 20, 100, 30}, {10, 21, 100, 29}, {10, 21, 100, 29}},
        {nx_geo_spinner, {10, 20, 100, 30}, {10, 19, 100, 30}, {10, 19, 100, 30}},
        {nx_geo_color, {10, 20, 100, 30}, {10, 21, 100, 29}, {10, 21, 100, 29}},
        {nx_geo_button, {10, 20, 100, 30}, {10, 21, 100, 29}, {10, 21, 100, 29}},
        {nx_geo_groupbox, {10, 20, 100, 30}, {10, 20, 100, 30}, {10, 20, 100, 30}},
        {nx_geo_frame, {10, 20, 100, 30}, {10, 20, 100, 31}, {10, 20, 100, 31}},
        {nx_geo_frame, {10, 20, 100, 0}, {10, 20, 100, 0}, {10, 20, 100, 0}},
    };
    for (const row& r : rows) {
        int out[4];
        place(r.variant, r.pos, false, out);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], r.create[i]) << "create " << r.variant << " " << i;
        place(r.variant, r.pos, true, out);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], r.setpos[i]) << "setpos " << r.variant << " " << i;
    }
    // Default sizes where the file gave none.
    EXPECT_EQ(geometry(nx_geo_varlist).default_w, 210);
    EXPECT_EQ(geometry(nx_geo_spinner).default_w, 60);
    EXPECT_EQ(geometry(nx_geo_button).default_w, 80);
    EXPECT_EQ(geometry(nx_geo_listbox).default_h, 100);
    EXPECT_EQ(geometry(nx_geo_textbox).default_h, 30);
    EXPECT_EQ(geometry(nx_geo_frame).default_h, 0);
}

TEST(ColourTest, ValidTexts)
{
    struct row {
        const char* text;
        bool valid;
    };
    const row rows[] = {
        {"255 255 255", true}, {"0 128 +5", true},    {"255 255 255 ", false}, {" 1 2 3", false},
        {"1  2 3", false},     {"1 -2 3", false},     {"256 0 0", false},      {"10 20", false},
        {"", false},           {"1 2 3 4", false},
    };
    for (const row& r : rows) {
        int rgb[3];
        EXPECT_EQ(dlgctl::getrgbfromval_wrk(r.text, rgb) == 0, r.valid) << r.text;
    }
}

class ControlTest : public dlgtest::Tree {
protected:
    // The debug output of a member call on the dialog.
    std::string debug_of(const char* call)
    {
        nexum_debug = 1;
        std::string out = printed([&] { exec_cls_routine(call, res); });
        nexum_debug = 0;
        return out;
    }
};

TEST_F(ControlTest, DebugTextsNameTheirHandlers)
{
    cls_key k;
    cls_declare_class(main, "lb", "d_listbox", &k);
    cls_declare_class(main, "cb", "d_combobox", &k);
    cls_declare_class(main, "tx", "d_text", &k);
    cls_declare_str(k, "pos", "not a blob");
    struct row {
        const char* call;
        const char* text;
    };
    const row rows[] = {
        {"main.fw.setposition 1 2", "ctl_setposition pos key not found\n"},
        {"main.lb.setposition 1 2", "combobox_setposition pos key not found\n"},
        {"main.tx.setposition 1 2", "text_setposition pos not found\n"},
        {"main.cb.setlabel x", "edit_setlabel label not found\n"},
        {"main.ck.seton", ""},
        {"main.lb.repopulate", "listbox_repop cwnd not found\n"},
        {"main.ed.withvalue x", "control_withvalue subtitution character not found\n"},
        {"main.ed.withvalue x @", "control_withvalue control handle not found\n"},
    };
    for (const row& r : rows) EXPECT_EQ(debug_of(r.call), r.text) << r.call;
    // Lookup is by exact name.
    EXPECT_EQ(edit_actions("SetValue"), nullptr);
    EXPECT_NE(edit_actions("setvalue"), nullptr);
    EXPECT_NE(control_actions("setDefault"), nullptr);
}

}  // namespace

#include "dialogs/controls/fcnnames.h"

namespace {

// The expression builders' table: 9 headings with their entry counts, the end row last, a
// description for every entry, shown names made from the inserted text.
TEST(FcnnamesTest, Shape)
{
    const std::pair<const char*, int> cats[] = {{"Mathematical", 35}, {"Probability", 63}, {"Random numbers", 10},
                                                {"String", 27},       {"Programming", 39}, {"Dates and times", 62},
                                                {"Time spans", 2},    {"Matrix", 11},      {"Operators", 12}};
    int row = 0;
    for (const auto& [name, n] : cats) {
        EXPECT_STREQ(fcnnames[row].shown, name);
        EXPECT_STREQ(fcnnames[row].inserted, "");
        ++row;
        for (int i = 0; i < n; ++i, ++row) {
            const fcnname& f = fcnnames[row];
            ASSERT_TRUE(*f.inserted) << name << " " << i;
            EXPECT_TRUE(*f.description) << f.inserted;
            std::string ins = f.inserted;
            std::string shown = std::string(name) == "Operators" ? ins : ins.substr(0, ins.find('(')) + "()";
            EXPECT_EQ(shown, f.shown);
        }
    }
    EXPECT_EQ(row, fcnnames_rows - 1);
    EXPECT_STREQ(fcnnames[row].shown, "");
    auto described = [](const char* ins) {
        for (const fcnname& f : fcnnames)
            if (std::strcmp(f.inserted, ins) == 0) return std::string(f.description);
        return std::string("(none)");
    };
    EXPECT_EQ(described("abs(x)"), "Returns the absolute value of x.");
    EXPECT_EQ(described("mod(x,y)"), "Returns the modulus of x with respect to y.");
    EXPECT_EQ(described("runiform()"), "Uniform pseudorandom variates on the interval [0,1).");
    EXPECT_EQ(described("sum(x)"), "Returns the running sum of x.");
    EXPECT_EQ(described(">="), "Greater than or equal");
    EXPECT_EQ(described("string(n,\"\\%9.2f\")"), "Returns n converted to a string with the given display format.");
}

}  // namespace
