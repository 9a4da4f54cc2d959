// Tests of the selection copies: table rewriting, the HTML text and the clipboard flavours.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryFile>

#include "engine/output/output.h"
#include "gui/copytext.h"
#include "gui/textview.h"
#include "gui/winrec.h"

namespace {

// A record holding the lines of the markup text.
struct record {
    wininfodf rec;
    explicit record(const std::string& markup)
    {
        wi_zap_wininfo(&rec);
        rec.kind = 0;
        rec.fileback = 0;
        rec.cb = circbufopen(10000, nullptr);
        vml_context* ctx = vmlopen();
        vmlset_user(ctx, wi_renderer, &rec);
        vmlsend(ctx, markup.data(), static_cast<int>(markup.size()));
        vmlflush(ctx);
        vmlclose(ctx);
    }
    ~record() { circbufclose(rec.cb); }
    void select(int l1, int c1, int l2, int c2)
    {
        rec.selon = 1;
        rec.anchorline = l1, rec.anchorcol = c1, rec.endline = l2, rec.endcol = c2;
    }
};

}  // namespace

TEST(CopyText, TablesByTheBarOption)
{
    struct { const char* markup; int barflag; const char* want; } cases[] = {
        // Blank-separated columns: one tab between fields, no blanks around it.
        {"{txt}a   1\n{txt}bb  22\n", 1, "a\t1\nbb\t22\n"},
        // A bar column is dropped with 1, is a field of its own with 2.
        {"{txt}  x | y   z\n{txt}  1 | 2   3\n", 1, "x\ty\tz\n1\t2\t3\n"},
        {"{txt}  x | y   z\n{txt}  1 | 2   3\n", 2, "x\t|\ty\tz\n1\t|\t2\t3\n"},
        {"{txt}  x | y   z\n{txt}  1 | 2   3\n", 3, "x\ty\tz\n1\t2\t3\n"},
        // A rule line of "-" and "+" keeps only its tabs.
        {"{txt}  x | y   z\n{txt}----+--------\n{txt}  1 | 2   3\n", 1, "x\ty\tz\n\t\t\t\n1\t2\t3\n"},
        // Blanks that end a line end no field: the last cell is the number alone.
        {"{txt}  yes |   20 \n{txt}   no |    5 \n", 1, "yes\t20\nno\t5\n"},
        {"{txt}a  1   \n{txt}   \n{txt}bb 22\n", 1, "a\t1\n\nbb\t22\n"},
        // Box-drawing characters copy as plain ones.
        {"{txt}  x {c |} y\n{txt}  1 {c |} 2\n", 2, "x\t|\ty\n1\t|\t2\n"},
    };
    for (const auto& c : cases) {
        record r(c.markup);
        r.select(0, 0, r.rec.lastline - 1, -1);
        wi_copy_form form;
        form.barflag = c.barflag;
        EXPECT_EQ(wi_selection_bytes(&r.rec, 1, form), c.want) << c.markup << " barflag " << c.barflag;
    }
}

TEST(CopyText, PlainCopiesEndEveryLineOfSeveralButNotAPartOfOne)
{
    record r("{txt}first line\n{txt}second line\n");
    wi_copy_form form;
    r.select(0, 0, 1, -1);   // an open end, as Select All leaves it
    EXPECT_EQ(wi_selection_bytes(&r.rec, 0, form), "first line\nsecond line\n");
    r.select(1, 9, 0, 6);    // ends in either order
    EXPECT_EQ(wi_selection_bytes(&r.rec, 0, form), "line\nsecond lin\n");
    r.select(0, 6, 0, 9);
    EXPECT_EQ(wi_selection_bytes(&r.rec, 0, form), "line");
    form.eol = '\r';
    r.select(0, 0, 1, 255);
    EXPECT_EQ(wi_selection_bytes(&r.rec, 0, form), "first line\rsecond line\r");
}

// A click stands on the first byte of a character: the copy keeps the character whole, an
// accented or wide letter and a letter with its combining mark.
TEST(CopyText, ASelectionEndingOnALetterOfSeveralBytesCopiesItWhole)
{
    record r("{txt}Z\u00fcrich \u65e5\u672c e\u0301t\n");
    wi_copy_form form;
    struct {
        int from, to;
        const char* want;
    } cases[] = {{0, 1, "Z\u00fc"}, {8, 11, "\u65e5\u672c"}, {15, 15, "e\u0301"}, {15, 18, "e\u0301t"}};
    for (const auto& c : cases) {
        r.select(0, c.from, 0, c.to);
        EXPECT_EQ(wi_selection_bytes(&r.rec, 0, form), c.want) << c.from << ".." << c.to;
    }
}

TEST(CopyText, HtmlHasOneRowPerLineEscapedCellsAndItsOffsets)
{
    std::string html = texttohtml("a\tb<c\n1\t2&3\n", '\n');
    const std::string body = "<tr><td>a</td><td>b&lt;c</td></tr><tr><td>1</td><td>2&amp;3</td></tr>";
    ASSERT_NE(html.find(body), std::string::npos) << html;
    ASSERT_EQ(html.rfind("Version:0.9\nStartHTML:0000000100\nEndHTML:", 0), 0u);
    auto number = [&](const char* key) { return std::stol(html.substr(html.find(key) + std::string(key).size(), 10)); };
    EXPECT_EQ(number("EndHTML:"), static_cast<long>(html.size()));
    EXPECT_EQ(number("StartFragment:"), static_cast<long>(html.find("<TABLE")) - 1);
    EXPECT_EQ(number("EndFragment:"), static_cast<long>(html.find("<!--EndFragment-->")) - 1);
    EXPECT_EQ(html.substr(100, 12), "<HTML><BODY>");
    // Lines that end with carriage returns give a header of carriage-return line feeds.
    EXPECT_EQ(texttohtml("a\r", '\r').rfind("Version:0.9\r\nStartHTML:0000000105\r\n", 0), 0u);
}

TEST(CopyText, ClipboardTakesTextOrTheHtmlAsBothAndNothingWithoutASelection)
{
    record r("{txt}a   1\n{txt}bb  22\n");
    wi_copy_form form;
    QApplication::clipboard()->setText(QStringLiteral("before"));
    r.rec.selon = 0;
    wi_to_clipboard(&r.rec, 0, form);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before");
    r.select(0, 0, 1, -1);
    wi_to_clipboard(&r.rec, 1, form);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "a\t1\nbb\t22\n");
    wi_to_clipboard(&r.rec, 2, form);
    const QMimeData* m = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(m->hasHtml());
    EXPECT_EQ(m->html(), m->text());
    EXPECT_TRUE(m->text().startsWith(QStringLiteral("Version:0.9\nStartHTML:")));
    // Whatever line ends a copy was made with, the clipboard's text has line feeds.
    for (int mode : {0, 1, 2}) {
        form.eol = '\r';
        wi_to_clipboard(&r.rec, mode, form);
        const QMimeData* cr = QApplication::clipboard()->mimeData();
        EXPECT_FALSE(cr->text().contains(QLatin1Char('\r'))) << mode;
        EXPECT_FALSE(cr->html().contains(QLatin1Char('\r'))) << mode;
        EXPECT_TRUE(cr->text().contains(QLatin1Char('\n'))) << mode;
    }
    const std::string h = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(std::stol(h.substr(h.find("EndHTML:") + 8, 10)), static_cast<long>(h.size()));
    fe_clipboard_set("a\r\nb\rc", 6);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "a\nb\nc");
}

TEST(CopyText, APictureIsOnePageAsWideAsTheViewAndARowPerLine)
{
    record r("{txt}first line\n{txt}second line\n{txt}third line\n");
    NXWinInfoView view;
    view.resize(400, 300);
    view.setWinInfo(&r.rec, QFont(QStringLiteral("Monospace"), 10));
    r.select(1, 3, 2, 4);
    QByteArray pdf, tiff;
    int w = 0, h = 0;
    ASSERT_TRUE(wi_picture_of_selection(&view, &pdf, &tiff, &w, &h));
    EXPECT_EQ(w, view.viewport()->width());
    EXPECT_EQ(h, 2 * r.rec.lineheight);
    EXPECT_TRUE(tiff.startsWith(QByteArray("II*\0", 4)) || tiff.startsWith(QByteArray("MM\0*", 4)));
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    f.write(pdf);
    f.flush();
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("pdfinfo " + f.fileName().toStdString()).c_str(), "r"), pclose);
    std::string info;
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p.get())) info += buf;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       " + std::to_string(w) + " x " + std::to_string(h) + " pts"), std::string::npos)
        << info;
    r.rec.selon = 0;
    EXPECT_FALSE(wi_picture_of_selection(&view, &pdf, &tiff, &w, &h));
}
