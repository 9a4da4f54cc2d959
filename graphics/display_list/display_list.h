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

// The serset extended macro function: reads its query from the tokenizer into dest.
int macserfcn(char* dest);
// Display width of a graph text in the graph font's units.
double pfont_len(const char* text);
