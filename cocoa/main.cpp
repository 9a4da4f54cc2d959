// cocoa/main.cpp: the nexum64 executable: the engine with the windowed front end. The
// application object exists before the engine starts; the engine then owns the loop.
#include <vector>

#include <string>

#include "engine/interp/interp.h"
#include "engine/interp/startup.h"
#include "engine/interp/subsystem.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/frontend.h"
#include "gui/instance.h"
#include "gui/winrec.h"
#include "subsystems/subsystems.h"

void application_open_request(const std::vector<std::string>& args);

int main(int argc, char** argv)
{
    install_subsystems(own_subsystems());
    install_subsystems(nexum_subsystems());
    // A batch run shows no window.
    bool batch = batch_options(argc, argv);
    NXApplicationMain(argc, argv, batch);
    if (!batch) {
        // A second start with files hands them to the copy that runs.
        std::vector<std::string> documents = take_launch_documents(argc, argv);
        std::vector<std::string> files = documents.empty() ? file_arguments(argc, argv) : documents;
        if (!files.empty() && hand_to_running_instance("nexum64", files)) return 0;
        listen_for_instances("nexum64", application_open_request);
        // The desktop's documents wait in the delegate until the windows are up.
        if (!documents.empty()) application_open_request(documents);
    }
    driver_start(batch, submit_script_line);
    wi_echo_to_stdout(stdin_mode());
    return nexum_main(argc, argv);
}
