// gui/panels.cpp: file and colour panels.
#include "gui/panels.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QColorDialog>
#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeView>

#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "gui/driver.h"

namespace {

// A panel's answer from the driver (property nx_chosen) or from the person.
QStringList answer_of(const QFileDialog& d)
{
    QVariant v = d.property("nx_chosen");
    return v.isValid() ? v.toStringList() : d.selectedFiles();
}

} // namespace

// Measured once from the font rather than left to ResizeToContents, which measures every row again
// as a large folder loads and can stall the panel's keys.
void fit_detail_columns(QFileDialog& d)
{
    auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    const QFontMetrics fm(view->font());
    const QString widest[] = {
        QString(),
        QStringLiteral("1023 bytes"),
        // The longest of the types a user's folder mostly shows: a do-file or log's, an unknown one's.
        QStringLiteral("plain text document"),
        QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat),
    };
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count() && c < 4; ++c) {
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        const int room = fm.horizontalAdvance(widest[c]) + 3 * fm.averageCharWidth();
        header->resizeSection(c, std::max(header->sectionSizeHint(c), room));
    }
}

namespace {

bool run_file_dialog(QFileDialog& d, const QString& ok, std::vector<std::string>* chosen, int* filter,
                     const QStringList& filters)
{
    fit_detail_columns(d);
    driver_shown("panel", d.windowTitle(), QString(), {ok, QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return false;
    }
    bool accepted = d.exec() == QDialog::Accepted;
    driver_answered(accepted ? ok : QStringLiteral("Cancel"));
    if (!accepted) return false;
    for (const QString& f : answer_of(d)) chosen->push_back(f.toUtf8().toStdString());
    if (filter) *filter = static_cast<int>(filters.indexOf(d.selectedNameFilter()));
    return !chosen->empty();
}

}  // namespace

bool run_open_panel(const QString& title, const QString& dir, const QStringList& filters, bool multiple,
                    bool folders, std::vector<std::string>* chosen, int* filter,
                    const std::function<void(QFileDialog&)>& customize)
{
    QFileDialog d(nullptr, title, dir);
    d.setObjectName("panel");
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(folders ? QFileDialog::Directory : multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!filters.isEmpty()) d.setNameFilters(filters);
    if (customize) customize(d);
    return run_file_dialog(d, QStringLiteral("Open"), chosen, filter, filters);
}

bool run_save_panel(const QString& title, const QString& dir, const QString& name, const QStringList& filters,
                    int* selected, std::string* chosen, const std::function<void(QFileDialog&)>& customize)
{
    QFileDialog d(nullptr, title, dir);
    d.setObjectName("panel");
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    if (!filters.isEmpty()) {
        d.setNameFilters(filters);
        if (selected && *selected >= 0 && *selected < filters.size()) d.selectNameFilter(filters[*selected]);
    }
    d.selectFile(name);
    if (customize) customize(d);
    std::vector<std::string> out;
    if (!run_file_dialog(d, QStringLiteral("Save"), &out, selected, filters)) return false;
    *chosen = out.front();
    return true;
}

bool run_color_panel(const QColor& initial, QColor* chosen)
{
    QColorDialog d(initial);
    d.setObjectName("panel");
    d.setOption(QColorDialog::DontUseNativeDialog);
    d.setWindowTitle(QStringLiteral("Colors"));
    driver_shown("panel", d.windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return false;
    }
    bool accepted = d.exec() == QDialog::Accepted;
    driver_answered(accepted ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    if (accepted) *chosen = d.currentColor();
    return accepted;
}

std::string filter_extension(const QString& filter)
{
    const qsizetype open = filter.indexOf(QStringLiteral("(*."));
    if (open < 0) return "";
    const qsizetype end = filter.indexOf(QRegularExpression(QStringLiteral("[ );]")), open + 3);
    return filter.mid(open + 2, end < 0 ? -1 : end - open - 2).toStdString();
}

std::string path_with_extension(const std::string& path, const std::string& ext)
{
    if (ext.empty()) return path;
    const size_t slash = path.rfind('/');
    const size_t at = slash == std::string::npos ? 0 : slash + 1;
    std::vector<char> name(path.size() - at + ext.size() + 1);
    std::snprintf(name.data(), name.size(), "%s", path.c_str() + at);
    browse_append_ext(name.data(), static_cast<int>(name.size()), ext.c_str());
    return path.substr(0, at) + name.data();
}

void extension_of_filter(QFileDialog& d)
{
    auto follow = [&d](const QString& filter) { d.setDefaultSuffix(QString::fromStdString(filter_extension(filter)).mid(1)); };
    follow(d.selectedNameFilter());
    QObject::connect(&d, &QFileDialog::filterSelected, &d, follow);
}

bool run_typed_save_panel(const QString& title, const QString& dir, const QString& name, const QStringList& filters,
                          int* selected, std::string* chosen, const std::function<void(QFileDialog&)>& customize)
{
    int first = 0;
    if (!selected) selected = &first;
    auto both = [&customize](QFileDialog& d) {
        extension_of_filter(d);
        if (customize) customize(d);
    };
    if (!run_save_panel(title, dir, name, filters, selected, chosen, both)) return false;
    if (*selected >= 0 && *selected < filters.size()) *chosen = path_with_extension(*chosen, filter_extension(filters[*selected]));
    return true;
}
