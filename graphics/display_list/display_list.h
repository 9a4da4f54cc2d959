// graphics/display_list/display_list.h: Graph display list, renderers and translators.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int natscalecmd();                      // _natscale
int tsnatscalecmd();                    // _tsnatscale
int gdi();                              // gdi
int graphics_cmd();                     // gprefs
int sersetcmd();                        // serset
int translate_cmd();                    // translate
int translator_cmd();                   // translator
int transmap_cmd();                     // transmap
