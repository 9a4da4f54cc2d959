// gui/winrec.h: the record of a Results or Viewer window, its renderer and colour schemes, and
// the text view that draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct circbuf_store;
struct infbuf_store;
struct packaged_line;
class NXWinInfoView;
class QAction;
class QTimer;
class QWidget;
struct lprojdf;

// A Viewer's toolbar buttons: 0 Back, 1 Forward, 2 Refresh, 3 Print, 4-7 the advice, contents,
// what's new and news controls, 8 Find; the enabled state kept for each.
struct btndf {
    QWidget* button[9] = {};
    unsigned char btnon[9] = {};
    int btnheight = 0, btnwidth = 0;
};

// A pen of a colour scheme, and an active pen (with its 16-bit channels).
struct winschemedf {
    unsigned pred = 0, pblue = 0, pgreen = 0;
    unsigned char bold = 0, ul = 0;
};
struct rgb16 {
    uint16_t red = 0, green = 0, blue = 0;
};
struct winpendf {
    unsigned pred = 0, pblue = 0, pgreen = 0;
    rgb16 rgb;
    unsigned char bold = 0, ul = 0;
};

// Pens: 0 background, 1 results, 2 text, 3 default, 4 errors, 5 input, 6 links, 7 highlight.
constexpr int wi_npens = 8;
constexpr int wi_nschemes = 6;

// A window that lays out and draws the record itself (nexum-carbon's text windows): stored lines,
// the scroll bar and the font go to it instead of the shared text view.
class wi_owner {
public:
    virtual ~wi_owner() = default;
    // A line of code 1, 2 or 5 (the renderer has echoed it); the renderer's result.
    virtual long render(const packaged_line* line, int code) = 0;
    virtual void setupscroll() = 0;
    virtual void resetfont() = 0;
    // A status field's text changed (wininfodf::status).
    virtual void statuschanged() {}
    // The lines typed ahead of the engine changed (wininfodf::typed_ahead).
    virtual void typedaheadchanged() {}
};

struct wininfodf {
    QWidget* controller = nullptr;
    wi_owner* own = nullptr;
    NXWinInfoView* view = nullptr;
    unsigned char statusok = 0;
    int pendlines = 0;
    QAction* menuitem = nullptr;      // the Viewer's item in the Window menu
    QTimer* scrolltimer = nullptr;
    winpendf pen[wi_npens];
    winschemedf scheme[wi_nschemes][wi_npens];
    short created = 0;
    short frame[4] = {};              // a Viewer window made only to be measured
    char prefname[33] = "";
    int kind = -1;
    int rows = 25;
    int lastline = 0;
    int topline = 0;
    int cols = 80;
    int linegap = 0, lineheight = 0, charheight = 0, charwidth = 0;
    int leftmargin = 0, topmargin = 0;
    circbuf_store* cb = nullptr;
    infbuf_store* ib = nullptr;
    unsigned char selon = 0;
    unsigned char fresh = 0;          // no request naming a Viewer has used the record yet
    QWidget* findbar = nullptr;
    unsigned char findfound = 0, findhilite = 0, findcase = 0;
    char findtext[256] = "";
    int anchorline = -1, endline = -1, dragrow = -1;
    int anchorcol = -1, endcol = -1, dragcol = -1;
    int linkline = -1, linkindex = -1;
    int schemetype = 0;
    unsigned char fileback = 1;
    unsigned char follow = 0;
    unsigned char appendnext = 1;
    unsigned char refreshing = 0;
    int refreshtop = 0;
    btndf btn;
    lprojdf* lproj = nullptr;         // a Viewer's page history
    char wname[33] = "";
    int instance = -1;
    unsigned char keep = 0;           // neither freed nor moved to the front of the Viewer list
    QWidget* keywordfield = nullptr;
    int clickx = 0, clicky = 0;
    std::string status[3];   // the status fields' texts (also without a view)
    // Results: the echoes of command lines typed while the engine works, shown below the output
    // until the engine's own echo of each comes.
    std::vector<std::string> typed_ahead;
};

// wins[0] the Results window, wins[1] the Viewer template.
extern wininfodf wins[2];

// The index of the oldest held line (0 for a file-backed store).
int wi_base(const wininfodf* wi);
// The bytes of line index L, or null.
const packaged_line* wi_line(wininfodf* wi, int index);

void wi_zap_wininfo(wininfodf* wi);

// A command line typed while the engine works shows in Results at once (". " and the text, a
// line a command), not only when the engine reads it; the engine's echo then takes its place.
void wi_typed_ahead(const std::string& text);
// The engine waits for a command: what it reads next shows through its own echo, and nothing
// typed ahead is left to read.
void wi_command_wait(bool waiting);
void wi_zap_wins();
void wi_winreinit(wininfodf* wi, int height, int width);
void wi_resetfont(wininfodf* wi);
void wi_setupscroll(wininfodf* wi);
void wi_zapselected(wininfodf* wi);
// The status text for a link kind (field 0), or the text itself.
std::string wi_status_text(const char* text, int kind, int field);
int wi_morewait();

// ---- colour schemes -----------------------------------------------------------------------------
void wi_init_ascheme(wininfodf* wi, int n);
void wi_init_schemes(wininfodf* wi);
void wi_default_colors(wininfodf* wi);
void wi_copyscheme(wininfodf* wi);
// A window takes another record's scheme number, line gap and schemes, then makes them active.
void wi_memcpyscheme(wininfodf* to, const wininfodf* from);
void wi_load_colors(wininfodf* wi);
void wi_open_colors(wininfodf* wi);
void wi_openschemeprefs(wininfodf* wi, int n);
void wi_save_colors(wininfodf* wi);
void wi_saveschemeprefs(wininfodf* wi, int n);
// The packed 16-bit colour: red in bits 0-15, green 16-31, blue 32-47.
uint64_t MyRGB(unsigned red, unsigned green, unsigned blue);

// ---- stdin mode: completed lines also go to standard output ------------------------------------
void wi_echo_to_stdout(bool on);
// A transcript line goes between: standard output's partial line (a prompt) is ended first, and
// its complete version is then written whole.
void wi_echo_break_line();

// ---- variable-name completion --------------------------------------------------------------------
// The characters that complete the word ending at `point` of text (out: at least 34 bytes).
char* expand_line(const char* text, char* out, int point);
char* expand_variable(const char* word, char* out);
