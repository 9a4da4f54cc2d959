// gui/cmdbuf.cpp: the Command window's input buffer (see cmdbuf.h) and the two hooks by which
// the memory manager frees and makes it.
#include "gui/cmdbuf.h"

#include <cstdlib>

#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/memory.h"

char* dmp_ibuf = nullptr;

int alloc_dmp_ibuf(long* size)
{
    dmp_ibuf = static_cast<char*>(allocfixed(conslen, "dmp_ibuf"));
    if (!dmp_ibuf) return 1;
    if (size) *size = conslen;
    return 0;
}

void qfree_dmp_ibuf()
{
    std::free(dmp_ibuf);
    dmp_ibuf = nullptr;
}

std::string command_text_to_submit(std::string text)
{
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    else if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}
