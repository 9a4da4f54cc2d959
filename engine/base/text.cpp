// engine/base/text.cpp: small text helpers and the engine's allocator.
#include "engine/base/text.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

char* nxccpy(char* dest, const char* src, int n)
{
    if (n < 1) return dest;
    size_t k = 0;
    size_t lim = static_cast<size_t>(n - 1);
    while (k < lim && src[k]) {
        dest[k] = src[k];
        ++k;
    }
    dest[k] = '\0';
    return dest;
}

char* nxccpy2(char* dest, char* src, int pos)
{
    return nxccpy(dest, src, pos);
}

char* skipblnk(const char* text)
{
    while (*text == ' ') ++text;
    return const_cast<char*>(text);
}

static bool isws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char* skipws(const char* text)
{
    while (isws(*text)) ++text;
    return const_cast<char*>(text);
}

char* trimblnk(char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') --n;
    text[n] = '\0';
    return skipblnk(text);
}

char* trimws(char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && isws(text[n - 1])) --n;
    text[n] = '\0';
    return skipws(text);
}

void* safemalloc(size_t size) { return std::malloc(size ? size : 1); }

void* big_alloc(size_t size)
{
    constexpr size_t huge = size_t{1} << 21;
    if (size < 8 * huge) return std::malloc(size ? size : 1);
    size_t rounded = (size + huge - 1) & ~(huge - 1);
    void* p = std::aligned_alloc(huge, rounded);
    if (!p) return nullptr;
#ifdef MADV_HUGEPAGE
    ::madvise(p, rounded, MADV_HUGEPAGE);   // advice only: a refusal changes nothing
#endif
    return p;
}
