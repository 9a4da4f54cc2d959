// net/view.cpp: the Viewer form of `view`: a local file or a URL shown in a Viewer page as
// plain text, as markup or as old-style help.
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/base/text.h"
#include "engine/files/files.h"
#include "engine/output/output.h"
#include "net/net.h"

namespace {

// The page tells what was asked when the request cannot be shown.
void viewfunctionerror(const char* request)
{
    {
        outlev_guard lev(outlev_result);
        spout21("request was:");
        newline();
    }
    outlev_guard lev(outlev_proc);
    spout21("view ");
    spout21(request);
    newline();
    newline();
}

struct view_request {
    std::string file;
    bool asis = false, veml = false, help = false, adopath = false;
};

// file [, asis veml help adopath]: the file name quoted or up to a blank or comma. 0 or 198.
int parse_request(const char* text, view_request& r)
{
    const char* p = text;
    while (*p == ' ') ++p;
    if (*p == '"') {
        const char* q = std::strchr(p + 1, '"');
        if (!q) return 198;
        r.file.assign(p + 1, q);
        p = q + 1;
    } else {
        const char* q = p;
        while (*q && *q != ' ' && *q != ',') ++q;
        r.file.assign(p, q);
        p = q;
    }
    if (r.file.empty() || r.file.size() > 499) return 198;
    while (*p == ' ') ++p;
    if (!*p) return 0;
    if (*p++ != ',') return 198;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) return 0;
        const char* q = p;
        while (*q && *q != ' ') ++q;
        std::string w(p, q);
        p = q;
        if (w == "asis") r.asis = true;
        else if (w == "veml") r.veml = true;
        else if (w == "help") r.help = true;
        else if (w == "adopath") r.adopath = true;
        else return 198;
    }
}

enum class view_mode { asis, veml, help };

view_mode mode_of(const view_request& r)
{
    if (r.asis) return view_mode::asis;
    if (r.veml) return view_mode::veml;
    if (r.help) return view_mode::help;
    char suffix[504];
    pathgetsuffix(suffix, r.file.c_str(), 12);
    for (const char* s : {".veml", ".VEML"})
        if (std::strcmp(suffix, s) == 0) return view_mode::veml;
    for (const char* s : {".nxhlp", ".NXHLP", ".hlp", ".HLP"})
        if (std::strcmp(suffix, s) == 0) return view_mode::help;
    return view_mode::asis;
}

// Plain text: every brace shown as itself.
void asissend(const char* buf, int n)
{
    std::string out;
    out.reserve(static_cast<size_t>(n) + 16);
    for (int i = 0; i < n; ++i) {
        if (buf[i] == '{') out += "{c -(}";
        else if (buf[i] == '}') out += "{c )-}";
        else out += buf[i];
    }
    vmlsend(vml_cur, out.data(), static_cast<int>(out.size()));
}

// Markup goes line by line: the markup context takes a mode line "{veml}" only at the end of a
// send, and markup logs, which this page shows, hold one at their start and one where they end.
void markupsend(const char* buf, int n)
{
    int from = 0;
    for (int i = 0; i < n; ++i)
        if (buf[i] == '\n') {
            vmlsend(vml_cur, buf + from, i + 1 - from);
            from = i + 1;
        }
    if (from < n) vmlsend(vml_cur, buf + from, n - from);
}

}  // namespace

int nxwview(const char* text)
{
    view_request r;
    if (int rc = parse_request(text, r)) {
        viewfunctionerror(text);
        return rc;
    }
    std::string path = r.file;
    if (r.adopath) {
        std::string name = r.file;
        char suffix[504];
        pathgetsuffix(suffix, name.c_str(), 12);
        name.resize(name.size() - std::strlen(suffix));
        char found[504];
        if (!srchado(name.c_str(), suffix[0] ? suffix + 1 : "", 1, found)) {
            viewfunctionerror(text);
            return fierr(601, r.file.c_str());
        }
        path = found;
    }
    const view_mode mode = mode_of(r);
    const int fd = nx_open(path.c_str(), 0);
    if (fd < 0) {
        viewfunctionerror(text);
        return -fd;
    }
    // Links on a page from the network run as remote links.
    const bool remote = pathisurl(path.c_str()) != 0;
    if (remote) vmlset_linkkinds(vml_cur, 22, 24);
    outlev_guard lev(outlev_result);
    spoutvml("{gr}");
    if (mode == view_mode::help) spoutvml("{n6hlp}\n");
    int brk = 0;
    char buf[512];
    for (bool first = true;; first = false) {
        int n = nexum_read(fd, buf, sizeof buf);
        if (n <= 0) break;
        const int from = first ? static_cast<int>(utf8_bom_length(buf, static_cast<size_t>(n))) : 0;
        if (mode == view_mode::asis) asissend(buf + from, n - from);
        else markupsend(buf + from, n - from);
        if (poll_break()) {
            brk = 1;
            break;
        }
    }
    if (remote) vmlset_linkkinds(vml_cur, 21, 23);
    nx_close(fd);
    return brk;
}
