// carbon/menus/filedlg.cpp: what the file panels add to Qt's: a save panel's typed name follows
// the chosen format, and the log panel can append to the log it names.
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "carbon/menus/filenames.h"
#include "gui/recent.h"

namespace carbon {

namespace {

QLineEdit* name_field(QFileDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

int filter_index(const QFileDialog& d) { return static_cast<int>(d.nameFilters().indexOf(d.selectedNameFilter())); }

}  // namespace

void nav_switch_extension(QFileDialog& d, const nav_filters& list)
{
    QObject::connect(&d, &QFileDialog::filterSelected, &d, [&d, &list](const QString& filter) {
        QLineEdit* e = name_field(d);
        int i = static_cast<int>(d.nameFilters().indexOf(filter));
        if (!e || i < 0 || i >= static_cast<int>(list.size())) return;
        std::string name = nav_set_filename(e->text().toLocal8Bit().toStdString(), list, i);
        QString shown = QString::fromLocal8Bit(name.c_str());
        if (shown != e->text()) e->setText(shown);
        int dot = static_cast<int>(shown.lastIndexOf('.'));
        e->setSelection(0, dot < 0 ? static_cast<int>(shown.size()) : dot);
    });
}

void nav_open_filtering(QFileDialog& d) { d.setFilter(d.filter() | QDir::CaseSensitive); }

std::string log_file_path(const std::string& dir, const std::string& name, int format)
{
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    // The extension's length decides, as the name typed so far may already carry it.
    const size_t back = format == 0 ? 5 : 4;
    if (name.size() < back || name[name.size() - back] != '.') path += format == 0 ? ".veml" : ".log";
    return path;
}

void add_append_button(QFileDialog& d, bool* append, std::string* path)
{
    auto* box = d.findChild<QDialogButtonBox*>();
    if (!box) return;
    QPushButton* b = box->addButton(QStringLiteral("Append"), QDialogButtonBox::ActionRole);
    b->setObjectName(QStringLiteral("append"));
    auto target = [&d]() -> std::string {
        QLineEdit* e = name_field(d);
        if (!e || e->text().isEmpty()) return std::string();
        return log_file_path(d.directory().absolutePath().toLocal8Bit().toStdString(),
                             e->text().toLocal8Bit().toStdString(), filter_index(d) == 1 ? 1 : 0);
    };
    auto recheck = [b, target] {
        std::string p = target();
        b->setEnabled(!p.empty() && local_realfileexists(p.c_str()));
    };
    if (QLineEdit* e = name_field(d)) QObject::connect(e, &QLineEdit::textChanged, b, recheck);
    QObject::connect(&d, &QFileDialog::filterSelected, b, recheck);
    QObject::connect(&d, &QFileDialog::directoryEntered, b, recheck);
    QObject::connect(b, &QPushButton::clicked, &d, [&d, append, path, target] {
        std::string p = target();
        if (p.empty() || !local_realfileexists(p.c_str())) return;
        *path = p;
        *append = true;
        d.reject();
    });
    recheck();
}

}  // namespace carbon
