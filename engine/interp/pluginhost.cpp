// engine/interp/pluginhost.cpp: the plug-in host: shared libraries defined as programs with
// `program name, plugin`, run as commands, through `plugin call` and `plugin xeq`, and the
// callback table through which they reach the data, macros, scalars, matrices and output.
//
// A plug-in is the user's own compiled code, loaded because the user asked for that file; the
// loader opens exactly the path the engine found (never a name for the loader to search).
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/interp/adopath.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/plugin_internal.h"
#include "engine/interp/plugin_loader.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

nexum_plugin_table nxp{};

namespace {

constexpr int plugin_type = 31;
constexpr int max_options = 50;
constexpr size_t option_buffer = 4999;

// ---- callbacks ------------------------------------------------------------------------------------
// Names from the plug-in are checked before they reach the store: 0, or the name check's code.
int badname(const char* name, bool local_ok = false)
{
    if (!name) return 198;
    if (local_ok && name[0] == '_') ++name;
    return chkname(name, 0);
}

int cb_spoutvml(const char* t)
{
    spoutvml(t);
    return stopflag;
}
int cb_spoutnovml(const char* t)
{
    spout21(t);
    return stopflag;
}
void cb_spoutflush() { spoutflush(); }
void cb_set_outputlevel(int level) { c_outlev = static_cast<unsigned char>(level < 0 ? 0 : level > 3 ? 3 : level); }
int cb_get_input(char* buf, int size)
{
    if (!buf || size < 1) return 1;
    // A batch run has no keyboard: the question is answered empty at once, as _request's is.
    if (nokbrd) {
        error(8002);
        buf[0] = '\0';
        return 1;
    }
    // The line is read into console, which holds the command that called the plug-in: keep it.
    std::string line(console);
    int n;
    {
        // Ctrl-C at the question ends it with the Break, handed to the plug-in; the Break
        // stays set, so the do-file that ran it stops too.
        break_ends_entry entry;
        n = readcons(size, 0, 0, 0);
    }
    if (n > 0) nxccpy(buf, console, size);
    else buf[0] = '\0';
    std::memcpy(console, line.c_str(), line.size() + 1);
    if (n < 0 && stopflag) return 1;
    return buf[0] ? 0 : 1;
}
int cb_pollstd() { return poll_break() ? stopflag : 0; }
int cb_pollnow()
{
    search_event_now();
    return stopflag;
}
char* cb_safereforms(char* buf, const char* fmt, double v) { return buf ? safereforms(buf, fmt, v) : buf; }
char* cb_safereforml(char* buf, const char* fmt, const char* lbl, double v)
{
    if (!buf) return buf;
    return safereforml(buf, fmt, lbl && *lbl ? vlfind(lbl) : nullptr, v);
}
char* cb_pggettok(char* buf, int kind)
{
    const char* delims = kind == 1 ? prsestd : kind == 2 ? prsefls : kind == 3 ? prsenum : nullptr;
    nxccpy(buf, delims ? gettok(delims) : "", 504);
    return buf;
}
int cb_macresave(const char* name, const char* text)
{
    if (int rc = badname(name, true)) return rc;
    if (!text || !*text) {
        macerase(name);
        return 0;
    }
    return macresave(name, text);
}
int cb_macuse(const char* name, char* buf, int size)
{
    if (int rc = badname(name, true)) return rc;
    if (buf && size > 0) macuseshort(name, buf, size);
    return 0;
}
int cb_scalaruse(const char* name, double* out)
{
    if (int rc = badname(name)) return rc;
    return sclrld(name, out, 0);
}
int cb_scalarsave(const char* name, const double* v)
{
    if (int rc = badname(name)) return rc;
    return sclrsv(name, v);
}
int cb_scalsave(const char* name, double v) { return cb_scalarsave(name, &v); }

// The user matrix of that name: 0 and the handle, or the code (invalid name, 111 absent).
int usermat(const char* name, matrix_handle* h)
{
    if (int rc = badname(name)) return rc;
    dynmattype = mt_user;
    matset(name, h);
    return h->block ? 0 : 111;
}
int cb_matrixstore(const char* name, int kind, const double* a, int stride, int r0, int r1, int c0, int c1)
{
    if (int rc = badname(name)) return rc;
    if (kind != 0 && kind != 1) return 9997;
    if (r1 < r0 || c1 < c0 || r0 < 0 || c0 < 0 || stride < c1 + 1) return 9999;
    dynmattype = mt_user;
    killusermat(name);
    if (!matstorx(name, kind == 0 ? mk_full : mk_sym, a, stride, r0, r1, c0, c1)) return 9999;
    if (make_std_mstripe(name, mt_user)) {
        killusermat(name);
        return 9999;
    }
    return 0;
}
int cb_matrixload(const char* name, double* a, int stride)
{
    matrix_handle h;
    if (int rc = usermat(name, &h)) return rc;
    return matloadx(name, a, stride) ? 9999 : 0;
}
int cb_matrixinfo(const char* name, nexum_matinfo* out)
{
    matrix_handle h{};
    int kind = -1;
    if (usermat(name, &h) == 0) kind = h.kind == mk_full ? 0 : h.kind == mk_sym ? 1 : -1;
    if (out) {
        out->kind = kind;
        out->header = h.block ? h.block->count : 0;
        out->rows = h.rows;
        out->cols = h.cols;
    }
    return kind;
}
int cb_matrixel(const char* name, int row, int col, double* out)
{
    matrix_handle h;
    if (int rc = usermat(name, &h)) return rc;
    if (h.kind != mk_full && h.kind != mk_sym) return 9999;
    *out = matel(&h, row, col);
    return 0;
}
// 1-based element checks of slots 43 and 44.
int checked_matrix(const char* name, int row, int col, matrix_handle* h)
{
    if (int rc = usermat(name, h)) return rc;
    if (h->kind != mk_full && h->kind != mk_sym) return 498;
    if (row < 1 || col < 1 || row > h->rows || col > h->cols) return 503;
    return 0;
}
int cb_safematel(const char* name, int row, int col, double* out)
{
    matrix_handle h;
    if (int rc = checked_matrix(name, row, col, &h)) return rc;
    *out = matel(&h, row - 1, col - 1);
    return 0;
}
int cb_safematstore(const char* name, int row, int col, double v)
{
    matrix_handle h;
    if (int rc = checked_matrix(name, row, col, &h)) return rc;
    matstel(&h, row - 1, col - 1, v);
    return 0;
}
int cb_matel(const char* name, int row, int col, double* out)
{
    matrix_handle h;
    if (int rc = usermat(name, &h)) return rc;
    *out = matel(&h, row - 1, col - 1);
    return 0;
}
int cb_matstore(const char* name, int row, int col, double v)
{
    matrix_handle h;
    if (int rc = usermat(name, &h)) return rc;
    matstel(&h, row - 1, col - 1, v);
    return 0;
}
int cb_colsof(const char* name)
{
    matrix_handle h;
    if (usermat(name, &h) || (h.kind != mk_full && h.kind != mk_sym)) return 0;
    return h.cols;
}
int cb_rowsof(const char* name)
{
    matrix_handle h;
    if (usermat(name, &h) || (h.kind != mk_full && h.kind != mk_sym)) return 0;
    return h.rows;
}

// The variables the running call has stored into, by number from 1: once it returns, each
// counts as a change of the data and ends the recorded sort order at itself, as `replace` does.
std::vector<unsigned char> written;

void mark_written(int var)
{
    if (var >= 1 && static_cast<size_t>(var) <= written.size()) written[var - 1] = 1;
}

// Opens the record of one call and, at its end whatever the call returned, applies it.
class write_record {
public:
    write_record()
    {
        saved_.swap(written);
        written.assign(static_cast<size_t>(nvar), 0);
    }
    ~write_record()
    {
        int n = std::min(nvar, static_cast<int>(written.size()));
        for (int v = 1; v <= n; ++v)
            if (written[v - 1]) s_updata_values(v);
        written.swap(saved_);
    }
    write_record(const write_record&) = delete;
    write_record& operator=(const write_record&) = delete;

private:
    std::vector<unsigned char> saved_;
};

// The data: slots 19 and 35 are one indirect call onto the inline accessors (35 notes the
// variable first).
double cb_data(int var, int obs) { return nexum_data(var, obs); }
void cb_store(int var, int obs, double v)
{
    mark_written(var);
    store(var, obs, v);
}
double cb_safedata(int var, int obs)
{
    if (var < 1 || var > nvar || obs < 1 || obs > nobs || isstrtype(typlist[var - 1])) return misval;
    return nexum_data(var, obs);
}
int cb_getnobs() { return nobs; }
int cb_getnvar() { return nvar; }
int cb_ismissing(double v) { return v >= misval; }
int cb_findvar(const char* name, int mode) { return name ? nexum_findvar(name, mode, !nexum_varabbrev) : -198; }
int cb_isstr(int var) { return var >= 1 && var <= nvar && isstrtype(typlist[var - 1]); }
char* cb_abvar(char* name, int len)
{
    if (name) abvarfcn(name, len);
    return name;
}
double cb_round(double x, double unit) { return x >= misval || unit >= misval ? misval : nxround(x, unit); }
double cb_sqrt(double x) { return nxsqrt(x); }
double cb_pow(double x, double y) { return nxpow(x, y); }
double cb_log(double x) { return nxlog(x); }
double cb_exp(double x) { return nxexp(x); }
double cb_random() { return nxrandom(); }

// The parsed varlist: position i from 1.
int varlist_var(int i) { return varlist_vr[i - 1]; }
bool in_varlist(int i, int obs) { return vrange && i >= 1 && i <= lnvar && obs >= 1 && obs <= nobs; }
int cb_safestore(int i, int obs, double v)
{
    if (!in_varlist(i, obs) || isstrtype(typlist[varlist_var(i) - 1])) return 498;
    mark_written(varlist_var(i));
    store(varlist_var(i), obs, v);
    return 0;
}
// A store is never sent to a variable the command did not name: outside the varlist, 498.
int cb_sstore(int i, int obs, const char* text)
{
    if (!in_varlist(i, obs)) return 498;
    mark_written(varlist_var(i));
    char cut[245];
    nxccpy(cut, text ? text : "", sizeof cut);
    safe_sstore(varlist_var(i), obs, cut);
    return 0;
}
int cb_selobs(int obs) { return ifclause ? (selobs(obs) ? 1 : 0) : 1; }
int cb_getnobs1() { return nobs1; }
int cb_getnobs2() { return nobs2; }
int cb_getnvars() { return vrange ? lnvar : 0; }
int cb_spouterr(const char* t) { return spouterr(t); }
int cb_vdata(int i, int obs, double* out)
{
    *out = nexum_data(varlist_var(i), obs);
    return 0;
}
int cb_safevdata(int i, int obs, double* out)
{
    if (!in_varlist(i, obs) || isstrtype(typlist[varlist_var(i) - 1])) return 498;
    *out = nexum_data(varlist_var(i), obs);
    return 0;
}
int cb_sdata(int i, int obs, char* buf)
{
    snexum_data(varlist_var(i), obs, buf);
    return 0;
}

// ---- loading and calling ----------------------------------------------------------------------------
void version_lines(int major, int minor)
{
    outlev_guard lev(outlev_error);
    char line[120];
    std::snprintf(line, sizeof line, "plugin interface version is %d.%d.\n", major, minor);
    spout21(line);
    std::snprintf(line, sizeof line, "This Nexum only understands plugin interfaces up to %d.%d.\n", nexumpgmaj,
                  nexumpgmin);
    spout21(line);
}

// 9998 has no message of its own (debug and dialog programs give it too): the host names the
// export and the file it looked in.
int missing_export(const char* fn, const char* file)
{
    return errline(9998, {"function ", fn, " not found in ", file});
}

const plugin_loader* loader = nullptr;

// Prints the loader's text of the last failure, if there is one; true when there was.
bool loader_failed()
{
    const char* why = loader->error();
    if (!why) return false;
    outlev_guard lev(outlev_error);
    spout21(why);
    spout21("\n");
    return true;
}

// The library at exactly path (lazy binding); null after the loader's text.
void* LoadLibrary(const char* path)
{
    if (loader) {
        void* h = loader->open(path);
        if (loader_failed() && h) {
            loader->close(h);
            h = nullptr;
        }
        return h;
    }
    dlerror();
    void* h = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
    if (!h) {
        outlev_guard lev(outlev_error);
        const char* why = dlerror();
        spout21(why ? why : "");
        spout21("\n");
    }
    return h;
}

void* GetProcAddress(void* lib, const char* name)
{
    if (loader) {
        void* p = loader->sym(lib, name);
        return loader->error() ? nullptr : p;
    }
    dlerror();
    void* p = dlsym(lib, name);
    return dlerror() ? nullptr : p;
}

void UnloadLibrary(void* lib)
{
    if (loader) loader->close(lib);
    else dlclose(lib);
}

// The file of a plug-in: an absolute name as it stands, a relative one along the ado path.
// 0 and the path (never one the loader would search for: a relative path gets "./"), or 601.
int findplugin(const std::string& written_name, std::string* path)
{
    // "~" and "~user" lead to a home folder, as in every other file name.
    char expanded[fnlen];
    nxccpy(expanded, written_name.c_str(), sizeof expanded);
    prochome(expanded, 1);
    const std::string file = expanded;
    if (file[0] == '/') {
        if (access(file.c_str(), F_OK) != 0) return fierr(601, file.c_str());
        *path = file;
        return 0;
    }
    std::string stem = file, suffix;
    size_t dot = file.rfind('.');
    size_t slash = file.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        stem = file.substr(0, dot);
        suffix = file.substr(dot + 1);
    }
    // The path as written first (system words unmapped), then with them mapped. The first
    // search answers in filesp, which belongs to the command being run.
    char found[512];
    char saved[sizeof filesp];
    std::memcpy(saved, filesp, sizeof saved);
    int hit = srchplugin(stem.c_str(), suffix.c_str());
    nxccpy(found, filesp, sizeof found);
    std::memcpy(filesp, saved, sizeof saved);
    if (!hit && !srchado(stem.c_str(), suffix.c_str(), 1, found)) return fierr(601, file.c_str());
    *path = found;
    if (!path->empty() && (*path)[0] != '/' && path->compare(0, 2, "./") != 0) *path = "./" + *path;
    return 0;
}

plugin_record* find_exact_plugin(const char* name, const char* owner)
{
    for (void* p = dmfind0(name, plugin_type); p; p = dmnamenext(p, plugin_type)) {
        auto* r = static_cast<plugin_record*>(p);
        if (std::strcmp(r->owner, owner) == 0) return r;
    }
    return nullptr;
}

void closeplugin(void* block)
{
    auto* r = static_cast<plugin_record*>(block);
    if (r->handle) UnloadLibrary(r->handle);
    r->handle = nullptr;
    dmrm(block);
}

// Text of one option starting at p (a blank-free start): its argument text and the position
// after it. Quoted texts lose their quotes; a word keeps a parenthesized argument that follows.
std::string one_option(const char*& p)
{
    std::string out;
    if (*p == '"') {
        const char* e = std::strchr(p + 1, '"');
        if (!e) e = p + std::strlen(p);
        out.assign(p + 1, e);
        p = *e ? e + 1 : e;
    } else if (p[0] == '`' && p[1] == '"') {
        int depth = 0;
        const char* q = p;
        for (; *q; ++q) {
            if (q[0] == '`' && q[1] == '"') {
                ++depth;
                ++q;
            } else if (q[0] == '"' && q[1] == '\'') {
                if (--depth == 0) break;
                ++q;
            }
        }
        out.assign(p + 2, *q ? q : q);
        p = *q ? q + 2 : q;
    } else {
        const char* q = p;
        while (*q && *q != ' ' && *q != '(') ++q;
        const char* after = q;
        while (*after == ' ') ++after;
        if (*after == '(') {   // getlen: the word, blanks, then the balanced parentheses
            int depth = 0;
            for (q = after; *q; ++q) {
                if (*q == '(') ++depth;
                else if (*q == ')' && --depth == 0) {
                    ++q;
                    break;
                }
            }
        }
        out.assign(p, q);
        p = q;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// createoptions: the options text as an argument vector packed into buffer. 0 or 1003.
int createoptions(const char* text, std::vector<char*>& argv, std::vector<char>& buffer)
{
    std::vector<std::string> opts;
    for (const char* p = text; *p;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        opts.push_back(one_option(p));
        if (opts.size() >= max_options) return error(1003);
    }
    size_t need = 0;
    for (auto& o : opts) need += o.size() + 1;
    if (need > option_buffer) {
        outlev_guard lev(outlev_error);
        spout21("options too long\n");
        return 1003;
    }
    buffer.assign(option_buffer, '\0');
    size_t at = 0;
    for (auto& o : opts) {
        std::memcpy(buffer.data() + at, o.c_str(), o.size() + 1);
        argv.push_back(buffer.data() + at);
        at += o.size() + 1;
    }
    argv.push_back(nullptr);
    return 0;
}

// The text before the first comma outside quotes and parentheses, and the text after it.
void split_options(const std::string& line, std::string* head, std::string* opts)
{
    int depth = 0, quotes = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '`' && i + 1 < line.size() && line[i + 1] == '"') ++quotes, ++i;
        else if (c == '"' && i + 1 < line.size() && line[i + 1] == '\'' && quotes > 0) --quotes, ++i;
        else if (c == '"') quotes = quotes ? 0 : 1;
        else if (!quotes && c == '(') ++depth;
        else if (!quotes && c == ')') --depth;
        else if (!quotes && depth <= 0 && c == ',') {
            *head = line.substr(0, i);
            *opts = line.substr(i + 1);
            return;
        }
    }
    *head = line;
    opts->clear();
}

plugin_record* named_plugin(char* name)
{
    nxccpy(name, gettok(prsestd), 33);
    return name[0] ? plugfind(name, sys_pgmclass) : nullptr;
}

int pluginxeq()
{
    char name[33];
    plugin_record* r = named_plugin(name);
    if (!r) return errline(199, {"unrecognized command:  ", name});
    plugin_record copy = *r;
    return pluginxeq_wrk(&copy, 0, 0, nullptr);
}

int plugincall()
{
    char name[33];
    plugin_record* r = named_plugin(name);
    if (!r) return errline(199, {"unrecognized command:  ", name});
    plugin_record copy = *r;
    std::string head, opts;
    split_options(wheretok(), &head, &opts);
    {
        tok_borrow borrowed;
        settok(head.data());
        resetparse();
        wgtable = 3;
        byable = 3;
        opable = 3;
        if (int rc = parse()) return rc;
    }
    std::vector<char*> argv;
    std::vector<char> buffer;
    if (int rc = createoptions(opts.c_str(), argv, buffer)) return rc;
    return pluginxeq_wrk(&copy, 2, static_cast<int>(argv.size()) - 1, argv.data());
}

}  // namespace

void initpluginstruct(nexum_plugin_table* t)
{
    *t = nexum_plugin_table{
        cb_spoutvml, cb_spoutnovml, cb_spoutflush, cb_set_outputlevel, cb_get_input, cb_pollstd, cb_pollnow,
        cb_safereforms, cb_safereforml, cb_pggettok, cb_macresave, cb_macuse, cb_scalaruse, cb_scalarsave,
        cb_matrixstore, cb_matrixload, cb_matrixinfo, cb_matrixel, matsize, 0, cb_data, cb_safedata, cb_getnobs,
        cb_getnvar, misval, cb_ismissing, cb_findvar, cb_isstr, cb_abvar, &stopflag, cb_round, cb_sqrt, cb_pow,
        cb_log, cb_exp, cb_random, cb_store, cb_safestore, cb_sstore, cb_selobs, cb_getnobs1, cb_getnobs2,
        cb_getnvars, cb_spouterr, cb_safematel, cb_safematstore, cb_matel, cb_matstore, cb_safevdata, cb_vdata,
        cb_colsof, cb_rowsof, cb_scalsave, cb_sdata};
}

plugin_record* plugfind(const char* name, const char* owner)
{
    plugin_record* fallback = nullptr;
    for (void* p = dmfind0(name, plugin_type); p; p = dmnamenext(p, plugin_type)) {
        auto* r = static_cast<plugin_record*>(p);
        if (std::strcmp(r->owner, owner) == 0) return r;
        if (!r->owner[0]) fallback = r;
    }
    return fallback;
}

int plugkill(const char* name)
{
    char nm[33];
    nxccpy(nm, name, sizeof nm);
    int dropped = 0;
    for (void* p = dmnext(nullptr, nullptr, plugin_type, nullptr); p;) {
        void* next = dmnext(p, nullptr, plugin_type, nullptr);
        auto* r = static_cast<plugin_record*>(p);
        bool itself = !r->owner[0] && std::strcmp(dm_header(r)->name, nm) == 0;
        if (itself || std::strcmp(r->owner, nm) == 0) {
            closeplugin(p);
            dropped = 1;
        }
        p = next;
    }
    return dropped;
}

int plugingen(const char* name, const char* file)
{
    std::string fname = file && *file ? file : std::string(name) + ".plugin";
    if (fname.size() > 498) return error(198);
    const char* owner = std::strcmp(sys_pgmclass, name) != 0 ? sys_pgmclass : "";
    if (program_record* r = pgmfind(name, sys_pgmclass, 1))
        if (std::strcmp(r->owner, sys_pgmclass) == 0 || std::strcmp(name, sys_pgmclass) == 0) return error2(3, name);
    if (find_exact_plugin(name, owner)) return error2(3, name);
    std::string path;
    if (int rc = findplugin(fname, &path)) return rc;
    void* lib = LoadLibrary(path.c_str());
    if (!lib) {
        outlev_guard lev(outlev_error);
        spout21("Could not load plugin: ");
        spout21(path.c_str());
        spout21("\n");
        return 9999;
    }
    auto pginit = reinterpret_cast<nexum_pginit_fn>(GetProcAddress(lib, "pginit"));
    if (!pginit) {
        UnloadLibrary(lib);
        return missing_export("pginit", fname.c_str());
    }
    int32_t v = pginit(&nxp);
    int major = v & 0xFFFF, minor = (v >> 16) & 0xFFFF;
    if (major > nexumpgmaj) {
        version_lines(major, minor);
        UnloadLibrary(lib);
        return 9997;
    }
    auto* r = static_cast<plugin_record*>(dmadd2(name, plugin_type, 0, -1, sizeof(plugin_record)));
    if (!r) {
        UnloadLibrary(lib);
        return 950;
    }
    std::memset(r, 0, sizeof *r);
    r->ldstamp = sysldtime;
    r->lastuse = sysclock;
    r->handle = lib;
    r->major = static_cast<int16_t>(major);
    r->minor = static_cast<int16_t>(minor);
    r->pclass = 1;
    nxccpy(r->file, fname.c_str(), sizeof r->file);
    nxccpy(r->owner, owner, sizeof r->owner);
    return 0;
}

int pluginxeq_wrk(plugin_record* r, int mode, int argc, char** argv)
{
    if (r->major != 1 && r->major != 2) {
        version_lines(r->major, r->minor);
        return 9997;
    }
    initpluginstruct(&nxp);
    char fn[504];
    if (mode == 1) nxccpy(fn, "nexum_entry", sizeof fn);
    else if (mode == 2) nxccpy(fn, "nexum_call", sizeof fn);
    else nxccpy(fn, gettok(prsefls), sizeof fn);
    if (!r->handle) return 9999;
    outlev_guard lev(outlev_result);
    if (!fn[0]) return errline(9998, "function name required");
    void* sym = GetProcAddress(r->handle, fn);
    if (!sym) return missing_export(fn, r->file);
    if (mode != 2) {
        // Run without a varlist: none, no condition and every observation, never what the
        // command before this one parsed.
        lnvar = 0;
        vrange = 0;
        ifclause = 0;
        nobs1 = 1;
        nobs2 = nobs;
    }
    write_record record;
    const int rc = mode == 2 ? reinterpret_cast<nexum_call_fn>(sym)(argc, argv) : reinterpret_cast<nexum_entry_fn>(sym)();
    // A Break the user pressed while the plug-in ran (at its get_input, say) ends the command as a
    // Break, whatever the plug-in made of it: the do-file that ran it stops.
    return rc == 0 && stopflag ? 1 : rc;
}

void pluginlist(int debug)
{
    outlev_guard lev(outlev_proc);
    for (void* p = dmnext(nullptr, nullptr, plugin_type, nullptr); p; p = dmnext(p, nullptr, plugin_type, nullptr)) {
        auto* r = static_cast<plugin_record*>(p);
        std::string full = r->owner[0] ? std::string(r->owner) + "." + dm_header(r)->name : dm_header(r)->name;
        char line[700];
        if (debug)
            std::snprintf(line, sizeof line, "%-17s     %lx %s\n", full.c_str(),
                          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(r->handle)), r->file);
        else
            std::snprintf(line, sizeof line, "%-17s     |%s|\n", full.c_str(), r->file);
        spout21(line);
    }
}

int plugin()
{
    char word[504];
    nxccpy(word, gettok(prsestd), sizeof word);
    if (cmdcmp(word, "xeq", 3)) return pluginxeq();
    if (cmdcmp(word, "call", 4)) return plugincall();
    return error(198);
}

void set_plugin_loader(const plugin_loader* l) { loader = l; }
