// engine/base/hashcode.cpp: the one-at-a-time byte hash.
#include "engine/base/hashcode.h"

#include <bit>

namespace {

inline uint32_t mix(uint32_t h, unsigned char byte)
{
    h += byte;
    h += h << 10;
    return h ^ (h >> 6);
}

}  // namespace

uint32_t hashcode(uint32_t h, int order, const void* value, size_t len)
{
    const auto* p = static_cast<const unsigned char*>(value);
    const bool reverse = order != 2 && std::endian::native == std::endian::little;
    if (reverse)
        for (size_t i = len; i-- > 0;) h = mix(h, p[i]);
    else
        for (size_t i = 0; i < len; ++i) h = mix(h, p[i]);
    return h;
}

uint32_t hashcode_epilog(uint32_t h, uint32_t n)
{
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    if (n == 0) return h;
    // Scaled rather than reduced: the top bits, which mix best, pick the slot.
    if (h == 0xFFFFFFFFu) return n - 1;
    return static_cast<uint32_t>(double(h) * (double(n) / 4294967295.0));
}
