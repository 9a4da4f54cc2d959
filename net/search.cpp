// net/search.cpp: net search, the web search for packages (also the web part of help search).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "net/pkg.h"

namespace {

constexpr size_t max_keywords = 200;

// What a keyword keeps: the rest is percent-encoded, so that no keyword can end the query or add a
// key of its own.
bool unreserved(const std::string& text, size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// The keyword words of text up to the stop character: blank-separated, a double-quoted phrase
// kept whole.
std::vector<std::string> keyword_words(const char* text, char stop)
{
    std::vector<std::string> words;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p || *p == stop) break;
        std::string w;
        if (*p == '"') {
            ++p;
            while (*p && *p != '"') w += *p++;
            if (*p == '"') ++p;
        } else {
            while (*p && *p != ' ' && *p != '\t' && *p != stop) w += *p++;
        }
        if (!w.empty()) words.push_back(w);
    }
    return words;
}

bool reply_is_empty(const char* buf, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isspace(static_cast<unsigned char>(buf[i]))) return false;
    return true;
}

// Sends the text as markup line by line (a line is never cut inside its markup).
class line_sender {
public:
    void add(const char* p, size_t n)
    {
        pending_.append(p, n);
        size_t start = 0;
        for (size_t i; (i = pending_.find('\n', start)) != std::string::npos; start = i + 1)
            send(pending_.substr(start, i + 1 - start));
        pending_.erase(0, start);
    }
    void finish()
    {
        if (!pending_.empty()) send(pending_ + "\n");
        pending_.clear();
    }

private:
    std::string pending_;
    static void send(std::string line)
    {
        if (line.size() >= 2 && line[line.size() - 2] == '\r') line.erase(line.size() - 2, 1);
        spoutvml(line.c_str());
    }
};

}  // namespace

int keytoolong()
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "keywords may not exceed %d characters", static_cast<int>(max_keywords));
    return errline(198, {buf});
}

int encodekeywords(std::string& out, const char* text, char stop)
{
    out.clear();
    std::string joined;
    for (const std::string& w : keyword_words(text, stop)) {
        if (w[0] == '&' || w[0] == '+') return errline(198, {"keywords may not contain characters + or &"});
        if (!joined.empty()) {
            joined += '+';
            out += '+';
        }
        joined += w;
        if (joined.size() >= max_keywords) return keytoolong();
        out += percent_encoded(w, unreserved);
    }
    if (out.empty()) return errline(198, {"keywords required"});
    return 0;
}

int web_script_error(const char* buf, int n, int fd)
{
    int i = 2;
    while (i < n && (buf[i] == ' ' || buf[i] == '\t')) ++i;
    std::string code;
    while (i < n && buf[i] != ' ' && buf[i] != '\t' && buf[i] != '\n' && buf[i] != '\r') code += buf[i++];
    int rc = 198;
    if (!code.empty() && code.size() <= 9 &&
        code.find_first_not_of("0123456789") == std::string::npos)
        rc = std::atoi(code.c_str());
    if (rc == 0) rc = 198;
    while (i < n && buf[i] != '\n' && buf[i] != '\r') ++i;
    while (i < n && (buf[i] == '\n' || buf[i] == '\r')) ++i;
    outlev_guard lev(outlev_error);
    remote_links remote;
    line_sender out;
    out.add(buf + i, static_cast<size_t>(n - i));
    char more[512];
    for (int got; (got = nexum_read(fd, more, sizeof more)) > 0;) out.add(more, static_cast<size_t>(got));
    out.finish();
    return rc;
}

int netsearch(int banner, const char* keywords, char stop, const char* server, const char* kind, int orflag,
              int errnone)
{
    std::string site = server && server[0] ? server : std::string(nexum_site());
    if (!(server && server[0]) && !site.empty() && site.back() == '/') site.pop_back();
    fixtxt();
    if (banner) {
        // The context is in VEML now, which draws "{.-}" as a rule; ".-" would show as text.
        spoutdiv(0);
        hilite_plain(site.c_str());
        newline();
        spoutvml("{hi:Search web for user-written additions to Nexum}\n");
        spoutdiv(0);
        newline();
    }
    std::string keys;
    if (int rc = encodekeywords(keys, keywords, stop)) return rc;
    const std::string url =
        site + "/websee.cgi?r=2&s=" + kind + "&o=w&j=" + (orflag ? "o" : "a") + "&k=" + keys;
    spout21("(contacting ");
    spout21(site.c_str());
    spout21(")");
    newline();
    spoutflush();

    char fetched[fnlen], tmp[fnlen];
    mktmpfn(fetched);
    mktmpfn(tmp);
    const unsigned char saved = nexum_checksum;
    nexum_checksum = 0;
    int rc = nx_copyfile(url.c_str(), fetched, fl_nocksum);
    if (rc == 0) rc = copytextfile(fetched, tmp, 1);
    nexum_checksum = saved;
    fe_remove(fetched);
    if (rc) {
        fe_remove(tmp);
        return rc;
    }
    int fd = nx_open(tmp, fl_noweb);
    if (fd < 0) {
        fe_remove(tmp);
        return -fd;
    }
    char buf[512];
    int n = nexum_read(fd, buf, sizeof buf);
    if (n < 0) n = 0;
    if (reply_is_empty(buf, n)) {
        nx_close(fd);
        fe_remove(tmp);
        spout21("no matches");
        newline();
        return errnone ? 111 : 0;
    }
    if (n >= 2 && buf[0] == '+' && buf[1] == '+') {
        rc = web_script_error(buf, n, fd);
        nx_close(fd);
        fe_remove(tmp);
        return rc;
    }
    newline();
    {
        remote_links remote;
        myspoutsetver(1);
        line_sender out;
        out.add(buf, static_cast<size_t>(n));
        while (!poll_break() && (n = nexum_read(fd, buf, sizeof buf)) > 0) out.add(buf, static_cast<size_t>(n));
        out.finish();
        fixtxt();
    }
    nx_close(fd);
    fe_remove(tmp);
    return stopflag ? 1 : 0;
}

// net search keywords [, errnone everywhere filenames or pkg [no]nxb [no]nj tocpkg toc window engine(url)]
int netsearchcmd()
{
    static std::string line;   // the tokenizer reads the options from here
    const char* rest = wheretok();
    line = rest ? rest : "";
    const size_t comma = line.find(',');
    const std::string keywords = line.substr(0, comma);
    line = comma == std::string::npos ? std::string() : line.substr(comma);
    settok(line.data());
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    const bool errnone = takeopt("errnone", 7), everywhere = takeopt("everywhere", 1);
    const bool filenames = takeopt("filenames", 1), orflag = takeopt("or", 2), pkg = takeopt("pkg", 3);
    const bool nonxb = takeopt("nonxb", 5), nonj = takeopt("nonj", 4);
    takeopt("nxb", 3);
    takeopt("nj", 2);
    const bool tocpkg = takeopt("tocpkg", 6), toc = takeopt("toc", 3), window = takeopt("window", 6);
    char engine[256] = "";
    findargasis("engine", 3, engine, 255);
    if (int rc = chkopt()) return rc;
    if (tocpkg + toc + pkg > 1) return errline(198, {"options tocpkg, toc, and pkg are mutually exclusive"});
    if (everywhere && filenames) return errline(198, {"options everywhere and filenames are mutually exclusive"});
    if (filenames && (tocpkg || toc)) return errline(198, {"option filenames may not be combined with tocpkg or toc"});
    char kind[4];
    kind[0] = filenames ? 'f' : tocpkg ? 'b' : toc ? 't' : pkg ? 'p' : 'b';
    kind[1] = filenames ? 'f' : 'd';
    kind[2] = nonxb || nonj ? 'n' : 's';
    kind[3] = '\0';
    return netsearch(window, keywords.c_str(), ',', engine, kind, orflag, errnone);
}
