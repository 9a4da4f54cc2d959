// engine/files/xptfloat.cpp: IBM System/360 hexadecimal floating point to and from IEEE
// doubles, for XPORT transport files. Method: the published transport-format routines: the
// binary exponent is split into a hexadecimal exponent and a shift of 0-3 bits, so no bit of
// the 53-bit significand is lost on writing; reading truncates the 56-bit fraction.
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/files/xport_internal.h"
#include "engine/output/output.h"

namespace {
uint32_t be32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
void put32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}
bool rest_zero(const unsigned char* p)
{
    for (int i = 1; i < 8; ++i)
        if (p[i]) return false;
    return true;
}
// 2^-260, below which a magnitude is written as zero.
constexpr double minfdaposval = 0x1p-260;
}  // namespace

void myreverse(unsigned char* p, int n)
{
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        unsigned char t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

void ieee2xpt(const unsigned char* in, unsigned char* out)
{
    std::memset(out, 0, 8);
    if (in[0] == 0xFF && in[1] == 0xFF) {   // a NaN carrying a missing-value code
        unsigned char c = static_cast<unsigned char>(~in[2]);
        out[0] = c == 0xD2 ? 0x6D : c;
        return;
    }
    uint32_t h = be32(in), l = be32(in + 4);
    if (h == 0 && l == 0) return;
    int e = static_cast<int>((h >> 20) & 0x7ff) - 1023;
    uint32_t hf = (h & 0xfffff) | 0x100000;
    int s = e & 3;   // e modulo 4, also for negative e
    if (s) {
        hf = (hf << s) | (l >> (32 - s));
        l <<= s;
    }
    uint32_t expbyte = static_cast<uint32_t>((e >> 2) + 65) | ((h & 0x80000000u) ? 0x80u : 0u);
    if (e < -260 || e > 248) {
        std::memset(out, 0xFF, 8);
        if (e > 248) out[0] = 0x7F;
        return;
    }
    put32(out, ((expbyte & 0xff) << 24) | (hf & 0xffffff));
    put32(out + 4, l);
}

void xpt2ieee(const unsigned char* in, unsigned char* out)
{
    std::memset(out, 0, 8);
    if (in[0] != 0 && rest_zero(in)) {
        out[0] = out[1] = 0xFF;
        out[2] = static_cast<unsigned char>(~in[0]);
        return;
    }
    uint32_t h = be32(in), l = be32(in + 4);
    if (h == 0 && l == 0) return;
    uint32_t hf = h & 0xffffff;
    int n = (hf & 0x800000) ? 3 : (hf & 0x400000) ? 2 : (hf & 0x200000) ? 1 : 0;
    if (n) {
        l = (l >> n) | ((hf & ((1u << n) - 1)) << (32 - n));
        hf >>= n;
    }
    uint32_t e = (h >> 24) & 0x7f;
    uint32_t high = (h & 0x80000000u) | (hf & 0xfffff) | (((4 * e + 763 + static_cast<uint32_t>(n)) & 0x7ff) << 20);
    put32(out, high);
    put32(out + 4, l);
}

int cnxptiee(const unsigned char* from, int fromtype, unsigned char* to, int totype)
{
    if (fromtype < 0 || fromtype > 3) return -1;
    if (totype < 0 || totype > 3) return -2;
    if (fromtype == 0) fromtype = 3;
    if (totype == 0) totype = 3;
    unsigned char t[8];
    std::memcpy(t, from, 8);
    if (fromtype == totype) {
        std::memcpy(to, t, 8);
        return 0;
    }
    if (fromtype == 3) {
        myreverse(t, 8);
        fromtype = 2;
    }
    if (fromtype == 2 && totype == 1) {
        ieee2xpt(t, to);
        return 0;
    }
    if (fromtype == 1) {
        xpt2ieee(t, to);
        if (totype == 3) myreverse(to, 8);
        return 0;
    }
    std::memcpy(to, t, 8);   // big-endian IEEE wanted
    return 0;
}

int cnvtonexum(double* out, const unsigned char* b)
{
    if (rest_zero(b)) {
        if (b[0] == '.') {
            *out = misval;
            return 0;
        }
        if (b[0] == '_') {
            *out = std::bit_cast<double>(std::bit_cast<uint64_t>(misval) + (21ull << 40));
            return 0;
        }
        if (b[0] >= 'A' && b[0] <= 'Z') {
            *out = std::bit_cast<double>(std::bit_cast<uint64_t>(misval) + (static_cast<uint64_t>(b[0] - 64) << 40));
            return 0;
        }
        // Any other one-byte code is a missing value of a kind the engine has no name for:
        // the ordinary missing value, rather than a NaN in the data.
        if (b[0] != 0) {
            *out = misval;
            return 0;
        }
    }
    unsigned char le[8];
    if (cnxptiee(b, 1, le, 0) != 0) {
        errline(610, {"invalid IBM floating-point value"});
        return 610;
    }
    std::memcpy(out, le, 8);
    return 0;
}

bool nexum_to_xpt(double v, unsigned char* ibm)
{
    std::memset(ibm, 0, 8);
    if (v >= misval) {
        int k = static_cast<int>((std::bit_cast<uint64_t>(v) >> 40) & 0xff);
        ibm[0] = static_cast<unsigned char>(k == 0 ? '.' : k + 64);
        return true;
    }
    if (v > -minfdaposval && v < minfdaposval) return true;
    if (v >= 0x1p249 || v <= -0x1p249) return false;
    unsigned char le[8];
    std::memcpy(le, &v, 8);
    return cnxptiee(le, 0, ibm, 1) == 0;
}
