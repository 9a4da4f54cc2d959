// engine/interp/commands.h: the other built-in command handlers of the interpreter.
#pragma once

// Built-in command handlers: called by the dispatcher with the tokenizer after the
// command word; each reads the rest of the line itself and returns a return code.
// The comment names the words it serves.
int cbeep();                            // beep
int typecmd();                          // cat, type
int creturn();                          // creturn
int debug();                            // debug
int dbcmd(const char* word);            // do_dlg, labeldefine_dlg, log_dlg, notes_dlg, odbcload_dlg, save_dlg, search_dlg, use_dlg
int haver_cmd();                        // haver
int inviewer();                         // inviewer
int more();                             // more
int prefcmd();                          // pref
int nx_push();                          // push
int query();                            // query
int set();                              // set
int apple_touch();                      // touch
int unabcmd();                          // unabcmd
int vercmd();                           // version
int verscmd();                          // which
int window_cmd();                       // window
// Workers of window manage: each reads its own words from the tokenizer; 0 or a return code.
int subwin_rename_graph();
int subwin_save_prefs();
int subwin_load_prefs();
int subwin_forward_viewer();
int subwin_close_viewer();
int subwin_forward_graph();
int subwin_close_graph();
// window manage read word by word, calling the workers above (front ends without window records).
int subwin_words();

