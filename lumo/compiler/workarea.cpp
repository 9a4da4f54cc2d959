// lumo/compiler/workarea.cpp: the work area of one compilation: emission into the code
// buffer, fix-ups, tags, symbols and the literal pools. Fixed capacities and linear searches:
// a unit holds at most 200 symbols, 500 tags and 599 literals.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/text.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/output/output.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/tokenizer.h"
#include "lumo/compiler/workarea.h"
#include "lumo/runtime/opcodes.h"

namespace {

[[noreturn]] void abandon(const std::string& msg)
{
    spouterr(msg.c_str());
    newline();
    cc_abort();
}

cc_program& P() { return *m_pgm; }

}  // namespace

int32_t cc_maxpgmsize() { return macrolen / 4 + 8000; }

int initpgm(lumo_compile_area& area)
{
    size_t bytes = size_t(cc_maxpgmsize()) * 4;
    auto* code = static_cast<int32_t*>(dmadd("", 45, int(bytes), bytes));
    if (!code) {
        spouterr("insufficient memory");
        newline();
        return 1;
    }
    m_linenum = 1;
    m_symtab = &area.sym;
    m_fixup = &area.fix;
    m_pgm = &area.pgm;
    m_litpool = &area.lit;
    m_tagtab = &area.tag;
    m_typtab = &area.typ;
    mtyp_clear(area.typ);
    area.fix.n = 0;
    area.lit.nd = area.lit.ns = 0;
    area.sym.n = 0;
    cc_program& p = area.pgm;
    p.nargs = 0;
    p.firstopt = -1;
    p.nwords = 0;
    p.retpt = 0;
    p.name[0] = '\0';
    p.infcn = 0;
    p.code = code;
    p.rettype = mtyp_add(et_transmorphic, org_matrix, 1);
    area.tag.n = 0;
    area.tag.conttag = area.tag.brktag = cc_notag;
    cc_freeistmt();
    return 0;
}

// ---- emission ---------------------------------------------------------------------------------

void toolong() { abandon("program too long"); }

int mop_add(int32_t word)
{
    if (P().nwords >= cc_maxpgmsize()) toolong();
    P().code[P().nwords] = word;
    return P().nwords++;
}

void mop_sto(const void* bytes, size_t length)
{
    size_t nw = (length + 3) / 4;
    if (nw == 0) return;
    if (size_t(P().nwords) + nw - 1 >= size_t(cc_maxpgmsize())) toolong();
    int32_t* at = P().code + P().nwords;
    at[nw - 1] = 0;
    std::memcpy(at, bytes, length);
    P().nwords += int32_t(nw);
}

void mop_add_str(const char* text)
{
    size_t len = std::strlen(text) + 1;
    mop_add(int32_t((len + 3) / 4));
    mop_sto(text, len);
}

void mop_add_longstr(const char* text) { mop_add_str(text); }
void mop_add_saddr(int32_t slot) { mop_add(slot); }
void mop_add_paddr(int32_t address) { mop_add(address); }
void mop_fix_paddr(int index, int32_t value) { P().code[index] = value; }

// ---- fix-ups ----------------------------------------------------------------------------------

void fix(int kind)
{
    cc_fixuptab& f = *m_fixup;
    if (f.n >= cc_maxfixups) abandon("fixup table full");
    f.pos[f.n] = P().nwords;
    f.kind[f.n] = uint8_t(kind);
    ++f.n;
}

void fu_refadr() { fix(fu_paddr); }
void fu_refdlit() { fix(fu_dlit); }
void fu_refslit() { fix(fu_slit); }
void fu_reftag() { fix(fu_tag); }

void fu_reflit(int lit, int kind)
{
    cc_fixuptab& f = *m_fixup;
    for (int i = 0; i < f.n; ++i) {
        if (f.kind[i] != kind || f.pos[i] == 0 || P().code[f.pos[i]] != lit) continue;
        P().code[f.pos[i]] = P().nwords;
        f.kind[i] = fu_litdone;
    }
}

// ---- tags -------------------------------------------------------------------------------------

int fu_crtag(const char* name)
{
    cc_tagtab& t = *m_tagtab;
    if (t.n >= cc_maxtags) abandon("too many branch points");
    if (name && std::strlen(name) > size_t(cc_tagnamelen)) abandon(std::string(name) + ":  tag name too long");
    t.adr[t.n] = cc_notag;
    std::strcpy(t.name[t.n], name ? name : "");
    return t.n++;
}

int findtag(const char* name)
{
    if (!name) return cc_notag;
    const cc_tagtab& t = *m_tagtab;
    for (int i = 0; i < t.n; ++i)
        if (std::strcmp(t.name[i], name) == 0) return i;
    return cc_notag;
}

int fu_find_or_cr_tag(const char* name)
{
    int t = findtag(name);
    return t != cc_notag ? t : fu_crtag(name);
}

void fu_settagadr(int tag)
{
    cc_tagtab& t = *m_tagtab;
    if (t.adr[tag] != cc_notag) {
        if (t.name[tag][0]) abandon(std::string(t.name[tag]) + ":  tag multiply defined");
        abandon("system failure:  redefined tag");
    }
    t.adr[tag] = P().nwords;
}

void fu_fixtags()
{
    cc_fixuptab& f = *m_fixup;
    const cc_tagtab& t = *m_tagtab;
    for (int i = 0; i < f.n; ++i) {
        if (f.kind[i] != fu_tag) continue;
        int32_t& word = P().code[f.pos[i]];
        if (word < 0 || word >= t.n) abandon("system error:  UDpaddr");
        if (t.adr[word] == cc_notag) {
            if (t.name[word][0]) abandon(std::string(t.name[word]) + " undefined tag");
            abandon("system error:  UDpaddr");
        }
        word = t.adr[word];
        f.kind[i] = fu_paddr;
    }
}

// ---- symbols ----------------------------------------------------------------------------------

int symfindu(const char* name, int kind)
{
    const cc_symtab& s = *m_symtab;
    for (int i = 0; i < s.n; ++i)
        if (s.s[i].kind == kind && std::strcmp(s.s[i].name, name) == 0) return i;
    return -1;
}

int st_find(const char* name, int kind)
{
    int i = symfindu(name, kind);
    if (i >= 0) return i;
    if (kind == sym_variable) return symfindu(name, sym_external);
    if (kind == sym_external) {
        i = symfindu(name, sym_variable);
        // A name only read so far is the outside one after all.
        if (i >= 0 && !m_symtab->s[i].assigned) m_symtab->s[i].kind = sym_external;
        return i;
    }
    return -1;
}

int st_add(const char* name, int kind, int scope)
{
    if (st_find(name, kind) >= 0) abandon(std::string("symbol ") + name + " multiply defined");
    cc_symtab& s = *m_symtab;
    if (s.n >= cc_maxsyms) abandon("no room to add more symbols");
    cc_symbol& e = s.s[s.n];
    nxccpy(e.name, name, sizeof e.name);
    e.scope = int8_t(scope);
    e.kind = int8_t(kind);
    e.type = mtyp_add(et_transmorphic, org_matrix, 0);
    e.assigned = e.declared = e.set = e.used = e.usedbeforeset = 0;
    return s.n++;
}

int st_findoradd(const char* name, int kind, int use)
{
    int i = st_find(name, kind);
    if (i < 0) i = st_add(name, kind, sym_implicit);
    cc_symbol& e = m_symtab->s[i];
    if (use == 1) {
        e.set = 1;
    } else if (use == 2) {
        if (!e.set) e.usedbeforeset = 1;
        e.used = 1;
    }
    return i;
}

void symiscr(int index) { m_symtab->s[index].assigned = 1; }

// ---- literals ---------------------------------------------------------------------------------

int m_litaddd(double value)
{
    cc_litpool& l = *m_litpool;
    for (int i = 0; i < l.nd; ++i)
        if (l.d[i] == value) return i;
    if (l.nd >= cc_maxdlits) abandon("no room to add more double literals");
    l.d[l.nd] = value;
    return l.nd++;
}

int m_litadds(char*& block)
{
    cc_litpool& l = *m_litpool;
    for (int i = 0; i < l.ns; ++i)
        if (std::strcmp(l.s[i], block) == 0) return i;
    if (l.ns >= cc_maxslits) abandon("too many string literals");
    l.s[l.ns] = block;
    block = nullptr;
    return l.ns++;
}

void insert_literals()
{
    const cc_litpool& l = *m_litpool;
    if (l.nd > 0) {
        while (P().nwords % 2) mop_add(lumo_op::opnoop_pad);
        mop_add(lumo_op::opnoop_dbl);
        mop_add(l.nd);
        for (int i = 0; i < l.nd; ++i) {
            fu_reflit(i, fu_dlit);
            mop_sto(&l.d[i], sizeof(double));
        }
    }
    if (l.ns > 0) {
        mop_add(lumo_op::opnoop_str);
        mop_add(l.ns);
        for (int i = 0; i < l.ns; ++i) {
            fu_reflit(i, fu_slit);
            mop_add_longstr(l.s[i]);
        }
    }
}

// ---- address services -------------------------------------------------------------------------

int32_t ldadr(int index) { return P().code[index + 1]; }
void stoadr(int index, int32_t value) { P().code[index + 1] = value; }

bool hasgotopt(int from, int to)
{
    const cc_fixuptab& f = *m_fixup;
    for (int i = 0; i < f.n; ++i) {
        if (f.kind[i] != fu_paddr || f.pos[i] == 0) continue;
        int32_t target = P().code[f.pos[i]];
        if (target >= from && target < to) return true;
    }
    return false;
}

bool last(int entry, int position)
{
    const cc_fixuptab& f = *m_fixup;
    for (int i = entry + 1; i < f.n; ++i)
        if (f.kind[i] == fu_paddr && f.pos[i] == position) return false;
    return true;
}

int newadr(int position, int start, int end, int target)
{
    if (target >= start) {
        if (position < start) return position;
        if (position < end) return position + (target - end);
        if (position < target) return position - (end - start);
        return position;
    }
    if (position < target) return position;
    if (position < start) return position + (end - start);
    if (position < end) return position + target - start;
    return position;
}
