// engine/interp/autoload.cpp: the ado path: finding word.ado (and class files) along S_ADO,
// loading them quietly in their own owner context, dropping the least recently used when the
// autoloaded programs grow past adosize; and the search for start-up and relative files.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include <unistd.h>

#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "net/net.h"

namespace {

constexpr const char* defaultado = "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE";

void errtext(const char* a, const char* b = "", const char* c = "", const char* d = "", const char* e = "",
             int level = 3)
{
    outlev_guard lev(level);
    spout21(a);
    spout21(b);
    spout21(c);
    spout21(d);
    spout21(e);
    newline();
}

bool readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

std::string home_expanded(const std::string& p)
{
    if (p.empty() || p[0] != '~') return p;
    const char* h = std::getenv("HOME");
    if (!h) return p;
    if (p.size() == 1 || p[1] == '/') return h + p.substr(1);
    return p;
}

std::string nexum_dir()
{
    char buf[nexum_dir_len];
    if (fe_install_dir(buf)) return "";
    return buf;
}

std::string user_dir()
{
    char buf[nexum_dir_len];
    if (fe_user_dir(buf)) return "";
    return buf;
}

// The ado path: the macro S_ADO, or the default path when start-up has not set it.
std::string adopath()
{
    char buf[5401];
    macuseshort("S_ADO", buf, sizeof buf);
    return buf[0] ? buf : defaultado;
}

// The letter subfolder of a file name: its first character.
std::string letter_of(const char* name) { return std::string(1, name[0]); }

// Saved state of an autoload in progress, one per depth.
struct al_state {
    int sysldtime;
    unsigned char reading_cls_pgm;
    tokenizer_state tok;
    char pgmclass[33];
    char cmd[33];
};

void al_name(int depth, char* out) { std::snprintf(out, 16, "%d", depth); }

int alprolog(int depth, int clsflag, const char* path)
{
    char name[16];
    al_name(depth, name);
    size_t textlen = std::strlen(console) + 1;
    void* blk = dmadd(name, 12, 0, sizeof(al_state) + textlen);
    if (!blk) {
        errtext("...meaning insufficient memory to load ado-file");
        return 0;
    }
    auto* st = static_cast<al_state*>(blk);
    st->sysldtime = sysldtime;
    st->reading_cls_pgm = reading_cls_pgm;
    borrow_gettok(&st->tok);
    std::memcpy(st->pgmclass, sys_pgmclass, 33);
    std::memcpy(st->cmd, cmd, 33);
    std::memcpy(reinterpret_cast<char*>(st + 1), console, textlen);
    std::memcpy(sys_pgmclass, cmd, 33);
    std::snprintf(console, conslen, "\"%s\"", path);
    settok(console);
    reading_cls_pgm = static_cast<unsigned char>(clsflag);
    sysldtime = sysclock;
    return 1;
}

// Drops autoloaded programs, least recently used first, while they hold adosize or more.
void rmoldal(int stamp)
{
    for (;;) {
        uint64_t total = 0;
        program_record* cand = nullptr;
        int oldest = sysclock;
        for (void* p = dmnext(nullptr, nullptr, 7, nullptr); p; p = dmnext(p, nullptr, 7, nullptr)) {
            auto* r = static_cast<program_record*>(p);
            if (!r->ldstamp) continue;
            total += dm_header(r)->size;
            if (!r->clspgm && !r->owner[0] && !r->running && r->lastuse < oldest) {
                cand = r;
                oldest = r->lastuse;
            }
        }
        if (total < static_cast<uint64_t>(adosize) * 1000 || !cand || cand->ldstamp == stamp) return;
        char name[33];
        std::memcpy(name, dm_header(cand)->name, 33);
        if (!pgmkill(name)) return;
    }
}

int alepilog(int depth)
{
    char name[16];
    al_name(depth, name);
    auto* st = static_cast<al_state*>(dmfind0(name, 12));
    if (!st) {
        sysldtime = 0;
        return 0;
    }
    std::snprintf(console, conslen, "%s", reinterpret_cast<char*>(st + 1));
    al_state saved = *st;
    dmrm(st);
    return_gettok(&saved.tok);
    std::memcpy(sys_pgmclass, saved.pgmclass, 33);
    std::memcpy(cmd, saved.cmd, 33);
    rmoldal(sysldtime);
    reading_cls_pgm = saved.reading_cls_pgm;
    sysldtime = saved.sysldtime;
    return 1;
}

// Takes the next entry of a semicolon-separated list at *pos into out; false at the end, for a
// missing closing quote, or for an entry longer than the room.
bool aextr(const char** pos, std::string& out, int used)
{
    int room = 498 - used;
    const char* p = *pos;
    while (*p == ' ' || *p == ';') ++p;
    if (!*p) return false;
    const char* s;
    const char* e;
    if (p[0] == '"') {
        s = p + 1;
        e = std::strchr(s, '"');
        if (!e) return false;
        *pos = e + 1;
    } else if (p[0] == '`' && p[1] == '"') {
        s = p + 2;
        // q: the closing quote pair, or the end of an unclosed text.
        int depth;
        const char* after = pcompoundquotes(const_cast<char*>(p), &depth);
        const char* q = depth == 0 ? after - 2 : after;
        if (!*q) return false;
        e = q;
        *pos = q + 2;
    } else {
        s = p;
        e = std::strchr(p, ';');
        if (!e) e = p + std::strlen(p);
        *pos = e;
    }
    if (e - s > room) return false;
    out.assign(s, e);
    return true;
}

}  // namespace

void mapdirname(char* text)
{
    std::string w = text, dir;
    for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The folders set at start-up, else the same folders worked out here.
    auto pick = [](const char* set, const std::string& dflt) { return set[0] ? std::string(set) : dflt; };
    if (w == "NEXUM") dir = pick(sysdir_nexum, nexum_dir());
    else if (w == "UPDATES") dir = pick(sysdir_updates, nexum_dir() + "ado/updates/");
    else if (w == "BASE") dir = pick(sysdir_base, nexum_dir() + "ado/base/");
    else if (w == "SITE") dir = pick(sysdir_site, nexum_dir() + "ado/site/");
    else if (w == "PLUS" || w == "NXBPLUS") {
        std::string u = user_dir();
        dir = pick(sysdir_plus, u + (readable(u + "/ado/nxbplus") ? "/ado/nxbplus/" : "/ado/plus/"));
    } else if (w == "PERSONAL") dir = pick(sysdir_personal, user_dir() + "/ado/personal/");
    else if (w == "OLDPLACE") dir = pick(sysdir_oldplace, "~/ado/");
    else {
        dir = text;
        if (dir.empty() || dir.back() != '/') dir += '/';
    }
    std::snprintf(text, 499, "%s", dir.c_str());
}

int srchado(const char* name, const char* suffix, int n, char* out)
{
    out[0] = '\0';
    std::string file = std::string(name) + "." + suffix;
    std::string path = adopath();
    const char* pos = path.c_str();
    std::string entry;
    int hits = 0;
    while (aextr(&pos, entry, static_cast<int>(file.size()))) {
        char dir[504];
        std::snprintf(dir, 499, "%s", entry.c_str());
        mapdirname(dir);
        std::string d = home_expanded(dir);
        for (const std::string& cand : {d + file, d + letter_of(name) + "/" + file}) {
            if (readable(cand) && ++hits == n) {
                std::snprintf(out, 504, "%s", cand.c_str());
                return 1;
            }
        }
    }
    return 0;
}

int srchadofile(char* name)
{
    std::string path = adopath();
    const char* pos = path.c_str();
    std::string entry;
    while (aextr(&pos, entry, static_cast<int>(std::strlen(name)))) {
        char dir[504];
        std::snprintf(dir, 499, "%s", entry.c_str());
        mapdirname(dir);
        std::string cand = home_expanded(std::string(dir) + name);
        if (readable(cand)) {
            std::snprintf(name, 504, "%s", cand.c_str());
            return 1;
        }
    }
    return 0;
}

int srchfile(char* name, int flag)
{
    std::string nm = name;
    std::string nx = nexum_dir();
    auto found = [&](const std::string& cand) {
        if (!readable(cand)) return false;
        std::snprintf(name, 504, "%s", cand.c_str());
        return true;
    };
    bool rel = !nm.empty() && nm[0] != '.' && nm[0] != '~' && nm[0] != '/';
    if (flag && rel && !nx.empty() && found(nx + nm)) return 1;
    char cd[nexum_dir_len];
    fe_get_cwd(cd);
    std::string abs = nm[0] == '/' ? nm : std::string(cd) + (cd[0] && cd[std::strlen(cd) - 1] == '/' ? "" : "/") + nm;
    if (found(abs)) return 1;
    if (const char* path = std::getenv("PATH")) {
        const char* p = path;
        while (*p) {
            while (*p == ' ') ++p;
            const char* e = std::strchr(p, ':');
            if (!e) e = p + std::strlen(p);
            std::string dir(p, e);
            if (!dir.empty()) {
                if (dir.back() != '/') dir += '/';
                if (found(dir + nm)) return 1;
            }
            p = *e ? e + 1 : e;
        }
    }
    if (found(home_expanded("~/Library/Application Support/Nexum/" + nm))) return 1;
    if (const char* h = std::getenv("HOME"); h && found(std::string(h) + "/" + nm)) return 1;
    if (!nx.empty() && found(nx + nm)) return 1;
    return 0;
}

int autoload(const char* suffix, int check)
{
    bool ado = std::strcmp(suffix, "ado") == 0;
    if (chkname(cmd, 0)) {
        if (ado) errtext("unrecognized command:  ", cmd, " invalid command name");
        return 199;
    }
    char path[504];
    if (!srchado(cmd, suffix, 1, path)) {
        errtext("unrecognized command:  ", cmd);
        return 199;
    }
    char word[33];
    std::memcpy(word, cmd, 33);
    if (!alprolog(allvl, !ado, path)) return error(199);
    ++allvl;
    not_autoload = 0;
    int rc = godo(1);
    not_autoload = 1;
    --allvl;
    if (!alepilog(allvl)) rc = 9403;
    if (rc) {
        errtext("(error occurred while loading ", word, ".", suffix, ")", 4);
        discardal();
        return rc;
    }
    if (check && !pgmfind(cmd, sys_pgmclass, 1)) {
        errtext("unrecognized command:  ", cmd, " not defined by ", cmd, (std::string(".") + suffix).c_str());
        return 199;
    }
    return 0;
}
