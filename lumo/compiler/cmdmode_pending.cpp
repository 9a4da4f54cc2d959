// lumo/compiler/cmdmode_pending.cpp: the ways out of a compilation and of command mode, and the
// freeing of the interactive statement function, in the least form the compiler needs until
// the compilation driver and command mode land and replace them.
#include "engine/output/output.h"
#include "lumo/compiler/tokenizer.h"
#include "lumo/compiler/workarea.h"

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

// Until command mode runs statements there is no interactive statement function to free.
void cc_freeistmt() {}
