// net/install.cpp: net install and net get. Every file is downloaded to a temporary file and
// compared with what is in place; only when all checks pass is the ado directory locked, each
// file written beside its target, the package recorded and the files renamed into place.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/base/frontend.h"
#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "net/net_state.h"
#include "net/pkg.h"

namespace {

std::string tmpname(int number)
{
    char buf[fnlen];
    gettmpfn(buf, '_', number);
    return buf;
}

void makerealpath(char* out, const char* ado, const char* other, const char* file, int place)
{
    if (place) {
        char sub[16], dir[1100];
        pathgetadosubdir(file, sub);
        pathjoin(dir, ado, sub);
        pathjoin(out, dir, file);
    } else if (other[0]) {
        pathjoin(out, other, file);
    } else {
        std::snprintf(out, 1100, "%s", file);
    }
}

// 0 the same, -1 different (always with force), or the code of a file that cannot be opened.
int filesthesame(const char* a, const char* b, int force)
{
    if (force) return -1;
    const int fa = nx_open(a, fl_noweb);
    if (fa < 0) return -fa;
    const int fb = nx_open(b, fl_noweb);
    if (fb < 0) {
        nx_close(fa);
        return -fb;
    }
    int result = 0;
    char x[8192], y[8192];
    for (;;) {
        const int n = nexum_read(fa, x, sizeof x), m = nexum_read(fb, y, sizeof y);
        if (n != m || (n > 0 && std::memcmp(x, y, static_cast<size_t>(n)) != 0) || n < 0) {
            result = -1;
            break;
        }
        if (n == 0) break;
    }
    nx_close(fa);
    nx_close(fb);
    return result;
}

int maybefixnewlines(package_record* r, int i)
{
    if (!pathasciisuffix(r->file[i])) return 0;
    const std::string from = tmpname(r->status[i]);
    char to[fnlen];
    mktmpfn(to);
    if (int rc = copytextfile(from.c_str(), to, 1)) return rc;
    fe_remove(from.c_str());
    r->status[i] = tmpfctr;
    return 0;
}

// Every name of a package stays below its site (no "..", no absolute name, no URL), and every
// file installs under a plain name that is not hidden ("...", ".ado"): checked before anything
// is fetched, so a package cannot reach a local file or write outside its targets.
int checkcomponents(const package_record* r)
{
    for (int i = 0; i < r->nfiles; ++i) {
        const char* base = pathbasename(r->file[i]);
        const char* bad = nullptr;
        if (!name_stays_below(r->file[i]) || !base[0] || base[0] == '.') bad = r->file[i];
        else if (r->srcname[i] && !name_stays_below(r->srcname[i])) bad = r->srcname[i];
        if (!bad) continue;
        const std::string shown = std::string("\"") + bad + "\"";
        errline(0, {shown.c_str()});
        return error(641);
    }
    return 0;
}

// Others may do with an installed file no more than with its source: a file of a folder site
// lends its group and other permission bits; a download has none to lend.
unsigned source_mode_limit(const char* source)
{
    if (pathisurl(source)) return 07777;
    struct stat st;
    if (::stat(source, &st) != 0) return 0700;
    return 0700 | (static_cast<unsigned>(st.st_mode) & 077);
}

int loadcomponents(package_record* r, unsigned* limit)
{
    for (int i = 0; i < r->nfiles; ++i) {
        if (poll_break()) return 1;
        char tmp[fnlen];
        mktmpfn(tmp);
        r->status[i] = tmpfctr;
        char url[1100];
        pathjoin(url, r->source, r->srcname[i] ? r->srcname[i] : r->file[i]);
        limit[i] = source_mode_limit(url);
        if (int rc = nx_usercopyfile(url, tmp, 0)) {
            outlev_guard lev(outlev_error);
            spout21("could not copy ");
            hilite_plain(url);
            newline();
            return rc;
        }
        if (int rc = maybefixnewlines(r, i)) return rc;
        // Installed under its base name in lower case.
        std::string base = pathbasename(r->file[i]);
        for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::strcpy(const_cast<char*>(r->file[i]), base.c_str());
    }
    return 0;
}

void reportproblem(const char* path, int replace, bool first)
{
    if (first) {
        newline();
        outlev_guard lev(replace ? outlev_result : outlev_error);
        spout21(replace ? "the following files will be replaced:" : "the following files already exist and are different:");
        newline();
    }
    dupblnk(4);
    if (replace) {
        hilite_plain(path);
    } else if (!in_viewer()) {
        outlev_guard lev(outlev_error);
        spout21(path);
    } else {
        const std::string link = "{ado dir, find(\"" + vml_escape(pathbasename(path)) + "\"):" + vml_escape(path) + "}";
        spoutvml(link.c_str());
    }
    newline();
}

void advice(const char* pkgname)
{
    const std::string n = vml_escape(pkgname);
    const std::string lines[] = {
        "",
        "Possible things to do:",
        "",
        "    1.  {back:Forget it}",
        "        (best choice if any of the above files were written by you and just",
        "        happen to have the same name or you do not want the originals changed)",
        "",
        "    2.  {ado dir, find(\"" + n + "\"):Look for an already-installed package of the same name}",
        "        (which you might then choose to uninstall)",
        "",
        "    3.  Search installed packages for the duplicate file(s) by clicking",
        "        on the file names above",
        "",
        "    4.  {net install " + n + ", replace:Force installation replacing already-installed files}",
        "        (if this is an update, this would be a safe choice; you will end",
        "        up with the original and the update apparently installed, but it",
        "        doesn't matter; you can even uninstall the original later)",
        "",
    };
    for (const std::string& l : lines) spoutvml((l + "\n").c_str());
}

int verifynewcomponents(package_record* r, const char* ado, const char* other, int replace, int force)
{
    bool inway = false;
    for (int i = 0; i < r->nfiles; ++i) {
        if (r->status[i] == -1) continue;
        if (poll_break()) return 1;
        char target[1100];
        makerealpath(target, ado, other, r->file[i], r->place[i]);
        if (!realfileexists(target)) continue;
        const int same = filesthesame(tmpname(r->status[i]).c_str(), target, force);
        if (same > 0) return same;
        if (same == 0) {
            fe_remove(tmpname(r->status[i]).c_str());
            r->status[i] = -1;
            continue;
        }
        reportproblem(target, replace, !inway);
        inway = true;
    }
    if (!inway) return 0;
    newline();
    if (replace) return 0;
    errline(0, {"no files installed or copied"});
    if (in_viewer()) advice(r->name);
    return 602;
}

int verifywriteability(package_record* r, const char* ado, const char* other)
{
    bool made = false, anc = false;
    for (int i = 0; i < r->nfiles; ++i) {
        if (r->status[i] == -1) continue;
        if (!r->place[i]) {
            anc = true;
            continue;
        }
        if (!made) {
            char parent[1100];
            pathsplit(ado, parent, nullptr);
            if (parent[0]) nx_mkdir(parent, 1);
            nx_mkdir(ado, 1);
            made = true;
        }
        char sub[16], dir[1100];
        pathgetadosubdir(r->file[i], sub);
        pathjoin(dir, ado, sub);
        nx_mkdir(dir, 1);
        if (int rc = dirwriteable(dir, 1)) return rc;
    }
    if (anc) return dirwriteable(other[0] ? other : ".", 1);
    return 0;
}

// The files of one placement, each staged beside its target; those not committed are
// removed when the set goes.
struct staged_files {
    struct one {
        char scratch[fnlen];
        char target[1100];
    };
    std::vector<one> files;
    staged_files() = default;
    staged_files(const staged_files&) = delete;
    staged_files& operator=(const staged_files&) = delete;
    ~staged_files()
    {
        for (one& f : files) nx_drop_staged(f.scratch);
    }
    // Renames every file over its target: 0, or the first failure's code (the rest dropped).
    int commit()
    {
        for (one& f : files)
            if (int rc = nx_commit_staged(f.scratch, f.target)) return rc;
        return 0;
    }
};

// Writes each file of the placement beside its target; no target changes yet, so a full disk
// or a failed copy leaves the tree as it was.
int stagecomponents(const char* ado, const char* other, package_record* r, int place, const unsigned* limit,
                    staged_files& set)
{
    for (int i = 0; i < r->nfiles; ++i) {
        if (r->place[i] != place) continue;
        if (r->status[i] == -1) {
            if (!place) {
                dupblnk(6);
                spout21("skipping ");
                hilite_plain(r->file[i]);
                spout21(" (already exists and the same)");
                newline();
            }
            continue;
        }
        if (!place) {
            dupblnk(6);
            spout21("copying  ");
            hilite_plain(r->file[i]);
            newline();
            spoutflush();
        }
        staged_files::one& f = set.files.emplace_back();
        f.scratch[0] = '\0';
        makerealpath(f.target, ado, other, r->file[i], place);
        char suffix[504];
        pathgetsuffix(suffix, r->file[i], 12);
        int flags = fl_write;
        if (std::strcmp(suffix, ".plugin") == 0) flags |= fl_exec;
        if (realfileexists(f.target)) flags |= fl_replace;
        if (int rc = nx_copyfile_staged(tmpname(r->status[i]).c_str(), f.target, flags, limit[i], f.scratch))
            return rc;
    }
    return 0;
}

void no_action()
{
    spout21("(no action taken)");
    newline();
}

int xeqpkg(package_record* r, const char* ado, const char* other, const unsigned* limit)
{
    bool adowork = false, ancwork = false;
    for (int i = 0; i < r->nfiles; ++i)
        if (r->status[i] != -1) (r->place[i] ? adowork : ancwork) = true;
    if (!adowork && !ancwork) {
        spout21("all files already exist and are up to date.");
        newline();
        return 0;
    }
    if (int rc = verifywriteability(r, ado, other)) {
        no_action();
        return rc;
    }
    discardal();
    if (adowork) {
        if (int rc = lockdir(ado, 0)) {
            no_action();
            return rc;
        }
        // A Break now is kept for later: the record and the files go in together.
        const int was_on = setbreak(0);
        spout21("installing into ");
        hilite_plain(ado);
        spout21("...");
        newline();
        spoutflush();
        // The package is recorded only once every file of it waits beside its target, so a
        // full disk never leaves a record of files that are not there.
        staged_files set;
        int rc = stagecomponents(ado, other, r, 1, limit, set);
        if (rc == 0) rc = addtotrk(ado, r);
        const bool untouched = rc != 0;
        if (rc == 0) rc = set.commit();
        unlockdir(ado);
        setbreak(was_on);
        if (rc) {
            if (untouched) no_action();
            return rc;
        }
        spout21("installation complete.");
        newline();
        spoutflush();
    }
    if (ancwork) {
        newline();
        spout21("copying into ");
        if (other[0]) hilite_plain(other);
        else hilite_plain("current directory");
        spout21("...");
        newline();
        spoutflush();
        staged_files set;
        int rc = stagecomponents(ado, other, r, 0, limit, set);
        if (rc == 0) rc = set.commit();
        if (rc) {
            if (!adowork) no_action();
            return rc;
        }
        spout21("ancillary files successfully copied.");
        newline();
    }
    return 0;
}

}  // namespace

int nxnet_get(int install, int fresh)
{
    if (in_viewer()) {
        newline();
        spoutdiv(2);
        hilite(2, install ? "package installation" : "copying of ancillary files");
        newline();
        spoutdiv(2);
        newline();
    }
    set_default_adodir();
    std::string tok = gettok(prsefls);
    if (tok.empty() || tok == ",") return error(198);
    char site[1100] = "", name[499];
    const bool path = pathisabs(tok[0] == '"' ? tok.c_str() + 1 : tok.c_str());
    if (path) {
        char p[512];
        if (int rc = fnamecpy(p, tok.c_str())) return rc;
        if (int rc = mypathsplit(p, site, name)) return rc;
    } else if (int rc = subnamecpy(name, tok.c_str())) {
        return rc;
    }
    if (in_viewer()) {
        spout21("package name:  ");
        hilite_plain(name);
        newline();
    }
    suffixfilename(name, ".pkg");
    int rc = readoptions();
    if (rc) return rc < 0 ? error(198) : rc;
    const bool all = takeopt("all", 3);
    const bool force = workopt("force", 5, 0) != 0;
    const bool replace = workopt("replace", 7, 0) != 0 || force;
    char from[499] = "";
    if (!path) findargasis("from", 2, from, sizeof from);
    if ((rc = chkopt())) return rc;
    if (!path) std::snprintf(site, sizeof site, "%s", from[0] ? from : fromdir);
    if ((rc = setfromdir(site, 0))) return rc;
    if (in_viewer()) {
        dupblnk(8);
        spout21("from:  ");
        hilite_plain(fromdir);
        newline();
        newline();
    }
    fixdirectoryorurl(adodir);
    fixdirectoryorurl(otherdir);
    auto r = std::make_unique<package_record>();
    if ((rc = loadpkgfile(fromdir, name, r.get()))) return rc;
    // A page shown again from the Viewer's history only describes the package.
    if (!fresh) return listpkg(r.get(), 1 | 4);
    editpkg(r.get(), install || all, !install || all);
    if (r->nfiles == 0) {
        spout21("nothing to ");
        spout21(install ? "install" : "copy");
        newline();
        return 0;
    }
    spout21("checking ");
    displaypkgname(2, r->name);
    spout21(" consistency and verifying not already installed...");
    newline();
    spoutflush();
    unsigned limit[100];
    rc = checkcomponents(r.get());
    if (rc == 0) rc = loadcomponents(r.get(), limit);
    if (rc == 0) rc = verifynewcomponents(r.get(), adodir, otherdir, replace, force);
    if (rc) {
        no_action();
        return rc;
    }
    rc = xeqpkg(r.get(), adodir, otherdir, limit);
    if (rc == 0 && in_viewer()) spoutdiv(2);
    return rc;
}
