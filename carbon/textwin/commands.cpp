// carbon/textwin/commands.cpp: the commands, contextual menu, picture copy, Copy Table options and
// size feedback of nexum-carbon's text windows.
#include "carbon/textwin/commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <cairo-pdf.h>
#include <cairo.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "carbon/cmdwin/cmdwin.h"
#include "carbon/print/print.h"
#include "carbon/prefs/prefs.h"
#include "carbon/textwin/results.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "gui/actions.h"
#include "gui/copytext.h"
#include "gui/driver.h"
#include "gui/screen.h"

namespace carbon {

namespace {

// Draws into a cairo surface: every glyph in its own cell.
class cairo_painter : public text_painter {
public:
    cairo_painter(cairo_t* cr, const char* family, double size) : cr_(cr), family_(family), size_(size) {}
    void fill(int x, int y, int w, int h, rgb c) override
    {
        cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        cairo_rectangle(cr_, x, y, w, h);
        cairo_fill(cr_);
    }
    void stroke(int x0, int y0, int x1, int y1, rgb c) override
    {
        cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        cairo_set_line_width(cr_, 1);
        cairo_move_to(cr_, x0 + 0.5, y0 + 0.5);
        cairo_line_to(cr_, x1 + 0.5, y1 + 0.5);
        cairo_stroke(cr_);
    }
    void glyphs(int x, int y, const std::string& utf8, int advance, rgb c, bool italic, bool) override
    {
        cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        cairo_select_font_face(cr_, family_, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, size_, size_);
        if (italic) m.xy = -0.3 * size_;
        cairo_set_font_matrix(cr_, &m);
        QString s = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
        int i = 0;
        for (QChar ch : s) {
            QByteArray one = QString(ch).toUtf8();
            cairo_move_to(cr_, x + i * advance, y);
            cairo_show_text(cr_, one.constData());
            ++i;
        }
    }

private:
    cairo_t* cr_;
    const char* family_;
    double size_;
};

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), static_cast<int>(length));
    return CAIRO_STATUS_SUCCESS;
}

QPoint copytable_place(-100000, -100000);   // none remembered yet
QTimer* feedback_timer = nullptr;
QLabel* feedback = nullptr;

}  // namespace

QByteArray picture_of_lines(text_window* tw, int a, int b, int* width, int* height)
{
    wininfodf* wi = tw->wi();
    int cols = wi->cols;
    for (int s = a; s <= b; ++s)
        if (const packaged_line* l = wi_line(wi, s - 1)) cols = std::max(cols, tpl_textlen(l) + 1);
    *width = cols * wi->charwidth;
    *height = (b - a + 1) * wi->lineheight;
    // The print colours, not the screen's: the printed default (dark on white) unless the user
    // saved others under "vemlprn".
    wininfodf print = *wi;
    print.own = nullptr;
    print.selon = 0;
    print.kind = 1;
    std::snprintf(print.prefname, sizeof print.prefname, "%s", "vemlprn");
    wi_init_schemes(&print);
    wi_default_colors(&print);
    wi_open_colors(&print);
    QByteArray pdf;
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(append_bytes, &pdf, *width, *height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return {};
    }
    cairo_t* cr = cairo_create(s);
    cairo_painter p(cr, "DejaVu Sans Mono", tw->fontsize());
    draw_ctx c;
    c.p = &p;
    c.wi = &print;
    c.ascent = tw->ascent();
    c.size = tw->fontsize();
    c.selection = false;
    print.leftmargin = 0;
    print.topmargin = 0;
    for (int s2 = b; s2 >= a; --s2)
        if (const packaged_line* l = wi_line(wi, s2 - 1)) wi_drawaline(c, l, s2 - 1, (s2 - a) * wi->lineheight);
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    return pdf;
}

void wi_to_clipboard_picture(text_window* tw)
{
    int first = 0, from = 0, last = 0, to = 0;
    if (iscopying || !wi_selection_range(tw->wi(), &first, &from, &last, &to)) return;
    iscopying = 1;
    int w = 0, h = 0;
    QByteArray pdf = picture_of_lines(tw, first + 1, last + 1, &w, &h);
    if (!pdf.isEmpty()) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("application/pdf"), pdf);
        QApplication::clipboard()->setMimeData(data);
        driver_emit("clipboard pdf " + std::to_string(w) + "x" + std::to_string(h));
    }
    iscopying = 0;
}

void copytable_dialog()
{
    QDialog d(nullptr);
    d.setWindowTitle(QStringLiteral("Copy Table"));
    d.setObjectName("copytable");
    auto* v = new QVBoxLayout(&d);
    v->addWidget(new QLabel(QStringLiteral("Vertical bars in copied tables:"), &d));
    const char* texts[3] = {"Remove every vertical bar", "Keep vertical bars",
                            "Remove only free-standing vertical bars"};
    QRadioButton* radios[3];
    for (int i = 0; i < 3; ++i) {
        radios[i] = new QRadioButton(QString::fromUtf8(texts[i]), &d);
        radios[i]->setObjectName(QString::number(i + 3));
        radios[i]->setChecked(barflag == i + 1);
        v->addWidget(radios[i]);
    }
    auto* box = new QDialogButtonBox(&d);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName("1");
    cancel->setObjectName("2");
    ok->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    v->addWidget(box);
    if (copytable_place.x() != -100000) d.move(copytable_place);
    driver_name_window("copytable", &d);
    bool accepted = d.exec() == QDialog::Accepted;
    if (accepted)
        for (int i = 0; i < 3; ++i)
            if (radios[i]->isChecked()) barflag = i + 1;
    copytable_place = d.pos();
    driver_name_window("copytable", nullptr);
}

void show_resize_feedback(text_window* tw)
{
    QWidget* w = tw->window();
    if (!feedback) {
        feedback = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        feedback->setAttribute(Qt::WA_ShowWithoutActivating);
        feedback->setObjectName("size");
        feedback->setFixedSize(60, 20);
        feedback->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        bool found_font = false;
        feedback->setFont(font_with_name(QStringLiteral("Monaco"), 10, &found_font));
        driver_name_window("feedback", feedback);
        feedback_timer = new QTimer(feedback);
        feedback_timer->setSingleShot(true);
        QObject::connect(feedback_timer, &QTimer::timeout, feedback, [] { hide_resize_feedback(); });
    }
    QRect g = w->geometry();
    qdrect bounds{g.top(), g.left(), g.bottom() + 1, g.right() + 1};
    qdrect box = feedback_box(bounds);
    feedback->setText(QString::fromStdString(feedback_text(tw->metrics(), qdrect{0, 0, g.height(), g.width()})));
    feedback->move(box.left, box.top);
    feedback->show();
    feedback_timer->start(1000);
}

void hide_resize_feedback()
{
    if (feedback) feedback->hide();
}

std::string resize_feedback_text()
{
    return feedback && feedback->isVisible() ? feedback->text().toStdString() : std::string();
}

bool resize_watch::eventFilter(QObject* o, QEvent* e)
{
    if (o != tw_->window()) return false;
    switch (e->type()) {
    case QEvent::Close:
        // The Results window cannot be closed.
        e->ignore();
        return true;
    case QEvent::Resize:
    case QEvent::Move:
        if (e->type() == QEvent::Resize) {
            tw_->wi_resizewindow();
            // A resize by the user shows its size in cells.
            if (e->spontaneous() && tw_->window()->isVisible()) show_resize_feedback(tw_);
        }
        if (carbon::window_prefs* p = tw_->rec()->settings) {
            QRect g = tw_->window()->geometry();
            p->bounds = qdrect{g.top(), g.left(), g.bottom() + 1, g.right() + 1};
        }
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        MyActivateWindow(tw_->wi(), e->type() == QEvent::WindowActivate);
        tw_->setupscroll();
        break;
    default: break;
    }
    return false;
}

namespace {
// The window kind whose Preferences tab a page opens: the Results window's records are kind 0.
int prefs_kind(text_window* tw) { return tw->wi()->kind == 0 ? wk_results : wk_viewer; }
}  // namespace

void register_results_actions(text_window* tw)
{
    QWidget* w = tw->window();
    auto has_sel = [tw](int, QString*) { return tw->wi()->selon != 0; };
    const char* copies[4][2] = {{"copy", "copy:"}, {"cTbl", "copyTable:"}, {"cHTM", "copyAsHTML:"},
                                {"cPIC", "copyAsPicture:"}};
    for (int mode = 0; mode < 4; ++mode)
        // A highlighted selection is copied from any window; the bar's "copy" reaches it through
        // "copy:" after the window with the keys and its text field.
        for (const char* name : copies[mode])
            register_action(w, name, {[tw, mode](int) { tw->copy(mode); }, has_sel, std::strcmp(name, "copy") != 0});
    for (const char* name : {"sall", "selectAll:"}) register_action(w, name, {[tw](int) { tw->selectAll(); }, nullptr});
    // Bigger stops at 24 points, Smaller at 6.
    auto size_is_not = [tw](int limit) {
        return [tw, limit](int, QString*) {
            const window_info* r = tw->rec();
            return !r || !r->settings || r->settings->fontSize != limit;
        };
    };
    for (const char* name : {"siIP", "makeTextBiggerAction:"})
        register_action(w, name, {[tw](int) { tw->wi_fontincdec(true); }, size_is_not(24)});
    for (const char* name : {"siDP", "makeTextSmallerAction:"})
        register_action(w, name, {[tw](int) { tw->wi_fontincdec(false); }, size_is_not(6)});
    // Paste goes to the Command window.
    for (const char* name : {"past", "paste:"})
        register_action(w, name, {[](int) { command_window_paste(); }, [](int, QString* title) {
                                      if (title) *title = QStringLiteral("Paste Text into Command Window");
                                      return QApplication::clipboard()->mimeData() &&
                                             QApplication::clipboard()->mimeData()->hasText();
                                  }});
    register_action(w, "zoom", {[tw](int) { tw->zoom(); }, nullptr});
    register_action(w, "copyTableOptions:", {[](int) { copytable_dialog(); }, nullptr});
    register_action(w, "prnt", {[tw](int) { wi_print(tw->wi()); }, nullptr});
    register_action(w, "page", {[tw](int) { wi_page_setup(tw->wi()); }, nullptr});
    // Preferences open at the tab of the window's kind: the Results window's or a Viewer's page.
    register_action(w, "winP", {[tw](int) { showwindowpref(prefs_kind(tw)); }, nullptr});
}

QMenu* results_context_menu(text_window* tw, QWidget* parent)
{
    auto* m = new QMenu(QStringLiteral("Contextual Menu"), parent);
    bool sel = tw->wi()->selon;
    auto item = [m, tw](const char* title, int mode, bool enabled) {
        QAction* a = m->addAction(QString::fromUtf8(title));
        a->setEnabled(enabled);
        QObject::connect(a, &QAction::triggered, m, [tw, mode] { tw->copy(mode); });
    };
    item("Copy", 0, sel);
    item("Copy Table", 1, sel);
    item("Copy Table as HTML", 2, sel);
    item("Copy as Picture", 3, sel);
    m->addSeparator();
    m->addAction(QStringLiteral("Select All"), m, [tw] { tw->selectAll(); });
    m->addSeparator();
    m->addAction(QString::fromUtf8("Preferences\u2026"), m, [tw] { showwindowpref(prefs_kind(tw)); });
    QMenu* sizes = m->addMenu(QStringLiteral("Font Size"));
    sizes->addAction(QStringLiteral("Bigger"), m, [tw] { tw->wi_fontincdec(true); });
    sizes->addAction(QStringLiteral("Smaller"), m, [tw] { tw->wi_fontincdec(false); });
    m->addSeparator();
    m->addAction(QString::fromUtf8("Print\u2026"), m, [tw] { wi_print(tw->wi()); });
    return m;
}

}  // namespace carbon
