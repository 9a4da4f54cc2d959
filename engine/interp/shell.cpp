// engine/interp/shell.cpp: running command lines through the user's shell, and
// starting programs detached.
// The shell's output is read in blocks with poll(), so waiting never spins a core;
// the front end still gets its events between reads.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

void getsh(char* buf)
{
    const char* s = macptr("S_SHELL");
    if (!s || !*s) s = std::getenv("SHELL");
    if (!s || !*s) s = "/bin/sh";
    std::strncpy(buf, s, 4999);
    buf[4999] = '\0';
}

void set_nonblock(int fd)
{
    int fl = fcntl(fd, F_GETFL);
    if (fl != -1) fcntl(fd, F_SETFL, fl | O_NONBLOCK);
}

int nbread(int fd, char* buf, int size)
{
    for (;;) {
        ssize_t n = read(fd, buf, static_cast<size_t>(size));
        if (n > 0) return static_cast<int>(n);
        if (n == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return 0;
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(poll_time > 0 ? poll_time : 10));
        search_event_now();
    }
}

int nishell(const char* cmdline)
{
    while (*cmdline == ' ') ++cmdline;
    if (!*cmdline) return 704;
    spoutflush();
    int fds[2];
    if (pipe(fds) != 0) return error(703);
    int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devnull < 0) {
        close(fds[0]);
        close(fds[1]);
        return error(703);
    }
    char sh[5000];
    getsh(sh);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        close(devnull);
        return error(702);
    }
    if (pid == 0) {
        dup2(devnull, 0);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        signal(SIGINT, SIG_DFL);
        execlp(sh, sh, "-c", cmdline, static_cast<char*>(nullptr));
        _exit(1);
    }
    close(fds[1]);
    newline();
    set_nonblock(fds[0]);
    char buf[4097];
    int n;
    while ((n = nbread(fds[0], buf, 4096)) > 0) {
        if (stopflag) continue;   // a Break stops the display, not the command
        buf[n] = '\0';
        // NUL bytes from the command would end the text early: show the rest too.
        for (char* p = buf; p < buf + n; p += std::strlen(p) + 1)
            if (*p) spout21(p);
    }
    close(fds[0]);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    close(devnull);
    return stopflag;
}

int newwinexec(const char* cmdline)
{
    spoutflush();
    std::vector<std::string> words;
    for (const char* p = cmdline; *p;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char* q = p;
        while (*q && *q != ' ') ++q;
        words.emplace_back(p, q);
        p = q;
    }
    if (words.size() > 99) return error(1004);
    if (words.empty()) return 0;
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through a close-on-exec pipe, so that a
    // program that cannot be started is an error rather than a silent success.
    int rep[2];
    if (pipe2(rep, O_CLOEXEC) != 0) return error(702);
    pid_t pid = fork();
    if (pid < 0) {
        close(rep[0]);
        close(rep[1]);
        return error(702);
    }
    if (pid == 0) {
        close(rep[0]);
        pid_t g = fork();
        if (g == 0) {
            signal(SIGINT, SIG_DFL);
            setsid();
            execvp(argv[0], argv.data());
            int e = errno;
            ssize_t w = write(rep[1], &e, sizeof e);
            (void)w;
            _exit(0);
        }
        _exit(0);
    }
    close(rep[1]);
    int status;
    pid_t w;
    while ((w = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
    int e = 0;
    ssize_t got;
    while ((got = read(rep[0], &e, sizeof e)) < 0 && errno == EINTR) {}
    close(rep[0]);
    if (w != pid) return error(9763);
    if (got == static_cast<ssize_t>(sizeof e)) return error(702);
    return stopflag;
}
