// gui/shell/dataeditor/editview.cpp: the Data Editor's grid: drawing, mouse and keys, the seven
// buttons, the Delete sheet, copy and paste, and the paste hooks that name this grid.
#include <cmath>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/files/files.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "gui/actions.h"
#include "gui/alerts.h"
#include "gui/driver.h"
#include "gui/services.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/dataeditor/dataeditor.h"

namespace {

QColor grey(double level) { return QColor::fromRgbF(level, level, level); }

QString engine_text(const std::string& s) { return QString::fromUtf8(s.c_str()); }
std::string engine_bytes(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

// ---- scrollers and the cell editor ------------------------------------------------------------------

NXEditScroller::NXEditScroller(Qt::Orientation o, NXEditView* grid, QWidget* parent) : QScrollBar(o, parent), grid_(grid) {}

void NXEditScroller::wheelEvent(QWheelEvent* e)
{
    QPointF d = QPointF(e->angleDelta()) / 120.0;
    if (orientation() == Qt::Horizontal) grid_->scrollWheelWithDelta(d.y(), d.x());
    else grid_->scrollWheelWithDelta(d.x(), d.y());
    e->accept();
}

NXEditTextView::NXEditTextView(NXEditView* grid, QWidget* parent) : QLineEdit(parent), grid_(grid)
{
    register_field_actions(this, grid);
}

void register_field_actions(QLineEdit* f, NXEditView* grid)
{
    auto grid_selected = [grid] { return grid && grid->edit_selected(); };
    register_action(f, "cut:", {[f](int) { f->cut(); }, [f](int, QString*) { return f->hasSelectedText() && !f->isReadOnly(); }});
    register_action(f, "copy:", {[f, grid, grid_selected](int) {
                                     if (grid_selected()) grid->copy();
                                     else f->copy();
                                 },
                                 [f, grid_selected](int, QString*) { return grid_selected() || f->hasSelectedText(); }});
    register_action(f, "paste:", {[f, grid](int) {
                                      if (grid) grid->paste();
                                      else f->paste();
                                  },
                                  [f](int, QString*) {
                                      return !f->isReadOnly() && !QApplication::clipboard()->text().isEmpty();
                                  }});
    register_action(f, "selectAll:", {[f](int) { f->selectAll(); }, [f](int, QString*) { return !f->text().isEmpty(); }});
}

bool NXEditTextView::event(QEvent* e)
{
    // Tab and Backtab move the cursor cell instead of the focus.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            grid_->editorKey(k->key(), k->modifiers());
            return true;
        }
    }
    return QLineEdit::event(e);
}

void NXEditTextView::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy) && grid_->edit_selected()) {
        grid_->copy();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        grid_->paste();
        return;
    }
    if (grid_->editorKey(e->key(), e->modifiers())) return;
    QLineEdit::keyPressEvent(e);
}

// ---- set-up and tear-down ---------------------------------------------------------------------------

NXEditView::NXEditView(NXEditWindowController* owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    setObjectName(QStringLiteral("grid"));
    setMinimumSize(200, 100);
    setAttribute(Qt::WA_OpaquePaintEvent);
    text_view_hooks hooks;
    hooks.dump = [this](std::vector<std::string>& lines) { dumpGrid(lines); };
    driver_set_text_view(this, hooks);
    driver_set_cell_grid(this, [this](bool dclick, int r1, int c1, int r2, int c2) {
        if (dclick) driverDoubleClick(r1, c1);
        else driverSelect(r1, c1, r2, c2);
    });
    driver_set_context_menu(this, [this](QPoint at) { return contextMenu(at); });
}

NXEditView::~NXEditView()
{
    // The driver's tables outlive this view.
    driver_set_text_view(this, text_view_hooks());
    driver_set_cell_grid(this, [](bool, int, int, int, int) {});
    driver_set_context_menu(this, [](QPoint) -> QMenu* { return nullptr; });
    if (setUp_) {
        grid_.teardown();
        makeModal(false, true);
        enable_toolbar_button(grid_.pr.editable ? 10 : 9, 1);
    }
    if (current_edit_grid == &grid_) current_edit_grid = nullptr;
    delete props_;
}

int NXEditView::setProjEditable(bool editable, bool labels)
{
    for (int tag = 1; tag <= 7; ++tag) {
        QObject::connect(buttons[tag], &QPushButton::clicked, this, [this, tag] {
            switch (tag) {
            case 1: preserve(); break;
            case 2: restore(); break;
            case 3: sort(); break;
            case 4: left(); break;
            case 5: right(); break;
            case 6: hide(); break;
            default: deleteAction(); break;
            }
        });
    }
    QObject::connect(hScroll, &QScrollBar::valueChanged, this, [this](int v) { hScrolled(v); });
    QObject::connect(vScroll, &QScrollBar::valueChanged, this, [this](int v) { vScrolled(v); });
    grid_.view_w = width();
    grid_.view_h = height();
    if (int rc = grid_.setup(editable, labels)) return rc;
    grid_.pr.view = this;
    current_edit_grid = &grid_;
    setUp_ = true;
    resetFont();
    adjustScrollers();
    if (!editable) {
        owner_->setWindowTitle(QStringLiteral("Browse"));
        entry->setReadOnly(true);
    }
    enable_toolbar_button(editable ? 10 : 9, 0);
    makeModal(true, true);
    register_action(owner_, "copy:", {[this](int) { copy(); }, [this](int, QString*) { return edit_selected(); }});
    register_action(owner_, "paste:", {[this](int) { paste(); }, nullptr});
    register_action(owner_, "makeTextBiggerAction:", {[this](int) { owner_->makeTextBigger(); }, nullptr});
    register_action(owner_, "makeTextSmallerAction:", {[this](int) { owner_->makeTextSmaller(); }, nullptr});
    if (editable && gPrefs.autoPreserve && nobs > 0) preserve();
    dsp_cursor();
    if (gPrefs.always_show_varprop) showProperties(true, grid_.cur_var(), false);
    return 0;
}

void NXEditView::resetFont()
{
    QFont f = NXEditWindowController::fontInstance();
    setFont(f);
    QFontMetricsF fm(f);
    grid_.view_w = width();
    grid_.view_h = height();
    grid_.set_font_metrics(static_cast<float>(std::ceil(0.5 * fm.horizontalAdvance(QStringLiteral("Wg")))),
                           static_cast<float>(std::ceil(fm.ascent() + fm.descent())), static_cast<float>(fm.ascent()));
    update();
}

void NXEditView::setChanged(bool changed)
{
    grid_.pr.changed = changed;
}

void NXEditView::post_edit(int flags)
{
    edit_changes_shown();
    if (!flags) return;
    grid_.post_edit(flags);
    if (flags & (edit_rows | edit_columns | edit_newvar)) adjustScrollers();
    if (grid_.pr.changed) setChanged(true);
    update();
}

// ---- the cursor and the cell editor ---------------------------------------------------------------

void NXEditView::loadec()
{
    QString text = engine_text(grid_.editable_text(grid_.pr.cur_col, grid_.pr.cur_row));
    if (entry->text() != text) entry->setText(text);
    entry->selectAll();
    QString lab = engine_text(grid_.cell_label());
    if (label->text() != lab) label->setText(lab);
    if (props_ && props_->isVisible()) populateProperties(grid_.cur_var());
}

void NXEditView::dsp_cursor()
{
    grid_.pr.drawn_col = grid_.pr.cur_col;
    grid_.pr.drawn_row = grid_.pr.cur_row;
    loadec();
    btnupdate();
    update();
}

void NXEditView::btnupdate()
{
    for (int tag = 1; tag <= 7; ++tag) buttons[tag]->setEnabled(grid_.button_enabled(tag));
}

void NXEditView::afterMove()
{
    grid_.fixup(1);
    grid_.upproj(2);
    reshow();
    dsp_cursor();
}

void NXEditView::reshow()
{
    grid_.pr.scroll_tobsA = std::clamp(grid_.pr.tobsA, 0, std::max(0, grid_.pr.total_rows));
    adjustScrollers();
    update();
}

bool NXEditView::editorKey(int key, Qt::KeyboardModifiers mods)
{
    edit_projection& pr = grid_.pr;
    if (pr.cur_col == -1 || pr.cur_row == -1) {
        pr.cur_col = pr.cur_row = 1;
        dsp_cursor();
        return true;
    }
    bool shift = mods & Qt::ShiftModifier;
    bool ctrl = mods & Qt::ControlModifier;
    auto storeCell = [&] {
        grid_.clear_selection();
        std::string text = engine_bytes(entry->text());
        post_edit(grid_.store(text.c_str()));
    };
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        storeCell();
        grid_.move_tab(key == Qt::Key_Backtab || shift);
        afterMove();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        storeCell();
        grid_.move_return(shift);
        afterMove();
        return true;
    case Qt::Key_Escape:
        loadec();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        grid_.move_by_key(key, ctrl);
        afterMove();
        return true;
    default: return false;
    }
}

// ---- scrolling --------------------------------------------------------------------------------------

void NXEditView::adjustScrollers()
{
    adjusting_ = true;
    int len = grid_.listlen();
    hScroll->setEnabled(len >= 2 && grid_.pr.cols < len);
    hScroll->setRange(1, std::max(1, len));
    hScroll->setPageStep(std::max(1, grid_.pr.cols));
    hScroll->setValue(grid_.pr.lvarA);
    int total = grid_.pr.total_rows;
    vScroll->setEnabled(total >= 2 && grid_.pr.rows < total);
    vScroll->setRange(1, std::max(1, total));
    vScroll->setPageStep(std::max(1, grid_.pr.rows - 2));
    vScroll->setValue(std::max(1, grid_.pr.scroll_tobsA));
    adjusting_ = false;
}

void NXEditView::hScrolled(int value)
{
    if (adjusting_ || value == grid_.pr.lvarA) return;
    grid_.pr.lvarA = value;
    grid_.fixup(2);
    grid_.upproj(2);
    reshow();
    loadec();
}

void NXEditView::vScrolled(int value)
{
    if (adjusting_ || value == grid_.pr.tobsA) return;
    grid_.pr.tobsA = value;
    grid_.fixup(2);
    grid_.upproj(2);
    reshow();
    loadec();
}

void NXEditView::scrollWheelWithDelta(double dx, double dy)
{
    edit_projection& pr = grid_.pr;
    if (dy != 0) {
        int step = dy > 0 ? -static_cast<int>(std::ceil(dy)) : -static_cast<int>(std::floor(dy));
        pr.tobsA = std::clamp(pr.tobsA + step, 1, std::max(1, pr.row_count));
        pr.scroll_tobsA = pr.tobsA;
    }
    if (dx != 0) {
        int step = dx > 0 ? -static_cast<int>(std::ceil(dx)) : -static_cast<int>(std::floor(dx));
        pr.lvarA += step;
        grid_.fixup(2);
        grid_.upproj(2);
    }
    adjustScrollers();
    update();
}

void NXEditView::wheelEvent(QWheelEvent* e)
{
    QPointF d = QPointF(e->angleDelta()) / 120.0;
    scrollWheelWithDelta(d.x(), d.y());
    e->accept();
}

void NXEditView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    grid_.view_w = width();
    grid_.view_h = height();
    if (!setUp_) return;
    grid_.upproj(2);
    adjustScrollers();
}

// ---- drawing -----------------------------------------------------------------------------------------

QColor NXEditView::cellColour(int v, const value_label_table* vl) const
{
    if (isstrtype(typlist[v - 1])) return NXEditWindowController::stringColor();
    if (vl) return NXEditWindowController::labelColor();
    return palette().color(QPalette::WindowText);
}

void NXEditView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!setUp_) return;
    grid_.view_w = width();
    grid_.view_h = height();
    grid_.upproj(2);
    const edit_projection& pr = grid_.pr;
    int W = width(), H = height();
    int stub = pr.col_right[0];
    p.setFont(font());
    p.setRenderHint(QPainter::Antialiasing, false);
    // Header band and stub.
    p.fillRect(QRect(0, pr.top, W, pr.header_bottom - pr.top), grey(0.92));
    p.fillRect(QRect(0, pr.header_bottom, stub, H - pr.header_bottom), grey(0.92));
    p.setPen(grey(0.97));
    p.drawLine(0, pr.top, W, pr.top);
    p.setPen(grey(0.85));
    p.drawLine(0, pr.header_bottom - 1, W, pr.header_bottom - 1);
    QColor text = palette().color(QPalette::WindowText);
    auto drawText = [&](const std::string& s, int x, int y, const QColor& c) {
        p.setPen(c);
        p.drawText(QPointF(x, y + pr.ascent), engine_text(s));
    };
    for (int i = 1; i <= pr.rows; ++i) {
        int y = pr.header_bottom + i * pr.row_pitch;
        p.setPen(grey(0.5));
        p.drawLine(0, y, stub, y);
        p.setPen(grey(0.75));
        p.drawLine(stub + 1, y, W, y);
        int o = grid_.obsof(pr.tobsA + i - 1);
        if (edit_grid::obs_exists(o)) {
            std::string n = std::to_string(o);
            int x = static_cast<int>((10 - static_cast<int>(n.size()) - 1) * pr.char_width);
            drawText(n, x, i * pr.row_pitch + pr.text_offset, text);
        }
    }
    for (int i = 1; i <= pr.cols && i <= 100; ++i) {
        int x = pr.col_right[i];
        p.setPen(grey(0.5));
        p.drawLine(x, pr.top, x, pr.header_bottom);
        p.setPen(grey(0.75));
        p.drawLine(x, pr.header_bottom, x, H);
        if (grid_.column_var(i) > 0) {
            int w = (pr.col_right[i] - pr.col_right[i - 1]) / std::max(1, static_cast<int>(pr.char_width)) - 2;
            std::string name = abvar(grid_.varname_at(i).c_str(), std::max(1, w));
            drawText(name, grid_.text_centre_x(i, name), pr.text_offset, text);
        }
    }
    p.setPen(grey(0.5));
    p.drawLine(0, pr.header_bottom, W, pr.header_bottom);
    p.drawLine(stub, 0, stub, H);
    // Cells: only the visible ones are read and formatted.
    for (int c = 1; c <= pr.cols && c <= 100; ++c) {
        int v = grid_.column_var(c);
        int pos = pr.lvarA + c - 1;
        const value_label_table* vl =
            v > 0 && pr.show_labels && !isstrtype(typlist[v - 1]) && lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
        for (int r = 1; r <= pr.rows; ++r) {
            int absr = pr.tobsA + r - 1;
            QRect cell(pr.col_right[c - 1] + 1, pr.header_bottom + (r - 1) * pr.row_pitch + 1,
                       pr.col_right[c] - pr.col_right[c - 1] - 1, pr.row_pitch - 1);
            bool sel = grid_.in_selection(absr, pos);
            bool cursor = c == pr.cur_col && r == pr.cur_row;
            if (sel) p.fillRect(cell, palette().color(QPalette::Highlight));
            if (cursor) {
                p.setPen(palette().color(QPalette::Highlight));
                p.drawRect(cell.adjusted(0, 0, -1, -1));
            }
            if (v <= 0) continue;
            int o = grid_.obsof(absr);
            if (!edit_grid::obs_exists(o)) continue;
            std::string t = grid_.cell_display(v, o, vl);
            QColor col = sel ? palette().color(QPalette::HighlightedText) : cellColour(v, vl);
            // A text wider than its column (a format narrower than the value) stays in its cell.
            p.setClipRect(cell);
            p.setRenderHint(QPainter::Antialiasing, true);
            drawText(t, grid_.text_right_x(c, t), r * pr.row_pitch + pr.text_offset, col);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setClipping(false);
        }
    }
}

void NXEditView::dumpGrid(std::vector<std::string>& lines)
{
    const edit_projection& pr = grid_.pr;
    for (int r = 1; r <= pr.rows; ++r) {
        int o = grid_.obsof(pr.tobsA + r - 1);
        if (!edit_grid::obs_exists(o)) break;
        std::string row, colours;
        for (int c = 1; c <= pr.cols; ++c) {
            int v = grid_.column_var(c);
            if (v <= 0) continue;
            const value_label_table* vl =
                pr.show_labels && !isstrtype(typlist[v - 1]) && lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
            QColor col = cellColour(v, vl);
            if (!row.empty() || c > 1) row += " | ", colours += " | ";
            row += grid_.cell_display(v, o, vl);
            colours += col == palette().color(QPalette::WindowText) ? "-" : col.name().toStdString();
        }
        lines.push_back("[" + std::to_string(o) + "]: " + row);
        lines.push_back(" colors[" + std::to_string(o) + "]: " + colours);
    }
    char b[160];
    if (grid_.selected)
        std::snprintf(b, sizeof b, ": cursor=%d,%d selection=%d,%d,%d,%d", grid_.abs_row(), grid_.abs_col(), pr.sel_top,
                      pr.sel_left, pr.sel_bottom, pr.sel_right);
    else
        std::snprintf(b, sizeof b, ": cursor=%d,%d selection=none", grid_.abs_row(), grid_.abs_col());
    lines.push_back(b);
}

// ---- the mouse ----------------------------------------------------------------------------------------

// zone: 0 a cell, 2 the header band, 3 the stub.
bool NXEditView::mapPoint(QPoint pt, int* zone) { return grid_.map_point(pt.x(), pt.y(), grid_.pr.top, zone); }

void NXEditView::mousePressEvent(QMouseEvent* e)
{
    if (!setUp_) return;
    grid_.clear_selection();
    int zone = 0;
    if (!mapPoint(e->position().toPoint(), &zone)) return;
    edit_projection& pr = grid_.pr;
    int r = grid_.abs_row(), c = grid_.abs_col();
    pr.anchor_row = pr.end_row = r;
    pr.anchor_col = pr.end_col = c;
    if (zone == 2) {
        grid_.select(1, c, std::max(1, pr.row_count), c);
        grid_.selected = 2;
        pr.anchor_row = pr.end_row = r;
    } else if (zone == 3) {
        grid_.select(r, 1, r, std::max(1, grid_.listlen()));
        grid_.selected = 3;
        pr.anchor_col = pr.end_col = c;
    }
    grid_.fixup(1);
    grid_.upproj(2);
    dsp_cursor();
}

void NXEditView::mouseMoveEvent(QMouseEvent* e)
{
    if (!setUp_ || !(e->buttons() & Qt::LeftButton)) return;
    edit_projection& pr = grid_.pr;
    int mode = grid_.selected;
    QPoint p = e->position().toPoint();
    // Dragging past an edge scrolls: columns unless rows are being selected, rows (faster the
    // farther) unless columns are.
    bool scrolled = false;
    if (mode != 3 && (p.x() > width() || p.x() < pr.col_right[0] + 1)) {
        pr.lvarA += p.x() > width() ? 1 : -1;
        scrolled = true;
    }
    if (mode != 2 && (p.y() > height() || p.y() < pr.header_bottom)) {
        int d = p.y() > height() ? p.y() - height() : pr.header_bottom - p.y();
        int step = d < 40 ? 1 : d < 80 ? 2 : 8;
        pr.tobsA = std::clamp(pr.tobsA + (p.y() > height() ? step : -step), 1, std::max(1, pr.row_count));
        scrolled = true;
    }
    if (scrolled) {
        grid_.fixup(2);
        grid_.upproj(2);
        pr.autoscrolling = 1;
        adjustScrollers();
    }
    int lastcol = std::clamp(pr.cols, 1, 100);
    p.setX(std::clamp(p.x(), pr.col_right[0] + 2, std::max(pr.col_right[0] + 2, std::min(width() - 1, pr.col_right[lastcol] - 2))));
    p.setY(std::clamp(p.y(), pr.header_bottom + 1, std::max(pr.header_bottom + 1, pr.header_bottom + pr.rows * pr.row_pitch)));
    int zone = 0;
    if (!mapPoint(p, &zone)) return;
    int r = grid_.abs_row(), c = grid_.abs_col();
    if (mode == 2) grid_.select(1, pr.anchor_col, std::max(1, pr.row_count), c), grid_.selected = 2;
    else if (mode == 3) grid_.select(pr.anchor_row, 1, r, std::max(1, grid_.listlen())), grid_.selected = 3;
    else if (r != pr.anchor_row || c != pr.anchor_col) {
        int ar = pr.anchor_row, ac = pr.anchor_col;
        grid_.select(ar, ac, r, c);
    }
    pr.end_row = r;
    pr.end_col = c;
    dsp_cursor();
}

// A selection made by the mouse becomes the primary selection.
void NXEditView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!setUp_ || e->button() != Qt::LeftButton || !edit_selected()) return;
    std::string text = grid_.copy_text(gPrefs.includeVarName, gPrefs.copyValueLabels, '\n');
    primary_selection_set(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

void NXEditView::mouseDoubleClickEvent(QMouseEvent* e)
{
    mousePressEvent(e);
    if (e->button() == Qt::LeftButton) showProperties(true, grid_.cur_var());
}

namespace {
// Puts the cursor on an absolute cell, scrolling it into view.
void cursor_to(edit_grid& g, int r, int c)
{
    edit_projection& pr = g.pr;
    if (r < pr.tobsA || r >= pr.tobsA + std::max(1, pr.rows)) pr.tobsA = r;
    if (c < pr.lvarA) pr.lvarA = c;
    else pr.lvarA = g.lvarAofcolR(c - pr.lvarA + 1, pr.lvarA);
    pr.cur_row = r - pr.tobsA + 1;
    pr.cur_col = c - pr.lvarA + 1;
    pr.prev_tobsA = pr.tobsA;
    pr.prev_lvarA = pr.lvarA;
    g.upproj(2);
}
}  // namespace

void NXEditView::driverSelect(int r1, int c1, int r2, int c2)
{
    grid_.clear_selection();
    cursor_to(grid_, r2, c2);
    if (r1 != r2 || c1 != c2) grid_.select(r1, c1, r2, c2);
    grid_.pr.anchor_row = r1;
    grid_.pr.anchor_col = c1;
    reshow();
    dsp_cursor();
}

void NXEditView::driverDoubleClick(int r, int c)
{
    grid_.clear_selection();
    cursor_to(grid_, r, c);
    reshow();
    dsp_cursor();
    showProperties(true, grid_.cur_var());
}

void NXEditView::contextMenuEvent(QContextMenuEvent* e)
{
    if (!edit_selected()) {
        int zone = 0;
        if (mapPoint(e->pos(), &zone)) dsp_cursor();
    }
    QMenu* m = contextMenu(e->pos());
    m->exec(e->globalPos());
    delete m;
}

// ---- the buttons --------------------------------------------------------------------------------------

void NXEditView::preserve()
{
    edit_projection& pr = grid_.pr;
    int32_t v[4] = {pr.cur_col, pr.cur_row, pr.lvarA, pr.tobsA};
    if (edit_preserve(&pr.snapshot, v) != 0) return;
    pr.preserved = 1;
    setChanged(false);
    btnupdate();
}

void NXEditView::restore()
{
    if (bigalert(3, "Restore data as it was before the last Preserve?") != 0) return;
    edit_projection& pr = grid_.pr;
    int32_t v[4] = {};
    int flags = edit_restore(&pr.snapshot, v);
    if (flags) {
        pr.cur_col = v[0];
        pr.cur_row = v[1];
        pr.lvarA = v[2];
        pr.tobsA = v[3];
        grid_.upproj(1);
        pr.prev_lvarA = pr.lvarA;
    }
    post_edit(flags);
    setChanged(false);
    dsp_cursor();
}

void NXEditView::sort()
{
    grid_.clear_selection();
    int saved = updata;
    bool changed = grid_.pr.changed;
    post_edit(edit_sort(grid_.abs_col()));
    // Sorting is no change of the data.
    updata = saved;
    setChanged(changed);
    dsp_cursor();
}

void NXEditView::left()
{
    grid_.move_far(true);
    dsp_cursor();
}

void NXEditView::right()
{
    grid_.move_far(false);
    dsp_cursor();
}

void NXEditView::hide()
{
    grid_.hide();
    adjustScrollers();
    dsp_cursor();
}

void NXEditView::deleteAction()
{
    QDialog sheet(owner_);
    sheet.setObjectName(QStringLiteral("delete"));
    sheet.setWindowTitle(QStringLiteral("Delete"));
    sheet.setWindowModality(Qt::WindowModal);
    auto* lay = new QVBoxLayout(&sheet);
    auto* matrix = new QWidget(&sheet);
    matrix->setObjectName(QStringLiteral("3"));
    auto* ml = new QVBoxLayout(matrix);
    auto* group = new QButtonGroup(&sheet);
    QStringList titles;
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(engine_text(grid_.delete_title(i)), matrix);
        r->setObjectName(QStringLiteral("3.%1").arg(i));   // cell i of the radio matrix
        group->addButton(r, i);
        ml->addWidget(r);
        titles << r->text();
    }
    group->button(2)->setEnabled(grid_.conditional_delete_enabled());
    group->button(grid_.delete_default())->setChecked(true);
    lay->addWidget(matrix);
    auto* row = new QHBoxLayout();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &sheet);
    cancel->setObjectName(QStringLiteral("0"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &sheet);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(ok);
    lay->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, &sheet, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &sheet, &QDialog::reject);
    driver_shown("sheet", titles.join('|'), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    bool go = !nobody_can_answer() && sheet.exec() == QDialog::Accepted;
    driver_answered(go ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    if (!go) return;
    int choice = group->checkedId();
    grid_.clear_selection();
    int flags;
    if (choice == 1) flags = edit_dropobs(grid_.cur_obs());
    else if (choice == 2)
        flags = edit_dropall(grid_.abs_col(), grid_.cur_obs(),
                             grid_.editable_text(grid_.pr.cur_col, grid_.pr.cur_row).c_str());
    else flags = edit_dropvar(grid_.abs_col());
    grid_.upproj(2);
    grid_.fixup(1);
    grid_.upproj(2);
    post_edit(flags);
    adjustScrollers();
    dsp_cursor();
}

// ---- copy and paste ------------------------------------------------------------------------------------

void NXEditView::copy()
{
    std::string text = grid_.copy_text(gPrefs.includeVarName, gPrefs.copyValueLabels, '\n');
    if (text.empty()) {
        bigalert(0, "The Clipboard will not accept the amount of data you are trying to copy!");
        return;
    }
    fe_clipboard_set(text.data(), text.size());
}

bool NXEditView::paste_wrk()
{
    if (edit_selected()) {
        NXAlertPanels::bigalert(0, QStringLiteral("You cannot paste into a selection!"),
                                QStringLiteral("Please click on the top left cell of the area to which you wish to paste."));
        return false;
    }
    if (bypass_insheet()) return false;
    int origin[2] = {grid_.pr.tobsA, grid_.pr.lvarA};
    clippaste_inst(&grid_.pr, grid_.abs_col(), grid_.abs_row(), origin);
    grid_.upproj(2);
    grid_.fixup(1);
    grid_.upwidths();
    grid_.upproj(2);
    adjustScrollers();
    setChanged(true);
    dsp_cursor();
    return true;
}

void NXEditView::paste()
{
    // The browser takes no data.
    if (!grid_.pr.editable) return;
    if (edit_selected()) {
        paste_wrk();
        return;
    }
    if (!paste_wrk() && !entry->isReadOnly()) entry->paste();
}
