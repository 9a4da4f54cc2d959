// engine/expr/random.cpp: the combined 32-bit uniform generator (four state words), its seed
// text, set seed, and the old single-word generator.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
uint32_t x = 123456789u, y = 521288629u, z = 362436069u, w = 2262615u;
const char hexcharof[] = "0123456789abcdef";

uint32_t gethash(const char* s, int n)
{
    uint32_t h = 0;
    for (int i = 0; i < n; ++i) h = h * 31u + static_cast<unsigned char>(s[i]);
    return h % 20009u;
}

int valueofdigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

uint32_t transout(const char* s, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < 2 * n; ++i) v = (v << 4) | static_cast<uint32_t>(valueofdigit(s[i]));
    return v;
}

void transin(char* buf, uint32_t v, int n)
{
    for (int i = 2 * n - 1; i >= 0; --i) {
        buf[i] = hexcharof[v & 15u];
        v >>= 4;
    }
}

// One step of the four words; callers that draw many keep the words in locals.
inline uint32_t step(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d)
{
    a = 69069u * a + 1234567u;
    b ^= b << 13;
    b ^= b >> 17;
    b ^= b << 5;
    c = 65184u * (c & 0xFFFFu) + (c >> 16);
    d = 63663u * (d & 0xFFFFu) + (d >> 16);
    return c + a + (d << 16) + b;
}
}  // namespace

int32_t rndseed = 1001;

uint32_t iurnuni() { return step(x, y, z, w); }

double urnuni() { return static_cast<double>(iurnuni()) / 4294967296.0; }

// The same steps with the state in registers; dividing by 2^32 and multiplying by 2^-32 give
// the same bits.
void urnuni_row(double* out, int n)
{
    uint32_t a = x, b = y, c = z, d = w;
    for (int i = 0; i < n; ++i) out[i] = static_cast<double>(step(a, b, c, d)) * (1.0 / 4294967296.0);
    x = a, y = b, z = c, w = d;
}

void seturnseed_i4(int32_t n)
{
    uint32_t a = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    x = a;
    y = 521288629u;
    z = 362436069u;
    w = 2262615u;
    if (a != 123456789u)
        for (int i = 0; i < 100; ++i) iurnuni();
}

char* geturnseed(char* buf)
{
    buf[0] = 'X';
    transin(buf + 1, x, 4);
    transin(buf + 9, y, 4);
    transin(buf + 17, z, 4);
    transin(buf + 25, w, 4);
    transin(buf + 33, gethash(buf, 33), 2);
    buf[37] = '\0';
    return buf;
}

int seturnseed(const char* text)
{
    if (std::strlen(text) != 37 || text[0] != 'X') return 1;
    for (int i = 1; i < 37; ++i) {
        char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 1;
    }
    if (transout(text + 33, 2) != gethash(text, 33)) return 1;
    x = transout(text + 1, 4);
    y = transout(text + 9, 4);
    z = transout(text + 17, 4);
    w = transout(text + 25, 4);
    return 0;
}

int setseed()
{
    char* t = gettok(prsenum);
    if (!t || !*t) return experr(nullptr, 0, "number", 0);
    if (std::strlen(t) > 245) return experr(t, 1, "number", 0);
    std::string tok = t;
    char* more = gettok(prsestd);
    if (more && *more) return experr(more, 1, "nothing", 0);
    if (tok[0] == 'X') {
        if (seturnseed(tok.c_str()) == 0) return 0;
        std::string msg = "{err}{p}'" + tok + "'{break}is an invalid set-seed code{p_end}\n";
        spoutvml(msg.c_str());
        return 198;
    }
    int n;
    if (cnvstoint4(tok.c_str(), &n) != 0) return experr(tok.c_str(), 1, "integer < 2^31-1", 0);
    seturnseed_i4(n);
    return 0;
}

double nxrandom()
{
    uint32_t p = static_cast<uint32_t>(rndseed) * 69069u;
    rndseed = static_cast<int32_t>(p & 0x7FFFFFFFu);
    return rndseed * (1.0 / 2147483648.0);
}
