// graphics/display_list/serset_store.cpp: the serset table, the current serset and its paged
// window, building, access and the lending protocol.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/serset.h"

// The header is written as it lies in memory: its layout is the file's.
static_assert(sizeof(serset_header) == ser_hdrlen);
static_assert(offsetof(serset_header, names) == 108 && offsetof(serset_header, fmts) == 5508);
static_assert(offsetof(serset_header, mins) == 10408 && offsetof(serset_header, maxs) == 11208);
static_assert(offsetof(serset_header, dirty) == 12008);

int ser_poll_break() { return poll_break() ? 1 : 0; }

static bool isnum(int t) { return t >= nx_byte; }

static void clearstate()
{
    ser_inuse = 0;
    serstat.id = -1;
    serstat.first = 0;
    serstat.lrecl = 0;
    serstat.wdirty = 0;
    serstat.fd = -1;
    serstat.name[0] = '\0';
    serhdr.k = 0;
    serhdr.N = 0;
    serhdr.dirty = 0;
}

static void tmpname(char* buf, int fileno) { gettmpfn(buf, 'J', fileno); }

static bool window_ready()
{
    if (!sermem) sermem = new (std::nothrow) unsigned char[ser_window];
    return sermem != nullptr;
}

// Opens the current serset's file, creating it the first time something must be written.
static bool openfd()
{
    if (serstat.fd >= 0) return true;
    sertoc_entry& e = sertoc[serstat.id];
    serstat.fd = e.created ? nx_mustreopen(serstat.name, 1) : tmpcreate(serstat.name);
    if (serstat.fd < 0) return false;
    e.created = 1;
    return true;
}

static bool writeat(int64_t off, const void* buf, int64_t n)
{
    if (!openfd() || lseek(serstat.fd, off, SEEK_SET) < 0) return false;
    return lnexum_write(serstat.fd, buf, n) == n;
}

static bool readat(int64_t off, void* buf, int64_t n)
{
    if (!openfd() || lseek(serstat.fd, off, SEEK_SET) < 0) return false;
    return lnexum_read(serstat.fd, buf, n) == n;
}

// Writes the window (and with withhdr a changed header) to the file: true, or false with
// ser_ioerr 693.
static bool flushcur(bool withhdr)
{
    if (!ser_inuse) return true;
    if (withhdr && serhdr.dirty) {
        serhdr.dirty = 0;
        if (!writeat(0, &serhdr, ser_hdrlen)) {
            ser_ioerr = 693;
            return false;
        }
    }
    if (serstat.wdirty) {
        serstat.wdirty = 0;
        if (serstat.first < serhdr.N) {
            int64_t n = static_cast<int64_t>(serstat.lrecl) * (serhdr.N - serstat.first);
            if (n > ser_window) n = ser_window;
            if (!writeat(ser_hdrlen + static_cast<int64_t>(serstat.first) * serstat.lrecl, sermem, n)) {
                ser_ioerr = 693;
                return false;
            }
        }
    }
    return true;
}

static void closecur()
{
    if (ser_inuse) {
        flushcur(true);
        if (serstat.fd >= 0) nx_close(serstat.fd);
    }
    clearstate();
}

static void buildstat(int id, int fd)
{
    serstat.id = id;
    serstat.fd = fd;
    tmpname(serstat.name, sertoc[id].fileno);
    serhdr.dirty = 0;
    serstat.first = serhdr.N;
    int off = 0;
    for (int j = 0; j < serhdr.k; ++j) {
        serstat.offsets[j] = off;
        off += bytlenc(serhdr.types[j]);
    }
    serstat.lrecl = off;
}

void serset_init()
{
    std::memset(sertoc, 0, sizeof sertoc);
    clearstate();
}

void abortcur()
{
    if (ser_inuse) {
        if (serstat.fd >= 0) nx_close(serstat.fd);
        unlink(serstat.name);
        sertoc[serstat.id] = sertoc_entry{};
    }
    clearstate();
}

int serset_drop(int id)
{
    if (id < 0 || id >= ser_maxsets || sertoc[id].fileno == 0) return 1;
    if (ser_inuse && serstat.id == id) {
        abortcur();
        return 0;
    }
    char name[fnlen];
    tmpname(name, sertoc[id].fileno);
    unlink(name);
    sertoc[id] = sertoc_entry{};
    return 0;
}

void serset_discard()
{
    abortcur();
    for (int id = 0; id < ser_maxsets; ++id) serset_drop(id);
}

int serset_set(int id)
{
    if (id < 0 || id >= ser_maxsets || sertoc[id].fileno == 0) return 1;
    if (ser_inuse && serstat.id == id) return 0;
    closecur();
    ser_ioerr = 0;
    char name[fnlen];
    tmpname(name, sertoc[id].fileno);
    int fd = sertoc[id].created ? nx_mustreopen(name, 1) : -1;
    bool ok = fd >= 0 && window_ready() && lseek(fd, 0, SEEK_SET) == 0 &&
              lnexum_read(fd, &serhdr, ser_hdrlen) == ser_hdrlen && serhdr.k >= 0 &&
              serhdr.k <= ser_maxvars && serhdr.N >= 0;
    if (!ok) {
        if (fd >= 0) nx_close(fd);
        unlink(name);
        sertoc[id] = sertoc_entry{};
        clearstate();
        return 1;
    }
    buildstat(id, fd);
    ser_inuse = 1;
    return 0;
}

void serset_borrow(int* id) { *id = ser_inuse ? serstat.id : -1; }

void serset_return(int id)
{
    if (id == -1) {
        closecur();
        return;
    }
    if (ser_inuse && serstat.id == id) return;
    serset_set(id);
}

int serset_no() { return ser_inuse ? serhdr.N : -1; }
int serset_nvars() { return ser_inuse ? serhdr.k : 0; }
int serset_ioerr() { return ser_ioerr; }

static bool varok(int j) { return ser_inuse && j >= 0 && j < serhdr.k; }

int serset_vartype(int j) { return varok(j) ? serhdr.types[j] : 0; }
double serset_min(int j) { return varok(j) ? serhdr.mins[j] : misval; }
double serset_max(int j) { return varok(j) ? serhdr.maxs[j] : misval; }
const char* serset_varname(int j) { return varok(j) ? serhdr.names[j] : ""; }
const char* serset_varfmt(int j) { return varok(j) ? serhdr.fmts[j] : ""; }

char* findobs(int i)
{
    if (!ser_inuse || i < 0 || i >= serhdr.N) return nullptr;
    const int64_t L = serstat.lrecl;
    if (i >= serstat.first && (i - serstat.first + 1) * L <= ser_window)
        return reinterpret_cast<char*>(sermem) + (i - serstat.first) * L;
    if (!flushcur(false)) return nullptr;
    int64_t n = (serhdr.N - i) * L;
    if (n > ser_window) n = ser_window;
    if (!readat(ser_hdrlen + i * L, sermem, n)) {
        ser_ioerr = 692;
        serstat.first = serhdr.N;   // the window holds nothing trustworthy now
        return nullptr;
    }
    serstat.first = i;
    serstat.wdirty = 0;
    return reinterpret_cast<char*>(sermem);
}

char* findobs_run(int i, int* n)
{
    *n = 0;
    char* rec = findobs(i);
    if (!rec) return nullptr;
    const int64_t held = std::min<int64_t>(ser_window / serstat.lrecl, serhdr.N - serstat.first);
    *n = static_cast<int>(serstat.first + held - i);
    return rec;
}

double serset_data(int j, int i)
{
    if (!varok(j) || !isnum(serhdr.types[j])) return misval;
    const char* rec = findobs(i);
    return rec ? nxget(serhdr.types[j], rec + serstat.offsets[j]) : misval;
}

char* serset_sdata(int j, int i, char* buf)
{
    buf[0] = '\0';
    if (!varok(j) || isnum(serhdr.types[j])) return buf;
    const char* rec = findobs(i);
    if (!rec) return buf;
    const int w = serhdr.types[j];
    std::memcpy(buf, rec + serstat.offsets[j], w);
    buf[w] = '\0';
    return buf;
}

// ---- building ----------------------------------------------------------------------------------

void serinit_begin()
{
    closecur();
    ser_ioerr = 0;
}

int serinit_addvar(const char* name, const char* format, int type)
{
    int k = serhdr.k;
    if (k == ser_maxvars) return 1;
    std::memset(serhdr.names[k], 0, sizeof serhdr.names[k]);
    std::memset(serhdr.fmts[k], 0, sizeof serhdr.fmts[k]);
    std::snprintf(serhdr.names[k], sizeof serhdr.names[k], "%s", name);
    std::snprintf(serhdr.fmts[k], sizeof serhdr.fmts[k], "%s", format);
    serhdr.types[k] = static_cast<unsigned char>(type);
    serhdr.mins[k] = misval;
    serhdr.maxs[k] = isnum(type) ? -misval : misval;
    serhdr.k = k + 1;
    serhdr.dirty = 1;
    return 0;
}

int serinit_finish_addvar()
{
    if (serhdr.k == 0) return error(102);
    int id = 0;
    while (id < ser_maxsets && sertoc[id].fileno != 0) ++id;
    if (id == ser_maxsets) return errline(1001, "too many sersets");
    if (!window_ready()) return error(909);
    sertoc[id].fileno = ++toc_curseqno;
    sertoc[id].created = 0;
    buildstat(id, -1);
    if (serstat.lrecl > ser_maxrecl) {
        sertoc[id] = sertoc_entry{};
        clearstate();
        return errline(103, "serset:  too many string variables");
    }
    serhdr.dirty = 1;
    ser_inuse = 1;
    return 0;
}

char* addobs()
{
    if (!ser_inuse) return nullptr;
    const int64_t L = serstat.lrecl;
    int64_t used = L * (serhdr.N - serstat.first);
    if (used + L > ser_window) {
        if (!flushcur(false)) return nullptr;
        serstat.first = serhdr.N;
        used = 0;
    }
    char* rec = reinterpret_cast<char*>(sermem) + used;
    std::memset(rec, 0, L);
    ++serhdr.N;
    serstat.wdirty = 1;
    serhdr.dirty = 1;
    return rec;
}

char* addobs_run(int want, int* got, bool clear)
{
    *got = 0;
    if (!ser_inuse || want < 1) return nullptr;
    const int64_t L = serstat.lrecl;
    int64_t used = L * (serhdr.N - serstat.first);
    if (used + L > ser_window) {
        if (!flushcur(false)) return nullptr;
        serstat.first = serhdr.N;
        used = 0;
    }
    const int64_t room = (ser_window - used) / L;
    const int n = static_cast<int>(room < want ? room : want);
    char* rec = reinterpret_cast<char*>(sermem) + used;
    if (clear) std::memset(rec, 0, static_cast<size_t>(L * n));
    serhdr.N += n;
    serstat.wdirty = 1;
    serhdr.dirty = 1;
    *got = n;
    return rec;
}

static void minmax(int j, double v)
{
    if (v < serhdr.mins[j]) serhdr.mins[j] = v;
    if (v > serhdr.maxs[j]) serhdr.maxs[j] = v;
}

void ser_store(char* rec, int j, double x)
{
    if (!rec || j < 0 || j >= serhdr.k) return;
    serstat.wdirty = 1;
    const int t = serhdr.types[j];
    if (!isnum(t)) return;
    char* p = rec + serstat.offsets[j];
    if (t == nx_double) {
        std::memcpy(p, &x, 8);
        if (x < misval) minmax(j, x);
        return;
    }
    nxput(static_cast<unsigned char>(t), p, x);
    const double v = nxget(static_cast<unsigned char>(t), p);
    if (v < misval) minmax(j, v);
}

void ser_sstore(char* rec, int j, const char* text)
{
    if (!rec || j < 0 || j >= serhdr.k || isnum(serhdr.types[j])) return;
    std::memcpy(rec + serstat.offsets[j], text, serhdr.types[j]);
    serstat.wdirty = 1;
}

void serinit_finish()
{
    for (int j = 0; j < serhdr.k; ++j)
        if (isnum(serhdr.types[j]) && serhdr.maxs[j] == -misval) serhdr.maxs[j] = misval;
    serhdr.dirty = 1;
}

// ---- lookup and results ----------------------------------------------------------------------------

int chk_inuse()
{
    if (ser_inuse) return 0;
    return errline(198, "no serset in use");
}

int serset_varnum(const char* text, int report)
{
    if (!ser_inuse) {
        if (report) errline(198, "no serset in use");
        return -198;
    }
    if (chkifint(text) == 0) {
        long n = std::strtol(text, nullptr, 10);
        if (n >= 1 && n <= serhdr.k) return static_cast<int>(n - 1);
        if (report) {
            char msg[64];
            std::snprintf(msg, sizeof msg, "serset variable %ld not found", n);
            errline(111, msg);
        }
        return -111;
    }
    char want[128];
    if (const char* dot = std::strchr(text, '.')) {
        const char* rest = dot + 1;
        if (std::strlen(rest) > 32) return -111;
        char ops[64];
        size_t n = static_cast<size_t>(dot - text);
        bool ok = n < sizeof ops;
        if (ok) {
            std::memcpy(ops, text, n);
            ops[n] = '\0';
            ts_recipe r{};
            unsigned char saved = sysflag;
            sysflag = 1;
            ok = rcpnormalize(&r, ops) == 0;
            sysflag = saved;
            if (ok) std::snprintf(want, sizeof want, "%s%s", rcpstr(&r, 1), rest);
        }
        if (!ok) {
            if (report) errline(111, {"serset variable ", text, " not found"});
            return -111;
        }
    } else {
        std::snprintf(want, sizeof want, "%s", text);
    }
    for (int j = 0; j < serhdr.k; ++j)
        if (std::strcmp(serhdr.names[j], want) == 0) return j;
    if (report) errline(111, {"serset variable ", text, " not found"});
    return -111;
}

void serinit_set_retvals()
{
    if (!ser_inuse) {
        retval_set_scalar("id", -1);
        return;
    }
    retval_set_scalar("N", serhdr.N);
    retval_set_scalar("k", serhdr.k);
    retval_set_scalar("id", serstat.id);
}

// ---- expression functions ---------------------------------------------------------------------------

static bool cell(double a1, double a2, int* j, int* i)
{
    if (!ser_inuse || a1 >= misval || a2 >= misval) return false;
    double v = nxround(a1, 1.0), o = nxround(a2, 1.0);
    if (v < 1 || v > serhdr.k || o < 1 || o > serhdr.N) return false;
    *j = static_cast<int>(v) - 1;
    *i = static_cast<int>(o) - 1;
    return true;
}

double xeq_serset(double a1, double a2)
{
    int j, i;
    return cell(a1, a2, &j, &i) ? serset_data(j, i) : misval;
}

void xeq_strserset(char* out, double a1, double a2)
{
    int j, i;
    out[0] = '\0';
    if (cell(a1, a2, &j, &i)) serset_sdata(j, i, out);
}
