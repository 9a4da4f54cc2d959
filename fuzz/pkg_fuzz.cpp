// fuzz/pkg_fuzz.cpp: site tables of contents and package files. Each input is read as a
// nexum.toc, as a package file and as a tracking file, and each table read is listed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/harness.h"
#include "net/net.h"
#include "net/pkg.h"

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
    fz_write("in.txt", data, size);
    nxsio_stream s;
    auto toc = std::make_unique<toc_table>();
    if (nxsio_open(&s, "in.txt", 1, 0) == 0) {
        loadtocfile_u(toc.get(), &s);
        nxsio_close(&s);
        listtoc(toc.get());
    }
    for (int trk : {0, 1}) {
        auto r = std::make_unique<package_record>();
        if (nxsio_open(&s, "in.txt", 1, 0) != 0) break;
        int rc = 0;
        // Tracking files hold one record after another.
        for (int n = 0; n < 1000 && rc == 0; ++n) {
            rc = loadpkgfile_u(r.get(), &s, trk);
            if (rc == 0 || rc == -1) {
                listpkg(r.get(), 2);
                listpkg(r.get(), 1 | 2 | 4);
            }
            if (!trk) break;
        }
        nxsio_close(&s);
    }
    fz_end();
    return 0;
}
