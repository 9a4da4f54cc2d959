// gui/copytext.cpp: copying a text window's selection as text, table or HTML table.
#include "gui/copytext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <tiffio.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QTemporaryFile>

#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "gui/actions.h"
#include "gui/services.h"
#include "gui/textview.h"
#include "gui/winrec.h"

unsigned char iscopying = 0;

bool wi_selection_range(const wininfodf* wi, int* first, int* from, int* last, int* to)
{
    if (!wi->selon || wi->anchorline < 0 || wi->endline < 0) return false;
    int l1 = wi->anchorline, c1 = wi->anchorcol, l2 = wi->endline, c2 = wi->endcol;
    if (l1 > l2 || (l1 == l2 && c1 > c2)) {
        std::swap(l1, l2);
        std::swap(c1, c2);
    }
    *first = l1;
    *last = l2;
    *from = std::clamp(c1, 0, 255);
    // An open end (-1, as Select All leaves it) runs to the end of the line.
    *to = c2 < 0 || c2 > 255 ? 255 : c2;
    return true;
}

namespace {

// The piece of line L the selection covers, line-drawing codes as plain characters; false when
// the store no longer holds the line.
bool piece_of(wininfodf* wi, int l, int first, int from, int last, int to, std::string* out)
{
    const packaged_line* line = wi_line(wi, l);
    if (!line) return false;
    std::string text(tpl_text(line), static_cast<size_t>(tpl_textlen(line)));
    int n = static_cast<int>(text.size());
    int end = n;
    if (l == last && to + 1 < n) {
        // The selection ends on the first byte of its last character: the character goes whole.
        const std::vector<int> cells = tpl_cells(tpl_runs(line), text.data(), n);
        end = tpl_char_end(cells, to, n);
    }
    tpl_make_ascii(tpl_runs(line), text.data());
    int start = l == first ? std::min(n, from) : 0;
    *out = start < end ? text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)) : std::string();
    return true;
}

}  // namespace

std::string wi_selection_bytes(wininfodf* wi, int mode, const wi_copy_form& form)
{
    int first = 0, from = 0, last = 0, to = 0;
    if (!wi_selection_range(wi, &first, &from, &last, &to)) return "";
    bool table = mode == 1 || mode == 2;
    char mask[table_cols], tabs[table_cols];
    std::string piece;
    if (table) {
        // The columns are the fields of the lines that have several; a line of one field (a
        // name spanning the columns below it) takes its place among them, making none of its own.
        bool several = false;
        for (int l = last; l >= first && !several; --l)
            if (piece_of(wi, l, first, from, last, to, &piece))
                several = tableruns(piece.data(), static_cast<int>(piece.size()), form.barflag) > 1;
        tableinitialize(mask);
        for (int l = last; l >= first; --l)
            if (piece_of(wi, l, first, from, last, to, &piece) &&
                (!several || tableruns(piece.data(), static_cast<int>(piece.size()), form.barflag) > 1))
                tablefindtabs(mask, piece.data(), static_cast<int>(piece.size()), form.barflag);
        tablebuildtabs(mask, tabs);
    }
    std::string out;
    for (int l = first; l <= last; ++l) {
        if (!piece_of(wi, l, first, from, last, to, &piece)) continue;
        if (table) piece.resize(static_cast<size_t>(tablemaketabs(tabs, piece.data(), static_cast<int>(piece.size()), form.barflag)));
        out += piece;
        if (last > first) out += form.eol;
    }
    return out;
}

void wi_to_clipboard(wininfodf* wi, int mode, const wi_copy_form& form)
{
    if (!wi || !wi->selon || iscopying || mode < 0 || mode > 2) return;
    iscopying = 1;
    // The clipboard's lines end with line feeds on this desktop, whatever the form asks.
    wi_copy_form lf = form;
    lf.eol = '\n';
    std::string bytes = wi_selection_bytes(wi, mode, lf);
    if (!bytes.empty()) {
        std::string utf8;
        append_utf8(utf8, bytes, 0, bytes.size(), vmlcharset);
        if (mode == 2) {
            // The HTML text is both the HTML flavour and the plain one.
            QString html = QString::fromStdString(texttohtml(utf8, lf.eol));
            clipboard_set(html, html, QByteArray(), QByteArray());
        } else {
            clipboard_set(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())), QString(), QByteArray(),
                          QByteArray());
        }
    }
    iscopying = 0;
}

void wi_selection_shown(wininfodf* wi, QObject* owner)
{
    if (!wi || !wi->selon) return;
    wi_copy_form lf;
    lf.eol = '\n';
    std::string bytes = wi_selection_bytes(wi, 0, lf), utf8;
    append_utf8(utf8, bytes, 0, bytes.size(), vmlcharset);
    primary_selection_set(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
    note_selection_owner(owner);
}

namespace {

// An RGB image as an LZW-compressed TIFF, through a scratch file that libtiff writes.
QByteArray tiff_of(const QImage& rgb)
{
    QTemporaryFile f;
    if (!f.open()) return QByteArray();
    TIFF* t = TIFFOpen(f.fileName().toLocal8Bit().constData(), "w");
    if (!t) return QByteArray();
    const int w = rgb.width(), h = rgb.height();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    bool ok = true;
    for (int y = 0; y < h && ok; ++y)
        ok = TIFFWriteScanline(t, const_cast<uchar*>(rgb.constScanLine(y)), static_cast<uint32_t>(y), 0) >= 0;
    TIFFClose(t);
    return ok ? f.readAll() : QByteArray();
}

}  // namespace

bool wi_picture_of_selection(NXWinInfoView* view, QByteArray* pdf, QByteArray* tiff, int* width, int* height)
{
    wininfodf* wi = view ? view->winInfo() : nullptr;
    int first = 0, from = 0, last = 0, to = 0;
    if (!wi || wi->lineheight <= 0 || !wi_selection_range(wi, &first, &from, &last, &to)) return false;
    // Whole rows, as wide as the visible area.
    const int w = std::max(1, view->viewport()->width()), h = wi->lineheight * (last - first + 1);
    *width = w;
    *height = h;
    QBuffer buf(pdf);
    buf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buf);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        view->paintRows(p, first, last, w);
    }
    QImage img(w, h, QImage::Format_RGB888);
    {
        QPainter p(&img);
        view->paintRows(p, first, last, w);
    }
    *tiff = tiff_of(img);
    return !pdf->isEmpty();
}

void wi_copy_picture(NXWinInfoView* view)
{
    if (iscopying) return;
    iscopying = 1;
    QByteArray pdf, tiff;
    int w = 0, h = 0;
    if (wi_picture_of_selection(view, &pdf, &tiff, &w, &h)) clipboard_set(QString(), QString(), pdf, tiff);
    iscopying = 0;
}
