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

// Stand-in until the ado path lands: nothing is found.
int srchado(const char*, const char*, int, char* out)
{
    out[0] = '\0';
    return 0;
}

// Replaced by the ado-path layer: the system directories under the installation and home folders.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include "engine/output/output.h"
void mapdirname(char* path)
{
    std::string w = path, d;
    for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    char inst[nexum_dir_len] = "";
    mac_get_nexum_dir(inst);
    const char* h = std::getenv("HOME");
    std::string home = h ? h : "";
    if (w == "NEXUM") d = inst;
    else if (w == "BASE") d = std::string(inst) + "ado/base/";
    else if (w == "SITE") d = std::string(inst) + "ado/site/";
    else if (w == "UPDATES") d = std::string(inst) + "ado/updates/";
    else if (w == "PLUS" || w == "NXBPLUS") d = home + "/ado/plus/";
    else if (w == "PERSONAL") d = home + "/ado/personal/";
    else if (w == "OLDPLACE") d = home + "/ado/";
    else {
        d = path;
        if (d.empty() || d.back() != '/') d += '/';
    }
    nxccpy(path, d.c_str(), 499);
}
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
