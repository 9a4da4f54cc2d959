// graphics/display_list/serset_cmd.cpp: the serset command.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/serset_internal.h"
#include "stats/tables/tables.h"

namespace {

// Room for n observations (one spare record beyond them, as the data area keeps).
int room_for(int n)
{
    if (n < maxobs) return 0;
    int rc = repartobs(static_cast<int64_t>(n) - maxobs + 1);
    if (rc && (rc != 9996 || n >= maxobs)) return rc;
    return 0;
}

bool isnumtype(int t) { return t >= nx_byte; }

// Whether any of x[0..n) is a missing value.
bool anymissing(const double* x, int n)
{
    unsigned f = 0;
    for (int i = 0; i < n; ++i) f |= x[i] >= misval;
    return f != 0;
}

using lanes4 = double __attribute__((vector_size(32)));

// The minimum and maximum of lo, hi and x[0..n), none of them missing, as one value after
// another takes them (a value replaces lo only when below it): four lanes side by side, then
// the lanes in turn. Equal values have equal bits, except the two zeros, so a result that is
// zero is taken again in order.
[[gnu::target_clones("avx2", "default")]] void minmax_plain(const double* x, int n, double* lo, double* hi)
{
    double l0 = *lo, h0 = *hi;
    int r = 0;
    if (n >= 8) {
        lanes4 l = {l0, l0, l0, l0}, h = {h0, h0, h0, h0};
        for (; r + 4 <= n; r += 4) {
            lanes4 v;
            std::memcpy(&v, x + r, sizeof v);
            l = v < l ? v : l;
            h = v > h ? v : h;
        }
        for (int t = 0; t < 4; ++t) {
            if (l[t] < l0) l0 = l[t];
            if (h[t] > h0) h0 = h[t];
        }
    }
    for (; r < n; ++r) {
        if (x[r] < l0) l0 = x[r];
        if (x[r] > h0) h0 = x[r];
    }
    if (l0 == 0 || h0 == 0) {
        l0 = *lo;
        h0 = *hi;
        for (r = 0; r < n; ++r) {
            if (x[r] < l0) l0 = x[r];
            if (x[r] > h0) h0 = x[r];
        }
    }
    *lo = l0;
    *hi = h0;
}

// ---- create --------------------------------------------------------------------------------

int ser_create()
{
    retval_clear();
    resetparse();
    vable = 1;
    opable = 0;
    parinfo.tsok = 0;
    if (int rc = parse()) return rc;
    if (lnvar > ser_maxvars) return error(103);
    const bool any_o = findopt("omitanymiss", 8, 0) == 1, all_o = findopt("omitallmiss", 8, 0) == 1,
               dup_o = findopt("omitdupmiss", 8, 0) == 1, none_o = findopt("omitnothing", 5, 0) == 1;
    if (any_o + all_o + dup_o + none_o > 1) {
        outlev_guard lev(outlev_error);
        spoutvml("{p}may only specify one of options omitanymiss, "
                 "omitallmiss, omitdupmiss, and omitnothing{p_end}\n");
        return 198;
    }
    const int rule = any_o ? 1 : all_o ? 2 : none_o ? 4 : 3;   // omitdupmiss by default
    int32_t sortv[11];
    const int nsort = findvlist("sort", 4, sortv, 10);
    if (int rc = chkopt()) return rc;

    bool ops = false;
    for (int e = 0; e < lnvar; ++e) ops = ops || varlist_rcp[e].rcp != nullptr;
    if (ops)
        if (int rc = rcpxeqinit()) return rc;

    serinit_begin();
    for (int e = 0; e < lnvar; ++e) {
        const int v = varlist_vr[e];
        std::string name = varlist_rcp[e].rcp ? std::string(rcpstr(varlist_rcp[e].rcp, 1)) : std::string();
        name += varlist[v - 1];
        serinit_addvar(name.c_str(), fmtlist[v - 1], typlist[v - 1]);
    }
    if (int rc = serinit_finish_addvar()) return rc;

    // One column per element: numeric values are read once, for the omit rule and for the
    // minimum and maximum; a plain variable's bytes go to the record as they are, since the
    // serset keeps the variable's own storage type.
    struct column {
        var_cursor c;
        bool num, ops;
        int off, width;
    };
    std::vector<column> cols;
    int nnum = 0;
    for (int e = 0; e < lnvar; ++e) {
        const int v = varlist_vr[e];
        const bool num = isnumtype(typlist[v - 1]);
        cols.push_back({varcursor(v), num, varlist_rcp[e].rcp != nullptr, serstat.offsets[e],
                        bytlenc(typlist[v - 1])});
        nnum += num;
    }
    std::vector<double> vals(lnvar);
    bool prev_allmiss = false, any = false;
    // Whether an observation with miss of the nnum numeric values missing is kept.
    auto keeps = [&](int miss) {
        switch (rule) {
        case 1: return miss == 0;
        case 2: return nnum > 0 && miss < nnum;
        case 4: return true;
        default: {
            const bool allmiss = miss == nnum;
            const bool k = !(allmiss && any && prev_allmiss);
            if (k) {
                prev_allmiss = allmiss;
                any = true;
            }
            return k;
        }
        }
    };
    auto keep = [&](int j) {
        int miss = 0;
        for (int e = 0; e < lnvar; ++e) {
            const column& c = cols[e];
            if (!c.num) continue;
            vals[e] = c.ops ? rnexum_data(e, j) : nxget(c.c.type, c.c.at(j));
            miss += vals[e] >= misval;
        }
        return keeps(miss);
    };
    // Writes observation j, whose numeric values keep() has just read.
    auto write = [&](int j) -> int {
        char* rec = addobs();
        if (!rec) return serset_ioerr() ? serset_ioerr() : 693;
        for (int e = 0; e < lnvar; ++e) {
            const column& c = cols[e];
            if (c.ops) {
                ser_store(rec, e, vals[e]);
                continue;
            }
            switch (c.width) {   // fixed sizes compile to single moves
            case 8: std::memcpy(rec + c.off, c.c.at(j), 8); break;
            case 4: std::memcpy(rec + c.off, c.c.at(j), 4); break;
            case 2: std::memcpy(rec + c.off, c.c.at(j), 2); break;
            case 1: rec[c.off] = *c.c.at(j); break;
            default: std::memcpy(rec + c.off, c.c.at(j), c.width);
            }
            if (c.num && vals[e] < misval) {
                if (vals[e] < serhdr.mins[e]) serhdr.mins[e] = vals[e];
                if (vals[e] > serhdr.maxs[e]) serhdr.maxs[e] = vals[e];
            }
        }
        return 0;
    };

    int rc = 0;
    if (nsort <= 0) {
        // A block of observations at a time: each numeric column read in one typed pass, then
        // the rule and the records observation by observation, in order.
        constexpr int blk = 1024;
        std::vector<double> block(static_cast<size_t>(lnvar) * blk);
        bool sel[blk];
        int kept[blk], miss[blk];
        for (int j0 = nobs1; j0 <= nobs2 && !rc; j0 += blk) {
            const int m = std::min(blk, nobs2 - j0 + 1);
            if (poll_break_n(m)) {
                rc = 1;
                break;
            }
            for (int b = 0; b < m; ++b) sel[b] = !ifclause || selobs(j0 + b);
            for (int e = 0; e < lnvar; ++e) {
                const column& c = cols[e];
                if (!c.num) continue;
                double* x = block.data() + static_cast<size_t>(e) * blk;
                if (c.ops) {
                    for (int b = 0; b < m; ++b)
                        if (sel[b]) x[b] = rnexum_data(e, j0 + b);
                } else {
                    read_column(c.c, j0, m, x);
                }
            }
            // A block without missing values (and no if) keeps every observation under each
            // rule, the rule's state moved as one by one; otherwise missing values are counted
            // column by column.
            bool anymiss = false;
            for (int e = 0; e < lnvar && !anymiss; ++e)
                if (cols[e].num) anymiss = anymissing(block.data() + static_cast<size_t>(e) * blk, m);
            int nk = 0;
            if (!ifclause && !anymiss && nnum > 0) {
                for (int b = 0; b < m; ++b) kept[b] = b;
                nk = m;
                prev_allmiss = false;
                any = true;
            } else {
                for (int b = 0; b < m; ++b) miss[b] = 0;
                for (int e = 0; e < lnvar; ++e) {
                    if (!cols[e].num) continue;
                    const double* x = block.data() + static_cast<size_t>(e) * blk;
                    for (int b = 0; b < m; ++b) miss[b] += x[b] >= misval;
                }
                for (int b = 0; b < m; ++b)
                    if (sel[b] && keeps(miss[b])) kept[nk++] = b;
            }
            if (ops) {
                for (int i = 0; i < nk && !rc; ++i) {
                    for (int e = 0; e < lnvar; ++e)
                        if (cols[e].num) vals[e] = block[static_cast<size_t>(e) * blk + kept[i]];
                    rc = write(j0 + kept[i]);
                }
                continue;
            }
            // Runs of records in the window, filled a column at a time (every byte of them: the
            // columns' widths make the record). A block kept whole over records in sequence
            // (slots from mapdirty on) is read at a fixed stride.
            const int64_t L = serstat.lrecl;
            const bool seq = nk == m && j0 - 1 >= mapdirty;
            for (int i = 0; i < nk && !rc;) {
                int got = 0;
                char* recs = addobs_run(nk - i, &got, false);
                if (!recs) {
                    rc = serset_ioerr() ? serset_ioerr() : 693;
                    break;
                }
                for (int e = 0; e < lnvar; ++e) {
                    const column& c = cols[e];
                    char* dst = recs + c.off;
                    const int* kr = kept + i;
                    auto copy = [&]<int W>() {   // fixed sizes compile to single moves
                        if (seq) {
                            const char* src = c.c.at(j0 + i);
                            for (int r = 0; r < got; ++r) std::memcpy(dst + r * L, src + r * c.c.width, W);
                            return;
                        }
                        for (int r = 0; r < got; ++r) std::memcpy(dst + r * L, c.c.at(j0 + kr[r]), W);
                    };
                    switch (c.width) {
                    case 8: copy.template operator()<8>(); break;
                    case 4: copy.template operator()<4>(); break;
                    case 2: copy.template operator()<2>(); break;
                    case 1: copy.template operator()<1>(); break;
                    default:
                        for (int r = 0; r < got; ++r)
                            std::memcpy(dst + r * L, c.c.at(j0 + kr[r]), static_cast<size_t>(c.width));
                    }
                    if (!c.num) continue;
                    const double* x = block.data() + static_cast<size_t>(e) * blk;
                    double lo = serhdr.mins[e], hi = serhdr.maxs[e];
                    if (nk == m && !anymiss) {
                        minmax_plain(x + i, got, &lo, &hi);
                    } else if (nk == m) {
                        for (int r = 0; r < got; ++r) {
                            const double v = x[i + r];
                            if (v < misval) {
                                if (v < lo) lo = v;
                                if (v > hi) hi = v;
                            }
                        }
                    } else {
                        for (int r = 0; r < got; ++r) {
                            const double v = x[kept[i + r]];
                            if (v < misval) {
                                if (v < lo) lo = v;
                                if (v > hi) hi = v;
                            }
                        }
                    }
                    serhdr.mins[e] = lo;
                    serhdr.maxs[e] = hi;
                }
                i += got;
            }
        }
    } else {
        const int w = addwrkvar(nx_long, 1);
        if (w < 0) rc = -w;
        int n = 0;
        for (int j = nobs1; j <= nobs2 && !rc; ++j) {
            if (poll_break()) rc = 1;
            else if ((!ifclause || selobs(j)) && keep(j)) istore(w, ++n, j);
        }
        if (!rc && n > 0) {
            int16_t keys[11];
            for (int s = 0; s < nsort; ++s) keys[s] = static_cast<int16_t>(sortv[s]);
            keys[nsort] = 0;
            rc = sortvar1(keys, w, 1, n, 0);
        }
        // The records are read in key order, all over the data: fetch ahead of the loop,
        // the map entry first and its record once the entry is there.
        const char* base = xtraptr + mapi[varlist_vr[0] - 1];
        for (int p = 1; p <= n && !rc; ++p) {
            if (p + 128 <= n) __builtin_prefetch(&mapj[idata(w, p + 128) - 1]);
            if (p + 64 <= n) __builtin_prefetch(base + static_cast<int64_t>(mapj[idata(w, p + 64) - 1]) * recstride);
            const int j = idata(w, p);
            for (int e = 0; e < lnvar; ++e)
                if (cols[e].num) vals[e] = cols[e].ops ? rnexum_data(e, j) : nxget(cols[e].c.type, cols[e].c.at(j));
            rc = write(j);
        }
        nvar = w - 1;
    }
    if (rc) {
        abortcur();
        return rc == 1 ? 1 : error(rc);
    }
    serinit_finish();
    serinit_set_retvals();
    return 0;
}

// ---- drop, clear, discard, set ---------------------------------------------------------------

int ser_drop()
{
    char* t = gettok(prsestd);
    if (!*t) {
        if (int rc = chk_inuse()) return rc;
        abortcur();
        return 0;
    }
    if (!std::strcmp(t, "_all")) {
        if (int rc = ser_at_end()) return rc;
        serset_discard();
        return 0;
    }
    ungettok();
    std::vector<int> ids(ser_maxsets);
    const int n = inumlist(ids.data(), 1, ser_maxsets, 512 | 8 | 16, 0, ser_maxsets - 1, "");
    if (n < 1) return error(198);
    if (int rc = ser_at_end()) return rc;
    for (int i = 0; i < n; ++i) serset_drop(ids[i]);
    return 0;
}

int ser_setid(const char* word, bool after_set)
{
    int id;
    if (cnvstoi(word, &id) != 0) {
        if (after_set) return error(198);
        return errline(199, {"serset subcommand ", word, " not recognized"});
    }
    retval_clear();
    if (int rc = ser_at_end()) return rc;
    if (serset_set(id) != 0) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "series %d not found", id);
        return errline(111, msg);
    }
    serinit_set_retvals();
    return 0;
}

// ---- dir and dump ------------------------------------------------------------------------------

int ser_dir()
{
    if (int rc = ser_at_end()) return rc;
    int saved;
    serset_borrow(&saved);
    int rc = 0, shown = 0;
    for (int id = 0; id < ser_maxsets && !rc; ++id) {
        if (sertoc[id].fileno == 0) continue;
        ++shown;
        if (poll_break()) {
            rc = 1;
            break;
        }
        if (serset_set(id) != 0) continue;
        char buf[128];
        // Level 0 shows in the result colour, level 1 in the text colour.
        c_outlev = 1;
        spoutvml(id <= 9 ? "\n{p 2 6}" : "\n{p 1 6}");
        c_outlev = 0;
        std::snprintf(buf, sizeof buf, "%d.  ", id);
        spoutvml(buf);
        c_outlev = 1;
        const int N = serhdr.N, k = serhdr.k;
        std::snprintf(buf, sizeof buf, "%d observation%s on %d variable%s", N, N == 1 ? "" : "s", k,
                      k == 1 ? "" : "s");
        spoutvml(buf);
        if (k >= 1) {
            spoutvml("{break}");
            for (int j = 0; j < k; ++j) {
                spoutvml(serhdr.names[j]);
                spoutvml("\n");
            }
        }
        spoutvml("{p_end}\n");
    }
    // An empty listing would look like a command that did nothing (Graphics > Data Series).
    if (!rc && !shown) {
        outlev_guard lev(1);
        spout21("(no data series in memory)");
        newline();
    }
    serset_return(saved);
    return rc;
}

void dumpline(const std::string& s)
{
    spout21(s.c_str());
    newline();
}

int ser_dump()
{
    if (int rc = ser_at_end()) return rc;
    outlev_guard lev(1);   // text colour
    char buf[600];
    dumpline("toc:");
    for (int id = 0; id < ser_maxsets; ++id)
        if (sertoc[id].fileno) {
            std::snprintf(buf, sizeof buf, "%d.  %d %d", id, sertoc[id].fileno, sertoc[id].created);
            dumpline(buf);
        }
    std::snprintf(buf, sizeof buf, "ser_inuse = %d", ser_inuse);
    dumpline(buf);
    if (!ser_inuse) return 0;
    dumpline("Header:");
    std::snprintf(buf, sizeof buf, "nv=%d  no=%d  dirty=%d", serhdr.k, serhdr.N, serhdr.dirty);
    dumpline(buf);
    char v1[64], v2[64];
    for (int j = 0; j < serhdr.k; ++j) {
        if (poll_break()) return 1;
        safereforms(v1, "%9.0g", serhdr.mins[j]);
        safereforms(v2, "%9.0g", serhdr.maxs[j]);
        std::snprintf(buf, sizeof buf, "%02d.  |%s| type=%s min=%s max=%s", j + 1, serhdr.names[j],
                      exvtype(serhdr.types[j]), v1, v2);
        dumpline(buf);
    }
    dumpline("Stat:");
    std::snprintf(buf, sizeof buf, "tocidx=%d fobs=%d lrecl=%d dirty=%d", serstat.id, serstat.first,
                  serstat.lrecl, serstat.wdirty);
    dumpline(buf);
    std::snprintf(buf, sizeof buf, "fd=%d fn=|%s|", serstat.fd < 0 ? 0 : serstat.fd, serstat.name);
    dumpline(buf);
    std::string offs = "offsets =";
    for (int j = 0; j < serhdr.k; ++j) offs += " " + std::to_string(serstat.offsets[j]);
    dumpline(offs);
    dumpline("Data:");
    for (int i = 0; i < serhdr.N; ++i) {
        if (poll_break()) return 1;
        std::snprintf(buf, sizeof buf, "%3d.", i);
        std::string line = buf;
        for (int j = 0; j < serhdr.k; ++j) {
            line += "  ";
            if (isnumtype(serhdr.types[j])) {
                line += safereforms(v1, "%9.0g", serset_data(j, i));
            } else {
                char s[256];
                line += serset_sdata(j, i, s);
            }
        }
        dumpline(line);
    }
    return 0;
}

// ---- use ------------------------------------------------------------------------------------------

void makerelatedname(const char* sername, char* out)
{
    char base[33];
    std::snprintf(base, sizeof base, "%s", sername);
    if (base[0] == '_' && base[1] == '_') {
        mktmpvn(out);
        return;
    }
    for (char* p = base; *p; ++p)
        if (*p == '.') *p = '_';
    if (!sysfindvar(base)) {
        std::strcpy(out, base);
        return;
    }
    const size_t bl = std::strlen(base);
    for (long s = 1;; ++s) {
        const std::string suf = std::to_string(s);
        std::string cand = base;
        if (bl + suf.size() > 32) cand.resize(32 - suf.size());
        cand += suf;
        if (!sysfindvar(cand.c_str())) {
            std::strcpy(out, cand.c_str());
            return;
        }
    }
}

int ser_use()
{
    retval_clear();
    if (int rc = parse_optsonly_afresh()) return rc;
    const bool clear = findopt("clear", 5, 0) == 1;
    if (int rc = chkopt()) return rc;
    if (int rc = chk_inuse()) return rc;
    if (updata && !clear) return error(4);
    const int k = serhdr.k, N = serhdr.N;
    drop_all(0);
    for (int j = 0; j < k; ++j) {
        char name[40];
        makerelatedname(serhdr.names[j], name);
        const unsigned char saved = sysflag;
        sysflag = 1;
        int rc = addvar(name, serhdr.types[j]);
        sysflag = saved;
        if (rc) {
            drop_all(0);
            return error(rc);
        }
        std::snprintf(fmtlist[nvar - 1], sizeof fmtlist[0], "%s", serhdr.fmts[j]);
    }
    if (int rc = room_for(N)) {
        drop_all(0);
        return error(rc);
    }
    nobs = N;
    bool contiguous = true;
    for (int j = 0; j < k; ++j) contiguous = contiguous && mapi[j] == serstat.offsets[j];
    // A window's run of records at a time; a record is one copy when the layouts agree.
    const size_t L = static_cast<size_t>(serstat.lrecl);
    for (int i = 0; i < N;) {
        int run = 0;
        const char* rec = findobs_run(i, &run);
        if (!rec) {
            drop_all(0);
            return error(serset_ioerr() ? serset_ioerr() : 692);
        }
        run = std::min(run, N - i);
        if (contiguous) {
            for (int r = 0; r < run; ++r)
                std::memcpy(xtraptr + static_cast<int64_t>(mapj[i + r]) * recstride, rec + r * L, L);
        } else {
            for (int r = 0; r < run; ++r)
                for (int j = 0; j < k; ++j)
                    std::memcpy(dtaptr(j + 1, i + r + 1), rec + r * L + serstat.offsets[j], bytlenc(serhdr.types[j]));
        }
        i += run;
    }
    // Loaded whole, as by use: nothing to lose yet.
    i_nvar = nvar;
    updata = 0;
    std::string names;
    for (int v = 1; v <= nvar; ++v) {
        if (v > 1) names += ' ';
        names += varlist[v - 1];
    }
    retval_set_local("varnames", names.c_str());
    return 0;
}

// ---- summarize, sort, reset_id -----------------------------------------------------------------

int ser_summarize()
{
    if (int rc = chk_inuse()) return rc;
    char name[504];
    std::snprintf(name, sizeof name, "%s", gettok(prsestd));
    const int j = serset_varnum(name, 1);
    if (j < 0) return -j;
    if (int rc = parse_optsonly_afresh()) return rc;
    const bool detail = findopt("detail", 1, 0) == 1;
    if (int rc = chkopt()) return rc;
    side_load loaded;
    if (int rc = loaded.load({j})) return rc;
    lnvar = 1;
    varlist_vr[0] = loaded.var(0);
    varlist_rcp[0] = varlist_recipe{nullptr, loaded.var(0)};
    nobs1 = 1;
    nobs2 = serhdr.N;
    ifclause = 0;
    weclause = 0;
    int rc;
    {
        outlev_guard quiet(s_outlev, outlev_silent);
        rc = detail ? univar(0) : stats1(0, 0, 0);
    }
    return rc;
}

int ser_sort()
{
    if (int rc = chk_inuse()) return rc;
    std::vector<int> vars;
    for (char* t = gettok(prsestd); *t; t = gettok(prsestd)) {
        if (vars.size() == 10) return error(103);
        const int j = serset_varnum(t, 1);
        if (j < 0) return -j;
        vars.push_back(j);
    }
    if (serhdr.N == 0) return 0;
    side_load loaded;
    std::vector<int> all;
    for (int j = 0; j < serhdr.k; ++j) all.push_back(j);
    if (int rc = loaded.load(all)) return rc;
    const int w = addwrkvar(nx_long, 1);
    if (w < 0) return -w;
    for (int i = 1; i <= serhdr.N; ++i) istore(w, i, i);
    if (!vars.empty()) {
        std::vector<int16_t> keys;
        for (int j : vars) keys.push_back(static_cast<int16_t>(loaded.var(j)));
        keys.push_back(0);
        if (int rc = sortvar1(keys.data(), w, 1, serhdr.N, 0)) return rc;
    }
    return loaded.unload(w);
}

int ser_reset_id()
{
    if (int rc = chk_inuse()) return rc;
    int id;
    if (cnvstoi(gettok(prsestd), &id) != 0) return error(198);
    if (int rc = ser_at_end()) return rc;
    if (id == serstat.id) return 0;
    char msg[64];
    if (id < 0 || id >= ser_maxsets) {
        std::snprintf(msg, sizeof msg, "series %d out of range", id);
        return errline(111, msg);
    }
    if (sertoc[id].fileno) {
        std::snprintf(msg, sizeof msg, "series %d in use", id);
        return errline(111, msg);
    }
    sertoc[id] = sertoc[serstat.id];
    sertoc[serstat.id] = sertoc_entry{};
    serstat.id = id;
    return 0;
}

}  // namespace

// ---- temporary loading -------------------------------------------------------------------------------

side_load::~side_load() { restore(); }

void side_load::restore()
{
    if (!active_) return;
    nvar = nvar0_;
    nobs = nobs0_;
    active_ = false;
}

int side_load::load(const std::vector<int>& which)
{
    nvar0_ = nvar;
    nobs0_ = nobs;
    active_ = true;
    which_ = which;
    vars_.assign(serhdr.k, 0);
    for (int j : which) {
        const int v = addwrkvar(serhdr.types[j], 1);
        if (v < 0) return -v;
        vars_[j] = v;
    }
    const int N = serhdr.N;
    if (int rc = room_for(N)) return error(rc);
    if (nobs < N) nobs = N;
    for (int i = 0; i < N; ++i) {
        if (poll_break()) return 1;
        const char* rec = findobs(i);
        if (!rec) return error(serset_ioerr() ? serset_ioerr() : 692);
        for (int j : which)
            std::memcpy(dtaptr(vars_[j], i + 1), rec + serstat.offsets[j], bytlenc(serhdr.types[j]));
    }
    return 0;
}

int side_load::unload(int perm)
{
    for (int i = 0; i < serhdr.N; ++i) {
        const int from = perm ? idata(perm, i + 1) : i + 1;
        char* rec = findobs(i);
        if (!rec) return error(serset_ioerr() ? serset_ioerr() : 692);
        for (int j : which_)
            std::memcpy(rec + serstat.offsets[j], dtaptr(vars_[j], from), bytlenc(serhdr.types[j]));
        serstat.wdirty = 1;
    }
    restore();
    return 0;
}

int sersetcmd()
{
    char word[504];
    std::snprintf(word, sizeof word, "%s", gettok(prsestd));
    if (cmdcmp(word, "create", 2)) return ser_create();
    if (!std::strcmp(word, "drop")) return ser_drop();
    if (!std::strcmp(word, "dump")) return ser_dump();
    if (!std::strcmp(word, "discard")) {
        serinit_begin();
        return 0;
    }
    if (!std::strcmp(word, "dir")) return ser_dir();
    if (!std::strcmp(word, "use")) return ser_use();
    if (!std::strcmp(word, "sort")) return ser_sort();
    if (!std::strcmp(word, "clear")) {
        if (int rc = ser_at_end()) return rc;
        serset_discard();
        return 0;
    }
    if (cmdcmp(word, "summarize", 2)) return ser_summarize();
    if (cmdcmp(word, "reset_id", 5)) return ser_reset_id();
    if (!std::strcmp(word, "create_xmedians")) return ser_create_xmedians();
    if (!std::strcmp(word, "create_cspline")) return ser_create_cspline();
    if (!word[0]) {
        retval_clear();
        serinit_set_retvals();
        return 0;
    }
    if (!std::strcmp(word, "set")) {
        char id[504];
        std::snprintf(id, sizeof id, "%s", gettok(prsestd));
        return ser_setid(id, true);
    }
    return ser_setid(word, false);
}
