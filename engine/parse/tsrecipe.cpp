// engine/parse/tsrecipe.cpp: time-series operators (L, F, D, S) compiled into recipes, their
// normal form, and the recipe heap behind the parsed varlist.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

static int rcperr(int (*msg)(const char*), const char* text, int rc)
{
    if (sysflag) return 1;
    msg(text);
    return rc;
}

int rcpnormalize(ts_recipe* r, const char* text)
{
    std::memset(r, 0, sizeof *r);
    std::string t;
    for (const char* p = text; *p; ++p)
        if (*p != ' ' && *p != '.') t += *p;
    const char* p = t.c_str();
    while (*p) {
        char op = *p++;
        if (op >= 'a' && op <= 'z') op = static_cast<char>(op - 'a' + 'A');
        long long count = 1;
        bool neg = false;
        if (*p == '-') neg = true, ++p;
        if (*p >= '0' && *p <= '9') {
            double v = 0;
            for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');
            if (neg) v = -v;
            if (!(v > -2147483648.0 && v < 2147483647.0)) return rcperr(rcpinvalid, t.c_str(), 198);
            count = static_cast<long long>(v);
        } else if (neg) {
            return rcperr(rcpinvalid, t.c_str(), 198);
        }
        switch (op) {
        case 'L':
        case 'F': {
            long long lag = r->lag + (op == 'L' ? count : -count);
            if (lag <= -2147483648LL || lag >= 2147483647LL) return rcperr(rcpinvalid, t.c_str(), 198);
            r->lag = static_cast<int32_t>(lag);
            break;
        }
        case 'D':
            if (count < 0) return rcperr(rcpinvalid, t.c_str(), 198);
            if (count > 20) return rcperr(rcpdtoobig, t.c_str(), 198);
            r->diff = static_cast<int32_t>(r->diff + count);
            break;
        case 'S': {
            if (count < 0) return rcperr(rcpinvalid, t.c_str(), 198);
            if (r->nseas == 8) return rcperr(rcptoolong, t.c_str(), 1000);
            int k = r->nseas++;
            while (k > 0 && r->seas[k - 1] > count) {
                r->seas[k] = r->seas[k - 1];
                --k;
            }
            r->seas[k] = static_cast<int32_t>(count);
            break;
        }
        default:
            return rcperr(rcpinvalid, t.c_str(), 198);
        }
    }
    const char* nf = rcpstr(r, 0);
    if (std::strlen(nf) >= 20) {
        std::string copy(nf);
        return rcperr(rcptoolong, copy.c_str(), 1000);
    }
    return 0;
}

static bool rcpempty(const ts_recipe* r) { return !r || (r->lag == 0 && r->diff == 0 && r->nseas == 0); }

static void appendop(std::string& s, char op, long long n)
{
    s += op;
    if (n >= 2) s += std::to_string(n);
}

const char* rcpstr(const ts_recipe* r, int period)
{
    static std::string buf;
    buf.clear();
    if (rcpempty(r)) return buf.c_str();
    if (r->lag > 0) appendop(buf, 'L', r->lag);
    else if (r->lag < 0) appendop(buf, 'F', -static_cast<long long>(r->lag));
    if (r->diff) appendop(buf, 'D', r->diff);
    for (int k = 0; k < r->nseas; ++k) appendop(buf, 'S', r->seas[k]);
    if (period) buf += '.';
    return buf.c_str();
}

int rcpinsert(varlist_recipe* entry, const ts_recipe* r)
{
    for (int i = 0; i < recipeheap_next; ++i)
        if (std::memcmp(&recipeheap[i], r, sizeof *r) == 0) {
            entry->rcp = &recipeheap[i];
            return 0;
        }
    if (recipeheap_next == maxrecipes) {
        c_outlev = 3;
        spout21("too many time-series operators");
        newline();
        return 1000;
    }
    recipeheap[recipeheap_next] = *r;
    entry->rcp = &recipeheap[recipeheap_next++];
    return 0;
}

int rcpattach(const ts_recipe* r, int pos)
{
    if (rcpempty(r)) {
        varlist_rcp[pos].rcp = nullptr;
        return 0;
    }
    varlist_rcp[pos].var = varlist_vr[pos];
    return rcpinsert(&varlist_rcp[pos], r);
}

ts_recipe* realrcp(int pos) { return recipeheap_next ? varlist_rcp[pos].rcp : nullptr; }

int realvarlist(int pos)
{
    return realrcp(pos) ? varlist_rcp[pos].var : varlist_vr[pos];
}

int rcptype(int type, const ts_recipe* r)
{
    if (rcpempty(r) || (r->diff == 0 && r->nseas == 0)) return type;
    switch (type) {
    case nx_byte:
    case nx_int: return nx_float;
    case nx_long: return nx_double;
    default: return type;
    }
}

const char* rcpvarname(const ts_recipe* r, int v)
{
    static std::string buf;
    buf = (recipeheap_next && !rcpempty(r)) ? rcpstr(r, 1) : "";
    buf += varlist[v - 1];
    return buf.c_str();
}

const char* realopvarname(int pos)
{
    static std::string buf;
    ts_recipe* r = realrcp(pos);
    buf = rcpvarname(r, r ? varlist_rcp[pos].var : varlist_vr[pos]);
    return buf.c_str();
}

// Splits an operated name at its last period: operator text and name.
static void splitop(const char* text, std::string& op, std::string& name)
{
    const char* dot = std::strrchr(text, '.');
    if (!dot) {
        op.clear();
        name = text;
        return;
    }
    op.assign(text, static_cast<size_t>(dot - text));
    name = dot + 1;
}

int rcpparsevar(char* opout, char* nameout, const char* text)
{
    std::string op, name;
    splitop(text, op, name);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (op.size() >= 240) return rcptoolong(op.c_str());
    ts_recipe r;
    if (int rc = rcpnormalize(&r, op.c_str())) return rc;
    std::strcpy(opout, rcpstr(&r, 0));
    std::strcpy(nameout, name.c_str());
    return 0;
}

int rcpfindvar(ts_recipe* r, int* v, const char* text)
{
    std::string op, name;
    splitop(text, op, name);
    int k = nexum_findvar(name.c_str(), 1, !nexum_varabbrev);
    if (k < 0) return -k;
    *v = k;
    if (op.size() >= 240) return rcptoolong(op.c_str());
    return rcpnormalize(r, op.c_str());
}

int sysrcpfindvar(ts_recipe* r, int* v, const char* text)
{
    std::string op, name;
    splitop(text, op, name);
    int k;
    {
        outlev_guard lev(s_outlev, 5);
        k = chkname(name.c_str(), 0) ? -198 : nexum_findvar(name.c_str(), 11, !nexum_varabbrev);
    }
    if (k < 0 || k > nvar) {
        *v = -111;
        return 111;
    }
    *v = k;
    if (op.size() >= 240) return 1000;
    unsigned char old = sysflag;
    sysflag = 1;
    int rc = rcpnormalize(r, op.c_str());
    sysflag = old;
    return rc ? 198 : 0;
}
