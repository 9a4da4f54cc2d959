// engine/files/zipfile.cpp: zip archives. minizip and zlib read and write the format, deflate
// and the traditional encryption; this file keeps the work structure, walks folders, applies
// the extraction rules and prints the commands' messages. All archive and file I/O goes
// through the file layer, so its fault switch reaches every read and write here.
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "engine/base/poll.h"
#include "engine/base/codes.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/files/nxzip.h"
#include "engine/interp/dirlist.h"
#include "engine/output/output.h"

namespace {
constexpr int bufsize = 16384;

// ---- minizip's I/O through the file layer ----------------------------------------------------
// The stream is a descriptor the caller opened: minizip's own open only hands it back.
struct layer_stream {
    int fd;
    bool failed = false;
    int err = 0;   // errno of the write that failed
};

voidpf ZCALLBACK l_open(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK l_read(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<layer_stream*>(stream);
    int64_t n = lnexum_read(s->fd, buf, static_cast<int64_t>(size));
    if (n < 0) {
        s->failed = true;
        return 0;
    }
    return static_cast<uLong>(n);
}

uLong ZCALLBACK l_write(voidpf, voidpf stream, const void* buf, uLong size)
{
    auto* s = static_cast<layer_stream*>(stream);
    if (s->failed) return 0;
    if (lnexum_write(s->fd, buf, static_cast<int64_t>(size)) != static_cast<int64_t>(size)) {
        s->failed = true;
        s->err = errno;
        return 0;
    }
    return size;
}

ZPOS64_T ZCALLBACK l_tell(voidpf, voidpf stream)
{
    off_t at = ::lseek(static_cast<layer_stream*>(stream)->fd, 0, SEEK_CUR);
    return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long ZCALLBACK l_seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
    return ::lseek(static_cast<layer_stream*>(stream)->fd, static_cast<off_t>(offset), whence) < 0 ? -1 : 0;
}

// The descriptor stays open: its owner closes it.
int ZCALLBACK l_close(voidpf, voidpf) { return 0; }
int ZCALLBACK l_error(voidpf, voidpf stream) { return static_cast<layer_stream*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def layer_funcs(layer_stream* st)
{
    zlib_filefunc64_def f{};
    f.zopen64_file = l_open;
    f.zread_file = l_read;
    f.zwrite_file = l_write;
    f.ztell64_file = l_tell;
    f.zseek64_file = l_seek;
    f.zclose_file = l_close;
    f.zerror_file = l_error;
    f.opaque = st;
    return f;
}

void say(std::initializer_list<const char*> pieces, bool err = false)
{
    outlev_guard lev;
    if (err) c_outlev = outlev_error;
    for (const char* p : pieces) spout21(p);
    newline();
}

// Removes a scratch file on every path unless it was renamed into place.
struct scratch_guard {
    std::string name;
    int fd = -1;
    ~scratch_guard()
    {
        if (fd >= 0) nx_close(fd);
        if (!name.empty()) ::unlink(name.c_str());
    }
    int close()
    {
        int r = fd >= 0 ? nx_close(fd) : 0;
        fd = -1;
        return r;
    }
    void keep() { name.clear(); }
};

int getFileCrc(const char* path, std::vector<char>& buf, uLong* crc)
{
    *crc = crc32(0L, Z_NULL, 0);
    int fd = nx_open2(path, fl_quiet);
    if (fd < 0) {
        *crc = 0;
        return 0;
    }
    int n;
    while ((n = nexum_read(fd, buf.data(), bufsize)) > 0) *crc = crc32(*crc, reinterpret_cast<Bytef*>(buf.data()), static_cast<uInt>(n));
    nx_close(fd);
    return n < 0 ? 692 : 0;
}

int mymkdir(const char* path) { return ::mkdir(path, 0775); }

// Creates a folder and every missing folder above it.
int makedir(const char* path)
{
    std::string p = path;
    while (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    if (p.empty()) return 0;
    if (mymkdir(p.c_str()) == 0 || errno == EEXIST) return 0;
    for (size_t i = 1; i < p.size(); ++i) {
        if (p[i] != '/' && p[i] != '\\') continue;
        std::string prefix = p.substr(0, i);
        if (mymkdir(prefix.c_str()) != 0 && errno == ENOENT) return 1;
    }
    return mymkdir(p.c_str()) == 0 || errno == EEXIST ? 0 : 1;
}

void change_file_date(const char* path, const tm_unz& d)
{
    std::tm t{};
    t.tm_sec = static_cast<int>(d.tm_sec);
    t.tm_min = static_cast<int>(d.tm_min);
    t.tm_hour = static_cast<int>(d.tm_hour);
    t.tm_mday = static_cast<int>(d.tm_mday);
    t.tm_mon = static_cast<int>(d.tm_mon);
    t.tm_year = static_cast<int>(d.tm_year > 1900 ? d.tm_year - 1900 : d.tm_year);
    t.tm_isdst = -1;
    utimbuf ut;
    ut.actime = ut.modtime = std::mktime(&t);
    ::utime(path, &ut);
}

// The folder part of name ("" when none), separators as written.
std::string dir_part(const std::string& name)
{
    size_t k = name.find_last_of("/\\");
    return k == std::string::npos ? std::string() : name.substr(0, k);
}

bool under(const std::string& path, const std::string& root)
{
    if (root == "/") return true;
    return path == root || (path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// ---- traditional zip encryption -------------------------------------------------------------
// Debian's minizip 1.1 reads zlib's CRC table (32-bit entries) through a pointer to unsigned
// long, so on 64-bit systems its keys are wrong and every archive it encrypts or decrypts is
// garbage to every other tool. Encrypted entries therefore pass through minizip raw: this
// cipher and zlib's deflate and inflate do the rest, minizip keeps the container.
class zip_cipher {
public:
    explicit zip_cipher(const std::string& password)
    {
        for (char c : password) update(static_cast<unsigned char>(c));
    }
    unsigned char encode(unsigned char c)
    {
        unsigned char t = stream_byte();
        update(c);
        return static_cast<unsigned char>(c ^ t);
    }
    unsigned char decode(unsigned char c)
    {
        c = static_cast<unsigned char>(c ^ stream_byte());
        update(c);
        return c;
    }
    void encode(unsigned char* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i) p[i] = encode(p[i]);
    }
    void decode(unsigned char* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i) p[i] = decode(p[i]);
    }

private:
    const z_crc_t* tab_ = get_crc_table();
    uint32_t k0_ = 0x12345678u, k1_ = 0x23456789u, k2_ = 0x34567890u;
    uint32_t crc(uint32_t c, unsigned char b) const { return tab_[(c ^ b) & 0xff] ^ (c >> 8); }
    void update(unsigned char c)
    {
        k0_ = crc(k0_, c);
        k1_ = (k1_ + (k0_ & 0xff)) * 134775813u + 1;
        k2_ = crc(k2_, static_cast<unsigned char>(k1_ >> 24));
    }
    unsigned char stream_byte() const
    {
        uint32_t t = (k2_ | 2) & 0xffff;
        return static_cast<unsigned char>((t * (t ^ 1)) >> 8);
    }
};
constexpr int crypt_header = 12;
constexpr int nx_badpassword = -1000;   // minizip 1.1 has no code of its own for it

// The data of one entry being packed: minizip deflates a plain entry itself; an encrypted
// one is deflated and encrypted here and written raw.
class entry_writer {
public:
    entry_writer(zipFile zf) : zf_(zf) {}
    ~entry_writer()
    {
        if (deflating_) deflateEnd(&zs_);
    }
    int open(const char* name, const zip_fileinfo* zi, unsigned level, const NxZipfile* s, uLong crc, int zip64)
    {
        int method = level != 0 ? Z_DEFLATED : 0;
        if (!s->has_password)
            return zipOpenNewFileInZip3_64(zf_, name, zi, nullptr, 0, nullptr, 0, nullptr, method, static_cast<int>(level),
                                           0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, zip64);
        int err = zipOpenNewFileInZip4_64(zf_, name, zi, nullptr, 0, nullptr, 0, nullptr, method, static_cast<int>(level),
                                          1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1, zip64);
        if (err != ZIP_OK) return err;
        raw_ = true;
        cipher_ = std::make_unique<zip_cipher>(s->password);
        if (method == Z_DEFLATED) {
            zs_ = z_stream{};
            if (deflateInit2(&zs_, static_cast<int>(level), Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
                return ZIP_INTERNALERROR;
            deflating_ = true;
        }
        // Ten random bytes, then the high half of the CRC, whose last byte a reader checks.
        unsigned char head[crypt_header];
        std::random_device rd;
        for (int i = 0; i < crypt_header - 2; ++i) head[i] = static_cast<unsigned char>(rd());
        head[10] = static_cast<unsigned char>(crc >> 16);
        head[11] = static_cast<unsigned char>(crc >> 24);
        cipher_->encode(head, crypt_header);
        return zipWriteInFileInZip(zf_, head, crypt_header);
    }
    int write(const char* p, unsigned n)
    {
        if (!raw_) return zipWriteInFileInZip(zf_, p, n);
        crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(p), n);
        size_ += n;
        if (!deflating_) {
            out_.assign(p, p + n);
            return put(out_.size());
        }
        zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p));
        zs_.avail_in = n;
        return pump(Z_NO_FLUSH);
    }
    int close()
    {
        if (!raw_) return zipCloseFileInZip(zf_);
        if (deflating_)
            if (int err = pump(Z_FINISH)) return err;
        return zipCloseFileInZipRaw64(zf_, size_, crc_);
    }

private:
    zipFile zf_;
    bool raw_ = false, deflating_ = false;
    std::unique_ptr<zip_cipher> cipher_;
    z_stream zs_{};
    uLong crc_ = crc32(0L, Z_NULL, 0);
    ZPOS64_T size_ = 0;
    std::vector<unsigned char> out_;

    int put(size_t n)
    {
        cipher_->encode(out_.data(), n);
        return n ? zipWriteInFileInZip(zf_, out_.data(), static_cast<unsigned>(n)) : ZIP_OK;
    }
    int pump(int flush)
    {
        out_.resize(bufsize);
        for (;;) {
            zs_.next_out = out_.data();
            zs_.avail_out = bufsize;
            int z = deflate(&zs_, flush);
            if (z == Z_STREAM_ERROR) return ZIP_INTERNALERROR;
            if (int err = put(bufsize - zs_.avail_out)) return err;
            if (flush == Z_FINISH ? z == Z_STREAM_END : zs_.avail_out != 0) return ZIP_OK;
        }
    }
};

// The data of one entry being extracted: a plain entry through minizip; an encrypted one read
// raw, decrypted and inflated here, its CRC checked at the end.
class entry_reader {
public:
    entry_reader(unzFile uf, const unz_file_info64& info) : uf_(uf), info_(info) {}
    ~entry_reader()
    {
        if (inflating_) inflateEnd(&zs_);
        if (opened_) unzCloseCurrentFile(uf_);
    }
    bool encrypted() const { return info_.flag & 1; }
    // UNZ_OK, or an error: a missing or wrong password, an unknown method.
    int open(const char* password)
    {
        if (!encrypted()) {
            int err = unzOpenCurrentFile(uf_);
            opened_ = err == UNZ_OK;
            return err;
        }
        if (!password) return nx_badpassword;
        int method, level;
        int err = unzOpenCurrentFile2(uf_, &method, &level, 1);
        if (err != UNZ_OK) return err;
        opened_ = true;
        if (method != 0 && method != Z_DEFLATED) return UNZ_BADZIPFILE;
        cipher_ = std::make_unique<zip_cipher>(password);
        unsigned char head[crypt_header];
        if (unzReadCurrentFile(uf_, head, crypt_header) != crypt_header) return UNZ_BADZIPFILE;
        cipher_->decode(head, crypt_header);
        // The check byte: the CRC's high byte, or the time's when sizes follow the data.
        unsigned char want = (info_.flag & 8) ? static_cast<unsigned char>(info_.dosDate >> 8)
                                              : static_cast<unsigned char>(info_.crc >> 24);
        if (head[11] != want) return nx_badpassword;
        if (method == Z_DEFLATED) {
            zs_ = z_stream{};
            if (inflateInit2(&zs_, -MAX_WBITS) != Z_OK) return UNZ_INTERNALERROR;
            inflating_ = true;
        }
        in_.resize(bufsize);
        return UNZ_OK;
    }
    // The count of bytes placed in buf, 0 at the end, negative on failure.
    int read(char* buf, unsigned n)
    {
        if (!encrypted()) return unzReadCurrentFile(uf_, buf, n);
        if (!inflating_) {
            int got = unzReadCurrentFile(uf_, buf, n);
            if (got > 0) {
                cipher_->decode(reinterpret_cast<unsigned char*>(buf), static_cast<size_t>(got));
                crc_ = crc32(crc_, reinterpret_cast<Bytef*>(buf), static_cast<uInt>(got));
            }
            return got;
        }
        zs_.next_out = reinterpret_cast<Bytef*>(buf);
        zs_.avail_out = n;
        while (zs_.avail_out == n && !ended_) {
            if (zs_.avail_in == 0) {
                int got = unzReadCurrentFile(uf_, in_.data(), bufsize);
                if (got < 0) return got;
                cipher_->decode(in_.data(), static_cast<size_t>(got));
                zs_.next_in = in_.data();
                zs_.avail_in = static_cast<uInt>(got);
                if (got == 0) return UNZ_BADZIPFILE;   // the stream ends before its end mark
            }
            int z = inflate(&zs_, Z_NO_FLUSH);
            if (z == Z_STREAM_END) ended_ = true;
            else if (z != Z_OK && z != Z_BUF_ERROR) return UNZ_BADZIPFILE;
        }
        int got = static_cast<int>(n - zs_.avail_out);
        crc_ = crc32(crc_, reinterpret_cast<Bytef*>(buf), static_cast<uInt>(got));
        return got;
    }
    // UNZ_OK, or UNZ_CRCERROR when the data do not match the entry's CRC.
    int close()
    {
        opened_ = false;
        int err = unzCloseCurrentFile(uf_);
        if (!encrypted()) return err;
        return crc_ == info_.crc ? UNZ_OK : UNZ_CRCERROR;
    }

private:
    unzFile uf_;
    const unz_file_info64& info_;
    bool opened_ = false, inflating_ = false, ended_ = false;
    std::unique_ptr<zip_cipher> cipher_;
    z_stream zs_{};
    std::vector<unsigned char> in_;
    uLong crc_ = crc32(0L, Z_NULL, 0);
};
}  // namespace

// ---- the structure ---------------------------------------------------------------------------
int initNxZipfileStructure(NxZipfile* s)
{
    if (!s) return 1000;
    *s = NxZipfile{};
    return 0;
}

int freeNxZipfile(NxZipfile* s)
{
    if (!s) return 1000;
    s->name.clear();
    s->password.clear();
    s->has_password = false;
    s->paths.clear();
    return 0;
}

int setNxZipfileName(NxZipfile* s, const char* name)
{
    if (!s || !name) return 1000;
    s->name = name;
    return 0;
}

int setPassword(NxZipfile* s, const char* password)
{
    if (!s || !password) return 1000;
    s->password = password;
    s->has_password = true;
    return 0;
}

int setOverwrite(NxZipfile* s, int value)
{
    if (!s) return 1000;
    s->overwrite = value > 0 ? 1 : 0;
    return 0;
}

int setCompressionLevel(NxZipfile* s, int level)
{
    if (!s) return 1000;
    s->level = static_cast<unsigned>(level) < 10 ? static_cast<unsigned>(level) : 6;
    return 0;
}

int isDirectory(const char* path)
{
    struct stat st;
    if (::stat(path, &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? 1 : 0;
}

int isFile(const char* path)
{
    struct stat st;
    if (::stat(path, &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? 0 : 1;
}

int addFileToNxZipfile(NxZipfile* s, const char* path)
{
    if (!s || !path) return 1000;
    s->paths.emplace_front(path);
    return 0;
}

int addDirToNxZipfile(NxZipfile* s, const char* path)
{
    if (!s || !path) return 1000;
    if (isDirectory(path) != 1) return 1000;
    dir_listing dl;
    if (nx_dir_open(&dl, path) != 0) return 601;
    dir_entry ent;
    int rc = 0;
    while (rc == 0 && nx_dir_next(&dl, -1, &ent) == 0) {
        std::string full = std::string(path) + "/" + ent.name;
        int d = isDirectory(full.c_str());
        if (d == 1) rc = addDirToNxZipfile(s, full.c_str());
        else if (d == 0 && ent.kind == 1) rc = addFileToNxZipfile(s, full.c_str());
    }
    nx_dir_close(&dl);
    return rc;
}

int addEntryToNxZipfile(NxZipfile* s, const char* path)
{
    if (!s || !path) return 1000;
    switch (isDirectory(path)) {
    case 1: return addDirToNxZipfile(s, path);
    case 0: return addFileToNxZipfile(s, path);
    default: return 601;
    }
}

void filetime(const char* name, std::tm* date)
{
    std::time_t when = 0;
    std::string n = name;
    if (n.size() > 498) n.resize(498);
    if (!n.empty() && n.back() == '/') n.pop_back();
    struct stat st;
    if (n != "-" && ::stat(n.c_str(), &st) == 0) when = st.st_mtime;
    localtime_r(&when, date);
}

// ---- packing ----------------------------------------------------------------------------------------
int zip(NxZipfile* s, int quiet)
{
    if (!s || s->name.empty()) return 1000;
    char work[fnlen];
    cleanfn(s->name.c_str(), work, 0);
    // The archive is built under a scratch name and renamed over the old one only when it is
    // complete, so a failure or Break never leaves a damaged archive.
    // Whether an old archive may be replaced is the caller's; a read-only one never is.
    write_target to;
    if (int rc = to.check(work, true, false, quiet)) return rc;
    char tmp[fnlen];
    if (!scratch_beside(to.real, tmp, sizeof tmp)) return 691;
    scratch_guard scratch;
    scratch.fd = nx_open2(tmp, fl_write | fl_quiet);
    if (scratch.fd < 0) return 691;
    scratch.name = tmp;
    if (to.existed) ::fchmod(scratch.fd, to.mode);

    layer_stream st{scratch.fd};
    zlib_filefunc64_def funcs = layer_funcs(&st);
    zipFile zf = zipOpen2_64(tmp, APPEND_STATUS_CREATE, nullptr, &funcs);
    if (!zf) return 691;
    s->handle = zf;
    std::vector<char> buf(bufsize);
    int rc = 0;
    for (const std::string& path : s->paths) {
        if (poll_break()) {
            rc = 1;
            break;
        }
        const char* p = path.c_str();
        zip_fileinfo zi{};
        std::tm t;
        filetime(p, &t);
        zi.tmz_date.tm_sec = static_cast<uInt>(t.tm_sec);
        zi.tmz_date.tm_min = static_cast<uInt>(t.tm_min);
        zi.tmz_date.tm_hour = static_cast<uInt>(t.tm_hour);
        zi.tmz_date.tm_mday = static_cast<uInt>(t.tm_mday);
        zi.tmz_date.tm_mon = static_cast<uInt>(t.tm_mon);
        zi.tmz_date.tm_year = static_cast<uInt>(t.tm_year);
        if (!quiet) say({"    adding: ", p});
        // A file that cannot be read gets no entry: an empty one would later extract as an
        // empty file in place of the real one.
        int fd = nx_open2(p, fl_quiet);
        if (fd < 0) {
            if (!quiet) say({"error reading ", p, " file; skipping"});
            continue;
        }
        uLong crc = 0;
        if (s->has_password && getFileCrc(p, buf, &crc) != 0) {
            nx_close(fd);
            if (!quiet) say({"error reading ", p, " file; skipping"});
            continue;
        }
        struct stat fst;
        int zip64 = ::fstat(fd, &fst) == 0 && fst.st_size >= 0xffffffffLL ? 1 : 0;
        entry_writer ew(zf);
        int err = ew.open(p, &zi, s->level, s, crc, zip64);
        if (err != ZIP_OK) {
            nx_close(fd);
            if (!quiet) say({"error writing ", p, " to zip file; skipping"});
            // a full disk is said once, below
            if (!quiet && !(st.failed && disk_full(st.err))) error(691);
            rc = 691;
            break;
        }
        bool write_failed = false;
        for (;;) {
            int n = nexum_read(fd, buf.data(), bufsize);
            if (n < 0) {
                if (!quiet) say({"error reading ", p, " file; skipping"});
                break;
            }
            if (n == 0) break;
            if (ew.write(buf.data(), static_cast<unsigned>(n)) != ZIP_OK) {
                if (!quiet) say({"error in ", "writing ", p, " in zip file"});
                write_failed = true;
                break;
            }
            if (poll_break()) {
                rc = 1;
                break;
            }
        }
        nx_close(fd);
        if (rc) break;
        if (write_failed) {
            rc = 691;
            break;
        }
        if (ew.close() != ZIP_OK) {
            if (!quiet) say({"error while closing ", p, " in zip file"});
            rc = 691;
            break;
        }
    }
    s->handle = nullptr;
    if (zipClose(zf, nullptr) != ZIP_OK || st.failed) {
        if (rc == 0 && !quiet) say({"error while closing ", s->name.c_str()});
        if (rc == 0) rc = 691;
    }
    // A full disk says so, in the words every writer uses for it.
    if (rc == 691 && st.failed && disk_full(st.err)) rc = quiet ? 699 : fierr(699, nullptr);
    if (rc) return rc;
    if (scratch.close() != 0 || ::rename(tmp, to.real) != 0) {
        if (!quiet) fierr(693, work);
        return 691;
    }
    scratch.keep();
    return 0;
}

// ---- extracting -------------------------------------------------------------------------------------
bool zip_entry_is_safe(const char* name)
{
    std::string n = name;
    if (n.empty() || n[0] == '/' || n[0] == '\\') return false;
    if (n.size() >= 2 && n[1] == ':' && std::isalpha(static_cast<unsigned char>(n[0]))) return false;
    size_t start = 0;
    for (;;) {
        size_t end = n.find_first_of("/\\", start);
        std::string part = n.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The deepest folder of the path that exists must resolve inside the current directory:
    // a symbolic link on the way must not lead out of it.
    char cwd[PATH_MAX];
    if (!::realpath(".", cwd)) return false;
    std::string dir = dir_part(n);
    while (!dir.empty()) {
        struct stat st;
        if (::lstat(dir.c_str(), &st) == 0) break;
        dir = dir_part(dir);
    }
    if (dir.empty()) return true;
    char real[PATH_MAX];
    if (!::realpath(dir.c_str(), real)) return false;
    return under(real, cwd);
}

namespace {
void password_hint(int quiet)
{
    if (quiet != 1) say({"error may be caused ", "by incorrect password"});
}

// What an extraction may still write (NxZipfile's bounds).
struct extract_bounds {
    long long (*entry_limit)(const char*) = nullptr;
    long long total_left = -1;
};

int do_extract_currentfile(unzFile uf, int overwrite, const char* password, int quiet, extract_bounds* bounds)
{
    char name[256];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof name) {
        if (quiet != 1) {
            say({"error getting file information"}, true);
            fierr(601, name);
        }
        return 601;
    }
    if (!zip_entry_is_safe(name)) {
        if (quiet != 1) say({"    refused \"", name, "\": it would be written outside the current directory"}, true);
        return 691;
    }
    size_t len = std::strlen(name);
    if (name[len - 1] == '/' || name[len - 1] == '\\') {
        makedir(name);
        return 0;
    }
    entry_reader in(uf, info);
    if (in.open(password) != UNZ_OK) {
        if (quiet != 1) {
            say({"    error unzipping file: ", name});
            if (password) say({"    password may be ", "incorrect"});
            error(603);
        }
        return 603;
    }
    struct stat st;
    if (!overwrite && ::lstat(name, &st) == 0) {
        if (!quiet) say({"    can't overwrite \"", name, "\"; skipping"});
        return 0;
    }
    // Written beside the target and renamed over it when complete: a failing entry leaves
    // neither a partial file nor a damaged old one.
    char tmp[fnlen];
    scratch_guard scratch;
    if (scratch_beside(name, tmp, sizeof tmp)) {
        scratch.fd = nx_open2(tmp, fl_write | fl_quiet);
        std::string dir = dir_part(name);
        if (scratch.fd < 0 && !dir.empty()) {
            makedir(dir.c_str());
            scratch.fd = nx_open2(tmp, fl_write | fl_quiet);
        }
    }
    if (scratch.fd < 0) {
        if (quiet != 1) fierr(603, name);
        return 603;
    }
    scratch.name = tmp;
    if (!quiet) say({"    inflating: ", name});
    std::vector<char> buf(bufsize);
    long long entry_left = bounds->entry_limit ? bounds->entry_limit(name) : -1;
    for (;;) {
        int n = in.read(buf.data(), bufsize);
        if (n < 0) {
            if (quiet != 1) fierr(692, name);
            password_hint(quiet);
            return 692;
        }
        if (n == 0) break;
        // An archive of a few bytes may unpack to any size: the bounds hold what is written.
        for (long long* left : {&entry_left, &bounds->total_left}) {
            if (*left < 0) continue;
            if (n > *left) {
                if (quiet != 1) say({"    refused \"", name, "\": it unpacks to more than the archive may hold"}, true);
                return 691;
            }
            *left -= n;
        }
        if (nexum_write(scratch.fd, buf.data(), n) != n) {
            const int err = errno;
            if (quiet != 1) return fierr_write(err, 693, name);
            return disk_full(err) ? 699 : 693;
        }
        if (poll_break()) return 1;
    }
    int closed = in.close();
    if (closed == UNZ_CRCERROR) {
        // The traditional cipher checks one byte of the key: a wrong password can pass the
        // open and the reads and show only here.
        if (quiet != 1) fierr(692, name);
        if (in.encrypted()) password_hint(quiet);
        return 692;
    }
    if (closed != UNZ_OK) return closed;
    if (scratch.close() != 0 || ::rename(tmp, name) != 0) {
        if (quiet != 1) fierr(693, name);
        return 693;
    }
    scratch.keep();
    change_file_date(name, info.tmu_date);
    return 0;
}

int do_extract(unzFile uf, int overwrite, const char* password, int quiet, extract_bounds* bounds)
{
    unz_global_info64 gi;
    if (unzGetGlobalInfo64(uf, &gi) != UNZ_OK) return 691;
    if (gi.number_entry == 0) return 0;
    if (unzGoToFirstFile(uf) != UNZ_OK) return 691;
    for (;;) {
        if (int rc = do_extract_currentfile(uf, overwrite, password, quiet, bounds)) return rc;
        int next = unzGoToNextFile(uf);
        if (next == UNZ_END_OF_LIST_OF_FILE) return 0;
        if (next != UNZ_OK) return 0;
    }
}

int do_extract_onefile(unzFile uf, const char* entry, int overwrite, const char* password, int quiet,
                       extract_bounds* bounds)
{
    if (unzLocateFile(uf, entry, 0) != UNZ_OK) {
        if (quiet != 1) say({"file ", entry, " was not found in the zip file"}, true);
        return 691;
    }
    const int rc = do_extract_currentfile(uf, overwrite, password, quiet, bounds);
    return rc == 699 ? 699 : rc ? 691 : 0;
}
}  // namespace

int unzip(NxZipfile* s, const char* entry, int quiet)
{
    if (!s || s->name.empty()) return 1000;
    char work[fnlen];
    cleanfn(s->name.c_str(), work, 0);
    std::string withzip = std::string(work) + ".zip";
    // The name, else the name with ".zip": a file of that name that is no archive does not
    // hide the archive beside it.
    int fd = -1;
    layer_stream st{-1};
    zlib_filefunc64_def funcs = layer_funcs(&st);
    unzFile uf = nullptr;
    for (const std::string& candidate : {std::string(work), withzip}) {
        if (isFile(candidate.c_str()) != 1) continue;
        fd = nx_open2(candidate.c_str(), fl_quiet);
        if (fd < 0) continue;
        st = layer_stream{fd};
        uf = unzOpen2_64(candidate.c_str(), &funcs);
        if (uf) break;
        nx_close(fd);
        fd = -1;
    }
    if (!uf) {
        if (quiet != 1) {
            say({"cannot open ", s->name.c_str(), " or ", s->name.c_str(), ".zip"}, true);
            error(601);
        }
        return 601;
    }
    const char* pw = s->has_password ? s->password.c_str() : nullptr;
    extract_bounds bounds{s->entry_limit, s->total_limit};
    int rc = entry ? do_extract_onefile(uf, entry, s->overwrite, pw, quiet, &bounds)
                   : do_extract(uf, s->overwrite, pw, quiet, &bounds);
    unzCloseCurrentFile(uf);
    unzClose(uf);
    nx_close(fd);
    if (rc == 1 && stopflag) return 1;
    if (rc == 699) return 699;   // its message said so already
    if (rc) {
        if (quiet != 1) error(691);
        return 691;
    }
    return 0;
}
