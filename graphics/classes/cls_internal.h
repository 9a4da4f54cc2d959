// graphics/classes/cls_internal.h: the class system's own layer (this folder only): node layout,
// records, the store, arrays, name lookup, values, class types and declarations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "graphics/classes/classes.h"

// ---- nodes ------------------------------------------------------------------------------------------
struct cls_link {
    cls_link* prev;
    cls_link* next;
};
// A node: links, packed word, count, then a 32-byte name when named, then the data area.
struct cls_node : cls_link {
    uint32_t packed;   // bits 0-24 length, 25-28 type, 29 checked out, 30 top-level, 31 named
    int32_t refct;
};
constexpr uint32_t cls_lenmask = (1u << 25) - 1;
constexpr uint32_t cls_bit_checked = 1u << 29;
constexpr uint32_t cls_bit_top = 1u << 30;
constexpr uint32_t cls_bit_named = 1u << 31;
constexpr int cls_nslots = 7919;
constexpr int cls_namelen = 32;

inline int node_type(const cls_node* n) { return n ? static_cast<int>((n->packed >> 25) & 15u) : 0; }
inline int node_len(const cls_node* n) { return n ? static_cast<int>(n->packed & cls_lenmask) : 0; }
inline bool node_named(const cls_node* n) { return n && (n->packed & cls_bit_named); }
inline char* node_namefield(cls_node* n) { return reinterpret_cast<char*>(n + 1); }
inline void* node_data(cls_node* n)
{
    return n ? reinterpret_cast<char*>(n + 1) + (node_named(n) ? cls_namelen : 0) : nullptr;
}
inline void set_node_type(cls_node* n, int t) { n->packed = (n->packed & ~(15u << 25)) | (static_cast<uint32_t>(t) << 25); }
// The node's name into a 33-byte buffer ("" when unnamed); returns buf.
char* node_name(cls_node* n, char* buf33);
// Whether a node's name is exactly `name` (compared on 32 characters).
bool node_name_is(cls_node* n, const char* name);
// A reference node's target.
inline cls_key ref_target(cls_node* n) { cls_key k; std::memcpy(&k, node_data(n), sizeof k); return k; }
inline void set_ref_target(cls_node* n, cls_key k) { std::memcpy(node_data(n), &k, sizeof k); }
// Counts inside the folder: the public cls_incref and cls_decref without a call.
inline void node_incref(cls_key k)
{
    if (k) ++k->refct;
}
inline int node_decref(cls_key k) { return k ? --k->refct : 0; }

// ---- records ---------------------------------------------------------------------------------------
struct instance_record {
    int32_t ninst;       // used elements of the instance-member array
    int32_t ndyn;        // used elements of the dynamic-member array
    cls_key inst;        // instance-specific member values
    cls_key dyn;         // dynamic member references
    cls_key classtype;
};
struct classtype_record {
    int32_t nsupers;
    int32_t ncw;         // class-wide members
    cls_key supers;
    cls_key classwide;
    cls_key prototype;
};
struct array_header {
    int32_t kpn;         // keys per index node
    int32_t capacity;    // element slots the tree addresses
    int32_t maxdex;      // highest index, -1 when empty
    int32_t pad_;
    cls_key root;
};
inline instance_record* as_instance(cls_key k) { return node_type(k) == cls_t_class ? static_cast<instance_record*>(node_data(k)) : nullptr; }
inline classtype_record* as_classtype(cls_key k) { return node_type(k) == cls_t_classtype ? static_cast<classtype_record*>(node_data(k)) : nullptr; }
inline array_header* as_array(cls_key k) { return node_type(k) == cls_t_array ? static_cast<array_header*>(node_data(k)) : nullptr; }

// ---- store -------------------------------------------------------------------------------------------
// Makes a node; for a reference (type 5) `data` is the target key itself. 0 or 950, 4052.
int cls_store(int type, const char* name, size_t length, const void* data, cls_key* out);
// As cls_ptr, following references; the key becomes the first node that is not a reference.
void* cls_ptr_drill(cls_key* key, int* type, int* length, char* name);
int qad_hash(const char* name);
void* cls_find_type_at_top(const char* name, int* type, int* length, cls_key* key);
int cls_decref(cls_key key);
void cls_setref(cls_key key, int count);
bool cls_valid_key(cls_key key);    // registered (checked out and not freed)
void cls_dynrem(cls_key key);
int cls_rekey(cls_key source, cls_key target);
int cls_dyninit();
void cls_zapcontext();
// One sweep of the discard: releases each chain head (not a class type) counted at most threshold.
bool cls_discard_sweep(int threshold);
// Text forms: "%lx" and "K%lx" into a shared buffer; "__key(%lx)[%d]" into out.
const char* key_to_str(cls_key key);
const char* key_to_Kstr(cls_key key);
char* key_to_ref_array(cls_key key, int index1, char* out);
// Follows references from key (recording holders); the key reached.
cls_key cls_follow(cls_key key);

// ---- arrays -------------------------------------------------------------------------------------------
int cls_newarray(cls_key* out, const char* name, int kpn);
cls_key* cls_array_valuekey(cls_key array, int64_t i);
cls_key* cls_array_valuekey_fromptr(array_header* a, int64_t i);
int cls_add_to_array(cls_key array, int64_t i, cls_key element);
int cls_add_to_array_fromptr(array_header* a, int64_t i, cls_key element);
int cls_array_push(cls_key array, cls_key element);
int cls_array_delete_el(cls_key array, int64_t i);
int cls_unlink_els(cls_key array);
int cls_rem_array(cls_key array);
int cls_copy_array_askeys_fromptr(cls_key* out, const array_header* src, int deref);
cls_key* cls_find_name_in_array(const char* name, cls_key array, int64_t count, int64_t* index);
cls_key* cls_find_name_in_array_fromptr(const char* name, cls_key array, const array_header* a, int64_t count, int64_t* index);

// ---- name lookup ----------------------------------------------------------------------------------
// Each resolver gives the data of the object reached (null for nothing), its key and type; rest
// points at the part of the path not consumed ("" when all was).
int array_index(int64_t* out, const char** pos, int type);
void* find_below(const char* path, int* type, int* length, cls_key* key, void* data, const char** rest);
void* cls_find_w_lastname(const char* path, int* type, int* length, cls_key* key, const char** rest);
void* cls_find_global(const char* path, int* type, cls_key* key);
void* cls_find(const char* path, int* type, cls_key* key);
void* cls_findref(const char* path, cls_key* holder, int64_t* index, cls_key* key, int* type, cls_key* ctype, int global);
void* cls_findref_unlink(const char* path, cls_key* holder, int64_t* index, cls_key* key, int* type, cls_key* ctype);
bool cls_prse_global(const char** path);
cls_key cls_parsename(int* type);

// ---- values and lifetime ------------------------------------------------------------------------
int cls_newnumber(cls_key* out, const char* name, double value);
int cls_newstring(cls_key* out, const char* name, const char* text);
int cls_newblob(cls_key* out, const char* name, const void* bytes, size_t length);
int cls_newvalue(cls_key* out, cls_key source, int keepnames);
int cls_clonevalueref(cls_key* out, cls_key source, int keepnames);
int cls_copyclone_instance(cls_key* out, cls_key source, int clone);
int cls_copyclone_array(cls_key* out, cls_key source, int clone, int keepnames);
int make_named_keyref(cls_key* out, cls_key value, const char* name);
int cls_add_dynamic_attrib(cls_key instance, cls_key value, const char* name, int setname);
int cls_unlink0(cls_key key);
int cls_rem(cls_key key);
int cls_rem_class(cls_key key);
int cls_unlink_attribs(cls_key key);
int cls_unlink_name(const char* name, int report);
void cls_setcontext();
void cls_value(double* num, const void** ptr, const void* data, int type);
const char* cls_array_str(cls_key array, int64_t i);
const char* cls_array_str_fromptr(const array_header* a, int64_t i);
int64_t cls_find_str_in_array(cls_key array, const char* text);

// Raises the store depth for the life of the guard, so that named nodes are not top-level.
struct depth_guard {
    int saved;
    explicit depth_guard(int delta);
    ~depth_guard();
    depth_guard(const depth_guard&) = delete;
    depth_guard& operator=(const depth_guard&) = delete;
};

// ---- class types ---------------------------------------------------------------------------------
int cls_newclasstype(cls_key* out, const char* name);
int cls_autoload(const char* name);
int cls_addsuper(cls_key ctype, cls_key super);
int add_supers(const char* text, cls_key ctype, int checkonly);
int cls_addattrib(cls_key* member, cls_key ctype, cls_key value, const char* name, int classwide);
int add_classtype_attrib(cls_key ctype, cls_key member, const char* name, int classwide);
bool cls_type_is_of_type(cls_key ctype, cls_key other);
cls_key cls_clstype(cls_key key);
cls_key* cls_find_name_in_classtype(const char* name, cls_key ctype);
cls_key* cls_find_name_in_class(const char* name, cls_key instance);
void cls_set_active_type(cls_key ctype);
int cls_rem_classtype(cls_key ctype);

// ---- declarations and rvalues --------------------------------------------------------------------
int cls_parsetype(int* type, const char* word, int report);
char* cls_map9_type(char* buf, int type);
const char* cls_typename(int type);
int parse_new_or_decl(const char* first, cls_key* value, char* name33);
int cls_prse_dynamic_declare(cls_key instance, cls_key* value);
int parse_create_rvalue(cls_key* out, int* dtype, cls_key ctype, int decl);
int parse_eval_exp(double* num, std::string* text, bool* has_text, cls_key* key, int* numeric);
int parse_dbl_str(int* dtype);
int make_default(cls_key* out, int type, cls_key ctype);
int make_object(cls_key* out, int* dtype, const char* text, size_t len, int numeric, double num);
int chk_type(int dtype, cls_key value);
const char* fndclose(const char* open);

// ---- built-in classes ------------------------------------------------------------------------------
int cls_createinternalclass(const char* name);
int cls_mk_dummy_pgm(const char* name);
int cls_mk_dummy_pgm_class(const char* name);

// ---- member programs (the class language) -----------------------------------------------------
struct program_record;
int cls_run_memberpgm_safe(const char* name, cls_key key);
// The compiled member program of a class, or null.
cls_memberfn cls_intpgmfind(const char* name, const char* classname);
// Searches the class type (unless skip) then its supers depth first; sets sys_pgmclass when found.
bool cls_searchpgm(program_record** rec, cls_memberfn* fn, const char* name, cls_key ctype, bool skip);
// Creators: 0 none, else one of these.
enum cls_creator { cr_none = 0, cr_clone1 = 1, cr_clone = 2, cr_copy = 3, cr_ref = 4, cr_new = 5 };
int make_create(const char* word);
// The object a creator makes from obj (references followed): 0, 4316 or a store code.
int create_object(cls_key* out, int creator, cls_key obj);
// A super qualifier at the front of name: 0 none, 1 "Super.", 2 "Super(class)."; or 4013 reported.
// rest is the member program name behind it; classname33 the class to start at ("" for none).
int parse_super(const char* name, const char** rest, char* classname33);
// Compiled member programs of the grid and style classes.
cls_memberfn cls_grid(const char* name);
cls_memberfn cls_style(const char* name);

// ---- listings -------------------------------------------------------------------------------------
// The short value text of a node's data for a field of width characters (width - 1 at most).
char* data_to_str(char* buf, int width, int type, const void* data);
int cls_inspect(const char* name);          // clears r(), then the facts about one object
int cls_inspect_wrk(const char* name);
int cls_inspect_class(const char* name);    // the layout listing of an instance or class type
int cls_inspect_cmd();                      // class inspect ...
int cls_toplist();                          // class toplevel

// ---- style files ----------------------------------------------------------------------------------
// The "sequence" order (INT_MAX when none) and "label" of a style file: 0, or 1 when unreadable.
int orderof(const char* path, int* order, std::string* label);

// ---- temporary strings -------------------------------------------------------------------------
int cls_push_str(const char* text, cls_key* out);
void cls_pop_str(char* dest, cls_key key);
void cls_restore_str(char* dest, cls_key key);
int cls_push_buffer(const void* block, cls_key* out, size_t length);
size_t cls_pop_buffer(void* block, cls_key key);

// ---- statements -----------------------------------------------------------------------------------
int parse_command();
int cls_modify();
int cmd_new_value(const char* first);
void check_log(const char* text);
int add_to_log(const char* text);
