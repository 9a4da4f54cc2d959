// gui/shell/prefs/panes.cpp: the panes of the Preferences window: General, Window, Internet and Graph,
// and what they share (font menus, bounded byte-string copies, the colour well).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/data/data_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
#include "engine/output/output.h"
#include "engine/parse/parse_state.h"
#include "graphics/classes/classes.h"
#include "graphics/classes/classes_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "gui/screen.h"
#include "graphics/display_list/gprefs.h"
#include "gui/panels.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/prefs/prefs_internal.h"
#include "net/net_state.h"

// ---- the colour well -------------------------------------------------------------------------------

NXColorWell::NXColorWell(const QString& name, QWidget* parent) : QPushButton(parent)
{
    setObjectName(name);
    setFixedSize(44, 22);
    connect(this, &QPushButton::clicked, this, [this] {
        QColor chosen;
        if (run_color_panel(color_, &chosen)) setColor(chosen);
    });
}

void NXColorWell::setColor(const QColor& c)
{
    color_ = c;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
    setProperty("nx_textcolor", c.name());
}

// ---- what the panes share --------------------------------------------------------------------------

namespace {

QStringList font_families(bool fixed)
{
    QStringList out;
    for (const QString& f : QFontDatabase::families())
        if (!fixed || QFontDatabase::isFixedPitch(f)) out << f;
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

// The font menus are built once and kept.
const QStringList& font_list(bool fixed)
{
    static QStringList all = font_families(false), fixed_only = font_families(true);
    return fixed ? fixed_only : all;
}

void populate_fonts(QComboBox* box, const QStringList& names, const QString& selected)
{
    box->clear();
    box->addItems(names);
    int i = box->findText(selected);
    // A face the desktop lacks (a graph font of another system) shows as the family it is drawn
    // with; a name the program itself stands for a family (an alias of the fixed system font) is
    // kept as the choice.
    bool known = false;
    if (i < 0 && !selected.isEmpty()) font_with_name(selected, 12, &known);
    if (i < 0 && !selected.isEmpty() && !known) i = box->findText(QFontInfo(QFont(selected)).family());
    if (i < 0 && !selected.isEmpty()) {
        box->insertItem(0, selected);
        i = 0;
    }
    box->setCurrentIndex(i);
}

QCheckBox* check(const QString& name, const QString& title, QWidget* parent)
{
    auto* c = new QCheckBox(title, parent);
    c->setObjectName(name);
    return c;
}

QLineEdit* number_field(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaximumWidth(90);
    return e;
}

QComboBox* popup(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

int int_of(const QLineEdit* e) { return std::atoi(e->text().toLocal8Bit().constData()); }
double double_of(const QLineEdit* e) { return std::atof(e->text().toLocal8Bit().constData()); }

}  // namespace

void NXPrefsView::viewWillMoveToSuperview()
{
    if (inited_) return;
    fill();
    inited_ = true;
}

void NXPrefsView::populateComboBoxWithFontSizes(QComboBox* box, int selected)
{
    box->clear();
    for (int s : {9, 10, 11, 12, 13, 14, 18, 24}) box->addItem(QString::number(s));
    box->setEditText(QString::number(selected));
}

void NXPrefsView::populateButtonWithFixedFonts(QComboBox* box, const QString& selected)
{
    populate_fonts(box, font_list(true), selected);
}

void NXPrefsView::populateButtonWithFonts(QComboBox* box, const QString& selected)
{
    populate_fonts(box, font_list(false), selected);
}

bool NXPrefsView::copyStringIfChanged(const QString& text, char* buf, size_t maxlen)
{
    if (maxlen == 0) return false;
    QByteArray b = text.toLocal8Bit().left(static_cast<int>(maxlen - 1));
    if (std::strcmp(b.constData(), buf) == 0) return false;
    std::snprintf(buf, maxlen, "%s", b.constData());
    return true;
}

bool NXPrefsView::copyFontIfButtonChanged(QComboBox* box, char* buf, size_t maxlen)
{
    // Nothing chosen leaves the face as it is.
    if (box->currentIndex() < 0) return false;
    return copyStringIfChanged(box->currentText(), buf, maxlen);
}

// ---- General -----------------------------------------------------------------------------------------

NXPrefsGeneralView::NXPrefsGeneralView(QWidget* parent) : NXPrefsView(parent)
{
    setObjectName(QStringLiteral("General"));
    auto* v = new QVBoxLayout(this);
    autoOverwrite = check(QStringLiteral("autoOverwrite"), QStringLiteral("Do not ask before overwriting data files"), this);
    restoreWarnings = new QPushButton(QStringLiteral("Restore warnings"), this);
    restoreWarnings->setObjectName(QStringLiteral("restoreWarnings"));
    auto* row = new QHBoxLayout;
    row->addWidget(autoOverwrite);
    row->addWidget(restoreWarnings);
    v->addLayout(row);
    bringToFront = check(QStringLiteral("bringToFront"), QStringLiteral("Bring all windows to the front together"), this);
    notifyuser = check(QStringLiteral("notifyuser"), QStringLiteral("Notify me when a command finishes in the background"), this);
    multiBounce = check(QStringLiteral("multiBounce"), QStringLiteral("Keep asking until I return"), this);
    playsnd = check(QStringLiteral("playsnd"), QStringLiteral("Play a sound"), this);
    for (QWidget* w : {static_cast<QWidget*>(bringToFront), static_cast<QWidget*>(notifyuser),
                       static_cast<QWidget*>(multiBounce), static_cast<QWidget*>(playsnd)})
        v->addWidget(w);
    auto* eol = new QGroupBox(QStringLiteral("End of line in saved files"), this);
    eol->setObjectName(QStringLiteral("eolcharRadio"));
    auto* eolv = new QVBoxLayout(eol);
    auto* group = new QButtonGroup(eol);
    const char* titles[2] = {"Carriage return", "Line feed"};
    for (int r = 0; r < 2; ++r) {
        eolRows[r] = new QRadioButton(QString::fromLatin1(titles[r]), eol);
        eolRows[r]->setObjectName(QStringLiteral("eolcharRadio.%1").arg(r));
        group->addButton(eolRows[r], r);
        eolv->addWidget(eolRows[r]);
    }
    v->addWidget(eol);
    auto* memoryBox = new QGroupBox(QStringLiteral("Memory"), this);
    memoryBox->setObjectName(QStringLiteral("memoryBox"));
    auto* mf = new QFormLayout(memoryBox);
    memory = number_field(QStringLiteral("memory"), memoryBox);
    memory->setValidator(new QIntValidator(0, 2147483647, memory));
    mf->addRow(QStringLiteral("Data area (KB):"), memory);
    memoryNote = new QLabel(memoryBox);
    memoryNote->setObjectName(QStringLiteral("memoryNote"));
    memoryNote->setWordWrap(true);
    mf->addRow(memoryNote);
    v->addWidget(memoryBox);
    connect(restoreWarnings, &QPushButton::clicked, this, [this] { restoreWarningsAction(); });
}

void NXPrefsGeneralView::fill()
{
    autoOverwrite->setChecked(gPrefs.autoOverwrite);
    bringToFront->setChecked(gPrefs.bringToFront);
    notifyuser->setChecked(nexum_notifyuser);
    multiBounce->setChecked(gPrefs.multiBounce);
    playsnd->setChecked(nexum_playsnd);
    eolRows[eolchar == '\n' ? 1 : 0]->setChecked(true);
    memory->setText(QString::number(totalmemory >> 10));
    // With data in memory the field shows the size but takes no new one: OK could only fail.
    const char* refused = memory_change_refused();
    memory->setEnabled(!refused[0]);
    memoryNote->setText(QString::fromUtf8(refused));
    memoryNote->setVisible(refused[0] != '\0');
}

void NXPrefsGeneralView::acceptPrefs()
{
    if (!inited_) return;
    gPrefs.autoOverwrite = autoOverwrite->isChecked();
    gPrefs.bringToFront = bringToFront->isChecked();
    nexum_notifyuser = notifyuser->isChecked();
    gPrefs.multiBounce = multiBounce->isChecked();
    nexum_playsnd = playsnd->isChecked();
    eolchar = eolRows[1]->isChecked() ? '\n' : '\r';
    const long long kb = std::atoll(memory->text().toLocal8Bit().constData());
    if (std::string line; memory_change_command(kb, &line)) pending_ = line;
}

void NXPrefsGeneralView::restoreWarningsAction()
{
    // The warnings come back at once, whatever happens to the window afterwards.
    gPrefs.autoOverwrite = 0;
    autoOverwrite->setChecked(false);
    gPrefs.helpSearchNoAsk = 0;
}

// ---- Internet ----------------------------------------------------------------------------------------

NXPrefsInternetView::NXPrefsInternetView(QWidget* parent) : NXPrefsView(parent)
{
    setObjectName(QStringLiteral("Internet"));
    auto* v = new QVBoxLayout(this);
    auto* proxy = new QGroupBox(QStringLiteral("Proxy server"), this);
    auto* f = new QFormLayout(proxy);
    usehttpproxy = check(QStringLiteral("_usehttpproxy"), QStringLiteral("Use a proxy server"), proxy);
    f->addRow(usehttpproxy);
    httpproxyhost = new QLineEdit(proxy);
    httpproxyhost->setObjectName(QStringLiteral("_httpproxyhost"));
    f->addRow(QStringLiteral("Host:"), httpproxyhost);
    httpproxyport = number_field(QStringLiteral("_httpproxyport"), proxy);
    f->addRow(QStringLiteral("Port:"), httpproxyport);
    usehttpproxyauth = check(QStringLiteral("_usehttpproxyauth"), QStringLiteral("Use authorisation"), proxy);
    f->addRow(usehttpproxyauth);
    httpproxyuser = new QLineEdit(proxy);
    httpproxyuser->setObjectName(QStringLiteral("_httpproxyuser"));
    f->addRow(QStringLiteral("User:"), httpproxyuser);
    httpproxypw = new QLineEdit(proxy);
    httpproxypw->setObjectName(QStringLiteral("_httpproxypw"));
    httpproxypw->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("Password:"), httpproxypw);
    v->addWidget(proxy);
    auto* upd = new QGroupBox(QStringLiteral("Updates"), this);
    auto* u = new QFormLayout(upd);
    update_queryCheckbox = check(QStringLiteral("update_queryCheckbox"), QStringLiteral("Check for updates"), upd);
    update_promptCheckbox = check(QStringLiteral("update_promptCheckbox"), QStringLiteral("Ask before checking"), upd);
    update_intervalEntry = number_field(QStringLiteral("update_intervalEntry"), upd);
    u->addRow(update_queryCheckbox);
    u->addRow(update_promptCheckbox);
    u->addRow(QStringLiteral("Days between checks:"), update_intervalEntry);
    v->addWidget(upd);
}

void NXPrefsInternetView::fill()
{
    usehttpproxy->setChecked(nexum_httpproxy && ::httpproxyhost[0]);
    httpproxyhost->setText(QString::fromLocal8Bit(::httpproxyhost));
    httpproxyport->setText(QString::number(::httpproxyport));
    usehttpproxyauth->setChecked(nexum_httpproxyauth);
    httpproxyuser->setText(QString::fromLocal8Bit(::httpproxyuser));
    httpproxypw->setText(QString::fromLocal8Bit(::httpproxypw));
    update_queryCheckbox->setChecked(update_query);
    update_promptCheckbox->setChecked(update_prompt);
    update_intervalEntry->setText(QString::number(update_interval));
}

void NXPrefsInternetView::acceptPrefs()
{
    if (!inited_) return;
    copyStringIfChanged(httpproxyhost->text(), ::httpproxyhost, sizeof ::httpproxyhost);
    nexum_httpproxy = usehttpproxy->isChecked() && ::httpproxyhost[0];
    const int port = int_of(httpproxyport);
    if (port != ::httpproxyport) ::httpproxyport = port >= 1 ? port : 0;
    copyStringIfChanged(httpproxyuser->text(), ::httpproxyuser, sizeof ::httpproxyuser);
    copyStringIfChanged(httpproxypw->text(), ::httpproxypw, sizeof ::httpproxypw);
    nexum_httpproxyauth = usehttpproxyauth->isChecked() && ::httpproxyuser[0] && ::httpproxypw[0];
    update_query = update_queryCheckbox->isChecked();
    update_prompt = update_promptCheckbox->isChecked();
    update_interval = int_of(update_intervalEntry);
}

// ---- Graph -------------------------------------------------------------------------------------------

namespace {
const char* const color_modes[] = {"Automatic", "As is", "Grayscale 1", "Grayscale 2", "Grayscale 3"};

void color_popup(QComboBox* box)
{
    for (const char* m : color_modes) box->addItem(QString::fromLatin1(m));
}

ginfo* redraw_graph(ginfo* gi, void*)
{
    gi_onwm_size(gi);
    return nullptr;
}
}  // namespace

NXPrefsGraphView::NXPrefsGraphView(QWidget* parent) : NXPrefsView(parent)
{
    setObjectName(QStringLiteral("Graph"));
    auto* v = new QVBoxLayout(this);
    tabView = new QTabWidget(this);
    tabView->setObjectName(QStringLiteral("tabView"));
    v->addWidget(tabView);

    auto* screen = new QWidget(tabView);
    auto* sf = new QFormLayout(screen);
    windowScheme = popup(QStringLiteral("windowScheme"), screen);
    windowFont = popup(QStringLiteral("windowFont"), screen);
    sf->addRow(QStringLiteral("Scheme:"), windowScheme);
    sf->addRow(QStringLiteral("Font:"), windowFont);
    tabView->addTab(screen, QStringLiteral("Window"));

    auto* printer = new QWidget(tabView);
    auto* pf = new QFormLayout(printer);
    printerColor = popup(QStringLiteral("printerColor"), printer);
    color_popup(printerColor);
    printerFont = popup(QStringLiteral("printerFont"), printer);
    printerOverallMag = number_field(QStringLiteral("printerOverallMag"), printer);
    printerHorizontalMag = number_field(QStringLiteral("printerHorizontalMag"), printer);
    printerVerticalMag = number_field(QStringLiteral("printerVerticalMag"), printer);
    printerLeftMargin = number_field(QStringLiteral("printerLeftMargin"), printer);
    printerTopMargin = number_field(QStringLiteral("printerTopMargin"), printer);
    printerPrintLogo = check(QStringLiteral("printerPrintLogo"), QStringLiteral("Print the logo"), printer);
    pf->addRow(QStringLiteral("Colour:"), printerColor);
    pf->addRow(QStringLiteral("Font:"), printerFont);
    pf->addRow(QStringLiteral("Magnification (%):"), printerOverallMag);
    pf->addRow(QStringLiteral("Horizontal (%):"), printerHorizontalMag);
    pf->addRow(QStringLiteral("Vertical (%):"), printerVerticalMag);
    pf->addRow(QStringLiteral("Left margin (in):"), printerLeftMargin);
    pf->addRow(QStringLiteral("Top margin (in):"), printerTopMargin);
    pf->addRow(printerPrintLogo);
    tabView->addTab(printer, QStringLiteral("Printer"));

    auto* clip = new QWidget(tabView);
    auto* cf = new QFormLayout(clip);
    clipboardColor = popup(QStringLiteral("clipboardColor"), clip);
    color_popup(clipboardColor);
    clipboardFont = popup(QStringLiteral("clipboardFont"), clip);
    clipboardOverallMag = number_field(QStringLiteral("clipboardOverallMag"), clip);
    clipboardHorizontalMag = number_field(QStringLiteral("clipboardHorizontalMag"), clip);
    clipboardVerticalMag = number_field(QStringLiteral("clipboardVerticalMag"), clip);
    cf->addRow(QStringLiteral("Colour:"), clipboardColor);
    cf->addRow(QStringLiteral("Font:"), clipboardFont);
    cf->addRow(QStringLiteral("Magnification (%):"), clipboardOverallMag);
    cf->addRow(QStringLiteral("Horizontal (%):"), clipboardHorizontalMag);
    cf->addRow(QStringLiteral("Vertical (%):"), clipboardVerticalMag);
    tabView->addTab(clip, QStringLiteral("Clipboard"));
}

bool NXPrefsGraphView::populateButtonWithScheme(QComboBox* box)
{
    // The style population may parse, which reuses the parser's varlist: keep it meanwhile.
    std::unique_ptr<int32_t[]> kept;
    const int count = lnvar;
    if (varlist_vr && maxvrl > 0) {
        kept.reset(new (std::nothrow) int32_t[static_cast<size_t>(maxvrl)]);
        if (!kept) return false;
        std::memcpy(kept.get(), varlist_vr, sizeof(int32_t) * static_cast<size_t>(maxvrl));
    }
    box->clear();
    schemes_.clear();
    {
        // The window's list: whatever the search would say goes to no one, never into the
        // prompt's line of the Results window.
        outlev_guard quiet(s_outlev, outlev_silent);
        stypopext("__STYLES", "scheme", ".scheme");
    }
    cls_key names = cls_keyofnm("__STYLES.scheme");
    ack = names != nullkey && cls_keyofnm("__STYLES_LABEL.scheme") != nullkey;
    if (ack) {
        for (int64_t k = 0; k <= cls_arr_nels(names); ++k) {
            const char* n = cls_get_str(cls_arr_key(names, k));
            schemes_.emplace_back(n ? n : "");
            box->addItem(QString::fromLocal8Bit(schemes_.back().c_str()));
        }
        int sel = 0;
        for (size_t k = 0; k < schemes_.size(); ++k)
            if (schemes_[k] == nexum_grscheme) sel = static_cast<int>(k);
        if (box->count()) box->setCurrentIndex(sel);
    }
    if (kept) std::memcpy(varlist_vr, kept.get(), sizeof(int32_t) * static_cast<size_t>(maxvrl));
    lnvar = count;
    return true;
}

void NXPrefsGraphView::fill()
{
    populateButtonWithScheme(windowScheme);
    populateButtonWithFonts(windowFont, QString::fromLocal8Bit(gsch_scr.fontface));
    printerColor->setCurrentIndex(nexum_printcolor);
    populateButtonWithFonts(printerFont, QString::fromLocal8Bit(gsch_prn.fontface));
    printerOverallMag->setText(QString::number(gsch_prn.mag));
    printerHorizontalMag->setText(QString::number(gsch_prn.xmag));
    printerVerticalMag->setText(QString::number(gsch_prn.ymag));
    printerLeftMargin->setText(QString::number(gsch_prn.lmargin));
    printerTopMargin->setText(QString::number(gsch_prn.tmargin));
    printerPrintLogo->setChecked(gsch_prn.logo);
    clipboardColor->setCurrentIndex(nexum_copycolor);
    populateButtonWithFonts(clipboardFont, QString::fromLocal8Bit(gsch_wmf.fontface));
    clipboardOverallMag->setText(QString::number(gsch_wmf.mag));
    clipboardHorizontalMag->setText(QString::number(gsch_wmf.xmag));
    clipboardVerticalMag->setText(QString::number(gsch_wmf.ymag));
}

void NXPrefsGraphView::acceptPrefs()
{
    if (!inited_) return;
    const int sel = windowScheme->currentIndex();
    if (ack && sel >= 0 && sel < static_cast<int>(schemes_.size())) {
        std::snprintf(nexum_grscheme, sizeof nexum_grscheme, "%s", schemes_[static_cast<size_t>(sel)].c_str());
        if (prefH) store_graph_scheme();
    }
    if (copyFontIfButtonChanged(windowFont, gsch_scr.fontface, sizeof gsch_scr.fontface)) loopgi(redraw_graph, nullptr);
    nexum_printcolor = std::max(0, printerColor->currentIndex());
    copyFontIfButtonChanged(printerFont, gsch_prn.fontface, sizeof gsch_prn.fontface);
    gsch_prn.mag = int_of(printerOverallMag);
    gsch_prn.xmag = int_of(printerHorizontalMag);
    gsch_prn.ymag = int_of(printerVerticalMag);
    gsch_prn.lmargin = double_of(printerLeftMargin);
    gsch_prn.tmargin = double_of(printerTopMargin);
    gsch_prn.logo = printerPrintLogo->isChecked() ? 1 : 0;
    nexum_copycolor = std::max(0, clipboardColor->currentIndex());
    copyFontIfButtonChanged(clipboardFont, gsch_wmf.fontface, sizeof gsch_wmf.fontface);
    gsch_wmf.mag = int_of(clipboardOverallMag);
    gsch_wmf.xmag = int_of(clipboardHorizontalMag);
    gsch_wmf.ymag = int_of(clipboardVerticalMag);
}
