// graphics/classes/classes_state.cpp: definitions of the class system's globals.
#include "graphics/classes/classes_state.h"

#include "graphics/classes/cls_internal.h"

char nexum_grscheme[33] = "s2color";
char nexum_curscm[33] = "";

cls_link* hslots[7919] = {};
uint64_t hslots_used[124] = {};
uint64_t hslots_filter[7919] = {};
cls_link qadnode0 = {nullptr, nullptr};
cls_link* qadnodef = &qadnode0;
int cls_depth = 0;
unsigned char hastmp_class = 0;
uint64_t cls_type_changes = 0;
cls_key reference_key = nullkey;
int64_t reference_dex = -1;

cls_key active_class_key = nullkey;
cls_key active_clstype_key = nullkey;
cls_key lref_arr_target_key = nullkey;
cls_key oncopy_src_key = nullkey;
int stlog_level = 0;

cls_key target_clstype_key = nullkey;
unsigned char macro_expanding = 0;
unsigned char allow_rekey = 1;
int cls_rc = 0;
char orig_classname[33] = "";
std::string return_buffer;
std::unordered_map<cls_node*, int> refn_added;
std::unordered_map<const void*, cls_name_index> cls_name_indexes;
clsrtn_record nexum_clsrtn = {0, 0.0, nullptr, nullptr};
