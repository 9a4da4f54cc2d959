// graphics/classes/classes_testing.h: what the class system's unit tests share: a fresh store per
// test, class types built through the interface, and captured output.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"
#include "tests/support/engine_fixture.h"

namespace clstest {

class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        nxtest::fresh_store();
        cls_discard();
        cls_init();
        hastmp_class = 0;
    }
    void TearDown() override { cls_discard(); }
};

// What f prints.
inline std::string printed(const std::function<void()>& f)
{
    testing::internal::CaptureStdout();
    f();
    spoutflush();
    return testing::internal::GetCapturedStdout();
}

// A class type with number members (instance-specific unless classwide), each given its value.
inline cls_key make_class(const char* name, std::initializer_list<std::pair<const char*, double>> members,
                          bool classwide = false)
{
    cls_key ct;
    EXPECT_EQ(cls_newclasstype(&ct, name), 0);
    for (const auto& [m, v] : members) {
        cls_key value, ref;
        EXPECT_EQ(cls_newnumber(&value, nullptr, v), 0);
        EXPECT_EQ(cls_addattrib(&ref, ct, value, m, classwide ? 1 : 0), 0);
    }
    return ct;
}

// A top-level number of that name (depth 0), held once.
inline cls_key top_number(const char* name, double v)
{
    cls_key k;
    EXPECT_EQ(cls_newnumber(&k, name, v), 0);
    return k;
}

}  // namespace clstest
