// lumo/compiler/cmdmode_pending.cpp: the ways out of a compilation and of command mode, the
// naming of the interactive statement function and the reading of continuation lines, in the
// least form the compiler needs until command mode lands and replaces them.
#include <cstdio>
#include <deque>
#include <string>

#include "engine/base/poll.h"
#include "engine/output/output.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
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

void intr_reset()
{
    stopflag = 0;
    altstopflag = 0;
}

// The interactive statement function of the current depth is named "<istmt%d>" with the depth.
void name_istmt(char* name) { std::snprintf(name, 33, "<istmt%d>", lumo_xeq_depth); }

lumo_function* find_istmt(const char* name) { return mo_findfcn(name, ""); }

// Until command mode reads lines, continuation lines come from this queue (compiler tests fill
// it); an empty queue is the end of the input.
std::deque<std::string> m_pendinglines;

char* m_getline()
{
    static std::string line;
    if (m_pendinglines.empty()) return nullptr;
    line = m_pendinglines.front();
    m_pendinglines.pop_front();
    return line.data();
}
