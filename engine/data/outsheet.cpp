// engine/data/outsheet.cpp: outsheet, variables written to a text file as a table: one line per
// observation, fields separated by tabs, commas or a chosen character, strings and value labels
// in double quotes. The file is written whole through replace_file, so a failed or interrupted
// run never leaves a partial file nor loses the file it replaces.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/cmdutil.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

// Output buffered in large pieces: the writes cost nothing next to the formatting.
struct out_buffer {
    int fd;
    std::vector<char> buf = std::vector<char>(65536);
    size_t n = 0;
    bool failed = false;
    void flush()
    {
        if (n == 0 || failed) {
            n = 0;
            return;
        }
        if (nexum_write(fd, buf.data(), static_cast<int>(n)) != static_cast<int>(n)) failed = true;
        n = 0;
    }
    void put(const char* s, size_t len)
    {
        if (n + len > buf.size()) flush();
        if (len > buf.size()) {
            if (!failed && nexum_write(fd, s, static_cast<int>(len)) != static_cast<int>(len)) failed = true;
            return;
        }
        std::memcpy(buf.data() + n, s, len);
        n += len;
    }
    void put(char c)
    {
        if (n == buf.size()) flush();
        buf[n++] = c;
    }
};

struct dpc_off {   // numbers are written with a period whatever the display setting
    unsigned char saved = nexum_dpc;
    dpc_off() { nexum_dpc = 0; }
    ~dpc_off() { nexum_dpc = saved; }
};

bool needs_quotes(const char* s, size_t len, char sep)
{
    for (size_t i = 0; i < len; ++i)
        if (s[i] == sep || s[i] == '"' || s[i] == '\n' || s[i] == '\r') return true;
    return false;
}

// A text field: in quotes when quoting is on or the text would break the line's structure;
// a quote inside a quoted field is doubled.
void addtext(out_buffer& ob, const char* s, bool quote, char sep)
{
    size_t len = std::strlen(s);
    bool q = quote || needs_quotes(s, len, sep);
    if (!q) {
        ob.put(s, len);
        return;
    }
    ob.put('"');
    for (size_t i = 0; i < len; ++i) {
        if (s[i] == '"') ob.put('"');
        ob.put(s[i]);
    }
    ob.put('"');
}

// Writes x as its digits when it is whole and has at most `digits` of them; false otherwise.
bool put_whole(out_buffer& ob, double x, int digits)
{
    if (!(x > -1e15 && x < 1e15) || x != static_cast<double>(static_cast<int64_t>(x))) return false;
    int64_t k = static_cast<int64_t>(x);
    if (ob.n + 24 > ob.buf.size()) ob.flush();
    char* b = ob.buf.data() + ob.n;
    auto r = std::to_chars(b, b + 24, k);
    if (r.ptr - b - (k < 0) > digits) return false;
    ob.n += static_cast<size_t>(r.ptr - b);
    return true;
}

// One variable to write, with what its values need looked up once.
struct column {
    int v;                           // variable number
    unsigned char type;              // storage type
    int32_t off;                     // offset inside a record
    bool str;
    const value_label_table* vl;     // labels to write instead of values, or null
    std::string pfmt;                // portable display format
    int whole;                       // digits a whole number may have to be written directly, or 0
};

void lreforml(out_buffer& ob, const column& c, const char* rec, int obs, bool quote, char sep)
{
    if (c.str) {
        char s[strslot];
        addtext(ob, snexum_data(c.v, obs, s), quote, sep);
        return;
    }
    double x = nxget(c.type, rec + c.off);
    if (x == misval) return;
    if (c.vl) {
        char t[256];
        if (vlfindzval(c.vl, x, t, 247)) {
            addtext(ob, t, quote, sep);
            return;
        }
    }
    if (c.whole && put_whole(ob, x, c.whole)) return;
    sreforms(c.pfmt.c_str(), x);
    const char* p = outbuf;
    while (*p == ' ') ++p;
    ob.put(p, std::strlen(p));
}

}  // namespace

int outsheet_u(std::vector<const value_label_table*>& labs)
{
    uable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    int label = findopt("label", 1, 1);
    int comma = findopt("comma", 1, 0);
    char delim[2];
    findargn("delimiter", 5, delim, 2, 1);
    bool hasdelim = lastio != 0;
    int names = findopt("names", 1, 1);
    int quote = findopt("quote", 1, 1);
    int replace = findopt("replace", 7, 0);
    if (comma && hasdelim) {
        return errline(198, {"both comma and delimiter() not allowed"});
    }
    if (int rc = chkopt()) return rc;
    if (int rc = deflaba(label, &labs)) return rc;

    dflttype("out");
    replace_file out;
    if (int rc = out.open(filesp, replace, true, true)) return rc;

    dpc_off guard;
    char sep = hasdelim ? delim[0] : comma ? ',' : '\t';
    out_buffer ob{out.fd()};
    auto abandon = [&](int rc) {
        out.abandon();
        return rc == 699 ? fierr(699, nullptr) : rc;
    };
    if (names) {
        for (int k = 0; k < lnvar; ++k) {
            if (k) ob.put(sep);
            const char* nm = varlist[varlist_vr[k] - 1];
            ob.put(nm, std::strlen(nm));
        }
        ob.put(eolchar);
    }
    std::vector<column> cols(static_cast<size_t>(lnvar));
    for (int k = 0; k < lnvar; ++k) {
        column& c = cols[k];
        c.v = varlist_vr[k];
        c.type = typlist[c.v - 1];
        c.off = mapi[c.v - 1];
        c.str = isstrtype(c.type);
        c.vl = labs.empty() ? nullptr : labs[k];
        char f[64];
        portablefmt(f, fmtlist[c.v - 1]);
        c.pfmt = f;
        int w = plain_general_width(f);
        c.whole = w ? w - 2 : 0;
    }
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return abandon(1);
        if (ifclause && !selobs(j)) continue;
        const char* rec = xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride;
        for (int k = 0; k < lnvar; ++k) {
            if (k) ob.put(sep);
            lreforml(ob, cols[k], rec, j, quote != 0, sep);
        }
        ob.put(eolchar);
        if (ob.failed) return abandon(699);
    }
    ob.flush();
    if (ob.failed) return abandon(699);
    return out.commit();
}

int outsheet()
{
    std::vector<const value_label_table*> labs;
    return outsheet_u(labs);
}
