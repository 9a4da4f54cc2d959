// engine/interp/lineplan.cpp: the plans of stored program lines (lineplan_internal.h).
// A plan is made on a line's second run, so that lines run once (most of a do-file, a program
// called once) pay only a look-up. Plans are kept per program record in a small table indexed
// by the record's address; a plan is used only when the line's text is still the text it was
// made from, so a program redefined at the same address, or dropped, needs no notice.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/lineplan_internal.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

// ---- arithmetic on the references' numbers --------------------------------------------------
// local s = `s' + `i' expands to a new text every pass ("6 + 4"), which the evaluator scans back
// into numbers and a shape ("# + #") to find the program it compiled for that shape. A line whose
// expression is numbers, operators and plain references only keeps those programs itself: each
// pass reads the references' values as numbers, exactly as that scan reads them from the expanded
// text, and runs the program of their pattern with the literal pool refilled. The expanded text
// depends on the values only through the numbers, the minus signs in front of them and which
// numbers are equal (equal numbers share a pool slot), so that pattern is the key; a value that
// is anything else (a missing value, an exponent, a blank, a name) expands the line as usual.

constexpr int max_arith_numbers = 16;    // numbers in an expression, literals and references
constexpr int max_arith_progs = 4;       // programs kept per line, replaced round robin
constexpr size_t max_arith_text = 256;   // the evaluator keeps no program for a longer text

struct arith_prog {
    uint32_t signs = 0;                    // bit r: reference r's value has a leading minus
    uint64_t slots = 0;                    // pool slot (from 0) of each number in text order, 4 bits each
    bool literals = false;                 // literal_program(&rec): run without xeq's set-up
    compiled_expression rec{};
};

struct arith_plan {
    int n = 0;                              // numbers in text order
    int nrefs = 0;                          // the line's references, all among them
    int8_t ref[max_arith_numbers] = {};     // the reference a number comes from, -1 a literal
    double lit[max_arith_numbers] = {};     // a literal's value
    size_t lit_len = 0;                     // the expression's length less its references
    std::unique_ptr<arith_prog> progs[max_arith_progs];
    int victim = 0;
};

line_plan::line_plan() = default;
line_plan::~line_plan() = default;

number_note number_notes[2];
unsigned number_note_next = 0;

bool arith_enabled = true;
uint64_t arith_assignments = 0;

namespace {

inline bool digit(char c) { return c >= '0' && c <= '9'; }

// Eight digits at p as a number; false when one of the eight bytes is no digit.
inline bool eight_digits(const char* p, uint64_t* out)
{
    if constexpr (std::endian::native != std::endian::little) return false;
    uint64_t x;
    std::memcpy(&x, p, 8);
    constexpr uint64_t high = 0xF0F0F0F0F0F0F0F0u, zeros = 0x3030303030303030u;
    if ((x & high) != zeros || ((x + 0x0606060606060606u) & high) != zeros) return false;
    x -= zeros;   // the first digit in the lowest byte
    x = x * 10 + (x >> 8);
    constexpr uint64_t mask = 0x000000FF000000FFu;
    *out = (((x & mask) * (100 + (1000000ull << 32))) + (((x >> 16) & mask) * (1 + (10000ull << 32)))) >> 32;
    return true;
}

// The operators and blanks the cache's scan accepts between numbers.
bool arith_char(char c)
{
    switch (c) {
    case ' ': case '+': case '-': case '*': case '/': case '^': case '(': case ')':
    case '<': case '>': case '=': case '!': case '~': case '&': case '|': return true;
    default: return false;
    }
}

// What arith_take took for the request now running.
struct taken_numbers {
    arith_prog* prog = nullptr;   // the program of the values' pattern; null: compile text
    int k = 0;                    // pool entries
    double pool[max_arith_numbers];
    uint32_t signs = 0;
    uint64_t slots = 0;
    char text[max_arith_text + 1];   // the expanded expression, when there is no program yet
} taken;

// The expression of a NAME = exp plan, when it is numbers, operators and simple references,
// no reference touching a digit, a period or another reference (the texts would run together).
void find_arith(line_plan& p)
{
    const char* s = p.text.c_str();
    const size_t n = p.text.size();
    auto a = std::make_unique<arith_plan>();
    size_t r = 0;
    size_t refs_len = 0;
    auto joins = [](char c) { return digit(c) || c == '.'; };
    for (size_t i = p.assign_at; i < n;) {
        if (a->n == max_arith_numbers) return;
        if (r < p.refs.size() && p.refs[r].at == i) {
            const macro_ref& m = p.refs[r];
            size_t end = m.at + m.len;
            if (joins(s[i - 1]) || joins(s[end])) return;
            if (r + 1 < p.refs.size() && p.refs[r + 1].at == end) return;
            a->ref[a->n++] = static_cast<int8_t>(r);
            refs_len += m.len;
            ++r;
            i = end;
            continue;
        }
        const char* q = s + i;
        double v;
        if (plain_number(q, &v)) {
            a->ref[a->n] = -1;
            a->lit[a->n++] = v;
            i = static_cast<size_t>(q - s);
            continue;
        }
        if (!arith_char(s[i])) return;
        ++i;
    }
    if (r == 0 || r != p.refs.size()) return;
    a->lit_len = n - p.assign_at - refs_len;
    a->nrefs = static_cast<int>(r);
    p.arith = std::move(a);
}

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
    find_arith(p);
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
    p.word_len = static_cast<uint32_t>(j - i);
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
    p.word_len = 0;
    p.row = nullptr;
    p.assign = 0;
    p.assign_key[0] = '\0';
    p.assign_at = 0;
    p.arith.reset();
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

// Whether p was made from the n bytes of line, and still holds for the version and the rows.
inline bool same_text(const line_plan* p, const char* line, size_t n)
{
    return p && p->text.size() == n && std::memcmp(p->text.data(), line, n) == 0;
}
inline bool current(const line_plan* p) { return p->ver == vernum && !(p->row && p->row_gen != builtin_rows_stamp); }

[[gnu::noinline]] line_plan* plan_for(const void* r, int nlines, int i, const char* line, size_t n)
{
    line_slot& ls = plans_of(r, nlines).lines[static_cast<size_t>(i)];
    line_plan* p = ls.plan.get();
    if (same_text(p, line, n)) {
        if (!current(p)) make_plan(*p, line, n);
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
    // A loop's line of the record looked up last, its plan standing: found without plan_for's
    // frame (what plan_for does first, in the same order).
    if (last && last->rec == r && last->nlines == nlines) {
        line_plan* p = last->lines[static_cast<size_t>(i)].plan.get();
        if (same_text(p, line, n) && current(p)) {
            last->used = ++lookups;
            return p;
        }
    }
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

// ---- arithmetic on the references' numbers --------------------------------------------------

namespace {

// macfind_kept for a reference, its common case inline: the look-up still holds and the block's
// hit count does not reach the move to the head of its chain (the store's own rule, dmfind_kept,
// does the rest).
inline const char* find_ref(const macro_ref& m, int* len)
{
    const int type = m.key[0] == '_' ? typelmac : 2;
    dm_kept& k = m.kept;
    if (k.gen == dm_generation && k.type == type && k.block) {
        dm_block* b = dm_header(k.block);
        if (b->hits < dm_hits_before_move) {
            ++b->hits;
            *len = b->length;
            return static_cast<const char*>(k.block);
        }
    }
    return macfind_kept(m.key, len, &k);
}

inline uint64_t load8(const char* p)
{
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

inline uint32_t load4(const char* p)
{
    uint32_t x;
    std::memcpy(&x, p, 4);
    return x;
}

// The note whose text is the n bytes at p, or null. The bytes are compared as two words that
// overlap (or as single bytes below four), so that no byte past the text is read.
inline const number_note* noted(const char* p, size_t n)
{
    if (n - 1 >= 15) return nullptr;   // no note is empty or longer
    for (const number_note& e : number_notes) {
        if (e.len != n) continue;
        const char* t = e.text;
        bool same = n >= 8   ? load8(p) == load8(t) && load8(p + n - 8) == load8(t + n - 8)
                    : n >= 4 ? load4(p) == load4(t) && load4(p + n - 4) == load4(t + n - 4)
                             : p[0] == t[0] && p[n / 2] == t[n / 2] && p[n - 1] == t[n - 1];
        if (same) return &e;
    }
    return nullptr;
}

}  // namespace

bool arith_take(const line_plan& plan)
{
    if (!arith_enabled) return false;
    const arith_plan& a = *plan.arith;
    const size_t nrefs = static_cast<size_t>(a.nrefs);   // plan.refs.size(), without the division
    const macro_ref* refs = plan.refs.data();
    double ref_value[max_arith_numbers];
    const char* ref_text[max_arith_numbers];
    size_t ref_len[max_arith_numbers];
    uint32_t signs = 0;
    size_t text_len = a.lit_len;
    for (size_t r = 0; r < nrefs; ++r) {
        int len = 0;   // the text's length and its NUL
        const char* v = find_ref(refs[r], &len);
        if (!v) return false;
        const char* const end = v + (len > 0 ? len - 1 : 0);
        if (const number_note* e = noted(v, static_cast<size_t>(end - v))) {
            ref_value[r] = e->v;
            ref_text[r] = v;
            ref_len[r] = e->len;
            text_len += e->len;
            continue;
        }
        const char* q = v;
        if (*q == '-') {
            signs |= 1u << r;
            ++q;
        }
        // Whole numbers of up to 15 digits (a counter, a sum) are read here; the rest as the
        // cache's scan reads them.
        const char* b = q;
        uint64_t digits = 0, eight;
        while (end - q >= 8 && eight_digits(q, &eight)) {
            digits = digits * 100000000 + eight;
            q += 8;
        }
        for (unsigned c; (c = static_cast<unsigned char>(*q) - '0') <= 9; ++q) digits = digits * 10 + c;
        if (*q == '\0' && q != b && q - b <= 15) {
            ref_value[r] = static_cast<double>(digits);
        } else {
            q = b;
            if (!plain_number(q, &ref_value[r]) || *q) return false;
        }
        ref_text[r] = v;
        ref_len[r] = static_cast<size_t>(q - v);
        text_len += ref_len[r];
    }
    if (text_len > max_arith_text) return false;
    // The pool as the compiler fills it: numbers in text order, an equal one sharing a slot.
    int k = 0;
    uint64_t slots = 0;
    auto number = [&](int e) { return a.ref[e] < 0 ? a.lit[e] : ref_value[a.ref[e]]; };
    if (a.n == 2) {   // the loop below for two numbers (`s' + `i'), unrolled
        const double x0 = number(0), x1 = number(1);
        taken.pool[0] = x0;
        k = 1;
        if (x1 != x0) {
            taken.pool[k++] = x1;
            slots = uint64_t{1} << 4;
        }
    } else {
        for (int e = 0; e < a.n; ++e) {
            const double x = number(e);
            int s = 0;
            while (s < k && taken.pool[s] != x) ++s;
            if (s == k) taken.pool[k++] = x;
            slots |= static_cast<uint64_t>(s) << (4 * e);
        }
    }
    taken.k = k;
    taken.signs = signs;
    taken.slots = slots;
    taken.prog = nullptr;
    for (const auto& pr : a.progs)
        if (pr && pr->signs == signs && pr->slots == slots) {
            taken.prog = pr.get();
            break;
        }
    if (!taken.prog) {
        // The expression as the expansion pass would leave it, to compile.
        const char* s = plan.text.c_str();
        char* out = taken.text;
        size_t from = plan.assign_at;
        for (size_t r = 0; r < nrefs; ++r) {
            const macro_ref& m = plan.refs[r];
            std::memcpy(out, s + from, m.at - from);
            out += m.at - from;
            std::memcpy(out, ref_text[r], ref_len[r]);
            out += ref_len[r];
            from = m.at + m.len;
        }
        std::memcpy(out, s + from, plan.text.size() - from);
        out[plan.text.size() - from] = '\0';
    }
    arith_taken_plan = &plan;
    return true;
}

const line_plan* arith_taken_plan = nullptr;

namespace {

// One evaluation over the whole data range, as the evaluator's one-shot entry runs it.
double eval_number(compiled_expression* rec)
{
    int32_t r[4] = {nobs1, nobs2, nobss1, nobss2};
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    double v = xeq(rec, 1);
    nobs1 = r[0];
    nobs2 = r[1];
    nobss1 = r[2];
    nobss2 = r[3];
    return v;
}

}  // namespace

int arith_assign(const line_plan& plan)
{
    arith_taken_plan = nullptr;
    ++arith_assignments;
    const int kind = plan.assign;
    initialize_compexp_xeq();
    if (arith_prog* pr = taken.prog) {
        std::memcpy(systak, taken.pool, sizeof(double) * static_cast<size_t>(taken.k));
        nsystak = taken.k;
        // Evaluating a kept program and storing a number run no command: the plan stays.
        const double v = pr->literals ? xeq_literals(&pr->rec) : eval_number(&pr->rec);
        if (kind < 4) {   // macgen_eq_num's road for a local or global, without its call
            char text[64];
            const size_t n = macnumtext(v, text, sizeof text);
            return macresave_own_kept(plan.assign_key, text, n, &plan.assign_kept);
        }
        return macgen_eq_num(kind, plan.assign_key, v, &plan.assign_kept);
    }
    // The key is copied: compiling the expression may change the plans under it.
    char key[sizeof plan.assign_key];
    std::memcpy(key, plan.assign_key, sizeof key);
    compiled_expression rec;
    {
        std::string line(taken.text);
        tok_borrow borrowed;
        settok(line.data());
        int rc = compexp(&rec, 3, 0, 0);
        if (rc == 0 && *wheretok() != '\0') rc = error(198);
        if (rc) return rc;
    }
    // Numbers and operators give a number; anything else goes the usual way.
    if (rec.type != 0) return macgen_eq(kind, key, taken.text);
    // Kept only when the pool came out as predicted: numbers in text order, equal ones shared.
    arith_plan* a = plan.arith.get();
    if (nsystak == taken.k && nssystak == 0 &&
        std::memcmp(systak, taken.pool, sizeof(double) * static_cast<size_t>(taken.k)) == 0) {
        try {
            auto pr = std::make_unique<arith_prog>();
            pr->signs = taken.signs;
            pr->slots = taken.slots;
            pr->rec = rec;
            pr->literals = literal_program(&pr->rec);
            a->progs[a->victim] = std::move(pr);
            a->victim = (a->victim + 1) % max_arith_progs;
        } catch (const std::bad_alloc&) {
        }
    }
    return macgen_eq_num(kind, key, eval_number(&rec), &plan.assign_kept);
}
