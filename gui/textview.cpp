// gui/textview.cpp: the Results and Viewer text view. The scroll bar counts whole rows, so a
// scroll position always ends on a row; only the rows that need it are drawn.
#include "gui/textview.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "engine/base/frontend.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "gui/actions.h"
#include "gui/copytext.h"
#include "gui/driver.h"
#include "gui/viewer.h"
#include "gui/winrec.h"

namespace {

QColor pen_colour(const wininfodf* wi, int pen)
{
    const winpendf& p = wi->pen[pen];
    return QColor(static_cast<int>(p.pred & 255), static_cast<int>(p.pgreen & 255), static_cast<int>(p.pblue & 255));
}

std::string plain(const packaged_line* line)
{
    std::string text(tpl_text(line), static_cast<size_t>(tpl_textlen(line)));
    tpl_make_ascii(tpl_runs(line), text.data());
    return text;
}

QString shown(const std::string& text, const unsigned char* runs, int from, int to, unsigned char a)
{
    std::string u;
    if (a & attr_charset) tpl_append_text(u, runs, text.data(), from, to);
    else append_utf8(u, text, static_cast<size_t>(from), static_cast<size_t>(to), vmlcharset);
    return QString::fromUtf8(u.data(), static_cast<int>(u.size()));
}

std::vector<int> line_cells(const packaged_line* line)
{
    return tpl_cells(tpl_runs(line), tpl_text(line), tpl_textlen(line));
}

// The cell where byte col of a line stands: past its text, one cell a column.
int cell_of(const std::vector<int>& cells, int col)
{
    const int len = static_cast<int>(cells.size()) - 1;
    return col <= len ? cells[static_cast<size_t>(std::max(col, 0))] : cells.back() + col - len;
}

}  // namespace

int wi_column_at(wininfodf* wi, int index, int x)
{
    int cell = (x - wi->leftmargin) / std::max(1, wi->charwidth);
    const packaged_line* line = cell >= 0 ? wi_line(wi, index) : nullptr;
    return line ? tpl_cell_byte(line_cells(line), cell) : cell;
}

int wi_column_x(wininfodf* wi, int index, int col)
{
    const packaged_line* line = wi_line(wi, index);
    return wi->leftmargin + wi->charwidth * (line ? cell_of(line_cells(line), col) : col);
}

NXWinInfoView::NXWinInfoView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setObjectName("scroll");
    verticalScrollBar()->setSingleStep(1);
    text_view_hooks hooks;
    hooks.dump = [this](std::vector<std::string>& out) {
        if (!wi_) return;
        int base = wi_base(wi_);
        for (int l = base; l < wi_->lastline; ++l) out.push_back("[" + std::to_string(l) + "]: " + lineText(l));
        for (const std::string& early : wi_->typed_ahead) out.push_back("[typed]: " + early);
        if (wi_->selon)
            out.push_back(": selection=" + std::to_string(wi_->anchorline) + "," + std::to_string(wi_->anchorcol) + "," +
                          std::to_string(wi_->endline) + "," + std::to_string(wi_->endcol));
    };
    hooks.cell = [this](int line, int col) { return cellCentre(line, col); };
    hooks.held_lines = [this] {
        std::vector<std::string> v;
        if (!wi_) return v;
        for (int l = 0; l < wi_->lastline; ++l) v.push_back(lineText(l));
        return v;
    };
    hooks.is_link = [this](int line, int col) {
        const packaged_line* l = wi_ ? wi_line(wi_, line) : nullptr;
        int index = -1;
        return l && tpl_clickable(tpl_links(l), col, &index) != nullptr;
    };
    hooks.select = [this](int l1, int k1, int l2, int k2) {
        if (!wi_) return;
        wi_->anchorline = l1;
        wi_->anchorcol = k1;
        wi_->endline = l2;
        wi_->endcol = k2;
        wi_->selon = 1;
        viewport()->update();
        wi_selection_shown(wi_, this);
    };
    driver_set_text_view(this, hooks);
    driver_set_context_menu(this, [this](QPoint at) { return menuForEvent(at); });
}

QMenu* NXWinInfoView::menuForEvent(QPoint at)
{
    if (!wi_) return nullptr;
    auto* m = new QMenu(QStringLiteral("Contextual Menu"), this);
    auto item = [m](const char* title, const char* action, int tag, bool enabled) {
        QAction* a = m->addAction(QString::fromUtf8(title));
        const nx_action* act = find_action(action);
        QString t;
        a->setEnabled(enabled && act && (!act->validate || act->validate(tag, &t)));
        QObject::connect(a, &QAction::triggered, m, [action, tag] { send_action(action, tag); });
    };
    if (wi_->kind == 1) {
        const lprojdf* lp = wi_->lproj;
        item("Back", "wh_onwm_command:", 1000, lp && lp->current > 0);
        item("Forward", "wh_onwm_command:", 1001, lp && lp->current < lp->last);
        m->addSeparator();
        item("Open New Viewer", "wh_onwm_command:", 9, true);
        int top = verticalScrollBar()->value() * std::max(1, wi_->lineheight);
        wi_->clickx = at.x();
        wi_->clicky = at.y() + top;
        item("Open Link in New Viewer", "wh_onwm_command:", 10, wi_hittest(wi_, wi_->clickx, wi_->clicky) != 0);
        item("Close All Viewers But This One", "wh_onwm_command:", 11, true);
        m->addSeparator();
    }
    bool sel = wi_->selon;
    item("Copy", "copy:", 0, sel);
    item("Copy Table", "copyTable:", 0, sel);
    item("Copy Table as HTML", "copyAsHTML:", 0, sel);
    item("Copy as Picture", "copyAsPicture:", 0, sel);
    m->addSeparator();
    m->addAction(QStringLiteral("Select All"), this, [this] { selectAll(); });
    m->addSeparator();
    if (wi_->kind == 1) {
        item("Find in Viewer...", "findAction:", 1, true);
        m->addSeparator();
    }
    item("Preferences...", "windowPreferencesAction:", wi_->kind == 1 ? 1 : 0, true);
    m->addSeparator();
    item("Print...", "printDocument:", 0, true);
    return m;
}

void NXWinInfoView::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* m = menuForEvent(e->pos());
    if (!m) return;
    m->exec(e->globalPos());
    m->deleteLater();
}

NXWinInfoView::~NXWinInfoView()
{
    if (wi_ && wi_->view == this) wi_->view = nullptr;
}

void NXWinInfoView::setWinInfo(wininfodf* wi, const QFont& font)
{
    if (wi_ && wi_->view == this) wi_->view = nullptr;
    wi_ = wi;
    if (!wi) return;
    wi->view = this;
    wi->statusok = 1;
    setFont(font);
    // A window never shown (a batch run) leaves the engine's line width and page as they are.
    if (isVisible()) wi_winreinit(wi, viewport()->height(), viewport()->width());
    setupScroll();
}

void NXWinInfoView::setFont(const QFont& font)
{
    font_ = font;
    QFontMetrics fm(font_);
    ascent_ = fm.ascent();
    if (wi_) {
        QSize s = fm.size(Qt::TextSingleLine, QStringLiteral("Wg"));
        wi_->charheight = s.height();
        wi_->lineheight = wi_->charheight + wi_->linegap;
        wi_->charwidth = s.width() / 2;
        if (wi_->charwidth < 1) wi_->charwidth = 1;
        if (wi_->kind >= 0 && wi_->kind < 2 && &wins[wi_->kind] != wi_) {
            wins[wi_->kind].charheight = wi_->charheight;
            wins[wi_->kind].lineheight = wi_->lineheight;
            wins[wi_->kind].charwidth = wi_->charwidth;
        }
        had_font_ = true;
        for (int k = 0; k < 4; ++k) {
            QFont f = font_;
            f.setBold(k & 1);
            f.setItalic(k & 2);
            // The font's own advance is often a fraction of a pixel off the cell.
            f.setLetterSpacing(QFont::AbsoluteSpacing, wi_->charwidth - QFontMetricsF(f).horizontalAdvance(QLatin1Char('W')));
            cell_fonts_[k] = f;
        }
        if (isVisible()) wi_winreinit(wi_, viewport()->height(), viewport()->width());
        if (metrics_changed) metrics_changed();
    }
    viewport()->update();
}

int NXWinInfoView::numRows() const
{
    if (!wi_ || wi_->lineheight <= 0) return 0;
    return static_cast<int>(viewport()->height() / static_cast<double>(wi_->lineheight) + 0.5);
}

int NXWinInfoView::numCols() const
{
    if (!wi_ || wi_->charwidth <= 0) return 0;
    return static_cast<int>((viewport()->width() - wi_->leftmargin) / static_cast<double>(wi_->charwidth) + 0.5);
}

void NXWinInfoView::updateScrollBar()
{
    if (!wi_) return;
    int total = wi_->lastline - wi_base(wi_) + static_cast<int>(wi_->typed_ahead.size());
    int max = std::max(0, total - wi_->rows);
    QScrollBar* sb = verticalScrollBar();
    if (sb->maximum() != max) sb->setRange(0, max);
    sb->setPageStep(std::max(1, wi_->rows - 1));
}

void NXWinInfoView::setupScroll()
{
    if (!wi_) return;
    // The top line wanted, read before the new range clamps the bar's value (which moves it).
    int want = wi_->topline - wi_base(wi_);
    updateScrollBar();
    if (want < 0) want = 0;
    if (verticalScrollBar()->value() != want) verticalScrollBar()->setValue(want);
}

void NXWinInfoView::scrollCheck()
{
    if (!wi_) return;
    updateScrollBar();
    QScrollBar* sb = verticalScrollBar();
    if (sb->value() != sb->maximum()) sb->setValue(sb->maximum());
    viewport()->update();
    wi_->pendlines = 0;
    if (wi_->scrolltimer) wi_->scrolltimer->stop();
}

void NXWinInfoView::lineStored(int row)
{
    if (!wi_) return;
    updateScrollBar();
    int shown_row = row - verticalScrollBar()->value();
    if (shown_row < 0 || shown_row > wi_->rows + 1) return;
    viewport()->update(0, shown_row * wi_->lineheight, viewport()->width(), wi_->lineheight);
}

void NXWinInfoView::scrollContentsBy(int, int)
{
    if (wi_) wi_->topline = verticalScrollBar()->value() + wi_base(wi_);
    viewport()->update();
}

bool NXWinInfoView::atEnd() const { return verticalScrollBar()->value() == verticalScrollBar()->maximum(); }

void NXWinInfoView::scrollEnd()
{
    if (wi_ && wi_->lastline >= wi_->rows) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
void NXWinInfoView::scrollHome() { verticalScrollBar()->setValue(0); }
void NXWinInfoView::scrollPageUp() { verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); }
void NXWinInfoView::scrollPageDown() { verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }
void NXWinInfoView::scrollLineUp() { verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); }
void NXWinInfoView::scrollLineDown() { verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }

void NXWinInfoView::selectAll()
{
    if (!wi_) return;
    wi_->anchorline = 0;
    wi_->anchorcol = 0;
    wi_->endline = wi_->lastline;
    wi_->endcol = -1;
    wi_->selon = 1;
    viewport()->update();
    wi_selection_shown(wi_, this);
}

bool NXWinInfoView::handleNavigationKey(QKeyEvent* e)
{
    bool cmd = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Up: cmd ? scrollHome() : scrollLineUp(); return true;
    case Qt::Key_Down: cmd ? scrollEnd() : scrollLineDown(); return true;
    case Qt::Key_Home: scrollHome(); return true;
    case Qt::Key_End: scrollEnd(); return true;
    case Qt::Key_PageUp: scrollPageUp(); return true;
    case Qt::Key_PageDown: scrollPageDown(); return true;
    default: return false;
    }
}

void NXWinInfoView::keyPressEvent(QKeyEvent* e)
{
    // A modifier pressed alone types nothing: the window keeps the focus, so the Control key
    // of a key equivalent (Ctrl+C) acts on this window's selection.
    switch (e->key()) {
    case Qt::Key_Control: case Qt::Key_Shift: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
    case Qt::Key_Super_L: case Qt::Key_Super_R: case Qt::Key_CapsLock: return;
    default: break;
    }
    if (handleNavigationKey(e)) return;
    if (wi_ && wi_->kind == 1) {
        if (e->key() == Qt::Key_Tab) focusNextChild();
        else if (e->key() == Qt::Key_Backtab) focusPreviousChild();
        else if (e->key() == Qt::Key_Escape && forward_key) forward_key(e);
        return;
    }
    if (forward_key) forward_key(e);
}

void NXWinInfoView::setStatusText(int field, const std::string& text)
{
    if (status_sink) status_sink(field, text);
}

QPoint NXWinInfoView::cellCentre(int line, int col) const
{
    if (!wi_) return {};
    int row = line - wi_base(wi_) - verticalScrollBar()->value();
    QPoint p(wi_column_x(wi_, line, col) + wi_->charwidth / 2, row * wi_->lineheight + wi_->lineheight / 2);
    return viewport()->mapTo(const_cast<NXWinInfoView*>(this), p);
}

std::string NXWinInfoView::lineText(int index) const
{
    if (!wi_) return "";
    const packaged_line* line = wi_line(wi_, index);
    if (!line) return "";
    std::string text = plain(line), out;
    tpl_append_text(out, tpl_runs(line), text.data(), 0, static_cast<int>(text.size()));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void NXWinInfoView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (!wi_ || !isVisible()) return;
    // Results scrolled to its end stays there whoever resizes it (a drag of the frame included);
    // the bar still holds the old range here.
    const bool end = wi_->kind == 0 && atEnd();
    wi_winreinit(wi_, viewport()->height(), viewport()->width());
    if (end) scrollEnd();
}

void NXWinInfoView::showEvent(QShowEvent* e)
{
    QAbstractScrollArea::showEvent(e);
    if (wi_) {
        wi_winreinit(wi_, viewport()->height(), viewport()->width());
        setupScroll();
    }
}

// ---- drawing ----------------------------------------------------------------------------------

bool NXWinInfoView::cellSelected(int line, int col) const { return wi_isinselcolrange(wi_, col, line) != 0; }

void NXWinInfoView::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    if (!wi_) {
        p.fillRect(e->rect(), Qt::black);
        return;
    }
    p.fillRect(e->rect(), pen_colour(wi_, 0));
    if (wi_->lineheight <= 0) return;
    p.setFont(font_);
    int first = e->rect().top() / wi_->lineheight;
    int last = e->rect().bottom() / wi_->lineheight;
    int top = verticalScrollBar()->value() + wi_base(wi_);
    for (int r = last; r >= std::max(first, 0); --r) {
        int index = top + r;
        if (index >= wi_->lastline) continue;
        if (const packaged_line* line = wi_line(wi_, index)) drawLine(p, line, index, r * wi_->lineheight);
    }
    // Lines typed ahead of the engine, below its output.
    p.setPen(pen_colour(wi_, 1));
    for (int k = 0; k < static_cast<int>(wi_->typed_ahead.size()); ++k) {
        const int r = wi_->lastline + k - top;
        if (r < std::max(first, 0) || r > last) continue;
        p.drawText(wi_->leftmargin, r * wi_->lineheight + ascent_, QString::fromUtf8(wi_->typed_ahead[k].c_str()));
    }
}

void NXWinInfoView::paintRows(QPainter& p, int first, int last, int width)
{
    if (!wi_ || wi_->lineheight <= 0) return;
    p.fillRect(0, 0, width, (last - first + 1) * wi_->lineheight, pen_colour(wi_, 0));
    p.setFont(font_);
    unsigned char selon = wi_->selon;
    wi_->selon = 0;
    for (int index = last; index >= first; --index)
        if (const packaged_line* line = wi_line(wi_, index)) drawLine(p, line, index, (index - first) * wi_->lineheight);
    wi_->selon = selon;
}

void NXWinInfoView::drawLine(QPainter& p, const packaged_line* line, int index, int y)
{
    // Drawn from the stored codes, so that corners and tees are drawn as such; found in the plain
    // text, as it copies.
    const std::string text(tpl_text(line), static_cast<size_t>(tpl_textlen(line)));
    const unsigned char* runs = tpl_runs(line);
    int len = static_cast<int>(text.size());
    const std::vector<int> cells = tpl_cells(runs, text.data(), len);
    auto x_of = [&](int col) { return wi_->leftmargin + wi_->charwidth * cell_of(cells, col); };
    bool selected_line = wi_isinsellinerange(wi_, index);
    // Every occurrence of the find text gets a yellow ground while the find bar asks for it.
    if (wi_->findbar && !wi_->findbar->isHidden() && wi_->findhilite && wi_->findtext[0]) {
        std::string hay = plain(line).substr(0, 1023), needle = wi_->findtext;
        if (!wi_->findcase) {
            for (char& c : hay) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (char& c : needle) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) {
            const int from = static_cast<int>(at), to = static_cast<int>(at + needle.size());
            p.fillRect(x_of(from), y, x_of(to) - x_of(from), wi_->lineheight, Qt::yellow);
        }
    }
    for (int col = 0; col < len;) {
        unsigned char a;
        int end = tpl_renpiece(runs, col, &a);
        if (end <= col) break;
        int code = a & 7;
        int pen = code == 0 || code == 3 ? 3 : code;
        int style_pen = code;
        bool bold = ((a >> 3) & 3) == 2 || wi_->pen[style_pen].bold;
        bool italic = ((a >> 3) & 3) == 1;
        bool ul = (a & 0x20) || wi_->pen[style_pen].ul;
        p.setFont(cellFont(bold, italic, ul));
        QColor colour = pen_colour(wi_, pen);
        bool box = a & 0x80;
        if (selected_line) {
            for (int c = col, e; c < end; c = e) {
                e = tpl_char_end(cells, c, end);
                bool sel = cellSelected(index, c);
                if (sel) p.fillRect(x_of(c), y, x_of(e) - x_of(c), wi_->lineheight, palette().color(QPalette::Highlight));
                drawCells(p, text, runs, cells, c, e, y, box, sel ? palette().color(QPalette::HighlightedText) : colour);
            }
        } else if (box || bold) {
            drawCells(p, text, runs, cells, col, end, y, box, colour);
        } else {
            p.setPen(colour);
            p.drawText(x_of(col), y + ascent_, shown(text, runs, col, end, a));
        }
        col = end;
    }
    p.setFont(font_);
}

QFont NXWinInfoView::cellFont(bool bold, bool italic, bool underline) const
{
    QFont f = cell_fonts_[(bold ? 1 : 0) + (italic ? 2 : 0)];
    f.setUnderline(underline);
    return f;
}

// One character at a time, each in its cells; box-drawing codes as strokes that join across cells
// and rows.
void NXWinInfoView::drawCells(QPainter& p, const std::string& text, const unsigned char* runs,
                              const std::vector<int>& cells, int from, int to, int y, bool box, const QColor& colour)
{
    p.setPen(colour);
    int cw = wi_->charwidth, lh = wi_->lineheight;
    for (int c = from, e; c < to; c = e) {
        e = tpl_char_end(cells, c, to);
        int left = wi_->leftmargin + cw * cell_of(cells, c), right = left + cw;
        int xm = left + cw / 2, ym = y + wi_->charheight / 2;
        char ch = text[static_cast<size_t>(c)];
        if (!box || !(std::strchr("\x01\x02\x03\x04\x05\x06\x07\x08+-|", ch) && ch)) {
            unsigned char a;
            tpl_renpiece(runs, c, &a);
            p.drawText(left, y + ascent_, shown(text, runs, c, e, a));
            continue;
        }
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        auto h = [&](int x0, int x1) { p.drawLine(x0, ym, x1, ym); };
        auto v = [&](int y0, int y1) { p.drawLine(xm, y0, xm, y1); };
        switch (ch) {
        case 1: h(left, right); v(ym, y + lh); break;
        case 2: h(left, right); v(ym, y - 1); break;
        case 3: v(y, y + lh); h(xm, right); break;
        case 4: v(y, y + lh); h(xm, left - 1); break;
        case 5: h(left, xm); v(ym, y - 1); break;
        case 6: v(y, ym); h(xm, right); break;
        case 7: h(left, xm); v(ym, y + lh); break;
        case 8: h(right - 1, xm); v(ym, y + lh); break;
        case '+': h(left, right); v(y, y + lh); break;
        case '-': h(left, right); break;
        case '|': v(y, y + lh); break;
        default: break;
        }
        p.restore();
    }
}

// ---- selection and mouse --------------------------------------------------------------------------

int wi_isinsellinerange(const wininfodf* wi, int line)
{
    if (!wi || !wi->selon) return 0;
    int a = std::min(wi->anchorline, wi->endline), b = std::max(wi->anchorline, wi->endline);
    return line >= a && line <= b;
}

int wi_isinselcolrange(const wininfodf* wi, int col, int line)
{
    if (!wi_isinsellinerange(wi, line)) return 0;
    int sl = wi->anchorline, sc = wi->anchorcol, el = wi->endline, ec = wi->endcol;
    if (sl > el || (sl == el && sc > ec)) {
        std::swap(sl, el);
        std::swap(sc, ec);
    }
    if (ec < 0 && el != sl) ec = 1 << 30;   // to the end of the line
    if (sl < line && line < el) return 1;
    if (line == sl && sl != el) return col >= sc;
    if (line == el && sl != el) return col <= ec;
    return col >= std::min(sc, ec) && col <= std::max(sc, ec);
}

int wi_hittest(wininfodf* wi, int x, int y)
{
    if (!wi || wi->lineheight <= 0 || wi->charwidth <= 0 || QApplication::overrideCursor()) return 0;
    int index = y / wi->lineheight + wi_base(wi);
    int col = wi_column_at(wi, index, x);
    const packaged_line* line = wi_line(wi, index);
    int which = -1;
    const unsigned char* rec = line && col >= 0 ? tpl_clickable(tpl_links(line), col, &which) : nullptr;
    if (rec) {
        int kind = 0;
        std::string text = tpl_clickable_contents(rec, &kind);
        if (wi->statusok) wi_setstatwintext(wi, text.c_str(), kind, 0);
        if (wi->view) wi->view->viewport()->setCursor(Qt::PointingHandCursor);
        return 1;
    }
    if (wi->statusok) wi_setstatwintext(wi, "", -1, 0);
    if (wi->view) wi->view->viewport()->setCursor(Qt::ArrowCursor);
    return 0;
}

int wi_onwm_lbuttondown(wininfodf* wi, int x, int y)
{
    bool had = wi->selon;
    wi_zapselected(wi);
    if (had && wi->view) wi->view->viewport()->update();
    int row = y / wi->lineheight;
    wi->dragrow = row;
    wi->anchorline = wi->endline = row + wi_base(wi);
    if (y < 0) return 1;
    int col = wi_column_at(wi, wi->anchorline, x);
    if (const packaged_line* line = wi_line(wi, wi->anchorline)) {
        int index = -1;
        if (tpl_clickable(tpl_links(line), col, &index)) {
            wi->linkline = wi->anchorline;
            wi->linkindex = index;
        }
    }
    wi->anchorcol = wi->endcol = wi->dragcol = col;
    return 0;
}

void wi_onwm_mousemove(wininfodf* wi, int x, int y)
{
    wi->selon = 1;
    int row = y / wi->lineheight;
    wi->endline = row + wi_base(wi);
    int col = std::max(0, wi_column_at(wi, wi->endline, std::max(x, wi->leftmargin)));
    wi->endcol = col;
    if (wi->view) wi->view->viewport()->update();
    wi->dragrow = row;
    wi->dragcol = col;
}

void wi_onwm_lbuttonup(wininfodf* wi, int newwindow, int x, int y)
{
    if ((wi->anchorline == wi->endline && wi->anchorcol == wi->endcol) || wi->endcol == -1 || wi->endline == -1) {
        wi->selon = 0;
        if (wi->view) wi->view->viewport()->update();
    } else if (wi->selon) {
        wi_selection_shown(wi, wi->view);
    }
    if (clicksysbusy) return;
    int line_index = y / wi->lineheight + wi_base(wi);
    if (wi->linkline < 0 || line_index != wi->linkline) return;
    const packaged_line* line = wi_line(wi, line_index);
    if (!line) return;
    int index = -1;
    const unsigned char* rec = tpl_clickable(tpl_links(line), wi_column_at(wi, line_index, x), &index);
    if (!rec || index != wi->linkindex) return;
    int kind = 0;
    std::string target = tpl_clickable_contents(rec, &kind);
    if (wi->statusok) wi_setstatwintext(wi, "", -1, 0);
    // A Viewer follows its own links; the Results window hands them to the front-most Viewer.
    wininfodf* to = newwindow ? newwi() : wi->kind == 1 ? wi : viewer_getawi();
    if (to) donewtopic(to, target.c_str(), kind);
    search_event_now();
}

// The left button selects and follows links (the middle one follows them into a new Viewer); a
// right click is the contextual menu's, which acts on the selection it leaves alone.
namespace {
bool selecting_button(const QMouseEvent* e) { return e->button() == Qt::LeftButton || e->button() == Qt::MiddleButton; }
}  // namespace

void NXWinInfoView::mousePressEvent(QMouseEvent* e)
{
    if (!wi_ || wi_->lineheight <= 0 || !selecting_button(e)) return;
    int top = verticalScrollBar()->value() * wi_->lineheight;
    wi_onwm_lbuttondown(wi_, e->position().toPoint().x(), e->position().toPoint().y() + top);
}

void NXWinInfoView::mouseMoveEvent(QMouseEvent* e)
{
    if (!wi_ || wi_->lineheight <= 0) return;
    int top = verticalScrollBar()->value() * wi_->lineheight;
    QPoint p = e->position().toPoint();
    if (e->buttons() & Qt::LeftButton) wi_onwm_mousemove(wi_, p.x(), p.y() + top);
    else wi_hittest(wi_, p.x(), p.y() + top);
}

void NXWinInfoView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!wi_ || wi_->lineheight <= 0 || !selecting_button(e)) return;
    int top = verticalScrollBar()->value() * wi_->lineheight;
    bool newwin = (e->modifiers() & Qt::ShiftModifier) || e->button() == Qt::MiddleButton;
    wi_onwm_lbuttonup(wi_, newwin, e->position().toPoint().x(), e->position().toPoint().y() + top);
}
