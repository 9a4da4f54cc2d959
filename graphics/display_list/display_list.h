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

// ---- sersets through a file handle -----------------------------------------------------------
struct nxfile_handle;
// Writes the current serset to the handle through nxfile_bufwrite: 0 written, 1 none in use
// (nothing written), another code after its message.
int serset_nxwrite(nxfile_handle* fh);
// Reads a serset from the handle through nxfile_byteread and nxfile_pos and makes it the
// current one: 0, or a return code after its message (610 for a newer format).
int serset_nxread(nxfile_handle* fh, int flag);
