// engine/interp/startup.cpp: start-up, the main loop and shutdown.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

void sexit(int rc)
{
    spoutflush();
    std::fflush(stdout);
    std::exit(rc);
}

int nexum_main(int /*argc*/, char** /*argv*/)
{
    if (int rc = news_alloc()) return rc;
    while (getreq(0, 1) == 0) doreq();
    spoutflush();
    return 0;
}
