// lumo/builtins_core/buffers.cpp: binary records in a string: bufput writes numbers and
// strings at a byte offset in fixed formats, bufget reads them back, in either byte order.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/output/output.h"
#include "engine/numerics/numerics.h"
#include "lumo/builtins_core/bistr.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

enum bkind { b8z, b4z, b4b, b4bs, b4bu, b2b, b2bs, b2bu, b1b, b1bs, b1bu, bstr, bbin };

struct bfmt {
    bkind kind = b8z;
    int64_t width = 0;
    bool numeric() const { return kind < bstr; }
};

// The format's kind and width; false when it is not one.
bool procbfmt(const std::string& f, bfmt* out)
{
    if (f.size() < 2 || f.size() > 19 || f[0] != '%') return false;
    const char last = f.back();
    const bool str = last == 'S' || (last == 's' && f[f.size() - 2] != 'b');
    if (str) {
        const std::string mid = f.substr(1, f.size() - 2);
        if (mid.empty()) return false;
        char* end = nullptr;
        const double v = std::strtod(mid.c_str(), &end);
        if (!end || *end || !(v >= 0 && v < 2147483648.0)) return false;
        out->kind = last == 'S' ? bbin : bstr;
        out->width = static_cast<int64_t>(v);
        return true;
    }
    static const struct {
        const char* name;
        bkind kind;
        int width;
    } numeric[] = {{"%8z", b8z, 8},  {"%4z", b4z, 4},   {"%4b", b4b, 4},   {"%4bs", b4bs, 4},
                   {"%4bu", b4bu, 4}, {"%2b", b2b, 2},  {"%2bs", b2bs, 2}, {"%2bu", b2bu, 2},
                   {"%1b", b1b, 1},  {"%1bs", b1bs, 1}, {"%1bu", b1bu, 1}};
    for (const auto& n : numeric)
        if (f == n.name) {
            out->kind = n.kind;
            out->width = n.width;
            return true;
        }
    return false;
}

// ---- one number ---------------------------------------------------------------------------------
const uint32_t fltmis_bits = 0x7F000000u;             // 2^127 as a float

// The letter code (0 for ., 1 to 26 for .a to .z) of a missing double; above 26, 0.
int mcode(double x)
{
    const int k = static_cast<int>((std::bit_cast<uint64_t>(x) >> 40) & 0xFF);
    return k <= 26 ? k : 0;
}
double missing_k(int k) { return std::bit_cast<double>(0x7FE0000000000000ull + (static_cast<uint64_t>(k) << 40)); }

bool below(double x, int p) { return std::fabs(x) < std::ldexp(1.0, p); }

// Field bytes of a value, little-endian (the machine's order), into out.
void bufnumput(bkind k, double x, unsigned char* out)
{
    const bool miss = !(x < misval);
    auto put = [&](auto v) { std::memcpy(out, &v, sizeof v); };
    switch (k) {
    case b8z:
        put(x);
        return;
    case b4z: {
        uint32_t b;
        if (miss) {
            b = fltmis_bits + (static_cast<uint32_t>(mcode(x)) << 11);
        } else if (std::fabs(x) < std::ldexp(1.0, -127)) {
            b = 0;
        } else if (!below(x, 127)) {
            b = fltmis_bits;
        } else {
            b = std::bit_cast<uint32_t>(static_cast<float>(x));
        }
        put(b);
        return;
    }
    case b4b:
        put(static_cast<int32_t>(miss ? 2147483621 + mcode(x)
                                 : below(x, 31) && std::trunc(x) < 2147483621 ? std::trunc(x) : 2147483621));
        return;
    case b4bs:
        put(static_cast<int32_t>(below(x, 31) ? std::trunc(x) : x >= 0 || miss ? 2147483647 : -2147483647));
        return;
    case b4bu:
        put(static_cast<uint32_t>(miss || !below(x, 32) ? 4294967295.0 : x < 0 ? 0.0 : std::trunc(x)));
        return;
    case b2b:
        put(static_cast<int16_t>(miss ? 32741 + mcode(x) : below(x, 15) && std::trunc(x) <= 32740 ? std::trunc(x) : 32741));
        return;
    case b2bs:
        put(static_cast<int16_t>(below(x, 15) ? std::trunc(x) : x >= 0 || miss ? 32767 : -32767));
        return;
    case b2bu:
        put(static_cast<uint16_t>(miss || !below(x, 16) ? 65535.0 : x < 0 ? 0.0 : std::trunc(x)));
        return;
    case b1b:
        put(static_cast<int8_t>(miss ? 101 + mcode(x) : below(x, 7) && std::trunc(x) <= 100 ? std::trunc(x) : 101));
        return;
    case b1bs:
        put(static_cast<int8_t>(below(x, 7) ? std::trunc(x) : x >= 0 || miss ? 127 : -127));
        return;
    case b1bu:
        put(static_cast<uint8_t>(miss || !below(x, 8) ? 255.0 : x < 0 ? 0.0 : std::trunc(x)));
        return;
    default:
        return;
    }
}

template <bkind K>
constexpr int width_of = K == b8z ? 8 : K <= b4bu ? 4 : K <= b2bu ? 2 : 1;

// The number in a field of kind K, little-endian (the machine's order).
template <bkind K>
inline double bufnumget(const unsigned char* in)
{
    auto get = [&](auto v) {
        std::memcpy(&v, in, sizeof v);
        return v;
    };
    if constexpr (K == b8z) {
        return nan_to_missing(get(double{}));
    } else if constexpr (K == b4z) {
        const uint32_t b = get(uint32_t{});
        const float f = std::bit_cast<float>(b);
        if (f < std::bit_cast<float>(fltmis_bits)) return f;
        const int code = static_cast<int>((b >> 11) & 0xFF);
        return missing_k(code <= 26 ? code : 0);
    } else if constexpr (K == b4b) {
        const int32_t v = get(int32_t{});
        return v < 2147483621 ? v : missing_k(v - 2147483621);
    } else if constexpr (K == b4bs) {
        return get(int32_t{});
    } else if constexpr (K == b4bu) {
        return get(uint32_t{});
    } else if constexpr (K == b2b) {
        const int16_t v = get(int16_t{});
        return v < 32741 ? v : missing_k(v - 32741);
    } else if constexpr (K == b2bs) {
        return get(int16_t{});
    } else if constexpr (K == b2bu) {
        return get(uint16_t{});
    } else if constexpr (K == b1b) {
        const int8_t v = get(int8_t{});
        return v <= 100 ? v : missing_k(v - 101);
    } else if constexpr (K == b1bs) {
        return get(int8_t{});
    } else {
        return get(uint8_t{});
    }
}

// count fields of kind K from src into d; rev: the fields are in the other byte order.
template <bkind K>
void bufnumgetall(double* d, const unsigned char* src, int64_t count, bool rev)
{
    constexpr int w = width_of<K>;
    if (!rev || w == 1) {
        for (int64_t k = 0; k < count; ++k) d[k] = bufnumget<K>(src + k * w);
        return;
    }
    unsigned char field[w];
    for (int64_t k = 0; k < count; ++k) {
        for (int b = 0; b < w; ++b) field[b] = src[k * w + w - 1 - b];
        d[k] = bufnumget<K>(field);
    }
}

void bufnumgetall(bkind k, double* d, const unsigned char* src, int64_t count, bool rev)
{
    switch (k) {
    case b8z: return bufnumgetall<b8z>(d, src, count, rev);
    case b4z: return bufnumgetall<b4z>(d, src, count, rev);
    case b4b: return bufnumgetall<b4b>(d, src, count, rev);
    case b4bs: return bufnumgetall<b4bs>(d, src, count, rev);
    case b4bu: return bufnumgetall<b4bu>(d, src, count, rev);
    case b2b: return bufnumgetall<b2b>(d, src, count, rev);
    case b2bs: return bufnumgetall<b2bs>(d, src, count, rev);
    case b2bu: return bufnumgetall<b2bu>(d, src, count, rev);
    case b1b: return bufnumgetall<b1b>(d, src, count, rev);
    case b1bs: return bufnumgetall<b1bs>(d, src, count, rev);
    case b1bu: return bufnumgetall<b1bu>(d, src, count, rev);
    default:
        for (int64_t j = 0; j < count; ++j) d[j] = misval;
        return;
    }
}

void reverse(unsigned char* p, int64_t w)
{
    for (int64_t a = 0, b = w - 1; a < b; ++a, --b) std::swap(p[a], p[b]);
}

// ---- shared checks --------------------------------------------------------------------------------
bool ctlarg(const lumo_matrix* c) { return notmat(c) || notrealx(c) || (c->cols > 1 && fail(3203)) || aview(c); }
bool strarg(const lumo_matrix* x) { return notmat(x) || notstring(x) || not1x1(x) || aview(x); }
bool realarg(const lumo_matrix* x) { return notmat(x) || notrealx(x) || not1x1(x) || aview(x); }

// The control vector: 3300 unless (1 or 2, 100..1010); *rev when the buffer's order is not ours.
bool procbcontrol(const lumo_matrix* c, bool* rev)
{
    if (c->rows != 2) return fail(3300);
    const double* d = static_cast<const double*>(c->data);
    if (d[0] != 1 && d[0] != 2) return fail(3300);
    const int32_t v = int4ofdouble(d[1]);
    if (v < 100 || v > 1010) return fail(3300);
    *rev = d[0] != 2;
    return false;
}

bool procoffset(const lumo_matrix* o, int64_t* off)
{
    const int32_t v = int4ofdouble(first(o));
    if (v < 0) return fail(3300);
    *off = v;
    return false;
}

// The buffer holds offset + count fields of width bytes.
bool checkbuflen(int64_t off, int64_t count, int64_t width, int64_t len)
{
    if (count > 0 && width > (INT64_MAX - off) / count) return fail(3300);
    return off + count * width > len && fail(3300);
}

bool formatarg(const lumo_matrix* f, bfmt* out)
{
    if (!procbfmt(text0(f), out)) return fail(3302);
    return false;
}

void fmtquery(int argc, const char* id, bool width)
{
    enter(id);
    lumo_matrix* f = arg(argc, 0);
    bfmt b;
    if (strarg(f) || formatarg(f, &b)) return;
    finishdbl(argc, width ? static_cast<double>(b.width) : b.numeric() ? 1 : 0);
}

}  // namespace

void bibufbfmtlen(int argc) { fmtquery(argc, "bufbfmtlen()", true); }
void bibufbfmtisnum(int argc) { fmtquery(argc, "bufbfmtisnum()", false); }

void bibufget(int argc)
{
    enter("bufget()");
    lumo_matrix* C = arg(argc, 0);
    lumo_matrix* B = arg(argc, 1);
    lumo_matrix* O = arg(argc, 2);
    lumo_matrix* F = arg(argc, 3);
    if (ctlarg(C) || strarg(B) || realarg(O) || strarg(F)) return;
    if (argc == 6 && realarg(arg(argc, 4))) return;
    if (argc >= 5 && realarg(arg(argc, argc - 1))) return;
    bool rev = false;
    bfmt f;
    int64_t off = 0;
    if (procbcontrol(C, &rev) || formatarg(F, &f) || procoffset(O, &off)) return;
    int64_t r = 1, c = 1;
    if (argc == 5) c = int4ofdouble(first(arg(argc, 4)));
    if (argc == 6) {
        r = int4ofdouble(first(arg(argc, 4)));
        c = int4ofdouble(first(arg(argc, 5)));
    }
    if (r < 0 || c < 0) return void(fail(3300));
    const lumo_string* bs = sdata(B)[0];
    const int64_t blen = lslen(bs);
    if (checkbuflen(off, r * c, f.width, blen)) return;
    const unsigned char* src = bs ? reinterpret_cast<const unsigned char*>(lstext(bs)) + off : nullptr;
    const int64_t count = r * c;
    if (f.numeric()) {
        lumo_matrix* res = m_mkmat(m_tname, lumo_real, uint64_t(r), uint64_t(c));
        if (!res) return;
        bufnumgetall(f.kind, rdata(res), src, count, rev);
        finish(argc, res);
        return;
    }
    lumo_matrix* res = m_mkmat(m_tname, lumo_string_t, uint64_t(r), uint64_t(c));
    if (!res) return;
    for (int64_t k = 0; k < count; ++k) {
        const char* p = reinterpret_cast<const char*>(src + k * f.width);
        const int64_t n = f.kind == bstr ? static_cast<int64_t>(strnlen(p, static_cast<size_t>(f.width))) : f.width;
        if (n > 0 && selreplace(sdata(res), k, p, n)) {
            // The part filled so far is the result; the failure is reported with it.
            finish(argc, res);
            m_xrc = errline(3900, "unable to allocate string");
            return;
        }
    }
    finish(argc, res);
}

void bibufput(int argc)
{
    enter("bufput()");
    lumo_matrix* C = arg(argc, 0);
    lumo_matrix* B = arg(argc, 1);
    lumo_matrix* O = arg(argc, 2);
    lumo_matrix* F = arg(argc, 3);
    lumo_matrix* X = arg(argc, 4);
    if (ctlarg(C) || strarg(B) || realarg(O) || strarg(F) || notmat(X) || notrealorstr(X)) return;
    bool rev = false;
    bfmt f;
    int64_t off = 0;
    if (procbcontrol(C, &rev) || formatarg(F, &f) || procoffset(O, &off)) return;
    if (f.numeric() && X->eltype != lumo_real) return void(fail(3253));
    if (!f.numeric() && X->eltype != lumo_string_t) return void(fail(3254));
    lumo_string* bs = sdata(B)[0];
    const int64_t count = int64_t(X->rows) * X->cols;
    if (checkbuflen(off, count, f.width, lslen(bs))) return;
    unsigned char* dst = count ? reinterpret_cast<unsigned char*>(lstext(bs)) + off : nullptr;
    if (f.numeric()) {
        if (f.kind == b8z && !isview(X)) {
            if (count) std::memcpy(dst, X->data, static_cast<size_t>(count) * 8);
            if (rev)
                for (int64_t k = 0; k < count; ++k) reverse(dst + 8 * k, 8);
        } else {
            for (int64_t k = 0; k < count; ++k) {
                unsigned char* p = dst + k * f.width;
                bufnumput(f.kind, relem(X, k), p);
                if (rev) reverse(p, f.width);
            }
        }
    } else {
        for (int64_t k = 0; k < count; ++k) {
            char buf[viewbuf];
            const strel e = setsl(X, k, buf);
            const int64_t n = e.n < f.width ? e.n : f.width;
            unsigned char* p = dst + k * f.width;
            if (n > 0) std::memcpy(p, e.p, static_cast<size_t>(n));
            std::memset(p + n, 0, static_cast<size_t>(f.width - n));
        }
    }
    finishvoid(argc);
}
