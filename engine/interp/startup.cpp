// engine/interp/startup.cpp: start-up in numbered stages, the command line, the profile
// do-files, batch runs, the main loop, and a shutdown that undoes only the stages reached.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/build.h"
#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/files/filehandle.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/memory.h"
#include "engine/interp/subsystem.h"
#include "engine/interp/console_input.h"
#include "engine/interp/dirlist.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/interp/timers.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

double usresult[21];

namespace {

constexpr size_t firstcmd_cap = 1008;   // the first command: at most 1,007 characters
log_record batch_log{};
int batch_log_err = 0;   // errno of a write to the batch log that failed, once it is closed
int startup_exit_status = 1;   // the exit status of a start-up that fails

bool file_exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool dir_exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void text_at(const char* text, int level)
{
    outlev_guard lev(level);
    spout21(text);
}

// Data initialised by the compiler, checked once: a broken start-up image shows here first.
volatile double init_check[5] = {0.01, 0.02, 0.0, 0.01, 0.02};

}  // namespace

// ---- messages at start-up ---------------------------------------------------------------------

void wrterm(const char* text)
{
    unsigned char state = 0;
    vmlsend_genascii_begin(&state, vml_cur ? vml_cur : vml_reswin);
    vmlsend_genascii(&state, vml_cur ? vml_cur : vml_reswin, text, static_cast<int>(std::strlen(text)));
}

void lclwr(const char* text) { wrterm(text); }

void note(int* counter, const char* text)
{
    char buf[600];
    std::snprintf(buf, sizeof buf, "     %2d.  %s\n", *counter, text);
    lclwr(buf);
    ++*counter;
}

namespace {

char* const msg_lines[4] = {msg_line1, msg_line2, msg_line3, msg_line4};

// A line cut to 79 characters with its line ends removed.
std::string fix(const char* s)
{
    std::string out;
    for (; *s && out.size() < 79; ++s)
        if (*s != '\r' && *s != '\n') out += *s;
    return out;
}

void show_initerr()
{
    std::string text;
    for (char* l : msg_lines) {
        if (!l[0]) continue;
        if (!text.empty()) text += '\n';
        text += fix(l);
    }
    if (!text.empty()) bigalert(4, text.c_str());
    for (char* l : msg_lines) l[0] = '\0';
}

}  // namespace

void initerr(const char* line)
{
    if (!line) {
        show_initerr();
        return;
    }
    for (char* l : msg_lines)
        if (!l[0]) {
            std::snprintf(l, 80, "%s", line);
            return;
        }
    show_initerr();
    std::snprintf(msg_line1, 80, "%s", line);
}

int sys0err(int n)
{
    static const char* const texts[] = {"", "Initialization failure.", "Allocation failure."};
    initerr(n >= 1 && n <= 2 ? texts[n] : "Initialization failure.");
    initerr(nullptr);
    return -1;
}

// ---- the command line ---------------------------------------------------------------------------

int syndiag()
{
    std::fputs("\n"
               "nexum:  usage:  nexum [-h -k# -m# -q -s -b -e] [\"nexum command\"]\n"
               "        where:\n"
               "                -h    show this display\n"
               "                -k#   set data memory to #k, default is 1024\n"
               "                -m#   set data memory to #m, -m1 same as -k1024\n"
               "                -q    suppress logo, initialization messages\n"
               "                -s    \"batch\" mode creating .veml log\n"
               "                -b    \"batch\" mode creating .log file\n"
               "                -e    \"batch\" mode creating .log file, exit without prompting\n",
               stdout);
    std::fflush(stdout);
    return -1;
}

namespace {

// A whole number written in decimal digits only; false for anything else.
bool whole(const char* t, long long* v)
{
    if (!*t) return false;
    for (const char* p = t; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    if (std::strlen(t) > 12) return false;   // beyond a terabyte of kilobytes no amount is meant
    *v = std::atoll(t);
    return true;
}

}  // namespace

int procopt(const char* opt, startup_options* o)
{
    if (std::strncmp(opt, "psn", 3) == 0) return 0;   // the Finder's process number: nothing to do here
    char c = opt[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const char* arg = opt[0] ? opt + 1 : opt;
    long long v;
    switch (c) {
    case 'H': return 1;
    case 'K':
        if (!whole(arg, &v) || v < 10) return 1;
        totalmemory = static_cast<uint64_t>(v) * 1024;
        return 0;
    case 'M':
        if (!whole(arg, &v) || v < 1) return 1;
        totalmemory = static_cast<uint64_t>(v) * 1048576;
        return 0;
    case 'Q':
        o->show_notes = 0;
        suppress_update_query = 1;
        return 0;
    case 'S':
        o->batch_opt = 1;
        o->markup_log = 1;
        return 0;
    case 'B':
        o->batch_opt = 1;
        o->markup_log = 0;
        if (std::getenv("REMOTEHOST")) o->batch_exit = 1;
        return 0;
    case 'E':
        o->batch_opt = 1;
        o->markup_log = 0;
        o->batch_exit = 1;
        return 0;
    case 'U': o->update_opt = 1; return 0;
    case 'D':
        if (!whole(arg, &v) || v < 10 || v > 800) return 1;
        matsize = static_cast<int>(v);
        return 0;
    case 'O': return whole(arg, &v) ? 0 : 1;
    case 'X':
    case '$': return 0;   // accepted without effect
    default:
        o->not_option = 1;   // ignored, and the caller says so
        return 0;
    }
}

bool batch_options(int argc, char** argv)
{
    // The letters procopt takes for a batch run, among the options sinit0 reads.
    for (int i = 1; i < argc && argv[i][0] == '-'; ++i) {
        char c = argv[i][1];
        if (c && std::strchr("bBeEsS", c)) return true;
    }
    return false;
}

void build_first_command(int argc, char** argv, int first, char* out, size_t cap)
{
    std::string cmdline;
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        if (i == first && !a.empty()) {
            std::string lc = a;
            for (char& ch : lc)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            if (!lc.empty() && lc.back() == '"') lc.pop_back();
            auto ends = [&](const char* suf) {
                size_t n = std::strlen(suf);
                return lc.size() >= 3 && lc.size() >= n && lc.compare(lc.size() - n, n, suf) == 0;
            };
            if (ends(".dta")) cmdline += "use ";
            else if (ends(".do")) cmdline += "do ";
            else if (ends(".veml")) cmdline += "view ";
            else if (ends(".gph")) {
                std::string path = a;
                if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
                cmdline += graph_file_command(path.c_str());
                cmdline += ' ';
            }
        }
        cmdline += a;
        cmdline += ' ';
    }
    // What does not fit is cut at the capacity; the rest of the line never runs half-read.
    if (cmdline.size() >= cap) cmdline.resize(cap - 1);
    std::memcpy(out, cmdline.c_str(), cmdline.size() + 1);
}

const char* graph_file_command(const char* path)
{
    // The header: 0x81 0x84, then the version.
    unsigned char head[3] = {0, 0, 0};
    if (std::FILE* f = std::fopen(path, "rb")) {
        if (std::fread(head, 1, sizeof head, f) != sizeof head) head[0] = 0;
        std::fclose(f);
    }
    return head[0] == 0x81 && head[1] == 0x84 && head[2] == 33 ? "_asis use" : "graph7 using";
}

// ---- the system directory and the start-up macros -----------------------------------------------

int suffixdn(char* path)
{
    size_t n = std::strlen(path);
    if (n > 497) return 1;
    if (n == 0 || (path[n - 1] != ':' && path[n - 1] != '\\' && path[n - 1] != '/')) {
        path[n] = '/';
        path[n + 1] = '\0';
    }
    return 0;
}

int is_nexum_dir(const char* dir)
{
    char name[32];
    std::snprintf(name, sizeof name, "isnexum.%03d", 100);
    std::string d = dir;
    if (!d.empty() && d.back() != '/') d += '/';
    return file_exists(d + name) ? 1 : 0;
}

int get_nexum_dir()
{
    char buf[nexum_dir_len];
    if (fe_install_dir(buf) != 0 || std::strlen(buf) > 498) return 1;
    if (!is_nexum_dir(buf)) return 2;
    std::snprintf(sysdir_nexum, sizeof sysdir_nexum, "%s", buf);
    suffixdn(sysdir_nexum);
    return 0;
}

char* defaultado(char* buf)
{
    std::strcpy(buf, "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE");
    return buf;
}

void setadir(char* dest, const char* dir, const char* sub) { std::snprintf(dest, sysdirlen, "%s%s", dir, sub); }

void setplusdir(char* dest, const char* olddir, const char* newdir)
{
    std::snprintf(dest, sysdirlen, "%s", dir_exists(olddir) ? olddir : newdir);
}

int setsysdirs()
{
    if (std::strlen(sysdir_nexum) > 486) return 1;
    setadir(sysdir_updates, sysdir_nexum, "ado/updates/");
    setadir(sysdir_base, sysdir_nexum, "ado/base/");
    setadir(sysdir_site, sysdir_nexum, "ado/site/");
    char u[nexum_dir_len] = "";
    if (fe_user_dir(u) != 0) u[0] = '\0';
    std::string U = u;
    if (U.size() > 470) U.clear();
    setplusdir(sysdir_plus, (U + "/ado/nxbplus/").c_str(), (U + "/ado/plus/").c_str());
    setadir(sysdir_personal, U.c_str(), "/ado/personal/");
    std::strcpy(sysdir_oldplace, "~/ado/");
    return 0;
}

int initkeys()
{
    if (setsysdirs()) return 1;
    if (nokbrd) macresave("S_MODE", "batch");
    macresave("S_level", "95");
    macresave("S_MACH", "Macintosh (Intel 64-bit)");
    char osdtl[64];
    long v = apple_sysver();
    std::snprintf(osdtl, sizeof osdtl, "System %lx.%lx.%lx", (v >> 8) & 0xff, (v >> 4) & 0xf, v & 0xf);
    macresave("S_OSDTL", osdtl);
    macresave("S_OS", "MacOSX");
    macresave("S_FLAVOR", "Brisko");
    char ado[64];
    const char* env = std::getenv("S_ADO");
    macresave("S_ADO", env && *env ? env : defaultado(ado));
    macresave("F8", "use ");
    macresave("F7", "save ");
    macresave("F3", "describe;");
    macresave("F2", "#review;");
    macresave("F1", "help ");
    return 0;
}

void killus()
{
    // Visits the r() store whatever retval_flag says: a result stored without the flag must not
    // outlive the next r-class command.
    retval_zap();
    for (double& u : usresult) u = misval;
}

int sinit(const startup_options* o)
{
    if (o->show_notes) {
        char banner[96];
        std::snprintf(banner, sizeof banner, "\nNexum %d.%d\n\n", vernum / 100, vernum % 100 / 10);
        wrterm(banner);
    }
    if (init_check[0] == 0.0 || (init_check[1] == 0.0 && init_check[2] == 0.0) || init_check[3] == 0.0 ||
        init_check[4] == 0.0)
        return 1;
    init_check[0] = 0.0;
    init_check[1] = 0.0;
    init_check[3] = 0.0;
    // The missing values are compile-time constants here; their written forms must agree.
    double z = 0;
    nexum_xtof(&z, "1.0x+3ff");
    if (z != misval) return 1;
    nexum_xtof(&z, "1.01ax+3ff");
    if (z != misval_z) return 1;
    killus();
    const char* p = std::getenv("PATH");
    std::snprintf(filepath, sizeof filepath, "%s", p ? p : "");
    const char* h = std::getenv("HOME");
    std::snprintf(homedir, sizeof homedir, "%s", h ? h : "");
    return 0;
}

// ---- batch log --------------------------------------------------------------------------------

int getfn(char* name, const char* command, int markup)
{
    std::strcpy(name, markup ? "nexum.veml" : "nexum.log");
    batchfn[0] = '\0';
    while (*command == ' ') ++command;
    if (!*command) return 1;
    std::snprintf(batchfn, sizeof batchfn, "%s", command);
    // The first word, then the second: do/run and a file name name the log after the file.
    std::string s = command, w1, w2;
    size_t i = 0;
    auto word = [&](std::string& out) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i < s.size() && s[i] == '"') {
            size_t e = s.find('"', i + 1);
            out = s.substr(i + 1, e == std::string::npos ? std::string::npos : e - i - 1);
            i = e == std::string::npos ? s.size() : e + 1;
            return;
        }
        size_t e = s.find(' ', i);
        out = s.substr(i, e == std::string::npos ? std::string::npos : e - i);
        i = e == std::string::npos ? s.size() : e;
    };
    word(w1);
    word(w2);
    if ((w1 == "do" || w1 == "run") && !w2.empty() && w2.size() <= 498) {
        std::snprintf(batchfn, sizeof batchfn, "%s", w2.c_str());
        std::string base = w2.substr(w2.rfind('/') == std::string::npos ? 0 : w2.rfind('/') + 1);
        base = base.substr(0, base.find('.'));
        base += markup ? ".veml" : ".log";
        std::snprintf(name, fnlen, "%s", base.c_str());
    }
    return 0;
}

int inibatch(const char* command, int markup)
{
    char name[fnlen];
    if (getfn(name, command, markup)) {
        std::fflush(stdout);
        std::fputs("-b specified with no command\n", stderr);
        return 1;
    }
    // The whole working folder, however deep: the messages name the log as it is.
    std::string full = nx_getcd() + name;
    if (full.size() >= sizeof batchlog) {
        std::fprintf(stderr, "unable to open `%s': %s\n", full.c_str(), std::strerror(ENAMETOOLONG));
        return 1;
    }
    std::snprintf(batchlog, sizeof batchlog, "%s", full.c_str());
    // One run at a time writes a batch log: a second run of the same do-file in the folder
    // would replace the first one's log under it while both said their output was saved there.
    // The log is locked while it is open; the lock goes with the process. Starts in one folder
    // take their turns (a lock on the folder), so that none replaces a log another just locked.
    struct folder_turn {
        int fd;
        explicit folder_turn(const std::string& dir) : fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        {
            if (fd >= 0) ::flock(fd, LOCK_EX);
        }
        ~folder_turn()
        {
            if (fd >= 0) ::close(fd);
        }
    } turn(full.substr(0, full.rfind('/') + 1));
    auto busy = [] {
        std::fprintf(stderr, "unable to open `%s': another run is writing it\n", batchlog);
        return exit_log_locked;
    };
    if (int held = ::open(batchlog, O_WRONLY | O_CLOEXEC); held >= 0) {
        const bool free = ::flock(held, LOCK_EX | LOCK_NB) == 0;
        ::close(held);
        if (!free) return busy();
    }
    // A log of its own beside any the do-file opens; replaced if it exists.
    errno = 0;
    if (log_logusing(batchlog, 2, &batch_log, markup, 1, 1) != 0) {
        const int err = errno;
        if (err) std::fprintf(stderr, "unable to open `%s': %s\n", batchlog, std::strerror(err));
        else std::fprintf(stderr, "unable to open `%s'\n", batchlog);
        return 1;
    }
    if (::flock(batch_log.fd, LOCK_EX | LOCK_NB) != 0) {
        log_logclose(&batch_log, 1);
        return busy();
    }
    batchfd = batch_log.fd;
    return 0;
}

namespace {

// Every log still open: the main log, named logs, the command log and the batch log, last, so
// that it holds what the others' closing wrote. With closing_block, a log that receives output
// first ends as `log close` ends it.
void close_all_logs(bool closing_block = false)
{
    auto close = [closing_block](log_record* r) {
        if (!r->fd) return;
        if (closing_block && r->on) logmsg(r, "closed", 1);
        log_logclose(r, 1);
    };
    close(&log_m);
    char name[33];
    int len = 0;
    for (void* b = dmnext(nullptr, name, 48, &len); b;) {
        void* next = dmnext(b, name, 48, &len);
        log_record r{};
        std::memcpy(&r, b, sizeof r);
        close(&r);
        b = next;
    }
    cmdlog_logclose(1);
    if (batch_log.fd) log_logclose(&batch_log, 1, &batch_log_err);
    batchfd = -1;
}

}  // namespace

// ---- executable updates -------------------------------------------------------------------------

void perform_execl()
{
    needs_execl = 0;
    std::string dir = swap_dir;
    std::string old = dir + exec_name + ".old", rel = std::string(exec_name) + ".old";
    if (!file_exists(old)) {
        rel = std::string(exec_name) + "-old.app/Contents/MacOS/" + exec_name;
        old = dir + rel;
    }
    if (::chdir(dir.c_str()) != 0) return;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(old.c_str(), rel.c_str(), "-u", swap_dir, static_cast<char*>(nullptr));
        ::_exit(1);
    }
}

int perform_update()
{
    std::string dir = swap_dir;
    if (older_build()) {
        // The windowed program's executable is a plain file: the new one is moved into place and
        // run in place of this process (no shell between).
        std::string cur = dir + exec_name, neu = dir + "NEXUMNEW/" + exec_name;
        if (std::rename(neu.c_str(), cur.c_str()) != 0) {
            std::printf("Unable to rename %s to %s\n", neu.c_str(), cur.c_str());
            std::fflush(stdout);
            return 0;
        }
        ::rmdir((dir + "NEXUMNEW").c_str());
        std::vector<char> arg0(cur.begin(), cur.end());
        arg0.push_back('\0');
        char* args[] = {arg0.data(), nullptr};
        ::execv(cur.c_str(), args);
        bigalert(0, "The new Nexum could not be automatically launched for you.", cur.c_str(), "You will have to start it.");
        return 1;
    }
    std::string src = dir + "NEXUMNEW/" + exec_name + ".app", dst = dir + exec_name + ".app";
    if (std::rename(src.c_str(), dst.c_str()) != 0) {
        std::printf("Unable to rename %s to %s\n", src.c_str(), dst.c_str());
        std::fflush(stdout);
        return 0;
    }
    ::rmdir("NEXUMNEW/");
    // The console cannot launch an application bundle; the user starts the new copy.
    std::string msg = "The new Nexum could not be automatically launched for you.\r" + dst + "\rYou will have to start it.";
    bigalert(0, msg.c_str());
    return 1;
}

// ---- start-up stages ----------------------------------------------------------------------------

int sinit0(int argc, char** argv)
{
    // Stage 1.
    sinit_state = 1;
    startup_options o;
    run_hooks(&subsystem_hooks::start);
    batchmode = 0;
    updatenexum = 0;
    batchmodeexit = 0;
    get_user_mem_pref();
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (procopt(argv[i] + 1, &o)) return syndiag();
        if (o.not_option) {
            // Ignored, as before, but a mistyped option is not left to look taken.
            const char* name = std::strrchr(argv[0], '/');
            std::fprintf(stderr, "%s: %s is not an option; ignored\n", name ? name + 1 : argv[0], argv[i]);
            std::fflush(stderr);
            o.not_option = 0;
        }
    }
    sinit_state = 2;
    updatenexum = o.update_opt;
    if (updatenexum) {
        if (i < argc) std::snprintf(swap_dir, sizeof swap_dir, "%s", argv[i]);
        nokbrd = 1;
        return 1;
    }

    // Stage 3: saved settings and the Results context.
    load_set_prefs();
    fe_load_prefs();
    // A batch log is laid out the same wherever the run was started: the sizes the front end
    // takes from its terminal or window are the console's, put back below for a batch run.
    const int line_before = nexum_linewidth, page_before = nexum_pagesize;
    if (vml_results_open()) return -1;
    vml_cur = vml_reswin;
    if (o.batch_opt) {
        nexum_linewidth = line_before;
        nexum_pagesize = page_before;
        vmlset_morelines(vml_reswin, nexum_pagesize);
    }
    vmlset_maxwidth(vml_reswin, nexum_linewidth);
    unsigned saved_more = moretime;
    sysinitmore(1);
    sinit_state = 3;

    // Stage 4: the first command.
    static char first[firstcmd_cap];
    build_first_command(argc, argv, i, first, sizeof first);
    sinit_state = 4;

    switch (get_nexum_dir()) {
    case 0: break;
    case 2: {
        initerr("cannot find Nexum directory");
        char line[40];
        std::snprintf(line, sizeof line, "isnexum.%03d is missing", 100);
        initerr(line);
        initerr(nullptr);
        return -1;
    }
    default:
        initerr("cannot find Nexum directory");
        initerr(nullptr);
        return -1;
    }

    // Stage 6: batch mode.
    batchmode = o.batch_opt;
    if (batchmode) {
        batchmodeexit = o.batch_exit;
        if (int status = inibatch(first, o.markup_log)) {
            startup_exit_status = status;
            return -1;
        }
        bInBackground = 1;
        nokbrd = 1;
        if (!o.show_notes) batchmode = 2;
    } else {
        nokbrd = 0;
    }
    sinit_state = 6;

    if (sinit(&o)) return sys0err(1);
    sinit_state = 7;

    if (news_alloc()) return sys0err(2);
    sinit_state = 12;

    if (o.show_notes) {
        lclwr("\nNotes:\n");
        int n = 1;
        char buf[80];
        std::snprintf(buf, sizeof buf, "%.2f MB allocated to data", static_cast<double>(totalmemory) / 1048576.0);
        note(&n, buf);
        run_hooks(&subsystem_hooks::notes, &n);
        if (nokbrd) note(&n, "Nexum running in batch mode");
        run_hooks(&subsystem_hooks::notes_end);
    }
    sinit_state = 13;

    initkeys();
    sinit_state = 14;
    run_hooks(&subsystem_hooks::ready);
    sinit_state = 15;
    c_outlev = 0;
    sinit_state = 16;
    lumo_link().init();
    sinit_state = 17;

    // Stage 18.
    trouble_at_startup_msg();
    std::snprintf(console, conslen, "%s", first);
    settok(console);
    sysinitmore(saved_more);
    savewinpref = 1;
    sinit_state = 18;
    if (first[0]) {
        // Saved settings apply to batch runs as well; only the update query waits.
        load_set_prefs_late();
        newline();
        return 1;
    }
    load_set_prefs_late();
    sinit_state = 19;
    return 0;
}

// ---- the profile do-files -----------------------------------------------------------------------

namespace {

// The start-up places in order: system directory, current directory, PATH, the user's folder, home.
bool find_startup_file(const char* name, std::string* out)
{
    std::vector<std::string> dirs;
    dirs.push_back(sysdir_nexum);
    dirs.push_back("");
    for (std::string p = filepath; !p.empty();) {
        size_t c = p.find(':');
        std::string d = p.substr(0, c);
        if (!d.empty()) dirs.push_back(d + "/");
        if (c == std::string::npos) break;
        p.erase(0, c + 1);
    }
    char u[nexum_dir_len];
    if (fe_user_dir(u) == 0) dirs.push_back(std::string(u) + "/");
    if (homedir[0]) dirs.push_back(std::string(homedir) + "/");
    for (const std::string& d : dirs) {
        std::string f = d + name;
        struct stat st {};
        if (::stat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            if (d.empty()) {
                char cwd[fnlen];
                fe_get_cwd(cwd);
                f = std::string(cwd) + "/" + name;
            }
            *out = f;
            return true;
        }
    }
    return false;
}

void run_profile(const char* name, int flag)
{
    std::string path;
    if (!find_startup_file(name, &path)) return;
    std::string saved;
    if (flag) saved = console;
    newline();
    text_at(("running " + path + " ...").c_str(), 1);
    newline();
    std::snprintf(console, conslen, "run \"%s\"", path.c_str());
    settok(console);
    doreq();
    if (flag) {
        std::snprintf(console, conslen, "%s", saved.c_str());
        newline();
    }
    settok(console);
}

}  // namespace

void runsysprofile(int flag) { run_profile("sysprofile.do", flag); }
void runprofile(int flag) { run_profile("profile.do", flag); }

// ---- shutdown -----------------------------------------------------------------------------------

namespace {
// The preferences kept at the end of a run, however it ends (exit, Quit, SIGTERM, SIGHUP): the
// groups and, when the run keeps them, the windows' own. A write that fails is said: in an
// alert, or, when a signal ends the run and no one may be there to answer one, on standard
// error.
void save_prefs_at_end(bool by_signal)
{
    if (sinit_state <= 0 || !prefH) return;
    sprefs_save();
    if (savewinpref) {
        fe_save_prefs();
        if (write_prefs()) {
            const std::string why = prefs_unwritten();
            if (by_signal) std::fprintf(stderr, "Your preferences could not be saved: %s\n", why.c_str());
            else bigalert(0, "Your preferences could not be saved.", why.c_str());
        }
    }
    close_prefs();
}

// What every way out does before the process ends: postfiles, file handles, pictures and
// logs finished, the preferences saved.
void shut_down()
{
    static bool exiting = false;
    if (!exiting) {
        exiting = true;
        if (sinit_state >= 12) run_hooks(&subsystem_hooks::exit_objects);
        // A first command leaves the stage at 18, yet commands ran: postfiles are closed then too.
        if (sinit_state >= 18) {
            post_shutdown();
            nxfile_closeall();   // output still buffered in a file handle reaches its file
        }
        lumo_link().shutdown();
        run_hooks(&subsystem_hooks::exit_files);   // no serset file outlives the process
        if (sinit_state > 3 && vml_reswin) vmlflush(vml_reswin);
        // A picture in progress ends, and the base graph's stream goes with its file.
        run_hooks(&subsystem_hooks::exit_pictures);
        spoutflush();
        // Logs are closed with everything sent to them; the postfiles went first.
        if (sinit_state > 3) close_all_logs();
        save_prefs_at_end(false);
        if (needs_execl) perform_execl();
    }
    std::fflush(stdout);
}

// The end of a batch run, once its log is closed: only then is it known whether the log holds
// everything. The closing note says how the do-file ended and where its output is, or that
// the log could not be written (that even with -e, being a failure); the exit status is the
// outcome (README.md's table).
[[noreturn]] void end_batch_run(int rc)
{
    shut_down();
    const std::string how = batchmodecanceled ? "has been canceled"
                            : rc              ? "ended with error r(" + std::to_string(rc) + ")"
                                              : "has completed";
    std::string msg = std::string(batchfn) + " " + how + ".\r";
    msg += batch_log_err ? log_unwritten(batchlog, batch_log_err) : std::string("Output has been saved in the file ") + batchlog;
    if (!batchmodeexit || batch_log_err) {
        NotifyUser();
        bigalert(rc == 0 && !batch_log_err ? 1 : 0, msg.c_str());
    }
    std::fflush(stderr);
    std::exit(rc != 0 ? (rc > 255 ? 255 : rc) : batch_log_err ? exit_log_unwritten : 0);
}
}  // namespace

void sexit(int rc)
{
    shut_down();
    // A batch run that ends early (exit, NEXUM) still says when its log is not whole.
    if (batchmode && batch_log_err) {
        bigalert(0, log_unwritten(batchlog, batch_log_err).c_str());
        std::fflush(stderr);
        if (rc == 0) rc = exit_log_unwritten;
    }
    std::exit(rc);
}

void sexit_on_signal(int sig)
{
    static bool ending = false;
    if (!ending) {
        ending = true;
        if (sinit_state >= 18) {
            post_shutdown();
            nxfile_closeall();
        }
        if (sinit_state > 3) {
            // The logs the signal closes say so, and end as those closed by `log close`.
            s_outlev = 0;
            std::string why = std::string("(note: session ended by SIG") + (sigabbrev_np(sig) ? sigabbrev_np(sig) : "?") + ")";
            text_at(why.c_str(), 1);
            newline();
        }
        if (sinit_state > 3 && vml_reswin) vmlflush(vml_reswin);
        spoutflush();
        if (sinit_state > 3) close_all_logs(true);
        // A logout ends the windowed programs this way: what the session set is kept, as
        // a Quit keeps it.
        save_prefs_at_end(true);
    }
    std::fflush(stdout);
    rmtmpdir_on_signal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);
}

// ---- the program ---------------------------------------------------------------------------------

int nexum_main(int argc, char** argv)
{
    // A temporary folder too long for its names is refused before anything uses it.
    if (std::string w = tmp_base_check(); !w.empty()) bigalert(0, w.c_str());
    open_prefs();
    sprefs_init();
    sprefs_load();
    run_hooks(&subsystem_hooks::launch);
    maccmdopts = argc > 1 && std::strncmp(argv[1], "-psn", 4) != 0;
    int r = sinit0(argc, argv);
    if (r < 0) sexit(startup_exit_status);
    if (updatenexum) sexit(perform_update() ? 0 : 1);
    nexumisup = 1;
    // Runs of this user killed outright (SIGKILL, the out-of-memory killer) left their private
    // temporary folders, preserved snapshots and all.
    note_swept(sweep_dead_tmpdirs(), "temporary folder");

    runsysprofile(r);
    runprofile(r);
    gettime(&preupdatetime, 1);

    if (r == 1) {
        if (batchmode != 2) {
            outlev_guard lev(4);
            spout21(". ");
            spout21(console);
            newline();
        }
        settok(console);
        doreq();
    }
    if (batchmode) {
        int rc = globalrc;
        // Commands the run submitted (a dialog's OK, say) run before the program ends.
        while (keys_waiting()) {
            realbusy = 0;
            if (getreq(0, 1)) break;
            realbusy = 1;
            if (!doreq()) break;
        }
        batchmodecanceled = rc == 1;
        end_batch_run(rc);
    }

    run_hooks(&subsystem_hooks::first_prompt);

    // The main loop: one request per pass until the input ends or a request ends the run.
    for (;;) {
        realbusy = 0;
        update_title_bar(1);
        if (getreq(0, 1)) break;
        realbusy = 1;
        if (!doreq()) break;
    }
    sexit(0);
}
