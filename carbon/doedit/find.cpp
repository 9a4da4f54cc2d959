// carbon/doedit/find.cpp: the Do-file Editor's Find dialog (items 1-9), finding, replacing one or
// all occurrences, finding the selection, and Go to Line.
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>

#include "carbon/app/alerts.h"
#include "carbon/app/dlgitems.h"
#include "carbon/doedit/doedit.h"
#include "carbon/doedit/textops.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "gui/driver.h"

using carbon::gPrefs;

namespace {

constexpr int find_max = 503;
// Shared by every editor until the program ends.
QString find_text, replace_text;
bool find_placed = false;
QPoint find_place;

bool backwards(bool shift) { return (gPrefs.teSearchBackwards != 0) != shift; }

// Forward Replace All: one search over one copy of the text, then every occurrence replaced where
// it stands inside one edit block, so that the view lays the text out once and the journal records
// one step. Editing in place is cheaper than handing the document a rebuilt text, which would make
// every line anew. Break is looked for while searching; should the text change meanwhile (events
// are handled then), the search starts again on the new text.
int replace_all_forward(doedit_document* doc, bool from_top)
{
    const bool mc = gPrefs.teMatchCase;
    std::vector<int> found;
    for (;;) {
        const long mods = doc->modcount;
        int s = 0, e = 0;
        doedit_selection(doc, &s, &e);
        const QString t = doedit_plain(doc);
        found.clear();
        int pos = from_top ? 0 : s, fs = 0, fe = 0;
        while (doedit_ops::perform_search(t, pos, find_text, mc, false, false, &fs, &fe)) {
            found.push_back(fs);
            pos = fe;
            if (++poll_counter > 4) search_event();
            if (stopflag) break;
        }
        if (stopflag || doc->modcount == mods) break;
    }
    if (!found.empty()) {
        const qsizetype grow = replace_text.size() - find_text.size();
        qsizetype shift = 0;
        QTextCursor c(doc->text->document());
        c.beginEditBlock();
        for (int at : found) {
            c.setPosition(static_cast<int>(at + shift));
            c.setPosition(static_cast<int>(at + shift + find_text.size()), QTextCursor::KeepAnchor);
            c.insertText(replace_text);
            shift += grow;
        }
        c.endEditBlock();
        const int last = static_cast<int>(found.back() + shift - grow);
        doedit_select(doc, last, last + static_cast<int>(replace_text.size()));
    }
    fe_beep();
    return static_cast<int>(found.size());
}

}  // namespace

bool TextFind(doedit_document* doc, bool shift)
{
    const QString t = doedit_plain(doc);
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    const bool back = backwards(shift);
    int fs = 0, fe = 0;
    if (doedit_ops::perform_search(t, back ? s : e, find_text, gPrefs.teMatchCase, back, gPrefs.teWrapAround, &fs, &fe)) {
        doedit_select(doc, fs, fe);
        doc->text->ensureCursorVisible();
        return true;
    }
    // Said, not only beeped, and the match before no longer selected, so that the search is
    // seen to have ended.
    fe_beep();
    const int at = back ? s : e;
    doedit_select(doc, at, at);
    bigalert(1, gPrefs.teWrapAround ? "Phrase not found" : "No more occurrences");
    return false;
}

int TextReplace(doedit_document* doc, bool shift, bool all)
{
    bool back = backwards(shift);
    const bool from_top = all && gPrefs.teWrapAround;
    if (from_top) back = false;
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    if (all && !back) return replace_all_forward(doc, from_top);
    int start = back ? e : s, count = 0;
    for (;;) {
        const QString t = doedit_plain(doc);
        int fs = 0, fe = 0;
        if (!doedit_ops::perform_search(t, start, find_text, gPrefs.teMatchCase, back, all ? false : gPrefs.teWrapAround, &fs,
                                        &fe)) {
            fe_beep();
            break;
        }
        doedit_replace(doc, fs, fe, replace_text, uk_generic, true);
        ++count;
        if (++poll_counter > 4) search_event_now();
        if (stopflag) {
            fe_beep();
            break;
        }
        if (!all) break;
        // Backwards the next search goes on before the replacement just made.
        start = fs;
    }
    doc->text->ensureCursorVisible();
    return count;
}

void FindSelection(doedit_document* doc, bool shift)
{
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    if (s == e) {
        fe_beep();
        return;
    }
    find_text = doedit_plain(doc).mid(s, std::min(e - s, 502));
    if (TextFind(doc, shift)) AdjustTextLines(doc);
}

void TextFindDlg(doedit_document* doc, bool replace, bool shift)
{
    QDialog d(doc->wi.window);
    d.setObjectName("5000");
    d.setWindowTitle(QStringLiteral("Find"));
    d.setFixedSize(420, 170);
    auto button = [&](int id, const char* title, int x) {
        auto* b = new QPushButton(QString::fromLatin1(title), &d);
        b->setObjectName(QString::number(id));
        b->setGeometry(x, 130, 90, 24);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* items[5] = {nullptr, button(1, "Find", 318), button(2, "Cancel", 222), button(3, "Replace", 114),
                             button(4, "Replace All", 12)};
    (replace ? items[3] : items[1])->setDefault(true);
    auto field = [&](int id, const char* label, int y, const QString& text) {
        auto* l = new QLabel(QString::fromLatin1(label), &d);
        l->setGeometry(12, y, 90, 22);
        auto* f = new QLineEdit(text, &d);
        f->setObjectName(QString::number(id));
        f->setMaxLength(find_max);
        f->setGeometry(104, y, 304, 22);
        return f;
    };
    QLineEdit* what = field(5, "Find:", 12, find_text);
    QLineEdit* with = field(6, "Replace with:", 42, replace_text);
    what->selectAll();
    what->setFocus();
    struct option {
        int id;
        const char* title;
        unsigned char* flag;
    } options[] = {{7, "Match Case", &gPrefs.teMatchCase}, {8, "Wrap Around", &gPrefs.teWrapAround},
                   {9, "Search Backwards", &gPrefs.teSearchBackwards}};
    int x = 12;
    for (const option& o : options) {
        auto* c = new QCheckBox(QString::fromLatin1(o.title), &d);
        c->setObjectName(QString::number(o.id));
        c->setGeometry(x, 76, 130, 22);
        c->setChecked(*o.flag != 0);
        unsigned char* flag = o.flag;
        // Stored at once.
        QObject::connect(c, &QCheckBox::toggled, &d, [flag](bool on) { *flag = on ? 1 : 0; });
        x += 136;
    }
    if (find_placed) d.move(find_place);
    int chosen = 0;
    for (int id : {1, 3, 4}) {
        QObject::connect(items[id], &QPushButton::clicked, &d, [&, id] {
            if (id == 4 && !DontAskAgain("Replace All is not undo-able\r\rContinue with Replace All?", true,
                                         &gPrefs.teDontWarn, true))
                return;
            if (what->text().isEmpty()) {
                fe_beep();
                return;
            }
            find_text = what->text().left(find_max);
            replace_text = with->text().left(find_max);
            if (id == 3) {
                // The dialog stays for the next one.
                TextReplace(doc, shift, false);
                AdjustTextLines(doc);
                return;
            }
            chosen = id;
            d.accept();
        });
    }
    QObject::connect(items[2], &QPushButton::clicked, &d, [&] { d.reject(); });
    driver_name_window("find", &d);
    driver_shown("dialog", d.windowTitle(), QString(), {});
    d.exec();
    driver_name_window("find", nullptr);
    find_placed = true;
    find_place = d.pos();
    if (chosen == 1) {
        TextFind(doc, shift);
    } else if (chosen == 4) {
        int n = TextReplace(doc, shift, true);
        if (n > 0) {
            doedit_clear_undo(doc);
            char msg[64];
            std::snprintf(msg, sizeof msg, n == 1 ? "%d change made" : "%d changes made", n);
            DontAskAgain(msg, false, &gPrefs.teChangesMade, false);
        }
    }
    AdjustTextLines(doc);
}

void doedit_goto_line(doedit_document* doc, long n)
{
    const QString t = doedit_plain(doc);
    const long lines = doedit_ops::count_lines(t);
    if (n < 1) n = 1;
    if (n > lines) n = lines;
    int p = n < 1 ? 0 : doedit_ops::line_start(t, static_cast<int>(n - 1));
    doedit_select(doc, p, p);
    doc->text->ensureCursorVisible();
    AdjustTextLines(doc);
}

void GoToLineNoDlg(doedit_document* doc)
{
    QDialog d(doc->wi.window);
    d.setObjectName("Goto Line Dialog");
    d.setWindowTitle(QStringLiteral("Go to Line"));
    d.setFixedSize(260, 90);
    const QString t = doedit_plain(doc);
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    auto* field = new QLineEdit(QString::asprintf("%ld", static_cast<long>(doedit_ops::line_number(t, s))), &d);
    field->setObjectName("3");
    field->setMaxLength(255);
    field->setGeometry(12, 14, 120, 22);
    auto* of = new QLabel(QString::asprintf("of %ld", static_cast<long>(doedit_ops::count_lines(t))), &d);
    of->setObjectName("4");
    of->setGeometry(140, 14, 110, 22);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    ok->setObjectName("1");
    ok->setGeometry(166, 54, 80, 24);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &d);
    cancel->setObjectName("2");
    cancel->setGeometry(78, 54, 80, 24);
    unsigned char result = 0;
    GlobalHandleDialogOKCancel(&d, &result);
    field->selectAll();
    field->setFocus();
    driver_name_window("goto", &d);
    driver_shown("dialog", d.windowTitle(), QString(), {});
    d.exec();
    driver_name_window("goto", nullptr);
    if (!result) return;
    // Anything that is not a number below 1 goes to the first line.
    char* end = nullptr;
    const QByteArray text = field->text().toLatin1();
    long n = std::strtol(text.constData(), &end, 10);
    doedit_goto_line(doc, n);
}
