// lumo/builtins_core/hash1.cpp: hash1(), the one-at-a-time hash of a matrix's contents, whole
// or scaled to 1..n.
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/hashcode.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

void bihash(int argc)
{
    enter("hash1()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x)) return;
    if (x->eltype != lumo_real && x->eltype != lumo_complex && x->eltype != lumo_string_t && x->eltype != lumo_pointer) {
        fail(3250);
        return;
    }
    uint32_t n = 0;
    if (argc > 1) {
        lumo_matrix* a = arg(argc, 1);
        if (notmat(a) || notrealx(a) || not1x1(a)) return;
        const double v = first(a);
        if (!is_missing(v)) {
            if (!(v >= 1 && v <= 2147483647.0)) {
                fail(3300);
                return;
            }
            n = uint32_t(v);
        }
    }
    int order = 2;
    if (argc > 2) {
        lumo_matrix* b = arg(argc, 2);
        if (notmat(b) || notrealx(b) || not1x1(b)) return;
        const double v = first(b);
        if (v == 1) order = 1;
        else if (v != 2 && !is_missing(v)) {
            fail(3300);
            return;
        }
    }
    uint32_t h = 0;
    const int64_t k = nelem(x);
    switch (x->eltype) {
    case lumo_real:
        for (int64_t e = 0; e < k; ++e) {
            const double v = isview(x) ? v_el1(x, e) : rdata(x)[e];
            h = hashcode(h, order, &v, sizeof v);
        }
        break;
    case lumo_complex:
        for (int64_t e = 0; e < k; ++e) {
            h = hashcode(h, order, &rdata(x)[e], sizeof(double));
            h = hashcode(h, order, &rdata(x)[k + e], sizeof(double));
        }
        break;
    case lumo_pointer:
        for (int64_t e = 0; e < k; ++e) h = hashcode(h, order, &pdata(x)[e], sizeof(void*));
        break;
    default: {
        char buf[245];
        for (int64_t e = 0; e < k; ++e) {
            // Texts go in as they are, never reversed.
            if (isview(x)) {
                const char* t = v_sel1(x, e, buf);
                h = hashcode(h, 2, t, std::strlen(t));
            } else if (const lumo_string* s = sdata(x)[e]) {
                h = hashcode(h, 2, lstext(s), size_t(lslen(s)));
            }
        }
        break;
    }
    }
    finishdbl(argc, double(hashcode_epilog(h, n)) + 1);
}
