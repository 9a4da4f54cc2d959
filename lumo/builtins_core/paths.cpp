// lumo/builtins_core/paths.cpp: paths taken apart and put together (thin wrappers over the
// net client's path routines), directory listings, and the working directory.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/interp/dirlist.h"
#include "lumo/builtins_core/bistr.h"
#include "lumo/builtins_core/builtins_core.h"
#include "lumo/runtime/llib.h"
#include "net/net.h"

using namespace bicore;

namespace {

constexpr size_t maxpath = 498;

bool patharg(const lumo_matrix* x) { return notmat(x) || aview(x) || notstring(x) || not1x1(x); }

std::string text0(const lumo_matrix* x)
{
    const lumo_string* s = sdata(const_cast<lumo_matrix*>(x))[0];
    if (!s) return {};
    return std::string(lstext(s), strnlen(lstext(s), static_cast<size_t>(lslen(s))));
}

lumo_matrix* strscalar(const std::string& s)
{
    lumo_matrix* r = m_mkmat(m_tname, lumo_string_t, 1, 1);
    if (r && !s.empty() && selreplace(sdata(r), 0, s.data(), static_cast<int64_t>(s.size()))) {
        mo_free(r);
        return nullptr;
    }
    return r;
}

// One path argument in, a string result out.
template <class F>
void strfn(int argc, const char* id, bool limit, F f)
{
    enter(id);
    lumo_matrix* x = arg(argc, 0);
    if (patharg(x)) return;
    const std::string p = text0(x);
    if (limit && p.size() > maxpath) return void(fail(3300));
    finish(argc, strscalar(f(p)));
}

// One path argument in, a flag out.
template <class F>
void flagfn(int argc, const char* id, F f)
{
    enter(id);
    lumo_matrix* x = arg(argc, 0);
    if (patharg(x)) return;
    finishdbl(argc, f(text0(x)) ? 1 : 0);
}

// Leading blanks skipped, trailing blanks dropped.
std::string trimmed(std::string s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// The poll of the directory calls after success: status 1 on Break.
bool dirpoll()
{
    if (++poll_counter >= poll_rate) search_event();
    return stopflag && fail(1);
}

}  // namespace

void bipathjoin(int argc)
{
    enter("pathjoin()");
    lumo_matrix* d = arg(argc, 0);
    lumo_matrix* f = arg(argc, 1);
    if (patharg(d) || patharg(f)) return;
    const std::string ds = text0(d), fs = text0(f);
    if (ds.size() + fs.size() >= 499) return void(fail(3300));
    char out[504];
    pathjoin(out, ds.c_str(), fs.c_str());
    finish(argc, strscalar(out));
}

void bipathbasename(int argc)
{
    strfn(argc, "pathbasename()", true, [](const std::string& p) { return std::string(pathbasename(p.c_str())); });
}

void bipathsuffix(int argc)
{
    strfn(argc, "pathsuffix()", false, [](const std::string& p) {
        char out[16];
        pathgetsuffix(out, p.c_str(), 12);
        return std::string(out);
    });
}

void bipathrmsuffix(int argc)
{
    strfn(argc, "pathrmsuffix()", true, [](const std::string& p) {
        std::string w = p;
        pathrmsuffix(w.data());
        return std::string(w.c_str());
    });
}

void biadosubdir(int argc)
{
    strfn(argc, "adosubdir()", false, [](const std::string& p) {
        if (p.empty()) return std::string();
        char out[8];
        pathgetadosubdir(p.c_str(), out);
        return std::string(out);
    });
}

void bipathnexumsuffix(int argc)
{
    flagfn(argc, "pathnexumsuffix()", [](const std::string& p) { return pathnexumsuffix(p.c_str()) != 0; });
}

void bipathasciisuffix(int argc)
{
    flagfn(argc, "pathasciisuffix()", [](const std::string& p) { return pathasciisuffix(p.c_str()) != 0; });
}

void bipathisurl(int argc)
{
    flagfn(argc, "pathisurl()", [](const std::string& p) { return pathisurl(p.c_str()) != 0; });
}

void bipathisabs(int argc)
{
    flagfn(argc, "pathisabs()", [](const std::string& p) {
        return pathisabs(p.c_str()) != 0 || (p.size() >= 2 && p[0] == '~' && p[1] == '/');
    });
}

void bidir(int argc)
{
    enter("dir()");
    lumo_matrix* dn = arg(argc, 0);
    lumo_matrix* ft = arg(argc, 1);
    lumo_matrix* pt = arg(argc, 2);
    if (patharg(dn) || patharg(ft) || patharg(pt)) return;
    bool prefix = false;
    if (argc == 4) {
        lumo_matrix* p = arg(argc, 3);
        if (notmat(p) || notrealx(p) || not1x1(p)) return;
        prefix = first(p) != 0;
    }
    std::string dir = text0(dn);
    const std::string type = text0(ft);
    std::string pat = text0(pt);
    std::vector<std::string> names;
    const int kind = type == "files" ? 1 : type == "dirs" ? 2 : type == "other" ? 3 : 0;
    if (dir.size() <= maxpath && kind) {
        if (dir.empty()) dir = ".";
        if (pat.empty()) pat = "*";
        dir_listing dl{};
        if (nx_dir_open(&dl, dir.c_str()) == 0) {
            dir_entry ent{};
            while (names.size() < 10000 && nx_dir_next(&dl, -1, &ent) == 0) {
                if (ent.kind != kind) continue;
                if (static_cast<size_t>(dl.pathlen) + 1 + std::strlen(ent.name) > maxpath) continue;
                if (!matchfcn(ent.name, static_cast<int>(std::strlen(ent.name)), pat.c_str(), static_cast<int>(pat.size())))
                    continue;
                if (prefix) {
                    char out[1008];
                    pathjoin(out, dir.c_str(), ent.name);
                    names.emplace_back(out);
                } else {
                    names.emplace_back(ent.name);
                }
            }
            nx_dir_close(&dl);
        }
    }
    lumo_matrix* r = m_mkmat(m_tname, lumo_string_t, names.size(), 1);
    tmp_guard g(r);
    if (!r) return;
    for (size_t k = 0; k < names.size(); ++k)
        if (selreplace(sdata(r), int64_t(k), names[k].data(), int64_t(names[k].size()))) return;
    finish(argc, g.release());
}

void bidirexists(int argc)
{
    enter("direxists()");
    lumo_matrix* d = arg(argc, 0);
    if (patharg(d)) return;
    const std::string name = text0(d);
    dir_listing dl{};
    const bool ok = nx_dir_open(&dl, name.empty() ? "." : name.c_str()) == 0;
    if (ok) nx_dir_close(&dl);
    else if (dirpoll()) return;
    finishdbl(argc, ok ? 1 : 0);
}

void bipwd(int argc)
{
    enter("pwd()");
    std::string cd = nx_getcd();
    if (cd.size() > maxpath) cd.resize(maxpath);
    if (dirpoll()) return;
    finish(argc, strscalar(cd));
}

void bichdir(int argc)
{
    enter("_chdir()");
    lumo_matrix* d = arg(argc, 0);
    if (patharg(d)) return;
    const std::string name = trimmed(text0(d));
    if (name.size() > maxpath || m_chdir(name.c_str())) {
        finishdbl(argc, 170);
        return;
    }
    if (dirpoll()) return;
    finishdbl(argc, 0);
}

void bi_mkdir(int argc)
{
    enter("_mkdir()");
    bool pub = false;
    if (argc == 2) {
        lumo_matrix* p = arg(argc, 1);
        if (notmat(p) || notrealx(p) || not1x1(p)) return;
        pub = first(p) != 0;
    }
    lumo_matrix* d = arg(argc, 0);
    if (patharg(d)) return;
    const std::string name = trimmed(text0(d));
    if (name.size() > maxpath) return finishdbl(argc, 693);
    char path[fnlen] = {};
    std::memcpy(path, name.data(), name.size());
    fixdirectoryorurl(path);
    if (nx_mkdir(path, pub ? 1 : 0) != 0) return finishdbl(argc, 693);
    if (dirpoll()) return;
    finishdbl(argc, 0);
}

void bi_rmdir(int argc)
{
    enter("_rmdir()");
    lumo_matrix* d = arg(argc, 0);
    if (patharg(d)) return;
    const std::string name = text0(d);
    if (name.size() > maxpath) return finishdbl(argc, 693);
    char path[fnlen] = {};
    std::memcpy(path, name.data(), name.size());
    m_fnamefix(path, "");
    if (nx_rmdir(path) != 0) return finishdbl(argc, 693);
    if (dirpoll()) return;
    finishdbl(argc, 0);
}
