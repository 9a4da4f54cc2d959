// engine/parse/parse.h: Command-line parsing: the standard parser, varlists, names, numbers in text, syntax.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/parse/parse_state.h"

// ---- names ------------------------------------------------------------------------------------
// 0 when name is a valid name (at most 32 characters, a letter or underscore first, no
// punctuation); otherwise 198, after the message when report is set.
int chkname(const char* name, int report);

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int usparsecmd();                       // _parse
int confirm();                          // confirm
int dumpfv();                           // dumpfv
int fvdescribe();                       // fvdescribe
int markcmd();                          // mark
int markout();                          // markout
int markscmd();                         // marksample
int markin();                           // markin
int numlist();                          // numlist
int nxparse();                          // parse
int nxsyntax();                         // syntax
int testfv();                           // testfv
int nxtoken();                          // tokenize
int revar();                            // tsrevar
