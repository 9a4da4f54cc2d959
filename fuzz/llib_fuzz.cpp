// fuzz/llib_fuzz.cpp: Lumo library files. Each input is a library: its header is read, every
// member listed, looked up and loaded through the autoloader (which verifies the code before
// it becomes a function), and every loaded function's code reversed into the other byte
// order; the input's words are also handed to the verifier and both reversals directly.
// Loaded code is never run. Every outcome must be a return code; nothing may leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "lumo/runtime/llib.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024) return 0;
    fz_start();
    fz_begin();
    fz_write("lfz.llib", data, size);
    std::snprintf(m_libpath, sizeof m_libpath, "lfz");
    llib_header h;
    int fd = llib_init(&h, "lfz.llib", llib_fl_quiet, 0);
    if (fd >= 0) {
        if (h.n < 0 || h.n > h.cap || h.cap > llib_maxmembers) std::abort();
        std::vector<std::string> names;
        for (int i = 0; i < h.n; ++i) {
            llib_member m;
            int rc = llib_nmbr(fd, &h, i, &m);
            if (rc == 0) names.emplace_back(m.name);
            else if (rc != 610) std::abort();
        }
        llib_close(fd);
        for (const std::string& n : names) {
            lumo_function* f = m_autoload(n.c_str());
            if (!f) continue;
            if (!f->viewkind || f->rows <= 0) std::abort();
            std::vector<int32_t> code(static_cast<int32_t*>(f->data), static_cast<int32_t*>(f->data) + f->rows);
            int rc = f->cols == -1 ? reversestructdef(code.data(), f->rows) : reversepgm(code.data(), f->rows);
            if (rc != 0 && rc != 1) std::abort();
            mo_freefcn(f);
        }
        if (m_albytes != 0) std::abort();
    }
    std::vector<int32_t> words(size / 4);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
    int n = static_cast<int>(words.size());
    llib_verify(words.data(), n, 0);
    llib_verify(words.data(), n, -1);
    std::vector<int32_t> w2 = words;
    reversepgm(w2.data(), n);
    reversestructdef(words.data(), n);
    fz_end();
    return 0;
}
