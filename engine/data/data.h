// engine/data/data.h: Dataset and data management: the data area, variables, labels and the data commands.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/data/data_state.h"

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int nxdesccmd();                        // _describe
int labelcmd();                         // _label
int nxmove();                           // _move
int repartcmd();                        // _repart
int nxassert();                         // assert
int charcmd();                          // char
int compress();                         // compress
int countcmd();                         // count
int clistcmd();                         // clist
int decode();                           // decode
int drop(int variant);                  // drop (0), keep (1)
int datatimer();                        // datatimer
int encode();                           // encode
int expand();                           // expand
int formatcmd();                        // format
int listcmd(int variant);               // flist (1), list (0)
int gen();                              // generate
int input();                            // input
int examine();                          // inspect
int memrptcmd();                        // memory
int nxorder();                          // order
int outsheet();                         // outsheet
int renam();                            // rename
int replace();                          // replace
int showpointers();                     // showpoint
int sort();                             // sort
int sortmapj();                         // sortmapj
