// gui/shell/doedit/document.cpp: a Do-file Editor document: its window and toolbar, reading and
// saving its file, closing with unsaved changes, window sizing, the class-wide font and
// settings, and the list of open documents.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTextBlock>
#include <QToolBar>

#include "engine/files/files.h"
#include "engine/interp/settings.h"
#include "engine/output/output_state.h"
#include "gui/actions.h"
#include "gui/alerts.h"
#include "gui/doccontroller.h"
#include "gui/driver.h"
#include "gui/files.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/menus.h"
#include "gui/panels.h"
#include "gui/recovery.h"
#include "gui/services.h"
#include "gui/shell/app/controller.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/app/toolbar.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/doedit/doedit.h"
#include "gui/shell/textwin/textwin.h"

namespace {

const char* const frame_key = "NSWindow Frame DoEditDocument";
QFont the_font;
bool font_made = false;
std::vector<NXDoEditDocument*> open_docs;
std::vector<std::string> driver_names;

// The first window's default frame: 540 by 405 points, the whole frame (the window manager's title
// bar included), at the right edge of the visible screen with its top level with the Results
// window's default top, 79 points down the point screen: beside the Viewer's and the Data
// Editor's default frames, it leaves their title bars in sight.
QRect doedit_default_frame()
{
    const QRect screen = layout_visible_screen();
    const double location[4] = {px_to_pt(screen.width()) - 540.0, point_screen_height() - 79 - 405, 540, 405};
    return frame_to_screen(location);
}

// The first window without a stored frame leaves the Results window's title bar and menu bar
// in reach: where the default frame would cover them it starts below them, as tall as the
// screen lets it.
QRect clear_of_results(QRect frame, const QRect& screen)
{
    NXResultsWindowController* r = NXResultsWindowController::sharedInstance();
    if (!r || !r->isVisible()) return frame;
    const QRect outer = window_frame(r);
    const QWidget* bar = window_menu_bar(r);
    const int band_bottom = bar && bar->isVisible() ? bar->mapToGlobal(QPoint(0, bar->height())).y() : r->geometry().top();
    const QRect band(outer.left(), outer.top(), outer.width(), band_bottom - outer.top());
    if (!frame.intersects(band)) return frame;
    const int top = band.bottom() + 1 + pt_to_px(4);
    frame.setHeight(std::max(std::min(frame.height(), screen.bottom() + 1 - top), pt_to_px(200)));
    frame.moveTop(top);
    return frame;
}

// Restoring the default windowing centres the first window.
QRect doedit_centred_frame()
{
    const QRect screen = layout_visible_screen();
    const QSize s(pt_to_px(540), pt_to_px(405));
    return QRect(screen.center() - QPoint(s.width() / 2, s.height() / 2), s);
}

// Each next window stands a title bar of 22 points down and right of the one before.
QPoint cascade_step() { return QPoint(pt_to_px(22), pt_to_px(22)); }

struct toolbar_row {
    const char* id;
    const char* icon;
    const char* tip;
    const char* action;
    int tag;
};
const toolbar_row toolbar_rows[] = {
    {"New", "new", "New document", "newDocument:", 0},
    {"Open", "open", "Open document", "openDocument:", 0},
    {"Save", "save", "Save document", "saveDocument:", 0},
    {"Print", "print", "Print document", "printDocument:", 0},
    {"Find", "find", "Find text in document", "performFindPanelAction:", 1},
    {"Cut", "cut", "Cut selection from document", "cut:", 0},
    {"Copy", "copy", "Copy selection from document", "copy:", 0},
    {"Paste", "paste", "Paste text from Clipboard", "paste:", 0},
    {"Undo", "undo", "Undo last action", "undo:", 0},
    {"Redo", "redo", "Redo last action", "redo:", 0},
    {"Preview", "preview", "Preview document in Viewer", "preview:", 0},
    {"Run", "run", "Run document/selection", "doOrRun:", 1},
    {"Do", "do", "Do document/selection", "doOrRun:", 0},
};
// The default items: indices into the table, -1 a separator.
const int default_items[] = {0, 1, 2, 3, -1, 4, 5, 6, 7, 8, 9, -1, 10, 11, 12};

// The names the test driver knows: "doedit" the front-most document, "doedit:NAME" each one.
void rename_for_driver()
{
    for (const std::string& n : driver_names) driver_name_window(n.c_str(), nullptr);
    driver_names.clear();
    if (!open_docs.empty()) driver_names.emplace_back("doedit");
    for (NXDoEditDocument* d : open_docs) driver_names.push_back("doedit:" + d->displayName().toStdString());
    for (size_t i = driver_names.size(); i-- > 0;)
        driver_name_window(driver_names[i].c_str(), i == 0 ? open_docs.front() : open_docs[i - 1]);
}

int next_untitled_number()
{
    for (int n = 1;; ++n) {
        QString name = n == 1 ? QStringLiteral("Untitled") : QStringLiteral("Untitled %1").arg(n);
        bool used = false;
        for (NXDoEditDocument* d : open_docs)
            if (d->fileName().isEmpty() && d->displayName() == name) used = true;
        if (!used) return n;
    }
}

}  // namespace

// ---- the class's operations --------------------------------------------------------------------

const QStringList& NXDoEditDocument::doFileTypes()
{
    static const QStringList types = {"do", "ado", "nxhlp", "hlp", "dlg", "idlg", "lumo"};
    return types;
}

bool NXDoEditDocument::isNativeType(const QString& extension) { return doFileTypes().contains(extension); }

bool NXDoEditDocument::openAndShowDocumentWithFilename(const QString& path)
{
    if (!isNativeType(QFileInfo(path).suffix().toLower())) return false;
    createNewDocumentWithPath(path);
    return true;
}

NXDoEditDocument* NXDoEditDocument::createNewDocumentWithPath(const QString& path)
{
    if (!path.isEmpty()) {
        QString abs = QFileInfo(path).absoluteFilePath();
        // A document open on the file already comes to the front.
        for (NXDoEditDocument* d : open_docs)
            if (d->path_ == abs) {
                d->showInFront();
                return d;
            }
        auto* doc = new NXDoEditDocument();
        int error = 0;
        if (!doc->readFile(abs, &error)) {
            if (error != ENOENT && error != ENOTDIR) {
                doc->forget();
                int code = error == EACCES || error == EPERM ? 257 : 256;
                NXAlertPanels::bigalert(0, QStringLiteral("The document \"%1\" could not be opened.").arg(QFileInfo(abs).fileName()),
                                        QStringLiteral("Error code = %1.").arg(code));
                return nullptr;
            }
            // A missing file: an empty document that Save writes there.
        }
        doc->path_ = abs;
        doc->retitle();
        doc->showInFront();
        if (error == 0) NXDocumentController::nx_noteNewRecentDocumentPath(abs);
        return doc;
    }
    auto* doc = new NXDoEditDocument();
    int n = next_untitled_number();
    doc->untitled_ = n == 1 ? QStringLiteral("Untitled") : QStringLiteral("Untitled %1").arg(n);
    doc->retitle();
    doc->showInFront();
    return doc;
}

NXDoEditDocument* NXDoEditDocument::openKeptText(const QString& path, const QString& text, const std::string& kept,
                                                 bool changed)
{
    const QString abs = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    const bool shown = std::any_of(open_docs.begin(), open_docs.end(), [&](NXDoEditDocument* d) { return d->path_ == abs; });
    NXDoEditDocument* doc = nullptr;
    if (abs.isEmpty() || shown) {
        doc = createNewDocumentWithPath(QString());
    } else {
        doc = new NXDoEditDocument();
        // The file, when it can be read, gives the encoding and line ends a save writes back.
        int error = 0;
        doc->readFile(abs, &error);
        doc->path_ = abs;
        doc->retitle();
        doc->showInFront();
    }
    if (!doc) return nullptr;
    doc->text_->setPlainText(text);
    doc->text_->document()->clearUndoRedoStacks();
    doc->text_->moveCursor(QTextCursor::Start);
    doc->text_->document()->setModified(true);
    doc->keptFile_ = kept;
    doc->fileChanged_ = changed && !doc->path_.isEmpty();
    return doc;
}

void NXDoEditDocument::keptTextSettled()
{
    if (keptFile_.empty()) return;
    kept_text_settled(keptFile_);
    keptFile_.clear();
}

QFont NXDoEditDocument::fontInstance()
{
    if (!font_made) {
        the_font = NXWindowController::defaultFixedFont();
        font_made = true;
    }
    return the_font;
}

void NXDoEditDocument::setFontInstance(const QFont& font)
{
    if (font_made && font == the_font) return;
    the_font = font;
    font_made = true;
    for (NXDoEditDocument* d : open_docs) d->text_->resetFont(font);
}

void NXDoEditDocument::setupDefaults()
{
    setFontInstance(NXWindowController::defaultFixedFont());
    gPrefs.teTabsize = 4;
    gPrefs.teAutoIndent = 1;
    gPrefs.teAutosave = 0;
}

void NXDoEditDocument::readPreferences()
{
    setupDefaults();
    if (!prefH) return;
    char name[256] = "";
    prefget(prefH, "DoEditDocument", "cfontname", "", name, sizeof name);
    QString family = name[0] ? QString::fromLocal8Bit(name) : NXWindowController::defaultCFixedFontName();
    bool found = false;
    QFont f = font_with_name(family, prefgetnint("DoEditDocument", "fontsize", NXWindowController::defaultFontSize()), &found);
    setFontInstance(found ? f : NXWindowController::defaultFixedFont());
    gPrefs.teTabsize = prefgetnint("DoEditDocument", "teTabsize", gPrefs.teTabsize);
    gPrefs.teAutoIndent = prefgetnint("DoEditDocument", "teAutoIndent", gPrefs.teAutoIndent) != 0;
    gPrefs.teAutosave = prefgetnint("DoEditDocument", "teAutosave", gPrefs.teAutosave) != 0;
}

void NXDoEditDocument::savePreferences()
{
    if (!prefH) return;
    QFont f = fontInstance();
    prefsavenint("DoEditDocument", "fontsize", static_cast<int>(f.pointSizeF()));
    prefsave(prefH, "DoEditDocument", "cfontname", f.family().toLocal8Bit().left(255).constData());
    prefsavenint("DoEditDocument", "teTabsize", gPrefs.teTabsize);
    prefsavenint("DoEditDocument", "teAutoIndent", gPrefs.teAutoIndent);
    prefsavenint("DoEditDocument", "teAutosave", gPrefs.teAutosave);
}

void NXDoEditDocument::resetUsingDefaults(bool defaults)
{
    if (defaults) {
        setupDefaults();
        user_defaults().remove(QString::fromLatin1(frame_key));
        user_defaults().sync();
    }
    // The first at the default frame, each next one a title bar down and right of the one before,
    // kept clear of the Command window as new ones are.
    const QRect screen = layout_visible_screen(), start = doedit_centred_frame();
    QRect frame = end_above(start, command_window_frame());
    bool first = true;
    for (NXDoEditDocument* d : open_docs) {
        if (!first) frame = cascade_clear_of(frame.topLeft(), start.size(), screen, cascade_step().x(), command_window_frame(),
                                             start.topLeft());
        first = false;
        place_window_frame(d, frame, screen);
        d->text_->resetFont(fontInstance());
    }
}

const std::vector<NXDoEditDocument*>& NXDoEditDocument::documents() { return open_docs; }

NXDoEditDocument* NXDoEditDocument::currentDocument() { return open_docs.empty() ? nullptr : open_docs.front(); }

bool NXDoEditDocument::reviewUnsavedDocuments()
{
    std::vector<NXDoEditDocument*> docs = open_docs;
    for (NXDoEditDocument* d : docs) {
        if (!d->isDocumentEdited()) continue;
        d->showInFront();
        if (!d->close()) return false;
    }
    return true;
}

// ---- a document ----------------------------------------------------------------------------------

NXDoEditDocument::NXDoEditDocument()
{
    text_ = new NXDoEditView(this);
    setCentralWidget(text_);
    give_menu_bar(this);
    latin1_ = vmlcharset;
    setupToolbar();
    registerActions();
    connect(text_->document(), &QTextDocument::modificationChanged, this, [this](bool changed) {
        setWindowModified(changed);
        NXDocumentController::setDocumentTitle(this, windowMenuTitle());
        validateToolbar();
    });
    connect(text_, &QPlainTextEdit::selectionChanged, this, [this] { validateToolbar(); });
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { validateToolbar(); });
    driver_set_window_frame(
        this,
        [this] {
            QRect g = geometry();
            return std::vector<int>{g.x(), g.y(), g.width(), g.height()};
        },
        [this](int w, int h) { userResize(w, h); });

    // The window's place: the stored frame for the first one, else cascaded from the front one.
    QStringList f = user_defaults().value(QString::fromLatin1(frame_key)).toString().split(' ', Qt::SkipEmptyParts);
    const QRect screen = layout_visible_screen();
    // The first document's frame: the stored one, or the default where none is stored or the one
    // stored is too small to show the window.
    auto first_frame = [&] {
        if (f.size() >= 4 && frame_size_holds(this, f[2].toDouble(), f[3].toDouble())) {
            // Stored in points, bottom-up, the whole frame; shown in pixels, held to the screen.
            const double location[4] = {f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble()};
            const QRect shown = frame_to_screen(location);
            const QRect fitted = fit_frame(shown.x(), shown.y(), shown.width(), shown.height(), screen, doedit_default_frame());
            if (fitted.isValid()) return fitted;
        }
        return clear_of_results(doedit_default_frame(), screen);
    };
    if (NXDoEditDocument* front = currentDocument()) {
        // A title bar down and right of the front one; where that would leave the screen or
        // cover the Command window, the cascade starts again at the first one's place.
        // The front one's size, but never shorter than the oldest open one's, where the cascade
        // began and where each new diagonal starts: a window the cascade ended above the Command
        // window would hand on its own height, and the next ones would each end shorter again,
        // down to a few lines; the cascade starts a new diagonal instead.
        const QRect first = open_docs.back()->frameGeometry();
        QSize whole = front->frameGeometry().size();
        whole.setHeight(std::max(whole.height(), first.height()));
        resize(whole - (front->frameGeometry().size() - front->size()));
        const QRect at = cascade_clear_of(front->pos(), whole, screen, cascade_step().x(), command_window_frame(), first.topLeft());
        if (at.size() == whole) move(at.topLeft());
        else place_window_frame(this, at, screen);
    } else {
        place_window_frame(this, first_frame(), screen);
    }
    // Setting up the view is no edit of the document.
    text_->document()->clearUndoRedoStacks();
    text_->document()->setModified(false);
    open_docs.insert(open_docs.begin(), this);
    NXDocumentController::addDocument(this, QString(), [this] { showInFront(); });
    text_->setFocus();
}

NXDoEditDocument::~NXDoEditDocument() = default;

QString NXDoEditDocument::displayName() const { return path_.isEmpty() ? untitled_ : QFileInfo(path_).fileName(); }

bool NXDoEditDocument::isDocumentEdited() const { return text_->document()->isModified(); }

// The Window menu's entry reads as the title bar does: the name, marked "*" while the text has
// changes not saved.
QString NXDoEditDocument::windowMenuTitle() const { return displayName() + (isDocumentEdited() ? QStringLiteral("*") : QString()); }

void NXDoEditDocument::retitle()
{
    // The desktop's mark of a changed document follows the text's modified state.
    setWindowTitle(displayName() + QStringLiteral("[*]"));
    NXDocumentController::setDocumentTitle(this, windowMenuTitle());
    rename_for_driver();
}

void NXDoEditDocument::showInFront()
{
    window_to_front(this);
    text_->setFocus();
    becameFront();
}

void NXDoEditDocument::becameFront()
{
    auto it = std::find(open_docs.begin(), open_docs.end(), this);
    if (it == open_docs.end() || it == open_docs.begin()) return;
    open_docs.erase(it);
    open_docs.insert(open_docs.begin(), this);
    rename_for_driver();
}

bool NXDoEditDocument::readFile(const QString& path, int* error)
{
    QFile f(path);
    QFileInfo info(path);
    if (info.isDir()) {
        *error = EISDIR;
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = info.exists() ? (info.isReadable() ? EIO : EACCES) : ENOENT;
        return false;
    }
    QByteArray bytes = f.readAll();
    latin1_ = vmlcharset;
    QString text = doedit_text::split_line_ends(doedit_text::decode(bytes, latin1_, &utf8_), &eol_);
    text_->setPlainText(text);
    text_->document()->setModified(false);
    text_->moveCursor(QTextCursor::Start);
    *error = 0;
    return true;
}

bool NXDoEditDocument::writeFile(const QString& path)
{
    QString text = text_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
    QByteArray bytes = doedit_text::encode(doedit_text::join_line_ends(text, eol_), utf8_, latin1_);
    QByteArray name = path.toLocal8Bit();
    // Written whole beside the old file and renamed over it: a failed save leaves it as it was.
    int err = 0;
    if (replace_file_with(name.constData(), bytes.constData(), bytes.size(), &err) != 0) {
        NXAlertPanels::bigalert(0, QStringLiteral("The document \"%1\" could not be saved.").arg(QFileInfo(path).fileName()),
                                err ? QString::fromLocal8Bit(std::strerror(err)) : QString());
        return false;
    }
    return true;
}

void NXDoEditDocument::appendNewLineIfNecessary()
{
    QTextDocument* d = text_->document();
    if (d->isEmpty() || d->lastBlock().text().isEmpty()) return;
    QTextCursor keep = text_->textCursor();
    int anchor = keep.anchor(), pos = keep.position();
    QTextCursor c(d);
    c.movePosition(QTextCursor::End);
    // A line end of its own undo step: Undo takes back only the added line feed.
    c.insertBlock();
    QTextCursor back(d);
    back.setPosition(anchor);
    back.setPosition(pos, QTextCursor::KeepAnchor);
    text_->setTextCursor(back);
}

bool NXDoEditDocument::saveDocument()
{
    if (path_.isEmpty()) return saveDocumentAs();
    if (fileChanged_ && !replace_changed_file(path_.toStdString())) return false;
    appendNewLineIfNecessary();
    if (!writeFile(path_)) return false;
    fileChanged_ = false;
    text_->document()->setModified(false);
    keptTextSettled();
    NXDocumentController::nx_noteNewRecentDocumentPath(path_);
    NXDocumentController::setDocumentTitle(this, windowMenuTitle());
    return true;
}

bool NXDoEditDocument::saveDocumentAs()
{
    char cwd[mac_pathlen] = "";
    get_apple_cd(cwd);
    QString dir = path_.isEmpty() ? QString::fromLocal8Bit(cwd) : QFileInfo(path_).path();
    QString name = path_.isEmpty() ? displayName() + QStringLiteral(".do") : QFileInfo(path_).fileName();
    int selected = 0;
    std::string chosen;
    // The panel asks for a do-file and lets the user type another extension; what it asks about
    // replacing is the file that will be written.
    if (!run_save_panel(QString(), dir, name, {QStringLiteral("Do-file (*.do)"), QStringLiteral("All files (*)")}, &selected,
                        &chosen, [](QFileDialog& d) { d.setDefaultSuffix(QStringLiteral("do")); }))
        return false;
    QString path = QString::fromLocal8Bit(path_with_extension(chosen, ".do").c_str());
    appendNewLineIfNecessary();
    if (!writeFile(path)) return false;
    fileChanged_ = false;   // the panel asked about the file it replaces
    path_ = QFileInfo(path).absoluteFilePath();
    text_->document()->setModified(false);
    keptTextSettled();
    retitle();
    NXDocumentController::nx_noteNewRecentDocumentPath(path_);
    return true;
}

void NXDoEditDocument::closeEvent(QCloseEvent* e)
{
    if (!closing_ && isDocumentEdited()) {
        int a = NXAlertPanels::askSaveChanges(
            QStringLiteral("Do you want to save the changes you made in the document \"%1\"?").arg(displayName()), displayName());
        if (a == 0 || (a == 1 && !saveDocument())) {
            e->ignore();
            return;
        }
        if (a == -1) keptTextSettled();   // Don't Save: the user let the text go
    }
    e->accept();
    forget();
}

void NXDoEditDocument::forget()
{
    closing_ = true;
    open_docs.erase(std::remove(open_docs.begin(), open_docs.end(), this), open_docs.end());
    NXDocumentController::removeDocument(this);
    rename_for_driver();
    deleteLater();
}

void NXDoEditDocument::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) becameFront();
}

void NXDoEditDocument::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Snapped once the manager has framed the window: a resize before would make the top-left
    // asked for its frame the inside's, its title bar above that (off the screen at its top).
    if (window_frame_known(this)) snapSize(width(), height());
    else snapPending_ = true;
}

bool NXDoEditDocument::event(QEvent* e)
{
    if (snapPending_ && window_frame_known(this)) {
        snapPending_ = false;
        snapSize(width(), height());
    }
    return QMainWindow::event(e);
}

void NXDoEditDocument::userResize(int width, int height)
{
    userResizing_ = true;
    snapSize(width, height);
    userResizing_ = false;
}

void NXDoEditDocument::snapSize(int width, int height)
{
    float cw = text_->charWidth(), lh = text_->lineHeight();
    if (cw <= 0 || lh <= 0) return;
    float ew = static_cast<float>(this->width() - text_->viewport()->width());
    float eh = static_cast<float>(this->height() - text_->viewport()->height());
    int w = static_cast<int>(std::trunc(std::trunc((width - ew) / cw + 0.5f) * cw) + ew);
    int h = static_cast<int>(std::trunc(std::trunc((height - eh) / lh + 0.5f) * lh) + eh);
    if (w == this->width() && h == this->height()) return;
    // The window system's answer to the program's own snap is no resize of the user's.
    if (!userResizing_) note_requested_size(this, QSize(w, h));
    resize(w, h);
}

void NXDoEditDocument::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (!isVisible()) return;
    // The overlay follows the user's resizing of the key window only (not the program's snap):
    // shown for a window that is opening it would give the key back to the window before.
    if (userResizing_ || (e->spontaneous() && isActiveWindow() && e->size() != requested_size(this)))
        NXStatusWindow::setWindow(this, QStringLiteral("%1 x %2").arg(text_->numCols()).arg(text_->numRows()));
    storeFrame();
}

void NXDoEditDocument::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    if (isVisible()) storeFrame();
}

void NXDoEditDocument::storeFrame() { store_frame_default(frame_key, this); }

// ---- toolbar and actions ---------------------------------------------------------------------------

void NXDoEditDocument::setupToolbar()
{
    toolbar_ = new QToolBar(QStringLiteral("Do-file Editor Toolbar"), this);
    toolbar_->setObjectName(QStringLiteral("Do-file Editor Toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar_->setIconSize(QSize(24, 24));
    toolbar_->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(toolbar_);
    for (int i : default_items) {
        if (i < 0) {
            toolbar_->addSeparator();
            continue;
        }
        const toolbar_row& r = toolbar_rows[i];
        auto* item = new NXToolbarItem(QString::fromLatin1(r.id), r.icon, 1, QString::fromLatin1(r.tip), toolbar_);
        std::string action = r.action;
        int tag = r.tag;
        bool at_view = action == "performFindPanelAction:" || action == "cut:" || action == "copy:" || action == "paste:" ||
                       action == "undo:" || action == "redo:";
        item->setValidator([this, action, tag, at_view](NXToolbarItem*) {
            if (at_view) {
                if (action == "performFindPanelAction:") return true;
                if (action == "undo:") return text_->document()->isUndoAvailable();
                if (action == "redo:") return text_->document()->isRedoAvailable();
                if (action == "paste:") return text_->canPaste();
                return text_->textCursor().hasSelection();
            }
            if (action == "newDocument:" || action == "openDocument:") return true;
            if (action == "saveDocument:") return isDocumentEdited();
            return !text_->document()->isEmpty();
        });
        connect(item, &QAction::triggered, this, [this, action, tag] {
            // The items act on this document whatever has the focus.
            text_->setFocus();
            send_action(action, tag);
        });
        toolbar_->addAction(item);
        if (QWidget* b = toolbar_->widgetForAction(item)) b->setObjectName(QString::fromLatin1(r.id));
        items_.push_back(item);
    }
    validateToolbar();
}

void NXDoEditDocument::validateToolbar()
{
    for (NXToolbarItem* i : items_) i->validate();
}

bool NXDoEditDocument::validateAction(const std::string& a, int tag, QString* title) const
{
    bool empty = text_->document()->isEmpty();
    bool sel = text_->textCursor().hasSelection();
    if (a == "doOrRun:") {
        if (title && tag == 0) *title = sel ? QStringLiteral("Do Selection") : QStringLiteral("Do");
        if (title && tag == 1) *title = sel ? QStringLiteral("Run Selection") : QStringLiteral("Run");
        return !empty;
    }
    if (a == "findAction:") return !empty && (tag != 7 || sel);
    if (a == "saveDocument:") return isDocumentEdited();
    if (a == "printDocument:" || a == "preview:") return !empty;
    return true;
}

void NXDoEditDocument::registerActions()
{
    auto rule = [this](const char* name) {
        std::string n = name;
        return [this, n](int tag, QString* title) { return validateAction(n, tag, title); };
    };
    register_action(this, "saveDocument:", {[this](int) { saveDocument(); }, rule("saveDocument:")});
    register_action(this, "saveDocumentAs:", {[this](int) { saveDocumentAs(); }, nullptr});
    register_action(this, "doOrRun:", {[this](int tag) { doOrRun(tag); }, rule("doOrRun:")});
    register_action(this, "preview:", {[this](int) { preview(); }, rule("preview:")});
    register_action(this, "printDocument:", {[this](int) { printDocument(); }, rule("printDocument:")});
    register_action(this, "findAction:", {[this](int tag) { text_->performFindPanelAction(tag); }, rule("findAction:")});
    register_action(this, "goToLineButtonAction:", {[this](int) { goToLineButtonAction(); }, nullptr});
    register_action(this, "insertDocument:", {[this](int) { insertDocument(); }, nullptr});
    register_action(this, "openDocument:", {[this](int) { openDocument(); }, nullptr});
    register_action(this, "newDocument:", {[](int) { createNewDocumentWithPath(QString()); }, nullptr});
    register_action(this, "performClose:", {[this](int) { close(); }, nullptr});
    // Key equivalents of the context menu's items, active anywhere in the window (Find's are the
    // Edit menu's, Save's the File menu's: the bar's items send the same actions to this window).
    const struct {
        const char* action;
        int tag;
        QKeySequence key;
    } keys[] = {
        {"selectLineAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"deleteLineAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {"shiftLeftAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_BraceLeft)},
        {"shiftRightAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_BraceRight)},
        {"doOrRun:", 0, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
        {"doOrRun:", 2, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)},
        {"doOrRun:", 1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {"printDocument:", 0, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"goToLineButtonAction:", 0, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
    };
    for (const auto& k : keys) {
        if (menu_item_with_key(k.key)) continue;   // the window's menu bar owns it
        auto* a = new QAction(this);
        a->setShortcut(k.key);
        a->setShortcutContext(Qt::WindowShortcut);
        std::string name = k.action;
        int tag = k.tag;
        connect(a, &QAction::triggered, this, [name, tag] { send_action(name, tag); });
        addAction(a);
    }
}
