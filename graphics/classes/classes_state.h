// graphics/classes/classes_state.h: all global state of the class system.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "graphics/classes/classes.h"

struct cls_link;

extern char nexum_grscheme[33];     // set scheme: the graph scheme in force
extern char nexum_curscm[33];       // set curscm: the scheme loaded now, "" none

// The store.
extern cls_link* hslots[7919];      // heads of the top-level hash chains
extern uint64_t hslots_used[124];   // bit per chain: not empty (the discard visits only these)
extern uint64_t hslots_filter[7919];// per chain: a bit for each name on it (a clear bit: not there)
extern cls_link qadnode0;           // head of the list of all other nodes
extern cls_link* qadnodef;          // its last node (&qadnode0 when empty)
extern int cls_depth;               // nesting of object creation; 0 at rest: named nodes are top-level
extern unsigned char hastmp_class;  // a top-level name beginning "__" was stored
extern uint64_t cls_type_changes;   // bumped when a class type is made or removed
extern cls_key reference_key;       // holder of the last resolved object: reference node or array
extern int64_t reference_dex;       // -1 for a reference holder, else the 0-based element index

// Resolution and the context.
extern cls_key active_class_key;    // the active object, nullkey outside member programs
extern cls_key active_clstype_key;  // its class type
extern cls_key lref_arr_target_key; // the array whose empty element a path named last
extern cls_key oncopy_src_key;      // the source while an "oncopy" program runs
extern int stlog_level;             // logging level of class statements

// The class language.
extern cls_key target_clstype_key;  // cleared while a member program runs
extern unsigned char macro_expanding; // a macro or expression reference is evaluated
extern unsigned char allow_rekey;   // an assignment may move its new value into the target's key
extern int cls_rc;                  // code of the last macro reference
extern char orig_classname[33];     // class at the start of a member program, for the profiler
extern std::string return_buffer;   // text results of the built-in member programs
extern std::unordered_map<cls_node*, int> refn_added;   // what ref_n added to each object's count

// Name indexes of long arrays of named members (arrays.cpp), by array header: the first slot
// of each name among slots 0 .. covered-1. Made by the first name lookup in a long array,
// grown as slots are appended, dropped when a slot below `covered` changes or the array goes.
struct cls_name_index {
    std::unordered_map<std::string, int64_t> first;
    int64_t covered = 0;
};
extern std::unordered_map<const void*, cls_name_index> cls_name_indexes;

// The pending return value of a class member program (`class exit`).
struct clsrtn_record {
    int rtn_kind;        // 0 none, 1 number, 2 string, 3 class object
    double rtn_number;
    char* rtn_text;      // the "cret" block of the named-object store
    cls_node* rtn_key;   // holds one count of the object
};
extern clsrtn_record nexum_clsrtn;
