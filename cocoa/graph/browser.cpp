// cocoa/graph/browser.cpp: the object browser's model and view.
#include "cocoa/graph/browser.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>

#include "graphics/display_list/ginfo.h"
#include "graphics/editor/gedi.h"
#include "gui/driver.h"
#include "gui/shell/graph/graphwin.h"
#include "gui/toolwidgets.h"

namespace {
constexpr size_t name_max = 504;   // object names the browser copies
}

// ---- the model ---------------------------------------------------------------------------------------

QModelIndex NXGraphBrowserModel::indexOf(const ge_browser_node* n, int column) const
{
    if (!n) return {};
    return createIndex(n->row(), column, const_cast<ge_browser_node*>(n));
}

void NXGraphBrowserModel::reset(const std::function<void()>& change)
{
    beginResetModel();
    change();
    endResetModel();
}

void NXGraphBrowserModel::changed(const ge_browser_node* n)
{
    if (!n) return;
    Q_EMIT dataChanged(indexOf(n, 0), indexOf(n, 1));
    if (n->children())
        for (const auto& c : *n->children()) changed(c.get());
}

void NXGraphBrowserModel::removeNode(ge_browser_node* n)
{
    ge_browser_node* parent = n->parent();
    const int row = n->row();
    beginRemoveRows(indexOf(parent), row, row);
    tree.removeNode(n);
    endRemoveRows();
    // A parent left without children is a leaf again.
    changed(parent);
}

QModelIndex NXGraphBrowserModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!parent.isValid()) return row == 0 && tree.root() ? createIndex(0, column, tree.root()) : QModelIndex();
    const ge_browser_node* p = node(parent);
    if (!p->children() || row < 0 || row >= static_cast<int>(p->children()->size())) return {};
    return createIndex(row, column, (*p->children())[static_cast<size_t>(row)].get());
}

QModelIndex NXGraphBrowserModel::parent(const QModelIndex& child) const
{
    if (!child.isValid()) return {};
    return indexOf(node(child)->parent());
}

int NXGraphBrowserModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid()) return tree.root() ? 1 : 0;
    if (parent.column() != 0) return 0;
    const ge_browser_node* p = node(parent);
    return p->children() ? static_cast<int>(p->children()->size()) : 0;
}

QVariant NXGraphBrowserModel::data(const QModelIndex& i, int role) const
{
    if (!i.isValid()) return {};
    const ge_browser_node* n = node(i);
    int lock = 0, hide = 0;
    n->getRelativeLockState(&lock, &hide);
    if (i.column() == 0) {
        if (role == Qt::DisplayRole) return QString::fromUtf8(n->name().c_str());
        // Hidden, by itself or a parent: drawn in the disabled text colour.
        if (role == Qt::ForegroundRole)
            return QApplication::palette().color(hide == 1 ? QPalette::Disabled : QPalette::Active, QPalette::Text);
        if (role == Qt::UserRole) return hide == 1;
        return {};
    }
    if (role == Qt::DecorationRole) {
        if (n->lock() == 1) return NXGraphBrowser::lockImage(false);
        if (lock == 1) return NXGraphBrowser::lockImage(true);
        return {};
    }
    // The driver's dump shows the lock column as words.
    if (role == Qt::DisplayRole) return n->lock() == 1 ? QStringLiteral("locked") : lock == 1 ? QStringLiteral("inherited") : QString();
    return {};
}

QVariant NXGraphBrowserModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("name") : QStringLiteral("locked");
}

// ---- the view ------------------------------------------------------------------------------------------

QPixmap NXGraphBrowser::lockImage(bool inherited)
{
    static QPixmap own = toolbar_image("lock16");
    static QPixmap half = [] {
        if (own.isNull()) return QPixmap();
        QPixmap p(own.size());
        p.fill(Qt::transparent);
        QPainter q(&p);
        q.setOpacity(0.5);
        q.drawPixmap(0, 0, own);
        return p;
    }();
    return inherited ? half : own;
}

NXGraphBrowser::NXGraphBrowser(NXGraphWindowController* owner, ginfo* gi) : owner_(owner), gi_(gi)
{
    setObjectName("browser");
    model_ = new NXGraphBrowserModel;
    model_->setParent(this);
    setModel(model_);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::Fixed);
    header()->resizeSection(1, 22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(this, &QTreeView::customContextMenuRequested, this, [this](QPoint p) { menuForPoint(p); });
    QObject::connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) { doubleClickAction(i); });
    QObject::connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (programmatic_) return;
        const QModelIndexList rows = selectionModel()->selectedRows();
        userSelected(rows.isEmpty() ? QModelIndex() : rows.first());
    });
    // The driver gives the point in the view; a person's click comes in the viewport's.
    driver_set_context_menu(this, [this](QPoint p) { return menuForPoint(viewport()->mapFrom(this, p)); });
}

NXGraphBrowser::~NXGraphBrowser() { driver_set_context_menu(this, [](QPoint) -> QMenu* { return nullptr; }); }

bool NXGraphBrowser::appendName(const std::string& path, const std::string& objname, int hide, int lock)
{
    // Rows appear at the refresh that ends a filling, in one rebuild.
    return model_->tree.append(path, objname, hide, lock);
}

bool NXGraphBrowser::modifyWithObjname(const std::string& objname, const std::string& action, int value)
{
    ge_browser_node* n = model_->tree.modify(objname, action, value);
    model_->changed(n);
    return n != nullptr;
}

void NXGraphBrowser::deleteWithObjname(const std::string& objname)
{
    ge_browser_node* n = model_->tree.find(objname);
    if (!n || !n->parent()) return;
    if (n == lastExpandedParent_) lastExpandedParent_ = nullptr;
    model_->removeNode(n);
}

void NXGraphBrowser::selectWithObjname(const std::string& objname)
{
    const ge_browser_node* n = model_->tree.find(objname);
    if (!n) {
        // Asked while the tree waits for its rebuild (after a reinit, a new object): the rebuild's
        // refresh selects it.
        if (!model_->tree.root()) selectedObjectName_ = objname;
        return;
    }
    programmatic_ = true;
    if (lastExpandedParent_) {
        collapse(model_->indexOf(lastExpandedParent_));
        lastExpandedParent_ = nullptr;
    }
    for (const ge_browser_node* p = n->parent(); p; p = p->parent()) {
        const QModelIndex i = model_->indexOf(p);
        if (!isExpanded(i)) {
            expand(i);
            lastExpandedParent_ = p;
        }
    }
    const QModelIndex i = model_->indexOf(n);
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setCurrentIndex(i);
    scrollTo(i);
    programmatic_ = false;
}

bool NXGraphBrowser::getFullNamePathWithObjname(const std::string& objname, std::string* out) const
{
    return model_->tree.fullNamePath(objname, out);
}

void NXGraphBrowser::releaseRootObject()
{
    programmatic_ = true;
    lastExpandedParent_ = nullptr;
    model_->reset([this] { model_->tree.clear(); });
    programmatic_ = false;
}

void NXGraphBrowser::refresh()
{
    programmatic_ = true;
    clearSelection();
    lastExpandedParent_ = nullptr;
    model_->reset([] {});
    if (model_->tree.root()) expand(model_->indexOf(model_->tree.root()));
    programmatic_ = false;
    if (!selectedObjectName_.empty()) {
        selectWithObjname(selectedObjectName_);
        selectedObjectName_.clear();
    }
}

void NXGraphBrowser::reinit()
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (!rows.isEmpty()) selectedObjectName_ = model_->node(rows.first())->objname();
    releaseRootObject();
    if (gi_) send_browseropen_cmd(gi_, false);
}

void NXGraphBrowser::userSelected(const QModelIndex& i)
{
    lastExpandedParent_ = nullptr;
    if (owner_) owner_->setContextualMenuCreating(false);
    if (!gi_) return;
    if (!i.isValid()) {
        send_clearselection_cmd(gi_, ge_visible());
        return;
    }
    const std::string name = model_->node(i)->objname();
    if (name.size() > name_max) return;   // longer than the field: refused whole
    std::snprintf(gi_->ge_browser_object, sizeof gi_->ge_browser_object, "%s", name.c_str());
    send_browserselect_cmd(gi_, name.c_str(), ge_visible());
}

void NXGraphBrowser::doubleClickAction(const QModelIndex& i)
{
    if (!gi_ || !i.isValid()) return;
    const std::string name = model_->node(i)->objname();
    if (name.size() > name_max) return;
    send_openobjectdialog_cmd(gi_, name.c_str(), -1, ge_visible());
}

QMenu* NXGraphBrowser::menuForPoint(QPoint p)
{
    if (!gi_ || !owner_ || owner_->contextualMenuCreating() || gi_->ge_busy) return nullptr;
    owner_->focusWindow();
    const QModelIndex at = indexAt(p);
    if (!at.isValid()) return nullptr;
    const QModelIndex i = model_->index(at.row(), 0, at.parent());
    // Chosen as the user would: BrowserSelect goes first.
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const std::string name = model_->node(i)->objname();
    if (name == "." || !model_->node(i)->parent()) return nullptr;
    if (name.size() > name_max) return nullptr;
    owner_->createContextualMenu(this, mapToGlobal(p));
    send_rightclick_browser_cmd(gi_, name.c_str(), ge_visible());
    return nullptr;
}

std::string NXGraphBrowser::describe() const
{
    std::function<std::string(const ge_browser_node*)> one = [&](const ge_browser_node* n) {
        int lock = 0, hide = 0;
        n->getRelativeLockState(&lock, &hide);
        std::string marks = std::string(n->lock() == 1 ? "L" : lock == 1 ? "l" : "") + (n->hide() == 1 ? "H" : hide == 1 ? "h" : "");
        if (selectionModel()->isSelected(model_->indexOf(n))) marks += "*";
        std::string s = n->name() + (marks.empty() ? "" : ":" + marks);
        if (n->children()) {
            s += "{";
            bool first = true;
            for (const auto& c : *n->children()) {
                s += (first ? "" : " ") + one(c.get());
                first = false;
            }
            s += "}";
        }
        return s;
    };
    return "browser tree: " + (model_->tree.root() ? one(model_->tree.root()) : std::string());
}
