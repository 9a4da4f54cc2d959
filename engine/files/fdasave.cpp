// engine/files/fdasave.cpp: fdasave: the data as an XPORT transport file with one member, and
// its value labels as the companion formats.xpf and/or a program that defines them. Names are
// chosen to fit the format's 8 upper-case characters; every output is written under a scratch
// name and all are renamed into place together only when every one of them succeeded.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <sys/stat.h>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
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
constexpr double maxfdaposval = 0x1p249;

std::string upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string lowered(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool selected(int j) { return !ifclause || selobs(j); }

void displaytwonames(const std::string& old, const std::string& nw, bool levelled)
{
    outlev_guard lev;
    unsigned char base = c_outlev;
    for (int i = static_cast<int>(old.size()); i < 32; ++i) spout21(" ");
    if (levelled) c_outlev = outlev_result;
    spout21(old.c_str());
    if (levelled) c_outlev = base;
    spout21(" -> ");
    if (levelled) c_outlev = outlev_result;
    spout21(upper(nw).c_str());
    c_outlev = base;
    newline();
}

// Error-level list of names: "{p 0 4}" before the first, ", " between.
void err_mentionname(const char* name, bool notfirst)
{
    outlev_guard lev(outlev_error);
    spoutvml(notfirst ? ", " : "{p 0 4}\n");
    spout21(name);
}

void err_tail(std::initializer_list<const char*> pieces)
{
    outlev_guard lev(outlev_error);
    for (const char* p : pieces) spout21(p);
    newline();
    spoutvml("{p_end}\n");
}

int verify_wrassump(const std::vector<int>& vars)
{
    if (vars.size() > 9999) return errline(103, {"too many variables for .xpt format"});
    initialize_xeq();
    bool any = false;
    for (int j = nobs1; j <= nobs2 && !any; ++j) any = selected(j);
    if (!any) {
        error(2000);
        return 2000;
    }
    int n = 0;
    for (int v : vars)
        if (isstrtype(typlist[v - 1]) && bytlenc(typlist[v - 1]) > 200) err_mentionname(varlist[v - 1], n++ > 0);
    if (n) {
        err_tail({":  string variable", n > 1 ? "s" : "", " too long for .xpt format"});
        return 459;
    }
    for (int v : vars) {
        if (typlist[v - 1] != nx_double) continue;
        initialize_xeq();
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (!selected(j)) continue;
            double x = nexum_data(v, j);
            if (x < misval && (x >= maxfdaposval || x <= -maxfdaposval)) {
                err_mentionname(varlist[v - 1], n++ > 0);
                break;
            }
        }
    }
    if (n) {
        char lim[32];
        std::snprintf(lim, sizeof lim, "%10.0e", maxfdaposval);
        err_tail({":  variable contains |value", n > 1 ? "s" : "", "| >=", lim, "; too large for .xpt format"});
        return 459;
    }
    char buf[nx_strmax + 2];
    for (int v : vars) {
        if (!isstrtype(typlist[v - 1])) continue;
        initialize_xeq();
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (!selected(j)) continue;
            snexum_data(v, j, buf);
            size_t len = std::strlen(buf);
            if (len && buf[len - 1] == ' ') {
                err_mentionname(varlist[v - 1], n++ > 0);
                break;
            }
        }
    }
    if (n) {
        err_tail({":  string variable", n > 1 ? "s" : "", " contain", n == 1 ? "s" : "", " trailing blanks"});
        return 459;
    }
    return 0;
}

// Writes the decimal digits of k at min(length, 8 - digits) of name.
std::string getsuffixedname(int k, const std::string& name)
{
    std::string d = std::to_string(k);
    size_t at = std::min(name.size(), 8 - d.size());
    return name.substr(0, at) + d;
}

bool taken(const std::vector<std::string>& names, const std::string& n)
{
    for (auto& x : names)
        if (x == n) return true;
    return false;
}

int getfdanames(const std::vector<int>& vars, std::vector<std::string>& names, bool rename)
{
    static const char* const reserved[][2] = {{"_all_", "uallu"}, {"_cmd_", "ucmdu"}, {"_error_", "uerroru"},
                                              {"_iroc_", "uirocu"}, {"_msg_", "umsgu"}, {"_n_", "unu"}};
    bool anychange = false;
    for (int v : vars) {
        std::string old = varlist[v - 1];
        std::string n = lowered(old.substr(0, 8));
        for (auto& r : reserved)
            if (n == r[0]) n = r[1];
        if (taken(names, n)) {
            std::string tryn;
            for (int k = 2;; ++k) {
                tryn = getsuffixedname(k, n);
                if (!taken(names, tryn)) break;
            }
            n = tryn;
        }
        names.push_back(n);
        if (n == old) continue;
        if (!anychange) {
            if (rename) {
                spout21("the following variable(s) were renamed in the output file:");
                newline();
                newline();
            } else {
                outlev_guard lev(outlev_error);
                spoutvml("{p}\n");
                spout21("the following variable(s) have names that must be changed to fit into .xpt format:");
                spout21(" (suggested renamings shown):");
                newline();
                spoutvml("{p_end}\n");
                newline();
            }
        }
        anychange = true;
        if (rename) displaytwonames(old, n, true);
        else {
            outlev_guard lev(outlev_error);
            displaytwonames(old, n, false);
        }
    }
    if (anychange) {
        newline();
        if (!rename) return errline(110, {"specify option rename to save .xpt file with suggested names"});
    }
    for (auto& n : names) n = upper(n);
    return 0;
}

// ---- value-label names -------------------------------------------------------------------------
struct vallab_names {
    std::vector<std::string> engine, sas;
    std::vector<int> flag;
};

std::string getsuffixedvlname(int k, const std::string& name)
{
    std::string d = std::to_string(k);
    for (char& c : d) c = static_cast<char>('a' + (c - '0'));
    size_t at = std::min(name.size(), 8 - d.size());
    return name.substr(0, at) + d;
}

// Makes name unique among the first n SAS names; true when a suffix was needed.
bool mkuniqvl(const std::vector<std::string>& sas, std::string& name)
{
    if (!taken(sas, name)) return false;
    for (int k = 0;; ++k) {
        std::string t = getsuffixedvlname(k, name);
        if (!taken(sas, t)) {
            name = t;
            return true;
        }
    }
}

int getvlnames(const std::vector<int>& vars, vallab_names& t, bool write_labels, bool rename)
{
    for (int v : vars) {
        const char* lab = lbllist[v - 1];
        if (!lab[0] || isstrtype(typlist[v - 1])) continue;
        if (write_labels && !vlfind(lab)) {
            outlev_guard lev(outlev_error);
            spout21("value label ");
            return labnotfound(lab);
        }
        if (!taken(t.engine, lab)) t.engine.emplace_back(lab);
    }
    bool anyflag = false;
    for (const std::string& e : t.engine) {
        int flag = e.size() > 8 ? 1 : 0;
        std::string n = lowered(e.substr(0, 8));
        while (!n.empty() && std::isdigit(static_cast<unsigned char>(n.back()))) n.pop_back();
        if (mkuniqvl(t.sas, n) && !flag) flag = 2;
        if (update_vt(5, n.c_str(), nullptr) != 5) {
            n = "user";
            mkuniqvl(t.sas, n);
            if (!flag) flag = 3;
        }
        t.sas.push_back(n);
        t.flag.push_back(flag);
        anyflag = anyflag || flag;
    }
    if (anyflag) {
        if (rename) {
            spout21("the following value label(s) were renamed in the output file:");
            newline();
            newline();
        } else {
            outlev_guard lev(outlev_error);
            spoutvml("{p}\n");
            spout21("the following value label(s) have names that must be changed to fit into .xpt format:");
            spout21(" (suggested renamings shown):");
            newline();
            spoutvml("{p_end}\n");
            newline();
        }
        for (size_t i = 0; i < t.engine.size(); ++i) {
            if (!t.flag[i]) continue;
            if (rename) displaytwonames(t.engine[i], t.sas[i], true);
            else {
                outlev_guard lev(outlev_error);
                displaytwonames(t.engine[i], t.sas[i], false);
            }
        }
        newline();
        if (!rename) return errline(110, {"specify option rename to save .xpt file with suggested names"});
    }
    for (auto& n : t.sas) n = upper(n);
    return 0;
}

std::string sas_name_of_label(const vallab_names& t, const char* lab)
{
    for (size_t i = 0; i < t.engine.size(); ++i)
        if (t.engine[i] == lab) return t.sas[i];
    return "";
}

bool isnexumdatefmt(const char* f)
{
    if (f[0] != '%') return false;
    ++f;
    if (*f == '-') ++f;
    return f[0] == 'd' || (f[0] == 't' && f[1] == 'd');
}

// The member name: the file's base name up to its first ".", at most 8 characters, upper case.
std::string getsasdsname(const char* file)
{
    const char* base = file;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == ':' || *p == '\\') base = p + 1;
    std::string n = base;
    if (n.size() >= 498) return "";
    n = n.substr(0, n.find('.'));
    if (n.size() > 8) {
        n.resize(8);
        spoutvml("{p 0 10}\n");
        spout21("warning: internally recorded dataset name was shortened to ");
        {
            outlev_guard lev(outlev_result);
            spout21(n.c_str());
        }
        spout21(" in ");
        {
            outlev_guard lev(outlev_result);
            spout21(file);
        }
        newline();
        spoutvml("{p_end}\n");
        newline();
    }
    return upper(n);
}

void maybe_give_warning_message(const std::vector<int>& vars, int last)
{
    int width = 0;
    char buf[nx_strmax + 2];
    for (int v : vars) {
        if (!isstrtype(typlist[v - 1])) return;
        width += bytlenc(typlist[v - 1]);
    }
    if (width > 80 || last < 1) return;
    for (int v : vars) {
        snexum_data(v, last, buf);
        for (const char* p = buf; *p; ++p)
            if (*p != ' ') return;
    }
    spoutvml("{p 0 10}\n");
    spout21("warning: because of limitations of the .xpt format, this dataset may read back into Nexum and other "
            "systems with fewer observations because all variables are string and the last observation contains "
            "all blanks.  One solution would be to add another variable to the dataset by typing ");
    spoutvml("{cmd:gen x=0}");
    spout21(" and then resaving the dataset.");
    newline();
    spoutvml("{p_end}\n");
}

int fdasave_data(xpt_writer* w, const std::vector<int>& vars, const std::vector<std::string>& names,
                 const vallab_names& labs, const std::string& member)
{
    out_4_5(w, member.c_str());
    out_6(w, static_cast<int>(vars.size()));
    int pos = 0;
    for (size_t i = 0; i < vars.size(); ++i) {
        int v = vars[i];
        char label[81];
        getvarlab(v, label);
        if (isstrtype(typlist[v - 1])) {
            int width = bytlenc(typlist[v - 1]);
            out_7subi(w, static_cast<int>(i + 1), names[i].c_str(), 2, width, pos, label, "", 0);
            pos += width;
        } else if (isnexumdatefmt(fmtlist[v - 1])) {
            out_7subi(w, static_cast<int>(i + 1), names[i].c_str(), 1, 8, pos, label, "MMDDYY", 10);
            pos += 8;
        } else {
            std::string f = lbllist[v - 1][0] ? sas_name_of_label(labs, lbllist[v - 1]) : "";
            out_7subi(w, static_cast<int>(i + 1), names[i].c_str(), 1, 8, pos, label, f.empty() ? "BEST" : f.c_str(),
                      f.empty() ? 12 : 0);
            pos += 8;
        }
    }
    out_7ends(w);
    out_8(w);
    // One observation is assembled and handed to the writer whole.
    std::vector<unsigned char> rec(static_cast<size_t>(pos));
    std::vector<int> width(vars.size());
    std::vector<bool> isstr(vars.size());
    for (size_t i = 0; i < vars.size(); ++i) {
        isstr[i] = isstrtype(typlist[vars[i] - 1]);
        width[i] = isstr[i] ? bytlenc(typlist[vars[i] - 1]) : 8;
    }
    initialize_xeq();
    int last = 0;
    char sbuf[nx_strmax + 2];
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!selected(j)) continue;
        unsigned char* p = rec.data();
        for (size_t i = 0; i < vars.size(); ++i) {
            if (isstr[i]) {
                snexum_data(vars[i], j, sbuf);
                size_t n = std::min<size_t>(std::strlen(sbuf), static_cast<size_t>(width[i]));
                std::memcpy(p, sbuf, n);
                std::memset(p + n, ' ', static_cast<size_t>(width[i]) - n);
            } else {
                double x = nexum_data(vars[i], j);
                if (!nexum_to_xpt(x, p)) {
                    outlev_guard lev(outlev_error);
                    char num[64];
                    std::snprintf(num, sizeof num, "%14.0g", x);
                    spoutvml("{p 0 4}\n");
                    spout21("could not convert z=");
                    spout21(num);
                    spout21(" to .xpt format");
                    newline();
                    spoutvml("{p_end}\n");
                    return 9761;
                }
            }
            p += width[i];
        }
        wrxpbuf(w, rec.data(), static_cast<int>(rec.size()));
        last = j;
    }
    wrxppad80(w);
    maybe_give_warning_message(vars, last);
    return 0;
}

bool label_has_rows(const value_label_table* t) { return t && vlnmappings(t) > 0 && vlmaxlen(t) > 0; }

void fdasave_xpflabs(xpt_writer* w, const vallab_names& labs)
{
    out_1_2_3(w);
    out_4_5(w, "FORMATS");
    out_6(w, 3);
    out_7subi(w, 1, "FMTNAME", 2, 8, 0, "", "", 0);
    out_7subi(w, 2, "START", 2, 12, 8, "", "", 0);
    out_7subi(w, 3, "LABEL", 2, 40, 20, "", "", 0);
    out_7ends(w);
    out_8(w);
    std::vector<char> text(32001);
    for (size_t i = 0; i < labs.engine.size(); ++i) {
        const value_label_table* t = vlfind(labs.engine[i].c_str());
        if (!label_has_rows(t)) continue;
        for (int k = 0; k < vlnmappings(t); ++k) {
            double v;
            vlgetmapping(t, k, &v, text.data(), text.size());
            char val[32];
            if (v >= misval) std::snprintf(val, sizeof val, ".%c", static_cast<char>('a' - 1 + ((std::bit_cast<uint64_t>(v) >> 40) & 0xff)));
            else std::snprintf(val, sizeof val, "%-12d", static_cast<int>(v));
            wrxpstr(w, labs.sas[i].c_str(), 8);
            wrxpstr(w, val, 12);
            wrxpstr(w, text.data(), 40);
        }
    }
}

// Inside '...' of the program a single quote is written twice.
std::string sasquote(const std::string& s)
{
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

std::string program_text(const vallab_names& labs, const char* xptname)
{
    char cwd[fnlen];
    fe_get_cwd(cwd);
    std::string dir = cwd;
    if (dir.empty() || dir.back() != '/') dir += '/';
    std::string path = xptname[0] == '/' ? std::string(xptname) : dir + xptname;
    std::string s = "\nlibname datapath '" + sasquote(dir) + "' ;\n";
    s += "libname xptfile xport '" + sasquote(path) + "' ;\n\n";
    s += "proc copy in = xptfile out = datapath ;\n\n";
    s += "proc format library = work ;\n";
    std::vector<char> text(32001);
    for (size_t i = 0; i < labs.engine.size(); ++i) {
        const value_label_table* t = vlfind(labs.engine[i].c_str());
        if (!label_has_rows(t)) continue;
        s += "    value " + labs.sas[i];
        for (int k = 0; k < vlnmappings(t); ++k) {
            double v;
            vlgetmapping(t, k, &v, text.data(), text.size());
            std::string txt(text.data());
            if (txt.size() > 40) txt.resize(40);
            char val[32];
            if (v >= misval) std::snprintf(val, sizeof val, "%12s", ".");
            else std::snprintf(val, sizeof val, "%12d", static_cast<int>(v));
            s += std::string("\n") + val + " = '" + sasquote(txt) + "'";
        }
        s += " ;\n\n";
    }
    s += "quit ;\n";
    return s;
}

// A file written under a scratch name beside the file its target reaches.
struct pending_file {
    std::string target;
    write_target to;
    char scratch[fnlen] = {};
    bool made = false;
    ~pending_file()
    {
        if (made) ::unlink(scratch);
    }
};

// Checks target as every replacing writer does and names its scratch file: 0, or the code
// after its message.
int prepare(pending_file& f, const std::string& target, bool replace)
{
    f.target = target;
    if (int rc = f.to.check(target.c_str(), replace, false, false)) return rc;
    if (!scratch_beside(f.to.real, f.scratch, sizeof f.scratch)) return fierr_no_scratch(target.c_str(), errno);
    return 0;
}

std::string getfname(const char* xpt)
{
    std::string n = xpt;
    if (n.size() >= 4 && n.compare(n.size() - 4, 4, ".xpt") == 0) return n.substr(0, n.size() - 3) + "sas";
    if (n.empty() || n.back() != '.') n += '.';
    return n + "sas";
}

// True when the line names its file with "using" or starts with a keyword.
bool hasusing()
{
    tok_position start;
    stattok(&start);
    bool found = false;
    char* t = gettok(prsestd);
    if (iskeyorb(t) || std::strcmp(t, ",") == 0) found = true;
    for (; t[0] && !found; t = gettok(prsestd))
        if (std::strcmp(t, "using") == 0) found = true;
    resettok(&start);
    return found;
}
}  // namespace

int fdasave()
{
    static std::string line;
    if (hasusing()) {
        vable = 1;
    } else {
        line = std::string("using ") + (c_ptr ? c_ptr : "");
        settok(line.data());
        vable = 0;
    }
    uable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    if (lnvar == 0) return error(111);
    if (nvar == 0 || nobs == 0) {
        error(2000);
        return 2000;
    }
    bool replace = findopt("replace", 7, 0);
    bool rename = findopt("rename", 6, 0);
    char which[16];
    findargn("vallabfile", 3, which, sizeof which, 1);
    bool given = lastio != 0;
    if (int rc = chkopt()) return rc;
    bool xpf = true, sas = false;
    if (given) {
        std::string w = which;
        if (w == "xpf") {
        } else if (w.size() >= 3 && std::string("sascode").compare(0, w.size(), w) == 0) {
            xpf = false;
            sas = true;
        } else if (w == "both") {
            sas = true;
        } else if (w == "none") {
            xpf = false;
        } else {
            return error(198);
        }
    }
    dflttype("xpt");
    char xptname[fnlen];
    cleanfn(filesp, xptname, 0);
    std::string sasname = getfname(xptname), xpfname = getxpf(xptname);

    // Nothing is erased or replaced before every file has been written.
    if (!replace && realfileexists(xptname)) return fierr(602, xptname);
    std::vector<int> vars(varlist_vr, varlist_vr + lnvar);
    if (int rc = verify_wrassump(vars)) return rc;
    std::vector<std::string> names;
    if (int rc = getfdanames(vars, names, rename)) return rc;
    vallab_names labs;
    if (int rc = getvlnames(vars, labs, xpf || sas, rename)) return rc;
    bool haslabs = !labs.engine.empty();
    xpf = xpf && haslabs;
    sas = sas && haslabs;

    if (!replace) {
        if (xpf && realfileexists(xpfname.c_str())) return fierr(602, xpfname.c_str());
        if (sas && realfileexists(sasname.c_str())) return fierr(602, sasname.c_str());
    }
    pending_file fx, ff, fs;
    if (int rc = prepare(fx, xptname, replace)) return rc;
    if (xpf) {
        if (int rc = prepare(ff, xpfname, replace)) return rc;
    }
    if (sas) {
        if (int rc = prepare(fs, sasname, replace)) return rc;
    }

    std::string member = getsasdsname(xptname);
    xpt_writer w;
    if (int rc = wrxpopen(&w, fx.scratch)) return fierr(rc, xptname);
    fx.made = true;
    out_1_2_3(&w);
    int rc = fdasave_data(&w, vars, names, labs, member);
    if (wrxpclose(&w)) return fierr_write(w.errnum, 693, xptname);
    if (rc) return rc;
    if (xpf) {
        xpt_writer wf;
        if (int rc2 = wrxpopen(&wf, ff.scratch)) return fierr(rc2, xpfname.c_str());
        ff.made = true;
        fdasave_xpflabs(&wf, labs);
        if (wrxpclose(&wf)) return fierr_write(wf.errnum, 693, xpfname.c_str());
    }
    if (sas) {
        std::string text = program_text(labs, xptname);
        int fd = nx_open2(fs.scratch, fl_write | fl_quiet);
        if (fd < 0) return fierr_why(603, sasname.c_str(), errno);
        fs.made = true;
        bool ok = nexum_write(fd, text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
        if (nx_close(fd) != 0) ok = false;
        if (!ok) return fierr(699, sasname.c_str());
    }
    // All written: into place together.
    for (pending_file* f : {&fx, &ff, &fs}) {
        if (!f->made) continue;
        if (f->to.existed) ::chmod(f->scratch, f->to.mode);   // the mode of the file replaced
        if (::rename(f->scratch, f->to.real) != 0) return fierr(693, f->target.c_str());
        f->made = false;
    }
    fierr(697, xptname);
    if (sas) fierr(697, sasname.c_str());
    if (xpf) fierr(697, xpfname.c_str());
    return 0;
}
