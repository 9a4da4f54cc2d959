// lumo/compiler/types.h: the compiler's type table. Every compile-time type is an index into
// it; equal types share an entry, except pointers from mtyp_add (each declaration its own).
#pragma once
#include <cstdint>

constexpr int mtyp_max = 500;          // entries
constexpr int mtyp_namesize = 4000;    // bytes of structure names

// Element types and organisations of compile-time types.
enum : uint8_t {
    et_transmorphic = 0, et_real = 1, et_string = 2, et_complex = 3, et_numeric = 4,
    et_pointer = 5, et_struct = 6, et_structdef = 255,
};
enum : uint8_t {
    org_matrix = 0, org_scalar = 1, org_vector = 2, org_rowvector = 3, org_colvector = 4,
    org_void = 5,
};

struct mtyp_entry {
    uint8_t eltype;
    uint8_t org;
    uint8_t fcn;      // 1: a function returning this type
    int32_t target;   // pointer: index of the pointed-to type; else -1
    int32_t name;     // structure: offset of its name in the names area; else -1
};

struct mtyp_table {
    int32_t n = 0;          // entries in use
    int32_t namesused = 0;  // bytes used in names
    mtyp_entry e[mtyp_max];
    char names[mtyp_namesize];
};

void mtyp_clear(mtyp_table& t);
int mtyp_add(int eltype, int org, int fcn);
int mtyp_addstruct(const char* name, int org, int fcn);
int mtyp_addany(int eltype, const char* name, int org, int fcn);
int mtyp_add_ptrtotidx(int org, int fcn, int target);
int mtyp_add_ptrtotm(int org, int fcn);
void mtyp_replto(int idx, int target);
int mtyp_dup(int idx);
int mtyp_refcn(int idx);
bool mtyp_isequal(int a, int b, bool strict);
int findoraddstring(const char* name);
[[noreturn]] void noroom();
