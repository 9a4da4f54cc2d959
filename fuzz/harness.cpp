// fuzz/harness.cpp: the engine under a fuzz target. Inputs are hostile: they must never reach
// a shell, end the process or keep the processor forever, so fork is refused while an input
// runs and a CPU timer raises Break.
#include "fuzz/harness.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
#include "engine/interp/subsystem.h"
#include "engine/output/output.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "subsystems/subsystems.h"

namespace {

bool started = false;
volatile std::sig_atomic_t in_input = 0;
std::string workdir;
std::string homecwd;   // the folder the target was started in; inputs run in workdir

// Set once the CPU limit pressed Break: the input's later lines do not run, as a do-file
// stops at a Break (each line's run clears stopflag, so one Break would stop one line only).
volatile std::sig_atomic_t cpu_limit_hit = 0;

void on_cpu_limit(int)
{
    cpu_limit_hit = 1;
    stopflag = stopflag_val;
    altstopflag = altstopflag_val;
}

// After the first Break the timer presses it again every tenth of a second of CPU, as a person
// would: the signal sets stopflag at once, where a front end sets it at its next poll, so a
// Break landing between a loop's last poll and the next line's start is cleared there unseen.
void arm_break(int seconds)
{
    itimerval t{};
    t.it_value.tv_sec = seconds;
    if (seconds) t.it_interval.tv_usec = 100000;
    setitimer(ITIMER_PROF, &t, nullptr);
}

// Removes every file the input left in the working folder (inputs make no subfolders that
// matter; a folder left behind is removed when empty).
void clean_workdir()
{
    DIR* d = opendir(workdir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string p = workdir + "/" + e->d_name;
        if (::unlink(p.c_str()) != 0) ::rmdir(p.c_str());
    }
    closedir(d);
}

// Removes a folder and everything in it, never following a link.
void remove_tree(const std::string& path)
{
    ::nftw(
        path.c_str(),
        [](const char* p, const struct stat*, int kind, struct FTW*) {
            if (kind == FTW_DP) ::rmdir(p);
            else ::unlink(p);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

// Each target process works in /tmp/nxfuzz-<pid>-XXXXXX, removed when it exits. A process that
// ends otherwise (a crash, a timeout, libFuzzer's jobs killed) leaves its folder, which the next
// target started on this machine removes.
void remove_folders_of_ended_targets()
{
    DIR* d = opendir("/tmp");
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, "nxfuzz-", 7) != 0) continue;
        char* end;
        const long pid = std::strtol(e->d_name + 7, &end, 10);
        if (end == e->d_name + 7 || *end != '-' || pid <= 0) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string path = std::string("/tmp/") + e->d_name;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) remove_tree(path);
    }
    closedir(d);
}

std::string basedir;   // the target's folder

}  // namespace

// While an input runs, no process is started: `shell`, `!` and `winexec` get their
// "cannot start" error instead. Outside inputs (libFuzzer's own -fork mode) fork works.
extern "C" pid_t fork() noexcept
{
    if (in_input) {
        errno = EAGAIN;
        return -1;
    }
    using fork_fn = pid_t (*)();
    static auto real = reinterpret_cast<fork_fn>(dlsym(RTLD_NEXT, "fork"));
    return real ? real() : -1;
}

void fz_start()
{
    if (started) return;
    started = true;
    install_subsystems(nexum_subsystems());
    remove_folders_of_ended_targets();
    std::string tmpl = "/tmp/nxfuzz-" + std::to_string(::getpid()) + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    std::string base = tmpl;
    basedir = base;
    workdir = base + "/work";
    ::mkdir(workdir.c_str(), 0700);
    ::mkdir((base + "/tmp").c_str(), 0700);
    setenv("NEXUMTMP", (base + "/tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv("HOME", base.c_str(), 1);
    char cwd[4096];
    homecwd = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
    if (::chdir(workdir.c_str()) != 0) std::abort();

    // Nothing to read from: a command that asks the keyboard gets the end of input.
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, STDIN_FILENO);
    bool verbose = std::getenv("NEXUM_FUZZ_VERBOSE") != nullptr;
    int saved_out = ::dup(STDOUT_FILENO);
    if (!verbose) ::dup2(devnull, STDOUT_FILENO);
    ::close(devnull);

    open_prefs();
    sprefs_init();
    sprefs_load();
    char a0[] = "nexum", a1[] = "-q", a2[] = "-m4";
    char* argv[] = {a0, a1, a2, nullptr};
    if (sinit0(3, argv) < 0) {
        if (saved_out >= 0) ::dup2(saved_out, STDOUT_FILENO);
        std::fprintf(stderr, "fuzz: the engine did not start\n");
        std::abort();
    }
    if (saved_out >= 0) ::close(saved_out);
    nokbrd = 1;
    nexumisup = 1;
    struct sigaction sa {};
    sa.sa_handler = on_cpu_limit;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGPROF, &sa, nullptr);
    fz_run("set more off");
    if (::chdir(homecwd.c_str()) != 0) std::abort();
    // The graph windows inputs opened are kept for the next input; they go before the leak check
    // at exit, which would take the one window a process keeps for a leak of every input.
    // Exit handlers run last registered first: the folder goes after the graph windows and
    // before the engine's own handlers, which then find nothing left to remove.
    std::atexit([] {
        if (::chdir("/") == 0) remove_tree(basedir);
    });
    std::atexit([] {
        while (!graph_list.empty()) freegi(graph_list.front());
    });
}

void fz_init_fuzzer(int* argc, char*** argv)
{
    fz_start();
    // Inputs run in the private folder; crash files belong where the user started us.
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return;
    static std::string flag = "-artifact_prefix=" + homecwd + "/";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag.data());
    args.push_back(nullptr);
    *argv = args.data();
    ++*argc;
}

int fz_run(const std::string& line)
{
    if (cpu_limit_hit) return 1;
    std::snprintf(console, conslen, "%s", line.c_str());
    settok(console);
    altstopflag = stopflag = 0;
    byvar = 0;
    exitflg = 0;
    int rc = macexp();
    if (rc == 0) {
        setcmd();
        rc = selreq();
        nvar = i_nvar;
    }
    globalrc = rc;
    exitflg = 0;
    gexitflg = 0;
    spoutflush();
    return rc;
}

std::string fz_write(const char* name, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return name;
}

void fz_begin()
{
    in_input = 1;
    if (::chdir(workdir.c_str()) != 0) std::abort();
    cpu_limit_hit = 0;
    arm_break(3);
}

void fz_end()
{
    arm_break(0);
    cpu_limit_hit = 0;
    altstopflag = stopflag = 0;
    static const char* const resets[] = {
        "capture restore, not",
        "capture log close _all",
        "capture cmdlog close",
        "capture clear all",
        "capture macro drop _all",
        "capture program drop _all",
        "capture label drop _all",
        "capture set more off",
        "capture set memory 4m",
    };
    for (const char* r : resets) fz_run(r);
    initkeys();   // the system's own globals, dropped with the rest
    sprefs_init();   // translator settings and the like, as start-up left them
    sprefs_load();
    in_input = 0;
    clean_workdir();
    if (::chdir(homecwd.c_str()) != 0) std::abort();
}
