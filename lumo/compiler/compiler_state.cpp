// lumo/compiler/compiler_state.cpp: definitions of the Lumo compiler's globals.
#include "lumo/compiler/compiler_state.h"

unsigned char m_lnumflg = 0, m_strict = 0, m_optimise = 1, m_speed = 0;
