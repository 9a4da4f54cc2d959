// dialogs/defaults.cpp: numeric and string defaults of controls: literal values, system values,
// stored results, global macros, characteristics and dialog objects.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/dlg_internal.h"
#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/parse/parse.h"

namespace {

void put(char* out, const std::string& text)
{
    std::snprintf(out, dlg_defaultlen, "%s", text.c_str());
}

std::string unquoted(std::string t)
{
    if (!t.empty() && t.front() == '"') t.erase(0, 1);
    if (!t.empty() && t.back() == '"') t.pop_back();
    return t;
}

// At the tokenizer: a letter, "(" and a name up to ")" (or the end). The name is returned and
// the tokenizer is left where it was unless advance is set.
bool letter_form(char* letter, std::string* name, bool advance)
{
    char* p = wheretok();
    while (*p == ' ') ++p;
    if (!p[0] || p[1] != '(') return false;
    *letter = p[0];
    const char* b = p + 2;
    const char* e = std::strchr(b, ')');
    *name = e ? std::string(b, e) : std::string(b);
    if (advance) {
        tok_position pos;
        stattok(&pos);
        pos.cur = e ? const_cast<char*>(e + 1) : const_cast<char*>(b + name->size());
        resettok(&pos);
    }
    return true;
}

// The text of a number as "%g", or "" for missing.
std::string num_text(double v)
{
    if (is_missing(v)) return "";
    char b[64];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// A numeric token: its number with the token in out, or missing with out empty.
double numeric_token(const char* t, char* out)
{
    double v;
    if (!*t || cnvstoz(t, &v, 1) != 0) {
        out[0] = '\0';
        return misval;
    }
    put(out, t);
    return v;
}

}  // namespace

double get_numfromclass(char letter, const char* name)
{
    switch (letter) {
    case 'c': {
        char* s = nullptr;
        double v = misval;
        return cfcn(name, &s, &v) == 1 ? v : misval;
    }
    case 'e': return estval_find(name) == rk_scalar ? retval_get_as_double() : misval;
    case 'r': return retval_find(name) == rk_scalar ? retval_get_as_double() : misval;
    case 's': return sretval_find(name) == rk_scalar ? retval_get_as_double() : misval;
    default: return misval;
    }
}

double process_num_default_realwrk(const char*, char* out)
{
    out[0] = '\0';
    char letter;
    std::string name;
    if (letter_form(&letter, &name, false)) {
        double v = get_numfromclass(letter, name.c_str());
        if (!name.empty()) put(out, name);
        return v;
    }
    std::string t = gettok(prsestd);
    if (t == "global") {
        std::string m = gettok(prsestd);
        char buf[dlg_defaultlen];
        macuseshort(m.c_str(), buf, sizeof buf);
        double v;
        if (buf[0] && cnvstoz(buf, &v, 1) == 0) {
            put(out, buf);
            return v;
        }
        out[0] = '\0';
        return misval;
    }
    if (t == "class") {
        std::string n = gettok(prseclsvar);
        cls_key k = dlg_searchDlgClsKey(n.c_str());
        if (cls_type(k) == cls_t_double) {
            double v = cls_get_num(k);
            put(out, num_text(v));
            return v;
        }
        if (cls_type(k) == cls_t_string) {
            const char* s = cls_get_str(k);
            put(out, s);
            double v;
            return cnvstoz(s, &v, 1) == 0 ? v : misval;
        }
        return misval;
    }
    if (t == "literal") return numeric_token(gettok(prsenum), out);
    ungettok();
    return numeric_token(gettok(prsenum), out);
}

double process_num_default_wrk(const char* text, char* out)
{
    tok_borrow borrowed;
    std::string copy = text ? text : "";
    settok(copy.data());
    return process_num_default_realwrk(copy.c_str(), out);
}

int process_str_default_wrk(char* out)
{
    out[0] = '\0';
    char letter;
    std::string name;
    if (letter_form(&letter, &name, false) && std::strchr("cers", letter)) {
        letter_form(&letter, &name, true);
        std::string text;
        if (letter == 'c') {
            char buf[dlg_defaultlen];
            cfcnstr(name.c_str(), buf, sizeof buf);
            text = buf;
        } else {
            int found = letter == 'e' ? estval_find(name.c_str())
                        : letter == 'r' ? retval_find(name.c_str())
                                        : sretval_find(name.c_str());
            char buf[dlg_defaultlen] = "";
            if (found != rk_none) retval_get_as_string(buf, sizeof buf);
            text = buf;
        }
        put(out, text);
        return 0;
    }
    std::string t = gettok(prsestd);
    if (t == "global") {
        std::string m = gettok(prsestd);
        macuseshort(m.c_str(), out, dlg_defaultlen);
        return 0;
    }
    if (t == "char") {
        char owner[33], cname[33];
        if (int rc = getcharspec(owner, cname, 0, 0)) return rc;
        charloadshort(owner, cname, out, dlg_defaultlen);
        return 0;
    }
    if (t == "class") {
        std::string n = gettok(prseclsvar);
        cls_key k = dlg_searchDlgClsKey(n.c_str());
        if (cls_type(k) == cls_t_double) put(out, num_text(cls_get_num(k)));
        else if (cls_type(k) == cls_t_string) put(out, cls_get_str(k));
        return 0;
    }
    if (t == "literal") t = gettok(prsestd);
    put(out, unquoted(t));
    return 0;
}
