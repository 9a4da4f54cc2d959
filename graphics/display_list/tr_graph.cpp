// graphics/display_list/tr_graph.cpp: the graph translators: a graph file or a graph window as
// PostScript or EPS, a printed page, a PDF document or a bitmap. Each reads its options before
// it touches the output, and every output is written whole, so a refusal or a failure leaves an
// existing file as it was.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/export_internal.h"
#include "graphics/display_list/gps.h"
#include "graphics/display_list/textrender_internal.h"
#include "graphics/display_list/translator_state.h"
#include "graphics/oldgraph/scale.h"

namespace {

// A display-list stream over the translate command's input, which stays open for the command
// to close.
class file_stream {
public:
    gio_stream gs;
    // 0, or "could not initialize input file" (603).
    int open(int infd)
    {
        gs.external = 1;
        gs.fd = infd >= 0 ? ::dup(infd) : -1;
        if (gs.fd < 0 || open_gio(&gs, nullptr) != 0) {
            if (gs.fd >= 0 && !gs.open) ::close(gs.fd);
            gs.fd = -1;
            return transerr(1);
        }
        return 0;
    }
    ~file_stream() { close_gio(&gs); }
};

// The frontmost graph with its picture finished: 0, or kind 2 "no Graph window open".
int finished_window(ginfo* gi) { return gi && gi->view && gi->drawn ? 0 : transerr(2); }

// Printing: the page of the stream to the named file, or to the printer.
int print_graph(ginfo* gi, gio_stream* gs, const char* out, bool replace)
{
    lent_options keep(gi);
    gi->printing = 1;
    gi_copyscheme(gi);
    if (int rc = tr_gph2prn_getopt(gi)) return rc;
    gi_print_target(out, replace, gi->name[0] ? gi->name : "Graph");
    int status = gi_print_init(gi, gs, 1);
    if (status > 1) {
        gi_print_end(gi);
        return graphreaderr(status, nullptr);
    }
    if (status != 0) {
        gi_print_end(gi);
        return transerr(4);
    }
    return gi_print_end(gi);
}

// PDF: the picture at its size, written whole.
int pdf_graph(ginfo* gi, gio_stream* gs, const char* out, bool replace)
{
    if (!out || !out[0]) return errline(198, {"must specify output file"});
    std::string pdf;
    int status;
    {
        lent_options keep(gi);
        gi->pdf_export = 1;
        gi_copyscheme(gi);
        if (int rc = tr_2wmf_getopt(gi)) return rc;
        if (!gi_render_pdf(gi, gs, &pdf, &status)) return transerr(7);
    }
    if (status != 1) return graphreaderr(status, nullptr);
    if (int rc = write_whole(out, replace, pdf)) return rc;
    return filewritten(out, "PDF");
}

// PostScript or EPS of the stream into out, written whole; the EPS preview is added to the
// finished file from the window's view.
int ps_graph(ginfo* gi, gio_stream* gs, const char* out, bool replace, graph_translator_options* rec)
{
    gps_copyscheme(rec);
    if (int rc = tr_gph2ps_getopt(rec)) return rc;
    replace_file file;
    if (int rc = file.open(out, replace, false)) return rc;
    rec->outfd = file.fd();
    rec->gi = gi;
    gps_doc doc(rec);
    const int status = gps_replay(&doc, gs);
    int err = 0;
    const int rc = gpsfinish(&doc, &err);
    rec->outfd = -1;
    rec->gi = nullptr;
    if (status != 1) {
        file.abandon();
        return graphreaderr(status, nullptr);
    }
    if (rc == 693) {
        std::string shown = file.target();
        file.abandon();
        return fierr_write(err, 693, shown.c_str());
    }
    if (rc != 0) {
        file.abandon();
        return rc;
    }
    if (int crc = file.commit()) return crc;
    if (rec->preview) {
        if (graphics && gi->view) {
            gps_savetobitmap = [](ginfo* g, const char* f, int w, int h, int c) { return savetobitmap(g, f, w, h, c); };
            if (int prc = gpscreatepreview(gi, &doc, out)) return prc;
        } else {
            outlev_guard lev(1);
            spout21("(note: preview() option ignored because Graph window not open)");
            newline();
        }
    }
    return filewritten(out, rec->eps ? "EPS" : "PostScript");
}

}  // namespace

int tr_gph2ps(int infd, const char* out, bool replace, graph_translator_options* rec)
{
    ginfo* gi = topgi_or_base();
    file_stream in;
    if (int rc = in.open(infd)) return rc;
    return ps_graph(gi, &in.gs, out, replace, rec);
}

int tr_Graph2ps(ginfo* gi, const char* out, bool replace, graph_translator_options* rec)
{
    if (!gi) return transerr(8);
    if (!gi->drawn || (graphics && !gi->view)) return transerr(2);
    if (rewind_gio(&gi->gio)) return transerr(3);
    return ps_graph(gi, &gi->gio, out, replace, rec);
}

int tr_gph2prn(int infd, const char* out, bool replace)
{
    ginfo* gi = topgi_or_base();
    file_stream in;
    if (int rc = in.open(infd)) return rc;
    return print_graph(gi, &in.gs, out, replace);
}

int tr_Graph2prn(const char* out, bool replace)
{
    ginfo* gi = graphics ? topgi() : nullptr;
    if (int rc = finished_window(gi)) return rc;
    if (rewind_gio(&gi->gio)) return transerr(3);
    return print_graph(gi, &gi->gio, out, replace);
}

int tr_gph2pdf(int infd, const char* out, bool replace)
{
    ginfo* gi = topgi_or_base();
    file_stream in;
    if (int rc = in.open(infd)) return rc;
    return pdf_graph(gi, &in.gs, out, replace);
}

int tr_Graph2pdf(const char* out, bool replace)
{
    ginfo* gi = graphics ? topgi() : nullptr;
    if (int rc = finished_window(gi)) return rc;
    if (rewind_gio(&gi->gio)) return transerr(3);
    return pdf_graph(gi, &gi->gio, out, replace);
}

int tr_bitmap(ginfo* gi, const char* out, bool replace, int code)
{
    if (!gi) return transerr(8);
    if (int rc = finished_window(gi)) return rc;
    int width = findopta("width", 3, -1), height = findopta("height", 3, -1);
    // Only the size is read; the picture takes the graph's aspect from the size given.
    const int xs = static_cast<int>(100 * gi->page_xsize), ys = static_cast<int>(100 * gi->page_ysize);
    if (height > 0 && width <= 0 && xs > 0 && ys > 0) width = axboc(height, xs, ys);
    else if (width > 0 && height <= 0 && xs > 0 && ys > 0) height = axboc(width, ys, xs);
    if (width <= 0 || height <= 0) width = height = -1;
    if (!out || !out[0]) return errline(198, {"must specify output file"});
    struct window_lent {   // the front end's window put back on every path
        ginfo* gi;
        window_lent(ginfo* g, int w, int h) : gi(g) { tr_bitmap_window.begin(gi, w, h); }
        ~window_lent() { tr_bitmap_window.end(gi); }
    };
    std::optional<window_lent> lent;
    if (width > 0 && tr_bitmap_window.begin && tr_bitmap_window.end) lent.emplace(gi, width, height);
    if (int rc = gi_write_bitmap(gi, out, replace, width, height, code)) return rc;
    lent.reset();
    const char* format = code == tc_Graph2gif ? "GIF" : code == tc_Graph2tif ? "TIFF" : code == tc_Graph2jpg ? "JPG" : "PNG";
    return filewritten(out, format);
}

tr_bitmap_window_hooks tr_bitmap_window;

bool (*tr_pict_encoder)(const uint32_t* pixels, int w, int h, std::string* out) = nullptr;

void gi_picture_rect(const ginfo* gi, int* w, int* h)
{
    double xs = gi->init_xsize, ys = gi->init_ysize;
    if (gi->usepens == 1 && gi->usegphsize == 0) xs = gi->dev_xsize, ys = gi->dev_ysize;
    *w = static_cast<int>(std::lround(xs * gi->resx * gi->mag / 100.0 * gi->xmag / 100.0));
    *h = static_cast<int>(std::lround(ys * gi->resy * gi->mag / 100.0 * gi->ymag / 100.0));
}

int gi_pict_bytes(ginfo* gi, gio_stream* gs, std::string* data, bool options)
{
    std::vector<uint32_t> px;
    int w = 0, h = 0, status = 1;
    bool drawn;
    {
        lent_options keep(gi);
        const unsigned char copying = gi->copying;
        gi->printing = gi->pdf_export = 0;
        gi->copying = 1;
        gi_copyscheme(gi);
        const int rc = options ? tr_2wmf_getopt(gi) : 0;
        drawn = rc == 0 && gi_render_picture(gi, gs, &px, &w, &h, &status);
        gi->copying = copying;
        if (rc) return rc;
    }
    if (status != 1) return graphreaderr(status, nullptr);
    if (!drawn) return transerr(6);
    if (!tr_pict_encoder || !tr_pict_encoder(px.data(), w, h, data)) return transerr(7);
    return 0;
}

namespace {

// A picture file of the stream, written whole.
int pict_graph(ginfo* gi, gio_stream* gs, const char* out, bool replace)
{
    if (!out || !out[0]) return errline(198, {"must specify output file"});
    std::string data;
    if (int rc = gi_pict_bytes(gi, gs, &data, true)) return rc;
    if (int rc = write_whole(out, replace, data)) return rc;
    return filewritten(out, "PICT");
}

}  // namespace

// The top graph, finished in its window, as a picture file.
int tr_Graph2pict(ginfo* gi, const char* out, bool replace)
{
    if (int rc = finished_window(gi)) return rc;
    if (rewind_gio(&gi->gio)) return transerr(3);
    return pict_graph(gi, &gi->gio, out, replace);
}

// A graph file as a picture file, drawn by the top graph or the base instance.
int tr_gph2pict(int infd, const char* out, bool replace)
{
    ginfo* gi = topgi_or_base();
    file_stream in;
    if (int rc = in.open(infd)) return rc;
    return pict_graph(gi, &in.gs, out, replace);
}

int tr_graph(int code, const char* name, int infd, const char* out, bool replace, const char* gname)
{
    auto named = [&]() { return gname && gname[0] ? gifromname(gname) : topgi(); };
    switch (code) {
    case tc_gph2ps: return tr_gph2ps(infd, out, replace, &trgph2ps);
    case tc_gph2eps: return tr_gph2ps(infd, out, replace, &trgph2eps);
    case tc_Graph2ps: return tr_Graph2ps(gname && gname[0] ? gifromname(gname) : topgi_or_base(), out, replace, &trgph2ps);
    case tc_Graph2eps: return tr_Graph2ps(gname && gname[0] ? gifromname(gname) : topgi_or_base(), out, replace, &trgph2eps);
    case tc_gph2prn: return tr_gph2prn(infd, out, replace);
    case tc_Graph2prn: return tr_Graph2prn(out, replace);
    case tc_gph2pdf: return tr_gph2pdf(infd, out, replace);
    case tc_Graph2pdf: return tr_Graph2pdf(out, replace);
    case tc_Graph2gif: case tc_Graph2png: case tc_Graph2tif: case tc_Graph2jpg: {
        // No graph window at all reads as it does for PDF; only a window named and not there
        // is one that could not be found.
        ginfo* gi = named();
        if (!gi) return transerr(gname && gname[0] ? 8 : 2);
        return tr_bitmap(gi, out, replace, code);
    }
    case tc_Graph2pict: return tr_Graph2pict(graphics ? named() : nullptr, out, replace);
    case tc_gph2pict: return tr_gph2pict(infd, out, replace);
    default: return not_yet_implemented(name);
    }
}
