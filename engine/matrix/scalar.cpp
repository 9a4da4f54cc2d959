// engine/matrix/scalar.cpp: the user scalar store (class 15) and the scalar command.
// A numeric scalar is a block of length 0 holding one double; a string scalar a block of
// length strlen + 1 holding the text with its NUL. Saving a scalar removes the user matrix of
// its name; estimators save in loops, so a same-sized save reuses its block.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

void kill_usermatrix(const char* name)
{
    for (int t : {mt_user, mt_user_rows, mt_user_cols}) dmrm(dmfind0(name, t));
}

int scalar_notfound(const char* name)
{
    char cut[33];
    std::snprintf(cut, sizeof cut, "%s", name);
    c_outlev = 3;
    spout21("scalar ");
    spout21(cut);
    spout21(" not found");
    newline();
    return 111;
}

int mismatch(int report) { return report ? error(109) : 109; }

}  // namespace

int sclrsv(const char* name, const double* value)
{
    int len = 0;
    void* p = dmfind(name, mt_user_scalar, &len);
    if (p && len == 0) {
        std::memcpy(p, value, sizeof(double));
        return 0;
    }
    if (p) dmrm(p);
    else kill_usermatrix(name);
    return dmsave(name, mt_user_scalar, 0, value, sizeof(double)) ? 0 : 950;
}

int ssclrsv(const char* name, const char* text)
{
    size_t n = std::strlen(text) + 1;
    int len = 0;
    void* p = dmfind(name, mt_user_scalar, &len);
    if (p && static_cast<size_t>(len) == n) {
        std::memcpy(p, text, n);
        return 0;
    }
    if (p) dmrm(p);
    else kill_usermatrix(name);
    return dmsave(name, mt_user_scalar, static_cast<int>(n), text, n) ? 0 : 950;
}

int sclrld(const char* name, double* value, int report)
{
    int len = 0;
    void* p = dmfind(name, mt_user_scalar, &len);
    if (!p) return report ? scalar_notfound(name) : 111;
    if (len != 0) return mismatch(report);
    std::memcpy(value, p, sizeof(double));
    return 0;
}

int ssclrld_n(const char* name, char* out, size_t cap, int report)
{
    if (cap) out[0] = '\0';
    int len = 0;
    void* p = dmfind(name, mt_user_scalar, &len);
    if (!p) return report ? scalar_notfound(name) : 111;
    if (len == 0) return mismatch(report);
    if (cap) {
        size_t n = static_cast<size_t>(len) - 1;
        if (n >= cap) n = cap - 1;
        std::memcpy(out, p, n);
        out[n] = '\0';
    }
    return 0;
}

int ssclrld(const char* name, char* out, int report) { return ssclrld_n(name, out, SIZE_MAX, report); }

long sclrlen(const char* name)
{
    int len = 0;
    void* p = dmfind0(name, mt_user_scalar);
    if (!p) return -1;
    len = dm_header(p)->length;
    return len > 0 ? len - 1 : -1;
}

bool scalar_is_string(const void* block)
{
    return block && dm_header(const_cast<void*>(block))->length != 0;
}

// ---- the scalar command -----------------------------------------------------------------------

namespace {

// scalar [define] name = exp
int scagen()
{
    std::string name = gettok(prsestd);
    if (name.empty() || name == "=") return badname("");
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (int rc = chkreserved(name.c_str())) return rc;
    vable = 3;
    wable = 1;
    wprogtype = vernum >= 820 ? 3 : 0;
    ifable = 3;
    oable = 3;
    uable = 3;
    opable = 3;
    wgtable = 3;
    if (int rc = parse()) return rc;
    int j = nobs1 >= 1 ? nobs1 : 1;
    if (wepgm.type == 0) {
        double v = xeq(&wepgm, j);
        return sclrsv(name.c_str(), &v);
    }
    if (wepgm.type == 1) {
        char buf[strslot];
        sxeq(&wepgm, j, buf);
        return ssclrsv(name.c_str(), buf);
    }
    return error(109);
}

// Collects the names after list or drop; each must be an existing scalar. all: _all or none.
int scanames(std::vector<std::string>& names, bool* all)
{
    *all = false;
    for (const char* t = gettok(prsestd); *t; t = gettok(prsestd)) {
        if (std::strcmp(t, "_all") == 0) {
            *all = true;
            continue;
        }
        if (!dmfind0(t, mt_user_scalar)) return scalar_notfound(t);
        names.emplace_back(t);
    }
    return 0;
}

int scalist1(const char* name, const void* p)
{
    c_outlev = 1;
    char head[64];
    std::snprintf(head, sizeof head, "%10s = ", name);
    spout21(head);
    c_outlev = 0;
    if (scalar_is_string(p)) {
        spout21(static_cast<const char*>(p));
    } else {
        double v;
        std::memcpy(&v, p, sizeof v);
        reforms("%10.0g", v);
    }
    return newline();
}

int scalist()
{
    std::vector<std::string> names;
    bool all;
    if (int rc = scanames(names, &all)) return rc;
    if (all || names.empty()) {
        char name[33];
        int len;
        for (void* b = dmnext(nullptr, name, mt_user_scalar, &len); b;
             b = dmnext(b, name, mt_user_scalar, &len))
            if (int rc = scalist1(name, b)) return rc;
        return 0;
    }
    for (const std::string& n : names)
        if (int rc = scalist1(n.c_str(), dmfind0(n.c_str(), mt_user_scalar))) return rc;
    return 0;
}

int scadrop()
{
    std::vector<std::string> names;
    bool all;
    if (int rc = scanames(names, &all)) return rc;
    if (all) {
        dmzap(mt_user_scalar);
        return 0;
    }
    if (names.empty()) return required("name or _all");
    for (const std::string& n : names) dmrm(dmfind0(n.c_str(), mt_user_scalar));
    return 0;
}

}  // namespace

int scalar()
{
    tok_position start;
    stattok(&start);
    std::string first = gettok(prsestd);
    bool definition = std::strcmp(gettok(prsestd), "=") == 0;
    if (definition || first.empty()) {
        resettok(&start);
        return scagen();
    }
    ungettok();
    const char* w = first.c_str();
    if (cmdcmp(w, "define", 2)) return scagen();
    if (cmdcmp(w, "dir", 2) || cmdcmp(w, "list", 1)) return scalist();
    if (cmdcmp(w, "drop", 4)) return scadrop();
    resettok(&start);
    return scagen();
}
