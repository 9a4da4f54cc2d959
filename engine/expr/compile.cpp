// engine/expr/compile.cpp: the expression compiler. The copied text is split recursively at its
// operator of lowest precedence outside quotes and brackets; the operands are compiled first, so
// the program comes out in postfix order. A type stack mirrors what the evaluator's stacks will
// hold, which is how operand types are checked and why the evaluator never checks bounds.
// Errors abandon the whole compilation with an expr_abort exception, caught in compexp_u only.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/expr/coeflookup.h"
#include "engine/expr/exprint.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// ---- literal pools ------------------------------------------------------------------------------

void toomanyliterals()
{
    c_outlev = 3;
    spout21("too many ");
    spout21("literals");
    newline();
    throw expr_abort{130};
}

int eqaddlt(const double* v)
{
    for (int k = 0; k < nsystak; ++k)
        if (systak[k] == *v) return k + 1;
    if (nsystak >= maxsystak) toomanyliterals();
    systak[nsystak++] = *v;
    return nsystak;
}

int eqaddsl(const char* s)
{
    size_t n = std::strlen(s);
    for (int off = 0; off < nssystak;) {
        const char* t = ssystak + off;
        size_t tn = std::strlen(t);
        if (tn == n && std::memcmp(t, s, n) == 0) return off;
        off += static_cast<int>(tn) + 1;
    }
    if (static_cast<size_t>(maxssystak - nssystak) < n + 1) toomanyliterals();
    int off = nssystak;
    std::memcpy(ssystak + off, s, n + 1);
    nssystak += static_cast<int>(n) + 1;
    return off;
}

void initialize_compexp_shared()
{
    nsystak = 0;
    nssystak = 0;
}

void initialize_xeq()
{
    for (int k = 0; k < maxsums; ++k) ifpgm.sum[k] = wepgm.sum[k] = 0.0;
}

void initialize_compexp_xeq()
{
    initialize_compexp_shared();
    initialize_xeq();
}

// ---- emission and the type stack ----------------------------------------------------------------

void aborterror(int rc) { throw expr_abort{error(rc)}; }
void abortout(int rc) { throw expr_abort{rc}; }

void eqpush(int type)
{
    if (type == ty_none) return;
    if (ct->depth >= maxnstk) aborterror(130);
    if (type == ty_str && ct->strings >= maxsstk) aborterror(130);
    if (type == ty_mat && ct->matrices >= maxmstk) aborterror(130);
    ct->types[ct->depth++] = static_cast<unsigned char>(type);
    if (type == ty_str) ++ct->strings;
    if (type == ty_mat) ++ct->matrices;
}

void eqpop(int type, int count)
{
    for (int k = 0; k < count; ++k) {
        if (ct->depth <= 0 || ct->types[ct->depth - 1] != type) aborterror(109);
        --ct->depth;
        if (type == ty_str) --ct->strings;
        if (type == ty_mat) --ct->matrices;
    }
}

int eqtop() { return ct->depth > 0 ? ct->types[ct->depth - 1] : -1; }

void eqsavop(int op, int operand, int type)
{
    compiled_expression* r = ct->target;
    if (r->lastw + 1 >= maxpgm) aborterror(130);
    r->pgm[++r->lastw] = static_cast<int16_t>(op);
    if (operand != -1) {
        if (r->lastw + 1 >= maxpgm) aborterror(130);
        r->pgm[++r->lastw] = static_cast<int16_t>(operand);
    }
    eqpush(type);
}

void setmatwork() { ct->target->matwk = 1; }

void eqlit(double v) { eqsavop(op_lit, eqaddlt(&v), ty_num); }

void eqslit(const char* s) { eqsavop(op_slit, eqaddsl(s), ty_str); }

void changestr2mat()
{
    if (eqtop() != ty_str) return;
    eqpop(ty_str, 1);
    eqsavop(op_str2mat, -1, ty_mat);
}

// ---- operators ------------------------------------------------------------------------------------

namespace {
struct dyd_row {
    const char* op;
    int numop;
    int strop;
};
// Each row is its own precedence level, the first the loosest.
const dyd_row dyd[] = {
    {"|", op_or, 0},   {"&", op_and, 0},  {"==", op_eq, 38}, {">=", op_ge, 39}, {"<=", op_le, 40},
    {"<", op_lt, 41},  {">", op_gt, 42},  {"!=", op_ne, 43}, {"~=", op_ne, 43}, {"+", op_add, op_sadd},
    {"-", op_sub, 0},  {"*", op_mul, 0},  {"/", op_div, 0},
};

// Bounds the compiler's recursion; a text nested deeper than any program could be is too long.
struct nest_guard {
    int n = 0;
    nest_guard() { add(1); }
    ~nest_guard() { ct->nest -= n; }
    void add(int k)
    {
        n += k;
        ct->nest += k;
        if (ct->nest > maxnest) aborterror(130);
    }
};

bool has_after_first(const char* b, const char* e, char c)
{
    return e - b > 1 && std::memchr(b + 1, c, static_cast<size_t>(e - b - 1)) != nullptr;
}

void prefix_ops(const char* b, const char* e, bool* done)
{
    if (*b == '!' || *b == '~') {
        eqparse(b + 1, e);
        eqpop(ty_num, 1);
        eqsavop(op_not, -1, ty_num);
        *done = true;
    } else if (*b == '-') {
        eqparse(b + 1, e);
        int t = eqtop();
        if (t == ty_mat) {
            if (!allowmatops) aborterror(509);
            eqpop(ty_mat, 1);
            eqsavop(op_mneg, -1, ty_mat);
            setmatwork();
        } else {
            eqpop(ty_num, 1);
            eqsavop(op_neg, -1, ty_num);
        }
        *done = true;
    }
}

void num_to_mat_if_needed()
{
    if (eqtop() == ty_num) {
        eqpop(ty_num, 1);
        eqsavop(op_num2mat, -1, ty_mat);
    }
}

void notfound(const char* name, size_t n)
{
    c_outlev = 3;
    std::string s(name, n);
    s += " not found";
    spout21(s.c_str());
    newline();
    abortout(111);
}

bool isstrvar(int v) { return typlist[v - 1] <= 244; }

// Looks a name up as a variable of the dataset as it was when the command began; 0 when it is none.
int lookupvar(const std::string& name)
{
    int v = nexum_findvar(name.c_str(), 11, !nexum_varabbrev);
    if (v < 0) abortout(-v);
    if (v > i_nvar) return 0;
    return v;
}

void compile_name(const char* b, const char* e);
void eqparse_body(const char* b, const char* e);
}  // namespace

void eqparse(const char* b, const char* e)
{
    nest_guard guard;
    bool round = false;
    while (eqstrip(b, e)) {
        if (*b == '(') round = true;
        ++b;
        --e;
        guard.add(1);
    }
    if (allowmatops && round && !commaisop) {
        commaisop = 1;
        eqparse_body(b, e);
        commaisop = 0;
        return;
    }
    eqparse_body(b, e);
}

namespace {
void eqparse_body(const char* b, const char* e)
{
    if (b >= e) aborterror(198);

    if (commaisop) {
        const char* p = eqsplr(b, e, "\\");
        int op = op_rowjoin;
        if (!p) {
            p = eqsplr(b, e, ",");
            op = op_coljoin;
        }
        if (p) {
            eqparse(b, p);
            num_to_mat_if_needed();
            eqparse(p + 1, e);
            num_to_mat_if_needed();
            eqpop(ty_mat, 2);
            eqsavop(op, -1, ty_mat);
            setmatwork();
            return;
        }
    }

    for (const dyd_row& row : dyd) {
        if (!has_after_first(b, e, row.op[0])) continue;
        const char* p = eqsplr(b, e, row.op);
        if (!p) continue;
        eqparse(b, p);
        eqparse(p + std::strlen(row.op), e);
        int tr = ct->types[ct->depth - 1];
        int tl = ct->types[ct->depth - 2];
        if (tr == ty_mat || tl == ty_mat) {
            compilematrixop(row.numop);
        } else if (row.strop && tr == ty_str) {
            eqpop(ty_str, 2);
            eqsavop(row.strop, -1, row.strop == op_sadd ? ty_str : ty_num);
        } else {
            eqpop(ty_num, 2);
            eqsavop(row.numop, -1, ty_num);
        }
        return;
    }

    if (allowmatops && has_after_first(b, e, '#')) {
        if (const char* p = eqsplr(b, e, "#")) {
            eqparse(b, p);
            eqparse(p + 1, e);
            eqpop(ty_mat, 2);
            eqsavop(op_kron, -1, ty_mat);
            setmatwork();
            return;
        }
    }

    bool done = false;
    if (vernum > 499) {
        prefix_ops(b, e, &done);
        if (done) return;
    }

    if (has_after_first(b, e, '^')) {
        if (const char* p = eqsplr(b, e, "^")) {
            eqparse(b, p);
            eqparse(p + 1, e);
            eqpop(ty_num, 2);
            eqsavop(op_pow, -1, ty_num);
            return;
        }
    }

    if (vernum <= 499) {
        prefix_ops(b, e, &done);
        if (done) return;
    }

    if (allowmatops && e[-1] == '\'' && !(e - b >= 2 && e[-2] == '"')) {
        eqparse(b, e - 1);
        int t = eqtop();
        if (t == ty_str) aborterror(109);
        if (t == ty_mat) {
            eqpop(ty_mat, 1);
            eqsavop(op_transpose, -1, ty_mat);
            setmatwork();
        }
        return;
    }

    if (*b == '"' || (*b == '`' && e - b > 1 && b[1] == '"')) {
        qstr(b, e);
        return;
    }

    double v;
    if (eqnumber(b, e, &v)) {
        eqlit(v);
        return;
    }

    compile_name(b, e);
}

void compile_name(const char* b, const char* e)
{
    const char* br = b;
    while (br < e && *br != '(' && *br != '[') ++br;
    size_t n = static_cast<size_t>(br - b);
    if (n > 273) aborterror(198);
    std::string name(b, n);

    if (br < e && *br == '(') {
        unsigned char saved = commaisop;
        commaisop = 0;
        compilefcn(name.c_str(), br, e);
        commaisop = saved;
        return;
    }

    static const struct { const char* name; int op; } bins[] = {
        {"_n", op_n}, {"_N", op_N}, {"_cons", op_cons}, {"_rc", op_rc},
    };
    for (auto& s : bins) {
        if (name == s.name) {
            if (br < e) aborterror(198);
            eqsavop(s.op, -1, ty_num);
            return;
        }
    }
    if (name == "_pi") {
        if (br < e) aborterror(198);
        eqlit(3.141592653589793);
        return;
    }

    if (br < e) {                                   // a subscript in square brackets
        if (name == "_b" || name == "_coef") {
            if (int rc = proccoef(1, br, e)) abortout(rc);
            return;
        }
        if (name == "_se") {
            if (int rc = proccoef(2, br, e)) abortout(rc);
            return;
        }
        if (name.empty()) {
            if (int rc = proccoef(3, br, e)) abortout(rc);
            return;
        }
        int nsub = eqaprse(br, e, false);
        if (nsub == 1 && !(!allowvn && allowvn_explicit)) {
            if (int v = lookupvar(name)) {
                const char* ib = br;
                const char* ie = e;
                if (eqstrip(ib, ie)) { ++ib; --ie; }
                eqparse(ib, ie);
                eqpop(ty_num, 1);
                bool s = isstrvar(v);
                eqsavop(s ? op_svarsub : op_varsub, v, s ? ty_str : ty_num);
                return;
            }
        }
        if (ismatrixname(name.c_str())) {
            if (nsub == 2) {
                eqsubmat(name.c_str(), br, e);
                return;
            }
        }
        notfound(name.data(), name.size());
    }

    if (allowvn) {
        if (name.find('.') != std::string::npos) {
            compile_tsvar(name.c_str());
            return;
        }
        if (int v = lookupvar(name)) {
            bool s = isstrvar(v);
            eqsavop(s ? op_svar : op_var, v, s ? ty_str : ty_num);
            return;
        }
        if (compile_for_algebra_only) {
            const int rc = constraint_coef(name.c_str());
            if (rc == 0) return;
            if (rc > 0) abortout(rc);
        }
    }

    if (ismatrixname(name.c_str())) {
        eqsavop(op_matname, eqaddsl(name.c_str()), ty_mat);
        return;
    }
    double v;
    if (sclrld(name.c_str(), &v, 0) == 0) {
        eqlit(v);
        return;
    }
    char sbuf[strslot];
    if (ssclrld_n(name.c_str(), sbuf, sizeof sbuf, 0) == 0) {
        eqslit(sbuf);
        return;
    }
    if (barematnames && name.size() <= 32 && chkname(name.c_str(), 0) == 0) {
        eqsavop(op_matname, eqaddsl(name.c_str()), ty_mat);
        return;
    }
    notfound(name.data(), name.size());
}
}  // namespace

bool barematnames = false;

bool eqnumber(const char* b, const char* e, double* v)
{
    if (e - b > 24 || e <= b) return false;
    char buf[25];
    std::memcpy(buf, b, static_cast<size_t>(e - b));
    buf[e - b] = '\0';
    return cnvstoz(buf, v, 1) == 0;
}

// ---- string and value-label literals --------------------------------------------------------------

void qstr(const char* b, const char* e)
{
    std::string text;
    const char* p;
    if (*b == '"') {
        p = b + 1;
        while (p < e && *p != '"') ++p;
        if (p >= e) aborterror(198);
        text.assign(b + 1, p);
        ++p;
    } else {
        p = b + 2;
        int nest = 1;
        const char* start = p;
        for (;;) {
            if (p + 1 >= e) aborterror(198);
            if (p[0] == '`' && p[1] == '"') { ++nest; p += 2; continue; }
            if (p[0] == '"' && p[1] == '\'') {
                if (--nest == 0) break;
                p += 2;
                continue;
            }
            ++p;
        }
        text.assign(start, p);
        p += 2;
    }
    if (text.size() > strmax) text.resize(utf8_cut(text, strmax));
    if (p < e && *p == ':') {
        std::string lbl(p + 1, e);
        if (lbl.empty()) aborterror(198);
        double v;
        if (!vallabvalue(lbl.c_str(), text.c_str(), &v)) {
            c_outlev = 1;
            std::string note = "(value label " + text + " not found)";
            spout21(note.c_str());
            newline();
            v = misval;
        }
        eqlit(v);
        return;
    }
    if (p != e) aborterror(198);
    eqslit(text.c_str());
}

// ---- entry points -----------------------------------------------------------------------------------

int compexp_u(const char* text, compiled_expression* rec, int wanted)
{
    compile_context ctx{};
    rec->lastw = -1;
    rec->lastsum = -1;
    rec->matwk = 0;
    ctx.target = rec;
    inmissing = 0;
    if (wanted == 4 || wanted == 5) {
        allowvn = 0;
        allowvn_explicit = 0;
        allowmatops = 1;
    } else {
        allowvn = 1;
        allowmatops = 0;
        allowvn_explicit = 0;
    }
    rcp_initialized = 0;
    compile_context* saved = ct;
    ct = &ctx;
    int rc = 0;
    try {
        eqparse(text, text + std::strlen(text));
    } catch (const expr_abort& a) {
        rc = a.rc;
    }
    ct = saved;
    if (rc) return rc;
    int bottom = ctx.depth > 0 ? ctx.types[0] : ty_num;
    rec->type = bottom == ty_str ? 1 : bottom == ty_mat ? 4 : 0;
    if (ctx.estmat && rec->type == 4) return error(509);
    for (int bit : {1, 2})
        if ((ctx.estmat & bit) && !(estimates_posted() && stored_matrix_exists(bit == 1 ? "_b" : "VCE")))
            return error(301);
    bool ok;
    switch (wanted) {
    case 3: ok = rec->type == 0 || rec->type == 1; break;
    case 5: ok = rec->type == 0 || rec->type == 4; break;
    default: ok = rec->type == wanted; break;
    }
    if (!ok) return error(109);
    return 0;
}

static int compexp_common(compiled_expression* rec, int wanted, int bracketends, int textonly, int commaop)
{
    size_t cap = std::strlen(wheretok()) + 1;
    if (cap < static_cast<size_t>(conslen)) cap = conslen;
    std::unique_ptr<char[]> buf(new (std::nothrow) char[cap]);
    if (!buf) return 9710;
    rec->beg = wheretok();
    if (int rc = cpyexp(buf.get(), bracketends, commaop)) return rc;
    rec->end = wheretok();
    if (textonly) return 0;
    commaisop = static_cast<unsigned char>(commaop ? 1 : 0);
    int rc = compexp_u(buf.get(), rec, wanted);
    commaisop = 0;
    return rc;
}

int compexp(compiled_expression* rec, int wanted, int bracketends, int textonly)
{
    return compexp_common(rec, wanted, bracketends, textonly, 0);
}

int compmatexp(compiled_expression* rec, int wanted, int bracketends, int textonly, int commaop)
{
    return compexp_common(rec, wanted, bracketends, textonly, commaop);
}

int compalgonly(compiled_expression* rec, int wanted, int bracketends, int textonly)
{
    compile_for_algebra_only = 1;
    int rc = compexp(rec, wanted, bracketends, textonly);
    compile_for_algebra_only = 0;
    return rc;
}
