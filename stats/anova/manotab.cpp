// stats/anova/manotab.cpp: the MANOVA table: the legend, the header, four rows (W, P, L, R) per
// source with the statistic, F, its degrees of freedom, the p-value and the exactness mark,
// and rows with degrees of freedom only for error lines.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "stats/anova/manova_internal.h"

namespace {

void txt() { c_outlev = 1; }
void res() { c_outlev = 0; }

void text(const char* s)
{
    txt();
    spout21(s);
}

void blanks(int n)
{
    txt();
    dupblnk(n);
}

void onestub(char stub[4][32], const char* s)
{
    for (int i = 0; i < 4; ++i) stub[i][0] = '\0';
    std::snprintf(stub[0], 32, "%s", s);
}

int truncint(double x) { return x < misval ? static_cast<int>(std::trunc(x)) : 0; }

}  // namespace

int mprtot(int w)
{
    txt();
    newline();
    blanks(27);
    text("W = Wilks' lambda");
    blanks(6);
    text("L = Lawley-Hotelling trace");
    newline();
    blanks(27);
    text("P = Pillai's trace");
    blanks(5);
    text("R = Roy's largest root");
    newline();
    newline();
    blanks(18);
    text("Source ");
    spoutvml("{c |}");
    text("  Statistic     df   F(df1,    df2) =   F   Prob>F");
    const int rc = newline();
    mseperat(w);
    return rc;
}

void mseperat(int w)
{
    blanks(25 - w);
    char buf[64];
    std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline 50}", w);
    txt();
    spoutvmllev(buf);
    newline();
    search_event_now();
}

void mbseperat(int w)
{
    blanks(25 - w);
    char buf[64];
    std::snprintf(buf, sizeof buf, "{hline %d}{c BT}{hline 50}", w);
    txt();
    spoutvmllev(buf);
    newline();
    search_event_now();
}

void mtseperat()
{
    blanks(25);
    txt();
    spoutvmllev("{c LT}{hline 50}");
    newline();
    search_event_now();
}

void mline(const char* stat, int type, char stub[4][32], int df, bool full)
{
    char buf[64];
    if (!full) {
        for (int i = 0; i < 4 && (i == 0 || stub[i][0]); ++i) {
            if (i) newline();
            std::snprintf(buf, sizeof buf, "%24s ", stub[i]);
            text(buf);
            spoutvml("{c |} ");
            blanks(10);
            if (i == 0) {
                res();
                std::snprintf(buf, sizeof buf, " %6d", df);
                spout21(buf);
            }
        }
        newline();
        return;
    }
    dmat st;
    if (!mloadmat(stat, type, &st) || st.r < 4 || st.c < 6) st = dmat(4, 6);
    static const char letters[4] = {'W', 'P', 'L', 'R'};
    for (int i = 0; i < 4; ++i) {
        if (i) newline();
        std::snprintf(buf, sizeof buf, "%24s ", stub[i]);
        text(buf);
        spoutvml("{c |} ");
        std::snprintf(buf, sizeof buf, "%c ", letters[i]);
        text(buf);
        res();
        reforms("%8.4f", st.at(i, 0));
        blanks(1);
        if (i == 0) {
            res();
            std::snprintf(buf, sizeof buf, "%6d ", df);
            spout21(buf);
        } else {
            blanks(7);
        }
        res();
        reforms("%7.1f", st.at(i, 2));
        blanks(1);
        res();
        reforms("%7.1f", st.at(i, 3));
        blanks(1);
        res();
        reforms("%8.2f", st.at(i, 1));
        reforms("%7.4f", st.at(i, 4));
        blanks(1);
        res();
        const char mark = st.at(i, 5) == 1 ? 'e' : i == 3 ? 'u' : 'a';
        std::snprintf(buf, sizeof buf, "%c", mark);
        spout21(buf);
    }
    newline();
}

namespace {

int findstublen_m(const manova_struct* d)
{
    namelist_guard g("mvn");
    return findstublen(d);
}

int manotab_u(const manova_struct* d)
{
    namelist_guard g("mvn");
    if (d->sstype != 1) return 9325;
    const int dfr = truncint(estval_get_double("df_r")), dfm = truncint(estval_get_double("df_m"));
    const int w = findstublen_m(d);
    newline();
    blanks(27);
    text("Number of obs =");
    res();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%8d", truncint(estval_get_double("N")));
    spout21(buf);
    newline();
    if (mprtot(w)) return 1;
    char stub[4][32];
    const int T = d->nterms;
    if (T > 1) {
        onestub(stub, "Model");
        mline("stat_m", mt_e, stub, dfm, true);
        mtseperat();
        onestub(stub, "Residual");
        mline("", mt_e, stub, dfr, false);
        mseperat(w);
    }
    bool flag = false;
    int t = 1;
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos), ++t) {
        if (poll_break()) return 1;
        anostub(d, pos, 24, stub);
        char name[32];
        std::snprintf(name, sizeof name, "df_%d", t);
        const int df = truncint(estval_get_double(name));
        std::snprintf(name, sizeof name, "stat_%d", t);
        const int err = term_err(d, pos);
        auto dfrow = [&] {
            mline("", mt_e, stub, df, false);
            mseperat(w);
        };
        if (err == -1) {
            if (flag) dfrow();
            mline(name, mt_e, stub, df, true);
            if (T > 1) mtseperat();
            flag = false;
        } else if (err == -2) {
            dfrow();
            flag = false;
        } else {
            if (flag) dfrow();
            mline(name, mt_e, stub, df, true);
            mtseperat();
            flag = err == anogettermnum(d, pos) + 1;
        }
    }
    if (T == 1) mtseperat();
    onestub(stub, "Residual");
    mline("", mt_e, stub, dfr, false);
    mseperat(w);
    onestub(stub, "Total");
    mline("", mt_e, stub, dfm + dfr, false);
    mbseperat(w);
    blanks(27);
    text("e = exact, a = approximate, u = upper bound on F");
    newline();
    return poll_break() ? 1 : stopflag;
}

}  // namespace

int manotab(const manova_struct* d) { return manotab_u(d); }
