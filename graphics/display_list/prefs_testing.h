// graphics/display_list/prefs_testing.h: the fixture of the tests of saved graph and translator
// preferences: a preferences store of its own in a scratch folder, the groups at their defaults
// before and after each test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
#include "tests/support/engine_fixture.h"

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = prefH;
        prefH = prefopen(dir_.path().c_str(), "prefs");
        ASSERT_NE(prefH, nullptr);
        sprefs_init();
    }
    void TearDown() override
    {
        prefclose(prefH);
        prefH = saved_;
        sprefs_init();
    }
    // A stored value, or "<absent>".
    static std::string stored(const char* section, const char* key)
    {
        char buf[499];
        return prefget(prefH, section, key, nullptr, buf, sizeof buf) ? buf : "<absent>";
    }
    nxtest::scratch_dir dir_{"nxprefs", false};
    pref_store* saved_ = nullptr;
};
