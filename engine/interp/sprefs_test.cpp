// The global preference groups run in their places' order, whatever order they registered in.
#include <gtest/gtest.h>

#include <string>

#include "engine/interp/sprefs.h"

namespace {

std::string trace;

TEST(Sprefs, GroupsRunInTheirPlaces)
{
    // Added last place first, and two at one place: those keep the order they were added in.
    static bool added = false;
    if (!added) {
        added = true;
        add_spref_group({spref_translators, "t", [] { trace += "T"; }, [] { trace += "t"; }, nullptr});
        add_spref_group({spref_frontend, "f", [] { trace += "F"; }, [] { trace += "f"; }, nullptr});
        add_spref_group({spref_gdevices, "d", [] { trace += "D"; }, nullptr, nullptr});
        add_spref_group({spref_frontend, "g", [] { trace += "G"; }, nullptr, nullptr});
    }
    trace.clear();
    sprefs_init();
    EXPECT_EQ(trace, "FGDT");
    trace.clear();
    sprefs_load();
    EXPECT_EQ(trace, "ft");
}

}  // namespace
