// graphics/display_list/print_out.cpp: where finished pages and pictures go: a file written
// whole through replace_file, or the default printer through `lp`, started without a shell so
// that no name or title can change the command.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "graphics/display_list/export_internal.h"
#include "graphics/display_list/textrender_internal.h"

int write_whole(const char* name, bool replace, const std::string& data)
{
    replace_file out;
    if (int rc = out.open(name, replace, false)) return rc;
    if (!data.empty() && nexum_write(out.fd(), data.data(), static_cast<int>(data.size())) != static_cast<int>(data.size())) {
        const int err = errno;
        std::string shown = out.target();
        out.abandon();
        return fierr_write(err, 693, shown.c_str());
    }
    return out.commit();
}

namespace {

// The first executable `lp` along PATH, or "".
std::string find_lp()
{
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t b = 0;
    for (;;) {
        size_t e = p.find(':', b);
        std::string dir = p.substr(b, e == std::string::npos ? std::string::npos : e - b);
        std::string cand = (dir.empty() ? std::string(".") : dir) + "/lp";
        struct stat st;
        if (::stat(cand.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(cand.c_str(), X_OK) == 0) return cand;
        if (e == std::string::npos) return "";
        b = e + 1;
    }
}

// Runs argv (argv[0] a path) with its output discarded: its exit status, -1 when it could not
// be started.
int run_quiet(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rep[2];
    if (pipe2(rep, O_CLOEXEC) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(rep[0]);
        close(rep[1]);
        return -1;
    }
    if (pid == 0) {
        close(rep[0]);
        signal(SIGINT, SIG_DFL);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[0], argv.data());
        int e = errno;
        ssize_t w = write(rep[1], &e, sizeof e);
        (void)w;
        _exit(127);
    }
    close(rep[1]);
    int e = 0;
    ssize_t got;
    while ((got = read(rep[0], &e, sizeof e)) < 0 && errno == EINTR) {}
    close(rep[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (got == static_cast<ssize_t>(sizeof e)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

int send_to_printer(const std::string& pdf, const char* title)
{
    std::string lp = find_lp();
    if (lp.empty()) return transerr(4);
    char tmp[fnlen];
    mktmpfn(tmp);
    std::string name = std::string(tmp) + ".pdf";
    int fd = tmpcreate(name.c_str());
    if (fd < 0) return transerr(4);
    bool ok = nexum_write(fd, pdf.data(), static_cast<int>(pdf.size())) == static_cast<int>(pdf.size());
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(name.c_str());
        return fierr_write(err, 693, name.c_str());
    }
    // The path found is run itself (as execvp would find it); "--" keeps a title or a file name
    // from being read as an option.
    int status = run_quiet({lp, "-t", title && title[0] ? title : "Nexum", "--", name});
    ::unlink(name.c_str());
    if (status < 0) return transerr(4);
    if (status != 0) return transerr(5);
    return 0;
}

int print_or_write(const std::string& pdf, const char* target, bool replace, const char* title)
{
    if (target && target[0]) return write_whole(target, replace, pdf);
    return send_to_printer(pdf, title);
}
