// gui/shell/dialogs/dialogs_test.cpp: the value-label editor's rows and in-place edits, and the notes
// dialog's title and rows.
#include <gtest/gtest.h>

#include <QTableWidget>
#include <QTreeWidget>

#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/data/testdata.h"
#include "engine/interp/store.h"
#include "gui/shell/dialogs/dialogs.h"

namespace {

std::string label_text(const char* name, double value)
{
    char buf[64] = {};
    value_label_table* t = vlfind(name);
    return t && vlfindval(t, value, buf, sizeof buf) >= 0 ? buf : "";
}

}  // namespace

TEST(LabelDialog, RowsAndInPlaceEdits)
{
    fresh_dataset();
    dmzap(1);
    value_label_table* t = vlallocate("yn", 0, 0);
    t = vladdlab(t, 0, "No", 0);
    t = vladdlab(t, 1, "Yes", 1);
    ASSERT_NE(t, nullptr);
    NXDialogLabelDialog d;
    auto* view = d.findChild<QTreeWidget*>(QStringLiteral("outline"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->topLevelItemCount(), 3);
    EXPECT_EQ(view->topLevelItem(0)->text(0), "yn");
    EXPECT_EQ(view->topLevelItem(2)->text(0), "Yes");
    EXPECT_EQ(view->topLevelItem(2)->text(1), "1");
    // Only a pair's text is edited; the pair keeps its place and value.
    view->topLevelItem(2)->setText(0, QStringLiteral("Oui (1)"));
    EXPECT_EQ(label_text("yn", 1), "Oui (1)");
    EXPECT_EQ(label_text("yn", 0), "No");
    ASSERT_EQ(view->topLevelItemCount(), 3);
    EXPECT_EQ(view->topLevelItem(2)->text(0), "Oui (1)");
    view->topLevelItem(0)->setText(0, QStringLiteral("renamed"));
    EXPECT_NE(vlfind("yn"), nullptr);
    dmzap(1);
}

TEST(NotesDialog, TitleAndRows)
{
    fresh_dataset();
    ASSERT_EQ(addvar("price", nx_float), 0);
    ASSERT_EQ(charsave("price", "note0", "2"), 0);
    ASSERT_EQ(charsave("price", "note2", "second"), 0);
    NXNotesDialog d(1);
    EXPECT_EQ(d.windowTitle(), "Define notes for variable 'price'");
    auto* table = d.findChild<QTableWidget*>(QStringLiteral("table"));
    ASSERT_EQ(table->rowCount(), 2);
    // An empty slot shows no number.
    EXPECT_EQ(table->item(0, 0)->text(), "");
    EXPECT_EQ(table->item(1, 0)->text(), "2");
    EXPECT_EQ(table->item(1, 1)->text(), "second");
    // A count of 10000 or more shows nothing.
    ASSERT_EQ(charsave("price", "note0", "10000"), 0);
    NXNotesDialog many(1);
    EXPECT_EQ(many.findChild<QTableWidget*>(QStringLiteral("table"))->rowCount(), 0);
    NXNotesDialog data(0);
    EXPECT_EQ(data.windowTitle(), "Define notes for Data");
}
