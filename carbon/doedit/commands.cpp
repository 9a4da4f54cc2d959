// carbon/doedit/commands.cpp: the Do-file Editor's command table (states, titles and actions by
// four-character command), its text operations, contextual menus, printing, and its entries in
// the menus; the engine's hooks that open editors.
#include <cstring>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include "carbon/app/carbon.h"
#include "carbon/doedit/doedit.h"
#include "carbon/doedit/textops.h"
#include "carbon/menus/menubar.h"
#include "carbon/prefs/prefs.h"
#include "engine/base/frontend.h"
#include "graphics/display_list/pren.h"
#include "gui/actions.h"
#include "gui/print.h"
#include "gui/screen.h"

using carbon::gPrefs;

namespace {

bool usable(const doedit_document* doc) { return !doedit_empty(doc) && !doedit_modal(); }

bool has_selection(const doedit_document* doc)
{
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    return s != e;
}

bool shift_held(int tag) { return (tag & 1) || (QApplication::keyboardModifiers() & Qt::ShiftModifier); }

// The print dialog of the window's job: the one place this editor asks the print services.
bool doedit_print_dialog(QPrinter* printer) { return run_print_dialog(printer); }

// Margins limited by the paper: at least the unprintable border, at most half the paper less 36.
void ValidateMargins(const QRectF& paper, const QRectF& page, const double in[4], double out[4])
{
    const double least[4] = {page.top() - paper.top(), paper.bottom() - page.bottom(), page.left() - paper.left(),
                             paper.right() - page.right()};
    const double most[4] = {(paper.height() - 36) / 2, (paper.height() - 36) / 2, (paper.width() - 36) / 2,
                            (paper.width() - 36) / 2};
    for (int i = 0; i < 4; ++i) out[i] = in[i] < least[i] ? least[i] : in[i] > most[i] ? most[i] : in[i];
}

QRect CalculatePageRect(const QRectF& paper, const double m[4])
{
    int top = qRound(m[0]), bottom = qRound(m[1]), left = qRound(m[2]), right = qRound(m[3]);
    int l = static_cast<int>(paper.left()) + left, t = static_cast<int>(paper.top()) + top;
    return QRect(l, t, static_cast<int>(paper.width()) - (left + right), static_cast<int>(paper.height()) - (top + bottom));
}

void DoPrintDoFileEditor(doedit_document* doc, QPrinter& printer)
{
    // 2 cm on every side, kept with the document and limited on a copy, at least to the page's
    // margins (the printer defaults', unless Page Setup or the print dialog changed them).
    static const double margins[4] = {56.69, 56.69, 56.69, 56.69};
    const QRectF paper = printer.pageLayout().fullRectPoints();
    const QRectF page = paper.marginsRemoved(printer.pageLayout().marginsPoints());
    double m[4];
    ValidateMargins(paper, page, margins, m);
    const QRect text = CalculatePageRect(paper, m);
    QTextDocument layout;
    layout.setDocumentMargin(0);
    layout.setDefaultFont(doc->text->font());
    layout.setPlainText(doedit_plain(doc));
    layout.setPageSize(text.size());
    const int pages = layout.pageCount();
    int first = 1, last = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = std::min(printer.toPage() > 0 ? printer.toPage() : pages, pages);
    }
    // The form of the Results and Viewer prints' headers.
    const QString date = QString::fromStdString(print_date());
    std::string path = doedit_path(doc);
    const QString where = doc->file.valid() ? QString::fromLocal8Bit(path.c_str()) : doc->wi.window->windowTitle().left(255);
    bool found = false;
    const QFont header = font_with_name(QStringLiteral("Geneva"), 9, &found);
    run_print_job(&printer, [&](QPainter& p, QPrinter& pr) {
        p.setRenderHint(QPainter::TextAntialiasing);
        for (int n = first; n <= last; ++n) {
            if (n > first) pr.newPage();
            p.save();
            p.setFont(header);
            const QString label = QString::asprintf("Page: %3ld", static_cast<long>(n));
            const double w = QFontMetricsF(header).horizontalAdvance(label);
            // The two header lines stand in the top margin right above the text, where the
            // margin keeps them from the paper's edge.
            const double b = text.top() - 26;
            p.drawText(QPointF(text.right() + 1 - w, b + 10), label);
            if (!where.isEmpty()) p.drawText(QPointF(text.left(), b + 10), where);
            if (!date.isEmpty()) p.drawText(QPointF(text.left(), b + 22), date);
            p.restore();
            p.save();
            p.translate(text.left(), text.top() - (n - 1) * text.height());
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = QRectF(0, (n - 1) * text.height(), text.width(), text.height());
            p.setClipRect(ctx.clip);
            // The layout draws a line that only touches the clip too: the next page's first line,
            // hidden by the clip but still text of this page's PDF. It is left out.
            ctx.clip.setHeight(ctx.clip.height() - 1);
            layout.documentLayout()->draw(&p, ctx);
            p.restore();
        }
    });
}

void register_command(doedit_document* doc, const std::string& id, std::function<void(int)> perform,
                      std::function<bool(QString*)> validate)
{
    nx_action a;
    a.perform = std::move(perform);
    if (validate) a.validate = [validate](int, QString* title) { return validate(title); };
    register_action(doc->wi.window, id, a);
}

}  // namespace

// ---- text operations ------------------------------------------------------------------------------

void SelectLine(doedit_document* doc, bool cut)
{
    const QString t = doedit_plain(doc);
    int s = 0, e = 0, first = 0, last = 0;
    doedit_selection(doc, &s, &e);
    doedit_ops::selection_lines(t, s, e, &first, &last);
    if (cut && first != last) {
        fe_beep();
        return;
    }
    doedit_select(doc, doedit_ops::line_start(t, first), doedit_ops::line_end(t, last));
    if (cut) {
        doc->pending_kind = uk_cut;
        doc->text->cut();
        doc->pending_kind = uk_generic;
    }
    AdjustTextLines(doc);
}

void ShiftText(doedit_document* doc, bool left)
{
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    const QString before = doedit_plain(doc);
    const int first = doedit_ops::line_of(before, s), last = doedit_ops::line_of(before, e > s ? e - 1 : e);
    for (int l = first; l <= last; ++l) {
        const QString t = doedit_plain(doc);
        int ls = doedit_ops::line_start(t, l), le = doedit_ops::line_end(t, l);
        if (!left) {
            doedit_replace(doc, ls, ls, QStringLiteral("\t"), uk_generic, false);
            continue;
        }
        int n = doedit_ops::shift_left_count(t.mid(ls, le - ls), gPrefs.teTabsize);
        if (n) doedit_replace(doc, ls, ls + n, QString(), uk_generic, false);
    }
    const QString t = doedit_plain(doc);
    doedit_select(doc, doedit_ops::line_start(t, first), doedit_ops::line_end(t, last));
    AdjustTextLines(doc);
}

void ChangeCase(doedit_document* doc)
{
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    const QString t = doedit_plain(doc);
    const bool caret = s == e;
    if (caret) {
        // Nothing follows the caret at the end of the text.
        if (s >= t.size()) return;
        e = s + 1;
    }
    const QString from = t.mid(s, e - s), to = doedit_ops::change_case(from);
    if (to != from) doedit_replace(doc, s, e, to, uk_case, true);
    if (caret) doedit_select(doc, e, e);
    else doedit_select(doc, s, e);
    AdjustTextLines(doc);
}

void MatchBracket(doedit_document* doc)
{
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    // One byte per character, so that offsets stay the text's.
    const QByteArray text = doedit_plain(doc).toLatin1();
    long p = s;
    if (!doedit_ops::bmatch1(text.constData(), &p)) {
        fe_beep();
        return;
    }
    doedit_select(doc, static_cast<int>(p), static_cast<int>(p));
    AdjustTextLines(doc);
}

void BalanceBrackets(doedit_document* doc)
{
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    const QByteArray text = doedit_plain(doc).toLatin1();
    long ls = s, le = e;
    if (!doedit_ops::bmatch2(text.constData(), &ls, &le)) {
        fe_beep();
        return;
    }
    doedit_select(doc, static_cast<int>(ls), static_cast<int>(le));
    AdjustTextLines(doc);
}

QPrinter& doedit_printer(doedit_document* doc)
{
    if (!doc->printer) {
        doc->printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        prepare_printer(doc->printer.get(), QString());
        doc->printer->setFullPage(true);
        doc->printer->setResolution(72);
    }
    return *doc->printer;
}

void HandlePrintDoFileEditor(doedit_document* doc)
{
    QPrinter& printer = doedit_printer(doc);
    // Each job names its own file and range; a PDF is offered under the document's name.
    printer.setOutputFileName(QString());
    printer.setPrintRange(QPrinter::AllPages);
    printer.setDocName(doc->wi.window->windowTitle());
    if (!doedit_print_dialog(&printer)) return;
    DoPrintDoFileEditor(doc, printer);
}

// ---- contextual menus ---------------------------------------------------------------------------------

QMenu* doedit_toolbar_menu(doedit_document* doc)
{
    auto* m = new QMenu(QStringLiteral("Toolbar"), doc->wi.window);
    // The window's own commands, whichever window has the keys.
    QWidget* w = doc->wi.window;
    auto size = [w](int icons) {
        if (doedit_document* d = GetEditorDocument(w); d && gPrefs.doFileToolbarIconSize != icons) {
            gPrefs.doFileToolbarIconSize = icons;
            reset_toolbar(d);
        }
    };
    QAction* s = m->addAction(QStringLiteral("Small Toolbar"), [size] { size(64); });
    QAction* l = m->addAction(QStringLiteral("Large Toolbar"), [size] { size(256); });
    s->setCheckable(true);
    l->setCheckable(true);
    s->setChecked(gPrefs.doFileToolbarIconSize == 64);
    l->setChecked(gPrefs.doFileToolbarIconSize != 64);
    return m;
}

QMenu* doedit_text_menu(doedit_document* doc)
{
    delete doc->wi.contextMenu;
    auto* m = carbon::new_menu(QStringLiteral("Contextual Menu"), doc->wi.window);
    doc->wi.contextMenu = m;
    auto copy_items = [](QMenu* to, QMenu* from, const std::string& start, const std::string& stop) {
        bool on = start.empty();
        for (QAction* a : from->actions()) {
            std::string id = a->property("nx_action").toString().toStdString();
            if (!on && id == start) on = true;
            if (!on) continue;
            if (a->isSeparator()) to->addSeparator();
            else if (!a->menu()) carbon::add_command(to, a->text(), id, a->data().toInt());
            if (!stop.empty() && id == stop) break;
        }
    };
    if (QMenu* edit = carbon::menu_by_id(carbon::mEdit)) copy_items(m, edit, "", "");
    m->addSeparator();
    if (QMenu* tools = carbon::menu_by_id(carbon::mTools)) {
        QMenu* sub = carbon::new_menu(QStringLiteral("Tools"), m);
        copy_items(sub, tools, "doTx", "vieT");
        m->addMenu(sub)->setProperty("nx_action", QStringLiteral("ToOl"));
        m->addSeparator();
    }
    carbon::add_command(m, QStringLiteral("Preferences\u2026"), "winP");
    if (QMenu* sizes = carbon::menu_by_id(carbon::mFontSize)) {
        QMenu* sub = carbon::new_menu(QStringLiteral("Font Size"), m);
        copy_items(sub, sizes, "", "");
        m->addMenu(sub);
    }
    m->addSeparator();
    carbon::add_command(m, QStringLiteral("Print\u2026"), "prnt");
    for (QAction* a : m->actions())
        for (const char* id : {"cTbl", "cHTM", "cPIC", "TblO"})
            if (a->property("nx_action").toString() == QLatin1String(id)) m->removeAction(a);
    // Consecutive separators left by the removals collapse.
    QAction* prev = nullptr;
    for (QAction* a : m->actions()) {
        if (a->isSeparator() && prev && prev->isSeparator()) m->removeAction(a);
        else prev = a;
    }
    return m;
}

// ---- the command table ----------------------------------------------------------------------------------

void register_doedit_commands(doedit_document* doc)
{
    auto use = [doc](QString*) { return usable(doc); };
    auto sel = [doc](QString*) { return has_selection(doc); };
    auto always = [](QString*) { return true; };
    register_command(doc, "page", [doc](int) { run_page_setup(&doedit_printer(doc)); }, always);
    register_command(doc, "save", [doc](int) { SaveTextFile(doc, false); }, [doc](QString* title) {
        if (title) *title = QStringLiteral("Save");
        return doedit_changed(doc) && (!doedit_empty(doc) || doc->file.valid());
    });
    register_command(doc, "svas", [doc](int) { SaveTextFile(doc, true); }, use);
    register_command(doc, "rvrt", [doc](int) { TextRevertToSaved(doc); },
                     [doc](QString*) { return doedit_changed(doc) && doc->file.valid(); });
    register_command(doc, "open", [doc](int) { InsertTextFile(doc, false); }, always);
    register_command(doc, "InSt", [doc](int) { InsertTextFile(doc, true); }, always);
    register_command(doc, "past", [doc](int) {
        doc->pending_kind = uk_paste;
        doc->text->paste();
        doc->pending_kind = uk_generic;
        AdjustTextLines(doc);
    }, [doc](QString* title) {
        if (title) *title = QStringLiteral("Paste");
        return doc->text->canPaste();
    });
    register_command(doc, "cut ", [doc](int) {
        doc->pending_kind = uk_cut;
        doc->text->cut();
        doc->pending_kind = uk_generic;
        AdjustTextLines(doc);
    }, sel);
    register_command(doc, "copy", [doc](int) { doc->text->copy(); }, [doc](QString* title) {
        if (title) *title = QStringLiteral("Copy");
        return has_selection(doc);
    });
    register_command(doc, "clea", [doc](int) {
        int s = 0, e = 0;
        doedit_selection(doc, &s, &e);
        doedit_replace(doc, s, e, QString(), uk_clear, false);
        AdjustTextLines(doc);
    }, sel);
    register_command(doc, "sall", [doc](int) {
        doedit_select(doc, 0, doc->text->document()->characterCount() - 1);
        AdjustTextLines(doc);
    }, always);
    for (const char* id : {"doTx", "runT"}) {
        const std::string cmd = id;
        const QString word = cmd == "doTx" ? QStringLiteral("Do") : QStringLiteral("Run");
        register_command(doc, cmd, [doc, cmd](int) { HandleTextToolsChoice(doc, cmd); }, [doc, word](QString* title) {
            if (title) *title = has_selection(doc) ? word + QStringLiteral(" Selection") : word;
            return usable(doc);
        });
    }
    register_command(doc, "dodn", [doc](int) { HandleTextToolsChoice(doc, "dodn"); }, use);
    register_command(doc, "vieT", [doc](int) { PreviewDoFile(doc); }, use);
    register_command(doc, "prnt", [doc](int) { HandlePrintDoFileEditor(doc); }, use);
    register_command(doc, "clos", [doc](int) { closewinevt(doc->wi.window); }, always);
    for (bool redo : {false, true}) {
        register_command(doc, redo ? "redo" : "undo", [doc, redo](int) { doedit_undo(doc, redo); },
                         [doc, redo](QString* title) {
                             int kind = doedit_step_kind(doc, redo);
                             if (title) *title = doedit_ops::undo_title(kind, redo);
                             return kind != uk_none;
                         });
    }
    register_command(doc, "selL", [doc](int) { SelectLine(doc, false); }, use);
    register_command(doc, "delL", [doc](int) { SelectLine(doc, true); }, use);
    register_command(doc, "shfL", [doc](int) { ShiftText(doc, true); }, use);
    register_command(doc, "shfR", [doc](int) { ShiftText(doc, false); }, use);
    register_command(doc, "chCa", [doc](int) { ChangeCase(doc); }, use);
    register_command(doc, "mtch", [doc](int) { MatchBracket(doc); }, use);
    register_command(doc, "blnc", [doc](int) { BalanceBrackets(doc); }, use);
    register_command(doc, "find", [doc](int tag) { TextFindDlg(doc, false, shift_held(tag)); }, use);
    register_command(doc, "rplc", [doc](int tag) { TextFindDlg(doc, true, shift_held(tag)); }, use);
    register_command(doc, "fndS", [doc](int tag) { FindSelection(doc, shift_held(tag)); }, sel);
    for (const char* id : {"fndN", "fndB"}) {
        const bool back = std::strcmp(id, "fndB") == 0;
        register_command(doc, id, [doc, back](int tag) {
            if (TextFind(doc, shift_held(tag) != back)) AdjustTextLines(doc);
        }, use);
    }
    register_command(doc, "rpfn", [doc](int tag) {
        if (TextReplace(doc, shift_held(tag), false) > 0 && TextFind(doc, shift_held(tag))) AdjustTextLines(doc);
    }, use);
    register_command(doc, "gtln", [doc](int) { GoToLineNoDlg(doc); }, use);
    // The window's own: toolbar size, font size.
    for (int size : {64, 256}) {
        register_command(doc, size == 64 ? "sTOL" : "lTOL", [doc, size](int) {
            if (gPrefs.doFileToolbarIconSize == size) return;
            gPrefs.doFileToolbarIconSize = size;
            reset_toolbar(doc);
        }, always);
    }
    for (bool bigger : {true, false}) {
        register_command(doc, bigger ? "siIP" : "siDP", [doc, bigger](int) {
            int& size = gPrefs.windows[carbon::wk_doeditor].fontSize;
            size = std::clamp(size + (bigger ? 1 : -1), 6, 24);
            ResetFont(doc);
        }, always);
    }
    register_action(doc->wi.window, "sFFP", {[doc](int size) {
                                                 gPrefs.windows[carbon::wk_doeditor].fontSize = std::clamp(size, 6, 24);
                                                 ResetFont(doc);
                                             },
                                             nullptr});
    register_command(doc, "winP", [](int) { carbon::showwindowpref(carbon::wk_doeditor); }, always);
}

// ---- the menus' entries and the engine's hooks ----------------------------------------------------------

void doedit_setup()
{
    static bool done = false;
    if (done) return;
    done = true;
    // The Preferences dialog's new font for editors.
    carbon::prefs::set_font_renewal(carbon::wk_doeditor, [] {
        for (doedit_document* d : doedit_documents()) ResetFont(d);
    });
    if (QMenu* find = carbon::menu_by_id(carbon::mFind)) {
        find->clear();
        static const struct {
            const char* title;
            const char* id;
            QKeyCombination key;
        } items[] = {{"Find\u2026", "find", Qt::CTRL | Qt::Key_F}, {"Find Next", "fndN", Qt::CTRL | Qt::Key_G},
                     {"Find Previous", "fndB", Qt::CTRL | Qt::SHIFT | Qt::Key_G},
                     {"Find Selection", "fndS", {}}, {"Replace\u2026", "rplc", {}}, {"Replace and Find Next", "rpfn", {}},
                     {"-", "", {}}, {"Go to Line\u2026", "gtln", {}}, {"-", "", {}}, {"Select Line", "selL", {}},
                     {"Delete Line", "delL", {}}, {"Shift Left", "shfL", {}}, {"Shift Right", "shfR", {}},
                     {"Change Case", "chCa", {}}, {"Match Bracket", "mtch", {}}, {"Balance Brackets", "blnc", {}}};
        for (const auto& i : items) {
            if (!i.id[0]) find->addSeparator();
            else if (i.key == QKeyCombination()) carbon::add_command(find, QString::fromUtf8(i.title), i.id);
            else carbon::add_command(find, QString::fromUtf8(i.title), i.id, 0, QKeySequence(i.key));
        }
        find->menuAction()->setEnabled(true);
    }
    if (QMenu* tools = carbon::menu_by_id(carbon::mTools)) {
        tools->addSeparator();
        carbon::add_command(tools, QStringLiteral("Do"), "doTx");
        carbon::add_command(tools, QStringLiteral("Run"), "runT");
        carbon::add_command(tools, QStringLiteral("Do to Bottom"), "dodn");
        carbon::add_command(tools, QStringLiteral("Preview"), "vieT");
    }
    if (QMenu* file = carbon::menu_by_id(carbon::mFile)) {
        QList<QAction*> items = file->actions();
        QAction* before = items.size() > 1 ? items[1] : nullptr;
        for (QAction* a : items)
            if (a->property("nx_action").toString() == QLatin1String("svas")) {
                int i = static_cast<int>(items.indexOf(a));
                before = i + 1 < items.size() ? items[i + 1] : nullptr;
            }
        QMenu tmp;
        QAction* revert = carbon::add_command(&tmp, QStringLiteral("Revert"), "rvrt");
        QAction* insert = carbon::add_command(&tmp, QStringLiteral("Insert File\u2026"), "InSt");
        QAction* page = carbon::add_command(&tmp, QStringLiteral("Page Setup\u2026"), "page");
        for (QAction* a : {revert, insert, page}) {
            tmp.removeAction(a);
            a->setParent(file);
            file->insertAction(before, a);
        }
    }
    // What the items stand for when no editor is in front.
    auto off = [](int, QString*) { return false; };
    for (const char* id : {"rvrt", "InSt", "page", "doTx", "runT", "dodn", "vieT", "fndN", "fndB", "fndS", "rplc", "rpfn",
                           "gtln", "selL", "delL", "shfL", "shfR", "chCa", "mtch", "blnc"})
        if (!find_action(id)) register_action(nullptr, id, {[](int) {}, off});
    register_action(nullptr, "DoFW", {[](int) {}, nullptr});
    // The Print menus list every editor, front to back.
    carbon::add_print_source([] {
        std::vector<std::pair<QString, std::function<void()>>> out;
        for (doedit_document* d : doedit_documents()) {
            QWidget* w = d->wi.window;
            QString title = QString::fromUtf8(w->windowTitle().toUtf8().left(255));
            out.emplace_back(QStringLiteral("Do-file (%1)").arg(title), [w] {
                if (doedit_document* x = GetEditorDocument(w)) HandlePrintDoFileEditor(x);
            });
        }
        return out;
    });
}

void createNewDocument(const char* path) { OpenDoFileEditor(path); }

QPlainTextEdit* createNewDocumentWithPath(const char* path)
{
    doedit_document* d = OpenDoFileEditor(path);
    return d ? d->text : nullptr;
}
