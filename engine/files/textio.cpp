// engine/files/textio.cpp: the block reader, the number parser of text fields and the
// buffered writer shared by the text import and export commands.
#include "engine/files/textio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/text.h"
#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

block_reader::block_reader(int fd, size_t cap) : fd_(fd), buf_(cap), p_(buf_.data()), end_(buf_.data()) {}

void block_reader::attach(int fd)
{
    fd_ = fd;
    mem_ = nullptr;
    p_ = end_ = buf_.data();
    eof_ = ioerr_ = false;
    start_ = true;
    npb_ = 0;
    utf16_ = 0;
    rawkeep_ = 0;
}

namespace {

void put_utf8(unsigned char*& o, uint32_t cp)
{
    if (cp < 0x80) {
        *o++ = static_cast<unsigned char>(cp);
    } else if (cp < 0x800) {
        *o++ = static_cast<unsigned char>(0xC0 | cp >> 6);
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *o++ = static_cast<unsigned char>(0xE0 | cp >> 12);
        *o++ = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else {
        *o++ = static_cast<unsigned char>(0xF0 | cp >> 18);
        *o++ = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// The next block of a UTF-16 file as UTF-8. A unit that is half of no pair becomes U+FFFD.
bool block_reader::fill_utf16()
{
    // Each two bytes in make at most three out: a quarter of the block is converted at a time.
    const size_t want = std::max<size_t>(buf_.size() / 4 & ~size_t{1}, 4);
    if (raw_.size() < rawkeep_ + want + 4) raw_.resize(rawkeep_ + want + 4);
    int64_t got = 0;
    if (!eof_ && rawkeep_ < want + 2) {
        got = lnexum_read(fd_, raw_.data() + rawkeep_, static_cast<int64_t>(want));
        if (got < 0) ioerr_ = true;
        if (got <= 0) eof_ = true;
    }
    const size_t have = rawkeep_ + static_cast<size_t>(got > 0 ? got : 0);
    const size_t limit = std::min(have, want + 2);
    const unsigned char* r = raw_.data();
    const bool le = utf16_ == 1;
    auto unit = [&](size_t i) -> uint32_t { return le ? r[i] | r[i + 1] << 8 : r[i] << 8 | r[i + 1]; };
    unsigned char* o = buf_.data();
    size_t i = 0;
    while (i + 2 <= limit) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 4 > have && !eof_) break;   // its pair is in the next block
            const uint32_t w = i + 4 <= have ? unit(i + 2) : 0;
            if (w >= 0xDC00 && w <= 0xDFFF) {
                put_utf8(o, 0x10000 + ((u - 0xD800) << 10) + (w - 0xDC00));
                i += 4;
                continue;
            }
            u = 0xFFFD;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        put_utf8(o, u);
        i += 2;
    }
    if (eof_ && have - i == 1) {   // an odd byte at the very end
        put_utf8(o, 0xFFFD);
        i = have;
    }
    rawkeep_ = have - i;
    std::memmove(raw_.data(), r + i, rawkeep_);
    p_ = buf_.data();
    end_ = o;
    if (p_ != end_) return true;
    if (eof_ && rawkeep_ == 0) return false;
    return fill_utf16();
}

bool block_reader::fill()
{
    if (utf16_) return fill_utf16();
    if (eof_ || fd_ < 0) return false;
    int64_t got = lnexum_read(fd_, buf_.data(), static_cast<int64_t>(buf_.size()));
    if (got <= 0) {
        if (got < 0) ioerr_ = true;
        eof_ = true;
        p_ = end_ = buf_.data();
        return false;
    }
    p_ = buf_.data();
    end_ = buf_.data() + got;
    if (start_) {
        start_ = false;
        size_t mark = 0;
        if (int form = utf16_start(p_, static_cast<size_t>(got), &mark)) {
            utf16_ = form;
            rawkeep_ = static_cast<size_t>(got) - mark;
            if (raw_.size() < rawkeep_) raw_.resize(rawkeep_);
            std::memcpy(raw_.data(), p_ + mark, rawkeep_);
            return fill_utf16();
        }
        p_ += utf8_bom_length(p_, static_cast<size_t>(got));
        // A block of the mark alone holds nothing: the next is the first to read.
        if (p_ == end_) return fill();
    }
    return true;
}

void block_reader::attach_memory(const char* text, size_t n)
{
    attach(-1);
    mem_ = reinterpret_cast<const unsigned char*>(text);
    memlen_ = n;
    p_ = mem_ + utf8_bom_length(mem_, n);
    end_ = mem_ + n;
    eof_ = true;
}

bool block_reader::rewind()
{
    if (mem_) {
        attach_memory(reinterpret_cast<const char*>(mem_), memlen_);
        return true;
    }
    if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
    attach(fd_);
    return true;
}

bool fast_decimal(const char* s, size_t n, double* out)
{
    if (n == 0 || n > 40) return false;
    // [-]digits[.digits] with a digit somewhere, read and checked in one pass.
    const bool neg = s[0] == '-';
    uint64_t m = 0;
    int digits = 0, frac = -1;
    for (size_t i = neg ? 1 : 0; i < n; ++i) {
        const unsigned d = static_cast<unsigned char>(s[i]) - static_cast<unsigned>('0');
        if (d <= 9) {
            m = m * 10 + d;
            ++digits;
            frac += frac >= 0;
        } else if (s[i] == '.' && frac < 0) {
            frac = 0;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    // Up to 15 digits the digits are a whole number m below 2^53 and the value m / 10^k with
    // 10^k exact (k <= 15): one correctly rounded division gives the correctly rounded value,
    // the bits the general conversion finds.
    if (digits <= 15) {
        static constexpr double pow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double v = frac > 0 ? static_cast<double>(m) / pow10[frac] : static_cast<double>(m);
        *out = neg ? -v : v;
        return true;
    }
    auto r = std::from_chars(s, s + n, *out);
    return r.ec == std::errc() && r.ptr == s + n;
}

int text_number(const char* text, int v, const value_label_table** tab, bool automatic, int obs, double* out)
{
    size_t n = std::strlen(text);
    if (fast_decimal(text, n, out)) return 0;
    std::string t(text);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (cnvstoval(t.c_str(), out) == 0) return 0;
    if (*tab) {
        *out = vlsearch(*tab, t.c_str());
        if (*out < misval) return 0;
    }
    if (automatic && !t.empty() && lbllist[v - 1][0]) {
        double code = vladdcode(lbllist[v - 1], t.c_str());
        if (code > 0) {
            *out = code;
            *tab = vlfind(lbllist[v - 1]);
            return 0;
        }
    }
    *out = misval;
    std::string note = "{bf:'" + vml_escape(t) + "' cannot be read as a number";
    if (obs > 0) {
        char b[64];
        std::snprintf(b, sizeof b, "[%d]", obs);
        note += " for " + std::string(varlist[v - 1]) + b;
    }
    note += "}\n";
    outlev_guard lev(1);
    spoutvml(note.c_str());
    return -1;
}

void text_writer::flush()
{
    if (n && !failed && wr(fd, buf.data(), static_cast<int>(n))) failed = true;
    n = 0;
}

void text_writer::write_through(const char* s, size_t len)
{
    if (!failed && wr(fd, s, static_cast<int>(len))) failed = true;
}

int optionallyclear_using(const char* ext, const char* ext_first)
{
    if ((nvar > 0 || nobs > 0) && clear_option_given()) {
        tok_position start;
        stattok(&start);
        char name[fnlen] = "";
        bool first = true, found = false;
        int depth = 0;
        for (const char* t = gettok_over(prsestd); *t; t = gettok_over(prsestd), first = false) {
            if ((t[0] == '(' || t[0] == '[') && !t[1]) ++depth;
            else if ((t[0] == ')' || t[0] == ']') && !t[1]) --depth;
            else if (depth == 0 && t[0] == ',' && !t[1]) break;
            else if (depth == 0 && std::strcmp(t, "using") == 0) {
                found = gettokfn(name) == 0;
                break;
            }
        }
        resettok(&start);
        if (found) {
            // The name completed as the command completes it; filesp is the parser's, so it
            // is given back as it was.
            std::string parsed = filesp;
            std::snprintf(filesp, sizeof filesp, "%s", name);
            dflttype(first ? ext_first : ext);
            std::snprintf(name, sizeof name, "%s", filesp);
            std::snprintf(filesp, sizeof filesp, "%s", parsed.c_str());
            // A web file is fetched once, by the command; a pipe or a device is opened once too.
            struct stat st {};
            const bool plain = !iswebfilename(name) && (::stat(name, &st) != 0 || S_ISREG(st.st_mode));
            if (plain) {
                int fd = nx_open(name, 0);
                if (fd < 0) return -fd;
                nx_close(fd);
            }
        }
    }
    optionallyclear();
    return 0;
}
