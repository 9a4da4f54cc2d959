// lumo/runtime/runtime.h: Lumo run-time values: matrix and function objects, views onto the
// dataset, the object table with its caches, block copies and the run-time error lines.
//
// Every Lumo value is a lumo_matrix, the payload of a block of the named-object store (type 43
// for a matrix, 44 for a function). Objects are reference-counted: names, value-stack entries and
// pointer or structure elements each hold one reference; dropping the last releases the object.
// Failures set the status word m_xrc (runtime_state.h) or print their message at once through
// m_custom_xeqerr; callers stop and pass the failure on.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/interp/store.h"

// ---- the object record ----------------------------------------------------------------------
// One record serves matrices and functions; for a function the fields mean what the comments
// after "fn:" say.
struct lumo_matrix {
    void* data;          // element storage; a view: its index arrays.  fn: the code block
    uint64_t size;       // bytes of data as allocated (0: no storage block)
    int32_t cnt;         // holders; released when it falls to 0 or below.  fn: 1 from creation
    int32_t rows;        //                                                    fn: code words
    int32_t cols;        //                                 fn: return element-type code, -1 structdef
    int32_t level;       // -1 named globals; else the call depth where it was made
    int32_t clock;       // fn: m_sysclock when it last started running
    int16_t eltype;      // lumo_real .. lumo_struct.        fn: return organisation code
    uint8_t viewkind;    // 0 array, 1 consecutive observations, 2 listed observations.  fn: autoloaded
    uint8_t adoprivate;  // fn: private to the ado program its store block is named after
    uint8_t inuse;       // 1 live; 0 while the header waits in the spare-header cache
    char name[33];       // empty for a temporary; written only through m_setname
};
using lumo_function = lumo_matrix;

// Element types.
enum : int16_t { lumo_real = 0, lumo_complex = -1, lumo_raw = -2, lumo_string_t = -3, lumo_pointer = -4, lumo_struct = -5 };
// Store types of Lumo's blocks.
enum : int { mo_matrix_type = 43, mo_function_type = 44, mo_work_type = 45 };
constexpr int32_t mo_guard_cnt = 2147483647;   // the count of an object whose elements are being released

// One string element: a length word (bytes + 1), the bytes and a NUL; a null pointer is "".
struct lumo_string {
    int32_t len;
};
inline char* lstext(lumo_string* s) { return reinterpret_cast<char*>(s) + sizeof(int32_t); }
inline const char* lstext(const lumo_string* s) { return reinterpret_cast<const char*>(s) + sizeof(int32_t); }
inline int32_t lslen(const lumo_string* s) { return s ? s->len - 1 : 0; }

// The store type of an object: 43 matrix, 44 function.
inline int mo_type(const lumo_matrix* x) { return dm_header(const_cast<lumo_matrix*>(x))->type; }
inline bool isview(const lumo_matrix* x) { return x->viewkind != 0; }
inline double* rdata(lumo_matrix* x) { return static_cast<double*>(x->data); }
inline lumo_string** sdata(lumo_matrix* x) { return static_cast<lumo_string**>(x->data); }
inline lumo_matrix** pdata(lumo_matrix* x) { return static_cast<lumo_matrix**>(x->data); }
inline int64_t nelem(const lumo_matrix* x) { return int64_t(x->rows) * x->cols; }

// ---- creation (null on failure, after the message) ---------------------------------------
extern const char m_tname[];   // the empty name: m_mkmat(m_tname, ...) makes a temporary
// Named at depth 0 (or before any run): count 1, level -1. Named deeper: count 0, level -1.
// Temporary: count 0, level = the call depth. String, pointer and structure elements start
// null; real and complex elements are left for the caller. A row or column count above
// 2147483647 or a byte size past 64 bits fails as out of memory (3900).
lumo_matrix* m_mkmat(const char* name, int eltype, uint64_t rows, uint64_t cols);
lumo_matrix* m_mkglobalmat(const char* name, int eltype, uint64_t rows, uint64_t cols);
void m_rmglobalmat(const char* name);
double findglobalrs(const char* name, double dflt);
lumo_matrix* m_mktsmatsto(double v);   // real 1 x 1 temporary holding v
lumo_matrix* m_mktsmat();              // real 1 x 1 temporary, element unset
lumo_matrix* m_mktodd(size_t size);    // raw buffer temporary of size bytes (8 when 0)
lumo_matrix* m_mktview(int eltype, int kind, int rows, int cols);   // view temporary, unfilled
lumo_matrix* m_dupmat(lumo_matrix* x); // temporary copy; views are read element by element
lumo_matrix* unable_to_alloc(int eltype, const char* name, uint64_t rows, uint64_t cols);
void* m_malloc(size_t size);           // working block (free with std::free); null after 3900
void* m_tryalloc(size_t size);         // the same, null without a message: a caller with a way round
// Gives x a new name (the empty name makes it a temporary), keeping the name index right.
void m_setname(lumo_matrix* x, const char* name);
const char* viname(const char* name);  // the name, or "<tmp>"

// ---- reshaping and copying -----------------------------------------------------------------
// New type, view kind and shape in place; 0, or 1 with m_xrc 3900 and x left empty (no storage,
// 0 x 0). String, pointer and structure elements start null; numbers are undefined.
int m_remkmat(lumo_matrix* x, int eltype, int viewkind, uint64_t rows, uint64_t cols);
int remakemiss(lumo_matrix* x, int eltype, uint64_t rows, uint64_t cols);
// dst takes src's value: src itself (a view turns into an array); a count-1 array src with
// swapok exchanges contents with dst; else dst is reshaped and the elements copied. 0 or 1.
int cpymat(lumo_matrix* dst, lumo_matrix* src, int swapok);
void m_swapmat(lumo_matrix* a, lumo_matrix* b);
int viewtoarray(lumo_matrix* x);
int viewtoarray2(lumo_matrix* x, lumo_matrix* view);

// ---- string and pointer elements -------------------------------------------------------------
void selinit(lumo_matrix* x);
void pelinit(lumo_matrix* x);
void selfree(lumo_matrix* x);
// Element index becomes a string of n zero bytes (n = 0: no element); an element already n
// long keeps its bytes. 0, or 1 after 3900.
int selrecreate(lumo_string** array, int64_t index, int64_t n);
// The same for a caller that writes all n bytes itself: they are not cleared first.
int selrecreatefill(lumo_string** array, int64_t index, int64_t n);
int selreplace(lumo_string** array, int64_t index, const char* bytes, int64_t n);
lumo_string* selexch(lumo_string** array, int64_t index);
int exstrcmp(const lumo_string* a, const lumo_string* b);
void pelreplace(lumo_matrix** array, int64_t index, lumo_matrix* p);

// ---- view elements (i, j and k from 0) -------------------------------------------------------
// Outside the data (a variable above nvar, an observation above nobs) reads give missing or ""
// and stores do nothing. A store marks its variable changed.
double v_el(const lumo_matrix* x, int64_t i, int64_t j);
double v_el1(const lumo_matrix* x, int64_t k);
// The real values of rows r0..r0+nr-1 and columns c0..c0+nc-1 into out, row after row, each
// row stride doubles after the one before.
void v_getblock(const lumo_matrix* x, int64_t r0, int64_t c0, int64_t nr, int64_t nc, double* out, int64_t stride);
char* v_sel(const lumo_matrix* x, int64_t i, int64_t j, char* buffer);   // buffer: 245 bytes
char* v_sel1(const lumo_matrix* x, int64_t k, char* buffer);
void v_exsel(const lumo_matrix* x, int64_t i, int64_t j, lumo_string* out);
void v_exsel1(const lumo_matrix* x, int64_t k, lumo_string* out);
void v_sto_el(lumo_matrix* x, int64_t i, int64_t j, double value);
void v_sto_el1(lumo_matrix* x, int64_t k, double value);
void v_sto_sel(lumo_matrix* x, int64_t i, int64_t j, const char* text);
// The index arrays of a view: cols variable numbers, then the observations.
inline int32_t* vvars(lumo_matrix* x) { return static_cast<int32_t*>(x->data); }
inline int32_t* vobs(lumo_matrix* x) { return static_cast<int32_t*>(x->data) + x->cols; }

// ---- checks: 0 when the condition holds, else m_xrc set and -1 (1 for m_checkrandc) ------------
int m_checkrandc(int64_t rows, int64_t cols);
int m_canmultiply(uint64_t* out, uint64_t a, uint64_t b);   // non-zero on overflow
int m_canadd(int64_t* out, int64_t a, int64_t b);           // 1 when out of range
int notpconform(const lumo_matrix* a, const lumo_matrix* b);
bool iscconformable(int64_t m, int64_t n, const lumo_matrix* x);
int64_t cconformidx(int64_t m, int64_t n, int64_t i, int64_t j, const lumo_matrix* x);
int64_t notvector(const lumo_matrix* x);
int notreal(const lumo_matrix* x);
int notstr(const lumo_matrix* x);
int notscalar(const lumo_matrix* x);
int notscalarorvoid(const lumo_matrix* x);
const char* mateltypestr(int code);

// ---- fill and test ---------------------------------------------------------------------------
int fillwithmissing(lumo_matrix* x);
int hasmissing(const lumo_matrix* x, int allowempty);

// ---- the object table ------------------------------------------------------------------------
void mo_init();
void mo_reinit();
struct lumo_rpt {
    long bytes_total, bytes_free, scalars_total, scalars_free, keys_total, keys_free;
};
void mo_rpt(lumo_rpt* report);
lumo_matrix* mo_allocmat(const char* name, int level, uint64_t size);
lumo_function* mo_allocfcn(const char* name, uint64_t size);
int mo_resize(lumo_matrix* x, uint64_t size);
void mo_freemat(lumo_matrix* x);
void mo_freeptrmat(lumo_matrix* x);
void mo_subptrfree(lumo_matrix* x);
void mo_freemat_force(lumo_matrix* x);
void mo_free_force(lumo_matrix* x);
void mo_freefcn(lumo_function* f);
void mo_freefcn_forado(lumo_function* f);
void mo_free(lumo_matrix* x);
// Drops one reference of x; releases it when the count falls to 0 or below.
inline void mo_drop(lumo_matrix* x)
{
    if (--x->cnt <= 0) mo_free(x);
}
lumo_matrix* mo_nextmat(lumo_matrix* prev);
lumo_function* mo_nextfcn(lumo_function* prev);
int mo_cnt();
lumo_matrix* findglobalmat(const char* name);
lumo_matrix* findlvl0mat(const char* name);
lumo_function* mo_findfcn(const char* name, const char* pgmclass);
lumo_matrix* emo_find(const char* name, int type);
int xcltodt(int kind);
// fullname: 66 bytes.
bool fcnnameavbl(const char* name, const char* pgmclass, char* fullname);
void mo_renamefcn(lumo_function* f, const char* name);

// Memory sums; the field names are those of r() of the memory listing.
struct lumo_memsum {
    int64_t Nf_al, Mf_al, Nf_ado, Mf_ado, Nf_def, Mf_def, Nm, Mm, Ntotal, Moh, Mtotal;
};
uint64_t m_objsize(const lumo_matrix* x);
void m_getsum(lumo_memsum* sum);
uint64_t lumo_extra();
int lumo_has_any_memory();
void m_freeunlinkedmats();
void mo_dbug();
// Start-up, once: the compiler's share (lumo_compiler_init), the caches, LUMOLIB over the
// library list, the value stack (left null when it cannot be had: statements then fail with
// 9801) and the file handles.
void lumoinit();
// Frees every object and both caches (engine exit).
void lumoshutdown();

// ---- block copies: (dst, dst row, dst col, src, src row, src col, rows, cols), from 0 ---------
// The block lies inside both; dst and src are different objects. 0, or 1 with m_xrc set for the
// type errors (3250, 3999) and the message printed for allocation failures.
using matcpy_fn = int(lumo_matrix*, int64_t, int64_t, lumo_matrix*, int64_t, int64_t, int64_t, int64_t);
matcpy_fn matcpy_x_x, matcpy_r_r, matcpy_ra_r, matcpy_ra_ra, matcpy_ra_rv, matcpy_rv_r, matcpy_rv_rv,
    matcpy_rv_ra, matcpy_ca_x, matcpy_ca_ca, matcpy_ca_r, matcpy_ca_ra, matcpy_ca_rv, matcpy_cai_ra,
    matcpy_ra_cai, matcpy_s_s, matcpy_s_sa, matcpy_s_sv, matcpy_sa_s, matcpy_sa_sa, matcpy_sa_sv,
    matcpy_sv_sa, matcpy_sv_sv, matcpy_pa_pa, matcpy_stc_stc;
int matcpy_ra_ra_full(lumo_matrix* dst, lumo_matrix* src, int64_t rows, int64_t cols);
void clearim(lumo_matrix* x, int64_t r0, int64_t c0, int64_t rows, int64_t cols);
int copyastruct(lumo_matrix** slot, lumo_matrix* src);

// The cols x rows transpose of the rows x cols row-major plane src into dst (another block):
// the one transpose kernel of real and complex arrays, by cache-sized tiles.
void m_transpose_plane(double* dst, const double* src, int64_t rows, int64_t cols);

// ---- one element: (dst, dst row, dst col, src, src row, src col), from 0, inside both ---------
// The members returning int give 0, or 1 with m_xrc set (3250 a type mismatch, 3999 a destination
// of no known element type, 3900 a string or instance not allocated); the void ones cannot fail.
int elcpy_x_x(lumo_matrix* d, int64_t dr, int64_t dc, lumo_matrix* s, int64_t sr, int64_t sc);
using elcpy_fn = void(lumo_matrix*, int64_t, int64_t, lumo_matrix*, int64_t, int64_t);
using elcpy_rcfn = int(lumo_matrix*, int64_t, int64_t, lumo_matrix*, int64_t, int64_t);
elcpy_fn elcpy_r_r, elcpy_ra_r, elcpy_rv_r, elcpy_ca_r, elcpy_ca_ra, elcpy_ca_rv, elcpy_ca_ca, elcpy_pa_pa;
elcpy_rcfn elcpy_stc_stc, elcpy_s_s, elcpy_s_sa, elcpy_s_sv, elcpy_sa_s, elcpy_sa_sa, elcpy_sa_sv, elcpy_sv_s,
    elcpy_sv_sv;
// Separators of a library list: blank, colon, semicolon and the NUL.
bool endch(char c);
// Copies the next element of text (separators skipped) into buffer and returns the position just
// after it; null with an empty buffer when none is left or text is null.
const char* nxtpel(const char* text, char* buffer);

// ---- run-time errors -------------------------------------------------------------------------
const char* m_xeqerrmsg(int code);          // the message of a status code
int m_xeqerrstd();                           // reports the status of the level that stops
void m_xeqerr(const char* message, int withcode);
// A statement's traceback: begun and ended around its run (the lines held back of a long one
// are written at the end); saved is the traceback of a statement that runs this one.
void m_traceback_begin(long* saved);
void m_traceback_end(long saved);
void m_custom_xeqerr(int code, const char* message);

// ---- the value stack and the machine -----------------------------------------------------------
// Every push checks for overflow (3998, nothing pushed) and returns 0 or 1.
using lumo_builtin_fn = void(int argc);
void lumostakinit();
int m_push(lumo_matrix* x);
void m_pop();
int pushdbl(const double* v);
int pushint(int v);
int pushhint(long v);
int pushstr(const char* bytes, int64_t n);
void opldvoid();
void biopcount(int argc);
void qppp(lumo_matrix* r);
void ppp(lumo_matrix* r);
// Runs f with argc arguments on the stack; leaves one result in their place, or after an error
// (m_xrc set, message printed) nothing.
void m_xeq(lumo_function* f, int argc);
// Runs f as the interactive statement, with no arguments; the command's return code.
int m_xeqstmt(lumo_function* f);
void m_cleanpgm(int32_t* code, int nwords);
int paddrat(const int32_t* word);
void m_xeqldstr(char* buffer);

// ---- structures (structs.cpp) -------------------------------------------------------------------
// A compiled structure definition: a function whose return type is structdef and whose code
// words describe the members.
bool m_isstructdef(const lumo_function* f);
// A new instance of def (count 0), members made empty by their types; null with m_xrc set
// (3304 nested more than 500 deep, 3499 an unknown nested definition, 3999 a corrupt one).
lumo_matrix* m_mkstruct(lumo_function* def);
// Calls def with argc arguments on the stack (opcall): their place taken by a 1 x 1, 1 x n or
// r x c matrix of new instances; after an error (reported) nothing is left.
void m_xeqstruct(lumo_function* def, int argc);

// ---- removing and clearing (clear.cpp) -------------------------------------------------------------
bool m_isvisible(const lumo_matrix* x);   // named, and at the interactive level or a global
bool m_isglobal(const lumo_matrix* x);    // named and a global
// Whether x may be dropped or renamed: a function held at most once; a matrix when no Lumo
// call runs, or no value-stack entry holds it.
bool m_notinuse(const lumo_matrix* x);
void m_makeinvisible(lumo_matrix* x);     // the empty name: it lives on while something holds it
// A visible object held at most once is freed (1); one held more loses a reference and its
// name (0); an invisible one is left alone (0).
int m_rmobject(lumo_matrix* x);
// lumo_clear's work: every matrix and function not in use, and at the command prompt every one
// that is not private to an ado program; then this depth's file handles and the caches.
void lumo_clear_u();
void lumo_discard();                      // frees the autoloaded functions held only by the table
// Whether Lumo may be cleared for the memory settings: no call running and no matrix; drops the
// autoloaded programs and functions; 1 when no function is left.
int preptoclearlumo();

// ---- autoloading -----------------------------------------------------------------------------------
// The function name from a library or a .lo file along the ado path, loaded (one reference
// held by the object table); null when there is none.
lumo_function* m_autoload(const char* name);
// Whether name would be autoloaded, and from where (file: at least 4096 bytes): 1, else 0.
int m_autosearch(const char* name, char* file);

// ---- the object-file format: one matrix with everything it points to --------------------------
// Format codes: 0 done; 1 already running; 2 a type the format does not hold; 3 short write;
// 4 out of memory; 5 bad tag, field or short read; 6 unknown key or a nested object not made;
// 7 a function; 8 end of file before the first byte; 9 a size that overflows.
int moio_write(int fd, lumo_matrix* x);
// *result: a new temporary (null on failure); name (33 bytes, or null): the stored name.
int moio_read(int fd, lumo_matrix** result, char* name);
int itox_mattype(int eltype);   // 'R', 'C', 'S', 'P', 'T'; -1 for another type
int xtoi_mattype(int letter);   // the element type; -2 for an unknown letter
int itox_dttype(int type);      // store type 43 or 44 -> kind byte 1 or 2
int xtoi_dttype(int kind);      // kind byte -> store type; -1 when neither

// ---- run-time file handles 0 to 49 -------------------------------------------------------------
// Results are counts or positions, 0, or negative codes: -1 end of file, -3601 no such handle,
// -3603 bad mode, -3611 too many open files, -3612 too large, -3621 read-only, -3622 write-only,
// -3623 append-only, -3698 seek failed, -691 I/O error (sticky), -610 format error, -60x opening.
void m_rtfidx_init();
int m_rtf_open(const char* path, const char* mode, int publicflag, int quiet);   // handle or code
int m_rtf_close(int h);                    // 0, or 1 when h is not open
int m_rtf_fh(lumo_matrix* x);              // the open handle a real 1 x 1 names, or -1
int m_rtf_status(int h);
int m_rtf_autoclose(int h);
int m_rtf_read(int h, char* buf, int n);
int m_rtf_fgetnl(int h, char* buf);        // buf: at least 32768 bytes; keeps the end of line
int m_rtf_fget(int h, char* buf);          // the same without the end of line
// The next line, with its end of line when keepnl is set, as m_rtf_fgetnl and m_rtf_fget read
// it: *text points at its bytes, in the handle's own buffer (valid until the handle's next
// operation) or, for a line that does not lie there whole, in buf.
int m_rtf_fgetline(int h, char* buf, int keepnl, const char** text);
int m_rtf_write(int h, const char* bytes, int n);
int64_t m_rtf_seek(int h, int64_t offset, int whence);   // whence < 0 start, 0 here, > 0 end
int64_t m_rtf_truncate(int h);
int m_rtf_read_matrix(int h, lumo_matrix** result);
int m_rtf_write_matrix(int h, lumo_matrix* x);
int mapmoiores(int rc);                    // a format code as a run-time code
void m_rtfidx_autoclosexeq();              // marked handles of this depth (end of a statement)
void m_rtfidx_reset();                     // every handle of this depth or deeper (lumo clear)

// ---- operators -----------------------------------------------------------------------------------
void opplus();
void opsub();
// a \ b and a , b (3102 a function, 3200 counts differ, 3250 types, 3900 too many); a new
// temporary replaces both operands, which stay on the stack after a failure.
void opaddr();
void opaddc();
// The list instruction: shows the value on top (listing.cpp) and leaves it there.
void oplist2();
// Whole-object equality: same type family, same shape, every element equal. 1 or 0.
int matricesequal(lumo_matrix* a, lumo_matrix* b);
// Two structure instances equal member by member (pointers by address); either null: 0.
int structmbrsequal(lumo_matrix* p, lumo_matrix* q);

// ---- complex scalars: results through (re, im); a failure is missing in both parts -------------
void cxmult(double* re, double* im, double a, double b, double c, double d);
void cxdiv(double* re, double* im, double a, double b, double c, double d);
void cxpower(double* re, double* im, double a, double b, double c, double d);
void cxln(double* re, double* im, double a, double b);
void cxexp(double* re, double* im, double a, double b);
void cxsqrt(double* re, double* im, double a, double b);
void cxsincos(double* re, double* im, int flag, double x, double y);
void cxsin(double* re, double* im, double x, double y);
void cxcos(double* re, double* im, double x, double y);
void cxtan(double* re, double* im, double x, double y);
void cxlgma(double* re, double* im, double x, double y);
