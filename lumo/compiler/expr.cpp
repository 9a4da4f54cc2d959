// lumo/compiler/expr.cpp: the expression compiler. The tokens of one expression are loaded
// into a fixed buffer and their brackets checked; a range is then compiled by splitting it at
// its operator of lowest precedence outside all brackets (rightmost occurrence, so operators
// group from the left), compiling both sides and emitting the operator. A compile-time stack
// of type-table indices follows the values the code will leave on the value stack.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/codes.h"
#include "engine/interp/store.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/opcodes.h"

namespace {

using namespace lumo_op;

constexpr int maxtokens = 500;
constexpr int maxpostponed = 8;
constexpr int maxtypes = 999;

// Token kinds the expression compiler names (reserved-word codes of the tokenizer).
enum : int {
    k_andand = 38, k_oror = 124, k_eqeq = 133, k_ne = 134, k_le = 135, k_ge = 136, k_inc = 137, k_dec = 138,
    k_colassign = 140, k_ceq = 141, k_cgt = 142, k_cge = 143, k_clt = 144, k_cle = 145, k_cnot = 146,
    k_cne = 147, k_cdiv = 148, k_cmul = 149, k_cadd = 150, k_csub = 151, k_cor = 152, k_cand = 153,
    k_cpow = 154, k_rowto = 156, k_colto = 157, k_obar = 158, k_cbar = 159, k_member = 160, k_arrow = 161,
    k_voidword = 213, k_pointer = 239, k_null = 240, k_void = 242,
};

// One loaded token. Values live in the entry itself: a number's double, a name's text, or a
// quoted string's type-45 block (taken over from the tokenizer).
struct expr_token {
    int32_t kind;
    double num;
    char name[33];
    char* str;
};

struct expr_work_area {
    expr_token t[maxtokens];
    int n = 0;
    struct {
        int sym;
        uint8_t inc;
    } post[maxpostponed];
    int npost = 0;
    uint8_t assign = 0;
    uint8_t comma = 0;
};

// The type stack of the expression being compiled: entries 1 .. ct_exprstak_n.
int32_t* ct_exprstak = nullptr;
int ct_exprstak_n = 0;

struct dyd_row {
    int kind;
    int op;
    osc_rule rule;
    const char* text;
};
// Order is precedence, lowest first; '=' and '?' are compiled by their own routines.
const dyd_row dyd[] = {
    {'=', -1, osc_none, "="},          {'?', -1, osc_none, "?"},
    {'\\', lumo_op::opaddr, osc_flexible, "\\"}, {k_colto, opcolto, osc_real, "::"},
    {',', lumo_op::opaddc, osc_flexible, ","},  {k_rowto, oprowto, osc_real, ".."},
    {k_cor, opcor, osc_logical, ":|"}, {'|', opor, osc_logical, "|"},
    {k_cand, opcand, osc_logical, ":&"}, {'&', opand, osc_logical, "&"},
    {k_ceq, opcee, osc_equality, ":=="}, {k_eqeq, opee, osc_equality, "=="},
    {k_cge, opcge, osc_cmp, ":>="},    {k_ge, opge, osc_cmp, ">="},
    {k_cle, opcle, osc_cmp, ":<="},    {k_le, ople, osc_cmp, "<="},
    {k_clt, opclt, osc_cmp, ":<"},     {'<', oplt, osc_cmp, "<"},
    {k_cgt, opcgt, osc_cmp, ":>"},     {'>', opgt, osc_cmp, ">"},
    {k_cne, opcne, osc_equality, ":!="}, {k_ne, opne, osc_equality, "!="},
    {k_cadd, opcadd, osc_plus, ":+"},  {'+', lumo_op::opplus, osc_plus, "+"},
    {k_csub, opcsub, osc_minus, ":-"}, {'-', lumo_op::opsub, osc_minus, "-"},
    {k_cmul, opcmult, osc_mult, ":*"}, {'*', opmult, osc_mult, "*"},
    {'#', opdmult, osc_kron, "#"},     {k_cdiv, opcdiv, osc_kron, ":/"},
    {'/', opdiv, osc_kron, "/"},
};

[[noreturn]] void fail(const std::string& msg) { cc_fail(msg); }

bool isopener(int k) { return k == '(' || k == '[' || k == k_obar; }
bool iscloser(int k) { return k == ')' || k == ']' || k == k_cbar; }

const char* lrbrak(int k)
{
    switch (k) {
    case '(': return "(";
    case ')': return ")";
    case '[': return "[";
    case ']': return "]";
    case k_obar: return "[|";
    case k_cbar: return "|]";
    default: return "?";
    }
}

// ---- the type stack ---------------------------------------------------------------------------

void pushtidx(int t)
{
    if (ct_exprstak_n >= maxtypes) fail("expression too long");
    ct_exprstak[++ct_exprstak_n] = t;
}
int top(int below = 0) { return ct_exprstak[ct_exprstak_n - below]; }
void poptidx(int n = 1) { ct_exprstak_n -= n; }

// ---- loading ----------------------------------------------------------------------------------

expr_token& bump(expr_work_area& w)
{
    if (w.n >= maxtokens) fail("too many tokens");
    expr_token& e = w.t[w.n];
    e.str = nullptr;
    e.name[0] = '\0';
    e.num = 0;
    return e;
}

// Operators after which an end of line continues the expression.
bool continues(int k)
{
    switch (k) {
    case '&': case '*': case '+': case ',': case '-': case '/': case ':': case '<': case '=': case '>':
    case '?': case '@': case '\\': case '^': case '|': case k_eqeq: case k_ne: case k_le: case k_ge:
    case k_ceq: case k_cgt: case k_cge: case k_clt: case k_cle: case k_cne: case k_cdiv: case k_cmul:
    case k_cadd: case k_csub: case k_cor: case k_cand:
        return true;
    default:
        return false;
    }
}

void load(expr_work_area& w, int term)
{
    int depth = 0;
    for (;;) {
        expr_token& e = bump(w);
        int k = m_tok.m_token;
        if (depth <= 0) {
            if (!m_nottoken(term)) break;
        } else {
            m_nlokay();
        }
        k = m_tok.m_token;
        if (k == tk_eol || k == tk_other ||
            (k >= 200 && k != k_voidword && k != k_pointer && k != k_null && k != k_void))
            m_match(tk_anything);
        if (w.n > 0) {
            int prev = w.t[w.n - 1].kind;
            if ((prev == ',' && k == ']') || (prev == '[' && k == ',')) {
                e.kind = tk_number;
                e.num = misval;
                ++w.n;
                bump(w);
            } else if (prev == '\'' && (k == '(' || k == tk_name)) {
                e.kind = '*';
                ++w.n;
                bump(w);
            }
        }
        expr_token& s = w.t[w.n];
        s.kind = k;
        if (k == tk_number || k == tk_imaginary) {
            s.num = m_tok.m_toknum;
        } else if (k == tk_name) {
            std::snprintf(s.name, sizeof s.name, "%.32s", m_tok.pos.m_tokstr);
        } else if (k == tk_string) {
            s.str = static_cast<char*>(m_tok.pos.m_tokkey);
            m_tok.pos.m_tokkey = nullptr;
        }
        if (isopener(k)) ++depth;
        else if (iscloser(k)) --depth;
        ++w.n;
        m_gettok();
        if (continues(k) && m_tok.m_token == tk_eol) m_nlokay();
    }
    m_gettok();
}

void balance(const expr_work_area& w)
{
    int stack[maxtokens];
    int n = 0;
    for (int i = 0; i < w.n; ++i) {
        int k = w.t[i].kind;
        if (isopener(k)) {
            if (n >= 499) fail("expression too long");
            stack[n++] = k == '(' ? ')' : k == '[' ? ']' : int(k_cbar);
        } else if (iscloser(k)) {
            if (n == 0) fail(std::string("too many '") + lrbrak(k) + "'");
            if (stack[n - 1] != k) fail(std::string(lrbrak(k)) + " found where " + lrbrak(stack[n - 1]) + " expected");
            --n;
        }
    }
    if (n) fail("too many '(', '[', or '['");
}

void releasespace(expr_work_area& w)
{
    for (int i = 0; i < w.n; ++i)
        if (w.t[i].str) {
            dmrm(w.t[i].str);
            w.t[i].str = nullptr;
        }
}

// ---- range functions over [a, b) ---------------------------------------------------------------

struct compiler {
    expr_work_area& w;
    int K(int i) const { return w.t[i].kind; }

    bool notuni(int i) const
    {
        int k = K(i);
        if (k != '&' && k != '*' && k != '-') return true;
        switch (K(i - 1)) {
        case '/': case '*': case '+': case '!': case '&': case '-': case k_cdiv: case k_cmul: case k_cadd:
        case k_csub: case '@': case '^': case k_cand: case k_cpow:
            return false;
        default:
            return true;
        }
    }

    int cc_exprsplr(int a, int b, int op) const
    {
        if (b - a < 3) return -1;
        if (op == ',' && !w.comma) return -1;
        int depth = iscloser(K(b - 1)) ? 1 : 0;
        for (int i = b - 2; i > a; --i) {
            int k = K(i);
            if (iscloser(k)) ++depth;
            else if (isopener(k)) --depth;
            else if (depth == 0 && k == op && notuni(i)) return i;
        }
        return -1;
    }

    bool cc_exprstrip(int a, int b) const
    {
        if (b - a < 2 || K(a) != '(' || K(b - 1) != ')') return false;
        int n = 0;
        for (int i = a; i < b - 1; ++i) {
            if (K(i) == '(') ++n;
            else if (K(i) == ')') --n;
            if (n == 0) return false;
        }
        return true;
    }

    // The closer matching the opener at a, or b when none.
    int find_matching(int a, int b) const
    {
        int depth = 0;
        for (int i = a; i < b; ++i) {
            if (isopener(K(i))) ++depth;
            else if (iscloser(K(i)) && --depth == 0) return i;
        }
        return b;
    }

    // The opener matching the closer at b - 1.
    int find_matching_open(int a, int b, const char* who, const char* invalid) const
    {
        if (b - a < 3) fail(invalid);
        int depth = 0;
        for (int i = b - 1; i >= a; --i) {
            if (iscloser(K(i))) ++depth;
            else if (isopener(K(i)) && --depth == 0) return i;
        }
        fail(std::string(who) + ": How did this happen?");
    }

    int find_next(int a, int b, bool (*is)(int)) const
    {
        int depth = 0;
        for (int i = a; i < b; ++i) {
            int k = K(i);
            if (isopener(k)) ++depth;
            else if (iscloser(k)) --depth;
            else if (depth == 0 && is(k)) return i;
        }
        return b;
    }
    int find_nextcomma(int a, int b) const
    {
        return find_next(a, b, [](int k) { return k == ','; });
    }
    // Rightmost top-level token of kind k in [a, b), or -1.
    int rightmost(int a, int b, int k) const
    {
        int depth = 0, at = -1;
        for (int i = a; i < b; ++i) {
            int t = K(i);
            if (isopener(t)) ++depth;
            else if (iscloser(t)) --depth;
            else if (depth == 0 && t == k) at = i;
        }
        return at;
    }

    // A member name: a name alone or followed by one [...] or [|...|].
    bool ismbrname(int a, int b) const
    {
        if (b - a < 1 || K(a) != tk_name) return false;
        if (b - a == 1) return true;
        if (K(a + 1) != '[' && K(a + 1) != k_obar) return false;
        return find_matching(a + 1, b) == b - 1;
    }

    bool isldotted(int a, int b) const
    {
        if (b <= a || K(b - 1) == ']' || K(b - 1) == k_cbar) return false;
        if (cc_exprstrip(a, b)) return isldotted(a + 1, b - 1);
        if (K(a) == '*') ++a;
        int first = find_next(a, b - 1, [](int k) { return k == k_member || k == k_arrow; });
        if (first >= b - 1) return false;
        if (!cc_exprstrip(a, first) && !ismbrname(a, first)) return false;
        for (int s = first + 1; s < b;) {
            int e = find_next(s, b, [](int k) { return k == k_member || k == k_arrow; });
            if (!ismbrname(s, e)) return false;
            s = e + 1;
        }
        return true;
    }

    bool isdotted(int i) const { return i > 0 && (K(i - 1) == k_member || K(i - 1) == k_arrow); }

    // ---- compiling ----------------------------------------------------------------------------

    void cc_subexpr(int a, int b)
    {
        uint8_t saved = w.comma;
        cc_subexpr_u(a, b);
        w.comma = saved;
    }

    void cc_exprtok_u(int a, int b)
    {
        cc_poll();
        if (b - a >= 3 && K(a) == '(' && K(a + 1) == k_voidword && K(a + 2) == ')') {
            cc_subexpr(a + 3, b);
            w.assign = 1;
        } else {
            cc_subexpr(a, b);
        }
        cc_poll();
    }

    void binary(const dyd_row& r, int a, int s, int b)
    {
        cc_subexpr(a, s);
        cc_subexpr(s + 1, b);
        int t = osc_apply(r.rule, r.text, top(1), top(0));
        poptidx(2);
        pushtidx(t);
        mop_add(r.op);
        w.assign = 0;
    }

    void literal(double v)
    {
        pushtidx(mtyp_add(et_real, org_scalar, 0));
        if (v == 0) {
            mop_add(opld0);
        } else if (v == 1) {
            mop_add(opld1);
        } else if (v == misval) {
            mop_add(opldmiss);
        } else {
            mop_add(opldlit);
            fu_refdlit();
            mop_add(m_litaddd(v));
        }
    }

    void insert_opldmat(int i)
    {
        int s = st_findoradd(w.t[i].name, sym_external, 2);
        pushtidx(m_symtab->s[s].type);
        mop_add(opldloc);
        mop_add(s);
    }

    void mustbe_notbuiltinname(const char* name)
    {
        if (m_findbuiltin(name) >= 0) fail(std::string(name) + "() built-in, may not evaluate address");
    }

    int cc_arglist(int lp, int rp)
    {
        if (!(K(lp) == '(' && K(rp) == ')')) fail("illegal arglist");
        if (rp == lp + 1) return 0;
        uint8_t saved = w.comma;
        w.comma = 0;
        int n = 0;
        for (int s = lp + 1; s < rp;) {
            int e = find_nextcomma(s, rp);
            if (e == s) fail("nothing found where subexp expected");
            if (K(s) == '@') {
                if (!(e - s == 4 && K(s + 1) == tk_name && K(s + 2) == '(' && K(s + 3) == ')')) fail("invalid &fcn()");
                mustbe_notbuiltinname(w.t[s + 1].name);
                int sym = st_findoradd(w.t[s + 1].name, sym_function, 2);
                pushtidx(mtyp_add(et_transmorphic, org_matrix, 0));
                mop_add(opldmat);
                mop_add(sym);
            } else {
                cc_subexpr(s, e);
            }
            ++n;
            s = e + 1;
        }
        w.comma = saved;
        return n;
    }

    void cc_power(int op, int s, int a, int b)
    {
        int minus = 0;
        while (a < s && K(a) == '-') {
            ++a;
            ++minus;
        }
        cc_subexpr(a, s);
        cc_subexpr(s + 1, b);
        poptidx(2);
        pushtidx(mtyp_add(et_transmorphic, org_matrix, 0));
        mop_add(op);
        if (minus % 2) mop_add(opneg);
    }

    void cc_questioncolon(int a, int q, int b)
    {
        cc_subexpr(a, q);
        if (!islogicallike(top())) cc_paragraph(std::string("type mismatch:  ") + elwordoftidx(top()) + "\n? ... : ... not allowed"), cc_abort();
        poptidx();
        mop_add(optst0);
        fu_refadr();
        int tst = mop_add(0);
        int c = rightmost(q + 1, b, ':');
        if (c < 0) fail("? :  matching ':' not found");
        cc_subexpr(q + 1, c);
        int t1 = top();
        poptidx();
        mop_add(opjump);
        fu_refadr();
        int jmp = mop_add(0);
        mop_fix_paddr(tst, m_pgm->nwords);
        cc_subexpr(c + 1, b);
        int t2 = top();
        poptidx();
        mop_fix_paddr(jmp, m_pgm->nwords);
        pushtidx(mtyp_isequal(t1, t2, true) ? t1 : mtyp_add(et_transmorphic, org_matrix, 0));
    }

    void incdec(int a, int b, bool prefix)
    {
        w.assign = 1;
        int k = prefix ? K(a) : K(b - 1);
        bool inc = k == k_inc;
        const char* text = inc ? "++ (increment)" : "-- (decrement)";
        int namepos = prefix ? a + 1 : a;
        if (b - a == 2 && K(namepos) == tk_name) {
            if (!prefix && w.npost >= maxpostponed) fail("too many postponed ++ or --");
            int s = st_findoradd(w.t[namepos].name, sym_external, 2);
            reallike(text, m_symtab->s[s].type);
            if (prefix) {
                mop_add(inc ? opincl : opdecl);
                mop_add(s);
            }
            pushtidx(mtyp_add(et_real, org_scalar, 0));
            mop_add(opldloc);
            mop_add(s);
            if (!prefix) w.post[w.npost++] = {s, uint8_t(inc)};
            return;
        }
        int ra = prefix ? a + 1 : a, rb = prefix ? b : b - 1;
        if (!isldotted(ra, rb)) fail("invalid use of ++ or --");
        cc_subexpr(ra, rb);
        reallike(text, top());
        mop_add(prefix ? (inc ? opincs : opdecs) : (inc ? opdincs : opddecs));
    }

    void dottedref(int i)
    {
        int t = top();
        const mtyp_entry& e = m_typtab->e[t];
        if (e.eltype != et_struct) fail(std::string("type mismatch:  ") + elwordoftidx(t) + ".<exp> invalid");
        if (e.name < 0) fail("invalid structure reference");
        int mt;
        int k = ce_structlookup(m_typtab->names + e.name, w.t[i].name, &mt);
        poptidx();
        pushtidx(mt);
        mop_add(opdrill);
        mop_add(k);
    }

    void cc_subexpr_u(int a, int b)
    {
        if (b <= a) fail("nothing found where subexp expected");
        if (cc_exprstrip(a, b)) {
            w.comma = 1;
            return cc_subexpr(a + 1, b - 1);
        }
        for (const dyd_row& r : dyd) {
            int s = cc_exprsplr(a, b, r.kind);
            if (s < 0) continue;
            if (r.kind == '=') {
                cc_subexpr(s + 1, b);
                cc_lval(a, s);
                w.assign = 1;
            } else if (r.kind == '?') {
                cc_questioncolon(a, s, b);
                w.assign = 0;
            } else {
                binary(r, a, s, b);
            }
            return;
        }
        if (int s = cc_exprsplr(a, b, k_cpow); s >= 0) return cc_power(opcpower, s, a, b);
        if (int s = cc_exprsplr(a, b, '^'); s >= 0) return cc_power(oppower, s, a, b);
        if (K(b - 1) == '\'') {
            cc_subexpr(a, b - 1);
            mop_add(optrans);
            return;
        }
        int k = K(a);
        if (k == '(') {
            int c = find_matching(a, b);
            if (c < b - 1 && K(c + 1) == '(' && find_matching(c + 1, b) == b - 1) {
                int n = cc_arglist(c + 1, b - 1);
                cc_subexpr(a, c + 1);
                poptidx(n + 1);
                pushtidx(mtyp_add(et_transmorphic, org_matrix, 0));
                mop_add(opcallind);
                mop_add(n);
                return;
            }
        }
        if (k == '-' && b - a == 2 && (K(a + 1) == tk_number || K(a + 1) == tk_imaginary)) {
            double v = w.t[a + 1].num;
            double neg = v >= misval ? misval : -v;
            if (K(a + 1) == tk_number) {
                pushtidx(mtyp_add(et_real, org_scalar, 0));
                mop_add(opldlit);
            } else {
                pushtidx(mtyp_add(et_complex, org_scalar, 0));
                mop_add(opldilit);
            }
            fu_refdlit();
            mop_add(m_litaddd(neg));
            return;
        }
        if (k == tk_number || k == tk_imaginary || k == tk_string) {
            if (b - a != 1) fail("invalid expression");
            if (k == tk_number) return literal(w.t[a].num);
            if (k == tk_imaginary) {
                pushtidx(mtyp_add(et_complex, org_scalar, 0));
                mop_add(opldilit);
                fu_refdlit();
                mop_add(m_litaddd(w.t[a].num));
                return;
            }
            pushtidx(mtyp_add(et_string, org_scalar, 0));
            mop_add(opldstr);
            fu_refslit();
            mop_add(m_litadds(w.t[a].str));
            return;
        }
        if (k == '*') {
            cc_subexpr(a + 1, b);
            int t = pointerlike("* (deref.)", top(), false);
            poptidx();
            pushtidx(t);
            mop_add(opderef);
            return;
        }
        if (k == '&') {
            if (b - a == 4 && K(a + 1) == tk_name && K(a + 2) == '(' && K(a + 3) == ')') {
                mustbe_notbuiltinname(w.t[a + 1].name);
                mop_add(opfindf);
                mop_add(0);
                mop_add(0);
                mop_add(0);
                mop_add_str(w.t[a + 1].name);
                pushtidx(mtyp_add_ptrtotm(org_scalar, 0));
                mop_add(opref);
                return;
            }
            cc_subexpr(a + 1, b);
            int t = top();
            poptidx();
            pushtidx(mtyp_add_ptrtotidx(org_scalar, 0, t));
            mop_add(opref);
            return;
        }
        if (k == '-' || k == '!') {
            cc_subexpr(a + 1, b);
            int t = top();
            if (k == '-') numericlike("- (negation)", t);
            else reallike("! (not)", t);
            poptidx();
            pushtidx(reeltype(t, et_real));
            mop_add(k == '-' ? opneg : opnot);
            return;
        }
        if (K(b - 1) == ']') {
            int ob = find_matching_open(a, b, "find_matching_ob", "invalid []");
            cc_subexpr(a, ob);
            w.t[ob].kind = '(';
            w.t[b - 1].kind = ')';
            int n = cc_arglist(ob, b - 1);
            if (n == 1) {
                reallike("[] (subscripts)", top());
                poptidx();
                mop_add(oplsubscr1);
            } else if (n == 2) {
                reallike("[] (subscripts)", top(1));
                reallike("[] (subscripts)", top());
                poptidx(2);
                mop_add(oplsubscr);
            } else {
                fail("invalid [ ] list subscript");
            }
            return;
        }
        if (K(b - 1) == k_cbar) {
            int ob = find_matching_open(a, b, "find_matching_orb", "invalid [||]");
            cc_subexpr(a, ob);
            w.comma = 1;
            cc_subexpr(ob + 1, b - 1);
            reallike("[| |] (subscripts)", top());
            poptidx();
            mop_add(oprsubscr);
            return;
        }
        if (k == tk_name && b - a >= 2 && K(a + 1) == '(') {
            if (find_matching(a + 1, b) != b - 1) fail("illegal arglist");
            int n = cc_arglist(a + 1, b - 1);
            poptidx(n);
            const char* name = w.t[a].name;
            int bi = m_findbuiltin(name);
            if (bi < 0) {
                pushtidx(mtyp_add(et_transmorphic, org_matrix, 0));
                int s = st_findoradd(name, sym_function, 2);
                mop_add(opcall);
                mop_add(s);
                mop_add(n);
                return;
            }
            if (n < bis[bi].minargs || n > bis[bi].maxargs)
                fail(std::string("wrong number of arguments for ") + name + "()");
            pushtidx(mtyp_add(bis[bi].eltype, bis[bi].org, 0));
            mop_add(opbiltin);
            mop_add(bis[bi].slot);
            mop_add(n);
            return;
        }
        if (K(b - 1) == k_inc || K(b - 1) == k_dec) return incdec(a, b, false);
        if (k == k_inc || k == k_dec) return incdec(a, b, true);
        if (int s = rightmost(a, b, k_arrow); s >= 0) {
            if (s == b - 1) fail("invalid structure reference");
            cc_subexpr(a, s);
            int t = pointerlike("-> (pointing to)", top(), true);
            poptidx();
            pushtidx(t);
            mop_add(opderef);
            structlike("exp->exp", t);
            cc_subexpr(s + 1, b);
            return;
        }
        if (int s = rightmost(a, b, k_member); s >= 0) {
            if (s == b - 1 || K(s + 1) != tk_name) fail("invalid structure reference");
            cc_subexpr(a, s);
            structlike("exp.exp", top());
            cc_subexpr(s + 1, b);
            return;
        }
        if (k == tk_name) {
            if (b - a != 1) fail("invalid expression");
            if (isdotted(a)) return dottedref(a);
            return insert_opldmat(a);
        }
        if (k == k_void && b - a == 1) {
            pushtidx(mtyp_add(et_real, org_void, 0));
            mop_add(lumo_op::opldvoid);
            return;
        }
        if (k == k_null && b - a == 1) {
            pushtidx(mtyp_add_ptrtotm(org_scalar, 0));
            mop_add(opldnull);
            return;
        }
        if (b - a >= 4 && k == '(' && K(a + 1) == k_pointer && K(a + 2) == ')') {
            cc_subexpr(a + 3, b);
            int t = top();
            int e = m_typtab->e[t].eltype;
            if (e != et_pointer && e != et_struct && e != et_transmorphic)
                cc_paragraph(std::string("type mismatch:  (pointer):  ") + elwordoftidx(t) +
                             " found where\npointer or struct expected"),
                    cc_abort();
            poptidx();
            pushtidx(mtyp_add_ptrtotm(m_typtab->e[t].org, 0));
            mop_add(opcastp);
            return;
        }
        fail("expression invalid");
    }

    // ---- assignment targets ----------------------------------------------------------------

    void store(int sym, int op)
    {
        int t = osc_assignment(m_symtab->s[sym].type, top());
        poptidx();
        pushtidx(t);
        mop_add(op);
        mop_add(sym);
    }

    void cc_lval(int a, int b)
    {
        while (cc_exprstrip(a, b)) {
            w.comma = 1;
            ++a;
            --b;
        }
        for (int s; (s = cc_exprsplr(a, b, '=')) >= 0; b = s) cc_lval(s + 1, b);
        if (b <= a || K(a) != tk_name) return cc_extended_lval(a, b);
        const char* name = w.t[a].name;
        if (std::strcmp(name, "_void") == 0) fail("may not change _void");
        if (b - a == 1) {
            int sym = st_findoradd(name, sym_variable, 1);
            store(sym, opsto);
            symiscr(sym);
            return;
        }
        if (K(b - 1) == ']') {
            int ob = find_matching_open(a, b, "find_matching_ob", "invalid []");
            w.t[ob].kind = '(';
            w.t[b - 1].kind = ')';
            if (ob == a + 1) {
                int sym = st_findoradd(name, sym_variable, 2);
                int n = cc_arglist(ob, b - 1);
                subscripted(n);
                store(sym, n == 1 ? oplstosmat1 : oplstosmat2);
                return;
            }
            if (!isldotted(a, ob)) fail("invalid subscripted lval");
            cc_subexpr(a, ob);
            poptidx();
            int n = cc_arglist(ob, b - 1);
            subscripted(n);
            osc_assignment(mtyp_add(et_transmorphic, org_matrix, 0), top());
            mop_add(n == 1 ? oplsstosmat1 : oplsstosmat2);
            return;
        }
        if (K(b - 1) == k_cbar) {
            int ob = find_matching_open(a, b, "find_matching_orb", "invalid [||]");
            if (ob == a + 1) {
                int sym = st_findoradd(name, sym_variable, 2);
                w.comma = 1;
                cc_subexpr(ob + 1, b - 1);
                reallike("[| |] (subscripts)", top());
                poptidx();
                store(sym, oprstosmat);
                return;
            }
            if (!isldotted(a, ob)) fail("invalid subscripted lval");
            cc_subexpr(a, ob);
            poptidx();
            w.comma = 1;
            cc_subexpr(ob + 1, b - 1);
            reallike("[| |] (subscripts)", top());
            poptidx();
            mop_add(oprsstosmat);
            return;
        }
        if (!isldotted(a, b)) fail("invalid lval");
        cc_subexpr(a, b);
        int t = osc_assignment(top(), top(1));
        poptidx(2);
        pushtidx(t);
        mop_add(opsstomat);
    }

    // Checks n list subscripts on the type stack and pops them.
    void subscripted(int n)
    {
        if (n != 1 && n != 2) fail("invalid [ ] list subscript");
        for (int i = 0; i < n; ++i) reallike("[] (subscripts)", top(i));
        poptidx(n);
    }

    void cc_extended_lval(int a, int b)
    {
        if (b <= a || (K(a) != '*' && K(a) != '(')) fail("invalid lval");
        int last = K(b - 1);
        if (last == ']' || last == k_cbar) {
            int ob = find_matching_open(a, b, last == ']' ? "find_matching_ob" : "find_matching_orb",
                                        last == ']' ? "invalid []" : "invalid [||]");
            int g = K(a) == '*' ? a + 1 : a;
            if (cc_exprstrip(g, ob)) {
                cc_subexpr(a, ob);
                if (last == ']') {
                    w.t[ob].kind = '(';
                    w.t[b - 1].kind = ')';
                    int n = cc_arglist(ob, b - 1);
                    if (n != 1 && n != 2) fail("invalid [ ] list subscript");
                    poptidx(n + 1);
                    mop_add(n == 1 ? oplsstosmat1 : oplsstosmat2);
                } else {
                    w.comma = 1;
                    cc_subexpr(ob + 1, b - 1);
                    poptidx(2);
                    mop_add(oprsstosmat);
                }
                return;
            }
        }
        cc_subexpr(a, b);
        poptidx();
        mop_add(opsstomat);
    }

    void postproc()
    {
        for (int i = 0; i < w.npost; ++i) {
            mop_add(w.post[i].inc ? opincl : opdecl);
            mop_add(w.post[i].sym);
        }
    }
};

// The type stack of one expression: a nameless type-45 block, removed on return (a failure
// leaves it to the compilation's clean-up).
void cc_exprtok(compiler& c, int a, int b)
{
    auto* stak = static_cast<int32_t*>(dmadd("", 45, 0, sizeof(int32_t) * (maxtypes + 1)));
    if (!stak) cc_abort();
    int32_t* saved = ct_exprstak;
    int savedn = ct_exprstak_n;
    ct_exprstak = stak;
    ct_exprstak_n = 0;
    struct restore {
        int32_t* p;
        int n;
        ~restore()
        {
            ct_exprstak = p;
            ct_exprstak_n = n;
        }
    } r{saved, savedn};
    c.cc_exprtok_u(a, b);
    int n = ct_exprstak_n;
    dmrm(stak);
    if (n != 1) {
        char msg[48];
        std::snprintf(msg, sizeof msg, "expr. stack misaligned, n=%d", n);
        fail(msg);
    }
}

}  // namespace

int cc_expr(int term)
{
    // Default-initialised, not zeroed: bump readies every slot load fills, and nothing reads
    // a slot at or past w->n (the ranges compiled are within [0, n)).
    auto w = std::make_unique_for_overwrite<expr_work_area>();
    load(*w, term);
    balance(*w);
    w->comma = 1;
    compiler c{*w};
    cc_exprtok(c, 0, w->n);
    c.postproc();
    releasespace(*w);
    return w->assign;
}
