// carbon/textwin/results.cpp: the Results window of nexum-carbon.
#include "carbon/textwin/results.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "carbon/cmdwin/cmdwin.h"
#include "carbon/textwin/commands.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "gui/actions.h"
#include "gui/copytext.h"
#include "gui/driver.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/frontend.h"
#include "gui/menus.h"
#include "gui/screen.h"
#include "gui/textview.h"
#include "gui/viewer.h"

namespace carbon {

long text_window::pixel_moves = 0;

namespace {

text_window* the_results = nullptr;
window_info wdrResults;

QColor qc(rgb c) { return QColor(c.r, c.g, c.b); }

// Draws with Qt: text at whole-pixel advances through the letter spacing.
class qt_painter : public text_painter {
public:
    qt_painter(QPainter& q, const QFont& font) : q_(q), font_(font)
    {
        q_.setRenderHint(QPainter::Antialiasing, false);
        natural_ = QFontMetricsF(font).horizontalAdvance(QLatin1Char('W'));
    }
    void fill(int x, int y, int w, int h, rgb c) override { q_.fillRect(x, y, w, h, qc(c)); }
    void stroke(int x0, int y0, int x1, int y1, rgb c) override
    {
        q_.setPen(QPen(qc(c), 1));
        q_.drawLine(x0, y0, x1, y1);
    }
    void glyphs(int x, int y, const std::string& utf8, int advance, rgb c, bool italic, bool smooth) override
    {
        QFont f = advance > 0 ? font_ : QApplication::font();
        if (advance <= 0) f.setPixelSize(10);
        if (advance > 0) f.setLetterSpacing(QFont::AbsoluteSpacing, advance - natural_);
        f.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
        q_.setFont(f);
        q_.setPen(qc(c));
        QString s = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
        if (!italic) {
            q_.drawText(x, y, s);
            return;
        }
        q_.save();
        q_.translate(x, y);
        q_.shear(-0.3, 0);
        q_.drawText(0, 0, s);
        q_.restore();
    }

private:
    QPainter& q_;
    QFont font_;
    double natural_ = 0;
};

int floordiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// ---- the parts of the window -----------------------------------------------------------------------

text_area::text_area(text_window* owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    setObjectName("text");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void text_area::paintEvent(QPaintEvent* e)
{
    QPainter q(this);
    QFont f = font();
    qt_painter p(q, f);
    owner_->paint(p, e->rect().top(), e->rect().bottom() + 1);
    owner_->painted();
}

void text_area::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    QPoint p = e->position().toPoint();
    owner_->pressed(p.x(), p.y());
}

void text_area::mouseMoveEvent(QMouseEvent* e)
{
    QPoint p = e->position().toPoint();
    if (e->buttons() & Qt::LeftButton) owner_->dragged(p.x(), p.y());
    else owner_->mousemove(p.x(), p.y(), false);
}

void text_area::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    QPoint p = e->position().toPoint();
    owner_->set_new_window_click(e->modifiers() & Qt::ShiftModifier);
    owner_->released(p.x(), p.y());
}

void text_area::wheelEvent(QWheelEvent* e)
{
    int delta = e->angleDelta().y() / 120;
    if (delta == 0 && e->angleDelta().y() != 0) delta = e->angleDelta().y() > 0 ? 1 : -1;
    Qt::KeyboardModifiers m = e->modifiers();
    if (owner_->wi_scroll_wheel(delta, m & Qt::MetaModifier, m & Qt::AltModifier, m & Qt::ControlModifier) != 0)
        e->ignore();
}

void text_area::keyPressEvent(QKeyEvent* e)
{
    hide_resize_feedback();
    if (e->modifiers() & Qt::ControlModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    int ch = e->key() == Qt::Key_PageUp ? 11 : e->key() == Qt::Key_PageDown ? 12 : e->key() == Qt::Key_Up ? 30
             : e->key() == Qt::Key_Down ? 31 : 0;
    if (ch && owner_->results_key_down(ch) == 0) return;
    // Typing in the Results window types into the Command window.
    command_window_key(e);
}

void text_area::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* m = results_context_menu(owner_, this);
    m->exec(e->globalPos());
    m->deleteLater();
}

status_line::status_line(text_window* owner, QWidget* parent) : QLabel(parent), owner_(owner)
{
    setObjectName("status");
}

void status_line::paintEvent(QPaintEvent*)
{
    QPainter q(this);
    qt_painter p(q, QApplication::font());
    wininfodf* wi = owner_->wi();
    // A Viewer's status line has the left field only.
    wi_drawstatwin(p, width(), 0, height(), wi->kind == 1 ? 1 : 7, wi->status, 0);
}

// ---- the window --------------------------------------------------------------------------------------

text_window::text_window(wininfodf* wi, window_info* rec) : wi_(wi), rec_(rec)
{
    QWidget* w = rec->window;
    area_ = new text_area(this, w);
    sb_ = new QScrollBar(Qt::Vertical, w);
    sb_->setObjectName("vscroll");
    status_ = new status_line(this, w);
    rec->vScroll = sb_;
    rec->owner = wi;
    QObject::connect(sb_, &QScrollBar::valueChanged, w, [this](int) {
        if (!setting_) wi_onwm_vscroll(129);
    });
    wi->controller = w;
    wi->leftmargin = 3;
    wi->topmargin = 3;
    wi->statusok = 1;
    wi->own = this;
    measure();
    layout();
    text_view_hooks hooks;
    hooks.dump = [this](std::vector<std::string>& out) {
        for (int l = base(); l < wi_->lastline; ++l) {
            const packaged_line* line = wi_line(wi_, l);
            std::string t = line ? std::string(tpl_text(line), static_cast<size_t>(tpl_textlen(line))) : "";
            if (line) tpl_make_ascii(tpl_runs(line), t.data());
            out.push_back("[" + std::to_string(l) + "]: " + t);
        }
        for (const std::string& early : wi_->typed_ahead) out.push_back("[typed]: " + early);
        out.push_back(": top=" + std::to_string(wi_->topline) + " rows=" + std::to_string(wi_->rows) +
                      " cols=" + std::to_string(wi_->cols) + " last=" + std::to_string(wi_->lastline));
        if (wi_->selon)
            out.push_back(": selection=" + std::to_string(wi_->anchorline) + "," + std::to_string(wi_->anchorcol) + "," +
                          std::to_string(wi_->endline) + "," + std::to_string(wi_->endcol));
    };
    hooks.cell = [this](int line, int col) {
        return QPoint(wi_column_x(wi_, line, col) + wi_->charwidth / 2,
                      (line - wi_->topline) * wi_->lineheight + wi_->topmargin + wi_->lineheight / 2);
    };
    hooks.held_lines = [this] {
        std::vector<std::string> v;
        for (int l = 0; l < wi_->lastline; ++l) {
            const packaged_line* line = wi_line(wi_, l);
            std::string t = line ? std::string(tpl_text(line), static_cast<size_t>(tpl_textlen(line))) : "";
            v.push_back(t);
        }
        return v;
    };
    hooks.select = [this](int l1, int k1, int l2, int k2) {
        wi_->anchorline = l1;
        wi_->anchorcol = k1;
        wi_->endline = l2;
        wi_->endcol = k2;
        wi_->selon = 1;
        area_->update();
    };
    driver_set_text_view(area_, hooks);
    driver_set_context_menu(area_, [this](QPoint) { return results_context_menu(this, area_); });
    driver_set_window_frame(
        w,
        [w] {
            QRect g = w->geometry();
            return std::vector<int>{g.x(), g.y(), g.width(), g.height()};
        },
        [this](int width, int height) { userResize(width, height); });
    register_results_actions(this);
    w->installEventFilter(new resize_watch(this, w));
    // Inactive until the window comes to the front.
    activate(w->isActiveWindow());
}

text_window::~text_window()
{
    if (wi_->own == this) wi_->own = nullptr;
}

int text_window::fontsize() const { return rec_->settings ? rec_->settings->fontSize & 0xFFFF : 9; }

int text_window::textright() const { return rec_->window->width() - GetScrollBarWidth(); }

int text_window::textbottom() const { return rec_->window->height() - GetScrollBarWidth() - bar_height() - top_ - reserve_; }

int text_window::bar_height() const { return menubar_ && !menubar_->isHidden() ? menubar_->sizeHint().height() : 0; }

void text_window::give_menu_bar()
{
    menubar_ = window_menu_bar(rec_->window);
    menubar_->show();
    layout();
}

cell_metrics text_window::metrics() const
{
    cell_metrics m;
    m.lineheight = std::max(1, wi_->lineheight);
    m.charwidth = std::max(1, wi_->charwidth);
    m.leftmargin = wi_->leftmargin;
    m.topmargin = wi_->topmargin;
    m.statusheight = GetScrollBarWidth();
    m.scrollbar = GetScrollBarWidth();
    m.band = bar_height();
    return m;
}

void text_window::measure()
{
    QString name = rec_->settings ? QString::fromUtf8(rec_->settings->fontName) : QStringLiteral("Monaco");
    bool found_font = false;
    font_ = font_with_name(name, fontsize(), &found_font);
    font_.setStyleHint(QFont::Monospace);
    font_.setKerning(false);
    QFontMetrics fm(font_);
    wi_->charheight = fm.ascent() + fm.descent() + fm.leading();
    wi_->lineheight = wi_->charheight + wi_->linegap;
    wi_->charwidth = std::max(1, fm.horizontalAdvance(QLatin1Char('W')));
    measured_cw_ = wi_->charwidth;
    ascent_ = fm.ascent();
    // Viewers opened later start with the same metrics.
    wininfodf& tmpl = wins[wi_->kind == 0 ? 0 : 1];
    if (&tmpl != wi_) {
        tmpl.charheight = wi_->charheight;
        tmpl.lineheight = wi_->lineheight;
        tmpl.charwidth = wi_->charwidth;
    }
    area_->setFont(font_);
}

void text_window::layout()
{
    QWidget* w = rec_->window;
    int sw = GetScrollBarWidth();
    const int bar = bar_height();
    if (bar) menubar_->setGeometry(0, 0, w->width(), bar);
    area_->setGeometry(0, bar + top_, std::max(0, w->width() - sw), std::max(0, textbottom()));
    int lift = sb_lift_;
    sb_->setGeometry(w->width() - sw, bar + top_ - lift, sw, std::max(0, textbottom() + (lift ? lift + 1 : 0)));
    if (lift) sb_->raise();
    // A window system that honours size increments resizes in whole cells.
    cell_metrics m = metrics();
    w->setBaseSize(width_for(m, 0), height_for(m, 0));
    w->setSizeIncrement(m.charwidth, m.lineheight);
    status_->setGeometry(0, w->height() - sw, w->width(), sw);
    wi_winreinit(wi_, textbottom(), textright());
    setupscroll();
}

void text_window::set_band(int top, int reserve)
{
    top_ = top;
    reserve_ = reserve;
    layout();
    area_->update();
}

void text_window::show_top()
{
    int k = base();
    wi_->topline = std::max(std::min(wi_->topline, std::max(wi_->lastline - wi_->rows, k)), k);
    setupscroll();
    area_->update();
}

void text_window::statuschanged()
{
    // The label's text is what the driver's dump shows: the three fields.
    status_->setText(QString::fromStdString(wi_->status[0] + " | " + wi_->status[1] + " | " + wi_->status[2]));
    status_->update();
}

// The rows of lines typed ahead come after the output's: following, the window shows them too,
// however full it is.
int text_window::end_line() const { return wi_->lastline + static_cast<int>(wi_->typed_ahead.size()); }

void text_window::typedaheadchanged()
{
    if (wi_->follow) {
        wi_->topline = std::max(end_line() - wi_->rows, base());
        setupscroll();
    }
    repaint_band(wi_->topmargin, textbottom());
}

void text_window::resetfont()
{
    cell_metrics was = metrics();
    was.charwidth = std::max(1, measured_cw_);
    const int cols = cols_for(was, rec_->window->width()), before = measured_cw_;
    measure();
    // The Results window keeps its columns through a change of font, wider or narrower as the
    // screen allows: the output laid out for c(linesize) goes on fitting. It stays wide enough for
    // every title of its menu bar, and keeps its height.
    if (wi_->kind == 0 && before > 0 && wi_->charwidth != before) {
        // The window manager steps the new size by the new font's cells: asked for the rows
        // nearest the height it had before the font changes, it takes nothing off.
        layout();
        QWidget* w = rec_->window;
        const cell_metrics m = metrics();
        const int bar_cols = bar_height() ? (menubar_->sizeHint().width() - width_for(m, 0) + m.charwidth - 1) / m.charwidth : 0;
        if (w->height() != fitted_height_) kept_height_ = w->height();
        fitted_height_ = height_for(m, rows_for(m, kept_height_ + m.lineheight / 2));
        w->resize(w->width(), fitted_height_);
        // Its place stays too: a wider font moves it in only as far as the screen makes it, and
        // the font made smaller again brings it back where it stood.
        const QRect frame = window_frame(w);
        if (frame.topLeft() != fitted_place_) kept_place_ = frame.topLeft();
        const QRect screen = layout_screen();
        const int base = frame.width() - w->width() + width_for(m, 0);
        const int shown = std::min(std::max(cols, bar_cols), std::max(1, (screen.width() - base) / m.charwidth));
        const QRect asked = fit_inside(QRect(kept_place_, QSize(base + shown * m.charwidth, frame.height())), screen);
        if (w->isVisible()) {
            place_window_frame(w, asked, screen);
            fitted_place_ = asked.topLeft();
        }
    }
    wi_winreinit(wi_, textbottom(), textright());
    area_->update();
}

void text_window::wi_resizewindow()
{
    bool at_end = sb_->value() == sb_->maximum();
    layout();
    // The end of the output stays in view.
    if (at_end) {
        wi_->topline = std::max(wi_->lastline - wi_->rows, base());
        setupscroll();
    }
    area_->update();
    status_->update();
}

void text_window::paint(text_painter& p, int top, int bottom)
{
    draw_ctx c;
    c.p = &p;
    c.wi = wi_;
    c.ascent = ascent_;
    c.size = fontsize();
    c.textright = textright();
    c.textbottom = textbottom();
    c.find = &find_;
    c.topline = pixel_top();
    updatelines(c, top, bottom);
}

void text_window::repaint_band(int top, int bottom)
{
    bottom = std::min(bottom, textbottom());
    if (bottom > top) area_->update(0, top, textright(), bottom - top);
}

void text_window::move_pixels(int lines)
{
    int lh = wi_->lineheight, top = wi_->topmargin, bottom = textbottom();
    if (lines == 0) return;
    ++pixel_moves;
    if (whole_pending_) return;
    // The screen shows the pixels at the next pass: a second move before it redraws the area
    // once instead of moving the pixels again.
    if (std::abs(lines) >= wi_->rows || moved_this_pass_) {
        whole_pending_ = true;
        repaint_band(top, bottom);
        return;
    }
    moved_this_pass_ = true;
    area_->scroll(0, -lines * lh, QRect(0, top, textright(), bottom - top));
    int rem = (bottom - top) % lh;
    if (lines > 0) repaint_band(bottom - lines * lh - rem, bottom);
    else repaint_band(top, top - lines * lh);
}

void text_window::painted()
{
    moved_this_pass_ = false;
    whole_pending_ = false;
}

void text_window::setupscroll()
{
    int k = base();
    setting_ = true;
    sb_->setPageStep(std::max(1, wi_->rows));
    sb_->setRange(0, scroll_maximum(end_line(), wi_->rows, k));
    sb_->setValue(scroll_value(wi_->topline, k));
    setting_ = false;
}

long text_window::render(const packaged_line* line, int code)
{
    int k = base();
    int lh = wi_->lineheight;
    // Catch up with lines that arrived while the view was elsewhere.
    if (wi_->follow && wi_->topline < end_line() - wi_->rows) {
        wi_->topline = std::max(end_line() - wi_->rows, k);
        setupscroll();
        repaint_band(wi_->topmargin, textbottom());
    }
    int n = tpl_length(line);
    if (wi_->appendnext) {
        if (wi_->follow && wi_->lastline - wi_->topline + 1 > wi_->rows) {
            if (iswindowed_fastscroll && !wi_->fileback) {
                if (!rec_->timer) {
                    move_pixels(1);
                    rec_->timer = new QTimer(rec_->window);
                    rec_->timer->setInterval(100);
                    QObject::connect(rec_->timer, &QTimer::timeout, rec_->window, [this] { wi_scrollchk(); });
                    rec_->timer->start();
                } else {
                    ++wi_->pendlines;
                }
            } else {
                move_pixels(1);
            }
        }
        int seq = wi_->fileback ? (wi_->ib ? infbufadd(wi_->ib, line, n) : 0) : (wi_->cb ? circbufadd(wi_->cb, line, n) : 0);
        if (seq) wi_->lastline = seq;
    } else {
        int seq = wi_->fileback ? (wi_->ib ? infbufrepl(wi_->ib, line, n) : 0) : (wi_->cb ? circbufrepl(wi_->cb, line, n) : 0);
        if (seq) wi_->lastline = seq;
    }
    wi_->appendnext = code == 1;
    k = base();
    if (wi_->follow) wi_->topline = end_line() - wi_->rows;
    if (wi_->topline < k) wi_->topline = k;
    if (wi_->pendlines == 0) {
        int bottom = (wi_->lastline - wi_->topline) * lh + wi_->topmargin;
        setupscroll();
        repaint_band(bottom - lh, bottom);
    }
    if (++poll_counter >= poll_rate) search_event();
    if (code == 5) return wi_morewait();
    return 0;
}

void text_window::wi_scrollchk()
{
    // Nothing batched since the last firing: the timer stays for the next.
    if (wi_->pendlines == 0) return;
    move_pixels(std::min(wi_->pendlines, wi_->rows));
    int lh = wi_->lineheight;
    int bottom = (wi_->lastline - wi_->topline) * lh + wi_->topmargin;
    setupscroll();
    repaint_band(bottom - lh, bottom);
    wi_->pendlines = 0;
    if (rec_->timer) {
        rec_->timer->deleteLater();
        rec_->timer = nullptr;
    }
}

void text_window::wi_onwm_vscroll(int part)
{
    int k = base(), rows = wi_->rows, old = wi_->topline;
    switch (part) {
    case 21:
        if (wi_->topline >= wi_->lastline - rows) return;
        ++wi_->topline;
        break;
    case 20:
        if (k >= wi_->topline) return;
        --wi_->topline;
        break;
    case 22: wi_->topline = std::max(wi_->topline - rows, k); break;
    case 23: wi_->topline = std::max(std::min(wi_->topline + rows, wi_->lastline - rows), k); break;
    default: {
        int v = sb_->value();
        if (v == wi_->topline - k) return;
        wi_->topline = k + v;
        break;
    }
    }
    setupscroll();
    if (part == 22 || part == 23) {
        if (wi_->topline != old) repaint_band(wi_->topmargin, textbottom());
    } else {
        move_pixels(wi_->topline - old);
    }
}

int text_window::wi_scroll_wheel(int delta, bool control, bool option, bool command)
{
    int n = wheel_lines(delta, wi_->rows, control, option, command);
    if (n == 0) return event_not_handled;
    setting_ = true;
    sb_->setValue(sb_->value() - n);
    setting_ = false;
    wi_onwm_vscroll(129);
    return 0;
}

int text_window::results_key_down(int ch)
{
    switch (ch) {
    case 11:
        if (sb_->value() != 0) wi_onwm_vscroll(22);
        return 0;
    case 12:
        if (sb_->value() < sb_->maximum()) wi_onwm_vscroll(23);
        return 0;
    case 30: wi_onwm_vscroll(20); return 0;
    case 31: wi_onwm_vscroll(21); return 0;
    default: return event_not_handled;
    }
}

int text_window::wi_fontincdec(bool bigger)
{
    if (!rec_->settings) return event_not_handled;
    int size = rec_->settings->fontSize & 0xFFFF;
    if (!font_step(&size, bigger)) return event_not_handled;
    cell_metrics m = metrics();
    QWidget* w = rec_->window;
    int rows = rows_for(m, w->height()), cols = cols_for(m, w->width());
    rec_->settings->fontSize = size;
    measure();
    m = metrics();
    w->resize(width_for(m, cols), height_for(m, rows));
    wi_resizewindow();
    return 0;
}

void text_window::copy(int mode)
{
    if (!wi_->selon) return;
    if (mode == 3) {
        wi_to_clipboard_picture(this);
        return;
    }
    wi_copy_form form;
    form.barflag = barflag;
    wi_to_clipboard(wi_, mode, form);
}

void text_window::selectAll()
{
    wi_->selon = 1;
    wi_->anchorline = 0;
    wi_->anchorcol = 0;
    wi_->endline = wi_->lastline;
    wi_->endcol = wi_->cols;
    area_->update();
    wi_selection_shown(wi_, window());
}

int text_window::lbuttondown(int x, int y)
{
    wi_->dragrow = wi_->linkindex = wi_->linkline = wi_->anchorline = wi_->endline = -1;
    if (wi_->selon) {
        wi_->selon = 0;
        repaint_band(wi_->topmargin, textbottom());
    }
    int lh = std::max(1, wi_->lineheight);
    int row = floordiv(y - wi_->topmargin, lh), line = row + wi_->topline;
    wi_->dragrow = row;
    wi_->anchorline = wi_->endline = line;
    if (row < 0 || line < base()) {
        wi_->anchorline = wi_->endline = -1;
        return 1;
    }
    int col = std::max(0, wi_column_at(wi_, line, std::max(x, wi_->leftmargin)));
    if (const packaged_line* l = wi_line(wi_, line)) {
        int id = -1;
        if (tpl_clickable(tpl_links(l), col, &id)) {
            wi_->linkindex = id;
            wi_->linkline = line;
        }
    }
    wi_->anchorcol = wi_->endcol = wi_->dragcol = col;
    return 0;
}

void text_window::mousemove(int x, int y, bool down)
{
    if (!down) {
        hover(x, y);
        return;
    }
    if (wi_->anchorline < 0 || wi_->anchorline < base()) return;
    int lh = std::max(1, wi_->lineheight);
    int limit = textbottom();
    if (x != last_x_ || y != last_y_) {
        last_x_ = x;
        last_y_ = y;
        wi_->selon = 1;
        int cx = std::clamp(x, 0, textright());
        int row = floordiv(y - wi_->topmargin, lh), col = 0;
        if (row >= wi_->rows) {
            row = wi_->rows - 1;
            col = 256;
        } else if (row < 0) {
            row = 0;
        } else {
            col = std::max(0, wi_column_at(wi_, row + wi_->topline, std::max(cx, wi_->leftmargin)));
        }
        wi_->endcol = col;
        wi_->endline = row + wi_->topline;
        int from = std::min(wi_->dragrow, row), to = std::max(wi_->dragrow, row) + 2;
        repaint_band(from * lh + wi_->topmargin, to * lh + wi_->topmargin);
        limit = to * lh + wi_->topmargin;
        wi_->dragrow = row;
        wi_->dragcol = col;
    }
    // Held below or above the text, the view scrolls a line; the next pass extends the selection
    // to the row shown.
    if (y > limit) {
        last_x_ = last_y_ = -1;
        if (wi_->topline + wi_->rows < wi_->lastline) wi_onwm_vscroll(21);
    }
    if (y < 0) {
        last_x_ = last_y_ = -1;
        if (wi_->endline >= base()) wi_onwm_vscroll(20);
    }
}

void text_window::drag_pass()
{
    if (!button_down_) {
        if (rec_->dragTimer) {
            rec_->dragTimer->deleteLater();
            rec_->dragTimer = nullptr;
        }
        return;
    }
    mousemove(drag_x_, drag_y_, true);
}

void text_window::dragged(int x, int y)
{
    drag_x_ = x;
    drag_y_ = y;
    mousemove(x, y, true);
    // While the button is held the step runs on every pass, so that holding still below or
    // above the text keeps scrolling.
    if (!rec_->dragTimer) {
        rec_->dragTimer = new QTimer(rec_->window);
        rec_->dragTimer->setInterval(0);
        QObject::connect(rec_->dragTimer, &QTimer::timeout, rec_->window, [this] { drag_pass(); });
        rec_->dragTimer->start();
    }
}

void text_window::hover(int x, int y)
{
    if (QApplication::overrideCursor()) return;
    int lh = std::max(1, wi_->lineheight), cw = std::max(1, wi_->charwidth);
    int line = floordiv(y - wi_->topmargin, lh) + wi_->topline;
    int col = x >= wi_->leftmargin ? wi_column_at(wi_, line, x) : floordiv(x - wi_->leftmargin, cw);
    const packaged_line* l = line >= base() && col >= 0 ? wi_line(wi_, line) : nullptr;
    int id = -1;
    const unsigned char* rec = l ? tpl_clickable(tpl_links(l), col, &id) : nullptr;
    if (rec) {
        int kind = 0;
        std::string target = tpl_clickable_contents(rec, &kind);
        wi_setstatwintext(wi_, target.c_str(), kind, 0);
        area_->setCursor(Qt::PointingHandCursor);
    } else {
        if (!wi_->status[0].empty()) wi_setstatwintext(wi_, "", -1, 0);
        area_->setCursor(Qt::ArrowCursor);
    }
}

void text_window::pressed(int x, int y)
{
    button_down_ = true;
    last_x_ = last_y_ = -1;
    lbuttondown(x, y);
}

void text_window::released(int x, int y)
{
    button_down_ = false;
    lbuttonup(x, y);
}

void text_window::lbuttonup(int x, int y)
{
    if ((wi_->anchorline == wi_->endline && wi_->anchorcol == wi_->endcol) || wi_->endcol == -1 || wi_->endline == -1) {
        wi_->selon = 0;
        area_->update();
    } else if (wi_->selon) {
        wi_selection_shown(wi_, window());
    }
    int lh = std::max(1, wi_->lineheight);
    int line = floordiv(y - wi_->topmargin, lh) + wi_->topline, col = wi_column_at(wi_, line, x);
    if (wi_->linkline < 0 || line != wi_->linkline) return;
    const packaged_line* l = wi_line(wi_, line);
    if (!l) return;
    int id = -1;
    const unsigned char* rec = tpl_clickable(tpl_links(l), col, &id);
    if (!rec || id != wi_->linkindex) return;
    int kind = 0;
    std::string target = tpl_clickable_contents(rec, &kind);
    wi_setstatwintext(wi_, "", -1, 0);
    if (clicksysbusy) return;
    // A Viewer follows its own links, the Results window hands them to the front-most Viewer
    // (Shift: a new Viewer), each as its kind says.
    wininfodf* to = newwin_ ? newwi() : wi_->kind == 1 ? wi_ : viewer_getawi();
    if (to) donewtopic(to, target.c_str(), kind);
    search_event_now();
}

void text_window::userResize(int width, int height)
{
    QWidget* w = rec_->window;
    cell_metrics m = metrics();
    qdrect proposed{0, 0, height, width};
    qdrect largest{};
    bool have = false;
    if (QScreen* s = w->screen()) {
        QRect a = s->availableGeometry();
        largest = optimum_size(m, qdrect{a.top(), a.left(), a.bottom() + 1, a.right() + 1}, 0, nullptr, 0);
        have = true;
    }
    qdrect r = constrain_resize(m, proposed, have ? &largest : nullptr);
    w->resize(r.width(), r.height());
    show_resize_feedback(this);
}

void text_window::zoom()
{
    QWidget* w = rec_->window;
    if (zoomed_) {
        w->setGeometry(unzoomed_.left, unzoomed_.top, unzoomed_.width(), unzoomed_.height());
        zoomed_ = false;
        wi_resizewindow();
        return;
    }
    QScreen* s = w->screen();
    if (!s) return;
    QRect g = w->geometry(), a = s->availableGeometry();
    unzoomed_ = qdrect{g.top(), g.left(), g.bottom() + 1, g.right() + 1};
    qdrect tb{}, *toolbar = nullptr;
    if (QWidget* t = driver_window("toolbar"); t && t->isVisible()) {
        QRect f = t->frameGeometry();
        tb = qdrect{f.top(), f.left(), f.bottom() + 1, f.right() + 1};
        toolbar = &tb;
    }
    int titlebar = std::max(0, g.top() - w->frameGeometry().top());
    qdrect r = optimum_size(metrics(), qdrect{a.top(), a.left(), a.bottom() + 1, a.right() + 1}, titlebar, toolbar,
                            gPrefs.windowgap);
    w->setGeometry(r.left, r.top, r.width(), r.height());
    zoomed_ = true;
    wi_resizewindow();
}

void text_window::activate(bool active) { sb_->setEnabled(active); }

void MyActivateWindow(wininfodf* wi, bool active)
{
    if (auto* tw = wi ? dynamic_cast<text_window*>(wi->own) : nullptr) tw->activate(active);
}

// ---- the Results window --------------------------------------------------------------------------------

text_window* results_window() { return the_results; }

void show_scrolltxt()
{
    if (the_results || batchmode) return;
    wdrResults.kind = wk_results;
    MyNewWindow(&wdrResults, "Results", wk_results);
    wininfodf* wi = &wins[0];
    wi->kind = 0;
    wi->follow = 1;
    // Scrolls counted before the window existed are not owed to it.
    wi->pendlines = 0;
    wi_open_colors(wi);
    wi_copyscheme(wi);
    nexum_linegap = wi->linegap;
    if (!wi->cb) {
        wi->cb = circbufopen(scrollbufsize, nullptr);
        if (!wi->cb) wi->cb = circbufopen(10000, nullptr);
        wi->fileback = 0;
    }
    driver_name_window("results", wdrResults.window);
    the_results = new text_window(wi, &wdrResults);
    the_results->give_menu_bar();
    // The Command window has no bar: its Alt keys and F10 open the Results window's menus.
    if (command_field* c = command_window()) menu_bar_lender(c->window(), wdrResults.window);
}

}  // namespace carbon

void results_window_forward()
{
    if (carbon::text_window* r = carbon::results_window()) {
        MyShowWindow(r->window());
        r->window()->raise();
        r->window()->activateWindow();
    }
}
