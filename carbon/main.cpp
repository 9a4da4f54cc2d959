// carbon/main.cpp: the nexum-carbon executable: the older build of the engine with the windowed
// front end. The build switch and the program name are set before the engine starts.
#include <cstdio>

#include <string>
#include <vector>

#include "carbon/app/alerts.h"
#include "carbon/app/carbon.h"
#include "carbon/menus/menubar.h"
#include "engine/base/build.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/subsystem.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/frontend.h"
#include "gui/instance.h"
#include "gui/winrec.h"
#include "subsystems/subsystems.h"

int main(int argc, char** argv)
{
    install_subsystems(own_subsystems());
    install_subsystems(nexum_subsystems());
    set_older_build(true);
    std::snprintf(exec_name, sizeof exec_name, "%s", "Nexum");
    // A batch run shows no window.
    bool batch = batch_options(argc, argv);
    NXApplicationMain(argc, argv, batch);
    carbon_start();
    if (batch) carbon::setupmenusforbatchmode();
    if (!batch) {
        // A second start with files hands them to the copy that runs, as an open request.
        std::vector<std::string> documents = take_launch_documents(argc, argv);
        std::vector<std::string> files = documents.empty() ? file_arguments(argc, argv) : documents;
        if (!files.empty() && hand_to_running_instance("nexum-carbon", files)) return 0;
        listen_for_instances("nexum-carbon", [](const std::vector<std::string>& paths) { HandleAEOpenDoc(paths, false); });
        // The desktop's documents are opened once the windows are up.
        keep_launch_documents(documents);
    }
    // The pump drains at most every 10 ms while the engine works: loops pump at every step.
    set_busy_pass_gap(10);
    driver_start(batch, submit_script_line);
    wi_echo_to_stdout(stdin_mode());
    return nexum_main(argc, argv);
}
