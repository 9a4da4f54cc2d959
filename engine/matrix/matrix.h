// engine/matrix/matrix.h: Matrices and scalars: matrix storage, name stripes, the matrix command family, scalars.
//
// A matrix is a block of the named-object store whose payload is a matrix_block followed by its
// elements; its row and column names are two further blocks (stripes) under the same name in the
// companion classes. The payload layout is read directly by estimators, plug-ins and Lumo, so it
// is binding to the byte: see doc/matrix-store.md.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/matrix/matrix_state.h"

struct varlist_recipe;

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int copymatrr();                        // mat_put_rr
int matif2();                           // matrix
int scalar();                           // scalar

// Named-object type under which matrices of a typed name (class letter, then the name) are
// kept: m 9 user, r 22 r(), e 27 e(), any other letter the running program's return().
int mxnmt(const char* typedname);

// ==== matrix storage ==========================================================================
// Matrix classes (store types) of the families: matrix, row stripe, column stripe, scalar.
// return() results sit at typelmac + 192 / + 256 / + 320 / + 64.
constexpr int mt_user = 9, mt_user_rows = 10, mt_user_cols = 11, mt_user_scalar = 15;
constexpr int mt_r = 22, mt_r_rows = 23, mt_r_cols = 24, mt_r_scalar = 20;
constexpr int mt_e = 27, mt_e_rows = 28, mt_e_cols = 29, mt_e_scalar = 25;
constexpr int mt_saved = 5;       // "_b", "VCE", "Cns" and estimator records
constexpr int mt_colnames = 49;   // "colnames": the column stripe of the last estimation
constexpr int mt_temp = 19;       // internal temporary matrices

// Storage kinds (the block's length integer).
constexpr int mk_full = 1, mk_sym = 2, mk_sparse = 3;

// The payload header; the elements follow directly behind these eight bytes.
struct matrix_block {
    int32_t count;   // sparse: stored entries; full after a sparse request: nonzeros counted; else 0
    int16_t rows;
    int16_t cols;
};
static_assert(sizeof(matrix_block) == 8, "the payload header is eight bytes");
constexpr size_t sparse_entry_size = 12;   // double value, int16 row, int16 column, no gap

// An open view of a stored matrix. Valid while its block is neither removed nor replaced: any
// store or declaration under the same name may replace the block.
struct matrix_handle {
    unsigned char* data;    // first element byte; null when the matrix is absent
    matrix_block* block;    // the payload; null when absent
    int kind;               // 1 full, 2 symmetric, 3 sparse (1 when absent)
    int count;              // stored count (0 when absent)
    int rows, cols;         // 0 when absent
};

// Payload bytes of a matrix of the kind (1 or 2) and shape: 8 plus its element bytes.
size_t matbytes(int kind, int rows, int cols);

// Elements are read and written with memcpy: sparse entries leave doubles unaligned.
inline double matrd(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void matwr(unsigned char* p, double v) { std::memcpy(p, &v, sizeof v); }

// The sparse walk of matel: skips earlier rows, stops at the first later entry; 0 without one.
double matel_sparse(const matrix_handle* h, int row, int col);

// Element (row, col), counted from 0. No bounds checks: callers stay inside the shape.
inline double matel(const matrix_handle* h, int row, int col)
{
    switch (h->kind) {
    case mk_sym: {
        int i = row >= col ? row : col, j = row >= col ? col : row;
        return matrd(h->data + 8 * (static_cast<size_t>(i) * (i + 1) / 2 + j));
    }
    case mk_sparse: return matel_sparse(h, row, col);
    default: return matrd(h->data + 8 * (static_cast<size_t>(row) * h->cols + col));
    }
}
// Stores one element; symmetric storage sets (i, j) and (j, i) at once; sparse does nothing.
inline void matstel(matrix_handle* h, int row, int col, double v)
{
    switch (h->kind) {
    case mk_sym: {
        int i = row >= col ? row : col, j = row >= col ? col : row;
        matwr(h->data + 8 * (static_cast<size_t>(i) * (i + 1) / 2 + j), v);
        return;
    }
    case mk_sparse: return;
    default: matwr(h->data + 8 * (static_cast<size_t>(row) * h->cols + col), v);
    }
}

// Opens name in the current class; an absent matrix gives the empty handle (block null).
void matset(const char* name, matrix_handle* h);
double matij(const char* name, int row, int col);
// Checks the name (198 after its message); with a handle, opens it: absent gives
// "matrix <name> not found" (111).
int ismatname(const char* name, matrix_handle* h);
// The next token (standard delimiters) through ismatname, copied to dst (33 bytes) when valid.
int getmatname(char* dst, matrix_handle* h);

// Declares a matrix for element-by-element filling; kind 3 is declared full. A block of the
// same kind and shape is kept with its contents; a new one is zero-filled. Returns the payload,
// or null after the store's memory message (callers return 950).
matrix_block* matdcl(matrix_handle* h, const char* name, int kind, int rows, int cols);
// Stores rows r0..r1, columns c0..c1 of a work array of row stride `stride` under name, in the
// kind asked (3 falls back to full unless sparse is strictly smaller). A block of the same
// shape, kind and stored count is overwritten in place. Null after the store's message.
matrix_block* matstorx(const char* name, int kind, const double* work, int stride, int r0, int r1, int c0,
                       int c1);
matrix_block* gmatstor(const char* name, const double* work, int rows, int cols);
matrix_block* matstor(const char* name, int kind, const double* work, int r0, int r1, int c0, int c1);
matrix_block* symatstor(const char* name, const double* work, int a, int b);
matrix_block* vecstor(const char* name, const double* vec, int a, int b);

// Expands name into a work array of row stride `stride`: 0, or 1 (array untouched) when the
// stride is below the rows or columns. An absent matrix loads nothing and gives 0.
int matloadx(const char* name, double* work, int stride);
int matload(const char* name, double* work);
// A full matrix of at most matsize elements, row by row into vec: 0, else 1 and nothing copied.
int matloadasvec(const char* name, double* vec);
// Any open matrix row by row into vec (element i * cols + j).
void matloadmatasvec(const matrix_handle* h, double* vec);
// Exchanges a stored symmetric matrix with rows r0..r1 of a work array (see doc); 0, or 1 with
// nothing changed when the kind or shape does not fit.
int symatswap(const char* name, double* work, int stride, int r0, int r1, double* save);

// Class 9: removes any user matrix and scalar of the name, declares the matrix and names its
// rows r1.. and columns c1..; 0, 950, or the stripe builder's code (matrix removed again).
int makeusermat(matrix_handle* h, const char* name, int kind, int rows, int cols);
// Class 9: removes the user matrix, both its stripes and the scalar of the name.
void killusermat(const char* name);
// Installs the user matrix built under tmpname (classes 9, 10, 11) as name.
void mtxfix(const char* name, const char* tmpname);
// Renames the matrix block (not its stripes) of the current class; 1 when there is none.
int mat_rename(const char* oldname, const char* newname);
// A 1 x 1 symmetric matrix becomes full, in the handle and in the block.
void fix1x1sym(matrix_handle* h);
// Sets the current class to mclass; 1 when the matrix is symmetric within the tolerances
// (an absent matrix is 0 x 0 and symmetric).
int issymmatrix(const char* name, int mclass);
// The store map's hook: true when the block is a matrix whose rows and columns lie in 1..800.
bool matdebug(void* block, int* rows, int* cols);
int check_matrix_assumptions();

// Estimation results as user matrices.
int attachestnames(const char* name, int rows, int cols, int count);
// Copies the saved estimation matrix name ("_b", "VCE" or another class-5 matrix) into the
// user matrix "<mat1>" with names; 301 without estimation results. Leaves the class at 9.
int mfget2(const char* name, double* work);
int trytoload(const char* name);

// ==== name stripes =============================================================================
// One row or column name: eq:op.name. Equations and names hold at most 33 characters.
struct mstripe_element {
    char eqname[34];    // "" is the default equation, written "_"
    int32_t type;       // 0 simple name with optional operators; 1 name only; other: unreadable
    char opname[20];    // canonical time-series operator text, "" when none
    char siname[34];
};
static_assert(sizeof(mstripe_element) == 96, "stripe elements are 96 bytes");
constexpr int mstripe_tag = 15;

// The row (columns 0) or column (1) stripe class of a matrix class; -1 for classes without.
int mstripe_class(int mclass, int columns);
// The stripe of the matrix name in class mclass, or null; its element count into *count.
mstripe_element* find_mstripe(const char* name, int mclass, int columns, int* count);

mstripe_element* make_mstripe(const char* name, int sclass, int count);
mstripe_element* declare_mstripe(const char* name, int mclass, int columns, int count);
int make_contig_mstripe(const char* name, int mclass, int columns, const char* prefix);
int make_std_mstripe(const char* name, int mclass);
int copy_mstripe(const char* dst, int dstcols, const char* src, int srccols);

void put_eqname(mstripe_element* e, const char* text);
void put_eqname_mstripe(mstripe_element* s, int i, const char* text);
void put_simple(mstripe_element* e, const char* eq, const char* op, const char* name);
void put_simple_mstripe(mstripe_element* s, int i, const char* eq, const char* op, const char* name);
void put_simple_siname(mstripe_element* e, const char* name);
void put_simple_opname(mstripe_element* e, const char* op);
int get_type(const mstripe_element* e, int* out);
int get_eqname(const mstripe_element* e, char* out);
int get_opname(const mstripe_element* e, char* out);
int get_siname(const mstripe_element* e, char* out);
int get_eqname_mstripe(const mstripe_element* s, int i, char* out);
int get_opname_mstripe(const mstripe_element* s, int i, char* out);
int get_names_mstripe(const mstripe_element* s, int i, int* type, char* eq, char* op, char* name);
char* get_siname_mstripe(const mstripe_element* s, int i, const char* prefix, char* out);
char* nameel_mstripe(const mstripe_element* s, int i, char* buf);
void get_sinames_mstripe(const mstripe_element* s, int count, char (*names)[33]);
int update_mstripe(mstripe_element* e, const mstripe_element* parsed);

// mode 0 exact, 1 the second abbreviates the first, 2 exact but an empty second matches all.
int cmp_mstripe(const mstripe_element* a, const mstripe_element* b, int mode, int eqonly);
int find_eq_mstripe(const mstripe_element* s, int count, const mstripe_element* target, int silent, int* first,
                    int* last);
int find_eqname_mstripe(const mstripe_element* s, int count, const char* text, int silent, int* first,
                        int* last);
int find_eqnum_mstripe(const mstripe_element* s, int count, int k, int silent, int* first, int* last);
int matfindeq(int* first, int* last, const char* text, int count, const mstripe_element* s);
int idx_range_mstripe(const mstripe_element* s, int count, const char* text, int silent, int* first, int* last);
int idx_first_mstripe(const mstripe_element* s, int count, const char* text, int mode, int silent, int* index);
int find_cons_mstripe(const mstripe_element* s, int count);
bool has_recipe_mstripe(const mstripe_element* s, int count);

// Parses one name of the stripe grammar into a zeroed element; 0 or the code (silent: 198 or
// the recipe routine's silent code, and no message).
int parse_mstripe(const char* text, mstripe_element* out, int silent, int eqonly);
// The length of the stripe name that starts text (no leading blank): it runs to the first blank
// outside its quotes, so quoted names and quoted equations stay whole for parse_mstripe.
size_t stripe_item_length(const char* text);
// Writes count names blank-separated into out (capacity bytes): form 0 equations, 1 names,
// 2 full names. 1000 when it does not fit, 198 for an element of kind 1 in forms 1 and 2.
int string_from_mstripe(const mstripe_element* s, int count, int form, int bracketed, int quoted,
                        size_t capacity, char* out);
int nosucheq(int k);

// The extended macro functions rownames, colnames, roweq, coleq, rowfullnames and colfullnames:
// the row (columns 0) or column (1) stripe of a matrix named at the tokenizer, form 0
// equations, 1 names, 2 full names; 0 or a return code after its message.
int matrownames(char* dest, int columns, int form);

// Stripes and varlists. With `system`, each element appends an entry to the parsed varlist
// ("_cons" gives 0; a name not found gives -1 when allowmissing); otherwise vars[] receives
// variable numbers and recipes[] their recipes (both count long; null when unwanted) and
// *hasops whether an element had operators.
int varlist_from_mstripe(const mstripe_element* s, int count, int system, int allowmissing, int* vars,
                         varlist_recipe* recipes, int* hasops);
int sysvarlist_from_mstripe(const mstripe_element* s, int count, int allowmissing, int* hasops);
int sysvarlist_to_mstripe(mstripe_element* s, const char* eq, int from, int to, int addcons);

// ==== scalars ===================================================================================
// Numeric scalar (length 0, one double) or string scalar (length strlen + 1, text with its NUL).
int sclrsv(const char* name, const double* value);     // 0 or 950
int ssclrsv(const char* name, const char* text);       // 0 or 950
// 0; 109 for the other type ("type mismatch" when report); 111 when absent ("scalar <name> not
// found" when report). ssclrld copies the whole text: size out by sclrlen.
int sclrld(const char* name, double* value, int report);
int ssclrld(const char* name, char* out, int report);
// ssclrld into a buffer of cap bytes, the text cut to cap - 1 characters.
int ssclrld_n(const char* name, char* out, size_t cap, int report);
// The length of a string scalar's text, -1 when name is no string scalar.
long sclrlen(const char* name);
// True when the scalar block (a named object of type 15) holds a string.
bool scalar_is_string(const void* block);

// ==== matrix expression operations ===============================================================
// Operands and results are typed names: a class letter (m user, r r(), e e(), other return()),
// then the name. Each returns 0 or a return code after its message; operands are read whole
// before the result is stored, so a result may replace an operand. `work` is the evaluation's
// matsize x matsize array. Temporaries of one evaluation are user matrices named 11, 12, ...
int mxnrt(const char* tn);
int mxnct(const char* tn);
int rowtype(int mclass);
int coltype(int mclass);
int scatype(int mclass);
void mxnmake(char* out, const char* name, char letter);
void umaterase(const char* name, int mclass);
// Opens an operand: 111 "matrix <name> not found" when absent or without rows or columns.
int umatnotmiss(const matrix_handle* h, int loweronly, const char* label);
int umatmustset(const char* tn, matrix_handle* h);
int cpstripes(const char* res, const char* src);
int cpastripe(const char* res, int side, const char* src, int srcside);
int cpstripesexch(const char* res, const char* src);
int umatmkid(const char* res, double* work, double n);
int umatmkj(const char* res, double* work, double nr, double nc, double z);
int umatunif(const char* res, double* work, double nr, double nc);
int umatmk1x1(const char* res, int placeholder, int erasefirst, double value);
int umatmults(const char* res, const char* A, double* work, double s);
int umatmult(const char* res, const char* A, const char* B, double* work);
int umattranspose(const char* res, const char* A, double* work);
int umatadd(const char* res, const char* A, const char* B, int keep, double* work);
int umathadam(const char* res, const char* A, const char* B, int keep, double* work);
int umatcomma(const char* res, const char* A, const char* B, int keep, double* work);
int umatslash(const char* res, const char* A, const char* B, int keep, double* work);
int umatkron(const char* res, const char* A, const char* B, int keep, double* work);
int umatvec(const char* res, const char* A, int keep, double* work);
int umatdiag(const char* res, const char* v, int keep, double* work);
int umatvecdiag(const char* res, const char* A, int keep, double* work);
int umatcorr(const char* res, const char* V, int keep, double* work);
int umatcholesky(const char* res, const char* A, int keep, double* work);
int umatsyminv(const char* res, const char* A, double* work);
int umatnsinv(const char* res, const char* A, int keep, double* work);
int umatsweep(const char* res, const char* A, int keep, double* work, double k);
int umatget(const char* res, const char* name, double* work);
// Bounds are 1-based, missing for not given.
int umatextract(const char* res, const char* M, double* work, double r1, double r2, double c1, double c2);
int mfextr(const char* res, const char* M, int r1, int r2, int c1, int c2);
// side 1 rows, 2 columns; last null asks for one element (a range is then 198).
int umatlookup(double* first, double* last, const char* M, int side, const char* text);
int umatrename(const char* to, const char* from, int erasefirst);
int umatcopy(const char* to, const char* from, int erasefirst);
void umatfixstripe(const char* tn);
void umatfixastripe(const char* tn, int side);
int umatmake(matrix_handle* h, const char* tn, int kind, int rows, int cols);
int umatcnvto(int kind, const char* name, int mclass, double* work);

// ==== numbers from matrices (expression functions; never fail, missing instead) ==================
bool ismatrixname(const char* text);
double msfrowsof(int cols, const char* tn);
double msfissym(const char* tn);
double msfmatmiss(const char* tn);
double msfdiag0(const char* tn);
double msftrace(const char* tn);
double msfdet(const char* tn);
double msfelement(const char* tn, double i, double j);
double msfrownumb(int cols, const char* tn, const char* text);
double msfmreldif(const char* Y, const char* X);
int eqnamsam(const mstripe_element* s, int a, int b, int n);
int umlrange(int k, int* first, int* end);

// ==== internal routines and decompositions =========================================================
double mattrace(const char* name, int mclass);
int matcpy(const char* dst, int dclass, const char* src, int sclass, int diagonly);
// LU with implicit scaling and partial pivoting of an n x n matsize-strided array: 0 or 504.
int ludcmp(double* a, int n, int* index, double* sign, double* scale);
void lubksb(const double* a, int n, const int* index, double* b);
int invertutil(const char* target, int tclass, const char* source, int sclass, double* work, int* index,
               double* scale);
// Fills the declared full n x n target with the inverse of source: 0, 504 singular, 909.
int mfnsinv2(const char* target, int tclass, const char* source, int sclass, double* work);
// Golub-Reinsch SVD of the m x n (m >= n) a: U in a, singular values in w, V in v; 0, 430, 1.
int svdutil(double* a, int lda, int m, int n, double* w, double* v, int ldv, double* rv1);
// Eigenvectors replace the matsize-strided A, eigenvalues (descending) go to values.
int eigenrs(int n, double* a, double* values);
int mateigna(const char* A, const char* v, double* work, double* vec);
int mateigen(const char* A, const char* v);
int mat01(const char* name, int n, double value);
int matexta(const char* dst, int rows, int cols, const char* src, int r0, int c0, double* work);
int matext(const char* dst, int rows, int cols, const char* src, int r0, int c0);
int matfel(const char* dst, const char* A, double (*f)(double));
int matf2el(const char* dst, const char* A, const char* B, double (*f)(double, double));
// flags: 2 transposes A, 1 transposes B; flags / 4 % 4 the mode: 0 product, 1 right diagonal
// (B's first row), 2 left diagonal (A's first row), 3 both sides (B's first row).
int matmulta(const char* dst, const char* A, const char* B, int flags, double* work);
int matmult(const char* dst, const char* A, const char* B, int flags);
int matinvra(const char* dst, const char* A, double* work);
int matinvrs(const char* dst, const char* A);
int matdiaga(const char* dst, const char* v, double* vec);
int matdiag(const char* dst, const char* v);
// Gram-Schmidt on the rows of A (full storage), the same operations on B: 0, 9999 when the row
// counts differ, or the 0-based index of a zero row plus 2.
int matorth(const char* A, const char* B);
// Sweeps first..last, retrying with a doubling ridge while a pivot is dropped; sets matrin3flg.
int matrin3(double* work, int first, int last, int sweeparg);
