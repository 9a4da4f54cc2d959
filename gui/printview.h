// gui/printview.h: printing the Results and Viewer windows. The print settings come from the
// preferences ("vemlprn"), the print dialog carries a header pane and an output pane, and the
// pages are drawn by the engine's print work of text on a PDF (the named file or a print job).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

struct wip_settings;
struct wininfodf;

// The selected print scheme copied into the active pens.
void wip_copyscheme(wip_settings* w);
// "schemetype" and the user's print schemes 2 and 3 (sections SECTION_1 and SECTION_2) from the
// preferences, then the selected scheme into the pens.
void wip_open_colors(wip_settings* w);
// "schemetype" and the two user schemes into the preferences.
void wip_save_colors(const wip_settings* w);
// A fresh record with the saved colours and the keys of its section: margins, font size, header
// texts and switches.
void wip_create(wip_settings* w);

// The two panes of the print dialog, on one record; commit copies their values into the record
// and stores them in its section.
class wip_panes {
public:
    explicit wip_panes(wip_settings* w);
    ~wip_panes();   // the panes a dialog did not take
    QWidget* header() const { return header_; }
    QWidget* output() const { return output_; }
    void commit();
    // What each pane says in short (name and description, in the pane's order): the header pane's
    // texts and switches, the output pane's font size and colour scheme. Each pane shows its own
    // summary as its tooltip, kept current while it is edited.
    using summary = std::vector<std::pair<QString, QString>>;
    summary headerSummary() const;
    summary outputSummary() const;

private:
    void showScheme();
    void showSummaries();
    wip_settings* w_;
    QPointer<QWidget> header_;
    QPointer<QWidget> output_;
};

// Prints the window's lines (only the selected ones with `selection`) with the settings; with
// `dialog` the print dialog comes first and may cancel. 0, or the engine's return code.
int wi_print_job(wininfodf* wi, wip_settings* w, bool dialog, bool selection);
// Prints a window with default settings (margins 1 inch, the selection when one is shown).
int wi_print(wininfodf* wi);
// The print dialog's road of the view's Print... (settings from the preferences).
int wi_print_document(wininfodf* wi);
