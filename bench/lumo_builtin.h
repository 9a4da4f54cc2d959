// bench/lumo_builtin.h: what the drivers timing Lumo built-ins share: the start of the value
// stack and the built-in table, a clock and a call of a built-in by its Lumo name through its slot.
#pragma once
#include <chrono>
#include <cstdio>
#include <initializer_list>

#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

using clk = std::chrono::steady_clock;

// The value stack and the built-in table, as a program run starts them; false when the table
// cannot be made.
inline bool lumo_bench_start()
{
    lumostakinit();
    if (init_bis()) return false;
    init_cbilist();
    return true;
}
inline double since(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

// Calls the built-in with the arguments pushed (each keeps a reference of its own) and gives its
// time; the result stays on top of the stack for the caller to read and pop.
inline double call_builtin(const char* name, std::initializer_list<lumo_matrix*> args)
{
    for (lumo_matrix* a : args) m_push(a);
    auto t0 = clk::now();
    cbilist[size_t(bis[m_findbuiltin(name)].slot)](int(args.size()));
    double t = since(t0);
    if (m_xrc) std::printf("%s failed: %d\n", name, m_xrc);
    return t;
}

// The same, its result popped.
inline double run(const char* name, std::initializer_list<lumo_matrix*> args)
{
    double t = call_builtin(name, args);
    m_pop();
    return t;
}
