// lumo/runtime/clear.cpp: removing and hiding Lumo objects for the utility commands, and
// clearing Lumo for the command language's discard and memory settings.
#include "engine/interp/programs.h"
#include "engine/output/output.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

bool m_isvisible(const lumo_matrix* x) { return x->name[0] && x->level <= 0; }
bool m_isglobal(const lumo_matrix* x) { return x->name[0] && x->level < 0; }

bool m_notinuse(const lumo_matrix* x)
{
    if (mo_type(x) == mo_function_type) return x->cnt <= 1;
    if (mo_type(x) != mo_matrix_type) return false;
    if (lumo_xeq_depth == 0) return true;
    for (lumo_matrix** s = m_stakbase + 1; s <= m_stak; ++s)
        if (*s == x) return false;
    return true;
}

void m_makeinvisible(lumo_matrix* x)
{
    if (mo_type(x) == mo_function_type) {
        mo_renamefcn(x, "");
    } else if (mo_type(x) == mo_matrix_type) {
        m_setname(x, m_tname);
    } else {
        spouterr("object not function or matrix");
        newline();
    }
}

int m_rmobject(lumo_matrix* x)
{
    if (!m_isvisible(x)) return 0;
    if (x->cnt <= 1) {
        mo_free(x);
        return 1;
    }
    --x->cnt;
    m_makeinvisible(x);
    return 0;
}

// A release of a pointer or structure matrix can take others with it, so the walk over the
// matrices starts again only after one of those; every other release touches its own block only.
void lumo_clear_u()
{
    for (bool again = true; again;) {
        again = false;
        for (lumo_matrix* x = mo_nextmat(nullptr); x;) {
            lumo_matrix* next = mo_nextmat(x);
            bool refs = x->eltype == lumo_pointer || x->eltype == lumo_struct;
            if (m_notinuse(x) && m_rmobject(x) && refs) {
                again = true;
                break;
            }
            x = next;
        }
    }
    for (lumo_function* f = mo_nextfcn(nullptr); f;) {
        lumo_function* next = mo_nextfcn(f);
        if (!f->adoprivate && f->cnt == 1) mo_freefcn(f);
        f = next;
    }
    if (lumo_xeq_depth == 0) {
        for (lumo_matrix* x = mo_nextmat(nullptr); x;) {
            lumo_matrix* next = mo_nextmat(x);
            mo_free_force(x);
            x = next;
        }
        for (lumo_function* f = mo_nextfcn(nullptr); f;) {
            lumo_function* next = mo_nextfcn(f);
            if (!f->adoprivate) mo_freefcn(f);
            f = next;
        }
    }
    m_rtfidx_reset();
    mo_reinit();
}

void lumo_discard()
{
    for (lumo_function* f = mo_nextfcn(nullptr); f;) {
        lumo_function* next = mo_nextfcn(f);
        if (f->viewkind && f->cnt == 1) mo_freefcn(f);
        f = next;
    }
}

int preptoclearlumo()
{
    if (lumo_xeq_depth > 0 || mo_nextmat(nullptr)) return 0;
    discardal();
    lumo_discard();
    return mo_nextfcn(nullptr) ? 0 : 1;
}
