// net/update.cpp: the update command: the dates listing and query, the ado-file update into
// UPDATES, the executable download into NEXUMNEW, the swap, and its Viewer form.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/files/nxzip.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/startup.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"
#include "net/net_state.h"
#include "net/pkg.h"
#include "net/update.h"

namespace {

// A label, its value from column 27, highlighted.
void row(const char* label, const std::string& value)
{
    std::string l = label;
    if (l.size() < 26) l.append(26 - l.size(), ' ');
    spout21(l.c_str());
    hilite_plain(value.c_str());
    newline();
}

// The page is VEML, whose divider is a rule ("{.-}"), not the old help markup's ".-".
void header(const char* words)
{
    if (!in_viewer()) return;
    spoutdiv(2);
    hilite_plain(words);
    newline();
    spoutdiv(2);
}

void say_line(const char* text)
{
    spout21(text);
    newline();
}

// The from() option: the current update site when absent. out holds 128 bytes.
int fromopt(char* out)
{
    char given[512];
    if (!findargasis("from", 4, given, 128)[0]) {
        std::snprintf(out, 128, "%s", update_site().c_str());
        return 0;
    }
    // The site words are compared without the quotes of from("...").
    const std::string bare = unquote_location(given);
    std::snprintf(given, sizeof given, "%s", bare.c_str());
    if (int rc = apply_site_words(given)) return rc;
    return cpdirname(out, given, 1);
}

// Fetches a file of the update location into a temporary name: 0 or the copy's code.
int fetch(const std::string& url, char* tmp, int quiet)
{
    mktmpfn(tmp);
    int rc = nx_copyfile(url.c_str(), tmp, quiet ? fl_quiet : 0);
    return rc < 0 ? -rc : rc;
}

void show_comment(bool newer)
{
    char tmp[fnlen];
    if (fetch(site_join(directed_fromdir, newer ? "update.msg" : "noupdate.msg"), tmp, 1)) {
        fe_remove(tmp);
        return;
    }
    nxsio_stream s;
    if (nxsio_open(&s, tmp, 1, 0) == 0) {
        newline();
        say_line("Comment");
        remote_links remote;
        char line[256];
        for (int got; (got = nxsio_get(&s, line, sizeof line)) > 0;) {
            spoutvml("    ");
            spoutvml(line);
            spoutvml("\n");
        }
        nxsio_close(&s);
    }
    fe_remove(tmp);
}

// update, update query (query 1) and update from (query 2).
int listing(int query)
{
    const bool viewer = in_viewer();
    bool cls = false;
    if (query == 2) {
        char site[512], dir[128];
        if (int rc = fnamecpy(site, gettok(prsefls))) return rc;
        if (gettok(prsefls)[0]) return error(198);
        if (int rc = apply_site_words(site)) return rc;
        if (int rc = cpdirname(dir, site, 1)) return rc;
        if (int rc = setfrom(dir, 0)) return rc;
    } else {
        if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
        cls = takeopt("class", 1);
        char site[128] = "";
        if (query)
            if (int rc = fromopt(site)) return rc;
        if (int rc = chkopt()) return rc;
        header(query ? "update query" : "update");
        if (query)
            if (int rc = setfrom(site, 0)) return rc;
    }
    if (!viewer) retval_clear();
    auto store = [&](const char* name, const std::string& text) {
        if (!viewer) retval_set_local(name, text.c_str());
    };
    auto store_n = [&](const char* name, double v) {
        if (!viewer) retval_set_scalar(name, v);
    };

    newline();
    say_line("Nexum executable");
    row("    folder:", sysdir_nexum);
    store("dir_exe", sysdir_nexum);
    if (cls) {
        row("    class:", platform_class);
        row("    generic class:", platform_genclass);
        store("class_exe", platform_class);
        store("genclass_exe", platform_genclass);
    }
    row("    name of file:", platform_appname);
    store("name_exe", platform_appname);
    row("    currently installed:", build_date);
    store_n("inst_exe", mapdate(build_date));
    std::string exe_avbl, ado_avbl;
    if (query) {
        exe_avbl = get_source_execdate(platform_class);
        row("    latest available:", exe_avbl);
        store_n("avbl_exe", mapdate(exe_avbl.c_str()));
    }
    newline();
    say_line("Ado-file updates");
    row("    folder:", sysdir_updates);
    store("dir_ado", sysdir_updates);
    row("    names of files:", "(various)");
    const std::string ado_local = get_local_adodate();
    row("    currently installed:", ado_local);
    store_n("inst_ado", mapdate(ado_local.c_str()));
    bool exe_newer = false, ado_newer = false;
    if (query) {
        ado_avbl = get_source_adodate();
        row("    latest available:", ado_avbl);
        store_n("avbl_ado", mapdate(ado_avbl.c_str()));
        exe_newer = mapdate(exe_avbl.c_str()) > mapdate(build_date);
        ado_newer = mapdate(ado_avbl.c_str()) > mapdate(ado_local.c_str());
        show_comment(exe_newer || ado_newer);
    }
    newline();
    say_line("Recommendation");
    if (!query) {
        if (viewer) {
            spout21("    compare these dates with what is available from");
            newline();
            const std::string site = update_site();
            if (site != nexum_site()) {
                spoutvml("        {update query:");
                spoutvml(vml_escape(site.c_str()).c_str());
                spoutvml("}\n");
            }
            spoutvml("        {update from NEXUM:");
            spoutvml(vml_escape(nexum_site()).c_str());
            spoutvml("}\n        {ufdialog:other location of your choosing}\n        {update from CD:cdrom drive}\n");
        } else {
            spout21("    Type -");
            hilite_plain("update query");
            spout21("- to compare these dates with what is available from");
            newline();
            spout21("    ");
            spout21(update_site().c_str());
            spout21(".");
            newline();
        }
    } else if (exe_newer || ado_newer) {
        if (viewer) {
            spoutvml(exe_newer && ado_newer ? "    {update all:update ado-files and executable}\n"
                     : ado_newer           ? "    {update all:update ado-files}\n"
                                           : "    {update all:update executable}\n");
        } else {
            spout21("    Type -");
            hilite_plain("update");
            spout21(" ");
            hilite_plain("all");
            spout21("-");
            newline();
        }
    } else {
        say_line("    Do nothing; all files up to date.");
    }
    newline();
    spoutvml("Click to {netpref_d:edit automatic update checking} preferences\n");
    if (viewer && !stopflag) spoutdiv(2);
    return stopflag ? 1 : 0;
}

void missing_ado_date()
{
    static const char* const lines[] = {
        "The file stating the date (update level) of the base Nexum ado-files is",
        "missing or could not be opened or contains junk.  This is cause for concern",
        "because there is no way that should happen; the file was copied when Nexum was",
        "installed should never be changed after that.  Either",
        "",
        "    1) you have used -sysdir- during this session to change the directories",
        "       where Nexum thinks it is installed and have changed them incorrectly;",
        "       exit Nexum and try again.",
        "",
        "    2) Nexum is not installed correctly; fix or reinstall.",
        "",
        "    3) Nexum has become corrupted; find out why before reinstalling.",
    };
    outlev_guard lev(outlev_error);
    for (const char* l : lines) say_line(l);
}

// A scratch folder of our own inside the private temporary folder, removed with its files.
class scratch_folder {
public:
    scratch_folder()
    {
        char t[fnlen];
        mktmpfn(t);
        std::string dir = t;
        dir = dir.substr(0, dir.rfind('/') + 1) + "updXXXXXX";
        std::vector<char> buf(dir.begin(), dir.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) path_ = buf.data();
    }
    ~scratch_folder()
    {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct entry {
    std::string name, display;
    std::string tmp;
};

int read_entries(const char* contents, int localdate, int url, std::vector<entry>& out)
{
    nxsio_stream s;
    if (nxsio_open(&s, contents, 1, 0)) return 9610;
    entry e;
    while (get_fn_from_contents(&s, e.name, e.display, localdate, url) == 0) out.push_back(e);
    nxsio_close(&s);
    return 0;
}

// The ado-file update into dir (locked by the caller).
int ado_update(const std::string& dir, int lettered, const std::string& sitedate, int localdate)
{
    newline();
    say_line("Ado-file update log");
    spout21("    1.  verifying ");
    spout21(dir.c_str());
    say_line(" is writeable");
    if (int rc = dirwriteable(dir.c_str(), 1)) return rc;
    if (lettered) {
        std::vector<std::string> subs = {"style", "_"};
        for (char c = 'a'; c <= 'z'; ++c) subs.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) subs.emplace_back(1, c);
        for (const std::string& s : subs) {
            const std::string d = site_join(dir, s);
            if (dirwriteable(d.c_str(), 0)) {
                nx_mkdir(d.c_str(), 1);
                if (int rc = dirwriteable(d.c_str(), 1)) return rc;
            }
        }
    }

    say_line("    2.  obtaining list of files to be updated");
    std::string archive = "ado_";
    for (char c : sitedate)
        if (c != ' ') archive += c;
    archive += ".zip";
    const std::string adosite = site_join(directed_fromdir, "ado");
    if (site_join(adosite, archive).size() > 481) return error(691);
    scratch_folder scratch;
    if (scratch.path().empty()) return fierr(603, "temporary folder");
    std::string source = adosite;
    int url = pathisurl(directed_fromdir) != 0;
    const std::string local_archive = site_join(scratch.path(), archive);
    if (nx_copyfile(site_join(adosite, archive).c_str(), local_archive.c_str(), fl_quiet) == 0) {
        char cwd[fnlen];
        fe_get_cwd(cwd);
        if (::chdir(scratch.path().c_str()) != 0) return fierr(603, scratch.path().c_str());
        NxZipfile z;
        initNxZipfileStructure(&z);
        setNxZipfileName(&z, local_archive.c_str());
        setOverwrite(&z, 1);
        // Entries that would land outside the scratch folder, or unpack to more than a download
        // of their kind may bring, fail the whole extraction, and the refusal is told.
        z.entry_limit = [](const char* name) { return download_kind_of(name).max_bytes; };
        z.total_limit = download_kind_of(archive.c_str()).max_bytes;
        int rc = unzip(&z, nullptr, unzip_failures_only);
        freeNxZipfile(&z);
        if (::chdir(cwd) != 0 && rc == 0) rc = fierr(603, cwd);
        if (rc) return rc;
        fe_remove(local_archive.c_str());
        source = scratch.path();
        url = 0;
    }
    char contents[fnlen];
    if (int rc = fetch(site_join(source, "contents"), contents, 0)) return rc;
    std::vector<entry> entries;
    if (int rc = read_entries(contents, localdate, url, entries)) return rc;

    say_line("    3.  downloading relevant files to temporary area");
    for (entry& e : entries) {
        spout21("        downloading ");
        hilite_plain(e.display.c_str());
        newline();
        char tmp[fnlen];
        if (int rc = fetch(site_join(source, e.name), tmp, 0)) return rc;
        e.tmp = tmp;
        if (poll_break()) return 1;
    }

    say_line("    4.  examining files");
    for (entry& e : entries) {
        char tmp[fnlen];
        mktmpfn(tmp);
        int rc = pathasciisuffix(e.display.c_str()) ? copytextfile(e.tmp.c_str(), tmp, 1)
                                                    : nx_copyfile(e.tmp.c_str(), tmp, 0);
        fe_remove(e.tmp.c_str());
        if (rc) return rc < 0 ? -rc : rc;
        e.tmp = tmp;
    }

    say_line("    5.  installing files");
    {
        // What is loaded may come from the files about to be replaced.
        tok_borrow borrow;
        static char nothing[1] = "";
        settok(nothing);
        discard();
    }
    const int was_on = setbreak(0);
    for (const entry& e : entries) {
        const std::string target = makefullname(dir, e.display, lettered);
        const bool plugin = e.display.size() > 7 && e.display.compare(e.display.size() - 7, 7, ".plugin") == 0;
        int rc = nx_copyfile(e.tmp.c_str(), target.c_str(),
                             fl_quiet | fl_replace | fl_public | (plugin ? fl_exec : 0));
        fe_remove(e.tmp.c_str());
        if (rc) {
            setbreak(was_on);
            rc = rc < 0 ? -rc : rc;
            return fierr(rc, target.c_str());
        }
        if (!letterval(e.display, lettered).empty()) fe_remove(site_join(dir, e.display).c_str());
    }

    say_line("    6.  setting last date updated");
    const std::string datefile = site_join(dir, "update");
    fe_remove(datefile.c_str());
    nxsio_stream out;
    bool written = nxsio_open(&out, datefile.c_str(), 2, 1) == 0;
    if (written) {
        const std::string text = sitedate + std::string(1, eolchar);
        written = nxsio_write(&out, text.c_str()) == 0;
        written = nxsio_close(&out) == 0 && written;
    }
    setbreak(was_on);
    if (!written) {
        outlev_guard lev(outlev_error);
        say_line("ado update installed but could not rewrite date-tracking file");
        return 603;
    }

    newline();
    say_line("Updates successfully installed.");
    newline();
    say_line("Recommendation");
    if (!entries.empty()) spoutvml("    See help {help whatsnew} to learn about the new features\n");
    else say_line("    Do nothing; there were no files that were relevant for you");
    if (in_viewer()) spoutdiv(2);
    return 0;
}

int ado_u(const char* site, const std::string& dir, int lettered, int force)
{
    if (int rc = setfrom(site, 0)) return rc;
    const std::string sitedate = get_source_adodate();
    const std::string local = dir == sysdir_updates ? get_local_adodate() : date_in_dir(dir);
    int localdate = mapdate(local.c_str());
    if (force) {
        localdate = 1;
    } else if (localdate == 0) {
        missing_ado_date();
        return fierr(601, site_join(dir, "update").c_str());
    }
    if (mapdate(sitedate.c_str()) <= localdate) {
        say_line("ado-files already up to date");
        if (in_viewer()) spoutdiv(2);
        return 0;
    }
    if (int rc = lockdir(dir.c_str(), 1)) return rc;
    int rc = ado_update(dir, lettered, sitedate, localdate);
    unlockdir(dir.c_str());
    return rc;
}

std::string with_slash(std::string d)
{
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

int update_ado()
{
    header("update ado");
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    char site[128], into[512] = "";
    const bool given = findargasis("into", 4, into, 128)[0] != '\0';
    int lettered = takeopt("lettered", 1);
    const int force = takeopt("force", 5);
    if (int rc = fromopt(site)) return rc;
    if (int rc = chkopt()) return rc;
    std::string dir;
    if (given) {
        char d[128];
        if (int rc = cpdirname(d, into, 0)) return rc;
        dir = d;
        std::snprintf(swap_dir, sizeof swap_dir, "%s", with_slash(dir).c_str());
    } else {
        if (lettered) return error(198);
        dir = sysdir_updates;
        lettered = 1;
        std::snprintf(swap_dir, sizeof swap_dir, "%s", sysdir_nexum);
    }
    return ado_u(site, dir, lettered, force);
}

// Unpacks the executable's archive into NEXUMNEW beside it with the system's tar, no shell.
int exectouch(const std::string& archive, const std::string& appname)
{
    const std::string dir = archive.substr(0, archive.rfind('/') + 1);
    const std::string into = dir + "NEXUMNEW";
    ::mkdir(into.c_str(), 0755);
    int status = -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/usr/bin/tar", "tar", "-xzf", archive.c_str(), "-C", into.c_str(), "--no-same-owner",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid > 0) ::waitpid(pid, &status, 0);
    struct stat st;
    const bool good = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                      ::stat((into + "/" + resuffixfilename(appname, ".app")).c_str(), &st) == 0;
    fe_remove(archive.c_str());
    if (good) return 0;
    outlev_guard lev(outlev_error);
    spout21("Unable to extract tar gzipped file ");
    spout21(archive.c_str());
    newline();
    return 691;
}

int exec_u(const char* site, const std::string& dir, const std::string& cls, const std::string& name, int force,
           bool instructions)
{
    if (int rc = setfrom(site, 0)) return rc;
    const int sitedate = mapdate(get_source_execdate(cls.c_str()).c_str());
    if (force) {
        if (sitedate == 0) return errline(601, {"no update available"});
    } else if (sitedate <= mapdate(build_date)) {
        say_line("executable already up to date");
        if (in_viewer()) spoutdiv(2);
        return 0;
    }
    if (int rc = lockdir(dir.c_str(), 0)) return rc;
    auto run = [&]() -> int {
        newline();
        say_line("Executable update log");
        spout21("    1.  verifying \"");
        spout21(dir.c_str());
        say_line("\" is writeable");
        if (int rc = dirwriteable(dir.c_str(), 1)) return rc;
        say_line("    2.  downloading new executable");
        const std::string archive = resuffixfilename(name, ".tgz");
        const std::string local = site_join(dir, archive);
        fe_remove(local.c_str());
        int rc = nx_copyfile(site_join(site_join(directed_fromdir, cls), archive).c_str(), local.c_str(), 0);
        if (rc) return rc < 0 ? -rc : rc;
        newline();
        say_line("New executable successfully downloaded");
        if (int rc2 = exectouch(local, name)) return rc2;
        say_line("New executable successfully extracted");
        if (instructions) {
            newline();
            say_line("Instructions");
            spoutvml("    1.  Type {nexum update swap:update swap}\n");
        }
        if (in_viewer()) spoutdiv(2);
        return 0;
    };
    const int rc = run();
    unlockdir(dir.c_str());
    return rc;
}

int update_exec()
{
    header("update executable");
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    char site[128], into[512] = "", cls[64] = "", name[64] = "";
    const bool given = findargasis("into", 4, into, 128)[0] != '\0';
    const bool cgiven = findargasis("class", 5, cls, sizeof cls)[0] != '\0';
    const bool ngiven = findargasis("name", 4, name, sizeof name)[0] != '\0';
    const int force = takeopt("force", 5);
    if (int rc = fromopt(site)) return rc;
    if (int rc = chkopt()) return rc;
    // The name becomes a file in the target directory: a plain name only.
    if (std::strlen(cls) > 11 || std::strlen(name) > 11 || std::strchr(name, '/') || std::strcmp(name, "..") == 0)
        return error(198);
    std::string dir = sysdir_nexum;
    if (given) {
        char d[128];
        if (int rc = cpdirname(d, into, 0)) return rc;
        dir = d;
    }
    dir = with_slash(dir);
    std::snprintf(swap_dir, sizeof swap_dir, "%s", dir.c_str());
    return exec_u(site, dir, cgiven ? cls : platform_class, ngiven ? name : platform_appname, force,
                  !cgiven && !ngiven);
}

int update_all()
{
    // The window learns that an update of everything begins.
    if (vml_cur) vmluserrtn2(vml_cur, 11);
    header("update all");
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    char site[128];
    if (int rc = fromopt(site)) return rc;
    if (int rc = chkopt()) return rc;
    const bool viewer = in_viewer();
    if (!viewer) spoutdiv(0);
    spoutvml("{hi:> update ado}\n");
    if (int rc = ado_u(site, sysdir_updates, 1, 0)) return rc;
    if (!viewer) spoutdiv(0);
    spoutvml("{hi:> update executable}\n");
    // The swap directory stays as it was.
    const std::string kept = swap_dir;
    const int rc = exec_u(update_fromdir, with_slash(sysdir_nexum), platform_class, platform_appname, 0, true);
    std::snprintf(swap_dir, sizeof swap_dir, "%s", kept.c_str());
    return rc;
}

int update_swap()
{
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    const bool clear = takeopt("clear", 5);
    if (int rc = chkopt()) return rc;
    if (!clear && updata) return error(4);
    if (!swap_dir[0]) std::snprintf(swap_dir, sizeof swap_dir, "%s", with_slash(sysdir_nexum).c_str());
    const std::string dir = swap_dir, app = platform_appname;
    newline();
    spout21("    1.  Verifying new executables");
    spoutflush();
    const std::string fresh = dir + "NEXUMNEW/" + app + ".app";
    struct stat st;
    if (::stat(fresh.c_str(), &st) != 0) {
        outlev_guard lev(outlev_error);
        newline();
        spout21("File ");
        spout21(fresh.c_str());
        say_line(" was not found, aborting swap.");
        return 601;
    }
    newline();
    spout21("    2.  Removing older backups");
    spoutflush();
    std::error_code ec;
    std::filesystem::remove_all(dir + app + "-old.app", ec);
    newline();
    say_line("    3.  Backing up current executables");
    char line[600];
    if (::lstat((dir + app).c_str(), &st) == 0) {
        std::snprintf(line, sizeof line, "        copying %s to %s.old", app.c_str(), app.c_str());
        say_line(line);
        std::filesystem::rename(dir + app, dir + app + ".old", ec);
    } else {
        std::snprintf(line, sizeof line, "        copying %s to %s-old", app.c_str(), app.c_str());
        say_line(line);
        std::filesystem::rename(dir + app + ".app", dir + app + "-old.app", ec);
    }
    newline();
    spout21("(!) 4.  ");
    spoutvml("{col 8}{hi:Nexum is about to shutdown this version of}\n");
    spoutvml("{col 9}{hi:Nexum and automatically launch the new version.}\n");
    spoutflush();
    ::sleep(4);
    needs_execl = 1;
    sexit(0);
}

int nxupdate_u()
{
    const char* w = gettok(prsestd);
    const std::string word = w;
    if (word.empty() || word[0] == ',') {
        if (!word.empty()) ungettok();
        return listing(0);
    }
    if (word == "from") return listing(2);
    if (word.size() <= 5 && std::strncmp("query", word.c_str(), word.size()) == 0) return listing(1);
    if (word == "ado") return update_ado();
    if (word == "executable") return update_exec();
    if (word == "all") return update_all();
    if (word == "swap") return update_swap();
    return error(198);
}

}  // namespace

int nxupdate()
{
    outlev_guard lev(outlev_result);
    const unsigned saved_more = moretime;
    syssetmore(0);
    const int saved = tmpfctr;
    const int rc = nxupdate_u();
    syssetmore(saved_more);
    rmtmpfn(saved);
    spoutflush();
    return rc;
}

int nxwupdate(const char* text)
{
    static std::string line;
    line = text;
    tok_borrow borrow;
    settok(line.data());
    cmdinit();
    const int saved = tmpfctr;
    const int rc = nxupdate_u();
    rmtmpfn(saved);
    cmdinit();
    if (rc) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "r(%d);\n", rc);
        spout21(buf);
        spoutdiv(2);
    }
    backlink();
    return rc;
}
