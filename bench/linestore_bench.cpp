// Reading a file-backed page of 100,000 lines (a long Viewer page) line by line, forward and
// backward, and looking for a phrase in every line as the Viewer's find does. Prints rows.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/output/output.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {

double secs(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    const int n = 100000;
    infbuf_store* s = infbufopen(4096);
    if (!s) return 1;
    char buf[256];
    for (int i = 1; i <= n; ++i) {
        int len = std::snprintf(buf, sizeof buf, "  %6d. | %-18s %8d %6.2f %-8s |", i,
                                i % 3 ? "AMC Concord" : "Buick LeSabre", 3000 + i % 9000, 10 + (i % 997) / 7.0,
                                i % 2 ? "Domestic" : "Foreign");
        infbufadd(s, buf, len);
    }
    long total = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 1; i <= n; ++i) {
        int len = 0;
        if (infbuffind(s, i, &len)) total += len;
    }
    std::printf("row\tpage of 100,000 lines read forward\tNexum\t%.4f\n", secs(t0));
    t0 = std::chrono::steady_clock::now();
    for (int i = n; i >= 1; --i) {
        int len = 0;
        if (infbuffind(s, i, &len)) total += len;
    }
    std::printf("row\tpage of 100,000 lines read backward\tNexum\t%.4f\n", secs(t0));
    t0 = std::chrono::steady_clock::now();
    int hits = 0;
    for (int i = 1; i <= n; ++i) {
        int len = 0;
        const char* p = infbuffind(s, i, &len);
        if (!p) continue;
        std::memcpy(buf, p, size_t(len));
        buf[len] = '\0';
        if (std::strstr(buf, "nosuchphrase")) ++hits;
    }
    std::printf("row\tfind a phrase absent from 100,000 lines\tNexum\t%.4f\n", secs(t0));
    infbufclose(s);
    return total > 0 && hits == 0 ? 0 : 1;
}
