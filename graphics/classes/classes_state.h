// graphics/classes/classes_state.h: all global state of the class system.
#pragma once

extern char nexum_grscheme[33];     // set scheme: the graph scheme in force
extern char nexum_curscm[33];       // set curscm: the scheme loaded now, "" none
