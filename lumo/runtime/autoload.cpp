// lumo/runtime/autoload.cpp: autoloading functions from the libraries of the search list and
// from NAME.lo files along the ado path, the library search list itself (lumorehash), the Lumo
// clock and the bounded cache of autoloaded functions, and the file-name helpers of the Lumo
// file built-ins.
#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/base/text.h"
#include "engine/files/files.h"
#include "engine/interp/macros.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "graphics/classes/classes.h"
#include "lumo/runtime/llib.h"
#include "lumo/runtime/runtime_state.h"
#include "net/net.h"

namespace {

// ---- the search ---------------------------------------------------------------------------------

struct search_record {
    int status = 1;         // 0 found, 1 not found, 2 too old, 3 too new, 4 unreadable
    int version = 0;
    std::string file;       // library name, or the .lo path
    lumo_function* fcn = nullptr;
    int ood_status = 0;     // the out-of-date finding kept for the note
    int ood_version = 0;
    std::string ood_file;
};

bool break_pending() { return stopflag != 0; }

// The status of one member lookup (llib_load1's result).
int myload1(int r)
{
    switch (r) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 3;
    case -1: return 1;
    default: return 4;
    }
}

// Creates the function from the member at the file position after its header.
lumo_function* load_new_fcn(int fd, const llib_member& m)
{
    lumo_function* f = mo_allocfcn(m.name, uint64_t(m.words) * 4);
    if (!f) return nullptr;
    f->rows = m.words;
    f->cols = m.argdata;
    f->eltype = m.rtype;
    f->viewkind = 0;
    f->adoprivate = 0;
    f->cnt = 1;
    f->clock = m_sysclock;
    nxccpy(f->name, m.name, sizeof f->name);
    auto* code = static_cast<int32_t*>(f->data);
    if (llib_load2(fd, code, static_cast<size_t>(m.size)) || code[0] != m.version ||
        !llib_verify(code, m.words, m.argdata)) {
        mo_freefcn(f);
        return nullptr;
    }
    return f;
}

// Tries one file: a library by name along the ado path, or a .lo file by its path.
void has_load(search_record* s, bool load, const char* name, const char* file, bool search)
{
    s->fcn = nullptr;
    s->version = 0;
    s->file = file;
    llib_header h;
    int fd = llib_init(&h, file, llib_fl_quiet, search ? 1 : 0);
    if (fd < 0) {
        s->status = 4;
        return;
    }
    llib_member m;
    int version = 0;
    s->status = myload1(llib_load1(fd, &h, name, &m, &version));
    s->version = version;
    if (s->status != 0 || !load) {
        llib_close(fd);
        return;
    }
    lumo_function* f = load_new_fcn(fd, m);
    llib_close(fd);
    if (!f) {
        s->status = 4;
        return;
    }
    f->viewkind = 1;
    m_albytes += static_cast<int64_t>(f->size);
    s->fcn = f;
    s->status = 0;
}

void updateood(search_record* s)
{
    if (s->status != 2 && s->status != 3) return;
    if (s->ood_status == 0 || (s->status == 3 && s->ood_status == 2)) {
        s->ood_status = s->status;
        s->ood_version = s->version;
        s->ood_file = s->file;
    }
}

void search_load_llib(search_record* s, bool load, const char* name)
{
    char lib[256];
    const char* p = m_libpath;
    while ((p = nxtpel(p, lib)) && lib[0]) {
        search_event_now();
        if (break_pending()) return;
        has_load(s, load, name, lib, true);
        if (s->status == 0) return;
        updateood(s);
    }
}

void src_load_lo(search_record* s, bool load, const char* name)
{
    char path[fnlen + 8];
    if (!srchado(name, "lo", 1, path)) return;
    search_event_now();
    if (break_pending()) return;
    has_load(s, load, name, path, false);
    if (s->status != 0) updateood(s);
}

void explainwhy(const search_record& s, const char* name)
{
    if (s.ood_status == 0 || s_outlev > 2) return;
    char ver[32];
    std::snprintf(ver, sizeof ver, "%d.%02d", s.ood_version / 100, s.ood_version % 100);
    size_t n = std::strlen(ver);
    if (ver[n - 1] == '0') ver[n - 1] = '\0';
    std::string text = std::string("{p}(") + name + "() in " + vml_escape(s.ood_file) + ",\n" +
                       "compiled by Nexum " + ver + ",\n" + "is too " + (s.ood_status == 2 ? "old" : "new") +
                       " to be run by this version of Nexum\nand so was ignored){p_end}\n";
    outlev_guard lev(1);
    spoutvml(text.c_str());
}

void search_load(search_record* s, bool load, const char* name)
{
    *s = search_record();
    if (m_lofirst) {
        src_load_lo(s, load, name);
        if (s->status != 0 && !break_pending()) search_load_llib(s, load, name);
    } else {
        search_load_llib(s, load, name);
        if (s->status != 0 && !break_pending()) src_load_lo(s, load, name);
    }
    if (s->status != 0 && !break_pending()) explainwhy(*s, name);
}

// ---- the library search list --------------------------------------------------------------------

constexpr const char* dfltlibpath = "base;math;stat;io;eispack";
constexpr int maxlibs = 50;

bool ismember(const std::vector<std::string>& list, const std::string& name)
{
    for (const std::string& e : list)
        if (e == name) return true;
    return false;
}

void addmember(std::vector<std::string>& list, const std::string& name)
{
    if (name.size() > 32 || ismember(list, name) || list.size() >= maxlibs) return;
    list.push_back(name);
}

// The library names in one directory, in name order so that the result does not depend on
// the order the file system lists them in.
void searchforlib2(std::vector<std::string>& list, const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> found;
    while (dirent* e = readdir(d)) {
        const char* f = e->d_name;
        const char* dot = std::strchr(f, '.');
        if (f[0] != 'l' || !dot || std::strcmp(dot, ".llib") != 0) continue;
        found.emplace_back(f, dot);
    }
    closedir(d);
    std::sort(found.begin(), found.end());
    for (const std::string& n : found) addmember(list, n);
}

void searchforlib(std::vector<std::string>& list, std::string dir)
{
    if (!dir.empty() && dir.back() != '/') dir += '/';
    searchforlib2(list, dir + "l");
    searchforlib2(list, dir.empty() ? "." : dir);
}

void addtopath(std::string& path, const std::string& name)
{
    if (path.size() + name.size() > 252) return;
    if (!path.empty()) path += ';';
    path += name;
}

std::string setthepath(std::vector<std::string>& list)
{
    std::string path;
    for (std::string& n : list)
        if (n == "llumobase") {
            addtopath(path, n);
            n.clear();
        }
    for (std::string& n : list)
        if (!n.empty() && llibofficial(n.c_str())) {
            addtopath(path, n);
            n.clear();
        }
    for (std::string& n : list)
        if (!n.empty()) {
            addtopath(path, n);
            n.clear();
        }
    return path;
}

unsigned char m_libpath_notinited = 1;

}  // namespace

void lumorehash()
{
    char* ado = macptr("S_ADO");
    if (!ado) {
        std::snprintf(m_libpath, sizeof m_libpath, "%s", dfltlibpath);
        return;
    }
    std::string adopath = ado;
    std::vector<std::string> list;
    char dir[fnlen];
    const char* pos = nullptr;
    while ((pos = extrpath(dir, adopath.c_str(), pos))) searchforlib(list, dir);
    std::snprintf(m_libpath, sizeof m_libpath, "%s", setthepath(list).c_str());
}

void init_m_libpath()
{
    if (!m_libpath_notinited) return;
    lumorehash();
    m_libpath_notinited = 0;
}

lumo_function* m_autoload(const char* name)
{
    if (!name || !name[0] || std::strlen(name) > 32) return nullptr;
    search_record s;
    search_load(&s, true, name);
    return s.status == 0 ? s.fcn : nullptr;
}

int m_autosearch(const char* name, char* file)
{
    file[0] = '\0';
    if (!name || !name[0] || std::strlen(name) > 32) return 0;
    search_record s;
    search_load(&s, false, name);
    if (s.status != 0) return 0;
    nxccpy(file, s.file.c_str(), fnlen);
    return 1;
}

// ---- the clock and the cache ----------------------------------------------------------------------

void m_resetclock()
{
    m_sysclock = 2;
    for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f)) {
        if (f->cols != -1) m_cleanpgm(static_cast<int32_t*>(f->data), f->rows);
        if (f->viewkind) f->clock = 1;
    }
}

namespace {
lumo_function* oldest_alfcn()
{
    lumo_function* best = nullptr;
    for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f)) {
        if (!f->viewkind || f->adoprivate || f->cnt != 1 || f->clock > m_sysclock) continue;
        if (!best || f->clock <= best->clock) best = f;
    }
    return best;
}
}  // namespace

void m_dropoldfcns()
{
    while (int64_t(lumosize) * 1024 < m_albytes) {
        lumo_function* f = oldest_alfcn();
        if (!f) return;
        mo_freefcn(f);
    }
}

// ---- file names ---------------------------------------------------------------------------------

std::string expandpath(const std::string& text)
{
    if (text.empty() || text[0] != '~') return text;
    size_t slash = text.find('/');
    std::string user = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    std::string rest = slash == std::string::npos ? "" : text.substr(slash);
    if (user.empty()) {
        const char* h = std::getenv("HOME");
        return h ? h + rest : text;
    }
    struct passwd* pw = getpwnam(user.c_str());
    return pw && pw->pw_dir ? pw->pw_dir + rest : text;
}

void m_fnamefix(char* name, const char* suffix)
{
    std::string n = name;
    if (n.empty()) return;
    if (n.back() == '.') {
        n.pop_back();
    } else if (suffix && suffix[0] && n.find('.') == std::string::npos) {
        n += '.';
        n += suffix;
    }
    size_t t = n.find('~');
    if (t != std::string::npos) {
        size_t slash = n.find('/', t);
        std::string part = n.substr(t, slash == std::string::npos ? std::string::npos : slash - t);
        n = n.substr(0, t) + expandpath(part) + (slash == std::string::npos ? "" : n.substr(slash));
    }
    if (!n.empty() && n.back() == '.' && n != "." && n != "..") n.pop_back();
    nxccpy(name, n.c_str(), fnlen);
}

int m_chdir(const char* path)
{
    char buf[fnlen];
    nxccpy(buf, path && path[0] ? path : "~", fnlen);
    if (std::strcmp(buf, "..") != 0 && std::strcmp(buf, ".") != 0) m_fnamefix(buf, nullptr);
    return ::chdir(buf) == 0 ? 0 : 1;
}

int lapackintofdouble(int64_t* out, double v)
{
    if (std::isnan(v) || is_missing(v)) return 1;
    double r = nxround(v, 1.0);
    if (!(r <= 9007199254740990.0 && r >= -9007199254740990.0)) return 1;
    *out = static_cast<int64_t>(r);
    return 0;
}
