// dialogs/cocoa/textviewfield.h: NXTextViewField, the text view of the built-in dialogs (the
// expression builder's expression, the notes dialog's note). It draws a focus ring while it has
// the keyboard focus in the key window, refuses the focus when not editable, and with passthru
// set hands Return to its window's default button instead of inserting a newline.
#pragma once

#include <QPlainTextEdit>

class NXTextViewField : public QPlainTextEdit {
public:
    explicit NXTextViewField(QWidget* parent = nullptr);

    bool drawFocus() const { return drawFocus_; }
    bool passthru() const { return passthru_; }
    void setPassthru(bool on) { passthru_ = on; }
    // Editable views take the focus; others never do (the text stays selectable by mouse).
    void setEditable(bool editable);
    bool isEditable() const { return !isReadOnly(); }
    // The selection in characters of the text: location and length.
    void selectedRange(int* location, int* length) const;
    void setSelectedRange(int location, int length);
    // Inserts at the selection with blanks around the text where a word would otherwise touch it.
    void smartInsertText(const QString& text);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    void setDrawFocus(bool on);
    bool drawFocus_ = false;
    bool passthru_ = false;
};

// The text the smart insertion puts at [at, at+len) of text: blanks added where the neighbours
// are not blanks (shared with the dialog fields).
QString nx_smart_text(const QString& text, int at, int len, const QString& insert);
