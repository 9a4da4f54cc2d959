// engine/files/textio.cpp: the block reader, the number parser of text fields and the
// buffered writer shared by the text import and export commands.
#include "engine/files/textio.h"

#include <sys/stat.h>
#include <unistd.h>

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
}

bool block_reader::fill()
{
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
        for (const char* t = gettok(prsestd); *t; t = gettok(prsestd), first = false) {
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
