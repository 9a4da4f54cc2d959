// graphics/display_list/gps_preview.cpp: the TIFF preview of an EPS graph. The finished EPS and a
// TIFF picture of the graph's view are joined behind a DOS-EPS header in a scratch file beside the
// EPS, which replaces it only when complete, so a failure leaves the EPS as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/files/files.h"
#include "graphics/display_list/gps.h"

namespace {

int64_t file_size(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

void put_le32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Closes a descriptor on every path.
struct fd_guard {
    int fd;
    explicit fd_guard(int f) : fd(f) {}
    ~fd_guard()
    {
        if (fd >= 0) nx_close(fd);
    }
    fd_guard(const fd_guard&) = delete;
    fd_guard& operator=(const fd_guard&) = delete;
};

// Removes the temporary picture on every path.
struct tmp_guard {
    char name[fnlen] = {};
    ~tmp_guard()
    {
        if (name[0]) std::remove(name);
    }
};

}  // namespace

int appendfile(int from, int to)
{
    if (::lseek(from, 0, SEEK_SET) != 0) return 692;
    std::vector<char> buf(1 << 16);
    for (;;) {
        const int n = nexum_read(from, buf.data(), static_cast<int>(buf.size()));
        if (n < 0) return 692;
        if (n == 0) return 0;
        if (nexum_write(to, buf.data(), n) != n) return 693;
    }
}

int gpscreatepreview(ginfo* gi, gps_doc* doc, const char* name)
{
    if (!doc->opt->preview) return 691;
    return createtiffpreview(gi, doc, name);
}

int createtiffpreview(ginfo* gi, gps_doc* doc, const char* name)
{
    const int efd = nx_open2(name, 0);
    if (efd < 0) return -efd;
    fd_guard eps(efd);

    tmp_guard tiffname;
    mktmpfn(tiffname.name);
    // One pixel per point; sizes from the list are held within what a bitmap can be.
    auto pixels = [](double v) { return std::isnan(v) ? 1 : static_cast<int>(std::clamp(std::floor(v + 0.5), 1.0, 1e5)); };
    const int w = pixels(doc->pw), h = pixels(doc->ph);
    if (!gps_savetobitmap || gps_savetobitmap(gi, tiffname.name, w, h, 31) != 0) return 691;
    fd_guard tiff(nx_mustreopen(tiffname.name, 0));
    if (tiff.fd < 0) return 691;

    const int64_t elen = file_size(eps.fd), tlen = file_size(tiff.fd);
    // The header's fields are 32 bits wide.
    if (elen < 0 || tlen < 0 || 32 + elen + tlen > 0xFFFFFFFFll) return 691;

    replace_file out;
    if (int rc = out.open(name, true, false)) return rc;
    unsigned char hdr[32] = {0xC5, 0xD0, 0xD3, 0xC6};
    put_le32(hdr + 4, 32);
    put_le32(hdr + 8, static_cast<uint32_t>(elen));
    put_le32(hdr + 12, 0);
    put_le32(hdr + 16, 0);
    put_le32(hdr + 20, static_cast<uint32_t>(32 + elen));
    put_le32(hdr + 24, static_cast<uint32_t>(tlen));
    hdr[28] = 0xFF, hdr[29] = 0xFF, hdr[30] = 0, hdr[31] = 0;
    if (nexum_write(out.fd(), hdr, 32) != 32) return 693;
    if (int rc = appendfile(eps.fd, out.fd())) return rc;
    if (int rc = appendfile(tiff.fd, out.fd())) return rc;
    return out.commit();   // the move onto the EPS file's name
}
