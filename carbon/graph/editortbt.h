// carbon/graph/editortbt.h: the contextual toolbar of nexum-carbon's graph editor: graphics/editor's
// layouts shown as controls in bar 2, named by their item numbers, with the "More..." button.
#pragma once
#include <map>

#include <QWidget>

#include "graphics/editor/tbt.h"

class carbon_tbt : public QWidget, public tbt_toolbar {
public:
    carbon_tbt(QWidget* bar2, ginfo* gi);

    int showLayout(const tbt_layout& layout) override;
    bool hasControl(int tag) const override { return controls_.count(tag) != 0; }
    void setEnabled(int tag, bool on) override;
    void setTooltip(int tag, const std::string& text) override;
    void popupSetItems(int tag, const std::vector<std::string>& labels) override;
    void popupAddItem(int tag, const std::string& label) override;
    void popupRemoveItem(int tag, int index) override;
    void popupSelect(int tag, int index) override;
    int popupSelected(int tag) const override;
    void pulldownSetItems(int tag, const std::string& title,
                          const std::vector<std::pair<std::string, std::string>>& items) override;
    std::string entryText(int tag) const override;
    void setEntryText(int tag, const std::string& text) override;
    void setChecked(int tag, bool on) override;
    bool checked(int tag) const override;

    // Lays the controls out in the bar's width; a text field that would be 80 pixels or less
    // leaves every control where it was.
    void adjust_cst_controls();

private:
    QWidget* control(int tag) const;
    std::map<int, QWidget*> controls_;
    std::map<int, QWidget*> captions_;
    QWidget* more_ = nullptr;
    std::map<int, int> chosen_;   // the item each pop-up showed last: choosing it again sends nothing
    bool filling_ = false;        // a change made by the program sends nothing
    bool laid_out_ = false;
};
