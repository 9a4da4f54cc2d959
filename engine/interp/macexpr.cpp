// engine/interp/macexpr.cpp: evaluation of `=exp' for macros. The one place where macros
// evaluate an expression. Until the expression compiler is in the engine, a small evaluator
// stands in: numbers, string literals, + - * / ^, comparisons, & |, ! and parentheses.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

struct value {
    bool str = false;
    double num = 0;
    std::string s;
};

struct failure { int rc; };

constexpr double missing = 8.98846567431158e307;

struct evaluator {
    const char* p;

    void blanks() { while (*p == ' ') ++p; }
    bool eat(const char* op)
    {
        blanks();
        size_t n = std::strlen(op);
        if (std::strncmp(p, op, n) != 0) return false;
        // "=" alone is not "==", and "<" is not "<=".
        if (n == 1 && (op[0] == '<' || op[0] == '>' || op[0] == '=' || op[0] == '!') && p[1] == '=')
            return false;
        p += n;
        return true;
    }
    [[noreturn]] void syntax() { throw failure{198}; }
    [[noreturn]] void mismatch() { throw failure{109}; }

    value primary()
    {
        blanks();
        value v;
        if (*p == '(') {
            ++p;
            v = orexpr();
            if (!eat(")")) syntax();
            return v;
        }
        if (*p == '"') {
            const char* e = std::strchr(p + 1, '"');
            if (!e) syntax();
            v.str = true;
            v.s.assign(p + 1, e);
            if (v.s.size() > 244) v.s.resize(244);
            p = e + 1;
            return v;
        }
        if (p[0] == '`' && p[1] == '"') {
            const char* e = std::strstr(p + 2, "\"'");
            if (!e) syntax();
            v.str = true;
            v.s.assign(p + 2, e);
            p = e + 2;
            return v;
        }
        if (*p == '.' && !(p[1] >= '0' && p[1] <= '9')) {
            ++p;
            if (*p >= 'a' && *p <= 'z') ++p;
            v.num = missing;
            return v;
        }
        char* end;
        double d = std::strtod(p, &end);
        if (end == p) syntax();
        p = end;
        v.num = d;
        return v;
    }
    value unary()
    {
        if (eat("-")) {
            value v = power();
            if (v.str) mismatch();
            if (v.num < missing) v.num = -v.num;
            return v;
        }
        if (eat("!") || eat("~")) {
            value v = unary();
            if (v.str) mismatch();
            v.num = v.num == 0 ? 1 : 0;
            return v;
        }
        return power();
    }
    value power()
    {
        value a = primary();
        while (eat("^")) {
            value b = unary();
            if (a.str || b.str) mismatch();
            a.num = (a.num >= missing || b.num >= missing) ? missing : std::pow(a.num, b.num);
            if (!std::isfinite(a.num)) a.num = missing;
        }
        return a;
    }
    value term()
    {
        value a = unary();
        for (;;) {
            bool mul = eat("*");
            if (!mul && !eat("/")) return a;
            value b = unary();
            if (a.str || b.str) mismatch();
            if (a.num >= missing || b.num >= missing || (!mul && b.num == 0)) a.num = missing;
            else a.num = mul ? a.num * b.num : a.num / b.num;
        }
    }
    value sum()
    {
        value a = term();
        for (;;) {
            bool add = eat("+");
            if (!add && !eat("-")) return a;
            value b = term();
            if (a.str != b.str) mismatch();
            if (a.str) {
                if (!add) mismatch();
                a.s += b.s;
                if (a.s.size() > 244) a.s.resize(244);
            } else if (a.num >= missing || b.num >= missing) {
                a.num = missing;
            } else {
                a.num = add ? a.num + b.num : a.num - b.num;
            }
        }
    }
    value compare()
    {
        value a = sum();
        static const char* const ops[] = {"==", "!=", "~=", ">=", "<=", ">", "<"};
        for (;;) {
            int k = -1;
            for (int i = 0; i < 7 && k < 0; ++i)
                if (eat(ops[i])) k = i;
            if (k < 0) return a;
            value b = sum();
            if (a.str != b.str) mismatch();
            int c = a.str ? a.s.compare(b.s) : (a.num < b.num ? -1 : a.num > b.num ? 1 : 0);
            bool r = k == 0 ? c == 0 : k <= 2 ? c != 0 : k == 3 ? c >= 0 : k == 4 ? c <= 0
                   : k == 5 ? c > 0 : c < 0;
            a = value();
            a.num = r ? 1 : 0;
        }
    }
    value andexpr()
    {
        value a = compare();
        while (eat("&")) {
            value b = compare();
            if (a.str || b.str) mismatch();
            a.num = (a.num != 0 && b.num != 0) ? 1 : 0;
        }
        return a;
    }
    value orexpr()
    {
        value a = andexpr();
        while (eat("|")) {
            value b = andexpr();
            if (a.str || b.str) mismatch();
            a.num = (a.num != 0 || b.num != 0) ? 1 : 0;
        }
        return a;
    }
};

}  // namespace

int macro_evalexp(const char* text, char* out, size_t cap, int* isstring)
{
    out[0] = '\0';
    evaluator ev{text};
    value v;
    try {
        v = ev.orexpr();
        ev.blanks();
        if (*ev.p) throw failure{198};
    } catch (const failure& f) {
        return error(f.rc);
    }
    *isstring = v.str;
    if (v.str) nxccpy(out, v.s.c_str(), static_cast<int>(cap));
    else macnumtext(v.num, out, cap);
    return 0;
}
