/* carbon/testing/t.c: a test plug-in: a load count in its static data, and a finaliser that
 * leaves the file fini.txt in the working directory when the library is unloaded. */
#include <stdio.h>

#include "engine/interp/nexum_plugin.h"

static nexum_plugin_table* nx;
static int loads;

int32_t pginit(nexum_plugin_table* table)
{
    nx = table;
    ++loads;
    return NEXUM_PLUGIN_VERSION(2, 0);
}

int nexum_call(int argc, char** argv)
{
    char line[64];
    (void)argv;
    snprintf(line, sizeof line, "loads %d argc %d\n", loads, argc);
    nx->spoutnovml(line);
    return 0;
}

__attribute__((destructor)) static void finaliser(void)
{
    FILE* f = fopen("fini.txt", "a");
    if (f) {
        fputs("fini\n", f);
        fclose(f);
    }
}
