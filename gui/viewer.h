// gui/viewer.h: the Viewer's logic shared by both windowed programs: the Viewer records and
// their list, topics and link kinds, the page history with Back, Forward and Refresh, the
// entry points (the view command, Help menu, Viewer buttons, entry dialogs) and find. Window
// operations go through viewer_frontend, which each program fills.
#pragma once

#include <string>
#include <vector>

#include "gui/winrec.h"

struct infbuf_store;

// ---- the page history ------------------------------------------------------------------------
struct lprojentry {
    int topline = 0;
    int lastline = 0;
    int netpos = 0;                    // the net client's site for net pages (kind 15)
    infbuf_store* page = nullptr;
    unsigned char kind = 0;
    char topic[499] = "";              // at most 254 characters are stored
    char marker[33] = "";
};
constexpr int lproj_max = 20;
struct lprojdf {
    lprojentry entry[lproj_max];
    int current = -1;
    int last = -1;
};
void initlpstruct(lprojdf* lp);

class QAction;

// ---- what each program does with a Viewer's window ---------------------------------------------
class viewer_frontend {
public:
    virtual ~viewer_frontend() = default;
    // Makes the record's window controller (hidden) and ends with wh_onwm_create; false when
    // it cannot be made.
    virtual bool create(wininfodf* wi) = 0;
    // Takes the window down and releases the controller (the record is detached by then).
    virtual void destroy(wininfodf* wi) = 0;
    // Shows the window, brings it to the front and makes it key.
    virtual void front(wininfodf* wi) = 0;
    virtual void animate(wininfodf* wi, bool on) = 0;
    // The preferences window at a pane (nothing while there is none).
    virtual void open_preferences(int pane) = 0;
    // The flag the keyword-search question's suppression box sets (null: always ask).
    virtual unsigned char* help_search_noask() = 0;
    // For a window that draws the record itself (no shared text view): the page changed or
    // scrolled (top line, selection), the keyword field's text, and the Window-menu entry made
    // for the Viewer (added) or about to go.
    virtual void redraw(wininfodf*) {}
    virtual void set_keyword(wininfodf*, const std::string&) {}
    virtual void menu_entry(wininfodf*, QAction*, bool) {}
    // The help-not-found question asked the program's own way: 1 yes, 0 no, -1 not supplied
    // (the shared alert asks).
    virtual int ask_help_search(const std::string&, const std::string&) { return -1; }
    // What precedes a command link's command while Lumo waits for a statement.
    virtual const char* lumo_escape() { return "# nexum "; }
};
void set_viewer_frontend(viewer_frontend* fe);
viewer_frontend* get_viewer_frontend();
// The Window menu's Viewer submenu; its fixed items are two before the Viewers' and one after.
class QMenu;
void set_viewer_window_menu(QMenu* menu);

// ---- Viewer records and their list --------------------------------------------------------------
// The Viewers with windows, front-most first (the Print submenu lists them).
const std::vector<wininfodf*>& viewer_list();
// Moves a listed Viewer to the front (its window became key); nothing while keep is set.
void viewer_to_front(wininfodf* wi);
wininfodf* newwi();
void freewi(wininfodf* wi);
int topwiinstance();
wininfodf* viewer_top();
wininfodf* viewer_named(const char* name);
// The front-most Viewer, or a new record when none is open.
wininfodf* viewer_getawi();
void show_lookup(int flag, wininfodf* wi);
void wh_onwm_create(wininfodf* wi);
void DestroyHelpWindow(wininfodf* wi);
void wh_onwm_close(wininfodf* wi);
void wh_onwm_destroy(wininfodf* wi);
void closeallbut(wininfodf* wi);

// ---- topics and requests ---------------------------------------------------------------------------
// Shows a file in the front-most Viewer, or a new one (the Do-file Editor's preview); 1 when
// shown.
int viewer_preview_file(const char* path);
// Carries out a topic or link of a kind (negative: parse the text, -1 with help as the default,
// -2 with view); 1 when a page was shown.
int donewtopic(wininfodf* wi, const char* topic, int kind);
// The link kind of a topic; the text becomes the kind's argument.
int parsetopic(std::string& text, bool viewdefault);
// The topic's suffix "##MARKER|NAME" split off (text keeps the topic).
void split_topic_suffix(std::string& text, std::string* marker, std::string* name);
int needsblocking(int kind);
int needsnxmodalblocking(int kind);
int needsblockingonback(int kind);
void makeclicksysbusy(wininfodf* wi);
void makeclicksysunbusy(wininfodf* wi);

// ---- pages and history -----------------------------------------------------------------------------
void dogoback(wininfodf* wi);
void dogoforward(wininfodf* wi);
void reopenhlpfile(wininfodf* wi, int index);
void wh_refresh(wininfodf* wi);
int wh_safe_refresh(wininfodf* wi);
int findtagline(wininfodf* wi, const char* marker);
void showcurtopic(wininfodf* wi);
// The title and keyword text of the current entry ("" without one).
std::string viewer_caption(const wininfodf* wi);
std::string viewer_title(const wininfodf* wi);
std::string viewer_keyword_text(const wininfodf* wi);
void view_addmenu(wininfodf* wi, const char* title);
void view_delmenu(wininfodf* wi);
void lenable(wininfodf* wi, int slot, int on);
void fakecreatewin(wininfodf* wi);
// Makes room for the 21st page: entry 1 goes, 2-19 move down (exposed for the unit tests).
void lproj_drop_second(lprojdf* lp);
// Discards the entries after the current one.
void lproj_discard_forward(lprojdf* lp);

// ---- entry points -------------------------------------------------------------------------------------
void HandleHelpMenu(int tag);
void HandleViewerItem();
void wh_onwm_command(wininfodf* wi, int tag);
int command_dialog(wininfodf* wi, std::string& request);
int adosrch_dialog(wininfodf* wi, std::string& request);
int netfrom_dialog(wininfodf* wi, std::string& request);
int updfrom_dialog(wininfodf* wi, std::string& request);
int view_dialog(wininfodf* wi, std::string& request);
int looksrch_dialog(wininfodf* wi, std::string& request, int net);
// The one-line panel: 0 OK, 1 Cancel; the search panel: 5 + the chosen row, or 1.
int oneline_dialog_box(char* entry, const char* title, const char* label, int file);
int srch_dialog_box(char* entry, const char* title, const char* label, int row = 2);
// The keyword-search text of a search type (5, 6 or 7) and the kind it continues as.
int search_request(int type, const std::string& words, std::string& request);
void browseropen(const char* text);
// The remembered entry texts and the search field's type.
extern char looksrchtopic[255], adosrchtopic[255], commandtopic[255], netfromtopic[255], viewtopic[255];
extern int gSearchType;

// ---- find ---------------------------------------------------------------------------------------------
int processfindtext(const char* text, int direction, int matchcase, wininfodf* wi);
int wrapfind(const char* text, int forward, int matchcase, wininfodf* wi);
void scroll_down(wininfodf* wi);
char* nx_strrev(char* text);
