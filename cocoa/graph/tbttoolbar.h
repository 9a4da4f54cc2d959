// cocoa/graph/tbttoolbar.h: the editor's contextual toolbar in nexum64: a strip above the graph
// holding the controls of the layout graphics/editor chose; each control is named by its tag.
#pragma once

#include <map>

#include <QScrollArea>

#include "graphics/editor/tbt.h"

class QWidget;

class NXGraphTBTToolbar : public QScrollArea, public tbt_toolbar {
public:
    NXGraphTBTToolbar(QWidget* parent, ginfo* gi);
    // The common height of the layouts.
    static int toolbarHeight();
    QWidget* control(int tag) const;

    int showLayout(const tbt_layout& layout) override;
    bool hasControl(int tag) const override { return control(tag) != nullptr; }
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

private:
    std::map<int, QWidget*> controls_;
    bool filling_ = false;   // pop-ups changed by the toolbar itself report nothing
};
