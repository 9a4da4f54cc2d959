// lumo/compiler/compiler_state.cpp: definitions of the Lumo compiler's globals.
#include "lumo/compiler/compiler_state.h"

int lumosize = 400;
unsigned char m_lnumflg = 0, m_dbugflg = 0, m_strict = 0, m_lofirst = 0, m_optimise = 1, m_speed = 0;
char m_libpath[256] = "base;math;stat;io;eispack";
