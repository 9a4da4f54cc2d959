// engine/output/format_test.cpp: display formats and number formatting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/output/format_internal.h"
#include "engine/output/output.h"

namespace {

double extmiss(int letter, uint64_t low = 0)
{
    uint64_t b = 0x7FE0000000000000ull + (uint64_t(letter) << 40) + low;
    double x;
    std::memcpy(&x, &b, 8);
    return x;
}

std::string fmt(const char* f, double x)
{
    sreforms(f, x);
    return outbuf;
}

struct Case {
    const char* f;
    double x;
    const char* want;
};

void runcases(const Case* cs, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(fmt(cs[i].f, cs[i].x), cs[i].want) << cs[i].f << " of " << cs[i].x;
}

}  // namespace

TEST(Sreforms, General)
{
    static const Case cs[] = {
        {"%9.0g", 1, "        1"},
        {"%9.0g", 123.456, "  123.456"},
        {"%9.0g", 123.456789, " 123.4568"},
        {"%9.0g", 3.14159265358979, " 3.141593"},
        {"%9.0g", 2.0 / 3, " .6666667"},
        {"%9.0g", 0.5, "       .5"},
        {"%9.0g", -0.5, "      -.5"},
        {"%9.0g", 0.000123, "  .000123"},
        {"%9.0g", 0.0000123, " .0000123"},
        {"%9.0g", 0.00000123, " 1.23e-06"},
        {"%9.0g", 1234567, "  1234567"},
        {"%9.0g", 12345678, " 1.23e+07"},
        {"%9.0g", 9999999.7, " 1.00e+07"},
        {"%9.0g", 0.99999999, "        1"},
        {"%9.0g", 1e100, " 1.0e+100"},
        {"%9.0g", 0, "        0"},
        {"%9.0g", -0.0, "        0"},
        {"%10.0g", 1e-5, "    .00001"},
        {"%8.0g", 0.000012345, " .000012"},
        {"%6.0g", 3.14159265358979, " 3.142"},
        {"%4.0g", 0.125, " .13"},
        {"%3.0g", 1, "1.0e+00"},
        {"%30.0g", 3.14, "          3.140000000000000124"},
        {"%-9.0g", -0.5, "-.5      "},
        {"%-9.0g", 12, "12       "},
        {"%10.0g", 2.0 / 3, " .66666667"},
        {"%9.0g", 1e23, " 1.00e+23"},
        {"%9.0g", -12345678, "-1.23e+07"},
    };
    runcases(cs, std::size(cs));
}

TEST(Sreforms, Commas)
{
    static const Case cs[] = {
        {"%9.0gc", 1234, "    1,234"},
        {"%9.0gc", 1234567, "  1234567"},
        {"%13.0gc", 123456789, "  123,456,789"},
        {"%13.0gc", 1234567.891, " 1,234,567.89"},
        {"%13.0gc", -123456789, " -123,456,789"},
        {"%12.2fc", 1234567.891, "1,234,567.89"},
        {"%12.2fc", -1234567.891, " -1234567.89"},
        {"%-14.2fc", 1234567.891, "1,234,567.89  "},
        {"%9,2f", 1234.5, "  1234,50"},
        {"%9,2fc", 1234.5, " 1.234,50"},
        {"%9,0g", 2.5, "      2,5"},
    };
    runcases(cs, std::size(cs));
}

TEST(Sreforms, SignificantDigits)
{
    static const Case cs[] = {
        {"%9.3g", 3.14159, "     3.14"},
        {"%9.3g", 1234.5, "     1235"},
        {"%9.3g", 0.000123456, "  .000123"},
        {"%9.3g", 123456789, " 1.23e+08"},
        {"%9.3g", 99999.5, "  1.0e+05"},
        {"%9.1g", 3.14159, "      3.1"},
        {"%10.4gc", 12345.678, "    12,346"},
        {"%-9.3g", 3.14159, "3.14     "},
    };
    runcases(cs, std::size(cs));
}

TEST(Sreforms, Exponential)
{
    static const Case cs[] = {
        {"%9.2e", 3.14159, " 3.14e+00"},
        {"%9.2e", 0, " 0.00e+00"},
        {"%9.2e", -0.001, "-1.00e-03"},
        {"%9.0e", 3.14159, " 3.14e+00"},
        {"%8.2e", 3.14159, " 3.1e+00"},
        {"%10.3e", 1e100, " 1.00e+100"},
        {"%-9.2e", 3.14159, "3.14e+00 "},
        {"%12.3e", 1.5e-200, "  1.500e-200"},
    };
    runcases(cs, std::size(cs));
}

TEST(Sreforms, Fixed)
{
    static const Case cs[] = {
        {"%9.2f", 3.14159, "     3.14"},
        {"%9.2f", -0.001, "    -0.00"},
        {"%9.2f", 1234567.891, " 1.23e+06"},
        {"%3.2f", 3.14159, "3.14"},
        {"%8.2f", 99999.999, "100000.00"},
        {"%09.2f", -3.14159, "-00003.14"},
        {"%-9.2f", -3.14159, "-3.14    "},
        // All the decimals of a wide format, its digits past double's precision the binary
        // value's (Python's '%30.27f' % 3.14159), never the value rounded to a whole number.
        {"%30.27f", 3.14159, " 3.141589999999999882618340052"},
        {"%40.27f", 3.5, "           3.500000000000000000000000000"},
        {"%-40.25f", -3.5, "-3.5000000000000000000000000            "},
        {"%040.30f", 0.1, "000000000.100000000000000005551115123126"},
        {"%9.2f", 4, "     4.00"},
        {"%4.2f", 0.125, "0.12"},
        {"%2.0f", 2.5, " 2"},
        {"%-9,2f", 1.5, "1,50     "},
        {"%30.2f", 1.5, "                          1.50"},
        {"%-30.2f", 1.5, "1.50                          "},
    };
    runcases(cs, std::size(cs));
}

TEST(Sreforms, MissingValues)
{
    double dot = 0x1p1023;
    static const Case cs[] = {
        {"%9.0g", dot, "        ."},
        {"%9.0g", extmiss(2), "       .b"},
        {"%9.0g", extmiss(1, 5), "      .a_"},
        {"%9.0g", extmiss(27), "      .z_"},
        {"%-9.0g", extmiss(26), ".z       "},
        {"%9.2f", HUGE_VAL, "        ."},
        {"%9.2f", -HUGE_VAL, "        ."},
        {"%9.2f", std::nan(""), "        ."},
        {"%21x", dot, "+1.0000000000000X+3ff"},
        {"%21x", extmiss(1), "+1.0010000000000X+3ff"},
        {"%16H", dot, "7fe0000000000000"},
        {"%8H", dot, "7f800000"},
        {"%9s", dot, "        ."},
        {"%td", dot, "        ."},
        {"%-td", dot, ".        "},
    };
    runcases(cs, std::size(cs));
}

TEST(Sreforms, HexAndBinary)
{
    static const Case cs[] = {
        {"%21x", 1, "+1.0000000000000X+000"},
        {"%21x", 0, "+0.0000000000000X-3ff"},
        {"%21x", -0.0, "+0.0000000000000X-3ff"},
        {"%21x", -2, "-1.0000000000000X+001"},
        {"%21x", 1.5, "+1.8000000000000X+000"},
        {"%21x", 0.1, "+1.999999999999aX-004"},
        {"%16H", 1, "3ff0000000000000"},
        {"%16L", 1, "000000000000f03f"},
        {"%8H", 1, "3f800000"},
        {"%8L", 1, "0000803f"},
        {"%8H", -2, "c0000000"},
    };
    runcases(cs, std::size(cs));
}

TEST(Sreforms, Dates)
{
    static const Case cs[] = {
        {"%td", 0, "01jan1960"},
        {"%tc", 0, "01jan1960 00:00:00"},
        {"%tq", 0, "1960q1"},
        {"%ty", 2010, "2010"},
        {"%10.0g", 0, "         0"},
    };
    runcases(cs, std::size(cs));
}

TEST(Sreforms, DecimalCommaSetting)
{
    nexum_dpc = 1;
    EXPECT_EQ(fmt("%9.2f", 3.14159), "     3,14");
    EXPECT_EQ(fmt("%9.0g", 0.5), "       ,5");
    EXPECT_EQ(fmt("%9.0gc", 1234.5), "  1.234,5");
    nexum_dpc = 0;
}

// C's %f is the oracle for the fixed form wherever the field does not grow.
TEST(Sreforms, FixedMatchesPrintf)
{
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mant(-1, 1);
    std::uniform_int_distribution<int> ex(-12, 6), dec(0, 6);
    for (int i = 0; i < 20000; ++i) {
        double x = mant(rng) * std::pow(10.0, ex(rng));
        int d = dec(rng);
        char f[16], want[64];
        std::snprintf(f, sizeof f, "%%16.%df", d);
        std::snprintf(want, sizeof want, "%16.*f", d, x);
        if (std::strcmp(want, "           -0") == 0) continue;
        ASSERT_EQ(fmt(f, x), want) << f << " of " << x;
    }
    // Wider than 26 columns, with up to 60 decimals: the whole width and every decimal, as C's.
    std::uniform_int_distribution<int> wide(27, 80), ex2(-12, 12);
    for (int i = 0; i < 20000; ++i) {
        double x = mant(rng) * std::pow(10.0, ex2(rng));
        int w = wide(rng), d = std::uniform_int_distribution<int>(0, std::min(w - 14, 60))(rng);
        char f[16], want[128];
        std::snprintf(f, sizeof f, "%%%d.%df", w, d);
        std::snprintf(want, sizeof want, "%*.*f", w, d, x);
        ASSERT_EQ(fmt(f, x), want) << f << " of " << x;
    }
    // exact ties go to even, as C does
    EXPECT_EQ(fmt("%5.0f", 0.5), "    0");
    EXPECT_EQ(fmt("%5.0f", 1.5), "    2");
}

// The decimal expansion equals C's %.18e, and rounding it to n digits gives the same
// result whether it started from the shortest digits or the full expansion.
TEST(Unloadz, MatchesPrintfExpansion)
{
    std::mt19937_64 rng(777);
    std::uniform_int_distribution<uint64_t> bits;
    std::uniform_real_distribution<double> small(0, 1000);
    for (int i = 0; i < 40000; ++i) {
        double x;
        if (i % 3 == 0) {
            uint64_t b = bits(rng);
            std::memcpy(&x, &b, 8);
            if (!std::isfinite(x) || x == 0) continue;
        } else if (i % 3 == 1) {
            x = std::round(small(rng) * 1000) / 1000;  // short decimals, ties likely
        } else {
            x = std::round(small(rng) * 100) / 100 + 0.005;
        }
        char e[40];
        std::snprintf(e, sizeof e, "%.18e", std::fabs(x));
        std::string exp19 = std::string(1, e[0]) + std::string(e + 2, 18);
        int ex = std::atoi(e + 21) + 1;
        for (int n = 1; n <= 19; ++n) {
            unloaded_number u;
            unloadz(x, &u);
            char got[21];
            int o = refround(&u, n, got);
            // round the oracle's expansion half up at n digits
            std::string r = exp19.substr(0, n);
            int oe = ex;
            if (n < 19 && exp19[n] >= '5') {
                int k = n - 1;
                while (k >= 0 && r[k] == '9') r[k--] = '0';
                if (k < 0) {
                    r[0] = '1';
                    ++oe;
                } else {
                    ++r[k];
                }
            }
            ASSERT_EQ(std::string(got), r) << x << " n=" << n;
            ASSERT_EQ(o, oe) << x << " n=" << n;
        }
        unloaded_number u;
        unloadz(x, &u);
        ASSERT_EQ(u.exponent, ex) << x;
    }
}

TEST(Sreforms, HexMatchesBitPattern)
{
    std::mt19937_64 rng(99);
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 2000; ++i) {
        uint64_t b = bits(rng);
        double x;
        std::memcpy(&x, &b, 8);
        if (x == 0) continue;
        char want[32];
        int bexp = static_cast<int>((b >> 52) & 0x7ff) - 1023;
        std::snprintf(want, sizeof want, "%c%c.%013llxX%c%03x", (b >> 63) ? '-' : '+',
                      ((b >> 52) & 0x7ff) ? '1' : '0',
                      static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFFull), bexp < 0 ? '-' : '+',
                      bexp < 0 ? -bexp : bexp);
        ASSERT_EQ(fmt("%21x", x), want);
        std::snprintf(want, sizeof want, "%016llx", static_cast<unsigned long long>(b));
        ASSERT_EQ(fmt("%16H", x), want);
    }
}

TEST(Chkfmt, Grammar)
{
    struct {
        const char* f;
        int mode;
        int want;
    } cs[] = {
        {"%9.0g", 1, 0},   {"%10.2fc", 1, 0}, {"%9,2f", 1, 0},   {"%-9.2e", 1, 0},
        {"%09.2f", 1, 0},  {"%21x", 1, 0},    {"%16H", 1, 0},    {"%16L", 1, 0},
        {"%8H", 1, 0},     {"%8L", 1, 0},     {"%-20s", 2, 0},   {"%~6s", 12, 0},
        {"%td", 1, 0},     {"%-td", 3, 0},    {"%244s", 2, 0},   {"%244.243f", 1, 0},
        {"%245s", 2, 1},   {"%9.9g", 1, 1},   {"%9.2ec", 1, 1},  {"%1000s", 2, 1},
        {"%12x", 1, 1},    {"%~9.2f", 13, 1}, {"%9.2f", 2, 1},   {"%~6s", 2, 1},
        {"%9s", 1, 1},     {"%td", 2, 1},     {"9.0g", 1, 1},    {"%9.0gx", 1, 1},
        {"%0s", 2, 1},     {"%9.0", 1, 1},    {"%9.1234g", 1, 1}, {"%12H", 1, 1},
        {"%16Hx", 1, 1},   {"%tx", 1, 1},     {"%", 3, 1},       {"%9.0g ", 1, 1},
        {"%10.2fc", 2, 1}, {"%20s", 3, 0},    {"%9.2f", 3, 0},
        {"%0000000000000000000000000000000000000000000009.0g", 1, 1},
    };
    for (auto& c : cs) EXPECT_EQ(chkfmt(c.f, c.mode, nullptr), c.want) << c.f << " mode " << c.mode;

    format_spec s;
    ASSERT_EQ(chkfmt("%-10,3fc", 1, &s), 0);
    EXPECT_EQ(s.just, -1);
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(s.decimals, 3);
    EXPECT_EQ(s.fclass, 'f');
    EXPECT_EQ(s.type, 'f');
    EXPECT_EQ(s.comma, 'c');
    EXPECT_EQ(s.dcomma, 1);
    ASSERT_EQ(chkfmt("%~6s", 12, &s), 0);
    EXPECT_EQ(s.just, 0);
    EXPECT_EQ(s.fclass, 's');
    ASSERT_EQ(chkfmt("%-td", 1, &s), 0);
    EXPECT_EQ(s.just, -1);
    EXPECT_EQ(s.width, 9);
    EXPECT_EQ(s.type, 't');
    EXPECT_EQ(s.dunit, 'd');
    EXPECT_EQ(s.fclass, 'g');
}

TEST(FormatUtilities, Widths)
{
    EXPECT_EQ(strfmtwid("%12.2f"), 12);
    EXPECT_EQ(strfmtwid("%x"), 9);
    EXPECT_EQ(nxfmtwidth("%x"), -1);
    EXPECT_EQ(nxfmtwidth("%~7s"), 7);
    EXPECT_EQ(std::string(blanksoffmt("%3s")), "   ");
    char b[64];
    EXPECT_STREQ(strfmt("%-12.2f", b, 0), "%-12s");
    EXPECT_STREQ(strfmt("%12.2f", b, -1), "%-12s");
    EXPECT_STREQ(strfmt("%~6s", b, 0), "%0s");
    EXPECT_STREQ(strfmt("%-6s", b, 1), "%6s");
    EXPECT_STREQ(strfmt("bad", b, 0), "%9s");
    int v;
    EXPECT_EQ(std::string(getint("123.4", &v)), ".4");
    EXPECT_EQ(v, 123);
    getint("1234", &v);
    EXPECT_EQ(v, -1);
    getint("x", &v);
    EXPECT_EQ(v, -1);
}

TEST(FormatUtilities, Conversions)
{
    struct {
        const char* in;
        const char* portable;
        const char* old;
    } cs[] = {
        {"%9.0g", "%9.0g", "%9.0g"},       {"%-20s", "%20s", "%-20s"},
        {"%-td", "%td", "%-td"},           {"%10.2fc", "%10.2f", "%10.2fc"},
        {"%-9.2e", "%9.2e", "%-9.2e"},     {"%9,2f", "%9.2f", "%9,2f"},
        {"%9,2fc", "%9.2fc", "%9,2fc"},    {"bad", "%9.0g", "bad"},
        {"%tc", "%tc", "%15.0g"},          {"%tq", "%tq", "%tq"},
        {"%tg", "%tg", "%10.0g"},          {"%d", "%d", "%d"},
    };
    for (auto& c : cs) {
        char b[64];
        EXPECT_STREQ(portablefmt(b, c.in), c.portable) << c.in;
        EXPECT_STREQ(get113fmt(b, c.in), c.old) << c.in;
    }
    char b[64];
    EXPECT_STREQ(suform("%9.0g", "%12.3fc", b), "%9.3fc");
    EXPECT_STREQ(suform("%9.0g", "%-20s", b), "%9.0g");
    EXPECT_STREQ(suform("%12.0g", "%td", b), "%td");
    EXPECT_STREQ(suformd("%8.0g", "%tc", b), "%tc09");
    EXPECT_STREQ(suformd("%12.0g", "%td", b), "%td");

    char f[64] = "%9.0g";
    fixfmt(f, 20);
    EXPECT_STREQ(f, "%20.0g");
    std::strcpy(f, "%-9,2fc");
    fixfmt(f, 12);
    EXPECT_STREQ(f, "%12,2fc");
    std::strcpy(f, "%30.2f");
    fixfmt(f, 12);
    EXPECT_STREQ(f, "%30.2f");
    std::strcpy(f, "%9s");
    fixfmt(f, 12);
    EXPECT_STREQ(f, "%9s");
    std::strcpy(f, "%9.0g");
    fixfmt(f, 500);
    EXPECT_STREQ(f, "%244.0g");
}

TEST(FormatUtilities, SmallHelpers)
{
    char b[64];
    EXPECT_EQ(mkwdate(b, 12, 31, 1999), 0);
    EXPECT_STREQ(b, "31 Dec 1999");
    mkwdate(b, 12, 5, 2026);
    EXPECT_STREQ(b, " 5 Dec 2026");
    EXPECT_EQ(mkwdate(b, 13, 1, 2000), 1);
    EXPECT_STREQ(b, " invld date");
    EXPECT_STREQ(format_mem_amt(b, 1048576), "1M");
    EXPECT_STREQ(format_mem_amt(b, 1536000), "1500k");

    std::strcpy(b, "xyz");
    nxccpy(b, "abcdef", 4);
    EXPECT_STREQ(b, "abc");
    nxccpy(b, "abcdef", 1);
    EXPECT_STREQ(b, "");
    char src[] = "abcdef";
    nxccpy2(b, src, 3);
    EXPECT_STREQ(b, "ab");
    EXPECT_STREQ(src, "abcdef");

    std::strcpy(b, "ab");
    rjust(b, 5);
    EXPECT_STREQ(b, "   ab");
    rjust(b, 3);
    EXPECT_STREQ(b, "   ab");

    int v;
    EXPECT_STREQ(makeint("-42x", &v), "x");
    EXPECT_EQ(v, -42);
    double d = 5;
    sendto0(&d);
    EXPECT_EQ(d, 0.0);

    void* p = safemalloc(0);
    EXPECT_NE(p, nullptr);
    std::free(p);

    std::strcpy(outbuf, "keep");
    safereforms(b, "%9.0g", 1);
    EXPECT_STREQ(b, "        1");
    EXPECT_STREQ(outbuf, "keep");
    async_reforms(b, 4, "%9.0g", 1);
    EXPECT_STREQ(b, "   ");
}

// Every valid numeric format gives a bounded text for any double; under the sanitizer
// build this walks the buffers of every algorithm.
TEST(Sreforms, AnyValidFormatAnyValue)
{
    std::mt19937_64 rng(2024);
    std::uniform_int_distribution<uint64_t> bits;
    const char* letters[] = {"e", "f", "g", "fc", "gc"};
    const char* flags[] = {"", "-", "0"};
    std::vector<double> xs = {0, -0.0, 1, -1, 0.5, 1e-300, 4.9e-324, 1.7e308, -1.7e308,
                              0x1p1023, 9.5, 99.5, 999999.5, 1e22, 1e23, 123456789012345678.0};
    for (int i = 0; i < 60; ++i) {
        uint64_t b = bits(rng);
        double x;
        std::memcpy(&x, &b, 8);
        xs.push_back(x);
    }
    int checked = 0;
    for (int w = 1; w <= 40; w += (w < 30 ? 1 : 5)) {
        for (int d = 0; d < w && d <= 30; d += (d < 4 ? 1 : 7)) {
            for (auto l : letters) {
                for (auto fl : flags) {
                    for (char sep : {'.', ','}) {
                        char f[32];
                        std::snprintf(f, sizeof f, "%%%s%d%c%d%s", fl, w, sep, d, l);
                        if (chkfmt(f, 1, nullptr) != 0) continue;
                        for (double x : xs) {
                            sreforms(f, x);
                            size_t n = std::strlen(outbuf);
                            ASSERT_GT(n, 0u) << f;
                            ASSERT_LT(n, 120u) << f << " of " << x;
                            ++checked;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

// A format wider than any command takes (from a damaged file) writes no more than the widest
// valid format into the caller's 512-byte buffer; valid widths keep their exact width.
TEST(Fmtnum, BoundedAtAnyWidth)
{
    const char* shapes[] = {"%%%d.0g", "%%-%d.0g", "%%%d.2f", "%%0%d.2f", "%%-%d.2fc", "%%%d.2e",
                            "%%%d.3g", "%%%d.0gc", "%%%d,2f", "%%%ds", "%%%dtd"};
    const double xs[] = {0, 1, -12345.678, 1e300, -1e-300, 0x1p1022, 0x1p1023, extmiss(26)};
    for (int w : {243, 244, 245, 255, 256, 500, 510, 511, 512, 513, 553, 600, 999, 1000, 2000}) {
        for (const char* s : shapes) {
            char f[32];
            std::snprintf(f, sizeof f, s, w);
            for (double x : xs) {
                // A guard zone past the buffer shows any write beyond it.
                std::vector<char> buf(512 + 64, '\x5a');
                fmtnum(buf.data(), f, x);
                const size_t n = strnlen(buf.data(), 512);
                ASSERT_LT(n, 512u) << f << " of " << x;
                EXPECT_LE(n, 250u) << f << " of " << x;
                for (size_t i = 512; i < buf.size(); ++i) ASSERT_EQ(buf[i], '\x5a') << f << " of " << x;
                if (w <= 244 && chkfmt(f, 1, nullptr) == 0 && x < 0x1p1023) {
                    EXPECT_EQ(n, static_cast<size_t>(w)) << f << " of " << x;
                }
            }
        }
    }
    // Date formats as long as a file's field holds, of the widest pieces.
    std::string longest = "%tc";
    while (longest.size() + 7 <= 48) longest += "DAYNAME";
    const std::string dates[] = {longest, "%tdDAYNAME_Month_DAYNAME_Month_DAYNAME_Month_DAY", "%-td099",
                                 "%~tcMonth!xMonth!xMonth!xMonth!xMonth!xMonth"};
    for (const std::string& f : dates) {
        for (double x : {0.0, 1e12, -1e15, 2e15}) {
            std::vector<char> buf(512 + 64, '\x5a');
            fmtnum(buf.data(), f.c_str(), x);
            ASSERT_LT(strnlen(buf.data(), 512), 512u) << f;
            for (size_t i = 512; i < buf.size(); ++i) ASSERT_EQ(buf[i], '\x5a') << f;
        }
    }
}
