// engine/interp/autoload.cpp: automatic loading: word.ado (and class files) found along S_ADO
// (net/adopath.cpp) and loaded quietly in their own owner context, dropping the least recently
// used when the autoloaded programs grow past adosize; and the search for start-up files.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include <unistd.h>

#include "engine/base/frontend.h"
#include "engine/interp/adopath.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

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

// A word whose help leads to a built-in's page (regress to _regress) is that built-in's name
// without its underscore: the line under the error names the command to type.
void builtin_hint(const char* word)
{
    char target[100];
    if (!help_alias(word, target)) return;
    std::string own = std::string("_") + word;
    const char* b = findbuiltin(own.c_str());
    if (!b || own != b) {
        b = target[0] == '_' ? findbuiltin(target) : nullptr;
        if (!b || std::strcmp(b, target) != 0) return;
    }
    errtext("(the built-in command is ", b, "; type help ", b, ")");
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
    // In compound quotes: a double quote in a folder's name stays part of the path.
    std::snprintf(console, conslen, "`\"%s\"'", path);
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

}  // namespace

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
        if (ado) builtin_hint(cmd);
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
