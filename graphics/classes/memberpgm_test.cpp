// graphics/classes/memberpgm_test.cpp: creators, super qualifiers, the member program search,
// the built-ins _undoLOG and ref_n, temporary strings and references expanded as macro text.
#include <string>

#include "engine/base/codes.h"
#include "graphics/classes/classes_testing.h"

namespace {
using clstest::make_class;
using clstest::printed;

class MemberTest : public clstest::Store {
protected:
    nxtest::scratch_dir dir{"nxclsm"};
    void SetUp() override
    {
        clstest::Store::SetUp();
        nexum_clsrtn = {0, 0.0, nullptr, nullptr};
    }
    void TearDown() override
    {
        clsrtn_clear();
        clstest::Store::TearDown();
    }
    // A top-level instance of the class made by a statement.
    cls_key instance(const char* name, const char* cls)
    {
        EXPECT_EQ(nxtest::run_line(std::string(".") + name + " = ." + cls + ".new"), 0);
        return cls_follow(cls_keyofnm(name));
    }
    static int run(const std::string& ref, double* num = nullptr, const char** text = nullptr)
    {
        cls_key key = nullkey;
        int rc = cls_runcmd(ref.c_str(), num, text, &key, nullptr, nullptr);
        if (key) cls_unlink0(key);
        return rc;
    }
};

TEST_F(MemberTest, CreatorsByType)
{
    make_class("pt", {{"x", 2}});
    cls_key inst, num, arr;
    ASSERT_EQ(cls_new_instance(&inst, "p", "pt", 0), 0);
    inst = cls_follow(inst);
    cls_newnumber(&num, "n", 5);
    cls_newarray(&arr, "arr", 10);
    cls_arr_push_str(arr, "a");
    struct row {
        cls_key source;
        int creator;
        bool same;   // the creator gives the object itself
        int type;
    } rows[] = {
        {num, cr_copy, false, cls_t_double},  {num, cr_clone, true, cls_t_double}, {num, cr_ref, true, cls_t_double},
        {num, cr_new, false, cls_t_double},   {arr, cr_copy, false, cls_t_array},  {arr, cr_clone1, false, cls_t_array},
        {arr, cr_ref, true, cls_t_array},     {inst, cr_copy, false, cls_t_class}, {inst, cr_clone, false, cls_t_class},
        {inst, cr_new, false, cls_t_class},   {inst, cr_ref, true, cls_t_class},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.creator);
        cls_key out;
        ASSERT_EQ(create_object(&out, r.creator, r.source), 0);
        EXPECT_EQ(out == r.source, r.same);
        EXPECT_EQ(node_type(out), r.type);
        if (r.type == cls_t_array) { EXPECT_STREQ(cls_array_str(out, 0), "a"); }
        if (r.type == cls_t_class) { EXPECT_EQ(cls_get_num(cls_keyofnm_inclass(out, "x")), 2); }
        if (!r.same && out != r.source) cls_unlink0(out);
    }
    cls_key out;
    EXPECT_EQ(create_object(&out, 9, num), 4316);
    EXPECT_EQ(make_create("copy"), cr_copy);
    EXPECT_EQ(make_create(""), cr_copy);
    EXPECT_EQ(make_create("new x"), cr_new);
    EXPECT_EQ(make_create("newer"), cr_none);
}

TEST_F(MemberTest, SuperQualifiers)
{
    make_class("base", {});
    const char* rest;
    char cls[33];
    std::snprintf(sys_pgmclass, sizeof sys_pgmclass, "%s", "mine");
    EXPECT_EQ(parse_super("Super.draw", &rest, cls), 1);
    EXPECT_STREQ(rest, "draw");
    EXPECT_STREQ(cls, "mine");
    EXPECT_EQ(parse_super("Super(base).draw", &rest, cls), 2);
    EXPECT_STREQ(rest, "draw");
    EXPECT_STREQ(cls, "base");
    EXPECT_EQ(parse_super("Super(base)", &rest, cls), 2);
    EXPECT_STREQ(rest, "");
    EXPECT_EQ(parse_super("Superb", &rest, cls), 0);
    EXPECT_STREQ(rest, "Superb");
    std::string longname = "Super(" + std::string(33, 'c') + ").x";
    printed([&] { EXPECT_EQ(parse_super(longname.c_str(), &rest, cls), 4013); });
    sys_pgmclass[0] = '\0';
    cls_key b = cls_follow(cls_keyofnm("base"));
    cls_key inst;
    ASSERT_EQ(cls_copyclone_instance(&inst, as_classtype(b)->prototype, 0), 0);
    EXPECT_EQ(printed([&] { EXPECT_EQ(cls_run_memberpgm("Super(nosuch).x", inst), 4013); }),
              "nosuch not a class type\n");
    EXPECT_EQ(active_class_key, nullkey);
    cls_unlink0(inst);
}

TEST_F(MemberTest, SearchOrder)
{
    nxtest::spit(dir.file("sa.class"), "class sa {\n}\nprogram who\ndisplay \"sa\"\nend\n"
                                       "program deep\ndisplay \"deep in sa\"\nend\n");
    nxtest::spit(dir.file("sx.class"), "class sx {\n}\nprogram deep\ndisplay \"deep in sx\"\nend\n");
    nxtest::spit(dir.file("sb.class"), "class sb {\n}, inherit(sa)\nprogram who\ndisplay \"sb\"\nend\n");
    nxtest::spit(dir.file("sd.class"), "class sd {\n}, inherit(sb sx)\n");
    nxtest::spit(dir.file("null.class"), "class null {\n}\nprogram new\ndisplay \"file new\"\nend\n");
    cls_key d = instance("d", "sd");
    ASSERT_NE(d, nullkey);
    EXPECT_EQ(printed([&] { EXPECT_EQ(cls_run_memberpgm("who", d), 0); }), "sb\n");
    EXPECT_EQ(printed([&] { EXPECT_EQ(cls_run_memberpgm("deep", d), 0); }), "deep in sa\n");
    EXPECT_EQ(cls_run_memberpgm("nosuch", d), -1);
    EXPECT_EQ(active_class_key, nullkey);
    // The compiled "new" of class null wins over the class file's.
    EXPECT_NE(cls_intpgmfind("new", "null"), nullptr);
    EXPECT_EQ(cls_intpgmfind("who", "null"), nullptr);
    EXPECT_EQ(nxtest::output_of(".z = .null.new"), "");
    EXPECT_NE(cls_keyofnm("z"), nullkey);
    // A class type without its programs loads its class file for them.
    make_class("late", {});
    nxtest::spit(dir.file("late.class"), "class late {\n}\nprogram hello\ndisplay \"loaded\"\nend\n");
    cls_key lt = cls_follow(cls_keyofnm("late"));
    EXPECT_EQ(printed([&] { EXPECT_EQ(cls_run_memberpgm("hello", as_classtype(lt)->prototype), 0); }), "loaded\n");
}

TEST_F(MemberTest, AbsentProgramAnswersFollowChanges)
{
    nxtest::spit(dir.file("sa.class"), "class sa {\n}\nprogram who\ndisplay \"sa\"\nend\n");
    nxtest::spit(dir.file("ma.class"), "class ma {\n}\n");
    cls_key mtype = cls_clstype(instance("m", "ma"));
    cls_key sa;
    cls_findclasstype(&sa, "sa");
    program_record* rec = nullptr;
    cls_memberfn fn = nullptr;
    auto found = [&] { return cls_searchpgm(&rec, &fn, "who", mtype, false); };
    // The second answer is the remembered one.
    EXPECT_FALSE(found());
    EXPECT_FALSE(found());
    // A program of the class stored afterwards is found, and gone once dropped.
    auto* r = static_cast<program_record*>(dmadd("who", 7, 0, sizeof(program_record)));
    ASSERT_NE(r, nullptr);
    *r = program_record{};
    std::snprintf(r->owner, sizeof r->owner, "%s", "ma");
    EXPECT_TRUE(found());
    EXPECT_EQ(rec, r);
    dmrm(r);
    EXPECT_FALSE(found());
    // So is one a super brings in.
    ASSERT_EQ(cls_addsuper(mtype, sa), 0);
    EXPECT_TRUE(found());
    EXPECT_STREQ(sys_pgmclass, "sa");
}

TEST_F(MemberTest, UndoLog)
{
    make_class("logged", {});
    cls_key o = instance("o", "logged");
    ASSERT_EQ(cls_declare_array(o, "__LOG"), 0);
    cls_key log = cls_follow(cls_keyofnm("o.__LOG"));
    for (const char* t : {"a", "<BeginCmd> one", "b", "c", "<EndCmd> one", "d"}) cls_arr_push_str(log, t);
    auto last = [&] { return std::string(cls_array_str(log, cls_arr_nels(log))); };
    EXPECT_EQ(run("o._undoLOG"), 0);
    EXPECT_EQ(last(), "<EndCmd> one");
    EXPECT_EQ(run("o._undoLOG"), 0);
    EXPECT_EQ(last(), "a");
    // Logging on at the prompt: the entry of the undo itself goes first.
    stlog_level = 1;
    cls_arr_push_str(log, "e");
    cls_arr_push_str(log, "the undo");
    EXPECT_EQ(run("o._undoLOG"), 0);
    EXPECT_EQ(last(), "a");
    stlog_level = 0;
    // <EndCmd> without its <BeginCmd> empties the log.
    cls_arr_push_str(log, "<EndCmd>");
    EXPECT_EQ(run("o._undoLOG"), 0);
    EXPECT_EQ(cls_arr_nels(log), -1);
}

TEST_F(MemberTest, RefCountsAddedAreTheOnlyOnesTakenBack)
{
    cls_key n;
    cls_newnumber(&n, "n", 1);
    int before = cls_refct(n);
    double num;
    EXPECT_EQ(run("n.ref_n + 2", &num), 0);
    EXPECT_EQ(num, before + 2);
    EXPECT_EQ(run("n.ref_n - 2", &num), 0);
    EXPECT_EQ(num, before);
    printed([&] { EXPECT_EQ(run("n.ref_n - 1", &num), 198); });
    EXPECT_EQ(cls_refct(n), before);
    printed([&] { EXPECT_EQ(run("n.ref_n * 1", &num), 198); });
}

TEST_F(MemberTest, TemporaryStringsRoundTrip)
{
    for (const char* text : {"a request line", ""}) {
        cls_key k;
        ASSERT_EQ(cls_push_str(text, &k), 0);
        EXPECT_EQ(node_type(k), cls_t_tmpstring);
        char buf[32] = "overwritten";
        cls_restore_str(buf, k);
        EXPECT_STREQ(buf, text);
        std::snprintf(buf, sizeof buf, "again");
        cls_pop_str(buf, k);
        EXPECT_STREQ(buf, text);
    }
    double block[3] = {1, 2, 3}, back[3] = {};
    cls_key k;
    ASSERT_EQ(cls_push_buffer(block, &k, sizeof block), 0);
    EXPECT_EQ(cls_pop_buffer(back, k), sizeof block);
    EXPECT_EQ(back[2], 3);
}

TEST_F(MemberTest, MacroText)
{
    cls_key k;
    cls_newnumber(&k, "half", 1.5);
    cls_newnumber(&k, "miss", misval);
    cls_newstring(&k, "str", "text");
    nexum_dpc = 1;
    EXPECT_STREQ(cls_xpand("half"), "1.5");
    nexum_dpc = 0;
    EXPECT_STREQ(cls_xpand("miss"), ".");
    EXPECT_STREQ(cls_xpand("str"), "text");
    EXPECT_EQ(printed([] { EXPECT_STREQ(cls_xpand("nosuch"), ""); }), "");
    EXPECT_EQ(cls_rc, 198);
    nxtest::spit(dir.file("three.class"), "class three {\n}\nprogram macroexpand\nclass exit 3\nend\n");
    nxtest::spit(dir.file("gone.class"), "class gone {\n}\nprogram macroexpand\nclass exit .\nend\n");
    nxtest::spit(dir.file("plain.class"), "class plain {\n}\n");
    instance("t", "three");
    instance("g", "gone");
    instance("p", "plain");
    EXPECT_STREQ(cls_xpand("t"), "3");
    EXPECT_STREQ(cls_xpand("t.ref"), "3");
    EXPECT_STREQ(cls_xpand("g"), "");
    EXPECT_STREQ(cls_xpand("p"), "");
    EXPECT_EQ(cls_runcmd_as_double_fcn(".half"), 1.5);
    EXPECT_STREQ(cls_runcmd_as_str_fcn("str"), "text");
    EXPECT_EQ(cls_runcmd_as_double_fcn("nosuch"), misval);
    EXPECT_STREQ(cls_runcmd_as_str_fcn("p.nosuch"), "");
}

TEST_F(MemberTest, DestructorRunsOncePerInstanceAndForAFreedClassPrototype)
{
    nxtest::spit(dir.file("dies.class"), "class dies {\n}\nprogram destructor\ndisplay \"bye\"\nend\n");
    instance("one", "dies");
    instance("two", "dies");
    EXPECT_EQ(nxtest::output_of(".three = .one.copy"), "");
    EXPECT_EQ(printed([] { EXPECT_EQ(cls_unlink_name("one", 0), 0); }), "bye\n");
    EXPECT_EQ(printed([] { EXPECT_EQ(cls_unlink_name("one", 0), 4012); }), "");
    EXPECT_EQ(printed([] { cls_unlink_name("two", 0); }), "bye\n");
    // The last instance takes its class type along, and the prototype's destructor runs.
    EXPECT_EQ(printed([] { cls_unlink_name("three", 0); }), "bye\nbye\n");
    EXPECT_EQ(cls_keyofnm("dies"), nullkey);
}

}  // namespace
