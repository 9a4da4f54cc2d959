// gui/viewer_history.cpp: loading a page into a Viewer, its history of twenty pages with Back,
// Forward and Refresh, the jump to a marker, the title and keyword text of the current page,
// the Viewer's Window-menu item and its toolbar buttons.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include "engine/base/build.h"
#include "engine/base/frontend.h"
#include "engine/output/output.h"
#include "gui/alerts.h"
#include "gui/textview.h"
#include "gui/viewer.h"
#include "gui/viewer_internal.h"
#include "net/net.h"

namespace {

QMenu* window_menu = nullptr;

lprojentry* current_entry(const wininfodf* wi)
{
    if (!wi || !wi->lproj || wi->lproj->current < 0) return nullptr;
    return &wi->lproj->entry[wi->lproj->current];
}

void animate(wininfodf* wi, bool on)
{
    if (viewer_frontend* fe = get_viewer_frontend()) fe->animate(wi, on);
}

void invalidate(wininfodf* wi)
{
    if (wi->view) wi->view->viewport()->update();
    else if (viewer_frontend* fe = get_viewer_frontend()) fe->redraw(wi);
}

int line_count(const wininfodf* wi) { return wi->ib ? wi->ib->next_seq - 1 : 0; }

// No page made: winluh's -601 is a keyword search without its index file (the older build's).
bool no_page(int result) { return result == 0 || result == -601; }

void alert_no_page(int result, const char* topic)
{
    if (result == -601) {
        bigalert(4, "Could not find nexum.key file.");
        return;
    }
    const std::string msg = std::string("No entries found for search on \"") + topic + "\".";
    bigalert(4, msg.c_str());
}

}  // namespace

void set_viewer_window_menu(QMenu* menu) { window_menu = menu; }

void initlpstruct(lprojdf* lp) { lp->current = lp->last = -1; }

void lproj_drop_second(lprojdf* lp)
{
    infbufclose(lp->entry[1].page);
    for (int i = 1; i < lproj_max - 1; ++i) lp->entry[i] = lp->entry[i + 1];
    lp->entry[lproj_max - 1] = lprojentry();
    lp->current -= 1;
    lp->last -= 1;
}

void lproj_discard_forward(lprojdf* lp)
{
    for (int i = lp->current + 1; i <= lp->last; ++i) {
        infbufclose(lp->entry[i].page);
        lp->entry[i].page = nullptr;
    }
    if (lp->last > lp->current) lp->last = lp->current;
}

// The last step of a request of a page kind: the page rendered into a new store becomes the
// current entry; 1 when a page is shown.
int viewer_load_page(wininfodf* wi, int kind, const std::string& topic, const std::string& marker, bool had_window)
{
    bool reload = wi->refreshing;
    animate(wi, true);
    if (had_window && !reload && wi->lproj && wi->lproj->current == lproj_max - 1) lproj_drop_second(wi->lproj);
    if (wi->ib) infbufsuspend(wi->ib);
    if (!wi->controller) fakecreatewin(wi);
    else if (!reload && current_entry(wi)) {
        current_entry(wi)->topline = wi->topline;
        current_entry(wi)->lastline = wi->lastline;
    }
    if (!wi->lproj) {
        wi->lproj = new (std::nothrow) lprojdf;
        if (!wi->lproj) {
            bigalert(0, "Unable to allocate memory necessary for Viewer");
            animate(wi, false);
            makeclicksysunbusy(wi);
            return 0;
        }
        initlpstruct(wi->lproj);
    }
    lprojdf* lp = wi->lproj;
    if (!reload) lp->current += 1;
    lprojentry fresh;
    fresh.kind = static_cast<unsigned char>(kind);
    wi->topline = wi->anchorline = wi->anchorcol = 0;
    wi->ib = infbufopen(tpl_maxlen);
    wi->topline = wi->lastline = 0;
    wi->appendnext = 1;
    if (had_window) {
        wi_focus(wi);
        invalidate(wi);
    }
    std::snprintf(fresh.topic, 255, "%s", topic.c_str());
    std::snprintf(fresh.marker, sizeof fresh.marker, "%s", marker.c_str());
    int flag = 0;
    int prev = lp->current - 1;
    if (kind == 15) flag = prev >= 0 && lp->entry[prev].kind == 15;
    if (kind == 10) flag = prev >= 0 && lp->entry[prev].kind == 16;
    int result = wi->ib ? winluh(wi, kind, fresh.topic, flag) : 0;
    if (kind == 15) fresh.netpos = result;
    if (no_page(result)) {
        animate(wi, false);
        // While a question or an alert about the failed request is up, the window goes on showing
        // the page it had, which its title and entry name; the request's own text (help's "not
        // found" lines) waits aside in the new store.
        infbuf_store* made = wi->ib;
        const int before = reload ? lp->current : lp->current - 1;
        bool aside = false;
        auto show_before = [&] {
            if (aside || !had_window || before < 0 || !lp->entry[before].page) return;
            aside = true;
            wi->ib = lp->entry[before].page;
            wi->topline = lp->entry[before].topline;
            wi->lastline = lp->entry[before].lastline;
            infbufreopen(wi->ib);
            wi_setupscroll(wi);
            invalidate(wi);
        };
        auto take_back = [&] {
            if (!aside) return;
            aside = false;
            infbufsuspend(wi->ib);
            wi->ib = made;
            wi->topline = wi->lastline = 0;
        };
        show_before();
        if (kind == 12) {
            QString q = QStringLiteral("\"%1\"").arg(QString::fromUtf8(fresh.topic));
            viewer_frontend* fe = get_viewer_frontend();
            QString message = QStringLiteral("A help file for %1 was not found.").arg(q);
            QString question = QStringLiteral("Do you wish to do a keyword search on %1?").arg(q);
            // A front end without a suppression flag asks with one plain alert of both texts.
            unsigned char* noask = fe ? fe->help_search_noask() : nullptr;
            int own = fe ? fe->ask_help_search(message.toStdString(), question.toStdString()) : -1;
            bool yes = own >= 0 ? own == 1
                       : noask  ? NXAlertPanels::dontAskAgainWithMessage(message, question, noask)
                                : NXAlertPanels::bigalert(3, message, question) == 0;
            if (yes) {
                take_back();
                kind = 14;
                fresh.kind = 14;
                animate(wi, true);
                infbufclear(wi->ib);
                wi->lastline = 0;
                wi->appendnext = 1;
                result = winluh(wi, 14, fresh.topic, 0);
                if (no_page(result)) {
                    animate(wi, false);
                    show_before();
                    alert_no_page(result, fresh.topic);
                }
            }
        } else if (kind == 14) {
            alert_no_page(result, fresh.topic);
        }
        take_back();
        if (no_page(result)) {
            infbufclose(wi->ib);
            wi->ib = nullptr;
            if (!reload) lp->current -= 1;
            reopenhlpfile(wi, lp->current);
            if (had_window) wi_focus(wi);
            if (reload) {
                wi->refreshing = 0;
                wi->refreshtop = 0;
            }
            return 0;
        }
    }
    if (reload) {
        infbufclose(lp->entry[lp->current].page);
    } else if (lp->current <= lp->last && lp->current >= 0) {
        infbufclose(lp->entry[lp->current].page);
        lp->entry[lp->current].page = nullptr;
    }
    fresh.page = wi->ib;
    fresh.topline = wi->topline;
    fresh.lastline = wi->lastline;
    lp->entry[lp->current] = fresh;
    if (lp->current > lp->last) lp->last = lp->current;
    if (!reload) {
        lenable(wi, 0, lp->current > 0);
        lenable(wi, 1, 0);
    }
    animate(wi, false);
    if (fresh.marker[0] && !reload) {
        wi->topline = findtagline(wi, fresh.marker);
    } else if (kind == 12 && !reload) {
        // Help asked for by a name that has an entry on another page opens at that entry.
        wi->topline = findtagline(wi, help_opened.marker.c_str());
    } else if (reload) {
        wi->topline = wi->refreshtop;
        wi->refreshtop = 0;
        wi->refreshing = 0;
    }
    if (wi->topline < 1) wi->topline = 0;
    lp->entry[lp->current].topline = wi->topline;
    if (had_window) {
        // Also at the top: the view's scroll bar still stands where the page before was.
        wi_setupscroll(wi);
        invalidate(wi);
        showcurtopic(wi);
        invalidate(wi);
        makeclicksysunbusy(wi);
    } else {
        makeclicksysunbusy(wi);
        show_lookup(1, wi);
        if (wi->topline > 0) wi_setupscroll(wi);
    }
    return 1;
}

int findtagline(wininfodf* wi, const char* marker)
{
    if (!wi->ib || !marker || !marker[0]) return -1;
    int n = line_count(wi);
    for (int i = 0; i < n; ++i) {
        const packaged_line* line = wi_line(wi, i);
        // A marker inside a paragraph: the page opens at the paragraph's first line.
        if (line && tpl_tagmatch(tpl_tags(line), marker)) return entry_start(wi->ib, i + 1, 1) - 1;
    }
    return -1;
}

void reopenhlpfile(wininfodf* wi, int index)
{
    if (index < 0 || !wi->lproj) return;
    lprojentry& e = wi->lproj->entry[index];
    wi->ib = e.page;
    if (lprojentry* cur = current_entry(wi)) {
        wi->topline = cur->topline;
        wi->lastline = cur->lastline;
    }
    if (wi->ib) infbufreopen(wi->ib);
    showcurtopic(wi);
    if (wi->controller) {
        wi_setupscroll(wi);
        invalidate(wi);
    }
}

namespace {

void step(wininfodf* wi, int delta)
{
    lprojdf* lp = wi->lproj;
    int target = lp->current + delta;
    if (needsblockingonback(lp->entry[target].kind)) {
        bigalert(0, "Nexum is busy and cannot accept your request", "or there is a --more-- in the Results window.",
                 "Please try again later.");
        return;
    }
    lprojentry& cur = lp->entry[lp->current];
    cur.topline = wi->topline;
    cur.lastline = wi->lastline;
    wi_zapselected(wi);
    if (wi->ib) infbufsuspend(wi->ib);
    lp->current = target;
    lenable(wi, 0, lp->current > 0);
    lenable(wi, 1, lp->current < lp->last);
    animate(wi, true);
    reopenhlpfile(wi, lp->current);
    lprojentry& e = lp->entry[lp->current];
    if (e.kind == 16 && wi->ib) {
        // An installed-package listing shows the present state.
        infbufclear(wi->ib);
        wi->lastline = 0;
        wi->appendnext = 1;
        winluh(wi, 16, e.topic, 0);
        e.lastline = wi->lastline;
    }
    wi->topline = e.topline;
    wi->lastline = e.lastline;
    wi_setupscroll(wi);
    animate(wi, false);
    showcurtopic(wi);
    invalidate(wi);
}

}  // namespace

void dogoback(wininfodf* wi)
{
    if (!wi->lproj || wi->lproj->current <= 0) return;
    step(wi, -1);
}

void dogoforward(wininfodf* wi)
{
    if (!wi->lproj || wi->lproj->current >= wi->lproj->last || wi->lproj->current < 0) return;
    step(wi, 1);
}

void wh_refresh(wininfodf* wi)
{
    lprojentry* e = current_entry(wi);
    if (!e) return;
    std::string text = e->topic;
    if (e->marker[0]) text += std::string("##") + e->marker;
    wi->refreshing = 1;
    wi->refreshtop = wi->topline;
    int kind = e->kind;
    if (donewtopic(wi, text.c_str(), kind) == 0) bigalert(0, "Could not refresh");
    else if (wi->lproj && wi->lproj->current == 0) lenable(wi, 0, 0);
    wi->refreshing = 0;
}

int wh_safe_refresh(wininfodf* wi)
{
    lprojentry* e = current_entry(wi);
    // Help, viewed files and searches of the key files only (a search of the web is not asked
    // again for a new width).
    if (!e || !(e->kind == 12 || e->kind == 19 || (e->kind == 14 && !winlu_web(e->topic)))) return 1;
    if (!wi->refreshing) wh_refresh(wi);
    return 0;
}

std::string viewer_caption(const wininfodf* wi)
{
    const lprojentry* e = current_entry(wi);
    if (!e) return "";
    std::string topic = e->topic;
    if (topic == "whatsnew") return "What's New?";
    if (topic == "advice") return "Advice on Help";
    if (topic == "contents") return "Help Contents";
    if (topic == "news") return "Latest Nexum News";
    const char* word = "UNKNOWN";
    switch (e->kind) {
    case 10: word = "adorm"; break;
    case 12: word = "help"; break;
    case 14: word = "search"; break;
    case 15: word = "net"; break;
    case 16: word = "ado"; break;
    case 17: word = "update"; break;
    case 18: word = "rnethelp"; break;
    case 19: word = "view"; break;
    default: break;
    }
    return std::string(word) + " " + topic;
}

std::string viewer_title(const wininfodf* wi)
{
    char title[400];
    std::string caption = viewer_caption(wi);
    if (wi->wname[0]) std::snprintf(title, sizeof title, "Viewer (%s) [%s]", wi->wname, caption.c_str());
    else std::snprintf(title, sizeof title, "Viewer (#%d) [%s]", wi->instance, caption.c_str());
    return title;
}

std::string viewer_keyword_text(const wininfodf* wi)
{
    const lprojentry* e = current_entry(wi);
    if (!e) return "";
    std::string t;
    switch (e->kind) {
    case 10: t = "adorm "; break;
    case 12: t = "help "; break;
    case 14: t = "search "; break;
    case 15: t = "net "; break;
    case 16: t = "ado "; break;
    case 17: t = "update "; break;
    case 18: t = "rnethelp "; break;
    case 19: t = "view "; break;
    default: break;
    }
    t = e->kind == 20 ? std::string("news") : t + e->topic;
    if (e->marker[0]) t += std::string("##") + e->marker;
    return t;
}

void showcurtopic(wininfodf* wi)
{
    lprojentry* e = current_entry(wi);
    if (wi->controller && e) {
        // A net page puts its site back as the net client's current one.
        if (e->kind == 15) nxwreset(e->netpos);
        QString title = QString::fromUtf8(viewer_title(wi).c_str());
        wi->controller->setWindowTitle(title);
        view_addmenu(wi, title.toUtf8().constData());
    }
    if (auto* field = qobject_cast<QLineEdit*>(wi->keywordfield); field && e) {
        field->setText(QString::fromUtf8(viewer_keyword_text(wi).c_str()));
        field->setFocus();
    } else if (viewer_frontend* fe = get_viewer_frontend(); fe && e && wi->keywordfield) {
        fe->set_keyword(wi, viewer_keyword_text(wi));
    }
    wi_focus(wi);
}

void view_addmenu(wininfodf* wi, const char* title)
{
    QString t = QString::fromUtf8(title);
    if (wi->menuitem) {
        wi->menuitem->setText(t);
        return;
    }
    if (!window_menu || !wi->controller || wi->keep) return;
    QList<QAction*> items = window_menu->actions();
    if (items.size() == 3) window_menu->insertSeparator(items[2]);
    items = window_menu->actions();
    auto* a = new QAction(t, window_menu);
    a->setProperty("nx_viewer", QVariant::fromValue<void*>(wi));
    a->setProperty("nx_no_mnemonic", true);
    QObject::connect(a, &QAction::triggered, a, [wi] { wi_focus(wi); });
    window_menu->insertAction(items[items.size() - 2], a);
    wi->menuitem = a;
    if (viewer_frontend* fe = get_viewer_frontend()) fe->menu_entry(wi, a, true);
}

void view_delmenu(wininfodf* wi)
{
    if (!wi->menuitem) return;
    if (viewer_frontend* fe = get_viewer_frontend()) fe->menu_entry(wi, wi->menuitem, false);
    if (window_menu) window_menu->removeAction(wi->menuitem);
    delete wi->menuitem;
    wi->menuitem = nullptr;
    if (window_menu && window_menu->actions().size() == 4) window_menu->removeAction(window_menu->actions()[2]);
}

void lenable(wininfodf* wi, int slot, int on)
{
    if (!wi || !wi->controller || slot < 0 || slot > 8) return;
    unsigned char want = on ? 1 : 0;
    if (wi->btn.btnon[slot] == want) return;
    wi->btn.btnon[slot] = want;
    if (QWidget* b = wi->btn.button[slot]) b->setEnabled(want);
}

void fakecreatewin(wininfodf* wi)
{
    viewer_frontend* fe = get_viewer_frontend();
    if (!fe) return;
    wi->keep = 1;
    if (fe->create(wi)) {
        wi->lastline = 500;
        wi->topline = 1;
        if (wi->controller) {
            QRect g = wi->controller->geometry();
            wi->frame[0] = static_cast<short>(g.x());
            wi->frame[1] = static_cast<short>(g.y());
            wi->frame[2] = static_cast<short>(g.width());
            wi->frame[3] = static_cast<short>(g.height());
        }
        wi->lastline = wi->topline = 0;
        wh_onwm_destroy(wi);
    }
    wi->keep = 0;
}
