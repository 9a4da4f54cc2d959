// engine/output/search.cpp: keyword search. Keyword index files (suffix "key") hold records
// separated by blank lines; each record has an entry, a title, a help topic, an author, a
// class, keyword lines and a text, each on lines beginning with a period and a letter.
// search and lookup list the records whose keywords (or author, or entry) match all the
// search words (or any, with or) as abbreviations. See doc/keyword_files.md.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/build.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"
#include "engine/interp/adopath.h"
#include "engine/interp/services.h"

namespace {

constexpr int maxwords = 20;
constexpr int keylinelen = 383;

struct key_entry {
    char entry[79], title[79], help[79], author[79], klass[79];
};

// A record to list: its fields, the text lines shown with detail, and how well it answers the
// search words (the listing's order).
struct listed_record {
    key_entry e;
    std::vector<std::string> text;
    int relevance;
};

struct keyword_search {
    int word_count;
    int16_t minlen[maxwords];
    std::string words[maxwords];
    unsigned char matched[maxwords];
    bool message_answered;    // the record's .m line of a message was typed, its names aside
    int match_count;
    int entry_count;
    int kind;                 // 1 author, 2 entry, 3 keywords
    char keywords[401];
    char klass[35];
    bool or_, exact, detail, historical, separate, all, net;
    std::vector<listed_record> listed;   // the records found, listed once every file is read
};

struct key_reader {
    int fd;
    unsigned char buf[4096];
    int fill, pos;
    bool last_cr;
    long lineno;
    bool eof;
    std::string name;
};

// The site of the maker's support pages, used for FAQ links in key-file texts.
const char* const support_site = "https://www.nexum.example";

// ---- words ------------------------------------------------------------------------------------
// Cleans one word in place; its minimum abbreviation length, or 0 to drop it.
int FixWords_u(std::string& w)
{
    if (w.size() >= 3 && w.compare(0, 2, "r(") == 0 && w.back() == ')') return static_cast<int>(w.size());
    std::string o;
    int hyphen = 0;
    for (char c : w) {
        if (c == '-') {
            hyphen = static_cast<int>(o.size());
            continue;
        }
        if (std::strchr("(){}[]/+'", c)) continue;
        o += c;
    }
    w = o;
    static const char* const stop[] = {"of", "to", "on", "into", "for", "with"};
    for (const char* s : stop)
        if (w == s) return 0;
    if (w.empty()) return 0;
    return hyphen > 0 ? hyphen : static_cast<int>(w.size());
}

struct wordlist {
    int n = 0;
    std::string w[maxwords];
    int minlen[maxwords];
};

void FixWords(const char* text, wordlist* out, bool keep_hyphens)
{
    out->n = 0;
    std::string t = text;
    for (char& c : t) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (!keep_hyphens && c == '-') c = ' ';
    }
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ') ++i;
        size_t j = i;
        while (j < t.size() && t[j] != ' ') ++j;
        if (j > i) {
            std::string w = t.substr(i, j - i);
            int m = FixWords_u(w);
            if (m > 0) {
                int at = out->n < maxwords ? out->n++ : maxwords - 1;
                out->w[at] = w;
                out->minlen[at] = m;
            }
        }
        i = j;
    }
}

// Old help markup to plain text: @link!text@ gives text, ^hi^ its inside, @@ and ^^ one.
std::string copytext(const char* text)
{
    std::string o;
    for (const char* p = text; *p; ++p) {
        if ((*p == '@' || *p == '^') && p[1] == *p) {
            o += *p;
            ++p;
        } else if (*p == '@') {
            const char* e = std::strchr(p + 1, '@');
            if (!e) {
                o += p + 1;
                break;
            }
            std::string link(p + 1, static_cast<size_t>(e - p - 1));
            size_t bang = link.rfind('!');
            o += bang == std::string::npos ? link : link.substr(bang + 1);
            p = e;
        } else if (*p != '^') {
            o += *p;
        }
    }
    return o;
}

int mystrlen(const char* text) { return static_cast<int>(copytext(text).size()); }

void CompLists(keyword_search* s, const wordlist& line)
{
    for (int i = 0; i < s->word_count; ++i) {
        if (s->matched[i]) continue;
        for (int k = 0; k < line.n; ++k) {
            int m = s->exact ? static_cast<int>(line.w[k].size()) : line.minlen[k];
            if (cmdcmp(s->words[i].c_str(), line.w[k].c_str(), m)) {
                s->matched[i] = 1;
                break;
            }
        }
    }
}

int WordsMatch(const keyword_search* s, bool or_)
{
    if (!or_) {
        for (int i = 0; i < s->word_count; ++i)
            if (!s->matched[i]) return 0;
        return 1;
    }
    for (int i = 0; i < s->word_count; ++i)
        if (s->matched[i]) return 1;
    return 0;
}

int ClassesMatch(const keyword_search* s, const key_entry* e)
{
    if (!s->klass[0]) return 1;
    if (!e->klass[0]) return 0;
    std::string a = s->klass, b = e->klass;
    if ((a == "nj" || a == "nxb") && (b == "nj" || b == "nxb")) return 1;
    return a == b;
}

void ClearMatches(keyword_search* s)
{
    std::memset(s->matched, 0, sizeof s->matched);
    s->message_answered = false;
}

// A word of a message as copied: without the punctuation at its ends.
std::string message_word(const std::string& w)
{
    size_t a = w.find_first_not_of(".,;:!?\"`"), b = w.find_last_not_of(".,;:!?\"`");
    return a == std::string::npos ? std::string() : w.substr(a, b - a + 1);
}

// A .m line: the words of a message the record's code is printed with, "#" where the program
// puts a name of the user's own. Each of its words found among the search words counts as a
// keyword; a search that holds all of them lists the record whatever else it holds when the
// message has such a name, since those words are the user's (search variable mgp not found).
void CompMessage(keyword_search* s, const wordlist& line)
{
    bool hole = false, all = true;
    int fixed = 0;
    for (int k = 0; k < line.n; ++k) {
        if (line.w[k] == "#") {
            hole = true;
            continue;
        }
        ++fixed;
        const std::string want = message_word(line.w[k]);
        bool found = false;
        for (int i = 0; i < s->word_count; ++i) {
            if (!want.empty() && message_word(s->words[i]) == want) {
                s->matched[i] = 1;
                found = true;
            }
        }
        all = all && found;
    }
    if (!all || fixed == 0) return;
    // What the search holds besides the message's words is punctuation ("{ ... }") or, where the
    // message has them, the user's names.
    for (int i = 0; i < s->word_count; ++i)
        if (message_word(s->words[i]).empty()) s->matched[i] = 1;
    if (hole) s->message_answered = true;
}

// ---- listing ----------------------------------------------------------------------------------
int column = 0;

void mysend(const std::string& text)
{
    spoutvml(text.c_str());
    column += mystrlen(text.c_str());
}

void mysendch(char c, int count)
{
    std::string s(static_cast<size_t>(count > 0 ? count : 0), c);
    spoutvml(s.c_str());
    column += count;
}

void endline()
{
    spoutvml("\n");
    column = 0;
}

// Where a listing's line ends: column 78, or the line's width where that is less.
int right_edge()
{
    vml_chars ch{};
    vmlquery_chars(vml_cur, &ch);
    return ch.width > 0 && ch.width < 78 ? ch.width : 78;
}

void dotfill(const char* text, bool flag)
{
    int c = right_edge() - mystrlen(text);
    if (column < c) {
        if (!flag) mysendch(' ', 1);
        if (column % 2) mysendch(' ', 1);
        while (column < c) mysend(column == c - 1 ? " " : ". ");
    }
    mysend(text);
}

// The pieces of a text between blanks, a link of the old markup (@target!text@) kept whole.
std::vector<std::string> pieces(const std::string& text)
{
    std::vector<std::string> out;
    std::string cur;
    bool in_link = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if ((c == '@' || c == '^') && i + 1 < text.size() && text[i + 1] == c) {
            cur += text.substr(i++, 2);
            continue;
        }
        if (c == '@') in_link = !in_link;
        if (c == ' ' && !in_link) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Sends a text from the current column, going on at column 8 of a new line wherever its next
// word would pass the right edge, so that no word is cut; each line's piece of it is made by
// make (a link to the record's help, or the text itself).
void wrapped(const std::string& text, const std::function<std::string(const std::string&)>& make)
{
    const int right = right_edge();
    std::string line;
    int at = column;
    for (const std::string& w : pieces(text)) {
        int len = mystrlen(w.c_str());
        if (!line.empty() && at + 1 + len > right) {
            mysend(make(line));
            endline();
            mysendch(' ', 8);
            line.clear();
            at = column;
        }
        if (!line.empty()) {
            line += ' ';
            ++at;
        }
        line += w;
        at += len;
    }
    if (!line.empty()) mysend(make(line));
}

// A title or an author right-aligned after what the line holds, with dot leaders; on a line of
// its own from column 8 where it would not leave a blank after that; word-wrapped from there
// when it is longer than the room.
void place_right(const char* text, bool flag)
{
    const int right = right_edge(), len = mystrlen(text);
    // Where dotfill would begin the text: after its blank, on an even column.
    int start = column + (flag ? 0 : 1);
    if (start % 2) ++start;
    if (start + len <= right) {
        dotfill(text, flag);
        return;
    }
    endline();
    mysendch(' ', 8);
    if (8 + len <= right) dotfill(text, true);
    else wrapped(text, [](const std::string& t) { return t; });
}

// text as an old-markup help link to topic, or as it is when either holds what such a link
// cannot (markup of its own, or a colon that would read as a link prefix).
std::string help_link(const std::string& topic, const std::string& text)
{
    if (topic.empty() || text.empty() || topic.find_first_of("@^!:") != std::string::npos ||
        text.find_first_of("@^!") != std::string::npos)
        return text;
    return "@" + topic + "!" + text + "@";
}

void PrintLine1(keyword_search* s, const key_entry* e)
{
    ++s->match_count;
    if (!e->entry[0] && !e->title[0]) return;
    if (s->match_count == 1 || s->separate) endline();
    std::string entry = e->entry;
    size_t blank = entry.find(' ');
    std::string first = entry.substr(0, blank);
    // The names after the reference lead to the record's help.
    if (blank == std::string::npos) first = help_link(e->help, first);
    mysend(first);
    bool padded = false;
    if (mystrlen(first.c_str()) <= 7) {
        mysendch(' ', 8 - column);
        padded = true;
    }
    if (blank != std::string::npos) {
        wrapped(entry.substr(blank + 1), [e](const std::string& t) { return help_link(e->help, t); });
        padded = false;
    }
    if (e->title[0]) place_right(e->title, padded);
    endline();
}

void PrintLine2(const key_entry* e)
{
    if (!e->help[0] && !e->author[0]) return;
    mysendch(' ', 8);
    if (e->help[0]) {
        mysend(std::string("(help ") + help_link(e->help, e->help) + ")");
        if (e->author[0]) place_right(e->author, false);
    } else {
        place_right(e->author, true);
    }
    endline();
}

// ---- order ------------------------------------------------------------------------------------
// A name as the search compares it: lower case, without leading underscores.
std::string bare_name(std::string n)
{
    for (char& c : n)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    n.erase(0, n.find_first_not_of('_'));
    return n;
}

// A search word names a record's name: the same, an abbreviation of it, or the name with an
// ending (regression for regress); r(#) names the help topic r(#) and an entry marker r#.
bool names(const std::string& word, const std::string& name)
{
    std::string w = bare_name(word), n = bare_name(name);
    if (n.empty() || w.empty()) return false;
    if (w == n) return true;
    if (w.size() >= 3 && w.size() < n.size() && n.compare(0, w.size(), w) == 0) return true;
    if (n.size() >= 3 && n.size() < w.size() && w.compare(0, n.size(), n) == 0 && w.find('(') == std::string::npos) return true;
    return false;
}

// How well a record answers the search words: 2 when a word names it (a name of its entry or
// its help topic), 1 when a word is in its title, else 0.
int relevance(const keyword_search* s, const key_entry& e)
{
    std::vector<std::string> list;
    std::string entry = copytext(e.entry);
    size_t blank = entry.find(' ');
    if (blank != std::string::npos) {
        std::string rest = entry.substr(blank + 1);
        for (char& c : rest)
            if (c == ',') c = ' ';
        for (size_t i = 0; i < rest.size();) {
            size_t j = rest.find(' ', i);
            if (j == std::string::npos) j = rest.size();
            if (j > i) list.push_back(rest.substr(i, j - i));
            i = j + 1;
        }
    }
    std::string help = e.help;
    if (size_t hash = help.find("##"); hash != std::string::npos) {
        std::string marker = help.substr(hash + 2);
        help.erase(hash);
        // A return code's entry rN stands for r(N).
        if (marker.size() > 1 && marker[0] == 'r' && marker.find_first_not_of("0123456789", 1) == std::string::npos)
            list.push_back("r(" + marker.substr(1) + ")");
    }
    list.push_back(help);
    wordlist title;
    FixWords(copytext(e.title).c_str(), &title, false);
    int best = 0;
    for (int i = 0; i < s->word_count; ++i) {
        for (const std::string& n : list)
            if (names(s->words[i], n)) return 2;
        for (int k = 0; k < title.n && !best; ++k)
            if (cmdcmp(s->words[i].c_str(), title.w[k].c_str(), static_cast<int>(s->words[i].size()))) best = 1;
    }
    return best;
}

// Lists the records found: those a search word names first, then those with a search word in
// their title, the rest after them, each group in the order of the files.
void list_records(keyword_search* s)
{
    if (s->listed.empty()) return;
    std::stable_sort(s->listed.begin(), s->listed.end(),
                     [](const listed_record& a, const listed_record& b) { return a.relevance > b.relevance; });
    spoutvml("{n6hlp}\n");
    column = 0;
    for (const listed_record& r : s->listed) {
        if (stopflag) break;
        PrintLine1(s, &r.e);
        PrintLine2(&r.e);
        for (const std::string& line : r.text) {
            spoutvml((line + "\n").c_str());
            column = 0;
        }
    }
    spoutsetvemlweak();
    s->listed.clear();
}

// ---- reading ------------------------------------------------------------------------------------
// One line (tabs expanded) into line; 0, 611 for a line too long, -1 at the end.
int GetLine(key_reader* r, std::string& line)
{
    line.clear();
    bool any = false;
    for (;;) {
        if (r->pos >= r->fill) {
            r->fill = nexum_read(r->fd, r->buf, sizeof r->buf);
            r->pos = 0;
            if (r->fill <= 0) {
                r->eof = true;
                if (!any) return -1;
                break;
            }
        }
        unsigned char c = r->buf[r->pos++];
        if (c == '\n' && r->last_cr && !any) {
            r->last_cr = false;
            continue;
        }
        r->last_cr = c == '\r';
        if (c == '\n' || c == '\r' || c == '\0') break;
        any = true;
        if (c == '\t') {
            do line += ' ';
            while (line.size() % 8);
        } else {
            line += static_cast<char>(c);
        }
    }
    ++r->lineno;
    if (line.size() > keylinelen) {
        char buf[600];
        std::snprintf(buf, sizeof buf, "line %ld too long in %s", r->lineno, r->name.c_str());
        outlev_guard lev(3);
        spout21(buf);
        newline();
        return 611;
    }
    return 0;
}

bool blank(const std::string& l) { return l.find_first_not_of(' ') == std::string::npos; }

std::string trimmed(const std::string& l, size_t from)
{
    std::string t = l.size() > from ? l.substr(from) : "";
    size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

void textmsg(const char* text)
{
    outlev_guard lev(1);
    spout21(text);
    newline();
    column = 0;
}

void extraline(char letter, const key_reader* r)
{
    char buf[600];
    std::snprintf(buf, sizeof buf, "extra .%c line %ld of %s", letter, r->lineno, r->name.c_str());
    textmsg(buf);
}

void store(char* field, const std::string& text) { nxccpy(field, text.substr(0, 78).c_str(), 79); }

int ProcessFile(keyword_search* s, const char* file)
{
    int fd = nx_open(file, 0);
    if (fd < 0) return -fd;
    key_reader* r = new key_reader{};
    r->fd = fd;
    r->name = file;
    spoutvml("{n6hlp}\n");
    column = 0;
    key_entry e{};
    ClearMatches(s);
    bool skipping = false, in_record = false;
    int rc = 0;
    std::string line;
    auto listed = [&]() { return (WordsMatch(s, s->or_) || s->message_answered) && ClassesMatch(s, &e); };
    auto end_record = [&]() {
        if (!skipping && in_record && listed()) s->listed.push_back({e, {}, relevance(s, e)});
        e = key_entry{};
        ClearMatches(s);
        skipping = false;
        in_record = false;
    };
    for (;;) {
        int got = GetLine(r, line);
        if (got == 611) {
            rc = 611;
            break;
        }
        if (got < 0) {
            end_record();
            break;
        }
        if (stopflag) {
            rc = stopflag;
            break;
        }
        if (blank(line)) {
            end_record();
            continue;
        }
        if (skipping) continue;
        in_record = true;
        char letter = line.size() >= 2 && line[0] == '.' ? static_cast<char>(line[1] | 0x20) : 0;
        std::string text = trimmed(line, 2);
        wordlist words;
        switch (letter) {
        case 'e':
        case 't':
        case 'o':
        case 'a': {
            char* field = letter == 'e' ? e.entry : letter == 't' ? e.title : letter == 'o' ? e.help : e.author;
            if (field[0]) extraline(letter, r);
            store(field, text);
            if (letter == 'e') ++s->entry_count;
            if ((letter == 'a' && s->kind == 1) || (letter == 'e' && s->kind == 2)) {
                std::string plain = letter == 'e' ? copytext(text.c_str()) : text;
                FixWords(plain.c_str(), &words, false);
                for (int k = 0; k < words.n; ++k) words.minlen[k] = 1;
                CompLists(s, words);
                if (!WordsMatch(s, s->or_)) skipping = true;
            }
            break;
        }
        case 'c':
            if (e.klass[0]) {
                extraline('c', r);
                skipping = true;
                break;
            }
            store(e.klass, text);
            break;
        case 'k':
            if (s->kind == 3) {
                FixWords(text.c_str(), &words, true);
                CompLists(s, words);
            }
            break;
        case 'm':
            if (s->kind == 3 && !s->exact) {
                FixWords(text.c_str(), &words, false);
                CompMessage(s, words);
            }
            break;
        case 'z':
            if (!s->historical) skipping = true;
            break;
        case 'x': {
            if (!listed()) {
                skipping = true;
                break;
            }
            s->listed.push_back({e, {}, relevance(s, e)});
            std::vector<std::string>& shown_text = s->listed.back().text;
            e = key_entry{};
            ClearMatches(s);
            in_record = false;
            skipping = true;   // the text lines are read here, up to the blank line
            if (!s->detail) break;
            std::string first = trimmed(line, 2);
            bool have = !first.empty();
            std::string cur = first;
            for (;;) {
                if (have) {
                    std::string shown = cur;
                    if (!shown.empty() && shown[0] == '.') shown.erase(0, 1);
                    if (shown.compare(0, 4, "FAQS") == 0) {
                        std::string addr = std::string(support_site) + "/support/faqs" + shown.substr(4);
                        shown = "@browser:" + addr + "!" + addr + "@";
                    }
                    shown_text.push_back(shown);
                }
                int g = GetLine(r, cur);
                if (g == 611) {
                    rc = 611;
                    break;
                }
                if (g < 0 || blank(cur)) break;
                have = true;
                if (stopflag) break;
            }
            skipping = false;
            if (rc) break;
            break;
        }
        default: {
            char buf[600];
            std::snprintf(buf, sizeof buf, "bad line %ld of %s", r->lineno, r->name.c_str());
            textmsg(buf);
            skipping = true;
            break;
        }
        }
        if (rc) break;
        if (r->eof) {
            end_record();
            break;
        }
    }
    nx_close(fd);
    delete r;
    spoutsetvemlweak();
    if (rc == 0 && stopflag) rc = stopflag;
    return rc;
}

// Reads the standard key files in order, or the one file of using(); the first failure ends it
// unless keep_going.
int read_files(keyword_search* s, const char* using_file, bool keep_going)
{
    char path[fnlen];
    if (using_file && using_file[0]) {
        if (!std::strchr(using_file, '/')) {
            // The suffix "key" goes only on a name that has none of its own.
            const bool suffixed = std::strchr(using_file, '.') != nullptr;
            if (!srchado(using_file, suffixed ? nullptr : "key", 1, path)) {
                std::string n = std::string(using_file) + (suffixed ? "" : ".key");
                return fierr(601, n.c_str());
            }
        } else {
            nxccpy(filesp, using_file, sizeof filesp);
            dflttype("key");
            nxccpy(path, filesp, fnlen);
        }
        return ProcessFile(s, path);
    }
    for (int k = 1; k <= 17; ++k) {
        char name[16];
        if (k <= 15) std::snprintf(name, sizeof name, "nexum%d", k);
        else std::strcpy(name, k == 16 ? "site" : "user");
        if (!srchado(name, "key", 1, path)) continue;
        int rc = ProcessFile(s, path);
        if (rc && !keep_going) return rc;
        if (rc == 1) return rc;
    }
    return 0;
}

// Reads the files, then lists what they hold for the search (not after a Break).
int search_files(keyword_search* s, const char* using_file, bool keep_going)
{
    int rc = read_files(s, using_file, keep_going);
    if (!stopflag) list_records(s);
    return rc;
}

// Whether any of the standard key files lies along the ado path.
bool have_key_files()
{
    char path[fnlen];
    for (int k = 1; k <= 17; ++k) {
        char name[16];
        if (k <= 15) std::snprintf(name, sizeof name, "nexum%d", k);
        else std::strcpy(name, k == 16 ? "site" : "user");
        if (srchado(name, "key", 1, path)) return true;
    }
    return false;
}

void set_words(keyword_search* s)
{
    wordlist w;
    FixWords(s->keywords, &w, false);
    s->word_count = w.n;
    for (int i = 0; i < w.n; ++i) {
        s->words[i] = w.w[i];
        s->minlen[i] = static_cast<int16_t>(w.minlen[i]);
    }
    s->match_count = 0;
    s->entry_count = 0;
}

void scope_lines(const keyword_search* s, bool files, bool title)
{
    if (files) {
        spoutvml("{p 10 19} Search: {res} (1) Official help files, FAQs, Examples, NJs, and NXBs");
        if (s->all) spoutvml("{break}(2) Web resources from Nexum and from other users");
        spoutvml("{txt}{p_end}\n");
        if (title) {
            spoutvml("\n");
            spoutvml("{title:Search of official help files, FAQs, Examples, NJs, and NXBs}\n");
        }
    } else {
        spoutvml("{p 10 19} Search: {res} (1) Web resources from Nexum and from other users {txt}{p_end}\n");
    }
}

int mycmdlookup()
{
    std::string rest = wheretok() ? wheretok() : "";
    size_t comma = rest.find(',');
    std::string kw = trimmed(rest.substr(0, comma), 0);
    if (kw.empty()) return error(198);
    keyword_search* s = new keyword_search{};
    struct freer {
        keyword_search* p;
        ~freer() { delete p; }
    } fr{s};
    nxccpy(s->keywords, kw.c_str(), 400);
    static char opts[1024];
    nxccpy(opts, comma == std::string::npos ? "" : rest.c_str() + comma, sizeof opts);
    settok(opts);
    if (int rc = parse_optsonly_afresh()) return rc;
    s->detail = findopt("detail", 1, 1) != 0;
    s->or_ = findopt("or", 2, 0) != 0;
    bool all = findopt("all", 2, 0), net = findopt("net", 1, 0), local = findopt("local", 1, 0);
    if (!all && !net && !local) {
        all = nexum_searchdefault == 3;
        net = nexum_searchdefault == 2;
    }
    s->all = all;
    s->net = net && !all;
    char using_file[504] = "";
    s->kind = 3;
    s->separate = true;
    if (!(s->net)) {
        if (findopt("author", 1, 0)) s->kind = 1;
        if (findopt("entry", 3, 0)) s->kind = 2;
        s->historical = findopt("historical", 1, 0) != 0;
        s->separate = findopt("separate", 3, 1) != 0;
        s->exact = findopt("exact", 2, 0) != 0;
        char k[504];
        findargasis("class", 1, k, sizeof k);
        if (k[0] && std::strlen(k) <= 34) nxccpy(s->klass, trimmed(k, 0).c_str(), 35);
        if (!lastio) {
            if (findopt("manual", 3, 0)) std::strcpy(s->klass, "manual");
            else if (findopt("nxb", 3, 0)) std::strcpy(s->klass, "nxb");
            else if (findopt("faq", 3, 0)) std::strcpy(s->klass, "faq");
            else if (findopt("nj", 2, 0)) std::strcpy(s->klass, "nj");
        }
        findargasis("using", 5, using_file, sizeof using_file);
    }
    if (int rc = chkopt()) return rc;

    killus();
    retval_clear();
    retval_set_scalar("matches", 0);
    retval_set_scalar("entries", 0);
    outlev_guard lev(1);
    bool files = s->all || !s->net;
    spoutvml("\n{title:Keyword search}\n\n");
    spoutvml("{p 8 19} Keywords:  {res}");
    spoutvml(vml_escape(s->keywords).c_str());
    spoutvml("{txt}{p_end}\n");
    scope_lines(s, files, true);
    spoutvml("\n");
    set_words(s);
    if (files) {
        if (int rc = search_files(s, using_file, false)) {
            return rc;
        }
        spoutvml("\n");
    }
    if (s->all || s->net) {
        spoutvml("\n{title:Web resources from Nexum and other users}\n\n");
        if (int rc = net_link().search(0, s->keywords, ',', nullptr, "bds", 0, 0)) {
            return rc;
        }
    }
    spoutvml("\n(end of search)\n");
    retval_reset_scalar("matches", s->match_count);
    retval_reset_scalar("entries", s->entry_count);
    return 0;
}

}  // namespace

int cmdlookup()
{
    int rc = mycmdlookup();
    spoutsetvemlweak();
    return rc;
}

namespace {

// The options of a Viewer search after its first comma: only all and net are taken. 0, or the
// parser's code (its message kept back) when they do not parse.
int winlu_options(const std::string& t, bool* all, bool* net)
{
    *all = *net = false;
    size_t comma = t.find(',');
    if (comma == std::string::npos) return 0;
    tok_borrow borrowed;
    static char opts[1024];
    nxccpy(opts, t.c_str() + comma, sizeof opts);
    settok(opts);
    outlev_guard lev(s_outlev, 5);
    int rc = parse_optsonly_afresh();
    if (!rc) {
        *all = findopt("all", 3, 0);
        *net = findopt("net", 3, 0) && !*all;
    }
    return rc;
}

}  // namespace

int winlu_web(const char* text)
{
    bool all, net;
    return winlu_options(text, &all, &net) == 0 && (all || net);
}

int winlu(const char* text)
{
    std::string t = text;
    size_t comma = t.find(',');
    keyword_search* s = new keyword_search{};
    struct freer {
        keyword_search* p;
        ~freer() { delete p; }
    } fr{s};
    nxccpy(s->keywords, t.substr(0, comma).c_str(), 400);
    if (winlu_options(t, &s->all, &s->net)) return 0;
    s->kind = 3;
    s->detail = s->separate = true;
    bool files = s->all || !s->net;
    // The older build's Viewer has no search at all without its keyword index.
    if (files && older_build() && !have_key_files()) return -601;
    spoutvml("{hline}\nsearch for {hi:");
    spoutvml(vml_escape(s->keywords).c_str());
    spoutvml("}{right:(manual:  {hi:[R] search})}\n{hline}\n\n");
    spoutvml("{p 8 19} Keywords:  {res}");
    spoutvml(vml_escape(s->keywords).c_str());
    spoutvml("{txt}{p_end}\n");
    scope_lines(s, files, false);
    spoutvml("\n");
    set_words(s);
    if (files) {
        spoutvml("\n{title:Search of official help files, FAQs, Examples, NJs, and NXBs}\n");
        search_files(s, nullptr, true);
    }
    int result = s->match_count;
    if (s->all || s->net) {
        spoutvml("\n{title:Web resources from Nexum and other users}\n\n");
        std::string req = "search " + t.substr(0, comma);
        int r = net_link().net_page(req.c_str(), 0);
        if (r > 0) result = r;
        else result = result ? result : 1;
    }
    spoutvml("\n(end of search)\n");
    return result;
}
