// lumo/runtime/moio.cpp: one matrix with everything it points to, as a portable byte stream
// (the object-file format of fputmatrix() and fgetmatrix()).
//
// Nested objects are walked with an explicit stack, never C recursion, so neither a long chain
// of pointers nor a crafted file of nested "NEW" records can exhaust the C stack. The reader
// checks every size a file claims against the bytes the file still holds before it allocates,
// so no file can make it ask for more memory than the file could fill.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/data.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace {

constexpr char own_order = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 2;

// ---- the running mark and the written-object lists ------------------------------------------

// Emptied before and after every call; seen by nothing else.
std::unordered_map<const lumo_matrix*, int32_t> written;   // writer: object -> key
std::unordered_map<int32_t, lumo_matrix*> recorded;        // reader: key -> object

struct inuse_guard {
    inuse_guard()
    {
        moio_sysinuse = 1;
        moio_curidx = 0;
        written.clear();
        recorded.clear();
    }
    ~inuse_guard()
    {
        written.clear();
        recorded.clear();
        moio_sysinuse = 0;
    }
};

// ---- writing --------------------------------------------------------------------------------

// Bytes gathered in a buffer and written in large pieces; a short write is remembered.
class writer {
public:
    explicit writer(int fd) : fd_(fd) { buf_.reserve(cap); }
    void put(const void* p, size_t n)
    {
        if (n >= cap) {
            flush();
            raw(p, n);
            return;
        }
        if (buf_.size() + n > cap) flush();
        const char* c = static_cast<const char*>(p);
        buf_.insert(buf_.end(), c, c + n);
    }
    void tag(const char* t) { put(t, std::strlen(t) + 1); }
    void i32(int32_t v) { put(&v, 4); }
    void byte(char c) { put(&c, 1); }
    bool flush()
    {
        if (!buf_.empty()) raw(buf_.data(), buf_.size());
        buf_.clear();
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    static constexpr size_t cap = 1 << 16;
    void raw(const void* p, size_t n)
    {
        const char* c = static_cast<const char*>(p);
        while (ok_ && n) {
            ssize_t w = ::write(fd_, c, n > (size_t(1) << 30) ? size_t(1) << 30 : n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok_ = false;
                break;
            }
            c += w;
            n -= size_t(w);
        }
    }
    int fd_;
    bool ok_ = true;
    std::vector<char> buf_;
};

// Writes the record header of x and its elements unless they are pointers; 0, or a format code.
// Sets *walk when x's pointer elements remain to be written.
int write_head(writer& w, lumo_matrix* x, bool* walk)
{
    *walk = false;
    bool fcn = mo_type(x) == mo_function_type;
    w.tag("OBJ");
    w.byte(char(itox_dttype(fcn ? mo_function_type : mo_type(x))));
    char name[33] = {};
    std::memcpy(name, x->name, strnlen(x->name, 32));
    w.put(name, 33);
    int32_t key = ++moio_curidx;
    written[x] = key;
    w.i32(key);
    if (fcn) return 7;
    if (mo_type(x) != mo_matrix_type) return 2;
    int letter = itox_mattype(x->eltype);
    if (letter < 0) return 2;
    w.tag("MAT");
    w.byte(char(letter));
    w.i32(x->rows);
    w.i32(x->cols);
    int64_t n = nelem(x);
    if (n && (x->eltype == lumo_pointer || x->eltype == lumo_struct)) {
        *walk = true;
        return 0;
    }
    if (n && x->eltype == lumo_real) {
        if (!isview(x)) {
            w.put(x->data, size_t(n) * 8);
        } else {
            std::vector<double> row(size_t(x->cols));
            for (int64_t i = 0; i < x->rows; ++i) {
                for (int64_t j = 0; j < x->cols; ++j) row[size_t(j)] = v_el(x, i, j);
                w.put(row.data(), row.size() * 8);
            }
        }
    } else if (n && x->eltype == lumo_complex) {
        w.put(x->data, size_t(n) * 16);
    } else if (n && x->eltype == lumo_string_t) {
        char vbuf[256];
        for (int64_t k = 0; k < n; ++k) {
            const char* s;
            int32_t len;
            if (isview(x)) {
                s = v_sel(x, k / x->cols, k % x->cols, vbuf);
                len = int32_t(std::strlen(s));
            } else {
                lumo_string* e = sdata(x)[k];
                s = e ? lstext(e) : "";
                len = lslen(e);
            }
            w.i32(len);
            w.put(s, size_t(len));
        }
    }
    w.tag("TAM");
    w.tag("JBO");
    return 0;
}

int write_top(writer& w, lumo_matrix* top)
{
    w.tag("MOTOP");
    w.byte(0);
    w.byte(own_order);
    struct frame {
        lumo_matrix* x;
        int64_t k;
    };
    std::vector<frame> stack;
    bool walk;
    if (int rc = write_head(w, top, &walk)) return rc;
    if (walk) stack.push_back({top, 0});
    while (!stack.empty()) {
        frame& f = stack.back();
        if (f.k == nelem(f.x)) {
            w.tag("TAM");
            w.tag("JBO");
            stack.pop_back();
            continue;
        }
        lumo_matrix* e = pdata(f.x)[f.k++];
        if (!e || mo_type(e) == mo_function_type) {
            w.tag("NUL");
            continue;
        }
        auto at = written.find(e);
        if (at != written.end()) {
            w.tag("KEY");
            w.i32(at->second);
            continue;
        }
        w.tag("NEW");
        if (int rc = write_head(w, e, &walk)) return rc;
        if (walk) stack.push_back({e, 0});   // f may move: not used after this
    }
    w.tag("POTOM");
    return 0;
}

// ---- reading --------------------------------------------------------------------------------

// Bytes read ahead into a buffer; the file is moved back to the logical position at the end,
// so stored matrices can follow each other. left() is what the file still holds.
class reader {
public:
    explicit reader(int fd) : fd_(fd)
    {
        struct stat st;
        off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && at >= 0) {
            left_ = int64_t(st.st_size) - int64_t(at);
            if (left_ < 0) left_ = 0;
        }
    }
    ~reader()
    {
        if (fill_ > pos_) ::lseek(fd_, -off_t(fill_ - pos_), SEEK_CUR);
    }
    // Up to n bytes into p; the count.
    size_t get(void* p, size_t n)
    {
        char* c = static_cast<char*>(p);
        size_t done = 0;
        while (done < n) {
            if (pos_ < fill_) {
                size_t m = std::min(n - done, fill_ - pos_);
                std::memcpy(c + done, buf_ + pos_, m);
                pos_ += m;
                done += m;
            } else if (n - done >= sizeof buf_) {
                ssize_t r = rd(c + done, std::min(n - done, size_t(1) << 30));
                if (r <= 0) break;
                done += size_t(r);
            } else {
                ssize_t r = rd(buf_, sizeof buf_);
                if (r <= 0) break;
                pos_ = 0;
                fill_ = size_t(r);
            }
        }
        left_ -= int64_t(done);
        return done;
    }
    bool exact(void* p, size_t n) { return get(p, n) == n; }
    bool tag(const char* t)
    {
        char b[8];
        size_t n = std::strlen(t) + 1;
        return exact(b, n) && std::memcmp(b, t, n) == 0;
    }
    // A tag of four bytes (three letters and NUL) into b.
    bool tag4(char* b) { return exact(b, 4) && b[3] == '\0'; }
    bool i32(int32_t* v, bool swap)
    {
        if (!exact(v, 4)) return false;
        if (swap) revbytes(v, 4);
        return true;
    }
    int64_t left() const { return left_; }

private:
    [[gnu::noinline]] ssize_t rd(void* p, size_t n)
    {
        ssize_t r;
        do r = ::read(fd_, p, n);
        while (r < 0 && errno == EINTR);
        return r;
    }
    int fd_;
    int64_t left_ = INT64_MAX / 2;   // not a regular file: sizes are not bounded ahead
    char buf_[1 << 16];
    size_t pos_ = 0, fill_ = 0;
};

inline void swapdoubles(double* d, int64_t n)
{
    for (int64_t k = 0; k < n; ++k) {
        uint64_t u;
        std::memcpy(&u, d + k, 8);
        u = __builtin_bswap64(u);
        std::memcpy(d + k, &u, 8);
    }
}

// Reads an object record from its "OBJ" tag into a new temporary *out, recorded under its key, with every element but pointers read.
int read_head(reader& r, bool swap, lumo_matrix** out, char* name)
{
    *out = nullptr;
    if (!r.tag("OBJ")) return 5;
    char kind;
    char nm[33];
    int32_t key;
    if (!r.exact(&kind, 1) || !r.exact(nm, 33) || !r.i32(&key, swap)) return 5;
    nm[32] = '\0';
    int dt = xtoi_dttype(kind);
    if (dt < 0 || key <= 0) return 5;
    if (dt == mo_function_type) return 7;
    char letter;
    int32_t rows, cols;
    if (!r.tag("MAT") || !r.exact(&letter, 1) || !r.i32(&rows, swap) || !r.i32(&cols, swap)) return 5;
    int eltype = xtoi_mattype(letter);
    if (eltype == -2 || rows < 0 || cols < 0) return 5;
    uint64_t n = uint64_t(rows) * uint64_t(cols);   // below 2^62
    uint64_t per = eltype == lumo_real ? 8 : eltype == lumo_complex ? 16 : 4;
    uint64_t bytes;
    if (m_canmultiply(&bytes, n, per)) return 9;
    if (bytes > uint64_t(r.left())) return 5;   // more than the file holds: no allocation
    int saved = m_xrc;
    lumo_matrix* x = m_mkmat(m_tname, eltype, uint64_t(rows), uint64_t(cols));
    m_xrc = saved;
    if (!x) return 4;
    *out = x;
    recorded[key] = x;
    if (name) std::memcpy(name, nm, 33);
    if (eltype == lumo_real || eltype == lumo_complex) {
        int64_t nd = int64_t(n) * (eltype == lumo_complex ? 2 : 1);
        if (!r.exact(x->data, size_t(nd) * 8)) return 5;
        if (swap) swapdoubles(rdata(x), nd);
    } else if (eltype == lumo_string_t) {
        for (uint64_t k = 0; k < n; ++k) {
            int32_t len;
            if (!r.i32(&len, swap) || len < 0 || len > r.left()) return 5;
            if (!len) continue;
            saved = m_xrc;
            if (selrecreate(sdata(x), int64_t(k), len)) {
                m_xrc = saved;
                return 4;
            }
            char* t = lstext(sdata(x)[k]);
            if (!r.exact(t, size_t(len))) return 5;
            t[len] = '\0';
        }
    }
    if (eltype == lumo_pointer || eltype == lumo_struct) return 0;
    return r.tag("TAM") && r.tag("JBO") ? 0 : 5;
}

int read_top(reader& r, lumo_matrix** result, char* name)
{
    char head[6];
    size_t got = r.get(head, 6);
    if (got == 0) return 8;
    if (got < 6 || std::memcmp(head, "MOTOP", 6) != 0) return 5;
    char flag, order;
    if (!r.exact(&flag, 1) || !r.exact(&order, 1) || (order != 1 && order != 2)) return 5;
    bool swap = order != own_order;
    lumo_matrix* top;
    int rc = read_head(r, swap, &top, name);
    *result = top;
    if (rc) return rc;
    struct frame {
        lumo_matrix* x;
        int64_t k;
    };
    std::vector<frame> stack;
    if (top->eltype == lumo_pointer || top->eltype == lumo_struct) stack.push_back({top, 0});
    while (!stack.empty()) {
        frame f = stack.back();
        if (f.k == nelem(f.x)) {
            if (!r.tag("TAM") || !r.tag("JBO")) return 5;
            stack.pop_back();
            continue;
        }
        ++stack.back().k;
        // an instance of a structure is always a pointer column: anything else is not this format
        bool instance = f.x->eltype == lumo_struct;
        char t[4];
        if (!r.tag4(t)) return 5;
        lumo_matrix* e = nullptr;
        if (std::strcmp(t, "NUL") == 0) continue;
        if (std::strcmp(t, "KEY") == 0) {
            int32_t key;
            if (!r.i32(&key, swap) || key < 0) return 5;
            auto at = recorded.find(key);
            if (at == recorded.end()) return 6;
            e = at->second;
            if (instance && e->eltype != lumo_pointer) return 5;
            pelreplace(pdata(f.x), f.k, e);
            continue;
        }
        if (std::strcmp(t, "NEW") != 0) return 5;
        rc = read_head(r, swap, &e, nullptr);
        if (e) pelreplace(pdata(f.x), f.k, e);   // owned from here: freed with the top on failure
        if (rc) return rc;
        if (instance && e->eltype != lumo_pointer) return 5;
        // Every record ends with its trailer, an empty pointer or struct matrix's too.
        if (e->eltype == lumo_pointer || e->eltype == lumo_struct) stack.push_back({e, 0});
    }
    return r.tag("POTOM") ? 0 : 5;
}

}  // namespace

int itox_mattype(int eltype)
{
    switch (eltype) {
    case lumo_real: return 'R';
    case lumo_complex: return 'C';
    case lumo_string_t: return 'S';
    case lumo_pointer: return 'P';
    case lumo_struct: return 'T';
    default: return -1;
    }
}

int xtoi_mattype(int letter)
{
    switch (letter) {
    case 'R': return lumo_real;
    case 'C': return lumo_complex;
    case 'S': return lumo_string_t;
    case 'P': return lumo_pointer;
    case 'T': return lumo_struct;
    default: return -2;
    }
}

int itox_dttype(int type) { return type == mo_function_type ? 2 : 1; }
int xtoi_dttype(int kind) { return kind == 1 ? mo_matrix_type : kind == 2 ? mo_function_type : -1; }

int moio_write(int fd, lumo_matrix* x)
{
    if (moio_sysinuse) return 1;
    inuse_guard g;
    writer w(fd);
    int rc;
    try {
        rc = write_top(w, x);
    } catch (const std::bad_alloc&) {
        rc = 4;
    }
    if (!w.flush() && rc != 4) rc = 3;
    return rc;
}

int moio_read(int fd, lumo_matrix** result, char* name)
{
    *result = nullptr;
    if (moio_sysinuse) return 1;
    inuse_guard g;
    reader r(fd);
    lumo_matrix* top = nullptr;
    int rc;
    try {
        rc = read_top(r, &top, name);
    } catch (const std::bad_alloc&) {
        rc = 4;
    }
    if (rc) {
        if (top) mo_free(top);
        return rc;
    }
    *result = top;
    return 0;
}
