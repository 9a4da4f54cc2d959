// engine/expr/expcache.cpp: one-shot evaluation that reuses compiled programs. A loop such as
//   forvalues i = 1/1000000 { local s = `s' + `i' }
// hands the evaluator a new text on every pass ("3 + 3", "6 + 4", ...), but always the same
// shape: numbers and operators only. Such a text compiles to a program that depends on its shape
// alone (where the operators split it, and which numbers are equal and so share a pool slot); the
// numbers themselves only fill the literal pool. So the program of a shape is kept and reused
// with the pool refilled. A text with anything else in it (a name, a string, a missing value, an
// exponent) may mean something different each time and is always compiled afresh.
#include <cstring>
#include <string>

#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
bool isdig(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool plain_number(const char*& p, double* v)
{
    const char* b = p;
    if (!isdig(*p) && !(*p == '.' && isdig(p[1]))) return false;
    bool whole = true;
    // The digits' value is gathered on the way; it is used only below 16 digits.
    uint64_t digits = 0;
    while (isdig(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    if (*p == '.') {
        whole = false;
        ++p;
        while (isdig(*p)) ++p;
    }
    // The compiler reads at most 24 characters as a number; "1.2.3", "1..2" are not numbers.
    size_t w = static_cast<size_t>(p - b);
    if (w > 24 || *p == '.') return false;
    if (whole && w <= 15) {   // below 2^53: exactly what strtod gives
        *v = static_cast<double>(digits);
        return true;
    }
    char buf[25];
    std::memcpy(buf, b, w);
    buf[w] = '\0';
    return cnvstoz(buf, v, 1) == 0;
}

namespace {

constexpr int max_numbers = 64;   // numbers of a text worth keeping
constexpr int max_shapes = 8;     // programs kept, replaced round robin
constexpr size_t max_text = 256;  // longer texts are compiled every time

// The shape of a text: the text with each number replaced by '#', a NUL, then vernum's bytes.
constexpr size_t max_key = max_text + 1 + sizeof(int);

struct shape_entry {
    char key[max_key];
    size_t klen = 0;
    int nnum = 0;                    // numbers in the text
    int slot[max_numbers] = {};      // pool slot (1-based) of each number in text order
    compiled_expression rec{};
};

// Kept programs. Private to this file: nothing else reads them, and a pure-number program never
// goes stale (no name in it can change meaning), so nothing needs to reset them.
shape_entry shapes[max_shapes];
int nshapes = 0;
int victim = 0;


// Splits text into its shape and its numbers. False when the text holds anything but plain
// decimal numbers (digits with at most one period), blanks, parentheses and the arithmetic,
// relational and logical operators; or when it is too long or has too many numbers.
bool shape_of(const char* text, char* key, size_t* klen, double* num, int* nnum)
{
    size_t len = std::strlen(text);
    if (len > max_text) return false;
    size_t k = 0;
    int n = 0;
    for (const char* p = text; *p;) {
        char c = *p;
        if (isdig(c) || (c == '.' && isdig(p[1]))) {
            double v;
            if (n == max_numbers || !plain_number(p, &v)) return false;
            num[n++] = v;
            key[k++] = '#';
            continue;
        }
        switch (c) {
        case ' ': case '+': case '-': case '*': case '/': case '^': case '(': case ')':
        case '<': case '>': case '=': case '!': case '~': case '&': case '|': break;
        default: return false;
        }
        key[k++] = c;
        ++p;
    }
    // The version decides how a leading minus binds against ^.
    key[k++] = '\0';
    std::memcpy(key + k, &vernum, sizeof vernum);
    *klen = k + sizeof vernum;
    *nnum = n;
    return true;
}

// The pool slots the compiler gives the numbers: a value seen before shares its slot.
int pool_slots(const double* num, int n, int* slot, double* pool)
{
    int k = 0;
    for (int i = 0; i < n; ++i) {
        int s = 0;
        for (int j = 0; j < k; ++j)
            if (pool[j] == num[i]) {
                s = j + 1;
                break;
            }
        if (!s) {
            pool[k] = num[i];
            s = ++k;
        }
        slot[i] = s;
    }
    return k;
}

void eval_once(compiled_expression* rec, int* type, double* num, char* sbuf)
{
    int32_t r[4] = {nobs1, nobs2, nobss1, nobss2};
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    *type = rec->type;
    if (rec->type == 0) *num = xeq(rec, 1);
    else sxeq(rec, 1, sbuf);
    nobs1 = r[0];
    nobs2 = r[1];
    nobss1 = r[2];
    nobss2 = r[3];
}

}  // namespace

int nx_evalexp_reuse(const char* text, int* type, double* num, char* sbuf)
{
    initialize_compexp_shared();
    char key[max_key];
    size_t klen = 0;
    double v[max_numbers];
    int n = 0;
    if (!shape_of(text, key, &klen, v, &n)) return nx_evalexp(text, type, num, sbuf);
    int slot[max_numbers];
    double pool[max_numbers];
    int k = pool_slots(v, n, slot, pool);
    for (int e = 0; e < nshapes; ++e) {
        shape_entry& s = shapes[e];
        if (s.nnum != n || s.klen != klen || std::memcmp(s.key, key, klen) != 0 ||
            std::memcmp(s.slot, slot, sizeof(int) * n) != 0)
            continue;
        std::memcpy(systak, pool, sizeof(double) * k);
        nsystak = k;
        eval_once(&s.rec, type, num, sbuf);
        return 0;
    }
    compiled_expression rec;
    {
        std::string line(text);
        tok_borrow borrowed;
        settok(line.data());
        int rc = compexp(&rec, 3, 0, 0);
        if (rc == 0 && *wheretok() != '\0') rc = error(198);
        if (rc) return rc;
    }
    // Keep the program only when the pool came out as predicted, numbers in text order.
    if (nsystak == k && nssystak == 0 && std::memcmp(systak, pool, sizeof(double) * k) == 0) {
        int e = nshapes < max_shapes ? nshapes++ : victim;
        if (e == victim) victim = (victim + 1) % max_shapes;
        shape_entry& s = shapes[e];
        std::memcpy(s.key, key, klen);
        s.klen = klen;
        s.nnum = n;
        std::memcpy(s.slot, slot, sizeof(int) * n);
        s.rec = rec;
    }
    eval_once(&rec, type, num, sbuf);
    return 0;
}
