// engine/data/data.h: Dataset and data management: the data area, storage types and data
// access, variables, labels and the data commands.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/data/data_state.h"

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int nxdesccmd();                        // _describe
int labelcmd();                         // _label
int nxmove();                           // _move
int repartcmd();                        // _repart
int nxassert();                         // assert
int charcmd();                          // char
int compress();                         // compress
int countcmd();                         // count
int clistcmd();                         // clist
int decode();                           // decode
int drop(int variant);                  // drop (0), keep (1)
int datatimer();                        // datatimer
int encode();                           // encode
int expand();                           // expand
int formatcmd();                        // format
int listcmd(int variant);               // flist (1), list (0)
int gen();                              // generate
int input();                            // input
int examine();                          // inspect
int memrptcmd();                        // memory
int nxorder();                          // order
int outsheet();                         // outsheet
int renam();                            // rename
int replace();                          // replace
int showpointers();                     // showpoint
int sort();                             // sort
int sortmapj();                         // sortmapj

// ==== storage types, missing values and data access ==========================================
// Variables and observations are 1-based. The accessors check nothing: callers pass valid
// numbers. The value of variable i in observation j lies at
//   xtraptr + mapj[j-1] * recstride + mapi[i-1].

// The extended missing value of letter k (0 for `.`, 1 for `.a` .. 26 for `.z`).
inline double nxmissing(int k)
{
    return std::bit_cast<double>(0x7FE0000000000000ull + (static_cast<uint64_t>(k) << 40));
}
inline bool nxismissing(double v) { return v >= misval; }

// Address of a value.
inline char* dtaptr(int i, int j)
{
    return xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride + mapi[i - 1];
}

// Reads the value of storage type t at p as a double (strings read as misval).
inline double nxget(unsigned char t, const char* p)
{
    switch (t) {
    case nx_byte: {
        int b = static_cast<signed char>(*p);
        return b <= max_nxbyte ? b : nxmissing(b - 101);
    }
    case nx_int: {
        int16_t s;
        std::memcpy(&s, p, 2);
        return s <= max_nxint ? s : nxmissing(s - 32741);
    }
    case nx_long: {
        int32_t n;
        std::memcpy(&n, p, 4);
        return n <= max_nxlong ? n : nxmissing(n - 2147483621);
    }
    case nx_float: {
        float f;
        std::memcpy(&f, p, 4);
        if (f < fltmis) return f;
        // Missing (or NaN): keep the letter bits, force the exponent of 2^1023, clear the sign.
        uint64_t d = std::bit_cast<uint64_t>(static_cast<double>(f));
        return std::bit_cast<double>((d & 0x000FFFFFFFFFFFFFull) | 0x7FE0000000000000ull);
    }
    case nx_double: {
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    case nx_obyte: {
        int b = static_cast<signed char>(*p);
        return b == 127 ? misval : b;
    }
    case nx_oint: {
        int16_t s;
        std::memcpy(&s, p, 2);
        return s == 32767 ? misval : s;
    }
    case nx_olong: {
        int32_t n;
        std::memcpy(&n, p, 4);
        return n == 2147483647 ? misval : n;
    }
    case nx_ofloat: {
        float f;
        std::memcpy(&f, p, 4);
        return f >= fltmis ? misval : f;
    }
    case nx_odouble: {
        double d;
        std::memcpy(&d, p, 8);
        return d >= misval ? misval : d;
    }
    default:
        return misval;
    }
}

// Converts v to storage type t and writes it at p (nothing for a string type). Range and
// missing status come from the exponent bits alone; integer targets truncate toward zero.
inline void nxput(unsigned char t, char* p, double v)
{
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    const int e = static_cast<int>((bits >> 52) & 0x7FF) - 1023;  // 1023: missing, 1024: inf/NaN
    const unsigned k = static_cast<unsigned>(bits >> 40) & 0xFF;     // letter number when missing
    switch (t) {
    case nx_byte: {
        int b;
        if (e == 1023) b = k <= 26 ? 101 + static_cast<int>(k) : 101;
        else if (e <= 6) { b = static_cast<int>(v); if (b > max_nxbyte) b = 101; }
        else b = 101;
        *p = static_cast<char>(b);
        return;
    }
    case nx_int: {
        int s;
        if (e == 1023) s = k <= 26 ? 32741 + static_cast<int>(k) : 32741;
        else if (e <= 14) { s = static_cast<int>(v); if (s > max_nxint) s = 32741; }
        else s = 32741;
        int16_t s16 = static_cast<int16_t>(s);
        std::memcpy(p, &s16, 2);
        return;
    }
    case nx_long: {
        int32_t n;
        if (e == 1023) n = k <= 26 ? 2147483621 + static_cast<int32_t>(k) : 2147483621;
        else if (e <= 30) { n = static_cast<int32_t>(v); if (n >= 2147483621) n = 2147483621; }
        else n = 2147483621;
        std::memcpy(p, &n, 4);
        return;
    }
    case nx_float: {
        uint32_t fb;
        if (e == 1023) {
            // The double's fraction rounded to the nearest single, under the exponent of 2^127.
            uint64_t frac = bits & 0x000FFFFFFFFFFFFFull;
            uint32_t f = static_cast<uint32_t>(frac >> 29);
            uint64_t rem = frac & ((1ull << 29) - 1);
            if (rem > (1ull << 28) || (rem == (1ull << 28) && (f & 1))) ++f;
            fb = 0x7F000000u + f;
        } else if (e >= -127 && e <= 126) {
            fb = std::bit_cast<uint32_t>(static_cast<float>(v));
        } else if (e < -127) {
            fb = 0;
        } else {
            fb = 0x7F000000u;
        }
        std::memcpy(p, &fb, 4);
        return;
    }
    case nx_double:
    case nx_odouble:
        std::memcpy(p, &v, 8);
        return;
    case nx_obyte: {
        int b = (e != 1023 && e <= 6) ? static_cast<int>(v) : 127;
        *p = static_cast<char>(b);
        return;
    }
    case nx_oint: {
        int16_t s = (e != 1023 && e <= 14) ? static_cast<int16_t>(v) : int16_t{32767};
        std::memcpy(p, &s, 2);
        return;
    }
    case nx_olong: {
        int32_t n = (e != 1023 && e <= 30) ? static_cast<int32_t>(v) : 2147483647;
        std::memcpy(p, &n, 4);
        return;
    }
    case nx_ofloat: {
        float f;
        if (e == 1023 || e > 124) f = fltmis_110;
        else if (e < -120) f = 0.0f;
        else f = static_cast<float>(v);
        std::memcpy(p, &f, 4);
        return;
    }
    default:
        return;
    }
}

// Numeric reader and writer.
inline double nexum_data(int i, int j) { return nxget(typlist[i - 1], dtaptr(i, j)); }
inline void store(int i, int j, double v) { nxput(typlist[i - 1], dtaptr(i, j), v); }

// Raw byte of a one-byte variable (0..255) and raw 32-bit integer of a long variable, with no
// missing-value mapping (marker, flag and counter work variables).
inline int bdata(int i, int j) { return static_cast<unsigned char>(*dtaptr(i, j)); }
inline void bstore(int i, int j, int b) { *dtaptr(i, j) = static_cast<char>(b); }
inline int32_t idata(int i, int j)
{
    int32_t n;
    std::memcpy(&n, dtaptr(i, j), 4);
    return n;
}
inline void istore(int i, int j, int32_t n) { std::memcpy(dtaptr(i, j), &n, 4); }
// Stores the integer n as a double through p and returns it.
inline double lddbl(double* p, int64_t n) { return *p = static_cast<double>(n); }

// String values. buf holds width + 1 bytes (at most 245); numeric variables read as "".
char* snexum_data(int i, int j, char* buf);
// Copies the variable's width from src; the bytes behind src's terminator are stored as NUL.
void sstore(int i, int j, const char* src);
// Copies s with its terminator, cut to the width; the old bytes behind it stay.
void safe_sstore(int i, int j, const char* s);

// Walking one variable over observations without recomputing the address from scratch:
//   var_cursor c = varcursor(i);
//   for (int j = 1; j <= nobs; ++j) sum += nxget(c.type, c.at(j));
// A loop may also switch on c.type once and read the raw bytes itself. A cursor is valid
// until the data area is repartitioned or variables are moved or removed.
struct var_cursor {
    char* base;           // xtraptr + mapi[i-1]
    const int32_t* map;   // mapj
    int64_t width;        // recstride
    unsigned char type;   // typlist[i-1]
    char* at(int j) const { return base + map[j - 1] * width; }
};
inline var_cursor varcursor(int i)
{
    return var_cursor{xtraptr + mapi[i - 1], mapj, recstride, typlist[i - 1]};
}
// Observations j0 .. j0+n-1 of c's variable into out, as nxget gives them, the storage type
// switched once; where the map is the identity (slots from mapdirty on) the records are read
// in sequence without it.
template <unsigned char T>
void read_column_t(const var_cursor& c, int j0, int n, double* out)
{
    if (j0 - 1 >= mapdirty) {
        const char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
        for (int i = 0; i < n; ++i) out[i] = nxget(T, p + i * c.width);
    } else {
        for (int i = 0; i < n; ++i) out[i] = nxget(T, c.at(j0 + i));
    }
}
inline void read_column(const var_cursor& c, int j0, int n, double* out)
{
    switch (c.type) {
    case nx_byte: read_column_t<nx_byte>(c, j0, n, out); break;
    case nx_int: read_column_t<nx_int>(c, j0, n, out); break;
    case nx_long: read_column_t<nx_long>(c, j0, n, out); break;
    case nx_float: read_column_t<nx_float>(c, j0, n, out); break;
    case nx_double: read_column_t<nx_double>(c, j0, n, out); break;
    default:
        for (int i = 0; i < n; ++i) out[i] = nxget(c.type, c.at(j0 + i));
        break;
    }
}

// Records and layout.
void putdtaobs(const void* src, int j, size_t n);   // n bytes into the start of obs j's record
void getdtaobs(void* dst, int j, size_t n);         // n bytes from the start of obs j's record
inline void exch(int j, int k)
{
    int32_t t = mapj[j - 1];
    mapj[j - 1] = mapj[k - 1];
    mapj[k - 1] = t;
    if (const int m = j > k ? j : k; m > mapdirty) mapdirty = m;
}
// Moves the records into observation order, so that the map is the identity again and passes
// over the data read memory in sequence. Code that writes mapj itself first raises mapdirty
// to the slots it touched.
void identmap();
void setmap();                 // recomputes mapi from typlist
int bytlen(int a, int b);      // total width of variables a..b inclusive

// Storage types.
inline int bytlenc(int t)
{
    if (t >= 1 && t <= 245) return t;
    switch (t) {
    case nx_obyte: case nx_byte: return 1;
    case nx_oint: case nx_int: return 2;
    case nx_olong: case nx_ofloat: case nx_long: case nx_float: return 4;
    case nx_odouble: case nx_double: return 8;
    default: return 0;
    }
}
int cvtype(const char* word);          // "byte".."double", "strN" (1..244) -> code; else 0
const char* exvtype(int t);            // code -> name (static buffer for strN)
inline int modernvartype(int t) { return (t >= nx_obyte && t <= nx_odouble) ? t + 5 : t; }
void map_vartypes_to_old(unsigned char* types, int n);
inline bool isstrtype(int t) { return t >= 1 && t <= nx_strmax + 1; }

// Byte order.
void revbytes(void* p, int n);

// ==== variables: adding, removing, finding, sort keys, change counters ==========================
int addvar(const char* name, int type);     // appends variable nvar+1; return code
// Whether addvar would take name for a dataset without that name: 0, or the code after its
// message (for a command that checks its new names before it replaces the dataset); without
// report, 198 and nothing said.
int newvarname_check(const char* name, bool report = true);
int addwrkvar(int type, int retry);         // work variable "_delete"; number or -rc
// Moves variable a to position b, the variables between shifting by one (the parsed varlist
// renumbered when fixvarlist); 1 when no room is left for the shift.
int mvvar(int a, int b, int fixvarlist);
int alcvar(int type);                       // storage part of appending; return code
// Moves the estimation-sample marker "(e)" to the last position and returns the number of the
// other variables; without the marker, nvar.
int mvesvartoend();
void remvar();                              // removes the variables marked 1 in obs nobs+1
int skipbk(int from, int value);
int sysfindvar(const char* name);
// Renames variable v (its label and characteristics follow it); the new name is not checked.
int sysrenam(int v, const char* newname);
int sysfindvarfromend(const char* name);
int findvarnoab(const char* name, int report);
// mode 0: a new name; 1: an existing variable; 10, 11: the same, quiet when not found.
int nexum_findvar(const char* name, int mode, int noabbrev);
int indexc(const char* s, const char* set);
void chksort();
int var_in_sort(int v);
void reset_sort(int k);
// The sort keys' order between two records of the dataset, as `sort` orders them (strings by
// their bytes, numbers with the missing values after them): for a reader that takes a file's
// claim that its data are sorted only where they are.
class key_order {
public:
    explicit key_order(const int16_t* keys);   // variable numbers, 0-terminated
    int nkeys() const { return static_cast<int>(cols_.size()); }
    // How many of the first upto keys record b may follow record a by: all upto when b comes
    // after a or ties it, else the number of keys before the one where b comes first.
    int held(const char* a, const char* b, int upto) const;
    // The same over the observations from - 1 .. to (from >= 2) in a row: how many keys they
    // keep their order by.
    int held_over(int from, int to, int upto) const;
    // A single numeric key, which a reader can follow value by value as it places records:
    // its offset in the record and its type, or false.
    bool one_number(int* off, unsigned char* type) const
    {
        if (cols_.size() != 1 || cols_[0].type <= nx_strmax) return false;
        *off = cols_[0].off;
        *type = cols_[0].type;
        return true;
    }

private:
    struct col {
        int off;
        unsigned char type;
    };
    std::vector<col> cols_;
};
void s_updata(int v);
// The same for values changed in place outside a command's varlist (Lumo stores): the sort
// order recorded for the data ends before v.
void s_updata_values(int v);
// Counts one change of the data (the changed flag that `exit` and `use` look at); wraps below 32767.
void bump_updata();
void i_nvar_eq(int n);
// The default display format of a storage type into buf (49 bytes).
void dfltfmt(int type, char* buf);
// True when `format` gives fmt to a variable of the type: a valid string format (centring
// allowed) for a string, a valid numeric or date format for a number.
bool format_fits_type(const char* fmt, int type);
// Changes the storage types of vars to newtypes in one pass over the records; after a Break
// (r(1)) every record is as before.
int change_vartypes(const std::vector<int>& vars, const std::vector<int>& newtypes);

// ==== sorting ===================================================================================
// The dataset sort: observations nobs1..nobs2 by the parsed keys varlist_vr[0..lnvar-1];
// stable breaks ties by the current order. Records the keys in srtlist after a full-range
// sort; over every observation, keys that begin srtlist are taken as in order and nothing is
// read (so whatever changes a key variable must cut srtlist, as chksort does).
// A return code (1 after a Break, the data then partly sorted and srtlist empty).
int syssort(int stable);
int syssort_u(int stable);   // the worker; stable: the last key is syssort's work variable
// Puts the data back into the order held by the long variable name, then sorts by the parsed
// keys with ties in that order. fromcommand 0 switches Break off meanwhile.
int sysidxsort(const char* name, int fromcommand);
// Adds a temporary long variable (its name into buf, 9 bytes or more) holding 1..nobs.
int mkidxvar(char* buf);
// Index sorts: idx is a long work variable whose slots first..last hold observation numbers;
// they are reordered by the values of the observations named. Each returns stopflag.
int sortvar0(int var, int idx, int first, int last);   // nothing when var is srtlist[0]
// keys: 0-terminated; with checksorted, nothing when keys are a prefix of srtlist.
int sortvar1(const int16_t* keys, int idx, int first, int last, int checksorted);
// Fills slots first..last with the observations, those selected by the if clause (and not
// missing in missvar when it is not 0) first; sorts them by var; sortvarm = last selected slot.
int sortvar(int var, int idx, int first, int last, int missvar);
extern int sortvarm;
// The sort generator: one seed for every caller (set sortseed).
int sortseed();
void srndobs(int a, int b);   // draws lie in a..b
int rndobs();

// ==== data-area partition, memory report, repartitioning =======================================
int repart(int64_t dw, int64_t dn);
int repartobs(int64_t n);
int repartvar(int n);
int reparmaxobs();
int reparmaxwidth();
int reparmaxvar();
// Whether the whole data area, emptied, holds n records (at least one) of width bytes: what
// a loader asks before it drops the dataset in memory for a file's.
bool partition_holds(int64_t width, int64_t n);
uint64_t gettotalmemory();
int packmem(int limit);
int findhigh(int start, int limit);
int shiftdata(char* oldbase, char* newbase, int oldwidth, int newwidth, int used);
// The record stride for a used width of used bytes under a partition width of w: compact,
// with room for a few more variables before the records must spread.
int compactstride(int64_t used, int64_t w);
// Spreads the records so that need bytes (at most syslrecl) fit in each; moves them when the
// stride grows.
void fitstride(int64_t need);
int memrptcmd();      // memory
int repartcmd();      // _repart
int showpointers();   // showpoint
// `set obs` after its argument was read: grows the dataset to n observations.
int set_obs_u(double n);

// ==== variable labels and value-label tables ==================================================
// Variable labels: a type-6 block under the variable's name holding the text and its NUL.
// A label holds at most varlabmax bytes: putvarlab keeps the first varlabmax of a longer text,
// so every reader may size its buffer varlabmax + 1.
constexpr int varlabmax = 80;
void putvarlab(int var, const char* text);      // "" or null removes the label
const char* ptrvarlab(const char* name);         // the label of the variable so named, or null
// The label into buf of size bytes (cut to fit); an array argument gives its own size.
char* getvarlabshort(int var, char* buf, int size);
template <size_t N>
void getvarlab(int var, char (&buf)[N]) { getvarlabshort(var, buf, static_cast<int>(N)); }
// Removes the variable label stored under a variable's name (the variable is new).
void varlab_drop(const char* name);

// A value-label table: the payload of a type-1 block, laid out as in dataset files:
//   int32 n, int32 txtlen, int32 off[n], int32 val[n] (long storage codes, ascending),
//   txtlen bytes of NUL-terminated texts (in insertion order, not entry order).
struct value_label_table {
    int32_t n;
    int32_t txtlen;
};
extern int vlrc;   // last building operation: 0, 134 too many values, 950 memory, 9270 no table

value_label_table* vlfind(const char* name);
int vlgetcount(const char* name);
int vlnmappings(const value_label_table* t);
// Entry index of value (binary search), or -(insertion point)-1. The text is copied into buf
// (whole when size > 32000, else at most size-1 characters) when buf is not null.
int vlfindval(const value_label_table* t, double value, char* buf, int size);
int vlfindzval(const value_label_table* t, double value, char* buf, int size);
int vlfindtxt(const value_label_table* t, const char* text, double* value);
double vlsearch(const value_label_table* t, const char* text);
int vlable(int flags, double value);   // 0 when value can carry a label; else 198
int vlmaxlen(const value_label_table* t);
void vlinfo(const value_label_table* t, double* min, double* max, int* hasemiss, int* k);
void vlgetmapping(const value_label_table* t, int i, double* value, char* buf, size_t size);
void vlgetofi(const value_label_table* t, int i, const char** text, int32_t* code);
void vlgetofz(const value_label_table* t, int i, char* buf, size_t size, double* value);
// Building: on failure null with vlrc set. vladdlab and vlrmlab release the table passed in.
value_label_table* vlallocate(const char* name, int64_t n, int64_t txtlen);
value_label_table* vladdlab(value_label_table* t, int pos, const char* text, double value);
value_label_table* vlrmlab(value_label_table* t, int i);
double vladdcode(const char* name, const char* text);   // the new code, or 0
int vlwhy();
void vlrevbytes(value_label_table* t);
int vloldvlab(const char* name, int n, const int16_t* values, const char* textfields);
// Bulk building: a new block under name holding old's entries (old may be null) and the
// entries add[0..nadd-1], the new texts appended in the order given, with the bytes the
// one-at-a-time route gives. The caller removes old afterwards. A value twice: null, vlrc 198.
struct vlentry {
    double value;
    const char* text;
};
value_label_table* vlbuild(const char* name, const value_label_table* old, const vlentry* add, int nadd);

// ==== clearing, variable labels, characteristics ===============================================
// Clears the dataset: variables, observations, variable labels, characteristics, the data
// label, the sort keys and the macros S_FN and S_FNDATE; the value labels too when asked.
void drop_all(int dropvaluelabels);
// Defines (or, with an empty text, removes) characteristic name of owner (_dta or a variable).
int charsave(const char* owner, const char* name, const char* text);
// Iterates over the characteristics of owner (null: of all owners); prev null starts.
// Copies the owner and the name (33-byte buffers). Null at the end.
void* charnext(void* prev, const char* owner, char* ownerbuf, char* namebuf);
bool vallabinuse(const char* lblname);      // some variable uses this value label
// Copies the characteristic owner[name] (owner a variable or "_dta"), at most size-1
// characters; empty when undefined.
void charloadshort(const char* owner, const char* name, char* dest, size_t size);
// The block of owner[name] (its text follows the 33-byte name), or null; *length gets the
// text length + 1 (0 when absent) when length is not null.
void* charfind(const char* owner, const char* name, int* length);
const char* nxcharptr(const char* owner, const char* name);   // the text, or null
// charnext driven by text pointers: prevtext null starts; null at the end.
const char* charnextptr(const char* prevtext, const char* owner, char* ownerbuf, char* namebuf);
// Removes every characteristic and the variable label stored under owner (null: of all owners).
void charrm(const char* owner);
// Reads owner[name] from the tokenizer into ownerbuf/namebuf (33 bytes each): owner is _dta or
// a variable (abbreviations allowed; the full name is returned). allowempty: nothing at all is
// accepted (both empty); allowowneronly: owner[] is accepted (namebuf empty). A return code.
int getcharspec(char* ownerbuf, char* namebuf, int allowempty, int allowowneronly);
// The macro function char, read from the tokenizer: owner[name] gives the text, owner[] the
// names of the owner's characteristics separated by blanks. buf holds macrolen bytes.
int charfcn(char* buf);
// Drops the variables of the parsed variable list (varlist_vr, lnvar); a return code.
int drop2(int flag);

// ==== drop and keep, deleting observations, checking stored names ==============================
// Writes the removal mark of variable v in observation obs: 1 or 0 (the text "1"/"0" for strings).
void gstore(int v, int obs, int flag);
// Drops the parsed varlist (keep 0) or every variable not in it (keep 1) with a work array
// of size bytes.
int drop2_u(int keep, int size, unsigned char* array);
// Deletes observations: mode 0 the selected ones, 1 all but the selected ones, 3 those in
// range whose value of v equals its value in observation obs. Prints the count line.
int nxdelete(int mode, int v, int obs);
// Deletes the observations whose mark in the long work variable w is non-zero.
void dropobsifmarked(int w);
// Reorders the observation map so that the first n observations are those marked 0 in w.
void lclcmprs(int w, int n);
// Checks a list of names of store type type: 0 names given, -1 _all among them, -2 none
// (allowed), else a return code after the message ("<what> <name> not found", 111).
int chkdvlist(int type, int allowempty, int keepposition, const char* what);

// ==== count, assert, expand ====================================================================
// Whether a compiled expression has the same value in every observation.
struct compiled_expression;
bool conspgm(const compiled_expression* prog);
void dispnum(int n);
// "(n word count[s] ignored; observation[s] not deleted)" when n > 0.
void stdmsg(int n, const char* word);

// ==== listings =====================================================================================
// The value-label table of each element of the parsed varlist (null entries without labels
// or when not wanted); 0, or 103/909 after the message.
int deflaba(int wantlabels, std::vector<const value_label_table*>* arr);
// The header line(s) of names over the value columns of the line form; 1 after a Break.
int pr_hdr2(int withobs);
// Every operated element's prefixed name fits its format's width.
bool dohoriz();

// ==== the Data Editor engine ========================================================================
// The editor's columns are the parsed varlist: column c (from 1) shows variable varlist_vr[c-1].
// Change operations return flags: 1 cells changed, 2 names or columns changed, 4 the number of
// observations changed, 8 a variable was added; 0 when nothing was done or not permitted. A
// failed change leaves the counts of observations, variables and columns as they were and shows
// an alert. With permission bit 1 each change echoes its equivalent commands ("- sort x").
struct edit_view {                 // the editor's view kept with its snapshot
    int32_t ncols = 0;
    int32_t values[4] = {};        // the front end's own view state
    std::vector<int32_t> cols;     // the column list
};
void edit_init(int permissions);
void edit_close();
int edit_preserve(edit_view* view, const int32_t values[4]);   // 0 done, 1 failed
int edit_restore(const edit_view* view, int32_t values[4]);    // 3 done, 0 nothing reloaded
int edit_sort(int c);
int edit_format(int c, const char* text);
int edit_vlabel(int c, const char* text);
int edit_rename(int c, const char* name);
int edit_dropvar(int c);
int edit_dropobs(int o);
int edit_count_to_del(int c, int o);
int edit_dropall(int c, int o, const char* text);
int edit_field(int c, int o, const char* oldtext, const char* newtext);
// As edit_field for one cell of a paste: no echo; *status 2 when a text was refused for a
// numeric column (no alert), 1 for any other failure, else 0.
int paste_edit_field(int c, int o, int* status, const char* oldtext, const char* newtext);
// The n-th free default name "var#" (static buffer).
const char* newvarname(int n);

// ==== label languages ============================================================================
int mll_chkname(const char* name, int report);   // 0, or 198 (message when report)
void make_clean();                               // both bookkeeping characteristics defined

// ==== characteristics and notes of a using dataset (append, merge) ===============================
// The reader hands each characteristic of the using file to charpreproc (keepnotes 1); the
// command calls charspostproc when it ends: failed discards what was held, else the held
// characteristics are added where the master has none and, with notes, the notes merged.
void charpreproc(const char* owner, const char* name, const char* text, int keepnotes);
void charspostproc(int failed, int notes);
bool isnoterelated(const char* name);            // "note" and an integer 0..9999
void tsave(const char* owner, const char* name, const char* text, int type);
void tcharsave(const char* owner, const char* name, const char* text);
void tnotesave(const char* owner, const char* name, const char* text);
void* tfind(const char* owner, const char* name, int type);
void* tnotefind(const char* owner, const char* name);
void tnotezap(const char* owner);
void postprocnote(const char* owner);
bool noteuniq(const char* owner, const char* text, int k);
