// cocoa/graph/graphsave.cpp: saving a graph from its window (the save panel and its format
// list), printing it, and the front end's graph commands.
#include <sys/stat.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

#include <QPainter>
#include <QPrinter>
#include <QImage>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/output/output.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/gio.h"
#include "graphics/display_list/printpage.h"
#include "gui/alerts.h"
#include "gui/files.h"
#include "gui/panels.h"
#include "gui/print.h"
#include "gui/shell/graph/graphsave.h"
#include "gui/shell/graph/graphwin.h"

namespace {

const char* const live_filters[] = {
    "Nexum Graph (*.gph)", "As-is graph (*.gph)", "Portable Document Format (*.pdf)",
    "Portable Network Graphics (*.png)", "GIF (*.gif)", "JPEG - High Quality (*.jpg)",
    "JPEG - Maximum Quality (*.jpg)", "TIFF (*.tif)", "PostScript (*.ps)",
    "EPS with TIFF preview (*.eps)", "EPS (*.eps)"};

// A live graph has its object in the class system under its name.
bool is_live(const ginfo* gi)
{
    return gi->hdr_version != 8 && gi->name[0] && cls_keyofnm(gi->name) != nullkey;
}

// Where each window's live graph was last saved.
std::map<const ginfo*, std::string>& save_paths()
{
    static std::map<const ginfo*, std::string> m;
    return m;
}

bool exists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

void alert_failed(const std::string& path, const char* why)
{
    std::string msg = "Could not save graph '" + path + "'!";
    bigalert(0, msg.c_str(), why);
}

// The display list itself, closed by the close opcode 15; the old file stays on a failure.
bool save_asis(ginfo* gi, const std::string& path)
{
    gio_stream* gs = &gi->gio;
    if (!gs->open || rewind_gio(gs) != 0) {
        alert_failed(path, "Unable to replay graph.");
        return false;
    }
    replace_file out;
    if (out.open(path.c_str(), true, false) != 0) {
        alert_failed(path, "Unable to open file for writing.");
        return false;
    }
    unsigned char buf[512];
    int n = 0;
    bool ok = true;
    auto flush = [&] {
        if (n && lnexum_write(out.fd(), buf, n) != n) ok = false;
        n = 0;
    };
    for (int b; ok && (b = getgiob(gs)) >= 0;) {
        buf[n++] = static_cast<unsigned char>(b);
        if (n == 512) flush();
    }
    // The end of the data reads as "no data"; any other failure means the list is unusable.
    const bool cut = gs->error != gio_no_data;
    gs->error = 0;
    if (cut) {
        out.abandon();
        alert_failed(path, "Unable to replay graph.");
        return false;
    }
    if (ok) {
        buf[n++] = 15;
        flush();
    }
    if (!ok || out.commit() != 0) {
        out.abandon();
        alert_failed(path, "Unable to write to file.");
        return false;
    }
    return true;
}

// The logo 72 points wide, 18 points from the page's right and bottom edges, drawn at the
// printer's resolution; the painter's origin is the corner of the page less its margins.
void draw_page_logo(QPainter& p, QPrinter& pr)
{
    const double dots = pr.resolution() / 72.0, pad = 1;   // a point around it for the frame's line
    const double w = 72, h = w * logo_aspect;
    QImage img(int(std::ceil((w + 2 * pad) * dots)), int(std::ceil((h + 2 * pad) * dots)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    cairo_surface_t* s = cairo_image_surface_create_for_data(img.bits(), CAIRO_FORMAT_ARGB32, img.width(), img.height(),
                                                             int(img.bytesPerLine()));
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, dots, dots);
    draw_logo(cr, pad, pad, w);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    const QRectF full = pr.pageLayout().fullRectPixels(pr.resolution());
    const QRectF paint = pr.pageLayout().paintRectPixels(pr.resolution());
    const QPointF at(full.width() - (18 + w + pad) * dots - paint.left(), full.height() - (18 + h + pad) * dots - paint.top());
    p.drawImage(at, img);
}

}  // namespace

bool NXGraphWindowController::saveGraphWithFilename(const std::string& path, int type)
{
    ginfo* gi = gi_;
    if (!gi) return false;
    const int L = is_live(gi) ? 1 : 0;
    const bool had = exists(path);
    // A live graph's own entry and PostScript and EPS are command lines of this build, run on the
    // graph in front: the display list as it is, the translators of the graph window.
    const bool own = L && type == 0;
    if (own || type == L + 7 || type == L + 8 || type == L + 9) {
        const graph_save_kind kind = own             ? graph_save_kind::display_list
                                     : type == L + 7 ? graph_save_kind::postscript
                                     : type == L + 8 ? graph_save_kind::eps_preview
                                                     : graph_save_kind::eps;
        if (!submit_graph_save(gi, kind, path, had)) return false;
        if (own) save_paths()[gi] = path;
        return true;
    }
    if (type == L + 1) {
        if (rewind_gio(&gi->gio) == 0 && savetopdf(gi, &gi->gio, path.c_str()) == 0) return true;
        alert_failed(path, "Unable to replay graph.");
        return false;
    }
    static const int codes[] = {30, 18, 32, 32, 31};
    if (type >= L + 2 && type <= L + 6) {
        int w = 0, h = 0;
        gi_get_view_bounds(gi, &w, &h);
        gi_copyscheme(gi);
        const int rc = rewind_gio(&gi->gio) ? 1 : savetobitmap(gi, path.c_str(), w, h, codes[type - L - 2], type == L + 4 ? 90 : 100);
        if (rc != 0) alert_failed(path, "Unable to replay graph.");
        return rc == 0;
    }
    return save_asis(gi, path);
}

void NXGraphWindowController::saveGraphAs(bool save_as, bool filter, bool close)
{
    if (saveGraph(save_as, filter) && close) this->close();
}

bool NXGraphWindowController::saveGraph(bool save_as, bool filter)
{
    ginfo* gi = gi_;
    if (!gi) return false;
    std::string name;
    if (auto it = save_paths().find(gi); it != save_paths().end()) {
        const std::string sp = it->second;
        if (exists(sp) && !save_as) return saveGraphWithFilename(sp, 0);
        name = sp.substr(sp.rfind('/') + 1);
    } else {
        name = std::string(gi->name[0] ? gi->name : "Graph") + ".gph";
    }
    QStringList filters;
    if (filter)
        for (size_t i = is_live(gi) ? 0 : 1; i < std::size(live_filters); ++i) filters << live_filters[i];
    int selected = 0;
    std::string chosen;
    // In the working folder, as File > Open and Save As: left to itself the panel would open where
    // the last panel was left.
    char cwd[mac_pathlen] = "";
    get_apple_cd(cwd);
    if (!run_save_panel("Save Graph", QString::fromLocal8Bit(cwd), QString::fromStdString(name), filters, &selected,
                        &chosen, extension_of_filter))
        return false;
    const int type = filter ? selected : 0;
    // A name typed without an extension takes the chosen format's.
    const std::string ext = filter && selected >= 0 && selected < filters.size() ? filter_extension(filters[selected]) : ".gph";
    return saveGraphWithFilename(path_with_extension(chosen, ext), type);
}

void NXGraphWindowController::printDocument(bool show)
{
    ginfo* gi = gi_;
    if (!gi) return;
    QPrinter printer(QPrinter::HighResolution);
    if (show && !run_print_dialog(&printer)) return;
    gi->printing = 1;
    gi_copyscheme(gi);   // the printer scheme, whose logo switch decides
    const bool logo = gi->logo;
    // The page's picture, fitted into the page less the margins. It is drawn at 300 dots per inch
    // at most: a whole page at a printer's 1200 is an image of some 300 MB, slow to make and more
    // than an image may hold.
    run_print_job(&printer, [gi, logo](QPainter& p, QPrinter& pr) {
        const QRectF page = pr.pageLayout().paintRectPixels(pr.resolution());
        const double xs = gi->page_xsize > 0 ? gi->page_xsize : 5.5, ys = gi->page_ysize > 0 ? gi->page_ysize : 4;
        const double scale = std::min(page.width() / (xs * pr.resolution()), page.height() / (ys * pr.resolution()));
        const int pw = std::max(1, int(xs * pr.resolution() * scale)), ph = std::max(1, int(ys * pr.resolution() * scale));
        const double dots = std::min(1.0, 300.0 / pr.resolution());
        const int w = std::max(1, int(pw * dots)), h = std::max(1, int(ph * dots));
        char tmp[] = "/tmp/nxprintXXXXXX";
        int fd = ::mkstemp(tmp);
        if (fd < 0) return;
        ::close(fd);
        std::string png = std::string(tmp) + ".png";
        ::unlink(tmp);
        if (savetobitmap(gi, png.c_str(), w, h, 30) == 0) p.drawImage(QRect(0, 0, pw, ph), QImage(QString::fromStdString(png)));
        ::unlink(png.c_str());
        if (logo) draw_page_logo(p, pr);
    });
    gi->printing = 0;
    gi_copyscheme(gi);
    gi->drawn = 1;
}

// ---- commands of the front end ------------------------------------------------------------------------

int printgr()
{
    for (ginfo* gi : graph_list)
        if (auto* c = graph_controller(gi)) {
            c->printDocument(true);
            return 0;
        }
    return 0;
}

int oldgprefs()
{
    spout21("The oldgprefs command has been deprecated.\n");
    return 0;
}
