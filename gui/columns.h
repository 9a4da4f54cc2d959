// gui/columns.h: a list's column that takes the room the others leave (the Review windows'
// command column), so a narrow last column (the return code) is not stretched instead; the
// Variables windows' type and format columns.
#pragma once

class QTableView;

// From now on the column is as wide as asked (its width set by the program or dragged by the
// user) or as the room the other columns leave in the view, whichever is more; the last
// column keeps its own width.
void fill_with_column(QTableView* view, int column);
// The width last asked for the column, which a window keeps in its preferences (not the room it
// fills); the column's width when it does not fill.
int asked_column_width(const QTableView* view, int column);
// The Variables windows' last two columns: the type as wide as the longest numeric type's name
// with the cell's margins (a longer string type is elided), the format after it taking the rest
// and never less than its title needs, so that every title shows whole beside the vertical
// scroll bar at the window's default width. It sets the default size of every section: call it
// before the other columns get their widths.
void fit_type_and_format(QTableView* view, int type_column);
