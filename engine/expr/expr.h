// engine/expr/expr.h: Expression compiler and evaluator.
//
// An expression is compiled once per command into a compiled_expression, a postfix program of
// 16-bit words for a stack machine; its numeric and string literals live in two pools shared by
// every expression of the command (systak, ssystak). The evaluator runs the program once per
// observation. The operation numbers are fixed: other subsystems scan finished programs.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/base/storable.h"
#include "engine/expr/expr_state.h"

// ---- date-time display formats ----------------------------------------------------------
// One compiled %t (or legacy %d) display format.
struct date_format {
    int32_t width;    // natural display width, or the chop width
    int32_t chop;     // 0, or the width (9 to 79) to which output is cut
    int32_t justify;  // -1 left, 0 centred, 1 right
    char unit;        // C, c, d, g, h, m, q, w or y
    char pieces[80];  // component codes, 0-terminated
};
// 0 when fmt is a valid date format (df filled); 1 when it is not one or is malformed,
// 2 when its pieces do not fit.
int compile_date_fmt(date_format* df, const char* fmt);
// Renders x by the date format into dest (512 bytes); "%9.0g" when fmt does not compile.
char* pctfmtdate(char* dest, const char* fmt, double x);
// "%t", the unit, "0" and the width clamped to 9..79.
char* fmttchopped(char* dest, char unit, int width);
// Renders x by a compiled date format into dest (512 bytes).
char* formatdate(char* dest, const date_format& df, double x);
// Justify (-1 left, 0 centred, 1 right) or cut (last two kept characters become "..") text in
// place to width, after trimming its blanks; widths above 511 leave it untouched.
char* strjustify(char* s, int width, int just);
char* strchop(char* s, int width, int just);

// ---- compiling ------------------------------------------------------------------------------------
// Wanted types: 0 number, 1 string, 3 number or string, 4 matrix, 5 number or matrix.
//
// Compiles the expression at the tokenizer position into rec and leaves the tokenizer after it.
// bracketends: an unmatched ']' ends the expression (weight clauses). textonly: only delimit it
// and record rec->beg/rec->end. Returns 0 or a return code (message printed). After a failure the
// record holds a partial program and must not be evaluated.
int compexp(compiled_expression* rec, int wanted, int bracketends, int textonly);
// The same, with ',' and '\' joining matrices at the top level when commaop is set.
int compmatexp(compiled_expression* rec, int wanted, int bracketends, int textonly, int commaop);
// compexp while compiling the sides of a linear constraint (coefficients compile to 0).
int compalgonly(compiled_expression* rec, int wanted, int bracketends, int textonly);
// Compiles a NUL-terminated text already delimited and stripped of blanks (as cpyexp leaves it).
int compexp_u(const char* text, compiled_expression* rec, int wanted);

// Every function name the compiler knows, at any version, case as typed (help lists them).
std::vector<const char*> expression_functions();

// Pools and running sums.
void initialize_compexp_xeq();      // empty both pools; zero the running sums of ifpgm and wepgm
void initialize_compexp_shared();   // empty both pools only
void initialize_xeq();              // zero the running sums of ifpgm and wepgm

// ---- evaluating -------------------------------------------------------------------------------------
// Runs rec once for observation j (1-based). A numeric result goes to outz; a string result, or
// the text of a matrix-name slot, is copied into buf (at least strslot bytes; may be null for a
// numeric program).
void genxeq(compiled_expression* rec, int j, char* buf);
// Numeric value of rec at observation j, as xarith::fin makes it storable; a result it turns
// into '.' (an infinity, a NaN, beyond ±max_nxdouble) sets nx_fpeerror.
double xeq(compiled_expression* rec, int j);
// Whether rec is a number program of literals and pure operators only (no data, strings,
// matrices, running sums or calls out); xeq_literals then gives what xeq gives, value, outz
// and nx_fpeerror alike, without its set-up.
bool literal_program(const compiled_expression* rec);
double xeq_literals(compiled_expression* rec);
// String value of rec at observation j into buf (strslot bytes); returns buf.
char* sxeq(compiled_expression* rec, int j, char* buf);
// True when the command has no if clause, or its if program is nonzero (missing counts) at j.
bool selobs(int j);
// True when rec is absent or empty (lastw 0), or its value at j is nonzero.
bool selobs_p(compiled_expression* rec, int j);
// The variables a compiled program reads, by number, ascending, each once.
std::vector<int> program_variables(const compiled_expression* rec);

// Block evaluation: a numeric program run over up to xblock_obs observations in one go, each
// instruction one loop over the block. Planning refuses any program whose values could depend
// on the order in which observations are evaluated (random numbers other than one uniform
// draw, subscripts of the variable the pass writes, by-group state) or that holds strings or
// matrices; the caller then keeps the one-observation path. A planned program gives the same
// bits as xeq. A uniform draw and a running sum (sum()) take the observations of a block in
// turn, so a caller runs the observations xeq would see, each once, in the order it would.
constexpr int xblock_obs = 256;
// The integer stored at p by a variable of type T, a byte, int or long.
template <unsigned char T>
int64_t stored_int(const char* p)
{
    if constexpr (T == nx_byte) {
        return static_cast<signed char>(*p);
    } else if constexpr (T == nx_int) {
        int16_t r;
        std::memcpy(&r, p, 2);
        return r;
    } else {
        int32_t r;
        std::memcpy(&r, p, 4);
        return r;
    }
}
class xblock {
public:
    // Plans rec; target is the variable the pass stores into (0 when none). rec must stay
    // unchanged while the plan is used.
    explicit xblock(compiled_expression* rec, int target = 0);
    bool ok() const { return ok_; }
    // Only arithmetic, comparisons, logic, leaves and missing(): each value costs a bounded
    // time, so evaluating observations whose value is not wanted is harmless.
    bool cheap() const { return ok_ && cheap_; }
    // Every value is 0 or 1 (the last operation is a comparison or a logical one), so
    // select_seq's answers are the values themselves.
    bool truth() const { return ok_ && truth_; }
    // The program draws from the uniform generator (once per observation: a program with
    // two draws is refused, as its draws would come in another order than xeq takes them).
    bool draws() const { return ok_ && draws_; }
    // The value is the same at every observation of a pass: the program reads no observation
    // of its own (only literals, _N, subscripts _N and pure operations on them), so one run
    // gives the value of all.
    bool uniform() const { return ok_ && uniform_; }
    // The values xeq(rec, js[i]) would give, into out[i], for 1 <= n <= xblock_obs observations.
    // Reads only; call only when ok().
    void run(const int* js, int n, double* out);
    // The same for observations j0 .. j0+n-1; where the map is the identity the records are
    // read in sequence without it.
    void run_seq(int j0, int n, double* out);
    // How many of observations j0 .. j0+n-1 give a value other than 0, as counting run_seq's
    // values would; a variable compared with a literal is read, compared and counted in one loop.
    int count_seq(int j0, int n);
    // Whether observations j0 .. j0+n-1 give a value other than 0, into sel[i], as run_seq's
    // values would say; returns how many do. The values themselves are not kept.
    int select_seq(int j0, int n, bool* sel);
    // A program "variable op number" on a variable stored as a byte, int or long, as a test of
    // the stored integer r (stored_int): true where lo <= r <= hi, or, with out, outside that.
    // The stored integers order as the values do, every missing value above every number.
    struct int_test {
        int var;
        unsigned char type;
        int64_t lo, hi;
        bool out;
        bool operator()(int64_t r) const { return ((r >= lo) & (r <= hi)) != out; }
    };
    bool int_compare(int_test* t) const;
    // Whether the program is sum(variable): the variable, and the sum it carries between
    // observations (for running_sum of runsum.h; a pass starts it again at nobs1).
    bool sum_of(int* var, double** acc) const;
    // Whether the program is one literal, and its value (as run() gives it) into *v.
    bool literal(double* v) const;
    // Whether the program is one variable, and which (its value is fin() of the stored one).
    bool variable(int* var) const;
    // Whether the program is "variable op literal" with op one of + - * /: the variable, op as
    // that character and the literal as written (its value is fin(xarith::apply)).
    bool arith_literal(int* var, char* op, double* k) const;

private:
    void run_(const int* js, int n, int seq, double* out);
    compiled_expression* rec_;
    bool ok_ = false, cheap_ = true, truth_ = false, draws_ = false, uniform_ = true;
    bool sumvar_ = false;           // the program is sum(variable)
    int cmplit_ = 0;                // the comparison of a program "variable op literal"
    int binlit_ = 0;                // the other two-operand operation of such a program
    int depth_ = 0;                 // deepest stack the program reaches
    std::vector<double> stack_;     // depth_ rows of xblock_obs values
    std::vector<int> at_last_;      // where the op_varsub of a subscript _N stand in the program
    bool allpresent_[xblock_obs];   // missing(): no argument missing so far, per observation
};

// The four arithmetic operations as both evaluators give them (evalops.h's rows are these), for
// the typed loops of other folders that read, compute and store in one pass: a missing
// operand, or a zero divisor, gives '.'. A program's value is fin() of the result.
namespace xarith {
inline bool mis(double x) { return !(x < misval); }   // missing, +inf or NaN
// Written as selects of values computed whatever the operands (no trap is ever enabled), so
// that a block of them vectorises; mis2 tests both operands with no branch between them.
inline bool mis2(double a, double b) { return (int{mis(a)} | int{mis(b)}) != 0; }
inline double add(double a, double b) { return mis2(a, b) ? misval : a + b; }
inline double sub(double a, double b) { return mis2(a, b) ? misval : a - b; }
inline double mul(double a, double b) { return mis2(a, b) ? misval : a * b; }
inline double div(double a, double b) { return (int{mis2(a, b)} | int{b == 0.0}) != 0 ? misval : a / b; }
template <char Op>
inline double apply(double a, double b)
{
    if constexpr (Op == '+') return add(a, b);
    else if constexpr (Op == '-') return sub(a, b);
    else if constexpr (Op == '*') return mul(a, b);
    else return div(a, b);
}
// A result as it may be stored: beyond ±max_nxdouble, infinite, NaN or no missing code: '.'.
inline double fin(double x) { return storable_value(x); }
}  // namespace xarith

// The command's expression (wepgm) under its if clause (ifpgm), over blocks of observations.
struct xblock_pass {
    xblock value, cond;
    // target: the variable the pass stores into (0 when none).
    explicit xblock_pass(int target);
    // Both programs can run in blocks (the if program only matters when there is an if clause).
    bool ok() const;
    // Observations j0 .. j0+n-1 (n <= xblock_obs): sel[i] whether j0+i meets the if clause, as
    // selobs() says, and x[i] its value as xeq() gives it (missing where it does not meet it;
    // the expression is evaluated only where it does).
    void run(int j0, int n, bool* sel, double* x);
    // run() over observations first..last, block by block, handing each block to
    // f(j0, n, sel, x); Break is polled before each block. False when Break stopped it.
    template <class F>
    bool each(int first, int last, F&& f)
    {
        bool sel[xblock_obs];
        double x[xblock_obs];
        for (int j0 = first; j0 <= last; j0 += xblock_obs) {
            if (poll_break()) return false;
            int n = last - j0 + 1 < xblock_obs ? last - j0 + 1 : xblock_obs;
            run(j0, n, sel, x);
            f(j0, n, sel, x);
        }
        return true;
    }
};

// Compiles `text` (wanted type 3, a private record; pools are not reset) and evaluates it once at
// observation 1. On success *type is 0 (number, in *num) or 1 (string, in sbuf of strslot bytes).
// Returns 0 or the compiler's return code (message printed). Used by display and macro =exp.
int nx_evalexp(const char* text, int* type, double* num, char* sbuf);
// The same with the observation a number is taken at and the one a string is taken at.
int nx_evalexp_at(const char* text, int numobs, int strobs, int* type, double* num, char* sbuf);
// The same after emptying the literal pools, for callers that evaluate one text on its own (macro
// =exp): a text of numbers and operators only reuses the program of an earlier text of the same
// shape instead of compiling again. Results and messages are those of nx_evalexp.
int nx_evalexp_reuse(const char* text, int* type, double* num, char* sbuf);
// A plain decimal number at p as that reuse reads it from a text (digits with at most one period,
// at most 24 characters, not followed by another period): its value, and p moved past it. False
// when p holds no such number.
bool plain_number(const char*& p, double* v);

// ---- expression text (delimiting and operator search) ---------------------------------------------
// Copies the expression at the tokenizer position, without blanks, into dst (a whole command
// line) and leaves the tokenizer where it ends. 0, 132 or 198 (message printed; tokenizer unmoved).
int cpyexp(char* dst, int bracketends, int commaop);
int badexp(const char* text, int toomany);                // "too many "/"too few " + text; 132
bool isnot(const char* set, char c);
bool eqstrip(const char* b, const char* e);               // [b,e) is one bracketed pair
const char* eqsplr(const char* b, const char* e, const char* op);  // rightmost top-level op
bool nefmt(const char* p, const char* b, const char* e);  // the sign at p is a binary operator
const char* findsplit(const char* b, const char* e, char c);

// ---- literal pools (abandon the compilation when full; only valid while compiling) ------------------
int eqaddlt(const double* v);        // literal number 1..300
int eqaddsl(const char* s);          // byte offset in ssystak

// ---- compiler internals shared with the special references and matrix parts ------------------------
// These are valid only inside a compilation (between compexp_u's entry and return); failures
// abandon the compilation by throwing expr_abort, which compexp_u turns into a return code.
struct expr_abort {
    int rc;
};
void eqparse(const char* b, const char* e);
int eqaprse(const char* b, const char* e, bool compile);
void eqsavop(int op, int operand, int type);
void eqpush(int type);
void eqpop(int type, int count);
int eqtop();                            // type on top of the type stack, -1 when empty
[[noreturn]] void aborterror(int rc);   // prints the standard message of rc and abandons
[[noreturn]] void abortout(int rc);     // abandons without a message
[[noreturn]] void toomanyliterals();
void compilefcn(const char* name, const char* b, const char* e);
void changestr2mat();
void setmatwork();

// Special references (r(), e(), c(), _b[], dates as text); they emit code into the running compilation.
void procretval(int kind, const char* b, const char* e);
void c_cfcn(const char* b, const char* e);
int proccoef(int form, const char* b, const char* e);
void has_eprop(const char* b, const char* e);
void dopseudodatefcn(char unit, const char* name, const char* b, const char* e);
void donewpseudodatefcn(char unit, const char* name, const char* b, const char* e);
void dopseudoinfcn(int within, const char* b, const char* e);
// Matrix operators and subscripts.
void compilematrixop(int op);
void eqsubmat(const char* name, const char* b, const char* e);
// Runs a matrix operation word at evaluation time. The stacks are the evaluator's; returns the
// number of operand words consumed. Only called for programs with matrix operations.
struct xeq_stacks {
    double* n;       // number stack, n[nt] is the top
    int nt;
    char (*s)[strslot];
    int st;
    char (*m)[mnameslot];
    int mt;
};
int xeqmatop(int op, const int16_t* operands, xeq_stacks* stk);
int xeqmat_g(compiled_expression* rec, const char* target, char kind, double* value);
int xeqmat_mat(compiled_expression* rec, const char* target, char kind);
// Erases the temporaries of the running matrix evaluation (11 up to the counter).
void killtmpmats();
// The 1 x 1 matrix name (family letter kind) holding value, with standard names.
int mk1x1(const char* name, char kind, double value);

// ---- function bodies called by the evaluator ----------------------------------------------------------
// Numbers in, number out; a missing argument gives '.' unless the routine says otherwise.
// String routines work in place on a slot of strslot bytes holding at most strmax (244) characters.
double nxpow(double x, double y);
double nxlog(double x);
double nxexp(double x);
double nxsqrt(double x);
double nxsin(double x);
double nxcos(double x);
double nxtan(double x);
double nxatan(double x);
double nxasin(double x);
double nxacos(double x);
double nxatan2(double y, double x);
double nxtanh(double x);
double nxatanh(double x);
double nxlogit(double x);
double nxinvlogit(double x);
double nxcloglog(double x);
double nxinvcloglog(double x);
double nxnormal(double x);
double nxlnnormal(double x);
double inormal(double p);
double normald(double z);
double lnnormald(double z);
double normalden(double x, double m, double s);
double lnnormalden(double x, double m, double s);
double eabsk(double m, double s, double k);
double xeqacode(double x, double n, double x0, double x1);
double xeqmxmn(int ismax, const double* a, int n);     // a[0] is the first argument
double xeqmod(double x, double y);

// Dates (elapsed days since 01jan1960, periods since 1960). nxdow/nxmdy give -2147483647 for '.'.
int nxdow(double d);
int nxmdy(double d, int part);                  // part 1 month, 2 day, 3 year
double nxedate(double m, double d, double y);
double dofhalfyear(double h);
double dofquarter(double q);
double dofmonth(double m);
double dofweek(double w);
double halfyearofd(double d);
double quarterofd(double d);
double monthofd(double d);
double weekofd(double d);
double exhalfyear(double d);
double exquarter(double d);
double exweek(double d);
double exdoy(double d);
double nxything(char unit, double y, double n);
double nxdate(const char* s, const char* mask, double topyear);
double nxyhqmwd(const char* s, const char* mask, double topyear, char unit);
double nxclock(const char* s, const char* mask, double topyear, char unit);

// Clock values (milliseconds since 01jan1960 00:00:00.000).
double c1ofc0(double c);
double c0ofc1(double c);
double nxhours(double ms);
double nxminutes(double ms);
double nxseconds(double ms);
double nxhh(double c, char unit);
double nxmm(double c, char unit);
double nxss(double c, char unit);
double nxdof_(double c, char unit);
double nx_ofd(double d, char unit);
double nxmsofhours(double h);
double nxmsofminutes(double m);
double nxmsofseconds(double s);
double nxclock_dhms(double d, double h, double m, double s);
double nxclock_Cdhms(double d, double h, double m, double s);

// Uniform random numbers.
double nxrandom();       // the old single-word generator
double urnuni();         // the combined generator
void urnuni_row(double* out, int n);   // n draws of urnuni in order, out[0] first
uint32_t iurnuni();      // the same step, the raw 32-bit sum
void seturnseed_i4(int32_t n);
char* geturnseed(char* buf);           // the 37-character state text; buf of at least 38 bytes
int seturnseed(const char* text);      // 0 when text was a valid state text and was set
int setseed();                         // set seed: reads the rest of the command line
extern int32_t rndseed;                // the old generator's state

// Strings and lists.
double nx_strindex(const char* s1, const char* s2);
double nx_strindexnot(const char* s1, const char* s2);
void nxlower(char* s);
void nxupper(char* s);
void nxproper(char* s);
void ltrim(char* s);
void rtrim(char* s);
void itrim(char* s);
void nxreverse(char* s);
void strsubdp(char* s);
void substr(char* s, double start, double len);
void subinstr(char* s1, const char* s2, const char* s3, double n, int wordmode);
void lcl_wordfcn(char* s, double n);            // s becomes its n-th word
double lcl_wordcntfcn(const char* s);
double dmatchfcn(const char* s, const char* pattern);
bool matchfcn(const char* s, int slen, const char* pattern, int plen);  // wildcard * ? and \ escapes
void abvarfcn(char* s, double n);
// Regular expressions: a compiled program (one malloc'd block, freed by the caller with free)
// and the matcher that records the whole match and subexpressions 1-9 in it.
struct regexp_program {
    const char* subexp_start[10];
    const char* subexp_end[10];
    char first_char;         // every match begins with it, or 0
    char anchored;           // 1 when matches begin only at the start of the subject
    const char* must_text;   // text every match contains, or null
    int must_len;
    unsigned char program[1];  // magic byte 156, then the nodes
};
regexp_program* nxregcomp(const char* pattern);
int nxregexec(regexp_program* prog, const char* subject);
void regerror(const char* message);
// match (text, pattern), replace (text, pattern, replacement, buffer size), subexpression -n
// (buffer only), count (-101) and longest (-110) (no arguments).
double dregexfcn(char* text, const char* pattern, const char* replacement, double mode);
double dregexm(const char* s, const char* re);            // regexm()
void dregexr(char* s1, const char* re, const char* s3);  // regexr(): s1 becomes the result
void dregexs(char* out, double n);                       // regexs(): subexpression n of the last match
double replayfcn();
double opinlist(const double* a, int n);                 // a[0] is x
double opsinlist(const char* const* a, int n);           // a[0] is s
double oprange(double x, double a, double b);
double opsrange(const char* s, const char* s1, const char* s2);
double Xcond(const double* a, int n);                   // a[0] is the test
double Xrecode(const double* a, int n);                 // a[0] is x
double irecode(const double* a, int n);
double Xclip(double x, double a, double b);
double Xchop(double x, double eps);
double reldif(int modern, double x, double y);

// Services of the interpreter that the evaluator calls (defined in engine/interp).
double xeq_by(int which);   // 0 _by, 1 _bylastcall, 2 _byindex, 3 _byn1, 4 _byn2
int caller_version();       // the caller's version times 100

// ---- what the coefficient lookup reads of the saved anova and manova designs ---------------------
// The analysis-of-variance subsystem fills these when it lands; until then they are null and
// the old-style design lookup finds nothing. Term records (packed bytes): byte 10 the number of
// variables n; bytes 11-12 the number of level records; from byte 14 the n variable numbers
// (16 bits, 0-based positions in "vn" or "mvn"); n further bytes; then the level records, 6n + 2
// bytes each: the coefficient number (16 bits), then 6 bytes per variable beginning with its
// level (16 bits; 0 any level).
struct anova_design_services {
    void* (*load)(int manova);                    // a working copy of "anova"/"manova", or null
    void (*release)(void* design, int manova);    // frees it; null is ignored
    int (*nnames)(const void* design);            // design variable names
    int (*ndeps)(const void* design);             // manova: dependent variables
    int (*hascons)(const void* design);
    int (*termnext)(const void* design, int pos); // the next term's position (-1 starts), -1 at the end
    const unsigned char* (*term)(const void* design, int pos);   // the term record at pos
};
extern anova_design_services anova_design;
