// carbon/dataeditor/dataeditor_test.cpp: the Data Editor's button bar and its value-label
// submenus: the values with the cell's checked, the label names with the attached one checked,
// more than 100 entries one disabled item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "carbon/dataeditor/dataeditor.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/data/testdata.h"
#include "engine/parse/parse_state.h"
#include "tests/support/engine_fixture.h"

namespace {

QMenu* submenu(QMenu* m, const QString& prefix)
{
    for (QAction* a : m->actions())
        if (a->menu() && a->text().startsWith(prefix)) return a->menu();
    return nullptr;
}

// An editor over variable 1, as `edit x` sets it up, closed again at the end.
struct open_editor {
    carbon::data_editor* ed;
    open_editor()
    {
        lnvar = 1;
        varlist_vr[0] = 1;
        ifclause = 0;
        orange = 0;
        ed = new carbon::data_editor(true, true);
    }
    ~open_editor()
    {
        ed->grid().teardown();
        ed->wi.window->removeEventFilter(ed);
        ed->setParent(nullptr);
        MyDisposeWindow(&ed->wi);
        delete ed;
    }
};

}  // namespace

TEST(CarbonDataEditor, ButtonsStandAtTheirLeftEdges)
{
    const int left[7] = {2, 64, 136, 198, 260, 322, 404};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(carbon::button_left(i, 60), left[i]) << i;
}

TEST(CarbonDataEditor, LabelSubmenusAttachDetachAndStopPast100Entries)
{
    fresh_dataset();
    for (const char* line : {"quietly set obs 2", "quietly gen x = _n", "label define yn 1 yes 2 no", "label values x yn"})
        ASSERT_EQ(nxtest::run_line(line), 0) << line;
    {
        open_editor o;
        ASSERT_EQ(o.ed->setup_code(), 0);
        std::unique_ptr<QMenu> m(o.ed->contextual_menu());
        QMenu* values = submenu(m.get(), QStringLiteral("Select Value from Value Label 'yn'"));
        ASSERT_NE(values, nullptr);
        ASSERT_EQ(values->actions().size(), 2);
        EXPECT_EQ(values->actions()[0]->text(), QStringLiteral("yes (1)"));
        EXPECT_TRUE(values->actions()[0]->isChecked()) << "the cell's value";
        QMenu* names = submenu(m.get(), QStringLiteral("Assign Value Label to Variable 'x'"));
        ASSERT_NE(names, nullptr);
        ASSERT_EQ(names->actions().size(), 2) << "<None>, then yn";
        EXPECT_EQ(names->actions()[0]->text(), QStringLiteral("<None>"));
        EXPECT_FALSE(names->actions()[0]->isChecked());
        EXPECT_TRUE(names->actions()[1]->isChecked()) << "the attached label";
    }
    std::string many = "label define big";
    for (int i = 1; i <= 101; ++i) many += " " + std::to_string(i) + " v" + std::to_string(i);
    ASSERT_EQ(nxtest::run_line(many), 0);
    ASSERT_EQ(nxtest::run_line("label values x big"), 0);
    {
        open_editor o;
        std::unique_ptr<QMenu> m(o.ed->contextual_menu());
        QMenu* values = submenu(m.get(), QStringLiteral("Select Value from Value Label 'big'"));
        ASSERT_NE(values, nullptr);
        ASSERT_EQ(values->actions().size(), 1);
        EXPECT_EQ(values->actions()[0]->text(), QStringLiteral("<Unable to display all the values>"));
        EXPECT_FALSE(values->actions()[0]->isEnabled());
    }
    nxtest::run_line("label drop _all");
    fresh_dataset();
}

TEST(CarbonDataEditor, PropertiesReturnAppliesEscapeCloses)
{
    fresh_dataset();
    for (const char* line : {"quietly set obs 2", "quietly gen x = _n"}) ASSERT_EQ(nxtest::run_line(line), 0) << line;
    {
        open_editor o;
        o.ed->edit_dialog(1);
        ASSERT_NE(o.ed->props, nullptr);
        EXPECT_EQ(o.ed->props->size(), QSize(280, 262));
        auto* name = o.ed->props->findChild<QLineEdit*>(QStringLiteral("1"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("x"));
        name->setText(QStringLiteral("z"));
        QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(name, &ret);
        EXPECT_STREQ(varlist[0], "z") << "Return applies";
        name->setText(QStringLiteral("y"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
        QApplication::sendEvent(name, &enter);
        EXPECT_STREQ(varlist[0], "y") << "Enter applies";
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(name, &esc);
        EXPECT_EQ(o.ed->props, nullptr) << "Escape closes";
    }
    fresh_dataset();
}
