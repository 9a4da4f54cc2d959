// cocoa/graph/recordings.cpp: recordings of graph edits in nexum64: the Record and Pause buttons,
// the sheet that names and saves a recording, the recordings folder and the Play menu. The
// recording itself is the graph object's (its recorder array and RecorderEnd/RecorderPlay).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/settings.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/ginfo.h"
#include "graphics/editor/gedi.h"
#include "gui/driver.h"
#include "gui/files.h"
#include "gui/panels.h"
#include "gui/shell/graph/graphwin.h"

namespace {

constexpr size_t path_max = 1016;   // a recording's path, in bytes
QString current_recording;

// The recordings folder, ending in a slash; made with its parents when asked.
std::string get_grec_dir(bool create)
{
    char buf[PATH_MAX + 8];
    std::snprintf(buf, sizeof buf, "%sgrec/", sysdir_personal);
    expand_tilde(buf);
    std::string dir = buf;
    if (create) QDir().mkpath(QString::fromUtf8(dir.c_str()));
    return dir;
}

bool run_blocking(const std::string& line, int* rc)
{
    *rc = 0;
    return nx_exec_cmd_blocking(line.c_str(), rc, ge_visible() ? 1 : 0) != 0;
}

int alert(QMessageBox::Icon icon, const QString& message, const QString& informative,
          const std::vector<std::pair<QString, int>>& buttons, size_t escape)
{
    QStringList titles;
    for (const auto& b : buttons) titles << b.first;
    driver_shown("alert", message, informative, titles);
    if (nobody_can_answer()) {
        driver_answered(buttons[escape].first);
        return buttons[escape].second;
    }
    QMessageBox box(icon, QStringLiteral("Nexum"), message);
    box.setObjectName("alert");
    box.setInformativeText(informative);
    std::vector<QPushButton*> made;
    for (const auto& b : buttons) {
        QPushButton* p = box.addButton(b.first, QMessageBox::ActionRole);
        p->setObjectName(b.first);
        made.push_back(p);
    }
    box.setDefaultButton(made[0]);
    box.setEscapeButton(made[escape]);
    box.exec();
    size_t pressed = escape;
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) pressed = i;
    driver_answered(buttons[pressed].first);
    return buttons[pressed].second;
}

bool has_recorded_steps(const ginfo* gi)
{
    cls_key k = cls_keyofnm((std::string(gi->name) + ".recorder").c_str());
    return k != nullkey && cls_arr_nels(k) >= 0;
}

// ---- the save sheet ---------------------------------------------------------------------------------------

class NXGraphSaveRecordingWindowController : public QDialog {
public:
    NXGraphSaveRecordingWindowController(NXGraphWindowController* owner, bool closeWindow)
        : QDialog(owner), owner_(owner), closeWindow_(closeWindow)
    {
        setObjectName("saverecording");
        setWindowTitle(QStringLiteral("Save Recording"));
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(QStringLiteral("Save recording as:"), this));
        auto* row = new QHBoxLayout;
        editField_ = new QLineEdit(this);
        editField_->setObjectName("editField");
        // A longer name is refused by the field, never cut afterwards.
        editField_->setMaxLength(static_cast<int>(path_max));
        browseButton_ = new QPushButton(QStringLiteral("Browse..."), this);
        browseButton_->setObjectName("Browse...");
        row->addWidget(editField_, 1);
        row->addWidget(browseButton_);
        lay->addLayout(row);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName("Cancel");
        saveButton_ = new QPushButton(QStringLiteral("Save"), this);
        saveButton_->setObjectName("Save");
        saveButton_->setDefault(true);
        saveButton_->setEnabled(false);
        buttons->addWidget(cancel);
        buttons->addWidget(saveButton_);
        lay->addLayout(buttons);
        QObject::connect(editField_, &QLineEdit::textChanged, this, [this](const QString& t) {
            saveButton_->setEnabled(!t.isEmpty());
            overwrite_ = false;
        });
        QObject::connect(browseButton_, &QPushButton::clicked, this, [this] { browseAction(); });
        QObject::connect(saveButton_, &QPushButton::clicked, this, [this] { done(1); });
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
    }

    // Runs the sheet to its end.
    void run()
    {
        driver_shown("sheet", QStringLiteral("Save recording as:"), QString(), {QStringLiteral("Save"), QStringLiteral("Cancel")});
        const int code = nobody_can_answer() ? 0 : exec();
        driver_answered(code == 1 ? QStringLiteral("Save") : QStringLiteral("Cancel"));
        sheetDidEnd(code);
    }

private:
    void browseAction()
    {
        std::string chosen;
        int selected = 0;
        QFileInfo f(editField_->text());
        if (!run_save_panel(QStringLiteral("Save recording as:"), QString::fromUtf8(get_grec_dir(false).c_str()),
                            f.fileName(), {QStringLiteral("Graph recording (*.grec)")}, &selected, &chosen))
            return;
        editField_->setText(QString::fromUtf8(chosen.c_str()));
        overwrite_ = true;
    }

    // The field's text as a path: a relative name goes into the recordings folder; ".grec" is
    // added unless it ends so. Empty when the text cannot be a recording's path.
    std::string validPathFromEditField() const
    {
        std::string t = editField_->text().toUtf8().toStdString();
        if (t.empty() || t.size() > path_max) return "";
        if (t[0] != '/' && t[0] != '~') t = get_grec_dir(true) + t;
        if (t[0] == '~') {
            char buf[PATH_MAX + 8];
            std::snprintf(buf, sizeof buf, "%s", t.c_str());
            expand_tilde(buf);
            t = buf;
        }
        if (QFileInfo(QString::fromUtf8(t.c_str())).suffix() != "grec") t += ".grec";
        return t.size() > path_max ? "" : t;
    }

    void sheetDidEnd(int code)
    {
        ginfo* gi = owner_->gi();
        if (!gi) return;
        if (code == 1) {
            const std::string path = validPathFromEditField();
            if (path.empty()) {
                owner_->syncRecordToolbarItem();
                return;
            }
            struct stat st{};
            if (!overwrite_ && ::stat(path.c_str(), &st) == 0) {
                const QString name = QFileInfo(QString::fromUtf8(path.c_str())).fileName();
                const int r = alert(QMessageBox::Warning, QStringLiteral("A recording named \"%1\" already exists.").arg(name),
                                    QStringLiteral("Do you want to replace it?"),
                                    {{QStringLiteral("Replace"), 1}, {QStringLiteral("Cancel"), 0}}, 1);
                if (r != 1) {
                    owner_->syncRecordToolbarItem();
                    return;
                }
            }
            saveRecordingWithPath(path);
            return;
        }
        if (closeWindow_) {
            owner_->syncRecordToolbarItem();
            return;
        }
        const int r = alert(QMessageBox::Warning,
                            QStringLiteral("The recording has not been saved.  Do you want to stop recording anyway?"),
                            QStringLiteral("Choosing \"Yes\" will cause the recording to be discarded."),
                            {{QStringLiteral("Yes"), 1}, {QStringLiteral("No"), 0}}, 1);
        if (r == 1) owner_->endRecording();
        else owner_->syncRecordToolbarItem();
    }

    void saveRecordingWithPath(const std::string& path)
    {
        ginfo* gi = owner_->gi();
        std::string quoted;
        if (!grec_quoted_path(path, &quoted)) {
            bigalert(0, "The recording cannot be saved under a name that holds a line end, or a backslash before a $ or `.");
            owner_->syncRecordToolbarItem();
            return;
        }
        NXGraphWindowController::setCurrentRecording(QString::fromUtf8(path.c_str()));
        int rc = 0;
        run_blocking(std::string(".") + gi->name + ".RecorderEnd " + quoted, &rc);
        if (rc != 0) {
            const std::string msg = "An error occurred while saving the graph recording \"" + path + "\"!";
            const std::string err = "Error: " + std::to_string(rc);
            bigalert(0, msg.c_str(), err.c_str());
            owner_->syncRecordToolbarItem();
            return;
        }
        gi->recording = gi->recording_paused = 0;
        owner_->syncRecordToolbarItem();
        NXGraphWindowController::populatePlayMenu();
        if (closeWindow_) owner_->close();
    }

    NXGraphWindowController* owner_;
    bool closeWindow_, overwrite_ = false;
    QLineEdit* editField_;
    QPushButton* saveButton_;
    QPushButton* browseButton_;
};

void begin_sheet(NXGraphWindowController* c, bool closeWindow)
{
    auto* sheet = new NXGraphSaveRecordingWindowController(c, closeWindow);
    sheet->run();
    sheet->deleteLater();
}

QAction* set_tip(QAction* a, const char* tip)
{
    if (a) a->setToolTip(QString::fromLatin1(tip));
    return a;
}

}  // namespace

// ---- the buttons -----------------------------------------------------------------------------------------------

void NXGraphWindowController::recordAction(bool pressed)
{
    ginfo* gi = gi_;
    QAction* b = toolbarItem("Record");
    if (!gi) return;
    // While the editor works the button goes back as it was.
    if (gi->ge_busy) {
        syncRecordToolbarItem();
        return;
    }
    if (pressed == static_cast<bool>(gi->recording)) {
        syncRecordToolbarItem();
        return;
    }
    if (pressed) {
        set_tip(b, "Stop Recording");
        gi->recording = 1;
        syncRecordToolbarItem();
        return;
    }
    set_tip(b, "Start Recording");
    if (!has_recorded_steps(gi)) endRecording();
    else begin_sheet(this, false);
}

void NXGraphWindowController::pauseAction(bool pressed)
{
    ginfo* gi = gi_;
    QAction* b = toolbarItem("Pause");
    if (!gi) return;
    if (!gi->ge_busy && pressed != static_cast<bool>(gi->recording_paused)) {
        set_tip(b, pressed ? "Unpause Recording" : "Pause Recording");
        gi->recording_paused = pressed ? 1 : 0;
    }
    if (b) b->setChecked(gi->recording_paused);
    validateToolbar();
}

void NXGraphWindowController::endRecording()
{
    ginfo* gi = gi_;
    if (!gi) return;
    int rc = 0;
    run_blocking(std::string(".") + gi->name + ".RecorderEnd", &rc);
    gi->recording = gi->recording_paused = 0;
    syncRecordToolbarItem();
}

void NXGraphWindowController::syncRecordToolbarItem()
{
    if (!gi_) return;
    if (QAction* b = toolbarItem("Record")) {
        b->setChecked(gi_->recording);
        b->setToolTip(gi_->recording ? QStringLiteral("Stop Recording") : QStringLiteral("Start Recording"));
    }
    if (QAction* p = toolbarItem("Pause")) p->setChecked(gi_->recording_paused);
    validateToolbar();
}

bool NXGraphWindowController::displaySaveRecording()
{
    ginfo* gi = gi_;
    if (!has_recorded_steps(gi)) {
        endRecording();
        return false;
    }
    const int r = alert(QMessageBox::Warning, QStringLiteral("The recording has not been saved."),
                        QString::fromUtf8("Your changes will be lost if you don\u2019t save them."),
                        {{QStringLiteral("Save"), 1}, {QStringLiteral("Cancel"), 0}, {QStringLiteral("Don't Save"), -1}}, 1);
    if (r == 1) {
        begin_sheet(this, true);
    } else if (r == -1) {
        endRecording();
        setupGraphEditor(false);
    } else {
        closeAfterEdit_ = false;
    }
    return true;
}

// ---- playing ---------------------------------------------------------------------------------------------------

void NXGraphWindowController::playRecording(const QString& path)
{
    if (!gi_) return;
    std::string quoted;
    if (!grec_quoted_path(path.toUtf8().toStdString(), &quoted)) return;
    setCurrentRecording(path);
    nx_exec_cmd((std::string(".") + gi_->name + ".RecorderPlay " + quoted).c_str(), ge_visible() ? 1 : 0);
}

void NXGraphWindowController::browseRecordings()
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Browse"), QString::fromUtf8(get_grec_dir(false).c_str()),
                        {QStringLiteral("Graph recording (*.grec)")}, false, false, &chosen) ||
        chosen.empty())
        return;
    playRecording(QString::fromUtf8(chosen[0].c_str()));
}

QString NXGraphWindowController::currentRecording() { return current_recording; }

QMenu* NXGraphWindowController::playMenu()
{
    static QPointer<QMenu> menu;
    if (!menu) {
        menu = new QMenu(QStringLiteral("Play"));
        menu->setObjectName("Play");
        QAction* browse = menu->addAction(QStringLiteral("Browse..."));
        browse->setProperty("nx_action", QStringLiteral("browseRecordingsAction:"));
        QObject::connect(browse, &QAction::triggered, browse, [] {
            if (auto* c = dynamic_cast<NXGraphWindowController*>(graph_controller(topgi()))) c->browseRecordings();
        });
        menu->addSeparator();
    }
    return menu;
}

namespace {
// The item that plays a path: in the key graph window, the front one otherwise.
void play_item(QAction* a, const QString& path)
{
    a->setProperty("nx_path", path);
    a->setProperty("nx_no_mnemonic", true);
    QObject::connect(a, &QAction::triggered, a, [a] {
        const QString p = a->property("nx_path").toString();
        if (auto* c = graph_controller(topgi()); c && c->editorOn() && !p.isEmpty()) c->playRecording(p);
    });
}
}  // namespace

void NXGraphWindowController::setCurrentRecording(const QString& path)
{
    current_recording = path;
    QMenu* m = playMenu();
    if (m->actions().size() < 3) return;
    QAction* last = m->actions()[2];
    last->disconnect();
    if (path.isEmpty()) {
        last->setText(QStringLiteral("Last recording"));
        last->setEnabled(false);
        return;
    }
    const QFileInfo f(path);
    QString shown = f.fileName();
    if (shown.endsWith(QStringLiteral(".grec"))) shown.chop(5);
    const QString folder = QString::fromUtf8(get_grec_dir(false).c_str());
    if (f.absolutePath() + "/" != folder || shown.isEmpty()) shown = path;
    last->setText(QStringLiteral("Last Recording (%1)").arg(shown));
    last->setEnabled(true);
    play_item(last, path);
}

void NXGraphWindowController::populatePlayMenu()
{
    QMenu* m = playMenu();
    while (m->actions().size() > 2) {
        QAction* a = m->actions().last();
        m->removeAction(a);
        delete a;
    }
    QAction* last = m->addAction(QStringLiteral("Last recording"));
    last->setEnabled(false);
    m->addSeparator();
    const QString cur = current_recording;
    if (!cur.isEmpty() && QFileInfo::exists(cur)) setCurrentRecording(cur);
    else current_recording.clear();
    const QDir dir(QString::fromUtf8(get_grec_dir(false).c_str()));
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.grec")}, QDir::Files, QDir::Unsorted)) {
        QString name = f.fileName();
        name.chop(5);
        play_item(m->addAction(name), f.absoluteFilePath());
    }
}

// The last recording is kept for the next run when a graph window goes.
void save_last_recording()
{
    prefsave(prefH, "set_w", "last_recording", current_recording.toUtf8().constData());
}
