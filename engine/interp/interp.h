// engine/interp/interp.h: the command interpreter's interface to the rest of the engine.
// An umbrella over the interpreter's headers by role; new code includes the one it needs.
#pragma once

#include "engine/base/frontend.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/commands.h"
#include "engine/interp/console_input.h"
#include "engine/interp/dirlist.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/memory.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/shellesc.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/interp/timers.h"
#include "engine/interp/tokenizer.h"
