// gui/shell/prefs/tabs.cpp: the Window pane of the Preferences window (Command window font, keyboard
// switches) and its tabs for the Results window, the Viewer, the Data Editor and the Do-file Editor.
#include <cstdlib>
#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/interp/settings.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/dataeditor/dataeditor.h"
#include "gui/shell/doedit/doedit.h"
#include "gui/shell/prefs/prefs.h"
#include "gui/shell/prefs/prefs_internal.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/shell/textwin/viewer.h"
#include "gui/viewer.h"
#include "gui/winrec.h"

namespace {

int window_index = 0;   // the Window pane's last tab, kept across openings

const char* const scheme_names[wi_nschemes] = {"Black background", "White background", "Blue background",
                                               "Custom 1", "Custom 2", "Custom 3"};
// The pens the wells edit, background first; pen 3 keeps its scheme colour.
const int well_pens[7] = {0, 1, 2, 4, 5, 6, 7};
const char* const well_names[7] = {"backgroundColor", "resultsColor", "standardColor", "errorColor",
                                   "inputColor",      "linkColor",    "hiliteColor"};
const char* const well_titles[7] = {"Background", "Results", "Standard text", "Errors", "Input", "Links", "Highlighted"};

// The Command window's font, through its program (prefs.h).
QFont command_font() { return prefs_command_font(); }

void set_command_font(const QFont& f) { prefs_set_command_font(f); }

int int_of(const QLineEdit* e) { return std::atoi(e->text().toLocal8Bit().constData()); }

QCheckBox* check(const QString& name, const QString& title, QWidget* parent)
{
    auto* c = new QCheckBox(title, parent);
    c->setObjectName(name);
    return c;
}

// The font pop-up and size box every tab starts with.
void font_row(QWidget* page, QFormLayout* f, const QString& prefix, QComboBox** name, QComboBox** size)
{
    *name = new QComboBox(page);
    (*name)->setObjectName(prefix + QStringLiteral("fontName"));
    *size = new QComboBox(page);
    (*size)->setObjectName(prefix + QStringLiteral("fontSize"));
    (*size)->setEditable(true);
    NXPrefsView::populateComboBoxWithFontSizes(*size, 12);
    f->addRow(QStringLiteral("Font:"), *name);
    f->addRow(QStringLiteral("Size:"), *size);
}

void fill_font(QComboBox* name, QComboBox* size, const QFont& font)
{
    NXPrefsView::populateButtonWithFixedFonts(name, font.family());
    size->setEditText(QString::number(static_cast<int>(font.pointSizeF())));
}

// The font the controls name when it differs from the current one (false: unchanged).
bool changed_font(QComboBox* name, QComboBox* size, const QFont& current, QFont* out)
{
    const QString family = name->currentIndex() >= 0 ? name->currentText() : current.family();
    const int points = std::atoi(size->currentText().toLocal8Bit().constData());
    if (family == current.family() && points == static_cast<int>(current.pointSizeF())) return false;
    *out = current;
    out->setFamily(family);
    if (points > 0) out->setPointSize(points);
    return true;
}

QColor pen_color(const winschemedf& p) { return QColor(static_cast<int>(p.pred), static_cast<int>(p.pgreen), static_cast<int>(p.pblue)); }

// The well's colour into the pen's components when it differs; true when it did.
bool colorWellHasChanged(const NXColorWell* well, unsigned* red, unsigned* green, unsigned* blue)
{
    QColor c = well->color().toRgb();
    if (c.red() == static_cast<int>(*red) && c.green() == static_cast<int>(*green) && c.blue() == static_cast<int>(*blue)) return false;
    *red = static_cast<unsigned>(c.red());
    *green = static_cast<unsigned>(c.green());
    *blue = static_cast<unsigned>(c.blue());
    return true;
}

}  // namespace

// ---- Results and Viewer ----------------------------------------------------------------------------

NXPrefsWinInfoDelegate::NXPrefsWinInfoDelegate(const QString& prefix, QWidget* parent)
{
    page_ = new QWidget(parent);
    auto* v = new QVBoxLayout(page_);
    auto* f = new QFormLayout;
    font_row(page_, f, prefix, &fontName, &fontSize);
    schemePopUp = new QComboBox(page_);
    schemePopUp->setObjectName(prefix + QStringLiteral("schemePopUp"));
    for (const char* n : scheme_names) schemePopUp->addItem(QString::fromLatin1(n));
    f->addRow(QStringLiteral("Colour scheme:"), schemePopUp);
    v->addLayout(f);
    groupBox = new QGroupBox(QStringLiteral("Colours"), page_);
    groupBox->setObjectName(prefix + QStringLiteral("groupBox"));
    auto* g = new QGridLayout(groupBox);
    for (int i = 0; i < 7; ++i) {
        g->addWidget(new QLabel(QString::fromLatin1(well_titles[i]), groupBox), i, 0);
        wells[i] = new NXColorWell(prefix + QString::fromLatin1(well_names[i]), groupBox);
        g->addWidget(wells[i], i, 1);
        if (i == 0) continue;
        QString base = QString::fromLatin1(well_names[i]);
        base.chop(5);   // "Color"
        bolds[i] = check(prefix + base + QStringLiteral("Bold"), QStringLiteral("Bold"), groupBox);
        g->addWidget(bolds[i], i, 2);
    }
    linkUnderline = check(prefix + QStringLiteral("linkUnderline"), QStringLiteral("Underline"), groupBox);
    hiliteUnderline = check(prefix + QStringLiteral("hiliteUnderline"), QStringLiteral("Underline"), groupBox);
    g->addWidget(linkUnderline, 5, 3);
    g->addWidget(hiliteUnderline, 6, 3);
    v->addWidget(groupBox);
    auto* f2 = new QFormLayout;
    lineGap = new QLineEdit(page_);
    lineGap->setObjectName(prefix + QStringLiteral("lineGap"));
    opacity = new QLineEdit(page_);
    opacity->setObjectName(prefix + QStringLiteral("opacity"));
    f2->addRow(QStringLiteral("Line gap (pixels):"), lineGap);
    f2->addRow(QStringLiteral("Opacity (%):"), opacity);
    v->addLayout(f2);
    QObject::connect(schemePopUp, &QComboBox::currentIndexChanged, page_, [this] { schemeAction(); });
}

void NXPrefsWinInfoDelegate::setup()
{
    if (!wi_) return;   // the Window pane gives both records when it is made
    if (inited_) return;
    inited_ = true;
    const bool viewer = wi_->kind != 0;
    if (viewer) NXViewerWindowController::initializeClass();
    fill_font(fontName, fontSize, viewer ? NXViewerWindowController::fontInstance() : NXResultsWindowController::fontInstance());
    schemePopUp->setCurrentIndex(wi_->schemetype);
    groupBox->setEnabled(wi_->schemetype > 2);
    lineGap->setText(QString::number(wi_->linegap));
    const float t = viewer ? NXViewerWindowController::transparency() : NXResultsWindowController::transparency();
    opacity->setText(QString::number(static_cast<int>(t * 100 + 0.005f)));
    setupSchemeControls();
}

void NXPrefsWinInfoDelegate::setupSchemeControls()
{
    const int s = schemePopUp->currentIndex();
    if (s < 0 || s >= wi_nschemes) return;
    const winschemedf* pens = wi_->scheme[s];
    for (int i = 0; i < 7; ++i) {
        wells[i]->setColor(pen_color(pens[well_pens[i]]));
        if (bolds[i]) bolds[i]->setChecked(pens[well_pens[i]].bold);
    }
    linkUnderline->setChecked(pens[6].ul);
    hiliteUnderline->setChecked(pens[7].ul);
}

void NXPrefsWinInfoDelegate::schemeAction()
{
    setupSchemeControls();
    groupBox->setEnabled(schemePopUp->currentIndex() > 2);
}

void NXPrefsWinInfoDelegate::acceptPrefs()
{
    if (!wi_) return;
    if (!inited_) return;
    bool changed = false;
    const int sel = schemePopUp->currentIndex();
    if (sel >= 0 && sel != wi_->schemetype) {
        wi_->schemetype = sel;
        changed = true;
    }
    const float opaque = (wi_->kind == 1 ? viewer_transparency_of : results_transparency_of)(int_of(opacity));
    if (wi_->schemetype > 2) {
        winschemedf* pens = wi_->scheme[wi_->schemetype];
        for (int i = 0; i < 7; ++i) {
            winschemedf& p = pens[well_pens[i]];
            colorWellHasChanged(wells[i], &p.pred, &p.pgreen, &p.pblue);
            if (bolds[i] && bolds[i]->isChecked() != (p.bold != 0)) p.bold = bolds[i]->isChecked();
        }
        if (linkUnderline->isChecked() != (pens[6].ul != 0)) pens[6].ul = linkUnderline->isChecked();
        if (hiliteUnderline->isChecked() != (pens[7].ul != 0)) pens[7].ul = hiliteUnderline->isChecked();
        changed = true;
    }
    QFont f;
    if (wi_->kind == 0) {
        if (changed_font(fontName, fontSize, NXResultsWindowController::fontInstance(), &f)) {
            NXResultsWindowController::setFontInstance(f);
            changed = true;
        }
        if (NXResultsWindowController::transparency() != opaque) {
            NXResultsWindowController::setTransparency(opaque);
            changed = true;
        }
    } else {
        if (changed_font(fontName, fontSize, NXViewerWindowController::fontInstance(), &f)) {
            NXViewerWindowController::setFontInstance(f);
            changed = true;
        }
        if (NXViewerWindowController::transparency() != opaque) {
            NXViewerWindowController::setTransparency(opaque);
            changed = true;
        }
    }
    const int gap = int_of(lineGap);
    if (gap != wi_->linegap) {
        wi_->linegap = gap;
        changed = true;
    }
    if (!changed) return;
    // The colours and the scheme number are stored at once.
    wi_copyscheme(wi_);
    wi_save_colors(wi_);
    if (wi_->kind == 0) {
        wi_resetfont(wi_);
        return;
    }
    for (wininfodf* w : viewer_list()) {
        wi_memcpyscheme(w, wi_);
        wi_resetfont(w);
    }
    NXViewerWindowController::saveClassPreferences();
}

// ---- Data Editor -------------------------------------------------------------------------------------

NXPrefsDataEditorDelegate::NXPrefsDataEditorDelegate(QWidget* parent)
{
    page_ = new QWidget(parent);
    auto* f = new QFormLayout(page_);
    const QString p = QStringLiteral("dataeditor.");
    font_row(page_, f, p, &fontName, &fontSize);
    autoPreserve = check(p + QStringLiteral("autoPreserve"), QStringLiteral("Preserve the data on every change"), page_);
    includeVarName = check(p + QStringLiteral("includeVarName"), QStringLiteral("Copy variable names with the data"), page_);
    copyValueLabels = check(p + QStringLiteral("copyValueLabels"), QStringLiteral("Copy value labels instead of values"), page_);
    always_show_varprop = check(p + QStringLiteral("always_show_varprop"), QStringLiteral("Always show variable properties"), page_);
    for (QCheckBox* c : {autoPreserve, includeVarName, copyValueLabels, always_show_varprop}) f->addRow(c);
    stringColor = new NXColorWell(p + QStringLiteral("stringColor"), page_);
    labelColor = new NXColorWell(p + QStringLiteral("labelColor"), page_);
    f->addRow(QStringLiteral("Strings:"), stringColor);
    f->addRow(QStringLiteral("Value labels:"), labelColor);
}

void NXPrefsDataEditorDelegate::setup()
{
    if (inited_) return;
    inited_ = true;
    fill_font(fontName, fontSize, NXEditWindowController::fontInstance());
    autoPreserve->setChecked(gPrefs.autoPreserve);
    includeVarName->setChecked(gPrefs.includeVarName);
    copyValueLabels->setChecked(gPrefs.copyValueLabels);
    always_show_varprop->setChecked(gPrefs.always_show_varprop);
    stringColor->setColor(NXEditWindowController::stringColor());
    labelColor->setColor(NXEditWindowController::labelColor());
}

void NXPrefsDataEditorDelegate::acceptPrefs()
{
    if (!inited_) return;
    QFont f;
    if (changed_font(fontName, fontSize, NXEditWindowController::fontInstance(), &f)) NXEditWindowController::setFontInstance(f);
    gPrefs.autoPreserve = autoPreserve->isChecked();
    gPrefs.includeVarName = includeVarName->isChecked();
    gPrefs.copyValueLabels = copyValueLabels->isChecked();
    gPrefs.always_show_varprop = always_show_varprop->isChecked();
    if (stringColor->color().rgb() != NXEditWindowController::stringColor().rgb())
        NXEditWindowController::setStringColor(stringColor->color());
    if (labelColor->color().rgb() != NXEditWindowController::labelColor().rgb())
        NXEditWindowController::setLabelColor(labelColor->color());
}

// ---- Do-file Editor ----------------------------------------------------------------------------------

NXPrefsDofileEditorDelegate::NXPrefsDofileEditorDelegate(QWidget* parent)
{
    page_ = new QWidget(parent);
    auto* f = new QFormLayout(page_);
    const QString p = QStringLiteral("doedit.");
    font_row(page_, f, p, &fontName, &fontSize);
    teTabsize = new QLineEdit(page_);
    teTabsize->setObjectName(p + QStringLiteral("teTabsize"));
    f->addRow(QStringLiteral("Tab width:"), teTabsize);
    teAutoIndent = check(p + QStringLiteral("teAutoIndent"), QStringLiteral("Indent automatically"), page_);
    teAutosave = check(p + QStringLiteral("teAutosave"), QStringLiteral("Save before Do or Run"), page_);
    f->addRow(teAutoIndent);
    f->addRow(teAutosave);
}

void NXPrefsDofileEditorDelegate::setup()
{
    if (inited_) return;
    inited_ = true;
    fill_font(fontName, fontSize, NXDoEditDocument::fontInstance());
    teTabsize->setText(QString::number(gPrefs.teTabsize));
    teAutoIndent->setChecked(gPrefs.teAutoIndent);
    teAutosave->setChecked(gPrefs.teAutosave);
}

void NXPrefsDofileEditorDelegate::acceptPrefs()
{
    if (!inited_) return;
    QFont f;
    if (changed_font(fontName, fontSize, NXDoEditDocument::fontInstance(), &f)) NXDoEditDocument::setFontInstance(f);
    const int tab = int_of(teTabsize);
    if (tab != gPrefs.teTabsize) {
        gPrefs.teTabsize = tab;
        for (NXDoEditDocument* d : NXDoEditDocument::documents()) d->textView()->resetTabWidth();
    }
    gPrefs.teAutoIndent = teAutoIndent->isChecked() ? 1 : 0;
    gPrefs.teAutosave = teAutosave->isChecked() ? 1 : 0;
}

// ---- the Window pane ---------------------------------------------------------------------------------

NXPrefsWindowView::NXPrefsWindowView(QWidget* parent) : NXPrefsView(parent)
{
    setObjectName(QStringLiteral("Window"));
    auto* v = new QVBoxLayout(this);
    mainTabView = new QTabWidget(this);
    mainTabView->setObjectName(QStringLiteral("mainTabView"));
    mainTabView->setUsesScrollButtons(false);   // every tab's title in full
    resultsDelegate = new NXPrefsWinInfoDelegate(QStringLiteral("results."), mainTabView);
    viewerDelegate = new NXPrefsWinInfoDelegate(QStringLiteral("viewer."), mainTabView);
    dataEditorDelegate = new NXPrefsDataEditorDelegate(mainTabView);
    dofileEditorDelegate = new NXPrefsDofileEditorDelegate(mainTabView);
    mainTabView->addTab(resultsDelegate->page(), QStringLiteral("Results"));
    mainTabView->addTab(viewerDelegate->page(), QStringLiteral("Viewer"));
    mainTabView->addTab(dataEditorDelegate->page(), QStringLiteral("Data Editor"));
    mainTabView->addTab(dofileEditorDelegate->page(), QStringLiteral("Do-file Editor"));
    v->addWidget(mainTabView);
    auto* cmd = new QGroupBox(QStringLiteral("Command window"), this);
    auto* f = new QFormLayout(cmd);
    commandFontName = new QComboBox(cmd);
    commandFontName->setObjectName(QStringLiteral("commandFontName"));
    commandFontSize = new QComboBox(cmd);
    commandFontSize->setObjectName(QStringLiteral("commandFontSize"));
    commandFontSize->setEditable(true);
    f->addRow(QStringLiteral("Font:"), commandFontName);
    f->addRow(QStringLiteral("Size:"), commandFontSize);
    v->addWidget(cmd);
    varkeyboard = check(QStringLiteral("varkeyboard"), QStringLiteral("Variables window takes the keyboard"), this);
    revkeyboard = check(QStringLiteral("revkeyboard"), QStringLiteral("Review window takes the keyboard"), this);
    v->addWidget(varkeyboard);
    v->addWidget(revkeyboard);
    // awakeFromNib: the two text-window tabs edit the Results record and the Viewer template.
    resultsDelegate->setWinInfo(&wins[0]);
    viewerDelegate->setWinInfo(&wins[1]);
    connect(mainTabView, &QTabWidget::currentChanged, this, [this](int i) { tabWillSelect(i); });
}

NXPrefsWindowView::~NXPrefsWindowView()
{
    delete resultsDelegate;
    delete viewerDelegate;
    delete dataEditorDelegate;
    delete dofileEditorDelegate;
}

int NXPrefsWindowView::lastWindowIndex() { return window_index; }
void NXPrefsWindowView::setLastWindowIndex(int index) { window_index = index; }

void NXPrefsWindowView::tabWillSelect(int index)
{
    if (index < 0) return;
    const QString label = mainTabView->tabText(index);
    if (label == QLatin1String("Results")) resultsDelegate->setup();
    else if (label == QLatin1String("Viewer")) viewerDelegate->setup();
    else if (label == QLatin1String("Data Editor")) dataEditorDelegate->setup();
    else if (label == QLatin1String("Do-file Editor")) dofileEditorDelegate->setup();
    window_index = index;
}

void NXPrefsWindowView::viewWillMoveToSuperview()
{
    // Every time: the last tab again (filling its delegate once).
    const int i = window_index >= 0 && window_index < mainTabView->count() ? window_index : 0;
    mainTabView->blockSignals(true);
    mainTabView->setCurrentIndex(i);
    mainTabView->blockSignals(false);
    tabWillSelect(i);
    NXPrefsView::viewWillMoveToSuperview();
}

void NXPrefsWindowView::fill()
{
    const QFont f = command_font();
    populateButtonWithFixedFonts(commandFontName, f.family());
    populateComboBoxWithFontSizes(commandFontSize, static_cast<int>(f.pointSizeF()));
    varkeyboard->setChecked(gPrefs.varkeyboard);
    revkeyboard->setChecked(gPrefs.revkeyboard);
}

void NXPrefsWindowView::acceptPrefs()
{
    resultsDelegate->acceptPrefs();
    viewerDelegate->acceptPrefs();
    dataEditorDelegate->acceptPrefs();
    dofileEditorDelegate->acceptPrefs();
    if (!inited_) return;
    QFont f;
    if (changed_font(commandFontName, commandFontSize, command_font(), &f)) set_command_font(f);
    // The keyboard switches are stored at once.
    if (varkeyboard->isChecked() != (gPrefs.varkeyboard != 0)) {
        gPrefs.varkeyboard = varkeyboard->isChecked();
        prefsavenint("set_w", "varkeyboard", gPrefs.varkeyboard);
    }
    if (revkeyboard->isChecked() != (gPrefs.revkeyboard != 0)) {
        gPrefs.revkeyboard = revkeyboard->isChecked();
        prefsavenint("set_w", "revkeyboard", gPrefs.revkeyboard);
    }
}
