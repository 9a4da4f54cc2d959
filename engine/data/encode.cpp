// engine/data/encode.cpp: encode (strings to codes with a value label) and decode (back).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/cmdutil.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/store.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr int type_vallab = 1;

// Copies the variable label of from (if any) to to.
void copyvarlab(int from, int to)
{
    const char* lab = ptrvarlab(varlist[from - 1]);
    if (lab) {
        std::string text = lab;
        putvarlab(to, text.c_str());
    }
}

// A value label holds at most this many texts.
constexpr int64_t max_label_texts = 65536;

// Says why the strings do not fit one label and what to do instead; "too many values" follows.
void too_many_texts(int strvar, const char* labname, int64_t had, int64_t adds)
{
    char n[40], m[40], lim[40];
    const std::string v = varlist[strvar - 1];
    std::string why;
    if (had == 0) {
        why = v + " has " + trimblnk(sprcomma(n, static_cast<unsigned long>(adds), 30)) + " distinct values";
    } else {
        why = std::string("label ") + labname + " has " + trimblnk(sprcomma(m, static_cast<unsigned long>(had), 30)) +
              " texts and " + v + " adds " + trimblnk(sprcomma(n, static_cast<unsigned long>(adds), 30));
    }
    why += std::string("; a value label holds at most ") + trimblnk(sprcomma(lim, max_label_texts, 30));
    errline(0, why);
    errline(0, "number them without one: sort " + v + ", then generate long n = sum(" + v + " != " + v + "[_n-1])");
}

// The one variable of the parsed list: 0, or 103 after the message.
int onevar()
{
    if (lnvar > 1) return errline(103, {"too many ", "variables specified"});
    return 0;
}

}  // namespace

// The encoding loop: gives every selected observation of strvar with a non-empty string the
// code of its string in label labname (new codes in the strings' sort order with extend).
int doit(int strvar, int newvar, const char* labname, int extend)
{
    const value_label_table* old = vlfind(labname);
    const int width = typlist[strvar - 1];
    var_cursor sc = varcursor(strvar);
    var_cursor nc = varcursor(newvar);
    for (int j = 1; j < nobs1; ++j) nxput(nc.type, nc.at(j), misval);
    for (int j = nobs2 + 1; j <= nobs; ++j) nxput(nc.type, nc.at(j), misval);

    // Distinct strings by hashing; the observations keep the index of theirs.
    std::unordered_map<std::string_view, int32_t> index;
    std::vector<std::string_view> distinct;
    std::vector<int32_t> obsidx(static_cast<size_t>(nobs2 - nobs1 + 1), -1);
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!selobs(j)) continue;
        const char* p = sc.at(j);
        size_t len = strnlen(p, static_cast<size_t>(width));
        if (len == 0) continue;
        std::string_view s(p, len);
        auto [it, fresh] = index.try_emplace(s, static_cast<int32_t>(distinct.size()));
        if (fresh) distinct.push_back(s);
        obsidx[static_cast<size_t>(j - nobs1)] = it->second;
    }
    if (!old) {
        old = vlallocate(labname, 0, 0);
        if (!old) return vlwhy();
    }
    if (distinct.empty()) {
        for (int j = nobs1; j <= nobs2; ++j) nxput(nc.type, nc.at(j), misval);
        return 0;
    }
    std::vector<int32_t> order(distinct.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int32_t>(k);
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return distinct[a] < distinct[b]; });

    // The label's texts: the first entry of each text in entry order wins.
    std::unordered_map<std::string_view, double> known;
    int32_t last = 0;   // largest code that is not an extended missing value
    for (int i = 0, n = vlnmappings(old); i < n; ++i) {
        const char* txt;
        int32_t code;
        vlgetofi(old, i, &txt, &code);
        known.try_emplace(std::string_view(txt), nxdouble_of_nxlong(code));
        if (code <= max_nxlong) last = code;
    }
    std::vector<double> codes(distinct.size(), misval);
    std::vector<std::string> newtexts;
    std::vector<double> newcodes;
    int fmtwidth = 8;
    bool unexpected = false;
    for (int32_t k : order) {
        if (poll_break()) return 1;
        std::string_view s = distinct[static_cast<size_t>(k)];
        if (static_cast<int>(s.size()) > fmtwidth) fmtwidth = static_cast<int>(s.size());
        auto f = known.find(s);
        if (f != known.end()) {
            codes[static_cast<size_t>(k)] = f->second;
            continue;
        }
        if (!extend) {
            if (!unexpected) errline(0, {"Unexpected values encountered:"});
            unexpected = true;
            errline(0, {std::string(s).c_str()});
            continue;
        }
        int64_t c = static_cast<int64_t>(last) + 1;
        if (c <= 0) c = 1;
        if (vlnmappings(old) + static_cast<int64_t>(newtexts.size()) >= max_label_texts) {
            int64_t adds = 0;
            for (std::string_view d : distinct) adds += known.find(d) == known.end();
            too_many_texts(strvar, labname, vlnmappings(old), adds);
            vlrc = 134;
            return vlwhy();
        }
        if (c > max_nxlong) {
            vlrc = 134;
            return vlwhy();
        }
        last = static_cast<int32_t>(c);
        newtexts.emplace_back(s);
        newcodes.push_back(static_cast<double>(c));
        codes[static_cast<size_t>(k)] = static_cast<double>(c);
    }
    if (unexpected) return 459;
    if (!newtexts.empty()) {
        std::vector<vlentry> add(newtexts.size());
        for (size_t k = 0; k < add.size(); ++k) add[k] = vlentry{newcodes[k], newtexts[k].c_str()};
        value_label_table* t = vlbuild(labname, old, add.data(), static_cast<int>(add.size()));
        if (!t) return vlwhy();
        dmrm(const_cast<value_label_table*>(old));
    }
    for (int j = nobs1; j <= nobs2; ++j) {
        int32_t k = obsidx[static_cast<size_t>(j - nobs1)];
        nxput(nc.type, nc.at(j), k < 0 ? misval : codes[static_cast<size_t>(k)]);
    }
    std::snprintf(fmtlist[newvar - 1], 49, "%%%d.0g", std::min(fmtwidth, 244));
    return 0;
}

int encode()
{
    vable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    if (int rc = onevar()) return rc;
    const int sv = varlist_vr[0];
    if (!isstrtype(typlist[sv - 1])) return errline(107, {"not possible with ", "numeric", " variable"});
    char gen[64], lab[64];
    findargn("generate", 1, gen, sizeof gen, 1);
    findargn("label", 1, lab, sizeof lab, 1);
    int extend = findopt("extend", 3, 1);
    if (!extend && !lab[0]) return errline(198, {"noextend option not allowed without label() option"});
    if (int rc = chkopt()) return rc;
    if (!gen[0]) return error(198);
    if (lab[0])
        if (int rc = chkname(lab, 1)) return rc;
    if (int rc = addvar(gen, nx_long)) return rc;
    const int nv = nvar;
    const char* labname = lab[0] ? lab : varlist[nv - 1];
    std::string name = labname;
    const bool existed = vlfind(name.c_str()) != nullptr;
    if (int rc = doit(sv, nv, name.c_str(), extend)) {
        if (!existed) dmrm(dmfind0(name.c_str(), type_vallab));
        return rc;
    }
    i_nvar = nvar;
    std::snprintf(lbllist[nv - 1], 33, "%s", name.c_str());
    copyvarlab(sv, nv);
    s_updata(nv);
    return 0;
}

int decode()
{
    vable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    if (int rc = onevar()) return rc;
    const int v = varlist_vr[0];
    if (isstrtype(typlist[v - 1])) return errline(108, {"not possible with ", "string", " variable"});
    if (!lbllist[v - 1][0]) return error2(6, varlist[v - 1]);
    std::string labname = lbllist[v - 1];
    const value_label_table* t = vlfind(labname.c_str());
    if (!t) return errline(111, {"value label ", labname.c_str(), " not found"});
    char gen[64];
    findargn("generate", 1, gen, sizeof gen, 1);
    int maxlen = findopta("maxlength", 4, 244);
    if (int rc = chkrange("maxlength", maxlen, 1, 244)) return rc;
    if (int rc = chkopt()) return rc;
    if (!gen[0]) return error(198);
    int w = std::clamp(std::min(maxlen, vlmaxlen(t)), 1, 244);
    if (int rc = addvar(gen, w)) return rc;
    const int nv = nvar;
    t = vlfind(labname.c_str());
    char text[32001];
    // The texts of the label's whole-number codes, cut to the new width, in a table indexed
    // by code when their span is modest: one index an observation instead of a search of the
    // label. Other values (and every value when the span is wide) are looked up as they come.
    struct cut {
        uint32_t at = 0, len = 0;
        bool has = false;
    };
    std::vector<cut> bycode;
    std::string pool;
    int64_t lo = 0;
    {
        int64_t hi = 0;
        bool any = false;
        for (int i = 0, m = vlnmappings(t); i < m; ++i) {
            const char* txt;
            int32_t code;
            vlgetofi(t, i, &txt, &code);
            if (code > max_nxlong) continue;
            if (!any || code < lo) lo = code;
            if (!any || code > hi) hi = code;
            any = true;
        }
        if (any && hi - lo < (int64_t{1} << 20)) {
            bycode.resize(static_cast<size_t>(hi - lo + 1));
            for (int i = 0, m = vlnmappings(t); i < m; ++i) {
                const char* txt;
                int32_t code;
                vlgetofi(t, i, &txt, &code);
                cut& c = bycode[static_cast<size_t>(code - lo)];
                if (code > max_nxlong || c.has) continue;
                if (vlfindzval(t, nxdouble_of_nxlong(code), text, sizeof text)) {
                    c = cut{static_cast<uint32_t>(pool.size()), static_cast<uint32_t>(strnlen(text, static_cast<size_t>(w))), true};
                    pool.append(text, c.len);
                } else {
                    c = cut{0, 0, true};
                }
            }
        }
    }
    const var_cursor vc = varcursor(v), nc = varcursor(nv);
    const size_t width = static_cast<size_t>(w);
    for (int j = 1; j <= nobs; ++j) {
        if (j >= nobs1 && j <= nobs2 && poll_break()) return 1;
        const char* from = "";
        size_t len = 0;
        if (j >= nobs1 && j <= nobs2 && selobs(j)) {
            const double x = nxget(vc.type, vc.at(j));
            const double k = x - static_cast<double>(lo);
            if (k >= 0 && k < static_cast<double>(bycode.size()) && k == std::trunc(k)) {
                const cut& c = bycode[static_cast<size_t>(k)];
                from = pool.data() + c.at;
                len = c.len;
            } else if (x != misval && vlfindzval(t, x, text, sizeof text)) {
                from = text;
                len = strnlen(text, width);
            }
        }
        char* cell = nc.at(j);
        std::memcpy(cell, from, len);
        std::memset(cell + len, 0, width - len);
    }
    i_nvar = nvar;
    copyvarlab(v, nv);
    s_updata(nv);
    return 0;
}
