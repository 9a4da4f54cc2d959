// stats/multivariate/prsedist.cpp: the measure option of the cluster commands and of matrix
// dissimilarity, read from the collected options into a measure code.
#include "engine/base/poll.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/multivariate/cluster_internal.h"
#include "stats/multivariate/multivariate.h"

namespace {

struct word {
    const char* name;
    int minlen;
};

// The groups in the order they are looked for; within a group the first synonym present
// ends the search, so a second synonym is left for the caller's option check.
struct group {
    int code;                 // 0: L(#) or Lpower(#)
    word words[4];
    const char* twovar_msg;   // message of the two-variable check, or null
};

const group groups[] = {
    {ms_l1, {{"L1", 2}, {"absolute", 3}, {"Manhattan", 6}, {"cityblock", 5}}, nullptr},
    {ms_l2, {{"L2", 2}, {"Euclidean", 3}}, nullptr},
    {ms_l2squared, {{"L2squared", 9}}, nullptr},
    {ms_linfinity, {{"Linfinity", 4}, {"maximum", 3}}, nullptr},
    {0, {{"L", 1}}, nullptr},
    {0, {{"Lpower", 4}}, nullptr},
    {ms_canberra, {{"Canberra", 4}}, nullptr},
    {ms_correlation, {{"correlation", 4}}, "correlation distance requires two or more variables"},
    {ms_angle, {{"angle", 3}, {"angular", 3}}, "angle distance requires two or more variables"},
    {ms_matching, {{"matching", 5}}, "matching coefficient requires two or more variables"},
    {ms_jaccard, {{"Jaccard", 3}}, "Jaccard matching coefficient requires two or more variables"},
    {ms_russell, {{"Russell", 4}}, "Russell--Rao matching coefficient requires two or more variables"},
    {ms_hamann, {{"Hamman", 6}, {"Hamann", 6}}, "Hamann matching coefficient requires two or more variables"},
    {ms_dice, {{"Dice", 4}}, "Dice matching coefficient requires two or more variables"},
    {ms_antidice, {{"antiDice", 8}}, "anti Dice matching coefficient requires two or more variables"},
    {ms_rogers, {{"Rogers", 6}}, "Rogers--Tanimoto matching coefficient requires two or more variables"},
    {ms_sneath, {{"Sneath", 6}}, "Sneath--Sokal matching coefficient requires two or more variables"},
    {ms_ochiai, {{"Ochiai", 6}}, "Ochiai matching coefficient requires two or more variables"},
    {ms_yule, {{"Yule", 4}}, "Yule matching coefficient requires two or more variables"},
    {ms_anderberg, {{"Anderberg", 5}}, "Anderberg matching coefficient requires two or more variables"},
    {ms_kulczynski, {{"Kulczynski", 4}}, "Kulczynski matching coefficient requires two or more variables"},
    {ms_gower2, {{"Gower2", 6}}, "Gower2 matching coefficient requires two or more variables"},
    {ms_pearson, {{"Pearson", 7}}, "Pearson matching coefficient requires two or more variables"},
    {ms_gower, {{"Gower", 5}}, "Gower matching coefficient requires two or more variables"},
};

// The code of L(#) (lpower false) or Lpower(#) for the number v > 0.
int powercode(bool lpower, double v)
{
    if (v == 1) return ms_l1;
    if (v == 2) return lpower ? ms_l2squared : ms_l2;
    return lpower ? ms_lpower : ms_lroot;
}

}  // namespace

int prsedist(int* code, double* power, int required, int twovars, unsigned char* dissim)
{
    *dissim = 1;
    *power = 0;
    int found = 0;
    for (const group& g : groups) {
        int c = 0;
        if (g.code == 0) {
            double v;
            if (findoptv_lc(g.words[0].name, g.words[0].minlen, &v, 1, 0) != 1) continue;
            if (found) return error(198);
            if (v <= 0) return errline(198, {"invalid L() option"});
            c = powercode(g.words[0].name[1] != '\0', v);
            *power = v;
        } else {
            bool present = false;
            for (const word& w : g.words) {
                if (!w.name) break;
                if (findopt_lc(w.name, w.minlen, 0) == 1) {
                    present = true;
                    break;
                }
            }
            if (!present) continue;
            if (found) return error(198);
            if (g.twovar_msg && twovars && lnvar < 2) return errline(198, {g.twovar_msg});
            c = g.code;
            if (is_similarity(c)) *dissim = 0;
        }
        found = c;
    }
    if (!found) {
        if (required) return error(198);
        found = ms_l2;
    }
    *code = found;
    return poll_break() ? 1 : 0;
}
