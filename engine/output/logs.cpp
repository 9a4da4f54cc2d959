// engine/output/logs.cpp: the log and cmdlog commands. A log is a descriptor attached to the
// Results context as a markup log (VEML) or a text log; named logs keep their records in the
// named-object store. The command log is a plain file of the lines typed at the keyboard.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/base/frontend.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/vml.h"
#include "engine/parse/parse.h"

namespace {

constexpr int logtype = 48;   // named-object type of a named log's record

void statustext(int field, const char* text) { wi_setstatwintext(nullptr, text, -1, field); }

void mainstatus(const log_record* r)
{
    if (r->name[0]) return;
    if (!r->fd) {
        statustext(1, "");
        return;
    }
    std::string s = r->on ? "log on (" : "log off (";
    s += r->markup ? "veml)" : "text)";
    statustext(1, s.c_str());
}

// Makes name absolute against the working directory after expanding a leading "~", into out
// (fullpath_max + 1 bytes). A full name past fullpath_max is never cut, for the cut would name
// another file: 0, or 603 after its message (none when quiet).
int fullname(const char* name, char* out, int quiet)
{
    char work[fnlen];
    nxccpy(work, name, fnlen);
    prochome(work, 0);
    std::string s;
    if (work[0] == '/' || iswebfilename(work)) {
        s = work;
    } else {
        char cwd[fnlen];
        fe_get_cwd(cwd);   // a folder too long for the buffer comes back cut: too long anyway
        s = cwd;
        if (s.empty() || s.back() != '/') s += '/';
        const char* rel = work;
        while (rel[0] == '.' && rel[1] == '/') rel += 2;
        s += rel;
    }
    if (s.size() > fullpath_max) {
        if (!quiet) return fierr_path_too_long(name);
        errno = ENAMETOOLONG;
        return 603;
    }
    std::memcpy(out, s.c_str(), s.size() + 1);
    return 0;
}

// Opens the file of a log in one of the three modes; descriptor or minus a return code.
int openmode(const char* name, int mode, int quiet)
{
    int flags = quiet ? fl_quiet : 0;
    if (mode == 3) return nx_open(name, fl_append | flags);
    return nx_open(name, fl_write | (mode == 2 ? fl_replace | fl_stream : 0) | flags);
}

// A batch run's log is written through its own descriptor from the first line to the last:
// another log opened on that file would cut it (replace) or repeat every line in it (append),
// and the closing note would call the cut file the run's output. The file, not its name, is
// compared, so that another path to it is refused as well.
int refuse_batch_log_file(const char* full, int quiet)
{
    if (batchfd < 0) return 0;
    struct stat open_log {}, target {};
    if (::fstat(batchfd, &open_log) != 0 || ::stat(full, &target) != 0) return 0;
    if (open_log.st_dev != target.st_dev || open_log.st_ino != target.st_ino) return 0;
    if (!quiet) errline(0, {"log file already open: ", full, " is the log of this batch run"});
    return 604;
}

void datetime(char* date, char* clock)
{
    std::time_t t = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&t, &tmv);
    mkwdate(date, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_year + 1900);
    std::snprintf(clock, 16, "%02d:%02d:%02d", tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
}

// ---- failed writes ---------------------------------------------------------------------------
// The log sets report a descriptor whose write fell short; the report waits until the send
// that caused it has finished, so that the message does not break into a line being built.
// A descriptor no log record owns (the batch log, a translation's target) is kept aside for
// its owner, who asks when it closes the file.
struct failed_list {
    int fds[16];
    int errs[16];
    int n = 0;
    int find(int fd) const
    {
        for (int i = 0; i < n; ++i)
            if (fds[i] == fd) return i;
        return -1;
    }
    void add(int fd, int err)
    {
        if (find(fd) >= 0 || n == 16) return;
        fds[n] = fd;
        errs[n++] = err;
    }
    void remove(int i)
    {
        fds[i] = fds[--n];
        errs[i] = errs[n];
    }
};
failed_list pending_fails, kept_fails;
bool reporting = false;
int last_reported_err = 0;   // errno of the last failure reported, for the code of log using

// Whether a write to fd failed; *err gets its errno. With forget the entry goes.
bool fd_failed(int fd, bool forget, int* err = nullptr)
{
    for (failed_list* l : {&pending_fails, &kept_fails}) {
        int i = l->find(fd);
        if (i < 0) continue;
        if (err) *err = l->errs[i];
        if (forget) l->remove(i);
        return true;
    }
    return false;
}

// One paragraph, so that a long name wraps between words. A command log says it is one.
void report_failed(const char* filename, int err, bool cmdlog = false)
{
    std::string text = log_unwritten(filename, err) + (cmdlog ? "; cmdlog closed" : "; log closed");
    if (cmdlog) text.insert(0, "cmd");
    outlev_guard lev(3);
    spoutvml("{p 0 4}");
    spout21(text.c_str());
    newline();
    spoutvml("{p_end}\n");
}

// Whether a regular file has room for a byte more: one written past its end and cut off
// again. 0, or the errno of the refusal. A FIFO or a device is not probed.
int probe_room(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    errno = 0;
    if (::lseek(fd, st.st_size, SEEK_SET) < 0) return 0;
    if (nexum_write(fd, "\n", 1) != 1) return errno ? errno : ENOSPC;
    if (::ftruncate(fd, st.st_size) != 0 || ::lseek(fd, st.st_size, SEEK_SET) < 0) return errno;
    return 0;
}

}  // namespace

std::string log_unwritten(const char* filename, int err)
{
    return std::string("log file ") + filename + " could not be written (" + (err ? std::strerror(err) : "short write") + ")";
}

// ---- records ------------------------------------------------------------------------------------
int checkopen(const log_record* r, int cmdlog)
{
    if (cmdlog) return cmdlog_fd ? 0 : error(607);
    return (r && r->fd) ? 0 : error(606);
}

int findlog(const char* name, log_record* out)
{
    int len = 0;
    void* p = dmfind(name, logtype, &len);
    if (!p) {
        errline(0, std::string("log ") + name + " not found");
        return 111;
    }
    std::memcpy(out, p, sizeof *out);
    return 0;
}

int updatelog(const log_record* r, int quiet)
{
    if (!r->name[0]) return 0;
    void* p = dmfind(r->name, logtype, nullptr);
    if (!p) {
        if (!quiet) errline(0, std::string("log ") + r->name + " not found");
        return 111;
    }
    std::memcpy(p, r, sizeof *r);
    return 0;
}

void setretvals(const log_record* r, int cmdlog)
{
    if (cmdlog) {
        if (!cmdlog_fd) return;
        retval_set_local("filename", cmdlog_finame);
        retval_set_local("status", cmdlog_on ? "on" : "off");
        retval_set_local("type", "text");
        return;
    }
    if (!r->fd) return;
    retval_set_local("filename", r->filename);
    retval_set_local("status", r->on ? "on" : "off");
    retval_set_local("type", r->markup ? "veml" : "text");
}

char* log_logquery(const log_record* r, char* out)
{
    if (!r->fd) {
        std::strcpy(out, "(closed)");
        return out;
    }
    std::snprintf(out, 512, "%s, %s", r->filename, r->on ? "on" : "off");
    return out;
}

// ---- the log block ---------------------------------------------------------------------------------
void logmsg(const log_record* r, const char* word, int position)
{
    if (s_outlev > 2) return;
    outlev_guard g(1);
    if (position == -1) {
        spout_setcoloroflev();
        spoutvml("{.-}\n");
    }
    spout21("       log:  ");
    c_outlev = 0;
    spout21(r->filename);
    if (!word) spout21(r->on ? ", on" : ", off");
    newline();
    c_outlev = 1;
    spout21("  log type:  ");
    c_outlev = 0;
    spout21(r->markup ? "veml" : "text");
    newline();
    if (word) {
        c_outlev = 1;
        int pad = 7 - static_cast<int>(std::strlen(word));
        std::string w(pad > 0 ? static_cast<size_t>(pad) : 0, ' ');
        w += word;
        w += " on:  ";
        spout21(w.c_str());
        char date[32], clock[16];
        datetime(date, clock);
        c_outlev = 0;
        spout21(date);
        spout21(", ");
        spout21(clock);
        newline();
    }
    if (position == 1) {
        c_outlev = 1;
        spoutvml("{txt}{.-}\n");
    }
}

void cmdlogmsg(const char* word)
{
    outlev_guard g(1);
    spout21("(cmdlog ");
    spout21(cmdlog_finame);
    spout21(" ");
    spout21(word);
    spout21(")");
    newline();
}

// ---- opening, pausing, closing --------------------------------------------------------------------
int turnlogonoff(log_record* r, int on)
{
    if (vml_results_open()) return 1;
    vmlflush(vml_reswin);
    int op = on ? 1 : 2;
    return r->markup ? vmlset_log_input(vml_reswin, r->fd, op) : vmlset_log_output(vml_reswin, r->fd, op);
}

int log_logusing(const char* filename, int mode, log_record* r, int markup, int type_given, int quiet)
{
    bool named = r->name[0] != '\0';
    if ((!named && log_m.fd) || (named && dmfind0(r->name, logtype))) {
        if (!quiet) error(604);
        return 604;
    }
    char full[fullpath_max + 1];
    if (int rc = fullname(filename, full, quiet)) return rc;
    if (int rc = refuse_batch_log_file(full, quiet)) return rc;
    if (!type_given) {
        const char* dot = std::strrchr(full, '.');
        const char* slash = std::strrchr(full, '/');
        if (dot && (!slash || dot > slash)) {
            std::string suf = dot + 1;
            for (char& c : suf) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (suf == "log") markup = 0;
            else if (suf == "veml") markup = 1;
        }
    }
    int fd = openmode(full, mode, quiet);
    if (fd < 0) return -fd;
    r->fd = fd;
    r->markup = static_cast<unsigned char>(markup ? 1 : 0);
    r->on = 1;
    nxccpy(r->filename, full, sizeof r->filename);
    if (turnlogonoff(r, 1)) {
        nx_close(fd);
        std::string keep = r->name;
        *r = log_record{};
        nxccpy(r->name, keep.c_str(), sizeof r->name);
        if (!quiet) errline(0, "veml refused log request -- log not opened");
        return 603;
    }
    if (named && !dmsave(r->name, logtype, 0, r, sizeof *r)) {
        turnlogonoff(r, 0);
        nx_close(fd);
        std::string keep = r->name;
        *r = log_record{};
        nxccpy(r->name, keep.c_str(), sizeof r->name);
        return 950;
    }
    if (!named) mainstatus(r);
    if (!quiet) logmsg(r, "opened", -1);
    return 0;
}

int log_logclose(log_record* r, int quiet, int* write_err)
{
    if (!r->fd) return quiet ? 606 : error(606);
    if (r->on) turnlogonoff(r, 0);   // what is buffered is written out first
    int err = 0;
    if (fd_failed(r->fd, true, &err) && err == 0) err = EIO;
    if (nx_close(r->fd) != 0 && err == 0) err = errno;
    if (write_err) *write_err = err;
    r->fd = 0;
    r->on = 0;
    r->markup = 0;
    if (r->name[0]) {
        if (void* p = dmfind0(r->name, logtype)) dmrm(p);
    } else {
        mainstatus(r);
    }
    return 0;
}

int log_logonoff(log_record* r, int on, int quiet)
{
    if (!r->fd) return quiet ? 606 : error(606);
    if ((r->on != 0) == (on != 0)) {
        if (!quiet) spoutvml(on ? "{txt}(log already on)\n" : "{txt}(log already off)\n");
        return 0;
    }
    r->on = static_cast<unsigned char>(on ? 1 : 0);
    // A refusal when resuming (five logs of the kind attached) leaves the log marked on but
    // receiving nothing until it is paused and resumed with room in the set.
    turnlogonoff(r, on);
    mainstatus(r);
    return 0;
}

// ---- the command log ------------------------------------------------------------------------------
void cmdlog_write_init() { cmdlognoerr = 1; }

int cmdlog_logusing(const char* filename, int mode, int quiet)
{
    if (cmdlog_fd) {
        if (!quiet) error(604);
        return 604;
    }
    char full[fullpath_max + 1];
    if (int rc = fullname(filename, full, quiet)) return rc;
    if (int rc = refuse_batch_log_file(full, quiet)) return rc;
    struct stat before;
    const bool existed = ::stat(full, &before) == 0;
    int fd = openmode(full, mode, quiet);
    if (fd < 0) return -fd;
    // Nothing is written at the opening: a disk without room is found now, as a log's opening
    // block finds it, and a file this command made goes.
    if (int err = probe_room(fd)) {
        nx_close(fd);
        if (!existed) fe_remove(full);
        if (!quiet) report_failed(full, err, true);
        return disk_full(err) ? 699 : 691;
    }
    cmdlog_fd = fd;
    nxccpy(cmdlog_finame, full, sizeof cmdlog_finame);
    cmdlog_on = 1;
    cmdlog_write_init();
    statustext(2, "cmdlog on");
    if (!quiet) cmdlogmsg("opened");
    return 0;
}

int cmdlog_logclose(int quiet)
{
    if (!cmdlog_fd) return quiet ? 607 : error(607);
    nx_close(cmdlog_fd);
    cmdlog_fd = 0;
    cmdlog_on = 0;
    statustext(2, "");
    return 0;
}

int cmdlog_logonoff(int on, int quiet)
{
    if (!cmdlog_fd) return quiet ? 607 : error(607);
    if ((cmdlog_on != 0) == (on != 0)) {
        if (!quiet) spoutvml(on ? "{txt}(cmdlog already on)\n" : "{txt}(cmdlog already off)\n");
        return 0;
    }
    cmdlog_on = static_cast<unsigned char>(on ? 1 : 0);
    statustext(2, on ? "cmdlog on" : "cmdlog off");
    return 0;
}

int cmdlog_write_u(const char* bytes, int n)
{
    if (!cmdlognoerr || !cmdlog_fd) return 1;
    if (nexum_write(cmdlog_fd, bytes, n) != n) {
        int err = errno;
        cmdlognoerr = 0;
        // The command log cannot be trusted any more: say so now and close it.
        std::string name = cmdlog_finame;
        cmdlog_logclose(1);
        report_failed(name.c_str(), err, true);
        return 1;
    }
    return 0;
}

void cmdlog_write(const char* line)
{
    if (!cmdlog_fd || !cmdlog_on || c_outlev < s_outlev) return;
    std::string masked;
    if (redact_secrets(line, masked)) line = masked.c_str();
    const char* p = line;
    while (*p == ' ') ++p;
    if (std::strncmp(p, "cmdlog", 6) == 0 && (p[6] == '\0' || p[6] == ' ')) return;
    if (cmdlog_write_u(line, static_cast<int>(std::strlen(line)))) return;
    cmdlog_write_u(&eolchar, 1);
}

// ---- failed log writes ----------------------------------------------------------------------------
void vml_log_write_failed(int fd)
{
    if (!fd_failed(fd, false)) pending_fails.add(fd, errno);
}

bool log_write_failed(int fd, bool forget, int* err) { return fd_failed(fd, forget, err); }

void log_report_failures()
{
    if (pending_fails.n == 0 || reporting) return;
    reporting = true;
    while (pending_fails.n > 0) {
        int fd = pending_fails.fds[pending_fails.n - 1];
        int err = pending_fails.errs[pending_fails.n - 1];
        log_record r{};
        bool found = false;
        if (log_m.fd == fd) {
            r = log_m;
            found = true;
        } else {
            char name[40];
            int len;
            for (void* p = dmnext(nullptr, name, logtype, &len); p; p = dmnext(p, name, logtype, &len)) {
                if (static_cast<log_record*>(p)->fd == fd) {
                    std::memcpy(&r, p, sizeof r);
                    found = true;
                    break;
                }
            }
        }
        pending_fails.remove(pending_fails.n - 1);
        if (!found) {   // a descriptor of someone else's (the batch log, a translation)
            kept_fails.add(fd, err);
            continue;
        }
        // Detach without writing out what is buffered: the file refuses it anyway.
        if (r.on && vml_reswin) {
            if (r.markup) vmlset_log_input(vml_reswin, fd, 3);
            else vmlset_log_output(vml_reswin, fd, 3);
        }
        r.on = 0;
        log_logclose(&r, 1);
        if (!r.name[0]) log_m = r;
        report_failed(r.filename, err);
        last_reported_err = err ? err : EIO;
    }
    reporting = false;
}

int log_failures_pending() { return pending_fails.n; }

// ---- the commands -----------------------------------------------------------------------------
namespace {

int logusing(int cmdlog)
{
    ungettok();
    if (int rc = parse_optsonly_afresh(1)) return rc;
    int mode = findopt("replace", 7, 0) ? 2 : findopt("append", 6, 0) ? 3 : 1;
    if (!cmdlog && vernum < 700 && findopt("proc", 1, 1) == 0) cmdlog = 1;
    if (cmdlog) {
        if (int rc = chkopt()) return rc;
        dflttype("txt");
        if (int rc = cmdlog_logusing(filesp, mode, 0)) return rc;
        setretvals(nullptr, 1);
        return 0;
    }
    int markup = nexum_log_default == 1 ? 0 : 1;
    int given = 0;
    auto take = [&](const char* word, int if_yes) {
        if (given) return;
        int v = findopt(word, 1, -1);
        if (v < 0) return;
        given = 1;
        markup = v ? if_yes : !if_yes;
    };
    if (nexum_log_default == 1) {
        take("veml", 1);
        take("text", 0);
    } else {
        take("text", 0);
        take("veml", 1);
    }
    // Both options may be given; each is consumed so that neither is reported as unknown.
    findopt("veml", 1, -1);
    findopt("text", 1, -1);
    log_record r{};
    char name[504];
    findargasis("name", 4, name, sizeof name);
    if (name[0] && std::strlen(name) <= 32) {
        char* nm = trimblnk(name);
        if (int rc = chkname(nm, 1)) return rc;
        nxccpy(r.name, nm, sizeof r.name);
    }
    if (int rc = chkopt()) return rc;
    dflttype(markup ? "veml" : "log");
    log_record* target = r.name[0] ? &r : &log_m;
    if (target == &log_m && log_m.fd) return error(604);
    if (target == &log_m) log_m = log_record{};
    last_reported_err = 0;
    char probe[fnlen];
    nxccpy(probe, filesp, fnlen);
    prochome(probe, 0);
    struct stat before;
    const bool existed = ::stat(probe, &before) == 0;
    if (int rc = log_logusing(filesp, mode, target, markup, given, 0)) return rc;
    // A file that cannot take even the opening block is closed and reported now; one this
    // command made is no log, and goes.
    vmlflush(vml_reswin);
    log_report_failures();
    if (target == &log_m ? !log_m.fd : !dmfind0(target->name, logtype)) {
        if (!existed) fe_remove(target->filename);
        return disk_full(last_reported_err) ? 699 : 691;
    }
    setretvals(target, 0);
    return 0;
}

}  // namespace

int logmanip(int cmdlog)
{
    char* w = gettok(prsestd);
    int what;   // 1 query, 2 off, 3 on, 4 close
    if (!w[0] || std::strcmp(w, "query") == 0) what = 1;
    else if (cmdcmp(w, "off", 2)) what = 2;
    else if (cmdcmp(w, "on", 2)) what = 3;
    else if (cmdcmp(w, "close", 1)) what = 4;
    else {
        errline(0, std::string(w[0] == '"' ? w + 1 : w) + " invalid");
        return 198;
    }
    log_record named{};
    log_record* r = &log_m;
    if (!cmdlog) {
        char* nm = gettok(prsestd);
        if (nm[0]) {
            if (int rc = chkname(nm, 1)) return rc;
            std::string keep = nm;
            if (gettok(prsestd)[0]) return error(198);
            if (int rc = findlog(keep.c_str(), &named)) return rc;
            r = &named;
        }
    } else if (gettok(prsestd)[0]) {
        return error(198);
    }
    // Old programs pausing "the log" meant the command log when only that was open.
    if (!cmdlog && vernum < 700 && r == &log_m && !log_m.fd && cmdlog_fd && what != 1) cmdlog = 1;

    if (what == 1) {
        if (cmdlog) {
            outlev_guard g(1);
            spout21("    cmdlog:  ");
            if (cmdlog_fd) {
                c_outlev = 0;
                spout21(cmdlog_finame);
                spout21(cmdlog_on ? ", on" : ", off");
            } else {
                spout21("(closed)");
            }
            newline();
        } else if (r->fd) {
            logmsg(r, nullptr, 0);
        } else {
            outlev_guard g(1);
            spout21("(closed)");
            newline();
        }
        setretvals(r, cmdlog);
        return stopflag;
    }
    if (int rc = checkopen(r, cmdlog)) return rc;
    if (cmdlog) {
        if (what == 2) {
            if (cmdlog_on) cmdlogmsg("paused");
            cmdlog_logonoff(0, 0);
        } else if (what == 3) {
            bool was_off = !cmdlog_on;
            cmdlog_logonoff(1, 0);
            if (was_off) cmdlogmsg("resumed");
        } else {
            cmdlogmsg("closed");
            cmdlog_logclose(0);
        }
        setretvals(r, 1);
        return stopflag;
    }
    if (what == 2) {
        if (r->on) logmsg(r, "paused", 1);
        log_logonoff(r, 0, 0);
        if (int rc = updatelog(r, 0)) return rc;
    } else if (what == 3) {
        bool was_off = !r->on;
        log_logonoff(r, 1, 0);
        if (int rc = updatelog(r, 0)) return rc;
        if (was_off) logmsg(r, "resumed", -1);
    } else {
        logmsg(r, "closed", 1);
        log_logclose(r, 0);
    }
    vmlflush(vml_reswin);
    log_report_failures();
    setretvals(r, 0);
    return stopflag;
}

int logcmd(int cmdlog)
{
    retval_clear();
    char* w = gettok(prsestd);
    if (std::strcmp(w, "using") == 0) return logusing(cmdlog);
    static const struct {
        const char* word;
        int minlen;
    } trans[] = {{"translate", 2}, {"texman", 6}, {"html", 4}, {"webhtml", 7}};
    for (int k = 0; k < 4; ++k)
        if (cmdcmp(w, trans[k].word, trans[k].minlen)) return logtrans(k + 1);
    if (w[0]) ungettok();
    return logmanip(cmdlog);
}
