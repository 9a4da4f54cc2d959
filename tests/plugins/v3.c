/* tests/plugins/v3.c: a plug-in of an interface version the host does not know. */
#include "engine/interp/nexum_plugin.h"

int32_t pginit(nexum_plugin_table* table)
{
    (void)table;
    return NEXUM_PLUGIN_VERSION(3, 0);
}

int nexum_entry(void) { return 0; }
