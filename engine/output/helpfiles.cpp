// engine/output/helpfiles.cpp: help files. A topic becomes a file name, alias files map names
// to other topics, old-format redirection files point elsewhere, INCLUDE lines pull other
// files in, and the result is typed into the output; chelp and man show it through a pager
// that keeps the lines shown in a file-backed store so that the user can page backwards.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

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
struct help_pager {
    infbuf_store* store;
    vml_context* show;
    int to_logs;
};

void raise_break()
{
    stopflag = stopflag_val;
    altstopflag = altstopflag_val;
}

std::string empty_line_record;

long keep_line(void* user, const packaged_line* line, int code)
{
    if (code == 1 && line) {
        auto* s = static_cast<std::string*>(user);
        s->assign(reinterpret_cast<const char*>(line), static_cast<size_t>(tpl_length(line)));
    }
    return 0;
}

const packaged_line* empty_line()
{
    if (empty_line_record.empty()) {
        if (vml_context* c = vmlopen()) {
            vmlset_user(c, keep_line, &empty_line_record);
            vmlsend(c, "\n", 1);
            vmlclose(c);
        }
    }
    return reinterpret_cast<const packaged_line*>(empty_line_record.data());
}

int resetpagecount(help_pager* pg, int n)
{
    int p = pg->show->more_lines;
    if (p <= 0) return n;
    for (int i = 0; i < 2; ++i) {
        pg->show->more_count = 0;
        if (!empty_line_record.empty() || empty_line()) vmlsendtpl(pg->show, empty_line(), pg->to_logs);
    }
    int from = n - 2 * p;
    if (from < 1) from = 1;
    int len;
    const char* l = infbuffind(pg->store, from, &len);
    pg->show->more_count = 0;
    if (l && len > 0) vmlsendtpl(pg->show, reinterpret_cast<const packaged_line*>(l), pg->to_logs);
    return from + 1;
}

void dobackup(help_pager* pg, int last)
{
    if (last <= 0) return;
    int n = resetpagecount(pg, last);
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

long helpren(void* user, const packaged_line* line, int event)
{
    auto* pg = static_cast<help_pager*>(user);
    if (event == 1 && line) {
        int n = infbufadd(pg->store, line, tpl_length(line));
        int key = vmlsendtpl(pg->show, line, pg->to_logs);
        if (key == 113) raise_break();
        else if (key == 98) dobackup(pg, n);
    } else if (event == 12) {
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

int ashelp(const char* topic_in, int check)
{
    std::string topic = topic_in;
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
    char name[100] = "";
    for (int round = 0; round < 4; ++round) {
        scpy(name, topic.c_str(), 99);
        if (!name[0]) std::strcpy(name, "help");
        apply_alias(name);
        char path[fnlen];
        if (!srchado2(name, "nxhlp", "hlp", 1, path)) break;
        int fd = nx_open(path, fl_quiet);
        if (fd < 0) break;
        char buf[81];
        int got = nexum_read(fd, buf, 80);
        // An alias file (".h topic") may begin with a byte-order mark.
        const int mark = got > 0 ? static_cast<int>(utf8_bom_length(buf, static_cast<size_t>(got))) : 0;
        char* head = buf + mark;
        got -= mark;
        if (got < 3 || std::memcmp(head, ".h ", 3) != 0) {
            if (check) {
                nx_close(fd);
                return 0;
            }
            return phelp(fd);
        }
        nx_close(fd);
        head[got] = '\0';
        std::string next;
        for (int k = 3; k < got && head[k] != '\n' && head[k] != '\r' && next.size() < 36; ++k) next += head[k];
        topic = next;
    }
    if (check) return -1;
    char shown[128];
    make_real_toprint(shown, name, is_rc);
    outlev_guard lev(1);
    std::string m = std::string("help for {hilite:") + shown + "} not found\n";
    spoutvml(m.c_str());
    if (shown[0]) m = std::string("try {help contents:help contents} or {search ") + shown + ":search " + shown + "}\n";
    else m = "try {help contents:help contents}\n";
    spoutvml(m.c_str());
    return -1;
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
