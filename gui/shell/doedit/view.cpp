// gui/shell/doedit/view.cpp: the Do-file Editor's text view: the shared font and tab width,
// automatic indentation, whole-line commands, shifting, bracket matching, block selection on
// double click, the context menu, scroll snapping and the line placard.
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/frames.h"
#include "gui/screen.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/doedit/doedit.h"

using doedit_text::matching_brace;

void NXPlacardScrollView::setPlacard(QWidget* placard)
{
    if (placard_ == placard) return;
    if (placard_) {
        placard_->hide();
        placard_->setParent(nullptr);
        placard_->deleteLater();
    }
    placard_ = placard;
    if (placard) area_->addScrollBarWidget(placard, Qt::AlignLeft);
}

NXDoEditView::NXDoEditView(QWidget* parent) : QPlainTextEdit(parent) { setup(); }

void NXDoEditView::setup()
{
    setObjectName(QStringLiteral("text"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(true);
    // A margin of 3 points keeps the text off the window's left edge.
    document()->setDocumentMargin(pt_to_px(3));
    placard_ = new QLabel;
    placard_->setObjectName(QStringLiteral("placard"));
    placard_->setFrameShape(QFrame::Panel);
    // Its own small fixed font, not the editor's (which a text size change would carry in), and
    // wide enough in that font for the longest title, the number's six places filled.
    bool found = false;
    placard_->setFont(font_with_name(QStringLiteral("Monaco"), 9, &found));
    // The inset is inside the frame: contents margins would move the frame in with the text.
    const int margin = pt_to_px(3);
    placard_->setIndent(margin);
    placard_->setFixedWidth(QFontMetrics(placard_->font()).horizontalAdvance(QStringLiteral("Line: 000000")) + 2 * margin +
                            2 * placard_->frameWidth());
    scroll_.setPlacard(placard_);
    resetFont(NXDoEditDocument::fontInstance());
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { updatePlacard(); });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { updatePlacard(); });
    // Scrolling sideways stops at whole characters; vertical steps are whole lines already.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (charWidth_ <= 0) return;
        int snapped = static_cast<int>(charWidth_ * std::trunc(v / charWidth_ + 0.5f));
        if (snapped != v && snapped <= horizontalScrollBar()->maximum()) horizontalScrollBar()->setValue(snapped);
    });
    updatePlacard();

    register_action(this, "selectLineAction:", {[this](int) { selectLineAction(); }, [this](int t, QString*) { return validate("selectLineAction:", t); }});
    register_action(this, "deleteLineAction:", {[this](int) { deleteLineAction(); }, [this](int t, QString*) { return validate("deleteLineAction:", t); }});
    register_action(this, "shiftLeftAction:", {[this](int) { shiftLeftAction(); }, [this](int t, QString*) { return validate("shiftLeftAction:", t); }});
    register_action(this, "shiftRightAction:", {[this](int) { shiftRightAction(); }, [this](int t, QString*) { return validate("shiftRightAction:", t); }});
    register_action(this, "balanceAction:", {[this](int) { balanceAction(); }, [this](int t, QString*) { return validate("balanceAction:", t); }});
    register_action(this, "matchBraceAction:", {[this](int) { matchBraceAction(); }, [this](int t, QString*) { return validate("matchBraceAction:", t); }});
    register_action(this, "selectAll:", {[this](int) { selectAll(); }, [this](int t, QString*) { return validate("selectAll:", t); }});
    register_action(this, "makeTextBiggerAction:", {[this](int) { makeTextBiggerAction(); }, nullptr});
    register_action(this, "makeTextSmallerAction:", {[this](int) { makeTextSmallerAction(); }, nullptr});
    register_action(this, "performFindPanelAction:", {[this](int t) { performFindPanelAction(t); }, nullptr});
    register_action(this, "undo:", {[this](int) { undo(); }, [this](int, QString*) { return document()->isUndoAvailable(); }});
    register_action(this, "redo:", {[this](int) { redo(); }, [this](int, QString*) { return document()->isRedoAvailable(); }});
    register_action(this, "cut:", {[this](int) { cut(); }, [this](int, QString*) { return textCursor().hasSelection(); }});
    register_action(this, "copy:", {[this](int) { copy(); }, [this](int, QString*) { return textCursor().hasSelection(); }});
    register_action(this, "paste:", {[this](int) { paste(); }, [this](int, QString*) { return canPaste(); }});

    text_view_hooks hooks;
    hooks.dump = [this](std::vector<std::string>& out) {
        int l = 0;
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next(), ++l)
            out.push_back("[" + std::to_string(l) + "]: " + b.text().toStdString());
        QTextCursor c = textCursor();
        out.push_back(": selection=" + std::to_string(c.selectionStart()) + "," + std::to_string(c.selectionEnd()));
    };
    hooks.cell = [this](int line, int col) {
        QTextBlock b = document()->findBlockByNumber(line);
        QTextCursor c(b.isValid() ? b : document()->lastBlock());
        c.setPosition(c.block().position() + std::min(col, c.block().length() - 1));
        QRect r = cursorRect(c);
        return viewport()->mapTo(this, QPoint(r.left() + static_cast<int>(charWidth_ / 2), r.center().y()));
    };
    hooks.held_lines = [this] {
        std::vector<std::string> v;
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) v.push_back(b.text().toStdString());
        return v;
    };
    hooks.select = [this](int l1, int k1, int l2, int k2) {
        QTextCursor c(document());
        c.setPosition(document()->findBlockByNumber(l1).position() + k1);
        c.setPosition(document()->findBlockByNumber(l2).position() + k2, QTextCursor::KeepAnchor);
        setTextCursor(c);
    };
    driver_set_text_view(this, hooks);
    driver_set_context_menu(this, [this](QPoint at) { return menuForEvent(at); });
}

void NXDoEditView::resetFont(const QFont& font)
{
    setFont(font);
    document()->setDefaultFont(font);
    QFontMetricsF fm(font);
    charWidth_ = static_cast<float>(fm.horizontalAdvance(QStringLiteral("Wg")) / 2);
    lineHeight_ = static_cast<float>(fm.lineSpacing());
    horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(charWidth_)));
    resetTabWidth();
}

void NXDoEditView::resetTabWidth()
{
    int n = doedit_text::tab_width(gPrefs.teTabsize);
    setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QString(n, QChar(' '))));
}

int NXDoEditView::numCols() const
{
    return charWidth_ > 0 ? static_cast<int>(viewport()->width() / charWidth_ + 0.5f) : 0;
}

int NXDoEditView::numRows() const
{
    return lineHeight_ > 0 ? static_cast<int>(viewport()->height() / lineHeight_ + 0.5f) : 0;
}

int NXDoEditView::currentSelectedLine() const
{
    return document()->findBlock(textCursor().selectionStart()).blockNumber();
}

void NXDoEditView::updatePlacard()
{
    placard_->setText(QString::asprintf("Line: %6d", currentSelectedLine() + 1));
}

void NXDoEditView::selectLine()
{
    QTextCursor c = textCursor();
    int s = c.selectionStart(), e = c.selectionEnd();
    // A selection that ends at a line's start does not take that line.
    QTextBlock first = document()->findBlock(s);
    QTextBlock last = document()->findBlock(e > s ? e - 1 : e);
    QTextCursor n(document());
    n.setPosition(first.position());
    QTextBlock after = last.next();
    n.setPosition(after.isValid() ? after.position() : last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    setTextCursor(n);
}

void NXDoEditView::selectLineAction() { selectLine(); }

void NXDoEditView::deleteLineAction()
{
    selectLine();
    QTextCursor c = textCursor();
    c.removeSelectedText();
    setTextCursor(c);
}

void NXDoEditView::shiftRightAction()
{
    if (document()->isEmpty()) return;
    selectLine();
    QTextCursor sel = textCursor();
    int start = sel.selectionStart(), length = sel.selectionEnd() - start;
    QTextBlock b = document()->findBlock(start);
    QTextBlock last = document()->findBlock(length > 0 ? start + length - 1 : start);
    int inserted = 0;
    QTextCursor c(document());
    c.beginEditBlock();
    for (;; b = b.next()) {
        c.setPosition(b.position());
        c.insertText(QStringLiteral("\t"));
        ++inserted;
        if (b == last) break;
    }
    c.endEditBlock();
    if (length > 0) {
        QTextCursor n(document());
        n.setPosition(start);
        n.setPosition(start + length + inserted, QTextCursor::KeepAnchor);
        setTextCursor(n);
    }
}

void NXDoEditView::shiftLeftAction()
{
    if (document()->isEmpty()) return;
    selectLine();
    QTextCursor sel = textCursor();
    int start = sel.selectionStart(), length = sel.selectionEnd() - start;
    QTextBlock b = document()->findBlock(start);
    QTextBlock last = document()->findBlock(length > 0 ? start + length - 1 : start);
    int removed = 0;
    QTextCursor c(document());
    c.beginEditBlock();
    for (;; b = b.next()) {
        int k = doedit_text::shift_left_count(b.text(), gPrefs.teTabsize);
        if (k > 0) {
            c.setPosition(b.position());
            c.setPosition(b.position() + k, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            removed += k;
        }
        if (b == last) break;
    }
    c.endEditBlock();
    if (removed == 0) gui_beep();
    if (length > 0) {
        QTextCursor n(document());
        n.setPosition(start);
        n.setPosition(start + length - removed, QTextCursor::KeepAnchor);
        setTextCursor(n);
    }
}

void NXDoEditView::balanceAction()
{
    QTextCursor c = textCursor();
    int s = 0, e = 0;
    if (!doedit_text::balance(toPlainText(), c.selectionStart(), c.selectionEnd() - c.selectionStart(), &s, &e)) return;
    QTextCursor n(document());
    n.setPosition(s);
    n.setPosition(e + 1, QTextCursor::KeepAnchor);
    setTextCursor(n);
}

void NXDoEditView::matchBraceAction()
{
    QString text = toPlainText();
    int p = textCursor().selectionStart();
    if (!(p < text.size() && matching_brace(text[p]) != QChar(' '))) {
        if (p == 0 || matching_brace(text[p - 1]) == QChar(' ')) return;
        --p;
    }
    int s = 0, e = 0;
    if (!doedit_text::brace_match(text, p, &s, &e)) return;
    int partner = s == p ? e : s;
    QTextCursor n(document());
    n.setPosition(partner);
    n.setPosition(partner + 1, QTextCursor::KeepAnchor);
    setTextCursor(n);
}

void NXDoEditView::makeTextBiggerAction()
{
    QFont f = NXDoEditDocument::fontInstance();
    f.setPointSizeF(f.pointSizeF() + 1);
    NXDoEditDocument::setFontInstance(f);
}

void NXDoEditView::makeTextSmallerAction()
{
    QFont f = NXDoEditDocument::fontInstance();
    if (f.pointSizeF() - 1 < 5) return;
    f.setPointSizeF(f.pointSizeF() - 1);
    NXDoEditDocument::setFontInstance(f);
}

void NXDoEditView::insertNewline()
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.insertBlock();
    if (gPrefs.teAutoIndent) {
        QString above = c.block().previous().text();
        int k = 0;
        while (k < above.size() && (above[k] == QChar(' ') || above[k] == QChar('\t'))) ++k;
        if (k > 0) c.insertText(above.left(k));
    }
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
}

void NXDoEditView::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        insertNewline();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

int NXDoEditView::characterAt(QPoint p) const
{
    QTextCursor c = cursorForPosition(p);
    int pos = c.position();
    // The caret falls between characters: the click is on the one whose cell holds the point.
    if (p.x() < cursorRect(c).left() && pos > c.block().position()) --pos;
    return pos < document()->characterCount() - 1 ? pos : -1;
}

void NXDoEditView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        int p = characterAt(e->position().toPoint());
        QString text = toPlainText();
        if (p >= 0 && matching_brace(text[p]) != QChar(' ')) {
            int s = p, en = p;
            doedit_text::brace_match(text, p, &s, &en);
            QTextCursor n(document());
            n.setPosition(s);
            n.setPosition(en + 1, QTextCursor::KeepAnchor);
            setTextCursor(n);
            return;
        }
    }
    QPlainTextEdit::mouseDoubleClickEvent(e);
}

bool NXDoEditView::validate(const std::string& action, int) const
{
    bool empty = document()->isEmpty();
    if (action == "matchBraceAction:") {
        if (empty) return false;
        QTextCursor c = textCursor();
        if (c.selectionEnd() - c.selectionStart() >= 2) return false;
        QString text = toPlainText();
        int p = c.selectionStart();
        if (p < text.size() && matching_brace(text[p]) != QChar(' ')) return true;
        return p > 0 && matching_brace(text[p - 1]) != QChar(' ');
    }
    return !empty;
}

void NXDoEditView::performFindPanelAction(int tag)
{
    doedit_find_panel(this, tag);
}

QMenu* NXDoEditView::menuForEvent(QPoint)
{
    QMenu* m = createStandardContextMenu();
    m->setParent(this, Qt::Popup);
    // The editor's own Select All (with its key) stands below; the standard one goes, and the
    // separator that came before it.
    const QList<QAction*> standard = m->actions();
    for (qsizetype i = 0; i < standard.size(); ++i)
        if (standard[i]->objectName() == QLatin1String("select-all")) {
            if (i > 0 && standard[i - 1]->isSeparator()) m->removeAction(standard[i - 1]);
            m->removeAction(standard[i]);
        }
    auto item = [m](QMenu* to, const char* title, const char* action, int tag, const QKeySequence& key) {
        QAction* a = to->addAction(QString::fromUtf8(title));
        if (!key.isEmpty()) a->setShortcut(key);
        const nx_action* act = find_action(action);
        QString t;
        a->setEnabled(act && (!act->validate || act->validate(tag, &t)));
        if (!t.isEmpty()) a->setText(t);
        std::string name = action;
        QObject::connect(a, &QAction::triggered, m, [name, tag] { send_action(name, tag); });
    };
    m->addSeparator();
    item(m, "Select All", "selectAll:", 0, QKeySequence(Qt::CTRL | Qt::Key_A));
    item(m, "Select Line", "selectLineAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_L));
    item(m, "Delete Line", "deleteLineAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_Y));
    item(m, "Shift Left", "shiftLeftAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_BraceLeft));
    item(m, "Shift Right", "shiftRightAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_BraceRight));
    m->addSeparator();
    QMenu* find = m->addMenu(QStringLiteral("Find"));
    item(find, "Find...", "findAction:", 1, QKeySequence(Qt::CTRL | Qt::Key_F));
    item(find, "Find Next", "findAction:", 2, QKeySequence(Qt::CTRL | Qt::Key_G));
    item(find, "Find Previous", "findAction:", 3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    item(find, "Use Selection for Find", "findAction:", 7, QKeySequence(Qt::CTRL | Qt::Key_E));
    item(find, "Replace", "findAction:", 5, QKeySequence());
    item(find, "Replace All", "findAction:", 4, QKeySequence());
    item(find, "Balance", "balanceAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_B));
    item(find, "Match Brace", "matchBraceAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_M));
    m->addSeparator();
    QMenu* tools = m->addMenu(QStringLiteral("Tools"));
    item(tools, "Do", "doOrRun:", 0, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    item(tools, "Do to Bottom", "doOrRun:", 2, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    item(tools, "Run", "doOrRun:", 1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    item(tools, "Preview File in Viewer", "preview:", 2, QKeySequence());
    m->addSeparator();
    item(m, "Print...", "printDocument:", 0, QKeySequence(Qt::CTRL | Qt::Key_P));
    return m;
}

void NXDoEditView::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* m = menuForEvent(e->pos());
    m->exec(e->globalPos());
    m->deleteLater();
}

QString NXDoEditView::pageHeader() const
{
    auto* doc = dynamic_cast<NXDoEditDocument*>(window());
    return doc ? doc->displayName() : QString();
}

QString NXDoEditView::pageFooter(int page) const
{
    // The date as every other printed page's footer gives it ("Wednesday, December 30, 2026 14:05").
    const QString when = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dddd, MMMM d, yyyy hh:mm"));
    return QStringLiteral("%1   Page %2").arg(when).arg(page);
}
