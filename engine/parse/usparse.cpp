// engine/parse/usparse.cpp: the _parse command, for programs whose command lines are compound:
// several sub-commands, each in parentheses or separated by ||, with their own options and
// global if, in, weight and options. expand splits such a line into numbered locals,
// canonicalize puts them back together, and the other subcommands rewrite option lists.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/progargs.h"
#include "engine/output/output_state.h"

namespace {

using std::string;
constexpr size_t npos = string::npos;

string trim(const string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Appends an option to a text, after a blank unless the text is empty or ends in one.
void append_opt(string& s, const string& opt)
{
    if (!s.empty() && s.back() != ' ') s += ' ';
    s += opt;
}

// Skips the group (quoted string, compound-quoted string, parentheses or brackets) at s[i]:
// 1 with *j after it, 0 when s[i] starts no group, 198 after its message when it does not close.
int procspecial(const string& s, size_t i, size_t* j)
{
    char c = s[i];
    if (c == '"') {
        size_t e = s.find('"', i + 1);
        if (e == npos) return errline(198, "quotes unbalanced");
        *j = e + 1;
        return 1;
    }
    if (c == '`' && i + 1 < s.size() && s[i + 1] == '"') {
        int depth = 0;
        for (size_t k = i; k < s.size(); ++k) {
            if (s[k] == '`' && k + 1 < s.size() && s[k + 1] == '"') {
                ++depth;
                ++k;
            } else if (s[k] == '"' && k + 1 < s.size() && s[k + 1] == '\'') {
                ++k;
                if (--depth == 0) {
                    *j = k + 1;
                    return 1;
                }
            }
        }
        return errline(198, "quotes unbalanced");
    }
    if (c == '(' || c == '[') {
        int depth = 0;
        for (size_t k = i; k < s.size(); ++k) {
            char d = s[k];
            if (d == '(' || d == '[') {
                ++depth;
            } else if (d == ')' || d == ']') {
                if (--depth == 0) {
                    *j = k + 1;
                    return 1;
                }
            } else if (d == '"' || (d == '`' && k + 1 < s.size() && s[k + 1] == '"')) {
                size_t e;
                int rc = procspecial(s, k, &e);
                if (rc != 1) return rc;
                k = e - 1;
            }
        }
        return errline(198, string(c == '(' ? "parentheses" : "brackets") + " do not balance");
    }
    return 0;
}

// The first comma outside groups, or npos; 198 when a group does not close.
int findstartops(const string& s, size_t* at)
{
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ',') {
            *at = i;
            return 0;
        }
        size_t j;
        int rc = procspecial(s, i, &j);
        if (rc == 198) return rc;
        i = rc ? j : i + 1;
    }
    *at = npos;
    return 0;
}

// One option of an options text: its word and, when a group follows directly, the group.
struct opt_span {
    size_t start, nameend, open, end;   // open: npos without an argument
    string word;
};

// The next option at or after i; false at the end of the text. rc gets 198 on bad groups.
bool next_option(const string& s, size_t i, opt_span* o, int* rc)
{
    *rc = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) return false;
    o->start = i;
    size_t j;
    int r = procspecial(s, i, &j);
    if (r == 198) {
        *rc = 198;
        return false;
    }
    if (r == 1 && s[i] != '(') {
        // a quoted string standing alone
        o->nameend = o->end = j;
        o->open = npos;
        o->word = s.substr(i, j - i);
        return true;
    }
    while (i < s.size() && s[i] != ' ' && s[i] != '(' && s[i] != '"' && !(s[i] == '`' && i + 1 < s.size() && s[i + 1] == '"'))
        ++i;
    o->nameend = i;
    o->word = s.substr(o->start, i - o->start);
    o->open = npos;
    o->end = i;
    if (i < s.size() && s[i] == '(') {
        r = procspecial(s, i, &j);
        if (r == 198) {
            *rc = 198;
            return false;
        }
        o->open = i;
        o->end = j;
    } else if (o->word.empty()) {
        o->end = i + 1;
    }
    return true;
}

// The option (with argument) after from whose word abbreviates name to at least minlen.
bool findoparg(const string& s, size_t from, const string& name, int minlen, opt_span* o, int* rc)
{
    size_t i = from;
    while (next_option(s, i, o, rc)) {
        if (o->open != npos && cmdcmp(o->word.c_str(), name.c_str(), minlen)) return true;
        i = o->end;
    }
    return false;
}

void removeoption(string& s, size_t start, size_t end)
{
    size_t k = end;
    while (k < s.size() && s[k] == ' ') ++k;
    if (k >= s.size()) {
        s.erase(start);
        return;
    }
    string rest = s.substr(k);
    s.erase(start);
    if (start > 0 && s[start - 1] != ' ') s += ' ';
    s += rest;
}

string argof(const string& s, const opt_span& o) { return s.substr(o.open + 1, o.end - o.open - 2); }

// Option name by the capital-letter rule; with dropno a leading "no" is dropped. 197 on faults.
int procopname(string name, bool dropno, string* out, int* minlen)
{
    if (name.size() > 32) return 197;
    if (dropno && name.compare(0, 2, "no") == 0) {
        name.erase(0, 2);
        if (name.empty()) return 197;
    }
    size_t caps = 0;
    bool anycap = false;
    for (char c : name) anycap |= c >= 'A' && c <= 'Z';
    if (anycap) {
        if (!(name[0] >= 'A' && name[0] <= 'Z')) return 197;
        while (caps < name.size() && name[caps] >= 'A' && name[caps] <= 'Z') ++caps;
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    *minlen = static_cast<int>((caps == 0 || caps == name.size()) ? name.size() : caps);
    *out = name;
    return 0;
}

// ---- reading the _parse line -------------------------------------------------------------------

int read_lname(string* name, size_t maxlen = 31)
{
    string t = gettok(prsestd);
    char key[40];
    if (int rc = chklmname(key, t.c_str())) return rc;
    if (t.size() > maxlen) return error(197);
    *name = t;
    return 0;
}

int read_colon()
{
    return std::strcmp(gettok(prsestd), ":") == 0 ? 0 : error(197);
}

// The options after the names: the standard parser with only options allowed.
int read_options(bool allowed)
{
    const char* t = gettok(prsestd);
    if (!t[0]) {
        noptn = 0;
        return 0;
    }
    if (t[0] != ',' || !allowed) return error(197);
    ungettok();
    return parse_optsonly();
}

string local_text(const string& name)
{
    const char* v = pa_local(name.c_str());
    return v ? v : "";
}

bool local_defined(const string& name) { return pa_local(name.c_str()) != nullptr; }

// ---- expand -------------------------------------------------------------------------------------

struct common_opt {
    string name;
    int minlen;
    bool noarg;
};

int common_table(const string& text, std::vector<common_opt>& tab)
{
    for (size_t i = 0; i < text.size();) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        size_t s = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '(') ++i;
        string w = text.substr(s, i - s);
        bool arg = i < text.size() && text[i] == '(';
        if (arg) {
            size_t j;
            if (procspecial(text, i, &j) != 1) return 197;
            i = j;
        }
        if (tab.size() >= 200) return error(134);
        common_opt c;
        if (int rc = procopname(w, !arg, &c.name, &c.minlen)) return error(rc);
        c.noarg = !arg;
        tab.push_back(c);
    }
    return 0;
}

bool is_common(const std::vector<common_opt>& tab, const opt_span& o)
{
    for (const common_opt& c : tab) {
        if (c.noarg != (o.open == npos)) continue;
        if (cmdcmp(o.word.c_str(), c.name.c_str(), c.minlen)) return true;
        if (c.noarg && cmdcmp(o.word.c_str(), ("no" + c.name).c_str(), c.minlen + 2)) return true;
    }
    return false;
}

struct expander {
    const std::vector<common_opt>& common;
    bool gweight;
    string gopts, gif, gin, gwt;
    std::vector<string> pieces;

    // Splits one piece into its command and options; common options go to the global ones.
    int piece(const string& p)
    {
        string cmd, opts;
        size_t comma;
        if (int rc = findstartops(p, &comma)) return rc;
        if (comma == npos) {
            cmd = p;
        } else {
            cmd = p.substr(0, comma) + " ";
            string o = p.substr(comma + 1);
            for (size_t i = 0;;) {
                opt_span s;
                int rc;
                if (!next_option(o, i, &s, &rc)) {
                    if (rc) return rc;
                    break;
                }
                string text = o.substr(s.start, s.end - s.start);
                i = s.end;
                if (text == ",") {
                    cmd += ",";
                    continue;
                }
                if (is_common(common, s)) gopts += " " + text;
                else opts += " " + text;
            }
        }
        cmd = trim(cmd);
        opts = trim(opts);
        if (cmd.empty() && opts.empty()) return 0;
        pieces.push_back(opts.empty() ? cmd : cmd.empty() ? ", " + opts : cmd + ", " + opts);
        return 0;
    }

    static bool word_at(const string& s, size_t i, const char* w)
    {
        size_t n = std::strlen(w);
        if (s.compare(i, n, w) != 0) return false;
        if (i > 0 && s[i - 1] != ' ' && s[i - 1] != ')' && s[i - 1] != ']') return false;
        return i + n >= s.size() || s[i + n] == ' ' || s[i + n] == '(';
    }

    static bool weight_at(const string& s, size_t i)
    {
        if (s[i] != '[') return false;
        ++i;
        while (i < s.size() && s[i] == ' ') ++i;
        size_t b = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '=' && s[i] != ']') ++i;
        string w = s.substr(b, i - b);
        if (i < s.size() && s[i] != ' ' && s[i] != '=') return false;
        const char* t = w.c_str();
        return cmdcmp(t, "aweight", 2) || cmdcmp(t, "fweight", 2) || cmdcmp(t, "iweight", 2) ||
               cmdcmp(t, "pweight", 2) || cmdcmp(t, "cellsize", 4) || cmdcmp(t, "frequency", 4);
    }

    int global_options(const string& s, size_t& i)
    {
        for (;;) {
            while (i < s.size() && s[i] == ' ') ++i;
            if (i >= s.size() || s.compare(i, 2, "||") == 0) return 0;
            if (s[i] == ',') return error(198);
            opt_span o;
            int rc;
            if (!next_option(s, i, &o, &rc)) return rc;
            gopts += " " + s.substr(o.start, o.end - o.start);
            i = o.end;
        }
    }

    int global_ifin(const string& s, size_t& i)
    {
        for (;;) {
            bool isif = s[i] == 'i' && s[i + 1] == 'f';
            i += 2;
            size_t b = i;
            while (i < s.size()) {
                if (s[i] == ',' || s.compare(i, 2, "||") == 0 || weight_at(s, i) || word_at(s, i, "if") ||
                    word_at(s, i, "in"))
                    break;
                size_t j;
                int rc = procspecial(s, i, &j);
                if (rc == 198) return rc;
                i = rc ? j : i + 1;
            }
            string e = trim(s.substr(b, i - b));
            if (e.empty()) return error(198);
            string& dest = isif ? gif : gin;
            if (!dest.empty())
                return errline(198, isif ? "multiple global if's not allowed" : "multiple global in's not allowed");
            dest = (isif ? "if " : "in ") + e;
            if (i < s.size() && s[i] == ',') {
                ++i;
                return global_options(s, i);
            }
            if (i < s.size() && (word_at(s, i, "if") || word_at(s, i, "in"))) continue;
            return 0;
        }
    }

    int global_weight(const string& s, size_t& i)
    {
        size_t j;
        int rc = procspecial(s, i, &j);
        if (rc != 1) return rc ? rc : error(198);
        string w = trim(s.substr(i, j - i));
        i = j;
        if (trim(w.substr(1, w.size() - 2)).empty()) return error(198);
        if (!gwt.empty()) return errline(198, "multiple global weights's not allowed");
        gwt = w;
        while (i < s.size() && s[i] == ' ') ++i;
        if (i < s.size() && s[i] == ',') {
            ++i;
            return global_options(s, i);
        }
        return 0;
    }

    int run(const string& s)
    {
        size_t i = 0;
        for (;;) {
            while (i < s.size() && (s[i] == ' ' || s.compare(i, 2, "||") == 0)) i += s[i] == ' ' ? 1 : 2;
            if (i >= s.size()) return 0;
            int rc;
            if (s[i] == '(') {
                size_t j;
                if ((rc = procspecial(s, i, &j)) != 1) return rc;
                if ((rc = piece(s.substr(i + 1, j - i - 2))) != 0) return rc;
                i = j;
            } else if (s[i] == ',') {
                ++i;
                if ((rc = global_options(s, i)) != 0) return rc;
            } else if (word_at(s, i, "if") || word_at(s, i, "in")) {
                if ((rc = global_ifin(s, i)) != 0) return rc;
            } else if (s[i] == '[' && gweight) {
                if ((rc = global_weight(s, i)) != 0) return rc;
            } else {
                size_t b = i;
                while (i < s.size() && s.compare(i, 2, "||") != 0) {
                    size_t j;
                    rc = procspecial(s, i, &j);
                    if (rc == 198) return rc;
                    i = rc ? j : i + 1;
                }
                if ((rc = piece(s.substr(b, i - b))) != 0) return rc;
            }
        }
    }
};

int usp_expand()
{
    string lstub, gstub, lmac;
    if (int rc = read_lname(&lstub, 28)) return rc;
    if (int rc = read_lname(&gstub, 28)) return rc;
    if (int rc = read_colon()) return rc;
    if (int rc = read_lname(&lmac)) return rc;
    if (int rc = read_options(true)) return rc;
    char* buf = allocmacro();
    if (!buf) return 9710;
    findargasis("common", 3, buf, 2048);
    string commontext = buf;
    freechar(buf);
    int gweight = findopt("gweight", 2, 0);
    if (int rc = chkopt()) return rc;
    std::vector<common_opt> common;
    if (int rc = common_table(commontext, common)) return rc;

    auto drop_globals = [&] {
        for (const char* sfx : {"_op", "_if", "_in"}) macset((gstub + sfx).c_str(), "");
        if (gweight) macset((gstub + "_wt").c_str(), "");
    };
    string src = local_text(lmac);
    if (trim(src).empty()) {
        drop_globals();
        return macset((lstub + "_n").c_str(), "0");
    }
    expander x{common, gweight != 0, "", "", "", "", {}};
    int rc = x.run(src);
    drop_globals();
    if (rc) {
        macset((lstub + "_n").c_str(), "");
        return rc;
    }
    string gopts = trim(x.gopts);
    if (!gopts.empty() && (rc = macset((gstub + "_op").c_str(), gopts.c_str()))) return rc;
    if (!x.gif.empty() && (rc = macset((gstub + "_if").c_str(), x.gif.c_str()))) return rc;
    if (!x.gin.empty() && (rc = macset((gstub + "_in").c_str(), x.gin.c_str()))) return rc;
    if (!x.gwt.empty() && (rc = macset((gstub + "_wt").c_str(), x.gwt.c_str()))) return rc;
    for (size_t k = 0; k < x.pieces.size(); ++k)
        if ((rc = macset((lstub + "_" + std::to_string(k + 1)).c_str(), x.pieces[k].c_str()))) return rc;
    return macset((lstub + "_n").c_str(), std::to_string(x.pieces.size()).c_str());
}

int usp_canon()
{
    string res, lstub, gstub;
    if (int rc = read_lname(&res)) return rc;
    if (int rc = read_colon()) return rc;
    if (int rc = read_lname(&lstub, 28)) return rc;
    if (int rc = read_lname(&gstub, 28)) return rc;
    if (int rc = read_options(true)) return rc;
    int drop = findopt("drop", 4, 0);
    int gweight = findopt("gweight", 2, 0);
    if (int rc = chkopt()) return rc;
    string nname = lstub + "_n";
    if (!local_defined(nname)) return errline(111, "local macro " + nname + " not found");
    int n;
    if (cnvstoi(local_text(nname).c_str(), &n) != 0) return error(197);
    if (n < 0) n = 0;
    string op = gstub + "_op", ifn = gstub + "_if", inn = gstub + "_in", wt = gstub + "_wt";
    bool globals = local_defined(op) || local_defined(ifn) || local_defined(inn) || (gweight && local_defined(wt));
    string out;
    if (n <= 1 && !globals) {
        out = trim(local_text(lstub + "_1"));
    } else {
        for (int k = 1; k <= n; ++k) {
            string p = trim(local_text(lstub + "_" + std::to_string(k)));
            if (p.empty()) continue;
            if (!out.empty()) out += ' ';
            out += "(" + p + ")";
        }
        std::vector<string> parts = {ifn, inn};
        if (gweight) parts.push_back(wt);
        for (const string& g : parts) {
            string t = trim(local_text(g));
            if (t.empty()) continue;
            if (!out.empty()) out += ' ';
            out += t;
        }
        string o = local_text(op);
        if (!o.empty()) out += ", " + o;
    }
    if (out.size() >= static_cast<size_t>(macrolen)) return errline(198, "command too long");
    if (int rc = macset(res.c_str(), out.c_str())) return rc;
    if (drop) {
        for (const string& g : {op, ifn, inn, nname}) macset(g.c_str(), "");
        for (int k = 1; k <= n; ++k) macset((lstub + "_" + std::to_string(k)).c_str(), "");
    }
    return 0;
}

// ---- comma and the option-rewriting subcommands ---------------------------------------------------

int usp_comma()
{
    string lhs, rhs, lmac;
    if (int rc = read_lname(&lhs)) return rc;
    if (int rc = read_lname(&rhs)) return rc;
    if (int rc = read_colon()) return rc;
    if (int rc = read_lname(&lmac)) return rc;
    if (int rc = read_options(false)) return rc;
    macset(lhs.c_str(), "");
    macset(rhs.c_str(), "");
    string s = local_text(lmac);
    if (trim(s).empty()) return 0;
    // findcomma: outside double-quoted strings and brackets; an unbalanced group keeps it all.
    size_t at = npos;
    int depth = 0;
    bool inq = false, broken = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') inq = !inq;
        if (inq) continue;
        if (c == '(' || c == '[') ++depth;
        else if (c == ')' || c == ']') {
            if (--depth < 0) broken = true;
        } else if (c == ',' && depth == 0 && at == npos) {
            at = i;
        }
    }
    if (inq || depth != 0 || broken) at = npos;
    if (int rc = macset(lhs.c_str(), trim(s.substr(0, at == npos ? s.size() : at)).c_str())) return rc;
    if (at != npos) return macset(rhs.c_str(), trim(s.substr(at)).c_str());
    return 0;
}

// Reads "lmac : lmac2" and the options; result and source names out.
int two_names(string* res, string* src, bool optionsallowed)
{
    if (int rc = read_lname(res)) return rc;
    if (int rc = read_colon()) return rc;
    if (int rc = read_lname(src)) return rc;
    return read_options(optionsallowed);
}

// Collects all occurrences of an option with argument in text from position from, removing them.
string collect(string& s, size_t from, const string& name, int minlen, bool rightmost, int* rc)
{
    string joined;
    opt_span o;
    while (findoparg(s, from, name, minlen, &o, rc)) {
        string a = trim(argof(s, o));
        if (!a.empty()) {
            if (rightmost) joined = a;
            else {
                if (!joined.empty()) joined += ' ';
                joined += a;
            }
        }
        removeoption(s, o.start, o.end);
    }
    return joined;
}

int finish(const string& res, const string& text, int rc)
{
    if (rc) {
        macset(res.c_str(), "");
        return rc;
    }
    return macset(res.c_str(), text.c_str());
}

int usp_combine()
{
    string res, src;
    if (int rc = two_names(&res, &src, false)) return rc;
    string s = local_text(src);
    if (trim(s).empty()) return macset(res.c_str(), "");
    size_t comma;
    if (int rc = findstartops(s, &comma)) return finish(res, s, rc);
    if (comma == npos) return finish(res, s, 0);
    for (int k = 1; k <= 20; ++k) {
        string name = "p" + std::to_string(k);
        int rc = 0;
        string j = collect(s, comma + 1, name, static_cast<int>(name.size()), false, &rc);
        if (rc) return finish(res, s, rc);
        // exact names only: p1 must not also take p10
        if (!j.empty()) append_opt(s, name + "(" + j + ")");
    }
    return finish(res, s, 0);
}

int usp_combop()
{
    string res, src;
    if (int rc = two_names(&res, &src, true)) return rc;
    char buf[40];
    findargn("option", 2, buf, 33, 1);
    string optname = buf;
    int opsin = findopt("opsin", 3, 0);
    int rightmost = findopt("rightmost", 1, 0);
    if (int rc = chkopt()) return rc;
    if (optname.empty()) return error(197);
    string name;
    int minlen;
    if (int rc = procopname(optname, false, &name, &minlen)) return error(rc);
    string s = local_text(src);
    if (trim(s).empty()) return macset(res.c_str(), "");
    size_t from = 0;
    if (!opsin) {
        size_t comma;
        if (int rc = findstartops(s, &comma)) return finish(res, s, rc);
        if (comma == npos) return finish(res, s, 0);
        from = comma + 1;
    }
    int rc = 0;
    string j = collect(s, from, name, minlen, rightmost != 0, &rc);
    if (rc) return finish(res, s, rc);
    if (!j.empty()) append_opt(s, name + "(" + j + ")");
    return finish(res, s, 0);
}

string apply_template(const string& tmpl, const string& v)
{
    size_t x1 = tmpl.find('X');
    size_t x2 = tmpl.find('X', x1 + 1);
    if (x2 == npos) return tmpl.substr(0, x1) + v + tmpl.substr(x1 + 1);
    return tmpl.substr(0, x1) + v + tmpl.substr(x1 + 1, x2 - x1 - 1) + v + tmpl.substr(x2 + 1);
}

// Splits a list at blanks, quoted strings kept whole.
std::vector<string> split_values(const string& s, int* rc)
{
    std::vector<string> out;
    *rc = 0;
    for (size_t i = 0; i < s.size();) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        size_t b = i;
        while (i < s.size() && s[i] != ' ') {
            size_t j;
            int r = (s[i] == '"' || (s[i] == '`' && i + 1 < s.size() && s[i + 1] == '"')) ? procspecial(s, i, &j) : 0;
            if (r == 198) {
                *rc = 198;
                return out;
            }
            i = r ? j : i + 1;
        }
        out.push_back(s.substr(b, i - b));
    }
    return out;
}

bool is_quoted(const string& v) { return !v.empty() && (v[0] == '"' || (v[0] == '`' && v.size() > 1 && v[1] == '"')); }

string unquote(const string& v)
{
    if (v[0] == '"') return v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
    return v.substr(2, v.size() >= 4 ? v.size() - 4 : 0);
}

string compound(const string& v) { return "`\"" + unquote(v) + "\"'"; }

// A paragraph of markup at the error level.
int errparagraph(const string& text, int rc)
{
    outlev_guard lev(3);
    spoutvml(text.c_str());
    return rc;
}

int invalid_paragraph(const string& name, const string& arg)
{
    return errparagraph("{p 0 4}\n" + name + "(" + arg + "):\ninvalid syntax\n{p_end}\n", 198);
}

int usp_factor()
{
    string res, src;
    if (int rc = two_names(&res, &src, true)) return rc;
    char buf[260];
    findargn("option", 2, buf, 33, 1);
    string optname = buf;
    findargasis("to", 2, buf, 246);
    string tmpl = lastio ? string(buf) : "X";
    int rmquotes = findopt("rmquotes", 3, 0);
    int n = findopta("n", 1, 20);
    if (int rc = chkopt()) return rc;
    if (optname.empty() || tmpl.find('X') == npos) return error(197);
    string name;
    int minlen;
    if (int rc = procopname(optname, false, &name, &minlen)) return error(rc);
    string s = local_text(src);
    if (trim(s).empty()) return macset(res.c_str(), "");
    size_t comma;
    if (int rc = findstartops(s, &comma)) return finish(res, s, rc);
    if (comma == npos || trim(s.substr(comma + 1)).empty()) return finish(res, s, 0);
    size_t from = comma + 1;

    // Position-numbered options already present: the named option inside them is rewritten.
    for (size_t i = from;;) {
        opt_span o;
        int rc;
        if (!next_option(s, i, &o, &rc)) {
            if (rc) return finish(res, s, rc);
            break;
        }
        i = o.end;
        if (o.open == npos || o.word.size() < 2 || o.word[0] != 'p' || chkifint(o.word.c_str() + 1) != 0) continue;
        int k = std::atoi(o.word.c_str() + 1);
        if (k > n) {
            errparagraph("{p 0 4}\n" + s.substr(o.start, o.end - o.start) + ":\ntoo many arguments\n{p_end}\n", 103);
            return finish(res, s, 103);
        }
        string arg = argof(s, o);
        opt_span in;
        for (size_t p = 0; findoparg(arg, p, name, minlen, &in, &rc);) {
            string rep = apply_template(tmpl, argof(arg, in));
            arg.replace(in.start, in.end - in.start, rep);
            p = in.start + rep.size();
        }
        if (rc) return finish(res, s, rc);
        string rebuilt = o.word + "(" + arg + ")";
        s.replace(o.start, o.end - o.start, rebuilt);
        i = o.start + rebuilt.size();
    }

    opt_span o;
    int rc = 0;
    if (!findoparg(s, from, name, minlen, &o, &rc)) return finish(res, s, rc);
    string arg = argof(s, o);
    removeoption(s, o.start, o.end);
    std::vector<string> vals = split_values(arg, &rc);
    if (rc) return finish(res, s, rc);
    // A value ending in dots splits into the value and the dots.
    std::vector<string> items;
    for (const string& v : vals) {
        size_t d = v.size();
        while (d > 0 && v[d - 1] == '.') --d;
        size_t dots = v.size() - d;
        if (d > 0 && !is_quoted(v) && (dots == 2 || dots == 3)) {
            items.push_back(v.substr(0, d));
            items.push_back(v.substr(d));
        } else {
            items.push_back(v);
        }
    }
    string prev;
    bool haveprev = false;
    for (size_t i = 0; i < items.size(); ++i) {
        int k = static_cast<int>(i) + 1;
        const string& v = items[i];
        if (v == ".") {
            haveprev = false;
            continue;
        }
        if (v == ".." || v == "...") {
            if (i + 1 != items.size()) {
                invalid_paragraph(name, arg);
                return finish(res, s, 198);
            }
            if (haveprev) append_opt(s, "pstar(" + std::to_string(k) + " " + apply_template(tmpl, prev) + ")");
            break;
        }
        string val;
        if (v == "=") {
            if (!haveprev) continue;
            val = prev;
        } else {
            val = is_quoted(v) ? (rmquotes ? unquote(v) : compound(v)) : v;
        }
        prev = val;
        haveprev = true;
        append_opt(s, "p" + std::to_string(k) + "(" + apply_template(tmpl, val) + ")");
    }
    return finish(res, s, 0);
}

int usp_factordot()
{
    string res, src;
    if (int rc = two_names(&res, &src, true)) return rc;
    int n = findopta("n", 1, 1);
    if (int rc = chkopt()) return rc;
    string s = local_text(src);
    if (trim(s).empty()) return macset(res.c_str(), "");
    size_t comma;
    if (int rc = findstartops(s, &comma)) return finish(res, s, rc);
    if (comma == npos) return finish(res, s, 0);
    std::vector<string> add;
    opt_span o;
    int rc = 0;
    while (findoparg(s, comma + 1, "pstar", 5, &o, &rc)) {
        if (o.word != "pstar") break;
        string arg = trim(argof(s, o));
        removeoption(s, o.start, o.end);
        if (arg.empty()) continue;
        size_t sp = arg.find(' ');
        string first = arg.substr(0, sp);
        int k;
        if (cnvstoi(first.c_str(), &k) != 0) return finish(res, s, error(198));
        string rest = sp == npos ? "" : trim(arg.substr(sp));
        for (int i = k; i <= n; ++i) add.push_back("p" + std::to_string(i) + "(" + rest + ")");
    }
    if (rc) return finish(res, s, rc);
    for (const string& a : add) append_opt(s, a);
    return finish(res, trim(s), 0);
}

int usp_exparg()
{
    string res, src;
    if (int rc = two_names(&res, &src, true)) return rc;
    char buf[40];
    findargn("option", 2, buf, 33, 1);
    string optname = buf;
    int n = findopta("n", 1, 21);
    if (int rc = chkopt()) return rc;
    if (optname.empty()) return error(197);
    if (n < 1 || n > 20) return errline(198, "n must be between 1 and 20");
    string s = local_text(src);
    if (trim(s).empty()) return macset(res.c_str(), "");
    int rc;
    std::vector<string> vals = split_values(s, &rc);
    if (rc) return rc;
    std::vector<string> out;
    string prev = ".";
    for (size_t i = 0; i < vals.size(); ++i) {
        const string& v = vals[i];
        if (v == ".." || v == "...") {
            if (i + 1 != vals.size()) return invalid_paragraph(optname, s);
            while (static_cast<int>(out.size()) < n) out.push_back(prev);
            break;
        }
        string val = v == "=" ? prev : is_quoted(v) ? compound(v) : v;
        out.push_back(val);
        prev = val;
    }
    string text;
    for (const string& v : out) {
        if (!text.empty()) text += ' ';
        text += v;
    }
    return macset(res.c_str(), text.c_str());
}

}  // namespace

int usparsecmd()
{
    string w = gettok(prsestd);
    if (w == "expand") return usp_expand();
    if (cmdcmp(w.c_str(), "canonicalize", 5)) return usp_canon();
    if (w == "comma") return usp_comma();
    if (w == "combine") return usp_combine();
    if (w == "combop") return usp_combop();
    if (w == "factor") return usp_factor();
    if (w == "factordot") return usp_factordot();
    if (w == "expandarg") return usp_exparg();
    return error(197);
}
