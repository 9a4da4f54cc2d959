// carbon/dataeditor/grid.cpp: the Data Editor's grid: drawing only the visible cells, clicks,
// whole-column and whole-row selections, drags that scroll, both scroll bars, the wheel, copy and
// paste, and the engine's paste hooks that name this grid.
#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "carbon/app/prefs.h"
#include "carbon/dataeditor/dataeditor.h"
#include "engine/base/frontend.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/files/files.h"
#include "engine/parse/parse.h"
#include "gui/driver.h"
#include "gui/services.h"

// ---- the engine's paste hooks --------------------------------------------------------------------

int extsobsa_inst(void* state, int row)
{
    auto* pr = static_cast<edit_projection*>(state);
    if (!pr || !pr->view) return row;
    return static_cast<carbon::data_editor*>(pr->view)->paste_obsof(row);
}

void extpost_edit_inst(void* state, int flags, void*)
{
    auto* pr = static_cast<edit_projection*>(state);
    if (pr && pr->view) static_cast<carbon::data_editor*>(pr->view)->paste_post(flags);
}

namespace carbon {

namespace {

QColor rgb(const rgb16& c) { return QColor(c.red & 255, c.green & 255, c.blue & 255); }

}  // namespace

edit_grid_view::edit_grid_view(data_editor* ed, QWidget* parent) : QWidget(parent), ed_(ed)
{
    setObjectName(QStringLiteral("grid"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setCursor(Qt::CrossCursor);   // the cell cursor
    drag_ = new QTimer(this);
    drag_->setInterval(50);
    QObject::connect(drag_, &QTimer::timeout, this, [this] {
        if (!(QApplication::mouseButtons() & Qt::LeftButton)) {
            drag_->stop();
            return;
        }
        // Held past an edge: the view goes on scrolling as though the mouse moved.
        if (rect().contains(last_)) return;
        QMouseEvent again(QEvent::MouseMove, QPointF(last_), QPointF(mapToGlobal(last_)), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        mouseMoveEvent(&again);
    });
}

edit_grid_view::~edit_grid_view() = default;

void edit_grid_view::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    edit_grid& g = ed_->grid();
    const edit_projection& pr = g.pr;
    if (pr.line_height <= 0) return;
    int W = width(), H = height();
    int stub = pr.col_right[0];
    p.setFont(font());
    QColor grey(0xdd, 0xdd, 0xdd), dark(0x80, 0x80, 0x80);
    p.fillRect(QRect(0, 0, W, pr.header_bottom + 1), grey);
    p.fillRect(QRect(0, pr.header_bottom, stub, H - pr.header_bottom), grey);
    auto text = [&](const std::string& s, int x, int y, const QColor& c) {
        p.setPen(c);
        p.drawText(QPointF(x, y + pr.ascent), QString::fromUtf8(s.c_str()));
    };
    for (int i = 1; i <= pr.rows; ++i) {
        int y = pr.header_bottom + i * pr.row_pitch;
        p.setPen(dark);
        p.drawLine(0, y, W, y);
        int o = g.obsof(pr.tobsA + i - 1);
        if (edit_grid::obs_exists(o)) {
            std::string n = std::to_string(o);
            text(n, static_cast<int>((10 - static_cast<int>(n.size()) - 1) * pr.char_width), i * pr.row_pitch + pr.text_offset,
                 Qt::black);
        }
    }
    for (int i = 1; i <= pr.cols && i <= 100; ++i) {
        int x = pr.col_right[i];
        p.setPen(Qt::black);
        p.drawLine(x, 0, x, pr.header_bottom);
        p.setPen(dark);
        p.drawLine(x, pr.header_bottom, x, H);
        if (g.column_var(i) > 0) {
            int w = (pr.col_right[i] - pr.col_right[i - 1]) / std::max(1, static_cast<int>(pr.char_width)) - 2;
            std::string name = abvar(g.varname_at(i).c_str(), std::max(1, w));
            int nx = static_cast<int>((pr.col_right[i] + pr.col_right[i - 1] - text_columns(name) * pr.char_width - 1) / 2);
            text(name, nx, pr.text_offset, Qt::black);
        }
    }
    p.setPen(Qt::black);
    p.drawLine(0, pr.header_bottom, W, pr.header_bottom);
    p.drawLine(stub, 0, stub, H);
    // Only the visible cells are read and formatted.
    for (int c = 1; c <= pr.cols && c <= 100; ++c) {
        int v = g.column_var(c);
        int pos = pr.lvarA + c - 1;
        const value_label_table* vl =
            v > 0 && pr.show_labels && !isstrtype(typlist[v - 1]) && lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
        for (int r = 1; r <= pr.rows; ++r) {
            int absr = pr.tobsA + r - 1;
            QRect cell(pr.col_right[c - 1] + 1, pr.header_bottom + (r - 1) * pr.row_pitch + 1,
                       pr.col_right[c] - pr.col_right[c - 1] - 1, pr.row_pitch - 1);
            // The cursor cell and the block are black with white text.
            bool hi = g.in_selection(absr, pos) || (!g.selected && c == pr.cur_col && r == pr.cur_row);
            if (hi) p.fillRect(cell, Qt::black);
            if (v <= 0) continue;
            int o = g.obsof(absr);
            if (!edit_grid::obs_exists(o)) continue;
            std::string t = g.cell_display(v, o, vl);
            QColor col = hi ? Qt::white : isstrtype(typlist[v - 1]) ? rgb(colstr) : vl ? rgb(collab) : Qt::black;
            int x = g.text_right_x(c, t);
            // A text wider than its column (a format narrower than the value) stays in its cell.
            p.setClipRect(cell);
            text(t, x, r * pr.row_pitch + pr.text_offset, col);
            p.setClipping(false);
        }
    }
}

bool data_editor::map_point(QPoint pt, int* zone) { return grid_.map_point(pt.x(), pt.y(), 0, zone); }

void edit_grid_view::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    edit_grid& g = ed_->grid();
    g.clear_selection();
    int zone = 0;
    if (!ed_->map_point(e->position().toPoint(), &zone)) return;
    edit_projection& pr = g.pr;
    int r = g.abs_row(), c = g.abs_col();
    pr.anchor_row = pr.end_row = r;
    pr.anchor_col = pr.end_col = c;
    // A column name selects the whole column, an observation number the whole row.
    if (zone == 2) {
        g.select(1, c, std::max(1, pr.row_count), c);
        g.selected = 2;
    } else if (zone == 3) {
        g.select(r, 1, r, std::max(1, g.listlen()));
        g.selected = 3;
    }
    g.fixup(1);
    g.upproj(2);
    ed_->dsp_cursor();
}

void edit_grid_view::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton)) return;
    edit_grid& g = ed_->grid();
    edit_projection& pr = g.pr;
    int mode = g.selected;
    QPoint p = e->position().toPoint();
    last_ = p;
    if (!drag_->isActive()) drag_->start();
    // Past an edge the view scrolls a column, or two rows, per step.
    bool scrolled = false;
    if (mode != 3 && (p.x() > width() || p.x() < pr.col_right[0] + 1)) {
        pr.lvarA += p.x() > width() ? 1 : -1;
        scrolled = true;
    }
    if (mode != 2 && (p.y() > height() || p.y() < pr.header_bottom)) {
        pr.tobsA = std::clamp(pr.tobsA + (p.y() > height() ? 2 : -2), 1, std::max(1, pr.row_count));
        scrolled = true;
    }
    if (scrolled) {
        g.fixup(2);
        g.upproj(2);
        ed_->setupscroll();
    }
    int lastcol = std::clamp(pr.cols, 1, 100);
    p.setX(std::clamp(p.x(), pr.col_right[0] + 2, std::max(pr.col_right[0] + 2, std::min(width() - 1, pr.col_right[lastcol] - 2))));
    p.setY(std::clamp(p.y(), pr.header_bottom + 1, std::max(pr.header_bottom + 1, pr.header_bottom + pr.rows * pr.row_pitch)));
    int zone = 0;
    if (!ed_->map_point(p, &zone)) return;
    int r = g.abs_row(), c = g.abs_col();
    if (mode == 2) {
        g.select(1, pr.anchor_col, std::max(1, pr.row_count), c);
        g.selected = 2;
    } else if (mode == 3) {
        g.select(pr.anchor_row, 1, r, std::max(1, g.listlen()));
        g.selected = 3;
    } else if (r != pr.anchor_row || c != pr.anchor_col) {
        int ar = pr.anchor_row, ac = pr.anchor_col;
        g.select(ar, ac, r, c);
    }
    pr.end_row = r;
    pr.end_col = c;
    ed_->dsp_cursor();
}

void edit_grid_view::mouseReleaseEvent(QMouseEvent* e)
{
    drag_->stop();
    if (e->button() == Qt::LeftButton) ed_->selection_shown();
}

void edit_grid_view::mouseDoubleClickEvent(QMouseEvent* e)
{
    mousePressEvent(e);
    if (e->button() == Qt::LeftButton) ed_->edit_dialog(ed_->grid().cur_var());
}

void edit_grid_view::wheelEvent(QWheelEvent* e)
{
    QPoint d = e->angleDelta() / 120;
    if (d.isNull()) d = QPoint(e->angleDelta().x() > 0 ? 1 : e->angleDelta().x() < 0 ? -1 : 0,
                               e->angleDelta().y() > 0 ? 1 : e->angleDelta().y() < 0 ? -1 : 0);
    ed_->scroll_wheel(d.x(), d.y(), e->modifiers());
    e->accept();
}

void edit_grid_view::contextMenuEvent(QContextMenuEvent* e)
{
    if (!ed_->grid().selected) {
        int zone = 0;
        if (ed_->map_point(e->pos(), &zone)) ed_->dsp_cursor();
    }
    QMenu* m = ed_->contextual_menu();
    if (!m) return;
    m->exec(e->globalPos());
    delete m;
}

// ---- scrolling ---------------------------------------------------------------------------------------

void data_editor::vscroll_action(int part)
{
    edit_projection& pr = grid_.pr;
    int step = std::max(1, pr.rows - 2);
    switch (part) {
    case 20: pr.tobsA = std::max(1, pr.tobsA - 1); break;
    case 21: pr.tobsA = std::min(std::max(1, pr.row_count), pr.tobsA + 1); break;
    case 22: pr.tobsA = pr.tobsA < 2 ? 1 : std::max(1, pr.tobsA - step); break;
    case 23: pr.tobsA = std::min(std::max(1, pr.row_count), pr.tobsA + step); break;
    default: pr.tobsA = vscroll->sliderPosition(); break;
    }
    grid_.fixup(2);
    grid_.upproj(2);
    setupscroll();
    loadec();
    view->update();
}

void data_editor::hscroll_action(int part)
{
    edit_projection& pr = grid_.pr;
    int shown = std::max(1, pr.cols - 1);
    switch (part) {
    case 20: --pr.lvarA; break;
    case 21: ++pr.lvarA; break;
    case 22: {
        // Back until the column that was first is the last one shown (at least one column).
        int first = pr.lvarA, l = first - 1;
        while (l >= 1 && grid_.cellrline(first - l + 1, l) <= grid_.view_w) --l;
        pr.lvarA = std::min(l + 1, first - 1);
        pr.prev_lvarA = first;
        break;
    }
    case 23: pr.lvarA += shown == 2 ? 1 : std::max(1, shown - 2); break;
    default: pr.lvarA = hscroll->sliderPosition(); break;
    }
    grid_.fixup(2);
    grid_.upproj(2);
    setupscroll();
    loadec();
    view->update();
}

void data_editor::scroll_wheel(int dx, int dy, Qt::KeyboardModifiers mods)
{
    if (dy != 0) {
        // Control (Meta here) a quarter of the rows, Option (Alt) a half, Command (Ctrl) all.
        int d = dy;
        int rows = grid_.pr.rows;
        if (mods & Qt::MetaModifier) d *= rows / 4;
        if (mods & Qt::AltModifier) d *= rows / 2;
        if (mods & Qt::ControlModifier) d *= rows;
        if (d == 0) d = dy;
        QSignalBlocker quiet(vscroll);
        vscroll->setValue(vscroll->value() - d);
        vscroll->setSliderPosition(vscroll->value());
        vscroll_action(129);
    } else if (dx != 0) {
        QSignalBlocker quiet(hscroll);
        hscroll->setValue(hscroll->value() - dx);
        hscroll->setSliderPosition(hscroll->value());
        hscroll_action(129);
    }
}

// ---- copy and paste ----------------------------------------------------------------------------------

void data_editor::copy()
{
    if (!grid_.selected) {
        field->copy();
        return;
    }
    // The clipboard's text ends every line with a carriage return.
    std::string text = grid_.copy_text(gPrefs.includeVarName, gPrefs.copyValueLabels, '\n');
    fe_clipboard_set(text.data(), text.size());
}

void data_editor::selection_shown()
{
    if (!grid_.selected) return;
    std::string text = grid_.copy_text(gPrefs.includeVarName, gPrefs.copyValueLabels, '\n');
    primary_selection_set(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

int data_editor::paste_obsof(int row) const
{
    if (!pasting.active || !grid_.pr.subset) return grid_.obsof(row);
    if (row > pasting.rows) return pasting.nobs + (row - pasting.rows);
    return grid_.obsof(row);
}

void data_editor::paste_post(int flags)
{
    if (!pasting.active) {
        post_edit(flags);
        return;
    }
    pasting.flags |= flags;
    // Variables renumbered by a new or promoted column: the work variables are found again (a
    // lookup by name); the rows are counted once the paste is over.
    if (flags & (edit_columns | edit_newvar)) grid_.refindctr();
}

void data_editor::paste()
{
    if (grid_.selected) {
        bigalert(0, "You cannot paste into a selection.", "Please click on the top left cell of",
                 "the area to which you wish to paste.");
        return;
    }
    if (!editable()) return;
    if (bypass_insheet()) {
        // One value goes into the edit field; Return stores it.
        unsigned long n = 0;
        const char* t = fe_clipboard_text(&n);
        std::string s = t ? std::string(t, n) : std::string();
        while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
        field->setText(QString::fromUtf8(s.c_str()));
        return;
    }
    int origin[2] = {grid_.pr.tobsA, grid_.pr.lvarA};
    pasting = paste_state{true, nobs, grid_.pr.row_count, 0};
    clippaste_inst(&grid_.pr, grid_.abs_col(), grid_.abs_row(), origin);
    int flags = pasting.flags;
    pasting = paste_state{};
    post_edit(flags);
    grid_.upproj(2);
    grid_.fixup(1);
    setupscroll();
    grid_.upwidths();
    grid_.upproj(2);
    grid_.pr.changed = 1;
    dsp_cursor();
}

}  // namespace carbon
