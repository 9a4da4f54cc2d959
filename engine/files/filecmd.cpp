// engine/files/filecmd.cpp: the file command's handles: the buffered byte I/O every read and
// write goes through, and the subcommands that open, close, list, seek and inspect handles.
// A handle is a named object of the store, so it outlives the command that opened it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/files/filehandle.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/files/filecmd_internal.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/interp/services.h"

int fh_native_border()
{
    const uint16_t one = 1;
    unsigned char b;
    std::memcpy(&b, &one, 1);
    return b == 1 ? 2 : 1;
}

// ---- byte-level operations ---------------------------------------------------------------------

static bool in_output(const nxfile_handle* h) { return h->mode == 2 || (h->mode == 3 && h->bufisoutput); }
static bool in_input(const nxfile_handle* h) { return h->mode == 1 || (h->mode == 3 && !h->bufisoutput); }

int bufoffset(const nxfile_handle* h)
{
    if (in_input(h)) return h->pos - h->len;
    if (in_output(h)) return h->pos;
    return 0;
}

int bufflush(nxfile_handle* h)
{
    if (h->ioerr) return 1;
    if (h->mode == 1 || !in_output(h) || h->pos == 0) return 0;
    int n = h->pos;
    h->pos = h->len = 0;
    if (nexum_write(h->fd, h->buf, n) != n) {
        h->ioerr = 1;
        h->diskfull = disk_full(errno) ? 1 : errno == EPIPE ? 2 : 0;
        return 1;
    }
    return 0;
}

int fh_error(const nxfile_handle* h)
{
    if (h->diskfull == 2) return fierr_why(693, nullptr, EPIPE);
    return h->diskfull ? fierr(699, nullptr) : error(691);
}

int bufclear(nxfile_handle* h)
{
    if (h->ioerr) return 1;
    if (in_output(h)) return bufflush(h);
    h->pos = h->len = 0;
    h->eof = 0;
    return 0;
}

int maybereadnewbuf(nxfile_handle* h)
{
    if (h->ioerr) return 902;
    if (h->pos < h->len) return 0;
    if (h->eof) return 100;
    h->pos = 0;
    int n = nexum_read(h->fd, h->buf, fh_buflen);
    if (n > 0) {
        h->len = n;
        return 0;
    }
    h->len = 0;
    if (n < 0) {
        h->ioerr = 1;
        return 902;
    }
    h->eof = 1;
    return 100;
}

int nxfile_byteread(nxfile_handle* h, void* dest, int count, int binonly)
{
    if (count <= 0) return 0;
    if (binonly && h->type != 1) return -2;
    if (h->mode == 2) return -3;
    if (h->mode == 3 && h->bufisoutput) {
        if (int r = switchmode(h, 0); r == 691 || r == 699) return -1;
    }
    char* out = static_cast<char*>(dest);
    int got = 0;
    while (got < count) {
        int rc = maybereadnewbuf(h);
        if (rc == 902) return -1;
        if (rc == 100) break;
        int take = h->len - h->pos;
        if (take > count - got) take = count - got;
        std::memcpy(out + got, h->buf + h->pos, static_cast<size_t>(take));
        h->pos += take;
        got += take;
    }
    return got;
}

int nxfile_bufwrite(nxfile_handle* h, const void* src, int count)
{
    if (h->mode == 1) return 1;
    if (count <= 0) return 0;
    if (h->ioerr) return 1;
    if (!h->bufisoutput) {
        if (h->mode == 3 && h->pos < h->len) {
            if (::lseek(h->fd, -static_cast<off_t>(h->len - h->pos), SEEK_CUR) < 0) {
                h->ioerr = 1;
                return 1;
            }
        }
        h->pos = h->len = 0;
        h->txt_col = 0;
        h->bufisoutput = 1;
    }
    if (h->pos == fh_buflen && bufflush(h)) return 1;
    const char* p = static_cast<const char*>(src);
    for (;;) {
        int room = fh_buflen - h->pos;
        if (count <= room) {
            std::memcpy(h->buf + h->pos, p, static_cast<size_t>(count));
            h->pos += count;
            h->txt_col += count;
            return 0;
        }
        if (h->pos > 0) {
            std::memcpy(h->buf + h->pos, p, static_cast<size_t>(room));
            h->pos = fh_buflen;
            if (bufflush(h)) return 1;
            h->txt_col += room;
            p += room;
            count -= room;
        } else {
            if (nexum_write(h->fd, p, fh_buflen) != fh_buflen) {
                h->ioerr = 1;
                return 1;
            }
            h->txt_col += fh_buflen;
            p += fh_buflen;
            count -= fh_buflen;
        }
    }
}

int64_t nxfile_pos(nxfile_handle* h, int64_t offset, int whence)
{
    if (whence < 0 || whence > 2) return -1;
    if (whence == 1 && offset == 0) {
        off_t at = ::lseek(h->fd, 0, SEEK_CUR);
        return at < 0 ? -1 : at + bufoffset(h);
    }
    int64_t target = offset;
    int how = whence == 0 ? SEEK_SET : SEEK_END;
    if (whence == 1) {
        off_t at = ::lseek(h->fd, 0, SEEK_CUR);
        if (at < 0) return -1;
        target = at + bufoffset(h) + offset;
        how = SEEK_SET;
    }
    if (bufclear(h)) return -1;
    off_t r = ::lseek(h->fd, static_cast<off_t>(target), how);
    if (r < 0) {
        h->ioerr = 1;
        return -1;
    }
    h->txt_col = 0;
    return r;
}

int switchmode(nxfile_handle* h, int output)
{
    if (h->ioerr) return fh_error(h);
    off_t at = ::lseek(h->fd, 0, SEEK_CUR);
    if (at < 0) {
        h->ioerr = 1;
        return fh_error(h);
    }
    off_t logical = at + bufoffset(h);
    if (bufclear(h)) return fh_error(h);
    if (::lseek(h->fd, logical, SEEK_SET) < 0) {
        h->ioerr = 1;
        return fh_error(h);
    }
    h->bufisoutput = static_cast<uint8_t>(output);
    return stopflag;
}

// Flushes (failures ignored), closes and removes one handle.
static void fh_drop(void* block)
{
    auto* h = static_cast<nxfile_handle*>(block);
    bufflush(h);
    nx_close(h->fd);
    dmrm(block);
}

void nxfile_autoclose(int since)
{
    if (!hastmp_fhopened) return;
    for (;;) {
        char name[33];
        void* b = dmnext(nullptr, name, fh_type, nullptr);
        while (b && !istmpvn(dm_header(b)->name, since)) b = dmnext(b, name, fh_type, nullptr);
        if (!b) break;
        fh_drop(b);
    }
    hastmp_fhopened = 0;
}

void nxfile_closeall()
{
    char name[33];
    void* b = dmnext(nullptr, name, fh_type, nullptr);
    while (b) {
        void* next = dmnext(b, name, fh_type, nullptr);
        fh_drop(b);
        b = next;
    }
}

// ---- handle look-up -----------------------------------------------------------------------------

int gethandle(char* name)
{
    const char* t = gettok(prsestd);
    if (chkname(t, 0) != 0 || std::strcmp(t, "_all") == 0) {
        return errline(198, {"\"", t, "\" invalid file-handle name"});
    }
    nxccpy(name, t, 33);
    return 0;
}

nxfile_handle* getexhandle(char* name, int* rc)
{
    if ((*rc = gethandle(name)) != 0) return nullptr;
    auto* h = static_cast<nxfile_handle*>(dmfind(name, fh_type, nullptr));
    if (!h) {
        std::string what = std::string("file handle ") + name;
        *rc = gnrnotfound(what.c_str());
    }
    return h;
}

static int getnewhandle(char* name)
{
    if (int rc = gethandle(name)) return rc;
    if (dmfind0(name, fh_type)) return errline(110, {"file handle ", name, " already exists"});
    return 0;
}

// Nothing may follow on the line.
static int at_end()
{
    if (*gettok(prsestd)) return error(198);
    return 0;
}

// ---- subcommands ---------------------------------------------------------------------------------

static int nxfile_open()
{
    char name[33];
    if (int rc = getnewhandle(name)) return rc;
    resetparse();
    vable = 3;
    ifable = 3;
    oable = 3;
    uable = 1;
    opable = 0;
    wgtable = 3;
    if (int rc = parse()) return rc;
    bool rd = findopt("read", 1, 0) == 1;
    bool wr = findopt("write", 1, 0) == 1;
    if (!rd && !wr) return errline(198, {"option -read- and/or -write- required"});
    int mode = rd && wr ? 3 : wr ? 2 : 1;
    int type = 0;
    if (findopt("text", 1, 0) == 1) type = 0;
    else if (findopt("binary", 1, 0) == 1) type = 1;
    bool all = false, replace = false, append = false;
    if (mode == 2) {
        all = findopt("all", 3, 0) == 1;
        replace = findopt("replace", 7, 0) == 1;
        if (!replace) append = findopt("append", 6, 0) == 1;
    } else if (mode == 3) {
        all = findopt("all", 3, 0) == 1;
    }
    if (int rc = chkopt()) return rc;

    char path[fnlen];
    nxccpy(path, filesp, sizeof path);
    dfltprfx(path);
    int fd;
    if (mode == 1) {
        fd = nx_open(path, 0);
    } else if (mode == 2) {
        int flags = fl_write | (replace ? fl_replace | fl_stream : 0) | (append ? fl_append : 0) | (all ? fl_public : 0);
        fd = nx_open(path, flags);
    } else {
        fd = nx_open(path, fl_quiet);
        if (fd == -1 && errno == EINTR) return 1;   // a Break ended the wait for a writer
        if (fd < 0) {
            fd = nx_open(path, fl_write | fl_readwrite | (all ? fl_public : 0));
        } else {
            nx_close(fd);
            char work[fnlen];
            cleanfn(path, work, 0);
            fd = nx_mustreopen(work, 1);
            if (fd < 0) return errline(603, {"file ", work, " could not be opened for read/write"});
        }
    }
    if (fd < 0) return -fd;
    auto* h = static_cast<nxfile_handle*>(dmadd(name, fh_type, 0, sizeof(nxfile_handle)));
    if (!h) {
        nx_close(fd);
        return 950;
    }
    std::memset(h, 0, sizeof *h);
    h->fd = fd;
    h->mode = static_cast<uint8_t>(mode);
    h->type = static_cast<uint8_t>(type);
    h->border = static_cast<uint8_t>(fh_native_border());
    h->append = append ? 1 : 0;
    if (name[0] == '_' && name[1] == '_') hastmp_fhopened = 1;
    return 0;
}

static int nxfile_close()
{
    char* t = gettok(prsestd);
    if (std::strcmp(t, "_all") == 0) {
        if (int rc = at_end()) return rc;
        nxfile_closeall();
        return 0;
    }
    ungettok();
    char name[33];
    int rc;
    nxfile_handle* h = getexhandle(name, &rc);
    if (!h) return rc;
    if ((rc = at_end())) return rc;
    rc = bufflush(h) ? fh_error(h) : 0;
    nx_close(h->fd);
    dmrm(h);
    return rc;
}

static int nxfile_query()
{
    retval_clear();
    if (int rc = at_end()) return rc;
    outlev_guard lev(1);
    int n = 0;
    char name[33];
    for (void* b = dmnext(nullptr, name, fh_type, nullptr); b; b = dmnext(b, name, fh_type, nullptr)) {
        auto* h = static_cast<nxfile_handle*>(b);
        const char* mode = h->mode == 1 ? "read" : h->mode == 2 ? "write" : "r/w";
        char line[80];
        std::snprintf(line, sizeof line, "%-6s %-5s %s", h->type ? "binary" : "text", mode, dm_header(b)->name);
        spout21(line);
        if (newline()) {
            retval_clear();
            return 1;
        }
        ++n;
    }
    retval_set_scalar("N", n);
    return 0;
}

static int nxfile_set()
{
    char name[33];
    int rc;
    nxfile_handle* h = getexhandle(name, &rc);
    if (!h) return rc;
    if (std::strcmp(gettok(prsestd), "byteorder") != 0) return error(198);
    const char* w = gettok(prsestd);
    int border;
    if (!std::strcmp(w, "hilo") || !std::strcmp(w, "1")) border = 1;
    else if (!std::strcmp(w, "lohi") || !std::strcmp(w, "2")) border = 2;
    else return error(198);
    if ((rc = at_end())) return rc;
    if (h->type != 1) return errline(109, {"may not set byte order for text file"});
    h->border = static_cast<uint8_t>(border);
    return 0;
}

static int nxfile_seek()
{
    retval_clear();
    char name[33];
    int rc;
    nxfile_handle* h = getexhandle(name, &rc);
    if (!h) return rc;
    char word[504];
    nxccpy(word, gettok(prsenum), sizeof word);
    enum { k_query, k_tof, k_eof, k_num } kind;
    double target = 0;
    if (!std::strcmp(word, "tof")) kind = k_tof;
    else if (!std::strcmp(word, "eof")) kind = k_eof;
    else if (word[0] && cmdcmp(word, "query", 1)) kind = k_query;
    else {
        if (cnvstoz(word, &target, 0) != 0 || target < 0 || target > 9223372036854775807.0) return error(198);
        kind = k_num;
    }
    if ((rc = at_end())) return rc;
    if (h->ioerr) return fh_error(h);
    if (h->mode == 2 && h->append) return errline(651, {"may not seek in write-append file"});
    double loc = 0;
    switch (kind) {
    case k_query: {
        off_t at = ::lseek(h->fd, 0, SEEK_CUR);
        loc = at < 0 ? misval : static_cast<double>(at + bufoffset(h));
        break;
    }
    case k_tof:
        if (bufclear(h) || ::lseek(h->fd, 0, SEEK_SET) < 0) return fh_error(h);
        h->txt_col = 0;
        loc = 0;
        break;
    case k_eof: {
        if (bufclear(h)) return fh_error(h);
        off_t end = ::lseek(h->fd, 0, SEEK_END);
        if (end < 0) {
            h->ioerr = 1;
            return fh_error(h);
        }
        h->txt_col = 0;
        loc = static_cast<double>(end);
        break;
    }
    case k_num: {
        if (bufclear(h)) return fh_error(h);
        off_t to = static_cast<off_t>(target);
        if (to != 0) {
            off_t here = ::lseek(h->fd, 0, SEEK_CUR);
            off_t end = ::lseek(h->fd, 0, SEEK_END);
            if (here >= 0) ::lseek(h->fd, here, SEEK_SET);
            if (end >= 0 && to > end) return error(651);
        }
        if (::lseek(h->fd, to, SEEK_SET) < 0) {
            char num[64];
            sreforms("%12.0g", target);
            const char* p = outbuf;
            while (*p == ' ') ++p;
            nxccpy(num, p, sizeof num);
            return errline(198, {"file handle ", name, ":  cannot seek to ", num});
        }
        h->txt_col = 0;
        loc = static_cast<double>(to);
        break;
    }
    }
    retval_set_scalar("loc", loc);
    return stopflag;
}

static int nxfile_debug()
{
    char name[33];
    int rc;
    nxfile_handle* h = getexhandle(name, &rc);
    if (!h) return rc;
    if ((rc = at_end())) return rc;
    const char* mode = h->mode == 2 ? "w" : h->mode == 3 ? "rw" : h->mode == 1 ? "r" : "X";
    const char* type = h->type == 0 ? "txt" : h->type == 1 ? "bin" : "X";
    char line[160];
    std::snprintf(line, sizeof line, "fd=%d, mode=%s, type=%s, border=%d", h->fd, mode, type, h->border);
    spout21(line);
    newline();
    std::snprintf(line, sizeof line, "  pos=%d len=%d eof=%d bufisoutput=%d", h->pos, h->len, h->eof, h->bufisoutput);
    spout21(line);
    newline();
    std::snprintf(line, sizeof line, "  txt_col=%d", h->txt_col);
    spout21(line);
    newline();
    return stopflag;
}

// Nothing but the end of the line (sersetwrite, sersetread, classwrite).
static int nothing_else() { return at_end(); }

static int nxfile_sersetwrite()
{
    char name[33];
    nxfile_handle* h = nullptr;
    if (int rc = nxfile_writesetup(name, &h)) return rc;
    if (int rc = nothing_else()) return rc;
    // The writer's 0 (written) and 1 (no serset in use) both mean success.
    int rc = graph_link().serset_write(h);
    return rc > 1 ? rc : 0;
}

static int nxfile_sersetread()
{
    retval_clear();
    char name[33];
    nxfile_handle* h = nullptr;
    if (int rc = nxfile_readsetup(name, &h)) return rc;
    if (int rc = nothing_else()) return rc;
    return graph_link().serset_read(h, 0);
}

static int nxfile_classwrite()
{
    char name[33];
    nxfile_handle* h = nullptr;
    if (int rc = nxfile_writesetup(name, &h)) return rc;
    std::string text;
    if (int rc = class_link().value_text(text)) return rc;
    if (int rc = at_end()) return rc;
    if (nxfile_bufwrite(h, text.data(), static_cast<int>(text.size()))) return fh_error(h);
    return 0;
}

int nxfilecmd()
{
    char word[504];
    nxccpy(word, gettok(prsestd), sizeof word);
    if (cmdcmp(word, "write", 1)) return nxfile_write();
    if (cmdcmp(word, "read", 1)) return nxfile_read();
    if (!std::strcmp(word, "open")) return nxfile_open();
    if (!std::strcmp(word, "close")) return nxfile_close();
    if (cmdcmp(word, "query", 1)) return nxfile_query();
    if (!std::strcmp(word, "set")) return nxfile_set();
    if (!std::strcmp(word, "seek")) return nxfile_seek();
    if (!std::strcmp(word, "sersetwrite")) return nxfile_sersetwrite();
    if (!std::strcmp(word, "sersetread")) return nxfile_sersetread();
    if (!std::strcmp(word, "classwrite")) return nxfile_classwrite();
    if (!std::strcmp(word, "debug")) return nxfile_debug();
    return error(198);
}
