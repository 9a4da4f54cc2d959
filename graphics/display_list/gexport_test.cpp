// graphics/display_list/gexport_test.cpp: the graph translators' options as they land in the
// PostScript record, the bitmap encoders read back by their own libraries, and exports that
// leave the window and an existing file as they were; pages printed at a printer's resolution,
// and a Break during a long file print.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <tiffio.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/output/print_settings.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/export_internal.h"
#include "graphics/display_list/printpage.h"
#include "graphics/display_list/textrender_internal.h"
#include "graphics/display_list/translator_state.h"
#include "tests/support/engine_fixture.h"

namespace {

// A 4 x 3 inch picture on white with a red rectangle in its middle, saved as e.gph.
class GraphExport : public ::testing::Test {
protected:
    nxtest::scratch_dir dir{"gexport"};
    void SetUp() override
    {
        for (const char* l : {"set graphics on", "gdi init 4 3 255 255 255", "gdi shadergb = 255 0 0",
                              "gdi shadechange", "gdi rectangle 8000 6000 24000 18000", "gdi end",
                              "_asis save e.gph, replace"})
            ASSERT_EQ(nxtest::run_line(l), 0) << l;
    }
    void TearDown() override
    {
        nxtest::run_line("set graphics off");
        io_faults_clear();
    }
};

TEST_F(GraphExport, OptionsLandInThePostScriptRecord)
{
    struct row {
        const char* opts;
        bool (*holds)();
    } rows[] = {
        {"symmag_all(50) symmag_O(200)", [] { return trgph2ps.symmag[0] == 50 && trgph2ps.symmag[1] == 100; }},
        {"symmag_x(150)", [] { return trgph2ps.symmag[7] == trgph2ps.symmag[0] * 3 / 2; }},
        {"pen2_color(1 2 3) pen2_thick(4)",
         [] {
             const auto& p = trgph2ps.pens[2];
             return p.red == 1 && p.green == 2 && p.blue == 3 && p.thick == 4;
         }},
        {"background_color(9 8 7)", [] { return trgph2ps.pens[0].red == 9 && trgph2ps.pens[0].blue == 7; }},
        {"usegphsize(on) xsize(3)", [] { return trgph2ps.usegphsize == 0 && trgph2ps.xsize == 3; }},
        {"orientation(l) tmargin(2.5)", [] { return trgph2ps.orientation == 1 && trgph2ps.tmargin == 2.5; }},
        {"pagesize(a4)", [] { return trgph2ps.pagesize == 3 && std::fabs(trgph2ps.pagewidth - 8.27) < 0.01; }},
    };
    for (const row& r : rows) {
        std::string out;
        ASSERT_EQ(nxtest::run_line(std::string("translate e.gph o.ps, replace ") + r.opts, &out), 0) << r.opts << out;
        EXPECT_TRUE(r.holds()) << r.opts;
    }
    // Each translation starts again from the preferences.
    ASSERT_EQ(nxtest::run_line("translate e.gph o.ps, replace"), 0);
    EXPECT_NE(trgph2ps.pens[2].red, 1);
}

TEST_F(GraphExport, RefusalsAndFailedWritesKeepTheOldFile)
{
    ASSERT_EQ(nxtest::run_line("translate @Graph r.png"), 0);
    const std::string before = nxtest::slurp(dir.file("r.png"));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(nxtest::run_line("translate @Graph r.png"), 602);   // replace is needed
    // A failed write keeps the old file: a full disk says so as every writer does, any other
    // failure is an I/O error on write of the file.
    ASSERT_EQ(nxtest::run_line("translate @Graph r.pdf"), 0);
    ASSERT_EQ(nxtest::run_line("translate @Graph r.eps"), 0);
    struct { void (*fail)(int); int want; const char* says; } faults[] = {
        {io_fail_write_at, 699, "insufficient disk space\n"},
        {io_write_error_at, 693, "I/O error on write"},
    };
    for (const char* file : {"r.png", "r.pdf", "r.eps"}) {
        const std::string old = nxtest::slurp(dir.file(file));
        for (auto& f : faults) {
            f.fail(1);
            std::string msg;
            EXPECT_EQ(nxtest::run_line(std::string("translate @Graph ") + file + ", replace", &msg), f.want) << file;
            io_faults_clear();
            EXPECT_NE(msg.find(f.says), std::string::npos) << file << ": " << msg;
            if (f.want == 693) {
                EXPECT_NE(msg.find(file), std::string::npos) << msg;
            }
            EXPECT_EQ(nxtest::slurp(dir.file(file)), old) << file;
        }
    }
    for (const char* l : {"translate e.gph r.png, translator(gph2pdf) replace xsize(25)",
                          "translate e.gph r.png, translator(gph2eps) replace pen1_thick(10)",
                          "translate @Graph r.png, translator(Graph2prn) replace orientation(r)"})
        EXPECT_EQ(nxtest::run_line(l), 198) << l;
    EXPECT_EQ(nxtest::slurp(dir.file("r.png")), before);
}

TEST_F(GraphExport, ExportsLeaveTheWindowAsItWas)
{
    ginfo* gi = topgi();
    ASSERT_NE(gi, nullptr);
    void* view = gi->view;
    int32_t bounds[4];
    std::copy(gi->bounds, gi->bounds + 4, bounds);
    const int red = gi->pens[1].red;
    for (const char* l : {"translate @Graph a.pdf, scheme(blackbg)", "translate @Graph a.png, width(50)",
                          "translate @Graph a.eps, preview(on)", "translate @Graph a2.pdf, translator(Graph2prn)"})
        ASSERT_EQ(nxtest::run_line(l), 0) << l;
    EXPECT_EQ(gi->view, view);
    EXPECT_TRUE(std::equal(bounds, bounds + 4, gi->bounds));
    EXPECT_EQ(gi->pens[1].red, red);
    EXPECT_EQ(gi->printing + gi->pdf_export + gi->copying, 0);
    // The EPS took its TIFF preview from the window: a DOS-EPS file.
    EXPECT_EQ(nxtest::slurp(dir.file("a.eps")).substr(0, 4), "\xc5\xd0\xd3\xc6");
}

// ---- the encoders --------------------------------------------------------------------------------

std::vector<uint32_t> picture(int w, int h, uint32_t (*at)(int x, int y))
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = at(x, y);
    return px;
}

struct rgb {
    int r, g, b;
};

std::vector<rgb> read_gif(const std::string& path, int* ncolors)
{
    int err = 0;
    GifFileType* g = DGifOpenFileName(path.c_str(), &err);
    if (!g || DGifSlurp(g) != GIF_OK) return {};
    const ColorMapObject* map = g->SColorMap;
    *ncolors = map->ColorCount;
    const SavedImage& im = g->SavedImages[0];
    std::vector<rgb> out;
    for (int i = 0; i < im.ImageDesc.Width * im.ImageDesc.Height; ++i) {
        const GifColorType& c = map->Colors[im.RasterBits[i]];
        out.push_back({c.Red, c.Green, c.Blue});
    }
    DGifCloseFile(g, &err);
    return out;
}

TEST(BitmapEncoders, GifKeepsFewColoursAndDiffusesMany)
{
    nxtest::scratch_dir dir("gifenc");
    std::string bytes;
    // Two colours stay exact.
    auto two = picture(8, 4, [](int x, int) { return x < 4 ? 0xffff0000u : 0xffffffffu; });
    ASSERT_TRUE(encode_bitmap(two, 8, 4, tc_Graph2gif, &bytes));
    nxtest::spit(dir.file("two.gif"), bytes);
    int n = 0;
    auto px = read_gif(dir.file("two.gif"), &n);
    ASSERT_EQ(px.size(), 32u);
    EXPECT_LE(n, 2);
    EXPECT_EQ(px[0].r, 255);
    EXPECT_EQ(px[0].g, 0);
    EXPECT_EQ(px[7].g, 255);
    // A ramp of 4096 colours: a 256-colour map whose dithered blocks keep the mean colour.
    const int w = 64, h = 64;
    auto ramp = picture(w, h, [](int x, int y) {
        return 0xff000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 4) << 8 | 90u;
    });
    ASSERT_TRUE(encode_bitmap(ramp, w, h, tc_Graph2gif, &bytes));
    nxtest::spit(dir.file("ramp.gif"), bytes);
    px = read_gif(dir.file("ramp.gif"), &n);
    ASSERT_EQ(px.size(), static_cast<size_t>(w * h));
    EXPECT_EQ(n, 256);
    for (int by = 0; by < h; by += 8)
        for (int bx = 0; bx < w; bx += 8) {
            double sr = 0, sb = 0, wr = 0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    sr += px[static_cast<size_t>(y) * w + x].r;
                    sb += px[static_cast<size_t>(y) * w + x].b;
                    wr += x * 4;
                }
            EXPECT_NEAR(sr / 64, wr / 64, 12) << bx << "," << by;
            EXPECT_NEAR(sb / 64, 90, 12) << bx << "," << by;
        }
}

// Which pixels of a GIF are its transparent colour (empty when it names none).
std::vector<bool> gif_clear(const std::string& path)
{
    int err = 0;
    GifFileType* g = DGifOpenFileName(path.c_str(), &err);
    if (!g || DGifSlurp(g) != GIF_OK) return {};
    GraphicsControlBlock gcb{};
    std::vector<bool> out;
    if (DGifSavedExtensionToGCB(g, 0, &gcb) == GIF_OK && gcb.TransparentColor >= 0) {
        const SavedImage& im = g->SavedImages[0];
        for (int i = 0; i < im.ImageDesc.Width * im.ImageDesc.Height; ++i)
            out.push_back(im.RasterBits[i] == gcb.TransparentColor);
    }
    DGifCloseFile(g, &err);
    return out;
}

TEST(BitmapEncoders, GifDithersTransparency)
{
    nxtest::scratch_dir dir("gifclear");
    std::string bytes;
    // Columns 0-7 clear, 8-23 red at half opacity (premultiplied), 24-31 opaque red.
    auto px = picture(32, 16, [](int x, int) {
        return x < 8 ? 0u : x < 24 ? 0x80800000u : 0xffff0000u;
    });
    ASSERT_TRUE(encode_bitmap(px, 32, 16, tc_Graph2gif, &bytes));
    nxtest::spit(dir.file("clear.gif"), bytes);
    auto clear = gif_clear(dir.file("clear.gif"));
    ASSERT_EQ(clear.size(), 32u * 16u);
    int n = 0;
    auto rgbs = read_gif(dir.file("clear.gif"), &n);
    int half = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const size_t i = static_cast<size_t>(y) * 32 + x;
            if (x < 8) EXPECT_TRUE(clear[i]) << x << "," << y;
            else if (x >= 24) EXPECT_FALSE(clear[i]) << x << "," << y;
            else half += clear[i] ? 0 : 1;
            if (!clear[i]) {
                EXPECT_EQ(rgbs[i].r, 255) << x << "," << y;   // straight colour, not darkened
            }
        }
    EXPECT_NEAR(half, 16 * 16 / 2, 16);   // about half the half-opaque block stays
    // An opaque picture names no transparent colour.
    auto opaque = picture(4, 4, [](int, int) { return 0xff102030u; });
    ASSERT_TRUE(encode_bitmap(opaque, 4, 4, tc_Graph2gif, &bytes));
    nxtest::spit(dir.file("opaque.gif"), bytes);
    EXPECT_TRUE(gif_clear(dir.file("opaque.gif")).empty());
}

TEST(BitmapEncoders, TiffAndJpegReadBack)
{
    nxtest::scratch_dir dir("tifjpg");
    auto px = picture(20, 10, [](int x, int y) { return x == 3 && y == 2 ? 0xff0000ffu : 0xff20a040u; });
    std::string bytes;
    ASSERT_TRUE(encode_bitmap(px, 20, 10, tc_Graph2tif, &bytes));
    nxtest::spit(dir.file("p.tif"), bytes);
    TIFF* t = TIFFOpen(dir.file("p.tif").c_str(), "r");
    ASSERT_NE(t, nullptr);
    uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    ASSERT_EQ(w, 20u);
    ASSERT_EQ(h, 10u);
    std::vector<unsigned char> row(TIFFScanlineSize(t));
    for (uint32_t y = 0; y <= 2; ++y) ASSERT_EQ(TIFFReadScanline(t, row.data(), y, 0), 1);   // compressed: in order
    EXPECT_EQ(row[9], 0);      // x 3: blue
    EXPECT_EQ(row[11], 255);
    EXPECT_EQ(row[0], 0x20);   // x 0: the green
    EXPECT_EQ(row[1], 0xa0);
    TIFFClose(t);

    auto flat = picture(16, 16, [](int, int) { return 0xffc83214u; });
    ASSERT_TRUE(encode_bitmap(flat, 16, 16, tc_Graph2jpg, &bytes));
    jpeg_decompress_struct d{};
    jpeg_error_mgr em;
    d.err = jpeg_std_error(&em);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
    jpeg_start_decompress(&d);
    std::vector<unsigned char> line(d.output_width * d.output_components);
    JSAMPROW r = line.data();
    jpeg_read_scanlines(&d, &r, 1);
    EXPECT_NEAR(line[0], 0xc8, 8);
    EXPECT_NEAR(line[1], 0x32, 8);
    EXPECT_NEAR(line[2], 0x14, 8);
    jpeg_abort_decompress(&d);
    jpeg_destroy_decompress(&d);

    // The high-quality JPEG of a detailed picture is smaller than the maximum-quality one.
    auto noisy = picture(64, 64, [](int x, int y) { return 0xff000000u | ((x * 37 + y * 91) % 251) * 0x010101u; });
    std::string high, most;
    ASSERT_TRUE(encode_bitmap(noisy, 64, 64, tc_Graph2jpg, &high, 90));
    ASSERT_TRUE(encode_bitmap(noisy, 64, 64, tc_Graph2jpg, &most, 100));
    EXPECT_LT(high.size(), most.size());
}

}  // namespace

// ---- printed pages at the printer's resolution ---------------------------------------------------

// The box of the pixels darker than the white background on an image page: left, top, right, bottom (right and bottom past the last).
std::vector<int> ink_box(cairo_surface_t* s)
{
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    std::vector<int> box{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p;
            std::memcpy(&p, d + static_cast<size_t>(y) * stride + 4 * x, 4);
            if ((p >> 24) > 200 && (((p >> 16) & 0xff) < 200 || ((p >> 8) & 0xff) < 200 || (p & 0xff) < 200)) {
                box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x + 1), box[3] = std::max(box[3], y + 1);
            }
        }
    return box;
}

TEST_F(GraphExport, APrintedPageTakesTheGraphsSizeAtThePrintersResolution)
{
    struct row {
        const char* init;
        double dpi;
        int top, left;
        int width, height;   // the drawing rectangle the graph's size makes at dpi
    };
    // Margins of 1 inch at 300 dots per inch; a 6 x 4 inch graph at 600 from the page's origin.
    const row rows[] = {{"gdi init 4 3 255 255 255", 300, 300, 300, 1200, 900},
                        {"gdi init 6 4 255 255 255", 600, 0, 0, 3600, 2400}};
    for (const row& r : rows) {
        for (const char* l : {r.init, "gdi pen = 1", "gdi linergb = 0 0 0", "gdi penchange",
                              "gdi line 8000 6000 24000 18000", "gdi end"})
            ASSERT_EQ(nxtest::run_line(l), 0) << l;
        ginfo* gi = topgi();
        ASSERT_NE(gi, nullptr);
        gi->printing = 1;
        gi_copyscheme(gi);
        gi->mag = gi->xmag = gi->ymag = 100;
        gi->logo = 0;
        page_place at;
        at.hres = at.vres = r.dpi;
        at.top = r.top, at.left = r.left;
        // An image as large as the rectangle and its margin stands for the page.
        const int pw = r.left + r.width + 20, ph = r.top + r.height + 20;
        at.width = pw * 72 / r.dpi, at.height = ph * 72 / r.dpi;
        cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        // The page's units are points; the image has a pixel per printer dot.
        cairo_surface_set_device_scale(page, r.dpi / 72, r.dpi / 72);
        const int32_t keep[4] = {gi->bounds[0], gi->bounds[1], gi->bounds[2], gi->bounds[3]};
        EXPECT_EQ(gi_replay_page(gi, nullptr, page, at, nullptr), 1);
        EXPECT_TRUE(std::equal(keep, keep + 4, gi->bounds));
        gi->printing = 0;
        gi_copyscheme(gi);
        const std::vector<int> ink = ink_box(page);
        cairo_surface_destroy(page);
        // The line spans the middle half of the graph across; down, from 18000 to 6000 of its metric.
        EXPECT_NEAR(ink[0], r.left + r.width / 4, 3) << r.init;
        EXPECT_NEAR(ink[2], r.left + 3 * r.width / 4, 3) << r.init;
        ASSERT_GT(gi->height, 0);
        EXPECT_NEAR(ink[1], r.top + r.height * (1 - 18000.0 / gi->height), 3) << r.init;
        EXPECT_NEAR(ink[3], r.top + r.height * (1 - 6000.0 / gi->height), 3) << r.init;
    }
}

TEST_F(GraphExport, BreakStopsALongFilePrintAndKeepsTheOldOutput)
{
    const std::string in = dir.file("long.log"), out = dir.file("long.prn");
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " of a long log\n";
    nxtest::spit(in, text);
    nxtest::spit(out, "old");
    const int fd = ::open(in.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    wip_settings w{};
    wip_init_schemes(&w);
    wip_default_colors(&w);
    w.fontsize = 9;
    stopflag = 1;
    EXPECT_EQ(wip_print_work2(fd, &w, nullptr, 1, out.c_str(), true), 1);
    stopflag = 0;
    ::close(fd);
    EXPECT_EQ(nxtest::slurp(out), "old");
}

namespace {

// The page content of a PDF made by cairo: its Flate streams inflated and joined.
std::string pdf_content(const std::string& pdf)
{
    std::string all;
    for (size_t at = 0; (at = pdf.find("stream\n", at)) != std::string::npos;) {
        if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) {
            at += 7;
            continue;
        }
        at += 7;
        const size_t end = pdf.find("endstream", at);
        if (end == std::string::npos) break;
        z_stream z{};
        if (inflateInit(&z) != Z_OK) break;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + at));
        z.avail_in = static_cast<uInt>(end - at);
        std::string out(1 << 16, '\0');
        int rc;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            all.append(out.data(), out.size() - z.avail_out);
        } while (rc == Z_OK);
        inflateEnd(&z);
        at = end;
    }
    return all;
}

size_t count(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += word.size()) ++n;
    return n;
}

// The glyphs shown in the text objects (BT .. ET) of a page: each byte of a hex string (<00>, or
// <0000> for two at one place).
size_t glyphs_shown(const std::string& text)
{
    size_t n = 0;
    for (size_t bt = 0; (bt = text.find("BT\n", bt)) != std::string::npos;) {
        const size_t et = std::min(text.find("ET\n", bt), text.size());
        for (size_t at = bt; (at = text.find('<', at)) < et;) {
            const size_t end = text.find('>', at);
            if (end >= et) break;
            n += (end - at - 1) / 2;
            at = end + 1;
        }
        bt = et;
    }
    return n;
}

}  // namespace

// Markers of the shapes the renderer fills and outlines, in one colour and in two, with a line
// drawn between them: each marker is a glyph shown in a run (a two-colour one two glyphs), each
// shape is written once, and the line stays between the runs it was drawn between.
TEST_F(GraphExport, PdfMarkersAreGlyphRunsInTheOrderDrawn)
{
    const int per = 600;
    std::vector<std::string> lines = {"gdi init 4 3 255 255 255", "gdi pen = 1", "gdi linergb = 0 0 0", "gdi penchange"};
    const struct {
        const char* symbol;
        const char* shade;   // blue: a blue fill in a black outline; black: one colour
    } kinds[] = {{"circle", "0 0 255"}, {"square", "0 0 0"}, {"triangle", "0 0 255"}, {"diamond", "0 0 0"}};
    unsigned seed = 7;
    auto coord = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return 1000 + int((seed >> 8) % unsigned(range));
    };
    for (const auto& k : kinds) {
        lines.push_back(std::string("gdi symbol = ") + k.symbol);
        lines.push_back(std::string("gdi shadergb = ") + k.shade);
        lines.push_back("gdi shadelevel = 100");
        lines.push_back("gdi shadepattern = pattern1");
        lines.push_back("gdi shadechange");
        for (int i = 0; i < per; ++i)
            lines.push_back("gdi point " + std::to_string(coord(30000)) + " " + std::to_string(coord(20000)));
        if (k.symbol == std::string("square")) lines.push_back("gdi line 0 0 32000 23000");
    }
    lines.push_back("gdi end");
    for (const std::string& l : lines) ASSERT_EQ(nxtest::run_line(l.c_str()), 0) << l;
    ASSERT_EQ(nxtest::run_line("translate @Graph m.pdf, replace"), 0);
    const std::string content = pdf_content(nxtest::slurp(dir.file("m.pdf")));
    // every marker a glyph, circles and triangles two each, none a path of its own; each shape
    // written once (a triangle's rounding gives it a few shapes)
    EXPECT_EQ(glyphs_shown(content), size_t(per) * 6);
    EXPECT_EQ(count(content, " c\n") + count(content, " c "), 6u) << "the circle glyphs' curves only (disk 2, ring 4)";
    const size_t glyphs = count(content, " d1\n");
    EXPECT_GE(glyphs, 6u);
    EXPECT_LE(glyphs, 24u);
    // the line between the squares and the triangles
    const size_t line = content.find("l S");
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(glyphs_shown(content.substr(0, line)), size_t(per) * 3);
    EXPECT_EQ(glyphs_shown(content.substr(line)), size_t(per) * 3);
}

// Two-colour markers show all fills of a run before its outlines, so a marker that overlaps one
// of its run starts a new run: the later fill still covers the earlier outline.
TEST_F(GraphExport, OverlappingTwoColourMarkersStartANewRun)
{
    for (const char* l : {"gdi init 4 3 255 255 255", "gdi pen = 1", "gdi linergb = 0 0 0", "gdi penchange",
                          "gdi symbol = circle", "gdi shadergb = 0 0 255", "gdi shadelevel = 100",
                          "gdi shadepattern = pattern1", "gdi shadechange", "gdi point 10000 10000",
                          "gdi point 10100 10000", "gdi point 20000 15000", "gdi end",
                          "translate @Graph o.pdf, replace"})
        ASSERT_EQ(nxtest::run_line(l), 0) << l;
    const std::string content = pdf_content(nxtest::slurp(dir.file("o.pdf")));
    // the first marker alone (fill, outline), then the other two together (fills, outlines)
    EXPECT_EQ(count(content, "BT"), 4u);
    EXPECT_EQ(glyphs_shown(content), 6u);
    const size_t first_run_end = content.find("ET", content.find("ET") + 2);
    EXPECT_EQ(glyphs_shown(content.substr(0, first_run_end)), 2u);
}

// A marker drawn while a polygon is being built waits for the polygon's next line, and showing it
// leaves the polygon's path as it was: the filled polygon keeps its first edge.
TEST_F(GraphExport, AMarkerInsideAPolygonLeavesItsPath)
{
    for (const char* l : {"gdi init 4 3 255 255 255", "gdi pen = 1", "gdi linergb = 0 0 0", "gdi penchange",
                          "gdi shadergb = 255 0 0", "gdi shadelevel = 100", "gdi shadepattern = pattern1",
                          "gdi shadechange", "gdi symbol = circle", "gdi polybegin", "gdi moveto 1000 1000",
                          "gdi lineto 20000 1000", "gdi point 5000 5000", "gdi lineto 20000 15000", "gdi polyend",
                          "gdi end", "translate @Graph p.pdf, replace"})
        ASSERT_EQ(nxtest::run_line(l), 0) << l;
    const std::string content = pdf_content(nxtest::slurp(dir.file("p.pdf")));
    const size_t marker = content.find("Tj"), fill = content.find(" B\n");
    ASSERT_NE(marker, std::string::npos);
    ASSERT_NE(fill, std::string::npos);
    EXPECT_LT(marker, fill) << "the marker before the polygon it was drawn inside";
    // the polygon: its first edge, then from the marker's place on, filled and outlined
    const size_t from = content.rfind("M ", fill);
    ASSERT_NE(from, std::string::npos);
    const std::string poly = content.substr(from, fill - from);
    EXPECT_EQ(count(poly, " l "), 2u) << poly;
}

// On a PDF page dots are glyphs shown in runs and the plain lines of one pen one stroke, each kept
// in the order drawn: a text between dots splits their run, a new pen starts a new stroke, and no
// dot is a fill of its own (a million would each cost the page some 900 bytes until it ends).
TEST_F(GraphExport, PdfDotsAreGlyphsAndPlainLinesOneStrokeInTheOrderDrawn)
{
    const int per = 300;
    std::vector<std::string> lines = {"gdi init 4 3 255 255 255", "gdi linergb = 0 0 0", "gdi penchange",
                                      "gdi symbol = point",       "gdi textrgb = 0 0 0", "gdi textchange"};
    auto add = [&](const char* what, int shift) {
        for (int i = 0; i < per; ++i) {
            const std::string x = std::to_string(1000 + 90 * i + shift), y = std::to_string(2000 + 60 * i);
            lines.push_back(std::string("gdi ") + what + " " + x + " " + y + (what[0] == 'l' ? " 31000 " + y : ""));
        }
    };
    add("point", 0);
    lines.push_back("gdi text 16000 12000 Hi");
    add("point", 40);
    add("line", 0);
    lines.push_back("gdi linergb = 255 0 0");
    lines.push_back("gdi penchange");
    add("line", 20);
    lines.push_back("gdi end");
    for (const std::string& l : lines) ASSERT_EQ(nxtest::run_line(l.c_str()), 0) << l;
    ASSERT_EQ(nxtest::run_line("translate @Graph d.pdf, replace"), 0);
    const std::string content = pdf_content(nxtest::slurp(dir.file("d.pdf")));
    const size_t text = content.find("(Hi)Tj");
    ASSERT_NE(text, std::string::npos);
    EXPECT_EQ(glyphs_shown(content), size_t(2 * per));
    EXPECT_EQ(glyphs_shown(content.substr(0, text)), size_t(per));
    EXPECT_EQ(count(content, " re f"), 2u) << "the background and the dot's glyph alone";
    // two strokes of `per` segments each (the page breaks its lines anywhere; the dot's glyph is
    // a rectangle)
    std::string ops = content;
    std::replace(ops.begin(), ops.end(), '\n', ' ');
    EXPECT_EQ(count(ops, " l S "), 2u);
    EXPECT_EQ(count(ops, " m "), size_t(2 * per));
    const size_t red = ops.find("1 0 0 RG");
    ASSERT_NE(red, std::string::npos);
    EXPECT_EQ(count(ops.substr(0, red), " l S "), 1u);
    EXPECT_EQ(count(ops.substr(0, red), " m "), size_t(per));
}
