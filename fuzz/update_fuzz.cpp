// fuzz/update_fuzz.cpp: the update command's marker, date and contents files, and search
// replies. Each input is read as a marker file (web and folder site), as a date line, as a
// contents file, and as the reply of a search server reporting an error.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "net/net.h"
#include "net/update.h"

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
    for (int web : {0, 1}) {
        if (nxsio_open(&s, "in.txt", 1, 0) != 0) break;
        std::string location;
        loadupdatefile(&s, location, "site", web, 1);
        nxsio_close(&s);
    }
    const std::string text(reinterpret_cast<const char*>(data), size < 200 ? size : 200);
    std::string date;
    extractdate(date, text.c_str());
    mapdate(date.c_str());
    mapdate(text.c_str());
    if (nxsio_open(&s, "in.txt", 1, 0) == 0) {
        std::string name, display;
        for (int n = 0; n < 10000 && get_fn_from_contents(&s, name, display, 0, 1) == 0; ++n) {
            makefullname("/u", display, 1);
        }
        nxsio_close(&s);
    }
    const int fd = ::open("in.txt", O_RDONLY);
    if (fd >= 0) {
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n >= 2) web_script_error(buf, static_cast<int>(n), fd);
        ::close(fd);
    }
    fz_end();
    return 0;
}
