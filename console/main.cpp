// console/main.cpp: the nexum executable: the engine with the console front end.
#include "console/console.h"
#include "engine/interp/interp.h"
#include "engine/interp/startup.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());
    console_init(batch_options(argc, argv));
    return nexum_main(argc, argv);
}
