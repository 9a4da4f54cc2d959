// engine/numerics/lapack.cpp: the hooks through which the engine embeds LAPACK: the jump
// point, the library's error paths turned into messages and return codes, and the one entry
// function that arms the jump point around a call.
#include "engine/numerics/lapack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/poll.h"
#include "engine/numerics/numerics.h"

std::jmp_buf lapack_env;
int error_in_lib = 0;
void (*lapack_xerbla_hook)(const char* name, size_t name_len, int position) = nullptr;

namespace {
// Set while lapack_call runs a routine: only then is there a frame to jump back to.
volatile int lapack_armed = 0;
// The status travelling with a jump (longjmp's own value only says that one happened).
volatile int lapack_status = 0;
// The BLAS call at which the test fault switch raises a Break; 0 for none.
long break_at = 0;
}  // namespace

void lapack_msg(const char* text)
{
    if (!text) return;
    numerics_errtext("lapack: ");
    const char* p = text;
    while (const char* nl = std::strchr(p, '\n')) {
        numerics_errline(std::string(p, nl).c_str());
        p = nl + 1;
    }
    if (*p) numerics_errtext(p);
}

void lapack_failure(int code, const char* text)
{
    lapack_msg(text);
    error_in_lib = code;
}

void lapack_abort(int status)
{
    if (!lapack_armed) {
        // A library path reached outside lapack_call: nothing to return to.
        std::fprintf(stderr, "lapack: status %d outside a guarded call\n", status);
        std::abort();
    }
    lapack_status = status == 0 ? lapack_stop_status : status;
    std::longjmp(lapack_env, 1);
}

void* lapack_m_alloc(size_t) { lapack_abort(lapack_alloc_status); }
void lapack_f_ree(void*) { lapack_abort(lapack_free_status); }

// The jump lands here, so this frame owns nothing with a destructor.
int lapack_call(void (*routine)(void* args), void* args)
{
    error_in_lib = 0;
    if (setjmp(lapack_env) != 0) {
        lapack_armed = 0;
        return lapack_status;
    }
    lapack_armed = 1;
    routine(args);
    lapack_armed = 0;
    return 0;
}

void lapack_break_at(long n) { break_at = n > 0 ? blas_guard_calls + n : 0; }

void blas_guard_step()
{
    ++blas_guard_calls;
    if (break_at != 0 && blas_guard_calls == break_at) {
        break_at = 0;
        stopflag = stopflag_val;
    }
    if (++poll_counter >= poll_rate_rarely) search_event();
    if (stopflag && lapack_armed) lapack_abort(1);
}

// The library's standard message, as its own reporter words it, then back to the routine,
// which returns with info set to minus the position.
extern "C" void xerbla_(const char* srname, const int* info, size_t srname_len)
{
    if (lapack_xerbla_hook) {
        lapack_xerbla_hook(srname, srname_len, *info);
        return;
    }
    std::string name(srname, srname_len);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    char line[160];
    std::snprintf(line, sizeof line, " ** On entry to %s parameter number %2d had an illegal value", name.c_str(),
                  *info);
    numerics_errline(line);
}

namespace {
struct dgeev_args {
    char jobvl, jobvr;
    int n;
    double* a;
    int lda;
    double *wr, *wi, *vl;
    int ldvl;
    double* vr;
    int ldvr;
    double* work;
    int lwork;
    int* info;
};

void run_dgeev(void* p)
{
    auto* g = static_cast<dgeev_args*>(p);
    dgeev_(&g->jobvl, &g->jobvr, &g->n, g->a, &g->lda, g->wr, g->wi, g->vl, &g->ldvl, g->vr, &g->ldvr, g->work,
           &g->lwork, g->info, 1, 1);
}
}  // namespace

int lapack_dgeev(char jobvl, char jobvr, int n, double* a, int lda, double* wr, double* wi, double* vl, int ldvl,
                 double* vr, int ldvr, double* work, int lwork, int* info)
{
    dgeev_args g{jobvl, jobvr, n, a, lda, wr, wi, vl, ldvl, vr, ldvr, work, lwork, info};
    return lapack_call(run_dgeev, &g);
}
