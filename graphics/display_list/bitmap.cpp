// graphics/display_list/bitmap.cpp: the bitmap encoders of graph exports. Each turns an ARGB32
// picture into the bytes of a file in memory, so the file itself is written whole by the
// file layer: PNG through cairo, TIFF through libtiff, JPEG at full quality through libjpeg,
// GIF through giflib with the picture reduced to a palette of at most 256 colours and its
// transparency dithered to GIF's one transparent colour.
#include <cairo.h>
#include <gif_lib.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "graphics/display_list/export_internal.h"

namespace {

// Premultiplied ARGB32 to straight 8-bit RGB rows.
std::vector<unsigned char> rgb_of(const std::vector<uint32_t>& px)
{
    std::vector<unsigned char> out(px.size() * 3);
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t p = px[i];
        const unsigned a = p >> 24;
        unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        if (a == 0) {
            r = g = b = 255;   // nothing drawn: the paper
        } else if (a < 255) {
            r = std::min(255u, (r * 255 + a / 2) / a);
            g = std::min(255u, (g * 255 + a / 2) / a);
            b = std::min(255u, (b * 255 + a / 2) / a);
        }
        out[3 * i] = static_cast<unsigned char>(r);
        out[3 * i + 1] = static_cast<unsigned char>(g);
        out[3 * i + 2] = static_cast<unsigned char>(b);
    }
    return out;
}

bool png(const std::vector<uint32_t>& px, int w, int h, std::string* out)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_flush(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(d + static_cast<size_t>(y) * stride, px.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png_stream(s, cairo_to_string, out) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// ---- TIFF into memory --------------------------------------------------------------------------

struct memfile {
    std::string* data;
    toff_t pos = 0;
};

tsize_t mem_read(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* m = static_cast<memfile*>(h);
    if (m->pos >= m->data->size()) return 0;
    const tsize_t k = std::min<tsize_t>(n, static_cast<tsize_t>(m->data->size() - m->pos));
    std::memcpy(buf, m->data->data() + m->pos, static_cast<size_t>(k));
    m->pos += static_cast<toff_t>(k);
    return k;
}
tsize_t mem_write(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* m = static_cast<memfile*>(h);
    if (m->pos + static_cast<toff_t>(n) > m->data->size()) m->data->resize(m->pos + static_cast<size_t>(n));
    std::memcpy(m->data->data() + m->pos, buf, static_cast<size_t>(n));
    m->pos += static_cast<toff_t>(n);
    return n;
}
toff_t mem_seek(thandle_t h, toff_t off, int whence)
{
    auto* m = static_cast<memfile*>(h);
    const toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->data->size() : 0;
    m->pos = base + off;
    return m->pos;
}
int mem_close(thandle_t) { return 0; }
toff_t mem_size(thandle_t h) { return static_cast<memfile*>(h)->data->size(); }
int mem_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void mem_unmap(thandle_t, tdata_t, toff_t) {}

bool tiff_file(const std::vector<uint32_t>& px, int w, int h, std::string* out)
{
    memfile m{out};
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* t = TIFFClientOpen("graph", "w", &m, mem_read, mem_write, mem_seek, mem_close, mem_size, mem_map, mem_unmap);
    if (!t) return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 72.0);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 72.0);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<unsigned char> rgb = rgb_of(px);
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) ok = TIFFWriteScanline(t, rgb.data() + static_cast<size_t>(y) * w * 3, y, 0) >= 0;
    TIFFClose(t);
    return ok;
}

// ---- JPEG ----------------------------------------------------------------------------------------

struct jpeg_failure {
    jpeg_error_mgr mgr;
    bool failed = false;
};

bool jpeg(const std::vector<uint32_t>& px, int w, int h, int quality, std::string* out)
{
    jpeg_compress_struct c{};
    jpeg_failure err;
    c.err = jpeg_std_error(&err.mgr);
    // libjpeg's default handler exits the process; a failure here only marks the picture bad.
    err.mgr.error_exit = [](j_common_ptr cinfo) {
        reinterpret_cast<jpeg_failure*>(cinfo->err)->failed = true;
        throw std::runtime_error("jpeg");
    };
    err.mgr.output_message = [](j_common_ptr) {};
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    bool ok = true;
    try {
        jpeg_create_compress(&c);
        jpeg_mem_dest(&c, &mem, &size);
        c.image_width = static_cast<JDIMENSION>(w);
        c.image_height = static_cast<JDIMENSION>(h);
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, std::clamp(quality, 1, 100), TRUE);
        jpeg_start_compress(&c, TRUE);
        std::vector<unsigned char> rgb = rgb_of(px);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = rgb.data() + static_cast<size_t>(c.next_scanline) * w * 3;
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
    } catch (const std::runtime_error&) {
        ok = false;
    }
    jpeg_destroy_compress(&c);
    if (ok && mem) out->assign(reinterpret_cast<const char*>(mem), size);
    free(mem);
    return ok && !err.failed;
}

// ---- GIF -----------------------------------------------------------------------------------------

int gif_out(GifFileType* g, const GifByteType* data, int n)
{
    static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
    return n;
}

// The picture's own colours when they are 256 or fewer; else a 6 x 6 x 6 cube and 40 grays,
// with the error of each pixel spread to its neighbours (Floyd-Steinberg).
// `room` is 256, or 255 when the last entry is kept for the transparent colour.
std::vector<GifByteType> to_palette(const std::vector<unsigned char>& rgb, int w, int h, size_t room,
                                    std::array<GifColorType, 256>* pal, int* ncolors)
{
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<GifByteType> idx(n);
    std::unordered_map<uint32_t, int> seen;
    for (size_t i = 0; i < n && seen.size() <= room; ++i) {
        uint32_t key = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
        auto it = seen.find(key);
        if (it == seen.end()) {
            if (seen.size() == room) {
                seen.emplace(key, static_cast<int>(room));
                break;
            }
            it = seen.emplace(key, static_cast<int>(seen.size())).first;
            (*pal)[static_cast<size_t>(it->second)] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
        }
        idx[i] = static_cast<GifByteType>(it->second);
    }
    if (seen.size() <= room) {
        *ncolors = static_cast<int>(seen.size());
        return idx;
    }
    int k = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                (*pal)[static_cast<size_t>(k++)] = {static_cast<GifByteType>(r * 51), static_cast<GifByteType>(g * 51),
                                                    static_cast<GifByteType>(b * 51)};
    for (int i = 1; k < 256; ++i, ++k) {
        auto v = static_cast<GifByteType>(i * 255 / 41);
        (*pal)[static_cast<size_t>(k)] = {v, v, v};
    }
    *ncolors = static_cast<int>(room);
    auto nearest = [&](int r, int g, int b) {
        // The cube's nearest, then a gray when that is closer.
        int ri = (r + 25) / 51, gi = (g + 25) / 51, bi = (b + 25) / 51;
        int best = ri * 36 + gi * 6 + bi;
        auto dist = [&](int p) {
            const GifColorType& c = (*pal)[static_cast<size_t>(p)];
            return (c.Red - r) * (c.Red - r) + (c.Green - g) * (c.Green - g) + (c.Blue - b) * (c.Blue - b);
        };
        int gray = 216 + std::clamp(((r + g + b) / 3 * 41 + 127) / 255 - 1, 0, static_cast<int>(room) - 217);
        return dist(gray) < dist(best) ? gray : best;
    };
    std::vector<int> err(static_cast<size_t>(w + 2) * 3 * 2, 0);
    for (int y = 0; y < h; ++y) {
        int* cur = err.data() + static_cast<size_t>(y % 2) * (w + 2) * 3;
        int* next = err.data() + static_cast<size_t>((y + 1) % 2) * (w + 2) * 3;
        std::fill(next, next + (w + 2) * 3, 0);
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            int c[3];
            for (int j = 0; j < 3; ++j) c[j] = std::clamp(rgb[3 * i + j] + cur[(x + 1) * 3 + j] / 16, 0, 255);
            int p = nearest(c[0], c[1], c[2]);
            idx[i] = static_cast<GifByteType>(p);
            const GifColorType& q = (*pal)[static_cast<size_t>(p)];
            const int e[3] = {c[0] - q.Red, c[1] - q.Green, c[2] - q.Blue};
            for (int j = 0; j < 3; ++j) {
                cur[(x + 2) * 3 + j] += e[j] * 7;
                next[x * 3 + j] += e[j] * 3;
                next[(x + 1) * 3 + j] += e[j] * 5;
                next[(x + 2) * 3 + j] += e[j];
            }
        }
    }
    return idx;
}

// Which pixels stay opaque: alpha thresholded at one half with its error spread to the
// neighbours (Floyd-Steinberg), so partial transparency survives as a pattern. Empty when the
// picture is opaque.
std::vector<bool> dithered_opacity(const std::vector<uint32_t>& px, int w, int h)
{
    if (std::all_of(px.begin(), px.end(), [](uint32_t p) { return (p >> 24) == 255; })) return {};
    std::vector<bool> opaque(px.size());
    std::vector<int> err(static_cast<size_t>(w + 2) * 2, 0);
    for (int y = 0; y < h; ++y) {
        int* cur = err.data() + static_cast<size_t>(y % 2) * (w + 2);
        int* next = err.data() + static_cast<size_t>((y + 1) % 2) * (w + 2);
        std::fill(next, next + w + 2, 0);
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const int a = static_cast<int>(px[i] >> 24) + cur[x + 1] / 16;
            const bool on = a >= 128;
            opaque[i] = on;
            const int e = a - (on ? 255 : 0);
            cur[x + 2] += e * 7;
            next[x] += e * 3;
            next[x + 1] += e * 5;
            next[x + 2] += e;
        }
    }
    return opaque;
}

bool gif(const std::vector<uint32_t>& px, int w, int h, std::string* out)
{
    std::array<GifColorType, 256> pal{};
    int ncolors = 0;
    const std::vector<bool> opaque = dithered_opacity(px, w, h);
    const bool clear = !opaque.empty();
    std::vector<GifByteType> idx = to_palette(rgb_of(px), w, h, clear ? 255 : 256, &pal, &ncolors);
    int transparent = -1;
    if (clear) {
        transparent = ncolors++;
        pal[static_cast<size_t>(transparent)] = {255, 255, 255};
        for (size_t i = 0; i < idx.size(); ++i)
            if (!opaque[i]) idx[i] = static_cast<GifByteType>(transparent);
    }
    int bits = 1;
    while ((1 << bits) < ncolors) ++bits;
    int error = 0;
    GifFileType* g = EGifOpen(out, gif_out, &error);
    if (!g) return false;
    ColorMapObject* map = GifMakeMapObject(1 << bits, pal.data());
    bool ok = map && EGifPutScreenDesc(g, w, h, bits, 0, map) == GIF_OK;
    if (ok && clear) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(g, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; y < h && ok; ++y) ok = EGifPutLine(g, idx.data() + static_cast<size_t>(y) * w, w) == GIF_OK;
    if (map) GifFreeMapObject(map);
    ok = EGifCloseFile(g, &error) == GIF_OK && ok;
    return ok;
}

}  // namespace

cairo_status_t cairo_to_string(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool encode_bitmap(const std::vector<uint32_t>& px, int w, int h, int code, std::string* out, int quality)
{
    out->clear();
    if (w < 1 || h < 1 || px.size() < static_cast<size_t>(w) * h) return false;
    switch (code) {
    case tc_Graph2tif: return tiff_file(px, w, h, out);
    case tc_Graph2jpg: return jpeg(px, w, h, quality, out);
    case tc_Graph2gif: return gif(px, w, h, out);
    default: return png(px, w, h, out);
    }
}
