// carbon/dataeditor/editor.cpp: `edit` and `browse`, the Data Editor's window with its button bar,
// edit line and scroll bars, the nested event loop, the exit question, the key table and the
// button-bar commands.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/app/zoom.h"
#include "carbon/dataeditor/dataeditor.h"
#include "carbon/prefs/prefs.h"
#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/screen.h"
#include "gui/shell/app/toolbar.h"

namespace carbon {

namespace {

data_editor* open_editor = nullptr;

QString engine_text(const std::string& s) { return QString::fromUtf8(s.c_str()); }

}  // namespace

data_editor* current_data_editor() { return open_editor; }

int button_left(int i, int button_width)
{
    static const int gaps[7] = {0, 0, 1, 1, 1, 1, 3};
    if (i < 0 || i > 6) return 0;
    return (button_width + 2) * i + 10 * gaps[i] + 2;
}

// ---- the edit line -------------------------------------------------------------------------------

edit_line::edit_line(data_editor* ed, QWidget* parent) : QLineEdit(parent), ed_(ed) {}

bool edit_line::event(QEvent* e)
{
    // Tab and Shift-Tab move the cursor cell instead of the focus.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            ed_->processkey(k->key(), k->modifiers(), k->text());
            return true;
        }
    }
    return QLineEdit::event(e);
}

void edit_line::keyPressEvent(QKeyEvent* e)
{
    // Command-keys are the menus' (Copy and Paste go to the window's commands).
    if (e->matches(QKeySequence::Copy)) {
        if (ed_->grid().selected) ed_->copy();
        else QLineEdit::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        ed_->paste();
        return;
    }
    // Command-letters are the field's; Control with Home and End moves to the first or last row.
    bool nav = e->key() == Qt::Key_Home || e->key() == Qt::Key_End;
    if ((e->modifiers() & Qt::ControlModifier) && !nav) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (ed_->processkey(e->key(), e->modifiers(), e->text())) return;
    QLineEdit::keyPressEvent(e);
}

// ---- the window ----------------------------------------------------------------------------------

data_editor::data_editor(bool editable, bool labels)
{
    MyNewWindow(&wi, editable ? "Data Editor" : "Data Browser", wk_data_editor);
    QWidget* w = wi.window;
    setParent(w);
    w->setObjectName(QStringLiteral("dataeditor"));
    w->installEventFilter(this);
    driver_name_window("dataeditor", w);
    static const char* const titles[7] = {"Preserve", "Restore", "Sort", "<<", ">>", "Hide", "Delete\xe2\x80\xa6"};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(titles[i]), this);
        b->setObjectName(QString::number(i));
        b->setFocusPolicy(Qt::NoFocus);
        buttons[i] = b;
    }
    cell_label = new QLabel(this);
    cell_label->setObjectName(QStringLiteral("celllabel"));
    field = new edit_line(this, this);
    field->setObjectName(QStringLiteral("editline"));
    field->setFrame(true);
    view = new edit_grid_view(this, this);
    vscroll = new QScrollBar(Qt::Vertical, this);
    vscroll->setObjectName(QStringLiteral("vscroll"));
    hscroll = new QScrollBar(Qt::Horizontal, this);
    hscroll->setObjectName(QStringLiteral("hscroll"));
    for (QScrollBar* s : {vscroll, hscroll}) s->setFocusPolicy(Qt::NoFocus);
    QObject::connect(vscroll, &QScrollBar::actionTriggered, this, [this](int a) {
        static const int parts[] = {0, 21, 20, 23, 22, 0, 0, 129};
        vscroll_action(a >= 1 && a <= 7 ? parts[a] : 129);
    });
    QObject::connect(hscroll, &QScrollBar::actionTriggered, this, [this](int a) {
        static const int parts[] = {0, 21, 20, 23, 22, 0, 0, 129};
        hscroll_action(a >= 1 && a <= 7 ? parts[a] : 129);
    });
    QObject::connect(buttons[0], &QPushButton::clicked, this, [this] { preserve(); });
    QObject::connect(buttons[1], &QPushButton::clicked, this, [this] { restore(); });
    QObject::connect(buttons[2], &QPushButton::clicked, this, [this] { sort(); });
    QObject::connect(buttons[3], &QPushButton::clicked, this, [this] { far(true); });
    QObject::connect(buttons[4], &QPushButton::clicked, this, [this] { far(false); });
    QObject::connect(buttons[5], &QPushButton::clicked, this, [this] { hide_column(); });
    QObject::connect(buttons[6], &QPushButton::clicked, this, [this] { delete_cmd(); });

    setup_code_ = grid_.setup(editable, labels);
    if (setup_code_) return;
    grid_.pr.view = this;
    current_edit_grid = &grid_;
    open_editor = this;
    setup_ = true;
    if (!editable) field->setReadOnly(true);
    reset_font();
    // The window's commands, found on the action chain while it is in front.
    register_action(w, "copy:", {[this](int) { copy(); }, [this](int, QString*) {
                                     return grid_.selected != 0 || field->hasSelectedText();
                                 }});
    register_action(w, "paste:", {[this](int) { paste(); }, [](int, QString*) {
                                      unsigned long n = 0;
                                      fe_clipboard_text(&n);
                                      return n > 0;
                                  }});
    register_action(w, "performClose:", {[w](int) { w->close(); }, nullptr});
    // The menu's column items want one column with a variable in the data (Sort, Hide and Delete
    // in edit mode too); the bar's commands follow their buttons.
    auto column_ok = [this](bool edit_only) {
        const edit_projection& pr = grid_.pr;
        bool one = !grid_.selected || pr.sel_left == pr.sel_right;
        return one && grid_.cur_var() > 0 && edit_grid::obs_exists(grid_.cur_obs()) && (!edit_only || pr.editable);
    };
    for (const char* id : {"ePre", "eRes", "eSrt", "eLft", "eRgt", "eHid", "eDel"}) {
        int i = static_cast<int>(std::string("ePre eRes eSrt eLft eRgt eHid eDel").find(id) / 5);
        bool menu_rule = i == 2 || i == 5 || i == 6;
        register_action(w, id, {[this, i](int) { buttons[i]->click(); }, [this, i, menu_rule, column_ok](int, QString*) {
                                    return menu_rule ? column_ok(true) : buttons[i]->isEnabled();
                                }});
    }
    register_action(w, "eInf", {[this](int) { edit_dialog(grid_.cur_var()); },
                                [column_ok](int, QString*) { return column_ok(false); }});
    register_action(w, "eDef", {[](int) { labeldefine_dlg(); }, [this](int, QString*) { return grid_.pr.editable != 0; }});
    register_action(w, "eHiL", {[this](int) {
                                    grid_.pr.show_labels = !grid_.pr.show_labels;
                                    view->update();
                                },
                                nullptr});
    register_action(w, "winP", {[](int) { showwindowpref(wk_data_editor); }, nullptr});
    register_action(w, "clos", {[w](int) { closewinevt(w); }, nullptr});
    register_action(w, "zoom", {[this](int) { zoom_window(wi.window, false, &zoomed_); }, nullptr});
    register_action(w, "sFFP", {[this](int size) { set_font_size(size); }, nullptr});
    for (const char* id : {"siDP", "siIP"}) {
        bool larger = id[1] == 'I';
        register_action(w, id, {[this, larger](int) {
                                    IncremementWindowFontSize(&wi, larger);
                                    reset_font();
                                },
                                nullptr});
    }
    driver_set_context_menu(view, [this](QPoint) { return contextual_menu(); });
    text_view_hooks hooks;
    hooks.dump = [this](std::vector<std::string>& lines) { dump(lines); };
    driver_set_text_view(view, hooks);
    driver_set_cell_grid(view, [this](bool dclick, int r1, int c1, int r2, int c2) {
        // Rows and columns absolute; the cursor goes to the second cell, in view.
        edit_projection& pr = grid_.pr;
        grid_.clear_selection();
        if (dclick || r2 < 1 || c2 < 1) r2 = r1, c2 = c1;
        if (r2 < pr.tobsA || r2 >= pr.tobsA + std::max(1, pr.rows)) pr.tobsA = r2;
        if (c2 < pr.lvarA) pr.lvarA = c2;
        else pr.lvarA = grid_.lvarAofcolR(c2 - pr.lvarA + 1, pr.lvarA);
        pr.cur_row = r2 - pr.tobsA + 1;
        pr.cur_col = c2 - pr.lvarA + 1;
        pr.prev_tobsA = pr.tobsA;
        pr.prev_lvarA = pr.lvarA;
        grid_.upproj(2);
        if (!dclick && (r1 != r2 || c1 != c2)) grid_.select(r1, c1, r2, c2);
        // A whole column or row, as a click on its header or number makes.
        if (!dclick && r1 == 1 && r2 >= pr.row_count && pr.row_count > 1 && c1 == c2) grid_.selected = 2;
        setupscroll();
        dsp_cursor();
        if (dclick) edit_dialog(grid_.cur_var());
    });
}

data_editor::~data_editor()
{
    driver_set_context_menu(view, [](QPoint) -> QMenu* { return nullptr; });
    driver_set_text_view(view, text_view_hooks());
    driver_set_cell_grid(view, [](bool, int, int, int, int) {});
    if (current_edit_grid == &grid_) current_edit_grid = nullptr;
    if (open_editor == this) open_editor = nullptr;
    delete props;
}

void data_editor::reset_font()
{
    QFont f = wi.window->font();
    setFont(f);
    view->setFont(f);
    field->setFont(f);
    cell_label->setFont(f);
    QFontMetrics fm(f);
    line_height_ = fm.ascent() + fm.descent();
    char_width_ = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));
    margin_ = std::max(3, line_height_ / 4);
    top_bar_ = 22;
    grid_top_ = 4 * margin_ + line_height_ + top_bar_;
    grid_.set_font_metrics(static_cast<float>(char_width_), static_cast<float>(line_height_),
                           static_cast<float>(fm.ascent()));
    relayout();
}

// Places the bar, the edit line, the grid and the scroll bars for the window's size.
void data_editor::relayout()
{
    if (!wi.window) return;
    // The window's menu bar across its top; the editor's own controls stand below it.
    const int band = place_window_menu_bar(wi.window);
    setGeometry(0, band, wi.window->width(), std::max(1, wi.window->height() - band));
    int sb = GetScrollBarWidth();
    int cw = std::max(width() - sb, 1), ch = std::max(height() - sb, 1);
    // The buttons keep at least their 60 pixels and grow, all alike, to the widest title.
    int bw = 60;
    for (QPushButton* b : buttons) bw = std::max(bw, b->sizeHint().width());
    for (int i = 0; i < 7; ++i) buttons[i]->setGeometry(button_left(i, bw), 2, bw, top_bar_ - 2);
    int label_w = 36 * char_width_;
    int top = top_bar_ + 6, bottom = std::max(grid_top_ - 3 * margin_ + 3, top + line_height_);
    cell_label->setGeometry(0, top, label_w, bottom - top);
    field->setGeometry(label_w + 3, top - 3, std::max(cw - label_w - 3, 10), bottom - top + 6);
    view->setGeometry(0, grid_top_, cw, std::max(ch - grid_top_, 1));
    vscroll->setGeometry(cw, grid_top_, sb, ch + 1 - grid_top_);
    qdrect h = CalcScrollH({0, 0, height(), width()}, false);
    hscroll->setGeometry(h.left, h.top, h.width(), h.height());
    grid_.view_w = view->width();
    grid_.view_h = view->height();
    if (!setup_) return;
    grid_.upproj(2);
    setupscroll();
    view->update();
}

void data_editor::set_font_size(int size)
{
    // A step at a time within 6 to 24, as the menu's other windows go.
    for (int n = 0; n < 19 && wi.settings && wi.settings->fontSize != size; ++n) {
        int before = wi.settings->fontSize;
        IncremementWindowFontSize(&wi, wi.settings->fontSize < size);
        if (wi.settings->fontSize == before) break;
    }
    reset_font();
}

void data_editor::run()
{
    saved_sstate_ = sstate;
    sstate = 1;
    enable_toolbar_button(editable() ? 10 : 9, 0);
    make_nexum_modal(true, false);
    MyShowWindow(wi.window);
    relayout();
    if (NXApp) NXApp->makeNexumModalWindow(wi.window);
    if (editable() && gPrefs.autoPreserve && nobs > 0) preserve();
    dsp_cursor();
    if (gPrefs.always_show_varprop) edit_dialog(grid_.cur_var(), false);
    field->setFocus();
    end_loop_ = false;
    while (!end_loop_ && NXApp) NXApp->singlePassEventUntilDate(monotonic_ms() + 50);
    if (NXApp && NXApp->nexumModalWindow() == wi.window) NXApp->makeNexumModalWindow(nullptr);
    grid_.teardown();
    delete props;
    props = nullptr;
    sstate = saved_sstate_;
    enable_toolbar_button(editable() ? 10 : 9, 1);
    make_nexum_modal(false, false);
    grid_.clear_selection();
    i_nvar = nvar;
}

bool data_editor::eventFilter(QObject* o, QEvent* e)
{
    if (o != wi.window) return false;
    if (e->type() == QEvent::Close) {
        if (!close_edit_window()) e->ignore();
        else e->accept();
        return true;
    }
    if (e->type() == QEvent::Resize && setup_) relayout();
    return false;
}

bool data_editor::close_edit_window()
{
    edit_projection& pr = grid_.pr;
    if (setup_ && pr.preserved && pr.changed) {
        QString message = QStringLiteral(
            "Exit Data Editor:\r\rClick Accept Changes to accept changes to data and exit editor.\r\rClick Discard "
            "Changes to discard changes to data and exit editor.\r\rClick Don't Exit to continue working in editor.");
        QStringList titles{QStringLiteral("Accept Changes"), QStringLiteral("Don't Exit"), QStringLiteral("Discard Changes")};
        driver_shown("alert", message, QString(), titles);
        int answer = 1;
        if (nobody_can_answer()) {
            driver_answered(titles[0]);   // nothing is thrown away when nobody can be asked
        } else {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Data Editor"), message, QMessageBox::NoButton, wi.window);
            box.setObjectName(QStringLiteral("alert"));
            // One role for the three keeps them in the order given, whatever the platform's layout
            // would make of accept, reject and destructive buttons.
            QPushButton* accept = box.addButton(titles[0], QMessageBox::AcceptRole);
            QPushButton* stay = box.addButton(titles[1], QMessageBox::AcceptRole);
            QPushButton* discard = box.addButton(titles[2], QMessageBox::AcceptRole);
            accept->setObjectName(titles[0]);
            stay->setObjectName(titles[1]);
            discard->setObjectName(titles[2]);
            box.setDefaultButton(accept);
            box.setEscapeButton(stay);
            box.exec();
            answer = box.clickedButton() == discard ? 3 : box.clickedButton() == stay ? 2 : 1;
            driver_answered(titles[answer - 1]);
        }
        if (answer == 2) return false;
        if (answer == 3) {
            int32_t v[4] = {};
            edit_restore(&pr.snapshot, v);
        }
    }
    if (props) props->hide();
    MyHideWindow(wi.window);
    end_loop_ = true;
    return true;
}

// ---- the cursor and the edit line ------------------------------------------------------------------

void data_editor::loadec()
{
    QString text = engine_text(grid_.editable_text(grid_.pr.cur_col, grid_.pr.cur_row));
    if (field->text() != text) field->setText(text);
    if (editable()) field->selectAll();
    // The cell label right-aligned in 35 characters.
    std::string lab = grid_.cell_label();
    if (lab.size() < 35) lab.insert(0, 35 - lab.size(), ' ');
    cell_label->setText(engine_text(lab));
    if (props && props->isVisible()) pop_edit_dialog(grid_.cur_var());
}

void data_editor::btnupdate()
{
    // The shared rule, by button (1-7); Sort works in browse mode too.
    for (int i = 0; i < 7; ++i) buttons[i]->setEnabled(grid_.button_enabled(i + 1));
}

void data_editor::dsp_cursor()
{
    grid_.pr.drawn_col = grid_.pr.cur_col;
    grid_.pr.drawn_row = grid_.pr.cur_row;
    loadec();
    btnupdate();
    view->update();
}

void data_editor::post_edit(int flags)
{
    edit_changes_shown();
    if (!flags) return;
    bool layout = grid_.post_edit(flags);
    if (flags & (edit_rows | edit_columns | edit_newvar)) setupscroll();
    if (flags & edit_cells) grid_.pr.changed = 1;
    if (layout) grid_.pr.changed = 1;
    view->update();
}

void data_editor::setupscroll()
{
    QSignalBlocker a(hscroll), b(vscroll);
    hscroll->setRange(1, std::max(1, grid_.listlen()));
    hscroll->setPageStep(20);
    hscroll->setValue(grid_.pr.lvarA);
    vscroll->setRange(1, std::max(1, grid_.pr.row_count));
    vscroll->setPageStep(std::max(1, grid_.pr.rows));
    vscroll->setValue(std::max(1, grid_.pr.tobsA));
}

void data_editor::commit(size_t max)
{
    grid_.clear_selection();
    std::string text = field->text().toUtf8().toStdString();
    post_edit(grid_.store(text.c_str(), max));
}

bool data_editor::processkey(int key, Qt::KeyboardModifiers mods, const QString& text)
{
    edit_projection& pr = grid_.pr;
    if (pr.cur_col == -1 || pr.cur_row == -1) {
        pr.cur_col = pr.cur_row = 1;
        dsp_cursor();
        return true;
    }
    bool shift = mods & Qt::ShiftModifier;
    bool ctrl = mods & (Qt::ControlModifier | Qt::MetaModifier);
    auto finish = [&] {
        grid_.fixup(1);
        grid_.upproj(2);
        setupscroll();
        dsp_cursor();
        return true;
    };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Up to 245 characters, as Tab: a variable holds 244.
        if (editable()) commit(245);
        grid_.move_return(shift);
        return finish();
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (editable()) commit(245);
        grid_.move_tab(shift || key == Qt::Key_Backtab);
        return finish();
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
        return finish();
    default: break;
    }
    // Typing, Delete and Backspace: the field's in edit mode; a beep in browse mode.
    bool typing = !text.isEmpty() || key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (typing && !editable()) {
        gui_beep();
        return true;
    }
    return false;
}

// ---- the button bar ----------------------------------------------------------------------------------

void data_editor::preserve()
{
    edit_projection& pr = grid_.pr;
    int32_t v[4] = {pr.cur_col, pr.cur_row, pr.lvarA, pr.tobsA};
    if (edit_preserve(&pr.snapshot, v) != 0) return;
    pr.preserved = 1;
    pr.changed = 0;
    btnupdate();
}

void data_editor::restore()
{
    if (bigalert(3, "Restore data as it was", "before the last Preserve?") != 0) return;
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
    grid_.upwidths();
    pr.changed = 0;
    setupscroll();
    dsp_cursor();
}

void data_editor::sort()
{
    grid_.clear_selection();
    int saved = updata;
    post_edit(edit_sort(grid_.abs_col()));
    // A sort in the editor is no change of the data.
    updata = saved;
    dsp_cursor();
}

void data_editor::far(bool left)
{
    grid_.move_far(left);
    dsp_cursor();
}

void data_editor::hide_column()
{
    grid_.hide();
    setupscroll();
    dsp_cursor();
}

// ---- the driver's dump -----------------------------------------------------------------------------

void data_editor::dump(std::vector<std::string>& lines)
{
    const edit_projection& pr = grid_.pr;
    std::string header;
    for (int c = 1; c <= pr.cols && c <= 100; ++c) {
        int pos = pr.lvarA + c - 1;
        if (grid_.var_at(pos) <= 0) break;
        header += (c > 1 ? " | " : "") + grid_.varname_at(c);
    }
    lines.push_back(" names: " + header);
    for (int r = 1; r <= pr.rows; ++r) {
        int o = grid_.obsof(pr.tobsA + r - 1);
        if (!edit_grid::obs_exists(o)) break;
        std::string row;
        for (int c = 1; c <= pr.cols && c <= 100; ++c) {
            int v = grid_.column_var(c);
            if (v <= 0) break;
            const value_label_table* vl =
                pr.show_labels && !isstrtype(typlist[v - 1]) && lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
            row += (c > 1 ? " | " : "") + grid_.cell_display(v, o, vl);
        }
        lines.push_back("[" + std::to_string(o) + "]: " + row);
    }
    char b[160];
    if (grid_.selected)
        std::snprintf(b, sizeof b, ": cursor=%d,%d selection=%d,%d,%d,%d", grid_.abs_row(), grid_.abs_col(), pr.sel_top,
                      pr.sel_left, pr.sel_bottom, pr.sel_right);
    else
        std::snprintf(b, sizeof b, ": cursor=%d,%d selection=none", grid_.abs_row(), grid_.abs_col());
    lines.push_back(b);
}

}  // namespace carbon

// ---- the commands -------------------------------------------------------------------------------------

int nxedit(int variant)
{
    int labels = 0;
    if (int rc = edit_command_syntax(&labels)) return rc;
    if (carbon::current_data_editor()) return 0;
    auto* ed = new carbon::data_editor(variant != 0, labels != 0);
    int rc = ed->setup_code();
    if (rc == 0) ed->run();
    // The record lives in the editor, which leaves the window before the window goes.
    ed->wi.window->removeEventFilter(ed);
    ed->setParent(nullptr);
    MyDisposeWindow(&ed->wi);
    delete ed;
    return rc;
}

void carbon::ResetEditWindow()
{
    data_editor* ed = current_data_editor();
    if (!ed) return;
    QWidget* w = ed->wi.window;
    w->hide();
    const qdrect& b = gPrefs.windows[wk_data_editor].bounds;
    w->setGeometry(b.left, b.top, std::max(b.width(), 1), std::max(b.height(), 1));
    bool found = false;
    w->setFont(font_with_name(QString::fromUtf8(gPrefs.windows[wk_data_editor].fontName),
                              gPrefs.windows[wk_data_editor].fontSize, &found));
    ed->reset_font();
    MyShowWindow(w);
    if (var_prop_center && ed->props) {
        ed->props->move(w->frameGeometry().center() - QPoint(ed->props->width() / 2, ed->props->height() / 2));
        var_prop_center = 0;
    }
}

void show_edit(int force)
{
    carbon::data_editor* ed = carbon::current_data_editor();
    if (!ed || !force) return;
    MyShowWindow(ed->wi.window);
    ed->wi.window->raise();
    ed->wi.window->activateWindow();
}
