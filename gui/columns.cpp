// gui/columns.cpp: the filling column of a list; the Variables windows' last columns.
#include "gui/columns.h"

#include <algorithm>

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include "gui/frames.h"

namespace {

const char* const asked_key = "nx_asked_width";
const char* const column_key = "nx_fill_column";

void fit(QTableView* view)
{
    const int column = view->property(column_key).toInt();
    QHeaderView* h = view->horizontalHeader();
    int others = 0;
    for (int i = 0; i < h->count(); ++i)
        if (i != column && !h->isSectionHidden(i)) others += h->sectionSize(i);
    const int want = std::max(view->property(asked_key).toInt(), view->viewport()->width() - others);
    if (want == h->sectionSize(column)) return;
    view->setProperty("nx_fitting", true);
    h->resizeSection(column, want);
    view->setProperty("nx_fitting", false);
}

class fill_filter : public QObject {
public:
    explicit fill_filter(QTableView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) fit(view_);
        return false;
    }

private:
    QTableView* view_;
};

}  // namespace

void fill_with_column(QTableView* view, int column)
{
    QHeaderView* h = view->horizontalHeader();
    h->setStretchLastSection(false);
    view->setProperty(column_key, column);
    view->setProperty(asked_key, h->sectionSize(column));
    QObject::connect(h, &QHeaderView::sectionResized, view, [view, column](int index, int, int size) {
        if (view->property("nx_fitting").toBool()) return;
        if (index == column) view->setProperty(asked_key, size);
        fit(view);
    });
    view->viewport()->installEventFilter(new fill_filter(view));
    fit(view);
}

int asked_column_width(const QTableView* view, int column)
{
    const QVariant asked = view->property(asked_key);
    if (asked.isValid() && view->property(column_key).toInt() == column) return asked.toInt();
    return view->columnWidth(column);
}

void fit_type_and_format(QTableView* view, int type_column)
{
    QHeaderView* h = view->horizontalHeader();
    // The default size first, the stretch after: a stretched section never shrinks below the size
    // it had when the stretch began.
    h->setStretchLastSection(false);
    h->setDefaultSectionSize(h->sectionSizeHint(type_column + 1));
    h->resizeSection(type_column, view->fontMetrics().horizontalAdvance(QStringLiteral("double")) + 2 * pt_to_px(3));
    h->setStretchLastSection(true);
}
