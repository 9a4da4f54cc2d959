// lumo/runtime/runtime_state.cpp: definitions of the Lumo run-time's globals.
#include "lumo/runtime/runtime_state.h"

#include "engine/interp/services.h"

int m_xrc = 0, m_xrc_first = 0;
const char* m_xeqerrid = nullptr;
lumo_registers m_rt = {nullptr, nullptr, nullptr, 0, -1, 0, 0, 0, 0, 0, 0};
const int32_t* m_ops = nullptr;
int32_t m_sysclock = 2;
int lumo_xeq_depth = 0;
std::vector<std::string> m_stmtglobals;

lumo_matrix** m_stakbase = nullptr;
lumo_matrix** m_stak = nullptr;
lumo_matrix** m_staktop = nullptr;
int m_condflag = 0;
std::vector<lumo_builtin_fn*> cbilist;
std::vector<lumo_biargs> cbiargs;

void* m_scalfree[mo_nscalcache];
int m_nscalfree = 0;
lumo_matrix* m_hdrfree[mo_nhdrcache];
int m_nhdrfree = 0;
int64_t m_albytes = 0;
int64_t mo_fail_alloc_at = 0;
std::unordered_map<std::string, std::vector<lumo_matrix*>> mo_names;

void (*lumo_compiler_init)() = nullptr;

unsigned char moio_sysinuse = 0;
int32_t moio_curidx = 0;
rtf_handle* m_rtf_idx[m_rtf_nhandles];

int lumosize = 400;
unsigned char m_dbugflg = 0, m_lofirst = 0;
char m_libpath[256] = "base;math;stat;io;eispack";

// The engine reaches Lumo's share of memory through this row of Lumo's record.
const lumo_services lumo_services_row = {
    mo_dbug,
    lumo_extra,
    [](const void* fcn) { return static_cast<const lumo_function*>(fcn)->adoprivate != 0; },
    [](void* fcn) { mo_freefcn_forado(static_cast<lumo_function*>(fcn)); },
    lumoinit,
    lumoshutdown,
    lumo_has_any_memory,
    [] { return lumo_xeq_depth; },
    lumo_discard,
    preptoclearlumo,
    lumo_clear_u,
    [](const void* fcn, const char** name, uint64_t* bytes) {
        const auto* f = static_cast<const lumo_function*>(fcn);
        if (!f->adoprivate) return false;
        *name = f->name;
        *bytes = m_objsize(f);
        return true;
    },
};
