// graphics/classes/classes.h: Class system: class definitions, instances, member programs and the class command.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// ---- class-system command lines -------------------------------------------------------------
// Runs the current request line, which begins with ".", as a class-system command.
int cls_clscmd();

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int cls();                              // _cls
int nxclass();                          // class
int stypopcmd();                        // stypop

// ---- values for the file command ---------------------------------------------------------------
// Reads the next, possibly dotted, class-system name from the tokenizer and puts its value in
// text: a string as it is, any other value as data_to_str formats it (63 characters at most).
// 0; 4012 when the name does not resolve; another code after its message.
int cls_value_text(std::string& text);
