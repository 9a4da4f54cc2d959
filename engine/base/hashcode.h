// engine/base/hashcode.h: the one-at-a-time byte hash shared by the exact enumeration and Lumo.
#pragma once
#include <cstddef>
#include <cstdint>

// Mixes the len bytes at value into the running hash h: per byte, add it, multiply by 1025,
// exclusive-or with the result shifted right by 6. order 2 takes the bytes in memory order;
// any other value takes them most significant first (the same hash on every byte order).
uint32_t hashcode(uint32_t h, int order, const void* value, size_t len);
// Final mixing (multiply by 9, exclusive-or with itself shifted right by 11, multiply by
// 32769); with n > 0 the result is scaled to an index 0..n-1 (h times n / (2^32 - 1),
// truncated; all bits set gives n - 1).
uint32_t hashcode_epilog(uint32_t h, uint32_t n);
