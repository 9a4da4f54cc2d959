// engine/files/fdause.cpp: fdause and fdadescribe: one member of an XPORT transport file into
// the dataset, or a listing of its members; and the value labels of the companion formats.xpf.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/base/storable.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/files/xport_internal.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

namespace {
struct xpt_var_info {
    int kind = 0;           // 0 character, 1 numeric, 2 date, 3 time, 4 datetime
    int len = 0;            // nlng
    char name[9] = {};
    char label[41] = {};
    char vlname[33] = {};
    char format[9] = {};
};

int initializev(xpt_reader* r, const xpt_member_info& m, std::vector<xpt_var_info>& v, bool strict)
{
    v.assign(static_cast<size_t>(m.nvar), xpt_var_info{});
    unsigned char ns[140];
    for (auto& x : v) {
        if (poll_break()) return 1;
        if (int rc = inmustread(r, 0, ns, 140)) return rc;
        int ntype = ns[1];
        if (ntype != 1 && ntype != 2) return badfile(1);
        x.len = static_cast<int16_t>((ns[4] << 8) | ns[5]);
        if (ntype == 1 && (x.len < 2 || x.len > 8)) return badfile(2);
        if (ntype == 2 && x.len < 1) return badfile(3);
        cp0(x.name, ns + 8, 8, 1);
        cp0(x.label, ns + 16, 40, 0);
        cp0(x.format, ns + 56, 8, 1);
        if (strict && ntype == 2 && x.format[0]) {
            outlev_guard lev(outlev_error);
            spoutvml("{p}\n");
            spout21(filesp);
            spout21(" has string variable ");
            spout21(x.name);
            spout21(" with format (value label) ");
            spout21(x.format);
            spout21("; value labels for string variables are not allowed in Nexum");
            newline();
            spoutvml("{p_end}\n");
            return 610;
        }
        x.kind = update_vt(ntype == 2 ? 0 : 1, x.format, x.vlname);
    }
    return 0;
}

int obs_length(const std::vector<xpt_var_info>& v, std::vector<int>& off)
{
    int w = 0;
    off.clear();
    for (auto& x : v) {
        off.push_back(w);
        w += x.len;
    }
    return w;
}

// A member's name that cannot name a variable (a reserved word such as long) gives the
// variable v# of its place, the name its label unless the member labels it.
int createvars(const std::vector<xpt_var_info>& v)
{
    int place = 0;
    for (auto& x : v) {
        if (poll_break()) return 1;
        ++place;
        int type = x.kind == 0 ? std::min(x.len, 244) : nx_double;
        std::string name;
        if (int rc = foreign_varname(x.name, "v" + std::to_string(place), false, 0, name)) return error(rc);
        if (int rc = addvar(name.c_str(), type)) return rc;
        if (x.label[0]) putvarlab(nvar, x.label);
        else if (name != x.name) putvarlab(nvar, x.name);
        if (x.vlname[0]) {
            if (int rc = chksinglename(x.vlname, 1)) return rc;
            std::snprintf(lbllist[nvar - 1], 33, "%s", x.vlname);
        }
        if (x.kind == 2) std::snprintf(fmtlist[nvar - 1], 49, "%%d");
        if (x.kind == 0 && x.len > 244) {
            char num[16];
            std::snprintf(num, sizeof num, "%d", x.len);
            spout21("note: ");
            spout21(name.c_str());
            spout21(" was str");
            spout21(num);
            spout21(", now truncated to str244");
            newline();
        }
    }
    return 0;
}

int fillobs(const std::vector<xpt_var_info>& v, const std::vector<int>& off, const unsigned char* buf, int j)
{
    char s[245];
    for (size_t i = 0; i < v.size(); ++i) {
        const unsigned char* p = buf + off[i];
        if (v[i].kind != 0) {
            unsigned char b[8] = {};
            std::memcpy(b, p, static_cast<size_t>(v[i].len));
            double x;
            if (int rc = cnvtonexum(&x, b)) return rc;
            store(static_cast<int>(i) + 1, j, storable_value(x));
        } else {
            cp0(s, p, std::min(v[i].len, 244), 0);
            sstore(static_cast<int>(i) + 1, j, s);
        }
    }
    return 0;
}

int readdata(xpt_reader* r, const std::vector<xpt_var_info>& v, const std::vector<int>& off, int len)
{
    if (int rc = verifyobsheader(r)) return rc;
    std::vector<unsigned char> buf(static_cast<size_t>(len));
    while (inread(r, 1, buf.data(), len) == 0) {
        if (poll_break()) return 1;
        if (nobs + 1 > maxobs - 1)
            if (int rc = repartobs(1)) return error(rc);
        ++nobs;
        if (int rc = fillobs(v, off, buf.data(), nobs)) return rc;
    }
    return 0;
}

// ---- value labels from formats.xpf ----------------------------------------------------------------
struct vl_columns {
    int fmtname = -1, start = -1, label = -1, end = -1, type = -1;
};

int not_valid_vlfile()
{
    outlev_guard lev(outlev_error);
    spoutvml("{p}\n");
    spout21(filesp);
    spout21(" is not a valid value label file");
    newline();
    spoutvml("{p_end}\n");
    return 610;
}

int vlassumptions(vl_columns& c, const std::vector<xpt_var_info>& v)
{
    bool bad = false;
    for (size_t i = 0; i < v.size() && !bad; ++i) {
        std::string n = v[i].name;
        int len = v[i].len;
        bool chr = v[i].kind == 0;
        if (n == "fmtname") { c.fmtname = static_cast<int>(i); bad = !chr || len > 8; }
        else if (n == "start") { c.start = static_cast<int>(i); bad = !chr || len >= 200; }
        else if (n == "label") { c.label = static_cast<int>(i); bad = !chr || len > 40; }
        else if (n == "end") { c.end = static_cast<int>(i); bad = !chr || len >= 200; }
        else if (n == "type") { c.type = static_cast<int>(i); bad = !chr || len >= 200; }
    }
    if (bad || c.fmtname < 0 || c.start < 0 || c.label < 0) return not_valid_vlfile();
    return 0;
}

void widen(const char* label, int width)
{
    for (int i = 0; i < nvar; ++i)
        if (std::strcmp(lbllist[i], label) == 0) fixfmt(fmtlist[i], width);
}

int readvldata(xpt_reader* r, const std::vector<xpt_var_info>& v, const std::vector<int>& off, int len,
               const vl_columns& c)
{
    if (int rc = verifyobsheader(r)) return rc;
    std::vector<unsigned char> buf(static_cast<size_t>(len));
    std::string current;
    int longest = 0;
    auto col = [&](int k, bool lower) {
        char s[245];
        cp0(s, buf.data() + off[static_cast<size_t>(k)], std::min(v[static_cast<size_t>(k)].len, 244), lower ? 1 : 0);
        return std::string(s);
    };
    while (inread(r, 1, buf.data(), len) == 0) {
        if (poll_break()) return 1;
        std::string fmt = col(c.fmtname, true), start = col(c.start, false), text = col(c.label, false);
        if (c.end >= 0 && col(c.end, false) != start) {
            outlev_guard lev(outlev_error);
            spoutvml("{p}\n");
            spout21("start and end variables are not identical in ");
            spout21(filesp);
            spout21(" for ");
            spout21(fmt.c_str());
            spout21(" format; value label ranges not allowed");
            newline();
            spoutvml("{p_end}\n");
            return 610;
        }
        if (c.type >= 0) {
            std::string t = col(c.type, true);
            if (t != "n") {
                outlev_guard lev(outlev_error);
                spoutvml("{p}\n");
                spout21("\"type\" variable not equal to \"N\" in ");
                spout21(filesp);
                spout21(" for ");
                spout21(fmt.c_str());
                spout21(" format; value labels only allowed for numeric variables");
                newline();
                spoutvml("{p_end}\n");
                return 610;
            }
        }
        if (fmt != current) {
            if (!current.empty()) widen(current.c_str(), longest);
            if (vlfind(fmt.c_str()) || fmt.size() > 8 || chksinglename(fmt.c_str(), 1)) return not_valid_vlfile();
            if (!vlallocate(fmt.c_str(), 0, 0)) return vlwhy();
            current = fmt;
            longest = 0;
        }
        longest = std::max(longest, static_cast<int>(text.size()));
        double x;
        if (cnvstoz(start.c_str(), &x, 1) != 0 || vlable(0, x) != 0) return not_valid_vlfile();
        value_label_table* t = vlfind(current.c_str());
        int at = vlfindval(t, x, nullptr, 0);
        if (at < 0 && !vladdlab(t, -at - 1, text.c_str(), x)) return vlwhy();
    }
    if (!current.empty()) widen(current.c_str(), longest);
    return 0;
}

int fdause_vallab()
{
    bool any = false;
    for (int i = 0; i < nvar && !any; ++i) any = lbllist[i][0] != '\0';
    if (!any) return 0;
    std::string first = getxpf(filesp), second = first;
    xpt_reader r;
    int rc = inopen(&r, first.c_str(), 1);
    if (rc && first.size() > 10) {
        second = first.substr(0, first.size() - 11) + "FORMATS.xpf";
        rc = inopen(&r, second.c_str(), 1);
    }
    if (rc) {
        spoutvml("{p 0 10}\n");
        spout21("Warning:  file ");
        spout21(filesp);
        spout21(" contains variables with value labels, but value label file ");
        spout21(first.c_str());
        spout21(" or ");
        spout21(second.c_str());
        spout21(" could not be opened");
        newline();
        spoutvml("{p_end}\n");
        return 0;
    }
    std::snprintf(filesp, sizeof filesp, "%s", (rc == 0 && r.cf.fd >= 0 && second != first) ? second.c_str() : first.c_str());
    xpt_member_info m;
    std::vector<xpt_var_info> v;
    std::vector<int> off;
    vl_columns c;
    rc = verify_xpt_lib(&r);
    if (!rc) rc = find_named_member(&r, nullptr, &m);
    if (!rc) rc = readnhr(&r, &m);
    if (!rc) rc = initializev(&r, m, v, false);
    if (!rc) rc = vlassumptions(c, v);
    if (!rc) rc = readvldata(&r, v, off, obs_length(v, off), c);
    inclose(&r);
    return rc;
}

// Reads the line after the command word as "using <rest>".
int parse_using_line(bool with_clear)
{
    static std::string line;
    line = std::string("using ") + (c_ptr ? c_ptr : "");
    settok(line.data());
    uable = 1;
    vable = 3;
    ifable = 3;
    oable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    (void)with_clear;
    return 0;
}

std::string commas(double x)
{
    char raw[64];
    std::snprintf(raw, sizeof raw, "%.0f", x);
    std::string s = raw, out;
    int n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i) {
        out += s[static_cast<size_t>(i)];
        if ((n - 1 - i) % 3 == 0 && i != n - 1) out += ',';
    }
    if (out.size() < 16) out.insert(0, 16 - out.size(), ' ');
    return out;
}

void tocol(int c)
{
    char b[32];
    std::snprintf(b, sizeof b, "{col %d}", c);
    spoutvml(b);
}

int fda_desc_member_u(xpt_reader* r, xpt_member_info& m, const char* typed)
{
    if (int rc = readnhr(r, &m)) return rc;
    std::vector<xpt_var_info> v;
    if (int rc = initializev(r, m, v, false)) return rc;
    std::vector<int> off;
    int len = obs_length(v, off);
    if (int rc = verifyobsheader(r)) return rc;
    std::vector<unsigned char> buf(static_cast<size_t>(len));
    double n = 0;
    while (inread(r, 1, buf.data(), len) == 0) {
        if (poll_break()) return 1;
        ++n;
    }
    double w = 0;
    for (auto& x : v) w += x.kind == 0 ? std::min(x.len, 244) : 8;
    double size = (w + 4) * n;
    newline();
    spoutvml("{p}\n");
    spout21("data from ");
    {
        outlev_guard lev(outlev_result);
        spout21(filesp);
    }
    spout21(", member(");
    {
        outlev_guard lev(outlev_result);
        spout21(typed && *typed ? typed : m.name.c_str());
    }
    spout21(")");
    newline();
    spoutvml("{p_end}\n");
    spout21("  obs: ");
    spout21(commas(n).c_str());
    spout21("             ");
    spout21(m.created.c_str());
    newline();
    spout21(" vars: ");
    spout21(commas(static_cast<double>(v.size())).c_str());
    if (!m.created.empty()) spout21("             (date shown exactly as recorded in file)");
    newline();
    spout21(" size: ");
    spout21(commas(size).c_str());
    newline();
    spoutvml("{hline 76}\n");
    spout21("variable    variable     value");
    newline();
    spout21("  name        type       label      variable label");
    newline();
    spoutvml("{hline 76}\n");
    static const char* const kinds[] = {"", "numeric", "date", "time", "datetime"};
    for (auto& x : v) {
        if (poll_break()) return 1;
        {
            outlev_guard lev(outlev_result);
            spout21(x.name);
        }
        tocol(13);
        if (x.kind == 0) {
            char t[16];
            std::snprintf(t, sizeof t, "str%d", std::min(x.len, 244));
            spout21(t);
        } else {
            spout21(kinds[x.kind]);
        }
        const char* vl = x.kind == 0 ? x.format : x.vlname;
        if (vl[0]) {
            tocol(25);
            spout21(vl);
        }
        if (x.label[0]) {
            tocol(37);
            outlev_guard lev(outlev_result);
            spout21(x.label);
        }
        newline();
    }
    spoutvml("{hline 76}\n");
    retval_set_scalar("N", n);
    retval_set_scalar("k", static_cast<double>(v.size()));
    retval_set_scalar("size", size);
    return 0;
}
}  // namespace

int fdause()
{
    if (int rc = parse_using_line(true)) return rc;
    bool clear = findopt("clear", 5, 0) || findopt("replace", 7, 0);
    char member[9];
    findargn("member", 1, member, sizeof member, 1);
    int labels = findopt("vallabels", 3, 1);
    if (int rc = chkopt()) return rc;
    if (!clear && updata != 0) return error(4);
    dflttype("xpt");
    xpt_reader r;
    if (int rc = inopen(&r, filesp, 0)) return rc;
    drop_all(1);
    xpt_member_info m;
    std::vector<xpt_var_info> v;
    std::vector<int> off;
    int rc = verify_xpt_lib(&r);
    if (!rc) rc = find_named_member(&r, member, &m);
    if (!rc) rc = readnhr(&r, &m);
    if (!rc) rc = initializev(&r, m, v, labels != 0);
    if (!rc) rc = createvars(v);
    if (!rc) rc = readdata(&r, v, off, obs_length(v, off));
    inclose(&r);
    if (!rc && labels) rc = fdause_vallab();
    if (rc) {
        drop_all(1);
        return rc;
    }
    i_nvar = nvar;
    bump_updata();
    return 0;
}

int fdadescribe()
{
    if (int rc = parse_using_line(false)) return rc;
    char member[9];
    findargn("member", 1, member, sizeof member, 1);
    if (int rc = chkopt()) return rc;
    dflttype("xpt");
    xpt_reader r;
    if (int rc = inopen(&r, filesp, 0)) return rc;
    if (int rc = verify_xpt_lib(&r)) {
        inclose(&r);
        retval_clear();
        return rc;
    }
    retval_clear();
    xpt_member_info m;
    int rc = 0;
    if (member[0]) {
        rc = find_named_member(&r, member, &m);
        if (!rc) rc = fda_desc_member_u(&r, m, member);
    } else {
        std::string list;
        int count = 0;
        for (;;) {
            int f = find_next_member(&r, &m);
            if (f == -1) break;
            if (f) {
                rc = f;
                break;
            }
            retval_clear();
            if ((rc = fda_desc_member_u(&r, m, nullptr)) != 0) break;
            ++count;
            if (!list.empty()) list += ' ';
            list += m.name;
            if (poll_break()) {
                rc = 1;
                break;
            }
        }
        if (!rc && count == 0) rc = errline(612, {".xpt library contains no members"});
        if (!rc) {
            retval_set_scalar("n_members", count);
            retval_set_local("members", list.c_str());
        }
    }
    inclose(&r);
    if (rc) retval_clear();
    return rc;
}
