// net/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "net/net.h"
#include "engine/interp/interp.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "engine/files/files.h"
#include "engine/output/output.h"

int nxado() { return not_yet_implemented("ado"); }
int cksum() { return not_yet_implemented("checksum"); }
int nxnet() { return not_yet_implemented("net"); }
int nxnews() { return not_yet_implemented("news"); }
int nxsysdir() { return not_yet_implemented("sysdir"); }
int nxupdate() { return not_yet_implemented("update"); }


// Stand-in until the two-suffix search joins the ado-path layer (replaced by it): the entries of S_ADO
// (";"-separated, default "BASE;SITE;.;PERSONAL;PLUS;OLDPLACE"), system-directory words
// mapped to their folders; in each folder the file itself, then in its letter subfolder.
namespace {

std::vector<std::string> ado_dirs()
{
    char* p = macptr("S_ADO");
    std::string path = p && *p ? p : "BASE;SITE;.;PERSONAL;PLUS;OLDPLACE";
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= path.size()) {
        size_t semi = path.find(';', at);
        std::string e = path.substr(at, semi == std::string::npos ? std::string::npos : semi - at);
        at = semi == std::string::npos ? path.size() + 1 : semi + 1;
        while (!e.empty() && e.front() == ' ') e.erase(0, 1);
        while (!e.empty() && e.back() == ' ') e.pop_back();
        if (!e.empty() && e.front() == '"' && e.back() == '"' && e.size() >= 2) e = e.substr(1, e.size() - 2);
        if (e.empty()) continue;
        char buf[fnlen];
        nxccpy(buf, e.c_str(), 499);
        mapdirname(buf);
        prochome(buf, 1);
        e = buf;
        if (e.empty()) continue;
        if (e.back() != '/') e += '/';
        out.push_back(e);
    }
    return out;
}

bool readable(const std::string& f) { return ::access(f.c_str(), R_OK) == 0; }

}  // namespace

int srchado2(const char* name, const char* suffix1, const char* suffix2, int n, char* out)
{
    out[0] = '\0';
    if (!name[0]) return 0;
    std::string f1 = std::string(name) + "." + suffix1, f2 = std::string(name) + "." + suffix2;
    for (const std::string& d : ado_dirs()) {
        std::string sub = d + name[0] + "/";
        for (const std::string& f : {d + f1, d + f2, sub + f1, sub + f2}) {
            if (readable(f) && --n <= 0) {
                nxccpy(out, f.c_str(), fnlen);
                return 1;
            }
        }
    }
    return 0;
}

// Stand-ins until the web search of the package installer lands.
int netsearch(const char*, const char*, const char*, const char*) { return not_yet_implemented("net search"); }
int nxwnet(const char*, int) { return not_yet_implemented("net"); }
