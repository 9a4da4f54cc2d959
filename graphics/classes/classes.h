// graphics/classes/classes.h: Class system: the object store seen from compiled code, class types
// and instances, the class command and the engine's calls at start-up, discard and level end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// ---- keys ----------------------------------------------------------------------------------------
// Every item of the class system is a node; its key is the node's address and nullkey means no object.
struct cls_node;
using cls_key = cls_node*;
inline constexpr cls_key nullkey = nullptr;

// Type codes of nodes (0 is the type of nullkey).
enum cls_type_code {
    cls_t_none = 0,
    cls_t_double = 1,
    cls_t_string = 2,
    cls_t_class = 3,
    cls_t_code = 4,
    cls_t_key = 5,
    cls_t_array = 6,
    cls_t_classtype = 7,
    cls_t_attribute = 8,
    cls_t_context = 9,
    cls_t_arraynode = 10,
    cls_t_encoding = 11,
    cls_t_tmpstring = 12,
    cls_t_blob = 13,
};

// The data of a node without following references, with its type code, data length and name
// (a buffer of 33 bytes, empty for an unnamed node) for each out argument given; null for nullkey.
void* cls_ptr(cls_key key, int* type, int* length = nullptr, char* name = nullptr);
// Reads a reference text "__key(hex)": 0 with the key, or 4009 when the key is not registered.
int ref_to_key(cls_key* out, const char* text);
// Registers a key so that its reference text is accepted back: 0 or 950.
int cls_check_out(cls_key key);
// "__key(%lx)" of a key into out (40 bytes or more); returns out.
char* key_to_ref(cls_key key, char* out);
// Reference counts; nullkey counts 0 and is left alone.
int cls_refct(cls_key key);
void cls_incref(cls_key key);
// Lowers the count and frees the object (and what it holds) when nothing holds it any more.
int cls_unlink(cls_key key);

// ---- typed access (references followed) ---------------------------------------------------------
int cls_type(cls_key key);
double cls_get_num(cls_key key);                       // missing when not a number
int cls_set_num(cls_key key, double value);            // 0, or 4005 when not a number
const char* cls_get_str(cls_key key);                  // null when not a string
int cls_set_str(cls_key key, const char* text);        // 0, or 4005 when not a string
const void* cls_get_blob(cls_key key);                 // null when not a blob
char* cls_classnm(cls_key key, char* buf33);           // class name of an instance or class type, else ""
int cls_isofclass(cls_key key, const char* classname); // 1 when of that class or inheriting from it
cls_key cls_instance_arr(cls_key key);
cls_key cls_dynamic_arr(cls_key key);

// ---- lookups by name ----------------------------------------------------------------------------
cls_key cls_keyofnm(const char* path);                 // from the top level
cls_key cls_keyofnm_lscope(const char* path);          // below the active object, then the top level
cls_key cls_keyofnm_findbelow(cls_key key, const char* path);
cls_key cls_keyofnm_inclass(cls_key object, const char* member);
// The text of a string member of an instance or class type; "" when absent or not a string.
const char* get_str(cls_key object, const char* member);

// ---- arrays ------------------------------------------------------------------------------------
int64_t cls_arr_nels(cls_key array);                   // highest index; -1 empty or not an array
cls_key cls_arr_key(cls_key array, int64_t i);         // element i (0-based); nullkey outside
int64_t cls_arrindexof(cls_key array, const char* text);
int cls_arr_push_str(cls_key array, const char* text); // 0, 4010, 4020 or a store code
int cls_arr_setstr(cls_key array, int64_t i, const char* text);
void cls_array_pop(cls_key array);                     // empties the last element

// ---- dynamic members and instances (codes reported) -------------------------------------------
int cls_declare_num(cls_key object, const char* name, double value);
int cls_declare_str(cls_key object, const char* name, const char* text);
int cls_declare_blob(cls_key object, const char* name, const void* bytes, size_t length);
// A blob member's bytes replaced: a longer blob keeps its size and takes them over its beginning,
// else a new blob of exactly these bytes takes the member's key; 4005 when it is no blob.
int cls_set_blob(cls_key member, const void* bytes, size_t length);
int cls_declare_array(cls_key object, const char* name);
int cls_declare_class(cls_key object, const char* name, const char* classname, cls_key* out);
int cls_declare_class_int(cls_key object, const char* name, const char* classname, cls_key* out);
int cls_nullout_attrib(cls_key object, const char* path);
int cls_new_instance(cls_key* out, const char* name, const char* classname, int replace);
int cls_get_instance(cls_key* out, const char* name, const char* classname, int replace);
int cls_create_noname(const char* classname, cls_key* out);
int cls_rename_top(const char* newname, const char* oldname);
// Removes a top-level (dotted) name and releases its object: 0, or 4012 (reported when asked).
int cls_unlink_name(const char* name, int report);
// Stores a key at an element of an array (nullkey empties it): 0 or a store code.
int cls_add_to_array(cls_key array, int64_t i, cls_key element);

// ---- class types and the active object ----------------------------------------------------------
// The class type of that name, made or loaded when needed; nullkey when it cannot be had.
// Returns 1 when a Break stopped its class file (hand it on), else 0.
int cls_findclasstype(cls_key* out, const char* name);
int cls_set_active(cls_key key);                       // 0, 4010 or 4013
void cls_clear_active();

// ---- member programs and references (run by the class language) -------------------------------
// A compiled member program: reads the active object and the tokenizer; a return code.
using cls_memberfn = int (*)();
// Runs a member program of an instance or class type: its code, or -1 when there is none.
int cls_run_memberpgm(const char* name, cls_key key);
// Evaluates a class reference text: a number, a text or an object key, with the type and length.
// Null out arguments are not wanted.
int cls_runcmd(const char* ref, double* num, const char** text, cls_key* key, int* type, int* length);
// Evaluates a reference with another object active; drops any posted return value.
int cls_pgm_newactive(const char* ref, cls_key key);
// The text of a macro reference (without its dot): never fails; "" on error, code in cls_rc.
const char* cls_xpand(const char* ref);
// The number and the text of a class reference in an expression: missing and "" on failure.
double cls_runcmd_as_double_fcn(const char* ref);
const char* cls_runcmd_as_str_fcn(const char* ref);
// An array initializer { ... } read from the tokenizer: 0 with the new array, or a code.
int cls_array_initializer(cls_key* out);

// ---- engine life cycle ---------------------------------------------------------------------------
int cls_init();                 // resets the context and empties the store (memory allocation)
void cls_freecontext();         // frees every object (memory reallocation)
void cls_discard();             // releases every object in order (discard, exit)
// Removes the objects made under temporary names since the counter value `from`.
void rmtmpclass(int from);

// ---- class-system command lines -------------------------------------------------------------
// Runs the current request line, which begins with ".", as a class-system command.
int cls_clscmd();

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int cls();                              // _cls
int nxclass();                          // class
int stypopcmd();                        // stypop

// ---- style files (PREFIX-NAME.style along the ado path) -----------------------------------------
// Populates OBJ.PREFIX with the sorted style names and OBJ_LABEL.PREFIX with their labels, once:
// 0 done or already there, 1 failure. stypopext takes another suffix (at most 32 characters).
int stypop(const char* obj, const char* prefix);
int stypopext(const char* obj, const char* prefix, const char* suffix);
void stypopclear(const char* obj);     // removes OBJ and OBJ_LABEL when they are instances
// Finds PREFIX-NAME+suffix: bits 1 exists, 2 updateable; the path (or "") in out (504 bytes).
int stypopstylefile(const char* prefix, const char* name, const char* suffix, char* out);
// The next directory (500 bytes) of a ";"-separated list, system words mapped and "~" expanded;
// the position behind it, or null at the end or at an entry over 499 characters.
const char* extrpath(char* dir, const char* list, const char* pos);

// ---- values for the file command ---------------------------------------------------------------
// Reads the next, possibly dotted, class-system name from the tokenizer and puts its value in
// text: a string as it is, any other value as data_to_str formats it (63 characters at most).
// 0; 4012 when the name does not resolve; another code after its message.
int cls_value_text(std::string& text);
// debug class: the store summary (top and summary flags, a type); a return code.
int cls_debug(int top, int summary, int type);

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem classes_subsystem;

// ---- the value a member program leaves (class exit) --------------------------------------------
cls_node* clsrtn_ckey();
double clsrtn_z();
const char* clsrtn_str();
void clsrtn_clear();
void clsrtn_post_z(double value);
void clsrtn_post_ckey(cls_node* key);
int clsrtn_post_s(const char* first, const char* end);
// class exit [value]: 0 or a code.
int cexitcmd();
int cexitcmd_u(const char* text);
int cexitcmd_cls(const char* ref);
// class pgmdir NAME: r(names), the member programs the class defines.
int clspgmdir();
