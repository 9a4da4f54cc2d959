// engine/data/variables.cpp: adding, removing and finding variables; sort keys; change counters.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

void dfltfmt(int type, char* buf)
{
    switch (modernvartype(type)) {
    case nx_byte:
    case nx_int: std::strcpy(buf, "%8.0g"); return;
    case nx_long: std::strcpy(buf, "%12.0g"); return;
    case nx_float: std::strcpy(buf, "%9.0g"); return;
    case nx_double: std::strcpy(buf, "%10.0g"); return;
    default: std::snprintf(buf, 49, "%%%ds", type < 9 ? 9 : type); return;
    }
}

bool format_fits_type(const char* fmt, int type)
{
    return chkfmt(fmt, isstrtype(type) ? 12 : 1, nullptr) == 0;
}

// "str" followed by an integer whose first digit is 1-9: would read as a storage type.
static bool looks_like_strtype(const char* name)
{
    if (std::strncmp(name, "str", 3) != 0) return false;
    const char* d = name + 3;
    if (*d < '1' || *d > '9') return false;
    for (; *d; ++d)
        if (*d < '0' || *d > '9') return false;
    return true;
}

static bool in_table(const char* const* table, const char* text)
{
    for (int i = 0; table[i][0] != ' '; ++i)
        if (std::strcmp(table[i], text) == 0) return true;
    return false;
}

int alcvar(int type)
{
    int width = bytlenc(type);
    int64_t off = nvar ? mapi[nvar - 1] + bytlenc(typlist[nvar - 1]) : 0;
    int64_t end = off + width;
    if (sysflag) {
        if (end > syslrecl) {
            if (int rc = repartvar(width)) return rc;
        }
        if (nvar >= maxvar) return 900;
    } else {
        if (end >= syslrecl) {
            if (int rc = repartvar(width)) return rc;
        }
        if (nvar >= maxvar - 1) return 900;
    }
    // The first variable of a dataset moves no record, so it takes its slack at once rather
    // than a spread of every record when the next one arrives.
    if (nvar == 0) recstride = compactstride(end, syslrecl);
    else fitstride(end);
    typlist[nvar] = static_cast<unsigned char>(type);
    mapi[nvar] = static_cast<int32_t>(off);
    ++nvar;
    return 0;
}

// The rules of a new variable's name that do not depend on the dataset: 0, or 198 (after its
// message when report is set).
static int reserved_name(const char* name, bool report = true)
{
    if (in_table(keyword, name) || in_table(resword, name) || std::strcmp(name, "_cons") == 0)
        return report ? error2(2, name) : 198;
    if (looks_like_strtype(name)) {
        if (!report) return 198;
        c_outlev = 3;
        spout21(name);
        spout21(" invalid variable name");
        newline();
        return 198;
    }
    return 0;
}

int newvarname_check(const char* name, bool report)
{
    if (std::strlen(name) > 32) return report ? error2(2, name) : 198;
    if (int rc = chksinglename(name, report ? 1 : 0)) return rc;
    return reserved_name(name, report);
}

int addvar(const char* name, int type)
{
    if (std::strlen(name) > 32) return error2(2, name);
    if (!sysflag) {
        // A name from outside (a file, a Lumo string) may hold what no typed word can.
        if (int rc = chksinglename(name, 1)) return rc;
        int v = nexum_findvar(name, 0, 1);
        if (v < 0) return -v;
        if (int rc = reserved_name(name)) return rc;
    }
    if (int rc = alcvar(type)) return error(rc);
    if (!sysflag && name[0] == '_' && name[1] == '_') hastmp_vars = 1;
    int i = nvar - 1;
    std::snprintf(varlist[i], 33, "%s", name);
    varlab_drop(name);
    lbllist[i][0] = '\0';
    dfltfmt(type, fmtlist[i]);
    return 0;
}

int addwrkvar(int type, int retry)
{
    static int failrc = 0;
    if (type == 0) {
        failrc = 0;
        return 0;
    }
    if (failrc && !retry) return -failrc;
    unsigned char old = sysflag;
    sysflag = 1;
    int rc = addvar("_delete", type);
    sysflag = old;
    if (rc) {
        failrc = rc;
        return -rc;
    }
    failrc = 0;
    return nvar;
}

// The removal mark of variable v in the spare observation (1 remove, 0 keep).
static int mark_of(int v)
{
    int t = typlist[v - 1];
    if (isstrtype(t)) return *dtaptr(v, nobs + 1) == '1';
    return nexum_data(v, nobs + 1) == 1;
}

int skipbk(int from, int value)
{
    for (int v = from; v >= 1; --v)
        if (mark_of(v) != value) return v;
    return 0;
}

static void clear_mark(int v)
{
    if (isstrtype(typlist[v - 1])) sstore(v, nobs + 1, "0");
    else store(v, nobs + 1, 0);
}

void remvar()
{
    --nobs;
    nvar = skipbk(nvar, 1);
    if (nvar == 0) return;
    for (;;) {
        int a = skipbk(nvar, 0);
        if (a == 0) break;
        int b = skipbk(a - 1, 1);
        int run = a - b;
        if (a < nvar) {
            // Move the bytes of a+1..nvar down over the run in every observation.
            int from = mapi[a];
            int to = b ? mapi[b - 1] + bytlenc(typlist[b - 1]) : 0;
            int n = mapi[nvar - 1] + bytlenc(typlist[nvar - 1]) - from;
            for (int j = 1; j <= nobs; ++j) {
                char* rec = xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride;
                std::memmove(rec + to, rec + from, static_cast<size_t>(n));
            }
            int k = nvar - a;
            std::memmove(typlist + b, typlist + a, static_cast<size_t>(k));
            std::memmove(varlist + b, varlist + a, static_cast<size_t>(k) * sizeof varlist[0]);
            std::memmove(lbllist + b, lbllist + a, static_cast<size_t>(k) * sizeof lbllist[0]);
            std::memmove(fmtlist + b, fmtlist + a, static_cast<size_t>(k) * sizeof fmtlist[0]);
        }
        nvar -= run;
        int32_t off = b ? mapi[b - 1] + bytlenc(typlist[b - 1]) : 0;
        for (int v = b + 1; v <= nvar; ++v) {
            mapi[v - 1] = off;
            off += bytlenc(typlist[v - 1]);
            clear_mark(v);
        }
    }
}

int sysfindvar(const char* name)
{
    for (int i = 0; i < nvar; ++i)
        if (std::strcmp(varlist[i], name) == 0) return i + 1;
    return 0;
}

int sysfindvarfromend(const char* name)
{
    for (int i = nvar - 1; i >= 0; --i)
        if (std::strcmp(varlist[i], name) == 0) return i + 1;
    return 0;
}

int findvarnoab(const char* name, int report)
{
    if (int rc = chkname(name, report)) return -rc;
    if (nvar == 0) {
        if (report) error(111);
        return -111;
    }
    if (int v = sysfindvar(name)) return v;
    if (report) varnotfound(name);
    return -111;
}

int nexum_findvar(const char* name, int mode, int noabbrev)
{
    if (int rc = chkname(name, 1)) return -rc;
    if (nvar == 0) {
        if (mode == 1) return -error(111);
        return 1;
    }
    bool abbrev = (mode == 1 || mode == 11) && !noabbrev;
    size_t len = std::strlen(name);
    int cand = 0, ncand = 0;
    for (int i = 0; i < nvar; ++i) {
        const char* vn = varlist[i];
        if (vn[0] != name[0]) continue;
        if (std::strcmp(vn, name) == 0) {
            if (mode == 0) return -error2(3, name);
            return i + 1;
        }
        if (abbrev && std::strncmp(vn, name, len) == 0) {
            if (ncand == 0) cand = i + 1;
            ++ncand;
        }
    }
    if (mode == 0 || mode == 10) return nvar + 1;
    if (ncand >= 2) {
        int rc = error2(4, name);
        // Which variables the abbreviation could mean, so that the user can type one of them.
        std::string which = "(" + std::string(name) + " could be";
        int shown = 0;
        for (int i = 0; i < nvar; ++i) {
            if (std::strncmp(varlist[i], name, len) != 0) continue;
            if (shown == 8) {
                which += ", ...";
                break;
            }
            which += (shown ? ", " : " ") + std::string(varlist[i]);
            ++shown;
        }
        errline(0, which + ")");
        return -rc;
    }
    if (ncand == 1) return cand;
    if (mode == 11) return nvar + 1;
    return -varnotfound(name);
}

int indexc(const char* s, const char* set)
{
    for (int i = 0; s[i]; ++i)
        if (std::strchr(set, s[i])) return i;
    return -1;
}

void chksort()
{
    for (int k = 0; srtlist[k]; ++k)
        for (int e = 0; e < lnvar; ++e)
            if (varlist_vr[e] == srtlist[k]) {
                srtlist[k] = 0;
                return;
            }
}

int var_in_sort(int v)
{
    for (int k = 0; srtlist[k]; ++k)
        if (srtlist[k] == v) return k;
    return -1;
}

void reset_sort(int k)
{
    if (k >= 0 && k < maxvrl) srtlist[k] = 0;
}

void s_updata(int v)
{
    const char* nm = varlist[v - 1];
    if (nm[0] == '_' || nm[0] == '(') return;
    bump_updata();
}

void bump_updata() { updata = updata + 1 >= 32767 ? 1 : updata + 1; }

void s_updata_values(int v)
{
    s_updata(v);
    // `sort` trusts the recorded order: values changed in place end it at v.
    reset_sort(var_in_sort(v));
}

void i_nvar_eq(int n)
{
    if (updata == 0)
        for (int v = i_nvar + 1; v <= n; ++v) s_updata(v);
    i_nvar = n;
}
