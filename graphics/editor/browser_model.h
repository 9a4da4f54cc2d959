// graphics/editor/browser_model.h: the object browser's tree without its widget. The graph object
// sends one entry per object (a dotted label path, the object's name, hide and lock); each window's
// browser keeps one tree and shows it in its own widget.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ge_browser_node {
public:
    ge_browser_node(std::string label, std::string objname, int hide, int lock, ge_browser_node* parent)
        : name_(std::move(label)), objname_(std::move(objname)), hide_(hide), lock_(lock), parent_(parent) {}
    const std::string& name() const { return name_; }
    const std::string& objname() const { return objname_; }
    ge_browser_node* parent() const { return parent_; }
    // Null for a leaf: a node whose last child went is a leaf again.
    const std::vector<std::unique_ptr<ge_browser_node>>* children() const { return children_.get(); }
    bool hasChildren() const { return children_ != nullptr; }
    int lock() const { return lock_; }
    int hide() const { return hide_; }
    void setLock(int v) { lock_ = v; }
    void setHide(int v) { hide_ = v; }
    // Locked or hidden by itself or by any ancestor.
    void getRelativeLockState(int* lock, int* hide) const;
    // The position of the node among its parent's children; 0 for the root.
    int row() const;
    // Depth first, the node itself first; null when none.
    ge_browser_node* findObjname(const std::string& objname);
    ge_browser_node* findName(const std::string& label);
    // The child of that label, made at the end of the children when there is none.
    ge_browser_node* childFor(const std::string& label, const std::string& objname, int hide, int lock);
    // Removes a child; true when it was one.
    bool removeChild(const ge_browser_node* child);

private:
    std::string name_, objname_;
    int hide_, lock_;
    ge_browser_node* parent_;
    std::unique_ptr<std::vector<std::unique_ptr<ge_browser_node>>> children_;
};

class ge_browser_tree {
public:
    ge_browser_node* root() const { return root_.get(); }
    // Places an entry; false when its path does not lead into the tree (nothing is added). A path
    // without a period replaces the whole tree.
    bool append(const std::string& path, const std::string& objname, int hide, int lock);
    // "hide" or "lock" sets that mark; the node changed (also for other actions), or null.
    ge_browser_node* modify(const std::string& objname, const std::string& action, int value);
    // Removes the node of that name (not the root); its parent, or null when nothing went.
    ge_browser_node* remove(const std::string& objname);
    // Removes a node below the root with its subtree; its parent.
    ge_browser_node* removeNode(ge_browser_node* n);
    ge_browser_node* find(const std::string& objname) const { return root_ ? root_->findObjname(objname) : nullptr; }
    // The labels from the root down to the node joined by periods; false when it is not there.
    bool fullNamePath(const std::string& objname, std::string* out) const;
    void clear()
    {
        root_.reset();
        labels_.clear();
    }

private:
    // The first node in depth-first order from `from` with that label, as findName, answered at
    // once when the label is on one node only (the usual case: a graph's objects have their own
    // names), so that filling a large tree is not quadratic.
    ge_browser_node* findLabel(ge_browser_node* from, const std::string& label);
    void forget(const ge_browser_node* n);
    std::unique_ptr<ge_browser_node> root_;
    std::unordered_multimap<std::string, ge_browser_node*> labels_;
};
