#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/interp/interp.h"

static std::vector<std::string> tokens(const char* text, const char* set)
{
    static char buf[1024];
    std::snprintf(buf, sizeof buf, "%s", text);
    settok(buf);
    std::vector<std::string> out;
    for (;;) {
        std::string t = gettok(set);
        if (t.empty()) break;
        out.push_back(t);
    }
    return out;
}

TEST(Tokenizer, Splits)
{
    struct { const char* text; const char* set; std::vector<std::string> want; } cases[] = {
        {"a<=b", prsestd, {"a", "<=", "b"}},
        {"a=<b", prsestd, {"a", "=", "<", "b"}},
        {"x!=1", prsestd, {"x", "!=", "1"}},
        {"-1.5e-3", prsestd, {"-", "1.5e", "-", "3"}},
        {"-1.5e-3", prsenum, {"-1.5e-3"}},
        {"\"a b\" c", prsestd, {"\"a b", "c"}},
        {"`\"x `\"y\"' \"z\"' w", prsestd, {"\"x `\"y\"' \"z", "w"}},
    };
    for (auto& c : cases) EXPECT_EQ(tokens(c.text, c.set), c.want) << c.text;
}

TEST(Tokenizer, NamedSetsSplitAsTheirText)
{
    // The named sets are tested by table; a copy of a set's text goes the searching way.
    std::string text;
    for (int c = 33; c < 256; ++c)
        if (c != '"' && c != '`') text += {static_cast<char>(c), 'w', ' '};
    const char* named[] = {prsestd, prseopt,  prsenum,    prsevar,     prsestd2,   prsefv,   prsefvtl,
                           prsestdnp, prsedlgnum, prsefls, prseclsvar, prseclsvnoc, prsestdot};
    for (const char* set : named) {
        std::string copy = set;
        EXPECT_EQ(tokens(text.c_str(), set), tokens(text.c_str(), copy.c_str())) << set;
    }
}

TEST(Tokenizer, LongWordSplitsAt503)
{
    std::string w(600, 'a');
    auto t = tokens(w.c_str(), prsestd);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].size(), 503u);
    EXPECT_EQ(t[1].size(), 97u);
}

namespace {
char text[2048];
void point(const char* s)
{
    std::snprintf(text, sizeof text, "%s", s);
    settok(text);
}
}  // namespace

TEST(Tokenizer, EmptyLineAndQuotes)
{
    point("   ");
    EXPECT_STREQ(gettok(prsestd), "");
    EXPECT_STREQ(gettok(prsestd), "");
    ungettok();
    EXPECT_STREQ(gettok(prsestd), "");

    point("\"abc");   // unclosed: the rest of the line, then the empty token
    EXPECT_STREQ(gettok(prsestd), "\"abc");
    EXPECT_STREQ(gettok(prsestd), "");

    // A quoted token filling the buffer exactly still consumes its closing quote.
    std::string q = "\"" + std::string(502, 'x') + "\" y";
    point(q.c_str());
    EXPECT_EQ(std::string(gettok(prsestd)).size(), 503u);
    EXPECT_STREQ(gettok(prsestd), "y");

    // A quoted string longer than the buffer continues as the next token.
    q = "\"" + std::string(600, 'x') + "\"";
    point(q.c_str());
    EXPECT_EQ(std::string(gettok(prsestd)).size(), 503u);
    EXPECT_EQ(std::string(gettok(prsestd)), std::string(98, 'x'));
}

TEST(Tokenizer, PushBack)
{
    point("a b");
    ungettok();                          // right after settok: nothing to undo
    EXPECT_STREQ(gettok(prsestd), "a");
    ungettok();
    ungettok();                          // a second one does nothing more
    EXPECT_STREQ(gettok(prsestd), "a");
    pushtok("x, y");
    EXPECT_STREQ(gettok(prsenum), "x, y");
    ungettok();                          // served from push-back: delivered once more
    EXPECT_STREQ(gettok(prsestd), "x, y");
    EXPECT_STREQ(gettok(prsestd), "b");

    tokenizer_state st;
    point("one two");
    gettok(prsestd);
    borrow_gettok(&st);
    char other[] = "three";
    settok(other);
    EXPECT_STREQ(gettok(prsestd), "three");
    return_gettok(&st);
    EXPECT_STREQ(token, "one");
    EXPECT_STREQ(gettok(prsestd), "two");
}

// A parse of another text that leaves early, as the guarded callers do on an error.
static int borrowed_parse(const char* text, bool leave_early)
{
    tok_borrow borrowed;
    static char other[64];
    std::snprintf(other, sizeof other, "%s", text);
    settok(other);
    gettok(prsestd);
    if (leave_early) return 198;
    ungettok();
    return 0;
}

TEST(Tokenizer, BorrowGivesBackOnEveryReturn)
{
    for (bool early : {false, true}) {
        point("one two three");
        gettok(prsestd);
        ungettok();                          // the push-back is part of what is given back
        EXPECT_EQ(borrowed_parse("four five", early), early ? 198 : 0);
        EXPECT_STREQ(token, "one") << early;
        EXPECT_STREQ(gettok(prsestd), "one") << early;
        EXPECT_STREQ(gettok(prsestd), "two") << early;
    }
}

TEST(Tokenizer, Gettoklong)
{
    static char out[macrolen];
    point("a\"b c\"d f(x, y) [1 2]z `\"p q\"'r");
    EXPECT_STREQ(gettoklong(out, " ", 1), "a\"b c\"d");
    EXPECT_STREQ(gettoklong(out, " ", 1), "f(x, y)");
    EXPECT_STREQ(gettoklong(out, " ", 1), "[1 2]z");
    EXPECT_STREQ(gettoklong(out, " ", 1), "\"p q");   // a leading quote is a quoted token
    EXPECT_STREQ(gettoklong(out, " ", 1), "r");
    point("f(x, y)");
    EXPECT_STREQ(gettoklong(out, " ", 0), "f(x,");
    std::string w(600, 'w');
    point(w.c_str());
    EXPECT_EQ(std::string(gettoklong(out, prsestd, 0)).size(), 600u);
}

TEST(Tokenizer, Scanners)
{
    unsigned char open = 9;
    point("(a[b)c]d");
    EXPECT_STREQ(pbrackets(text, &open), "d");
    EXPECT_EQ(open, 0);
    point("(a \"b) c");
    EXPECT_EQ(*pbrackets(text, &open), '\0');
    EXPECT_EQ(open, 1);
    point("(a `\"b\"' c)x");
    EXPECT_STREQ(pbrackets(text, &open), "x");

    int depth = 9;
    point("`\"a `\"b\"' c\"' rest");
    EXPECT_STREQ(pcompoundquotes(text, &depth), " rest");
    EXPECT_EQ(depth, 0);
    point("`\"a `\"b\"' c");
    EXPECT_EQ(*pcompoundquotes(text, &depth), '\0');
    EXPECT_EQ(depth, 1);
    point("\"ab\"c");
    EXPECT_STREQ(psimplequotes(text, &open), "c");
    EXPECT_EQ(open, 0);

    char *s, *e, *r;
    point("  `\"a `\"b\"' c\"' rest");
    ASSERT_EQ(parse_quoted_string(text, &s, &e, &r), 0);
    EXPECT_EQ(std::string(s, e), "a `\"b\"' c");
    EXPECT_STREQ(r, " rest");
    point("\"abc");
    EXPECT_EQ(parse_quoted_string(text, &s, &e, &r), 1);
    EXPECT_EQ(s, nullptr);
    // From the last token: the tokenizer continues after the string.
    point("x \"a b\" y");
    gettok(prsestd);
    gettok(prsestd);
    ASSERT_EQ(parse_quoted_string(nullptr, &s, &e, nullptr), 0);
    EXPECT_EQ(std::string(s, e), "a b");
    EXPECT_STREQ(gettok(prsestd), "y");
}

TEST(Tokenizer, FileNamesAndGtokis)
{
    char name[504];
    struct { const char* text; int rc; const char* name; } cases[] = {
        {"\"\"", 7197, ""}, {"", 7197, ""}, {",", 7197, ""}, {")", 7197, ""},
        {"\"my file.dta\"", 0, "my file.dta"}, {"~/a/b.c:d", 0, "~/a/b.c:d"}, {"a,b", 0, "a"},
    };
    for (auto& c : cases) {
        point(c.text);
        EXPECT_EQ(gettokfn(name), c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_STREQ(name, c.name) << c.text;
        }
    }
    point(" , x");
    EXPECT_EQ(gtokis(','), 0);
    EXPECT_STREQ(wheretok(), " x");
    point("==");
    EXPECT_EQ(gtokis('='), 198);
    point("  ");
    EXPECT_EQ(gtokis('\0'), 0);
    point("x");
    EXPECT_EQ(gtokis('\0'), 198);
}
