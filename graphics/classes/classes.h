// graphics/classes/classes.h: Class system: class definitions, instances, member programs and the class command.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- class-system command lines -------------------------------------------------------------
// Runs the current request line, which begins with ".", as a class-system command.
int cls_clscmd();

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int cls();                              // _cls
int nxclass();                          // class
int stypopcmd();                        // stypop
