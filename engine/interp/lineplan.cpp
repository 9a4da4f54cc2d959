// engine/interp/lineplan.cpp: the plans of stored program lines (lineplan_internal.h).
// A plan is made on a line's second run, so that lines run once (most of a do-file, a program
// called once) pay only a look-up. Plans are kept per program record in a small table indexed
// by the record's address; a plan is used only when the line's text is still the text it was
// made from, so a program redefined at the same address, or dropped, needs no notice.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "engine/interp/dispatch.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/lineplan_internal.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"

namespace {

constexpr size_t max_plan_text = 1024;   // longer lines always take the full pass
constexpr int max_refs_in_a_row = 16;    // references back to back: the pass bounds such runs
constexpr size_t table_size = 128;       // records with plans, two places for each

struct line_slot {
    bool seen = false;                  // ran once
    std::unique_ptr<line_plan> plan;    // made on the second run
};

struct record_plans {
    const void* rec = nullptr;
    int nlines = 0;
    uint64_t used = 0;   // when last looked up, to choose which of two places to reuse
    std::unique_ptr<line_slot[]> lines;
};

// A cache private to this file: nothing else reads it, and every plan checks its own text.
std::array<record_plans, table_size> table;
uint64_t lookups = 0;

record_plans* last = nullptr;   // the record looked up last: a loop's lines come from one

record_plans& plans_of(const void* r, int nlines)
{
    if (last && last->rec == r && last->nlines == nlines) return *last;
    size_t h = (reinterpret_cast<uintptr_t>(r) >> 4) % (table_size / 2) * 2;
    record_plans* a = &table[h];
    record_plans* b = &table[h + 1];
    record_plans* rp = a->rec == r && a->nlines == nlines ? a
                       : b->rec == r && b->nlines == nlines ? b
                       : nullptr;
    if (!rp) {
        rp = a->used <= b->used ? a : b;
        auto lines = std::make_unique<line_slot[]>(static_cast<size_t>(nlines));
        ++line_plan_epoch;   // the plans of the record this place held go
        rp->rec = r;
        rp->nlines = nlines;
        rp->lines = std::move(lines);
    }
    rp->used = ++lookups;
    last = rp;
    return *rp;
}

inline bool first_name_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool name_char(char c) { return first_name_char(c) || (c >= '0' && c <= '9'); }

// The standard delimiters as the tokenizer reads the command word.
bool std_delim(char c) { return c != '\0' && std::strchr(prsestd, c) != nullptr; }

// Finds the references of the line; false when it needs the full pass.
bool find_refs(line_plan& p)
{
    const char* s = p.text.c_str();
    const size_t n = p.text.size();
    const size_t local_max = vernum < 700 ? 7 : 31, global_max = vernum < 700 ? 8 : 32;
    int in_a_row = 0;
    size_t last_end = SIZE_MAX;
    for (size_t i = 0; i < n;) {
        char c = s[i];
        if (c == '\\') return false;
        if (c == '`' && s[i + 1] == '"') {   // a compound quote, which the pass steps over
            i += 2;
            continue;
        }
        if (c != '`' && c != '$') {
            ++i;
            continue;
        }
        macro_ref r{};
        size_t b = i + 1, j = b;
        while (name_char(s[j])) ++j;
        size_t len = j - b;
        if (c == '`') {
            if (len == 0 || len > local_max || s[j] != '\'') return false;
            r.key[0] = '_';
            std::memcpy(r.key + 1, s + b, len);
            r.key[len + 1] = '\0';
            ++j;   // the closing quote
        } else {
            // $_* and the clock's names are computed; ${...}, $$ and $` nest.
            if (!first_name_char(s[b]) || len > global_max || (s[b] == '_' && s[b + 1] == '*')) return false;
            std::memcpy(r.key, s + b, len);
            r.key[len] = '\0';
            if (std::strcmp(r.key, "S_DATE") == 0 || std::strcmp(r.key, "S_TIME") == 0) return false;
        }
        r.at = static_cast<uint32_t>(i);
        r.len = static_cast<uint32_t>(j - i);
        // References back to back are expanded as one run, which the pass cuts off after 20.
        in_a_row = i == last_end ? in_a_row + 1 : 1;
        if (in_a_row > max_refs_in_a_row) return false;
        last_end = j;
        p.refs.push_back(r);
        i = j;
    }
    return true;
}

// local NAME = exp, or global NAME = exp: what macgen reads before the expression is literal
// text (a name it accepts, then an equals sign that is not ==), ahead of every reference.
void find_assign(line_plan& p, size_t i)
{
    const char* s = p.text.c_str();
    while (s[i] == ' ') ++i;
    size_t b = i;
    while (name_char(s[i])) ++i;
    size_t len = i - b;
    const int kind = p.row->arg;
    // The name must end at a delimiter no reference can extend.
    if (len == 0 || !first_name_char(s[b]) || !(s[i] == ' ' || s[i] == '=')) return;
    if (kind == 1 ? len > 31 : (len > 32 || s[b] == '_')) return;
    while (s[i] == ' ') ++i;
    if (s[i] != '=' || s[i + 1] == '=') return;
    ++i;
    if (!p.refs.empty() && p.refs.front().at < i) return;
    char* k = p.assign_key;
    if (kind == 1) *k++ = '_';
    std::memcpy(k, s + b, len);
    k[len] = '\0';
    p.assign = kind;
    p.assign_at = static_cast<uint32_t>(i);
}

// The command word, when the literal text fixes it: a name at the start of the line, ended by
// a delimiter that no reference can change (or by the end of the line).
void find_word(line_plan& p)
{
    const char* s = p.text.c_str();
    size_t i = 0;
    while (s[i] == ' ') ++i;
    if (!first_name_char(s[i])) return;
    size_t j = i;
    while (s[j] && !std_delim(s[j])) ++j;
    if (j - i > 32) return;
    if ((s[j] == '`' && s[j + 1] != '"') || s[j] == '$') return;
    std::memcpy(p.word, s + i, j - i);
    p.word[j - i] = '\0';
    p.word_at = static_cast<uint32_t>(i);
    p.row = builtin_row(p.word, &p.row_gen);
    if (p.row && p.row->fn == macgen && (p.row->arg == 1 || p.row->arg == 2)) find_assign(p, j);
}

void make_plan(line_plan& p, const char* line, size_t n)
{
    ++line_plan_epoch;
    // Emptied first: should the memory for the new text run out, the plan says nothing.
    p.kind = line_plan::general;
    p.refs.clear();
    p.word[0] = '\0';
    p.row = nullptr;
    p.assign = 0;
    p.assign_key[0] = '\0';
    p.assign_at = 0;
    p.ver = vernum;
    p.text.assign(line, n);
    if (vernum < 320) return;   // the old pass reads other references
    if (!find_refs(p)) {
        p.refs.clear();
        return;
    }
    p.kind = p.refs.empty() ? line_plan::plain : line_plan::simple;
    find_word(p);
}

line_plan* plan_for(const void* r, int nlines, int i, const char* line, size_t n)
{
    line_slot& ls = plans_of(r, nlines).lines[static_cast<size_t>(i)];
    line_plan* p = ls.plan.get();
    if (p && p->text.size() == n && std::memcmp(p->text.data(), line, n) == 0) {
        if (p->ver != vernum || (p->row && p->row_gen != builtin_rows_generation())) make_plan(*p, line, n);
        return p;
    }
    if (!ls.seen) {
        ls.seen = true;
        return nullptr;
    }
    if (!p) {
        ls.plan = std::make_unique<line_plan>();
        p = ls.plan.get();
    }
    make_plan(*p, line, n);
    return p;
}

}  // namespace

uint64_t line_plan_epoch = 0;

const line_plan* line_plan_for(const void* r, int nlines, int i, const char* line, size_t n)
{
    if (n > max_plan_text || i < 0 || i >= nlines) return nullptr;
    // A plan only saves work: without the memory for one the line runs as it always did.
    try {
        return plan_for(r, nlines, i, line, n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void line_plans_clear()
{
    for (record_plans& rp : table) {
        rp.rec = nullptr;
        rp.nlines = 0;
        rp.used = 0;
        rp.lines.reset();
    }
    lookups = 0;
    last = nullptr;
    ++line_plan_epoch;
}
