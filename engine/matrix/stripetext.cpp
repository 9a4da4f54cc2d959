// engine/matrix/stripetext.cpp: the stripe text form eq:op.name, read (parse_mstripe) and
// written (string_from_mstripe), and the extended macro functions that return it.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_internal.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr size_t maxpart = 33;   // longest equation or simple name

// Makes the recipe routines silent for the duration of a silent parse.
struct silent_recipes {
    unsigned char saved;
    bool on;
    explicit silent_recipes(bool s) : saved(sysflag), on(s)
    {
        if (on) sysflag = 1;
    }
    ~silent_recipes()
    {
        if (on) sysflag = saved;
    }
};

int bad(int silent) { return silent ? 198 : error(198); }

// The pieces of one name once the quoting is taken off.
struct pieces {
    std::string eq, rest;
    bool haseq = false;       // a colon (or a quoted equation) gave the equation
    bool nameplain = false;   // forms 5 and 6: the name part may hold no blank or quote
};

// Takes the outer quoting off text; 0 or 198 (silent) after the message.
int unquote(const std::string& text, pieces& out, int silent)
{
    size_t n = text.size();
    if (n == 0) return bad(silent);
    bool compound = false;
    size_t p = 0;
    if (text[0] == '`') {
        if (n < 2 || text[1] != '"') return bad(silent);
        compound = true;
        p = 2;
    } else if (text[0] == '"') {
        p = 1;
    } else {
        // Forms 1 to 3: the text itself; the first colon gives the equation.
        size_t c = text.find(':');
        if (c == std::string::npos) {
            out.rest = text;
            return 0;
        }
        if (text.find(':', c + 1) != std::string::npos) return bad(silent);
        out.eq = text.substr(0, c);
        out.rest = text.substr(c + 1);
        out.haseq = true;
        return 0;
    }
    const std::string closer = compound ? "\"'" : "\"";
    auto ends_with_closer = [&](size_t at) { return text.compare(at, std::string::npos, closer) == 0; };

    if (p < n && text[p] == '"') {
        // Form 6: the equation in quotes inside the outer quotes.
        size_t q = text.find('"', p + 1);
        if (q == std::string::npos) return bad(silent);
        if (q + 1 >= n || text[q + 1] != ':') return bad(silent);
        out.eq = text.substr(p + 1, q - p - 1);
        out.haseq = true;
        size_t r = text.find('"', q + 2);
        if (r == std::string::npos || !ends_with_closer(r)) return bad(silent);
        out.rest = text.substr(q + 2, r - q - 2);
        out.nameplain = true;
        return 0;
    }
    size_t q = text.find('"', p);
    if (q == std::string::npos) return bad(silent);
    if (!compound && q + 1 < n && text[q + 1] == ':') {
        // Form 5: a quoted equation, then an unquoted name part.
        out.eq = text.substr(p, q - p);
        out.haseq = true;
        out.rest = text.substr(q + 2);
        out.nameplain = true;
        return 0;
    }
    // Form 4: the whole name in quotes; nothing may follow the closing quote.
    if (!ends_with_closer(q)) return bad(silent);
    std::string inner = text.substr(p, q - p);
    size_t c = inner.find(':');
    if (c == std::string::npos) {
        out.rest = inner;
        return 0;
    }
    if (inner.find(':', c + 1) != std::string::npos) return bad(silent);
    out.eq = inner.substr(0, c);
    out.rest = inner.substr(c + 1);
    out.haseq = true;
    return 0;
}

int toolong(const std::string& text, int silent) { return silent ? 198 : error2(1, text.c_str()); }

}  // namespace

int parse_mstripe(const char* text, mstripe_element* out, int silent, int eqonly)
{
    std::memset(out, 0, sizeof *out);
    std::string t = text ? text : "";
    pieces pc;
    if (int rc = unquote(t, pc, silent)) return rc;
    if (pc.nameplain && pc.rest.find_first_of(" \"") != std::string::npos) return bad(silent);

    std::string eq = pc.eq, op, name;
    if (!pc.rest.empty() && pc.rest[0] == '/') {
        // The constant of an equation; the equation may not be given twice.
        if (pc.haseq) return bad(silent);
        eq = pc.rest.substr(1);
        name = "_cons";
        if (eq.empty()) return bad(silent);
    } else {
        size_t dot = pc.rest.rfind('.');
        if (dot == std::string::npos) {
            name = pc.rest;
        } else {
            op = pc.rest.substr(0, dot);
            name = pc.rest.substr(dot + 1);
        }
        if (pc.haseq && eq.empty()) eq = "_";   // explicitly the default equation
    }
    if (eqonly && !pc.haseq && name != "_cons") {
        eq = name;
        name.clear();
        op.clear();
    }
    if (eq.size() > maxpart || name.size() > maxpart) return toolong(t, silent);

    if (!op.empty()) {
        silent_recipes guard(silent != 0);
        ts_recipe r;
        if (int rc = rcpnormalize(&r, op.c_str())) return rc;
        std::strcpy(out->opname, rcpstr(&r, 0));
    }
    std::strcpy(out->eqname, eq.c_str());
    std::strcpy(out->siname, name.c_str());
    out->type = 0;
    return 0;
}

size_t stripe_item_length(const char* text)
{
    const std::string t = text;
    const size_t n = t.size();
    auto to_blank = [&](size_t j) {
        size_t b = t.find(' ', std::min(j, n));
        return b == std::string::npos ? n : b;
    };
    const bool compound = t.compare(0, 2, "`\"") == 0;
    if (!compound && (n == 0 || t[0] != '"')) return to_blank(0);
    size_t p = compound ? 2 : 1;
    // The closing quote at q; anything glued after it stays in the item for the parser to refuse.
    auto closed_at = [&](size_t q) {
        if (q == std::string::npos) return n;
        ++q;
        if (compound && q < n && t[q] == '\'') ++q;
        return to_blank(q);
    };
    if (p < n && t[p] == '"') {
        // A quoted equation inside the outer quotes: blanks are allowed up to its closing quote.
        size_t q = t.find('"', p + 1);
        if (q == std::string::npos) return n;
        return closed_at(t.find('"', q + 1));
    }
    size_t q = t.find('"', p);
    if (q == std::string::npos) return n;
    if (!compound && q + 1 < n && t[q + 1] == ':') return to_blank(q + 2);   // "eq":name
    return closed_at(q);
}

int string_from_mstripe(const mstripe_element* s, int count, int form, int bracketed, int quoted,
                        size_t capacity, char* out)
{
    std::string t;
    if (s) {
        for (int i = 0; i < count; ++i) {
            const mstripe_element& e = s[i];
            if (form != 0 && e.type != 0) return 198;
            if (!t.empty() && t.back() != ' ') t += ' ';
            bool q2 = form == 2 && quoted && !bracketed;
            if (q2) t += "`\"";
            if (form == 0 || form == 2) {
                std::string eq = std::strcmp(e.eqname, "_") == 0 ? "" : e.eqname;
                if (bracketed) {
                    if (!eq.empty()) t += "[" + eq + "]";
                    else if (form == 0) t += "[_]";
                } else if (!eq.empty() || form == 0) {
                    if (eq.empty()) eq = "_";
                    if (quoted) t += "\"" + eq + "\"";
                    else t += eq;
                    if (form == 2) t += ':';
                }
            }
            if (form == 1 || form == 2) {
                if (e.opname[0]) {
                    t += e.opname;
                    t += '.';
                }
                t += e.siname;
            }
            if (q2) t += "\"'";
            if (t.size() >= capacity) return 1000;
        }
    }
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.size() >= capacity) return 1000;
    std::memcpy(out, t.c_str(), t.size() + 1);
    return 0;
}

// ---- extended macro functions ---------------------------------------------------------------------

int matrownames(char* dest, int columns, int form)
{
    dest[0] = '\0';
    const char* t = gettok(prsestd);
    std::string word = t;
    std::string shown;   // the name as messages show it
    int family = 'm';
    if (word == "(") {
        word = gettok(prsestd);
        if (std::strcmp(gettok(prsestd), ")") != 0) return error(198);
        shown = word;
    } else if ((word == "r" || word == "e") && std::strcmp(gettok(prsestd), "(") == 0) {
        family = word[0];
        word = gettok(prsestd);
        if (std::strcmp(gettok(prsestd), ")") != 0) return badexp("')'", 0);
        shown = std::string(1, static_cast<char>(family)) + "(" + word + ")";
    } else {
        if (word == "r" || word == "e") ungettok();   // a user matrix named r or e
        shown = word;
    }
    if (word.empty()) return error(198);

    int quoted = 0;
    if (const char* c = gettok(prsestd); *c) {
        if (std::strcmp(c, ",") != 0) return error(198);
        const char* opt = gettok(prsestd);
        if (!cmdcmp(opt, "quoted", 1)) return error(198);
        if (*gettok(prsestd)) return error(198);
        quoted = 1;
    }

    const char* name = word.c_str();
    int mclass = family == 'r' ? mt_r : family == 'e' ? mt_e : mt_user;
    mstripe_element* s = nullptr;
    int count = 0;
    if (family == 'e' && (word == "b" || word == "V")) {
        // e(b) and e(V) are the saved results "_b" and "VCE", named by "colnames".
        dynmattype = mt_saved;
        matrix_handle h;
        matset(word == "b" ? "_b" : "VCE", &h);
        if (!h.block) return matnotfound(shown.c_str());
        // e(b) with one row per equation is read as one row of them all, as a copy shows it.
        const bool onerow = word == "b" && matrix_est_class() == 4 && vernum >= 600;
        const int rows = onerow ? 1 : h.rows, cols = onerow ? h.rows * h.cols : h.cols;
        if (word == "b" && !columns) {
            std::string t2;
            for (int i = 0; i < rows; ++i) {
                if (!t2.empty()) t2 += ' ';
                t2 += form == 0 ? "_" : "y" + std::to_string(i + 1);
            }
            if (t2.size() >= static_cast<size_t>(macrolen)) return 1000;
            std::strcpy(dest, t2.c_str());
            return 0;
        }
        int len = 0;
        s = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &len));
        count = s ? std::min(len, columns ? cols : rows) : 0;
    } else {
        if (chkname(name, 0) != 0) return family == 'm' ? error(198) : matnotfound(shown.c_str());
        dynmattype = mclass;
        matrix_handle h;
        matset(name, &h);
        if (!h.block) return matnotfound(shown.c_str());
        s = find_mstripe(name, mclass, columns, &count);
    }
    if (!s) return 0;
    return string_from_mstripe(s, count, form, 0, quoted, static_cast<size_t>(macrolen), dest);
}
