// carbon/print/dialogs.cpp: the print settings dialog (302: command numbers, header and banner
// switches, the header, name and project texts) and the print preferences dialog (6000: margins,
// font size and the print colour scheme, whose two custom schemes are edited pen by pen). Both
// work on the record of the job under way and keep their values under its preferences section;
// each reopens where it was last closed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "carbon/app/alerts.h"
#include "carbon/app/dlgitems.h"
#include "carbon/print/print.h"
#include "engine/interp/settings.h"
#include "engine/output/print_settings.h"
#include "gui/driver.h"
#include "gui/printview.h"

namespace carbon {
namespace {

// Where each dialog was when it closed (unset until then).
bool pset_placed = false, prefs_placed = false;
QPoint pset_at, prefs_at;

const char* const scheme_titles[4] = {"Black and White", "Color", "Custom 1", "Custom 2"};
// The editable pens in the order of their rows; items 9 + k, 15 + k and 23 + k for k = 1..6.
constexpr int edit_pens[6] = {1, 2, 4, 5, 6, 7};
constexpr const char* pen_titles[6] = {"Results", "Standard text", "Errors", "Input", "Links", "Highlighted text"};

std::string pref_text(const char* section, const char* key, const char* dflt)
{
    char buf[256];
    if (!prefH || !prefget(prefH, section, key, dflt, buf, sizeof buf)) return dflt;
    return buf;
}

void save_text(const char* section, const char* key, const std::string& v)
{
    if (prefH) prefsave(prefH, section, key, v.c_str());
}

void save_margin(const char* section, const char* key, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    save_text(section, key, buf);
}

bool is_number(const char* text, double* v)
{
    char* end = nullptr;
    const double d = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == text || !end || *end || !std::isfinite(d)) return false;
    *v = d;
    return true;
}

QLineEdit* field(QDialog* d, int item, int x, int y, int w)
{
    auto* e = new QLineEdit(d);
    e->setObjectName(QString::number(item));
    e->setGeometry(x, y, w, 22);
    return e;
}

QCheckBox* check(QDialog* d, int item, const QString& title, int x, int y, int w = 180)
{
    auto* b = new QCheckBox(title, d);
    b->setObjectName(QString::number(item));
    b->setGeometry(x, y, w, 20);
    return b;
}

QPushButton* button(QDialog* d, int item, const QString& title, int x, int y, int w = 80)
{
    auto* b = new QPushButton(title, d);
    b->setObjectName(QString::number(item));
    b->setGeometry(x, y, w, 24);
    b->setAutoDefault(false);
    return b;
}

void label(QDialog* d, const QString& text, int x, int y, int w = 120)
{
    (new QLabel(text, d))->setGeometry(x, y, w, 20);
}

// Runs a modal dialog the driver can answer: true for OK. Its place is kept for the next opening.
bool run_modal(QDialog* d, bool* placed, QPoint* at)
{
    if (*placed) d->move(*at);
    driver_shown("window", d->windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return false;
    }
    const bool ok = d->exec() == QDialog::Accepted;
    driver_answered(ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    *at = d->pos();
    *placed = true;
    return ok;
}

// A pen's colour swatch: the colour inset by a pixel in a black frame, in a bevelled frame.
class swatch : public QWidget {
public:
    swatch(QWidget* parent, int pen) : QWidget(parent), pen_(pen) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!gwip) return;
        const print_pen& p = gwip->schemes[std::clamp(gwip->scheme, 0, print_nschemes - 1)][pen_];
        QPainter g(this);
        const QRect r = rect();
        g.fillRect(r.adjusted(2, 2, -2, -2), QColor(p.red, p.green, p.blue));
        g.setPen(Qt::black);
        g.drawRect(r.adjusted(1, 1, -2, -2));
        g.setPen(palette().color(QPalette::Light));
        g.drawLine(r.topLeft(), r.topRight());
        g.drawLine(r.topLeft(), r.bottomLeft());
        g.setPen(palette().color(QPalette::Dark));
        g.drawLine(r.bottomLeft(), r.bottomRight());
        g.drawLine(r.topRight(), r.bottomRight());
    }

private:
    int pen_;
};

}  // namespace

double margin_from_text(const char* text, double keep)
{
    if (!text || !*text) return keep;
    double v;
    return is_number(text, &v) ? v : 1.0;
}

int size_popup_value(int size) { return size >= 6 && size <= 24 ? size - 5 : 20; }

int size_from_field(const char* text, int keep)
{
    if (!text || !*text) return keep;
    const int v = std::atoi(text);
    return v < 1 || v > 200 ? 9 : v;
}

unsigned short pen_to_picker(int v) { return static_cast<unsigned short>(std::clamp(v, 0, 255) * 257); }
int pen_from_picker(unsigned short c) { return c / 257; }

int wi_pset_dialog()
{
    wip_settings* w = gwip;
    if (!w) return 0;
    const char* s = w->section;
    auto read79 = [](char* dst, const std::string& v) { std::snprintf(dst, 80, "%.79s", v.c_str()); };
    read79(w->headertext, pref_text(s, "header", ""));
    read79(w->user, pref_text(s, "name", w->user));
    read79(w->projecttext, pref_text(s, "project", ""));
    auto on = [s](const char* key) {
        const std::string v = pref_text(s, key, "");
        return static_cast<unsigned char>(v.empty() || std::atoi(v.c_str()) > 0);
    };
    w->cmdnumber = on("dolines");
    w->header = on("doheader");
    w->logo = on("dologo");
    char backup[3][80];
    std::memcpy(backup[0], w->headertext, 80);
    std::memcpy(backup[1], w->user, 80);
    std::memcpy(backup[2], w->projecttext, 80);

    QDialog d;
    d.setObjectName(QStringLiteral("printsettings"));
    d.setWindowTitle(QStringLiteral("Print Settings"));
    d.setFixedSize(420, 250);
    QCheckBox* lines = check(&d, 3, QStringLiteral("Print command numbers"), 20, 14);
    QCheckBox* header = check(&d, 4, QStringLiteral("Print header"), 20, 38);
    QCheckBox* logo = check(&d, 5, QStringLiteral("Print Nexum logo"), 20, 62);
    lines->setChecked(w->cmdnumber);
    header->setChecked(w->header);
    logo->setChecked(w->logo);
    QLineEdit* texts[3];
    const char* titles[3] = {"Header:", "Name:", "Project:"};
    const char* values[3] = {w->headertext, w->user, w->projecttext};
    for (int i = 0; i < 3; ++i) {
        label(&d, QString::fromUtf8(titles[i]), 20, 98 + 30 * i, 70);
        texts[i] = field(&d, 6 + i, 90, 96 + 30 * i, 310);
        texts[i]->setMaxLength(79);
        texts[i]->setText(QString::fromUtf8(values[i]));
    }
    texts[0]->selectAll();
    QPushButton* prefs = button(&d, 9, QString::fromUtf8("Preferences\u2026"), 20, 210, 110);
    QPushButton* ok = button(&d, 1, QStringLiteral("OK"), 320, 210);
    ok->setDefault(true);
    button(&d, 2, QStringLiteral("Cancel"), 230, 210);
    unsigned char result = 0;
    GlobalHandleDialogOKCancel(&d, &result);
    QObject::connect(prefs, &QPushButton::clicked, &d, [] { wip_prefs_dialog(); });
    if (!run_modal(&d, &pset_placed, &pset_at)) {
        std::memcpy(w->headertext, backup[0], 80);
        std::memcpy(w->user, backup[1], 80);
        std::memcpy(w->projecttext, backup[2], 80);
        return 0;
    }
    w->cmdnumber = lines->isChecked();
    w->header = header->isChecked();
    w->logo = logo->isChecked();
    char* dst[3] = {w->headertext, w->user, w->projecttext};
    for (int i = 0; i < 3; ++i) read79(dst[i], texts[i]->text().toUtf8().toStdString());
    save_text(s, "header", w->headertext);
    save_text(s, "name", w->user);
    save_text(s, "project", w->projecttext);
    save_text(s, "dolines", std::to_string(w->cmdnumber));
    save_text(s, "doheader", std::to_string(w->header));
    save_text(s, "dologo", std::to_string(w->logo));
    return 1;
}

int wip_prefs_dialog()
{
    wip_settings* w = gwip;
    if (!w) return 0;
    const char* s = w->section;
    const char* margin_keys[4] = {"dleft", "dright", "dtop", "dbottom"};
    double* margins[4] = {&w->lmargin, &w->rmargin, &w->tmargin, &w->bmargin};
    for (int i = 0; i < 4; ++i) *margins[i] = margin_from_text(pref_text(s, margin_keys[i], "1.0").c_str(), 1.0);
    w->fontsize = print_font_size(s);
    // Kept for Cancel.
    const int old_scheme = w->scheme, old_size = w->fontsize;
    print_pen old_custom[2][print_npens];
    std::memcpy(old_custom, w->schemes[2], sizeof old_custom);

    QDialog d;
    d.setObjectName(QStringLiteral("printprefs"));
    d.setWindowTitle(QStringLiteral("Print Preferences"));
    d.setFixedSize(460, 380);
    // Margins: items 3 left, 4 top, 5 right, 6 bottom.
    QLineEdit* m[4];
    const char* mtitles[4] = {"Left:", "Top:", "Right:", "Bottom:"};
    const double* mvalues[4] = {&w->lmargin, &w->tmargin, &w->rmargin, &w->bmargin};
    for (int i = 0; i < 4; ++i) {
        label(&d, QString::fromUtf8(mtitles[i]), 20 + 110 * i, 12, 50);
        m[i] = field(&d, 3 + i, 70 + 110 * i, 10, 50);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f", *mvalues[i]);
        m[i]->setText(QString::fromUtf8(buf));
    }
    m[0]->selectAll();
    label(&d, QStringLiteral("Font size:"), 20, 48, 70);
    auto* sizes = new QComboBox(&d);
    sizes->setObjectName(QStringLiteral("7"));
    sizes->setGeometry(90, 46, 80, 24);
    for (int v = 6; v <= 24; ++v) sizes->addItem(QString::number(v));
    sizes->addItem(QStringLiteral("Other"));
    QLineEdit* other = field(&d, 8, 180, 47, 50);
    label(&d, QStringLiteral("Color scheme:"), 250, 48, 90);
    auto* schemes = new QComboBox(&d);
    schemes->setObjectName(QStringLiteral("9"));
    schemes->setGeometry(340, 46, 110, 24);
    for (const char* t : scheme_titles) schemes->addItem(QString::fromUtf8(t));
    QPushButton* colors[6];
    QCheckBox* bolds[6];
    swatch* swatches[6];
    QCheckBox* underlines[2];
    for (int k = 1; k <= 6; ++k) {
        const int y = 90 + 36 * (k - 1), pen = edit_pens[k - 1];
        label(&d, QString::fromUtf8(pen_titles[k - 1]), 20, y, 120);
        colors[k - 1] = button(&d, 9 + k, QStringLiteral("Color\u2026"), 140, y - 2, 70);
        colors[k - 1]->setProperty("pen", pen);
        swatches[k - 1] = new swatch(&d, pen);
        swatches[k - 1]->setObjectName(QString::number(23 + k));
        swatches[k - 1]->setGeometry(220, y - 2, 40, 24);
        bolds[k - 1] = check(&d, 15 + k, QStringLiteral("Bold"), 275, y, 60);
        bolds[k - 1]->setProperty("pen", pen);
    }
    underlines[0] = check(&d, 22, QStringLiteral("Underline"), 345, 90 + 36 * 4, 100);
    underlines[1] = check(&d, 23, QStringLiteral("Underline"), 345, 90 + 36 * 5, 100);
    underlines[0]->setProperty("pen", 6);
    underlines[1]->setProperty("pen", 7);
    QPushButton* ok = button(&d, 1, QStringLiteral("OK"), 360, 340);
    ok->setDefault(true);
    button(&d, 2, QStringLiteral("Cancel"), 270, 340);
    unsigned char result = 0;
    GlobalHandleDialogOKCancel(&d, &result);

    auto show_size = [&] {
        QSignalBlocker quiet(sizes);
        sizes->setCurrentIndex(size_popup_value(w->fontsize) - 1);
        const bool listed = w->fontsize >= 6 && w->fontsize <= 24;
        other->setText(QString::number(w->fontsize));
        other->setEnabled(!listed);
        if (!listed) other->selectAll();
    };
    // Items 10-29 only for the custom schemes; the check boxes show the chosen scheme's flags.
    auto show_scheme = [&] {
        const bool editable = w->scheme == 2 || w->scheme == 3;
        const print_pen* pens = w->schemes[std::clamp(w->scheme, 0, print_nschemes - 1)];
        for (int k = 0; k < 6; ++k) {
            colors[k]->setEnabled(editable);
            swatches[k]->setEnabled(editable);
            bolds[k]->setEnabled(editable);
            QSignalBlocker quiet(bolds[k]);
            bolds[k]->setChecked(pens[edit_pens[k]].bold);
            swatches[k]->update();
        }
        for (int k = 0; k < 2; ++k) {
            underlines[k]->setEnabled(editable);
            QSignalBlocker quiet(underlines[k]);
            underlines[k]->setChecked(pens[6 + k].underline);
        }
    };
    {
        QSignalBlocker quiet(schemes);
        schemes->setCurrentIndex(std::clamp(w->scheme, 0, print_nschemes - 1));
    }
    show_size();
    show_scheme();
    QObject::connect(sizes, &QComboBox::currentIndexChanged, &d, [&](int index) {
        w->fontsize = index + 1 + 5;
        if (w->fontsize >= 6 && w->fontsize <= 24) {
            other->setText(QString::number(w->fontsize));
            other->setEnabled(false);
        } else {
            other->setEnabled(true);
            other->selectAll();
        }
    });
    QObject::connect(schemes, &QComboBox::currentIndexChanged, &d, [&](int index) {
        w->scheme = index;
        show_scheme();
    });
    auto pen_of = [w](QObject* control) -> print_pen& {
        return w->schemes[std::clamp(w->scheme, 0, print_nschemes - 1)][control->property("pen").toInt()];
    };
    for (int k = 0; k < 6; ++k) {
        QObject::connect(colors[k], &QPushButton::clicked, &d, [&, k] {
            print_pen& p = pen_of(colors[k]);
            rgb16 c{pen_to_picker(p.red), pen_to_picker(p.green), pen_to_picker(p.blue)};
            if (!PickAColor("Pen", &c)) return;
            p.red = pen_from_picker(c.red);
            p.green = pen_from_picker(c.green);
            p.blue = pen_from_picker(c.blue);
            swatches[k]->update();
        });
        QObject::connect(bolds[k], &QCheckBox::toggled, &d, [&, k](bool on) { pen_of(bolds[k]).bold = on; });
    }
    for (int k = 0; k < 2; ++k)
        QObject::connect(underlines[k], &QCheckBox::toggled, &d, [&, k](bool on) { pen_of(underlines[k]).underline = on; });

    if (!run_modal(&d, &prefs_placed, &prefs_at)) {
        w->scheme = old_scheme;
        w->fontsize = old_size;
        std::memcpy(w->schemes[2], old_custom, sizeof old_custom);
        wip_copyscheme(w);
        return 0;
    }
    // In the order left, right, top, bottom.
    QLineEdit* by_key[4] = {m[0], m[2], m[1], m[3]};
    for (int i = 0; i < 4; ++i) {
        *margins[i] = margin_from_text(by_key[i]->text().left(255).toUtf8().constData(), *margins[i]);
        save_margin(s, margin_keys[i], *margins[i]);
    }
    w->fontsize = size_from_field(other->text().toUtf8().constData(), w->fontsize);
    save_text(s, "txSize", std::to_string(w->fontsize));
    wip_copyscheme(w);
    return 1;
}

}  // namespace carbon
