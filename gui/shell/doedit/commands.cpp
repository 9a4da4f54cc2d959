// gui/shell/doedit/commands.cpp: what a document does for the user: Do, Run and Do to Bottom through
// the execution file, Preview, Go to Line, Insert File, Open, Find, Print; the engine's `doedit`
// and the editor's menus.
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "gui/actions.h"
#include "gui/alerts.h"
#include "gui/doccontroller.h"
#include "gui/driver.h"
#include "gui/frames.h"
#include "gui/files.h"
#include "gui/menus.h"
#include "gui/panels.h"
#include "gui/print.h"
#include "gui/services.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/dialogs/dialogs.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/shell/doedit/doedit.h"
#include "gui/viewer.h"

namespace {

QStringList editor_filters()
{
    QStringList pats;
    for (const QString& t : NXDoEditDocument::doFileTypes()) pats << QStringLiteral("*.") + t;
    return {QStringLiteral("Do-file Editor files (%1)").arg(pats.join(' '))};
}

QString current_folder()
{
    char cwd[mac_pathlen] = "";
    get_apple_cd(cwd);
    return QString::fromLocal8Bit(cwd);
}

}  // namespace

// ---- executing -------------------------------------------------------------------------------------

void NXDoEditDocument::doOrRun(int tag)
{
    if (gPrefs.teAutosave && isDocumentEdited() && !saveDocument()) return;
    QTextDocument* d = text_->document();
    QTextCursor c = text_->textCursor();
    int s = c.selectionStart(), e = c.selectionEnd();
    int end_of_text = d->characterCount() - 1;
    if (s != e) {
        // Whole lines: from the first line's start to past the last line's end.
        s = d->findBlock(s).position();
        QTextBlock last = d->findBlock(e - 1);
        e = std::min(last.position() + last.length(), end_of_text);
    }
    if (tag == 2) {
        s = d->findBlock(s).position();
        e = end_of_text;
        // Nothing after the caret's line start: nothing to run.
        if (s == e) return;
    }
    QString path = makeTempFile(s, e);
    if (path.isEmpty()) return;
    const char* word = tag == 1 ? "run" : "do";
    const long first_line = s == e ? 1 : d->findBlock(s).blockNumber() + 1;
    const std::string name = displayName().toLocal8Bit().toStdString();
    std::string line;
    if (path == path_) {
        std::string quoted;
        if (!quote_path_for_command(path.toLocal8Bit().toStdString(), &quoted)) return;
        line = std::string(word) + " " + quoted;
    } else {
        // A copy of the text: its echo names the document, and Review does not keep it.
        bool whole = s == e || (s == 0 && e == end_of_text);
        if (!editor_run_line(word, path.toLocal8Bit().toStdString(), name, whole, &line)) return;
    }
    // The caret goes to the start of the line a failed run stopped at (a selection would make
    // the next Do run that line alone); the window stays where it stands. Results then comes
    // forward, so that its error message is not left behind the editors (with more off nothing
    // else brings it up).
    QPointer<NXDoEditDocument> self(this);
    editor_watch_run(line, name, first_line, [self](const std::string& inner, long at) {
        if (!inner.empty()) {
            // The inner do-file's editor, opened at its line; Results over it once it shows.
            if (NXDoEditDocument* d = createNewDocumentWithPath(QString::fromLocal8Bit(inner.c_str()))) {
                d->goToLine(at);
                when_shown(d, [] { selectResultsWindow(); });
                return;
            }
        } else if (self) {
            QTextBlock b = self->text_->document()->findBlockByNumber(static_cast<int>(at - 1));
            if (b.isValid()) {
                self->text_->setTextCursor(QTextCursor(b));
                self->text_->ensureCursorVisible();
            }
        }
        selectResultsWindow();
    });
    NXCommandView::submitCommand(QString::fromLocal8Bit(line.c_str()));
}

QString NXDoEditDocument::makeTempFile(int from, int to)
{
    if (from == to) {
        if (!path_.isEmpty() && !isDocumentEdited()) return saveDocument() ? path_ : QString();
        from = 0;
        to = text_->document()->characterCount() - 1;
    }
    QString text = text_->document()->toRawText().mid(from, to - from);
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
    if (!text.isEmpty() && !text.endsWith(QChar('\n'))) text += QChar('\n');
    QByteArray bytes = doedit_text::encode(text, utf8_, latin1_);
    char name[fnlen] = "";
    gettmpfn(name, 'D', 0);
    // Written whole in the private temporary folder: a failed write must never run an older copy.
    int err = 0;
    int rc = name[0] ? replace_file_with(name, bytes.constData(), bytes.size(), &err) : 603;
    if (rc != 0) {
        if (name[0]) ::unlink(name);
        NXAlertPanels::bigalert(0, QStringLiteral("Unable to write the file to execute."),
                                err ? QString::fromLocal8Bit(std::strerror(err)) : QString());
        return QString();
    }
    return QString::fromLocal8Bit(name);
}

void doedit_remove_exec_file()
{
    char name[fnlen] = "";
    gettmpfn(name, 'D', 0);
    if (name[0]) ::unlink(name);
}

// ---- preview ---------------------------------------------------------------------------------------

void NXDoEditDocument::preview()
{
    // The refusals are sheets on the document's window.
    const QString title = QStringLiteral("Unable to preview document");
    if (isDocumentEdited() || path_.isEmpty()) {
        nx_ask_sheet(this, title, QStringLiteral("The document must be saved before previewing it in the Viewer is possible."),
                     {QStringLiteral("OK")}, false);
        return;
    }
    std::string topic = "\"" + path_.toLocal8Bit().toStdString() + "\"";
    // The Viewer's topic holds 255 characters: a longer path is refused, never cut.
    if (topic.size() > 255) {
        nx_ask_sheet(this, title, QStringLiteral("The document's path is too long to show in the Viewer."),
                     {QStringLiteral("OK")}, false);
        return;
    }
    donewtopic(viewer_getawi(), topic.c_str(), 19);
}

// ---- Go to Line ------------------------------------------------------------------------------------

void NXDoEditDocument::goToLine(long n)
{
    QTextDocument* d = text_->document();
    // Through the block index: a line past the last is the last line's start, or the end
    // when the text ends with a line feed (an empty last block).
    long lines = d->blockCount();
    if (n < 1) n = n < 0 ? lines : 1;
    if (n > lines) n = lines;
    QTextCursor c(d->findBlockByNumber(static_cast<int>(n - 1)));
    text_->setTextCursor(c);
    text_->ensureCursorVisible();
}

void NXDoEditDocument::goToLineButtonAction()
{
    QDialog sheet(this);
    sheet.setWindowTitle(QStringLiteral("Go to Line"));
    sheet.setObjectName(QStringLiteral("goto"));
    sheet.setWindowModality(Qt::WindowModal);
    auto* lay = new QHBoxLayout(&sheet);
    lay->addWidget(new QLabel(QStringLiteral("Line:"), &sheet));
    auto* field = new QLineEdit(QString::number(text_->currentSelectedLine() + 1), &sheet);
    field->setObjectName(QStringLiteral("1"));
    field->selectAll();
    lay->addWidget(field);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &sheet);
    cancel->setObjectName(QStringLiteral("Cancel"));
    auto* go = new QPushButton(QStringLiteral("Go"), &sheet);
    go->setObjectName(QStringLiteral("Go"));
    go->setDefault(true);
    lay->addWidget(cancel);
    lay->addWidget(go);
    QObject::connect(cancel, &QPushButton::clicked, &sheet, &QDialog::reject);
    QObject::connect(go, &QPushButton::clicked, &sheet, &QDialog::accept);
    driver_shown("sheet", QStringLiteral("Go to Line"), QString(), {QStringLiteral("Cancel"), QStringLiteral("Go")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return;
    }
    driver_name_window("goto", &sheet);
    int r = sheet.exec();
    driver_name_window("goto", nullptr);
    // The sheet's window gets the key back, whichever window the platform would choose.
    activateWindow();
    text_->setFocus();
    driver_answered(r == QDialog::Accepted ? QStringLiteral("Go") : QStringLiteral("Cancel"));
    if (r != QDialog::Accepted) return;
    bool ok = false;
    long n = field->text().trimmed().toLong(&ok);
    goToLine(ok ? n : 0);
}

// ---- Insert File and Open --------------------------------------------------------------------------

void NXDoEditDocument::insertDocument()
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Insert File"), current_folder(), editor_filters(), false, false, &chosen) || chosen.empty())
        return;
    QFile f(QString::fromLocal8Bit(chosen.front().c_str()));
    if (!f.open(QIODevice::ReadOnly)) return;
    bool utf8 = true;
    QString eol;
    text_->insertPlainText(doedit_text::split_line_ends(doedit_text::decode(f.readAll(), vmlcharset, &utf8), &eol));
}

void NXDoEditDocument::openDocument()
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QString(), current_folder(), editor_filters(), true, false, &chosen)) return;
    for (const std::string& p : chosen) openAndShowDocumentWithFilename(QString::fromLocal8Bit(p.c_str()));
}

// ---- Find ------------------------------------------------------------------------------------------

namespace {

class find_window : public QDialog {
public:
    find_window()
    {
        setWindowTitle(QStringLiteral("Find"));
        setObjectName(QStringLiteral("findPanel"));
        auto* lay = new QVBoxLayout(this);
        auto* grid = new QGridLayout;
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("find"));
        with = new QLineEdit(this);
        with->setObjectName(QStringLiteral("replace"));
        grid->addWidget(new QLabel(QStringLiteral("Find:"), this), 0, 0);
        grid->addWidget(field, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Replace with:"), this), 1, 0);
        grid->addWidget(with, 1, 1);
        lay->addLayout(grid);
        status = new QLabel(this);
        status->setObjectName(QStringLiteral("status"));
        lay->addWidget(status);
        auto* row = new QHBoxLayout;
        const struct {
            const char* title;
            const char* name;
            int tag;
        } buttons[] = {{"Replace All", "replaceAll", 4}, {"Replace", "replaceOne", 5}, {"Previous", "previous", 3}, {"Next", "next", 2}};
        for (const auto& b : buttons) {
            auto* button = new QPushButton(QString::fromLatin1(b.title), this);
            button->setObjectName(QString::fromLatin1(b.name));
            button->setAutoDefault(false);
            if (b.tag == 2) button->setDefault(true);
            row->addWidget(button);
            const int tag = b.tag;
            connect(button, &QPushButton::clicked, this, [tag] { send_to_front(tag); });
        }
        lay->addLayout(row);
        connect(field, &QLineEdit::returnPressed, this, [] { send_to_front(2); });
        connect(field, &QLineEdit::textEdited, status, &QLabel::clear);
        driver_name_window("find", this);
    }
    static void send_to_front(int tag)
    {
        if (NXDoEditDocument* d = NXDoEditDocument::currentDocument()) doedit_find_panel(d->textView(), tag);
    }
    QLineEdit* field = nullptr;
    QLineEdit* with = nullptr;
    QLabel* status = nullptr;
};

find_window* the_find_window()
{
    static find_window* w = new find_window();
    return w;
}

// The next occurrence from `from` on (backwards before it), the search going round the text once;
// *wrapped tells whether it went past the end (the start).
QTextCursor find_from(QTextDocument* doc, const QString& what, const QTextCursor& from, bool back, bool* wrapped)
{
    const QTextDocument::FindFlags flags = back ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextCursor found = doc->find(what, from, flags);
    *wrapped = false;
    if (found.isNull()) {
        QTextCursor edge(doc);
        if (back) edge.movePosition(QTextCursor::End);
        found = doc->find(what, edge, flags);
        *wrapped = !found.isNull();
    }
    return found;
}

}  // namespace

void doedit_find_panel(NXDoEditView* view, int tag)
{
    find_window* w = the_find_window();
    if (tag == 1) {
        w->show();
        w->raise();
        w->activateWindow();
        w->field->setFocus();
        w->field->selectAll();
        return;
    }
    if (tag == 7) {
        QString sel = view->textCursor().selectedText();
        if (sel.isEmpty()) return;
        w->field->setText(sel);
        tag = 2;
    }
    if (tag < 2 || tag > 5) return;
    const QString what = w->field->text();
    if (what.isEmpty()) {
        gui_beep();
        return;
    }
    QTextDocument* doc = view->document();
    auto say = [w](const QString& text) { w->status->setText(text); };
    if (tag == 4) {
        // Every occurrence from the top, as one step that Undo takes back whole.
        int n = 0;
        QTextCursor edit(doc);
        edit.beginEditBlock();
        for (QTextCursor c = doc->find(what, 0); !c.isNull(); c = doc->find(what, c)) {
            c.insertText(w->with->text());
            ++n;
        }
        edit.endEditBlock();
        if (n == 0) {
            gui_beep();
            say(QStringLiteral("Phrase not found"));
            return;
        }
        say(QString::asprintf(n == 1 ? "%d change made" : "%d changes made", n));
        return;
    }
    bool wrapped = false;
    if (tag == 5) {
        // The occurrence selected, else the next one, is replaced; the one after it is selected,
        // so that Replace again goes on through the text.
        QTextCursor c = view->textCursor();
        if (c.selectedText() != what) {
            QTextCursor from(doc);
            from.setPosition(c.selectionStart());
            c = find_from(doc, what, from, false, &wrapped);
            if (c.isNull()) {
                gui_beep();
                say(QStringLiteral("Phrase not found"));
                return;
            }
        }
        c.insertText(w->with->text());
        view->setTextCursor(c);
        QTextCursor next = find_from(doc, what, c, false, &wrapped);
        if (!next.isNull()) view->setTextCursor(next);
        say(next.isNull() ? QStringLiteral("No more occurrences") : wrapped ? QStringLiteral("Reached bottom of document, continued from top") : QString());
        view->ensureCursorVisible();
        return;
    }
    QTextCursor found = find_from(doc, what, view->textCursor(), tag == 3, &wrapped);
    if (found.isNull()) {
        gui_beep();
        say(QStringLiteral("Phrase not found"));
        return;
    }
    view->setTextCursor(found);
    view->ensureCursorVisible();
    say(!wrapped ? QString()
        : tag == 3 ? QStringLiteral("Reached top of document, continued from bottom")
                   : QStringLiteral("Reached bottom of document, continued from top"));
}

// ---- printing --------------------------------------------------------------------------------------

void NXDoEditDocument::printDocument()
{
    QPrinter printer;
    prepare_printer(&printer, displayName());
    if (!run_print_dialog(&printer)) return;
    QStringList lines = text_->toPlainText().split(QChar('\n'));
    int tab = doedit_text::tab_width(gPrefs.teTabsize);
    run_print_job(&printer, [&](QPainter& p, QPrinter& pr) {
        QRect page = pr.pageLayout().paintRectPixels(pr.resolution());
        page.moveTo(0, 0);
        QFont small = QFont();
        small.setPointSize(9);
        QFont body = fontInstance();
        p.setFont(small);
        int band = p.fontMetrics().height() * 2;
        p.setFont(body);
        int lh = p.fontMetrics().lineSpacing();
        int per_page = std::max(1, (page.height() - 2 * band) / lh);
        int pages = std::max<int>(1, static_cast<int>((lines.size() + per_page - 1) / per_page));
        for (int n = 0; n < pages; ++n) {
            if (n) pr.newPage();
            p.setFont(small);
            p.drawText(QRect(page.left(), page.top(), page.width(), band), Qt::AlignLeft | Qt::AlignVCenter, text_->pageHeader());
            p.drawText(QRect(page.left(), page.bottom() - band, page.width(), band), Qt::AlignHCenter | Qt::AlignVCenter,
                       text_->pageFooter(n + 1));
            p.setFont(body);
            p.setClipRect(QRect(page.left(), page.top() + band, page.width(), page.height() - 2 * band));
            for (int i = 0; i < per_page; ++i) {
                qsizetype k = static_cast<qsizetype>(n) * per_page + i;
                if (k >= lines.size()) break;
                // Tabs laid out at the editor's stops; a line too wide is clipped, not wrapped.
                QString shown;
                for (QChar ch : lines[k]) {
                    if (ch == QChar('\t')) shown += QString(tab - shown.size() % tab, QChar(' '));
                    else shown += ch;
                }
                p.drawText(page.left(), page.top() + band + i * lh + p.fontMetrics().ascent(), shown);
            }
            p.setClipping(false);
        }
    });
}

// ---- the menus ---------------------------------------------------------------------------------------

void build_doedit_menus()
{
    static bool built = false;
    if (built) return;
    built = true;
    // The Window menu's document items act through their own handlers; this keeps them enabled.
    register_action(nullptr, "doEditWindowAction:", {[](int) {}, nullptr});
    register_action(nullptr, "nx_openRecentDocument:", {[](int tag) { NXDocumentController::nx_openRecentDocument(tag); }, nullptr});
    NXDocumentController::setOpener([](const QString& p) { NXDoEditDocument::createNewDocumentWithPath(p); });
    if (QMenu* file = main_menu(QStringLiteral("File"))) {
        QMenu* recent = NXDocumentController::doOpenRecentMenu();
        recent->menuAction()->setText(QStringLiteral("Open Recent Do-file"));
        file->addMenu(recent);
    }
    NXDocumentController::nx_updateRecentDocumentsMenu();
    // File > New Do-file from any window; File > Close closes the window in front, a document with
    // its save question (its own performClose:).
    register_action(nullptr, "newDocument:", {[](int) { NXDoEditDocument::createNewDocumentWithPath(QString()); }, nullptr});
    // The Results and Command windows are the program's main windows: Close leaves them open
    // (one Ctrl+W too many would otherwise take the output away without a question).
    auto closable = [] {
        QWidget* w = QApplication::activeWindow();
        return w && w != NXResultsWindowController::sharedInstance() && w != NXCommandWindowController::sharedInstance() ? w
                                                                                                                       : nullptr;
    };
    register_action(nullptr, "performClose:", {[closable](int) {
                                                   if (QWidget* w = closable()) w->close();
                                               },
                                               [closable](int, QString*) { return closable() != nullptr; }});
    if (QMenu* file = main_menu(QStringLiteral("File"))) {
        auto move_before = [file](QAction* a, const char* action) {
            for (QAction* b : file->actions())
                if (b != a && b->property("nx_action").toString() == QLatin1String(action)) {
                    file->removeAction(a);
                    file->insertAction(b, a);
                    return;
                }
        };
        move_before(add_menu_item(QStringLiteral("File"), QStringLiteral("New Do-file"), "newDocument:", 0,
                                  QKeySequence(Qt::CTRL | Qt::Key_N)),
                    "openDocument:");
        move_before(add_menu_item(QStringLiteral("File"), QStringLiteral("Close"), "performClose:", 0,
                                  QKeySequence(Qt::CTRL | Qt::Key_W)),
                    "saveDocument:");
    }
    // Edit > Find: the editor's find window and its searches, with their keys.
    if (QMenu* edit = main_menu(QStringLiteral("Edit"))) {
        edit->addSeparator();
        QMenu* find = edit->addMenu(QStringLiteral("Find"));
        find->setObjectName(QStringLiteral("Find"));
        QObject::connect(find, &QMenu::aboutToShow, find, [find] { validate_menu(find); });
        const struct {
            const char* title;
            int tag;
            QKeySequence key;
        } items[] = {
            {"Find...", 1, QKeySequence(Qt::CTRL | Qt::Key_F)},
            {"Find Next", 2, QKeySequence(Qt::CTRL | Qt::Key_G)},
            {"Find Previous", 3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)},
            {"Use Selection for Find", 7, QKeySequence(Qt::CTRL | Qt::Key_E)},
            {"Replace", 5, QKeySequence()},
            {"Replace All", 4, QKeySequence()},
        };
        for (const auto& i : items) {
            QAction* a = find->addAction(QString::fromLatin1(i.title));
            a->setData(i.tag);
            a->setProperty("nx_action", QStringLiteral("findAction:"));
            if (!i.key.isEmpty()) a->setShortcut(i.key);
            QObject::connect(a, &QAction::triggered, a, [a] {
                validate_menu(static_cast<QMenu*>(a->parent()));
                if (a->isEnabled()) send_action("findAction:", a->data().toInt());
            });
        }
    }
}
