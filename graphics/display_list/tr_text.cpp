// graphics/display_list/tr_text.cpp: the text translators: markup files, logs, text files and
// the lines of the Results and Viewer windows laid out in pages as PostScript or plain text,
// and the printing translators' part before the print work. Every output is written whole
// through replace_file, so a refusal, a failure or a Break leaves any old file as it was.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/output/output.h"
#include "graphics/display_list/textrender_internal.h"

namespace {

constexpr int read_piece = 1 << 16;

// Finishes the output: written whole and renamed over the target, or abandoned.
int finish(replace_file& out, const char* name, const char* format)
{
    if (!prflush(out.fd())) {
        out.abandon();
        return fierr(699, nullptr);
    }
    if (int rc = out.commit()) return rc;
    return filewritten(name, format);
}

template <class T>
void copy_texts(pren_context* c, const T* t)
{
    std::memcpy(c->headertext, t->headertext, sizeof c->headertext);
    std::memcpy(c->usertext, t->user, sizeof c->usertext);
    std::memcpy(c->projecttext, t->projecttext, sizeof c->projecttext);
}

// Points, columns and rows of a PostScript copy, then the paged renderer's setup.
void ps_setup(vml_context* ctx, pren_context* c, ps_translator_settings* t)
{
    t->lmargin *= 72, t->rmargin *= 72, t->tmargin *= 72, t->bmargin *= 72;
    double cw = 0.6 * t->fontsize;
    t->columns = static_cast<int>((t->pagewidth * 72 - t->lmargin - t->rmargin) / cw);
    t->rows = static_cast<int>((t->pageheight * 72 - t->tmargin - t->bmargin) / t->fontsize);
    t->linecount = 0;
    t->linewidth = 0.5;
    copy_texts(c, t);
    pren_setup(ctx, c, psrenderer, t, t->columns, t->rows, static_cast<int>(t->lmargin / cw),
               static_cast<int>(t->tmargin / t->fontsize), 0);
}

// The copy of a scheme record takes the pens of the scheme it names.
void scheme_pens(ps_scheme_settings* t)
{
    if (t->scheme >= 0 && t->scheme < print_nschemes) std::memcpy(t->pens, t->schemes[t->scheme], sizeof t->pens);
}

// Translates a file through a markup context into the paged renderer.
int file_through(int infd, replace_file& out, pren_context* c, bool raw,
                 void (*setup)(vml_context*, pren_context*, void*), void* data)
{
    vml_context* ctx = vmlopen();
    if (!ctx) return 9813;
    vmlset_underline(ctx, 1);
    setup(ctx, c, data);
    if (!c->ictx && c->state != 5) {
        vmlclose(ctx);
        return 9813;
    }
    if (tr_pump(infd, ctx, raw)) {
        vmlset_useroff(ctx);
        vmlclose(ctx);
        pren_close(c);
        prdiscard();
        out.abandon();
        return 1;
    }
    vmlclose(ctx);
    pren_close(c);
    return 0;
}

// Feeds the lines a window holds, oldest first.
int window_through(void* window, pren_context* c, replace_file& out)
{
    // Without its own context the renderer could not render headers and numbers.
    if (!c->ictx && c->state != 5) return 9813;
    if (tr_feed_window(window, c)) {
        pren_close(c);
        prdiscard();
        out.abandon();
        return 1;
    }
    pren_close(c);
    return 0;
}

int viewer_not_open() { return errline(601, {"Viewer not open"}); }

bool has_window(void* window)
{
    if (!window) return false;
    circbuf_store* circ = nullptr;
    infbuf_store* page = nullptr;
    wi_line_store(window, &circ, &page);
    return circ || page;
}

}  // namespace

int tr_pump(int infd, vml_context* ctx, bool raw)
{
    unsigned char state = 0;
    vmlsend_genascii_begin(&state, ctx);
    std::vector<char> buf(read_piece);
    char last = '\n';
    for (;;) {
        int n = nexum_read(infd, buf.data(), read_piece);
        if (n <= 0) break;
        if (poll_break_n(64)) return 1;
        if (raw) vmlsend_genascii_raw(&state, ctx, buf.data(), n);
        else vmlsend_genascii(&state, ctx, buf.data(), n);
        last = buf[static_cast<size_t>(n - 1)];
    }
    // A last line without its line end is still a line.
    if (last != '\n' && last != '\r') {
        if (raw) vmlsend_genascii_raw(&state, ctx, "\n", 1);
        else vmlsend_genascii(&state, ctx, "\n", 1);
    }
    return 0;
}

int tr_feed_window(void* window, pren_context* c, int from, int to)
{
    circbuf_store* circ = nullptr;
    infbuf_store* page = nullptr;
    wi_line_store(window, &circ, &page);
    int first = circ ? circ->first_seq : 1;
    int end = circ ? circ->next_seq : page ? page->next_seq : 1;
    if (from > 0) first = std::max(first, from);
    if (to > 0) end = std::min(end, to + 1);
    std::vector<char> copy;
    for (int seq = first; seq < end; ++seq) {
        if (poll_break()) return 1;
        int n = 0;
        const char* l = circ ? circbuffind(circ, seq, &n) : infbuffind(page, seq, &n);
        if (!l || n <= 0) continue;
        // The store's buffer is reused by the next lookup, which the renderer may not make.
        copy.assign(l, l + n);
        gen_pren(c, reinterpret_cast<const packaged_line*>(copy.data()), 1);
    }
    gen_pren(c, nullptr, 4);
    return 0;
}

int tr_2text(int infd, const char* outname, bool replace, const text_translator_settings* stored, int kind)
{
    text_translator_settings t = *stored;
    if (int rc = tr_2text_getopt(&t)) return rc;
    replace_file out;
    if (int rc = out.open(outname, replace, false)) return rc;
    t.outfd = out.fd();
    pren_context c{};
    copy_texts(&c, &t);
    auto setup = [](vml_context* ctx, pren_context* pc, void* data) {
        auto* tt = static_cast<text_translator_settings*>(data);
        pren_setup(ctx, pc, textrenderer, tt, tt->linesize, tt->pagelines, tt->lmargin, 0, tt->logo);
    };
    if (int rc = file_through(infd, out, &c, false, setup, &t)) return rc;
    return finish(out, outname, kind == 2 ? ".log" : ".txt");
}

int tr_2ps(int infd, const char* outname, bool replace, const ps_translator_settings* stored, int kind)
{
    ps_scheme_settings t{};
    if (kind == tc_veml2ps) t = *static_cast<const ps_scheme_settings*>(stored);
    else static_cast<ps_translator_settings&>(t) = *stored;
    if (int rc = tr_2ps_getopt(&t, kind)) return rc;
    if (kind == tc_veml2ps) scheme_pens(&t);
    replace_file out;
    if (int rc = out.open(outname, replace, false)) return rc;
    t.outfd = out.fd();
    pren_context c{};
    auto setup = [](vml_context* ctx, pren_context* pc, void* data) {
        ps_setup(ctx, pc, static_cast<ps_translator_settings*>(data));
    };
    if (int rc = file_through(infd, out, &c, kind != tc_veml2ps, setup, &t)) return rc;
    return finish(out, outname, "PostScript");
}

int tr_win2ps(void* window, const char* outname, bool replace, const ps_scheme_settings* stored)
{
    if (!has_window(window)) return viewer_not_open();
    ps_scheme_settings t = *stored;
    if (int rc = tr_2ps_getopt(&t, tc_veml2ps)) return rc;
    scheme_pens(&t);
    replace_file out;
    if (int rc = out.open(outname, replace, false)) return rc;
    t.outfd = out.fd();
    pren_context c{};
    ps_setup(nullptr, &c, &t);
    if (int rc = window_through(window, &c, out)) return rc;
    return finish(out, outname, "PostScript");
}

int tr_win2txt(void* window, const char* outname, bool replace, const text_translator_settings* stored)
{
    if (!has_window(window)) return viewer_not_open();
    text_translator_settings t = *stored;
    if (int rc = tr_2text_getopt(&t)) return rc;
    replace_file out;
    if (int rc = out.open(outname, replace, false)) return rc;
    t.outfd = out.fd();
    pren_context c{};
    copy_texts(&c, &t);
    pren_setup(nullptr, &c, textrenderer, &t, t.linesize, t.pagelines, t.lmargin, 0, t.logo);
    if (int rc = window_through(window, &c, out)) return rc;
    return finish(out, outname, ".txt");
}

// The output file of a print to a file must be one the user may write: tried and erased.
static int print_to_file(const char* outname, bool replace)
{
    if (!outname || !outname[0]) return 0;
    replace_file probe;
    return probe.open(outname, replace, false);
}

int tr_2prn(int infd, const char* outname, bool replace, const wip_settings* stored, int kind)
{
    wip_settings w = *stored;
    if (int rc = tr_2prn_getopt(&w)) return rc;
    if (int rc = print_to_file(outname, replace)) return rc;
    if (int rc = wip_print_work2(infd, &w, wi_results_window(), kind == tc_veml2prn ? 0 : 1, outname, replace))
        return rc;
    return outname && outname[0] ? filewritten(outname, ".prn") : 0;
}

int tr_win2prn(const char* outname, bool replace, const wip_settings* stored, int kind)
{
    void* window = kind == tc_Viewer2prn ? topwi() : wi_results_window();
    if (!window) return viewer_not_open();
    wip_settings w = *stored;
    if (int rc = tr_2prn_getopt(&w)) return rc;
    if (int rc = print_to_file(outname, replace)) return rc;
    return wip_print_work(window, &w, 1, outname, replace);
}
