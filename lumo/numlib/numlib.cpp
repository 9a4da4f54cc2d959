// lumo/numlib/numlib.cpp: the slots of this folder's built-ins, and what its wrappers share.
#include "engine/base/poll.h"
#include "engine/interp/subsystem.h"
#include "engine/output/output.h"
#include "lumo/compiler/registry.h"
#include "lumo/numlib/numlib.h"
#include "lumo/numlib/numlib_internal.h"

namespace numlib {

bool badparam(const lumo_matrix* x)
{
    if (notreal(x)) return true;
    if (mo_type(x) != mo_matrix_type) {
        m_xrc = 3102;
        return true;
    }
    return false;
}

void errline(const char* text)
{
    spouterr(text);
    newline();
    spoutflush();
}

void replace_args(int argc, lumo_matrix* result)
{
    for (int k = 0; k < argc; ++k) m_pop();
    m_push(result);   // the arguments' slots are free again, so this cannot overflow
}

bool breakpoll()
{
    if (!poll_break()) return false;
    m_xrc = stopflag;
    return true;
}

}  // namespace numlib

namespace {

// Registry slots; they are part of the compiled-code format.
const lumo_builtin_slot numlib_slots[] = {
    {447, birnormal},        {448, birdiscrete},      {449, birpoisson},         {450, birgamma},
    {451, birbinomial},      {452, birbeta},          {453, birhypergeometric},  {454, birnbinomial},
    {456, bihypergeometric}, {457, birt},             {458, bihypergeometricp},  {459, binbinomialp},
    {460, binbinomial},      {461, binbinomialtail},  {462, biinvnbinomial},     {463, biinvnbinomialtail},
    {464, bibinomialp},      {465, bipoissonp},       {466, bipoisson},          {467, bipoissontail},
    {468, biinvpoisson},     {469, biinvpoissontail},
};

}  // namespace

// The folder's handlers reach the registry when the list of subsystems is installed.
const subsystem lumo_numlib_subsystem = {.name = "lumo_numlib", .install = [] { add_lumo_builtins(numlib_slots); }};
