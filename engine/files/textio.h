// engine/files/textio.h: what the text readers and writers of this folder share (infile,
// infix, dictionaries, insheet, outfile): a block reader scanned in place, the number
// parser of a text field and the buffered writer. Included only inside engine/files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct value_label_table;

constexpr int eof_char = -1;

// Reads a file in large blocks; callers walk the block with plain pointer loops or take one
// character at a time through the inline getters. A carriage return followed by a line feed,
// and a carriage return alone, come out of get() as one line feed. A byte-order mark at the
// start of the file (or text) is passed over. A UTF-16 file, with its byte-order mark (a
// spreadsheet's "Unicode text") or without (utf16_start), is read as the UTF-8 text it holds.
class block_reader {
public:
    explicit block_reader(int fd = -1, size_t cap = size_t{1} << 20);
    void attach(int fd);               // a new file; nothing read yet
    void attach_memory(const char* text, size_t n);   // a text in memory instead of a file
    int fd() const { return fd_; }
    bool ioerror() const { return ioerr_; }
    bool fill();                       // the next block; false at end of file (or a read error)
    bool rewind();                     // back to the start of the file; false when it cannot seek

    int getu()                         // the next raw byte, or eof_char
    {
        if (p_ == end_ && !fill()) return eof_char;
        return *p_++;
    }
    int get()
    {
        int c;
        if (npb_) c = pb_[--npb_];
        else c = getu();
        if (c != '\r') return c;
        int d = getu();
        if (d != '\n' && d != eof_char) --p_;   // d was the last byte taken from the block
        return '\n';
    }
    void unget(int c)
    {
        if (c != eof_char && npb_ < 4) pb_[npb_++] = c;
    }
    // The unread part of the current block (after any pushed-back characters are taken).
    const unsigned char* cur() const { return p_; }
    const unsigned char* end() const { return end_; }
    void advance(const unsigned char* to) { p_ = to; }
    bool pending() const { return npb_ != 0; }

private:
    int fd_;
    std::vector<unsigned char> buf_;
    const unsigned char* p_;
    const unsigned char* end_;
    bool eof_ = false, ioerr_ = false;
    bool start_ = true;                // the next block is the file's first
    const unsigned char* mem_ = nullptr;
    size_t memlen_ = 0;
    int pb_[4] = {};
    int npb_ = 0;
    // UTF-16 input: 0 none, 1 little-endian, 2 big-endian; the raw bytes read, and those of a
    // unit or a surrogate pair a block ended inside, kept for the next.
    int utf16_ = 0;
    std::vector<unsigned char> raw_;
    size_t rawkeep_ = 0;
    bool fill_utf16();
};

// A plain decimal number (optional '-', digits, optional fraction; no exponent, no blanks):
// true with *out set. Anything else is left to cnvstoz, which gives the same value for these.
bool fast_decimal(const char* s, size_t n, double* out);

// The text of a numeric field as a number: a number or a missing-value code; else the code
// of the variable's value label for that text; else, with `automatic` and a label named
// for the variable, a new code added to it; else missing after the note that the text
// cannot be read as a number (obs > 0 names the observation). *tab is the variable's
// value-label table and is refreshed when a code was added. Returns 0 or -1 (the note given).
int text_number(const char* text, int v, const value_label_table** tab, bool automatic, int obs, double* out);

// Output buffered in large pieces through the error-latching writer of the file layer.
struct text_writer {
    int fd;
    std::vector<char> buf = std::vector<char>(size_t{1} << 18);
    size_t n = 0;
    bool failed = false;
    explicit text_writer(int f) : fd(f) {}
    void flush();
    void put(const char* s, size_t len)
    {
        if (n + len > buf.size()) {
            flush();
            if (len > buf.size()) {
                write_through(s, len);
                return;
            }
        }
        std::memcpy(buf.data() + n, s, len);
        n += len;
    }
    void put(char c)
    {
        if (n == buf.size()) flush();
        buf[n++] = c;
    }
    void put(const std::string& s) { put(s.data(), s.size()); }

private:
    void write_through(const char* s, size_t len);
};

// infile with a dictionary (infile using dictfile ...), the tokenizer after `infile`.
int infile3();
// Sets missing (or "" for a string) into variable v of observation j.
void set_missing_value(int v, int j);

// The loaders' clear, for infile, infix and insheet: their varlists name new variables, so the
// data in memory go before the line is parsed. When the line gives clear, the file named after
// `using` (its default extension ext, or ext_first when `using` is the line's first word) is
// opened first, so that a mistyped name keeps the data: 0, or the file layer's code after its
// message. Then optionallyclear.
int optionallyclear_using(const char* ext, const char* ext_first);
