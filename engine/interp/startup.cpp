// engine/interp/startup.cpp: start-up, the main loop and shutdown.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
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
    if (alloc_console(nullptr) || alloc_keyio(nullptr)) {
        bigalert("Allocation failure.");
        return 1;
    }
    open_prefs();
    load_set_prefs();
    load_set_prefs_late();
    fe_load_prefs();
    // The main loop: one request per pass until the input ends or a request ends the run.
    for (;;) {
        realbusy = 0;
        update_title_bar(1);
        if (getreq(0, 1)) break;
        realbusy = 1;
        if (!doreq()) break;
    }
    fe_save_prefs();
    write_prefs();
    close_prefs();
    spoutflush();
    return 0;
}
