// gui/shell/prefs/prefs_internal.h: the Preferences window's panes and the Window pane's tab
// delegates. Each pane fills its controls the first time it is shown and applies them on OK only
// then; a tab delegate likewise when its tab is first selected.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QColor>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
struct wininfodf;

// A colour well: shows its colour, and a click opens the colour panel. The dump names the colour.
class NXColorWell : public QPushButton {
public:
    explicit NXColorWell(const QString& name, QWidget* parent);
    QColor color() const { return color_; }
    void setColor(const QColor& c);

private:
    QColor color_;
};

class NXPrefsView : public QWidget {
public:
    explicit NXPrefsView(QWidget* parent = nullptr) : QWidget(parent) {}
    // Put into the window: fills the controls the first time.
    virtual void viewWillMoveToSuperview();
    // OK: applies the controls, only when filled.
    virtual void acceptPrefs() = 0;
    bool inited() const { return inited_; }

    static void populateComboBoxWithFontSizes(QComboBox* box, int selected);
    static void populateButtonWithFixedFonts(QComboBox* box, const QString& selected);
    static void populateButtonWithFonts(QComboBox* box, const QString& selected);
    // The text in the byte string of size maxlen (terminator included): true, and copied, when
    // it differs from what the buffer holds.
    static bool copyStringIfChanged(const QString& text, char* buf, size_t maxlen);
    static bool copyFontIfButtonChanged(QComboBox* box, char* buf, size_t maxlen);

protected:
    virtual void fill() = 0;
    bool inited_ = false;
};

class NXPrefsGeneralView : public NXPrefsView {
public:
    explicit NXPrefsGeneralView(QWidget* parent);
    void acceptPrefs() override;
    // The command OK asks for, submitted once the window has closed ("" none).
    const std::string& pendingCommand() const { return pending_; }

private:
    void fill() override;
    void restoreWarningsAction();
    QCheckBox *autoOverwrite, *bringToFront, *notifyuser, *multiBounce, *playsnd;
    QPushButton* restoreWarnings;
    QRadioButton* eolRows[2];
    QLineEdit* memory;
    QLabel* memoryNote;   // why the memory cannot change now, shown only then
    std::string pending_;
};

class NXPrefsWindowTabItemDelegate {
public:
    virtual ~NXPrefsWindowTabItemDelegate() = default;
    // The tab is about to be selected: fills it once.
    virtual void setup() { inited_ = true; }
    virtual void acceptPrefs() {}
    QWidget* page() const { return page_; }

protected:
    QWidget* page_ = nullptr;
    QComboBox* fontName = nullptr;
    QComboBox* fontSize = nullptr;
    bool inited_ = false;
};

// The Results tab (kind 0) and the Viewer tab (kind 1): font, scheme, pens, line gap, opacity.
class NXPrefsWinInfoDelegate : public NXPrefsWindowTabItemDelegate {
public:
    NXPrefsWinInfoDelegate(const QString& prefix, QWidget* parent);
    void setWinInfo(wininfodf* wi) { wi_ = wi; }
    void setup() override;
    void acceptPrefs() override;

private:
    void schemeAction();
    void setupSchemeControls();
    wininfodf* wi_ = nullptr;
    QComboBox* schemePopUp;
    QGroupBox* groupBox;
    // Wells in pen order 0 (background), 1, 2, 4, 5, 6, 7; bold boxes for all but the background.
    NXColorWell* wells[7];
    QCheckBox* bolds[7] = {};
    QCheckBox *linkUnderline, *hiliteUnderline;
    QLineEdit *lineGap, *opacity;
};

class NXPrefsDataEditorDelegate : public NXPrefsWindowTabItemDelegate {
public:
    explicit NXPrefsDataEditorDelegate(QWidget* parent);
    void setup() override;
    void acceptPrefs() override;

private:
    QCheckBox *autoPreserve, *includeVarName, *copyValueLabels, *always_show_varprop;
    NXColorWell *stringColor, *labelColor;
};

class NXPrefsDofileEditorDelegate : public NXPrefsWindowTabItemDelegate {
public:
    explicit NXPrefsDofileEditorDelegate(QWidget* parent);
    void setup() override;
    void acceptPrefs() override;

private:
    QLineEdit* teTabsize;
    QCheckBox *teAutoIndent, *teAutosave;
};

class NXPrefsWindowView : public NXPrefsView {
public:
    explicit NXPrefsWindowView(QWidget* parent);
    ~NXPrefsWindowView() override;
    void viewWillMoveToSuperview() override;
    void acceptPrefs() override;
    static int lastWindowIndex();
    static void setLastWindowIndex(int index);

private:
    void fill() override;
    void tabWillSelect(int index);
    QTabWidget* mainTabView;
    QComboBox *commandFontName, *commandFontSize;
    QCheckBox *varkeyboard, *revkeyboard;
    NXPrefsWinInfoDelegate *resultsDelegate, *viewerDelegate;
    NXPrefsDataEditorDelegate* dataEditorDelegate;
    NXPrefsDofileEditorDelegate* dofileEditorDelegate;
};

class NXPrefsInternetView : public NXPrefsView {
public:
    explicit NXPrefsInternetView(QWidget* parent);
    void acceptPrefs() override;

private:
    void fill() override;
    QCheckBox* usehttpproxy;
    QLineEdit *httpproxyhost, *httpproxyport;
    QCheckBox* usehttpproxyauth;
    QLineEdit *httpproxyuser, *httpproxypw;
    QCheckBox *update_queryCheckbox, *update_promptCheckbox;
    QLineEdit* update_intervalEntry;
};

class NXPrefsGraphView : public NXPrefsView {
public:
    explicit NXPrefsGraphView(QWidget* parent);
    void acceptPrefs() override;
    // The graph schemes the style population finds, the current one selected; false (the pop-up
    // as it was) when the parser's varlist could not be kept meanwhile.
    bool populateButtonWithScheme(QComboBox* box);

private:
    void fill() override;
    QTabWidget* tabView;
    QComboBox* windowScheme;
    bool ack = false;   // the scheme names are known
    std::vector<std::string> schemes_;
    QComboBox *windowFont, *printerColor, *printerFont;
    QLineEdit *printerOverallMag, *printerHorizontalMag, *printerVerticalMag, *printerLeftMargin, *printerTopMargin;
    QCheckBox* printerPrintLogo;
    QComboBox *clipboardColor, *clipboardFont;
    QLineEdit *clipboardOverallMag, *clipboardHorizontalMag, *clipboardVerticalMag;
};
