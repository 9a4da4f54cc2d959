// gui/viewer_find.cpp: find in a Viewer's page: the next or previous occurrence from the hit
// shown, wrapping once around the page, the hit shown as the selection and scrolled into view.
#include <algorithm>
#include <cstring>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>

#include "engine/base/build.h"
#include "engine/base/frontend.h"
#include "engine/interp/console_input.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"
#include "gui/textview.h"
#include "gui/viewer.h"

namespace {

// The column of the last hit, shared by all Viewers: put back after a search that found nothing.
int last_hit_col = 0;

int page_lines(const wininfodf* wi) { return wi->ib ? wi->ib->next_seq - 1 : 0; }

// Line i as searched: box rules as plain characters, lower case unless case matters.
bool line_text(wininfodf* wi, int i, bool matchcase, char* buf)
{
    const packaged_line* line = wi_line(wi, i);
    if (!line) return false;
    int n = std::min(tpl_textlen(line), 1023);
    std::memcpy(buf, tpl_text(line), static_cast<size_t>(n));
    buf[n] = '\0';
    if (tpl_has_wide(tpl_runs(line))) tpl_make_ascii(tpl_runs(line), buf);
    if (!matchcase) nxlower(buf);
    return true;
}

// Forward: the first occurrence at or after column from; -1 none.
int find_forward(const char* line, const char* what, int from)
{
    int len = static_cast<int>(std::strlen(line));
    if (from > len) return -1;
    const char* p = std::strstr(line + from, what);
    return p ? static_cast<int>(p - line) : -1;
}

// Backward: the last occurrence that ends before column before (the whole line when before is
// 0 or less), found by searching the reversed text for the reversed find text.
int find_backward(const char* line, char* what, int before)
{
    int len = static_cast<int>(std::strlen(line));
    int limit = before > 0 ? std::min(before, len) : len;
    std::string head(line, static_cast<size_t>(limit));
    nx_strrev(head.data());
    nx_strrev(what);
    const char* p = std::strstr(head.c_str(), what);
    int wlen = static_cast<int>(std::strlen(what));
    nx_strrev(what);
    if (!p) return -1;
    return limit - static_cast<int>(p - head.c_str()) - wlen;
}

void set_field_red(wininfodf* wi, bool red)
{
    if (!wi->findbar) return;
    auto* field = wi->findbar->findChild<QLineEdit*>("find");
    if (!field) return;
    QPalette p = field->palette();
    p.setColor(QPalette::Text, red ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
    field->setPalette(p);
    field->setProperty("nx_textcolor", red ? QStringLiteral("#ff0000") : QString());
}

void record_hit(wininfodf* wi, int line, int col, int len)
{
    wi->anchorcol = col;
    wi->endcol = col + len - 1;
    wi->anchorline = wi->endline = line;
    wi->selon = 1;
    last_hit_col = col;
    scroll_down(wi);
}

}  // namespace

char* nx_strrev(char* text)
{
    if (!text) return text;
    size_t n = std::strlen(text);
    if (n > 1) std::reverse(text, text + n);
    return text;
}

void scroll_down(wininfodf* wi)
{
    if (!wi->view) {
        // A window drawing the record itself: the hit's line comes into view, then it redraws.
        int rows = std::max(1, wi->rows);
        if (wi->anchorline >= wi->topline + rows || wi->anchorline < wi->topline)
            wi->topline = std::max(0, wi->anchorline - rows + 1);
        if (viewer_frontend* fe = get_viewer_frontend()) fe->redraw(wi);
        return;
    }
    QScrollBar* sb = wi->view->verticalScrollBar();
    int top = sb->value(), rows = std::max(1, wi->rows);
    if (wi->anchorline < top) sb->setValue(wi->anchorline);
    else if (wi->anchorline >= top + rows) sb->setValue(wi->anchorline - rows + 1);
    wi->view->viewport()->update();
}

int wrapfind(const char* text, int forward, int matchcase, wininfodf* wi)
{
    char what[256];
    std::snprintf(what, sizeof what, "%s", text);
    if (!matchcase) nxlower(what);
    int len = static_cast<int>(std::strlen(what));
    int n = page_lines(wi);
    int stop = std::max(0, wi->anchorline);
    char buf[1024];
    if (forward) {
        for (int i = 0; i <= stop && i < n; ++i) {
            if (!line_text(wi, i, matchcase, buf)) continue;
            int k = find_forward(buf, what, 0);
            if (k >= 0) {
                record_hit(wi, i, k, len);
                return 1;
            }
        }
    } else {
        for (int i = n - 1; i >= stop; --i) {
            if (!line_text(wi, i, matchcase, buf)) continue;
            int k = find_backward(buf, what, 0);
            if (k >= 0) {
                record_hit(wi, i, k, len);
                return 1;
            }
        }
    }
    return 0;
}

int processfindtext(const char* text, int direction, int matchcase, wininfodf* wi)
{
    wi_setstatwintext(wi, "", -1, 0);
    if (!text || !text[0]) return 0;
    char what[256];
    std::snprintf(what, sizeof what, "%s", text);
    if (!matchcase) nxlower(what);
    int len = static_cast<int>(std::strlen(what));
    int n = page_lines(wi);
    if (wi->anchorcol == -1) wi->anchorcol = 0;
    if (wi->selon) {
        if (direction == 0 && wi->anchorcol >= 0) wi->anchorcol += 1;
        else if (direction == 1 && wi->anchorcol == 0) wi->anchorline -= 1;
    } else if (direction == 0) {
        wi->anchorline = 0;
        wi->anchorcol = 0;
    } else if (direction == 1) {
        wi->anchorline = n - 1;
        wi->anchorcol = 0;
    }
    if (wi->anchorline < 0 && direction != 1) wi->anchorline = 0;
    set_field_red(wi, false);
    char buf[1024];
    if (direction != 1) {
        for (int i = wi->anchorline; i < n; ++i) {
            int k = line_text(wi, i, matchcase, buf) ? find_forward(buf, what, wi->anchorcol) : -1;
            if (k >= 0) {
                record_hit(wi, i, k, len);
                wi->findfound = 1;
                return 0;
            }
            wi->anchorcol = 0;
        }
    } else {
        for (int i = wi->anchorline; i >= 0; --i) {
            int k = line_text(wi, i, matchcase, buf) ? find_backward(buf, what, wi->anchorcol) : -1;
            if (k >= 0) {
                record_hit(wi, i, k, len);
                wi->findfound = 1;
                return 0;
            }
            wi->anchorcol = 0;
        }
    }
    if (wi->selon && wi->anchorcol == 0) wi->anchorcol = last_hit_col;
    bool forward = direction != 1;
    wi_setstatwintext(wi, forward ? "Reached bottom of document, continued from top"
                                  : "Reached top of document, continued from bottom", -1, 1);
    wi->findfound = static_cast<unsigned char>(wrapfind(text, forward, matchcase, wi));
    if (!wi->findfound) {
        wi->selon = 0;
        wi_setstatwintext(wi, "Phrase not found", -1, 1);
        // The older build also beeps; nexum64's field turns red.
        if (older_build()) makeabeep();
        set_field_red(wi, true);
        if (wi->view) wi->view->viewport()->update();
        else if (viewer_frontend* fe = get_viewer_frontend()) fe->redraw(wi);
    }
    return 0;
}
