// engine/parse/syntax_spec.cpp: the language in which a program declares the syntax it accepts.
// syntax compiles a declaration into declaration words in seven locals (varlist, in, if, exp,
// weight, using, options) and the process-wide anything record; getmac and prseop read such
// words back into element and option records, for syntax and for the older parse command alike.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/progargs.h"

namespace {

// Thrown inside the compiler for any fault of the declaration; caught at its entry.
struct spec_fault {};

[[noreturn]] void fault() { throw spec_fault{}; }

std::string tok(const char* set = prsestd) { return gettok(set); }

void expect(const char* what)
{
    if (tok() != what) fault();
}

int read_int()
{
    int n;
    if (cnvstoi(gettok(prsenum), &n) != 0) fault();
    return n;
}

double read_number()
{
    double z;
    if (cnvstoz(gettok(prsenum), &z, 0) != 0) fault();
    return z;
}

// "=#" after a min or max word.
int eq_int()
{
    expect("=");
    return read_int();
}

int varkind(const std::string& w)
{
    if (w == "varlist") return 1;
    if (w == "varname") return 2;
    if (w == "newvarlist") return 3;
    if (w == "newvarname") return 4;
    return 0;
}

int anykind(const std::string& w)
{
    if (w == "anything") return 1;
    if (w == "name") return 2;
    if (w == "namelist") return 3;
    return 0;
}

void varlist_modifiers(std::string& text)
{
    for (;;) {
        std::string u = tok();
        if (u == ")") return;
        if (cmdcmp(u.c_str(), "default", 3)) {
            expect("=");
            std::string v = tok();
            if (v == "none" || v == "empty") text += " none";
            else if (v != "all") fault();
        } else if (u == "min" || u == "max") {
            text += " " + u + "(" + std::to_string(eq_int()) + ")";
        } else if (cmdcmp(u.c_str(), "numeric", 3) || cmdcmp(u.c_str(), "string", 3) ||
                   cmdcmp(u.c_str(), "generate", 3) || u == "ts") {
            text += " " + u;
        } else {
            fault();
        }
    }
}

void anything_modifiers(int kind)
{
    anything_record& a = syntax_anything;
    for (;;) {
        std::string u = tok();
        if (u == ")") break;
        if (u == "id") {
            expect("=");
            std::string v = tok();
            if (!v.empty() && v[0] == '"') v.erase(0, 1);
            if (v.size() > 32) fault();
            std::snprintf(a.label, sizeof a.label, "%s", v.c_str());
        } else if (u == "name") {
            expect("=");
            std::string v = tok();
            if (v.empty() || chklmname(nullptr, v.c_str())) fault();
            std::snprintf(a.macname, sizeof a.macname, "%s", v.c_str());
        } else if (kind == 1 && u == "equalok") {
            a.equalok = 1;
        } else if (kind == 1 && u == "everything") {
            a.everything = 1;
        } else if (kind == 3 && (u == "min" || u == "max")) {
            int n = eq_int();
            if (n < 1 || n > maxmaxvar) fault();
            (u == "min" ? a.min : a.max) = n;
        } else if (kind != 1 && u == "local") {
            a.local = 1;
        } else {
            fault();
        }
    }
    if (a.max < a.min) fault();
}

// The options part, read as raw text: brackets mark optional items and do not nest.
std::string options_part(bool open)
{
    std::string out;
    char* p = c_ptr;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        if (*p == '[') {
            if (open) fault();
            open = true;
            ++p;
            continue;
        }
        if (*p == ']') {
            if (!open) fault();
            open = false;
            ++p;
            continue;
        }
        char* s = p;
        while (*p && *p != ' ' && *p != '(' && *p != '[' && *p != ']') ++p;
        std::string item(s, p);
        if (item.empty()) fault();
        if (*p == '(') {
            char* close = std::strchr(p, ')');
            if (!close) fault();
            item += open ? "(" : "(+";
            item.append(p + 1, close + 1);
            p = close + 1;
        } else if (!open && item != "*") {
            item += "+";
        }
        out += item + " ";
    }
    if (open) fault();
    if (out.size() > 5400) fault();
    settok(p);
    return out;
}

enum { e_varlist, e_in, e_if, e_exp, e_weight, e_using, e_options, n_elements };
const char* const element_name[n_elements] = {"varlist", "in", "if", "exp", "weight", "using", "options"};

void compile_spec(std::string* el, bool* have)
{
    // 1. an optional leading varlist or anything element
    tok_position start;
    stattok(&start);
    std::string w = tok();
    bool br = w == "[";
    if (br) w = tok();
    if (int vk = varkind(w)) {
        static const char* const kinds[] = {"", " ex", " ex max(1)", " new", " new max(1)"};
        el[e_varlist] = std::string(br ? "opt" : "required") + kinds[vk];
        have[e_varlist] = true;
        if (*c_ptr == '(') {
            tok();
            varlist_modifiers(el[e_varlist]);
        }
        if (br) expect("]");
    } else if (int ak = anykind(w)) {
        anything_record& a = syntax_anything;
        a.mode = ak == 1 ? 1 : 2;
        a.required = br ? 0 : 1;
        if (ak == 2) a.max = 1;
        std::snprintf(a.label, sizeof a.label, "%s", ak == 1 ? "something" : ak == 2 ? "name" : "namelist");
        std::snprintf(a.macname, sizeof a.macname, "%s", ak == 1 ? "anything" : "namelist");
        if (*c_ptr == '(') {
            tok();
            anything_modifiers(ak);
        }
        if (br) expect("]");
    } else {
        resettok(&start);
    }

    // 2. the clauses, each at most once, then the options
    for (;;) {
        std::string t = tok();
        if (t.empty()) break;
        if (t == ",") {
            el[e_options] = options_part(false);
            have[e_options] = true;
            break;
        }
        br = t == "[";
        if (br) {
            t = tok();
            if (t == ",") {
                el[e_options] = options_part(true);
                have[e_options] = true;
                break;
            }
        }
        int k = t == "if" ? e_if : t == "in" ? e_in : t == "using" ? e_using : -1;
        if (k >= 0) {
            if (have[k]) fault();
            have[k] = true;
            el[k] = br ? "opt" : "required";
            if (*pa_skipblanks(c_ptr) == '/') {
                tok();
                el[k] += " noprefix";
            }
        } else if (t == "=") {
            if (have[e_exp]) fault();
            have[e_exp] = true;
            el[e_exp] = br ? "opt" : "required";
            std::string u = tok();
            if (u == "/") {
                el[e_exp] += " noprefix";
                u = tok();
            }
            if (u != "exp") fault();
        } else if (br && (cmdcmp(t.c_str(), "aweight", 2) || cmdcmp(t.c_str(), "fweight", 2) ||
                          cmdcmp(t.c_str(), "pweight", 2) || cmdcmp(t.c_str(), "iweight", 2))) {
            if (have[e_weight] || have[e_exp]) fault();
            have[e_weight] = true;
            unsigned seen = 0;
            for (;; t = tok()) {
                if (t == "]") break;
                if (t == "/") {
                    el[e_weight] += " noprefix";
                    expect("]");
                    break;
                }
                static const char* const words[] = {"aweight", "fweight", "pweight", "iweight"};
                int i = 0;
                while (i < 4 && !cmdcmp(t.c_str(), words[i], 2)) ++i;
                if (i == 4 || (seen & (1u << i))) fault();
                seen |= 1u << i;
                el[e_weight] += std::string(" ") + words[i][0] + "w";
            }
            continue;   // the bracket is closed
        } else {
            fault();
        }
        if (br) expect("]");
    }
}

// The capital-letter rule: leading underscores count; a run of capitals after them is lowered
// and counted; without one the whole name must be typed. 0 for an empty name.
unsigned setlen(char* name)
{
    size_t n = std::strlen(name);
    if (n == 0) return 0;
    size_t i = 0;
    while (name[i] == '_') ++i;
    if (name[i] >= 'A' && name[i] <= 'Z') {
        while (name[i] >= 'A' && name[i] <= 'Z') {
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
            ++i;
        }
        return static_cast<unsigned>(i);
    }
    return static_cast<unsigned>(n);
}

void set_name(syntax_option& r, const std::string& w)
{
    std::string name = w;
    if (vernum < 600) {
        if (name.size() > 10) name.resize(10);
    } else if (name.size() > 32) {
        fault();
    }
    std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
    r.minabbrev = setlen(r.name);
    if (r.minabbrev == 0) fault();
}

void numlist_modifiers(syntax_option& r)
{
    r.value = 1;
    r.maxcount = 1600;
    for (;;) {
        std::string u = tok();
        if (u == ")") break;
        if (cmdcmp(u.c_str(), "ascending", 3)) r.flags |= 1;
        else if (cmdcmp(u.c_str(), "descending", 4)) r.flags |= 2;
        else if (cmdcmp(u.c_str(), "integer", 3)) r.flags |= 512;
        else if (cmdcmp(u.c_str(), "missingokay", 4)) r.flags |= 64;
        else if (u == "sort") r.flags |= 32;
        else if (u == "min") {
            int n = eq_int();
            if (n < 0 || n > r.maxcount) fault();
            r.value = n;
        } else if (u == "max") {
            int n = eq_int();
            if (n < r.value || n > 1600) fault();
            r.maxcount = n;
        } else if (u == ">") { r.low = read_number(); r.flags |= 128; }
        else if (u == ">=") { r.low = read_number(); r.flags |= 8; }
        else if (u == "<") { r.high = read_number(); r.flags |= 256; }
        else if (u == "<=") { r.high = read_number(); r.flags |= 16; }
        else fault();
    }
    if ((r.flags & 3) == 3) fault();
}

void list_modifiers(syntax_option& r, bool names)
{
    r.value = 1;
    for (;;) {
        std::string u = tok();
        if (u == ")") break;
        if (u == "min") {
            int n = eq_int();
            if (n < 1 || n > r.maxcount) fault();
            r.value = n;
        } else if (u == "max") {
            int n = eq_int();
            if (n < r.value || n > maxmaxvar) fault();
            r.maxcount = n;
        } else if (!names && cmdcmp(u.c_str(), "numeric", 3)) r.flags = 1;
        else if (!names && cmdcmp(u.c_str(), "string", 3)) r.flags = 2;
        else if (!names && u == "ts") r.modifier = 1;
        else if (names && u == "local") r.flags = 1;
        else fault();
    }
}

void argument_spec(syntax_option& r)
{
    std::string u = tok();
    if (u == "+") {
        r.required = 1;
        u = tok();
    }
    const char* k = u.c_str();
    if (cmdcmp(k, "string", 3)) {
        r.kind = 2;
        u = tok();
        if (u == "asis") r.modifier = 1;
        else ungettok();
        expect(")");
    } else if (cmdcmp(k, "real", 3) || cmdcmp(k, "integer", 3)) {
        bool real = k[0] == 'r';
        r.kind = real ? 4 : 3;
        if (r.required) {
            if (real) r.low = misval;
            else r.value = -2147483647;
        } else {
            std::string n = tok(prsenum);
            if (n == ")") fault();
            if (real) {
                if (cnvstoz(n.c_str(), &r.low, 0) != 0) fault();
            } else if (cnvstoi(n.c_str(), &r.value) != 0) {
                fault();
            }
        }
        expect(")");
    } else if (u == "cilevel") {
        r.kind = 10;
        expect(")");
    } else if (cmdcmp(k, "numlist", 7)) {
        r.kind = 6;
        numlist_modifiers(r);
    } else if (cmdcmp(k, "varlist", 7) || cmdcmp(k, "varname", 7)) {
        r.kind = 7;
        r.maxcount = u == "varname" ? 1 : maxmaxvar;
        list_modifiers(r, false);
    } else if (cmdcmp(k, "passthru", 4)) {
        r.kind = 8;
        expect(")");
    } else if (cmdcmp(k, "namelist", 8) || cmdcmp(k, "name", 4)) {
        r.kind = 9;
        r.maxcount = u == "name" ? 1 : maxmaxvar;
        list_modifiers(r, true);
    } else {
        fault();
    }
}

void read_options(option_table& tab)
{
    for (;;) {
        std::string t = tok();
        if (t.empty()) return;
        if (tab.n >= maxoptn) fault();
        syntax_option& r = tab.rec[tab.n];
        r = syntax_option{};
        r.low = r.high = misval;
        r.kind = 1;
        if (t == "*") {
            r.kind = 5;
            ++tab.n;
            continue;
        }
        bool no = t.compare(0, 2, "no") == 0;
        if (no) {
            set_name(r, t.substr(2));
            r.value = 1;
        } else {
            set_name(r, t);
        }
        std::string u = tok();
        if (u == "+") {
            r.required = 1;
        } else if (u == "(") {
            if (no) {
                // With an argument, "no" belongs to the name.
                set_name(r, t);
                r.value = 0;
            }
            argument_spec(r);
        } else {
            ungettok();
        }
        ++tab.n;
    }
}

// Runs f on a copy of text with the tokenizer borrowed; a fault becomes 197.
template <class F>
int on_text(const std::string& text, F f)
{
    tok_borrow borrowed;
    std::string copy = text;
    settok(copy.data());
    try {
        f();
    } catch (const spec_fault&) {
        return 197;
    }
    return 0;
}

}  // namespace

void reset_anything()
{
    anything_record& a = syntax_anything;
    a.min = 1;
    a.max = maxmaxvar;
    a.mode = 0;
    a.required = 1;
    a.equalok = a.everything = a.local = 0;
    std::snprintf(a.label, sizeof a.label, "something");
    std::snprintf(a.macname, sizeof a.macname, "anything");
}

int parsesyntax()
{
    reset_anything();
    std::string el[n_elements];
    bool have[n_elements] = {};
    try {
        compile_spec(el, have);
    } catch (const spec_fault&) {
        return error(197);
    }
    for (int k = 0; k < n_elements; ++k)
        if (el[k].size() > (k == e_options ? 5400u : 79u)) return error(197);
    for (int k = 0; k < n_elements; ++k) {
        // An element not declared is not allowed: its local is left undefined.
        if (!have[k] || el[k].empty()) {
            if (have[k] && k == e_options) continue;
            macset(element_name[k], "");
            continue;
        }
        if (int rc = macset(element_name[k], el[k].c_str())) return rc;
    }
    if (!have[e_options]) macset("options", "");
    return poll_break() ? 1 : 0;
}

int getmac(const char* name, syntax_element* rec)
{
    *rec = syntax_element{};
    rec->max = maxmaxvar;
    rec->existing = 1;
    rec->prefix = 1;
    rec->generate = issyntaxcmd ? 0 : 1;
    const char* v = pa_local(name);
    if (!v) {
        rec->state = 3;
        return 0;
    }
    std::string text(v);
    if (text.size() > 5400) text.resize(5400);
    macset(name, "");
    return on_text(text, [&] {
        for (std::string w = tok(); !w.empty(); w = tok()) {
            const char* t = w.c_str();
            if (cmdcmp(t, "required", 3)) rec->state = 1;
            else if (cmdcmp(t, "optional", 3)) rec->state = 0;
            else if (w == "new") rec->existing = 0;
            else if (cmdcmp(t, "existing", 2)) rec->existing = 1;
            else if (w == "ts") rec->ts = 1;
            else if (cmdcmp(t, "generate", 3)) rec->generate = 1;
            else if (w == "min" || w == "max") {
                expect("(");
                int n = read_int();
                expect(")");
                (w == "min" ? rec->min : rec->max) = n;
            } else if (cmdcmp(t, "noprefix", 3)) rec->prefix = 0;
            else if (cmdcmp(t, "prefix", 1)) rec->prefix = 1;
            else if (cmdcmp(t, "none", 4)) rec->none = 1;
            else if (cmdcmp(t, "numeric", 3)) rec->type = 1;
            else if (cmdcmp(t, "string", 3)) rec->type = 2;
            else {
                static const char* const words[] = {"aweight", "fweight", "pweight", "iweight"};
                static const unsigned char bits[] = {1, 2, 4, 8};
                int i = 0;
                while (i < 4 && !cmdcmp(t, words[i], 2)) ++i;
                if (i == 4) fault();
                if (!rec->wgtdefault) rec->wgtdefault = bits[i];
                rec->wgtallowed |= bits[i];
            }
        }
        if (rec->max < rec->min) fault();
    });
}

int prseop(option_table* tab)
{
    tab->n = 0;
    const char* v = pa_local("options");
    if (!v) return 0;
    std::string text(v);
    macset("options", "");
    return on_text(text, [&] { read_options(*tab); });
}
