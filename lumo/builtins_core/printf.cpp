// lumo/builtins_core/printf.cpp: formatted output: printf, errprintf and sprintf over one format
// engine, display of string lines, the output level and the flush of a partial line.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/output/output.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/bistr.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

// Where the pieces go: the console at the current level, or the sprintf buffer.
struct dest {
    std::string* buf = nullptr;   // null: the console
    std::string piece;            // NUL-ended copy of a run for the console

    // Text that may hold markup; false with 3492 when the buffer would reach macrolen.
    bool catonto(const char* p, size_t n)
    {
        if (n == 0) return true;
        if (buf) {
            if (buf->size() + n >= size_t(macrolen)) return !fail(3492);
            buf->append(p, n);
            return true;
        }
        piece.assign(p, n);
        spoutvml(piece.c_str());
        return true;
    }
    bool padblanks(int64_t n)
    {
        if (n <= 0) return true;
        if (buf) {
            if (buf->size() + size_t(n) >= size_t(macrolen)) return !fail(3492);
            buf->append(size_t(n), ' ');
            return true;
        }
        dupblnk(int(n));
        return true;
    }
    bool nl()
    {
        if (buf) return catonto("\n", 1);
        newline();
        return true;
    }
};

// The next byte at or after pos that is a NUL, a new line, "%" or a backslash; -1 at the end.
int64_t scan(const char* f, int64_t pos)
{
    for (int64_t k = pos;; ++k) {
        const char c = f[k];
        if (c == '\0') return -1;
        if (c == '\n' || c == '%' || c == '\\') return k;
    }
}

bool isdig(char c) { return c >= '0' && c <= '9'; }
bool isletter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads the directive at f[pos] ("%") into dir; returns the position after it, or -1 when it is
// invalid. *isstr tells a string directive.
int64_t setifmt(const char* f, int64_t pos, std::string* dir, bool* isstr)
{
    int64_t k = pos + 1;
    *isstr = false;
    if (f[k] == '~') {
        ++k;
        if (!isdig(f[k])) return -1;
        while (isdig(f[k])) ++k;
        if (f[k] != 's') return -1;
        ++k;
        *isstr = true;
    } else {
        if (f[k] == '-') ++k;
        if (f[k] == 't' || f[k] == 'd') {
            const bool d = f[k] == 'd';
            // a date format runs to the next blank; a new line or an escape ends it too
            while (f[k] && f[k] != ' ' && f[k] != '\n' && f[k] != '\\') ++k;
            if (d && !isletter(f[k - 1])) return -1;
        } else {
            while (isdig(f[k])) ++k;
            if (f[k] == '.' || f[k] == ',') {
                ++k;
                while (isdig(f[k])) ++k;
            }
            if (!isletter(f[k])) return -1;
            *isstr = f[k] == 's';
            ++k;
            if (!*isstr && f[k] == 'c') ++k;
        }
    }
    if (k - pos > 78) return -1;
    dir->assign(f + pos, size_t(k - pos));
    return k;
}

bool prreal(dest& d, lumo_matrix* v, const std::string& dir)
{
    if (notrealx(v) || not1x1(v)) return false;
    const bool trimmed = dir == "%f" || dir == "%g" || dir == "%e";
    const char* fmt = dir == "%e" ? "%11.8e" : trimmed ? "%11.0g" : dir.c_str();
    if (chkfmt(fmt, 1, nullptr)) return !fail(3302);
    char out[512];
    safereforms(out, fmt, first(v));
    const char* p = out;
    size_t n = std::strlen(out);
    if (trimmed) {
        while (*p == ' ') ++p, --n;
        while (n && p[n - 1] == ' ') --n;
    }
    return d.catonto(p, n);
}

// Justification and width of a string directive: 'r', 'l' or 'c'; false when it is refused.
bool sinfo(const std::string& dir, char* just, int64_t* width)
{
    size_t k = 1;
    *just = 'r';
    if (k < dir.size() && (dir[k] == '-' || dir[k] == '~')) *just = dir[k++] == '-' ? 'l' : 'c';
    int64_t w = 0;
    for (; k < dir.size() && isdig(dir[k]); ++k) w = w * 10 + (dir[k] - '0');
    if (k + 1 != dir.size() || dir[k] != 's') return false;
    *width = w;
    return true;
}

bool prstr(dest& d, lumo_matrix* v, const std::string& dir)
{
    if (notstring(v) || not1x1(v)) return false;
    char just;
    int64_t width;
    if (!sinfo(dir, &just, &width)) return !fail(3302);
    char buf[viewbuf];
    const strel e = setsl(v, 0, buf);
    const int64_t L = int64_t(strnlen(e.p, size_t(e.n)));
    const int64_t w = width > L ? width - L : 0;
    const int64_t before = just == 'r' ? w : just == 'l' ? 0 : (w + 1) / 2;
    return d.padblanks(before) && d.catonto(e.p, size_t(L)) && d.padblanks(w - before);
}

// Runs the format (argument 0) over the other argc - 1 arguments; false with m_xrc set.
bool biprintf_u(int argc, dest& d)
{
    lumo_matrix* fm = arg(argc, 0);
    if (notmat(fm) || notstring(fm) || not1x1(fm) || aview(fm)) return false;
    const lumo_string* fs = sdata(fm)[0];
    const char* f = fs ? lstext(fs) : "";
    int used = 0;
    const int nvals = argc - 1;
    std::string dir;
    int64_t pos = 0;
    for (;;) {
        const int64_t k = scan(f, pos);
        const int64_t runend = k < 0 ? pos + int64_t(std::strlen(f + pos)) : k;
        if (!d.catonto(f + pos, size_t(runend - pos))) return false;
        if (k < 0) {
            if (used != nvals) return !fail(3001);
            return true;
        }
        const char c = f[k];
        if (c == '\n') {
            if (!d.nl()) return false;
            pos = k + 1;
        } else if (c == '\\') {
            const char e = f[k + 1];
            if (e == '\\' || e == 'r' || e == 't') {
                const char out = e == '\\' ? '\\' : e == 'r' ? '\r' : '\t';
                if (!d.catonto(&out, 1)) return false;
                pos = k + 2;
            } else if (e == 'n') {
                if (!d.nl()) return false;
                pos = k + 2;
            } else {
                if (!d.catonto("\\", 1)) return false;
                pos = k + 1;
            }
        } else if (f[k + 1] == '%') {
            if (!d.catonto("%", 1)) return false;
            pos = k + 2;
        } else {
            if (used == nvals) return !fail(3001);
            bool isstr;
            const int64_t next = setifmt(f, k, &dir, &isstr);
            if (next < 0) return !fail(3302);
            lumo_matrix* v = arg(argc, 1 + used++);
            if (notmat(v)) return false;
            if (!(isstr ? prstr(d, v, dir) : prreal(d, v, dir))) return false;
            pos = next;
        }
    }
}

void console_printf(int argc)
{
    dest d;
    if (!biprintf_u(argc, d)) return;
    if (stopflag) {
        fail(1);
        return;
    }
    finishvoid(argc);
}

}  // namespace

void biprintf(int argc)
{
    enter("printf()");
    console_printf(argc);
}

void bierrprintf(int argc)
{
    enter("errprintf()");
    c_outlev = 3;
    spout_setcoloroflev();
    console_printf(argc);
}

void bisprintf(int argc)
{
    enter("sprintf()");
    std::string buf;
    dest d;
    d.buf = &buf;
    if (!biprintf_u(argc, d)) return;
    tmp_guard r(m_mkmat(m_tname, lumo_string_t, 1, 1));
    if (!r.x) return;
    if (!buf.empty() && setel(r.x, 0, buf.data(), int64_t(buf.size()))) return;
    finish(argc, r.release());
}

void bidisplay(int argc)
{
    enter("display()");
    lumo_matrix* s = arg(argc, 0);
    if (notmat(s)) return;
    if (s->cols != 1) {
        fail(3203);
        return;
    }
    if (notstring(s)) return;
    bool asis = false;
    if (argc > 1) {
        lumo_matrix* a = arg(argc, 1);
        if (notmat(a) || not1x1(a) || notrealx(a)) return;
        asis = first(a) != 0;
    }
    char buf[viewbuf];
    std::string line;
    for (int64_t i = 0; i < s->rows; ++i) {
        const strel e = setsl(s, i, buf);
        line.assign(e.p, strnlen(e.p, size_t(e.n)));
        if (asis) spout21(line.c_str());
        else spoutvml(line.c_str());
        newline();
        if (stopflag) {
            fail(1);
            return;
        }
    }
    finishvoid(argc);
}

void bidisplayas(int argc)
{
    enter("displayas()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || aview(x) || not1x1(x)) return;
    int lev;
    if (x->eltype == lumo_real) {
        const double v = rdata(x)[0];
        if (!(v >= 1 && v <= 4)) {
            fail(3300);
            return;
        }
        static const int levels[] = {0, 1, 3, 4};
        lev = levels[int(v) - 1];
    } else if (x->eltype == lumo_string_t) {
        const lumo_string* e = sdata(x)[0];
        const std::string t = e ? std::string(lstext(e), strnlen(lstext(e), size_t(lslen(e)))) : std::string();
        if (cmdcmp(t.c_str(), "result", 3)) lev = 0;
        else if (t == "text" || t == "txt") lev = 1;
        else if (cmdcmp(t.c_str(), "error", 3)) lev = 3;
        else if (cmdcmp(t.c_str(), "input", 3)) lev = 4;
        else {
            fail(3300);
            return;
        }
    } else {
        fail(3255);
        return;
    }
    c_outlev = static_cast<unsigned char>(lev);
    spout_setcoloroflev();
    finishvoid(argc);
}

void bidisplayflush(int argc)
{
    spoutflush();
    finishvoid(argc);
}
