// lumo/runtime/autoload_pending.cpp: the least autoloader until the library loader lands:
// nothing is found along the library list or the ado path.
#include "lumo/runtime/runtime.h"

lumo_function* m_autoload(const char*) { return nullptr; }
int m_autosearch(const char*, char* file)
{
    if (file) file[0] = '\0';
    return 0;
}
