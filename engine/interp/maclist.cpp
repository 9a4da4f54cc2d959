// engine/interp/maclist.cpp: the list functions of the extended macro functions: a macro's
// text taken as a list of elements, with set-like operations on one or two lists.
// Elements are compared by their text alone; each keeps its quoting when written back.
// Every operation is linear (hash counts) except sort, which is a comparison sort.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

enum : unsigned char { q_none = 0, q_double = 1, q_compound = 2 };

struct element {
    std::string_view text;   // without its quotes
    unsigned char quote;
};

// A list built from a private copy of a macro's text.
struct xlist {
    std::string copy;
    std::vector<element> el;
};

// Splits text into elements: blanks separate; a double quote runs to the next double quote,
// a compound open to its matching close (an unclosed quote runs to the end); anything else
// runs to the next blank.
void xsplit(xlist& l)
{
    const char* p = l.copy.data();
    const char* end = p + l.copy.size();
    while (p < end) {
        while (p < end && *p == ' ') ++p;
        if (p >= end) break;
        if (*p == '"') {
            const char* s = ++p;
            while (p < end && *p != '"') ++p;
            l.el.push_back({std::string_view(s, p - s), q_double});
            if (p < end) ++p;
        } else if (*p == '`' && p + 1 < end && p[1] == '"') {
            const char* s = p + 2;
            p = s;
            int depth = 1;
            const char* e = end;
            while (p < end) {
                if (p[0] == '`' && p + 1 < end && p[1] == '"') {
                    ++depth;
                    p += 2;
                } else if (p[0] == '"' && p + 1 < end && p[1] == '\'') {
                    if (--depth == 0) {
                        e = p;
                        p += 2;
                        break;
                    }
                    p += 2;
                } else {
                    ++p;
                }
            }
            l.el.push_back({std::string_view(s, e - s), q_compound});
        } else {
            const char* s = p;
            while (p < end && *p != ' ') ++p;
            l.el.push_back({std::string_view(s, p - s), q_none});
        }
    }
}

void loadlist(const char* key, xlist& l)
{
    const char* v = macptr(key);
    l.copy = v ? v : "";
    xsplit(l);
}

// The result text; an element that would make it macrolen characters or longer is left out
// and ends the result.
struct result {
    std::string out;
    bool full = false;
    static size_t lenquoted(const element& e) { return e.text.size() + (e.quote == q_compound ? 4 : e.quote ? 2 : 0); }
    bool add(const element& e)
    {
        if (full) return false;
        size_t need = lenquoted(e) + (out.empty() ? 0 : 1);
        if (out.size() + need >= static_cast<size_t>(macrolen)) {
            full = true;
            return false;
        }
        if (!out.empty()) out += ' ';
        if (e.quote == q_compound) out += "`\"";
        else if (e.quote == q_double) out += '"';
        out += e.text;
        if (e.quote == q_compound) out += "\"'";
        else if (e.quote == q_double) out += '"';
        return true;
    }
};

void putres(char* buf, const std::string& s) { nxccpy(buf, s.c_str(), macrolen); }

// A macro name: name (a local), or local/global followed by a name, which may be in parentheses.
int getmacname(char* key)
{
    std::string t = gettok(prsestd);
    bool local = true;
    if (t == "local" || t == "global") {
        local = t == "local";
        t = gettok(prsestd);
        if (t == "(") {
            t = gettok(prsestd);
            if (std::strcmp(gettok(prsestd), ")") != 0) return error(198);
        }
    }
    if (t.empty()) return error(198);
    std::string k = (local ? "_" : "") + t;
    if (int rc = chkname(k.c_str(), 1)) return rc;
    std::strcpy(key, k.c_str());
    return 0;
}

int eol()
{
    if (*gettok(prsestd)) return error(198);
    return 0;
}

// Counts of each text.
using counts = std::unordered_map<std::string_view, int>;
counts count_of(const xlist& l)
{
    counts c;
    c.reserve(l.el.size() * 2 + 1);
    for (const auto& e : l.el) ++c[e.text];
    return c;
}

int one_list(char* buf, const std::string& fn)
{
    if (fn == "posof") {
        char *s, *e, *rest;
        if (parse_quoted_string(wheretok(), &s, &e, &rest)) return error(198);
        std::string what(s, e);
        settok(rest);
        if (std::strcmp(gettok(prsestd), "in") != 0) return error(198);
        char key[40];
        if (int rc = getmacname(key)) return rc;
        if (int rc = eol()) return rc;
        xlist l;
        loadlist(key, l);
        int pos = 0;
        for (size_t i = 0; i < l.el.size(); ++i)
            if (l.el[i].text == what) {
                pos = static_cast<int>(i) + 1;
                break;
            }
        std::snprintf(buf, 16, "%d", pos);
        return 0;
    }
    char key[40];
    if (int rc = getmacname(key)) return rc;
    if (int rc = eol()) return rc;
    xlist l;
    loadlist(key, l);
    result r;
    if (fn == "sizeof") {
        std::snprintf(buf, 16, "%d", static_cast<int>(l.el.size()));
        return 0;
    }
    if (fn == "uniq" || fn == "dups") {
        const bool uniq = fn == "uniq";
        std::unordered_map<std::string_view, bool> seen;
        seen.reserve(l.el.size() * 2 + 1);
        for (const auto& e : l.el) {
            bool first = seen.emplace(e.text, true).second;
            if (first == uniq) r.add(e);
        }
    } else if (fn == "sort") {
        // Equal texts differ only in their quoting; when some do, the exchange order decides
        // which quoting comes first, so that case keeps the exchange sort itself.
        std::unordered_map<std::string_view, unsigned char> kinds;
        bool mixed = false;
        for (const auto& e : l.el) {
            auto [it, fresh] = kinds.emplace(e.text, e.quote);
            if (!fresh && it->second != e.quote) mixed = true;
        }
        auto& v = l.el;
        if (!mixed) {
            std::sort(v.begin(), v.end(), [](const element& a, const element& b) { return a.text < b.text; });
        } else {
            for (size_t i = 0; i + 1 < v.size(); ++i)
                for (size_t j = i + 1; j < v.size(); ++j)
                    if (v[j].text < v[i].text) std::swap(v[i], v[j]);
        }
        for (const auto& e : v) r.add(e);
    } else if (fn == "retokenize" || fn == "clean") {
        const bool clean = fn == "clean";
        for (element e : l.el) {
            if (clean) {
                if (e.text.find('"') != std::string_view::npos) e.quote = q_compound;
                else if (e.text.find(' ') != std::string_view::npos) e.quote = q_double;
                else e.quote = q_none;
            }
            r.add(e);
        }
    }
    putres(buf, r.out);
    return 0;
}

int two_lists(char* buf)
{
    char ka[40], kb[40];
    if (int rc = getmacname(ka)) return rc;
    std::string op = gettok(prsestd);
    if (op == "==") {
        if (std::strcmp(gettok(prsestd), "=") == 0) op = "===";
        else ungettok();
    }
    if (op != "|" && op != "&" && op != "-" && op != "in" && op != "==" && op != "===") return error(198);
    if (int rc = getmacname(kb)) return rc;
    if (int rc = eol()) return rc;
    xlist a, b;
    loadlist(ka, a);
    loadlist(kb, b);
    result r;
    if (op == "|") {
        counts left = count_of(a);
        std::string out = a.copy;
        for (const auto& e : b.el) {
            auto it = left.find(e.text);
            if (it != left.end() && it->second > 0) {
                --it->second;
                continue;
            }
            result one;
            one.add(e);
            if (out.size() + 1 + one.out.size() >= static_cast<size_t>(macrolen)) {
                outlev_guard lev(3);
                spout21("extended macro function list:  resulting macro too long");
                newline();
                return 920;
            }
            out += ' ';
            out += one.out;
        }
        putres(buf, out);
        return 0;
    }
    if (op == "-" || op == "&") {
        // Each element of B takes one equal element of A: for "-" the last one left, for "&"
        // the first one; so per text, "-" drops the last k and "&" keeps the first k.
        counts cb = count_of(b);
        std::vector<unsigned char> keep(a.el.size(), 0);
        if (op == "-") {
            for (size_t i = a.el.size(); i-- > 0;) {
                auto it = cb.find(a.el[i].text);
                if (it != cb.end() && it->second > 0) --it->second;
                else keep[i] = 1;
            }
        } else {
            for (size_t i = 0; i < a.el.size(); ++i) {
                auto it = cb.find(a.el[i].text);
                if (it != cb.end() && it->second > 0) {
                    --it->second;
                    keep[i] = 1;
                }
            }
        }
        for (size_t i = 0; i < a.el.size(); ++i)
            if (keep[i]) r.add(a.el[i]);
        putres(buf, r.out);
        return 0;
    }
    bool answer = true;
    if (op == "in") {
        counts cb = count_of(b);
        for (const auto& e : a.el) {
            auto it = cb.find(e.text);
            if (it == cb.end() || it->second == 0) {
                answer = false;
                break;
            }
            --it->second;
        }
    } else if (op == "==") {
        answer = a.el.size() == b.el.size();
        for (size_t i = 0; answer && i < a.el.size(); ++i) answer = a.el[i].text == b.el[i].text;
    } else {
        answer = a.el.size() == b.el.size();
        if (answer) {
            counts ca = count_of(a);
            for (const auto& e : b.el) {
                auto it = ca.find(e.text);
                if (it == ca.end() || it->second == 0) {
                    answer = false;
                    break;
                }
                --it->second;
            }
        }
    }
    putres(buf, answer ? "1" : "0");
    return 0;
}

}  // namespace

int maclistfcn(char* buf)
{
    buf[0] = '\0';
    std::string fn = gettok(prsestd);
    if (fn == "uniq" || fn == "dups" || fn == "sort" || fn == "sizeof" || fn == "clean" || fn == "posof")
        return one_list(buf, fn);
    if (cmdcmp(fn.c_str(), "retokenize", 5)) return one_list(buf, "retokenize");
    ungettok();
    return two_lists(buf);
}
