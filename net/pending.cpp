// net/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "net/net.h"
#include "engine/interp/interp.h"

int nxado() { return not_yet_implemented("ado"); }
int cksum() { return not_yet_implemented("checksum"); }
int nxnet() { return not_yet_implemented("net"); }
int nxnews() { return not_yet_implemented("news"); }
int nxsysdir() { return not_yet_implemented("sysdir"); }
int nxupdate() { return not_yet_implemented("update"); }

// Replaced by the ado-path layer: the letter subfolder of a file.
#include <cctype>
#include <cstring>
void pathgetadosubdir(const char* name, char* dest)
{
    const char* base = std::strrchr(name, '/');
    base = base ? base + 1 : name;
    size_t n = std::strlen(base);
    if (n > 6 && std::strcmp(base + n - 6, ".style") == 0) {
        std::strcpy(dest, "style");
        return;
    }
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(base[0])));
    dest[0] = std::isalpha(static_cast<unsigned char>(c)) ? c : '_';
    dest[1] = '\0';
}
