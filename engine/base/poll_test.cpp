// Tests of the one Break poll that every long loop uses.
#include <gtest/gtest.h>

#include "engine/base/poll.h"

namespace {

// Restores the polling state whatever a case leaves behind.
struct poll_state_guard {
    int rate = poll_rate, counter = poll_counter, stop = stopflag;
    ~poll_state_guard()
    {
        poll_rate = rate;
        poll_counter = counter;
        stopflag = stop;
    }
};

TEST(PollBreak, TheFrontEndLooksEveryRateSteps)
{
    poll_state_guard g;
    stopflag = 0;
    poll_rate = 3;
    poll_counter = 0;
    EXPECT_FALSE(poll_break());
    EXPECT_FALSE(poll_break());
    EXPECT_EQ(poll_counter, 2);
    EXPECT_FALSE(poll_break());   // the third step reaches the rate: search_event starts over
    EXPECT_EQ(poll_counter, 0);
    EXPECT_FALSE(poll_break_n(5));   // a chunk counts as its steps
    EXPECT_EQ(poll_counter, 0);
}

TEST(PollBreak, AStandingBreakStopsTheNextStep)
{
    poll_state_guard g;
    poll_rate = 1000000;
    poll_counter = 0;
    stopflag = 1;
    struct step { const char* what; bool (*poll)(); };
    const step steps[] = {
        {"one step", [] { return poll_break(); }},
        {"a chunk", [] { return poll_break_n(10); }},
    };
    for (const step& s : steps) EXPECT_TRUE(s.poll()) << s.what;
    EXPECT_EQ(poll_counter, 11);
}

}  // namespace
