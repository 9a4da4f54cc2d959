// lumo/builtins_data/nexumcmd.cpp: running a line of the command language from Lumo (nexum,
// _nexum) and expanding its macros only (nx_macroexpand, _nx_macroexpand). The line goes
// through the request-line buffer, the macro expander and the dispatcher exactly as the next
// line of the calling program would.
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"
#include "lumo/runtime/llib.h"

using namespace bidata;

namespace {

// An optional switch: absent is off; else a real 1 x 1 (a view is accepted), on when not 0.
bool setswitch(bool* on, const lumo_matrix* x)
{
    *on = false;
    if (!x) return true;
    if (notmat(x) || notrealx(x) || not1x1(x)) return false;
    *on = relem(x, 0) != 0;
    return true;
}

bool badcommand(const lumo_matrix* x) { return notmat(x) || notstring(x) || not1x1(x); }

// The dispatcher's per-command state, as before a command run from outside the request loop,
// with the output level left alone.
void resetcmdstate()
{
    outlev_guard keep;
    cmdinit();
    dynmattype = 5;
}

// At its last value the clock restarts through m_resetclock, which also empties every cached
// function look-up: a stamp must never come round again to match a stale cache.
void advanceclock()
{
    if (m_sysclock >= 2147483646) m_resetclock();
    else ++m_sysclock;
}

// The request line and the tokenizer of the code that called, put back when the command is
// done: the request loop and Lumo's command mode go on reading them. One buffer per nesting
// depth, kept with its capacity, so that a call allocates nothing once warm.
class line_keeper {
public:
    line_keeper()
    {
        if (saved_.size() <= depth_) saved_.emplace_back();
        saved_[depth_++].assign(console);
    }
    ~line_keeper()
    {
        const std::string& s = saved_[--depth_];
        std::memcpy(console, s.c_str(), s.size() + 1);
    }
    line_keeper(const line_keeper&) = delete;
    line_keeper& operator=(const line_keeper&) = delete;

private:
    static std::vector<std::string> saved_;
    static size_t depth_;
    tok_borrow tok_;   // declared last: given back first, before the line is restored
};
std::vector<std::string> line_keeper::saved_;
size_t line_keeper::depth_ = 0;

// Checks the arguments and runs the line, or with expanded only expands it into *expanded;
// *rc receives the return code. false when an argument is wrong (m_xrc set).
bool runnexum(int* rc, std::string* expanded, const lumo_matrix* command, const lumo_matrix* noout,
              const lumo_matrix* noexp)
{
    bool run = !expanded;
    *rc = 0;
    if (badcommand(command)) return false;
    bool quiet = false, verbatim = false;
    if (!setswitch(&quiet, noout) || !setswitch(&verbatim, noexp)) return false;
    std::string text = selem(command, 0);
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos || text[b] == '\0') {
        if (expanded) expanded->clear();
        return true;
    }
    size_t n = std::strlen(text.c_str() + b);   // the buffer holds a C text
    if (n >= size_t(conslen)) return !fail(3300);
    line_keeper keep;
    std::memcpy(console, text.c_str() + b, n + 1);
    if (!verbatim) {
        if ((*rc = macexp()) != 0) return true;
    }
    if (!run) {
        expanded->assign(console);
        return true;
    }
    settok(console);
    setcmd();
    resetcmdstate();
    if (quiet) {
        outlev_guard silent(s_outlev, 5);
        *rc = selreq();
    } else {
        *rc = selreq();
    }
    nvar = i_nvar;
    advanceclock();
    return true;
}

// The one to three arguments, absent ones null.
void load3args(int argc, lumo_matrix** a, lumo_matrix** b, lumo_matrix** c)
{
    *a = arg(argc, 0);
    *b = argc >= 2 ? arg(argc, 1) : nullptr;
    *c = argc >= 3 ? arg(argc, 2) : nullptr;
}

}  // namespace

void binexum(int argc)
{
    enter("nexum()");
    lumo_matrix *a, *b, *c;
    load3args(argc, &a, &b, &c);
    int rc = 0;
    if (!runnexum(&rc, nullptr, a, b, c)) return;
    enter("nexum()");   // the command may have run Lumo code of its own
    if (rc) return void(fail(3598));
    finishvoid(argc);
}

void bi_nexum(int argc)
{
    enter("_nexum()");
    lumo_matrix *a, *b, *c;
    load3args(argc, &a, &b, &c);
    int rc = 0;
    if (!runnexum(&rc, nullptr, a, b, c)) return;
    enter("_nexum()");
    finishdbl(argc, rc);
}

void binx_macroexpand(int argc)
{
    enter("nx_macroexpand()");
    int rc = 0;
    std::string out;
    if (!runnexum(&rc, &out, arg(argc, 0), nullptr, nullptr)) return;
    if (rc) return void(fail(3598));
    finish(argc, strscalar(out.c_str()));
}

void bi_nx_macroexpand(int argc)
{
    enter("_nx_macroexpand()");
    lumo_matrix* r = arg(argc, 0);
    const lumo_matrix* text = arg(argc, 1);
    if (notmat(r) || badcommand(text)) return;
    // Checked here as runnexum would, so that r is re-made only after a good argument check.
    std::string t = selem(text, 0);
    size_t b = t.find_first_not_of(' ');
    if (b != std::string::npos && std::strlen(t.c_str() + b) >= size_t(conslen)) return void(fail(3300));
    if (m_remkmat(r, lumo_string_t, 0, 1, 1)) return;
    int rc = 0;
    std::string out;
    if (!runnexum(&rc, &out, text, nullptr, nullptr)) return;
    if (rc == 0 && !out.empty() && selreplace(sdata(r), 0, out.data(), int64_t(out.size()))) return void(fail(3900));
    finishdbl(argc, rc);
}
