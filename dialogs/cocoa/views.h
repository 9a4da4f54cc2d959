// dialogs/cocoa/views.h: the dialog windows of the dialog language on Qt: the window controller,
// the page containers and the native controls. Every handle the engine holds is the QObject of a
// controller or a view; each keeps its engine object under the property "nx_reference".
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>

// ---- handles and references -----------------------------------------------------------------------
inline void* nx_handle(QObject* o) { return o; }
inline QObject* nx_object(void* h) { return static_cast<QObject*>(h); }
void nx_set_reference(QObject* o, void* key);
void* nx_reference(QObject* o);
// The control fonts: the application font at 11 (small), 13 (regular) and 9 (mini) points.
QFont nx_small_font();
QFont nx_regular_font();
QFont nx_mini_font();

class NXDialogWindow;

// ---- the window controller -----------------------------------------------------------------------
class NXDialogWindowController : public QObject {
public:
    NXDialogWindowController(const QString& title, int width, int height, bool modal);
    ~NXDialogWindowController() override;
    NXDialogWindow* window() const { return window_; }
    void* resource() const { return nx_reference(const_cast<NXDialogWindowController*>(this)); }
    void setEnabled(bool on);
    // The button-row factories: a push button (Return: default, Escape: cancel) or an icon button.
    QPushButton* allocPushButton(const QString& title, QRect frame, void* key, int keyequiv);
    QPushButton* allocIconButton(const char* image, QRect frame, void* key, const QString& tooltip);
    void pushButtonAction(QPushButton* sender);
    // Closing by the user: the dialog pushes Cancel (else OK) or destroys itself; Qt never closes it.
    bool windowShouldClose();
    void windowDidBecomeKey();
    void windowDidMove();
    // Shift-Return no control handled: Submit, when the dialog has one.
    bool shiftReturn();
    QPushButton* rowButton(const char* member) const;
    bool modal() const { return modal_; }
    bool closing = false;
    // The top-left corner of the window's frame: a window not yet shown has no frame to move, so
    // the corner is kept and applied once it shows.
    void setTopLeft(QPoint p);
    QPoint topLeft() const;
    void applyTopLeft();
    bool placed() const { return placed_; }

    // Class side: the open dialogs, most recently activated first, with their lock; the point new
    // dialogs start from (top-left, top-down screen coordinates).
    static std::vector<NXDialogWindowController*>& dialog_list();
    static std::mutex& dialog_list_lock();
    static QPointF& dialog_point();
    static void initialize();
    static void setupDefaults();
    static void resetUsingDefaults(bool defaults);
    // The driver's "dialog" follows the front of the list.
    static void name_front();

private:
    QPointer<NXDialogWindow> window_;
    bool modal_;
    QPoint topLeft_;
    bool placed_ = false;
    // The window stands where it was placed: moves from then on are the user's (or the
    // engine's) and are remembered; those while it is being shown are not.
    bool standing_ = false;
};

// ---- containers ------------------------------------------------------------------------------------
// Enabling of the views of a page: a page disables what was enabled and re-enables only that.
bool nx_view_is_enabled(QWidget* w);
void nx_view_set_enabled(QWidget* w, bool on);

class NXDialogContainerView : public QWidget {
public:
    explicit NXDialogContainerView(QWidget* parent = nullptr);
    bool nxIsEnabled() const { return enabled_ && !array_; }
    void nxSetEnabled(bool on);

private:
    bool enabled_ = true;
    std::unique_ptr<std::vector<QPointer<QWidget>>> array_;
};

class NXDialogWindow : public NXDialogContainerView {
public:
    explicit NXDialogWindow(NXDialogWindowController* controller);
    ~NXDialogWindow() override;
    NXDialogWindowController* controller() const { return controller_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QPointer<NXDialogWindowController> controller_;
};

class NXDialogTabView : public QTabWidget {
public:
    explicit NXDialogTabView(QWidget* parent);
    bool nxIsEnabled() const { return enabled_ && !array_; }
    void nxSetEnabled(bool on);

private:
    bool enabled_ = true;
    std::unique_ptr<std::vector<QPointer<QWidget>>> array_;
};

// Base of compound controls: enabling and tooltips reach every part.
class NXDialogParentView : public QWidget {
public:
    explicit NXDialogParentView(QWidget* parent);
    bool nxIsEnabled() const { return enabled_; }
    void nxSetEnabled(bool on);
    void nxSetToolTip(const QString& tip);

private:
    bool enabled_ = true;
};

// ---- passive controls ---------------------------------------------------------------------------------
// TEXT; TEXTBOX and GROUPBOX/FRAME only draw, so they never look disabled.
class NXDialogStaticText : public QLabel {
public:
    explicit NXDialogStaticText(QWidget* parent);
};
class NXDialogTextBox : public QLabel {
public:
    explicit NXDialogTextBox(QWidget* parent);
};
class NXDialogGroupBox : public QGroupBox {
public:
    explicit NXDialogGroupBox(QWidget* parent);
};

// ---- text fields -----------------------------------------------------------------------------------
// EDIT (and the password form), and the text part of compound controls, which then take its
// change reports. The selection is remembered in characters; unset, it is the whole text.
class NXDialogEditView : public QLineEdit {
public:
    NXDialogEditView(QWidget* parent, bool password);
    void selection(int* location, int* length);
    void setSelection(int location, int length);
    // Program insertion at the remembered selection; the caller reports the change.
    void insertText(const QString& text, bool smart);
    // Reports a user change (set by the compound that owns the field, else the field's own).
    std::function<void()> onChange;
    std::function<void()> onFocus;

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    int selLoc_ = -1, selLen_ = 0;
    bool password_;
};

class NXDialogPasswordEditView : public NXDialogEditView {
public:
    explicit NXDialogPasswordEditView(QWidget* parent) : NXDialogEditView(parent, true) {}
};

class NXDialogSpinnerView : public NXDialogParentView {
public:
    NXDialogSpinnerView(QWidget* parent, QRect frame);
    NXDialogEditView* field() const { return field_; }
    void setDoubleValue(double v);
    double doubleValue() const { return value_; }
    void setMinValue(double v) { min_ = v; }
    void setMaxValue(double v) { max_ = v; }
    void step(int by);
    void updateValue();
    void endEditing();

private:
    NXDialogEditView* field_;
    double value_ = 0, min_ = 0, max_ = 100;
    bool typing_ = false;   // a change typed into the field is being reported
};

class NXDialogEditButton : public NXDialogParentView {
public:
    NXDialogEditButton(QWidget* parent, QRect frame);
    NXDialogEditView* field() const { return field_; }
    QPushButton* button() const { return button_; }

private:
    NXDialogEditView* field_;
    QPushButton* button_;
};

// BROWSE and FILE: the button opens a file panel.
class NXDialogBrowser : public NXDialogEditButton {
public:
    using NXDialogEditButton::NXDialogEditButton;
};

// ---- lists -----------------------------------------------------------------------------------------
class NXDialogListBox : public QListWidget {
public:
    NXDialogListBox(QWidget* parent, bool report);
    bool populating = false;
    bool quiet = false;   // set while the engine selects

private:
    int last_ = -1;   // the row last chosen
};

class NXDialogComboBox : public QComboBox {
public:
    NXDialogComboBox(QWidget* parent, bool simple, bool variables);
    bool simple() const { return simple_; }
    void selection(int* location, int* length);
    void setSelection(int location, int length);
    void insertText(const QString& text, bool smart);
    void selectedAction();
    void snapshot();
    // A clicked variable name (VARLIST and VARNAME).
    void add_to_combobox(const QString& name);
    void setVWinTarget();
    void fillVariables();
    bool quiet = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showPopup() override;
    // The combo box hands its focus and keys to its field itself (past the field's filters).
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    bool simple_, variables_;
    bool finishing_ = false;   // the field's editing is finishing: an index change is no choice
    int selLoc_ = -1, selLen_ = 0;
    QString oldText_;
    int oldLoc_ = -1, oldLen_ = 0;
};

// COMBOBOX with dropdownlist: a pop-up of fixed height whose choice is reported as a selection.
class NXDialogComboDropDownList : public NXDialogComboBox {
public:
    explicit NXDialogComboDropDownList(QWidget* parent);
};

// VARLIST and VARNAME: a combo box of the dataset's variables that takes clicked names.
class NXDialogVariablesView : public NXDialogComboBox {
public:
    NXDialogVariablesView(QWidget* parent, bool simple) : NXDialogComboBox(parent, simple, true) {}
};

class NXDialogComboListBox : public NXDialogParentView {
public:
    NXDialogComboListBox(QWidget* parent, QRect frame, bool simple);
    NXDialogEditView* field() const { return field_; }
    NXDialogListBox* list() const { return list_; }
    void selectedAction();

private:
    NXDialogEditView* field_;
    NXDialogListBox* list_;
    bool simple_;
};

// ---- click controls ------------------------------------------------------------------------------
// BUTTON and the buttons of the row (whose controller takes their clicks).
class NXDialogButton : public QPushButton {
public:
    explicit NXDialogButton(QWidget* parent);

protected:
    // A flat icon button (Help, Reset, Copy) shows a focus ring of its own when Tab reaches it.
    void paintEvent(QPaintEvent* e) override;
};

class NXDialogCheckBox : public QCheckBox {
public:
    explicit NXDialogCheckBox(QWidget* parent);
};

class NXDialogRadioButton : public QRadioButton {
public:
    struct group {
        QPointer<NXDialogRadioButton> selected;
    };
    explicit NXDialogRadioButton(QWidget* parent);
    std::shared_ptr<group> radioGroup;
    void setSelectedObject(NXDialogRadioButton* b);
    void clickedAction();

protected:
    void nextCheckState() override {}
};

class NXDialogCheckBoxGroupBox : public NXDialogParentView {
public:
    NXDialogCheckBoxGroupBox(QWidget* parent, QRect frame);
    QCheckBox* checkBox() const { return check_; }

private:
    QGroupBox* box_;
    QCheckBox* check_;
};

class NXDialogColorPicker : public QPushButton {
public:
    explicit NXDialogColorPicker(QWidget* parent);
    ~NXDialogColorPicker() override;
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    void clickedAction();
    // Closes the colour panel this well opened, if it is up.
    void closePanel();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor color_{0, 0, 0};
    bool panelOpen_ = false;
};

// ---- the constructors --------------------------------------------------------------------------------
// One per native control family: the control made in the page at the rectangle (points, y down,
// each number taken as a 16-bit value) with its settings; texts null or empty are not applied.
QWidget* createBevelButtonControl(QWidget* page, QRect r, const char* title, const char* tooltip);
QWidget* createCheckBoxControl(QWidget* page, QRect r, const char* title, const char* tooltip, int state);
QWidget* createCheckBoxGroupBoxControl(QWidget* page, QRect r, const char* title, const char* tooltip, int state);
QWidget* createRadioControl(QWidget* page, NXDialogRadioButton* mate, QRect r, const char* title, const char* tooltip,
                            int state);
QWidget* createColorPickerControl(QWidget* page, QRect r, const char* tooltip);
QWidget* createStaticTextControl(QWidget* page, QRect r, const char* text, int align);
QWidget* createTextBoxControl(QWidget* page, QRect r, const char* text, int align);
QWidget* createGroupBoxControl(QWidget* page, QRect r, const char* title);
QWidget* createEditControl(QWidget* page, QRect r, const char* text, const char* tooltip, int password);
QWidget* createSpinnerControl(QWidget* page, QRect r, const char* tooltip, double value, double min, double max);
QWidget* createEditButtonControl(QWidget* page, QRect r, const char* title, const char* text, const char* tooltip);
QWidget* createBrowseControl(QWidget* page, QRect r, const char* title, const char* text, const char* tooltip);
QWidget* createListBoxControl(QWidget* page, QRect r, int multiple, const char* tooltip);
QWidget* createComboBoxControl(QWidget* page, QRect r, const char* text, const char* tooltip, int simple);
QWidget* createComboListBoxControl(QWidget* page, QRect r, const char* text, const char* tooltip, int simple);
QWidget* createComboDropDownListControl(QWidget* page, QRect r, const char* tooltip);
QWidget* createVariablesControl(QWidget* page, QRect r, const char* text, const char* tooltip, int simple);

// ---- the expression builder -------------------------------------------------------------------------
// Opens the shared builder as a sheet on the control's window, for that EXP control.
void nx_builder_run(NXDialogEditButton* target);
// Inserts a name at the builder's selection (the Variables window's clicks).
void nx_builder_insert(const QString& text);
