// gui/columns.h: a list's column that takes the room the others leave (the Review windows'
// command column), so a narrow last column (the return code) is not stretched instead.
#pragma once

class QTableView;

// From now on the column is as wide as asked (its width set by the program or dragged by the
// user) or as the room the other columns leave in the view, whichever is more; the last
// column keeps its own width.
void fill_with_column(QTableView* view, int column);
// The width last asked for the column, which a window keeps in its preferences (not the room it
// fills); the column's width when it does not fill.
int asked_column_width(const QTableView* view, int column);
