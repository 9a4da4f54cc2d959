// fuzz/sum_fuzz.cpp: checksum files and the text stream. Each input is read as a NAME.sum
// file and as a text file, line by line through buffers of several sizes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "net/net.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) return 0;
    fz_start();
    fz_begin();
    fz_write("in.sum", data, size);
    cksum_record r;
    readcksumoffile("in.sum", &r);
    for (int bufsize : {1, 2, 3, 200, 1024}) {
        nxsio_stream s;
        if (nxsio_open(&s, "in.sum", 1, 0) != 0) break;
        std::string buf(static_cast<size_t>(bufsize), '\0');
        int64_t lines = 0;
        // A buffer of one byte holds no character: every read gives 0 at once.
        while (nxsio_read(&s, buf.data(), bufsize) > 0 && ++lines < 1 << 20) {
        }
        nxsio_close(&s);
        if (nxsio_open(&s, "in.sum", 1, 0) != 0) break;
        while (nxsio_get(&s, buf.data(), bufsize) > 0 && ++lines < 1 << 21) {
        }
        nxsio_close(&s);
    }
    fz_end();
    return 0;
}
