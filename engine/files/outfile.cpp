// engine/files/outfile.cpp: outfile, variables written as text that infile reads back: values
// formatted by their display formats and separated by blanks (lines of at most 78 characters,
// or one line per observation with wide), or by commas, optionally after an infile dictionary
// that describes them; runtogether writes string values alone. The file is written through
// the file layer's replace_file, so a failure or a Break leaves no partial file and keeps
// the file it would have replaced.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/files/textio.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

struct dpc_off {   // numbers are written with a period whatever the display setting
    unsigned char saved = nexum_dpc;
    dpc_off() { nexum_dpc = 0; }
    ~dpc_off() { nexum_dpc = saved; }
};

struct out_opts {
    bool comma = false, wide = false, dict = false, quote = true, rjs = false, fjs = false, missing = false;
};

struct out_var {
    int v;
    std::string pfmt;   // portable display format
    int w;              // its width
    bool leftfmt;       // the variable's own format starts "%-"
    const value_label_table* labels;
    int whole;          // digits a whole number may have to be written directly, or 0
};

// The number written right after '%' (0 when there is none).
int fmtlen(const char* fmt)
{
    const char* p = std::strchr(fmt, '%');
    if (!p) return 0;
    ++p;
    if (*p == '-' || *p == '~') ++p;
    int w = 0;
    while (*p >= '0' && *p <= '9') w = w * 10 + (*p++ - '0');
    return w;
}

// One value into out: 1 when it is missing and is to be written empty, else 0.
int lreforml(const out_var& ov, int obs, const out_opts& o, std::string& out)
{
    std::string text;
    int e;
    if (isstrtype(typlist[ov.v - 1])) {
        char b[strslot];
        text = snexum_data(ov.v, obs, b);
        e = 2;
    } else {
        double x = nexum_data(ov.v, obs);
        sreforms(ov.pfmt.c_str(), x);
        bool miss = vernum > 809 ? x >= misval : x == misval;
        if (miss && !o.missing) {
            out = outbuf;
            return 1;
        }
        char lab[256];
        if (!ov.labels || !vlfindzval(ov.labels, x, lab, sizeof lab)) {
            out = outbuf;
            return 0;
        }
        text = lab;
        e = 0;
    }
    if (o.quote) text = "\"" + text + "\"";
    else e = 0;
    bool right = o.fjs ? !ov.leftfmt : o.rjs;
    int p = ov.w + e - static_cast<int>(text.size());
    if (p <= 0) out = text;
    else if (right) out = std::string(static_cast<size_t>(p), ' ') + text;
    else out = text + std::string(static_cast<size_t>(p), ' ');
    return 0;
}

void trim(std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Writes the line without trailing blanks, then the line end; empties it.
void wrout(text_writer& tw, std::string& line)
{
    size_t n = line.find_last_not_of(' ');
    tw.put(line.data(), n == std::string::npos ? 0 : n + 1);
    tw.put(eolchar);
    line.clear();
}

// One observation, blank- or comma-separated; with wide on one line written in pieces.
void setbuf2(text_writer& tw, const std::vector<out_var>& vars, int obs, const out_opts& o,
             const std::vector<unsigned char>& breaks, std::string& line, std::string& val)
{
    line.clear();
    bool first = true;
    for (size_t k = 0; k < vars.size(); ++k) {
        const out_var& ov = vars[k];
        std::string_view piece;
        char digits[24];
        if (o.comma && !ov.labels && !isstrtype(typlist[ov.v - 1])) {
            // A number between commas: its formatted text without the blanks, taken where the
            // formatter left it (lreforml and trim give the same, through two copies).
            const double x = nexum_data(ov.v, obs);
            const bool miss = vernum > 809 ? x >= misval : x == misval;
            // A whole number under a plain %W.0g shows as its digits (as outsheet writes it).
            const int64_t whole = x > -1e15 && x < 1e15 ? static_cast<int64_t>(x) : 0;
            if (ov.whole && x == static_cast<double>(whole)) {
                auto r = std::to_chars(digits, digits + sizeof digits, whole);
                if (r.ptr - digits - (whole < 0) <= ov.whole) piece = std::string_view(digits, static_cast<size_t>(r.ptr - digits));
            }
            if (piece.empty() && (!miss || o.missing)) {
                sreforms(ov.pfmt.c_str(), x);
                piece = outbuf;
                const size_t b = piece.find_first_not_of(' ');
                piece = b == std::string_view::npos ? std::string_view() : piece.substr(b, piece.find_last_not_of(' ') - b + 1);
            }
        } else {
            int r = lreforml(ov, obs, o, val);
            if (o.comma) {
                if (r == 1) val.clear();
                trim(val);
            } else {
                val += "  ";
            }
            piece = val;
        }
        if (o.wide) {
            if (line.size() + piece.size() + 1 > 252) {
                tw.put(line);
                line.clear();
            }
            if (o.comma && !first) line += ',';
            line += piece;
        } else {
            if (o.dict) {
                if (breaks[k]) {
                    wrout(tw, line);
                    first = true;
                }
            } else if (!line.empty() && line.size() + piece.size() > 78) {
                wrout(tw, line);
                first = true;
            }
            if (o.comma && !first) line += ',';
            line += piece;
        }
        first = false;
    }
    if (o.wide) {
        tw.put(line);
        tw.put(eolchar);
        line.clear();
    } else {
        wrout(tw, line);
    }
}

std::string pad(const std::string& s, size_t w) { return s.size() >= w ? s : s + std::string(w - s.size(), ' '); }

void dohdr(text_writer& tw, const std::vector<out_var>& vars, std::vector<unsigned char>& breaks)
{
    std::string line = "dictionary {";
    wrout(tw, line);
    int r = 0;
    for (size_t k = 0; k < vars.size(); ++k) {
        const out_var& ov = vars[k];
        int v = ov.v;
        int m = ov.w + 2 + (isstrtype(typlist[v - 1]) ? 2 : 0);
        if (r == 0) {
            r = m;
        } else if (r + m <= 78) {
            r += m;
        } else {
            breaks[k] = 1;
            line = "_newline";
            wrout(tw, line);
            r = m;
        }
        line = std::string(8, ' ') + pad(exvtype(typlist[v - 1]), 7) + pad(varlist[v - 1], 8);
        if (lbllist[v - 1][0]) line += ":" + pad(lbllist[v - 1], 10);
        else line += std::string(10, ' ');
        char lab[96] = {};
        getvarlab(v, lab);
        if (lab[0]) line += std::string("`\"") + lab + "\"'";
        wrout(tw, line);
    }
    line = "}";
    wrout(tw, line);
}

int outfile_u()
{
    vexists = 1;
    vable = 0;
    uable = 1;
    ifable = 0;
    oable = 0;
    opable = 0;
    wgtable = 3;
    if (int rc = parse()) return rc;
    bool runtogether = findopt("runtogether", 11, 0) == 1;
    bool replace = findopt("replace", 7, 0) == 1;
    out_opts o;
    if (runtogether) {
        if (int rc = chkopt()) return rc;
        for (int k = 0; k < lnvar; ++k)
            if (!isstrtype(typlist[varlist_vr[k] - 1])) return error(109);
    } else {
        int label = findopt("label", 1, 1);
        o.dict = findopt("dictionary", 1, 0) == 1;
        if (!o.dict) {
            o.comma = findopt("comma", 1, 0) == 1;
            o.wide = findopt("wide", 1, 0) == 1;
        }
        o.quote = o.dict ? true : findopt("quote", 1, 1) == 1;
        if (o.dict) findopt("quote", 1, 1);
        o.fjs = findopt("fjs", 3, 0) == 1;
        o.rjs = findopt("rjs", 3, vernum <= 799 ? 1 : 0) == 1;
        bool rjsgiven = lastio != 0;
        if (o.comma) o.missing = findopt("missing", 1, 0) == 1;
        if (int rc = chkopt()) return rc;
        if (o.fjs && o.rjs && rjsgiven) return errline(198, {"options -rjs- and -fjs- may not be combined"});
        if (o.fjs) o.rjs = false;
        std::vector<const value_label_table*> labs;
        if (int rc = deflaba(label, &labs)) return rc;
        dflttype(o.dict ? "dct" : "raw");
        replace_file out;
        if (int rc = out.open(filesp, replace, true, true)) return rc;
        dpc_off guard;
        std::vector<out_var> vars;
        for (int k = 0; k < lnvar; ++k) {
            int v = varlist_vr[k];
            char pf[64];
            portablefmt(pf, fmtlist[v - 1]);
            const char* own = std::strchr(fmtlist[v - 1], '%');
            const int gw = plain_general_width(pf);
            vars.push_back(out_var{v, pf, fmtlen(pf), own && own[1] == '-', labs.empty() ? nullptr : labs[k],
                                   gw ? gw - 2 : 0});
        }
        std::vector<unsigned char> breaks(vars.size() + 1, 0);
        wrinit();
        text_writer tw(out.fd());
        if (o.dict) dohdr(tw, vars, breaks);
        std::string line, val;
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (ifclause && !selobs(j)) continue;
            setbuf2(tw, vars, j, o, breaks, line, val);
            if (tw.failed) return fierr(699, nullptr);
        }
        tw.flush();
        if (tw.failed) return fierr(699, nullptr);
        return out.commit();
    }
    dflttype("raw");
    replace_file out;
    if (int rc = out.open(filesp, replace, true, true)) return rc;
    wrinit();
    text_writer tw(out.fd());
    char b[strslot];
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (ifclause && !selobs(j)) continue;
        for (int k = 0; k < lnvar; ++k) {
            const char* s = snexum_data(varlist_vr[k], j, b);
            tw.put(s, std::strlen(s));
        }
        tw.put(eolchar);
        if (tw.failed) return fierr(699, nullptr);
    }
    tw.flush();
    if (tw.failed) return fierr(699, nullptr);
    return out.commit();
}

}  // namespace

int outfile() { return outfile_u(); }
