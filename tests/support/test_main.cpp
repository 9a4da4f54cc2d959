// tests/support/test_main.cpp: the main of every unit-test binary: the engine gets the list of
// subsystems, as every program's main hands it over, before the first test runs a line.
#include <gtest/gtest.h>

#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
