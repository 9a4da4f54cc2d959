// engine/files/append.cpp: append using a dataset file to the end of the data in memory.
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
// Every using record becomes a new observation. 0, or a code with nobs left to the caller.
int appwrk(mfile* mf)
{
    int rc = 0;
    int polled = 0;
    for (const char* rec; (rec = getrec(mf, &rc));) {
        if (int r = bump()) return r;
        addobs(mf, nobs, rec);
        if (++polled == 4096) {
            polled = 0;
            if (poll_break_n(4096)) return 1;
        }
    }
    return rc;
}

}  // namespace

int append_u(mfile* mf, const char* keeplist, bool labels, bool notes)
{
    mf->labels = labels;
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
