// engine/interp/memory.h: the memory manager: start-up allocation, the data area and its settings.
#pragma once
#include <cstddef>
#include <cstdint>

// Start-up allocation: the store, the fixed per-variable tables and the data area of
// totalmemory bytes, retried once at the default amounts (with the start-up error lines).
int news_alloc();
int news_alloc_u();
// The fixed blocks: 0, or 1 with nothing left allocated. alloc_fixed_u frees earlier ones first.
int alloc_fixed();
int alloc_fixed_u();
void qfree_fixed();
// A fixed block (one byte when size is 0) recorded in the tracking table `mtr`; null on failure.
void* allocfixed(size_t size, const char* name);
void set_cur_fixed();
void report_allocfixed();   // the tracking table, for the debug command
// The data area: 0, or 3 (too small), 4 (too many records), 5 (refused), 6 (matsize), 9.
int alloc_data_area(uint64_t bytes);
void free_data_area();
// Checks that matsize n fits by allocating its reservation once; 0, or 1 with nothing changed.
int setmatsize(int n);
// Resizes the data area keeping the named objects; the dataset is gone afterwards.
// 0, 3 (below 102400 bytes), 5 (refused; the old size is back), 7 (no temporary file),
// 8 (the temporary file could not be written).
int news_realloc(uint64_t bytes);
int save_memory(char* name);          // name: fnlen bytes
void restore_memory(const char* name);
void get_dflt_mem_pref();
void get_user_mem_pref();             // the defaults, then the mem_bk_w preferences
void trouble_at_startup_msg();
char* adv0mod16(char* p);   // rounded up to a multiple of 16
char* dec0mod16(char* p);   // rounded down to a multiple of 16
// Memory and dataset-size settings (set memory, matsize, maxobs, old_maxvar).
int set_memory();
int setmat();
int set_oldmaxvarobs(const char* word);
int nexum_is_free();        // 0 when the data area may be resized, else 4 after its message
int lumo_is_free();
int resetmemory(uint64_t bytes);
int setsiz(int vars, int obs, int width);
// Bytes held by the named-object store: allocated capacity and payload sizes.
void dmmemory(uint64_t* capacity_total, uint64_t* size_total);
