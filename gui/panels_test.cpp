// gui/panels_test.cpp: the extension a save panel's answer takes from its file type; the detail
// view's columns.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

#include "gui/panels.h"

TEST(Panels, AChosenNameTakesItsTypesExtension)
{
    EXPECT_EQ(filter_extension("Nexum Graph (*.gph)"), ".gph");
    EXPECT_EQ(filter_extension("JPEG - High Quality (*.jpg)"), ".jpg");
    EXPECT_EQ(filter_extension("Pictures (*.png *.gif)"), ".png");
    EXPECT_EQ(filter_extension("All files (*)"), "");
    struct row {
        const char* in;
        const char* ext;
        const char* out;
    };
    const row rows[] = {
        {"/home/ann/hist", ".gph", "/home/ann/hist.gph"},
        {"/home/ann/hist", ".png", "/home/ann/hist.png"},
        {"/home/ann/hist.", ".pdf", "/home/ann/hist.pdf"},
        {"/home/ann/hist.pdf", ".gph", "/home/ann/hist.pdf"},   // a typed extension stays
        // Only the file's name counts: a period in a folder's name does not.
        {"/data.old/hist", ".gph", "/data.old/hist.gph"},
        {"hist", ".do", "hist.do"},
        {"/home/ann/hist", "", "/home/ann/hist"},
    };
    for (const row& r : rows) EXPECT_EQ(path_with_extension(r.in, r.ext), r.out) << r.in << " " << r.ext;
}

TEST(Panels, DetailColumnsShowTheirTextWhole)
{
    QFileDialog d;
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setViewMode(QFileDialog::Detail);
    fit_detail_columns(d);
    auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const QFontMetrics fm(view->font());
    const QString shown[] = {QString(), QStringLiteral("650 bytes"), QStringLiteral("dta File"),
                             QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)),
                                                        QLocale::ShortFormat)};
    for (int c = 1; c < 4; ++c) EXPECT_GT(view->header()->sectionSize(c), fm.horizontalAdvance(shown[c])) << c;
    // Measured once: a folder's rows loading later never make the columns measure them all again.
    EXPECT_EQ(view->header()->sectionResizeMode(1), QHeaderView::Interactive);
}
