// lumo/builtins_core/sysquery.cpp: what a Lumo program may ask of the run-time and the running
// program: external (global) matrices, versions, the running call, the -more- pause, Break
// handling and the memory Lumo objects use.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"
#include "lumo/builtins_core/bistr.h"
#include "lumo/builtins_core/builtins_core.h"
#include "lumo/runtime/llib.h"

using namespace bicore;

namespace {

bool realscalar(const lumo_matrix* x) { return notmat(x) || not1x1(x) || notrealx(x); }

// A name argument: a 1 x 1 string (array or view) holding one valid name, else 3102, 3254,
// 3204 or 3300 in that order.
bool namearg(const lumo_matrix* x, std::string* name)
{
    if (notmat(x) || notstring(x) || not1x1(x)) return true;
    char buf[viewbuf];
    const strel e = setsl(x, 0, buf);
    *name = std::string(e.p, strnlen(e.p, static_cast<size_t>(e.n)));
    if (name->empty() || chksinglename(name->c_str(), 0)) return fail(3300);
    return false;
}

bool isexternal(const lumo_matrix* x) { return mo_type(x) == mo_matrix_type && x->level == -1 && x->name[0]; }

lumo_matrix* pointerto(lumo_matrix* target)
{
    lumo_matrix* r = m_mkmat(m_tname, lumo_pointer, 1, 1);
    if (r && target) pelreplace(static_cast<lumo_matrix**>(r->data), 0, target);
    return r;
}

lumo_matrix* strscalar(const std::string& s)
{
    lumo_matrix* r = m_mkmat(m_tname, lumo_string_t, 1, 1);
    if (r && selreplace(sdata(r), 0, s.data(), static_cast<int64_t>(s.size()))) {
        mo_free(r);
        return nullptr;
    }
    return r;
}

}  // namespace

void bidirexternal(int argc)
{
    enter("direxternal()");
    lumo_matrix* p = arg(argc, 0);
    if (notmat(p) || aview(p) || notstring(p) || not1x1(p)) return;
    const lumo_string* ps = sdata(p)[0];
    const char* pat = ps ? lstext(ps) : "";
    const int plen = static_cast<int>(strnlen(pat, static_cast<size_t>(lslen(ps))));
    std::vector<const lumo_matrix*> hits;
    for (lumo_matrix* x = mo_nextmat(nullptr); x; x = mo_nextmat(x))
        if (isexternal(x) && matchfcn(x->name, static_cast<int>(std::strlen(x->name)), pat, plen)) hits.push_back(x);
    lumo_matrix* r = m_mkmat(m_tname, lumo_string_t, hits.size(), 1);
    tmp_guard g(r);
    if (!r) return;
    for (size_t k = 0; k < hits.size(); ++k)
        if (selreplace(sdata(r), int64_t(k), hits[k]->name, int64_t(std::strlen(hits[k]->name)))) return;
    finish(argc, g.release());
}

void bicrexternal(int argc)
{
    enter("crexternal()");
    std::string name;
    if (namearg(arg(argc, 0), &name)) return;
    lumo_matrix* made = nullptr;
    if (!findglobalmat(name.c_str())) {
        made = m_mkglobalmat(name.c_str(), lumo_real, 0, 0);
        if (!made) return;
    }
    finish(argc, pointerto(made));
}

void bifindexternal(int argc)
{
    enter("findexternal()");
    std::string name;
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || notstring(x) || not1x1(x)) return;
    {
        char buf[viewbuf];
        const strel e = setsl(x, 0, buf);
        name.assign(e.p, strnlen(e.p, static_cast<size_t>(e.n)));
    }
    lumo_matrix* found = nullptr;
    if (name.size() >= 3 && name.size() <= 34 && name.compare(name.size() - 2, 2, "()") == 0) {
        name.resize(name.size() - 2);
        if (chksinglename(name.c_str(), 0)) return void(fail(3300));
        found = mo_findfcn(name.c_str(), sys_pgmclass);
        if (!found) found = m_autoload(name.c_str());
    } else {
        if (name.empty() || chksinglename(name.c_str(), 0)) return void(fail(3300));
        found = findglobalmat(name.c_str());
    }
    finish(argc, pointerto(found));
}

void birmexternal(int argc)
{
    enter("rmexternal()");
    std::string name;
    if (namearg(arg(argc, 0), &name)) return;
    if (findglobalmat(name.c_str())) m_rmglobalmat(name.c_str());
    finishvoid(argc);
}

void binameexternal(int argc)
{
    enter("nameexternal()");
    lumo_matrix* p = arg(argc, 0);
    if (notmat(p)) return;
    if (p->eltype != lumo_pointer) return void(fail(3257));
    if (not1x1(p)) return;
    const lumo_matrix* t = isview(p) ? nullptr : static_cast<lumo_matrix* const*>(p->data)[0];
    std::string name;
    if (t) {
        name = t->name;
        if (mo_type(t) == mo_function_type) name += "()";
    }
    finish(argc, strscalar(name));
}

void biconof(int argc)
{
    enter("valofexternal()");
    std::string name;
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || not1x1(x) || notstring(x)) return;
    {
        char buf[viewbuf];
        const strel e = setsl(x, 0, buf);
        name.assign(e.p, strnlen(e.p, static_cast<size_t>(e.n)));
    }
    if (name.empty() || chksinglename(name.c_str(), 0)) return void(fail(3300));
    lumo_matrix* g = findglobalmat(name.c_str());
    if (g) finish(argc, m_dupmat(g));
    else finishvoid(argc);
}

void bicallersversion(int argc)
{
    enter("callersversion()");
    finishdbl(argc, m_rt.callerversion / 100.0);
}

void binexumversion(int argc)
{
    enter("nexumversion()");
    finishdbl(argc, 1010);
}

void binexumsetversion(int argc)
{
    enter("nexumsetversion()");
    if (argc == 0) {
        finishdbl(argc, vernum);
        return;
    }
    lumo_matrix* v = arg(argc, 0);
    if (notmat(v) || aview(v) || notrealx(v) || not1x1(v)) return;
    const int32_t n = int4ofdouble(first(v));
    if (n < 100 || n > 1010) return void(fail(3300));
    vernum = n;
    mvmodern = n >= 800;
    finishvoid(argc);
}

void bibyteorder(int argc)
{
    enter("byteorder()");
    finishdbl(argc, 2);
}

void biisfleeting(int argc)
{
    enter("isfleeting()");
    const lumo_matrix* x = arg(argc, 0);
    const bool fleeting = mo_type(x) == mo_matrix_type && !isview(x) && x->cnt < 3;
    finishdbl(argc, fleeting ? 1 : 0);
}

void biargs(int argc)
{
    enter("args()");
    finishdbl(argc, m_rt.argc);
}

void bisetmore(int argc)
{
    enter("setmore()");
    if (argc == 0) {
        finishdbl(argc, moretime == 1 ? 0 : 1);
        return;
    }
    lumo_matrix* v = arg(argc, 0);
    if (realscalar(v)) return;
    syssetmore(first(v) != 0 ? 0 : 1);
    finishvoid(argc);
}

void bisetmoreonexit(int argc)
{
    enter("setmoreonexit()");
    lumo_matrix* v = arg(argc, 0);
    if (realscalar(v)) return;
    // The first request of a top-level execution wins; the statement executive applies it.
    if (!m_rt.morechanged) {
        m_rt.morechanged = 1;
        m_rt.savedmore = first(v) != 0 ? 0 : 1;
    }
    finishvoid(argc);
}

void bimore(int argc)
{
    sysmore();
    finishvoid(argc);
}

void bibreakkey(int argc)
{
    enter("breakkey()");
    finishdbl(argc, stopflag_val != 1 && altstopflag ? 1 : 0);
}

void bibreakkeyreset(int argc)
{
    enter("breakkeyreset()");
    stopflag = 0;
    altstopflag = 0;
    finishvoid(argc);
}

void biquerybreak(int argc)
{
    enter("querybreakintr()");
    finishdbl(argc, stopflag_val == 1 ? 1 : 0);
}

void bisetbreak(int argc)
{
    enter("setbreakintr()");
    lumo_matrix* v = arg(argc, 0);
    if (notmat(v) || notrealx(v) || not1x1(v)) return;
    const bool on = first(v) != 0;
    const int was = setbreak(on ? 1 : 0);
    if (on) {
        search_event_now();
        if (stopflag) return void(fail(1));
    }
    finishdbl(argc, was ? 1 : 0);
}

void bisys_memory(int argc)
{
    enter("sys_memory()");
    lumo_memsum s{};
    m_getsum(&s);
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, 5, 2);
    if (!r) return;
    double* d = rdata(r);
    const double rows[5][2] = {{double(s.Nf_al), double(s.Mf_al)},
                               {double(s.Nf_ado), double(s.Mf_ado)},
                               {double(s.Nf_def), double(s.Mf_def)},
                               {double(s.Nm), double(s.Mm)},
                               {0, double(s.Moh)}};
    std::memcpy(d, rows, sizeof rows);
    finish(argc, r);
}
