/* tests/plugins/writes.c: a version-2 test plug-in that stores into the data through the
 * varlist slots and through the dataset-numbered slot. */
#include <stdlib.h>

#include "engine/interp/nexum_plugin.h"

/* Its version line, which `which writes.plugin` shows. */
const char writes_version[] = "pluginversionnumber*! version 2.1  30dec2026";

static nexum_plugin_table* nx;

int32_t pginit(nexum_plugin_table* table)
{
    nx = table;
    return NEXUM_PLUGIN_VERSION(2, 0);
}

/* plugin call writes v [if] [in] [, k]: v = (observation - 1) mod k, k 3 when not given. */
int nexum_call(int argc, char** argv)
{
    int k = argc > 0 ? atoi(argv[0]) : 3;
    if (k < 1) return 198;
    for (int j = nx->getnobs1(); j <= nx->getnobs2(); ++j) {
        if (!nx->selobs(j)) continue;
        int rc = nx->safestore(1, j, (j - 1) % k);
        if (rc) return rc;
    }
    return 0;
}

/* plugin xeq writes overwrite: the varlist slots, run without a varlist; their codes in scalars. */
int overwrite(void)
{
    nx->scalsave("n_vars", nx->getnvars());
    nx->scalsave("safestore_rc", nx->safestore(1, 1, -999));
    nx->scalsave("sstore_rc", nx->sstore(1, 1, "overwritten"));
    return 0;
}

/* plugin xeq writes raw: -1 into variable 1, observation 1, through slot 35. */
int raw(void)
{
    nx->store(1, 1, -1);
    return 0;
}
