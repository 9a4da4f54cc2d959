// console/main.cpp: the nexum executable: the engine with the console front end.
#include "console/console.h"
#include "engine/interp/interp.h"

int main(int argc, char** argv)
{
    console_init();
    return nexum_main(argc, argv);
}
