// gui/mnufile.cpp: the menu-definition file reader. One statement per line: comments ("*"),
// separators ("---"), items ("desc" "action"), menus ("desc" tag {), "}", "#if OS {" blocks and
// "#include name" / "#include [name]". Only the first error of a reading is shown; what was built
// before it stays.
#include "gui/mnufile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "net/net.h"

namespace {

mnu_builder builder;

// Blank, double quote, backtick, asterisk, braces and brackets; a dash is part of a word.
const char prsemnu[] = " \"`*{}[]";

constexpr int linelen = 1008;
constexpr int fnlen = 498;
constexpr int max_depth = 9;
// Blocks (menus, "#if" blocks, included files) open at once; each is a level of the reader's
// recursion, so a file cannot nest without a bound.
constexpr int max_nesting = 100;

struct mnu_context {
    bool reported = false;
    void* menu = nullptr;
    nxsio_stream* stream = nullptr;
    int lineno = 0;
    int depth = 1;
    int nesting = 0;
    char fname[fnlen + 1] = "";
    bool building = true;
    char line[linelen] = "";
    std::vector<char> tok = std::vector<char>(static_cast<size_t>(macrolen) + 1);
};

// The path kept for messages, cut to its field.
void set_fname(mnu_context* c, const char* path)
{
    size_t n = std::min(std::strlen(path), sizeof c->fname - 1);
    std::memcpy(c->fname, path, n);
    c->fname[n] = '\0';
}

void show(const std::string& text)
{
    if (builder.alert) builder.alert(text.c_str());
    else bigalert(0, text.c_str());
}

// The parts joined with blanks (empty ones left out); shown once per reading. Returns 1.
int mnuerr(mnu_context* c, const char* what, const char* detail, const char* message)
{
    if (c) {
        if (c->reported) return 1;
        c->reported = true;
    }
    std::string text;
    for (const char* p : {what, detail, message}) {
        if (!p || !*p) continue;
        if (!text.empty()) text += ' ';
        text += p;
    }
    show(text);
    return 1;
}

int pgmerr(mnu_context* c, const char* message)
{
    char where[32];
    std::snprintf(where, sizeof where, "line %d", c->lineno);
    return mnuerr(c, c->fname, where, message);
}

// The next token; a double-quoted one without its opening quote.
const char* next(mnu_context* c, bool* quoted = nullptr)
{
    char* t = gettoklong(c->tok.data(), prsemnu, 0);
    if (quoted) *quoted = t[0] == '"';
    return t[0] == '"' ? t + 1 : t;
}

bool at_end(mnu_context* c)
{
    tok_position pos;
    stattok(&pos);
    bool end = next(c)[0] == '\0';
    resettok(&pos);
    return end;
}

// 0 a line in c->line, 1 the end of the file, -1 an error (reported).
int getline(mnu_context* c)
{
    int n = nxsio_read(c->stream, c->line, linelen);
    if (n == nxsio_err) {
        mnuerr(c, c->fname, "I/O error", nullptr);
        return -1;
    }
    if (n <= 0) return 1;
    bool ended = c->line[n - 1] == '\n';
    // The line, its line end and the zero must fit.
    if (!ended && n >= linelen - 1) {
        mnuerr(c, c->fname, "line too long", nullptr);
        return -1;
    }
    if (ended) c->line[n - 1] = '\0';
    for (char* p = c->line; *p; ++p)
        if (*p == '\t' || *p == '\r') *p = ' ';
    ++c->lineno;
    return 0;
}

// A text of a statement cut to its limit, with the length error reported once.
std::string limited(mnu_context* c, const char* text, size_t limit, const char* message)
{
    std::string s = text;
    if (s.size() > limit) {
        pgmerr(c, message);
        s.resize(limit);
    }
    return s;
}

// What mnu_pgm reads: the file at its top, a block opened by a "{" (which must close before the
// file ends), or an included file.
enum class reading { top, block, included };
int mnu_pgm(mnu_context* c, reading what);

int skipblock(mnu_context* c, int result)
{
    bool was = c->building;
    c->building = false;
    int rc = mnu_pgm(c, reading::block);
    c->building = was;
    return rc ? rc : result;
}

int mnu_li_dashdash(mnu_context* c, const char* first)
{
    for (const char* p = first; *p; ++p)
        if (*p != '-') return pgmerr(c, "syntax error");
    if (!at_end(c)) return pgmerr(c, "syntax error");
    if (c->building && c->menu && builder.additem && builder.additem(nullptr, nullptr, c->menu))
        pgmerr(c, "additem failed");
    return 0;
}

int mnu_li_if(mnu_context* c)
{
    std::string os = next(c);
    bool known = os == "MACINTOSH" || os == "UNIX" || os == "WINDOWS";
    if (!known || std::strcmp(next(c), "{") != 0 || !at_end(c)) return pgmerr(c, "syntax error");
    if (os == "MACINTOSH") return mnu_pgm(c, reading::block);
    return skipblock(c, 0);
}

int mnu_li_include(mnu_context* c)
{
    bool optional = false;
    std::string name = next(c);
    if (name == "[") {
        optional = true;
        name = next(c);
        if (std::strcmp(next(c), "]") != 0) return pgmerr(c, "syntax error");
    }
    if (name.empty() || !at_end(c)) return pgmerr(c, "syntax error");
    // get_fnnosuffix: the name may carry its suffix.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mnu") == 0) name.resize(name.size() - 4);
    name = limited(c, name.c_str(), mnu_fnlen, "include filename too long");
    if (c->depth > max_depth) return pgmerr(c, "too may #includes");
    if (!c->building) return 0;
    char path[512];
    if (!srchado(name.c_str(), "mnu", 1, path)) {
        if (!optional) mnuerr(c, "file", (name + ".mnu").c_str(), "not found");
        return 0;
    }
    nxsio_stream s;
    if (nxsio_open(&s, path, 1, 0)) {
        mnuerr(c, "could not open", path, nullptr);
        return 0;
    }
    nxsio_skip_bom(&s);
    char savedname[fnlen + 1];
    std::memcpy(savedname, c->fname, sizeof savedname);
    nxsio_stream* savedstream = c->stream;
    int savedline = c->lineno;
    set_fname(c, path);
    c->stream = &s;
    c->lineno = 0;
    ++c->depth;
    int rc = mnu_pgm(c, reading::included);
    nxsio_close(&s);
    --c->depth;
    c->lineno = savedline;
    c->stream = savedstream;
    std::memcpy(c->fname, savedname, sizeof savedname);
    return rc;
}

int mnu_li_mpair(mnu_context* c, const char* first)
{
    if (!first[0]) return pgmerr(c, "syntax error");
    std::string desc = limited(c, first, mnu_desclen, "description too long");
    bool tquoted = false;
    std::string tag = next(c, &tquoted);
    bool hastag = tquoted || (!tag.empty() && tag != "{");
    if (hastag) {
        if (tag.empty()) return pgmerr(c, "syntax error");
        tag = limited(c, tag.c_str(), mnu_desclen, "tag too long");
        if (std::strcmp(next(c), "{") != 0) return pgmerr(c, "syntax error");
    } else if (tag != "{") {
        return pgmerr(c, "syntax error");
    }
    if (!at_end(c)) return pgmerr(c, "syntax error");
    void* made = nullptr;
    if (c->building) {
        made = builder.addmenu ? builder.addmenu(desc.c_str(), hastag ? tag.c_str() : nullptr, c->menu) : nullptr;
        if (!made) pgmerr(c, "addmenu failed");
    }
    if (!made) return skipblock(c, 0);
    void* outer = c->menu;
    c->menu = made;
    int rc = mnu_pgm(c, reading::block);
    c->menu = outer;
    return rc;
}

int mnu_li_ipair(mnu_context* c, const char* first)
{
    if (!first[0]) return pgmerr(c, "syntax error");
    std::string desc = limited(c, first, mnu_desclen, "description too long");
    bool quoted = false;
    std::string action = next(c, &quoted);
    if ((action.empty() && !quoted) || !at_end(c)) return pgmerr(c, "syntax error");
    action = limited(c, action.c_str(), mnu_actionlen, "action too long");
    if (c->building && c->menu && builder.additem && builder.additem(desc.c_str(), action.c_str(), c->menu))
        pgmerr(c, "additem failed");
    return 0;
}

// 0 to go on, 2 at a closing brace, 1 after an error.
int mnu_li(mnu_context* c)
{
    bool quoted = false;
    std::string first = next(c, &quoted);
    if (!quoted && (first.empty() || first == "*")) return 0;
    if (!quoted) {
        if (first.rfind("--", 0) == 0) return mnu_li_dashdash(c, first.c_str());
        if (first == "#if") return mnu_li_if(c);
        if (first == "#include") return mnu_li_include(c);
        if (first == "}") return at_end(c) ? 2 : pgmerr(c, "syntax error");
    }
    // A menu when a "{" token is on the line.
    tok_position pos;
    stattok(&pos);
    bool menu = false;
    for (const char* t = next(c); *t || c->tok[0] == '"'; t = next(c))
        if (c->tok[0] != '"' && std::strcmp(t, "{") == 0) menu = true;
    resettok(&pos);
    return menu ? mnu_li_mpair(c, first.c_str()) : mnu_li_ipair(c, first.c_str());
}

struct nesting_guard {
    mnu_context* c;
    explicit nesting_guard(mnu_context* ctx) : c(ctx) { ++c->nesting; }
    ~nesting_guard() { --c->nesting; }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;
};

int mnu_pgm(mnu_context* c, reading what)
{
    nesting_guard level(c);
    if (c->nesting > max_nesting) return pgmerr(c, "blocks nested too deeply");
    for (;;) {
        int g = getline(c);
        // A file that ends inside a block it opened is as unbalanced as a "}" too many.
        if (g > 0) return what == reading::block ? pgmerr(c, "unmatched braces") : 0;
        if (g < 0) return 1;
        settok(c->line);
        int r = mnu_li(c);
        if (r == 0) continue;
        if (r == 2) return what != reading::top ? 0 : pgmerr(c, "unmatched braces");
        return r;
    }
}

}  // namespace

void mnu_set_builder(const mnu_builder& b) { builder = b; }

int findmnufile(char* out, const char* base, int optional)
{
    if (srchado(base, "mnu", 1, out)) return 0;
    if (!optional) mnuerr(nullptr, "file", (std::string(base) + ".mnu").c_str(), "not found");
    return 1;
}

int menupop()
{
    mnu_context c;
    char base[16];
    std::snprintf(base, sizeof base, "nexum%d", 10);
    char path[512];
    if (findmnufile(path, base, 0)) return 1;
    nxsio_stream s;
    if (nxsio_open(&s, path, 1, 0)) return mnuerr(&c, "could not open", path, nullptr);
    nxsio_skip_bom(&s);
    set_fname(&c, path);
    c.stream = &s;
    tok_borrow keep;
    int rc = mnu_pgm(&c, reading::top);
    nxsio_close(&s);
    return rc ? 1 : 0;
}

int makenexummenus() { return menupop(); }

void stripquote(const char* text, char* dest, int mnemonic, int n)
{
    int k = 0;
    for (const char* p = text; *p && k < n; ++p) {
        if (*p == '"') continue;
        if (mnemonic && *p == '&') {
            if (p[1] != '&') continue;
            ++p;
        }
        dest[k++] = *p;
    }
    dest[k] = '\0';
}

void getmacmenuname(char* dest, const char* label)
{
    int k = 0;
    for (const char* p = label; *p && k < mnu_desclen; ++p) {
        if (*p == '&') {
            if (p[1] != '&') continue;
            ++p;
        }
        dest[k++] = *p;
    }
    dest[k] = '\0';
}

void getmenutitle(char* dest, const char* label)
{
    int k = 0, shown = 0;
    for (const char* p = label; *p && shown < mnu_desclen; ++p) {
        if (*p == '&' && p[1] != '\0') {
            dest[k++] = *p++;
            if (*p != '&') {
                dest[k++] = *p;
                ++shown;
                continue;
            }
        }
        dest[k++] = *p;
        ++shown;
    }
    dest[k] = '\0';
}

std::string mnu_next_text(size_t keep)
{
    const char* t = gettok(prsestd);
    if (*t == '"') ++t;
    return std::string(t).substr(0, keep);
}

bool mnu_no_more(int* rc)
{
    const char* extra = gettok(prsestd);
    if (!extra[0]) return true;
    *rc = notalow(extra);
    return false;
}
