// engine/matrix/matcat.cpp: matrix cat name = A , B \ G' , D: joins user matrices side by side
// and one below another, optionally transposed, carrying their names, in one matsize work
// array; the result is stored once at the end.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

struct join_state {
    std::vector<double> work;                  // matsize x matsize, row stride matsize
    std::vector<mstripe_element> rnames, cnames;
    int R = 0, T = 0, F = 0, W = 0;            // rows placed, band top, band fill, width
};

int copyin(join_state& s, int row0, int col0, const matrix_handle& h, bool transposed,
           const mstripe_element* rn, const mstripe_element* cn)
{
    int rows = transposed ? h.cols : h.rows, cols = transposed ? h.rows : h.cols;
    if (row0 + rows > matsize || col0 + cols > matsize) return error(908);
    for (int i = 0; i < rows; ++i) {
        if (poll_break()) return 1;
        double* dst = &s.work[static_cast<size_t>(row0 + i) * matsize + col0];
        for (int j = 0; j < cols; ++j) dst[j] = transposed ? matel(&h, j, i) : matel(&h, i, j);
    }
    if (s.R < row0 + rows)
        for (int i = 0; i < rows; ++i) s.rnames[row0 + i] = rn[i];
    if (s.F < col0 + cols)
        for (int j = 0; j < cols; ++j) s.cnames[col0 + j] = cn[j];
    return 0;
}

int matcat_add(join_state& s, const std::string& name, bool transposed, bool rowjoin)
{
    dynmattype = mt_user;
    matrix_handle h;
    matset(name.c_str(), &h);
    int nr = 0, nc = 0;
    mstripe_element* rs = find_mstripe(name.c_str(), mt_user, 0, &nr);
    mstripe_element* cs = find_mstripe(name.c_str(), mt_user, 1, &nc);
    if (!h.block || !rs || !cs || h.rows < 1 || h.cols < 1) return matnotfound(name.c_str());
    int rows = transposed ? h.cols : h.rows, cols = transposed ? h.rows : h.cols;
    const mstripe_element* rn = transposed ? cs : rs;
    const mstripe_element* cn = transposed ? rs : cs;
    if (s.R == 0 && s.W == 0) {
        if (int rc = copyin(s, 0, 0, h, transposed, rn, cn)) return rc;
        s.R = s.T = rows;
        s.F = s.W = cols;
        return 0;
    }
    if (s.R == s.T && s.F == s.W) {
        if (rowjoin) {
            if (cols > s.W) return error(503);
            if (int rc = copyin(s, s.T, 0, h, transposed, rn, cn)) return rc;
            s.R += rows;
            s.F = cols;
            if (s.F == s.W) s.T = s.R;
            return 0;
        }
        if (rows != s.T) return error(503);
        if (int rc = copyin(s, 0, s.W, h, transposed, rn, cn)) return rc;
        s.W += cols;
        s.F += cols;
        return 0;
    }
    if (rowjoin) return error(503);
    if (rows != s.R - s.T || cols > s.W - s.F) return error(503);
    if (int rc = copyin(s, s.T, s.F, h, transposed, rn, cn)) return rc;
    s.F += cols;
    if (s.F == s.W) s.T = s.R;
    return 0;
}

int matcat_u(const std::string& target, join_state& s)
{
    const char* t = gettok(prsestd);
    for (;;) {
        if (!*t) break;
        bool rowjoin = false;
        if (std::strcmp(t, ",") == 0 || std::strcmp(t, "\\") == 0) {
            rowjoin = t[0] == '\\';
            t = gettok(prsestd);
            if (!*t) return error(198);
        }
        std::string name = t;
        if (int rc = chkname(name.c_str(), 1)) return rc;
        t = gettok(prsestd);
        bool transposed = false;
        if (std::strcmp(t, "'") == 0) {
            transposed = true;
            t = gettok(prsestd);
        }
        if (int rc = matcat_add(s, name, transposed, rowjoin)) return rc;
    }
    if (s.R == 0 || s.W == 0) return error(198);
    killusermat(target.c_str());
    dynmattype = mt_user;
    if (!matstorx(target.c_str(), mk_full, s.work.data(), matsize, 0, s.R - 1, 0, s.W - 1)) {
        killusermat(target.c_str());
        return 950;
    }
    mstripe_element* r = declare_mstripe(target.c_str(), mt_user, 0, s.R);
    mstripe_element* c = r ? declare_mstripe(target.c_str(), mt_user, 1, s.W) : nullptr;
    if (!r || !c) {
        killusermat(target.c_str());
        return 950;
    }
    std::memcpy(r, s.rnames.data(), sizeof(mstripe_element) * s.R);
    std::memcpy(c, s.cnames.data(), sizeof(mstripe_element) * s.W);
    return 0;
}

}  // namespace

int matcat()
{
    std::string target = gettok(prsestd);
    if (int rc = chkname(target.c_str(), 1)) return rc;
    if (int rc = chkreserved(target.c_str())) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    join_state s;
    try {
        s.work.assign(static_cast<size_t>(matsize) * matsize, 0.0);
        s.rnames.assign(matsize, mstripe_element{});
        s.cnames.assign(matsize, mstripe_element{});
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return matcat_u(target, s);
}
