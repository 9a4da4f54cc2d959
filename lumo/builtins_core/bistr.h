// lumo/builtins_core/bistr.h: what the string built-ins of this folder share: a real number
// as a position, one element's text and length (array or view), and the conformed shape of
// several arguments.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "lumo/builtins_core/biframe.h"

namespace bicore {

// The working buffer of one view element: the longest string variable and its NUL.
constexpr int viewbuf = 245;

// A real number as a position: truncated toward zero, clamped to the int range (missing
// values above it).
inline int32_t nintval(double v)
{
    if (v < -2147483648.0) return -2147483647;
    if (!(v <= 2147483647.0)) return 2147483647;
    return static_cast<int32_t>(v);
}

// Stored length of an array element (0 when null), text length of a view element.
inline int64_t strlen1(const lumo_matrix* x, int64_t k)
{
    if (isview(x)) {
        char buf[viewbuf];
        return static_cast<int64_t>(std::strlen(v_sel1(x, k, buf)));
    }
    return lslen(static_cast<lumo_string* const*>(x->data)[k]);
}

// One element's text and length: an array element in place, a view element read into buf.
struct strel {
    const char* p;
    int64_t n;
};
inline strel setsl(const lumo_matrix* x, int64_t k, char* buf)
{
    if (isview(x)) {
        const char* t = v_sel1(x, k, buf);
        return {t, static_cast<int64_t>(std::strlen(t))};
    }
    const lumo_string* s = static_cast<lumo_string* const*>(x->data)[k];
    if (!s) return {"", 0};
    return {lstext(s), lslen(s)};
}

// A new 1 x 1 string temporary holding n bytes (zero bytes kept); null after 3900.
inline lumo_matrix* strscalar(const char* text, int64_t n)
{
    lumo_matrix* r = m_mkmat(m_tname, lumo_string_t, 1, 1);
    if (r && n > 0 && selreplace(sdata(r), 0, text, n)) {
        mo_free(r);
        return nullptr;
    }
    return r;
}
inline lumo_matrix* strscalar(const std::string& s) { return strscalar(s.data(), static_cast<int64_t>(s.size())); }

// A string scalar's text up to its first zero byte (names, modes, formats), array or view.
inline std::string text0(const lumo_matrix* x)
{
    char buf[viewbuf];
    const strel e = setsl(x, 0, buf);
    return std::string(e.p, strnlen(e.p, static_cast<size_t>(e.n)));
}

// The conformed shape of the arguments (the largest row and column counts); 3200 when one of
// them does not fit it.
struct cshape {
    int64_t r = 0, c = 0;
};
inline bool notcconform(std::initializer_list<const lumo_matrix*> xs, cshape* out)
{
    cshape s;
    for (const lumo_matrix* x : xs) {
        if (x->rows > s.r) s.r = x->rows;
        if (x->cols > s.c) s.c = x->cols;
    }
    for (const lumo_matrix* x : xs)
        if (!iscconformable(s.r, s.c, x)) return fail(3200);
    *out = s;
    return false;
}
// Element (i, j) of the target shape in x.
inline int64_t cidx(const cshape& s, int64_t i, int64_t j, const lumo_matrix* x) { return cconformidx(s.r, s.c, i, j, x); }

// Sets element k of the string array r to n bytes from p; 3900 on failure.
inline bool setel(lumo_matrix* r, int64_t k, const char* p, int64_t n)
{
    if (selreplace(sdata(r), k, p, n)) {
        if (!m_xrc) m_xrc = 3900;
        return true;
    }
    return false;
}

}  // namespace bicore
