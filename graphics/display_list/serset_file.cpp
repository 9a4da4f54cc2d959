// graphics/display_list/serset_file.cpp: sersets as blocks of a file ("sersetreadwrite"),
// written and read through the handles of the file command.
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/data/data.h"
#include "engine/files/filehandle.h"
#include "engine/files/files.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/serset.h"

static const char signature[16] = "sersetreadwrite";
static const unsigned char own_border = std::endian::native == std::endian::little ? 2 : 1;

int serset_nxwrite(nxfile_handle* fh)
{
    if (!ser_inuse) return 1;
    const int k = serhdr.k, N = serhdr.N;
    const unsigned char head[2] = {2, own_border};
    nxfile_bufwrite(fh, signature, 16);
    nxfile_bufwrite(fh, head, 2);
    nxfile_bufwrite(fh, &serhdr.k, 4);
    nxfile_bufwrite(fh, &serhdr.N, 4);
    nxfile_bufwrite(fh, serhdr.types, k);
    for (int j = 0; j < k; ++j) nxfile_bufwrite(fh, serhdr.names[j], 54);
    for (int j = 0; j < k; ++j) nxfile_bufwrite(fh, serhdr.fmts[j], 49);
    nxfile_bufwrite(fh, serhdr.mins, 8 * k);
    nxfile_bufwrite(fh, serhdr.maxs, 8 * k);
    for (int i = 0; i < N; ++i) {
        const char* rec = findobs(i);
        if (!rec) return error(serset_ioerr() ? serset_ioerr() : 692);
        nxfile_bufwrite(fh, rec, serstat.lrecl);
    }
    return 0;
}

namespace {

// One read of exactly n bytes: 0, or 691 after its message.
int need(nxfile_handle* fh, void* dest, int n)
{
    if (n == 0) return 0;
    int got = nxfile_byteread(fh, dest, n, 0);
    if (got == n) return 0;
    if (got < 0) return error(691);
    return errline(691, "file invalid or corrupted, too few bytes returned on file read");
}

void rev(void* p, int n, bool swap)
{
    if (swap) revbytes(p, n);
}

bool validtype(int t) { return (t >= 1 && t <= nx_strmax) || t >= nx_byte; }

}  // namespace

int serset_nxread(nxfile_handle* fh, int /*flag*/)
{
    // Reading always gives up the current serset (it stays in the table), failed or not.
    serinit_begin();
    const int64_t start = nxfile_pos(fh, 0, 1);
    if (start < 0) return errline(9850, "cannot seek in file (serset_read)");
    int version = 1;
    char sig[16];
    int got = nxfile_byteread(fh, sig, 16, 0);
    if (got < 0) return error(691);
    if (got == 16 && std::memcmp(sig, signature, 16) == 0) {
        unsigned char v;
        if (int rc = need(fh, &v, 1)) return rc;
        if (v == 0) return errline(610, "file invalid");
        if (v >= 3) return errline(610, "file format more modern than your Nexum");
        version = v;
    } else if (nxfile_pos(fh, start, 0) < 0) {
        return errline(9851, "cannot seek in file (serset_read)");
    }

    unsigned char border;
    int32_t k, N;
    if (int rc = need(fh, &border, 1)) return rc;
    const bool swap = border != own_border;
    if (int rc = need(fh, &k, 4)) return rc;
    rev(&k, 4, swap);
    if (int rc = need(fh, &N, 4)) return rc;
    rev(&N, 4, swap);
    if (k < 0 || k > ser_maxvars || N < 0) return errline(610, "file invalid");

    unsigned char types[ser_maxvars];
    if (int rc = need(fh, types, k)) return rc;
    for (int j = 0; j < k; ++j)
        if (!validtype(types[j])) return errline(610, "file invalid");
    std::memcpy(serhdr.types, types, k);
    std::memset(serhdr.names, 0, sizeof serhdr.names);
    std::memset(serhdr.fmts, 0, sizeof serhdr.fmts);
    for (int j = 0; j < k; ++j) {
        if (int rc = need(fh, serhdr.names[j], 54)) return rc;
        serhdr.names[j][53] = '\0';
        // `serset use` makes a variable of each name: it must be one, periods aside.
        char base[33];
        std::snprintf(base, sizeof base, "%s", serhdr.names[j]);
        for (char* p = base; *p; ++p)
            if (*p == '.') *p = '_';
        if (chksinglename(base, 0) != 0) return errline(610, "file invalid");
    }
    const int fmtlen = version == 2 ? 49 : 12;
    for (int j = 0; j < k; ++j) {
        char f[49] = {};
        if (int rc = need(fh, f, fmtlen)) return rc;
        f[fmtlen - 1] = '\0';
        file_format_checked(f, types[j], serhdr.names[j]);
        std::memcpy(serhdr.fmts[j], f, sizeof f);
    }
    for (double* arr : {serhdr.mins, serhdr.maxs})
        for (int j = 0; j < k; ++j) {
            if (int rc = need(fh, &arr[j], 8)) return rc;
            rev(&arr[j], 8, swap);
        }
    serhdr.k = k;
    serhdr.N = 0;
    serhdr.dirty = 1;
    if (int rc = serinit_finish_addvar()) return rc;

    // A serset cut short is no serset: a failed read leaves none behind, current or not.
    const int L = serstat.lrecl;
    std::vector<char> buf(static_cast<size_t>(L));
    for (int32_t i = 0; i < N; ++i) {
        if (int rc = need(fh, buf.data(), L)) {
            abortcur();
            return rc;
        }
        if (swap)
            for (int j = 0; j < k; ++j) {
                const int t = serhdr.types[j];
                if (t > nx_byte) revbytes(buf.data() + serstat.offsets[j], bytlenc(t));
            }
        char* rec = addobs();
        if (!rec) {
            const int rc = serset_ioerr() ? serset_ioerr() : 693;
            abortcur();
            return error(rc);
        }
        std::memcpy(rec, buf.data(), L);
    }
    serinit_set_retvals();
    return 0;
}
