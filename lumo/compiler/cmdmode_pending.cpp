// lumo/compiler/cmdmode_pending.cpp: the ways out of a compilation and of command mode, in
// the least form the compiler needs until command mode lands and replaces them.
#include "engine/output/output.h"
#include "lumo/compiler/tokenizer.h"

void cc_abort() { throw cc_error{3000}; }

void mexit(int rc)
{
    if (rc == 3000) {
        spouterr("unexpected end of line");
        newline();
    }
    throw lumo_exit{rc};
}

void breakout() { throw lumo_exit{1}; }
