// engine/output/helpfiles.cpp: help files. A topic becomes a file name, alias files map names
// to other topics, old-format redirection files point elsewhere, INCLUDE lines pull other
// files in, and the result is typed into the output; chelp and man show it through a pager
// that keeps the lines shown in a file-backed store so that the user can page backwards.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/text.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/adopath.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/vml.h"

namespace {

// ---- the help-file reader ------------------------------------------------------------------------
struct help_reader {
    int fd;
    int unread;
    int pos;
    unsigned char buf[8192];
    int last;   // last character read, -1 none
    bool start;   // nothing read yet
};

void reader_init(help_reader* r, int fd)
{
    r->fd = fd;
    r->unread = 0;
    r->pos = 0;
    r->last = -1;
    r->start = true;
}

int getachar(help_reader* r, char* out)
{
    while (r->unread == 0) {
        int n = nexum_read(r->fd, r->buf, sizeof r->buf);
        if (n <= 0) return 0;
        r->pos = r->start ? static_cast<int>(utf8_bom_length(r->buf, static_cast<size_t>(n))) : 0;
        r->unread = n - r->pos;
        r->start = false;
    }
    *out = static_cast<char>(r->buf[r->pos++]);
    --r->unread;
    return 1;
}

constexpr char endmark = 26;

// One line (at most 254 characters) into out; its length, 254 for a cut piece, 1 at the end
// with the end marker in out. A last line without a line end is not seen.
int getline(help_reader* r, char* out)
{
    int n = 0;
    char c;
    for (;;) {
        if (!getachar(r, &c)) {
            out[0] = endmark;
            out[1] = '\0';
            return 1;
        }
        if (c == '\n' || c == '\r') {
            int prev = r->last;
            r->last = static_cast<unsigned char>(c);
            // The second half of a CR LF or LF CR pair.
            if (n == 0 && ((c == '\n' && prev == '\r') || (c == '\r' && prev == '\n'))) {
                r->last = -1;
                continue;
            }
            out[n] = '\0';
            return n;
        }
        r->last = static_cast<unsigned char>(c);
        out[n++] = c;
        if (n == 254) {
            out[n] = '\0';
            return n;
        }
    }
}

// ---- the pager ---------------------------------------------------------------------------------
// A page asked for at an entry is shown from the line that carries the entry's marker, after a
// line saying so; the lines before it are kept in the store, so that paging backwards reaches
// them. A page without that line is shown whole once its last line is in.
struct help_pager {
    infbuf_store* store;
    vml_context* show;
    int to_logs;
    int first = 0;          // the store's number of the page's first line; 0 before it
    bool holding = false;   // the page's lines wait for the entry's line
};

void raise_break()
{
    stopflag = stopflag_val;
    altstopflag = altstopflag_val;
}

long keep_lines(void* user, const packaged_line* line, int code)
{
    if (code == 1 && line) {
        auto* kept = static_cast<std::vector<std::string>*>(user);
        kept->emplace_back(reinterpret_cast<const char*>(line), static_cast<size_t>(tpl_length(line)));
    }
    return 0;
}

// The packaged lines of a text, laid out as the context shows lines.
std::vector<std::string> packaged(const vml_context* like, const char* text)
{
    std::vector<std::string> kept;
    if (vml_context* c = vmlopen()) {
        vml_chars ch;
        vmlquery_chars(like, &ch);
        vmlset_chars(c, &ch);
        vmlset_user(c, keep_lines, &kept);
        vmlsend(c, text, static_cast<int>(std::strlen(text)));
        vmlclose(c);
    }
    return kept;
}

const packaged_line* as_line(const std::string& record) { return reinterpret_cast<const packaged_line*>(record.data()); }

int resetpagecount(help_pager* pg, int n)
{
    int p = pg->show->more_lines;
    if (p <= 0) return n;
    static const std::vector<std::string> empty = packaged(pg->show, "\n");
    for (int i = 0; i < 2; ++i) {
        pg->show->more_count = 0;
        if (!empty.empty()) vmlsendtpl(pg->show, as_line(empty[0]), pg->to_logs);
    }
    int from = n - 2 * p;
    if (from < 1) from = 1;
    int len;
    const char* l = infbuffind(pg->store, from, &len);
    pg->show->more_count = 0;
    if (l && len > 0) vmlsendtpl(pg->show, reinterpret_cast<const packaged_line*>(l), pg->to_logs);
    return from + 1;
}

// Shows the stored lines n to last: q at -more- breaks, b pages back again.
void show_stored(help_pager* pg, int n, int last)
{
    while (n <= last) {
        int len;
        const char* l = infbuffind(pg->store, n, &len);
        if (!l || len <= 0) return;
        int key = vmlsendtpl(pg->show, reinterpret_cast<const packaged_line*>(l), pg->to_logs);
        if (key == 113) {
            raise_break();
            return;
        }
        if (key == 98) {
            n = resetpagecount(pg, n);
            continue;
        }
        ++n;
    }
}

void dobackup(help_pager* pg, int last)
{
    if (last <= 0) return;
    show_stored(pg, resetpagecount(pg, last), last);
}

// The line before a page shown from an entry: what it is and how to see the whole page.
void show_start(help_pager* pg)
{
    std::string page = vml_escape(help_opened.page);
    std::string text = "{p 0 1}{txt}(from the entry for {hilite:" + vml_escape(help_opened.asked) + "}; {help " + page +
                       ":help " + page + "} shows the whole page){p_end}\n";
    for (const std::string& l : packaged(pg->show, text.c_str())) vmlsendtpl(pg->show, as_line(l), pg->to_logs);
}

long helpren(void* user, const packaged_line* line, int event)
{
    auto* pg = static_cast<help_pager*>(user);
    if (event == 1 && line) {
        int n = infbufadd(pg->store, line, tpl_length(line));
        // Lines before the page's own (notes about it) are shown as they come.
        if (!help_opened.page.empty() && !pg->first) {
            pg->first = n;
            if (!help_opened.marker.empty()) pg->holding = true;
        }
        if (pg->holding) {
            if (!tpl_tagmatch(tpl_tags(line), help_opened.marker.c_str())) return 0;
            pg->holding = false;
            show_start(pg);
            // The paragraph's earlier lines first, so that the entry does not begin mid-sentence.
            if (tpl_continuation(line)) {
                show_stored(pg, entry_start(pg->store, n, pg->first), n - 1);
                if (stopflag) return 0;
            }
        }
        int key = vmlsendtpl(pg->show, line, pg->to_logs);
        if (key == 113) raise_break();
        else if (key == 98) dobackup(pg, n);
    } else if (event == 12) {
        if (pg->holding) {
            pg->holding = false;
            show_stored(pg, pg->first, pg->store->next_seq - 1);
            if (stopflag) return 0;
        }
        int key = vmlmore(pg->show);
        if (key == 113) raise_break();
        else if (key == 98) dobackup(pg, pg->store->next_seq - 1);
    }
    return 0;
}

// ---- typing ------------------------------------------------------------------------------------
int typehelp(int fd, int depth);

int getIncludeHelp(const char* name, int depth)
{
    while (*name == ' ') ++name;
    std::string n = name;
    if (!n.empty() && n[0] == '"') {
        n.erase(0, 1);
        if (!n.empty() && n.back() == '"') n.pop_back();
    }
    if (n.size() > 498) n.resize(498);
    std::string suffix = "ihlp";
    size_t dot = n.rfind('.');
    if (dot != std::string::npos && n.size() - dot <= 12 && n.find('/', dot) == std::string::npos) {
        suffix = n.substr(dot + 1);
        n.erase(dot);
    }
    char path[fnlen];
    if (n.empty() || !srchado(n.c_str(), suffix.c_str(), 1, path)) return 601;
    int fd = nx_open(path, fl_quiet);
    if (fd < 0) return 601;
    int rc = typehelp(fd, depth + 1);
    nx_close(fd);
    return -rc;
}

int typehelp(int fd, int depth)
{
    lseek(fd, 0, SEEK_SET);
    help_reader* r = new help_reader;
    reader_init(r, fd);
    char raw[256];
    std::string line;
    int rc = 0;
    for (;;) {
        search_event_now();
        if (stopflag) {
            rc = stopflag;
            break;
        }
        int n = getline(r, raw);
        if (n == 1 && raw[0] == endmark) break;
        line.clear();
        for (int i = 0; i < n; ++i) {
            if (raw[i] == '\t') {
                do line += ' ';
                while (line.size() % 8);
            } else {
                line += raw[i];
            }
            if (line.size() > 245) break;
        }
        if (depth <= 10 && line.compare(0, 13, "INCLUDE help ") == 0) {
            int got = getIncludeHelp(line.c_str() + 13, depth);
            if (got == 0) continue;
            if (got < 0) {
                rc = -got;
                break;
            }
        }
        line += '\n';
        spoutvml(line.c_str());
    }
    delete r;
    return rc;
}

bool isasterm_u() { return vml_cur == vml_reswin; }

int phelp(int fd)
{
    spoutvml("{n6hlp}\n");
    spoutvml("\n");
    int rc = typehelp(fd, 1);
    if (rc == 0) vmluserrtn2(vml_cur, 12);
    spoutsetvemlweak();
    if (isasterm_u()) newline();
    nx_close(fd);
    return rc;
}

}  // namespace

int isasterm() { return isasterm_u() ? 1 : 0; }

int entry_start(infbuf_store* s, int seq, int first)
{
    for (; seq > first; --seq) {
        int len;
        const char* l = infbuffind(s, seq, &len);
        if (!l || len <= 0 || !tpl_continuation(reinterpret_cast<const packaged_line*>(l))) break;
    }
    return seq;
}

// ---- names -------------------------------------------------------------------------------------
void scpy(char* out, const char* text, int size)
{
    std::string t = text;
    size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) t.clear();
    else t = t.substr(a, t.find_last_not_of(' ') - a + 1);
    if (t.size() > static_cast<size_t>(size - 1)) t.resize(static_cast<size_t>(size - 1));
    bool func = t.size() >= 2 && t.compare(t.size() - 2, 2, "()") == 0;
    if (func) t.resize(t.size() - 2);
    std::string o;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == ' ' || c == ':') {
            while (i + 1 < t.size() && (t[i + 1] == ' ' || t[i + 1] == ':')) ++i;
            o += '_';
        } else if (c >= 'A' && c <= 'Z') {
            o += static_cast<char>(c + 32);
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
            o += c;
        }
    }
    if (func) o = o.compare(0, 5, "lumo_") == 0 ? "mf_" + o.substr(5) : "f_" + o;
    nxccpy(out, o.c_str(), size);
}

int findalias(const char* alias_file, const char* name, char* out)
{
    int fd = nx_open(alias_file, fl_quiet);
    if (fd < 0) return 0;
    help_reader* r = new help_reader;
    reader_init(r, fd);
    char line[256];
    size_t len = std::strlen(name);
    int found = 0;
    for (;;) {
        int n = getline(r, line);
        if (n == 1 && line[0] == endmark) break;
        if (len && std::strncmp(line, name, len) == 0 && (line[len] == '\t' || line[len] == ' ')) {
            scpy(out, line + len + 1, 99);
            found = 1;
            break;
        }
    }
    delete r;
    nx_close(fd);
    return found;
}

void make_real_toprint(char* out, const char* name, int is_rc)
{
    if (is_rc) std::snprintf(out, 128, "r(%s)", name);
    else nxccpy(out, name, 128);
}

namespace {

// The alias of name from the alias file of its first character, when there is one.
void apply_alias(char* name)
{
    if (!name[0]) return;
    char afile[16] = {name[0]};
    std::strcat(afile, "help_alias");
    char path[fnlen];
    if (!srchado(afile, "maint", 1, path)) return;
    char target[100];
    if (findalias(path, name, target)) nxccpy(name, target, 99);
}

}  // namespace

int help_alias(const char* name, char* out)
{
    out[0] = '\0';
    if (!name[0]) return 0;
    char target[100];
    nxccpy(target, name, sizeof target);
    apply_alias(target);
    if (std::strcmp(target, name) == 0) return 0;
    nxccpy(out, target, 100);
    return 1;
}

namespace {

// A topic's help file along the ado path, with aliases and up to three redirections.
struct help_lookup {
    std::string path;    // empty: not found
    std::string asked;   // the topic's converted name, before aliases
    std::string name;    // the converted name of the file found (or of the last one looked for)
};

help_lookup find_help(const std::string& topic_in)
{
    help_lookup f;
    std::string topic = topic_in;
    char name[100] = "";
    for (int round = 0; round < 4; ++round) {
        scpy(name, topic.c_str(), 99);
        if (!name[0]) std::strcpy(name, "help");
        if (round == 0) f.asked = name;
        apply_alias(name);
        f.name = name;
        char path[fnlen];
        if (!srchado2(name, "nxhlp", "hlp", 1, path)) break;
        int fd = nx_open(path, fl_quiet);
        if (fd < 0) break;
        char buf[81];
        int got = nexum_read(fd, buf, 80);
        nx_close(fd);
        // An alias file (".h topic") may begin with a byte-order mark.
        const int mark = got > 0 ? static_cast<int>(utf8_bom_length(buf, static_cast<size_t>(got))) : 0;
        char* head = buf + mark;
        got -= mark;
        if (got < 3 || std::memcmp(head, ".h ", 3) != 0) {
            f.path = path;
            break;
        }
        head[got] = '\0';
        std::string next;
        for (int k = 3; k < got && head[k] != '\n' && head[k] != '\r' && next.size() < 36; ++k) next += head[k];
        topic = next;
    }
    return f;
}

// Whether a help file tags one of its lines with the marker ({marker NAME} in its text).
bool page_has_marker(const std::string& path, const std::string& marker)
{
    if (marker.empty()) return false;
    int fd = nx_open(path.c_str(), fl_quiet);
    if (fd < 0) return false;
    std::string text;
    char buf[8192];
    for (int n; (n = nexum_read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    nx_close(fd);
    return text.find("{marker " + marker + "}") != std::string::npos;
}

// "search TEXT" as a link that searches for the text; as plain text where a link's target
// cannot hold it.
std::string search_link(const std::string& text)
{
    if (text.find_first_of("{}\"") != std::string::npos) return "search " + vml_escape(text);
    std::string target = text.find(':') == std::string::npos ? text : "\"" + text + "\"";
    return "{search " + target + ":search " + text + "}";
}

bool all_digits(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int ashelp(const char* topic_in, int check)
{
    std::string topic = topic_in;
    help_opened = help_place{};
    // "topic##marker" names the entry to open at, as the Viewer's topics do.
    std::string wanted;
    if (size_t hash = topic.rfind("##"); hash != std::string::npos) {
        wanted = topic.substr(hash + 2, 32);
        topic.erase(hash);
    }
    std::string shown_topic = topic;
    int is_rc = 0;
    if (topic.compare(0, 2, "r(") == 0) {
        size_t i = 2;
        while (i < topic.size() && topic[i] == ' ') ++i;
        size_t j = i;
        while (j < topic.size() && j - i < 11 && topic[j] != ' ' && topic[j] != ')') ++j;
        if (j > i) {
            topic = topic.substr(i, j - i);
            is_rc = 1;
        }
    }
    help_lookup f = find_help(topic);
    const std::string asked = f.asked;
    const bool code = is_rc || all_digits(asked);
    // A name a function could have (or "lumo name"): only such a topic is also tried as one.
    const bool plain = !topic.empty() && topic.find_first_not_of(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", topic.compare(0, 5, "lumo ") == 0 ? 5 : 0) ==
        std::string::npos;
    if (f.path.empty() && code) {
        // Every return code is explained on the page of return codes.
        if (help_lookup g = find_help("rc"); !g.path.empty()) f = g;
    } else if (f.path.empty() && plain) {
        // A function asked for without its parentheses: an expression function's page, else Lumo's.
        std::vector<std::string> forms{topic + "()"};
        if (asked.compare(0, 5, "lumo_") != 0) forms.push_back("lumo " + topic + "()");
        for (const std::string& t : forms) {
            if (help_lookup g = find_help(t); !g.path.empty()) {
                f = g;
                break;
            }
        }
    }
    if (f.path.empty()) {
        if (check) return -1;
        // The name as typed; one that led elsewhere (an alias, a redirection) by where it led.
        std::string shown = shown_topic;
        if (f.name != f.asked) {
            char target[128];
            make_real_toprint(target, f.name.c_str(), is_rc);
            shown = target;
        }
        outlev_guard lev(1);
        std::string m = "help for {hilite:" + vml_escape(shown) + "} not found\n";
        spoutvml(m.c_str());
        m = "try {help contents:help contents}";
        if (!shown.empty()) m += " or " + search_link(shown);
        spoutvml((m + "\n").c_str());
        return -1;
    }
    if (check) return 0;
    // The entry the page opens at: the one asked for, a return code's, or the one of the name
    // that led to another page (the name is the marker of its entry there).
    std::string marker = !wanted.empty() ? wanted : code ? "r" + asked : f.asked != f.name ? f.asked : "";
    if (!page_has_marker(f.path, marker)) marker.clear();
    if (code && marker.empty()) {
        char shown[128];
        make_real_toprint(shown, asked.c_str(), 1);
        std::string m = std::string("{p 0 1}{txt}(the return code {hilite:") + shown + "} has no entry of its own here){p_end}\n";
        spoutvml(m.c_str());
    } else if (!code && plain && f.asked == asked) {
        // A word that also names an expression function: on the function's page its entry,
        // on a command's page a line pointing to the function.
        help_lookup g = find_help(topic + "()");
        if (!g.path.empty() && g.path != f.path) {
            std::string fn = vml_escape(topic + "()");
            std::string m = "{p 0 1}{txt}(for the function, see {help " + fn + ":" + fn + "}){p_end}\n";
            spoutvml(m.c_str());
        } else if (!g.path.empty() && marker.empty() && page_has_marker(f.path, g.asked)) {
            marker = g.asked;
        }
    }
    int fd = nx_open(f.path.c_str(), fl_quiet);
    if (fd < 0) return -1;
    help_opened.page = f.name;
    help_opened.marker = marker;
    // A page opened at the entry asked for by name (topic##marker) says which entry that is.
    help_opened.asked = !wanted.empty() && marker == wanted ? wanted : shown_topic;
    // The page's code (its as-is blocks) keeps its lines whole past the width.
    vml_context* ctx = vml_cur;
    const unsigned char whole = ctx ? ctx->asis_whole : 0;
    if (ctx) ctx->asis_whole = 1;
    int rc = phelp(fd);
    if (ctx) ctx->asis_whole = whole;
    return rc;
}

// ---- the commands ------------------------------------------------------------------------------
int help(int)
{
    char* p = wheretok();
    std::string topic = p ? p : "";
    while (!topic.empty() && topic[0] == ' ') topic.erase(0, 1);
    while (!topic.empty() && topic.back() == ' ') topic.pop_back();
    int rc;
    if (logthehelp) {
        rc = ashelp(topic.c_str(), 0);
    } else if (batchmode) {
        return error(8002);
    } else {
        vml_results_open();
        vml_context* show = vml_cur;
        vml_context* ctx = vmlopen();
        infbuf_store* store = ctx ? infbufopen(tpl_maxlen) : nullptr;
        if (!ctx || !store) {
            if (ctx) vmlclose(ctx);
            rc = ashelp(topic.c_str(), 0);
        } else {
            vml_chars ch;
            vmlquery_chars(show, &ch);
            vmlset_chars(ctx, &ch);
            help_pager pg{store, show, 0};
            vmlset_user(ctx, helpren, &pg);
            vmlflush(show);
            vml_cur = ctx;
            rc = ashelp(topic.c_str(), 0);
            vmlflush(ctx);
            vml_cur = show;
            vmlclose(ctx);
            infbufclose(store);
        }
    }
    return rc == -1 ? 0 : rc;
}

int usfindhlpalias()
{
    std::string word = gettok(prsestd);
    if (word.empty() || gettok(prsestd)[0]) return error(198);
    retval_clear();
    char afile[16] = {word[0]};
    std::strcat(afile, "help_alias");
    char path[fnlen];
    char target[100];
    if (!srchado(afile, "maint", 1, path) || !findalias(path, word.c_str(), target)) return 111;
    retval_set_local("name", target);
    return 0;
}
