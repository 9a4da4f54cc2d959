// engine/base/text.h: small text helpers and the engine's allocator.
#pragma once
#include <cstdlib>
#include <memory>
#include <cstddef>

// Copies at most n-1 characters and always terminates dest.
char* nxccpy(char* dest, const char* src, int n);
// Copies the first pos-1 characters of src.
char* nxccpy2(char* dest, char* src, int pos);
// The text after leading blanks (skipblnk) or blanks, tabs and line ends (skipws).
char* skipblnk(const char* text);
char* skipws(const char* text);
// Cut trailing blanks (trimblnk) or white space (trimws) in place; return the text after the
// leading ones.
char* trimblnk(char* text);
char* trimws(char* text);

// 3 when the n bytes at text begin with the UTF-8 byte-order mark (EF BB BF), else 0: what a
// reader of a text file passes over at the file's start, as it marks the encoding and is no
// part of the first line.
size_t utf8_bom_length(const void* text, size_t n);

// The UTF-16 form the n bytes at the start of a text file are in: 1 little-endian, 2 big-endian,
// 0 neither. A file is UTF-16 when it begins with the UTF-16 byte-order mark (*mark set to 2,
// its length), or when, without one (*mark set to 0), as writers that set no mark leave it, its
// units say so whatever the alphabet: every unit a character of the first 256, line ends
// 0a 00 or 00 0a, or control bytes (NULs among them) in alternate places. Text of 8-bit bytes,
// which holds no such bytes, is never taken for UTF-16; the first block a reader read is given.
int utf16_start(const void* text, size_t n, size_t* mark);

// The engine's allocator: never null for size 0; null without a message on failure.
void* safemalloc(size_t size);
// A large block (the data area, big scratch buffers): aligned to 2 MiB and marked for huge
// pages, so filling it costs one page fault per 2 MiB instead of one per 4 KiB. Released
// with std::free; null when memory runs out.
void* big_alloc(size_t size);
// Scratch blocks of a command (sort keys, work arrays): big_alloc's blocks, but a large one given
// back is held for the next request of a similar size, so that sorting again does not fault in
// and clear fresh pages. At most scratch_hold_limit bytes are held; scratch_trim releases them.
void* scratch_alloc(size_t size);
void scratch_free(void* p);
// A held block that fits size (as scratch_alloc would hand it out again), or null when none is
// held: for a caller that uses scratch only where its pages are already there.
void* scratch_alloc_held(size_t size);
// The smallest block big_alloc places on huge pages and scratch_alloc holds for reuse (below
// it both are plain malloc): a caller that wants its work arrays reused asks at least this.
constexpr size_t scratch_held_min = size_t{4} << 20;
void scratch_trim();
constexpr size_t scratch_hold_limit = size_t{1} << 30;
struct big_free {
    void operator()(void* p) const { scratch_free(p); }
};
// An uninitialised scratch array of n trivially constructible T; null when memory runs out.
template <class T>
using big_array = std::unique_ptr<T[], big_free>;
template <class T>
big_array<T> big_array_of(size_t n)
{
    return big_array<T>(static_cast<T*>(scratch_alloc(n * sizeof(T))));
}
template <class T>
big_array<T> held_array_of(size_t n)
{
    return big_array<T>(static_cast<T*>(scratch_alloc_held(n * sizeof(T))));
}
