// engine/files/postfile.cpp: postfile, post, postclose and postutil: building a dataset file
// observation by observation without touching the data in memory. Observations collect in
// the handle's buffer and reach the file in one write per full buffer. A flush appends the
// records first and rewrites the header's count only once they are all on disk; when a
// write fails the file is cut back, so it always holds the observations flushed before.
// The file stays open, under an advisory lock, while its handle lives: a second writer (another
// run, or another handle of this one) is refused, never mixed in.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/expr/expr_state.h"
#include "engine/files/dta.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
constexpr int type_postfile = 18;
constexpr int maxwidth = 32766, maxcap = 32000;
constexpr int fnamelen = 500;

// The payload of a postfile handle (a named object of type 18): this head, then n int16
// offsets, n type codes, n names of 33 bytes, and capacity records of width bytes.
struct postfile_head {
    int32_t n;              // variables
    int32_t cap;            // buffer capacity in observations
    int32_t width;          // record width in bytes
    int32_t count;          // observations in the buffer
    int32_t fd;             // the file, open and locked while the handle lives
    dev_t dev;              // the file's identity, to see that its name still names it
    ino_t ino;
    char fname[fnamelen];   // the file as typed (listings and messages)
    char path[PATH_MAX];    // the file as resolved when it was made: a later cd never moves it
};

struct handle_view {
    postfile_head* head;
    int16_t* offsets;
    unsigned char* types;
    char (*names)[33];
    char* buffer;
};

size_t tables_bytes(int n) { return sizeof(postfile_head) + 2 * static_cast<size_t>(n) + n + 33 * static_cast<size_t>(n); }

handle_view view(void* b)
{
    handle_view h{};
    h.head = static_cast<postfile_head*>(b);
    char* p = static_cast<char*>(b) + sizeof(postfile_head);
    int n = h.head->n;
    h.offsets = reinterpret_cast<int16_t*>(p);
    h.types = reinterpret_cast<unsigned char*>(p + 2 * n);
    h.names = reinterpret_cast<char(*)[33]>(p + 3 * n);
    h.buffer = static_cast<char*>(b) + tables_bytes(n);
    return h;
}

int64_t data_offset(int n) { return 109 + static_cast<int64_t>(n) * (1 + 33 + 49 + 33 + 81) + 2 * (n + 1) + 5; }

// ---- postfile ----------------------------------------------------------------------------------
struct postvar {
    std::string name;
    int type;
};

bool iskeyword_using(const char* t) { return std::strcmp(t, "using") == 0 || std::strcmp(t, "[") == 0; }

// The new-variable list up to "using": names, each optionally after a type, or a type and a
// parenthesized list. 0 or a code after its message.
int getvars(std::vector<postvar>* vars, int dflt)
{
    for (;;) {
        tok_position at;
        stattok(&at);
        std::string t = gettok(prsestd);
        if (t.empty() || iskeyword_using(t.c_str())) {
            resettok(&at);
            break;
        }
        int type = cvtype(t.c_str());
        if (type) {
            tok_position after;
            stattok(&after);
            std::string n = gettok(prsestd);
            if (n == "(") {
                for (;;) {
                    std::string w = gettok(prsestd);
                    if (w == ")") break;
                    if (w.empty()) return error(198);
                    if (w == "_all") {
                        errline(0, "_all not allowed");
                        return 101;
                    }
                    if (int rc = chkname(w.c_str(), 1)) return rc;
                    vars->push_back({w, type});
                }
                continue;
            }
            if (n.empty() || iskeyword_using(n.c_str())) return error(198);
            t = n;
        } else {
            type = dflt;
        }
        if (t == "_all") {
            errline(0, "_all not allowed");
            return 101;
        }
        if (int rc = chkname(t.c_str(), 1)) return rc;
        vars->push_back({t, type});
        if (static_cast<int>(vars->size()) >= maxmaxvar) return error(103);
    }
    if (vars->empty()) return error(198);
    return 0;
}

// Writes the header and tables of an empty release-114 file; 0 or 1 when a write failed.
int write_empty(int fd, const handle_view& h)
{
    const int n = h.head->n;
    wrinit();
    dta_header hd{};
    hd.release = 114;
    hd.nvar = static_cast<int16_t>(n);
    hd.nobs = 0;
    wrhdr(fd, &hd, 0);
    wr(fd, h.types, n);
    std::vector<char> buf(static_cast<size_t>(n) * 81 + 2 * (static_cast<size_t>(n) + 1) + 8, '\0');
    for (int i = 0; i < n; ++i) std::memcpy(buf.data() + 33 * i, h.names[i], 33);
    wr(fd, buf.data(), 33 * n);
    std::fill(buf.begin(), buf.end(), '\0');
    wr(fd, buf.data(), 2 * (n + 1));   // no sort order
    for (int i = 0; i < n; ++i) {
        char f[49] = {};
        int t = h.types[i];
        if (isstrtype(t)) std::snprintf(f, sizeof f, "%%%ds", std::max(t, 9));
        else if (t == nx_long) std::snprintf(f, sizeof f, "%%12.0g");
        else if (t == nx_float) std::snprintf(f, sizeof f, "%%9.0g");
        else if (t == nx_double) std::snprintf(f, sizeof f, "%%10.0g");
        else std::snprintf(f, sizeof f, "%%8.0g");
        std::memcpy(buf.data() + 49 * i, f, 49);
    }
    wr(fd, buf.data(), 49 * n);
    std::fill(buf.begin(), buf.end(), '\0');
    wr(fd, buf.data(), 33 * n);   // value-label names
    wr(fd, buf.data(), 81 * n);   // variable labels
    wr(fd, buf.data(), 5);        // the end of the expansion fields
    return wrhaderror();
}

// ---- flushing ------------------------------------------------------------------------------------
// "file <name> is in use by another writer" (another postfile holds it), or "... was replaced
// by another writer" (its name now names another file): 603.
int another_writer(const char* fname, const char* what)
{
    outlev_guard lev(3);
    fierr_std_msg(fname, what);
    return 603;
}

// 0 while the handle's name still names the file it holds; else 603 after the message.
int still_ours(const postfile_head* hd)
{
    struct stat st;
    if (::stat(hd->path, &st) != 0) return fierr_why(603, hd->fname, errno);
    if (st.st_dev != hd->dev || st.st_ino != hd->ino) return another_writer(hd->fname, "was replaced by another writer");
    return 0;
}

int flushbuf(void* b)
{
    handle_view h = view(b);
    postfile_head* hd = h.head;
    if (hd->count == 0) return 0;
    if (int rc = still_ours(hd)) return rc;
    const int fd = hd->fd;
    dta_header old{};
    if (::lseek(fd, 0, SEEK_SET) != 0) return fierr(692, hd->fname);
    if (int rc = rdhdr(fd, &old, hd->fname)) return rc;
    const int64_t end = data_offset(hd->n) + static_cast<int64_t>(old.nobs) * hd->width;
    auto cutback = [&](int rc) {
        // The file goes back to the observations flushed before.
        if (::ftruncate(fd, end) == 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
            wrinit();
            dta_header back = old;
            back.release = 114;
            wrhdr(fd, &back, 0);
        }
        return fierr(rc, nullptr);
    };
    wrinit();
    if (::lseek(fd, end, SEEK_SET) != end) return cutback(699);
    if (wr(fd, h.buffer, hd->count * hd->width)) return cutback(699);
    // The records are all on disk: now the header may count them.
    if (::lseek(fd, 0, SEEK_SET) != 0) return cutback(699);
    dta_header nh = old;
    nh.release = 114;
    nh.nobs = old.nobs + hd->count;
    if (wrhdr(fd, &nh, 0)) return cutback(699);
    hd->count = 0;
    return stopflag ? 1 : 0;
}

// The handle goes, and with it the file's lock. 0, or 699 when closing the file failed.
int drop_handle(void* b)
{
    const int fd = static_cast<postfile_head*>(b)->fd;
    dmrm(b);
    return fd >= 0 && ::close(fd) != 0 ? fierr(699, nullptr) : 0;
}

// Another postfile's file is neither replaced nor joined: the writer holding it keeps it.
// The lock of an existing file is taken here and held until the file is replaced, so no
// writer can start on it between this look and the replacement. 0 with *held (-1 when
// there is no such file), or 603 after the message.
int lock_existing(const char* path, const char* fname, int* held)
{
    *held = -1;
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return 0;   // the open that replaces it says why
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return another_writer(fname, "is in use by another writer");
        return 0;   // a file system without locks: written as before
    }
    *held = fd;
    return 0;
}

// The full name a file to be made at work will have, into out (cap bytes): the folder as the
// system resolves it and the name, a symbolic link followed to the file it names. 0, or the
// errno of why it cannot be formed (ENOENT: no such folder; ENAMETOOLONG: past cap).
int resolved_path(const char* work, char* out, size_t cap)
{
    char real[fnlen];
    if (int err = link_target(work, real)) return err;
    const char* slash = std::strrchr(real, '/');
    std::string dir = slash ? std::string(real, static_cast<size_t>(slash - real) + (slash == real)) : ".";
    char* full = ::realpath(dir.c_str(), nullptr);
    if (!full) return errno;
    std::string path = full;
    std::free(full);
    if (path.back() != '/') path += '/';
    path += slash ? slash + 1 : real;
    if (path.size() >= cap) return ENAMETOOLONG;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 0;
}

void* find_handle(const char* name) { return dmfind(name, type_postfile, nullptr); }

// The handle word of post, postclose and postutil describe: 0 with *found, or 111 after
// "post <h> not found" (or a name error).
int get_handle_and_find(void** found, std::string* name)
{
    *name = gettok(prsestd);
    if (int rc = chkname(name->c_str(), 1)) return rc;
    *found = find_handle(name->c_str());
    if (!*found) {
        errline(0, {"post ", name->c_str(), " not found"});
        return 111;
    }
    return 0;
}

// Fails post: what is buffered is flushed, then the handle goes.
int post_fail(void* b, int rc)
{
    flushbuf(b);
    drop_handle(b);
    return rc;
}

void store_s(const char* text, int width, char* place)
{
    size_t n = strnlen(text, static_cast<size_t>(width));
    std::memcpy(place, text, n);
    std::memset(place + n, 0, static_cast<size_t>(width) - n);
}
}  // namespace

int postfile()
{
    std::string handle = gettok(prsestd);
    if (int rc = chkname(handle.c_str(), 1)) return rc;
    tok_position vstart;
    stattok(&vstart);
    // The list is read once to find where it ends; its types wait for the option double.
    std::vector<postvar> vars;
    if (int rc = getvars(&vars, nx_float)) return rc;
    vable = 3;
    ifable = 3;
    oable = 3;
    uable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    bool replace = findopt("replace", 7, 0) != 0;
    bool dbl = findopt("double", 1, 0) != 0;
    double ev = -1;
    bool every = findoptv("every", 1, &ev, 1, 0) == 1;
    if (int rc = chkopt()) return rc;
    if (every && ev <= 0) {
        errline(0, "every(0) invalid; must be greater than 0");
        return 198;
    }
    dflttype("dta");
    std::string fname = filesp;
    if (fname.size() >= static_cast<size_t>(fnamelen)) return error(198);

    if (dbl) {
        tok_position end;
        stattok(&end);
        resettok(&vstart);
        vars.clear();
        if (int rc = getvars(&vars, nx_double)) return rc;
        resettok(&end);
    }
    const int n = static_cast<int>(vars.size());
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < i; ++k)
            if (vars[i].name == vars[k].name) {
                errline(0, {"postfile: variable ", vars[i].name.c_str(), " already exists"});
                return 110;
            }
    int64_t width = 0;
    for (auto& v : vars) width += bytlenc(v.type);
    if (width == 0) return 9102;
    if (width > maxwidth) {
        errline(0, {"postfile ", handle.c_str(), " too wide"});
        return 902;
    }
    int64_t cap = every ? static_cast<int64_t>(std::min(ev, 1e9)) : 16 * static_cast<int64_t>(maxmaxvar) / width;
    cap = std::clamp<int64_t>(cap, 1, maxcap);
    if (find_handle(handle.c_str())) {
        errline(0, {"postfile ", handle.c_str(), " already exists"});
        return 110;
    }
    size_t size = tables_bytes(n) + static_cast<size_t>(cap) * static_cast<size_t>(width);
    void* b = dmadd(handle.c_str(), type_postfile, 0, size);
    if (!b) return 950;
    postfile_head* hd = static_cast<postfile_head*>(b);
    std::memset(hd, 0, sizeof *hd);
    hd->fd = -1;
    hd->n = n;
    hd->cap = static_cast<int32_t>(cap);
    hd->width = static_cast<int32_t>(width);
    std::snprintf(hd->fname, sizeof hd->fname, "%s", fname.c_str());
    handle_view h = view(b);
    for (int i = 0, off = 0; i < n; off += bytlenc(vars[i].type), ++i) {
        h.offsets[i] = static_cast<int16_t>(off);
        h.types[i] = static_cast<unsigned char>(vars[i].type);
        std::memset(h.names[i], 0, 33);
        std::snprintf(h.names[i], 33, "%s", vars[i].name.c_str());
    }

    // Every flush reopens the file by its full name, which a later cd never moves: a name too
    // long to open again would lose every post, so it is refused before anything is made.
    char work[fnlen];
    cleanfn(hd->fname, work, 0);
    int why = resolved_path(work, hd->path, sizeof hd->path);
    if (why == ENAMETOOLONG || (why == 0 && std::strlen(hd->path) > fullpath_max)) {
        drop_handle(b);
        return fierr_path_too_long(work);
    }
    if (why) std::snprintf(hd->path, sizeof hd->path, "%s", work);
    int old_lock = -1;
    if (replace) {
        if (int rc = lock_existing(hd->path, hd->fname, &old_lock)) {
            drop_handle(b);
            return rc;
        }
    }
    auto release_old = [&] {
        if (old_lock >= 0) ::close(old_lock);
        old_lock = -1;
    };
    int fd = nx_open(hd->fname, (replace ? fl_write | fl_replace : fl_write) | fl_readwrite);
    if (fd < 0) {
        release_old();
        drop_handle(b);
        return -fd;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Our new file: locked before its first byte, then it must still be the file the name
    // names (a writer that looked before it existed may have replaced it meanwhile).
    struct stat st;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    release_old();
    if (!locked || ::fstat(fd, &st) != 0) {
        ::close(fd);
        drop_handle(b);
        return another_writer(fname.c_str(), "is in use by another writer");
    }
    hd->fd = fd;
    hd->dev = st.st_dev;
    hd->ino = st.st_ino;
    if (int rc = still_ours(hd)) {
        drop_handle(b);
        return rc;
    }
    if (write_empty(fd, h)) {
        fe_remove(fname.c_str());
        drop_handle(find_handle(handle.c_str()));
        return fierr(699, nullptr);
    }
    return 0;
}

int post()
{
    nobs1 = 1;
    nobs2 = nobs;
    if (byvar) return error(190);
    void* b = nullptr;
    std::string hname;
    if (int rc = get_handle_and_find(&b, &hname)) return rc;
    handle_view h = view(b);
    const int n = h.head->n;
    char* rec = h.buffer + static_cast<size_t>(h.head->count) * h.head->width;
    std::vector<char> sbuf(strslot + 1);
    int found = 0;
    for (;;) {
        tok_position at;
        stattok(&at);
        std::string t = gettok(prsestd);
        if (t.empty()) break;
        if (t != "=") resettok(&at);
        if (found == n) {
            char msg[120];
            std::snprintf(msg, sizeof msg, "post:  %d %s expected and more than %d found", n,
                          n == 1 ? "expression" : "expressions", n);
            errline(0, msg);
            return post_fail(b, 198);
        }
        const char* p = wheretok();
        while (*p == ' ') ++p;
        if (vernum >= 700 && *p != '(') {
            errline(0, "post command requires expressions be bound in parenthesis");
            return post_fail(b, 198);
        }
        h = view(b);
        bool str = isstrtype(h.types[found]);
        initialize_compexp_xeq();
        if (int rc = compexp(&wepgm, str ? 1 : 0, 0, 0)) {
            char msg[120];
            std::snprintf(msg, sizeof msg, "post:  above message corresponds to expression %d, variable %s",
                          found + 1, h.names[found]);
            errline(0, msg);
            return post_fail(b, rc);
        }
        // The store may have moved while the expression compiled.
        b = find_handle(hname.c_str());
        h = view(b);
        rec = h.buffer + static_cast<size_t>(h.head->count) * h.head->width;
        char* place = rec + h.offsets[found];
        if (str) {
            std::fill(sbuf.begin(), sbuf.end(), '\0');
            sxeq(&wepgm, 1, sbuf.data());
            store_s(sbuf.data(), h.types[found], place);
        } else {
            nxput(h.types[found], place, xeq(&wepgm, 1));
        }
        ++found;
    }
    if (found < n) {
        char msg[120];
        std::snprintf(msg, sizeof msg, "post:  %d %s expected and only %d found", n,
                      n == 1 ? "expression" : "expressions", found);
        errline(0, msg);
        return post_fail(b, 198);
    }
    ++h.head->count;
    if (h.head->count >= h.head->cap) {
        if (int rc = flushbuf(b)) {
            drop_handle(b);
            return rc;
        }
    }
    return stopflag ? 1 : 0;
}

int postclos()
{
    void* b = nullptr;
    std::string hname;
    if (int rc = get_handle_and_find(&b, &hname)) return rc;
    if (gettok(prsestd)[0]) {
        return error(198);
    }
    int rc = flushbuf(b);
    int closed = drop_handle(b);
    return rc ? rc : closed;
}

void post_flush_drop(void* handle)
{
    flushbuf(handle);
    drop_handle(handle);
}

void post_shutdown()
{
    char name[40];
    int len;
    while (void* b = dmnext(nullptr, name, type_postfile, &len)) {
        flushbuf(b);
        drop_handle(b);
    }
}

int postutil()
{
    std::string sub = gettok(prsestd);
    if (sub == "clear") {
        if (gettok(prsestd)[0]) return error(198);
        post_shutdown();
        return 0;
    }
    if (sub == "dir") {
        if (gettok(prsestd)[0]) return error(198);
        char name[40];
        int len;
        outlev_guard lev(1);
        for (void* b = dmnext(nullptr, name, type_postfile, &len); b; b = dmnext(b, name, type_postfile, &len)) {
            if (poll_break()) {
                return 1;
            }
            spout21(name);
            newline();
        }
        return 0;
    }
    if (!sub.empty() && cmdcmp(sub.c_str(), "describe", 1)) {
        std::string name = gettok(prsestd);
        if (int rc = chkname(name.c_str(), 1)) return rc;
        if (gettok(prsestd)[0]) return error(198);
        void* b = find_handle(name.c_str());
        if (!b) {
            errline(0, {"post ", name.c_str(), " not found"});
            return 111;
        }
        handle_view h = view(b);
        outlev_guard lev(1);
        newline();
        spout21(name.c_str());
        spout21(":");
        newline();
        char line[200];
        spout21("    ");
        spout21(h.head->fname);
        newline();
        std::snprintf(line, sizeof line, "    %d variable%s", h.head->n, h.head->n == 1 ? "" : "s");
        spout21(line);
        newline();
        std::snprintf(line, sizeof line, "    blocking_factor = %d  width=%d  buffer=%d", h.head->cap,
                      h.head->width, h.head->cap * h.head->width);
        spout21(line);
        newline();
        return 0;
    }
    return error(198);
}
