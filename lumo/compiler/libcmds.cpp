// lumo/compiler/libcmds.cpp: the library commands: lumo_llib (create, add, index, query,
// OFFICIAL, USER), lumo_losave and the library listing of lumo_describe using.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/base/text.h"
#include "engine/files/files.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "lumo/compiler/compiler.h"
#include "lumo/runtime/llib.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
#include "net/net.h"

namespace {

unsigned char llib_official_mode = 0;

int errlines(int rc, std::initializer_list<std::string> lines)
{
    outlev_guard lev(3);
    for (const std::string& l : lines) {
        spout21(l.c_str());
        newline();
    }
    return rc;
}

int chklibname(const char* name)
{
    const char* base = pathbasename(name);
    if (base[0] != 'l')
        return errlines(198, {std::string(base) + " invalid .llib library name;",
                              "library names must start with letter lowercase l"});
    if (!llib_official_mode && llibofficial(base))
        return errlines(198, {std::string(base) + " invalid .llib library name;",
                              "prefix llumo reserved for official libraries"});
    return 0;
}

// NAME plus suffix, in the directory of dir() when given (system-directory words mapped).
std::string libpath(const char* name, const char* dir, const char* suffix)
{
    char path[2 * fnlen + 8];
    if (dir && dir[0]) {
        char d[fnlen];
        nxccpy(d, dir, 500);
        mapdirname(d);
        pathjoin(path, d, name);
    } else {
        nxccpy(path, name, fnlen);
    }
    std::string p = std::string(path) + suffix;
    char buf[fnlen];
    nxccpy(buf, p.c_str(), fnlen);
    prochome(buf, 1);
    return buf;
}

bool file_exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

void created(const std::string& path)
{
    outlev_guard lev(1);
    spoutvml(("{p 0 4}(file " + vml_escape(path) + " created){p_end}\n").c_str());
}

// The options of create and losave: replace and dir(). 0 or a return code.
int createopts(bool* replace, char* dir)
{
    if (int rc = parse_optsonly()) return rc;
    *replace = takeopt("replace", 7);
    findargn("dir", 3, dir, 500, 1);
    return chkopt();
}

// A new file at path made by make(scratch path): with replace it is written beside the old
// file and renamed over it only when complete, so a failure leaves the old file as it was.
template <class Make>
int create_file(const std::string& path, bool replace, Make make)
{
    write_target to;
    if (int rc = to.check(path.c_str(), replace, true, false)) return rc;
    const bool exists = to.existed;
    std::string target = to.real;
    if (exists) {
        char scratch[fnlen];
        if (!scratch_beside(to.real, scratch, sizeof scratch)) return fierr_no_scratch(path.c_str(), errno);
        target = scratch;
    }
    int rc = make(target);
    if (rc) {
        if (file_exists(target)) realfileerase(target.c_str(), 0);
        return rc;
    }
    if (exists && std::rename(target.c_str(), to.real) != 0) {
        realfileerase(target.c_str(), 0);
        return fierr(608, path.c_str());
    }
    return 0;
}

int mcreate()
{
    char name[504];
    nxccpy(name, gettok(prsestd), sizeof name);
    if (int rc = chkname(name, 1)) return rc;
    bool replace = false;
    char dir[504];
    if (int rc = createopts(&replace, dir)) return rc;
    if (int rc = chklibname(name)) return rc;
    std::string path = libpath(name, dir, ".llib");
    int rc = create_file(path, replace, [](const std::string& target) { return llib_create(target.c_str(), 0); });
    if (rc) return rc;
    created(path);
    return 0;
}

// The function list of add (the name-list parser's rules for names required and matrices not
// allowed): name() and prefix*() elements, up to the end of the line or a comma.
int funclist(std::vector<lumo_function*>* out)
{
    char* p = wheretok();
    char* end = p + std::strcspn(p, ",");
    std::string list(p, end);
    settok(end);
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && list[i] == ' ') ++i;
        if (i >= list.size()) break;
        size_t e = list.find(' ', i);
        std::string el = list.substr(i, e == std::string::npos ? std::string::npos : e - i);
        i = e == std::string::npos ? list.size() : e;
        if (el.back() == ')') {
            if (el.size() < 2 || el[el.size() - 2] != '(') return experr(el.c_str(), 0, "list element", 0);
            el.resize(el.size() - 2);
        } else {
            return errlines(198, {"matrices not allowed"});
        }
        if (!el.empty() && el.back() == '*') {
            std::string prefix = el.substr(0, el.size() - 1);
            std::vector<lumo_function*> hits;
            for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f))
                if (!f->adoprivate && f->name[0] && std::strncmp(f->name, prefix.c_str(), prefix.size()) == 0)
                    hits.push_back(f);
            std::sort(hits.begin(), hits.end(),
                      [](lumo_function* a, lumo_function* b) { return std::strcmp(a->name, b->name) < 0; });
            for (lumo_function* f : hits)
                if (std::find(out->begin(), out->end(), f) == out->end()) out->push_back(f);
            continue;
        }
        if (chkname(el.c_str(), 0)) return errlines(198, {el + "() found where name expected"});
        lumo_function* f = mo_findfcn(el.c_str(), "");
        if (!f) return errlines(111, {el + "() not found"});
        if (std::find(out->begin(), out->end(), f) == out->end()) out->push_back(f);
    }
    if (out->empty()) return errlines(198, {"name(s) required"});
    return 0;
}

int madd()
{
    char name[504];
    nxccpy(name, gettok(prsestd), sizeof name);
    if (int rc = chkname(name, 1)) return rc;
    std::vector<lumo_function*> fcns;
    if (int rc = funclist(&fcns)) return rc;
    if (int rc = readoptions(); rc > 0) return rc;
    else if (rc < 0) return error(198);
    char dir[504];
    findargn("dir", 3, dir, 500, 1);
    if (int rc = chkopt()) return rc;
    for (lumo_function* f : fcns)
        if (mo_type(f) != mo_function_type)
            return errlines(198, {std::string(f->name) + ":  only functions may be written in libraries",
                                  "nothing added; library unchanged"});
    if (int rc = chklibname(name)) return rc;
    llib_header h;
    int fd = dir[0] ? llib_init(&h, libpath(name, dir, ".llib").c_str(), llib_fl_write, 0)
                    : llib_init(&h, name, llib_fl_write, 1);
    if (fd < 0) return -fd;
    for (lumo_function* f : fcns)
        if (llib_search(&h, f->name)) {
            llib_close(fd);
            return errlines(110, {std::string(f->name) + "() already in library"});
        }
    for (lumo_function* f : fcns)
        if (int rc = llib_add(fd, &h, f)) {
            llib_close(fd);
            return rc;
        }
    llib_close(fd);
    outlev_guard lev(1);
    std::string msg = "(" + std::to_string(fcns.size()) + " function" + (fcns.size() == 1 ? "" : "s") + " added)";
    spout21(msg.c_str());
    newline();
    return 0;
}

int nomore()
{
    if (*skipblnk(wheretok())) return error(198);
    return 0;
}

void showpath(const char* head)
{
    outlev_guard lev(1);
    spout21(head);
    newline();
    spout21("    ");
    spout21(m_libpath);
    newline();
}

}  // namespace

int lumo_llib()
{
    std::string sub = gettok(prsestd);
    if (sub.empty()) return error(198);
    if (sub == "create") return mcreate();
    if (sub == "add") return madd();
    if (sub == "index") {
        if (int rc = nomore()) return rc;
        lumorehash();
        showpath(".llib libraries to be searched are now");
        return 0;
    }
    if (sub.size() <= 5 && std::string("query").compare(0, sub.size(), sub) == 0) {
        if (int rc = nomore()) return rc;
        showpath(".llib libraries to be searched are");
        return 0;
    }
    if (sub == "OFFICIAL" || sub == "USER") {
        if (int rc = nomore()) return rc;
        llib_official_mode = sub == "OFFICIAL";
        return 0;
    }
    return errlines(198, {sub + ":  invalid llib subcommand"});
}

int lumo_losave()
{
    char* p = skipblnk(wheretok());
    std::string name;
    while (*p && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')) name += *p++;
    if (name.empty()) return error(198);
    if (*p == '(') {
        if (p[1] != ')') return error(198);
        p += 2;
    }
    settok(p);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    bool replace = false;
    char dir[504];
    if (int rc = createopts(&replace, dir)) return rc;
    lumo_function* f = mo_findfcn(name.c_str(), "");
    if (!f) return errlines(111, {name + "() not found"});
    std::string path = libpath(name.c_str(), dir, ".lo");
    int rc = create_file(path, replace, [f](const std::string& target) {
        if (int rc = llib_create(target.c_str(), 1)) return rc;
        llib_header h;
        int fd = llib_init(&h, target.c_str(), llib_fl_write, 0);
        if (fd < 0) return -fd;
        int rc = llib_add(fd, &h, f);
        llib_close(fd);
        return rc;
    });
    if (rc) return rc;
    created(path);
    return 0;
}

// ---- the library listing ----------------------------------------------------------------------

namespace {
const char* fcnorgword(int code)
{
    static const char* const words[] = {"matrix", "scalar", "vector", "rowvector", "colvector"};
    if (code >= 0 && code <= 4) return words[code];
    return "?";
}

std::string typetext(bool autoloaded, int eltype, int org)
{
    if (org == 5) return "void";
    return std::string(autoloaded ? "auto " : "") + fcneltypestr(eltype == -1 ? 255 : eltype) + " " + fcnorgword(org);
}

}  // namespace

int lumo_llib_describe()
{
    char fname[504];
    if (gettokfn(fname)) return experr("nothing", 0, "filename", 0);
    const char* rest = skipblnk(wheretok());
    if (*rest) return experr(rest, 0, "nothing", 0);
    std::string lib = fname;
    if (lib.size() > 5 && lib.compare(lib.size() - 5, 5, ".llib") == 0) lib.resize(lib.size() - 5);
    llib_header h;
    int fd = llib_init(&h, lib.c_str(), 0, 1);
    if (fd < 0) return -fd;
    std::vector<llib_member> members;
    for (int i = 0;; ++i) {
        llib_member m;
        int rc = llib_nmbr(fd, &h, i, &m);
        if (rc == -1) break;
        if (rc) {
            llib_close(fd);
            return rc;
        }
        members.push_back(m);
    }
    llib_close(fd);
    if (stopflag) return stopflag;
    {
        outlev_guard lev(1);
        size_t n = members.size();
        spout21(("(library contains " + std::to_string(n) + " member" + (n == 1 ? "" : "s") + ")").c_str());
        newline();
        newline();
    }
    if (stopflag) return stopflag;
    if (members.empty()) return 0;
    std::sort(members.begin(), members.end(),
              [](const llib_member& a, const llib_member& b) { return std::strcmp(a.name, b.name) < 0; });
    {
        outlev_guard lev(1);
        newline();
        spout21("      # bytes   type                        name and extent");
        newline();
        spoutvml("{hline 79}\n");
    }
    for (const llib_member& m : members) {
        if (stopflag) break;
        char num[64];
        sprcomma(num, static_cast<unsigned long>(m.size), 13);
        std::string type = typetext(true, m.argdata, m.rtype);
        {
            outlev_guard lev(0);
            spout21(num);
            spout21("   ");
        }
        {
            outlev_guard lev(1);
            spout21(type.c_str());
            if (type.size() < 28) dupblnk(static_cast<int>(28 - type.size()));
        }
        {
            outlev_guard lev(0);
            spout21(m.name);
        }
        {
            outlev_guard lev(1);
            spout21("()");
        }
        {
            outlev_guard lev(0);
            if (m.version < llib_oldest) spout21("*");
            else if (m.version > llib_codeversion) spout21("**");
        }
        newline();
    }
    outlev_guard lev(1);
    spoutvml("{hline 79}\n");
    return stopflag ? stopflag : 0;
}
