// gui/columns_test.cpp: a list's filling column takes the room the others leave, never less than
// it was asked, and keeps the asked width for the preferences.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include "gui/columns.h"

TEST(Columns, TheFillingColumnTakesTheRoomTheOthersLeave)
{
    QStandardItemModel model(3, 3);
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->hide();
    view.horizontalHeader()->setStretchLastSection(true);
    view.setColumnWidth(0, 40);
    view.setColumnWidth(1, 100);
    view.setColumnWidth(2, 30);
    fill_with_column(&view, 1);
    view.show();
    // Widths of the view: the column fills what the others (70 pixels) leave, at least its 100.
    for (int width : {400, 600, 150}) {
        view.resize(width, 140);
        QApplication::processEvents();
        const int inside = view.viewport()->width();
        EXPECT_EQ(view.columnWidth(1), std::max(100, inside - 70)) << width;
        EXPECT_EQ(view.columnWidth(2), 30) << "the last column is not stretched, at " << width;
        EXPECT_EQ(asked_column_width(&view, 1), 100) << width;
    }
    // A width asked later (the user's drag, a stored preference) is the least it shows.
    view.setColumnWidth(1, 900);
    EXPECT_EQ(view.columnWidth(1), 900);
    EXPECT_EQ(asked_column_width(&view, 1), 900);
    // A wider other column takes its room from the filling one, down to the asked width.
    view.setColumnWidth(1, 50);
    view.setColumnWidth(0, 80);
    EXPECT_EQ(view.columnWidth(1), std::max(50, view.viewport()->width() - 110));
}
