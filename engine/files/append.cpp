// engine/files/append.cpp: append using a dataset file to the end of the data in memory.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/files/mfile.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
// Copies field m of n using records (width apart) into the new observations j0.. .
void move_column(const mf_move& m, const char* recs, int width, int j0, int n, const mfile* mf)
{
    auto dst = [&](int r) { return xtraptr + static_cast<int64_t>(mapj[j0 + r - 1]) * recstride + m.to; };
    auto raw = [&]<int W>() {   // fixed sizes compile to single moves
        for (int r = 0; r < n; ++r) std::memcpy(dst(r), recs + static_cast<int64_t>(r) * width + m.from, W);
    };
    switch (m.kind) {
    case mf_move::raw:
        switch (m.len) {
        case 8: raw.template operator()<8>(); return;
        case 4: raw.template operator()<4>(); return;
        case 2: raw.template operator()<2>(); return;
        case 1: raw.template operator()<1>(); return;
        default:
            for (int r = 0; r < n; ++r)
                std::memcpy(dst(r), recs + static_cast<int64_t>(r) * width + m.from, static_cast<size_t>(m.len));
            return;
        }
    case mf_move::str:
        for (int r = 0; r < n; ++r) {
            const char* src = recs + static_cast<int64_t>(r) * width + m.from;
            const size_t k = strnlen(src, m.ft);
            std::memcpy(dst(r), src, k);
            std::memset(dst(r) + k, 0, m.mt - k);
        }
        return;
    case mf_move::num:
        for (int r = 0; r < n; ++r) nxput(m.mt, dst(r), tomd(mf, m.uvar, recs + static_cast<int64_t>(r) * width));
        return;
    case mf_move::none:
        return;
    }
}

// Every using record becomes a new observation: a read block at a time, each taken variable
// copied over the whole block (one copy a record when the layouts agree). 0, or a code with
// nobs left to the caller.
int appwrk(mfile* mf)
{
    int rc = 0;
    const bool whole = mf->moves.size() == 1 && mf->moves[0].kind == mf_move::raw && mf->moves[0].from == 0 &&
                       mf->moves[0].to == 0 && mf->moves[0].len == mf->mwidth;
    int n = 0;
    for (const char* recs; (recs = getblock(mf, &n, &rc));) {
        if (static_cast<int64_t>(nobs) + n > maxobs && repartobs(static_cast<int64_t>(nobs) + n - maxobs)) {
            // No room for the block at once: one observation at a time, as far as it goes.
            for (int r = 0; r < n; ++r) {
                if (int e = bump()) return e;
                addobs(mf, nobs, recs + static_cast<size_t>(r) * mf->width);
            }
        } else {
            const int j0 = nobs + 1;
            nobs += n;
            if (whole) {
                for (int r = 0; r < n; ++r)
                    std::memcpy(xtraptr + static_cast<int64_t>(mapj[j0 + r - 1]) * recstride,
                                recs + static_cast<size_t>(r) * mf->width, static_cast<size_t>(mf->mwidth));
            } else {
                for (int r = 0; r < n; ++r)
                    std::memcpy(xtraptr + static_cast<int64_t>(mapj[j0 + r - 1]) * recstride, mf->missrec.data(),
                                static_cast<size_t>(mf->mwidth));
                for (const mf_move& m : mf->moves) move_column(m, recs, mf->width, j0, n, mf);
            }
        }
        if (poll_break_n(n)) return 1;
    }
    return rc;
}

}  // namespace

int append_u(mfile* mf, const char* keeplist, bool labels, bool notes)
{
    mf->labels = labels;
    mf->appending = true;
    if (int rc = mersetup(mf, keeplist, {})) {
        mf_close(mf);
        charspostproc(1, 0);
        return rc;
    }
    const int nobs0 = nobs;
    int rc = appwrk(mf);
    if (rc == 0 && stopflag) rc = 1;
    if (rc) {
        nobs = nobs0;
        mf_close(mf);
        charspostproc(1, 0);
        for (int v = mf->mnvar + 1; v <= nvar; ++v) varlab_drop(varlist[v - 1]);
        nvar = mf->mnvar;
        return rc;
    }
    mf_finish(mf, nobs0, labels, notes);
    return 0;
}

int append()
{
    vable = 3;
    ifable = 3;
    oable = 3;
    uable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    std::vector<char> keep(static_cast<size_t>(macrolen), '\0');
    findargasis("keep", 4, keep.data(), macrolen);
    bool labels = findopt("label", 1, 1) != 0;
    bool notes = findopt("notes", 4, 1) != 0;
    if (int rc = chkopt()) return rc;
    if (nvar == 0) return error(3);
    dflttype("dta");
    mfile mf;
    mf.fname = filesp;
    int fd = nx_open(filesp, fl_readwrite);
    if (fd < 0) return -fd;
    mf.fd = fd;
    mf.keep = true;
    return append_u(&mf, keep.data(), labels, notes);
}
