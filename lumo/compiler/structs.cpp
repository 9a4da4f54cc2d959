// lumo/compiler/structs.cpp: structure definitions and member lookup. A definition
// struct name { declarations } compiles into a function object whose code words describe the
// members rather than instructions:
//
//   0: 1010   1: version (at least 900)   2: 139   3: n, the number of members
//   4 + 3k, 5 + 3k, 6 + 3k: member k: 0, word of its first type record, word of its name
//   then every member's type records, then the string records (member names in order, then
//   for each structure type in a member's chain that structure's name), last the word 3.
//
// A type record is 6 words: 1, element type, organisation, function flag, word of a structure
// name or -1, word of the next record of a pointer chain or -1. A string record is 2, 1 plus
// the words of the text with its NUL, then the text padded with NULs; other words point at the
// text. The layout is part of the object-file format.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/text.h"
#include "engine/interp/interp_state.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/runtime.h"

namespace {

int tok() { return m_tok.m_token; }
cc_program& P() { return *m_pgm; }
const mtyp_entry& T(int t) { return m_typtab->e[t]; }

// One type record at the next word; returns its position. The structure name and the next
// record are patched by the caller.
int addtinfo(const mtyp_entry& e)
{
    int at = mop_add(1);
    mop_add(e.eltype);
    mop_add(e.org);
    mop_add(e.fcn);
    mop_add(-1);
    mop_add(-1);
    return at;
}

// A string record; returns the position of its first character word.
int addstring(const char* text)
{
    int len = int(std::strlen(text)) + 1;
    mop_add(2);
    mop_add(1 + (len + 3) / 4);
    int at = P().nwords;
    mop_sto(text, size_t(len));
    return at;
}

void fixstructref(int record, int string) { P().code[record + 4] = string; }

void compilestruct()
{
    int n = m_symtab->n;
    mop_add(1010);
    mop_add(std::max(vernum, 900));
    mop_add(139);
    mop_add(n);
    int slots = P().nwords;
    for (int k = 0; k < n; ++k) {
        mop_add(0);
        mop_add(0);
        mop_add(0);
    }
    // Every record whose structure name is still to come: (record, type index).
    std::vector<std::pair<int, int>> named;
    for (int k = 0; k < n; ++k) {
        int t = m_symtab->s[k].type;
        int prev = -1;
        for (int guard = 0; t >= 0 && guard < mtyp_max; ++guard) {
            int r = addtinfo(T(t));
            if (prev < 0)
                P().code[slots + 3 * k + 1] = r;
            else
                P().code[prev + 5] = r;
            prev = r;
            if (T(t).eltype == et_struct && T(t).name >= 0) named.push_back({r, t});
            t = T(t).eltype == et_pointer ? T(t).target : -1;
        }
    }
    for (int k = 0; k < n; ++k) P().code[slots + 3 * k + 2] = addstring(m_symtab->s[k].name);
    for (auto [r, t] : named) fixstructref(r, addstring(m_typtab->names + T(t).name));
    mop_add(3);
}

const int32_t* codeof(const lumo_function* f) { return static_cast<const int32_t*>(f->data); }

// The text at word position at of a definition's code, bounded by the code's end.
std::string textat(const lumo_function* def, int at)
{
    if (at < 0 || at >= def->rows) return std::string();
    const char* p = reinterpret_cast<const char*>(codeof(def) + at);
    size_t room = size_t(def->rows - at) * 4;
    return std::string(p, strnlen(p, room));
}

}  // namespace

void cc_structdef_declare()
{
    if (!cc_istype()) cc_fail("type declaration required");
    int t = match_type();
    for (;;) {
        m_tokenis(tk_name);
        int s = st_add(m_tok.pos.m_tokstr, sym_variable, sym_local);
        m_symtab->s[s].type = t;
        m_symtab->s[s].declared = 1;
        m_gettok();
        if (tok() != ',') break;
        m_gettok();
        m_nlokay();
    }
    m_tokenis(tk_eol);
}

void cc_structdef()
{
    m_gettok();
    m_tokenis_valid_function_name();
    nxccpy(P().name, m_tok.pos.m_tokstr, sizeof P().name);
    P().rettype = mtyp_add(et_structdef, org_scalar, 1);
    m_gettok();
    m_nlokay();
    m_match('{');
    for (;;) {
        m_nlokay();
        if (tok() == '}') break;
        cc_structdef_declare();
        if (tok() == ';') m_gettok();
    }
    m_gettok();
    m_tokenis(tk_eol);
    compilestruct();
}

lumo_function* ce_findstructfcn(const char* name)
{
    lumo_function* f = emo_find(name, mo_function_type);
    if (!f) f = m_autoload(name);
    if (!f) cc_fail(std::string("struct ") + name + " undefined");
    if (!m_isstructdef(f)) cc_fail(std::string("function ") + name + "() is not a struct");
    return f;
}

int findmbrname(const lumo_function* def, const char* member)
{
    const int32_t* w = codeof(def);
    int n = w[3];
    for (int k = 0; k < n && 6 + 3 * k < def->rows; ++k)
        if (textat(def, w[6 + 3 * k]) == member) return k;
    return -1;
}

int sptidxof(const lumo_function* def, int member, int c)
{
    const int32_t* w = codeof(def);
    int at = w[5 + 3 * member];
    for (int i = 1; i < c && at >= 0 && at + 6 <= def->rows; ++i) at = w[at + 5];
    return at;
}

int ce_structlookup(const char* sname, const char* member, int* tidx)
{
    lumo_function* def = ce_findstructfcn(sname);
    int k = findmbrname(def, member);
    if (k < 0) cc_fail(std::string(member) + " not found -- struct " + sname + " contains no such member");
    const int32_t* w = codeof(def);
    auto corrupt = [&] { cc_fail(std::string("struct ") + sname + " definition invalid"); };
    // The chain: pointer records down to the final target.
    std::vector<int> chain;
    for (int at = sptidxof(def, k, 1); at >= 0; at = w[at + 5]) {
        if (at + 6 > def->rows || chain.size() > size_t(mtyp_max)) corrupt();
        chain.push_back(at);
        if (w[at + 1] != et_pointer) break;
    }
    if (chain.empty()) corrupt();
    const int32_t* r = w + chain.back();
    int t;
    if (r[1] == et_struct)
        t = mtyp_addstruct(textat(def, r[4]).c_str(), r[2], r[3]);
    else if (r[1] == et_pointer)
        t = mtyp_add_ptrtotm(r[2], r[3]);   // a chain cut short: a pointer to anything
    else
        t = mtyp_add(r[1], r[2], r[3]);
    for (size_t i = chain.size() - 1; i-- > 0;) t = mtyp_add_ptrtotidx(w[chain[i] + 2], w[chain[i] + 3], t);
    *tidx = t;
    return k;
}
