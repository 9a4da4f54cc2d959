// engine/interp/macexpr.cpp: evaluation of `=exp' for macros, the one place where macros
// evaluate an expression.
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

int macro_evalexp(const char* text, char* out, size_t cap, int* isstring)
{
    out[0] = '\0';
    *isstring = 0;
    char sbuf[strslot];
    sbuf[0] = '\0';
    int type = 0;
    double num = 0;
    initialize_compexp_xeq();
    if (int rc = nx_evalexp_reuse(text, &type, &num, sbuf)) return rc;
    if (type == 1) {
        *isstring = 1;
        nxccpy(out, sbuf, static_cast<int>(cap));
    } else if (type == 0) {
        macnumtext(num, out, cap);
    }
    // A matrix expression gives the empty text.
    return 0;
}
