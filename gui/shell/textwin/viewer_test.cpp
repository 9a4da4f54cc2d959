// Tests of the Viewer window controller's settings.
#include <gtest/gtest.h>

#include "gui/shell/textwin/viewer.h"

namespace {

// A stored percentage of 10 or less is read as 0.1.
TEST(ViewerPreferences, Transparency)
{
    EXPECT_FLOAT_EQ(viewer_transparency_of(5), 0.1f);
    EXPECT_FLOAT_EQ(viewer_transparency_of(10), 0.1f);
    EXPECT_FLOAT_EQ(viewer_transparency_of(50), 0.5f);
    EXPECT_FLOAT_EQ(viewer_transparency_of(100), 1.0f);
}

}  // namespace
