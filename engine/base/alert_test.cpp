#include "engine/base/alert.h"

#include <gtest/gtest.h>

TEST(AlertCompose, JoinsAndSplits)
{
    struct Case {
        const char* t1;
        const char* t2;
        const char* t3;
        const char* t4;
        const char* message;
        const char* detail;
    };
    const Case cases[] = {
        {"file", "nexum10.mnu", "not found", "", "file nexum10.mnu not found", ""},
        {"One.  Two", "", "ignored", "ignored", "One.", "Two"},
        {"Too many dialogs are already up.", "Close one or more before opening new ones.",
         "See help maxdb for more information.\n", "", "Too many dialogs are already up.",
         "Close one or more before opening new ones. See help maxdb for more information.\n"},
        {"a", " left out", "b", "c", "a b c", ""},
        {"a", "b", " ", "c", "a b\nc", ""},
        {"a", "b", "", "c", "a b c", ""},
        {"a", "b", nullptr, "c", "a bc", ""},
        {"see x.dlg now", "", "", "", "see x.dlg now", ""},
        {"Stop!", "", "", "", "Stop!", ""},
        {"Why? Because.\t ", "", "", "", "Why?", "Because."},
    };
    for (const Case& c : cases) {
        alert_texts t = alert_compose(c.t1, c.t2, c.t3, c.t4);
        EXPECT_EQ(t.message, c.message) << c.t1;
        EXPECT_EQ(t.detail, c.detail) << c.t1;
    }
}
