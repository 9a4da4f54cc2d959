// engine/files/clipcopy.cpp: the clipboard's text read like a file by the paste reader
// (clippaste_inst, bypass_insheet); every front end hands its text over through fe_clipboard_text.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/frontend.h"
#include "engine/files/files.h"

namespace {
std::string copy;   // the clipboard's text while a paste reads it
long cs = 0;        // the read position
}  // namespace

bool clipopen()
{
    cs = 0;
    copy.clear();
    unsigned long n = 0;
    const char* t = fe_clipboard_text(&n);
    if (!t || n == 0) return false;
    copy.assign(t, n);
    if (copy.back() == '\0') copy.pop_back();
    return !copy.empty();
}

long clipread(char* dest, long n)
{
    if (n <= 0) return 0;
    dest[0] = '\0';
    long left = static_cast<long>(copy.size()) - cs;
    long k = std::min(n, left > 0 ? left : 0);
    if (k > 0) std::memcpy(dest, copy.data() + cs, static_cast<size_t>(k));
    cs += k;
    return k;
}

long clipseek(long pos, int mode)
{
    long size = static_cast<long>(copy.size());
    long to = mode == 0 ? pos : mode == 1 ? cs + pos : mode == 2 ? size : cs;
    if (to >= 0 && to <= size) cs = to;
    return cs;
}

int clipclose()
{
    std::string().swap(copy);
    cs = 0;
    return 0;
}
