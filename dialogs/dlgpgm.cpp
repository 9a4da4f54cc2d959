// dialogs/dlgpgm.cpp: the PROGRAM interpreter: the run, its two buffers, statement dispatch and
// the statements that read no control (options, xi, clear, exit, call, close, stopbox, nexum).
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/dlgpgm_internal.h"
#include "dialogs/dlgrun_internal.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// ---- tokens -----------------------------------------------------------------------------------

namespace {

bool pgm_delim(char c) { return c && std::strchr(" |&()[]{}", c) != nullptr; }

}  // namespace

char pgm_line::peek() const
{
    size_t p = pos;
    while (p < text.size() && text[p] == ' ') ++p;
    return p < text.size() ? text[p] : '\0';
}

std::string pgm_line::rest() const
{
    size_t p = pos;
    while (p < text.size() && text[p] == ' ') ++p;
    return text.substr(p < text.size() ? p : text.size());
}

std::string pgm_line::tok()
{
    while (pos < text.size() && text[pos] == ' ') ++pos;
    last = pos;
    if (pos >= text.size()) return "";
    char c = text[pos];
    if (c == '"') {
        size_t close = text.find('"', pos + 1);
        std::string t = "\"" + text.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
        pos = close == std::string::npos ? text.size() : close + 1;
        return t;
    }
    if (c == '`' && pos + 1 < text.size() && text[pos + 1] == '"') {
        size_t p = pos + 2;
        int depth = 1;
        std::string t = "\"";
        while (p < text.size()) {
            if (text.compare(p, 2, "`\"") == 0) {
                ++depth;
            } else if (text.compare(p, 2, "\"'") == 0) {
                if (--depth == 0) {
                    p += 2;
                    break;
                }
            } else {
                t += text[p++];
                continue;
            }
            t += text.substr(p, 2);
            p += 2;
        }
        pos = p > text.size() ? text.size() : p;
        return t;
    }
    if (pgm_delim(c)) {
        ++pos;
        return std::string(1, c);
    }
    size_t p = pos;
    while (p < text.size() && !pgm_delim(text[p]) && text[p] != '"') ++p;
    std::string t = text.substr(pos, p - pos);
    pos = p;
    return t;
}

// ---- messages and buffers ---------------------------------------------------------------------

void pgm_debug(const std::string& text)
{
    pgm_reason = text.substr(0, text.find('\n'));
    if (nexum_debug) pgm_always(text);
}

void pgm_always(const std::string& text)
{
    pgm_reason = text.substr(0, text.find('\n'));
    outlev_guard lev(outlev_error);
    spout21(text.c_str());
}

int p_geteol(pgmdata& pd)
{
    if (pd.lt.tok().empty()) return 0;
    pgm_debug("program syntax error\n");
    return 9002;
}

std::string gui_getline(cls_key program, long index)
{
    const char* s = cls_get_str(cls_arr_key(program, index));
    std::string line = s ? s : "";
    if (line.size() > 4999) line.resize(4999);
    return line;
}

int addtocmd(pgmdata& pd, bool sep, const std::string& text, bool trailing)
{
    if (text.size() >= static_cast<size_t>(pd.cmdlen)) {
        char msg[96];
        std::snprintf(msg, sizeof msg, "addtocmd: len=%d >= pd->cmdlen=%d\n", static_cast<int>(text.size()), pd.cmdlen);
        pgm_debug(msg);
        return 9004;
    }
    std::string& buf = pd.cur();
    size_t len = buf.size();
    while (len > 0 && buf[len - 1] == ' ') --len;
    if (len < buf.size()) sep = true;
    size_t lead = text.find_first_not_of(' ');
    if (lead == std::string::npos) lead = text.size();
    if (lead > 0) sep = true;
    if (len == 0) sep = false;
    size_t newlen = len + (sep ? 1 : 0) + (text.size() - lead) + (trailing ? 1 : 0);
    if (newlen >= static_cast<size_t>(pd.cmdlen)) {
        pgm_debug("resulting command too long\n");
        return 9003;
    }
    buf.resize(len);
    if (sep) buf += ' ';
    buf.append(text, lead, std::string::npos);
    if (trailing) buf += ' ';
    return 0;
}

bool update_error(pgmdata& pd, int rc)
{
    if (rc == 0) {
        pd.errname.clear();
        pd.missing.clear();   // a lookup the statement could do without
        return false;
    }
    if (pd.rc == 0 || rc > 8999) {
        pd.rc = rc == -1 ? 0 : rc;
        pd.rcname = pd.errname;
    } else if (rc == -1) {
        pd.rc = 0;
        pd.rcname = pd.errname;
    }
    pd.errname.clear();
    return rc > 8999 || rc == -1 || (rc > 0 && pd.stop);
}

namespace {

void trim_trailing(std::string& s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

int prefix_xi(pgmdata& pd)
{
    std::string copy = pd.cmd;
    pd.cmd = "xi:";
    return addtocmd(pd, true, copy, false);
}

int suffix_options(pgmdata& pd)
{
    trim_trailing(pd.cmd);
    if (int rc = addtocmd(pd, false, ",", true)) return rc;
    return addtocmd(pd, true, pd.opt, false);
}

// The command as the end of a run leaves it: xi prefix, options suffix, no trailing blanks.
void assemble(pgmdata& pd)
{
    pd.in_opts = false;
    if (pd.xi) update_error(pd, prefix_xi(pd));
    if (!pd.opt.empty()) update_error(pd, suffix_options(pd));
    trim_trailing(pd.cmd);
}

// ---- statements of no control ------------------------------------------------------------------

int c_flag(pgmdata& pd, bool& flag)
{
    if (int rc = p_geteol(pd)) return rc;
    flag = true;
    return 0;
}

int c_beginoptions(pgmdata& pd)
{
    if (int rc = p_geteol(pd)) return rc;
    if (pd.in_opts) {
        pgm_debug("beginoptions cannot be nested\n");
        return 9011;
    }
    pd.in_opts = true;
    return 0;
}

int c_endoptions(pgmdata& pd)
{
    if (int rc = p_geteol(pd)) return rc;
    if (!pd.in_opts) {
        pgm_debug("too many endoptions\n");
        return 9012;
    }
    pd.in_opts = false;
    return 0;
}

int c_clear(pgmdata& pd)
{
    std::string w = pd.lt.tok();
    if (w.empty()) {
        pd.cmd.clear();
        pd.opt.clear();
        pd.xi = pd.allowxi = false;
        return 0;
    }
    if (w != "cmdstring" && w != "optstring" && w != "curstring") {
        pgm_debug("program syntax error\n");
        return 9002;
    }
    if (int rc = p_geteol(pd)) return rc;
    if (w == "optstring") {
        pd.opt.clear();
        return 0;
    }
    (w == "cmdstring" ? pd.cmd : pd.cur()).clear();
    pd.xi = pd.allowxi = false;
    return 0;
}

int c_exit(pgmdata& pd)
{
    std::string w = pd.lt.tok();
    if (w.empty()) return -1;
    int n;
    if (cnvstoi(w.c_str(), &n) != 0) {
        pgm_debug("program syntax error\n");
        return 9002;
    }
    if (int rc = p_geteol(pd)) return rc;
    return n == 0 ? -1 : n;
}

int c_call(pgmdata& pd)
{
    std::string text = pd.lt.rest();
    ctrlinfo ci;
    ci_init(ci);
    ci.rck = pd.dialog;
    return handle_message(&ci, text.c_str()) ? 0 : 9997;
}

int c_close(pgmdata& pd)
{
    ctrlinfo ci;
    ci_init(ci);
    ci.rck = pd.dialog;
    ci_resolve_wrk(ci, 1);
    handle_cancel(ci.hr, pd.dialog);
    return 0;
}

int c_stopbox(pgmdata& pd)
{
    if (!pd.stop) return 0;
    std::string text = pd.lt.rest();
    int r = nx_dialog_stopbox(text.c_str(), get_blob(pd.dialog, "_dlg_hwnd"));
    if (r == 0) return 0;
    if (r == 1) return 9998;
    pgm_debug("program syntax error\n");
    return 9002;
}

void busy_alert()
{
    bigalert(0, "Nexum is busy and cannot perform the action you requested.",
              "Wait until Nexum has completed the current command",
              "and make sure all \"more\" conditions have been cleared.", "");
}

// Runs the assembled command; hidden 0 shows it in the Command window, 1 queues it, 2 runs it
// at once, 3 runs it at once in the older way.
int submit(pgmdata& pd, int hidden)
{
    assemble(pd);
    const std::string cmd = pd.cmd;
    int echo = ge_level == 3 || ge_level == 4;
    int rc = 0;
    if (hidden == 0) {
        write_to_cwindow(cmd.c_str());
        execute_nexum_command();
    } else if (hidden == 1) {
        nx_exec_cmd(cmd.c_str(), echo);
    } else if (hidden == 3 && !nexum_busy) {
        // The older build runs it in place whatever the other busy marks say.
        unsigned char rb = realbusy, lb = local_busy;
        realbusy = local_busy = 0;
        int r = 0;
        nx_exec_cmd_blocking(cmd.c_str(), &r, 0);
        realbusy = rb;
        local_busy = lb;
        pd.lastrc = r;
    } else {
        int r = 0;
        if (hidden == 3 || !nx_exec_cmd_blocking(cmd.c_str(), &r, echo)) {
            busy_alert();
            rc = 9023;
        } else {
            pd.lastrc = r;
        }
    }
    pd.cmd.clear();
    pd.opt.clear();
    pd.xi = pd.allowxi = false;
    pd.in_opts = false;
    return rc;
}

int c_nexum(pgmdata& pd)
{
    cls_key ver = cls_keyofnm_inclass(pd.dialog, "_dlg_version");
    if (!ver) {
        pgm_debug("c_nexum did not get version key\n");
        return 111;
    }
    std::string w1 = pd.lt.tok();
    if (cls_get_num(ver) < 1000) {
        if (!w1.empty()) {
            if (int rc = p_geteol(pd)) return rc;
        }
        return submit(pd, w1 == "hidden" ? 3 : 0);
    }
    if (w1.empty()) return submit(pd, 0);
    if (w1 != "hidden") {
        pgm_always("nexum; " + w1 + " invalid modifier\n");
        return 9002;
    }
    std::string w2 = pd.lt.tok();
    if (!w2.empty() && w2 != "queue" && w2 != "immediate") {
        pgm_always("nexum hidden; " + w2 + " invalid modifier\n");
        return 9002;
    }
    std::string w3 = pd.lt.tok();
    if (!w3.empty()) {
        pgm_always("nexum hidden; " + w3 + " invalid modifier\n");
        return 9002;
    }
    return submit(pd, w2 == "queue" ? 1 : 2);
}

using stmt_fn = int (*)(pgmdata&);
struct stmt_row {
    const char* word;
    stmt_fn fn;
};

const stmt_row statements[] = {
    {"allowxi", [](pgmdata& pd) { return c_flag(pd, pd.allowxi); }},
    {"beginoptions", c_beginoptions},
    {"by", [](pgmdata& pd) { return c_by(pd, false); }},
    {"bysort", [](pgmdata& pd) { return c_by(pd, true); }},
    {"call", c_call},
    {"clear", c_clear},
    {"close", c_close},
    {"endoptions", c_endoptions},
    {"exit", c_exit},
    {"hoption", [](pgmdata& pd) { return c_option(pd, true); }},
    {"option", [](pgmdata& pd) { return c_option(pd, false); }},
    {"hoptionarg", [](pgmdata& pd) { return c_optionarg(pd, true); }},
    {"optionarg", [](pgmdata& pd) { return c_optionarg(pd, false); }},
    {"ifexp", c_ifexp},
    {"if", [](pgmdata& pd) { return c_if(pd, true); }},
    {"inrange", c_inrange},
    {"put", c_put},
    {"repfile", c_repfile},
    {"require", c_require},
    {"nexum", c_nexum},
    {"stopbox", c_stopbox},
    {"varlist", c_varlist},
    {"weight", c_weight},
    {"xi", [](pgmdata& pd) { return c_flag(pd, pd.xi); }},
};

}  // namespace

int execute_line(pgmdata& pd, bool active)
{
    pgm_reason.clear();
    pd.lt.set(gui_getline(pd.program, pd.line));
    std::string word = pd.lt.tok();
    if (word.empty() || word[0] == '*') return 0;
    if (!active) return word == "if" ? c_if(pd, false) : 0;
    if (nexum_debug) {
        outlev_guard lev(outlev_result);
        spout21((">> " + pd.lt.text + "\n").c_str());
    }
    for (const stmt_row& s : statements)
        if (word == s.word) return s.fn(pd);
    pgm_debug("invalid cmd\n");
    return 9001;
}

namespace {

// A code that says the PROGRAM itself is wrong, which its author must mend: not a field the user
// left empty, a stop box answered, a busy engine (9023, which has its alert) or the program's
// own exit.
bool authoring_error(int rc) { return (rc >= 9001 && rc <= 9022) || rc == 9996 || rc == 9997; }

int runguipgm_u(std::string& out, int len, cls_key program, cls_key dialog, bool stop, std::string* errname, bool tell)
{
    pgmdata pd;
    pd.cmdlen = len < dlg_cmdmax ? len : dlg_cmdmax;
    pd.program = program;
    pd.dialog = dialog;
    pd.stop = stop;
    pd.nlines = cls_arr_nels(program) + 1;
    bool stopped = false;
    for (pd.line = 0; pd.line < pd.nlines; ++pd.line)
        if (update_error(pd, execute_line(pd, true))) {
            stopped = true;
            break;
        }
    if (!stopped) assemble(pd);
    out = pd.cmd;
    if (errname) *errname = pd.rcname;
    // A control the program names that the dialog lacks stops it; the author is told which,
    // since the dialog itself only stays as it was.
    const std::string file = get_str(dialog, "_dlg_rsrcfname");
    const std::string of = file.empty() ? "the dialog" : file + ".dlg";
    // Told while the engine waits at its prompt (a button pressed), the message stands on a line
    // of its own, with the prompt again after it.
    auto say = [](const std::string& text) {
        const bool idle = !nexum_busy;
        if (idle) {
            outlev_guard lev(4);
            newline();
        }
        errline(0, text);
        if (idle) prompt(0);
    };
    if (pd.rc && !pd.missing.empty()) {
        say("control " + pd.missing + " not found: a PROGRAM of " + of + " names it");
    } else if (tell && stopped && authoring_error(pd.rc)) {
        // A command that cannot be built leaves the dialog as it was: the author is told which
        // statement stopped it and why.
        std::string name;
        for (const dlg_member& m : dlg_members(dialog))
            if (cls_keyofnm_inclass(dialog, m.name.c_str()) == program) name = m.name;
        std::string why = pgm_reason.empty() ? "error " + std::to_string(pd.rc) : pgm_reason;
        if (!pd.rcname.empty() && why.find(pd.rcname) == std::string::npos) why = pd.rcname + ": " + why;
        std::string statement = gui_getline(program, pd.line);
        statement.erase(0, statement.find_first_not_of(' '));
        say("PROGRAM " + name + " of " + of + " stopped at \"" + statement + "\": " + why);
    }
    return pd.rc;
}

// The alert of a required field left empty, naming the control and its tab.
void required_alert(cls_key dialog, const std::string& errname)
{
    std::string text, sep = "\n";
    void* win = get_blob(dialog, "_dlg_hwnd");
    if (!win || !dlgwin_iskey(win)) {
        std::string title = nx_dlg_getTitle(dialog).substr(0, 129);
        text = "An error exists on";
        text += title.empty() ? " another" : " the \"" + title + "\"";
        text += " dialog. Return to that dialog and resolve the issue before proceeding.\n\nDetails:  ";
        sep = " ";
    }
    std::string tab;
    std::string err = get_errtxt(dialog, errname.c_str(), tab);
    tab = tab.substr(0, 129);
    cls_key tabs = cls_keyofnm_inclass(dialog, "_dlg_tablist");
    std::string on = "On the \"" + tab + "\" tab,";
    if (!err.empty()) {
        if (!tab.empty() && cls_arr_nels(tabs) + 1 != 1) text += on;
        text += sep + "\"" + err + "\" must be filled in.";
    } else if (!tab.empty()) {
        text = on + sep + "a required field is not filled in";
    } else {
        text = "A required field is not filled in";
    }
    bigalert(0, text.c_str(), "", "", "");
}

}  // namespace

int runguipgm(std::string& out, int len, cls_key program, cls_key dialog, bool stop, std::string* errname, bool alert)
{
    std::string name;
    int rc;
    {
        tok_borrow borrowed;
        rc = runguipgm_u(out, len, program, dialog, stop, &name, alert);
    }
    if (rc && nexum_debug) {
        char msg[32];
        std::snprintf(msg, sizeof msg, "error %d\n", rc);
        pgm_always(msg + std::string("cmd was |") + out + "|\n");
    }
    if (alert && rc == 101) required_alert(dialog, name);
    if (errname) *errname = name;
    return rc;
}
