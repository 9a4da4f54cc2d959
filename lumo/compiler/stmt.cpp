// lumo/compiler/stmt.cpp: the statement compilers. One statement is read from the tokenizer
// and compiled by recursive descent straight into code; forward jumps go through branch tags
// or placeholders patched when their target is reached.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/opcodes.h"

namespace {

using namespace lumo_op;

enum : int {
    w_for = 200, w_if = 203, w_else = 204, w_return = 206, w_while = 215, w_external = 220, w_break = 224,
    w_continue = 225, w_do = 226, w_goto = 227, w_version = 247, w_pragma = 248,
};

constexpr int cc_maxnest = 1000;

int tok() { return m_tok.m_token; }
const char* text() { return m_tok.pos.m_tokstr; }
int here() { return m_pgm->nwords; }

// A jump (or test) to a placeholder; returns the placeholder's index.
int jumpfwd(int op)
{
    mop_add(op);
    fu_refadr();
    return mop_add(0);
}
void jumpto(int op, int addr)
{
    mop_add(op);
    fu_refadr();
    mop_add(addr);
}
void jumptag(int op, int tag)
{
    mop_add(op);
    fu_reftag();
    mop_add(tag);
}
void patch(int at) { mop_fix_paddr(at, here()); }

// Saves the loop tags and puts them back when the loop statement ends.
struct loop_tags {
    int32_t cont = m_tagtab->conttag, brk = m_tagtab->brktag;
    ~loop_tags()
    {
        m_tagtab->conttag = cont;
        m_tagtab->brktag = brk;
    }
};

// Reads the keyword and the '(' after it.
void open_paren()
{
    m_gettok();
    m_match('(');
    m_nlokay();
}

void endofstmt() { m_tokenis(tk_eol); }

void ccif()
{
    open_paren();
    cc_expr(')');
    int p = jumpfwd(optst0);
    m_nlokay();
    cc_stmt();
    m_nlokay();
    if (tok() == w_else) {
        m_gettok();
        int q = jumpfwd(opjump);
        patch(p);
        m_nlokay();
        cc_stmt();
        patch(q);
    } else {
        patch(p);
    }
}

void ccwhile()
{
    loop_tags saved;
    open_paren();
    int c = fu_crtag(nullptr);
    fu_settagadr(c);
    int b = fu_crtag(nullptr);
    cc_expr(')');
    jumptag(optst0, b);
    m_tagtab->conttag = c;
    m_tagtab->brktag = b;
    m_nlokay();
    cc_stmt();
    jumptag(opjump, c);
    fu_settagadr(b);
}

void ccdo()
{
    loop_tags saved;
    int c = fu_crtag(nullptr);
    int b = fu_crtag(nullptr);
    int t = here();
    m_gettok();
    m_nlokay();
    m_tagtab->conttag = c;
    m_tagtab->brktag = b;
    cc_stmt();
    fu_settagadr(c);
    m_tokenis(w_while);
    open_paren();
    cc_expr(')');
    jumptag(optst0, b);
    jumpto(opjump, t);
    fu_settagadr(b);
}

void ccfor()
{
    loop_tags saved;
    open_paren();
    if (tok() == ';') {
        m_gettok();
    } else {
        cc_expr(';');
        mop_add(oppop);
    }
    int t = here();
    cc_expr(';');
    int b = fu_crtag(nullptr);
    jumptag(optst0, b);
    int s = fu_crtag(nullptr);
    jumptag(opjump, s);
    int c = fu_crtag(nullptr);
    fu_settagadr(c);
    m_tagtab->brktag = b;
    m_tagtab->conttag = c;
    m_nlokay();
    if (tok() == ')') {
        m_gettok();
    } else {
        cc_expr(')');
        mop_add(oppop);
    }
    jumpto(opjump, t);
    fu_settagadr(s);
    m_nlokay();
    cc_stmt();
    jumptag(opjump, c);
    fu_settagadr(b);
}

void ccborc(int tag)
{
    m_gettok();
    endofstmt();
    if (tag == cc_notag) cc_fail("misplaced break or continue");
    jumptag(opjump, tag);
}

void ccgoto()
{
    m_gettok();
    m_tokenis(tk_name);
    jumptag(opjump, fu_find_or_cr_tag(text()));
    m_gettok();
    endofstmt();
}

void cclabel()
{
    fu_settagadr(fu_find_or_cr_tag(text()));
    m_gettok();
    m_gettok();
    m_nlokay();
}

void ccversion()
{
    m_gettok();
    m_tokenis(tk_number);
    int v = getlibnum(m_tok.m_toknum);
    m_gettok();
    endofstmt();
    if (v < 0) cc_fail("version number invalid");
    mop_add(oplibver);
    mop_add(v);
}

void ccpragma()
{
    m_gettok();
    bool unset = tok() == tk_name && std::strcmp(text(), "unset") == 0;
    bool unused = tok() == tk_name && std::strcmp(text(), "unused") == 0;
    if (!unset && !unused) cc_fail("invalid pragma");
    m_gettok();
    m_tokenis(tk_name);
    if (st_find(text(), sym_variable) < 0) cc_fail(std::string(text()) + " not found");
    st_findoradd(text(), sym_variable, unset ? 1 : 2);
    m_gettok();
    endofstmt();
}

void declare()
{
    bool external = tok() == w_external;
    if (external) m_gettok();
    int t = match_type();
    for (;;) {
        m_tokenis(tk_name);
        std::string name = text();
        m_gettok();
        int s;
        if (external && tok() == '(') {
            m_gettok();
            m_match(')');
            if (m_findbuiltin(name.c_str()) >= 0) cc_fail(name + "() is built-in");
            s = st_findoradd(name.c_str(), sym_function, 0);
        } else if (external) {
            s = st_findoradd(name.c_str(), sym_external, 0);
        } else {
            s = st_add(name.c_str(), sym_variable, sym_local);
        }
        m_symtab->s[s].type = t;
        m_symtab->s[s].declared = 1;
        if (tok() != ',') break;
        m_gettok();
        m_nlokay();
    }
    endofstmt();
}

void ccreturn()
{
    m_gettok();
    if (tok() == '(') {
        m_gettok();
        m_nlokay();
        cc_expr(')');
    } else {
        mop_add(lumo_op::opldvoid);
    }
    endofstmt();
    jumpto(opjump, m_pgm->retpt);
}

void block()
{
    m_gettok();
    for (;;) {
        m_nlokay();
        if (tok() == '}') break;
        cc_stmt();
    }
    m_gettok();
}

}  // namespace

void addlinenum()
{
    if (!m_lnumflg) return;
    mop_add(oplinum);
    mop_add(m_linenum);
}

int getlibnum(double v)
{
    if (v >= misval) return -1;
    double r = std::floor(v * 100.0 + 0.5);
    if (r < 890 || r > 1010) return -1;
    return int(r);
}

void cc_stmt()
{
    // Statements nest by recursion; a line of thousands of openers must not exhaust the stack.
    static int depth = 0;
    struct nest {
        nest()
        {
            if (depth >= cc_maxnest) cc_fail("statements nested too deeply");
            ++depth;
        }
        ~nest() { --depth; }
    } guard;
    addlinenum();
    switch (tok()) {
    case tk_eol: return;
    case '{': return block();
    case w_for: return ccfor();
    case w_if: return ccif();
    case w_while: return ccwhile();
    case w_do: return ccdo();
    case w_break: return ccborc(m_tagtab->brktag);
    case w_continue: return ccborc(m_tagtab->conttag);
    case w_goto: return ccgoto();
    case w_version: return ccversion();
    case w_pragma: return ccpragma();
    default: break;
    }
    if (tok() == tk_name && m_nexttok() == ':') return cclabel();
    if (m_pgm->infcn) {
        if (cc_istype() || tok() == w_external) return declare();
        if (tok() == w_return) return ccreturn();
    }
    if (tok() == ';') {
        m_gettok();
        return;
    }
    if (!cc_expr(tk_eol)) mop_add(lumo_op::oplist2);
    mop_add(lumo_op::oppop);
}
