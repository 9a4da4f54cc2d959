// graphics/display_list/prefvalues_internal.h: numbers written into the preferences store by the
// graph and translator preference groups, in the one form both use.
#pragma once
#include <cstdio>

#include "engine/interp/settings.h"

inline void save_int(const char* section, const char* key, int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    prefsave(prefH, section, key, buf);
}

// Three decimals; the buffer holds any double written so.
inline void save_real(const char* section, const char* key, double v)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    prefsave(prefH, section, key, buf);
}
