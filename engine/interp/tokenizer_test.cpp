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

TEST(Tokenizer, LongWordSplitsAt503)
{
    std::string w(600, 'a');
    auto t = tokens(w.c_str(), prsestd);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].size(), 503u);
    EXPECT_EQ(t[1].size(), 97u);
}
