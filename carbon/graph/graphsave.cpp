// carbon/graph/graphsave.cpp: saving a graph from its window (the live and as-is format lists,
// the swap file beside the target), its PDF bytes and the clipboard.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <QByteArray>
#include <QFile>

#include "carbon/graph/graphwin.h"
#include "engine/files/files.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"
#include "graphics/editor/gedi.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/gio.h"
#include "graphics/display_list/translator.h"
#include "gui/alerts.h"
#include "gui/panels.h"
#include "gui/services.h"
#include "gui/shell/graph/graphsave.h"

namespace {

// The live list (a live graph's own format first) and the as-is one.
const char* const filters[] = {
    "Nexum Graph (*.gph)",           "As-is graph (*.gph)",     "Portable Document Format (*.pdf)",
    "Portable Network Graphics (*.png)", "TIFF (*.tif)",
    "PostScript (*.ps)",             "EPS with TIFF preview (*.eps)", "EPS (*.eps)",
    "PICT (*.pct)"};

bool is_live(const ginfo* gi) { return gi->hdr_version != 8 && gi->name[0] && cls_keyofnm(gi->name) != nullkey; }

bool exists(const std::string& p)
{
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0;
}

void alert_failed(const std::string& path, const char* why)
{
    const std::string msg = "Could not save graph '" + path + "'!";
    bigalert(0, msg.c_str(), why);
}

// ".NAME.EXT.swp" in the target's directory.
std::string swap_path(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + base + ".swp";
}

// Writes through the swap file and renames it onto the target; the old file stays on a failure.
template <class Writer>
bool via_swap(const std::string& path, Writer write)
{
    const std::string swp = swap_path(path);
    if (!write(swp) || ::rename(swp.c_str(), path.c_str()) != 0) {
        ::unlink(swp.c_str());
        return false;
    }
    return true;
}

// The display list itself, closed by the close opcode 15.
bool save_asis(ginfo* gi, const std::string& path)
{
    gio_stream* gs = &gi->gio;
    if (!gs->open || rewind_gio(gs) != 0) {
        alert_failed(path, "Unable to replay graph.");
        return false;
    }
    std::string bytes;
    for (int b; (b = getgiob(gs)) >= 0;) bytes.push_back(static_cast<char>(b));
    const bool cut = gs->error != gio_no_data;
    gs->error = 0;
    if (cut) {
        alert_failed(path, "Unable to replay graph.");
        return false;
    }
    bytes.push_back(15);
    replace_file out;
    if (out.open(path.c_str(), true, false) != 0) {
        alert_failed(path, "Unable to open file for writing.");
        return false;
    }
    if (lnexum_write(out.fd(), bytes.data(), int(bytes.size())) != int(bytes.size()) || out.commit() != 0) {
        out.abandon();
        alert_failed(path, "Unable to write to file.");
        return false;
    }
    return true;
}

// The graph drawn as a picture (its drawing rectangle at the picture resolution) as a PICT file.
bool write_pict(ginfo* gi, const std::string& path)
{
    std::string data;
    if (rewind_gio(&gi->gio) || gi_pict_bytes(gi, &gi->gio, &data, false)) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(f.flush());
}

}  // namespace

bool gph_save_with_filename(graph_window* w, const std::string& chosen, int type)
{
    ginfo* gi = w->gi;
    if (!gi) return false;
    const int L = is_live(gi) ? 0 : 1;   // the as-is list starts at the second entry
    const int t = type + L;
    // A name without a period takes the format's extension.
    const std::string path = t >= 0 && t < int(std::size(filters)) ? path_with_extension(chosen, filter_extension(filters[t])) : chosen;
    const bool had = exists(path);
    // A live graph's own entry and PostScript and EPS are command lines of this build, run on the
    // graph in front: the display list as it is, the translators of the graph window.
    if (t == 0 || (t >= 5 && t <= 7)) {
        const graph_save_kind kind = t == 0   ? graph_save_kind::display_list
                                     : t == 5 ? graph_save_kind::postscript
                                     : t == 6 ? graph_save_kind::eps_preview
                                              : graph_save_kind::eps;
        if (!submit_graph_save(gi, kind, path, had)) return false;
        if (t == 0) {
            w->save_path = path;
            gedi_graph_saved(gi);
        }
        return true;
    }
    switch (t) {
    case 1:
        return save_asis(gi, path);
    case 2:
        if (via_swap(path, [gi](const std::string& s) { return rewind_gio(&gi->gio) == 0 && savetopdf(gi, &gi->gio, s.c_str()) == 0; }))
            return true;
        break;
    case 3:
    case 4: {
        int vw = 0, vh = 0;
        gi_get_view_bounds(gi, &vw, &vh);
        gi_copyscheme(gi);
        const int code = t == 3 ? 30 : 31;
        if (via_swap(path, [&](const std::string& s) { return rewind_gio(&gi->gio) == 0 && savetobitmap(gi, s.c_str(), vw, vh, code) == 0; }))
            return true;
        break;
    }
    case 8:
        if (via_swap(path, [gi](const std::string& s) { return write_pict(gi, s); })) return true;
        break;
    default:
        return save_asis(gi, path);
    }
    alert_failed(path, "Unable to replay graph.");
    return false;
}

void gph_save_as(graph_window* w, bool save_as)
{
    ginfo* gi = w->gi;
    if (!gi) return;
    // Save again once the first save wrote its file: the same line with replace, no dialog.
    if (!save_as && !w->save_path.empty() && is_live(gi) && exists(w->save_path)) {
        gph_save_with_filename(w, w->save_path, 0);
        return;
    }
    const std::string name = w->save_path.empty() ? std::string(gi->name[0] ? gi->name : "Graph") + ".gph"
                                                  : w->save_path.substr(w->save_path.rfind('/') + 1);
    QStringList list;
    for (size_t i = is_live(gi) ? 0 : 1; i < std::size(filters); ++i) list << filters[i];
    int selected = 0;
    std::string chosen;
    if (!run_save_panel("Save Graph", QString(), QString::fromStdString(name), list, &selected, &chosen, extension_of_filter))
        return;
    gph_save_with_filename(w, chosen, selected);
}

QByteArray gi_to_pngdata(ginfo* gi)
{
    char tmp[] = "/tmp/nxgraphXXXXXX";
    const int fd = ::mkstemp(tmp);
    if (fd < 0) return {};
    ::close(fd);
    QByteArray out;
    int vw = 0, vh = 0;
    gi_get_view_bounds(gi, &vw, &vh);
    if (rewind_gio(&gi->gio) == 0 && savetobitmap(gi, tmp, vw, vh, 30) == 0) {
        QFile f(QString::fromLocal8Bit(tmp));
        if (f.open(QIODevice::ReadOnly)) out = f.readAll();
    }
    ::unlink(tmp);
    return out;
}

std::string gi_to_pdfdata(ginfo* gi)
{
    char tmp[] = "/tmp/nxgraphXXXXXX";
    const int fd = ::mkstemp(tmp);
    if (fd < 0) return {};
    ::close(fd);
    std::string out;
    if (rewind_gio(&gi->gio) == 0) {
        gi->copying = 1;
        const int rc = savetopdf(gi, &gi->gio, tmp);
        gi->copying = 0;
        if (rc == 0) {
            std::ifstream f(tmp, std::ios::binary);
            out.assign(std::istreambuf_iterator<char>(f), {});
        }
    }
    ::unlink(tmp);
    return out;
}

bool gi_to_pasteboard(ginfo* gi)
{
    // A graph without a window has nothing to copy.
    if (!gi || !gi->window) return false;
    int32_t saved[4];
    std::copy(std::begin(gi->bounds), std::end(gi->bounds), saved);
    const std::string pdf = gi_to_pdfdata(gi);
    std::copy(std::begin(saved), std::end(saved), gi->bounds);
    if (pdf.empty()) {
        bigalert(0, "Unable to allocate memory for PDF!", "Unable to copy graph to the Clipboard.");
        return false;
    }
    // Beside the PDF, a PNG of the graph as the window shows it: what most programs here paste.
    clipboard_set(QString(), QString(), QByteArray(pdf.data(), int(pdf.size())), QByteArray(), gi_to_pngdata(gi));
    return true;
}
