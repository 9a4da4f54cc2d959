// graphics/display_list/export_internal.h: graph exports and printed output inside this folder:
// a display list replayed into a PDF or a bitmap, the option readers of the graph translators,
// and where finished output goes.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/display_list/display_list.h"
#include "graphics/display_list/printpage.h"
#include "graphics/display_list/translator.h"

// ---- where output goes (print_out.cpp) --------------------------------------------------------
// data written whole to name: 0, or the file layer's code after its message (602, 603, 693).
int write_whole(const char* name, bool replace, const std::string& data);
// The PDF handed to the default printer as `lp -t title -- tmpfile`: 0; "could not initialize
// printer" (693) without an lp along PATH or when it cannot be started; "error sending to
// printer" (693) when it ends with a non-zero status.
int send_to_printer(const std::string& pdf, const char* title);
// To the file target when one is named, else to the printer.
int print_or_write(const std::string& pdf, const char* target, bool replace, const char* title);

// ---- graph exports (gexport.cpp) ---------------------------------------------------------------
// The US-letter paper of printed pages, in points.
constexpr double paper_width = 612, paper_height = 792;

// A replay into a PDF: *status is the replay's status (1 a normal end); false when cairo could
// not make the document. The instance's output kind (printing or pdf_export) chooses the
// page: the picture's size for an export, US letter less the margins for printing.
bool gi_render_pdf(ginfo* gi, gio_stream* gs, std::string* pdf, int* status);
// The picture as the window shows it, w x h pixels (w or h below 1: the view's size), as
// premultiplied ARGB32 rows of stride 4w: false without a view or when the replay failed.
bool gi_render_image(ginfo* gi, int w, int h, std::vector<uint32_t>* pixels, int* outw, int* outh);
// The stream drawn as a picture, with the options in gi (the caller copies the picture scheme),
// on an image of the picture's drawing rectangle (gi_picture_rect of the stream's own size), the
// renderer's initialisation in picture mode. *status is the replay's (1 a normal end).
bool gi_render_picture(ginfo* gi, gio_stream* gs, std::vector<uint32_t>* pixels, int* outw, int* outh, int* status);
// Encoders of an ARGB32 picture (translator code: 30 PNG, 31 TIFF, 32 JPEG, 18 GIF).
bool encode_bitmap(const std::vector<uint32_t>& px, int w, int h, int code, std::string* out, int quality = 100);
// The bitmap written whole: 0, or the file layer's code after its message.
int gi_write_bitmap(ginfo* gi, const char* file, bool replace, int width, int height, int code, int quality = 100);
// cairo's write callback appending to the std::string its closure names.
cairo_status_t cairo_to_string(void* closure, const unsigned char* data, unsigned int length);
// The print-to-file target of the next gi_print_end ("" or null: the printer) and its job title.
void gi_print_target(const char* file, bool replace, const char* title);

// ---- option readers of the graph translators (tr_gopt.cpp) --------------------------------------
enum class gopt_kind { ps, eps, prn, wmf };
// Reads the options of kind into o; a refusal leaves o as it was. 0 or a return code.
int tr_graph_getopt(graph_translator_options* o, gopt_kind kind);
int tr_gph2ps_getopt(graph_translator_options* o);   // PostScript or EPS by the record's flag
int tr_gph2prn_getopt(ginfo* gi);
int tr_2wmf_getopt(ginfo* gi);
// A colour option's text "r g b" into the pen: 0, or 198 after its message (nothing stored).
int set_rgb_color(graph_translator_options::pen* pen, const char* name, const char* text);
// The instance's device options as a translation record and back.
void gi_to_options(const ginfo* gi, graph_translator_options* o);
void gi_from_options(ginfo* gi, const graph_translator_options* o);

// The instance's device options and output kind, lent to one export and given back, so the
// window draws with its own scheme afterwards.
class lent_options {
public:
    explicit lent_options(ginfo* gi) : gi_(gi), printing_(gi->printing), pdf_(gi->pdf_export)
    {
        gi_to_options(gi, &saved_);
        usepens_ = gi->scheme_usepens;
        dithick_ = gi->dithick;
    }
    ~lent_options()
    {
        gi_from_options(gi_, &saved_);
        gi_->scheme_usepens = usepens_;
        gi_->dithick = dithick_;
        gi_->printing = printing_;
        gi_->pdf_export = pdf_;
    }
    lent_options(const lent_options&) = delete;
    lent_options& operator=(const lent_options&) = delete;

private:
    ginfo* gi_;
    graph_translator_options saved_{};
    unsigned char printing_, pdf_, usepens_ = 0, dithick_ = 0;
};
