// graphics/classes/decl_test.cpp: declarations and rvalues read from a line.
#include <string>

#include "engine/base/codes.h"
#include "graphics/classes/classes_testing.h"

namespace {
using clstest::make_class;
using clstest::printed;

class DeclTest : public clstest::Store {
protected:
    std::string out;
    // Reads one declaration from line: its code; the value and name through the arguments.
    int declare(const std::string& line, cls_key* value, std::string* name = nullptr)
    {
        std::string buf = line;
        int rc = 0;
        char nm[33] = "";
        out = printed([&] {
            tok_borrow borrowed;
            settok(buf.data());
            std::string first = gettok(prseclsvar);
            rc = parse_new_or_decl(first.c_str(), value, nm);
        });
        if (name) *name = nm;
        return rc;
    }
    // The value's text: a number as cls_array_str writes it, a string as it is.
    static std::string text_of(cls_key v)
    {
        if (cls_type(v) == cls_t_string) return cls_get_str(v);
        cls_key a;
        cls_newarray(&a, nullptr, 10);
        cls_add_to_array(a, 0, v);
        std::string t = cls_array_str(a, 0);
        return t;
    }
};

TEST_F(DeclTest, ValuesByTypeAndRvalue)
{
    const struct {
        const char* line;
        int type;
        const char* text;
    } cases[] = {
        {"double x", cls_t_double, "."},
        {"number n = 4", cls_t_double, "4"},
        {"string s", cls_t_string, ""},
        {"x = 5", cls_t_double, "5"},
        {"x : \"a\"", cls_t_string, "a"},
        {"x = 2+3", cls_t_double, "5"},
        {"x = \"a\" + \"b\"", cls_t_string, "ab"},
        {"x = `\"q\"uote\"'", cls_t_string, "q\"uote"},
        {"string s = \"it's\"  ", cls_t_string, "it's"},
        {"double d = 1e3", cls_t_double, "1000"},
    };
    for (const auto& c : cases) {
        cls_key v = nullkey;
        ASSERT_EQ(declare(c.line, &v), 0) << c.line << ": " << out;
        EXPECT_EQ(cls_type(v), c.type) << c.line;
        EXPECT_EQ(text_of(v), c.text) << c.line;
    }
    cls_key v;
    std::string name;
    ASSERT_EQ(declare("Global.Global.g = 1", &v, &name), 0);
    EXPECT_EQ(name, "g");
}

TEST_F(DeclTest, Failures)
{
    const struct {
        const char* line;
        int rc;
        const char* printed;
    } cases[] = {
        {"string s = 5", 4027, "incompatible types\n     may not assign double to string\n"},
        {"string s = .5", 4027, "incompatible types\n     may not assign double to string\n"},
        {"double d = \"a\"", 4027, "incompatible types\n     may not assign string to double\n"},
        {"code c", 198, "No codes yet\n"},
        {"double", 198, "attribute declaration requires a name\n"},
        {"array a = 5", 4026, "rvalue invalid\n"},
        {"array a = {1, 2", 4030, "invalid array intializer\n"},
        {"array a = {\"x, 2}", 4030, "invalid array intializer\n"},
        {"nosuchclass m", 4018, "nosuchclass class type not found\n"},
        {"double 1x", 198, nullptr},
        {"double x y", 198, nullptr},
    };
    for (const auto& c : cases) {
        cls_key v = nullkey;
        EXPECT_EQ(declare(c.line, &v), c.rc) << c.line << ": " << out;
        EXPECT_EQ(v, nullkey) << c.line;
        if (c.printed) {
            EXPECT_EQ(out, c.printed) << c.line;
        }
    }
    cls_key v;
    EXPECT_EQ(declare("* a comment", &v), -1);
    EXPECT_EQ(declare("x = NULLKEY", &v), 0);
    EXPECT_EQ(v, nullkey);
}

TEST_F(DeclTest, ArrayInitializers)
{
    cls_key v;
    ASSERT_EQ(declare("array a = {1, \"a,b\", [1+1], , 3}", &v), 0) << out;
    EXPECT_EQ(cls_arr_nels(v), 4);
    EXPECT_EQ(cls_get_num(cls_arr_key(v, 0)), 1);
    EXPECT_STREQ(cls_get_str(cls_arr_key(v, 1)), "a,b");
    EXPECT_EQ(cls_get_num(cls_arr_key(v, 2)), 2);
    EXPECT_EQ(cls_arr_key(v, 3), nullkey);
    EXPECT_EQ(cls_get_num(cls_arr_key(v, 4)), 3);
    ASSERT_EQ(declare("a = {}", &v), 0) << out;
    EXPECT_EQ(cls_type(v), cls_t_array);
    EXPECT_EQ(cls_arr_nels(v), -1);
    ASSERT_EQ(declare("array a = {1,,3}", &v), 0);
    EXPECT_EQ(cls_arr_key(v, 1), nullkey);
    EXPECT_EQ(cls_get_num(cls_arr_key(v, 2)), 3);
    // A string expression naming a registered key is that very object.
    cls_key n;
    cls_newnumber(&n, nullptr, 42);
    cls_incref(n);
    cls_check_out(n);
    char ref[40];
    key_to_ref(n, ref);
    ASSERT_EQ(declare(std::string("array a = {trim(\"") + ref + "\"), \"" + ref + "\"}", &v), 0) << out;
    EXPECT_EQ(cls_arr_key(v, 0), n);
    EXPECT_STREQ(cls_get_str(cls_arr_key(v, 1)), ref);   // a quoted item is its text
}

TEST_F(DeclTest, ClassMembersCopyThePrototype)
{
    make_class("pt", {{"x", 7}});
    cls_key v;
    std::string name;
    ASSERT_EQ(declare("pt m", &v, &name), 0) << out;
    EXPECT_EQ(name, "m");
    EXPECT_EQ(cls_type(v), cls_t_class);
    EXPECT_EQ(cls_get_num(cls_keyofnm_inclass(v, "x")), 7);
    EXPECT_NE(cls_keyofnm_inclass(v, "x"), cls_keyofnm("pt.x"));
    ASSERT_EQ(declare("pt", &v, &name), 0) << out;
    EXPECT_EQ(name, "pt");
    ASSERT_EQ(declare("class pt p2", &v, &name), 0) << out;
    EXPECT_EQ(name, "p2");
}

TEST_F(DeclTest, ClosingCharacters)
{
    const struct {
        const char* text;
        int at;   // offset of the closing character, -1 for none
    } cases[] = {
        {"\"abc\" x", 4}, {"(a(b)c)", 6}, {"[1,[2]]", 6}, {"{\"}\"}", 4}, {"`\"a\"b\"' ", 6},
        {"(\")\"", -1},   {"(a", -1},     {"\"abc", -1},
    };
    for (const auto& c : cases) {
        const char* r = fndclose(c.text);
        EXPECT_EQ(r ? static_cast<int>(r - c.text) : -1, c.at) << c.text;
    }
}

}  // namespace
