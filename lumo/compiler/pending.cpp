// lumo/compiler/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "lumo/compiler/compiler.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
#include "lumo/runtime/llib.h"
#include "lumo/compiler/registry.h"
#include "engine/files/files.h"
#include "engine/parse/parse.h"
#include "engine/interp/tokenizer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

// The least lumo_clear until the utility commands land: at the command prompt (depth 0) every
// matrix and every function that is not private to an ado program goes; deeper, only functions
// nothing else refers to. Then this depth's file handles close and the caches empty.
int lumo_clear()
{
    if (*skipblnk(wheretok())) return error(198);
    for (lumo_function* f = mo_nextfcn(nullptr); f;) {
        lumo_function* next = mo_nextfcn(f);
        if (!f->adoprivate && (lumo_xeq_depth == 0 || f->cnt == 1)) mo_freefcn(f);
        f = next;
    }
    if (lumo_xeq_depth == 0) {
        for (lumo_matrix* x = mo_nextmat(nullptr); x;) {
            lumo_matrix* next = mo_nextmat(x);
            mo_freemat_force(x);
            x = next;
        }
    }
    m_rtfidx_reset();
    mo_reinit();
    return 0;
}
// The least lumo_describe until the utility commands land: "using" lists a library; otherwise
// the public functions (autoloaded ones only with the option all), sorted by name.
int lumo_describe()
{
    char* p = skipblnk(wheretok());
    if (std::strncmp(p, "using", 5) == 0 && (p[5] == ' ' || p[5] == '\0')) {
        gettok(prsestd);
        return lumodescusing();
    }
    bool all = std::strstr(p, "all") != nullptr;
    std::vector<lumo_function*> fs;
    for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f))
        if (!f->adoprivate && f->name[0] && f->name[0] != '<' && (all || !f->viewkind)) fs.push_back(f);
    std::sort(fs.begin(), fs.end(), [](lumo_function* a, lumo_function* b) { return std::strcmp(a->name, b->name) < 0; });
    outlev_guard lev(1);
    newline();
    spout21("      # bytes   type                        name and extent");
    newline();
    spoutvml("{hline 79}\n");
    for (lumo_function* f : fs) {
        char num[64];
        sprcomma(num, static_cast<unsigned long>(m_objsize(f)), 13);
        std::string type = fcntypetext(f->viewkind != 0, f->cols, f->eltype);
        spout21(num);
        spout21("   ");
        spout21(type.c_str());
        if (type.size() < 28) dupblnk(static_cast<int>(28 - type.size()));
        spout21(f->name);
        spout21("()");
        newline();
    }
    spoutvml("{hline 79}\n");
    return 0;
}
int lumo_drop() { return not_yet_implemented("lumo_drop"); }
int lumo_memory() { return not_yet_implemented("lumo_memory"); }
int lumo_rename() { return not_yet_implemented("lumo_rename"); }
// The least lumo_which until the utility commands land: a built-in, or where the autoloader
// would find the function.
int lumo_which()
{
    char* p = skipblnk(wheretok());
    std::string name;
    while (*p && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')) name += *p++;
    if (name.empty()) return error(198);
    if (*p == '(') {
        if (p[1] != ')') return error(198);
        p += 2;
    }
    if (*skipblnk(p)) return error(198);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    outlev_guard lev(1);
    if (m_findbuiltin(name.c_str()) >= 0) {
        spout21(("  " + name + "():  built-in").c_str());
        newline();
        return 0;
    }
    char file[fnlen];
    if (!m_autosearch(name.c_str(), file)) return errline(111, "function " + name + "() not found");
    spout21(("  " + name + "():  " + file).c_str());
    newline();
    return 0;
}
