// gui/printview.cpp: the print settings of the text windows, the print dialog's two panes and
// the print job of a window.
#include "gui/printview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/interp/settings.h"
#include "engine/output/print_settings.h"
#include "graphics/display_list/display_list.h"
#include "gui/files.h"
#include "gui/panels.h"
#include "gui/print.h"
#include "gui/winrec.h"

namespace {

const char* const pen_keys[5] = {"pen_ul", "pen_bold", "pen_red", "pen_green", "pen_blue"};

int* colour_of(print_pen& p, int key, unsigned char** flag)
{
    *flag = nullptr;
    switch (key) {
    case 0: *flag = &p.underline; return nullptr;
    case 1: *flag = &p.bold; return nullptr;
    case 2: return &p.red;
    case 3: return &p.green;
    default: return &p.blue;
    }
}

// Print scheme 2 is the section's "_1", 3 its "_2".
std::string scheme_section(const wip_settings* w, int n) { return std::string(w->section) + "_" + std::to_string(n - 1); }

void open_scheme(wip_settings* w, int n)
{
    const std::string section = scheme_section(w, n);
    for (int k = 0; k < 5; ++k) {
        char buf[81];
        if (!prefget(prefH, section.c_str(), pen_keys[k], nullptr, buf, sizeof buf) || !buf[0]) continue;
        const char* p = buf;
        for (int pen = 0; pen < print_npens; ++pen) {
            const int v = std::atoi(p);
            unsigned char* flag;
            int* colour = colour_of(w->schemes[n][pen], k, &flag);
            if (flag) *flag = v > 0 ? 1 : 0;
            else *colour = v;
            const char* comma = std::strchr(p, ',');
            if (!comma || !comma[1]) break;
            p = comma + 1;
        }
    }
}

std::string pref_text(const char* section, const char* key, const char* dflt)
{
    char buf[81];
    if (!prefH || !prefget(prefH, section, key, dflt, buf, sizeof buf)) return dflt;
    return buf;
}

// A margin as text: 1.0 when it is not a number.
double pref_margin(const char* section, const char* key)
{
    const std::string t = pref_text(section, key, "1.0");
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return end != t.c_str() && *end == '\0' && std::isfinite(v) ? v : 1.0;
}

void copy_text(char* dst, const QString& s)
{
    std::snprintf(dst, 80, "%s", s.toUtf8().left(79).constData());
}

constexpr int font_sizes[] = {9, 10, 11, 12, 13, 14, 18, 24};
const char* const scheme_names[4] = {"Black and White", "Color", "Custom 1", "Custom 2"};
// The pens the output pane shows: results, standard text, errors, input, links, highlighted text.
struct pen_row {
    int pen;
    const char* title;
    bool underline;
};
constexpr pen_row pen_rows[] = {{1, "Results", false}, {2, "Standard text", false}, {4, "Errors", false},
                                {5, "Input", false},   {6, "Links", true},           {7, "Highlighted text", true}};

}  // namespace

void wip_copyscheme(wip_settings* w)
{
    if (w->scheme < 0 || w->scheme >= print_nschemes) w->scheme = 0;
    std::memcpy(w->pens, w->schemes[w->scheme], sizeof w->pens);
}

void wip_open_colors(wip_settings* w)
{
    w->scheme = 0;
    if (prefH) {
        char buf[81];
        if (prefget(prefH, w->section, "schemetype", nullptr, buf, sizeof buf) && buf[0]) {
            const int s = std::atoi(buf);
            w->scheme = s >= 0 && s < print_nschemes ? s : 0;
        }
        for (int n = 2; n < print_nschemes; ++n) open_scheme(w, n);
    }
    wip_copyscheme(w);
}

void wip_save_colors(const wip_settings* w)
{
    if (!prefH) return;
    prefsavenint(w->section, "schemetype", w->scheme);
    for (int n = 2; n < print_nschemes; ++n) {
        const std::string section = scheme_section(w, n);
        for (int k = 0; k < 5; ++k) {
            std::string v;
            for (int pen = 0; pen < print_npens; ++pen) {
                print_pen p = w->schemes[n][pen];
                unsigned char* flag;
                int* colour = colour_of(p, k, &flag);
                if (pen) v += ',';
                v += std::to_string(flag ? *flag : *colour);
            }
            prefsave(prefH, section.c_str(), pen_keys[k], v.c_str());
        }
    }
}

void wip_create(wip_settings* w)
{
    *w = wip_settings{};
    wip_init_schemes(w);
    wip_default_colors(w);
    wip_open_colors(w);
    const char* s = w->section;
    w->lmargin = pref_margin(s, "dleft");
    w->rmargin = pref_margin(s, "dright");
    w->tmargin = pref_margin(s, "dtop");
    w->bmargin = pref_margin(s, "dbottom");
    const int size = std::atoi(pref_text(s, "fontsize", "9").c_str());
    w->fontsize = size < 0 || size > 200 ? 9 : size;
    if (w->fontsize == 0) w->fontsize = 9;
    std::snprintf(w->headertext, sizeof w->headertext, "%s", pref_text(s, "header", "").c_str());
    char full[256];
    get_username(full);   // the full name, as the print dialog offers it
    std::snprintf(w->user, sizeof w->user, "%s", pref_text(s, "name", full[0] ? full : w->user).c_str());
    std::snprintf(w->projecttext, sizeof w->projecttext, "%s", pref_text(s, "project", "").c_str());
    w->cmdnumber = std::atoi(pref_text(s, "dolines", "1").c_str()) > 0;
    w->header = std::atoi(pref_text(s, "doheader", "1").c_str()) > 0;
    w->logo = std::atoi(pref_text(s, "dologo", "1").c_str()) > 0;
}

// ---- the print dialog's panes ----------------------------------------------------------------

wip_panes::wip_panes(wip_settings* w) : w_(w), header_(new QWidget), output_(new QWidget)
{
    header_->setWindowTitle(QStringLiteral("Nexum Headers and Footers"));
    auto* form = new QFormLayout(header_);
    auto field = [&](const char* name, const char* label, const char* text) {
        auto* e = new QLineEdit(QString::fromUtf8(text), header_);
        e->setObjectName(QString::fromUtf8(name));
        e->setMaxLength(79);
        form->addRow(QString::fromUtf8(label), e);
    };
    field("headerField", "Page header:", w->headertext);
    field("userField", "User name:", w->user);
    field("projectField", "Project name:", w->projecttext);
    auto box = [&](const char* name, const char* title, unsigned char on) {
        auto* b = new QCheckBox(QString::fromUtf8(title), header_);
        b->setObjectName(QString::fromUtf8(name));
        b->setChecked(on);
        form->addRow(b);
    };
    box("doheaderButton", "Print header", w->header);
    box("dolinesButton", "Print line numbers", w->cmdnumber);
    box("dologoButton", "Print Nexum logo", w->logo);

    output_->setWindowTitle(QStringLiteral("Nexum Output Settings"));
    auto* v = new QVBoxLayout(output_);
    auto* top = new QFormLayout;
    auto* sizes = new QComboBox(output_);
    sizes->setObjectName(QStringLiteral("fontsizeButton"));
    for (int s : font_sizes) sizes->addItem(QString::number(s));
    int at = sizes->findText(QString::number(w->fontsize));
    if (at < 0) {
        sizes->addItem(QString::number(w->fontsize));
        at = sizes->count() - 1;
    }
    sizes->setCurrentIndex(at);
    top->addRow(QStringLiteral("Font size:"), sizes);
    auto* schemes = new QComboBox(output_);
    schemes->setObjectName(QStringLiteral("schemetypeButton"));
    for (const char* n : scheme_names) schemes->addItem(QString::fromUtf8(n));
    schemes->setCurrentIndex(w->scheme);
    top->addRow(QStringLiteral("Color scheme:"), schemes);
    v->addLayout(top);
    auto* colors = new QGroupBox(output_);
    colors->setObjectName(QStringLiteral("colorBox"));
    auto* grid = new QGridLayout(colors);
    int row = 0;
    for (const pen_row& r : pen_rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(r.title), colors), row, 0);
        auto* well = new QPushButton(colors);
        well->setObjectName(QStringLiteral("color%1").arg(r.pen));
        well->setProperty("tag", r.pen);
        grid->addWidget(well, row, 1);
        QObject::connect(well, &QPushButton::clicked, colors, [this, pen = r.pen] {
            print_pen& p = w_->schemes[w_->scheme][pen];
            QColor c;
            // A colour equal to the pen's changes nothing.
            if (!run_color_panel(QColor(p.red, p.green, p.blue), &c) || !c.isValid() ||
                (c.red() == p.red && c.green() == p.green && c.blue() == p.blue))
                return;
            p.red = c.red(), p.green = c.green(), p.blue = c.blue();
            wip_copyscheme(w_);
            showScheme();
        });
        auto flag = [&](const char* title, int col, bool ul) {
            auto* b = new QCheckBox(QString::fromUtf8(title), colors);
            b->setObjectName(QStringLiteral("%1%2").arg(QString::fromUtf8(title)).arg(r.pen));
            grid->addWidget(b, row, col);
            QObject::connect(b, &QCheckBox::toggled, colors, [this, pen = r.pen, ul](bool on) {
                print_pen& p = w_->schemes[w_->scheme][pen];
                unsigned char& f = ul ? p.underline : p.bold;
                if (f == (on ? 1 : 0)) return;
                f = on;
                wip_copyscheme(w_);
            });
        };
        flag("bold", 2, false);
        if (r.underline) flag("underline", 3, true);
        ++row;
    }
    v->addWidget(colors);
    QObject::connect(schemes, &QComboBox::currentIndexChanged, output_, [this](int n) {
        w_->scheme = n;
        wip_copyscheme(w_);
        showScheme();
    });
    showScheme();
    for (auto* e : header_->findChildren<QLineEdit*>())
        QObject::connect(e, &QLineEdit::textChanged, header_, [this] { showSummaries(); });
    for (auto* b : header_->findChildren<QCheckBox*>())
        QObject::connect(b, &QCheckBox::toggled, header_, [this] { showSummaries(); });
    for (auto* c : output_->findChildren<QComboBox*>())
        QObject::connect(c, &QComboBox::currentIndexChanged, output_, [this] { showSummaries(); });
    showSummaries();
}

wip_panes::summary wip_panes::headerSummary() const
{
    auto text = [this](const char* name) { return header_->findChild<QLineEdit*>(QString::fromUtf8(name))->text(); };
    auto onoff = [this](const char* name) {
        return header_->findChild<QCheckBox*>(QString::fromUtf8(name))->isChecked() ? QStringLiteral("On") : QStringLiteral("Off");
    };
    return {{QStringLiteral("Page header"), text("headerField")},
            {QStringLiteral("User name"), text("userField")},
            {QStringLiteral("Project name"), text("projectField")},
            {QStringLiteral("Print header"), onoff("doheaderButton")},
            {QStringLiteral("Print line numbers"), onoff("dolinesButton")},
            {QStringLiteral("Print Nexum logo"), onoff("dologoButton")}};
}

wip_panes::summary wip_panes::outputSummary() const
{
    return {{QStringLiteral("Font size"), output_->findChild<QComboBox*>(QStringLiteral("fontsizeButton"))->currentText()},
            {QStringLiteral("Color scheme"), output_->findChild<QComboBox*>(QStringLiteral("schemetypeButton"))->currentText()}};
}

void wip_panes::showSummaries()
{
    auto tip = [](const summary& items) {
        QStringList lines;
        for (const auto& [name, description] : items) lines << name + QStringLiteral(": ") + description;
        return lines.join(QLatin1Char('\n'));
    };
    header_->setToolTip(tip(headerSummary()));
    output_->setToolTip(tip(outputSummary()));
}

wip_panes::~wip_panes()
{
    for (QWidget* w : {header_.data(), output_.data()})
        if (w && !w->parent()) delete w;
}

void wip_panes::showScheme()
{
    auto* colors = output_->findChild<QGroupBox*>(QStringLiteral("colorBox"));
    // Only the user's schemes are edited.
    colors->setEnabled(w_->scheme >= 2);
    for (const pen_row& r : pen_rows) {
        const print_pen& p = w_->schemes[w_->scheme][r.pen];
        if (auto* well = colors->findChild<QPushButton*>(QStringLiteral("color%1").arg(r.pen)))
            well->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3)").arg(p.red).arg(p.green).arg(p.blue));
        for (const char* t : {"bold", "underline"})
            if (auto* b = colors->findChild<QCheckBox*>(QStringLiteral("%1%2").arg(QString::fromUtf8(t)).arg(r.pen))) {
                QSignalBlocker quiet(b);
                b->setChecked(t[0] == 'b' ? p.bold : p.underline);
            }
    }
}

void wip_panes::commit()
{
    wip_settings* w = w_;
    copy_text(w->headertext, header_->findChild<QLineEdit*>(QStringLiteral("headerField"))->text());
    copy_text(w->user, header_->findChild<QLineEdit*>(QStringLiteral("userField"))->text());
    copy_text(w->projecttext, header_->findChild<QLineEdit*>(QStringLiteral("projectField"))->text());
    w->header = header_->findChild<QCheckBox*>(QStringLiteral("doheaderButton"))->isChecked();
    w->cmdnumber = header_->findChild<QCheckBox*>(QStringLiteral("dolinesButton"))->isChecked();
    w->logo = header_->findChild<QCheckBox*>(QStringLiteral("dologoButton"))->isChecked();
    w->fontsize = output_->findChild<QComboBox*>(QStringLiteral("fontsizeButton"))->currentText().toInt();
    if (!prefH) return;
    const char* s = w->section;
    prefsave(prefH, s, "header", w->headertext);
    prefsave(prefH, s, "name", w->user);
    prefsave(prefH, s, "project", w->projecttext);
    prefsavenint(s, "doheader", w->header);
    prefsavenint(s, "dolines", w->cmdnumber);
    prefsavenint(s, "dologo", w->logo);
    const std::pair<const char*, double> margins[] = {
        {"dleft", w->lmargin}, {"dright", w->rmargin}, {"dtop", w->tmargin}, {"dbottom", w->bmargin}};
    for (const auto& [key, inches] : margins) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", inches);
        prefsave(prefH, s, key, buf);
    }
    prefsavenint(s, "fontsize", w->fontsize);
    wip_save_colors(w);
}

// ---- the print job ----------------------------------------------------------------------------

int wi_print_job(wininfodf* wi, wip_settings* w, bool dialog, bool selection)
{
    if (!wi || !wi->controller) return 0;
    wi_print_range r;
    if (selection && wi->selon && wi->anchorline >= 0 && wi->endline >= 0) {
        r.from = std::min(wi->anchorline, wi->endline) + 1;
        r.to = std::max(wi->anchorline, wi->endline) + 1;
    }
    QPrinter printer;
    prepare_printer(&printer, QString::fromUtf8(wi->prefname));
    // The pages of the printer's paper, as the dialog left it.
    auto take_paper = [&] {
        const QRectF paper = printer.pageLayout().fullRectPoints();
        w->paperw = paper.width();
        w->paperh = paper.height();
    };
    take_paper();
    if (dialog) {
        wip_panes panes(w);
        if (!run_print_dialog(&printer, {panes.header(), panes.output()}, [&panes] { panes.commit(); },
                              wi_print_pages(wi, w, r)))
            return 0;
        take_paper();
    }
    if (printer.printRange() == QPrinter::PageRange) {
        r.first_page = printer.fromPage();
        r.last_page = printer.toPage();
    }
    const std::string out = printer.outputFileName().toStdString();
    wip_save_colors(w);
    return wi_print_text(wi, w, r, out.c_str(), true);
}

int wi_print(wininfodf* wi)
{
    if (!wi || !wi->controller) return 0;
    wip_settings w{};
    wip_init_schemes(&w);
    wip_default_colors(&w);
    wip_open_colors(&w);
    w.lmargin = w.rmargin = w.tmargin = w.bmargin = 1.0;
    w.fontsize = 9;
    return wi_print_job(wi, &w, false, true);
}

int wi_print_document(wininfodf* wi)
{
    wip_settings w{};
    wip_create(&w);
    return wi_print_job(wi, &w, true, true);
}
