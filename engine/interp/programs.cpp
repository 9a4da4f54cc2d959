// engine/interp/programs.cpp: stored programs: the program command (define, list, drop, dir),
// the stored form of a program, the owner-aware lookup and removal.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/services.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

namespace {

constexpr int pgm_maxlines = 3501;
constexpr int pgm_maxbytes = 135600;

// Scratch text taken from the stack and given back on every return.
struct scratch {
    char* p;
    explicit scratch(size_t n) : p(allocchar(n)) {}
    ~scratch()
    {
        if (p) freechar(p);
    }
};

int32_t* line_table(program_record* r)
{
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(r) + sizeof(program_record));
}

// The first word of a line (blanks skipped) is exactly `end`.
bool is_end_line(const char* p)
{
    while (*p == ' ') ++p;
    return std::strncmp(p, "end", 3) == 0 && (p[3] == '\0' || p[3] == ' ');
}

// Writes the stored form of src at dst (indentation byte, reduced text, NUL); returns its length.
int store_line(const char* src, char* dst)
{
    int indent = 0;
    while (src[indent] == ' ') ++indent;
    char* o = dst;
    *o++ = static_cast<char>(indent > 255 ? 255 : indent);
    bool inq = false;
    for (const char* p = src + indent; *p; ++p) {
        if (*p == '"') inq = !inq;
        if (*p == ' ' && !inq && (p[1] == ' ' || p[1] == '\0')) continue;
        *o++ = *p;
    }
    *o++ = '\0';
    return static_cast<int>(o - dst);
}

// Reads the name list of program list/drop into names (blank separated); 0 or a return code.
// A word is read whole up to a blank, so that one that is no name (pd*) is reported as typed.
int read_names(std::string& names)
{
    names.clear();
    for (;;) {
        const char* t = gettok(prsefls);
        if (!*t) return 0;
        if (!names.empty()) names += ' ';
        names += t;
    }
}

void split_full(const std::string& w, std::string& owner, std::string& name)
{
    size_t dot = w.find('.');
    if (dot == std::string::npos) {
        owner.clear();
        name = w.substr(0, 32);
    } else {
        owner = w.substr(0, dot).substr(0, 32);
        name = w.substr(dot + 1).substr(0, 32);
    }
}

program_record* find_exact(const char* name, const char* owner)
{
    for (void* p = dmfind0(name, 7); p; p = dmnamenext(p, 7)) {
        auto* r = static_cast<program_record*>(p);
        if (std::strcmp(r->owner, owner) == 0) return r;
    }
    return nullptr;
}

const char* pclass_text(int c)
{
    switch (c) {
    case 1: return ", rclass";
    case 2: return ", sclass";
    case 3: return ", eclass";
    default: return "";
    }
}

int listprogram(program_record* r)
{
    dm_block* h = dm_header(r);
    char full[80];
    pgm_fullname(r, h->name, full);
    unsigned char lev = c_outlev;
    newline();
    c_outlev = 1;
    spout21(full);
    spout21(pclass_text(r->pclass));
    spout21(":");
    newline();
    c_outlev = 0;
    char num[16];
    for (int i = 0; i < r->nlines; ++i) {
        int indent = 0;
        const char* text = pgm_line(r, i, &indent);
        std::snprintf(num, sizeof num, "%3d. ", i + 1);
        spout21(num);
        for (int k = 0; k < indent; ++k) spout21(" ");
        spout21(text);
        newline();
        if (stopflag) {
            c_outlev = lev;
            return error(1);
        }
    }
    c_outlev = lev;
    return 0;
}

// The program and every program it owns.
int listallof(program_record* r)
{
    if (int rc = listprogram(r)) return rc;
    const char* name = dm_header(r)->name;
    for (void* p = dmnext(nullptr, nullptr, 7, nullptr); p; p = dmnext(p, nullptr, 7, nullptr)) {
        auto* q = static_cast<program_record*>(p);
        if (std::strcmp(q->owner, name) == 0)
            if (int rc = listprogram(q)) return rc;
    }
    return 0;
}

int pgmlist()
{
    std::string names;
    read_names(names);
    if (names.empty() || names == "_all") {
        for (void* p = dmnext(nullptr, nullptr, 7, nullptr); p; p = dmnext(p, nullptr, 7, nullptr)) {
            auto* r = static_cast<program_record*>(p);
            int rc = 0;
            if (r->owner[0]) {
                if (r->clspgm) rc = listprogram(r);
            } else {
                rc = r->clspgm ? listprogram(r) : listallof(r);
            }
            if (rc) return rc;
        }
        return 0;
    }
    // Every name must exist before anything is listed.
    size_t pos = 0;
    for (int pass = 0; pass < 2; ++pass) {
        pos = 0;
        while (pos < names.size()) {
            size_t e = names.find(' ', pos);
            if (e == std::string::npos) e = names.size();
            std::string w = names.substr(pos, e - pos), owner, name;
            pos = e + 1;
            split_full(w, owner, name);
            program_record* r = find_exact(name.c_str(), owner.c_str());
            if (!r) return errline(111, {w.c_str(), " not found"});
            if (pass == 1) {
                int rc = owner.empty() ? listallof(r) : listprogram(r);
                if (rc) return rc;
            }
        }
    }
    return 0;
}

int pgmdrop()
{
    std::string names;
    read_names(names);
    if (names.empty()) return required("name or _all");
    if (names == "_allado") {
        discardal();
        return 0;
    }
    if (names == "_all") {
        for (bool again = true; again;) {
            again = false;
            for (void* p = dmnext(nullptr, nullptr, 7, nullptr); p; p = dmnext(p, nullptr, 7, nullptr)) {
                auto* r = static_cast<program_record*>(p);
                if (r->owner[0]) continue;
                char name[33];
                std::memcpy(name, dm_header(r)->name, 33);
                if (pgmkill(name)) {
                    again = true;
                    break;
                }
            }
        }
        for (void* p = dmnext(nullptr, nullptr, 31, nullptr); p; p = dmnext(nullptr, nullptr, 31, nullptr)) {
            auto* r = static_cast<plugin_record*>(p);
            char name[33];
            std::memcpy(name, dm_header(r)->name, 33);
            if (!plugkill(r->owner[0] ? r->owner : name)) break;
        }
        return 0;
    }
    for (int pass = 0; pass < 2; ++pass) {
        size_t pos = 0;
        while (pos < names.size()) {
            size_t e = names.find(' ', pos);
            if (e == std::string::npos) e = names.size();
            std::string w = names.substr(pos, e - pos), owner, name;
            pos = e + 1;
            if (pass == 0) {
                if (w.find('.') != std::string::npos)
                    return errline(198, {"subprograms not allowed:  ", w.c_str()});
                std::string n32 = w.substr(0, 32);
                plugin_record* p = plugfind(n32.c_str(), "");
                if (!find_exact(n32.c_str(), "") && !(p && !p->owner[0])) return error2(5, w.c_str());
            } else {
                pgmkill(w.substr(0, 32).c_str());
            }
        }
    }
    return 0;
}

int pgmdir()
{
    if (*gettok(prsestd)) {
        ungettok();
        return notalow(gettok(prsestd));
    }
    long total = 0;
    char line[160];
    unsigned char lev = c_outlev;
    c_outlev = 0;
    for (void* p = dmnext(nullptr, nullptr, 7, nullptr); p; p = dmnext(p, nullptr, 7, nullptr)) {
        auto* r = static_cast<program_record*>(p);
        dm_block* h = dm_header(r);
        const char* kind = r->ldstamp ? (r->clspgm ? "class" : "ado") : "";
        char full[80];
        pgm_fullname(r, h->name, full);
        std::snprintf(line, sizeof line, "%5s %8d  %s\n", kind, static_cast<int>(h->size), full);
        spout21(line);
        total += static_cast<long>(h->size);
        // The Lumo functions loaded with an ado-file bear the name of its main program.
        if (!r->owner[0]) {
            for (void* f = dmfind0(h->name, 44); f; f = dmnamenext(f, 44)) {
                const char* fname = nullptr;
                uint64_t bytes = 0;
                if (!lumo_link().adofunction(f, &fname, &bytes)) continue;
                std::snprintf(line, sizeof line, "%5s %8d  %s.%s()\n", "lumo", static_cast<int>(bytes), h->name, fname);
                spout21(line);
                total += static_cast<long>(bytes);
            }
        }
        if (stopflag) {
            c_outlev = lev;
            return error(1);
        }
    }
    if (total > 0) {
        spoutvml("      {hline 8}\n");
        std::snprintf(line, sizeof line, "      %8ld\n", total);
        spout21(line);
    }
    pluginlist(nexum_debug);
    newline();
    c_outlev = lev;
    return 0;
}

// byable(): 0 none, 1 onecall, 2 recall (header), 3 recall with noheader; -1 invalid.
int byableopt_u(const char* text)
{
    std::string spaced;
    for (const char* p = text; *p; ++p) {
        if (*p == ',') spaced += " , ";
        else spaced += *p;
    }
    std::string words[4];
    int n = 0;
    for (size_t i = 0; i < spaced.size();) {
        while (i < spaced.size() && spaced[i] == ' ') ++i;
        if (i >= spaced.size()) break;
        size_t e = spaced.find(' ', i);
        if (e == std::string::npos) e = spaced.size();
        if (n == 4) return -1;
        words[n++] = spaced.substr(i, e - i);
        i = e;
    }
    if (n == 0) return 0;
    if (cmdcmp(words[0].c_str(), "onecall", 1)) return n == 1 ? 1 : -1;
    if (!cmdcmp(words[0].c_str(), "recall", 1)) return -1;
    if (n == 1) return 2;
    if (n != 3 || words[1] != ",") return -1;
    if (cmdcmp(words[2].c_str(), "header", 3)) return 2;
    if (cmdcmp(words[2].c_str(), "noheader", 1)) return 3;
    return -1;
}

int pgmgen_wrk(const char* name)
{
    opable = 0;
    if (int rc = parse_ifinopts()) return rc;
    if (findopt("plugin", 4, 0)) {
        char file[504];
        findargasis("using", 1, file, sizeof file);
        findopt("rclass", 1, 0);
        if (int rc = chkopt()) return rc;
        std::string f = file;
        while (!f.empty() && f.back() == ' ') f.pop_back();
        while (!f.empty() && f.front() == ' ') f.erase(0, 1);
        if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
        return plugingen(name, f.c_str());
    }
    int pclass = 0;
    if (findopt("rclass", 1, 0)) pclass = 1;
    else if (findopt("eclass", 1, 0)) pclass = 3;
    else if (findopt("sclass", 1, 0)) pclass = 2;
    else if (findopt("return", 1, 0)) pclass = 1;
    else findopt("nclass", 1, 0);
    char bybuf[40];
    findargasis("byable", 2, bybuf, sizeof bybuf);
    int sortpreserve = findopt("sortpreserve", 4, 0);
    char props[84];
    findargasis("properties", 4, props, 81);
    if (int rc = chkopt()) return rc;
    int byable = byableopt_u(bybuf);
    if (byable < 0) return errline(198, "option byable() incorrectly specified");
    const char* pp = props;
    while (*pp == ' ') ++pp;
    {
        std::string w;
        for (const char* q = pp;; ++q) {
            if (*q == ' ' || *q == '\0') {
                if (!w.empty()) {
                    if (int rc = chkname(w.c_str(), 1)) return rc;
                }
                w.clear();
                if (!*q) break;
            } else {
                w += *q;
            }
        }
    }
    return pgmdefine(name, pclass, byable, sortpreserve, pp, nullptr);
}

// A member program's name follows the class system's rule for member names, except that "new",
// reserved as a member variable, names the program the new creator runs.
int chk_member_pgm_name(const char* name)
{
    if (std::strcmp(name, "new") == 0) return chkname(name, 1);
    return cls_chkname(1, name, 1);
}

// The dispatcher tries the built-ins before programs, so a program named by a built-in's word,
// or by an abbreviation of one, never runs when typed. It is still defined: stored files and
// ado-files may hold such a definition.
void note_builtin_word(const char* name)
{
    const char* full = findbuiltin(name);
    if (!full || (!pgmfind(name, sys_pgmclass, 1) && !plugfind(name, sys_pgmclass))) return;
    outlev_guard lev(1);
    spout21((std::string("(note: typing ") + name + " runs the built-in " + full + ", not this program)").c_str());
    newline();
}

int pgmgen(const char* word)
{
    const char* name = word;
    while (*name == '.') ++name;
    if (!*name) return error(198);
    std::string nm = name;
    if (!sys_pgmclass[0] && nm.find('.') != std::string::npos) {
        // classname.progname defines a member program of that class.
        std::string cls = nm.substr(0, nm.find('.'));
        std::string member = nm.substr(nm.find('.') + 1);
        if (int rc = cls_chkname(0, cls.c_str(), 1)) return rc;
        if (int rc = chk_member_pgm_name(member.c_str())) return rc;
        char saved[33];
        std::memcpy(saved, sys_pgmclass, 33);
        unsigned char saved_rc = reading_cls_pgm;
        std::snprintf(sys_pgmclass, 33, "%s", cls.c_str());
        reading_cls_pgm = 1;
        int rc = pgmgen_wrk(member.substr(0, 32).c_str());
        std::memcpy(sys_pgmclass, saved, 33);
        reading_cls_pgm = saved_rc;
        return rc;
    }
    if (reading_cls_pgm) {
        int rc = word[0] == '.' ? chk_member_pgm_name(name) : cls_chkname(0, name, 1);
        if (rc) return rc;
    } else if (int rc = chkname(name, 1)) {
        return rc;
    }
    char nm32[33];
    std::snprintf(nm32, sizeof nm32, "%s", name);
    int rc = pgmgen_wrk(nm32);
    if (rc == 0 && !reading_cls_pgm) note_builtin_word(nm32);
    return rc;
}

}  // namespace

char* pgm_fullname(const program_record* r, const char* name, char* out)
{
    if (r && r->owner[0]) std::snprintf(out, 80, "%s.%s", r->owner, name);
    else std::snprintf(out, 80, "%s", name);
    return out;
}

int bracecount(const char* p)
{
    int n = 0, depth = 0;
    for (; *p; ++p) {
        if (p[0] == '`' && p[1] == '"') {
            ++depth;
            ++p;
        } else if (depth && p[0] == '"' && p[1] == '\'') {
            --depth;
            ++p;
        } else if (depth) {
            continue;
        } else if (*p == '"') {
            const char* q = std::strchr(p + 1, '"');
            if (!q) break;
            p = q;
        } else if (*p == '{') {
            ++n;
        } else if (*p == '}') {
            --n;
        }
    }
    return n;
}

program_record* pgmfind(const char* name, const char* owner, int kind)
{
    if (!(kind & 1)) return nullptr;   // plug-ins keep their own records
    program_record* fallback = nullptr;
    for (void* p = dmfind0(name, 7); p; p = dmnamenext(p, 7)) {
        auto* r = static_cast<program_record*>(p);
        if (std::strcmp(r->owner, owner) == 0) return r;
        if (!r->owner[0]) fallback = r;
    }
    return fallback;
}

int byability(const char* name)
{
    program_record* r = pgmfind(name, sys_pgmclass, 1);
    return r ? r->byable : 9;
}

int pgmdefine(const char* name, int pclass, int byable, int sortpreserve, const char* props, const char* first)
{
    bool discard_body = false;
    if (plugin_record* p = plugfind(name, sys_pgmclass); p && std::strcmp(p->owner, sys_pgmclass) == 0)
        return error2(3, name);
    if (program_record* r = pgmfind(name, sys_pgmclass, 3)) {
        if (std::strcmp(r->owner, sys_pgmclass) == 0 || std::strcmp(name, sys_pgmclass) == 0) {
            if (reading_cls_pgm && r->clspgm) discard_body = true;
            else return error2(3, name);
        }
    }
    scratch work(pgm_maxbytes);
    if (!work.p) return 9710;
    // Lines are gathered at the front of the work area; their offsets at its back.
    static int32_t offs[pgm_maxlines + 1];
    int nlines = 0, used = 0;
    auto add = [&](const char* src, int forced_indent) -> int {
        if (nlines >= pgm_maxlines) return error(1000);
        int room = pgm_maxbytes - used;
        if (room > conslen) room = conslen;
        int need = static_cast<int>(std::strlen(src)) + 2;
        if (need > room) return error(1000);
        offs[nlines++] = used;
        int n = store_line(src, work.p + used);
        if (forced_indent >= 0) work.p[used] = static_cast<char>(forced_indent);
        used += n;
        return 0;
    };
    if (reading_cls_pgm) {
        char v[64];
        cfcnstr("version", v, sizeof v);
        std::string line = std::string("version ") + v;
        if (int rc = add(line.c_str(), 8)) return rc;
    }
    int depth = 0;
    bool brace = first != nullptr;
    if (brace) {
        if (reading_cls_pgm) {
            if (int rc = add(first, 0)) return rc;
        } else {
            if (int rc = add(first, -1)) return rc;
            depth = bracecount(first);
        }
    }
    if (!(brace && reading_cls_pgm)) {
        break_ends_entry entry;
        for (;;) {
            if (brace && depth <= 0) break;
            if (s_outlev <= 2) {
                char num[16];
                std::snprintf(num, sizeof num, "%3d", nlines + 1);
                outlev_guard lev(1);
                spout21(num);
            }
            if (getreq(0, 0)) {
                if (stopflag) return 1;
                {
                    outlev_guard lev(3);
                    newline();
                }
                return error(612);
            }
            if (is_end_line(console)) {
                if (brace) return 1;
                break;
            }
            if (brace) depth += bracecount(console);
            if (int rc = add(console, -1)) return rc;
        }
    }
    // An empty definition stores nothing: the name stays free for an ado-file.
    if (discard_body || nlines == 0) return 0;
    size_t head = sizeof(program_record) + sizeof(int32_t) * static_cast<size_t>(nlines + 1);
    size_t size = head + static_cast<size_t>(used);
    void* blk = dmadd(name, 7, nlines, size);
    if (!blk) return 950;
    auto* r = static_cast<program_record*>(blk);
    std::memset(r, 0, sizeof *r);
    r->ldstamp = sysldtime;
    r->lastuse = sysclock;
    r->sortpreserve = static_cast<uint8_t>(sortpreserve != 0);
    r->clspgm = reading_cls_pgm;
    r->pclass = static_cast<uint8_t>(pclass);
    r->byable = static_cast<uint8_t>(byable);
    r->version = static_cast<int16_t>(vernum);
    if (std::strcmp(sys_pgmclass, name) != 0) std::snprintf(r->owner, sizeof r->owner, "%s", sys_pgmclass);
    std::snprintf(r->props, sizeof r->props, "%s", props ? props : "");
    r->nlines = nlines;
    int32_t* tab = line_table(r);
    for (int i = 0; i < nlines; ++i) tab[i] = static_cast<int32_t>(head) + offs[i];
    tab[nlines] = static_cast<int32_t>(size);
    std::memcpy(reinterpret_cast<char*>(r) + head, work.p, static_cast<size_t>(used));
    return 0;
}

// The Lumo functions private to the ado program name go with it: their blocks bear its name.
void lumosubkill(const char* name)
{
    for (void* p = dmfind0(name, 44); p;) {
        void* next = dmnamenext(p, 44);
        if (lumo_link().adoprivate(p)) lumo_link().freefcn_forado(p);
        p = next;
    }
}

int pgmkill(const char* name)
{
    program_record* main = find_exact(name, "");
    if (!main) return plugkill(name);
    if (main->running) return 0;
    if (main->clspgm) {
        // Member programs may stand after the class's own record (defined after its class
        // block, or while a class file loads again), so every block is looked at: one that runs
        // must outlive this call.
        for (void* p = dmnext(nullptr, nullptr, 7, nullptr); p; p = dmnext(p, nullptr, 7, nullptr)) {
            auto* r = static_cast<program_record*>(p);
            if (r->running && std::strcmp(r->owner, name) == 0) return 0;
        }
    }
    char nm[33];
    std::snprintf(nm, sizeof nm, "%s", name);
    for (void* p = dmnext(nullptr, nullptr, 7, nullptr); p;) {
        void* next = dmnext(p, nullptr, 7, nullptr);
        auto* r = static_cast<program_record*>(p);
        bool owned = std::strcmp(r->owner, nm) == 0;
        bool itself = !r->owner[0] && std::strcmp(dm_header(r)->name, nm) == 0;
        if (owned || itself) dmrm(p);
        p = next;
    }
    lumosubkill(nm);
    plugkill(nm);
    sys_pgmloc = nullptr;   // found again by name when the running program needs it
    return 1;
}

void discardal()
{
    for (bool again = true; again;) {
        again = false;
        for (void* p = dmnext(nullptr, nullptr, 7, nullptr); p; p = dmnext(p, nullptr, 7, nullptr)) {
            auto* r = static_cast<program_record*>(p);
            if (!r->ldstamp || r->running || r->owner[0]) continue;
            char name[33];
            std::memcpy(name, dm_header(r)->name, 33);
            if (pgmkill(name)) {
                again = true;
                break;
            }
        }
    }
}

int pgm()
{
    const char* t = gettok(prsestd);
    char word[504];
    std::snprintf(word, sizeof word, "%s", t);
    if (cmdcmp(word, "dir", 2)) return pgmdir();
    if (cmdcmp(word, "list", 1)) return pgmlist();
    if (std::strcmp(word, "drop") == 0) return pgmdrop();
    if (cmdcmp(word, "define", 2)) {
        t = gettok(prsestd);
        std::snprintf(word, sizeof word, "%s", t);
    }
    if (!word[0] || word[0] == ',') return error(198);
    return pgmgen(word);
}

const char* pgmproperties(const char* name)
{
    program_record* r = pgmfind(name, sys_pgmclass, 1);
    return r ? r->props : nullptr;
}

program_record* cls_pgmfind(const char* name, const char* cls, int* exists)
{
    int have = 0;
    program_record* found = nullptr;
    bool own = std::strcmp(name, cls) == 0;
    for (void* p = dmfind0(name, 7); p; p = dmnamenext(p, 7)) {
        auto* r = static_cast<program_record*>(p);
        if (own ? !r->owner[0] : std::strcmp(r->owner, cls) == 0) {
            found = r;
            have = 1;
            break;
        }
    }
    if (!found && !own) {
        for (void* p = dmfind0(cls, 7); p; p = dmnamenext(p, 7))
            if (!static_cast<program_record*>(p)->owner[0]) have = 1;
    }
    if (exists) *exists = have;
    return found;
}
