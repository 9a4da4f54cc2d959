// dialogs/reader.cpp: reads a .dlg file and its .idlg includes into a resource record: a state
// machine over logical lines, one statement parser per state.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/base/build.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/dlg_internal.h"
#include "dialogs/rsrc_internal.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "net/net.h"

namespace {

constexpr int many = 1 << 30;   // a text option of any number of words

// Reader states.
enum {
    st_version = 1, st_top = 2, st_script_hdr = 3, st_script = 4, st_list_hdr = 5, st_list = 6,
    st_pgm_hdr = 7, st_pgm = 8, st_dialog_hdr = 9, st_dialog = 10,
};

// Why a statement is refused: said whatever the debug setting, as is where (the file and
// line), since nothing else tells the author what to mend.
int refuse(int rc, const std::string& text) { return errline(rc, text); }

// A limit of the file format reached: said whatever the debug setting, since nothing else
// tells why the dialog did not come up.
int too_many(const char* what, int limit)
{
    const std::string text = std::string("dialog file has too many ") + what + " (at most " + std::to_string(limit) + ")";
    return errline(1001, {text.c_str()});
}

// A name of the file format: 1 to 32 characters, a letter or underscore first, no punctuation.
bool name_ok(const char* t)
{
    size_t n = std::strlen(t);
    if (n < 1 || n > 32) return false;
    if (!(std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_')) return false;
    static const char bad[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|. \t`";
    for (const char* p = t; *p; ++p)
        if (std::strchr(bad, *p) || static_cast<unsigned char>(*p) < 32) return false;
    return true;
}

// The end of the statement: 0, or 101 naming the first word too many.
int end_of_statement()
{
    const std::string extra = gettok(prsestd);
    return extra.empty() ? 0 : notalow(extra.c_str());
}

// A name of the file format, else 198 with the invalid-name message.
int check_name(const std::string& name) { return name_ok(name.c_str()) ? 0 : badname(name.c_str()); }

// A text option (maxlen characters, words joined by single blanks); "" when absent.
std::string textopt(const char* name, int minlen, int maxlen, int words = many)
{
    std::string buf(static_cast<size_t>(maxlen) + 2, '\0');
    findargn(name, minlen, buf.data(), maxlen + 1, words);
    return buf.c_str();
}

// The whole-word minimum of an option.
int whole(const char* name) { return static_cast<int>(std::strlen(name)); }

struct reader {
    dlg_resource& r;

    // The text a DEFINE'd name stands for, or null.
    const char* defined(const char* t) const
    {
        if (!r.defck || !name_ok(t)) return nullptr;
        cls_key k = cls_keyofnm_inclass(r.defck, t);
        return k ? cls_get_str(k) : nullptr;
    }

    static int bad_position(const std::string& t)
    {
        return refuse(198, t.empty() ? "position values x y width height required" : "invalid position value " + t);
    }

    // Four position values into pos; they become the previous position.
    int position(int* pos)
    {
        int v[4];
        for (int i = 0; i < 4; ++i) {
            std::string t = gettok(prsenum);
            if (const char* d = defined(t.c_str())) t = d;
            if (t == ".") {
                v[i] = dlg_defaultsize;
            } else if (t == "@") {
                v[i] = dlg_lastpos[i];
            } else if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
                int off;
                if (cnvstoi(t.c_str() + 1, &off) != 0 || !std::isdigit(static_cast<unsigned char>(t[1])))
                    return bad_position(t);
                long long sum = static_cast<long long>(dlg_lastpos[i]) + (t[0] == '-' ? -1LL : 1LL) * off;
                if (sum < INT_MIN || sum > INT_MAX) return bad_position(t);
                v[i] = static_cast<int>(sum);
            } else {
                if (t.empty() || !std::isdigit(static_cast<unsigned char>(t[0])) || cnvstoi(t.c_str(), &v[i]) != 0)
                    return bad_position(t);
            }
        }
        for (int i = 0; i < 4; ++i) pos[i] = dlg_lastpos[i] = v[i];
        return 0;
    }

    int version_stmt()
    {
        dlg_newer_alerted = false;
        if (std::strcmp(gettok(prsestd), "VERSION") != 0)
            return refuse(198, "VERSION must be set at top of dialog file");
        std::string num = gettok(prsenum);
        if (num.empty()) return refuse(198, "VERSION statement missing version number");
        // One or two digits, optionally a period and at most two more.
        size_t i = 0;
        while (i < num.size() && std::isdigit(static_cast<unsigned char>(num[i]))) ++i;
        bool ok = i >= 1 && i <= 2;
        int value = ok ? std::atoi(num.substr(0, i).c_str()) * 100 : 0;
        if (ok && i < num.size()) {
            ok = num[i] == '.';
            size_t f = i + 1;
            size_t d = f;
            while (d < num.size() && std::isdigit(static_cast<unsigned char>(num[d]))) ++d;
            ok = ok && d == num.size() && d - f <= 2;
            if (ok && d - f >= 1) value += (num[f] - '0') * 10;
            if (ok && d - f == 2) value += num[f + 1] - '0';
        }
        const int newest = older_build() ? 1000 : 1010;   // the older build reads up to 10.00
        if (!ok || value < 100) return refuse(9, "VERSION " + num + " not supported");
        if (value > newest) {
            // A file written for a later version says so, rather than an error number alone.
            // Its VERSION is the dialog language's, which need not be the program's release (the
            // older build's language stops at 10.0 while it is release 10.1): both are named.
            char release[32] = "";
            cfcnstr("nexum_version", release, sizeof release);
            char detail[240];
            std::snprintf(detail, sizeof detail,
                          "The file is marked VERSION %s, the version of the dialog language it is written in; "
                          "Nexum %s, this program, reads dialog files marked up to VERSION %d.%d.",
                          num.c_str(), release, newest / 100, newest % 100 / 10);
            // The heading a sentence of its own, so that it stands above the detail.
            bigalert(0, (std::string(r.fname) + " dialog needs a newer version of Nexum.").c_str(), detail, "", "");
            dlg_newer_alerted = true;
            return 9;
        }
        bool any = false, mac = false;
        for (;;) {
            std::string w = gettok(prsestd);
            if (w.empty()) break;
            if (w != "UNIX" && w != "MACINTOSH" && w != "WINDOWS") {
                bigalert(0, ("VERSION: " + w + " invalid operating system").c_str());
                return 198;
            }
            any = true;
            mac = mac || w == "MACINTOSH";
        }
        if (any && !mac) {
            bigalert(0, "dialog not appropriate for current operating system");
            return 198;
        }
        r.version = value;
        r.state = st_top;
        return 0;
    }

    int define_stmt()
    {
        std::string name = gettok(prsestd);
        if (int rc = check_name(name)) return rc;
        std::string v = gettok(prsedlgnum);
        auto is = [&](const char* full, size_t min) {
            return v.size() >= min && v.size() <= std::strlen(full) && std::strncmp(v.c_str(), full, v.size()) == 0;
        };
        if (v == "@x") v = std::to_string(dlg_lastpos[0]);
        else if (v == "@y") v = std::to_string(dlg_lastpos[1]);
        else if (v == "@cx" || is("@xsize", 3)) v = std::to_string(dlg_lastpos[2]);
        else if (v == "@cy" || is("@ysize", 3)) v = std::to_string(dlg_lastpos[3]);
        else if (const char* d = defined(v.c_str())) v = d;
        if (int rc = end_of_statement()) return rc;
        return declare_or_set_str(r.defck, name.c_str(), v.c_str());
    }

    int include_stmt()
    {
        if (r.files.size() >= static_cast<size_t>(dlg_maxfiles)) return error(1000);
        std::string name = gettok(prsestd);
        if (int rc = check_name(name)) return rc;
        if (int rc = end_of_statement()) return rc;
        return open_file(name.c_str(), "idlg");
    }

    // Opens NAME.SUFFIX found along the ado path as the innermost file. The dialog's own file
    // not found says nothing (the caller's return code is the report); an include names itself.
    int open_file(const char* name, const char* suffix)
    {
        char path[512];
        if (!srchado(name, suffix, 1, path)) {
            if (r.files.empty()) return 601;
            return refuse(601, std::string("file ") + name + "." + suffix + " not found");
        }
        int rc = 0;
        dofile_reader* f = dofopen(path, &rc);
        if (!f) return rc ? rc : 601;
        r.files.push_back(f);
        paths.emplace_back(path);
        r.eof = 0;
        return 0;
    }

    int button_stmt(int which)
    {
        static const char* const words[] = {"OK", "CANCEL", "SUBMIT", "RESET", "HELP", "COPY"};
        if (r.has_btn[which]) return refuse(110, std::string(words[which]) + " already defined");
        std::string name = gettok(prsestd);
        if (int rc = check_name(name)) return rc;
        if (int rc = parse_optsonly_afresh()) return rc;
        dlg_button& b = r.btn[which];
        b = dlg_button{};
        b.name = name;
        b.label = textopt("label", 1, 128);
        if (which == b_help) {
            b.action = textopt("view", 4, 178);
        } else {
            b.action = textopt("uaction", 7, 178);
            b.target = textopt("target", 6, 178);
        }
        if (int rc = chkopt()) return rc;
        static const char* const labels[] = {"OK", "Cancel", "Submit", "RESET", "HELP", "COPY"};
        static const char* const actions[] = {"command", "", "command", "_dlg_reset", "help contents", "command"};
        static const char* const targets[] = {"nexum", "", "nexum", "", "", "clipboard"};
        if (b.label.empty()) b.label = labels[which];
        if (b.action.empty()) b.action = actions[which];
        if (b.target.empty()) b.target = targets[which];
        if (which == b_help) {
            while (!b.action.empty() && b.action.back() == ' ') b.action.pop_back();
            b.action += b.action.find("##") == std::string::npos ? "##|_new" : "|_new";
        }
        r.has_btn[which] = 1;
        return 0;
    }

    int dialog_hdr()
    {
        if (r.ndialogs >= dlg_maxdialogs) return too_many("DIALOG tabs", dlg_maxdialogs);
        std::string name = gettok(prsestd);
        if (int rc = check_name(name)) return rc;
        if (int rc = parse_optsonly_afresh()) return rc;
        auto d = std::make_unique<dlg_dialog>();
        d->name = name;
        d->title = textopt("title", 2, 128);
        if (d->title.empty()) d->title = textopt("label", 1, 128);
        d->tabtitle = textopt("tabtitle", 3, 128);
        if (int rc = chkopt()) return rc;
        r.dialogs.resize(r.ndialogs);
        r.dialogs.push_back(std::move(d));
        r.state = st_dialog_hdr;
        return 0;
    }

    int block_hdr(std::vector<std::unique_ptr<dlg_block>>& v, int count, int limit, int next, const char* what)
    {
        if (count >= limit) return too_many(what, limit);
        std::string name = gettok(prsestd);
        if (int rc = check_name(name)) return rc;
        if (int rc = end_of_statement()) return rc;
        auto b = std::make_unique<dlg_block>();
        b->name = name;
        v.resize(count);
        v.push_back(std::move(b));
        r.state = next;
        return 0;
    }

    int top_stmt()
    {
        std::string w = gettok(prsestd);
        if (w == "POSITION") {
            if (r.seen_position) return refuse(110, "POSITION already defined");
            if (int rc = position(r.pos)) return rc;
            r.seen_position = 1;
            return 0;
        }
        if (w == "DEFINE") return define_stmt();
        if (w == "SYNCHRONOUS_ONLY") return r.synchronous_only = 1, 0;
        if (w == "MODAL") return r.modal = 1, 0;
        if (w == "INCLUDE") return include_stmt();
        static const char* const buttons[] = {"OK", "CANCEL", "SUBMIT", "RESET", "HELP", "COPY"};
        for (int i = 0; i < 6; ++i)
            if (w == buttons[i]) return button_stmt(i);
        if (w == "DIALOG") return dialog_hdr();
        if (w == "SCRIPT") return block_hdr(r.scripts, r.nscripts, dlg_maxscripts, st_script_hdr, "SCRIPTs");
        if (w == "LIST") return block_hdr(r.lists, r.nlists, dlg_maxlists, st_list_hdr, "LISTs");
        if (w == "PROGRAM") return block_hdr(r.programs, r.nprograms, dlg_maxprograms, st_pgm_hdr, "PROGRAMs");
        return refuse(198, "unknown statement " + w);
    }

    int begin_stmt(int next)
    {
        const std::string w = gettok(prsestd);
        if (w != "BEGIN") return refuse(198, w + " found where BEGIN expected");
        if (int rc = end_of_statement()) return rc;
        r.state = next;
        return 0;
    }

    // The whole line, blanks trimmed at both ends.
    std::string whole_line() const
    {
        const char* p = r.line.get();
        while (*p == ' ') ++p;
        std::string s = p;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    int block_line(std::vector<std::unique_ptr<dlg_block>>& v, int& count, int maxlines, size_t maxlen,
                   bool include_ok, bool unquote)
    {
        std::string w = gettok(prsestd);
        if (w == "END") {
            ++count;
            r.state = st_top;
            return 0;
        }
        if (include_ok && w == "INCLUDE") return include_stmt();
        dlg_block& b = *v.back();
        if (b.lines.size() >= static_cast<size_t>(maxlines)) return too_many("lines in one block", maxlines);
        std::string s = whole_line();
        if (unquote) {
            if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
            else if (s.size() >= 4 && s.compare(0, 2, "`\"") == 0 && s.compare(s.size() - 2, 2, "\"'") == 0)
                s = s.substr(2, s.size() - 4);
        }
        if (s.size() > maxlen) return refuse(1004, "line longer than " + std::to_string(maxlen) + " characters");
        b.lines.push_back(std::move(s));
        return 0;
    }

    int dialog_line()
    {
        std::string w = gettok(prsestd);
        if (w == "END") {
            ++r.ndialogs;
            r.state = st_top;
            return 0;
        }
        if (w == "INCLUDE") return include_stmt();
        if (w == "DEFINE") return define_stmt();
        return control_stmt(w);
    }

    int control_stmt(const std::string& word);
    void value_options(dlg_control& c, bool tooltip_only);

    int statement()
    {
        switch (r.state) {
        case st_version: return version_stmt();
        case st_top: return top_stmt();
        case st_script_hdr: return begin_stmt(st_script);
        case st_script: return block_line(r.scripts, r.nscripts, dlg_maxscriptlines, 178, false, false);
        case st_list_hdr: return begin_stmt(st_list);
        case st_list: return block_line(r.lists, r.nlists, dlg_maxlistitems, 127, false, true);
        case st_pgm_hdr: return begin_stmt(st_pgm);
        case st_pgm: return block_line(r.programs, r.nprograms, dlg_maxplines, 5000, true, false);
        case st_dialog_hdr: return begin_stmt(st_dialog);
        case st_dialog: return dialog_line();
        }
        return 198;
    }

    // Reads the next line of the innermost file: 1 with a line, 0 when that file ended (it is
    // then closed), or a return code as a negative number. The line's file and first line are
    // kept for a refusal to name.
    int next_line()
    {
        dofile_reader* f = r.files.back();
        at_path = paths.back();
        at_line = dofile_lines(f) + 1;
        unsigned char eof = 0;
        rddofile(r.line.get(), f, conslen - 1, 0, &eof);
        if (!eof) return 1;
        // A line too long for the buffer also ends the reader; the file then still has bytes.
        int c = getdofc(f);
        close_innermost();
        return c >= 0 ? -1004 : 0;
    }

    void close_innermost()
    {
        dofclos(r.files.back());
        r.files.pop_back();
        paths.pop_back();
        r.eof = 0;
    }

    // A refusal's place, after its reason: the line the statement began on and its file.
    int where(int rc) const
    {
        if (at_path.empty()) return rc;
        errline(0, "error in line " + std::to_string(at_line) + " of " + at_path);
        return rc;
    }

    int loop()
    {
        if (int rc = cls_create_noname("d_resource", &r.defck)) {
            r.defck = nullkey;
            return rc;
        }
        if (int rc = open_file(r.fname, "dlg")) return rc;
        for (;;) {
            if (r.files.empty()) {
                if (!r.seen_position) return required("position information");
                return 0;
            }
            int got = next_line();
            if (got < 0) return where(-got);
            if (got == 0) continue;
            if (nexum_debug) {
                outlev_guard lev;
                c_outlev = outlev_proc;
                spout21("- ");
                spout21(r.line.get());
                newline();
            }
            const char* p = r.line.get();
            while (*p == ' ') ++p;
            if (*p == '\0' || *p == '*') continue;
            settok(r.line.get());
            if (int rc = statement()) return where(rc);
        }
    }

    // Closes every file still open, innermost first.
    void close_files()
    {
        while (!r.files.empty()) close_innermost();
    }

    std::vector<std::string> paths{};   // of the open files, as r.files
    std::string at_path{};              // the file of the line in hand
    long at_line = 0;                   // where that line began
};

// Options every control of a value kind takes: default, option, tooltip and memory.
void reader::value_options(dlg_control& c, bool tooltip_only)
{
    c.tooltip = textopt("tooltip", 1, 511);
    if (tooltip_only) return;
    c.dflt = textopt("default", 7, 80);
    c.altvalue = textopt("option", 2, 32);
    c.nomemory = findopt("memory", 3, 1) == 0;
}

int reader::control_stmt(const std::string& word)
{
    static const struct {
        const char* word;
        int kind;
    } words[] = {
        {"CHECKBOX", k_checkbox}, {"BUTTON", k_button}, {"TEXT", k_text}, {"RADIO", k_radio},
        {"GROUPBOX", k_groupbox}, {"EDIT", k_edit}, {"LISTBOX", k_listbox}, {"COMBOBOX", k_combobox},
        {"COLOR", k_color}, {"VARLIST", k_varlist}, {"VARNAME", k_varlist}, {"SPINNER", k_spinner},
        {"BROWSE", k_browse}, {"FILE", k_browse}, {"EXP", k_exp}, {"FRAME", k_frame}, {"TEXTBOX", k_textbox},
    };
    int kind = 0;
    for (const auto& w : words)
        if (word == w.word) kind = w.kind;
    if (!kind) return refuse(198, "unknown control " + word);
    dlg_dialog& d = *r.dialogs.back();
    if (d.controls.size() >= static_cast<size_t>(dlg_maxcontrols)) return too_many("controls in one DIALOG", dlg_maxcontrols);
    auto c = std::make_unique<dlg_control>();
    c->kind = kind;
    c->varname = word == "VARNAME";
    c->name = gettok(prsestd);
    if (int rc = check_name(c->name)) return rc;
    if (int rc = position(c->pos)) return rc;
    if (int rc = parse_optsonly_afresh()) return rc;

    c->label = textopt("label", 1, kind == k_textbox ? 2048 : 128);
    if (kind != k_textbox) c->error = textopt("error", 1, 128);
    const bool valued = kind != k_button && kind != k_text && kind != k_groupbox && kind != k_frame &&
                        kind != k_textbox;
    if (valued) value_options(*c, false);
    std::string smin, smax;
    switch (kind) {
    case k_checkbox:
    case k_radio:
        c->onclickon = textopt("onclickon", whole("onclickon"), 178);
        if (c->onclickon.empty()) c->onclickon = textopt("clickon", whole("clickon"), 178);
        c->onclickoff = textopt("onclickoff", whole("onclickoff"), 178);
        if (c->onclickoff.empty()) c->onclickoff = textopt("clickoff", whole("clickoff"), 178);
        if (kind == k_checkbox) {
            c->groupbox = findopt("groupbox", whole("groupbox"), 0) == 1;
        } else {
            const bool first = findopt("first", 1, 0) == 1;
            const bool last = findopt("last", 2, 0) == 1;
            findopt("middle", 1, 0);
            c->loc = first ? 1 : last ? 3 : 2;
        }
        break;
    case k_button:
        value_options(*c, true);
        c->onpush = textopt("onpush", whole("onpush"), 178);
        if (c->onpush.empty()) c->onpush = textopt("push", whole("push"), 178);
        textopt("onpush98", whole("onpush98"), 178);
        break;
    case k_text:
    case k_textbox: {
        const bool left = findopt("left", whole("left"), 0) == 1;
        const bool center = findopt("center", whole("center"), 0) == 1;
        const bool right = findopt("right", whole("right"), 0) == 1;
        c->align = left ? 0 : center ? 1 : right ? 2 : 0;
        break;
    }
    case k_edit:
        c->onchange = textopt("onchange", whole("onchange"), 178);
        c->onclick = textopt("onclick", whole("onclick"), 178);
        c->onreturnkey = textopt("onreturnkey", whole("onreturnkey"), 178);
        c->maxlen = findopta("max", 3, -1);
        c->numonly = findopt("numonly", whole("numonly"), 0) == 1;
        c->password = findopt("password", whole("password"), 0) == 1;
        break;
    case k_listbox:
    case k_combobox:
        c->contents = textopt("contents", 4, 503);
        c->values = textopt("values", 3, 32, 1);
        c->onselchange = textopt("onselchange", whole("onselchange"), 178);
        if (c->onselchange.empty()) c->onselchangelist = textopt("onselchangelist", whole("onselchangelist"), 32, 1);
        if (kind == k_listbox) {
            c->ondblclick = textopt("ondblclick", whole("ondblclick"), 178);
            c->multiselect = findopt("multiselect", 5, 11);
        } else {
            c->dropdownlist = findopt("dropdownlist", 9, 0) == 1;
            if (!c->dropdownlist) {
                c->dropdown = findopt("dropdown", whole("dropdown"), 0) == 1;
                findopt("regular", whole("regular"), 0);
                c->append = findopt("append", whole("append"), 0) == 1;
            }
        }
        break;
    case k_color:
        c->onchange = textopt("onchange", whole("onchange"), 178);
        break;
    case k_varlist:
        if (!c->varname) c->allowcat = findopt("allowcat", whole("allowcat"), 0) == 1;
        c->allowts = findopt("allowts", whole("allowts"), 0) == 1;
        c->onchange = textopt("onchange", whole("onchange"), 178);
        break;
    case k_spinner:
        c->onchange = textopt("onchange", whole("onchange"), 178);
        smin = textopt("min", 3, 80);
        smax = textopt("max", 3, 80);
        break;
    case k_browse:
    case k_exp:
        c->onchange = textopt("onchange", whole("onchange"), 178);
        c->buttonwidth = findopta("buttonwidth", 7, 75);
        c->dialogtitle = textopt("dialogtitle", 8, 128);
        if (kind == k_browse) {
            c->save = findopt("save", whole("save"), 0) == 1;
            c->filter = textopt("filter", whole("filter"), 5400);
            c->defext = textopt("defext", whole("defext"), 498);
            c->multiselect = findopt("multiselect", 5, 0) == 1;
        }
        break;
    default: break;
    }
    if (int rc = chkopt()) return rc;
    if (kind == k_spinner) {
        // The limits are numeric defaults; a maximum below the minimum is raised to it.
        char out[dlg_defaultlen];
        double lo = process_num_default_wrk(smin.c_str(), out);
        double hi = process_num_default_wrk(smax.c_str(), out);
        auto whole_of = [](double v, int dflt) {
            if (is_missing(v) || !std::isfinite(v) || std::fabs(v) > 2147483647.0) return dflt;
            return static_cast<int>(std::trunc(v));
        };
        c->spinmin = whole_of(lo, 0);
        c->spinmax = whole_of(hi, 100);
        if (c->spinmax < c->spinmin) c->spinmax = c->spinmin;
        if (c->dflt.empty()) c->dflt = "literal " + std::to_string(c->spinmin);
    }
    d.controls.push_back(std::move(c));
    return 0;
}

}  // namespace

void rsrc_zap(dlg_resource& r)
{
    r.ndialogs = r.nscripts = r.nlists = r.nprograms = 0;
    r.seen_position = 0;
    std::memset(r.has_btn, 0, sizeof r.has_btn);
    r.defck = nullkey;
    r.files.clear();
}

void free_resource(dlg_resource& r)
{
    r.fname[0] = '\0';
    r.iname[0] = '\0';
    r.state = 1;
    r.dialogs.clear();
    r.scripts.clear();
    r.lists.clear();
    r.programs.clear();
    r.ndialogs = r.nscripts = r.nlists = r.nprograms = 0;
    r.line.reset();
}

int dialog_wrk(dlg_resource& r)
{
    rsrc_zap(r);
    r.line.reset(new (std::nothrow) char[conslen]);
    if (!r.line) return 909;
    r.line[0] = '\0';
    int rc;
    {
        tok_borrow borrowed;
        settok(r.line.get());
        r.state = 1;
        reader rd{r};
        try {
            rc = rd.loop();
        } catch (const std::bad_alloc&) {
            rc = 909;
        }
        rd.close_files();
    }
    if (r.defck) cls_unlink(r.defck);
    r.defck = nullkey;
    if (rc) {
        // What was read before the refusal, the block it stopped in included, for the author
        // who asked for the listing.
        if (r.debug) {
            r.ndialogs = static_cast<int>(r.dialogs.size());
            r.nscripts = static_cast<int>(r.scripts.size());
            r.nlists = static_cast<int>(r.lists.size());
            r.nprograms = static_cast<int>(r.programs.size());
            dump_resource(r);
        }
        free_resource(r);
        return rc;
    }
    // Blocks whose END never came are not part of the result.
    r.dialogs.resize(r.ndialogs);
    r.scripts.resize(r.nscripts);
    r.lists.resize(r.nlists);
    r.programs.resize(r.nprograms);
    return 0;
}
