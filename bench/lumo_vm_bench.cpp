// bench/lumo_vm_bench.cpp: the Lumo machine on the words the compiler emits for
//   s = 0; for (i = 1e7; i; i--) s = s + i
// and for x + y over two 1e7-element real vectors. Built and run by bench/lumo_vm.sh.
#include <chrono>
#include <cstdio>

#include "lumo/runtime/lumoasm.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

using namespace lumo_op;

namespace {
double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    lumostakinit();
    lumoasm a;
    a.w({opfind, 1}).name("s").w({opfind, 1}).name("i");
    a.w({opld0, opstopop, 0}).dbl(1e7).w({opstopop, 1});
    int top = a.label(), done = a.label();
    a.mark(top).w({opldloc, 1}).jump(optst0, done);
    a.w({opldloc, 0, opldloc, 1, lumo_op::opplus, opstopop, 0, opdecl, 1}).jump(opjump, top).mark(done);
    lumo_function* loop = a.build("<istmt1>");
    auto t0 = std::chrono::steady_clock::now();
    int rc = m_xeqstmt(loop);
    const double t = seconds_since(t0);
    std::fprintf(stderr, "lumo loop: rc %d, s = %.0f\n", rc, rdata(findlvl0mat("s"))[0]);
    std::printf("row\tloop s = s + i, 1e7\tNexum\t%.4f\n", t);

    const int n = 10000000;
    lumo_matrix* x = m_mkmat("x", lumo_real, 1, n);
    lumo_matrix* y = m_mkmat("y", lumo_real, 1, n);
    for (int k = 0; k < n; ++k) rdata(x)[k] = k, rdata(y)[k] = 0.5 * k;
    lumoasm b;
    b.w({opfind, 1}).name("z").w({opfind, 3}).name("x").w({opfind, 3}).name("y");
    b.w({opldloc, 1, opldloc, 2, lumo_op::opplus, opstopop, 0});
    lumo_function* add = b.build("<istmt2>");
    double best = 1e9;
    for (int r = 0; r < 10; ++r) {
        m_rmglobalmat("z");
        t0 = std::chrono::steady_clock::now();
        m_xeqstmt(add);
        best = std::min(best, seconds_since(t0));
    }
    std::printf("row\tz = x + y, 1e7 elements\tNexum\t%.4f\n", best);
    return 0;
}
