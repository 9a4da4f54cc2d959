// lumo/compiler/compiler_state.h: all global state of the Lumo compiler and command mode.
#pragma once

extern unsigned char m_lnumflg;     // set lumolnum: code keeps source line numbers
extern unsigned char m_strict;      // set lumostrict: undeclared names are errors
extern unsigned char m_optimise;    // set lumooptimize
extern unsigned char m_speed;       // set lumofavor: 1 speed, 0 space
