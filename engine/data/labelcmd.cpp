// engine/data/labelcmd.cpp: the label command: dataset and variable labels, value labels
// (define, attach, copy, list, drop, save as a do-file); label languages are in langs.cpp.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/textcols.h"
#include "engine/data/cmdutil.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

int lablang();

namespace {

constexpr int type_vallab = 1;
constexpr int maxlabtext = 32000;   // longest value-label text kept

// The next text token: a quoted token without its quotes, else the word as typed. Empty
// with *found false at the end of the line.
std::string gettext(bool* found)
{
    static std::vector<char> buf(macrolen);
    const char* t = gettoklong(buf.data(), prsenum, 0);
    *found = t[0] != '\0';
    if (t[0] == '"') return std::string(t + 1);
    return std::string(t);
}

// Reads a label text of at most 80 characters (variable and dataset labels); the note says
// when it was cut. A further token is 198.
int getshorttext(std::string* text)
{
    bool found;
    *text = gettext(&found);
    if (found && gettok(prsestd)[0] != '\0') return error(198);
    if (text->size() > 80) {
        text->resize(utf8_cut(*text, 80));
        outlev_guard saved(1);
        spout21("note: label truncated to 80 characters");
        newline();
    }
    return 0;
}

int findvarnamed(int* v)
{
    const char* t = gettok(prsestd);
    if (t[0] == '\0') return required("varname");
    int k = genfindvar(t);
    if (k < 0) return -k;
    *v = k;
    return 0;
}

// Value labels are saved with a dataset: changing them changes the data in memory, if any
// (clear drops them after the dataset, which leaves nothing unsaved).
void labels_changed()
{
    if (nvar || nobs) bump_updata();
}

int labvar()
{
    int v = 0;
    if (int rc = findvarnamed(&v)) return rc;
    std::string text;
    if (int rc = getshorttext(&text)) return rc;
    putvarlab(v, text.c_str());
    s_updata(v);
    return 0;
}

int labdat()
{
    std::string text;
    if (int rc = getshorttext(&text)) return rc;
    std::snprintf(datalbl, sizeof datalbl, "%s", text.c_str());
    newdata = 1;
    bump_updata();
    return 0;
}

int labvls()
{
    int v = 0;
    if (int rc = findvarnamed(&v)) return rc;
    if (isstrtype(typlist[v - 1])) return errline(181, {"may not label strings"});
    std::string name = gettok(prsestd);
    if (name.empty()) {
        lbllist[v - 1][0] = '\0';
        newdata = 1;
        s_updata(v);
        return 0;
    }
    if (int rc = chkname(name.c_str(), 1)) return rc;
    bool fix = true;
    const char* t = gettok(prsestd);
    if (t[0] == ',') {
        t = gettok(prsestd);
        if (t[0] != '\0') {
            if (std::strcmp(t, "nofix") == 0) fix = false;
            else if (std::strcmp(t, "fix") != 0) return notalow(t);
            t = gettok(prsestd);
            if (t[0] != '\0') return notalow(t);
        }
    } else if (t[0] != '\0') {
        return error(198);
    }
    std::snprintf(lbllist[v - 1], 33, "%s", name.c_str());
    newdata = 1;
    s_updata(v);
    if (fix) fixfmts(v, v);
    return 0;
}

// Finds the comma that starts the options (quoted texts skipped) and parses the options
// after it. *hascomma tells whether there was one; *start is where the caller goes on
// reading once it has asked for its options.
int labopts(bool* hascomma, tok_position* start)
{
    stattok(start);
    *hascomma = false;
    static std::vector<char> buf(macrolen);
    for (;;) {
        tok_position before;
        stattok(&before);
        const char* t = gettoklong(buf.data(), prsenum, 0);
        if (t[0] == '\0') break;
        if (t[0] == ',' && t[1] == '\0') {
            resettok(&before);
            *hascomma = true;
            break;
        }
    }
    if (*hascomma) {
        if (int rc = parse_optsonly()) return rc;
    } else {
        noptn = 0;
    }
    return 0;
}

// Widens the display format of every variable that uses the label to its longest text.
void fixvars(const char* name)
{
    const value_label_table* t = vlfind(name);
    if (!t) return;
    int w = vlmaxlen(t);
    for (int v = 1; v <= nvar; ++v)
        if (typlist[v - 1] > nx_strmax && std::strcmp(lbllist[v - 1], name) == 0) fixfmt(fmtlist[v - 1], w);
}

struct pair_in {
    double value;
    std::string text;
};

// The table that defining the pairs in order gives, built as one new block under name: old
// entries keep their texts in place, each text set by the command is appended in the order
// of setting. The old block is left alone; null with vlrc set on failure.
value_label_table* vlrebuild(const char* name, const value_label_table* old, const std::vector<pair_in>& pairs)
{
    const int32_t n0 = old ? old->n : 0;
    const int32_t* ooff = old ? reinterpret_cast<const int32_t*>(old + 1) : nullptr;
    const int32_t* oval = old ? ooff + n0 : nullptr;
    const char* otxt = old ? reinterpret_cast<const char*>(oval + n0) : nullptr;

    // Replay the pairs: which old entries go, and the text each newly set value ends with.
    struct setting {
        const std::string* text;
        size_t seq;
    };
    std::map<int32_t, setting> set;   // ordered by code
    std::set<int32_t> dead;           // old entry indices removed
    for (size_t k = 0; k < pairs.size(); ++k) {
        const int32_t code = nxlong_of_nxdouble(pairs[k].value);
        auto s = set.find(code);
        int i = s == set.end() && old ? vlfindval(old, pairs[k].value, nullptr, 0) : -1;
        bool present = s != set.end() || (i >= 0 && !dead.count(i));
        if (!present) {
            set[code] = setting{&pairs[k].text, k};
            continue;
        }
        if (s != set.end()) set.erase(s);
        else dead.insert(i);
        if (!pairs[k].text.empty()) set[code] = setting{&pairs[k].text, k};
    }

    // Removed texts close their gaps; the surviving texts keep their order.
    std::vector<std::pair<int32_t, int32_t>> gaps;   // (offset, length + 1), by offset
    int64_t txtlen = old ? old->txtlen : 0;
    for (int32_t i : dead) {
        int32_t len = static_cast<int32_t>(std::strlen(otxt + ooff[i])) + 1;
        gaps.emplace_back(ooff[i], len);
        txtlen -= len;
    }
    std::sort(gaps.begin(), gaps.end());
    std::vector<int64_t> before(gaps.size() + 1, 0);   // bytes removed before each gap
    for (size_t g = 0; g < gaps.size(); ++g) before[g + 1] = before[g] + gaps[g].second;
    std::vector<std::pair<size_t, int32_t>> order;   // (seq, code) of the new texts
    for (auto& [code, st] : set) {
        order.emplace_back(st.seq, code);
        txtlen += static_cast<int64_t>(st.text->size()) + 1;
    }
    std::sort(order.begin(), order.end());
    const int64_t n = static_cast<int64_t>(n0) - static_cast<int64_t>(dead.size()) + static_cast<int64_t>(set.size());
    if (n > 65536 || txtlen > 2147483647) {
        vlrc = 134;
        return nullptr;
    }
    value_label_table* t = vlallocate(name, n, txtlen);
    if (!t) return nullptr;
    int32_t* noff = reinterpret_cast<int32_t*>(t + 1);
    int32_t* nval = noff + n;
    char* ntxt = reinterpret_cast<char*>(nval + n);

    int64_t at = 0, from = 0;
    for (auto& [off, len] : gaps) {
        std::memcpy(ntxt + at, otxt + from, static_cast<size_t>(off - from));
        at += off - from;
        from = off + len;
    }
    if (old) {
        std::memcpy(ntxt + at, otxt + from, static_cast<size_t>(old->txtlen - from));
        at += old->txtlen - from;
    }
    std::map<int32_t, int32_t> newoff;
    for (auto& [seq, code] : order) {
        const std::string& text = *set[code].text;
        std::memcpy(ntxt + at, text.c_str(), text.size() + 1);
        newoff[code] = static_cast<int32_t>(at);
        at += static_cast<int64_t>(text.size()) + 1;
    }

    // Old survivors and new entries merged by code.
    auto shifted = [&](int32_t off) {
        size_t g = static_cast<size_t>(std::upper_bound(gaps.begin(), gaps.end(), std::make_pair(off, INT32_MAX)) - gaps.begin());
        return static_cast<int32_t>(off - before[g]);
    };
    auto nit = newoff.begin();
    int64_t m = 0;
    for (int32_t i = 0; i < n0; ++i) {
        if (dead.count(i)) continue;
        for (; nit != newoff.end() && nit->first < oval[i]; ++nit, ++m) {
            nval[m] = nit->first;
            noff[m] = nit->second;
        }
        nval[m] = oval[i];
        noff[m] = shifted(ooff[i]);
        ++m;
    }
    for (; nit != newoff.end(); ++nit, ++m) {
        nval[m] = nit->first;
        noff[m] = nit->second;
    }
    return t;
}

int labgen()
{
    bool hascomma;
    tok_position start;
    if (int rc = labopts(&hascomma, &start)) return rc;
    int modify = 0, add = 0, fix = 1;
    if (hascomma) {
        add = findopt("add", 1, 0);
        modify = findopt("modify", 6, 0);
        fix = findopt("fix", 3, 1);
        if (int rc = chkopt()) return rc;
        if (modify) add = 1;
    }
    resettok(&start);
    std::string name = gettok(prsestd);
    if (name.empty() || name == ",") return error(198);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    value_label_table* old = vlfind(name.c_str());
    if (old && !add) return errline(110, {"label ", name.c_str(), " already defined"});

    std::vector<pair_in> pairs;
    for (bool first = true;; first = false) {
        const char* t = gettok(prsenum);
        if (t[0] == '\0' || t[0] == ',') {
            if (first && t[0] == '\0') return error(198);
            break;
        }
        double v;
        if (cnvstoz(t, &v, 1) != 0) return error(198);
        if (int rc = vlable(1, v)) return rc;
        tok_position before;
        stattok(&before);
        if (gettok(prsenum)[0] == ',') return error(198);
        resettok(&before);
        bool found;
        std::string text = gettext(&found);
        if (!found) return error(198);
        if (text.size() > static_cast<size_t>(maxlabtext)) text.resize(maxlabtext);
        bool fresh = !old || vlfindval(old, v, nullptr, 0) < 0;
        if (!(fresh && !text.empty()) && !modify) return errline(180, {"invalid", " ", "attempt to modify label"});
        pairs.push_back(pair_in{v, std::move(text)});
    }
    if (!pairs.empty() || !old) {
        value_label_table* t = vlrebuild(name.c_str(), old, pairs);
        if (!t) {
            int rc = vlwhy();
            if (old && fix) fixvars(name.c_str());
            return rc;
        }
        if (old) dmrm(old);
        labels_changed();
    }
    if (fix) fixvars(name.c_str());
    return 0;
}

int labcopy()
{
    bool hascomma;
    tok_position start;
    if (int rc = labopts(&hascomma, &start)) return rc;
    int replace = 0;
    if (hascomma) {
        replace = findopt("replace", 7, 0);
        if (int rc = chkopt()) return rc;
    }
    resettok(&start);
    std::string src = gettok(prsestd);
    if (int rc = chkname(src.c_str(), 1)) return rc;
    std::string dst = gettok(prsestd);
    if (int rc = chkname(dst.c_str(), 1)) return rc;
    const char* t = gettok(prsestd);
    if (t[0] != '\0' && t[0] != ',') return error(198);
    if (!vlfind(src.c_str())) return errline(111, {"label ", src.c_str(), " not found"});
    if (src == dst) return replace ? 0 : errline(110, {"label ", dst.c_str(), " already defined"});
    if (value_label_table* d = vlfind(dst.c_str())) {
        if (!replace) return errline(110, {"label ", dst.c_str(), " already defined"});
        dmrm(d);
    }
    if (!dmcp(dst.c_str(), type_vallab, src.c_str(), type_vallab, 0)) return 950;
    labels_changed();
    return 0;
}

// The value-label names given, or every label's (in the store's order) for none or _all.
int labnames(int allowempty, int keepposition, std::vector<std::string>* names)
{
    tok_position start;
    stattok(&start);
    int rc = chkdvlist(type_vallab, allowempty, 1, "value label");
    if (rc > 0) return rc;
    tok_position after;
    stattok(&after);
    if (rc == 0) {
        resettok(&start);
        while (c_ptr < after.cur) {
            const char* t = gettok(prsestd);
            if (t[0] == '\0') break;
            names->emplace_back(t);
        }
    } else {
        char nm[33];
        int len;
        for (void* b = dmnext(nullptr, nm, type_vallab, &len); b; b = dmnext(b, nm, type_vallab, &len))
            names->emplace_back(nm);
    }
    resettok(&after);
    if (!keepposition && gettok(prsestd)[0] != '\0') return error(198);
    return 0;
}

int labdrop()
{
    tok_position start;
    stattok(&start);
    int rc = chkdvlist(type_vallab, 0, 1, "value label");
    if (rc > 0) return rc;
    tok_position after;
    stattok(&after);
    if (gettok(prsestd)[0] != '\0') return error(198);
    labels_changed();
    if (rc == -1) {
        dmzap(type_vallab);
        return 0;
    }
    resettok(&start);
    while (c_ptr < after.cur) {
        const char* t = gettok(prsestd);
        if (t[0] == '\0') break;
        dmrm(dmfind0(t, type_vallab));
    }
    return 0;
}

int labdir()
{
    const char* t = gettok(prsestd);
    if (t[0] != '\0') return notalow(t);
    retval_clear();
    std::string all;
    char nm[33];
    int len;
    for (void* b = dmnext(nullptr, nm, type_vallab, &len); b; b = dmnext(b, nm, type_vallab, &len)) {
        {
            outlev_guard saved(0);
            spout21(nm);
            newline();
        }
        if (poll_break()) return 1;
        size_t need = all.size() + (all.empty() ? 0 : 1) + std::strlen(nm);
        if (need < static_cast<size_t>(macrolen)) {
            if (!all.empty()) all += ' ';
            all += nm;
        }
    }
    if (!all.empty()) retval_set_local("names", all.c_str());
    return 0;
}

// One label's listing: its name, then a line per entry.
int vllist(const char* name, const value_label_table* t)
{
    outlev_guard saved(1);
    spout21(name);
    spout21(":");
    newline();
    c_outlev = 0;
    int n = vlnmappings(t);
    std::vector<char> text(maxlabtext + 1);
    for (int i = 0; i < n; ++i) {
        double v;
        vlgetmapping(t, i, &v, text.data(), text.size());
        sreforms("%12.0g", v);
        spout21(outbuf);
        spout21(" ");
        spout21(text.data());
        newline();
        if (poll_break()) {
            return 1;
        }
    }
    return 0;
}

int lablist()
{
    std::vector<std::string> names;
    if (int rc = labnames(1, 0, &names)) return rc;
    retval_clear();
    const value_label_table* last = nullptr;
    bool any = false;
    for (auto& nm : names) {
        const value_label_table* t = vlfind(nm.c_str());
        if (int rc = vllist(nm.c_str(), t)) return rc;
        last = t;
        any = true;
    }
    if (any) {
        double mn, mx;
        int hasemiss, k;
        vlinfo(last, &mn, &mx, &hasemiss, &k);
        retval_set_scalar("k", k);
        retval_set_scalar("min", mn);
        retval_set_scalar("max", mx);
        retval_set_scalar("hasemiss", hasemiss);
    }
    return 0;
}

}  // namespace

// The value in "%12.0g" without blanks (".a".."z" as such).
static std::string valtext(double v)
{
    sreforms("%12.0g", v);
    std::string s = outbuf;
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A text as it must appear between compound quotes in a do-file line so that running the
// line gives the text back: macro characters are escaped, a backslash that the macro
// expander would take as an escape and every line end are written as macro expressions.
std::string vlquote(const std::string& s)
{
    std::string out;
    out.reserve(s.size() + 8);
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        char next = i + 1 < s.size() ? s[i + 1] : '\0';
        if (c == '$' || c == '`') {
            out += '\\';
            out += c;
        } else if (c == '\\' && (next == '$' || next == '`' || next == '\\')) {
            out += "`=char(92)'";
        } else if (c == '\n') {
            out += "`=char(10)'";
        } else if (c == '\r') {
            out += "`=char(13)'";
        } else {
            out += c;
        }
    }
    return out;
}

// The do-file line that defines entry value/text of label name, without its line end.
std::string vlsaveline(const char* name, double value, const char* text)
{
    std::string line = "label define ";
    line += name;
    line += ' ';
    line += valtext(value);
    if (vernum >= 600) {
        line += " `\"";
        line += vlquote(text);
        line += "\"', modify";
    } else {
        std::string t(text, strnlen(text, 8));
        std::replace(t.begin(), t.end(), '"', '|');
        line += " \"" + t + "\", modify";
    }
    return line;
}

namespace {

int vlwrite(int fd, const char* name, const value_label_table* t)
{
    int n = vlnmappings(t);
    std::vector<char> text(maxlabtext + 1);
    for (int i = 0; i < n; ++i) {
        double v;
        vlgetmapping(t, i, &v, text.data(), text.size());
        std::string line = vlsaveline(name, v, text.data());
        line += eolchar;
        if (wr(fd, line.data(), static_cast<int>(line.size()))) return 693;
        if (poll_break()) return 1;
    }
    return 0;
}

int labsave()
{
    std::vector<std::string> names;
    if (int rc = labnames(1, 1, &names)) return rc;
    uable = 1;
    if (int rc = parse_optsonly()) return rc;
    int replace = findopt("replace", 7, 0);
    if (int rc = chkopt()) return rc;
    dflttype("do");
    // Written whole beside the old file: a full disk or a Break keeps the old one.
    replace_file out;
    if (int rc = out.open(filesp, replace, true)) return rc;
    wrinit();
    int rc = 0;
    for (auto& nm : names) {
        if ((rc = vlwrite(out.fd(), nm.c_str(), vlfind(nm.c_str())))) break;
    }
    if (rc) {
        out.abandon();
        return rc == 693 ? fierr_write(wrerrno(), 693, out.target()) : rc;
    }
    if (int crc = out.commit()) return crc;
    fierr(697, out.target());
    return 0;
}

}  // namespace

int labelcmd()
{
    std::string w = gettok(prsestd);
    const char* s = w.c_str();
    if (cmdcmp(s, "variable", 3)) return labvar();
    if (cmdcmp(s, "values", 3)) return labvls();
    if (cmdcmp(s, "data", 2)) return labdat();
    if (cmdcmp(s, "dir", 2)) return labdir();
    if (cmdcmp(s, "list", 1)) return lablist();
    if (cmdcmp(s, "drop", 4)) return labdrop();
    if (cmdcmp(s, "define", 2)) return labgen();
    if (cmdcmp(s, "copy", 4)) return labcopy();
    if (cmdcmp(s, "save", 4)) return labsave();
    if (cmdcmp(s, "language", 4)) return lablang();
    return error(198);
}
