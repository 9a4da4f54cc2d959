// gui/testing/gui_test_main.cpp: the unit tests of the windowed front end run with an
// application object on the offscreen platform.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "gui/app.h"
#include "gui/driver.h"
#include "gui/frontend.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

int main(int argc, char** argv)
{
    install_subsystems(own_subsystems());
    install_subsystems(nexum_subsystems());
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Folders the front end makes for the user (application support, print jobs) stay in the
    // build folder, never in the user's own.
    if (char* cwd = getcwd(nullptr, 0)) {
        setenv("XDG_DATA_HOME", (std::string(cwd) + "/test-home/data").c_str(), 1);
        std::free(cwd);
    }
    // Each test runs in a process of its own, with preferences and user defaults of its own: a
    // frame or preference one test stores never reaches another running beside it or after it.
    static std::string config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c) {
        config = std::string(c) + "/run-" + std::to_string(getpid());
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        std::atexit([] { std::filesystem::remove_all(config); });
    }
    testing::InitGoogleTest(&argc, argv);
    NXApplicationMain(argc, argv, false);
    // As in a batch run nobody answers an alert: each ends as Escape would end it.
    driver_start(true, nullptr);
    return RUN_ALL_TESTS();
}
