// gui/panels.h: the open, save and colour panels (Qt's own, not the platform's, so they look and
// answer the same everywhere, the test driver included). Each tells the driver what it shows;
// when nobody can answer it is cancelled.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QString>

class QFileDialog;
#include <QStringList>

// filters: "Nexum data (*.dta)" style entries of the file-type pop-up.
bool run_open_panel(const QString& title, const QString& dir, const QStringList& filters, bool multiple,
                    bool folders, std::vector<std::string>* chosen, int* filter = nullptr,
                    const std::function<void(QFileDialog&)>& customize = {});
// The save panel: the directory, the default name, the filters with the one chosen first
// (*selected, in and out).
// customize, when given, adds a program's own behaviour to the panel before it runs.
bool run_save_panel(const QString& title, const QString& dir, const QString& name, const QStringList& filters,
                    int* selected, std::string* chosen, const std::function<void(QFileDialog&)>& customize = {});
bool run_color_panel(const QColor& initial, QColor* chosen);

// The extension of a filter's first pattern: ".gph" of "Nexum Graph (*.gph)", "" of "All files (*)".
std::string filter_extension(const QString& filter);
// A path whose file name (past the last slash) has no period takes ext; one that ends in a period
// takes it in place of the period. Others stay as they are.
std::string path_with_extension(const std::string& path, const std::string& ext);
// A save panel's customizer: a name typed without an extension gets the chosen filter's, also in
// what the panel asks about replacing (run_save_panel's answer then holds it).
void extension_of_filter(QFileDialog& d);
// The save panel for a file of one of the filters' types: a name typed without an extension
// comes back with the chosen filter's, however the panel was answered. selected may be null (the
// first filter); customize runs after the panel's own.
bool run_typed_save_panel(const QString& title, const QString& dir, const QString& name, const QStringList& filters,
                          int* selected, std::string* chosen, const std::function<void(QFileDialog&)>& customize = {});
// The detail view's Size, Type and Date Modified columns as wide as what they show ("650 bytes",
// a whole date), the names taking the room left.
void fit_detail_columns(QFileDialog& d);
