// carbon/menus/filedlg_test.cpp: the save panel's name following the chosen format, and the log
// panel's Append button.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "carbon/menus/filenames.h"

namespace {

using namespace carbon;

// A save panel as the log dialog makes it, in folder dir.
struct log_panel {
    QFileDialog d;
    explicit log_panel(const QString& dir) : d(nullptr, QStringLiteral("Save Log As:"), dir)
    {
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setNameFilters(panel_filters(log_filters()));
    }
    QLineEdit* name() { return d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    // As the person picks format i from the pop-up.
    void pick(int i)
    {
        auto* combo = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(combo);
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
        Q_EMIT combo->textActivated(combo->itemText(i));
    }
};

TEST(CarbonFilePanels, ChoosingAFormatRewritesTheTypedName)
{
    log_panel p(QDir::tempPath());
    nav_switch_extension(p.d, log_filters());
    ASSERT_TRUE(p.name());
    p.name()->setText(QStringLiteral("results.TXT"));
    p.pick(1);
    EXPECT_EQ(p.name()->text(), "results.log");
    EXPECT_EQ(p.name()->selectedText(), "results");
    p.pick(0);
    EXPECT_EQ(p.name()->text(), "results.veml");
    p.name()->setText(QStringLiteral("plain"));
    p.pick(1);
    EXPECT_EQ(p.name()->text(), "plain.log");
}

TEST(CarbonFilePanels, LogPathByFormat)
{
    const struct {
        const char* name;
        int format;
        const char* path;
    } cases[] = {{"a", 0, "/d/a.veml"}, {"a.veml", 0, "/d/a.veml"}, {"a.txt", 0, "/d/a.txt.veml"},
                 {"a", 1, "/d/a.log"},  {"a.log", 1, "/d/a.log"},   {"a.veml", 1, "/d/a.veml.log"}};
    for (const auto& c : cases) EXPECT_EQ(log_file_path("/d", c.name, c.format), c.path) << c.name << " " << c.format;
}

TEST(CarbonFilePanels, AppendOnlyToALogThatExists)
{
    char tmpl[] = "/tmp/nxfiledlgXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string dir = tmpl, existing = dir + "/old.log";
    std::FILE* f = std::fopen(existing.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);

    log_panel p(QString::fromLocal8Bit(tmpl));
    bool append = false;
    std::string path;
    add_append_button(p.d, &append, &path);
    auto* b = p.d.findChild<QPushButton*>(QStringLiteral("append"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text(), "Append");
    p.name()->setText(QStringLiteral("old"));
    EXPECT_FALSE(b->isEnabled()) << "old.veml does not exist";
    p.pick(1);
    EXPECT_TRUE(b->isEnabled());
    p.name()->setText(QStringLiteral("new.log"));
    EXPECT_FALSE(b->isEnabled());
    b->click();
    EXPECT_FALSE(append);
    p.name()->setText(QStringLiteral("old.log"));
    b->click();
    EXPECT_TRUE(append);
    EXPECT_EQ(path, existing);
    EXPECT_EQ(p.d.result(), QDialog::Rejected);
    std::remove(existing.c_str());
    rmdir(tmpl);
}

// An open panel lists a file only when its extension is the chosen format's, case included.
TEST(CarbonFilePanels, OpenPanelsFilterByTheExactExtension)
{
    char tmpl[] = "/tmp/nxopenfilterXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string dir = tmpl;
    for (const char* n : {"/a.dta", "/b.DTA", "/c.gph"}) std::fclose(std::fopen((dir + n).c_str(), "w"));
    QFileDialog d(nullptr, QString(), QString::fromLocal8Bit(tmpl));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setNameFilters(panel_filters(open_filters()));
    nav_open_filtering(d);
    auto* m = d.findChild<QFileSystemModel*>();
    ASSERT_TRUE(m);
    QModelIndex root = m->index(QString::fromLocal8Bit(tmpl));
    QElapsedTimer t;
    t.start();
    // The model lists the folder on a thread of its own: wait for it, however long that takes.
    while (m->rowCount(root) < 1 && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    QStringList shown;
    for (int r = 0; r < m->rowCount(root); ++r) shown << m->index(r, 0, root).data().toString();
    EXPECT_EQ(shown, QStringList{QStringLiteral("a.dta")});
    for (const char* n : {"/a.dta", "/b.DTA", "/c.gph"}) std::remove((dir + n).c_str());
    rmdir(tmpl);
}

}  // namespace
