// lumo/compiler/typerules.cpp: the operand type rules: type words of declarations, the classes
// of element types operators accept, the result type of each operator class, the run-time
// assertions of declared types and the type-mismatch messages.
#include <cstring>
#include <string>

#include "engine/output/output.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/opcodes.h"

namespace {

using namespace lumo_op;

const mtyp_entry& E(int t) { return m_typtab->e[t]; }
int el(int t) { return E(t).eltype; }
bool istm(int t) { return el(t) == et_transmorphic; }
int mat(int eltype) { return mtyp_add(eltype, org_matrix, 0); }

// The element type of a numeric result: real when both are real, complex when either is.
int numresult(int a, int b)
{
    if (el(a) == et_real && el(b) == et_real) return mat(et_real);
    if (el(a) == et_complex || el(b) == et_complex) return mat(et_complex);
    return mat(et_numeric);
}

char wordel_area[80];

}  // namespace

int cc_iseltype()
{
    switch (m_tok.m_token) {
    case 202: return et_transmorphic;
    case 223: return et_real;
    case 212: return et_string;
    case 228: return et_complex;
    case 229: return et_numeric;
    case 239: return et_pointer;
    case 234: return et_struct;
    default: return -1;
    }
}

int cc_isorgtype()
{
    switch (m_tok.m_token) {
    case 218: return org_matrix;
    case 219: return org_scalar;
    case 201: return org_vector;
    case 221: return org_rowvector;
    case 222: return org_colvector;
    case 213: return org_void;
    default: return -1;
    }
}

bool cc_istype() { return cc_iseltype() >= 0 || cc_isorgtype() >= 0; }

int match_type()
{
    int e = cc_iseltype();
    std::string sname;
    int target = -1;
    if (e >= 0) {
        m_gettok();
        if (e == et_struct) {
            m_tokenis(tk_name);
            sname = m_tok.pos.m_tokstr;
            m_gettok();
        } else if (e == et_pointer) {
            target = match_ptrtype();
        }
    } else {
        e = et_transmorphic;
    }
    int org = cc_isorgtype();
    if (org >= 0) m_gettok();
    else org = org_matrix;
    if (e == et_pointer) {
        int p = mtyp_add(et_pointer, org, 0);
        mtyp_replto(p, target);
        return p;
    }
    if (e == et_struct) return mtyp_addstruct(sname.c_str(), org, 0);
    return mtyp_add(e, org, 0);
}

int match_ptrtype()
{
    if (m_tok.m_token != '(') return mtyp_add(et_transmorphic, org_matrix, 0);
    m_gettok();
    m_nlokay();
    if (m_tok.m_token == ')') {
        m_gettok();
        return mtyp_add(et_transmorphic, org_matrix, 0);
    }
    if (m_tok.m_token == 205) {
        m_gettok();
        m_match(')');
        return mtyp_add(et_transmorphic, org_matrix, 1);
    }
    int t = match_type();
    m_nlokay();
    if (m_tok.m_token == 205) {
        m_gettok();
        t = mtyp_refcn(t);
    }
    m_match(')');
    return t;
}

void op_tyassert(int eltype, int org)
{
    switch (org) {
    case org_scalar: mop_add(opisscal); break;
    case org_vector: mop_add(opisvec); break;
    case org_rowvector: mop_add(opisrvec); break;
    case org_colvector: mop_add(opiscvec); break;
    case org_void: mop_add(opisvoid); break;
    default: break;
    }
    switch (eltype) {
    case et_real: mop_add(opisreal); break;
    case et_string: mop_add(opisstr); break;
    case et_complex: mop_add(opiscx); break;
    case et_numeric: mop_add(opisnumer); break;
    default: break;
    }
}

void op_tyassert_tidx(int t) { op_tyassert(el(t), E(t).org); }

const char* fcneltypestr(int eltype)
{
    switch (eltype) {
    case et_transmorphic: return "transmorphic";
    case et_real: return "real";
    case et_string: return "string";
    case et_complex: return "complex";
    case et_numeric: return "numeric";
    case et_pointer: return "pointer";
    case et_struct: return "struct";
    case et_structdef: return "structdef";
    default: return "unknown";
    }
}

const char* elwordofel(int eltype)
{
    const char* w = fcneltypestr(eltype);
    return std::strcmp(w, "unknown") == 0 ? "?" : w;
}

const char* elwordoftidx(int t)
{
    if (el(t) == et_struct && E(t).name >= 0) {
        std::snprintf(wordel_area, sizeof wordel_area, "struct %s", m_typtab->names + E(t).name);
        return wordel_area;
    }
    return elwordofel(el(t));
}

bool isnumericlike(int t)
{
    int e = el(t);
    return e == et_transmorphic || e == et_real || e == et_complex || e == et_numeric;
}
bool isreallike(int t)
{
    int e = el(t);
    return e == et_transmorphic || e == et_real || e == et_numeric;
}
bool isstringlike(int t) { return el(t) == et_transmorphic || el(t) == et_string; }
bool islogicallike(int t) { return isreallike(t) || el(t) == et_pointer; }
bool ispointerlike(int t) { return el(t) == et_transmorphic || el(t) == et_pointer; }

void numericlike(const char* op, int t)
{
    if (!isnumericlike(t)) abort_typemismatchel(op, t, et_numeric);
}
void reallike(const char* op, int t)
{
    if (!isreallike(t)) abort_typemismatchel(op, t, et_real);
}
void structlike(const char* op, int t)
{
    if (el(t) != et_struct) abort_typemismatchel(op, t, et_struct);
}
int pointerlike(const char* op, int t, bool strict)
{
    if (el(t) == et_pointer) return E(t).target >= 0 ? E(t).target : mat(et_transmorphic);
    if (istm(t) && !strict) return mat(et_transmorphic);
    abort_typemismatchel(op, t, et_pointer);
}

int reeltype(int t, int eltype)
{
    if (eltype == et_pointer || eltype == et_struct) return mat(et_transmorphic);
    return mtyp_add(eltype, E(t).org, E(t).fcn);
}

// ---- messages ------------------------------------------------------------------------------

void cc_paragraph(const std::string& body)
{
    outlev_guard lev(3);
    spout_setcoloroflev();
    spoutvml(("{p}" + body + "{p_end}").c_str());
    newline();
}

void abort_typemismatchstr(const char* op, int found, const char* expected)
{
    cc_paragraph(std::string("type mismatch:  ") + vml_escape(op) + ":  " + elwordoftidx(found) + "\nfound where " +
                 expected + "\nexpected");
    cc_abort();
}
void abort_typemismatchel(const char* op, int found, int expected_el)
{
    abort_typemismatchstr(op, found, elwordofel(expected_el));
}
void abort_typemismatch(const char* op, int found, int expected)
{
    std::string word = elwordoftidx(expected);
    abort_typemismatchstr(op, found, word.c_str());
}
void abort_optypemismatch(const char* op, int left, int right)
{
    std::string lw = elwordoftidx(left);
    cc_paragraph("type mismatch:  " + lw + "\n" + vml_escape(op) + "\n" + elwordoftidx(right) + "\nnot allowed");
    cc_abort();
}

// ---- rules of two operands -------------------------------------------------------------------

int osc_apply(osc_rule rule, const char* op, int a, int b)
{
    switch (rule) {
    case osc_none: return mat(et_transmorphic);
    case osc_equality: return mat(et_real);
    case osc_real:
        if (!isreallike(a) || !isreallike(b)) abort_optypemismatch(op, a, b);
        return mat(et_real);
    case osc_logical:
        if (!islogicallike(a) || !islogicallike(b)) abort_optypemismatch(op, a, b);
        return mat(et_real);
    case osc_cmp:
        if ((istm(a) && istm(b)) || (isstringlike(a) && isstringlike(b)) || (isnumericlike(a) && isnumericlike(b)))
            return mat(et_real);
        abort_optypemismatch(op, a, b);
    case osc_plus:
        if (istm(a) && istm(b)) return mat(et_transmorphic);
        if (isstringlike(a) && isstringlike(b)) return mat(et_string);
        [[fallthrough]];
    case osc_minus:
        if (istm(a) && istm(b)) return mat(et_transmorphic);
        if (!isnumericlike(a) || !isnumericlike(b)) abort_optypemismatch(op, a, b);
        return numresult(a, b);
    case osc_mult:
        if (!istm(a) && !istm(b)) {
            if (el(a) == et_string) {
                if (!isreallike(b)) abort_optypemismatch(op, a, b);
                return mat(et_string);
            }
            if (el(b) == et_string) {
                if (!isreallike(a)) abort_optypemismatch(op, a, b);
                return mat(et_string);
            }
            if (!isnumericlike(a) || !isnumericlike(b)) abort_optypemismatch(op, a, b);
            if (el(a) == el(b)) return mat(el(a));
            if (el(a) != et_complex && el(b) != et_complex) return mat(et_numeric);
            return mat(et_complex);
        } else {
            int other = istm(b) ? a : b;
            if (istm(a) && istm(b)) other = b;
            if (isnumericlike(other)) return mat(et_transmorphic);
            if (isstringlike(other)) return mat(et_string);
            abort_optypemismatch(op, a, b);
        }
    case osc_kron:
        if (!isnumericlike(a) || !isnumericlike(b)) abort_optypemismatch(op, a, b);
        if (el(a) == et_complex || el(b) == et_complex) return mat(et_complex);
        if (el(a) == et_real) return mat(et_real);
        return mat(et_numeric);
    case osc_flexible:
        if (el(a) == et_struct || el(b) == et_struct) {
            if (el(a) != et_struct || el(b) != et_struct || !mtyp_isequal(a, b, false)) abort_typemismatch(op, a, b);
            return mtyp_addstruct(m_typtab->names + E(a).name, org_matrix, 0);
        }
        if (istm(a) && istm(b)) return mat(et_transmorphic);
        if (isstringlike(a) && isstringlike(b)) return mat(et_string);
        if (isnumericlike(a) && isnumericlike(b)) return numresult(a, b);
        if (ispointerlike(a) && ispointerlike(b)) return mtyp_add(et_pointer, org_matrix, 0);
        abort_optypemismatch(op, a, b);
    }
    return mat(et_transmorphic);
}

int osc_assignment(int target, int value)
{
    if (istm(value)) return target;
    if (isstringlike(target) && isstringlike(value)) return target;
    if (ispointerlike(target) && ispointerlike(value)) return target;
    if (el(target) == et_struct && el(value) == et_struct && mtyp_isequal(target, value, false)) return target;
    if (isnumericlike(target) && isnumericlike(value) && !(el(target) == et_real && el(value) == et_complex))
        return target;
    abort_optypemismatch("=", target, value);
}
