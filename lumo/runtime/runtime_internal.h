// lumo/runtime/runtime_internal.h: helpers shared by the files of lumo/runtime only.
#pragma once
#include <cstddef>

#include "lumo/runtime/runtime.h"

// Releases x's elements (string buffers, pointer and structure references) and its storage
// block, leaving data null and size 0; name, level and count stay.
void mo_dropstorage(lumo_matrix* x);

// The engine allocator for element and working storage, failing on request of the tests
// (mo_fail_alloc_at). Null on failure, without a message.
void* mo_blockalloc(size_t size);
