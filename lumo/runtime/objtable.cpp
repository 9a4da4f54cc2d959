// lumo/runtime/objtable.cpp: the object table over the store's type-43 (matrix) and type-44
// (function) blocks: allocation and release with the spare-scalar and spare-header caches,
// lookups, memory sums and the debug listing.
//
// Scalar temporaries are the common case: a released matrix parks its header (in-use 0, still a
// store block) and, when it held 8 bytes, its data block, so the next scalar costs neither a
// store insertion nor a heap allocation. Named matrices are also kept in a name index.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/base/text.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/output/output.h"
#include "lumo/runtime/llib.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_internal.h"
#include "lumo/runtime/runtime_state.h"

void* mo_blockalloc(size_t size)
{
    if (mo_fail_alloc_at > 0 && --mo_fail_alloc_at == 0) return nullptr;
    // big blocks on huge pages: a fresh result of a vector operation costs a page fault per
    // 2 MiB rather than per 4 KiB
    return big_alloc(size);
}

namespace {

void index_add(lumo_matrix* x)
{
    if (x->name[0]) mo_names[x->name].push_back(x);
}

void index_remove(lumo_matrix* x)
{
    if (!x->name[0]) return;
    auto it = mo_names.find(x->name);
    if (it == mo_names.end()) return;
    auto& v = it->second;
    auto at = std::find(v.begin(), v.end(), x);
    if (at != v.end()) {
        *at = v.back();
        v.pop_back();
    }
    if (v.empty()) mo_names.erase(it);
}

void* takeblock(uint64_t size)
{
    if (size == 8 && m_nscalfree) return m_scalfree[--m_nscalfree];
    return mo_blockalloc(static_cast<size_t>(size));
}

void giveblock(void* p, uint64_t size)
{
    if (!p) return;
    if (size == 8 && m_nscalfree < mo_nscalcache)
        m_scalfree[m_nscalfree++] = p;
    else
        std::free(p);
}

void parkheader(lumo_matrix* x)
{
    index_remove(x);
    x->name[0] = '\0';
    x->inuse = 0;
    x->data = nullptr;
    x->size = 0;
    if (m_nhdrfree < mo_nhdrcache)
        m_hdrfree[m_nhdrfree++] = x;
    else
        dmrm(x);
}

// Drops the reference every non-null element holds; x itself is guarded by the caller.
void dropelements(lumo_matrix* x)
{
    if (!x->size || x->viewkind) return;
    lumo_matrix** p = pdata(x);
    for (int64_t k = 0, n = nelem(x); k < n; ++k)
        if (p[k]) mo_drop(p[k]);
}

bool holdsrefs(const lumo_matrix* x)
{
    return !x->viewkind && (x->eltype == lumo_pointer || x->eltype == lumo_struct);
}

// A release that starts while another runs joins its batch, so a long chain of pointers is
// released by a loop rather than by C recursion. Headers and storage stay until the whole batch
// is done: a reference that leads back to a released object may still be dropped.
std::vector<std::pair<lumo_matrix*, bool>> releasing;
bool inrelease = false;

void releasemat(lumo_matrix* x, bool follow)
{
    const bool walk = follow && holdsrefs(x);
    if (!walk && !inrelease) {
        // nothing it holds can lead to another release: the common temporary goes at once
        if (x->eltype == lumo_string_t) selfree(x);
        giveblock(x->data, x->size);
        parkheader(x);
        return;
    }
    if (walk) x->cnt = mo_guard_cnt;   // references that lead back cannot release it again
    releasing.push_back({x, follow});
    if (inrelease) return;
    inrelease = true;
    for (size_t k = 0; k < releasing.size(); ++k) {
        auto [y, f] = releasing[k];
        if (f && holdsrefs(y))
            dropelements(y);
        else if (y->eltype == lumo_string_t)
            selfree(y);
    }
    for (auto [y, f] : releasing) {
        giveblock(y->data, y->size);
        parkheader(y);
    }
    releasing.clear();
    inrelease = false;
}

lumo_function* nextof(void* prev, int type)
{
    for (void* p = dmnext(prev, nullptr, type, nullptr); p; p = dmnext(p, nullptr, type, nullptr))
        if (static_cast<lumo_matrix*>(p)->inuse) return static_cast<lumo_matrix*>(p);
    return nullptr;
}

}  // namespace

void m_setname(lumo_matrix* x, const char* name)
{
    index_remove(x);
    std::snprintf(x->name, sizeof x->name, "%s", name ? name : "");
    index_add(x);
}

// ---- caches ----------------------------------------------------------------------------------

void mo_init()
{
    while (m_nscalfree) std::free(m_scalfree[--m_nscalfree]);
    while (m_nhdrfree) dmrm(m_hdrfree[--m_nhdrfree]);
}

void mo_reinit()
{
    if (lumo_xeq_depth) return;
    mo_init();
}

void mo_rpt(lumo_rpt* r)
{
    *r = lumo_rpt{0, 0, mo_nscalcache, m_nscalfree, 0, 0};
}

// ---- allocation ------------------------------------------------------------------------------

lumo_matrix* mo_allocmat(const char* name, int level, uint64_t size)
{
    lumo_matrix* x;
    if (m_nhdrfree)
        x = m_hdrfree[--m_nhdrfree];
    else if (!(x = static_cast<lumo_matrix*>(dmadd("", mo_matrix_type, 0, sizeof(lumo_matrix)))))
        return nullptr;
    void* data = takeblock(size);
    if (!data) {
        x->data = nullptr;
        x->size = 0;
        x->name[0] = '\0';
        parkheader(x);
        return nullptr;
    }
    *x = lumo_matrix{};
    x->data = data;
    x->size = size;
    x->cnt = level == -1 ? 1 : 0;
    x->level = level;
    x->inuse = 1;
    if (name[0]) m_setname(x, name);   // temporaries, the common case, skip the index
    return x;
}

lumo_function* mo_allocfcn(const char* name, uint64_t size)
{
    auto* f = static_cast<lumo_function*>(dmadd(name, mo_function_type, 0, sizeof(lumo_function)));
    if (!f) return nullptr;
    void* code = mo_blockalloc(static_cast<size_t>(size));
    if (!code) {
        dmrm(f);
        return nullptr;
    }
    *f = lumo_function{};
    f->data = code;
    f->size = size;
    f->cnt = 1;
    f->level = -1;
    f->clock = m_sysclock;
    f->inuse = 1;
    nxccpy(f->name, name, sizeof f->name);
    return f;
}

void mo_dropstorage(lumo_matrix* x)
{
    if (x->size) {
        if (holdsrefs(x)) {
            mo_subptrfree(x);
        } else {
            selfree(x);
        }
    }
    giveblock(x->data, x->size);
    x->data = nullptr;
    x->size = 0;
}

int mo_resize(lumo_matrix* x, uint64_t size)
{
    if (x->size && !x->viewkind) {
        if (holdsrefs(x)) {
            mo_subptrfree(x);
            pelinit(x);
        } else {
            selfree(x);
        }
    }
    if (size == x->size && x->data) return 0;
    giveblock(x->data, x->size);
    x->data = takeblock(size);
    x->size = x->data ? size : 0;
    return x->data ? 0 : 1;
}

// ---- release ---------------------------------------------------------------------------------

void mo_freemat(lumo_matrix* x) { releasemat(x, true); }
void mo_freeptrmat(lumo_matrix* x) { releasemat(x, true); }
void mo_freemat_force(lumo_matrix* x) { releasemat(x, false); }

void mo_subptrfree(lumo_matrix* x)
{
    int32_t saved = x->cnt;
    x->cnt = mo_guard_cnt;
    dropelements(x);
    int64_t self = int64_t(mo_guard_cnt) - x->cnt;   // references to x that the walk dropped
    x->cnt = static_cast<int32_t>(std::max<int64_t>(0, saved - self));
}

void mo_freefcn_forado(lumo_function* f)
{
    ++m_sysclock;   // no opfindf cache may keep pushing the freed object
    std::free(f->data);
    dmrm(f);
}

void mo_freefcn(lumo_function* f)
{
    if (f->viewkind && !f->adoprivate) m_albytes -= static_cast<int64_t>(f->size);
    mo_freefcn_forado(f);
}

void mo_free(lumo_matrix* x)
{
    if (mo_type(x) == mo_function_type)
        mo_freefcn(x);
    else
        mo_freemat(x);
}

void mo_free_force(lumo_matrix* x)
{
    if (mo_type(x) == mo_function_type)
        mo_freefcn(x);
    else
        mo_freemat_force(x);
}

// ---- walking and lookup ------------------------------------------------------------------------

lumo_matrix* mo_nextmat(lumo_matrix* prev) { return nextof(prev, mo_matrix_type); }
lumo_function* mo_nextfcn(lumo_function* prev) { return nextof(prev, mo_function_type); }

int mo_cnt()
{
    int n = 0;
    for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f)) ++n;
    for (lumo_matrix* x = mo_nextmat(nullptr); x; x = mo_nextmat(x)) ++n;
    return n;
}

namespace {
lumo_matrix* findnamed(const char* name, int maxlevel)
{
    if (!name || !name[0]) return nullptr;
    auto it = mo_names.find(name);
    if (it == mo_names.end()) return nullptr;
    for (lumo_matrix* x : it->second)
        if (x->inuse && x->level <= maxlevel && std::strcmp(x->name, name) == 0) return x;
    return nullptr;
}
}  // namespace

lumo_matrix* findglobalmat(const char* name) { return findnamed(name, -1); }
lumo_matrix* findlvl0mat(const char* name) { return findnamed(name, 0); }

lumo_function* mo_findfcn(const char* name, const char* pgmclass)
{
    if (pgmclass && pgmclass[0]) {
        for (void* p = dmfind0(pgmclass, mo_function_type); p; p = dmnamenext(p, mo_function_type)) {
            auto* f = static_cast<lumo_function*>(p);
            if (f->adoprivate && std::strcmp(f->name, name) == 0) return f;
        }
    }
    for (void* p = dmfind0(name, mo_function_type); p; p = dmnamenext(p, mo_function_type)) {
        auto* f = static_cast<lumo_function*>(p);
        if (!f->adoprivate) return f;
    }
    return nullptr;
}

// Autoloading a function that is not in memory joins this lookup with the library loader.
lumo_matrix* emo_find(const char* name, int type)
{
    if (type == mo_function_type) {
        if (lumo_function* f = mo_findfcn(name, m_rt.privlookup ? sys_pgmclass : "")) return f;
        return m_autoload(name);
    }
    return m_rt.depth == 0 ? findlvl0mat(name) : findglobalmat(name);
}

int xcltodt(int kind) { return kind == 2 ? mo_function_type : mo_matrix_type; }

bool fcnnameavbl(const char* name, const char* pgmclass, char* fullname)
{
    lumo_function* f = mo_findfcn(name, pgmclass);
    bool noclass = !pgmclass || !pgmclass[0];
    if (!f || !(noclass || f->adoprivate)) return true;
    if (fullname) {
        if (f->adoprivate)
            std::snprintf(fullname, 66, "%s.%s", dm_header(f)->name, f->name);
        else
            std::snprintf(fullname, 66, "%s", f->name);
    }
    return false;
}

// A private function's block keeps its program's name; only a public one's block follows.
void mo_renamefcn(lumo_function* f, const char* name)
{
    nxccpy(f->name, name, sizeof f->name);
    if (!f->adoprivate) dmrename(f, name);
}

// ---- memory sums -------------------------------------------------------------------------------

uint64_t m_objsize(const lumo_matrix* x)
{
    uint64_t n = x->size;
    if (x->eltype == lumo_string_t && !x->viewkind && x->size && mo_type(x) == mo_matrix_type) {
        lumo_string* const* s = static_cast<lumo_string* const*>(x->data);
        for (int64_t k = 0, m = nelem(x); k < m; ++k)
            if (s[k]) n += static_cast<uint64_t>(s[k]->len - 1);
    }
    return n;
}

void m_getsum(lumo_memsum* s)
{
    *s = lumo_memsum{};
    for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f)) {
        auto size = static_cast<int64_t>(m_objsize(f));
        if (f->adoprivate) {
            ++s->Nf_ado;
            s->Mf_ado += size;
        } else if (f->viewkind) {
            ++s->Nf_al;
            s->Mf_al += size;
        } else {
            ++s->Nf_def;
            s->Mf_def += size;
        }
    }
    for (lumo_matrix* x = mo_nextmat(nullptr); x; x = mo_nextmat(x)) {
        ++s->Nm;
        s->Mm += static_cast<int64_t>(m_objsize(x));
    }
    s->Ntotal = s->Nf_al + s->Nf_ado + s->Nf_def + s->Nm;
    s->Moh = 80 * s->Ntotal;
    s->Mtotal = s->Mf_al + s->Mf_ado + s->Mf_def + s->Mm + s->Moh;
}

uint64_t lumo_extra()
{
    lumo_memsum s;
    m_getsum(&s);
    return static_cast<uint64_t>(s.Mf_al + s.Mf_ado + s.Mf_def + s.Mm);
}

int lumo_has_any_memory()
{
    for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f))
        if (!f->adoprivate) return 1;
    if (mo_nextmat(nullptr)) return 1;
    mo_reinit();
    return 0;
}

// One pass frees what a walk restarting after every release would: releasing an array touches
// only its own block, and only a pointer or structure matrix can release others (whose blocks
// may leave the store), so the walk starts over only after one of those.
void m_freeunlinkedmats()
{
    if (lumo_xeq_depth > 1) return;
    for (bool again = true; again;) {
        again = false;
        for (lumo_matrix* x = mo_nextmat(nullptr); x;) {
            lumo_matrix* next = mo_nextmat(x);
            if (x->cnt <= 0) {
                bool refs = holdsrefs(x);
                mo_freemat(x);
                if (refs) {
                    again = true;
                    break;
                }
            }
            x = next;
        }
    }
}

void lumoinit()
{
    if (lumo_compiler_init) lumo_compiler_init();
    mo_init();
    if (const char* lib = std::getenv("LUMOLIB")) std::snprintf(m_libpath, sizeof m_libpath, "%s", lib);
    try {
        lumostakinit();
    } catch (const std::bad_alloc&) {
        // no value stack: every statement fails with 9801
    }
    m_rtfidx_init();
}

void lumoshutdown()
{
    for (lumo_function* f = mo_nextfcn(nullptr); f;) {
        lumo_function* next = mo_nextfcn(f);
        mo_freefcn(f);
        f = next;
    }
    for (lumo_matrix* x = mo_nextmat(nullptr); x;) {
        lumo_matrix* next = mo_nextmat(x);
        mo_freemat_force(x);
        x = next;
    }
    int depth = lumo_xeq_depth;
    lumo_xeq_depth = 0;
    mo_reinit();
    lumo_xeq_depth = depth;
    m_albytes = 0;
}

// ---- debug listing -------------------------------------------------------------------------------

namespace {
void dbug_report(const lumo_matrix* x)
{
    char q[40], line[200];
    std::snprintf(q, sizeof q, "'%s'", x->name);
    std::snprintf(line, sizeof line, "%2d %8lx %8lx %-14s %8ld %3d %3d %6d %6d %3d %3d %3d\n", x->inuse,
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(x)),
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(x->data)), q, static_cast<long>(x->size),
                  mo_type(x), x->level, x->rows, x->cols, x->eltype, x->viewkind, x->cnt);
    spout21(line);
}
}  // namespace

void mo_dbug()
{
    spout21("al      key     ukey  name               len typ lvl     u1     u2 cu2 cu3  lc\n");
    for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f)) dbug_report(f);
    for (lumo_matrix* x = mo_nextmat(nullptr); x; x = mo_nextmat(x)) dbug_report(x);
    char line[100];
    std::snprintf(line, sizeof line, "%ld scalars free\n", static_cast<long>(m_nscalfree));
    spout21(line);
    std::snprintf(line, sizeof line, "%ld headers free\n", static_cast<long>(m_nhdrfree));
    spout21(line);
    int64_t actual = 0;
    for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f))
        if (f->viewkind && !f->adoprivate) actual += static_cast<int64_t>(f->size);
    if (actual == m_albytes) {
        std::snprintf(line, sizeof line, "m_albytes = %d verified\n", static_cast<int>(m_albytes));
        spout21(line);
    } else {
        std::snprintf(line, sizeof line, "m_albytes = %d  actual = %d; reset\n", static_cast<int>(m_albytes),
                      static_cast<int>(actual));
        outlev_guard lev(3);
        spout21(line);
        m_albytes = actual;
    }
}
