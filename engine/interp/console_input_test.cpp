#include <gtest/gtest.h>

#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

namespace {

// Types text into the keyboard ring, as the front end does, with Enter at each '\n'.
void type(const std::string& text)
{
    for (char c : text) {
        if (c == '\n') pk(13);
        else pk(static_cast<uint32_t>(static_cast<unsigned char>(c)));
    }
}

// Reads one line from the ring (which must hold a whole line) and returns what was printed.
std::string read_line(int* length = nullptr, int maxlen = conslen)
{
    testing::internal::CaptureStdout();
    int n = readcons(maxlen, 1, 0, 1);
    spoutflush();
    if (length) *length = n;
    return testing::internal::GetCapturedStdout();
}

struct fresh_console {
    fresh_console()
    {
        alloc_console(nullptr);
        alloc_keyio(nullptr);
        wassilent = 0;
    }
};

}  // namespace

TEST(ReviewRing, RollinRollout)
{
    fresh_console f;
    char line[64];
    rolloutb(0, line, sizeof line);
    EXPECT_STREQ(line, " ");   // the initial entry
    rolloutb(1, line, sizeof line);
    EXPECT_STREQ(line, "");
    rollin("first", 0);
    rollin("second", 0);
    rolloutb(0, line, sizeof line);
    EXPECT_STREQ(line, "second");
    rolloutb(1, line, sizeof line);
    EXPECT_STREQ(line, "first");
    rolloutb(2, line, sizeof line);
    EXPECT_STREQ(line, " ");
    rolloutb(0, line, 4);
    EXPECT_STREQ(line, "sec");

    // Wrapping: the ring holds the newest lines; the oldest are overwritten whole.
    std::string big(40000, 'x');
    for (int i = 0; i < 10; ++i) rollin((std::to_string(i) + big).c_str(), 0);
    static char out[conslen];
    for (int k = 0; k < 4; ++k) {
        rolloutb(k, out, conslen);
        EXPECT_EQ(std::string(out), std::to_string(9 - k) + big) << k;
    }
    rolloutb(4, out, conslen);
    EXPECT_STREQ(out, "");
}

TEST(ConsoleInput, ReviewDirective)
{
    fresh_console f;
    type("#review\nx\n");
    int n = 0;
    EXPECT_EQ(read_line(&n), ". #review\n2  \n1 #review\n\n. x\n");
    EXPECT_STREQ(console, "x");
    type("#r 3 2\nnext\n");
    EXPECT_EQ(read_line(), "\n. #r 3 2\n3 #review\n2 x\n\n. next\n");
}

TEST(ConsoleInput, Directives)
{
    fresh_console f;
    // At the keyboard #delimit is not a directive.
    type("#delimit ;\n#foo\nok\n");
    EXPECT_EQ(read_line(), ". #delimit ;\nUnknown #command\n\n. #foo\nUnknown #command\n\n. ok\n");
    EXPECT_EQ(delimit, 0);
    // In do-files it is.
    char line[] = "#delimit";
    testing::internal::CaptureStdout();
    EXPECT_EQ(setstr(line, 1, 0), 0);
    char line2[] = "#d cr";
    EXPECT_EQ(setstr(line2, 1, 0), 0);
    char line3[] = "#del ;";
    EXPECT_EQ(setstr(line3, 1, 0), 0);
    spoutflush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "delimiter now ;\ndelimiter now cr\ndelimiter now ;\n");
    EXPECT_EQ(delimit, 1);
    delimit = 0;
    char line4[] = "#anything";
    EXPECT_EQ(setstr(line4, 0, 1), 1);   // passed on to the caller
}

TEST(ConsoleInput, SilentLinesAndKeys)
{
    fresh_console f;
    pk(255);
    type("silent\n");
    int n = 0;
    EXPECT_EQ(read_line(&n), ". ");   // the prompt came before the line; nothing after it
    EXPECT_EQ(n, 6);
    EXPECT_STREQ(console, "silent");
    char line[64];
    rolloutb(0, line, sizeof line);
    EXPECT_STREQ(line, " ");          // not in the review ring
    type("a");
    pk(255);                          // ignored inside a line
    pk(9);                            // tab: a line-editor key, ignored
    type("b   \n");
    EXPECT_EQ(read_line(&n), "ab   \n");   // no prompt after a silent line
    EXPECT_EQ(n, 2);                       // trailing blanks removed
    EXPECT_STREQ(console, "ab");
    // A line longer than the buffer is reported and not run; the line after it is kept.
    type("abcdefgh\n");
    type("ok\n");
    EXPECT_NE(read_line(&n, 5).find("input too long"), std::string::npos);
    EXPECT_STREQ(console, "");
    read_line(&n, 5);
    EXPECT_STREQ(console, "ok");
}

TEST(ConsoleInput, FunctionKeys)
{
    fresh_console f;
    macsave("F3", "describe;");
    macsave("F8", "use ");
    pk(16 | (120u << 8));   // F2: not defined, nothing
    pk(16 | (100u << 8));   // F8
    type("x\n");
    read_line();
    EXPECT_STREQ(console, "use x");
    pk(16 | (99u << 8));    // F3 submits its line
    read_line();
    EXPECT_STREQ(console, "describe");
    macerase("F3");
    macerase("F8");
}

TEST(ConsoleInput, RingFullDropsKeys)
{
    fresh_console f;
    std::string many(lenkeybuf + 10, 'k');
    testing::internal::CaptureStderr();
    for (char c : many) pk(static_cast<uint32_t>(c));
    testing::internal::GetCapturedStderr();
    int held = 0;
    while (keys_waiting()) {
        gk();
        ++held;
    }
    EXPECT_EQ(held, lenkeybuf - 1);
}

TEST(ConsoleInput, LineShownAsAnother)
{
    fresh_console f;
    char line[64];
    console_show_as("do \"/tmp/x/SD1.000000\"", "do (selection of a.do)");
    // Another line first: shown as typed; the made-up one still waits.
    type("display 1\n");
    EXPECT_EQ(read_line(), ". display 1\n");
    type("do \"/tmp/x/SD1.000000\"\n");
    EXPECT_EQ(read_line(), "\n. do (selection of a.do)\n");
    EXPECT_STREQ(console, "do \"/tmp/x/SD1.000000\"");   // what runs is the line itself
    rolloutb(0, line, sizeof line);
    EXPECT_STREQ(line, "display 1");                     // kept out of the review ring
    // Once only: the same line again is shown and kept as typed.
    type("do \"/tmp/x/SD1.000000\"\n");
    EXPECT_EQ(read_line(), "\n. do \"/tmp/x/SD1.000000\"\n");
    rolloutb(0, line, sizeof line);
    EXPECT_STREQ(line, "do \"/tmp/x/SD1.000000\"");
    // An empty text clears what waits.
    console_show_as("x", "y");
    console_show_as("x", "");
    type("x\n");
    EXPECT_EQ(read_line(), "\n. x\n");
    // Kept in the review ring as the line itself, shown as the other.
    console_show_as("do \"/tmp/x/SD1.000000\"", "do (selection of b.do)", true);
    type("do \"/tmp/x/SD1.000000\"\n");
    EXPECT_EQ(read_line(), "\n. do (selection of b.do)\n");
    rolloutb(0, line, sizeof line);
    EXPECT_STREQ(line, "do \"/tmp/x/SD1.000000\"");
}
