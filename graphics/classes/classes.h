// graphics/classes/classes.h: Class system: class definitions, instances, member programs and the class command.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// ---- objects from compiled code ---------------------------------------------------------------
// Every item of the class system is a node; its key is the node's address and nullkey means no object.
struct cls_node;
using cls_key = cls_node*;
inline constexpr cls_key nullkey = nullptr;

// Type codes as cls_ptr gives them.
enum cls_type_code { cls_t_none = 0, cls_t_double = 1, cls_t_string = 2, cls_t_class = 3, cls_t_array = 6 };

// The key of the object a dotted path names from the top level; nullkey when there is none.
cls_key cls_keyofnm(const char* name);
// The key held in a member of an instance; nullkey when the instance has no such member.
cls_key cls_keyofnm_inclass(cls_key object, const char* member);
// The top-level object of that name, made as a new instance of the class when absent. 0 or a code.
int cls_get_instance(cls_key* out, const char* name, const char* classname, int replace);
// Adds an empty array member to an instance: 0, 4010 (no object) or 4005 (not an instance), reported.
int cls_declare_array(cls_key object, const char* name);
// The highest used index of an array (-1 when empty or not an array).
int64_t cls_arr_nels(cls_key array);
// The key of element i (0-based); nullkey outside the array.
cls_key cls_arr_key(cls_key array, int64_t i);
// Empties the last element and lowers the highest index; nothing for an empty array.
void cls_array_pop(cls_key array);
// Appends a new string element: 0, or 4020 when the key is not an array (not reported).
int cls_arr_push_str(cls_key array, const char* text);
// Sets element i (0-based) to a string: 0, or 4020 when the key is not an array (not reported).
int cls_arr_setstr(cls_key array, int64_t i, const char* text);
// The data of a node (a string's text, zero-terminated) and its type code; null for nullkey.
const void* cls_ptr(cls_key key, int* type);
// The text of a string object, following references; null when it is not a string.
const char* cls_get_str(cls_key key);
// Replaces the text of a string object, following references: 0, or 4005 (not reported)
// when it is not a string.
int cls_set_str(cls_key key, const char* text);
// The text of a string member of an instance or class type; "" when there is no such member
// or it is not a string.
const char* get_str(cls_key object, const char* member);
// Adds a string member to an instance: 0, 4010 (no object) or 4005 (not an instance), reported.
int cls_declare_str(cls_key object, const char* name, const char* text);
// Reads a reference text "__key(hex)" of a registered key: 0, or 4009 with out nullkey.
int ref_to_key(cls_key* out, const char* text);
// Discards every object (at exit).
void cls_discard();

// ---- class-system command lines -------------------------------------------------------------
// Runs the current request line, which begins with ".", as a class-system command.
int cls_clscmd();

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int cls();                              // _cls
int nxclass();                          // class
int stypopcmd();                        // stypop

// ---- values for the file command ---------------------------------------------------------------
// Reads the next, possibly dotted, class-system name from the tokenizer and puts its value in
// text: a string as it is, any other value as data_to_str formats it (63 characters at most).
// 0; 4012 when the name does not resolve; another code after its message.
int cls_value_text(std::string& text);
