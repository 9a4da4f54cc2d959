// engine/parse/confirm.cpp: the confirm command, with which a program checks a claim about its
// arguments and fails with a known return code when it does not hold.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/commands.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/progargs.h"

namespace {

int poll()
{
    return poll_break() ? 1 : 0;
}

// "'<found>' found where <expected> expected", the found text cut to 39 characters; returns rc.
int saybad(const char* found, const std::string& expected, int rc = 7)
{
    std::string f(found);
    if (f.size() > 39) f.resize(39);
    return errline(rc, "'" + f + "' found where " + expected + " expected");
}

int confname()
{
    int rc = 0, seen = 0;
    for (const char* t = gettok(prsestd); t[0]; t = gettok(prsestd)) {
        ++seen;
        std::string w(t);
        if (chkname(w.c_str(), 1) || chkreskeywrds(w.c_str())) rc = 7;
    }
    if (!seen) return errline(6, "nothing found where name expected");
    return rc ? rc : poll();
}

// Splits r(name), e(name), return(name) or a plain name into its kind letter and name.
bool exname(const std::string& w, char* kind, std::string& name)
{
    auto inner = [&](const char* open, char k) {
        size_t n = std::strlen(open);
        if (w.compare(0, n, open) != 0 || w.size() < n + 2 || w.back() != ')') return false;
        name = w.substr(n, w.size() - n - 1);
        *kind = k;
        return chkname(name.c_str(), 0) == 0;
    };
    if (inner("r(", 'r') || inner("e(", 'e') || inner("return(", 'R')) return true;
    if (w.find('(') != std::string::npos) return false;
    *kind = 'm';
    name = w;
    return chkname(name.c_str(), 0) == 0;
}

bool matrix_exists(char kind, const std::string& name)
{
    // The class comes from the typed letter; the block itself carries the bare name.
    const std::string typed = kind + name;
    if (dmfind0(name.c_str(), mxnmt(typed.c_str()))) return true;
    // The estimation results keep their coefficient vector and variance as saved matrices.
    if (kind == 'e' && (name == "b" || name == "V"))
        return dmfind0(name == "b" ? "_b" : "VCE", mt_saved) != nullptr;
    return false;
}

int notfound(const char* what, const std::string& w)
{
    return errline(111, std::string(what) + " " + w + " not found");
}

int confmatrix()
{
    int seen = 0;
    for (const char* t = gettok(" "); t[0]; t = gettok(" ")) {
        ++seen;
        std::string w(t), name;
        char kind;
        if (!exname(w, &kind, name)) return notfound("matrix", w);
        if (!matrix_exists(kind, name)) return notfound("matrix", w);
    }
    if (!seen) return errline(6, "nothing found where matrix name expected");
    return poll();
}

int confscalar()
{
    int seen = 0;
    for (const char* t = gettok(" "); t[0]; t = gettok(" ")) {
        ++seen;
        std::string w(t), name;
        char kind;
        if (!exname(w, &kind, name)) return notfound("scalar", w);
        bool found = kind == 'm' ? dmfind0(name.c_str(), 15) != nullptr
                                 : gretval_find(kind == 'r' ? 3 : kind == 'R' ? 4 : 5, name.c_str()) == 15;
        if (!found) return notfound("scalar", w);
    }
    if (!seen) return errline(6, "nothing found where scalar name expected");
    return poll();
}

int confirmnewvar()
{
    std::vector<std::string> seen;
    for (const char* t = gettok(prsestd); t[0] && t[0] != ','; t = gettok(prsestd)) {
        std::string w(t);
        int v = nexum_findvar(w.c_str(), 0, 1);
        if (v < 0) return -v;
        for (const std::string& s : seen)
            if (s == w) return errline(110, "new variable " + w + " mentioned more than once");
        seen.push_back(w);
    }
    return poll();
}

// Type restriction of a modifier: 0 none, 1 string, 2 numeric, 3 a storage type (in *type);
// -1 when the modifier is unknown.
int varmodifier(const std::string& m, int* type)
{
    if (m.empty()) return 0;
    if (m.size() >= 3 && std::string("string").compare(0, m.size(), m) == 0) return 1;
    if (m == "numeric") return 2;
    if ((*type = cvtype(m.c_str())) != 0) return 3;
    return -1;
}

int confvar(const std::string& mod)
{
    if (mod == "new") return confirmnewvar();
    int stype = 0;
    int restrict_ = varmodifier(mod, &stype);
    if (restrict_ < 0) return error(198);
    tok_position start;
    stattok(&start);
    vable = 0;
    vexists = 1;
    ifable = 3;
    oable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    int exact = findopt("exact", 2, 0);
    if (int rc = chkopt()) return rc;
    resettok(&start);
    int seen = 0;
    for (const char* t = gettok(prsestd); t[0] && t[0] != ','; t = gettok(prsestd)) {
        ++seen;
        std::string w(t);
        int v = nexum_findvar(w.c_str(), 1, exact || !nexum_varabbrev);
        if (v < 0) return -v;
        int ty = typlist[v - 1];
        if (restrict_ == 1 && !isstrtype(ty)) return saybad(w.c_str(), "string variable");
        if (restrict_ == 2 && isstrtype(ty)) return saybad(w.c_str(), "numeric variable");
        if (restrict_ == 3 && ty != stype) return saybad(w.c_str(), std::string(exvtype(stype)) + " variable");
    }
    if (!seen) return saybad("", "varname");
    return poll();
}

int confnum(const std::string& mod)
{
    std::string t = gettok(prsenum);
    if (t.empty()) return saybad("", mod.empty() ? "number" : "integer");
    if (!mod.empty() && mod != "integer") return error(198);
    double z;
    if (mod.empty() && cnvstoz(t.c_str(), &z, 0) != 0) return saybad(t.c_str(), "number");
    if (!mod.empty() && chkifint(t.c_str()) != 0) return saybad(t.c_str(), "integer");
    const char* more = gettok(prsenum);
    if (more[0]) return saybad(more, "nothing");
    return poll();
}

int conffile(const std::string& mod)
{
    if (!mod.empty() && mod != "new") return error(198);
    bool isnew = !mod.empty();
    if (gettokfn(filesp) != 0) return saybad(token, "filename");
    dfltprfx(filesp);
    prochome(filesp, 1);
    const char* more = gettok(prsestd);
    if (more[0]) return saybad(more, "nothing");
    // Without waiting for a writer: a FIFO exists whether or not anyone writes into it.
    int fd = fe_open(filesp, O_RDONLY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return isnew ? fierr(602, filesp) : poll();
    }
    if (!isnew) return fierr(601, filesp);
    // Create exclusively, so that only a file made here is erased again: a file that exists but
    // cannot be read is reported as existing and left alone.
    fd = fe_open_mode(filesp, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return errno == EEXIST ? fierr(602, filesp) : fierr_why(603, filesp, errno);
    ::close(fd);
    fe_remove(filesp);
    return poll();
}

int conffmt(const std::string& mod)
{
    std::string kind;
    if (mod.empty()) kind = "";
    else if (mod == "numeric" || mod == "date" || mod == "ts") kind = mod;
    else if (mod.size() >= 3 && std::string("string").compare(0, mod.size(), mod) == 0) kind = "string";
    else return error(198);
    std::string expected = kind.empty() ? "format" : kind + " format";
    std::string w = gettok(" ");
    if (w.empty()) return saybad("", expected);
    auto starts = [&](const char* a) { return w.compare(0, std::strlen(a), a) == 0; };
    bool ok;
    if (kind.empty()) ok = chkfmt(w.c_str(), 13, nullptr) == 0;
    else if (kind == "numeric") ok = chkfmt(w.c_str(), 1, nullptr) == 0;
    else if (kind == "string") ok = chkfmt(w.c_str(), w.size() > 1 && w[1] == '~' ? 12 : 2, nullptr) == 0;
    else if (kind == "date")
        ok = (starts("%d") || starts("%-d") || starts("%t") || starts("%-t")) && chkfmt(w.c_str(), 1, nullptr) == 0;
    else ok = (starts("%t") || starts("%-t")) && chkfmt(w.c_str(), 1, nullptr) == 0;
    if (!ok) return saybad(w.c_str(), expected);
    const char* more = gettok(" ");
    if (more[0]) return saybad(more, "nothing");
    return poll();
}

// 0 variable, 1 number, 2 file, 3 format, -1 none of them.
int modcmds(const char* w)
{
    if (cmdcmp(w, "variable", 1)) return 0;
    if (cmdcmp(w, "number", 1)) return 1;
    if (cmdcmp(w, "file", 1)) return 2;
    if (cmdcmp(w, "format", 2)) return 3;
    return -1;
}

}  // namespace

int confirm()
{
    if (byvar) return error(190);
    std::string w = gettok(prsestd);
    if (cmdcmp(w.c_str(), "existence", 1)) {
        if (int rc = poll()) return rc;
        const char* t = gettok(prsestd);
        return t[0] ? 0 : saybad("", "something", 6);
    }
    if (cmdcmp(w.c_str(), "names", 4)) return confname();
    if (cmdcmp(w.c_str(), "matrix", 3)) return confmatrix();
    if (cmdcmp(w.c_str(), "scalar", 3)) return confscalar();
    std::string mod;
    int form = modcmds(w.c_str());
    if (form < 0) {
        mod = w.substr(0, 9);
        form = modcmds(gettok(prsestd));
        if (form < 0) return error(198);
    }
    switch (form) {
    case 0: return confvar(mod);
    case 1: return confnum(mod);
    case 2: return conffile(mod);
    default: return conffmt(mod);
    }
}
