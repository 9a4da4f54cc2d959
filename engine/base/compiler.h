// engine/base/compiler.h: what differs between the compilers that build the program.
#pragma once

// GCC's per-function optimisation switches, in an attribute list: [[NX_GCC_OPTIMIZE("...")]].
// Clang has no such attribute; its build gets what the switches keep (floating-point
// contraction off) for the whole program from the top CMakeLists.txt.
#if defined(__clang__)
#define NX_GCC_OPTIMIZE(...)
#else
#define NX_GCC_OPTIMIZE(...) gnu::optimize(__VA_ARGS__)
#endif
