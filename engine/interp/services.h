// engine/interp/services.h: the services the engine calls above it, each a row of functions that
// one subsystem of the installed list hands over in its record (subsystem.h). The engine names
// none of those folders: it calls through the row the list installed.
#pragma once
#include <cstdint>
#include <string>

struct cls_node;   // an object of the class system
struct ginfo;      // a graph window
struct nxfile_handle;
struct http_stream;

// Lumo's share: the engine calls these when it lists, sums or drops Lumo objects.
struct lumo_services {
    void (*dbug)();                        // the Lumo section of the debug command
    uint64_t (*extra)();                   // bytes of Lumo's functions and matrices
    bool (*adoprivate)(const void* fcn);   // a type-44 block is private to the program it is named after
    void (*freefcn_forado)(void* fcn);     // frees such a function with its block
    void (*init)();                        // start-up: registry, reserved words, caches, stack, handles
    void (*shutdown)();                    // frees every Lumo object (engine exit)
    int (*has_any_memory)();               // 1 while Lumo holds objects; else empties its caches
    int (*xeq_depth)();                    // lumo commands running, one inside the other
    void (*discard)();                     // frees autoloaded functions nothing else holds (discard)
    int (*preptoclear)();                  // 1 when Lumo may be cleared (no call, no matrix, no function left)
    void (*clear)();                       // frees every Lumo object not private to an ado program
    // A type-44 block private to the ado program it is named after: its function's name and
    // bytes (as lumo memory counts them). False for any other block.
    bool (*adofunction)(const void* fcn, const char** name, uint64_t* bytes);
};

// The class system's share.
struct class_services {
    const char* (*expand)(const char* ref);       // the text a `.ref` macro reference stands for
    void (*release)();                            // drops the value a member program left (class exit)
    double (*number)(const char* ref);            // a class reference in an expression: its number
    const char* (*text)(const char* ref);         // ... its text
    int (*value_text)(std::string& text);         // the value `file write` writes for a class reference
    // Charges seconds (and a call when count is set) to the profile of program pgm of class cls.
    int (*profile_add)(const char* cls, const char* pgm, int count, double seconds);
    // The lists of strings a dialog reads: object of class cls made when absent; member of
    // object as an empty list (*list); an element added at the end; element i replaced.
    void (*instance)(const char* object, const char* cls);
    int (*list_reset)(const char* object, const char* member, cls_node** list);
    int (*list_push)(cls_node* list, const char* text);
    int (*list_set)(cls_node* list, int64_t i, const char* text);
    int (*debug)(int top, int summary, int type);   // debug class: top and summary flags, a type
};

// The graphs' share: graph windows, sersets.
struct graph_services {
    void (*zap_windows)();                                 // at launch: the base instance named "Graph"
    ginfo* (*top)();                                       // the frontmost graph window's
    ginfo* (*named)(const char* name);                     // exact, case-sensitive; null when none
    void (*focus)(ginfo* g);
    void (*rename)(const char* from, const char* to);
    void (*close)(const char* name);
    double (*serset_value)(double a1, double a2);          // the serset expression operators
    void (*serset_text)(char* out, double a1, double a2);
    int (*serset_write)(nxfile_handle* fh);                // file sersetwrite: 0 or 1 both succeed
    int (*serset_read)(nxfile_handle* fh, int flag);       // file sersetread
    int (*jitter_seed)();                                  // c(jitterseed): a fresh seed of the jitter
};

// The net's share: the pages a viewer shows, the search of the net's index and the HTTP client.
struct net_services {
    int (*net_page)(const char* text, int flag);
    int (*view_page)(const char* text);
    int (*ado_page)(const char* text, int uninstall, int fresh);
    int (*net_help)(const char* text);
    int (*update_page)(const char* text);
    // The keywords up to the stop character at server (null: the maker's) with the kind letters;
    // any keyword sufficing with orflag. 0, the Break flag, 111 (no match under errnone) or a code.
    int (*search)(int banner, const char* keywords, char stop, const char* server, const char* kind, int orflag,
                  int errnone);
    // A download: the stream made ready; http://host:port/path fetched into st->fd (0 or a
    // failure code); that code as a return code with its message (none when quiet); the copy
    // checked against the checksum file beside its URL (0, 692, 616 or 639).
    int (*web_open)(http_stream* st);
    int (*web_get)(http_stream* st, int loud);
    int (*web_code)(int status, const char* name, int quiet);
    int (*checksum)(const char* url, const char* copy, int loud);
};

// The rows the installed list handed over; a program's list always supplies each.
const lumo_services& lumo_link();
const class_services& class_link();
const graph_services& graph_link();
const net_services& net_link();
// `matrix dissimilarity`, which the multivariate statistics hand over.
int matrix_dissimilarity();
