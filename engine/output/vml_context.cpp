// engine/output/vml_context.cpp: the markup context: creation and settings, the send path
// down to the directive executor and the layout, finished lines to the renderer callback,
// paging (-more-), and the markup-log and text-log sets.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/vml.h"

static const char modeline[] = "{veml}\n";   // 7 characters
static const char tpl_more_src[] = "{clearmore:{hline 2}more{hline 2}}\n";
static unsigned char* morerdrspot = nullptr;

// ---- logs ---------------------------------------------------------------------------------

static void write_fds(vml_logset* set, const char* p, int n)
{
    for (int i = 0; i < set->count; ++i) {
        if (!set->good[i]) continue;
        int fd = set->fd[i];
        if (!set->append[i]) lseek(fd, 0, SEEK_END);
        // A log that falls short receives nothing more until it is removed; its owner
        // is told (errno still says why), so that the failure is reported and the log closed.
        if (nexum_write(fd, p, n) != n) {
            set->good[i] = 0;
            vml_log_write_failed(fd);
        }
    }
}

static void log_write_out(vml_logset* set, vml_logbuf* buf)
{
    if (buf->used > 0) write_fds(set, buf->data, buf->used);
    buf->used = 0;
}

static void log_put(vml_logset* set, vml_logbuf* buf, const char* p, int n)
{
    if (set->count == 0 || n <= 0) return;
    if (buf->used + n > 512) log_write_out(set, buf);
    if (n > 512) {
        write_fds(set, p, n);
        return;
    }
    std::memcpy(buf->data + buf->used, p, static_cast<size_t>(n));
    buf->used += n;
}

// Every write to a log goes to the end of its file. A regular file is put into append mode
// when added, so that the kernel does the seek and a flushed line costs one system call.
static unsigned char to_append_mode(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    int fl = fcntl(fd, F_GETFL);
    if (fl < 0) return 0;
    if (!(fl & O_APPEND) && fcntl(fd, F_SETFL, fl | O_APPEND) != 0) return 0;
    return 1;
}

static int logset_op(vml_context* ctx, vml_logset* set, vml_logbuf* buf, int fd, int op)
{
    if (ctx->nologs) return 1;
    int at = -1;
    for (int i = 0; i < set->count; ++i)
        if (set->fd[i] == fd) at = i;
    if (op == 1) {
        if (at >= 0) return -1;   // present already: nothing changes
        if (set->count == 5) return 1;
        // Pending bytes were meant for the descriptors already there.
        log_write_out(set, buf);
        set->fd[set->count] = fd;
        set->good[set->count] = 1;
        set->append[set->count] = to_append_mode(fd);
        ++set->count;
        return 0;
    }
    if (op != 2 && op != 3) return 1;
    if (at < 0) return 1;
    if (op == 2) log_write_out(set, buf);
    for (int i = at; i + 1 < set->count; ++i) {
        set->fd[i] = set->fd[i + 1];
        set->good[i] = set->good[i + 1];
    }
    --set->count;
    if (set->count == 0) buf->used = 0;
    return 0;
}

static void write_state_header(vml_context* ctx, int fd)
{
    std::string h = "{veml}\n";
    unsigned char a = ctx->line_empty ? ctx->attr : ctx->runs[2];
    switch (a & attr_colour) {
    case 1: h += "{res}"; break;
    case 2: h += "{txt}"; break;
    case 5: h += "{com}"; break;
    default: h += "{err}"; break;
    }
    int font = (a & attr_font) >> 3;
    h += font == 1 ? "{it}" : font == 2 ? "{bf}" : "{sf}";
    h += (a & attr_ul) ? "{ul on}" : "{ul off}";
    char buf[64];
    switch (ctx->mode) {
    case 3:
        std::snprintf(buf, sizeof buf, "{p %d %d %d}\n", ctx->first_indent, ctx->rest_indent,
                      ctx->para_width - ctx->width);
        h += buf;
        break;
    case 4: h += "{n6hlp}\n"; break;
    case 1: h += "{asis}\n"; break;
    default: break;
    }
    vml_logset one{};
    one.count = 1;
    one.fd[0] = fd;
    one.good[0] = 1;
    write_fds(&one, h.data(), static_cast<int>(h.size()));
}

int vmlset_log_input(vml_context* ctx, int fd, int op)
{
    int rc = logset_op(ctx, &ctx->inlog, ctx->inlog_buf, fd, op);
    if (rc < 0) return 0;
    if (rc == 0) write_state_header(ctx, fd);
    return rc;
}

int vmlset_log_output(vml_context* ctx, int fd, int op)
{
    int rc = logset_op(ctx, &ctx->outlog, ctx->outlog_buf, fd, op);
    return rc < 0 ? 0 : rc;
}

// ---- creation and settings ------------------------------------------------------------------

static long setmorerdr(void*, const packaged_line* line, int code)
{
    if (code == 1 && line && tpl_length(line) < 80) {
        std::memcpy(morerdrspot, line, static_cast<size_t>(tpl_length(line)));
        tpl_more_defined = true;
    }
    return 0;
}

vml_context* vmlopen()
{
    auto* ctx = new (std::nothrow) vml_context;
    if (!ctx) return nullptr;
    ctx->inlog_buf = new (std::nothrow) vml_logbuf;
    ctx->outlog_buf = new (std::nothrow) vml_logbuf;
    if (!ctx->inlog_buf || !ctx->outlog_buf) {
        delete ctx->inlog_buf;
        delete ctx->outlog_buf;
        delete ctx;
        return nullptr;
    }
    vmlreinitialize(ctx);
    if (!tpl_more_defined) {
        // The guard keeps the nested open from building the template again.
        tpl_more_defined = true;
        vml_context* t = vmlopen();
        tpl_more_defined = false;
        if (t) {
            morerdrspot = tpl_more;
            vmlset_user(t, setmorerdr, nullptr);
            vmlsend(t, tpl_more_src, static_cast<int>(sizeof tpl_more_src - 1));
            vmlclose(t);
        }
    }
    return ctx;
}

void vmlclose(vml_context* ctx)
{
    if (!ctx) return;
    if (ctx->callback) {
        ctx->callback(ctx->user_data, nullptr, 3);
        ctx->callback(ctx->user_data, nullptr, 4);
    }
    log_write_out(&ctx->inlog, ctx->inlog_buf);
    log_write_out(&ctx->outlog, ctx->outlog_buf);
    if (vml_cur == ctx) vml_cur = vml_reswin == ctx ? nullptr : vml_reswin;
    if (vml_reswin == ctx) vml_reswin = nullptr;
    delete ctx->inlog_buf;
    delete ctx->outlog_buf;
    delete ctx;
}

void vmlreinitialize(vml_context* ctx)
{
    ctx->disabled = 0;
    ctx->nologs = 0;
    ctx->attr = 2;
    ctx->width = 79;
    ctx->asis_fresh = 1;
    ctx->asis_whole = 0;
    ctx->modeline_held = 0;
    ctx->more_lines = 0;
    ctx->more_count = 0;
    ctx->can_underline = 0;
    ctx->more_on = 1;
    ctx->nexum_link_kind = 21;
    ctx->lumocmd_link_kind = 23;
    ctx->inlog = vml_logset{};
    ctx->outlog = vml_logset{};
    ctx->inlog_buf->used = 0;
    ctx->outlog_buf->used = 0;
    ctx->held_len = 0;
    ctx->callback = nullptr;
    ctx->user_callback = nullptr;
    ctx->user_data = nullptr;
    ctx->link_state = 1;
    ctx->link_open = nullptr;
    ctx->link_kind = 0;
    ctx->link_target[0] = 0;
    ctx->link_arg[0] = 0;
    ctx->depth = 0;   // the sender keeps its own depth across mode switches
    ctx->skip_nl = 0;
    ctx->nl_ends_line = 1;
    ctx->hard_blanks = 0;
    ctx->para_lines = 0;
    ctx->para_width = 79;
    ctx->para_blank = 1;
    ctx->word_link = 0;
    ctx->first_indent = ctx->rest_indent = 0;
    ctx->word_len = 0;
    ctx->word_state = 1;
    ctx->blank_count = 2;
    ctx->blank_attr = 2;
    ctx->last_nl = 0;
    ctx->text_len = 0;
    ctx->text_cols = 0;
    ctx->runs[0] = 0;
    ctx->runs[1] = 0;
    ctx->runs[2] = 2;
    ctx->links[0] = 0;
    ctx->link_next = ctx->links + 1;
    ctx->tags[0] = 0;
    ctx->tag_end = ctx->tags;
    ctx->line_empty = 1;
    ctx->mode = 0;
    initmode(ctx, 2);
    ctx->p2_first = 1;
    ctx->p2_second = 31;
    ctx->p2_rest = 35;
    ctx->p2_right = 0;
    ctx->p2_gap = 2;
    ctx->first_indent = ctx->rest_indent = 0;
    ctx->word_len = 0;
    ctx->word_state = 1;
    ctx->blank_count = 2;
    ctx->blank_attr = 2;
    ctx->last_nl = 0;
}

void vmlset_user(vml_context* ctx, vml_callback cb, void* user_data)
{
    ctx->callback = cb;
    ctx->user_callback = cb;
    ctx->user_data = user_data;
}

void vmlset_useroff(vml_context* ctx)
{
    vmlflush(ctx);
    ctx->callback = nullptr;
}

void vmlset_useron(vml_context* ctx)
{
    vmlflush(ctx);
    ctx->callback = ctx->user_callback;
}

void vmlset_maxwidth(vml_context* ctx, int n) { ctx->width = std::clamp(n, 40, 255); }
int vmlquery_width(const vml_context* ctx) { return ctx->width; }
void vmlset_morelines(vml_context* ctx, int n) { ctx->more_lines = std::max(0, n); }
void vmlmore_reset(vml_context* ctx) { ctx->more_count = 0; }
void vmlset_underline(vml_context* ctx, int on) { ctx->can_underline = on ? 1 : 0; }
void vmlset_linkkinds(vml_context* ctx, int nexum_kind, int lumocmd_kind)
{
    ctx->nexum_link_kind = static_cast<unsigned char>(nexum_kind);
    ctx->lumocmd_link_kind = static_cast<unsigned char>(lumocmd_kind);
}

void vmlquery_chars(const vml_context* ctx, vml_chars* out)
{
    out->width = ctx->width;
    out->can_underline = ctx->can_underline;
}

void vmlset_chars(vml_context* ctx, const vml_chars* in)
{
    vmlset_maxwidth(ctx, in->width);
    ctx->can_underline = in->can_underline;
}

// ---- finished lines and paging ----------------------------------------------------------------

static int paging(vml_context* ctx)
{
    if (ctx->more_lines > 0 && ctx->more_on) {
        if (++ctx->more_count >= ctx->more_lines) return vmlmore(ctx);
    }
    return 0;
}

static void text_to_logs(vml_context* ctx, const unsigned char* runs, const unsigned char* text, int len)
{
    char line[258];
    std::memcpy(line, text, static_cast<size_t>(len));
    tpl_make_ascii(runs, line);
    std::string out;
    tpl_append_text(out, runs, line, 0, len);
    out += '\n';
    log_put(&ctx->outlog, ctx->outlog_buf, out.data(), static_cast<int>(out.size()));
}

void dispatchline(vml_context* ctx)
{
    if (ctx->link_state == 2) close_ctnr(ctx, 1);
    int k = ctx->runs[0];
    ctx->runs[2 * k + 3] = static_cast<unsigned char>(ctx->text_len);
    if (ctx->outlog.count > 0) text_to_logs(ctx, ctx->runs, ctx->text, ctx->text_len);
    if (ctx->callback) {
        if (ctx->mode == 3) ++ctx->para_lines;
        unsigned char buf[tpl_maxlen];
        packageline(ctx, buf);
        ctx->callback(ctx->user_data, reinterpret_cast<const packaged_line*>(buf), 1);
        paging(ctx);
    }
}

void dispatchpartialline(vml_context* ctx)
{
    if (!ctx->callback) return;
    if (ctx->text_len > 0) {
        if (ctx->link_state == 2) close_ctnr(ctx, 1);
        unsigned char buf[tpl_maxlen];
        packageline(ctx, buf);
        ctx->callback(ctx->user_data, reinterpret_cast<const packaged_line*>(buf), 2);
        reopen_ctnr(ctx);
    }
    ctx->callback(ctx->user_data, nullptr, 3);
}

bool vmltakeback(vml_context* ctx)
{
    // Only a plain line: nothing held for a brace, no word waiting for its paragraph, no link open.
    if (!ctx || ctx->disabled || ctx->text_len == 0 || ctx->held_len > 0 || ctx->link_state != 1 ||
        (ctx->mode == 3 && ctx->word_len > 0))
        return false;
    clearline(ctx);
    if (!ctx->callback) return true;
    unsigned char buf[tpl_maxlen];
    packageline(ctx, buf);
    ctx->callback(ctx->user_data, reinterpret_cast<const packaged_line*>(buf), 2);
    ctx->callback(ctx->user_data, nullptr, 3);
    return true;
}

void vmlflush(vml_context* ctx)
{
    if (!ctx) return;
    dispatchpartialline(ctx);
    log_write_out(&ctx->inlog, ctx->inlog_buf);
    log_write_out(&ctx->outlog, ctx->outlog_buf);
}

int vmlmore(vml_context* ctx)
{
    if (!ctx || !ctx->callback || !ctx->more_on || !tpl_more_defined) return 0;
    long key = ctx->callback(ctx->user_data, reinterpret_cast<const packaged_line*>(tpl_more), 5);
    if (key == 3 || key == 113) {
        stopflag = stopflag_val;
        altstopflag = altstopflag_val;
        ctx->more_count = 0;
        return 113;
    }
    if (key == 10 || key == 13 || key == 108)
        ctx->more_count = ctx->more_lines;
    else
        ctx->more_count = 0;
    return static_cast<int>(key);
}

long vmluserrtn2(vml_context* ctx, int code)
{
    if (!ctx || !ctx->user_callback) return 0;
    return ctx->user_callback(ctx->user_data, nullptr, code);
}

int vmlsendtpl(vml_context* ctx, const packaged_line* line, int to_logs)
{
    if (to_logs && ctx->outlog.count > 0)
        text_to_logs(ctx, tpl_runs(line), reinterpret_cast<const unsigned char*>(tpl_text(line)), tpl_textlen(line));
    if (!ctx->callback) return 0;
    ctx->callback(ctx->user_data, line, 1);
    return paging(ctx);
}

// ---- mode switches ------------------------------------------------------------------------------

// Completes markup held for an unmatched brace, one level down so that no paragraph ends here.
static void complete_held(vml_context* ctx)
{
    if (ctx->held_len == 0) return;
    ++ctx->depth;
    vmlsend_i(ctx, "\n", 1);
    --ctx->depth;
}

static void flush_mode(vml_context* ctx)
{
    switch (ctx->mode) {
    case 1:
        if (ctx->text_len > 0) dispatchline(ctx);
        break;
    case 2:
        complete_held(ctx);
        if (ctx->text_len > 0) dispatchline(ctx);
        break;
    case 3:
        complete_held(ctx);
        flush_pwbuf(ctx);
        if (!ctx->line_empty) dispatchline(ctx);
        if (ctx->para_blank) {
            clearline(ctx);
            ctx->para_lines = 0;
            dispatchline(ctx);
        }
        ctx->width = ctx->para_width;
        break;
    case 4:
        if (ctx->held_len > 0) {
            // An incomplete old-markup line is finished as it is.
            ++ctx->depth;
            vmlsend_n6(ctx, "\n", 1);
            --ctx->depth;
        }
        if (ctx->text_len > 0) dispatchline(ctx);
        break;
    default:
        break;
    }
}

void initmode(vml_context* ctx, int m)
{
    int old = ctx->mode;
    if (old) flush_mode(ctx);
    shut_ctnr(ctx);
    ctx->nl_ends_line = 1;
    ctx->modeline_held = 0;
    ctx->held_len = 0;
    ctx->hard_blanks = 0;
    if (m == 3) {
        ctx->word_len = 0;
        ctx->word_state = 1;
        ctx->blank_count = 2;
        ctx->blank_attr = ctx->attr;
        ctx->last_nl = 0;
        ctx->para_lines = 0;
        ctx->para_blank = 1;
        ctx->para_width = ctx->width;
        ctx->word_link = 0;
    }
    if (m == 2) ctx->skip_nl = old == 3 && !ctx->para_blank ? 1 : 0;
    if (m == 4) ctx->attr = 2;
    ctx->asis_fresh = 1;
    ctx->mode = m;
    initline(ctx, 0);
}

// ---- the send path ---------------------------------------------------------------------------

void vmlsend(vml_context* ctx, const char* text, int n)
{
    if (!ctx || n <= 0 || ctx->disabled) return;
    if (ctx->inlog.count > 0) log_put(&ctx->inlog, ctx->inlog_buf, text, n);
    vmlsend2(ctx, text, n);
}

void vmlsendraw(vml_context* ctx, const char* text, int n)
{
    if (!ctx || n <= 0 || ctx->disabled) return;
    if (ctx->mode == 1 || ctx->mode == 4) {
        vmlsend(ctx, text, n);
        return;
    }
    const char* p = text;
    const char* end = text + n;
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '{' && *q != '}') ++q;
        if (q > p) vmlsend(ctx, p, static_cast<int>(q - p));
        if (q == end) break;
        if (*q == '{')
            vmlsend(ctx, "{c -(}", 6);
        else
            vmlsend(ctx, "{c )-}", 6);
        p = q + 1;
    }
}

void vmlsend2(vml_context* ctx, const char* text, int n)
{
    if (ctx->modeline_held > 0) {
        int k = ctx->modeline_held;
        int m = std::min(7 - k, n);
        if (std::memcmp(text, modeline + k, static_cast<size_t>(m)) != 0) {
            ctx->modeline_held = 0;
            vmlsend_i(ctx, modeline, k);
            vmlsend_i(ctx, text, n);
            return;
        }
        if (k + m == 7) {
            ctx->modeline_held = 0;
            initmode(ctx, 2);
            if (n > m) vmlsend_i(ctx, text + m, n - m);
            return;
        }
        ctx->modeline_held += m;
        return;
    }
    // The longest tail of the send that begins the mode line.
    for (int len = std::min(7, n); len >= 1; --len) {
        if (text[n - 1] != modeline[len - 1]) continue;
        if (std::memcmp(text + n - len, modeline, static_cast<size_t>(len)) != 0) continue;
        if (n - len > 0) vmlsend_i(ctx, text, n - len);
        if (len == 7)
            initmode(ctx, 2);
        else
            ctx->modeline_held = len;
        return;
    }
    vmlsend_i(ctx, text, n);
}

static const char* findmatchingbrace(const char* p, const char* end)
{
    int depth = 0;
    for (; p < end; ++p) {
        if (*p == '{')
            ++depth;
        else if (*p == '}' && --depth == 0)
            return p;
    }
    return nullptr;
}

static void do_tab(vml_context* ctx)
{
    if (ctx->mode != 2) return;
    static const char eight[] = "        ";
    int n = 8 - ctx->text_cols % 8;
    addchars_u_long(ctx, eight, eight + n);
}

void vml_inner(vml_context* ctx, const char* text)
{
    vmlsend_i(ctx, text, static_cast<int>(std::strlen(text)));
}

void vmlsend_i(vml_context* ctx, const char* text, int n)
{
    const char* p = text;
    const char* end = text + n;
    const int d0 = ctx->depth;
    while (p < end) {
        if (ctx->mode == 1) {
            vmlsend_asis(ctx, p, static_cast<int>(end - p));
            return;
        }
        if (ctx->mode == 4) {
            vmlsend_n6(ctx, p, static_cast<int>(end - p));
            return;
        }
        ctx->asis_fresh = 0;
        if (ctx->held_len > 0) {
            vmlsend_resend(ctx, p, static_cast<int>(end - p));
            return;
        }
        ctx->depth = d0 + 1;
        if (ctx->mode == 2 && ctx->skip_nl) {
            ctx->skip_nl = 0;
            if (*p == '\n' && ++p == end) break;
        }
        if (ctx->mode == 3 && d0 == 0) {
            if (end[-1] == '\n') {
                const char* q = p;
                while (q < end - 1 && (*q == ' ' || *q == '\t')) ++q;
                if (q == end - 1 && ctx->last_nl) {
                    initmode(ctx, 2);   // a blank line ends the paragraph
                    break;
                }
                ctx->last_nl = '\n';
            } else {
                ctx->last_nl = 0;
            }
        }
        bool restart = false;
        while (p < end) {
            const char* q = p;
            while (q < end && *q != '{' && *q != '\t' && *q != '\n') ++q;
            if (q < end && *q == '\n') ++q;
            if (q > p) {
                addchars(ctx, p, q);
                p = q;
                continue;
            }
            if (*p == '\t') {
                static constexpr char two_blanks[] = "  ";
                if (ctx->mode == 3)
                    addchars(ctx, two_blanks, two_blanks + 2);
                else
                    do_tab(ctx);
                ++p;
                continue;
            }
            const char* close = findmatchingbrace(p, end);
            if (close) {
                int before = ctx->mode;
                if (execcmd(ctx, p + 1, close) == 0) {
                    p = close + 1;
                    if (ctx->mode != before) {
                        restart = true;
                        break;
                    }
                } else {
                    addonechar(ctx, '{');
                    ++p;
                }
                continue;
            }
            if (d0 == 0 && end[-1] != '\n' && end - p < 1024) {
                ctx->held_len = static_cast<int>(end - p);
                std::memcpy(ctx->held, p, static_cast<size_t>(ctx->held_len));
                p = end;
                break;
            }
            addonechar(ctx, '{');
            ++p;
        }
        ctx->depth = d0;
        if (!restart) return;
    }
    ctx->depth = d0;
}

void vmlsend_resend(vml_context* ctx, const char* text, int n)
{
    while (ctx->held_len > 0 && n > 0) {
        char buf[1024];
        int h = ctx->held_len;
        std::memcpy(buf, ctx->held, static_cast<size_t>(h));
        int take = std::min(n, 1024 - h);
        std::memcpy(buf + h, text, static_cast<size_t>(take));
        ctx->held_len = 0;
        text += take;
        n -= take;
        vmlsend_i(ctx, buf, h + take);
    }
    if (n > 0) vmlsend_i(ctx, text, n);
}

void vmlsend_asis(vml_context* ctx, const char* text, int n)
{
    const char* p = text;
    const char* end = text + n;
    if (ctx->asis_fresh) {
        ctx->asis_fresh = 0;
        if (p < end && *p == '\n') ++p;
    }
    while (p < end) {
        const char* q = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!q) {
            addchars_u_long(ctx, p, end);
            return;
        }
        addchars_u_long(ctx, p, q);
        dispatchline(ctx);
        initline(ctx, 0);
        p = q + 1;
    }
}

// ---- line splitting of text of any origin ------------------------------------------------------

void vmlsend_genascii_begin(unsigned char* state, vml_context* ctx)
{
    if (ctx && !ctx->disabled) *state = 0;
}

static void genascii(unsigned char* state, vml_context* ctx, const char* text, int n, bool raw)
{
    if (!ctx || ctx->disabled || n <= 0) return;
    auto send = raw ? vmlsendraw : vmlsend;
    const char* p = text;
    const char* end = text + n;
    if (*state == '\r' && *p == '\n') ++p;
    *state = 0;
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\r' && *q != '\n') ++q;
        if (q == end) {
            send(ctx, p, static_cast<int>(q - p));
            return;
        }
        if (q > p) send(ctx, p, static_cast<int>(q - p));
        send(ctx, "\n", 1);
        if (*q == '\r') {
            if (q + 1 < end && q[1] == '\n')
                ++q;
            else if (q + 1 == end)
                *state = '\r';
        }
        p = q + 1;
    }
}

void vmlsend_genascii(unsigned char* state, vml_context* ctx, const char* text, int n)
{
    genascii(state, ctx, text, n, false);
}

void vmlsend_genascii_raw(unsigned char* state, vml_context* ctx, const char* text, int n)
{
    genascii(state, ctx, text, n, true);
}

// ---- prompt and colour -------------------------------------------------------------------------------

void vmlvemlsetweak(vml_context* ctx)
{
    if (!ctx || ctx->disabled) return;
    if (ctx->mode != 2 || ctx->held_len > 0 || ctx->modeline_held > 0) vmlsend(ctx, modeline, 7);
}

void vmlpromptset(vml_context* ctx)
{
    if (!ctx || ctx->disabled) return;
    vmlvemlsetweak(ctx);
    if ((ctx->attr & attr_colour) != 5) vmlsend(ctx, "{com}", 5);
    if (ctx->attr & attr_font) vmlsend(ctx, "{sf}", 4);
    if (ctx->attr & attr_ul) vmlsend(ctx, "{ul off}", 8);
}

void vmlcolorset(vml_context* ctx, int colour)
{
    if (!ctx || ctx->disabled) return;
    const char* d;
    switch (colour) {
    case 1: d = "{res}"; break;
    case 2: d = "{txt}"; break;
    case 4: d = "{err}"; break;
    case 5: d = "{com}"; break;
    default: return;
    }
    bool differs = (ctx->attr & attr_colour) != colour;
    bool held = ctx->held_len > 0;
    if (ctx->mode == 2) {
        if (!(held || differs)) return;
    } else if (ctx->mode == 3) {
        if (!(held || ctx->word_len > 0 || differs)) return;
    } else {
        return;
    }
    vmlsend(ctx, d, 5);
}

// ---- measuring ----------------------------------------------------------------------------------------

// Scratch contexts for measuring are kept for reuse: measuring happens inside directives.
static vml_context* scratch_pool[4];
static int scratch_count = 0;

static vml_context* scratch_get()
{
    if (scratch_count > 0) {
        vml_context* c = scratch_pool[--scratch_count];
        vmlreinitialize(c);
        return c;
    }
    return vmlopen();
}

static void scratch_put(vml_context* c)
{
    if (scratch_count < 4) {
        c->callback = nullptr;
        scratch_pool[scratch_count++] = c;
    } else {
        vmlclose(c);
    }
}

static long lenevaluator(void* user, const packaged_line* line, int code)
{
    if (code == 1 && line) {
        int len = tpl_textlen(line);
        *static_cast<long*>(user) += tpl_cells(tpl_runs(line), tpl_text(line), len).back();
    }
    return 0;
}

static long lenevaluator2(void* user, const packaged_line* line, int code)
{
    if (code == 1 && line) {
        int len = tpl_textlen(line);
        if (len > 0) {
            const char* t = tpl_text(line);
            const void* b = std::memchr(t, ' ', static_cast<size_t>(len));
            int end = b ? static_cast<int>(static_cast<const char*>(b) - t) : len;
            *static_cast<long*>(user) = tpl_cells(tpl_runs(line), t, len)[static_cast<size_t>(end)];
        }
    }
    return 0;
}

static long measure(const char* text, const char* end, vml_callback cb)
{
    vml_context* c = scratch_get();
    if (!c) return -1;
    long result = 0;
    vmlset_maxwidth(c, 254);
    vmlset_user(c, cb, &result);
    vmlsend(c, text, static_cast<int>(end - text));
    vmlsend(c, "\n", 1);
    scratch_put(c);
    return result;
}

long lenofvml(const char* text, const char* end)
{
    if (end <= text) return 0;
    if (!std::memchr(text, '{', static_cast<size_t>(end - text))) return text_columns(text, static_cast<size_t>(end - text));
    long r = measure(text, end, lenevaluator);
    return r < 0 ? end - text : r;
}

long lenofvmlword(const char* text, const char* end)
{
    if (end <= text) return 0;
    if (!std::memchr(text, '{', static_cast<size_t>(end - text))) {
        const void* b = std::memchr(text, ' ', static_cast<size_t>(end - text));
        return text_columns(text, static_cast<size_t>((b ? static_cast<const char*>(b) : end) - text));
    }
    long r = measure(text, end, lenevaluator2);
    return r < 0 ? end - text : r;
}

std::string vml_escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '{')
            out += "{c -(}";
        else if (c == '}')
            out += "{c )-}";
        else
            out += c;
    }
    return out;
}
