// fuzz/lumoc_fuzz.cpp: the Lumo compiler. Each line of an input is one unit of source, compiled
// on its own without continuation lines. Every line must end in a function object or a
// message: cc_compile answers 0 with exactly one new function, or 1 (or leaves for want of a
// line) with none; either way no compiler block is left and the compiling state is over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "fuzz/harness.h"
#include "lumo/compiler/compiler.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/runtime.h"

namespace {

int count_functions()
{
    int n = 0;
    for (lumo_function* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f)) ++n;
    return n;
}

int count_work_blocks()
{
    int n = 0, len;
    char name[40];
    for (void* b = dmnext(nullptr, name, 45, &len); b; b = dmnext(b, name, 45, &len)) ++n;
    return n;
}

void free_functions()
{
    while (lumo_function* f = mo_nextfcn(nullptr)) mo_freefcn(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    if (init_reswords() || init_bis()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    fz_start();
    fz_begin();
    m_mayreadcons = 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    for (size_t at = 0; at <= text.size() && lines < 64; ++lines) {
        size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? text.size() + 1 : nl + 1;
        if (line.find('\0') != std::string::npos) continue;
        int before = count_functions();
        m_token0(line.data());
        int rc;
        try {
            rc = cc_compile();
        } catch (const lumo_exit&) {
            rc = 1;
        }
        int made = count_functions() - before;
        if ((rc == 0 && made != 1) || (rc == 1 && made != 0) || (rc != 0 && rc != 1)) std::abort();
        if (count_work_blocks() != 0 || lumo_state != -1) std::abort();
        free_functions();
    }
    fz_end();
    return 0;
}
