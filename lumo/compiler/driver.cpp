// lumo/compiler/driver.cpp: the compilation driver: one unit of source (an interactive
// statement or a function definition) becomes one function object. It lays out the code
// block (entry jump, body, prologue, literal section), compiles a function's header and
// argument list, writes the prologue that checks arguments and creates every frame slot,
// prints the notes about unused and undeclared variables, and makes the function object.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/text.h"
#include "engine/base/poll.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/output/output.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/llib.h"
#include "lumo/runtime/opcodes.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace {

using namespace lumo_op;

cc_program& P() { return *m_pgm; }
cc_symbol& S(int i) { return m_symtab->s[i]; }
const mtyp_entry& T(int t) { return m_typtab->e[t]; }
int tok() { return m_tok.m_token; }

// Every way out of a compilation removes the compiler's blocks and ends the compiling state.
struct compile_guard {
    ~compile_guard()
    {
        freepgm();
        lumo_state = -1;
    }
};

// Column of the opcode tables by element type: real-like, string, complex, pointer, struct.
int elcolumn(int eltype)
{
    switch (eltype) {
    case et_transmorphic:
    case et_real:
    case et_numeric: return 0;
    case et_string: return 1;
    case et_complex: return 2;
    case et_pointer: return 3;
    case et_struct: return 4;
    default: return -1;
    }
}
// Row by organisation: matrix (and void), vector and rowvector, colvector, scalar.
int orgrow(int org)
{
    switch (org) {
    case org_matrix:
    case org_void: return 0;
    case org_vector:
    case org_rowvector: return 1;
    case org_colvector: return 2;
    case org_scalar: return 3;
    default: return -1;
    }
}

const int32_t alc[4][5] = {
    {opalc_rm, opalc_sm, opalc_cm, opalc_pm, opalc_stcm},
    {opalc_rr, opalc_sr, opalc_cr, opalc_pr, opalc_stcr},
    {opalc_rc, opalc_sc, opalc_cc, opalc_pc, opalc_stcc},
    {opalc_rs, opalc_ss, opalc_cs, opalc_ps, opalc_stcs},
};
const int32_t olc[4][5] = {
    {opolc_rm, opolc_sm, opolc_cm, opolc_pm, opolc_stcm},
    {opolc_rr, opolc_sr, opolc_cr, opolc_pr, opolc_stcr},
    {opolc_rc, opolc_sc, opolc_cc, opolc_pc, opolc_stcc},
    {opolc_rs, opolc_ss, opolc_cs, opolc_ps, -1},
};

[[noreturn]] void sysfail(const char* what) { cc_fail(what); }

bool is_structure_scalar(int sym)
{
    const mtyp_entry& e = T(S(sym).type);
    return S(sym).declared && e.eltype == et_struct && e.org == org_scalar;
}

void struct_scalar_optional()
{
    outlev_guard lev(3);
    spout_setcoloroflev();
    for (const char* line : {"{p 0 4 2}", "struct scalars may not be received as optional arguments.{break}",
                             "Remove the qualifier -scalar- from the argument's declaration.",
                             "Now, if the argument is not passed, you will receive a 0 x 0",
                             "struct and, if necessary, you can allocate it yourself.", "{p_end}"}) {
        spoutvml(line);
        spoutvml("\n");
    }
    cc_abort();
}

void note(const std::string& text)
{
    outlev_guard lev(1);
    spout21(("note: " + text).c_str());
    newline();
}

}  // namespace

void cc_abort() { throw cc_error{3000}; }

void cc_fail(const std::string& msg)
{
    spouterr(msg.c_str());
    newline();
    cc_abort();
}

void cc_poll()
{
    if (++poll_counter >= poll_rate) {
        poll_counter = 0;
        search_event();
    }
    if (stopflag) breakout();
}

void freepgm() { dmzap(mo_work_type); }

void epipgm()
{
    // With lumodebug on a program dump would go here; there is none to write.
}

int cc_compile()
{
    auto area = std::unique_ptr<lumo_compile_area>(new lumo_compile_area);
    if (initpgm(*area)) return 1;
    compile_guard guard;
    try {
        m_gettok();
        intr_reset();
        lumo_state = 2;
        if (tok() == tk_eol) return 1;
        if (isstructdef())
            cc_structdef();
        else
            cc_istmt();
        cc_poll();
        epipgm();
        c_outlev = 0;
        cc_poll();
        lumo_state = -1;
        return cc_stofunc();
    } catch (const cc_error&) {
        return 1;
    }
}

bool isstructdef()
{
    if (tok() != 234 || m_nexttok() != tk_name) return false;
    int k = m_nextnexttok();
    return k == tk_eol || k == '{';
}

void cc_istmt()
{
    mop_add(1010);
    mop_add(std::max(vernum, 900));
    mop_add(opjump);
    fu_refadr();
    int entry = mop_add(0);
    int body = P().nwords;
    bool isfcn = cc_istype() || tok() == 205;
    if (isfcn) {
        addlinenum();
        cc_function();
    } else {
        cc_stmt();
    }
    mop_add(opstop);
    mop_fix_paddr(entry, P().nwords);
    bool ss = add_structure_scalar_functions();
    insert_argument_processing();
    if (isfcn) function_warning_messages();
    insert_stack_initilization(isfcn);
    if (ss) insert_call_structure_scalar_functions();
    mop_add(opjump);
    fu_refadr();
    mop_add(body);
    fu_fixtags();
    // Line-number instructions pin the code to its source lines: such code is never rearranged.
    if (m_optimise && !m_lnumflg) cc_optimize();
    insert_literals();
    if (!P().name[0]) name_istmt(P().name);
}

void m_tokenis_valid_function_name()
{
    m_tokenis(tk_name);
    const char* name = m_tok.pos.m_tokstr;
    char full[66];
    if (!fcnnameavbl(name, sys_pgmclass, full)) cc_fail(std::string(full) + "() already exists");
    if (m_findbuiltin(name) >= 0) cc_fail(std::string(name) + "() is built-in");
}

void cc_function()
{
    int rt = match_type();
    if (!T(rt).fcn) rt = mtyp_refcn(rt);
    P().rettype = rt;
    if (tok() == 205) m_gettok();
    m_tokenis_valid_function_name();
    nxccpy(P().name, m_tok.pos.m_tokstr, sizeof P().name);
    m_gettok();
    m_match('(');
    cc_farglist();
    m_nlokay();
    P().infcn = 1;
    mop_add(opjump);
    fu_refadr();
    int j1 = mop_add(0);
    P().retpt = P().nwords;
    mop_add(opjump);
    fu_refadr();
    int j2 = mop_add(0);
    mop_fix_paddr(j1, P().nwords);
    cc_stmt();
    P().infcn = 0;
    m_tokenis(tk_eol);
    mop_add(lumo_op::opldvoid);
    mop_fix_paddr(j2, P().nwords);
    op_tyassert(T(rt).eltype, T(rt).org);
    mop_add(opret);
}

void cc_farglist()
{
    m_nlokay();
    if (tok() == ')') {
        m_gettok();
        return;
    }
    for (;;) {
        if (tok() == '|') {
            if (P().firstopt >= 0) m_tokenis(tk_name);
            P().firstopt = P().nargs;
            m_gettok();
            m_nlokay();
        }
        int t = match_type();
        m_tokenis(tk_name);
        std::string name = m_tok.pos.m_tokstr;
        m_gettok();
        int kind = sym_variable;
        if (tok() == '(') {
            m_gettok();
            m_match(')');
            kind = sym_function;
        }
        if (P().firstopt >= 0) {
            if (kind == sym_function) cc_fail("function arguments cannot be optional");
            if (T(t).eltype == et_struct && T(t).org == org_scalar) struct_scalar_optional();
        }
        int s = st_add(name.c_str(), kind, sym_argument);
        S(s).type = t;
        S(s).declared = 1;
        ++P().nargs;
        m_nlokay();
        if (tok() == ',') {
            m_gettok();
            m_nlokay();
            if (!cc_istype() && tok() != '|') m_tokenis(tk_name);
            continue;
        }
        m_match(')');
        return;
    }
}

void mop_add_mopalc(int sym)
{
    const mtyp_entry& e = T(S(sym).type);
    int r = orgrow(e.org), c = elcolumn(e.eltype);
    if (r < 0) sysfail("sysfail 41");
    if (c < 0) sysfail(r == 0 ? "sysfail 42" : r == 1 ? "sysfail 43" : r == 2 ? "sysfail 44" : "sysfail 45");
    mop_add(alc[r][c]);
    mop_add_str(S(sym).name);
}

void mop_add_mopolc(int sym)
{
    const mtyp_entry& e = T(S(sym).type);
    int r = orgrow(e.org), c = elcolumn(e.eltype);
    if (r < 0) sysfail("sysfail 41");
    if (c < 0) sysfail(r == 0 ? "sysfail o42" : r == 1 ? "sysfail o43" : r == 2 ? "sysfail o44" : "sysfail o45");
    if (olc[r][c] < 0) struct_scalar_optional();
    mop_add(olc[r][c]);
}

void mop_add_mopextern(int sym)
{
    const mtyp_entry& e = T(S(sym).type);
    int cls, shape;
    if (e.org == org_void) {
        cls = 1;
        shape = 1;
    } else {
        switch (e.eltype) {
        case et_transmorphic:
        case et_real:
        case et_numeric: cls = 1; break;
        case et_complex: cls = 2; break;
        case et_string: cls = 3; break;
        case et_pointer:
        case et_struct: cls = 4; break;
        default: sysfail("sysfail 52");
        }
        switch (e.org) {
        case org_matrix: shape = 1; break;
        case org_vector: shape = 2; break;
        case org_rowvector: shape = 3; break;
        case org_colvector: shape = 4; break;
        case org_scalar: shape = 5; break;
        default: sysfail("sysfail 53");
        }
    }
    mop_add(opextern);
    mop_add(cls * 256 + shape);
    mop_add_str(S(sym).name);
}

void insert_argument_processing()
{
    int n = P().nargs;
    if (P().firstopt < 0) {
        mop_add(opnargs);
        mop_add(n);
    } else {
        mop_add(oparg2);
        mop_add(P().firstopt);
        mop_add(n);
        for (int i = P().firstopt; i < n; ++i) {
            mop_add_mopolc(i);
            mop_add(i + 1);
            mop_add_str(S(i).name);
        }
    }
    for (int i = 0; i < n; ++i) {
        mop_add(opldloc);
        mop_add(i);
        mop_add(S(i).kind == sym_function ? opisfcn : opismat);
        op_tyassert_tidx(S(i).type);
        mop_add(oppop);
    }
}

void insert_stack_initilization(bool isfcn)
{
    for (int i = P().nargs; i < m_symtab->n; ++i) {
        const cc_symbol& s = S(i);
        if (s.scope == sym_implicit && s.kind == sym_function) {
            mop_add(opfindf);
            mop_add(0);
            mop_add(0);
            mop_add(0);
            mop_add_str(s.name);
            op_tyassert_tidx(s.type);
        } else if (s.scope == sym_implicit && isfcn) {
            mop_add_mopextern(i);
            op_tyassert_tidx(s.type);
        } else if (s.scope == sym_implicit) {
            mop_add(opfind);
            mop_add(s.kind);
            mop_add_str(s.name);
            op_tyassert_tidx(s.type);
        } else if (s.scope == sym_local) {
            mop_add_mopalc(i);
        } else {
            cc_fail("system failure:  illegal storage class");
        }
    }
}

bool add_structure_scalar_functions()
{
    bool any = false;
    int n = m_symtab->n;
    for (int i = P().nargs; i < n; ++i) {
        if (!is_structure_scalar(i)) continue;
        any = true;
        st_findoradd(m_typtab->names + T(S(i).type).name, sym_function, 2);
    }
    return any;
}

void insert_call_structure_scalar_functions()
{
    for (int i = P().nargs; i < m_symtab->n; ++i) {
        if (!is_structure_scalar(i)) continue;
        int def = st_find(m_typtab->names + T(S(i).type).name, sym_function);
        mop_add(opcall);
        mop_add(def);
        mop_add(0);
        mop_add(opsto);
        mop_add(i);
        mop_add(oppop);
    }
}

void function_warning_messages()
{
    bool any = false;
    for (int i = P().nargs; i < m_symtab->n; ++i) {
        cc_symbol& s = S(i);
        if (s.declared || s.kind == sym_function) continue;
        if (m_strict) {
            spouterr((std::string("variable ") + s.name + " undeclared").c_str());
            newline();
            any = true;
        } else if (s.scope == sym_implicit) {
            s.scope = sym_local;
        }
    }
    if (any) cc_abort();
    mention_usedbeforeset();
    mention_unused();
}

void mention_usedbeforeset()
{
    for (int i = P().nargs; i < m_symtab->n; ++i) {
        const cc_symbol& s = S(i);
        if (s.usedbeforeset && s.kind != sym_function && s.scope != sym_implicit && !is_structure_scalar(i))
            note(std::string("variable ") + s.name + " may be used before set");
    }
}

void mention_unused()
{
    for (int i = 0; i < P().nargs; ++i) {
        const cc_symbol& s = S(i);
        if (s.used || s.set) continue;
        note((s.kind == sym_function ? std::string("function ") + s.name + "()" : std::string("argument ") + s.name) +
             " unused");
    }
    for (int i = P().nargs; i < m_symtab->n; ++i) {
        const cc_symbol& s = S(i);
        bool report = s.scope == sym_implicit ? !s.used && !s.set : !s.used;
        if (!report) continue;
        std::string what = s.kind == sym_function ? std::string("function ") + s.name + "()" : std::string("variable ") + s.name;
        note(what + (s.scope != sym_implicit && s.set ? " set but not used" : " unused"));
    }
}

int cc_stofunc()
{
    const mtyp_entry& e = T(P().rettype);
    // The compiler's output must pass the check that every loaded member passes (it may be
    // saved to a library): a refusal here is a fault of the compiler, never of the program.
    if (!llib_verify(P().code, P().nwords, int8_t(e.eltype))) cc_fail("system failure:  code fails verification");
    return m_mkfcn(true, P().name, P().nwords, int8_t(e.eltype), e.org, P().code) ? 0 : 1;
}

lumo_matrix* m_mkfcn(bool privok, const char* name, int nwords, int eltype, int org, const int32_t* code)
{
    char istmt[33];
    name_istmt(istmt);
    bool priv = privok && sys_pgmclass[0] && std::strcmp(name, istmt) != 0;
    lumo_function* f = mo_allocfcn(priv ? sys_pgmclass : name, uint64_t(nwords) * 4);
    if (!f) {
        std::string msg = "cannot create ";
        if (priv) msg += std::string(sys_pgmclass) + ".";
        spouterr((msg + name + "():  insufficient memory").c_str());
        newline();
        return nullptr;
    }
    f->rows = nwords;
    f->cols = eltype;
    f->eltype = int16_t(org);
    f->viewkind = 0;
    f->adoprivate = priv ? 1 : 0;
    f->cnt = 1;
    nxccpy(f->name, name, sizeof f->name);
    if (code) std::memcpy(f->data, code, size_t(nwords) * 4);
    return f;
}

void cc_freeistmt()
{
    char istmt[33];
    name_istmt(istmt);
    if (lumo_function* f = find_istmt(istmt)) mo_freefcn(f);
}
