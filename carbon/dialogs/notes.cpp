// carbon/dialogs/notes.cpp: the notes dialog: two notes of the dataset or of a variable at a
// time, with arrows to page through them, and windows to add, change and drop one. Notes are
// the owner's characteristics, written through gui's notes writer.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "carbon/controls/constructors.h"
#include "carbon/controls/yanx.h"
#include "carbon/dialogs/notepick.h"
#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "gui/driver.h"
#include "gui/notes.h"

namespace carbon::notesdlg {

note_pair pick_notes(int count, int current, int direction, const std::function<bool(int)>& exists)
{
    note_pair p;
    if (count < 1) return p;
    int cur = std::clamp(current, 1, count);
    if (cur < count && direction != dir_backward) {
        if (direction == dir_forward) ++cur;
        for (int n = cur; n <= count && !p.first; ++n)
            if (exists(n)) p.first = n;
    } else {
        for (int n = cur - 1; n >= 1 && !p.first; --n)
            if (exists(n)) p.first = n;
    }
    auto after = [&](int from) {
        for (int n = from + 1; n <= count; ++n)
            if (exists(n)) return n;
        return 0;
    };
    p.second = after(p.first ? p.first : cur);
    if (!p.first && p.second) {
        p.first = p.second;
        p.second = after(p.first);
    }
    // Neither search found a note, which is so when the current one is the only one (a single
    // note, or the first just added): it is shown.
    if (!p.first && exists(cur)) p.first = cur;
    if (p.first)
        for (int n = p.first - 1; n >= 1 && !p.prev; --n) p.prev = exists(n);
    p.next = p.second != 0 && p.second != count;
    return p;
}

std::string stamp_first_ts(const std::string& text, const std::tm& when)
{
    size_t at = text.find(" TS ");
    if (at == std::string::npos) return text;
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, " %2d %s %d %02d:%02d:%02d", when.tm_mday, months[when.tm_mon % 12],
                  when.tm_year + 1900, when.tm_hour, when.tm_min, when.tm_sec);
    std::string rest = text.substr(at + 4);
    return text.substr(0, at) + stamp + (rest.empty() ? "" : " ") + rest;
}

int get_notes_max(const char* owner)
{
    const char* t = nxcharptr(owner, "note0");
    if (!t || !*t) return -1;
    long n = std::strtol(t, nullptr, 10);
    return n < 1 || n >= 10000 ? -1 : static_cast<int>(n);
}

namespace {

bool center2 = true;
QPoint position2;

std::string note_of(const std::string& owner, int n)
{
    const char* t = nxcharptr(owner.c_str(), ("note" + std::to_string(n)).c_str());
    return t ? t : "";
}

QString qs(const std::string& s) { return QString::fromUtf8(s.c_str()); }

QPushButton* button(QWidget* w, int id, const char* title, const qdrect& r)
{
    ControlRef b = nullptr;
    NXCreatePushButtonControl(w, r.left, r.top, r.width(), r.height(), title, false, &b);
    b->setObjectName(QString::number(id));
    static_cast<QPushButton*>(b)->setAutoDefault(false);
    b->show();
    return static_cast<QPushButton*>(b);
}

// add_note: the add or modify window; 0 after OK, 1 after Cancel.
int add_note(QWidget* parent, std::string* text, bool modify)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("addnote"));
    d.setWindowTitle(modify ? QStringLiteral("Modify Note") : QStringLiteral("Add Note"));
    ControlRef hint = nullptr;
    NXCreateStaticTextControl(&d, 10, 8, 400, 16, "Enter TS surrounded by spaces anywhere in note for a time stamp",
                              &hint);
    // The window is 420 pixels wide, or as much wider as the hint needs in the font it is shown in.
    const QSize need = hint->sizeHint();
    const int extra = std::max(0, need.width() - 400), down = std::max(0, need.height() - 16);
    hint->setGeometry(10, 8, 400 + extra, 16 + down);
    hint->setObjectName(QStringLiteral("hint"));
    d.setFixedSize(420 + extra, 142 + down);
    hint->show();
    auto* edit = new NXYanx(&d, kYANXEditOptions);
    edit->setObjectName(QStringLiteral("1005"));
    place_control(edit, &d, {28 + down, 10, 102 + down, 410 + extra}, 0);
    edit->setPlainText(qs(*text));
    edit->show();
    edit->setFocus();
    QPushButton* cancel = button(&d, 0, "Cancel", {112 + down, 240 + extra, 132 + down, 320 + extra});
    cancel->setObjectName(QStringLiteral("not!"));
    QPushButton* ok = button(&d, 0, "OK", {112 + down, 330 + extra, 132 + down, 410 + extra});
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    driver_shown("window", d.windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return 1;
    }
    bool accepted = d.exec() == QDialog::Accepted;
    driver_answered(accepted ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    if (!accepted) return 1;
    *text = edit->toPlainText().toUtf8().toStdString().substr(0, static_cast<size_t>(macrolen - 1));
    return 0;
}

class notes_dialog : public QDialog {
public:
    explicit notes_dialog(int vidx) : owner_(notes_owner(vidx))
    {
        setObjectName(QStringLiteral("notes"));
        setWindowTitle(vidx > 0 ? QStringLiteral("Define Notes for variable '%1'").arg(qs(owner_))
                                : QStringLiteral("Define Notes for Data"));
        for (int k = 0; k < 2; ++k) {
            const int base = 1004 + 4 * k, top = 10 + 152 * k;
            box_[k] = new QGroupBox(this);
            box_[k]->setObjectName(QString::number(base));
            place_control(box_[k], this, {top, 10, top + 132, 430}, 0);
            box_[k]->show();
            text_[k] = new NXYanx(this, kYANXScrollOptions);
            text_[k]->setObjectName(QString::number(base + 1));
            text_[k]->setReadOnly(true);
            place_control(text_[k], this, {top + 26, 20, top + 102, 420}, 0);
            text_[k]->show();
            drop_[k] = button(this, base + 2, "Drop", {top + 107, 250, top + 127, 330});
            modify_[k] = button(this, base + 3, "Modify", {top + 107, 340, top + 127, 420});
            connect(drop_[k], &QPushButton::clicked, this, [this, k] {
                if (drop_note(k) == 0) populate(k == 0 ? dir_backward : dir_stay);
            });
            connect(modify_[k], &QPushButton::clicked, this, [this, k] { modify_note(k); });
        }
        back_ = button(this, 1003, "<", {304, 10, 324, 40});
        fwd_ = button(this, 1002, ">", {304, 45, 324, 75});
        QPushButton* add = button(this, 1001, "Add Note", {304, 90, 324, 170});
        QPushButton* close = button(this, 1000, "Close", {304, 350, 324, 430});
        close->setDefault(true);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        connect(fwd_, &QPushButton::clicked, this, [this] { populate(dir_forward); });
        connect(back_, &QPushButton::clicked, this, [this] { populate(dir_backward); });
        connect(add, &QPushButton::clicked, this, [this] { new_note(); });
        setFixedSize(440, 354);
        populate(dir_stay);
    }

private:
    void show_box(int k, int n)
    {
        shown_[k] = n;
        box_[k]->setTitle(n ? QStringLiteral("note%1").arg(n) : QString());
        text_[k]->setPlainText(n ? qs(note_of(owner_, n)) : QString());
        for (QWidget* w : {static_cast<QWidget*>(box_[k]), static_cast<QWidget*>(text_[k]),
                           static_cast<QWidget*>(drop_[k]), static_cast<QWidget*>(modify_[k])})
            w->setEnabled(n != 0);
    }

    // populate_notes
    void populate(int direction)
    {
        int count = get_notes_max(owner_.c_str());
        note_pair p = pick_notes(count, current_, direction,
                                 [this](int n) { return !note_of(owner_, n).empty(); });
        show_box(0, p.first);
        show_box(1, p.second);
        if (p.first) current_ = p.first;
        back_->setEnabled(p.prev);
        fwd_->setEnabled(p.next);
    }

    void new_note()
    {
        int count = get_notes_max(owner_.c_str());
        int n = count < 1 ? 1 : count + 1;
        std::string text;
        if (add_note(this, &text, false) != 0) return;
        if (text.empty()) return;
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        if (notes_output_cmd(owner_.c_str(), note_add, n, stamp_first_ts(text, tm).c_str()) != 0) return;
        current_ = n;
        populate(dir_backward);
    }

    void modify_note(int k)
    {
        int n = shown_[k];
        if (!n) return;
        std::string text = note_of(owner_, n);
        if (add_note(this, &text, true) != 0 || text.empty()) return;
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        text = stamp_first_ts(text, tm);
        std::string name = "note" + std::to_string(n);
        if (charsave(owner_.c_str(), name.c_str(), text.c_str()) != 0) return;
        std::string line = "- " + name + " for '" + owner_ + "' modified to \"" + text + "\"";
        {
            outlev_guard lev(1);
            spout21(line.c_str());
            newline();
            spoutflush();
        }
        populate(dir_stay);
    }

    int drop_note(int k)
    {
        int n = shown_[k];
        if (!n) return 1;
        std::string q = "Are you sure you wish to drop note" + std::to_string(n) + "?";
        if (bigalert(3, q.c_str()) != 0) return 1;
        return notes_output_cmd(owner_.c_str(), note_drop, n, "");
    }

    std::string owner_;
    int current_ = 1;
    int shown_[2] = {0, 0};
    QGroupBox* box_[2];
    NXYanx* text_[2];
    QPushButton* drop_[2];
    QPushButton* modify_[2];
    QPushButton* back_;
    QPushButton* fwd_;
};

}  // namespace
}  // namespace carbon::notesdlg

int notes_dlg_wrk(int owner)
{
    using namespace carbon::notesdlg;
    notes_dialog d(owner < 0 ? 0 : owner);
    if (center2) center2 = false;
    else d.move(position2);
    driver_shown("window", d.windowTitle(), QString(), {});
    if (!nobody_can_answer()) d.exec();
    position2 = d.pos();
    return 0;
}
