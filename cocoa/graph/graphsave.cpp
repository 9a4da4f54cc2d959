// cocoa/graph/graphsave.cpp: saving a graph from its window (the save panel and its format
// list), printing it, and the front end's graph commands.
#include <sys/stat.h>

#include <cairo.h>

#include <algorithm>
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
#include "graphics/editor/gedi.h"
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
        if (own) {
            save_paths()[gi] = path;
            gedi_graph_saved(gi);
        }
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
    prepare_printer(&printer, QString::fromUtf8(gi->name[0] ? gi->name : "Graph"));
    if (show && !run_print_dialog(&printer)) return;
    gi->printing = 1;
    gi_copyscheme(gi);   // the printer scheme: the graph's size, its margins, the logo switch
    // The page as the older build prints it (the graph at its size, at the printer preferences'
    // margins from the paper's corner, the logo below it), as one picture of the paper at 300 dots
    // per inch at most: a page at a printer's 1200 is an image of some 500 MB.
    printer.setFullPage(true);
    run_print_job(&printer, [gi](QPainter& p, QPrinter& pr) {
        const QRectF paper = pr.pageLayout().fullRectPoints();
        const double dots = std::min(300, pr.resolution());
        QImage page(std::max(1, int(paper.width() * dots / 72)), std::max(1, int(paper.height() * dots / 72)),
                    QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        cairo_surface_t* s = cairo_image_surface_create_for_data(page.bits(), CAIRO_FORMAT_ARGB32, page.width(),
                                                                 page.height(), int(page.bytesPerLine()));
        cairo_surface_set_device_scale(s, dots / 72, dots / 72);   // the page is drawn in points
        page_place at;
        at.width = paper.width(), at.height = paper.height(), at.hres = at.vres = dots;
        at.top = int(std::clamp(gi->vmargin, 0.0, paper.height() / 144) * dots);
        at.left = int(std::clamp(gi->hmargin, 0.0, paper.width() / 144) * dots);
        gi_replay_page(gi, nullptr, s, at, nullptr);
        cairo_surface_flush(s);
        cairo_surface_destroy(s);
        p.drawImage(pr.pageLayout().fullRectPixels(pr.resolution()), page);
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
