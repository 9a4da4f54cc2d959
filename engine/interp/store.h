// engine/interp/store.h: the named-object store.
#pragma once
#include <cstddef>
#include <cstdint>

// A block is addressed by its payload address; the header sits just before it. The header
// image (104 bytes) is also the record header of the store file.
struct dm_block {
    dm_block* hash_prev;   // previous block in its hash chain, null at the head
    dm_block* hash_next;
    dm_block* type_prev;   // previous block in its type list, null at the head
    dm_block* type_next;
    uint64_t capacity;     // bytes allocated for the payload
    uint64_t size;         // bytes of the payload in use
    int32_t hash_slot;     // dmhash(name), 0-1008
    int32_t length;        // caller-defined (macros: text length plus one)
    int32_t tag;           // caller-defined kind code, -1 unless set
    int32_t type;          // 0-4494
    char name[33];         // at most 32 characters
    uint8_t hits;          // counted look-ups since it last moved to the front of its chain
    uint8_t pad_[2];
    uint32_t hfull;        // full 32-bit hash of name (padding in the store file)
};
constexpr int dm_nchains = 1009;
// Counted look-ups a block takes before the next one moves it to the head of its chain.
constexpr uint8_t dm_hits_before_move = 10;
constexpr int dm_ntypes = 4495;    // type numbers 0-4494
constexpr int dm_endtype = 4496;   // marks the end of a store file

void dminit();
int dmhash(const char* name);
// Makes a block with an uninitialised payload of size bytes at the heads of its chain and
// type list; does not look for an existing (name, type). Null after memerr's message.
void* dmadd(const char* name, int type, int length, size_t size);
void* dmadd2(const char* name, int type, int length, int tag, size_t size);
void* dmsave(const char* name, int type, int length, const void* src, size_t size);
void* dmsave2(const char* name, int type, int length, int tag, const void* src, size_t size);
// Gives (name, type) a payload of size bytes, keeping the old block and its contents when
// its capacity is close enough; else replaces it. Null after memerr's message.
void* dmreadd(const char* name, int type, int length, int tag, size_t size);
// dmreadd where found is what dmfind0(name, type) gives now (a caller that looked already).
void* dmreadd_at(const char* name, int type, int length, int tag, size_t size, void* found);
// What dmrm of the block so named and then dmadd2 give (a fresh block at the heads of its lists),
// reusing the block when its capacity is exactly size. Null after memerr.
void* dmrenew(const char* name, int type, int length, int tag, size_t size);
// Finds (name, type); stores the block's length through length when not null. Counts the hit.
void* dmfind(const char* name, int type, int* length);
void* dmfind0(const char* name, int type);
// A look-up kept to be repeated (a loop's lines look up the same names every pass): it holds
// while no block has been added, removed, renamed or retyped since (dm_generation).
struct dm_kept {
    void* block = nullptr;
    int type = -1;
    uint64_t gen = 0;
};
// dmfind0 and dmfind for the name and type kept is for, answering as they do.
void* dmfind0_kept(const char* name, int type, dm_kept* kept);
void* dmfind_kept(const char* name, int type, int* length, dm_kept* kept);
// dmrenew where found is what dmfind0(name, type) gives now.
void* dmrenew_at(const char* name, int type, int length, int tag, size_t size, void* found);
// dmrenew_at and dmreadd_at of what dmfind0_kept(name, type, kept) finds, in one call.
void* dmrenew_kept(const char* name, int type, int length, int tag, size_t size, dm_kept* kept);
void* dmreadd_kept(const char* name, int type, int length, int tag, size_t size, dm_kept* kept);
void* dmfindany(const char* name);
void* dmnamenext(void* block, int type);
void* dmuse(const char* name, int type, int* length, void* dest, long n);
// Iteration: type -1 walks all types in ascending order (out = type), a type >= 0 only that
// type (out = length). Fetch the successor before removing the block returned.
void* dmnext(void* block, char* namebuf, int type, int* out);
void* dmnext_u(int type, char* namebuf, int* out);
void dmrename(void* block, const char* newname);
void dmretype(void* block, int newtype);
void dmretypeall(int from, int to);
void dmrm(void* block);
void dmzap(int type);
void* dmcp(const char* name, int type, const char* srcname, int srctype, int dropflag);
void dmmemory(uint64_t* capacity_total, uint64_t* size_total);
void dmshutdown();
// The store file: 0, or 1 when a write failed (dmwrite); 0, 1 (unreadable) or 2 (some
// block could not be made) (dmread).
int dmwrite(int fd);
int dmread(int fd);
// Creates a new store file in a per-process folder of mode 0700 under NEXUMTMP, TMPDIR or
// /tmp, opened O_EXCL with mode 0600; its path goes to namebuf. Returns the descriptor or -1.
int dmcreatefile(char* namebuf, size_t cap);
int memerr(const char* name, int type);
int dmdebug();
void dmdebugqueue();
void dmdebugtype();
int dmdebuglist();
int dmdebugpos(void* block);
// The block record in front of a payload (inline: the Lumo run-time asks it of every value).
inline dm_block* dm_header(void* payload)
{
    return reinterpret_cast<dm_block*>(static_cast<char*>(payload) - sizeof(dm_block));
}
// The matrix layer's answer for the map: true when the block is a matrix; rows and columns out.
bool matdebug(void* block, int* rows, int* cols);
void* dm_payload(dm_block* b);
