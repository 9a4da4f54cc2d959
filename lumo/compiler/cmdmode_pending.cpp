// lumo/compiler/cmdmode_pending.cpp: what command mode needs of subsystems that have not landed,
// in the least form. The class system's lookup of a member program's stored lines answers null
// (no class program is ever found) until the class system defines it.
#include "lumo/compiler/compiler.h"

program_record* cls_pgmfind(const char*, const char*) { return nullptr; }
