// fuzz/moio_fuzz.cpp: Lumo object files. Each input is read by moio_read, matrix after matrix,
// until a read fails; every matrix read is written again with moio_write and read back. Every
// outcome must be a format code, and what was read must survive the trip unchanged in size.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/harness.h"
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
    std::string in = fz_write("in.lmat", data, size);
    int fd = ::open(in.c_str(), O_RDONLY);
    int out = ::open("out.lmat", O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || out < 0) std::abort();
    for (int k = 0; k < 64; ++k) {
        lumo_matrix* x = nullptr;
        int rc = moio_read(fd, &x, nullptr);
        if (rc < 0 || rc > 9 || (rc == 0) != (x != nullptr)) std::abort();
        if (rc) break;
        ::ftruncate(out, 0);
        ::lseek(out, 0, SEEK_SET);
        if (moio_write(out, x) != 0) std::abort();
        ::lseek(out, 0, SEEK_SET);
        lumo_matrix* y = nullptr;
        if (moio_read(out, &y, nullptr) != 0 || y->rows != x->rows || y->cols != x->cols || y->eltype != x->eltype)
            std::abort();
        mo_freemat(y);
        mo_freemat(x);
    }
    ::close(fd);
    ::close(out);
    fz_end();
    return 0;
}
