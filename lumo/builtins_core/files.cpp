// lumo/builtins_core/files.cpp: file input and output for Lumo programs over the run-time's
// numbered handles. Each pair shares one worker; the plain form turns a failed file operation
// into a run-time error, the underscore form hands the (negative) code to the program.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "lumo/builtins_core/bistr.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

// A handle argument's class, shape and type (3102, 3204, 3253); validity comes later.
bool handlechk(const lumo_matrix* x) { return notmat(x) || not1x1(x) || notrealx(x); }
// The open handle x names (3.7 names 3), else 3601.
bool openhandle(lumo_matrix* x, int* h)
{
    *h = m_rtf_fh(x);
    return *h < 0 && fail(3601);
}
bool realscalar(const lumo_matrix* x) { return notmat(x) || not1x1(x) || notrealx(x); }
bool strarg(const lumo_matrix* x) { return notmat(x) || not1x1(x) || notstring(x); }

// A poll after an operation: true, with status 1, on Break.
bool polled() { return breakpoll(); }

void finishsvoid(int argc) { finish(argc, m_mkmat(m_tname, lumo_string_t, 0, 0)); }

// The line buffer: one line piece and its terminating zero.
char* linebuf()
{
    static std::vector<char> buf(m_rtf_maxline + 8);
    return buf.data();
}

void open_u(int argc, bool quiet)
{
    enter(quiet ? "_fopen()" : "fopen()");
    lumo_matrix* fn = arg(argc, 0);
    lumo_matrix* mode = arg(argc, 1);
    if (strarg(fn) || strarg(mode)) return;
    int pub = 0;
    if (argc == 3) {
        lumo_matrix* p = arg(argc, 2);
        if (realscalar(p)) return;
        pub = first(p) != 0;
    }
    const std::string m = text0(mode);
    if (m != "r" && m != "w" && m != "a" && m != "rw") {
        fail(3603);
        return;
    }
    const std::string name = text0(fn);
    if (name.empty() || name.size() >= 500) {
        fail(3602);
        return;
    }
    const int h = m_rtf_open(name.c_str(), m.c_str(), pub, quiet);
    if (h < 0 && !quiet) {
        fail(-h);
        return;
    }
    finishdbl(argc, h);
}

void close_u(int argc, bool under)
{
    enter(under ? "_fclose()" : "fclose()");
    lumo_matrix* x = arg(argc, 0);
    int h = 0;
    if (handlechk(x) || openhandle(x, &h)) return;
    m_rtf_close(h);
    if (polled()) return;
    if (under) finishdbl(argc, 0);
    else finishvoid(argc);
}

void getline_u(int argc, bool under, bool keepnl, const char* id)
{
    enter(id);
    lumo_matrix* x = arg(argc, 0);
    int h = 0;
    if (handlechk(x) || openhandle(x, &h)) return;
    const char* text = nullptr;
    const int r = m_rtf_fgetline(h, linebuf(), keepnl, &text);
    if (r < 0) {
        if (!under && r != -1) {
            fail(-r);
            return;
        }
        finishsvoid(argc);
        return;
    }
    if (polled()) return;
    finish(argc, strscalar(text, r));
}

void read_u(int argc, bool under)
{
    enter(under ? "_fread()" : "fread()");
    lumo_matrix* x = arg(argc, 0);
    lumo_matrix* nx = arg(argc, 1);
    int h = 0;
    if (handlechk(x) || realscalar(nx) || openhandle(x, &h)) return;
    const double nv = first(nx);
    if (!(nv >= 0 && nv < 2147483647.0)) {
        fail(3300);
        return;
    }
    const int n = static_cast<int>(nv);
    // The bytes go straight into the result's element; a short read shortens it.
    lumo_matrix* res = m_mkmat(m_tname, lumo_string_t, 1, 1);
    tmp_guard g(res);
    if (!res) return;
    if (n > 0 && selrecreatefill(sdata(res), 0, n)) return;
    lumo_string* el = sdata(res)[0];
    const int r = n > 0 ? m_rtf_read(h, lstext(el), n) : m_rtf_read(h, nullptr, 0);
    const bool brk = poll_break();
    if (r < 0 || brk) {
        if (!under && r < 0 && r != -1) fail(-r);
        else if (brk) fail(1);
        else finishsvoid(argc);
        return;
    }
    if (r == 0) {
        selrecreate(sdata(res), 0, 0);
    } else if (r < n) {
        el->len = r + 1;
        lstext(el)[r] = '\0';
    }
    finish(argc, g.release());
}

void write_u(int argc, bool under, bool newline, const char* id)
{
    enter(id);
    lumo_matrix* x = arg(argc, 0);
    lumo_matrix* s = arg(argc, 1);
    int h = 0;
    if (handlechk(x) || strarg(s) || openhandle(x, &h)) return;
    char buf[viewbuf];
    const strel e = setsl(s, 0, buf);
    int r = e.n > 0 ? m_rtf_write(h, e.p, static_cast<int>(e.n)) : 0;
    if (newline && r >= 0) r = m_rtf_write(h, "\n", 1);
    const int code = r > 0 ? 0 : r;
    if (polled()) return;
    if (under) finishdbl(argc, code);
    else if (code) fail(-code);
    else finishvoid(argc);
}

void getmatrix_u(int argc, bool under)
{
    enter(under ? "_fgetmatrix()" : "fgetmatrix()");
    lumo_matrix* x = arg(argc, 0);
    int h = 0;
    if (handlechk(x) || openhandle(x, &h)) return;
    lumo_matrix* got = nullptr;
    const int st = m_rtf_read_matrix(h, &got);
    tmp_guard g(got);
    if (polled()) return;
    if (!under && st != 0 && st != -1) {
        fail(-st);
        return;
    }
    if (g.x) finish(argc, g.release());
    else finishvoid(argc);
}

void putmatrix_u(int argc, bool under)
{
    enter(under ? "_fputmatrix()" : "fputmatrix()");
    lumo_matrix* x = arg(argc, 0);
    lumo_matrix* X = arg(argc, 1);
    int h = 0;
    if (handlechk(x) || notmat(X) || openhandle(x, &h)) return;
    const int r = m_rtf_write_matrix(h, X);
    if (polled()) return;
    if (under) {
        if (polled()) return;
        finishdbl(argc, r);
    } else if (r) {
        fail(-r);
    } else {
        finishvoid(argc);
    }
}

void seek_u(int argc, bool under)
{
    enter(under ? "_fseek()" : "fseek()");
    lumo_matrix* x = arg(argc, 0);
    lumo_matrix* off = arg(argc, 1);
    lumo_matrix* wh = arg(argc, 2);
    int h = 0;
    if (handlechk(x) || realscalar(off) || realscalar(wh) || openhandle(x, &h)) return;
    const double o = first(off), w = first(wh);
    // An integral offset that a 64-bit integer holds exactly (missing values are not).
    if (!(std::fabs(o) < 9.2e18) || std::trunc(o) != o) {
        fail(3300);
        return;
    }
    if (w != -1 && w != 0 && w != 1) {
        fail(3300);
        return;
    }
    const int64_t pos = m_rtf_seek(h, static_cast<int64_t>(o), static_cast<int>(w));
    if (polled()) return;
    if (under) finishdbl(argc, static_cast<double>(pos));
    else if (pos < 0) fail(static_cast<int>(-pos));
    else finishvoid(argc);
}

void truncate_u(int argc, bool under)
{
    enter(under ? "_ftruncate()" : "ftruncate()");
    lumo_matrix* x = arg(argc, 0);
    int h = 0;
    if (handlechk(x) || openhandle(x, &h)) return;
    const int64_t pos = m_rtf_truncate(h);
    if (stopflag) {
        fail(1);
        return;
    }
    if (under) finishdbl(argc, static_cast<double>(pos));
    else if (pos < 0) fail(static_cast<int>(-pos));
    else finishvoid(argc);
}

// The erasure: 0, or the code (m_xrc set).
int unlink_u(lumo_matrix* fn)
{
    if (strarg(fn)) return m_xrc;
    const std::string name = text0(fn);
    if (name.empty() || name.size() >= 500) return fail(3602), 3602;
    char path[fnlen] = {};
    std::memcpy(path, name.data(), name.size());
    prochome(path, 0);
    dfltprfx(path);
    if (iswebfilename(path)) return fail(3621), 3621;
    // lstat, not a read test: a file that exists but cannot be read must still be erased or
    // refused, never reported gone.
    struct stat st;
    if (::lstat(path, &st) == 0 && realfileerase(path, 0) != 0) return fail(3621), 3621;
    return 0;
}

}  // namespace

void bifopen(int argc) { open_u(argc, false); }
void bi_fopen(int argc) { open_u(argc, true); }
void bifclose(int argc) { close_u(argc, false); }
void bi_fclose(int argc) { close_u(argc, true); }

void bifautoclose(int argc)
{
    enter("fautoclose()");
    lumo_matrix* x = arg(argc, 0);
    int h = 0;
    if (handlechk(x) || openhandle(x, &h)) return;
    m_rtf_autoclose(h);
    finishvoid(argc);
}

void bifget(int argc) { getline_u(argc, false, false, "fget()"); }
void bi_fget(int argc) { getline_u(argc, true, false, "_fget()"); }
void bifgetnl(int argc) { getline_u(argc, false, true, "fgetnl()"); }
void bi_fgetnl(int argc) { getline_u(argc, true, true, "_fgetnl()"); }
void bifread(int argc) { read_u(argc, false); }
void bi_fread(int argc) { read_u(argc, true); }
void bifwrite(int argc) { write_u(argc, false, false, "fwrite()"); }
void bi_fwrite(int argc) { write_u(argc, true, false, "_fwrite()"); }
void bifput(int argc) { write_u(argc, false, true, "fput()"); }
void bi_fput(int argc) { write_u(argc, true, true, "_fput()"); }
void bifgetmatrix(int argc) { getmatrix_u(argc, false); }
void bi_fgetmatrix(int argc) { getmatrix_u(argc, true); }
void bifputmatrix(int argc) { putmatrix_u(argc, false); }
void bi_fputmatrix(int argc) { putmatrix_u(argc, true); }
void bifseek(int argc) { seek_u(argc, false); }
void bi_fseek(int argc) { seek_u(argc, true); }
void biftruncate(int argc) { truncate_u(argc, false); }
void bi_ftruncate(int argc) { truncate_u(argc, true); }

void bifstatus(int argc)
{
    enter("fstatus()");
    lumo_matrix* x = arg(argc, 0);
    int h = 0;
    if (handlechk(x) || openhandle(x, &h)) return;
    if (polled()) return;
    const int st = m_rtf_status(h);
    finishdbl(argc, st > 0 ? 0 : st);
}

void biunlink(int argc)
{
    enter("unlink()");
    if (unlink_u(arg(argc, 0))) return;
    if (polled()) return;
    finishvoid(argc);
}

void bi_unlink(int argc)
{
    enter("_unlink()");
    const int code = unlink_u(arg(argc, 0));
    m_xrc = 0;
    if (polled()) return;
    finishdbl(argc, -code);
}

void bitmpfilename(int argc)
{
    enter("tmpfilename()");
    char name[fnlen] = {};
    mktmpfn(name);
    if (polled()) return;
    finish(argc, strscalar(name, static_cast<int64_t>(std::strlen(name))));
}
