// gui/viewer_entry.cpp: how requests reach the Viewer: the view command, dialog Help buttons,
// the Help menu and Viewer item, the Viewer's buttons and context menu, the small entry panels
// that build a request's text, and opening addresses in the system's browser.
#include <cstdio>
#include <cstring>
#include <string>

#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "gui/driver.h"
#include "gui/panels.h"
#include "gui/services.h"
#include "gui/textview.h"
#include "gui/viewer.h"

char looksrchtopic[255] = "", adosrchtopic[255] = "", commandtopic[255] = "", viewtopic[255] = "";
// The project knows no download site: the site dialogs start empty.
char netfromtopic[255] = "";
int gSearchType = 7;

namespace {

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Runs the view request of a topic on the front-most Viewer, or a new one; the engine is not
// taken as busy for it.
void view_request(const char* rest)
{
    unsigned char busy = nexum_busy;
    nexum_busy = 0;
    wininfodf* wi = viewer_getawi();
    std::string topic = trim(rest ? rest : "");
    if (wi) {
        if (!topic.empty()) donewtopic(wi, topic.c_str(), -2);
        else donewtopic(wi, "contents", 12);
    }
    nexum_busy = busy;
    if (!busy) enablecmdbtns();
}

// The entry panel (search: with the three choices): 0 Cancel, else 1 or 5 + the row.
int run_entry_panel(char* entry, const char* title, const char* label, int file, bool search, int row = 2)
{
    QDialog d;
    d.setObjectName("entrypanel");
    d.setWindowTitle(QString::fromUtf8(title));
    auto* grid = new QGridLayout(&d);
    auto* caption = new QLabel(QString::fromUtf8(label), &d);
    caption->setObjectName("3");
    auto* field = new QLineEdit(QString::fromUtf8(entry), &d);
    field->setObjectName("4");
    field->setMinimumWidth(300);
    grid->addWidget(caption, 0, 0);
    grid->addWidget(field, 0, 1);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), &d);
    browse->setObjectName("2");
    browse->setAutoDefault(false);
    grid->addWidget(browse, 0, 2);
    browse->setVisible(file && !search);
    QButtonGroup choices(&d);
    if (search) {
        auto* box = new QWidget(&d);
        box->setObjectName("2");
        browse->setObjectName("browse");
        auto* col = new QVBoxLayout(box);
        const char* titles[3] = {"Search documentation and FAQs", "Search net resources", "Search all"};
        for (int i = 0; i < 3; ++i) {
            auto* r = new QRadioButton(QString::fromUtf8(titles[i]), box);
            r->setObjectName(QString("choice%1").arg(i + 1));
            choices.addButton(r, i);
            col->addWidget(r);
        }
        choices.button(row)->setChecked(true);
        grid->addWidget(box, 1, 1);
    }
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &d);
    cancel->setObjectName("Cancel");
    cancel->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    ok->setObjectName("1");
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    grid->addLayout(buttons, 2, 0, 1, 3);
    auto enable_ok = [ok, field] { ok->setEnabled(!field->text().isEmpty()); };
    enable_ok();
    QObject::connect(field, &QLineEdit::textChanged, &d, enable_ok);
    QObject::connect(ok, &QPushButton::clicked, &d, [&d] { d.done(1); });
    QObject::connect(cancel, &QPushButton::clicked, &d, [&d] { d.done(0); });
    QObject::connect(browse, &QPushButton::clicked, &d, [&d, field] {
        std::vector<std::string> chosen;
        QStringList filters = {QStringLiteral("Nexum files (*.do *.ado *.nxhlp *.hlp *.log *.veml *.txt)")};
        if (run_open_panel(QStringLiteral("Browse"), QDir::currentPath(), filters, false, false, &chosen) &&
            !chosen.empty()) {
            field->setText(QString::fromLocal8Bit(chosen.front().c_str()));
            field->setFocus();
        }
        (void)d;
    });
    driver_shown("panel", d.windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return 0;
    }
    int r = d.exec();
    driver_answered(r == 1 ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    if (r != 1) return 0;
    std::string text = trim(field->text().toStdString());
    std::snprintf(entry, 255, "%s", text.c_str());
    return search ? 5 + std::max(0, choices.checkedId()) : 1;
}

}  // namespace

int oneline_dialog_box(char* entry, const char* title, const char* label, int file)
{
    return run_entry_panel(entry, title, label, file, false) ? 0 : 1;
}

int srch_dialog_box(char* entry, const char* title, const char* label, int row)
{
    int r = run_entry_panel(entry, title, label, 0, true, row);
    return r ? r : 1;
}

int search_request(int type, const std::string& words, std::string& request)
{
    if (type == 6) {
        request = "search " + words;
        return 15;
    }
    request = type == 7 ? words + ", all" : words;
    return 14;
}

int command_dialog(wininfodf*, std::string& request)
{
    if (oneline_dialog_box(commandtopic, "Nexum Command", "Command:", 0)) return 0;
    request = commandtopic;
    return 1;
}

int adosrch_dialog(wininfodf*, std::string& request)
{
    if (oneline_dialog_box(adosrchtopic, "Search Installed Programs", "Search For:", 0)) return 0;
    request = std::string(", find(\"") + adosrchtopic + "\")";
    return 1;
}

int netfrom_dialog(wininfodf*, std::string& request)
{
    if (oneline_dialog_box(netfromtopic, "Choose Download Site", "Site URL (or folder):", 1)) return 0;
    request = std::string("from \"") + netfromtopic + "\"";
    return 1;
}

int updfrom_dialog(wininfodf*, std::string& request)
{
    if (oneline_dialog_box(netfromtopic, "Choose Official Update Site", "Site URL (or folder):", 1)) return 0;
    request = std::string("from \"") + netfromtopic + "\"";
    return 1;
}

int view_dialog(wininfodf*, std::string& request)
{
    if (oneline_dialog_box(viewtopic, "Choose File to View", "File or URL:", 1)) return 0;
    request = std::string("\"") + viewtopic + "\"";
    return 1;
}

int looksrch_dialog(wininfodf*, std::string& request, int net)
{
    // The net form starts with the net resources chosen.
    int r = srch_dialog_box(looksrchtopic, "Keyword Search", "Keywords:", net ? 1 : 2);
    if (r < 5) return 0;
    return search_request(r, looksrchtopic, request);
}

void browseropen(const char* text)
{
    // Both web schemes are addresses; anything else is a file path.
    std::string t = text ? text : "";
    if (t.rfind("http://", 0) == 0 || t.rfind("https://", 0) == 0) open_with_system(t);
    else open_with_system(QDir(QString::fromLocal8Bit(t.c_str())).absolutePath().toLocal8Bit().toStdString());
}

int viewer_preview_file(const char* path)
{
    wininfodf* wi = viewer_getawi();
    if (!wi || !path) return 0;
    std::string topic = std::string("\"") + path + "\"";
    return donewtopic(wi, topic.c_str(), 19);
}

void HandleHelpMenu(int tag)
{
    if (clicksysbusy) return;
    if (tag == 5) {
        if (wininfodf* wi = newwi()) donewtopic(wi, "viewer", 12);
        return;
    }
    struct row {
        int tag;
        const char* text;
        int kind;
    };
    static const row rows[] = {
        {1000, "dta_contents", 12}, {1001, "advice", 12}, {1002, "contents", 12}, {1003, "", 5},
        {1004, "", 2}, {1005, "graph_editor", 12}, {1006, "whatsnew", 12}, {1007, "news", 20},
        {1008, "", 17}, {1009, "net_mnu", 12},
    };
    for (const row& r : rows) {
        if (r.tag != tag) continue;
        if (wininfodf* wi = viewer_getawi()) donewtopic(wi, r.text, r.kind);
        return;
    }
}

void HandleViewerItem()
{
    wininfodf* wi = viewer_getawi();
    if (!wi) return;
    if (wi->controller) wi_focus(wi);
    if (clicksysbusy) return;
    char saved[255];
    std::memcpy(saved, viewtopic, sizeof saved);
    bool log_open = log_m.fd > 0;
    if (log_open) nxccpy(viewtopic, log_m.filename, sizeof viewtopic);
    donewtopic(wi, "", 7);
    if (log_open) std::memcpy(viewtopic, saved, sizeof saved);
}

void wh_onwm_command(wininfodf* wi, int tag)
{
    if (!wi || clicksysbusy) return;
    switch (tag) {
    case 9:
        if (wininfodf* n = newwi()) donewtopic(n, "contents", 12);
        break;
    case 10:
        if (wi->lineheight > 0) {
            wi_onwm_lbuttondown(wi, wi->clickx, wi->clicky);
            wi_onwm_lbuttonup(wi, 1, wi->clickx, wi->clicky);
        }
        break;
    case 11: closeallbut(wi); break;
    case 1000: dogoback(wi); break;
    case 1001: dogoforward(wi); break;
    case 1002: wh_refresh(wi); break;
    case 1003: donewtopic(wi, "", 5); break;
    case 1004: donewtopic(wi, "advice", 12); break;
    case 1005: donewtopic(wi, "contents", 12); break;
    case 1006: donewtopic(wi, "whatsnew", 12); break;
    case 1007: donewtopic(wi, "news", 20); break;
    default: break;
    }
}

// ---- the view command and the Help buttons of dialogs ---------------------------------------------

int whelp(int variant)
{
    if (nokbrd) {
        error(8002);
        return 0;
    }
    if (clicksysbusy) {
        outlev_guard lev(outlev_inform);
        spout21("help system busy -- cannot complete request\n");
        return 0;
    }
    char* p = wheretok();
    if (variant) {
        view_request(p);
    } else {
        unsigned char busy = nexum_busy;
        nexum_busy = 0;
        std::string topic = trim(p ? p : "");
        if (wininfodf* wi = viewer_getawi())
            donewtopic(wi, topic.empty() ? "contents" : topic.c_str(), topic.empty() ? 12 : -1);
        nexum_busy = busy;
        if (!busy) enablecmdbtns();
    }
    return 0;
}

int whelp_gui()
{
    if (clicksysbusy) {
        bigalert(0, "The help system is busy.", "Please try your request again later.");
        return 1;
    }
    char* p = wheretok();
    view_request(p);
    return 0;
}
