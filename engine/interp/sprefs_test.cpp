// The global preference groups run in their places' order, whatever order they registered in.
#include <gtest/gtest.h>

#include <string>

#include "engine/interp/sprefs.h"

namespace {

std::string trace;

// Registered last place first, and two at one place: those keep their registration order.
const spref_registrar late({spref_translators, "t", [] { trace += "T"; }, [] { trace += "t"; }, nullptr});
const spref_registrar early({spref_frontend, "f", [] { trace += "F"; }, [] { trace += "f"; }, nullptr});
const spref_registrar middle({spref_gdevices, "d", [] { trace += "D"; }, nullptr, nullptr});
const spref_registrar early2({spref_frontend, "g", [] { trace += "G"; }, nullptr, nullptr});

TEST(Sprefs, GroupsRunInTheirPlaces)
{
    trace.clear();
    sprefs_init();
    EXPECT_EQ(trace, "FGDT");
    trace.clear();
    sprefs_load();
    EXPECT_EQ(trace, "ft");
}

}  // namespace
