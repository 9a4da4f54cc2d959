// bench/lumo_files_bench.cpp: Lumo's file handles on large inputs: a 1e7-element real matrix
// written and read in the object-file format (and read in the other byte order), and the
// lines of a large text file read one by one with m_rtf_fgetnl. Built and run by
// bench/lumo_files.sh, which names the files (argv[1] the matrix file, argv[2] the text file).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {
double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The same matrix as the file at path, most significant byte first.
void swapped_copy(const char* from, const char* to)
{
    FILE* in = std::fopen(from, "rb");
    std::vector<char> b;
    char chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) b.insert(b.end(), chunk, chunk + n);
    std::fclose(in);
    b[7] = 1;
    auto rev = [&](size_t at, size_t n) {
        for (size_t i = 0; i < n / 2; ++i) std::swap(b[at + i], b[at + n - 1 - i]);
    };
    int32_t rows, cols;
    std::memcpy(&rows, &b[55], 4);
    std::memcpy(&cols, &b[59], 4);
    rev(46, 4);              // key
    rev(55, 4);              // rows
    rev(59, 4);              // columns
    for (size_t k = 0; k < size_t(rows) * size_t(cols); ++k) rev(63 + 8 * k, 8);
    FILE* out = std::fopen(to, "wb");
    std::fwrite(b.data(), 1, b.size(), out);
    std::fclose(out);
}
}  // namespace

int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    if (argc < 3) return 2;
    std::string mpath = argv[1], tpath = argv[2];
    m_rtfidx_init();
    const int n = 10000000;
    lumo_matrix* x = m_mkmat(m_tname, lumo_real, 1, n);
    for (int k = 0; k < n; ++k) rdata(x)[k] = k * 0.5;
    double wbest = 1e9, rbest = 1e9, sbest = 1e9;
    for (int r = 0; r < 5; ++r) {
        std::remove(mpath.c_str());
        int h = m_rtf_open(mpath.c_str(), "w", 0, 1);
        auto t0 = std::chrono::steady_clock::now();
        int rc = m_rtf_write_matrix(h, x);
        wbest = std::min(wbest, seconds_since(t0));
        m_rtf_close(h);
        if (rc) return 1;
        h = m_rtf_open(mpath.c_str(), "r", 0, 1);
        lumo_matrix* y = nullptr;
        t0 = std::chrono::steady_clock::now();
        rc = m_rtf_read_matrix(h, &y);
        rbest = std::min(rbest, seconds_since(t0));
        m_rtf_close(h);
        if (rc || rdata(y)[n - 1] != rdata(x)[n - 1]) return 1;
        mo_freemat(y);
    }
    std::string bpath = mpath + ".msb";
    swapped_copy(mpath.c_str(), bpath.c_str());
    for (int r = 0; r < 5; ++r) {
        int h = m_rtf_open(bpath.c_str(), "r", 0, 1);
        lumo_matrix* y = nullptr;
        auto t0 = std::chrono::steady_clock::now();
        int rc = m_rtf_read_matrix(h, &y);
        sbest = std::min(sbest, seconds_since(t0));
        m_rtf_close(h);
        if (rc || rdata(y)[n - 1] != rdata(x)[n - 1]) return 1;
        mo_freemat(y);
    }
    std::remove(bpath.c_str());
    std::printf("row\twrite a matrix of 1e7 reals\tNexum\t%.4f\n", wbest);
    std::printf("row\tread a matrix of 1e7 reals\tNexum\t%.4f\n", rbest);
    std::printf("row\tread 1e7 reals of the other byte order\tNexum\t%.4f\n", sbest);

    int h = m_rtf_open(tpath.c_str(), "r", 0, 1);
    std::vector<char> line(32768);
    long lines = 0, bytes = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int got; (got = m_rtf_fgetnl(h, line.data())) >= 0;) ++lines, bytes += got;
    double s = seconds_since(t0);
    m_rtf_close(h);
    std::fprintf(stderr, "lumo fgetnl: %ld lines, %ld bytes\n", lines, bytes);
    std::printf("row\tread 16e6 lines of 60 bytes\tNexum\t%.4f\n", s);
    return 0;
}
