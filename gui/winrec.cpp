// gui/winrec.cpp: the Results and Viewer window records, the renderer through which every output
// line reaches them, the -more- wait, the status texts of links and the window geometry.
#include "gui/winrec.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "gui/app.h"
#include "gui/frontend.h"
#include "gui/menus.h"
#include "gui/textview.h"

wininfodf wins[2];

namespace {

bool echo_stdout = false;
bool echo_partial = false;    // standard output's current line holds a partial line
std::string echo_shown;       // its text

// Completed lines go to standard output as nexum writes them to a pipe.
void echo_line(const packaged_line* line, int code)
{
    static std::string text, out;
    text.assign(tpl_text(line), static_cast<size_t>(tpl_textlen(line)));
    // A partial line taken back (an empty one in its place): what standard output shows stays,
    // and the next line goes on after it.
    if (code == 2 && text.empty()) {
        if (echo_partial) echo_shown.clear();
        return;
    }
    tpl_make_ascii(tpl_runs(line), text.data());
    out.clear();
    int from = 0;
    if (echo_partial) {
        if (text.compare(0, echo_shown.size(), echo_shown) == 0) from = static_cast<int>(echo_shown.size());
        else out += '\n';
    }
    tpl_append_text(out, tpl_runs(line), text.data(), from, static_cast<int>(text.size()));
    if (code == 1) {
        out += '\n';
        echo_partial = false;
        echo_shown.clear();
    } else {
        echo_partial = true;
        echo_shown = text;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

void schedule_scroll(wininfodf* wi)
{
    if (!wi->view) return;
    if (!wi->scrolltimer) {
        wi->scrolltimer = new QTimer(wi->view);
        wi->scrolltimer->setSingleShot(true);
        QObject::connect(wi->scrolltimer, &QTimer::timeout, wi->view, [wi] {
            if (wi->view) wi->view->scrollCheck();
        });
    }
    if (!wi->scrolltimer->isActive()) wi->scrolltimer->start(50);
}

bool scroll_scheduled(const wininfodf* wi) { return wi->scrolltimer && wi->scrolltimer->isActive(); }

}  // namespace

void wi_echo_to_stdout(bool on) { echo_stdout = on; }

namespace {
bool command_waits = false;

void typed_ahead_changed()
{
    if (wins[0].own) wins[0].own->typedaheadchanged();
    else if (wins[0].view) wins[0].view->scrollCheck();
}
}  // namespace

void wi_typed_ahead(const std::string& text)
{
    if (command_waits || batchmode) return;
    for (size_t from = 0;;) {
        const size_t end = text.find('\n', from);
        wins[0].typed_ahead.push_back(". " + text.substr(from, end == std::string::npos ? end : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    typed_ahead_changed();
}

void wi_command_wait(bool waiting)
{
    command_waits = waiting;
    if (waiting && !wins[0].typed_ahead.empty()) {
        wins[0].typed_ahead.clear();
        typed_ahead_changed();
    }
}

void wi_echo_break_line()
{
    if (!echo_partial) return;
    std::fputc('\n', stdout);
    echo_partial = false;
    echo_shown.clear();
}

int wi_base(const wininfodf* wi)
{
    if (wi->fileback || !wi->cb) return 0;
    return wi->cb->first ? wi->cb->first_seq - 1 : wi->cb->next_seq - 1;
}

const packaged_line* wi_line(wininfodf* wi, int index)
{
    int len = 0;
    const char* p = nullptr;
    if (wi->fileback) p = wi->ib ? infbuffind(wi->ib, index + 1, &len) : nullptr;
    else p = wi->cb ? circbuffind(wi->cb, index + 1, &len) : nullptr;
    return reinterpret_cast<const packaged_line*>(p);
}

long wi_renderer(void* window, const packaged_line* line, int code)
{
    auto* wi = window ? static_cast<wininfodf*>(window) : &wins[0];
    if (code == 11) {
        wi->follow = 1;
        return 0;
    }
    if (code == 5 && wi->kind == 1) return 32;
    if (code != 1 && code != 2 && code != 5) {
        if (code == 3) std::fflush(stdout);
        return 0;
    }
    if (!line) return code == 5 ? 32 : 0;
    if (echo_stdout && wi == &wins[0] && (code == 1 || code == 2) && !batchmode) echo_line(line, code);
    bool took_early = false;
    if (wi == &wins[0] && !wi->typed_ahead.empty() && (code == 1 || code == 2)) {
        // The engine's echo of a line typed ahead: it shows now in the place of the early one.
        std::string text(tpl_text(line), static_cast<size_t>(tpl_textlen(line)));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        const std::string& early = wi->typed_ahead.front();
        if (text.size() > 2 && early.compare(0, text.size(), text) == 0) {
            wi->typed_ahead.erase(wi->typed_ahead.begin());
            took_early = true;
        }
    }
    if (wi->own) {
        // The echo took the early row's place, which the window moved its rows for as for a new
        // one: the rows are laid out again for the lines as they now stand.
        const long r = wi->own->render(line, code);
        if (took_early) typed_ahead_changed();
        return r;
    }
    int n = tpl_length(line);
    int base = wi_base(wi);
    if (wi->appendnext) {
        if (wi->follow && wi->lastline + 1 - base > wi->rows) {
            if (scroll_scheduled(wi)) wi->pendlines += 1;
            else schedule_scroll(wi);
        }
        int seq = wi->fileback ? (wi->ib ? infbufadd(wi->ib, line, n) : 0) : (wi->cb ? circbufadd(wi->cb, line, n) : 0);
        if (seq) wi->lastline = seq;
    } else {
        int seq = wi->fileback ? (wi->ib ? infbufrepl(wi->ib, line, n) : 0) : (wi->cb ? circbufrepl(wi->cb, line, n) : 0);
        if (seq) wi->lastline = seq;
    }
    wi->appendnext = code == 1;
    base = wi_base(wi);
    if (wi->follow) wi->topline = wi->lastline - wi->rows;
    if (wi->topline < base) wi->topline = base;
    if (wi->follow && wi->view) {
        if (wi->pendlines == 0 && wi->lastline <= wi->rows) wi->view->lineStored(wi->lastline - base - 1);
        else if (!scroll_scheduled(wi) && (code == 2 || code == 5)) schedule_scroll(wi);
    }
    if (took_early) typed_ahead_changed();
    if (++poll_counter >= poll_rate) search_event();
    if (code == 5) {
        if (wi->view) wi->view->scrollCheck();
        return wi_morewait();
    }
    return 0;
}

int wi_morewait()
{
    if (nexum_waiting || moretime == 1 || nokbrd || keys_waiting() || len_command_text() > 0 || sstate == 1 ||
        sstate == 3)
        return 32;
    // A wait out of sight would seem to hang: the Results window comes forward, taking the keys
    // unless the Command window, whose keys answer it too, has them.
    QWidget* results = wins[0].controller ? wins[0].controller->window() : nullptr;
    QWidget* front = QApplication::activeWindow();
    if (results && results->isVisible() && (front == results || menu_bar_lender_of(front) == results)) results->raise();
    else if (results) results_window_forward();
    unsigned char nd = newdata;
    update_title_bar(1);
    repaint_variable(newdata);
    newdata = nd;
    enable_toolbar_button(11, 1);
    int key = keywait();
    enable_toolbar_button(11, 0);
    return key;
}

std::string wi_status_text(const char* text, int kind, int field)
{
    std::string t = text ? text : "";
    if (field != 0) return t;
    auto fmt = [&](const char* f) {
        std::string s = f;
        size_t at = s.find("%s");
        if (at != std::string::npos) s.replace(at, 2, t);
        return s;
    };
    switch (kind) {
    case -1: return "";
    case 1: return "dialog (ado search)";
    case 2: return "dialog (command)";
    case 3: return "dialog (net search)";
    case 4: return "dialog (net from)";
    case 5: return "dialog (search)";
    case 6: return "dialog (update from)";
    case 7: return "dialog (view)";
    case 8: return "clear --more-- condition";
    case 10: return fmt("adorm %s");
    case 11: return "back";
    case 12: return fmt("help %s");
    case 14: return fmt("search %s");
    case 15: return fmt("net %s");
    case 16: return fmt("ado %s");
    case 17: return fmt("update %s");
    case 18: return fmt("rnethelp %s");
    case 19: return fmt("view %s");
    case 20: return "news";
    case 25: return fmt("dialog %s");
    case 26: return "dialog (Internet Preferences)";
    default: return t;
    }
}

void wi_setstatwintext(void* window, const char* text, int kind, int field)
{
    auto* wi = static_cast<wininfodf*>(window);
    if (!wi) return;
    int f = field < 0 || field > 2 ? 0 : field;
    if (wi->kind == 1) f = 0;
    wi->status[f] = wi_status_text(text, kind, field);
    if (wi->own) wi->own->statuschanged();
    else if (wi->view && wi->statusok) wi->view->setStatusText(f, wi->status[f]);
}

void wi_zap_wininfo(wininfodf* wi)
{
    *wi = wininfodf();
    wi->fileback = 1;
    wi->appendnext = 1;
}

void wi_zap_wins()
{
    for (int i = 0; i < 2; ++i) wi_zap_wininfo(&wins[i]);
    wins[0].kind = 0;
    wins[0].fileback = 0;
    wins[0].follow = 1;
    wins[1].kind = 1;
    std::snprintf(wins[0].wname, sizeof wins[0].wname, "Results");
    std::snprintf(wins[0].prefname, sizeof wins[0].prefname, "Results");
    std::snprintf(wins[1].wname, sizeof wins[1].wname, "Viewer");
    std::snprintf(wins[1].prefname, sizeof wins[1].prefname, "Viewer");
    for (auto& w : wins) wi_init_schemes(&w);
    wi_default_colors(&wins[1]);
    wi_open_colors(&wins[1]);
    wi_default_colors(&wins[0]);
}

void wi_setupscroll(wininfodf* wi)
{
    if (wi && wi->own) wi->own->setupscroll();
    else if (wi && wi->view) wi->view->setupScroll();
}

void wi_zapselected(wininfodf* wi)
{
    wi->linkindex = wi->linkline = wi->anchorline = wi->endline = wi->dragrow = -1;
    wi->selon = 0;
}

void wi_winreinit(wininfodf* wi, int height, int width)
{
    if (!wi || height < 20 || wi->lineheight <= 0 || wi->charwidth <= 0) return;
    wi->rows = (height - wi->topmargin) / wi->lineheight;
    wi_setupscroll(wi);
    wi->cols = (width - wi->leftmargin) / wi->charwidth;
    // A batch run keeps the default sizes, so that its log is the same wherever it ran.
    if (wi->kind == 0 && !batchmode) {
        nexum_pagesize = wi->rows - 2;
        nexum_linewidth = wi->cols;
        if (vml_reswin) {
            vmlset_morelines(vml_reswin, wi->rows - 2);
            vmlset_maxwidth(vml_reswin, wi->cols);
            nexum_linewidth = vmlquery_width(vml_reswin);
        }
    }
}

void wi_resetfont(wininfodf* wi)
{
    wi->charwidth = 10;
    wi->charheight = 10;
    wi->lineheight = wi->linegap + 10;
    if (wi->own) wi->own->resetfont();
    else if (wi->view) wi->view->resetFont();
}
