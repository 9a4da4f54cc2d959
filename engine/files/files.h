// engine/files/files.h: Data files and foreign formats: the file layer, dataset files, import and export.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/files/files_state.h"

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int datasignature();                    // _datasignature
int merge();                            // _merge
int command();                          // !, shell
int append();                           // append
int nxchdir();                          // chdir, cd
int nxdircmd();                         // dir, ls
int crcerase();                         // erase, rm
int fdadescribe();                      // fdadescribe
int fdasave();                          // fdasave
int fdause();                           // fdause
int nxfilecmd();                        // file
int filefilter();                       // filefilter
int xdump();                            // hexdump
int infile();                           // infile
int infix();                            // infix
int insheet();                          // insheet
int odbc_cmd();                         // odbc
int outfile();                          // outfile
int postfile();                         // postfile
int post();                             // post
int postclos();                         // postclose
int postutil();                         // postutil
int preserve();                         // preserve
int nxpwd();                            // pwd
int restore(int variant);               // restore (0)
int save();                             // save
int nx_unzipfile_cmd();                 // unzipfile
int use();                              // use
int xwinexec();                         // winexec
int xmlsave();                          // xmlsave
int xmluse();                           // xmluse
int xcommand();                         // xshell
int nx_zipfile_cmd();                   // zipfile
