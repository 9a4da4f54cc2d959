// engine/output/pending.cpp: stand-ins for message routines that have not landed yet;
// replaced by the error-message layer (errors.cpp) with its message tables.
#include <cstdio>
#include <cstring>

#include "engine/output/output.h"
#include "engine/interp/interp.h"

static int errline(const char* a, const char* b, const char* c, int rc)
{
    c_outlev = 3;
    if (a) spout21(a);
    if (b) spout21(b);
    if (c) spout21(c);
    newline();
    return rc;
}

int error2(int kind, const char* name)
{
    unsigned char lev = c_outlev;
    int rc;
    const char* nm = name ? name : "";
    switch (kind) {
    case 1: rc = errline(nm, *nm ? " " : "", "invalid name", 198); break;
    case 2: rc = errline(nm, *nm ? " " : "", "invalid varname", 198); break;
    case 3: rc = errline(nm, " already defined", nullptr, 110); break;
    case 4: rc = errline(nm, " ambiguous abbreviation", nullptr, 111); break;
    case 5: rc = errline(nm, " not found", nullptr, 111); break;
    case 6: rc = errline(nm, *nm ? " " : "", "not labeled", 182); break;
    default: rc = 9202; break;
    }
    c_outlev = lev;
    return rc;
}

int required(const char* text) { return errline(text, " required", nullptr, 100); }
int notalow(const char* text) { return errline(text, " not allowed", nullptr, 101); }
int invalid(const char* what) { return errline("invalid ", what, nullptr, 198); }
int gnrnotfound(const char* name) { return errline(name, " not found", nullptr, 111); }
int varnotfound(const char* name) { return errline("variable ", name, " not found", 111); }

void strcolonbb(const char* text)
{
    c_outlev = 3;
    spout21(text);
    if (std::strlen(text) > 29) newline();
    else spout21(":  ");
}
int rcpinvalid(const char* op)
{
    strcolonbb(op);
    return errline("operator invalid", nullptr, nullptr, 198);
}
int rcpdtoobig(const char* op)
{
    strcolonbb(op);
    return errline("operator invalid:  D20 is maximum allowed difference", nullptr, nullptr, 198);
}
int rcptoolong(const char* op)
{
    strcolonbb(op);
    return errline("operator too long", nullptr, nullptr, 1000);
}

// ---- built-in commands whose implementation has not landed ---------------------------------------
// Each answers "<word>: not yet implemented" (r(199)) until its implementation replaces the line.

int usfindhlpalias() { return not_yet_implemented("_findhlpalias"); }
int help(int) { return not_yet_implemented("help"); }
int logcmd(int variant) { return not_yet_implemented(variant == 1 ? "cmdlog" : "log"); }
int cmdlookup() { return not_yet_implemented("lookup"); }
