// graphics/editor/browser_model.cpp: the object browser's tree.
#include "graphics/editor/browser_model.h"

#include <algorithm>

void ge_browser_node::getRelativeLockState(int* lock, int* hide) const
{
    int l = lock_, h = hide_;
    for (const ge_browser_node* p = parent_; p && !(l == 1 && h == 1); p = p->parent_) {
        if (l != 1) l = p->lock_;
        if (h != 1) h = p->hide_;
    }
    if (lock) *lock = l;
    if (hide) *hide = h;
}

int ge_browser_node::row() const
{
    if (!parent_ || !parent_->children_) return 0;
    const auto& v = *parent_->children_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == this) return static_cast<int>(i);
    return 0;
}

ge_browser_node* ge_browser_node::findObjname(const std::string& objname)
{
    if (objname_ == objname) return this;
    if (children_)
        for (auto& c : *children_)
            if (ge_browser_node* f = c->findObjname(objname)) return f;
    return nullptr;
}

ge_browser_node* ge_browser_node::findName(const std::string& label)
{
    if (name_ == label) return this;
    if (children_)
        for (auto& c : *children_)
            if (ge_browser_node* f = c->findName(label)) return f;
    return nullptr;
}

ge_browser_node* ge_browser_node::childFor(const std::string& label, const std::string& objname, int hide, int lock)
{
    if (!children_) children_ = std::make_unique<std::vector<std::unique_ptr<ge_browser_node>>>();
    for (auto& c : *children_)
        if (c->name_ == label) return c.get();   // an existing path keeps its first marks
    children_->push_back(std::make_unique<ge_browser_node>(label, objname, hide, lock, this));
    return children_->back().get();
}

bool ge_browser_node::removeChild(const ge_browser_node* child)
{
    if (!children_) return false;
    auto& v = *children_;
    auto it = std::find_if(v.begin(), v.end(), [child](const auto& c) { return c.get() == child; });
    if (it == v.end()) return false;
    v.erase(it);
    if (v.empty()) children_.reset();
    return true;
}

bool ge_browser_tree::append(const std::string& path_in, const std::string& objname_in, int hide, int lock)
{
    std::string path = path_in, objname = objname_in;
    // A path that starts with a period goes with an object name that does too: both lose it.
    if (!path.empty() && path[0] == '.' && !objname.empty()) objname.erase(0, 1);
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        size_t dot = path.find('.', at);
        parts.push_back(path.substr(at, dot == std::string::npos ? std::string::npos : dot - at));
        if (dot == std::string::npos) break;
        at = dot + 1;
    }
    if (!root_ || parts.size() == 1) {
        labels_.clear();
        root_ = std::make_unique<ge_browser_node>(parts[0], objname, hide, lock, nullptr);
        labels_.emplace(parts[0], root_.get());
        if (parts.size() == 1) return true;
    }
    auto child = [this](ge_browser_node* parent, const std::string& label, const std::string& name, int h, int l) {
        const size_t before = parent->children() ? parent->children()->size() : 0;
        ge_browser_node* c = parent->childFor(label, name, h, l);
        if (parent->children()->size() != before) labels_.emplace(label, c);
    };
    ge_browser_node* at = root_.get();
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].empty()) return false;
        ge_browser_node* found = findLabel(at, parts[i]);
        if (!found) return false;
        at = found;
        // A component below a leaf is made on the way, with the entry's own name and marks.
        if (!at->hasChildren() && parts.size() - i > 2) child(at, parts[i + 1], objname, hide, lock);
    }
    child(at, parts.back(), objname, hide, lock);
    return true;
}

ge_browser_node* ge_browser_tree::modify(const std::string& objname, const std::string& action, int value)
{
    ge_browser_node* n = find(objname);
    if (!n) return nullptr;
    if (action == "hide") n->setHide(value);
    else if (action == "lock") n->setLock(value);
    return n;
}

ge_browser_node* ge_browser_tree::remove(const std::string& objname)
{
    ge_browser_node* n = find(objname);
    return n && n->parent() ? removeNode(n) : nullptr;
}

ge_browser_node* ge_browser_tree::removeNode(ge_browser_node* n)
{
    ge_browser_node* parent = n->parent();
    if (!parent) return nullptr;
    forget(n);
    parent->removeChild(n);
    return parent;
}

void ge_browser_tree::forget(const ge_browser_node* n)
{
    auto range = labels_.equal_range(n->name());
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == n) {
            labels_.erase(it);
            break;
        }
    if (n->children())
        for (const auto& c : *n->children()) forget(c.get());
}

ge_browser_node* ge_browser_tree::findLabel(ge_browser_node* from, const std::string& label)
{
    auto range = labels_.equal_range(label);
    if (range.first == range.second) return nullptr;
    if (std::next(range.first) != range.second) return from->findName(label);
    // The one node of that label counts only when it lies at or below `from`.
    for (const ge_browser_node* p = range.first->second; p; p = p->parent())
        if (p == from) return range.first->second;
    return nullptr;
}

bool ge_browser_tree::fullNamePath(const std::string& objname, std::string* out) const
{
    const ge_browser_node* n = find(objname);
    if (!n) return false;
    std::string s = n->name();
    for (const ge_browser_node* p = n->parent(); p; p = p->parent()) s = p->name() + "." + s;
    *out = s;
    return true;
}
