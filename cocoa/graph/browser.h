// cocoa/graph/browser.h: the graph editor's object browser in nexum64: a tree view with a lock
// column over graphics/editor's tree; the graph object fills it through _gedi browser, the user's
// choices go back to it as member-program lines.
#pragma once

#include <functional>
#include <string>

#include <QAbstractItemModel>
#include <QPixmap>
#include <QTreeView>

#include "graphics/editor/browser_model.h"

struct ginfo;
class NXGraphWindowController;

class NXGraphBrowserModel : public QAbstractItemModel {
public:
    ge_browser_tree tree;
    QModelIndex indexOf(const ge_browser_node* n, int column = 0) const;
    ge_browser_node* node(const QModelIndex& i) const { return static_cast<ge_browser_node*>(i.internalPointer()); }
    void reset(const std::function<void()>& change);
    void changed(const ge_browser_node* n);   // the node and what it shows below it
    void removeNode(ge_browser_node* n);

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex&) const override { return 2; }
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
};

class NXGraphBrowser : public QTreeView {
public:
    NXGraphBrowser(NXGraphWindowController* owner, ginfo* gi);
    ~NXGraphBrowser() override;
    NXGraphBrowserModel* browserModel() const { return model_; }
    void detach() { gi_ = nullptr; }

    bool appendName(const std::string& path, const std::string& objname, int hide, int lock);
    bool modifyWithObjname(const std::string& objname, const std::string& action, int value);
    void deleteWithObjname(const std::string& objname);
    void selectWithObjname(const std::string& objname);
    bool getFullNamePathWithObjname(const std::string& objname, std::string* out) const;
    void releaseRootObject();
    void refresh();
    void reinit();
    // A contextual click on the row at that point: never a menu of its own.
    QMenu* menuForPoint(QPoint p);
    // The user chose the row (or none).
    void userSelected(const QModelIndex& i);
    static QPixmap lockImage(bool inherited);
    // The tree in one line for the test driver: label:marks{children}, L/l own or inherited lock,
    // H/h hide, * selected.
    std::string describe() const;

private:
    void doubleClickAction(const QModelIndex& i);
    NXGraphWindowController* owner_;
    ginfo* gi_;
    NXGraphBrowserModel* model_;
    const ge_browser_node* lastExpandedParent_ = nullptr;
    std::string selectedObjectName_;
    bool programmatic_ = false;
};
