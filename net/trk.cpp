// net/trk.cpp: the tracking file nexum.trk of an installation directory: its records, the
// selectors that find them, adding and removing a package. Every change is written to next.trk
// and renamed over nexum.trk in one step, with the previous file kept as backup.trk.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/programs.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "net/pkg.h"

namespace {

std::string in_dir(const char* dir, const char* file)
{
    char out[1100];
    pathjoin(out, dir, file);
    return out;
}

bool exists(const char* path)
{
    char p[fnlen];
    fe_path_of(path, p);
    return ::access(p, F_OK) == 0;
}

// The number of a first line "* N" (blanks around N allowed): -1 when it is not of that form.
long header_number(const char* text)
{
    if (text[0] != '*' || text[1] != ' ') return -1;
    const char* p = text + 2;
    while (*p == ' ') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
    long n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        n = n * 10 + (*p++ - '0');
        if (n > 99999998) return -1;
    }
    while (*p == ' ') ++p;
    return *p ? -1 : n;
}

// T becomes the new file W in one rename; the previous T stays as B (a hard link, or a copy).
int rotate(const char* dir)
{
    const std::string t = in_dir(dir, "nexum.trk"), w = in_dir(dir, "next.trk"), b = in_dir(dir, "backup.trk");
    if (exists(t.c_str())) {
        fe_remove(b.c_str());
        char tp[fnlen], bp[fnlen];
        fe_path_of(t.c_str(), tp);
        fe_path_of(b.c_str(), bp);
        if (::link(tp, bp) != 0) real_copyfile(t.c_str(), b.c_str(), fl_quiet | fl_public);
    }
    return renamefile(w.c_str(), t.c_str(), 0, 1);
}

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int open_trkfile(nxsio_stream* s, const char* dir)
{
    if (nxsio_open(s, in_dir(dir, "nexum.trk").c_str(), 1, 0)) return 1;
    nxsio_skip_bom(s);
    return 0;
}

int write_line(nxsio_stream* s, const char* text)
{
    std::string line = text;
    line += eolchar;
    return nxsio_write(s, line.c_str());
}

int createtrkfile(const char* path, int number)
{
    fe_remove(path);
    nxsio_stream s;
    if (nxsio_open(&s, path, 2, 1)) return fierr(603, path);
    char head[32];
    std::snprintf(head, sizeof head, "* %08d", number);
    for (const char* line : {static_cast<const char*>(head), "*! version 1.0.0", "* Do not erase or edit this file",
                             "* It is used by Nexum to track the ado and help", "* files you have installed.", ""})
        write_line(&s, line);
    if (nxsio_close(&s)) {
        fe_remove(path);
        return fierr(699, path);
    }
    return 0;
}

void writepkgdesc(nxsio_stream* s, const package_record* r, int letters)
{
    char num[24];
    std::snprintf(num, sizeof num, "U %d", r->uid);
    write_line(s, (std::string("S ") + r->source).c_str());
    write_line(s, (std::string("N ") + r->name).c_str());
    write_line(s, (std::string("D ") + r->date).c_str());
    write_line(s, num);
    for (int i = 0; i < r->ndesc; ++i) write_line(s, (std::string("d ") + r->desc[i]).c_str());
    for (int i = 0; i < r->nfiles; ++i) {
        if (!r->place[i]) continue;
        if (letters) {
            char sub[16];
            pathgetadosubdir(r->file[i], sub);
            write_line(s, (std::string("f ") + sub + "/" + r->file[i]).c_str());
        } else {
            write_line(s, (std::string("f ") + r->file[i]).c_str());
        }
    }
    write_line(s, "e");
}

int getcuruid(int* out, const char* dir)
{
    nxsio_stream s;
    if (open_trkfile(&s, dir)) return errline(601, {"tracking file unexpectedly missing"});
    char line[200];
    const int rc = nxsio_get(&s, line, sizeof line);
    nxsio_close(&s);
    const long n = rc > 0 ? header_number(line) : -1;
    if (n < 0) return 1;
    *out = static_cast<int>(n);
    return 0;
}

int addtotrkcopy(const char* trk, const char* work, int* out)
{
    const int in = nx_open(trk, fl_noweb | fl_nocksum);
    if (in < 0) return -in;
    const int o = nx_open(work, fl_write | fl_public | fl_noweb);
    if (o < 0) {
        nx_close(in);
        return -o;
    }
    auto fail = [&](int rc, const char* name) {
        nx_close(in);
        nx_close(o);
        fe_remove(work);
        return rc == 1 ? 1 : fierr(rc, name);
    };
    char head[11];
    if (nexum_read(in, head, 10) != 10) return fail(603, trk);
    head[10] = '\0';
    // The first line may be shorter than the ten bytes: the number ends at the line end.
    std::string first(head, strcspn(head, "\r\n"));
    const long n = header_number(first.c_str());
    if (n < 0) return fail(603, trk);
    char newhead[16];
    std::snprintf(newhead, sizeof newhead, "* %08ld", n + 1);
    std::string rest(head + first.size(), 10 - first.size());
    if (nexum_write(o, newhead, 10) != 10 || nexum_write(o, rest.data(), static_cast<int>(rest.size())) !=
                                                 static_cast<int>(rest.size()))
        return fail(699, work);
    char buf[8192];
    for (;;) {
        if (poll_break()) return fail(1, work);
        const int k = nexum_read(in, buf, sizeof buf);
        if (k < 0) return fail(603, trk);
        if (k == 0) break;
        if (nexum_write(o, buf, k) != k) return fail(699, work);
    }
    nx_close(in);
    if (nx_close(o) != 0) {
        fe_remove(work);
        return fierr(699, work);
    }
    *out = static_cast<int>(n + 1);
    return 0;
}

int addtotrk(const char* dir, package_record* r)
{
    const std::string t = in_dir(dir, "nexum.trk"), w = in_dir(dir, "next.trk");
    fe_remove(w.c_str());
    int uid = 1;
    if (exists(t.c_str())) {
        if (int rc = addtotrkcopy(t.c_str(), w.c_str(), &uid)) return rc;
    } else if (int rc = createtrkfile(w.c_str(), 1)) {
        return rc;
    }
    r->uid = uid;
    nxsio_stream s;
    if (nxsio_open(&s, w.c_str(), 3, 1)) {
        fe_remove(w.c_str());
        return fierr(603, t.c_str());
    }
    writepkgdesc(&s, r, 1);
    if (nxsio_close(&s)) {
        fe_remove(w.c_str());
        return fierr(699, nullptr);   // a write failed: the disk is full
    }
    return rotate(dir);
}

int renamefile(const char* from, const char* to, int rmfirst, int verbose)
{
    char f[fnlen], t[fnlen];
    fe_path_of(from, f);
    fe_path_of(to, t);
    if (rmfirst) ::unlink(t);
    if (std::rename(f, t) == 0) return 0;
    return verbose ? errline(699, {"could not rename ", from, " to ", to}) : 699;
}

int strmatch(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return 0;
        if (!x) return 1;
    }
}

int pkgmatch(const package_record* r, const pkg_selector* sel)
{
    return (sel->index == -1 || sel->index == r->index) && (sel->uid == -1 || sel->uid == r->uid) &&
           (!sel->name[0] || strmatch(sel->name, r->name)) && (!sel->source[0] || strmatch(sel->source, r->source));
}

int anypkgmatch(const package_record* r, const char* text)
{
    if (!text[0]) return 1;
    auto has = [text](const char* s) { return s && lower(s).find(text) != std::string::npos; };
    if (has(r->name) || has(r->source) || has(r->date)) return 1;
    for (int i = 0; i < r->nfiles; ++i)
        if (has(r->file[i])) return 1;
    for (int i = 0; i < r->ndesc; ++i)
        if (has(r->desc[i])) return 1;
    return 0;
}

int loadpkgfromtrkfile(package_record* r, const pkg_selector* sel, const char* dir)
{
    nxsio_stream s;
    if (open_trkfile(&s, dir)) return errline(111, {"package not found"});
    auto cur = std::make_unique<package_record>();
    bool found = false;
    for (int index = 1;; ++index) {
        if (poll_break()) {
            nxsio_close(&s);
            return 1;
        }
        const int rc = loadpkgfile_u(cur.get(), &s, 1);
        if (rc == -1) break;
        if (rc) {
            nxsio_close(&s);
            return rc;
        }
        cur->index = index;
        if (!pkgmatch(cur.get(), sel)) continue;
        if (found) {
            nxsio_close(&s);
            return errline(111, {"criterion matches more than one package"});
        }
        pkg_copy(r, cur.get());
        found = true;
        if (sel->index != -1 || sel->uid != -1) break;
    }
    nxsio_close(&s);
    return found ? 0 : errline(111, {"package not found"});
}

int dir_trkfile(nxsio_stream* s, const pkg_selector* sel, int* count, const char* find, int describe)
{
    auto cur = std::make_unique<package_record>();
    *count = 0;
    const bool viewer = !isasterm();
    int rc = 0;
    for (int index = 1;; ++index) {
        if (poll_break()) return 1;
        rc = loadpkgfile_u(cur.get(), s, 1);
        if (rc) break;
        cur->index = index;
        if (!pkgmatch(cur.get(), sel) || !anypkgmatch(cur.get(), find)) continue;
        ++*count;
        int flags = describe ? 3 : 2;
        if (viewer) flags |= describe ? 32 : 16;
        if (int b = listpkg(cur.get(), flags)) return b;
    }
    if (rc != -1) return rc;
    if (viewer && !describe) spoutdiv(2);
    return 0;
}

int cmpfilestatus(const char* dir, const char* file, int index)
{
    if (!realfileexists(in_dir(dir, file).c_str())) return -2;
    nxsio_stream s;
    if (open_trkfile(&s, dir)) return -1;
    auto cur = std::make_unique<package_record>();
    int status = 0;
    for (int i = 1;; ++i) {
        const int rc = loadpkgfile_u(cur.get(), &s, 1);
        if (rc == -1) break;
        if (rc) {
            status = -1;
            break;
        }
        if (i == index) continue;
        for (int k = 0; k < cur->nfiles && status == 0; ++k)
            if (strmatch(cur->file[k], file)) status = -1;
        if (status) break;
    }
    nxsio_close(&s);
    return status;
}

void setfilestatus(package_record* r, const char* dir)
{
    for (int i = 0; i < r->nfiles; ++i) r->status[i] = cmpfilestatus(dir, r->file[i], r->index);
}

bool trk_name_is_safe(const char* stored)
{
    const char* slash = std::strchr(stored, '/');
    if (!slash) return false;
    const std::string letter(stored, slash), base = slash + 1;
    if (base.empty() || base == "." || base == ".." || base.find_first_of("/\\:") != std::string::npos) return false;
    char sub[16];
    pathgetadosubdir(base.c_str(), sub);
    return letter == sub;
}

int rmcomponents(package_record* r, const char* dir)
{
    discardal();
    setfilestatus(r, dir);
    for (int i = 0; i < r->nfiles; ++i) {
        if (r->status[i] != 0) continue;
        // Only names that installation can have made are erased: a tracking file edited by
        // hand must not reach outside the ado tree.
        if (!trk_name_is_safe(r->file[i])) {
            if (nexum_debug) errline(0, {"not erased (not a file of the ado tree): ", r->file[i]});
            continue;
        }
        realfileerase(in_dir(dir, r->file[i]).c_str(), 0);
    }
    const std::string t = in_dir(dir, "nexum.trk"), w = in_dir(dir, "next.trk");
    fe_remove(w.c_str());
    int uid = 0;
    if (int rc = getcuruid(&uid, dir)) return rc == 1 ? fierr(603, t.c_str()) : rc;
    if (int rc = createtrkfile(w.c_str(), uid)) return rc;
    nxsio_stream out, in;
    if (nxsio_open(&out, w.c_str(), 3, 1)) {
        fe_remove(w.c_str());
        return fierr(603, w.c_str());
    }
    if (open_trkfile(&in, dir)) {
        nxsio_close(&out);
        fe_remove(w.c_str());
        return fierr(603, t.c_str());
    }
    auto cur = std::make_unique<package_record>();
    int rc = 0;
    for (int i = 1;; ++i) {
        rc = loadpkgfile_u(cur.get(), &in, 1);
        if (rc) break;
        if (i != r->index) writepkgdesc(&out, cur.get(), 0);
    }
    nxsio_close(&in);
    const bool bad = nxsio_close(&out) != 0;
    if (rc != -1 || bad) {
        fe_remove(w.c_str());
        return fierr(rc != -1 ? 603 : 603, rc != -1 ? t.c_str() : w.c_str());
    }
    return rotate(dir);
}

int parse_pkgid(pkg_selector* sel, int required)
{
    *sel = pkg_selector{};
    const char* t = gettok(prsefls);
    if (!t[0] || std::strcmp(t, ",") == 0) {
        ungettok();
        return required ? error(198) : 0;
    }
    if (std::strcmp(t, "[") == 0) {
        std::string num = gettok(prsefls);
        bool star = !num.empty() && num[0] == '*';
        if (star) num.erase(0, 1);
        char* end = nullptr;
        const long n = std::strtol(num.c_str(), &end, 10);
        if (num.empty() || *end || n < 0 || n > 2147483646L) return error(198);
        if (std::strcmp(gettok(prsefls), "]") != 0) return error(198);
        (star ? sel->uid : sel->index) = static_cast<int>(n);
        return 0;
    }
    char name[499];
    if (int rc = subnamecpy(name, t)) return rc;
    suffixfilename(name, ".pkg");
    if (std::strlen(name) >= sizeof sel->name) return error(198);
    std::strcpy(sel->name, name);
    if (std::strcmp(gettok(prsefls), "from") == 0) {
        const char* f = gettok(prsefls);
        if (*f == '"') ++f;
        const size_t n = std::strlen(f);
        if (n < 1 || n > 498) return error(198);
        std::memcpy(sel->source, f, n + 1);
    } else {
        ungettok();
    }
    return 0;
}
