// lumo/compiler/types.cpp: the type table of one compilation (m_typtab).
#include <cstring>

#include "engine/output/output.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/tokenizer.h"
#include "lumo/compiler/types.h"

namespace {

mtyp_table& T() { return *m_typtab; }

int append(const mtyp_entry& e)
{
    if (T().n >= mtyp_max) noroom();
    T().e[T().n] = e;
    return T().n++;
}

const char* name_at(int off) { return T().names + off; }

}  // namespace

void mtyp_clear(mtyp_table& t)
{
    t.n = 0;
    t.namesused = 0;
}

void noroom()
{
    spouterr("no room to add more types");
    newline();
    cc_abort();
}

int mtyp_add(int eltype, int org, int fcn)
{
    if (eltype == et_pointer) {
        int tm = mtyp_add(et_transmorphic, org_matrix, 0);
        return append({et_pointer, static_cast<uint8_t>(org), static_cast<uint8_t>(fcn), tm, -1});
    }
    for (int i = 0; i < T().n; ++i) {
        const mtyp_entry& e = T().e[i];
        if (e.eltype == eltype && e.org == org && e.fcn == fcn) return i;
    }
    return append({static_cast<uint8_t>(eltype), static_cast<uint8_t>(org),
                   static_cast<uint8_t>(fcn), -1, -1});
}

int findoraddstring(const char* name)
{
    for (int i = 0; i < T().n; ++i) {
        const mtyp_entry& e = T().e[i];
        if (e.name >= 0 && std::strcmp(name_at(e.name), name) == 0) return e.name;
    }
    int len = static_cast<int>(std::strlen(name)) + 1;
    if (T().namesused + len >= mtyp_namesize) {
        spouterr("no room to record more structure names");
        newline();
        cc_abort();
    }
    int off = T().namesused;
    std::memcpy(T().names + off, name, static_cast<size_t>(len));
    T().namesused += len;
    return off;
}

int mtyp_addstruct(const char* name, int org, int fcn)
{
    for (int i = 0; i < T().n; ++i) {
        const mtyp_entry& e = T().e[i];
        if (e.eltype == et_struct && e.org == org && e.fcn == fcn && e.name >= 0 &&
            std::strcmp(name_at(e.name), name) == 0)
            return i;
    }
    if (T().n >= mtyp_max) noroom();
    int off = findoraddstring(name);
    return append({et_struct, static_cast<uint8_t>(org), static_cast<uint8_t>(fcn), -1, off});
}

int mtyp_addany(int eltype, const char* name, int org, int fcn)
{
    return eltype == et_struct ? mtyp_addstruct(name, org, fcn) : mtyp_add(eltype, org, fcn);
}

int mtyp_add_ptrtotidx(int org, int fcn, int target)
{
    for (int i = 0; i < T().n; ++i) {
        const mtyp_entry& e = T().e[i];
        if (e.eltype == et_pointer && e.org == org && e.fcn == fcn && e.target == target) return i;
    }
    return append({et_pointer, static_cast<uint8_t>(org), static_cast<uint8_t>(fcn), target, -1});
}

int mtyp_add_ptrtotm(int org, int fcn)
{
    for (int i = 0; i < T().n; ++i) {
        const mtyp_entry& e = T().e[i];
        if (e.eltype != et_pointer || e.org != org || e.fcn != fcn || e.target < 0) continue;
        const mtyp_entry& t = T().e[e.target];
        if (t.eltype == et_transmorphic && t.org == org_matrix) return i;
    }
    return mtyp_add(et_pointer, org, fcn);
}

void mtyp_replto(int idx, int target) { T().e[idx].target = target; }

int mtyp_dup(int idx) { return append(T().e[idx]); }

int mtyp_refcn(int idx)
{
    int d = mtyp_dup(idx);
    T().e[d].fcn = 1;
    return d;
}

bool mtyp_isequal(int a, int b, bool strict)
{
    if (a == b) return true;
    const mtyp_entry& x = T().e[a];
    const mtyp_entry& y = T().e[b];
    if (x.eltype != y.eltype) return false;
    if (strict && (x.org != y.org || x.fcn != y.fcn)) return false;
    if (x.eltype == et_pointer) {
        if (x.target < 0 || y.target < 0) return x.target == y.target;
        return mtyp_isequal(x.target, y.target, true);
    }
    if (x.eltype == et_struct || x.eltype == et_structdef) {
        if (x.name == y.name) return true;
        if (x.name < 0 || y.name < 0) return false;
        return std::strcmp(name_at(x.name), name_at(y.name)) == 0;
    }
    return true;
}
