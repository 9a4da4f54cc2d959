// bench/lumo_order_bench.cpp: Lumo's order() + _collate() of 10 million rows by two keys,
// select() of 10 million rows by a 0/1 vector (twice), and minindex() of a million distinct
// values, printed as bench rows. Built and run by bench/lumo_order.sh.
#include <cstdio>

#include "bench/lumo_builtin.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    if (!lumo_bench_start()) return 1;
    const int n = 10000000;
    lumo_matrix* X = m_mkmat("X", lumo_real, n, 2);
    lumo_matrix* keys = m_mkmat("k", lumo_real, 1, 2);
    rdata(keys)[0] = 1;
    rdata(keys)[1] = 2;
    unsigned s = 12345;
    for (int k = 0; k < n; ++k) {
        s = s * 1103515245u + 12345u;
        rdata(X)[2 * k] = double(s >> 24);          // 256 groups
        rdata(X)[2 * k + 1] = double(s & 0xFFFFF);
    }
    auto t0 = clk::now();
    m_push(X);
    m_push(keys);
    cbilist[size_t(bis[m_findbuiltin("order")].slot)](2);
    lumo_matrix* p = *m_stak;
    ++p->cnt;
    m_pop();
    run("_collate", {X, p});
    std::printf("row\torder + _collate, 1e7 x 2 keys\tNexum\t%.4f\n", since(t0));

    lumo_matrix* v = m_mkmat("v", lumo_real, n, 1);
    for (int k = 0; k < n; ++k) rdata(v)[k] = (k % 3) != 0;
    t0 = clk::now();
    run("select", {X, v});
    std::printf("row\tselect 1e7 rows by a 0/1 vector\tNexum\t%.4f\n", since(t0));
    // Again, on the pages the first result gave back: the first call mostly measures how fast
    // the system hands out fresh memory, which both sides pay, each in its own circumstances.
    t0 = clk::now();
    run("select", {X, v});
    std::printf("row\tselect 1e7 rows by a 0/1 vector, again\tNexum\t%.4f\n", since(t0));

    const int m = 1000000;
    lumo_matrix* u = m_mkmat("u", lumo_real, m, 1);
    for (int k = 0; k < m; ++k) rdata(u)[k] = double((k * 7919LL) % m);
    lumo_matrix* i = m_mkmat("i", lumo_real, 0, 0);
    lumo_matrix* w = m_mkmat("w", lumo_real, 0, 0);
    lumo_matrix* kk = m_mkmat("kk", lumo_real, 1, 1);
    rdata(kk)[0] = 8e307 * 10;   // missing: every distinct value
    t0 = clk::now();
    run("minindex", {u, kk, i, w});
    std::printf("row\tminindex of 1e6 distinct values\tNexum\t%.4f\n", since(t0));
    return 0;
}
