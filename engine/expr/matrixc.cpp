// engine/expr/matrixc.cpp: compiling operators with a matrix operand and subscripted matrix names.
#include <string>

#include "engine/expr/exprint.h"

void compilematrixop(int op)
{
    if (!allowmatops) aborterror(509);
    setmatwork();
    int tr = eqtop();
    switch (op) {
    case op_sub:
        if (tr == ty_mat) {
            eqpop(ty_mat, 1);
            eqsavop(op_mneg, -1, ty_mat);
        } else {
            eqpop(ty_num, 1);
            eqsavop(op_neg, -1, ty_num);
        }
        [[fallthrough]];
    case op_add: {
        tr = eqtop();
        int tl = ct->types[ct->depth - 2];
        if (tr == ty_mat && tl == ty_num) {
            eqpop(ty_mat, 1);
            eqpop(ty_num, 1);
            eqsavop(op_maddnum, -1, ty_mat);
            return;
        }
        if (tr == ty_num) {
            eqpop(ty_num, 1);
            eqsavop(op_num2mat, -1, ty_mat);
        }
        eqpop(ty_mat, 2);
        eqsavop(op_madd, -1, ty_mat);
        return;
    }
    case op_mul: {
        int tl = ct->types[ct->depth - 2];
        if (tr == ty_mat && tl == ty_mat) {
            eqpop(ty_mat, 2);
            eqsavop(op_mmul, -1, ty_mat);
        } else {
            // the number stays on the number stack, whichever side it was
            if (tr == ty_num) {
                eqpop(ty_num, 1);
                eqpop(ty_mat, 1);
            } else {
                eqpop(ty_mat, 1);
                eqpop(ty_num, 1);
            }
            eqsavop(op_mmulnum, -1, ty_mat);
        }
        return;
    }
    case op_div:
        if (tr != ty_num) aborterror(109);
        eqpop(ty_num, 1);
        eqpop(ty_mat, 1);
        eqsavop(op_mdivnum, -1, ty_mat);
        return;
    default:
        aborterror(109);
    }
}

namespace {
// Compiles a row name into its index (single) when the top is a string.
void eqsubmat_lookup(const std::string& name, int dim)
{
    if (eqtop() != ty_str) return;
    eqsavop(op_matname, eqaddsl(name.c_str()), ty_mat);
    eqpop(ty_mat, 1);
    eqpop(ty_str, 1);
    eqsavop(op_subname, dim, ty_num);
    setmatwork();
}

// One part of a subscript; leaves two numbers (last below first). Returns true for a single index.
bool eqsubmat_range(const std::string& name, const char* b, const char* e, int dim)
{
    if (const char* p = findsplit(b, e, '.')) {
        eqparse(p + 1, e);
        eqsubmat_lookup(name, dim);
        eqparse(b, p - 1);
        eqsubmat_lookup(name, dim);
        return false;
    }
    eqparse(b, e);
    if (eqtop() == ty_str) {
        eqsavop(op_matname, eqaddsl(name.c_str()), ty_mat);
        eqpop(ty_mat, 1);
        eqpop(ty_str, 1);
        eqsavop(op_subnames, dim, ty_none);
        eqpush(ty_num);
        eqpush(ty_num);
        setmatwork();
        return false;
    }
    eqsavop(op_dup, -1, ty_num);
    return true;
}
}  // namespace

void eqsubmat(const char* name, const char* b, const char* e)
{
    if (eqstrip(b, e)) {
        ++b;
        --e;
    }
    const char* comma = findsplit(b, e, ',');
    if (!comma) aborterror(198);
    std::string nm(name);
    bool colsingle = eqsubmat_range(nm, comma + 1, e, 2);
    bool rowsingle = eqsubmat_range(nm, b, comma, 1);
    eqsavop(op_matname, eqaddsl(name), ty_mat);
    eqpop(ty_mat, 1);
    eqpop(ty_num, 4);
    if (colsingle && rowsingle) {
        eqsavop(op_subel, -1, ty_num);
        return;
    }
    if (!allowmatops) aborterror(509);
    eqsavop(op_submat, -1, ty_mat);
    setmatwork();
}
