// stats/multivariate/clustercmd.cpp: _cluster and _clustermat, the internal commands that the
// cluster programs call after parsing the user's syntax. They read the measure and the
// method and hand the work on; they print nothing but their failures.
#include <cmath>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/multivariate/cluster_internal.h"
#include "stats/multivariate/multivariate.h"

namespace {

struct method {
    const char* word;
    int minlen;
    int code;
};
// Looked for in this order; the first present is used and the worker's option check rejects
// any other.
const method linkages[] = {
    {"single", 6, lk_single},     {"complete", 8, lk_complete}, {"average", 7, lk_average},
    {"median", 6, lk_median},     {"waverage", 8, lk_waverage}, {"centroid", 8, lk_centroid},
    {"wards", 5, lk_wards},
};

// The linkage code of the first method present, or 0.
int linkage()
{
    for (const method& l : linkages)
        if (findopt(l.word, l.minlen, 0) == 1) return l.code;
    return 0;
}

int computemeasures(int code, double power)
{
    double t = 0;
    if (findoptv("compare", 7, &t, 1, 0) != 1 || t != std::floor(t)) t = 0;
    char name[33];
    findargn("generate", 3, name, 33, 1);
    if (t == 0 || !name[0]) return error(198);
    if (t < 1 || t > nobs) return error(198);
    const int propvars = findopt("propvars", 5, 0) == 1;
    const int propcompares = findopt("propcompares", 5, 0) == 1;
    if (int rc = chkopt()) return rc;
    if (int rc = addvar(name, nx_double)) return rc;
    const int v = nvar;
    if (int rc = compmeas(v, static_cast<int>(t), code, propcompares, propvars, power)) return rc;
    i_nvar = v;
    bump_updata();
    return stopflag ? 1 : 0;
}

}  // namespace

int clusterus()
{
    opable = 0;
    if (int rc = parse()) return rc;
    if (poll_break()) return 1;
    int code;
    double power;
    unsigned char dissim;
    if (int rc = prsedist(&code, &power, 1, 1, &dissim)) return rc;
    int rc;
    if (const int k = findopta("kmeans", 6, 0); k != 0) {
        rc = kmeans(k, code, power);
    } else if (findopt("single", 6, 0) == 1) {
        rc = findopt("forcelinkclus", 13, 0) == 1 ? linkclus(code, lk_single, nullptr, power) : singclus(code, power);
    } else if (const int lk = linkage()) {
        rc = linkclus(code, lk, nullptr, power);
    } else if (findopt("computemeasures", 11, 0) == 1) {
        return computemeasures(code, power);
    } else {
        return errline(198, {"missing a valid cluster method option"});
    }
    if (rc) return rc;
    return stopflag ? 1 : 0;
}

int clustermatus()
{
    vable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    if (poll_break()) return 1;
    char name[33];
    findargn("dmatrix", 4, name, 33, 1);
    if (!name[0]) return error(198);
    const int lk = linkage();
    if (!lk) return errline(198, {"missing a valid clustermat method option"});
    if (int rc = linkclus(0, lk, name, 0)) return rc;
    return stopflag ? 1 : 0;
}
