// carbon/viewer/viewer.cpp: the Viewer window of nexum-carbon. The page, its history, links and
// find are gui's (gui/viewer.h); this file makes the window and its controls and answers gui
// through viewer_frontend.
#include "carbon/viewer/viewer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "carbon/app/alerts.h"
#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/app/window_info.h"
#include "carbon/controls/constructors.h"
#include "carbon/controls/yanx.h"
#include "carbon/print/print.h"
#include "carbon/prefs/prefs.h"
#include "carbon/textwin/commands.h"
#include "carbon/textwin/results.h"
#include "engine/base/frontend.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/shell/textwin/viewer.h"
#include "gui/textview.h"
#include "gui/toolwidgets.h"
#include "gui/viewer.h"

namespace carbon {

int iconwidth = 30;

namespace {

unsigned char viewermenuid[1000] = {};

class viewer_window;
std::map<const wininfodf*, viewer_window*>& windows()
{
    static std::map<const wininfodf*, viewer_window*> m;
    return m;
}

viewer_window* window_of(const wininfodf* wi)
{
    auto it = windows().find(wi);
    return it == windows().end() ? nullptr : it->second;
}

struct icon_button {
    int index;
    const char* image;
    const char* command;
    int position;
};
const icon_button icon_buttons[] = {
    {0, "back24", "vieB", 0}, {1, "forward24", "vieF", 1}, {2, "refresh24", "refr", 2},
    {3, "print24", "prnt", 3}, {8, "find24", "find", 4},
};
struct text_button {
    int index;
    const char* title;
    const char* command;
};
const text_button text_buttons[] = {
    {4, "Advice", "VHlp"}, {5, "Contents", "VCon"}, {6, "What's New", "VNew"}, {7, "News", "VNws"},
};
// The commands gui's Viewer command handler takes, by their identifiers.
const struct {
    const char* command;
    int tag;
} viewer_commands[] = {
    {"vieB", 1000}, {"vieF", 1001}, {"VHlp", 1004}, {"VCon", 1005}, {"VNew", 1006}, {"VNws", 1007},
};

std::string field_text(NXYanx* f, size_t limit)
{
    std::string t = f->toPlainText().toUtf8().toStdString();
    if (t.size() > limit) t.resize(limit);
    return t;
}

class viewer_window : public QObject {
public:
    viewer_window(wininfodf* wi, bool measuring) : wi_(wi)
    {
        wininfodf* front = viewer_top();
        MyNewWindow(&rec_, "Nexum Viewer", wk_viewer);
        QWidget* w = rec_.window;
        w->setMinimumSize(viewer_min_width, viewer_min_height);
        if (!measuring && front && front != wi && front->controller)
            w->move(front->controller->pos() + QPoint(20, 20));
        if (!measuring) place_new_window(w, true);
        iconwidth = viewer_iconwidth(gPrefs.viewerToolbarIconSize);
        tw_ = new text_window(wi, &rec_);
        tw_->give_menu_bar();
        tw_->set_scroll_lift(2);
        rec_.owner = wi;
        build_bar();
        build_findbar();
        wi->leftmargin = 10;
        wi->topmargin = 0;
        tw_->set_band(viewer_bar_bottom + 1, 0);
        wi->controller = w;
        wi->keywordfield = keyword_;
        wi->findbar = findbar_;
        windows()[wi] = this;
        w->installEventFilter(this);
        for (QWidget* f : {static_cast<QWidget*>(keyword_), static_cast<QWidget*>(search_),
                           static_cast<QWidget*>(find_), static_cast<QWidget*>(tw_->area())})
            if (f) f->installEventFilter(this);
        wi->findhilite = static_cast<unsigned char>(prefgetnint("set_w", "highlight", 1) != 0);
        wi->findcase = static_cast<unsigned char>(prefgetnint("set_w", "matchcase", 0) != 0);
        high_->setChecked(wi->findhilite);
        match_->setChecked(wi->findcase);
        register_commands();
        driver_set_context_menu(tw_->area(), [this](QPoint at) { return context_menu(0, at); });
        driver_set_context_menu(bar_, [this](QPoint at) { return context_menu(1, at); });
        bar_->installEventFilter(this);
        wh_onwm_create(wi);
        // gui's create measures with its own margin; the page's margins are the window's.
        wi->leftmargin = 10;
        wi->topmargin = 0;
        tw_->set_band(viewer_bar_bottom + 1, 0);
        layout_fields();
        laid_cols_ = wi->cols;
    }

    ~viewer_window() override
    {
        windows().erase(wi_);
        QWidget* w = rec_.window;
        // The text window's watcher of the window goes with it.
        for (QObject* c : w->children())
            if (dynamic_cast<resize_watch*>(c)) delete c;
        delete tw_;
        w->removeEventFilter(this);
        // Closing by the window's own close box comes here from a later pass, never from inside
        // the window's events, so the window goes at once.
        MyDisposeWindow(&rec_);
    }

    QWidget* window() const { return rec_.window; }
    text_window* text() const { return tw_; }
    int menuid = 0;

    void redraw()
    {
        tw_->show_top();
        tw_->area()->update();
    }

    void set_keyword(const std::string& t)
    {
        keyword_->setPlainText(QString::fromUtf8(t.c_str()));
        keyword_->moveCursor(QTextCursor::End);
        if (rec_.window->isVisible()) keyword_->setFocus();
    }

    void show_finddlg(int flag)
    {
        if (!findbar_) return;
        if (!findbar_->isHidden()) {
            findbar_->hide();
            tw_->set_band(viewer_bar_bottom + 1, 0);
            if (!keyword_->hasFocus()) keyword_->setFocus();
            find_button()->setChecked(false);
        } else if (flag) {
            place_findbar();
            tw_->set_band(viewer_bar_bottom + 1, findbar_shortens);
            findbar_->show();
            findbar_->raise();
            find_->setFocus();
            find_button()->setChecked(true);
        }
    }

    void reset_toolbar(bool icons)
    {
        iconwidth = viewer_iconwidth(gPrefs.viewerToolbarIconSize);
        if (icons)
            for (const icon_button& b : icon_buttons) {
                QWidget* c = wi_->btn.button[b.index];
                c->hide();
                SetControlBounds(c, below_menu(viewer_button_rect(b.index, iconwidth)));
                static_cast<QToolButton*>(c)->setIconSize(QSize(iconwidth - 6, iconwidth - 6));
                c->show();
            }
        layout_fields();
    }

    void place(const qdrect& r)
    {
        QWidget* w = rec_.window;
        w->hide();
        w->setGeometry(r.left, r.top, r.width(), r.height());
        reset_toolbar(true);
        tw_->wi_resizewindow();
        MyShowWindow(w);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        QWidget* w = rec_.window;
        if (o == w) {
            switch (e->type()) {
            case QEvent::Close:
                e->ignore();
                // Closing is refused while a page is being loaded.
                if (!clicksysbusy) {
                    wininfodf* wi = wi_;
                    QTimer::singleShot(0, [wi] {
                        if (window_of(wi)) DestroyHelpWindow(wi);
                    });
                }
                return true;
            case QEvent::Resize:
                layout_fields();
                if (!findbar_->isHidden()) place_findbar();
                // Help pages, viewed files and searches are laid out for the width: a new
                // width lays them out again once the resize is over.
                if (w->isVisible() && !refresh_queued_) {
                    refresh_queued_ = true;
                    QTimer::singleShot(0, this, [this] {
                        refresh_queued_ = false;
                        if (wi_->cols == laid_cols_ || clicksysbusy) return;
                        laid_cols_ = wi_->cols;
                        wh_safe_refresh(wi_);
                    });
                }
                return false;
            case QEvent::WindowActivate:
                viewer_to_front(wi_);
                return false;
            case QEvent::KeyPress: return key(o, static_cast<QKeyEvent*>(e));
            default: return false;
            }
        }
        if (e->type() == QEvent::KeyPress) return key(o, static_cast<QKeyEvent*>(e));
        if (e->type() == QEvent::ContextMenu && (o == tw_->area() || o == bar_)) {
            // Above the page the bar's menu, in the page the page's.
            auto* c = static_cast<QContextMenuEvent*>(e);
            w->raise();
            QMenu* m = context_menu(o == bar_ ? 1 : 0, c->pos());
            m->exec(c->globalPos());
            m->deleteLater();
            return true;
        }
        if (e->type() == QEvent::FocusIn && (o == keyword_ || o == search_ || o == find_)) {
            // A field taking the focus ends the page's selection.
            if (wi_->selon) {
                wi_zapselected(wi_);
                tw_->area()->update();
            }
        }
        return false;
    }

private:
    QToolButton* find_button() const { return static_cast<QToolButton*>(wi_->btn.button[8]); }
    // The bar's controls stand in the window's coordinates below its menu bar.
    qdrect below_menu(qdrect r) const
    {
        const int b = tw_->bar_height();
        r.top += b;
        r.bottom += b;
        return r;
    }

    void build_bar()
    {
        QWidget* w = rec_.window;
        bar_ = new QWidget(w);
        bar_->setObjectName("bar");
        bar_->setAutoFillBackground(true);
        bar_->setGeometry(-1, tw_->bar_height() - 1, w->width() + 2, viewer_bar_bottom + 1);
        bar_->lower();
        bar_->show();
        for (const icon_button& b : icon_buttons) {
            auto* c = new QToolButton(bar_);
            c->setObjectName(QString::number(b.index));
            c->setFocusPolicy(Qt::NoFocus);
            c->setCheckable(b.index == 8);
            QPixmap img = toolbar_image(b.image);
            if (!img.isNull()) c->setIcon(img);
            c->setIconSize(QSize(iconwidth - 6, iconwidth - 6));
            SetControlBounds(c, below_menu(viewer_button_rect(b.index, iconwidth)));
            c->show();
            wi_->btn.button[b.index] = c;
            wi_->btn.btnon[b.index] = 1;
            std::string cmd = b.command;
            QObject::connect(c, &QToolButton::clicked, this, [this, cmd] { command(cmd, false); });
        }
        auto* sep = new QWidget(bar_);
        sep->setObjectName("separator");
        sep->setStyleSheet("background: #a0a0a0");
        SetControlBounds(sep, below_menu(qdrect{32, 0, 33, 32000}));
        sep->show();
        for (const text_button& b : text_buttons) {
            ControlRef c = nullptr;
            qdrect r = viewer_button_rect(b.index, iconwidth);
            NXCreatePushButtonControl(w, r.left, r.top, r.width(), r.height(), b.title, true, &c);
            c->setObjectName(QString::number(b.index));
            c->setFocusPolicy(Qt::NoFocus);
            apply_control_style(c, NXGetControlStyle());
            EmbedControl(c, bar_);
            c->show();
            wi_->btn.button[b.index] = c;
            wi_->btn.btnon[b.index] = 1;
            std::string cmd = b.command;
            QObject::connect(static_cast<QPushButton*>(c), &QPushButton::clicked, this, [this, cmd] { command(cmd, false); });
        }
        // The buttons keep at least their 60 pixels and grow, all alike, to the widest title.
        int btnw = 60;
        for (const text_button& b : text_buttons) btnw = std::max(btnw, wi_->btn.button[b.index]->sizeHint().width());
        for (const text_button& b : text_buttons) SetControlBounds(wi_->btn.button[b.index], below_menu(viewer_button_rect(b.index, iconwidth, btnw)));
        ControlRef k = nullptr, s = nullptr;
        CreateYANXEditControl(w, qdrect{0, 0, 31, 100}, &k);
        CreateYANXEditControl(w, qdrect{0, 0, 31, 100}, &s);
        keyword_ = static_cast<NXYanx*>(k);
        search_ = static_cast<NXYanx*>(s);
        keyword_->setObjectName("keyword");
        search_->setObjectName("search");
        for (NXYanx* f : {keyword_, search_}) {
            unsigned char off = 0;
            SetControlData(f, 0, fourcc("fdrw"), 1, &off);
            // Copy in the field copies the page's selection when there is one.
            unsigned char* sel = &wi_->selon;
            SetControlData(f, 0, fourcc("pcpy"), sizeof sel, &sel);
            EmbedControl(f, bar_);
            f->setFitsOneLine(true);
        }
        searchtype_ = new QToolButton(bar_);
        searchtype_->setObjectName("searchtype");
        searchtype_->setFocusPolicy(Qt::NoFocus);
        searchtype_->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(searchtype_);
        const char* titles[3] = {"Search documentation and FAQs", "Search net resources", "Search all"};
        for (int i = 0; i < 3; ++i) {
            QAction* a = menu->addAction(QString::fromUtf8(titles[i]));
            a->setCheckable(true);
            a->setData(5 + i);
            QObject::connect(a, &QAction::triggered, this, [this, a] {
                gSearchType = a->data().toInt();
                sync_searchtype();
            });
        }
        searchtype_->setMenu(menu);
        searchtype_->show();
        sync_searchtype();
        layout_fields();
    }

    void sync_searchtype()
    {
        for (QAction* a : searchtype_->menu()->actions()) a->setChecked(a->data().toInt() == gSearchType);
        searchtype_->setText(QString::number(gSearchType - 4));
    }

    void layout_fields()
    {
        QWidget* w = rec_.window;
        int right = w->width();
        bar_->setGeometry(-1, tw_->bar_height() - 1, right + 2, viewer_bar_bottom + 1);
        qdrect find = viewer_button_rect(8, iconwidth);
        // The fields keep their 23 pixels and grow to their text's height within the icons' row.
        const int fb = 4 + std::min(28, std::max(23, keyword_->sizeHint().height()));
        SetControlBounds(keyword_, below_menu(qdrect{4, find.right + 2 + 4, fb, std::max(find.right + 10, right - 145 - 4)}));
        SetControlBounds(search_, below_menu(qdrect{4, right - 122 + 4, fb, right - 2 - 4}));
        int left = right - 122 + 4;
        SetControlBounds(searchtype_, below_menu(qdrect{4, left - 23, fb, left}));
    }

    void place_findbar()
    {
        QWidget* w = rec_.window;
        int bottom = w->height() + 1 - GetScrollBarWidth();
        findbar_->setGeometry(-1, bottom - findbar_height, w->width() + 2, findbar_height);
    }

    void build_findbar()
    {
        QWidget* w = rec_.window;
        findbar_ = new QWidget(w);
        findbar_->setObjectName("findbar");
        findbar_->setAutoFillBackground(true);
        place_findbar();
        int t = w->height() + 1 - GetScrollBarWidth() - findbar_height;
        auto* close = new QToolButton(w);
        close->setObjectName("finC");
        close->setText(QStringLiteral("x"));
        close->setFocusPolicy(Qt::NoFocus);
        SetControlBounds(close, qdrect{t + 6, 5, t + 22, 21});
        EmbedControl(close, findbar_);
        QObject::connect(close, &QToolButton::clicked, this, [this] { command("finC", false); });
        ControlRef label = nullptr;
        NXCreateStaticTextControl(w, 29, t + 8, 26, 16, "Find:", &label);
        // The label as wide as its text in the font shown, the field after it.
        label->resize(std::max(26, label->sizeHint().width()), label->height());
        EmbedControl(label, findbar_);
        label->show();
        const int field_left = std::max(60, 29 + label->width() + 4), field_right = field_left + 140;
        ControlRef f = nullptr;
        // The field fills the bar's height but for 3 pixels above and below, its one line centred,
        // so that a typed word shows whole: the text control takes 4 off itself.
        CreateYANXEditControl(w, qdrect{t + 3 - 4, field_left - 4, t + findbar_height - 3 + 4, field_right + 4}, &f);
        find_ = static_cast<NXYanx*>(f);
        find_->setFitsOneLine(true);
        find_->setObjectName("find");
        unsigned char off = 0;
        SetControlData(find_, 0, fourcc("fdrw"), 1, &off);
        unsigned char* sel = &wi_->selon;
        SetControlData(find_, 0, fourcc("pcpy"), sizeof sel, &sel);
        EmbedControl(find_, findbar_);
        QObject::connect(find_, &QPlainTextEdit::textChanged, this, [this] { edit_cb(); });
        int x = field_right + 8;
        ControlRef next = nullptr, prev = nullptr, high = nullptr, match = nullptr;
        // Each as wide as its title needs in the font shown, at least its old width.
        auto wide = [](ControlRef c, int least) {
            c->resize(std::max(least, c->sizeHint().width()), c->height());
            return c->width();
        };
        NXCreatePushButtonControl(w, x, t + 5, 70, 20, "Find Next", true, &next);
        x += wide(next, 70) + 5;
        NXCreatePushButtonControl(w, x, t + 5, 88, 20, "Find Previous", true, &prev);
        x += wide(prev, 88) + 5;
        NXCreateCheckBoxControl(w, x, t + 5, 72, 20, "Highlight", 0, false, &high);
        x += wide(high, 72) + 5;
        NXCreateCheckBoxControl(w, x, t + 5, 85, 20, "Match Case", 0, false, &match);
        wide(match, 85);
        next_ = static_cast<QPushButton*>(next);
        prev_ = static_cast<QPushButton*>(prev);
        high_ = qobject_cast<QAbstractButton*>(high);
        match_ = qobject_cast<QAbstractButton*>(match);
        next_->setObjectName("fndN");
        prev_->setObjectName("fndB");
        high->setObjectName("finH");
        match->setObjectName("finM");
        for (ControlRef c : {next, prev, high, match}) {
            c->setFocusPolicy(Qt::NoFocus);
            EmbedControl(c, findbar_);
            c->show();
        }
        next_->setEnabled(false);
        prev_->setEnabled(false);
        QObject::connect(next_, &QPushButton::clicked, this, [this] { command("fndN", false); });
        QObject::connect(prev_, &QPushButton::clicked, this, [this] { command("fndB", false); });
        QObject::connect(high_, &QAbstractButton::clicked, this, [this] {
            wi_->findhilite = high_->isChecked() ? 1 : 0;
            prefsavenint("set_w", "highlight", wi_->findhilite);
            tw_->area()->update();
        });
        QObject::connect(match_, &QAbstractButton::clicked, this, [this] {
            wi_->findcase = match_->isChecked() ? 1 : 0;
            prefsavenint("set_w", "matchcase", wi_->findcase);
            processfindtext(wi_->findtext, 2, wi_->findcase, wi_);
            tw_->area()->update();
        });
        findbar_->hide();
    }

    // After every change of the find field: search as one types.
    void edit_cb()
    {
        std::string t = field_text(find_, 255);
        std::snprintf(wi_->findtext, sizeof wi_->findtext, "%s", t.c_str());
        bool any = !t.empty();
        if (!any) {
            wi_->selon = 0;
        } else {
            processfindtext(wi_->findtext, 2, wi_->findcase, wi_);
        }
        next_->setEnabled(any);
        prev_->setEnabled(any);
        tw_->area()->update();
    }

    void find(int direction)
    {
        if (!wi_->findtext[0]) return;
        processfindtext(wi_->findtext, direction, wi_->findcase, wi_);
        tw_->area()->update();
    }

    // The window's commands; menu: the command came from a menu (the find button follows it).
    void command(const std::string& id, bool menu)
    {
        if (id == "fndN") find(0);
        else if (id == "fndB") find(1);
        else if (id == "find") {
            if (menu) find_button()->setChecked(!find_button()->isChecked());
            show_finddlg(find_button()->isChecked() ? 1 : 0);
            // Hiding asks with 0; a checked button whose bar is hidden shows it.
            if (find_button()->isChecked() && findbar_->isHidden()) show_finddlg(1);
        } else if (id == "finC") show_finddlg(0);
        else if (id == "clos") rec_.window->close();
        else if (id == "sTOL" || id == "lTOL") {
            int size = id == "sTOL" ? 64 : 256;
            if (gPrefs.viewerToolbarIconSize != size) {
                gPrefs.viewerToolbarIconSize = size;
                for (auto& [wi, v] : windows()) v->reset_toolbar(true);
            }
        } else if (id == "refr") wh_refresh(wi_);
        else if (id == "prnt") wi_print(wi_);
        else if (id == "page") wi_page_setup(wi_);
        else
            for (const auto& c : viewer_commands)
                if (id == c.command) wh_onwm_command(wi_, c.tag);
    }

    void register_commands()
    {
        QWidget* w = rec_.window;
        for (const char* id : {"fndN", "fndB"})
            register_action(w, id, {[this, id](int) { command(id, true); },
                                    [this](int, QString*) { return wi_->findtext[0] != '\0'; }});
        for (const char* id : {"find", "clos", "sTOL", "lTOL", "refr", "VHlp", "VCon", "VNew", "VNws", "prnt", "page"})
            register_action(w, id, {[this, id](int) { command(id, true); }, nullptr});
        // Preferences open at the Viewer's tab.
        register_action(w, "winP", {[](int) { showwindowpref(wk_viewer); }, nullptr});
        register_action(w, "vieB", {[this](int) { command("vieB", true); }, [this](int, QString*) {
                                        return wi_->lproj && wi_->lproj->current > 0;
                                    }});
        register_action(w, "vieF", {[this](int) { command("vieF", true); }, [this](int, QString*) {
                                        return wi_->lproj && wi_->lproj->current < wi_->lproj->last;
                                    }});
        register_action(w, "wh_onwm_command:", {[this](int tag) { wh_onwm_command(wi_, tag); }, nullptr});
        // Finding and replacing text belong to the Do-file Editor.
        for (const char* id : {"fndS", "blnc", "mtch", "gtln", "rpfn", "rplc"})
            register_action(w, id, {[](int) {}, [](int, QString*) { return false; }});
    }

    QMenu* context_menu(int kind, QPoint at)
    {
        auto* m = new QMenu(rec_.window);
        auto item = [this, m](const char* title, const std::string& id, bool on = true) {
            QAction* a = m->addAction(QString::fromUtf8(title));
            a->setEnabled(on);
            QObject::connect(a, &QAction::triggered, this, [id] { send_action(id, 0); });
            a->setProperty("nx_action", QString::fromStdString(id));
        };
        if (kind) {
            QAction* s = m->addAction(QStringLiteral("Small Toolbar"));
            QAction* l = m->addAction(QStringLiteral("Large Toolbar"));
            s->setCheckable(true);
            l->setCheckable(true);
            s->setChecked(gPrefs.viewerToolbarIconSize == 64);
            l->setChecked(gPrefs.viewerToolbarIconSize != 64);
            QObject::connect(s, &QAction::triggered, this, [this] { command("sTOL", true); });
            QObject::connect(l, &QAction::triggered, this, [this] { command("lTOL", true); });
            return m;
        }
        // The shared link code counts from the page's first line.
        wi_->clickx = at.x();
        wi_->clicky = at.y() + wi_->topline * std::max(1, wi_->lineheight);
        bool sel = wi_->selon;
        lprojdf* lp = wi_->lproj;
        item("Back", "vieB", lp && lp->current > 0);
        item("Forward", "vieF", lp && lp->current < lp->last);
        m->addSeparator();
        QAction* n = m->addAction(QStringLiteral("Open New Viewer"));
        QObject::connect(n, &QAction::triggered, this, [this] { wh_onwm_command(wi_, 9); });
        QAction* link = m->addAction(QStringLiteral("Open Link in New Viewer"));
        link->setEnabled(on_link(at));
        QObject::connect(link, &QAction::triggered, this, [this] { wh_onwm_command(wi_, 10); });
        QAction* others = m->addAction(QStringLiteral("Close All Viewers But This One"));
        QObject::connect(others, &QAction::triggered, this, [this] { wh_onwm_command(wi_, 11); });
        m->addSeparator();
        item("Copy", "copy", sel);
        item("Copy Table", "cTbl", sel);
        item("Copy Table as HTML", "cHTM", sel);
        item("Copy as Picture", "cPIC", sel);
        m->addSeparator();
        item("Select All", "sall");
        m->addSeparator();
        item("Find in Viewer\u2026", "find");
        m->addSeparator();
        item("Preferences\u2026", "winP");
        QMenu* sizes = m->addMenu(QStringLiteral("Font Size"));
        QObject::connect(sizes->addAction(QStringLiteral("Bigger")), &QAction::triggered, this, [] { send_action("siIP", 0); });
        QObject::connect(sizes->addAction(QStringLiteral("Smaller")), &QAction::triggered, this, [] { send_action("siDP", 0); });
        m->addSeparator();
        item("Print\u2026", "prnt");
        return m;
    }

    bool on_link(QPoint at)
    {
        int lh = std::max(1, wi_->lineheight);
        int line = at.y() / lh + wi_->topline, col = at.x() >= wi_->leftmargin ? wi_column_at(wi_, line, at.x()) : -1;
        const packaged_line* l = col >= 0 ? wi_line(wi_, line) : nullptr;
        int id = -1;
        return l && tpl_clickable(tpl_links(l), col, &id);
    }

    bool key(QObject* o, QKeyEvent* k)
    {
        hide_resize_feedback();
        int key = k->key();
        Qt::KeyboardModifiers mods = k->modifiers();
        bool findshown = !findbar_->isHidden();
        if (findshown && (key == Qt::Key_F3 || o == find_)) {
            if (key == Qt::Key_Tab && o == find_) {
                keyword_->setFocus();
                return true;
            }
            if (key == Qt::Key_F3 || key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (wi_->findtext[0]) {
                    if (mods & Qt::ControlModifier) wi_->selon = 0;
                    find(mods & Qt::ShiftModifier ? 1 : 0);
                }
                return true;
            }
            if (key == Qt::Key_Escape) {
                show_finddlg(0);
                return true;
            }
            return false;   // the field edits; its change runs edit_cb
        }
        // Ctrl+Home and Ctrl+End go to the page's top and end, from its fields too.
        if ((mods & Qt::ControlModifier) && (key == Qt::Key_Home || key == Qt::Key_End)) return look_edit_proc(o, key);
        if (mods & Qt::ControlModifier) return false;
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
        if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
            if (key == Qt::Key_F3) show_finddlg(1);
            return true;
        }
        if (key == Qt::Key_Help && IsHelpKey(5)) return true;
        return look_edit_proc(o, key);
    }

    bool look_edit_proc(QObject* o, int key)
    {
        if (clicksysbusy) return true;
        QScrollBar* sb = tw_->scrollbar();
        switch (key) {
        case Qt::Key_Home:
            sb->setValue(0);
            tw_->wi_onwm_vscroll(129);
            return true;
        case Qt::Key_End:
            sb->setValue(sb->maximum());
            tw_->wi_onwm_vscroll(129);
            return true;
        case Qt::Key_PageUp:
            if (sb->value() != 0) tw_->wi_onwm_vscroll(22);
            return true;
        case Qt::Key_PageDown:
            if (sb->value() < sb->maximum()) tw_->wi_onwm_vscroll(23);
            return true;
        case Qt::Key_Up: tw_->wi_onwm_vscroll(20); return true;
        case Qt::Key_Down: tw_->wi_onwm_vscroll(21); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (o == search_) {
                std::string t = field_text(search_, 254);
                std::snprintf(looksrchtopic, sizeof looksrchtopic, "%s", t.c_str());
                donewtopic(wi_, looksrchtopic, 27);
            } else if (o == keyword_) {
                std::string t = field_text(keyword_, 499);
                donewtopic(wi_, t.c_str(), -1);
            }
            return true;
        case Qt::Key_Escape:
            if (auto* f = dynamic_cast<NXYanx*>(o)) f->clear();
            return true;
        default: return false;
        }
    }

    wininfodf* wi_;
    window_info rec_;
    text_window* tw_ = nullptr;
    QWidget* bar_ = nullptr;
    NXYanx* keyword_ = nullptr;
    NXYanx* search_ = nullptr;
    QToolButton* searchtype_ = nullptr;
    QWidget* findbar_ = nullptr;
    NXYanx* find_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* prev_ = nullptr;
    QAbstractButton* high_ = nullptr;
    QAbstractButton* match_ = nullptr;
    int laid_cols_ = 0;   // the width the page was laid out for
    bool refresh_queued_ = false;
};

class carbon_viewer_frontend : public viewer_frontend {
public:
    bool create(wininfodf* wi) override
    {
        new viewer_window(wi, wi->keep != 0);
        return wi->controller != nullptr;
    }
    void destroy(wininfodf* wi) override { delete window_of(wi); }
    void front(wininfodf* wi) override
    {
        viewer_window* v = window_of(wi);
        if (!v) return;
        MyShowWindow(v->window());
        v->window()->raise();
        QApplication::setActiveWindow(v->window());
        v->redraw();
    }
    void animate(wininfodf*, bool on) override { MySetCursor(on ? 4 : -1234); }
    void open_preferences(int) override { send_action("intP", 0); }
    unsigned char* help_search_noask() override { return &gPrefs.helpSearchDontAsk; }
    int ask_help_search(const std::string& message, const std::string& question) override
    {
        return DontAskAgain((message + "\n" + question).c_str(), true, &gPrefs.helpSearchDontAsk, true);
    }
    const char* lumo_escape() override { return "lumo nexum "; }
    void redraw(wininfodf* wi) override
    {
        if (viewer_window* v = window_of(wi)) v->redraw();
    }
    void set_keyword(wininfodf* wi, const std::string& text) override
    {
        if (viewer_window* v = window_of(wi)) v->set_keyword(text);
    }
    void menu_entry(wininfodf* wi, QAction* a, bool added) override
    {
        viewer_window* v = window_of(wi);
        if (!v) return;
        if (added) {
            v->menuid = get_viewer_menuid();
            a->setProperty("nx_command_id", v->menuid);
            // With every identifier taken the Viewer goes without an entry.
            if (!v->menuid) a->setVisible(false);
        } else {
            del_viewer_menuid(v->menuid);
            v->menuid = 0;
        }
    }
};

}  // namespace

int viewer_iconwidth(int toolbar_size) { return toolbar_size == 256 ? 30 : 22; }

qdrect viewer_button_rect(int index, int iconw, int btnw, int btnh)
{
    if (index < 4 || index == 8) {
        int position = index == 8 ? 4 : index;
        int top = (30 - iconw) / 2 + 1, left = (iconw + 2) * position + 1;
        return qdrect{top, left, top + iconw, left + iconw};
    }
    int position = index - 4;
    int left = (btnw + 2) * position + 1 + (index > 6 ? 9 : 0);
    int right = left + btnw + (index == 6 ? 9 : 0);
    return qdrect{35, left, 35 + btnh, right};
}

void init_viewermenuid() { std::memset(viewermenuid, 0, sizeof viewermenuid); }

int get_viewer_menuid()
{
    for (int k = 0; k < 1000; ++k)
        if (!viewermenuid[k]) {
            viewermenuid[k] = 1;
            return 4000 + k;
        }
    return 0;
}

void del_viewer_menuid(int id)
{
    if (id >= 4000 && id < 5000) viewermenuid[id - 4000] = 0;
}

int viewer_menuid(const wininfodf* wi)
{
    viewer_window* v = window_of(wi);
    return v ? v->menuid : 0;
}

void show_finddlg(wininfodf* wi, int flag)
{
    if (viewer_window* v = window_of(wi)) v->show_finddlg(flag);
}

void reset_toolbar(wininfodf* wi, bool icons)
{
    if (viewer_window* v = window_of(wi)) v->reset_toolbar(icons);
}

int loopwi(int (*f)(wininfodf*, long), long value)
{
    std::vector<wininfodf*> list = viewer_list();
    for (wininfodf* wi : list)
        if (int r = f(wi, value)) return r;
    return 0;
}

void ResetViewerWindow()
{
    // Placing a Viewer stores its bounds as the kind's: the default is taken once, before.
    static bool first;
    static qdrect home;
    first = true;
    home = gPrefs.windows[wk_viewer].bounds;
    loopwi(
        [](wininfodf* wi, long) {
            viewer_window* v = window_of(wi);
            if (!v) return 0;
            qdrect r = home;
            if (first) first = false;
            else r = qdrect{r.top + 20, r.left + 20, r.bottom + 20, r.right + 20};
            v->place(r);
            return 0;
        },
        0);
    gPrefs.windows[wk_viewer].bounds = home;
}

void setup_carbon_viewer()
{
    static carbon_viewer_frontend fe;
    set_viewer_frontend(&fe);
}

}  // namespace carbon

// The shared Viewer setup builds the application's Viewer actions and menus; this program's
// windows then take the front end's side.
void setup_viewer_frontend()
{
    static bool done = false;
    if (done) return;
    done = true;
    shell_setup_viewer();
    carbon::setup_carbon_viewer();
}
