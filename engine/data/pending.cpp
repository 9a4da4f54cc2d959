// engine/data/pending.cpp: built-in commands and dataset services of this folder whose
// implementation has not landed. A command answers "<word>: not yet implemented" (r(199));
// a service keeps the layout its owner uses in the named-object store, so the owner's code
// replaces it without any change to the data.
#include <algorithm>
#include <cstring>

#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"

int charcmd() { return not_yet_implemented("char"); }
int sort() { return not_yet_implemented("sort"); }

namespace {
constexpr int type_char = 17;   // store type
constexpr size_t char_maxtext = 67783;
}  // namespace

// ---- characteristics read by macro expansion: replaced by the char command's store ----------------
void charload(const char* /*owner*/, const char* /*name*/, char* dest) { dest[0] = '\0'; }

// ---- characteristics: replaced by the char command's store ----------------------------------------
int charsave(const char* owner, const char* name, const char* text)
{
    for (void* b = dmfind(owner, type_char, nullptr); b; b = dmnamenext(b, type_char)) {
        if (std::strcmp(static_cast<const char*>(b), name) == 0) {
            dmrm(b);
            break;
        }
    }
    if (!text || !text[0]) return 0;
    size_t n = std::min(std::strlen(text), char_maxtext);
    char* p = static_cast<char*>(dmadd(owner, type_char, static_cast<int>(n + 1), 33 + n + 1));
    if (!p) return 950;
    std::memset(p, 0, 33);
    std::strncpy(p, name, 32);
    std::memcpy(p + 33, text, n);
    p[33 + n] = '\0';
    return 0;
}

void* charnext(void* prev, const char* owner, char* ownerbuf, char* namebuf, char* textbuf)
{
    void* b;
    if (owner) {
        b = prev ? dmnamenext(prev, type_char) : dmfind(owner, type_char, nullptr);
        if (b) std::strcpy(ownerbuf, owner);
    } else {
        int len = 0;
        b = dmnext(prev, ownerbuf, type_char, &len);
    }
    if (!b) return nullptr;
    std::strcpy(namebuf, static_cast<const char*>(b));
    if (textbuf) std::strcpy(textbuf, static_cast<const char*>(b) + 33);
    return b;
}

// ---- the char extended macro function: replaced by the char command's own -----------------------
int charfcn(char* dest)
{
    dest[0] = '\0';
    return not_yet_implemented("char");
}

// ---- sorting: replaced by the sort command's sorter --------------------------------------------
// A stable comparison sort of the observation map by the parsed keys, enough for the by prefix.
#include <numeric>
#include <vector>
#include "engine/output/output.h"
namespace {
int keycmp(int32_t ra, int32_t rb)
{
    for (int k = 0; k < lnvar; ++k) {
        int v = varlist_vr[k];
        unsigned char t = typlist[v - 1];
        const char* pa = xtraptr + static_cast<int64_t>(ra) * syslrecl + mapi[v - 1];
        const char* pb = xtraptr + static_cast<int64_t>(rb) * syslrecl + mapi[v - 1];
        if (isstrtype(t)) {
            int c = std::strncmp(pa, pb, t);
            if (c) return c;
        } else {
            double a = nxget(t, pa), b = nxget(t, pb);
            if (a < b) return -1;
            if (a > b) return 1;
        }
    }
    return 0;
}
}  // namespace

int syssort(int)
{
    if (nobs2 > nobs1) {
        std::stable_sort(mapj + nobs1 - 1, mapj + nobs2, [](int32_t a, int32_t b) { return keycmp(a, b) < 0; });
    }
    int k = 0;
    for (; k < lnvar; ++k) srtlist[k] = static_cast<int16_t>(varlist_vr[k]);
    srtlist[k] = 0;
    return 0;
}

int mkidxvar(char* buf)
{
    mktmpvn(buf);
    if (int rc = addvar(buf, nx_long)) return rc;
    for (int j = 1; j <= nobs; ++j) istore(nvar, j, j);
    return 0;
}

int sysidxsort(const char* name, int)
{
    int iv = sysfindvar(name);
    if (iv <= 0) return varnotfound(name);
    std::vector<int32_t> recs(mapj, mapj + nobs);
    for (int j = 1; j <= nobs; ++j) {
        int32_t t = idata(iv, j);
        if (t >= 1 && t <= nobs) recs[t - 1] = mapj[j - 1];
    }
    std::copy(recs.begin(), recs.end(), mapj);
    nobs1 = 1;
    nobs2 = nobs;
    return syssort(0);
}
