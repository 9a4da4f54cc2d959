// stats/anova/anova_internal.h: the anova and manova design records, their term lists and the
// routines the two engines share (parse, build, levels, renumbering, term sets, saved forms).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/interp/tokenizer.h"
#include "stats/anova/anova.h"
#include "stats/linear/linear.h"

// ---- design records --------------------------------------------------------------------------------
// The part both designs share: the model-variable table and the packed term list. A term
// record is 14 + 3n + m(6n + 2) bytes: int32 length, int32 error-term reference, int16 term
// number, uint8 n, int16 m, uint8 continuous flag, n int16 model-variable indexes, n operator
// bytes (1 *, 2 |, 0 last), then m cells of int16 column and per variable int16 level and
// float32 value. Fields are native order and unaligned; the list ends with an int32 0.
struct ano_design {
    virtual ~ano_design() = default;
    int16_t nmodvars = 0;
    std::vector<int16_t> modvars;    // variable numbers (1-based)
    std::vector<uint8_t> modclass;   // 0 categorical, 1 continuous, 2 unclassified while parsing
    int32_t modcap = 0;
    int16_t nterms = 0;
    int16_t ncols = 0;               // design columns, the constant not counted
    uint8_t constant = 1, dev = 1, sstype = 1, wscale = 1, spare = 0;
    std::vector<unsigned char> terms;
    int32_t termcap = 0;
    int32_t worksize = 0;            // matsize when the record was made
    std::string cmdline;
    int ndeps() const;               // 1 for anova
};

struct anova_struct : ano_design {
    double depshift = 0;
    int16_t depvar = 0;
    char depvarname[33] = {};
};

struct manova_struct : ano_design {
    std::vector<double> depshift;
    std::vector<int16_t> depvars;
    int16_t ndeps = 0;
    int32_t depcap = 0;
    int16_t rank = 0;
    double nfitobs = 0;
};

// Saved headers (the leading integers of a saved form).
struct anova_saved_header {
    int32_t nmodvars, termlen;
};
struct manova_saved_header {
    int32_t nmodvars, ndeps, termlen;
};

// Null when memory runs out. No header: the capacities of a new record (matsize).
anova_struct* malloc_anova_struct(const anova_saved_header* h = nullptr);
manova_struct* malloc_manova_struct(const manova_saved_header* h = nullptr);
void qfree_anova_struct(anova_struct* d);
void qfree_manova_struct(manova_struct* d);
// Writes the saved form as block "anova"/"manova" of type 5; its contents or null after the
// store's message.
void* dynsave_anova_struct(const anova_struct* d, int ncoef);
void* dynsave_manova_struct(const manova_struct* d, int ncoef);
// A working copy of a saved block (null: the block "anova"/"manova" of type 5), or null.
anova_struct* malloc_and_load_anova_struct(const void* block = nullptr);
manova_struct* malloc_and_load_manova_struct(const void* block = nullptr);

// ---- the term list -----------------------------------------------------------------------------------
inline int16_t anoldvn(const unsigned char* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void anostovn(unsigned char* p, int v)
{
    int16_t s = static_cast<int16_t>(v);
    std::memcpy(p, &s, 2);
}
inline int32_t anold32(const unsigned char* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void anost32(unsigned char* p, int32_t v) { std::memcpy(p, &v, 4); }
inline float anoldflt(const unsigned char* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

void terminit(ano_design* d);
int termnext(const ano_design* d, int pos);
int termfind(const ano_design* d, int number);
int termstotallength(const ano_design* d);
int ano_stvn(const ano_design* d, int var);
bool anosamevar(const ano_design* d, int pos, const int* vars, int count);

// Fields of the term record at byte position pos.
inline int term_len(const ano_design* d, int pos) { return anold32(&d->terms[pos]); }
inline int term_err(const ano_design* d, int pos) { return anold32(&d->terms[pos + 4]); }
inline int term_num(const ano_design* d, int pos) { return anoldvn(&d->terms[pos + 8]); }
inline int term_n(const ano_design* d, int pos) { return d->terms[pos + 10]; }
inline int term_m(const ano_design* d, int pos) { return anoldvn(&d->terms[pos + 11]); }
inline int term_var(const ano_design* d, int pos, int k) { return anoldvn(&d->terms[pos + 14 + 2 * k]); }
inline int term_op(const ano_design* d, int pos, int k) { return d->terms[pos + 14 + 2 * term_n(d, pos) + k]; }
inline int cell_size(int n) { return 6 * n + 2; }
// Byte position of cell c of the term at pos.
inline int cell_pos(const ano_design* d, int pos, int c)
{
    const int n = term_n(d, pos);
    return pos + 14 + 3 * n + c * cell_size(n);
}

// ---- parsing -----------------------------------------------------------------------------------------
struct anova_options {
    bool anova = true, regress = false, output = true, detail = false;
    bool manova = true;
    int nrep = 0;
    int16_t repvars[4] = {};
    int bse = -1, bseunit = -1, grouping = -1;
};
// The whole command parse; replay is set when the command has no model (d is then loaded).
int anoprse(anova_struct** d, anova_options* o, bool* replay);
int manoprse(manova_struct** d, anova_options* o, bool* replay);

// ---- build, levels, renumbering --------------------------------------------------------------------
// The one-pass build for p dependent variables (anova: 1): cross products into A
// (matsize-strided), the cells into the term list, e(sample) into fastaccess0.
// N receives the sample size (the sum of frequency weights, else the count).
int anobuild(anova_struct* d, const anova_options* o, double* A, double* N);
int manobuild(manova_struct* d, double* A, double* N);
int anonumb(ano_design* d);
int anorptlv(const ano_design* d, bool manova, bool fromsaved);
double* loca(double* A, int i, int j);
int swap(double* A, int n, int r, int c);
int anormat(ano_design* d, double* A);   // p from d->ndeps()

// ---- term sets ---------------------------------------------------------------------------------------
struct anova_tdf {
    int32_t ngroups = 0, ndistinct = 0;
    std::vector<int32_t> groupend;
    std::vector<int16_t> tvars, tvars_sorted, tvars_distinct;
    std::vector<uint8_t> tflags;
};
anova_tdf* alloc_anotdf(const ano_design* d);
void qfree_anotdf(anova_tdf* t);
void srt(int16_t* a, int n);
int rdx(int16_t* a, int n);
int idx(int v, const int16_t* a, int n);
bool match(const int16_t* a, int n, const int16_t* b, int m);
int anosett(const ano_design* d, int pos, anova_tdf* t);
void anoinitt(anova_tdf* t);
int interm(const ano_design* d, const int16_t* sorted, int count);
void alterpt(anova_tdf* t, int start, const ano_design* d, int pos);
int anoverit(const ano_design* d, anova_tdf* t);
int compterm(const ano_design* d, int pos, const anova_tdf* t);
int anosettv(const ano_design* d, const anova_tdf* t, int* nin, int* in, int* ncont, int* cont);
int gettermptr(const ano_design* d, int k);
int anogettermnum(const ano_design* d, int pos);
int findterm2(const ano_design* d, int col, int* termpos, int* cell);
bool onlyrepinterm(const ano_design* d, int pos, int count, const int* vars);
bool lacksel(const int* a, int n, int v);
bool allrepinterm(const ano_design* d, int pos, const int* first, int nfirst, const int* second, int nsecond);

// ---- exchange form: declared in anova.h, where the held-block built-ins of Lumo reach it -------------

// ---- the fit: hypotheses and sums of squares -----------------------------------------------------------
// Coefficient index of design column col (0-based, the constant first when there is one).
inline int coefof(const ano_design* d, int col) { return col - (d->constant ? 1 : 2); }
// After the design step: clears the old results, saves the design, "regress", "vn", "mns",
// "xTy", "VCE" and "L" from the cross products in A (which it destroys). 0 or a code.
int anohermi(anova_struct* d, double* A);
// Snaps near-integers of the square block 0..m of a matsize-strided array; the Break flag.
int clean(double* A, int m);
// "H" for the term set (removed first; absent when it has no rows); n rows, T their rows of
// "L", which is read where it is stored. work: matsize x matsize, where H is formed before it
// is stored. 0 or a code after its message.
int anohypo(const ano_design* d, anova_tdf* t, int* n, int* T, double* work, const char* Lname = "L",
            const char* Hname = "H");
// The Wald test of "H": ss and F missing, df 0 without a hypothesis. 0 or a code.
int anotest(double* ss, double* F, int* df, double mse);
int getdf(const ano_design* d, int pos, int* df);
int anoobtainf(const ano_design* d, int pos, double* ss, double* F, int* df, double mse);
// Rows of the sequential hypothesis of the terms after pos, stored as "H"; minus a code.
int ssh(const ano_design* d, int pos);
int anossh(const ano_design* d, int pos, double* ss, int* df, double mse);

// One term's values in the ANOVA table (list order).
struct anova_term_values {
    double ss = 0, F = 0, ssd = 0;
    int df = 0, dfd = 0;
    int err = -1;       // the term's error-term reference
};
// The fit's summary: 301 with its message when "regress" is absent.
int anosummary(regress_record* rec, int* k);
// Computes every term's values with sums of squares of type sstype (1 partial, else
// sequential). 0 or a code.
int anocompute(const ano_design* d, int sstype, std::vector<anova_term_values>* out);
int anotabcomp(const anova_struct* d);
// display off: compute and post; on: show the table (from the posted results when the type
// matches, else recomputed without posting).
int anotab(const anova_struct* d, bool display);
// The text of the term at pos from the names in "vn".
std::string termname(const ano_design* d, int pos);
const char* vnname(int mv);   // model variable mv's name from the list ano_namelist ("" when absent)
// The name list of the model variables: "vn" for anova, "mvn" while manova code runs.
extern const char* ano_namelist;
struct namelist_guard {
    const char* saved = ano_namelist;
    explicit namelist_guard(const char* name) { ano_namelist = name; }
    ~namelist_guard() { ano_namelist = saved; }
};

// ---- stubs and the table ----------------------------------------------------------------------------
void anostub(const ano_design* d, int pos, int width, char lines[4][32]);
int findstublen(const ano_design* d);
void anohead(const ano_design* d, int j, char* p1, char* p2, char* p3);
void anoterm(const ano_design* d, int j, char* out);
int sethdr(const anova_tdf* t, int width, char lines[4][32]);
int prtot(int sstype, int w);
void seperat(int w);
void seperat0();
void line(char stub[4][32], int df, int dfd, double ss, double F);
int anotabdisp(const anova_struct* d);
int anotabrecomp(const anova_struct* d);

// ---- term tests ------------------------------------------------------------------------------------------
// The start of a term test's line: a "/" first is 198; p0 marks the term lists and the options
// after them are parsed (the caller reads its own between this and chkopt).
int reftest_parse(tok_position* p0);
// Scans the term lists for the "/" before an error term: true, with p1 just behind it.
bool reftest_errpart(tok_position* p1);
int refprse(ano_design* d, int* flags, anova_tdf* tested, anova_tdf* errors);
// Reads a list of terms (a, a*b, b|a ...) into t up to a keyword, "/" or the end, then checks
// them against the design; word names the model in the unknown-variable message; an empty
// list gives emptyrc (0: no error).
int termlist(const ano_design* d, anova_tdf* t, const char* word, int emptyrc);
int reftest(ano_design* d, anova_tdf* tested, anova_tdf* errors);
// Fills the service row anova_tests of _test and the regression table.
void fill_anova_tests();

// ---- repeated measures -----------------------------------------------------------------------------------
// After anohermi: the epsilons, e(Srep) and the blocks the tables read. 0 or a code.
int dorep(anova_struct* d, const anova_options* o);
// The tables after the ANOVA table, from the values of its terms (w: its stub width).
int reptab(const anova_struct* d, int w, const std::vector<anova_term_values>& vals);
