// Tests of the Do-file Editor's text rules and of its documents' shared font, tab stops and
// Go to Line.
#include <QFontMetricsF>
#include <QLabel>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <QSettings>

#include "gui/services.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/doedit/doedit.h"

namespace {

struct balance_case {
    const char* text;
    int s, n;
    int start, end;   // -1: none
};

TEST(DoEditText, BalanceFindsTheSmallestEnclosingBlock)
{
    const balance_case cases[] = {
        {"f(a[1], b)", 4, 0, 3, 5},   // caret after "[": the square block
        {"f(a[1], b)", 3, 3, 1, 9},   // the square block selected: the parenthesised one
        {"f(a[1], b)", 1, 10, -1, -1},   // nothing encloses the whole text
        {"f(a[1], b)", 1, 0, -1, -1},    // just before "(" is outside it
        {"{x\n  (y)\n}", 6, 0, 5, 7},
        {"{x\n  (y)\n}", 4, 0, 0, 9},    // between blocks: the braces around them
        {"(a", 1, 0, -1, -1},           // unbalanced
    };
    for (const auto& c : cases) {
        int s = -1, e = -1;
        bool found = doedit_text::balance(QString::fromLatin1(c.text), c.s, c.n, &s, &e);
        EXPECT_EQ(found, c.start >= 0) << c.text << " at " << c.s;
        if (found) {
            EXPECT_EQ(s, c.start) << c.text << " at " << c.s;
            EXPECT_EQ(e, c.end) << c.text << " at " << c.s;
        }
    }
}

TEST(DoEditText, BracketsCountInsideStringsAndSearchBothWays)
{
    int s = 0, e = 0;
    // The quoted ")" closes the first "(": strings are not recognised.
    QString q = QStringLiteral("(a \")\" b)");
    ASSERT_TRUE(doedit_text::brace_match(q, 0, &s, &e));
    EXPECT_EQ(e, 4);
    QString t = QStringLiteral("{a(b)[c]}");
    ASSERT_TRUE(doedit_text::brace_match(t, 8, &s, &e));   // backward from the closing brace
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 8);
    EXPECT_FALSE(doedit_text::brace_match(QStringLiteral("(()"), 0, &s, &e));
    EXPECT_FALSE(doedit_text::brace_match(t, 1, &s, &e));   // no bracket there
    EXPECT_EQ(doedit_text::matching_brace(QChar('x')), QChar(' '));
}

TEST(DoEditText, ShiftLeftRemovesBackToThePreviousTabStop)
{
    const struct {
        const char* line;
        int tab;
        int removed;
    } cases[] = {
        {"      six", 4, 2}, {"    four", 4, 4}, {"\ttab", 4, 1}, {"  \tx", 4, 2}, {"\t  x", 4, 1},
        {"none", 4, 0},      {"", 4, 0},          {"   x", 2, 1},  {"      six", 0, 2}, {"      six", 81, 2},
        {"        eight", 8, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doedit_text::shift_left_count(QString::fromLatin1(c.line), c.tab), c.removed) << c.line << " tab " << c.tab;
}

TEST(DoEditText, FilesComeBackInTheirOwnEncoding)
{
    bool utf8 = true;
    // Not UTF-8: the character set's letters, written back byte for byte.
    QByteArray roman("a\x8e\xca\x80z\n");
    QString t = doedit_text::decode(roman, 0, &utf8);
    EXPECT_FALSE(utf8);
    EXPECT_EQ(t[1], QChar(0x00E9));
    EXPECT_EQ(doedit_text::encode(t, utf8, 0), roman);
    QByteArray latin("\xe9" "z\x80\xa0");
    t = doedit_text::decode(latin, 1, &utf8);
    EXPECT_FALSE(utf8);
    EXPECT_EQ(doedit_text::encode(t, utf8, 1), latin);
    // Valid UTF-8 stays UTF-8.
    QByteArray u("display \"\xc3\xa9\"\n");
    t = doedit_text::decode(u, 0, &utf8);
    EXPECT_TRUE(utf8);
    EXPECT_EQ(t, QString::fromUtf8(u));
    EXPECT_EQ(doedit_text::encode(t, utf8, 0), u);
    // A letter the character set lacks becomes "?" instead of failing the save.
    EXPECT_EQ(doedit_text::encode(QString(QChar(0x0142)), false, 0), QByteArray("?"));
}

TEST(DoEditText, LineEndsComeBackAsTheFileHadThem)
{
    const struct {
        const char* file;
        const char* shown;
        const char* eol;
    } cases[] = {{"a\r\nb\r\n", "a\nb\n", "\r\n"}, {"a\rb\r", "a\nb\n", "\r"}, {"a\nb", "a\nb", "\n"}, {"", "", "\n"}};
    for (const auto& c : cases) {
        QString eol;
        QString t = doedit_text::split_line_ends(QString::fromLatin1(c.file), &eol);
        EXPECT_EQ(t, QString::fromLatin1(c.shown));
        EXPECT_EQ(eol, QString::fromLatin1(c.eol));
        EXPECT_EQ(doedit_text::join_line_ends(t, eol), QString::fromLatin1(c.file));
    }
}

// Documents are made and closed unchanged, so no question stops the close.
void close_unchanged(NXDoEditDocument* d)
{
    d->textView()->document()->setModified(false);
    d->close();
}

TEST(DoEditDocument, GoToLineClampsThroughTheBlockIndex)
{
    NXDoEditDocument* d = NXDoEditDocument::createNewDocumentWithPath(QString());
    ASSERT_NE(d, nullptr);
    NXDoEditView* v = d->textView();
    v->setPlainText(QStringLiteral("a\nbb\nccc"));
    const struct {
        long n;
        int pos;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 5}, {99, 5}, {-1, 5}};
    for (const auto& c : cases) {
        d->goToLine(c.n);
        EXPECT_EQ(v->textCursor().position(), c.pos) << "line " << c.n;
    }
    d->goToLine(3);
    EXPECT_EQ(v->placardLabel()->text(), QStringLiteral("Line:      3"));
    // Ending with a line feed: past the last line is the end of the text.
    v->setPlainText(QStringLiteral("a\nbb\n"));
    d->goToLine(99);
    EXPECT_EQ(v->textCursor().position(), 5);
    close_unchanged(d);
}

TEST(DoEditDocument, OneFontForEveryWindowAndTabStopsInCharacters)
{
    NXDoEditDocument* a = NXDoEditDocument::createNewDocumentWithPath(QString());
    NXDoEditDocument* b = NXDoEditDocument::createNewDocumentWithPath(QString());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->displayName(), b->displayName());
    double before = b->textView()->font().pointSizeF();
    a->textView()->makeTextBiggerAction();
    EXPECT_EQ(b->textView()->font().pointSizeF(), before + 1);
    EXPECT_EQ(NXDoEditDocument::fontInstance().pointSizeF(), before + 1);
    a->textView()->makeTextSmallerAction();
    EXPECT_EQ(b->textView()->font().pointSizeF(), before);

    double blank = QFontMetricsF(a->textView()->font()).horizontalAdvance(QChar(' '));
    const struct {
        int setting, width;
    } tabs[] = {{0, 4}, {81, 4}, {8, 8}, {1, 1}};
    int saved = gPrefs.teTabsize;
    for (const auto& t : tabs) {
        gPrefs.teTabsize = t.setting;
        a->textView()->resetTabWidth();
        EXPECT_NEAR(a->textView()->tabStopDistance(), blank * t.width, 0.01) << "tab setting " << t.setting;
    }
    gPrefs.teTabsize = saved;
    close_unchanged(a);
    close_unchanged(b);
}

TEST(DoEditDocument, AStoredFrameOfNoSizeGivesTheDefaultFrame)
{
    const QString key = QStringLiteral("NSWindow Frame DoEditDocument");
    const QVariant kept = user_defaults().value(key);
    user_defaults().remove(key);
    NXDoEditDocument* plain = NXDoEditDocument::createNewDocumentWithPath(QString());
    ASSERT_NE(plain, nullptr);
    const QRect want = plain->geometry();
    close_unchanged(plain);
    for (const char* stored : {"0 0 0 0 0 0 1024 768 ", "200 100 0 300 ", "200 100 300 -5 ", "200 100 nan nan ", "200 100 3 2 "}) {
        user_defaults().setValue(key, QString::fromLatin1(stored));
        NXDoEditDocument* d = NXDoEditDocument::createNewDocumentWithPath(QString());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->geometry(), want) << stored;
        close_unchanged(d);
    }
    if (kept.isValid()) user_defaults().setValue(key, kept);
    else user_defaults().remove(key);
}

}  // namespace
