// engine/parse/varlist.cpp: varlists of existing and new variables, with abbreviations,
// wildcards, ranges, groups and time-series operators.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr const char* esamplename = "(e)";

// Where parsed elements go: the global parsed varlist, or an option's array.
struct sink {
    int32_t* arr = nullptr;   // null: the parsed varlist
    int* count = nullptr;
    int cap = 0;

    int add(int v)
    {
        if (!arr) {
            varlist_vr[lnvar] = v;
            varlist_rcp[lnvar] = varlist_recipe{nullptr, 0};
            if (++lnvar >= maxvrl) return error(103);
            return 0;
        }
        if (*count >= cap) return error(103);
        arr[(*count)++] = v;
        return 0;
    }
};

bool endsvarlist(const char* t) { return iskey(t) || t[0] == '['; }

int msg(const char* a, const char* b, const char* c, int rc)
{
    c_outlev = 3;
    spout21(a);
    if (b) spout21(b);
    if (c) spout21(c);
    newline();
    return rc;
}

int tsnotallowed() { return msg("time-series operators not allowed", nullptr, nullptr, 101); }

int addall(sink& s)
{
    for (int v = 1; v <= nvar; ++v)
        if (std::strcmp(varlist[v - 1], esamplename) != 0)
            if (int rc = s.add(v)) return rc;
    return 0;
}

// A name with * ? or ~ (already cut to 32 characters).
int addpattern(const char* tok, sink& s)
{
    bool tilde = std::strchr(tok, '~') != nullptr;
    if (tilde && (std::strchr(tok, '*') || std::strchr(tok, '?')))
        return msg(tok, ":  may not combine ~ and *-or-? notation", nullptr, 198);
    std::string pat(tok);
    for (char& c : pat)
        if (c == '~') c = '*';
    int found = 0;
    for (int v = 1; v <= nvar; ++v) {
        if (poll_break()) return 1;
        const char* nm = varlist[v - 1];
        if (!wildmatch(pat.c_str(), static_cast<int>(pat.size()), nm, static_cast<int>(std::strlen(nm))))
            continue;
        if (tilde && found) return ambiguous(tok);
        ++found;
        if (int rc = s.add(v)) return rc;
    }
    if (!found) return msg("variable ", tok, " not found", 111);
    return 0;
}

// Steps shared by varlists and option varlists: _all, patterns, names and ranges.
int existing_element(const char* token0, sink& s)
{
    if (std::strcmp(token0, "_all") == 0) return addall(s);
    char tok[33];
    std::snprintf(tok, sizeof tok, "%s", token0);
    if (std::strpbrk(tok, "*?~")) return addpattern(tok, s);
    int v = nexum_findvar(tok, 1, !nexum_varabbrev);
    if (v < 0) return -v;
    if (int rc = s.add(v)) return rc;
    char* t = gettok(prsestd2);
    if (std::strcmp(t, "-") != 0) {
        ungettok();
        return 0;
    }
    t = gettok(prsestd2);
    char second[33];
    std::snprintf(second, sizeof second, "%s", t);
    int v2 = nexum_findvar(second, 1, !nexum_varabbrev);
    if (v2 < 0) return -v2;
    if (v2 < v) return msg("Variables out of order", nullptr, nullptr, 111);
    for (int k = v + 1; k <= v2; ++k)
        if (std::strcmp(varlist[k - 1], esamplename) != 0)
            if (int rc = s.add(k)) return rc;
    return 0;
}

// Integers of a numlist inside an operator, as in L(1/3) or L(1 4): numbers, a/b ranges and
// a(d)b steps. False when malformed.
bool opnumlist(const std::string& text, std::vector<long long>& out)
{
    const char* p = text.c_str();
    auto num = [&](long long* v) -> bool {
        while (*p == ' ') ++p;
        const char* q = p;
        if (*p == '-' || *p == '+') ++p;
        if (*p < '0' || *p > '9') return false;
        while (*p >= '0' && *p <= '9') ++p;
        double d;
        std::string s(q, static_cast<size_t>(p - q));
        if (cnvstoz(s.c_str(), &d, 0)) return false;
        if (d < -2147483000.0 || d > 2147483000.0) return false;
        *v = static_cast<long long>(d);
        return true;
    };
    for (;;) {
        while (*p == ' ' || *p == ',') ++p;
        if (!*p) break;
        long long a, b, step = 1;
        if (!num(&a)) return false;
        while (*p == ' ') ++p;
        if (*p == '/') {
            ++p;
            if (!num(&b)) return false;
            step = a <= b ? 1 : -1;
        } else if (*p == '(') {
            ++p;
            if (!num(&step) || step == 0) return false;
            while (*p == ' ') ++p;
            if (*p++ != ')') return false;
            if (!num(&b)) return false;
        } else {
            b = a;
        }
        for (long long k = a; step > 0 ? k <= b : k >= b; k += step) {
            out.push_back(k);
            if (out.size() > 100) return false;
        }
    }
    return !out.empty();
}

}  // namespace

int vlistinvalid() { return msg("invalid varlist", nullptr, nullptr, 198); }

int ambiguous(const char* name) { return msg(name, " ambiguous abbreviation", nullptr, 111); }

char* subback(char* text)
{
    for (char* p = text; *p; ++p)
        if (*p == '*') *p = '~';
    return text;
}

void stealvarlist()
{
    lnvar = 0;
    recipeheap_next = 0;
}

// Greedy, going back only to the last * seen: a later * can take any text an earlier one would
// have been made to take, so the time is at most the product of the lengths, whatever the
// number of stars.
bool wildmatch(const char* pat, int plen, const char* name, int nlen)
{
    if (std::strcmp(name, esamplename) == 0) return false;
    int i = 0, j = 0, star = -1, resume = 0;
    while (i < nlen) {
        if (j < plen && pat[j] == '*') {
            star = ++j;
            resume = i;
        } else if (j < plen && (pat[j] == '?' || pat[j] == name[i])) {
            ++i;
            ++j;
        } else if (star >= 0) {
            j = star;
            i = ++resume;
        } else {
            return false;
        }
    }
    while (j < plen && pat[j] == '*') ++j;
    return j == plen;
}

int genfindvar(const char* name)
{
    if (!std::strchr(name, '~')) return nexum_findvar(name, 1, !nexum_varabbrev);
    if (std::strlen(name) > 32) return -varnotfound(name);
    std::string pat(name);
    for (char& c : pat)
        if (c == '~') c = '*';
    int found = 0;
    for (int v = 1; v <= nvar; ++v) {
        if (poll_break()) return -1;
        const char* nm = varlist[v - 1];
        if (!wildmatch(pat.c_str(), static_cast<int>(pat.size()), nm, static_cast<int>(std::strlen(nm))))
            continue;
        if (found) return -ambiguous(name);
        found = v;
    }
    return found ? found : -varnotfound(name);
}

int opervlist()
{
    if (parinfo.tsok == 3) return tsnotallowed();
    char* start = lwheretok();
    if (!start) return vlistinvalid();
    // The element runs to a blank, comma or [ outside parentheses, or to a ) closing nothing.
    char* p = start;
    int depth = 0;
    for (; *p; ++p) {
        if (*p == '(') ++depth;
        else if (*p == ')') {
            if (depth == 0) break;
            --depth;
        } else if (depth == 0 && (*p == ' ' || *p == ',' || *p == '[')) break;
    }
    if (depth) return vlistinvalid();
    std::string elem(start, static_cast<size_t>(p - start));
    char* after = p;

    std::string optext, varpart;
    if (!elem.empty() && elem.back() == ')' && elem.find('(') != std::string::npos) {
        int d = 0;
        size_t open = std::string::npos;
        for (size_t k = elem.size(); k-- > 0;) {
            if (elem[k] == ')') ++d;
            else if (elem[k] == '(' && --d == 0) {
                open = k;
                break;
            }
        }
        if (open == std::string::npos) return vlistinvalid();
        optext = elem.substr(0, open);
        varpart = elem.substr(open + 1, elem.size() - open - 2);
    } else {
        size_t dot = elem.rfind('.');
        if (dot == std::string::npos) return vlistinvalid();
        optext = elem.substr(0, dot);
        varpart = elem.substr(dot + 1);
    }

    if (optext.size() >= 240) return rcptoolong(optext.c_str());
    std::vector<std::string> ops;
    size_t lp = optext.find('(');
    if (lp != std::string::npos) {
        size_t rp = optext.find(')', lp);
        if (rp == std::string::npos) return vlistinvalid();
        std::vector<long long> nums;
        if (!opnumlist(optext.substr(lp + 1, rp - lp - 1), nums)) {
            msg(optext.c_str(), nullptr, nullptr, 0);
            return msg("numlist in operator invalid", nullptr, nullptr, 198);
        }
        for (long long n : nums) ops.push_back(optext.substr(0, lp) + std::to_string(n) + optext.substr(rp + 1));
    } else {
        ops.push_back(optext);
    }

    // The variables, each possibly with operators of its own (L.(x D.y)).
    struct opvar { int v; std::string op; };
    std::vector<opvar> vars;
    int rc = 0;
    {
        tok_borrow borrowed;
        std::vector<char> text(varpart.begin(), varpart.end());
        text.push_back('\0');
        settok(text.data());
        for (;;) {
            char* t = gettok(prsevar);
            if (!t[0]) break;
            std::string tk(t), own, name = tk;
            size_t dot = tk.find('.');
            if (dot != std::string::npos) {
                own = tk.substr(0, dot);
                name = tk.substr(dot + 1);
                if (own.size() >= 240) {
                    rc = rcptoolong(own.c_str());
                    break;
                }
            }
            int v = genfindvar(name.c_str());
            if (v < 0) {
                rc = -v;
                break;
            }
            if (isstrtype(typlist[v - 1])) {
                // i., c., o. and b<n>. are factor-variable operators, L, F, D and S time-series
                // ones: the message names the kind written
                const std::string& o = own.empty() ? optext : own;
                const char c0 = o.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(o[0])));
                const bool factor = c0 == 'i' || c0 == 'c' || c0 == 'o' || c0 == 'b';
                rc = msg(varlist[v - 1],
                         factor ? ":  may not use factor-variable operators on string variables"
                                : ":  may not use time-series operators on string variables",
                         nullptr, 109);
                break;
            }
            vars.push_back(opvar{v, own});
        }
    }
    if (rc) return rc;
    if (vars.empty()) return vlistinvalid();

    sink s;
    for (auto& ov : vars) {
        for (auto& op : ops) {
            ts_recipe r;
            std::string full = op + "." + ov.op;
            if (int rc = rcpnormalize(&r, full.c_str())) return rc;
            if (int rc = s.add(ov.v)) return rc;
            if (int rc = rcpattach(&r, lnvar - 1)) return rc;
        }
    }
    settok(after);
    return 0;
}

int ssvlist1()
{
    const char* t = token;
    if (gettok_next_char() == '(' || (t[0] && std::strchr(t + 1, '.'))) return opervlist();
    sink s;
    std::string tok(t);
    return existing_element(tok.c_str(), s);
}

int ssvlist0(int type)
{
    std::string name(token);
    sink s;
    if (name == "_skip") {
        if (!allowskip) return notalow(name.c_str());
        int n = 1;
        char* t = gettok(prsestd);
        if (std::strcmp(t, "(") == 0) {
            t = gettok(prsestd);
            if (cnvstoi(t, &n) != 0 || n < 1) return error(198);
            if (std::strcmp(gettok(prsestd), ")") != 0) return error(198);
        } else {
            ungettok();
        }
        for (int k = 0; k < n; ++k)
            if (int rc = s.add(-1)) return rc;
        return 0;
    }
    if (name[0] == '-') return error(198);
    if (int rc = addvar(name.c_str(), type)) return rc;
    int first = nvar;
    if (int rc = s.add(nvar)) return rc;
    char* t = gettok(prsestd);
    if (std::strcmp(t, ":") == 0) {
        if (isstrtype(type)) return error(181);
        t = gettok(prsestd);
        std::snprintf(lbllist[nvar - 1], 33, "%s", t);
        return 0;
    }
    if (std::strcmp(t, "-") != 0) {
        ungettok();
        return 0;
    }
    // A numbered range of new variables: x1-x5.
    size_t k = name.size();
    while (k > 0 && name[k - 1] >= '0' && name[k - 1] <= '9') --k;
    if (k == name.size()) return error(198);
    std::string stub = name.substr(0, k);
    std::string second(gettok(prsestd));
    if (second.compare(0, stub.size(), stub) != 0) return error(198);
    int lo, hi;
    if (cnvstoi(name.c_str() + k, &lo) != 0 || cnvstoi(second.c_str() + stub.size(), &hi) != 0) return error(198);
    if (second.size() == stub.size() || hi <= lo) return error(198);
    for (int n = lo + 1; n <= hi; ++n) {
        std::string nm = stub + std::to_string(n);
        if (int rc = addvar(nm.c_str(), type)) return rc;
        if (int rc = s.add(nvar)) return rc;
    }
    t = gettok(prsestd);
    if (std::strcmp(t, ":") == 0) {
        t = gettok(prsestd);
        for (int v = first; v <= nvar; ++v) std::snprintf(lbllist[v - 1], 33, "%s", t);
    } else {
        ungettok();
    }
    return 0;
}

int ssvlist()
{
    parinfo.fvtoc = nullptr;
    blist_closed = 0;
    if (parinfo.fvok == 1) return fvlist();
    recipeheap_next = 0;
    nblist = 0;
    for (int k = 0; k < 5; ++k) blist[k] = 0;
    const char* set = vexists == 1 ? prsestd2 : prsestd;
    char* t = gettok(set);
    if (endsvarlist(t)) {
        lnvar = 0;
        if (vexists == 1 && vable != 3) {
            sink s;
            if (int rc = addall(s)) return rc;
        }
        if (vable == 1) return required("varlist");
        ungettok();
        return 0;
    }
    if (vable == 3) {
        lnvar = 0;
        return notalow("varlist");
    }
    vrange = 1;
    lnvar = 0;
    bool open = false;
    if (vexists == 1) {
        for (; !endsvarlist(t); t = gettok(prsestd2)) {
            if (cvtype(t) || std::strcmp(t, "_skip") == 0) return notalow(t);
            if (std::strcmp(t, "(") == 0) {
                if (open) return notalow(t);
                if (blist[nblist] == 0) blist[nblist] = lnvar;
                open = true;
            } else if (std::strcmp(t, ")") == 0) {
                if (!open) return notalow(t);
                if (nblist >= 5) return error(198);
                blist[++nblist] = lnvar;
                blist_closed = lnvar;
                open = false;
            } else if (int rc = ssvlist1()) {
                return rc;
            }
        }
    } else {
        int type = deftype;
        for (; !endsvarlist(t); t = gettok(prsestd)) {
            if (std::strcmp(t, "_all") == 0) return notalow(t);
            if (int ct = cvtype(t)) {
                if (open) return notalow(t);
                type = ct;
                t = gettok(prsestd);
                if (std::strcmp(t, "(") == 0) {
                    open = true;
                    continue;
                }
                if (endsvarlist(t)) return error(198);
            }
            if (std::strcmp(t, ")") == 0) {
                if (!open) return notalow(t);
                open = false;
                type = deftype;
                continue;
            }
            if (std::strcmp(t, "(") == 0) return error(198);
            if (int rc = ssvlist0(type)) return rc;
            if (!open) type = deftype;
        }
    }
    if (open) return error(198);
    blist[nblist] = lnvar;
    ungettok();
    if (recipeheap_next) return rcpxeqinit();
    return 0;
}

int varlistoption(int32_t* arr, int* count, int cap, char endch)
{
    sink s;
    s.arr = arr;
    s.count = count;
    s.cap = cap;
    *count = 0;
    for (;;) {
        char* t = gettok(prsestd2);
        if (!t[0]) return 0;
        if (t[0] == endch) {
            ungettok();
            return 0;
        }
        if (iskey(t) || t[0] == '[') return msg(t, " is invalid variable name", nullptr, 198);
        if (cvtype(t) || std::strcmp(t, "_skip") == 0) return notalow(t);
        if (std::strchr(t + 1, '.')) return tsnotallowed();
        std::string tok(t);
        if (int rc = existing_element(tok.c_str(), s)) return rc;
    }
}
