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
