// carbon/doedit/files.cpp: the Do-file Editor's files: loading and inserting, titles, saving with
// the engine's end of line, executing with do and run through the Command window, the preview,
// reverting and closing, and the Open Recent Do-file menu.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTimer>

#include "carbon/app/alerts.h"
#include "carbon/doedit/doedit.h"
#include "carbon/doedit/textops.h"
#include "carbon/menus/menubar.h"
#include "carbon/textwin/results.h"
#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "gui/frames.h"
#include "gui/files.h"
#include "gui/panels.h"
#include "gui/recent.h"
#include "gui/recovery.h"
#include "gui/services.h"
#include "gui/viewer.h"

using carbon::gPrefs;

namespace {

// The open and insert dialogs' file type, kept until the program ends.
int kept_open_type = 0;
int kept_save_type = 0;

// Valid UTF-8 is read as such; anything else byte for byte as Latin-1, which writes back the same
// bytes. Line ends of any kind become the editor's.
QString decode_file(const QByteArray& bytes, bool* latin1)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString t = utf8.decode(bytes);
    *latin1 = utf8.hasError();
    if (*latin1) t = QString::fromLatin1(bytes);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QByteArray encode_text(const QString& t, bool latin1) { return latin1 ? t.toLatin1() : t.toUtf8(); }

std::string current_folder()
{
    char cwd[mac_pathlen] = "";
    get_apple_cd(cwd);
    return cwd;
}

std::string real_path(const std::string& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

QMenu* recent_menu() { return carbon::menu_by_id(carbon::mRecentDo); }

}  // namespace

std::string doedit_path(const doedit_document* doc) { return doc->file.valid() ? doc->file.path() : std::string(); }

void SetTextWindowTitle(doedit_document* doc, const std::string& path)
{
    if (path.empty()) return;
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    doc->wi.window->setWindowTitle(QString::fromLocal8Bit(name.c_str()));
    if (doc->menu_action) doc->menu_action->setText(doc->wi.window->windowTitle());
    doc->file = carbon::file_alias(path);
}

doedit_document* PathWindowExist(doedit_document* from, const std::string& path)
{
    if (!from || path.empty()) return nullptr;
    const std::string want = real_path(path);
    bool past = false;
    for (doedit_document* d : doedit_documents()) {
        if (d == from) past = true;
        if (!past) continue;
        std::string p = doedit_path(d);
        if (!p.empty() && (p == path || p == want)) return d;
    }
    return nullptr;
}

void OpenTextFile(doedit_document* doc, const char* path, bool insert)
{
    if (!path || !*path) {
        doc->wi.window->activateWindow();
        return;
    }
    int s = 0, e = 0;
    if (insert) doedit_selection(doc, &s, &e);
    QFile f(QString::fromLocal8Bit(path));
    if (f.open(QIODevice::ReadOnly)) {
        bool latin1 = false;
        QString t = decode_file(f.readAll(), &latin1);
        if (!insert) {
            doc->latin1 = latin1;
            doc->loading = true;
            doc->text->setPlainText(t);
            doc->loading = false;
            doedit_clear_undo(doc);
        } else {
            doedit_replace(doc, s, e, t, uk_generic, false);
        }
        doedit_select(doc, s, insert ? e : s);
    }
    if (!insert) {
        doedit_reset_modcount(doc);
        add_recentfiles(recent_menu(), path, -1);
        SetTextWindowTitle(doc, path);
    }
    doc->text->verticalScrollBar()->setValue(0);
    AdjustTextLines(doc);
}

void InsertTextFile(doedit_document* doc, bool insert)
{
    std::vector<std::string> chosen;
    int type = kept_open_type;
    if (!run_open_panel(insert ? QStringLiteral("Insert file:") : QString(), QString::fromLocal8Bit(current_folder().c_str()),
                        carbon::panel_filters(carbon::szFilterAllText()), !insert, false, &chosen, &type))
        return;
    if (type >= 0) kept_open_type = type;
    if (insert) {
        if (!chosen.empty()) OpenTextFile(doc, chosen.front().c_str(), true);
        return;
    }
    for (const std::string& p : chosen) OpenDoFileEditor(p.c_str());
}

int WriteTextFile(const std::string& path, doedit_document* doc, int mode)
{
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    const QByteArray bytes = encode_text(doedit_ops::text_to_write(doedit_plain(doc), mode, s, e, eolchar), doc->latin1);
    int err = 0;
    // Written whole and renamed over the old file, which a failed write leaves as it was; a file
    // replaced keeps its mode, a new one is made under the umask, as every other writer does.
    if (replace_file_with(path.c_str(), bytes.constData(), bytes.size(), &err) != 0) {
        bigalert(0, "Unable to write do-file!");
        return 1;
    }
    return 0;
}

int SaveTextFile(doedit_document* doc, bool ask)
{
    std::string path = ask ? std::string() : doedit_path(doc);
    if (path.empty()) {
        std::string name = doc->wi.window->windowTitle().toLocal8Bit().left(498).toStdString();
        int type = kept_save_type;
        std::string chosen;
        if (!run_typed_save_panel(QStringLiteral("Save file as:"), QString::fromLocal8Bit(current_folder().c_str()),
                            QString::fromLocal8Bit(name.c_str()), carbon::panel_filters(carbon::szFilterAllText()), &type,
                            &chosen))
            return 0;
        if (type >= 0) kept_save_type = type;
        path = chosen;
        if (doedit_document* other = PathWindowExist(doc, path); other && other != doc) {
            bigalert(0, "There is a window with that file already open!");
            return 0;
        }
    } else if (doc->kept_file_changed && !replace_changed_file(path)) {
        return 0;   // the file changed outside since its text was kept, and the user keeps that
    }
    if (WriteTextFile(path, doc, doedit_ops::range_save)) return 0;
    doc->kept_file_changed = false;
    doedit_reset_modcount(doc);
    doedit_kept_settled(doc);
    add_recentfiles(recent_menu(), path.c_str(), -1);
    SetTextWindowTitle(doc, path);
    AdjustTextLines(doc);
    return 1;
}

void DelTempFile()
{
    char name[fnlen] = "";
    gettmpfn(name, 'D', 0);
    if (name[0]) ::unlink(name);
}

int MakeTmpFile(doedit_document* doc, int mode, std::string* path)
{
    if (mode == doedit_ops::range_all && !doedit_changed(doc) && !doedit_empty(doc)) {
        std::string own = doedit_path(doc);
        struct stat st {};
        if (!own.empty() && ::stat(own.c_str(), &st) == 0) {
            *path = own;
            return 0;
        }
    }
    char name[fnlen] = "";
    gettmpfn(name, 'D', 0);
    if (!name[0]) return -43;
    ::unlink(name);
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    const QByteArray bytes = encode_text(doedit_ops::text_to_write(doedit_plain(doc), mode, s, e, eolchar), doc->latin1);
    int err = 0;
    if (replace_file_with(name, bytes.constData(), bytes.size(), &err) != 0) return -43;
    *path = name;
    return 0;
}

namespace {

void results_forward()
{
    if (carbon::text_window* r = carbon::results_window()) {
        MyShowWindow(r->window());
        r->window()->raise();
        r->window()->activateWindow();
    }
}

// The caret at the start of the line a run stopped at: in the inner do-file's editor (opened
// on it) when the line is one of a file on disk that the run ran, else in the document run.
// Results comes forward then, over that editor too once it shows.
void mark_failed_line(doedit_document* doc, const std::string& inner, long at)
{
    doedit_document* shown = doc;
    if (!inner.empty()) {
        shown = OpenDoFileEditor(inner.c_str());
        if (!shown) return results_forward();
        when_shown(shown->wi.window, results_forward);
    } else {
        results_forward();
        const std::vector<doedit_document*> open = doedit_documents();
        if (std::find(open.begin(), open.end(), doc) == open.end()) return;
    }
    const QString t = doedit_plain(shown);
    if (at > doedit_ops::count_lines(t)) return;
    const int p = doedit_ops::line_start(t, static_cast<int>(at - 1));
    doedit_select(shown, p, p);
    shown->text->ensureCursorVisible();
    AdjustTextLines(shown);
}

}  // namespace

void HandleTextToolsChoice(doedit_document* doc, const std::string& command)
{
    if (doedit_modal() || !doc || doedit_empty(doc)) return;
    if (gPrefs.teAutosave && doedit_changed(doc)) SaveTextFile(doc, false);
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    const char* word = command == "runT" ? "run" : "do";
    int mode = command == "dodn" ? doedit_ops::range_bottom : s != e ? doedit_ops::range_selection : doedit_ops::range_all;
    std::string path;
    if (int rc = MakeTmpFile(doc, mode, &path)) {
        char detail[32];
        std::snprintf(detail, sizeof detail, "\rError %d", rc);
        bigalert(0, "Unable to write temporary file to Do/Run!", detail);
        return;
    }
    std::string line;
    const std::string name = doc->wi.window->windowTitle().toUtf8().toStdString();
    if (path == doedit_path(doc)) {
        if (!quote_path_for_command(path, &line)) return;
        line = std::string(word) + " " + line;
    } else {
        // A copy of the text: its echo names the document; Review keeps the line run, as it
        // keeps every line the editor submits.
        if (!editor_run_line(word, path, name, mode == doedit_ops::range_all, &line, true)) return;
    }
    const QString text = doedit_plain(doc);
    long first_line = 1;
    if (mode == doedit_ops::range_selection) {
        int first = 0, last = 0;
        doedit_ops::selection_lines(text, s, e, &first, &last);
        first_line = first + 1;
    } else if (mode == doedit_ops::range_bottom) {
        first_line = doedit_ops::line_of(text, s) + 1;
    }
    // The caret goes to the start of the line a failed run stopped at (a selection would make
    // the next Do run that line alone); the window stays where it stands. Results then comes
    // forward again, so that its error message is not left behind the editor just opened.
    editor_watch_run(line, name, first_line, [doc](const std::string& inner, long at) {
        mark_failed_line(doc, inner, at);
    });
    carbon::enter_command(line);
    results_forward();
}

void PreviewDoFile(doedit_document* doc)
{
    if (doedit_changed(doc) && !doedit_empty(doc) && !SaveTextFile(doc, true)) {
        bigalert(0, "File must be saved before previewing!");
        return;
    }
    std::string path = doedit_path(doc);
    if (path.empty()) {
        bigalert(0, "Unable to determine filename for do-file!");
        return;
    }
    viewer_preview_file(path.c_str());
}

void TextRevertToSaved(doedit_document* doc)
{
    if (!doc->file.valid()) return;
    // Yes is 0.
    if (bigalert(3, "Discard all changes to Do-file and revert to saved file?") != 0) return;
    std::string path = doedit_path(doc);
    if (path.empty()) return;
    // Detached, so that the new editor is not this one.
    carbon::file_alias kept = std::move(doc->file);
    doc->file = carbon::file_alias();
    if (!OpenDoFileEditor(path.c_str())) {
        doc->file = std::move(kept);
        return;
    }
    // Unchanged only once the reopened editor exists: the edits are never lost without a question.
    doedit_reset_modcount(doc);
    doedit_kept_settled(doc);
    CloseDoFileEditor(doc);
}

int CloseDoFileEditor(doedit_document* doc, bool defer)
{
    if (!doc || doc->closing) return 2;
    if (doedit_changed(doc)) {
        // The question is about the window in front: several in a row each show their own.
        QWidget* w = doc->wi.window;
        MyShowWindow(w);
        w->raise();
        w->activateWindow();
        int a = carbon::AskSaveChanges(1, nullptr, w->windowTitle());
        if (a == 2) return 2;
        if (a == 1 && !SaveTextFile(doc, false)) return 2;
        if (a == 3) doedit_kept_settled(doc);   // Don't Save: the user let the text go
    }
    doc->closing = true;
    QWidget* w = doc->wi.window;
    w->hide();
    QRect g = w->geometry();
    gPrefs.windows[carbon::wk_doeditor].bounds = qdrect{g.top(), g.left(), g.bottom() + 1, g.right() + 1};
    gPrefs.teToolbar = doc->toolbar_shown ? 1 : 0;
    doedit_forget(doc);
    DelTempFile();
    // From inside the window's own close event the window goes once the event is over.
    if (defer) {
        QTimer::singleShot(0, qApp, [doc] {
            MyDisposeWindow(&doc->wi);
            delete doc;
        });
    } else {
        MyDisposeWindow(&doc->wi);
        delete doc;
    }
    return 0;
}

// ---- Open Recent Do-file -------------------------------------------------------------------------------

void doedit_recent_setup()
{
    QMenu* m = recent_menu();
    if (!m) return;
    make_recent_menu(m, [](const char* path) { OpenDoFileEditor(path); });
    load_recentfiles(m, "Recent_DoFiles");
}

void doedit_recent_save() { save_recentfiles(recent_menu(), "Recent_DoFiles"); }
