// engine/data/charmerge.cpp: characteristics and notes of a using dataset while append or
// merge reads it. They are held aside in the store (type 42 characteristics, type 41 notes)
// and become the master's only when the command succeeds: the master's characteristics win
// and the using file's notes are added after the master's, without repeating a text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"

namespace {

constexpr int type_char = 17, type_note_held = 41, type_char_held = 42;
constexpr size_t maxchartext = 67783;
constexpr size_t namelen = 33;

const char* heldname(const void* b) { return static_cast<const char*>(b); }
const char* heldtext(const void* b) { return static_cast<const char*>(b) + namelen; }

// The master's characteristic owner[name] into *text; false when it is not defined.
bool mastertext(const char* owner, const char* name, std::string* text)
{
    for (void* b = dmfind(owner, type_char, nullptr); b; b = dmnamenext(b, type_char))
        if (std::strcmp(static_cast<const char*>(b), name) == 0) {
            *text = static_cast<const char*>(b) + namelen;
            return true;
        }
    text->clear();
    return false;
}

// The integer that text holds; false when it is none.
bool intoftext(const std::string& text, int* n) { return cnvstoi(text.c_str(), n) == 0; }

}  // namespace

bool isnoterelated(const char* name)
{
    if (std::strncmp(name, "note", 4) != 0) return false;
    const char* d = name + 4;
    size_t n = std::strlen(d);
    if (n == 0 || n > 4) return false;
    for (size_t i = 0; i < n; ++i)
        if (d[i] < '0' || d[i] > '9') return false;
    return true;
}

void* tfind(const char* owner, const char* name, int type)
{
    for (void* b = dmfind(owner, type, nullptr); b; b = dmnamenext(b, type))
        if (std::strcmp(heldname(b), name) == 0) return b;
    return nullptr;
}

void* tnotefind(const char* owner, const char* name) { return tfind(owner, name, type_note_held); }

void tsave(const char* owner, const char* name, const char* text, int type)
{
    dmrm(tfind(owner, name, type));
    if (!text || !text[0]) return;
    size_t n = std::min(std::strlen(text), maxchartext);
    char* p = static_cast<char*>(dmadd(owner, type, 0, namelen + n + 1));
    if (!p) return;   // the store has said so; the reading goes on
    std::memset(p, 0, namelen);
    std::snprintf(p, namelen, "%s", name);
    std::memcpy(p + namelen, text, n);
    p[namelen + n] = '\0';
}

void tcharsave(const char* owner, const char* name, const char* text) { tsave(owner, name, text, type_char_held); }
void tnotesave(const char* owner, const char* name, const char* text) { tsave(owner, name, text, type_note_held); }

void tnotezap(const char* owner)
{
    while (void* b = dmfind(owner, type_note_held, nullptr)) dmrm(b);
}

void charpreproc(const char* owner, const char* name, const char* text, int keepnotes)
{
    if (std::strcmp(owner, "_dta") != 0 && sysfindvar(owner) == 0) return;
    if (isnoterelated(name)) {
        if (keepnotes) tnotesave(owner, name, text);
        return;
    }
    std::string mine;
    if (mastertext(owner, name, &mine)) return;
    tcharsave(owner, name, text);
}

bool noteuniq(const char* owner, const char* text, int k)
{
    std::string t;
    char name[16];
    for (int i = 1; i <= k; ++i) {
        std::snprintf(name, sizeof name, "note%d", i);
        if (mastertext(owner, name, &t) && t == text) return false;
    }
    return true;
}

void postprocnote(const char* owner)
{
    void* h0 = tnotefind(owner, "note0");
    int u;
    if (!h0 || !intoftext(heldtext(h0), &u) || u <= 0) return;
    u = std::min(u, 9999);
    std::string t;
    int m = 0;
    if (mastertext(owner, "note0", &t) && (!intoftext(t, &m) || m < 0 || m > 9999)) return;
    int count = m;
    char name[16];
    for (int i = 1; i <= u; ++i) {
        std::snprintf(name, sizeof name, "note%d", i);
        void* h = tnotefind(owner, name);
        if (!h) continue;
        std::string text = heldtext(h);
        dmrm(h);
        if (!noteuniq(owner, text.c_str(), m)) continue;
        ++count;
        std::snprintf(name, sizeof name, "note%d", count);
        charsave(owner, name, text.c_str());
    }
    charsave(owner, "note0", std::to_string(count).c_str());
}

void charspostproc(int failed, int notes)
{
    if (failed) {
        dmzap(type_note_held);
        dmzap(type_char_held);
        return;
    }
    char owner[34];
    int len;
    for (void* b = dmnext(nullptr, owner, type_char_held, &len); b;) {
        void* next = dmnext(b, owner, type_char_held, &len);
        char o[34];
        std::snprintf(o, sizeof o, "%s", dm_header(b)->name);
        std::string name = heldname(b), text = heldtext(b);
        dmrm(b);
        charsave(o, name.c_str(), text.c_str());
        b = next;
    }
    if (notes) {
        std::set<std::string> owners;
        for (void* b = dmnext(nullptr, owner, type_note_held, &len); b; b = dmnext(b, owner, type_note_held, &len))
            owners.insert(dm_header(b)->name);
        for (auto& o : owners) postprocnote(o.c_str());
    }
    dmzap(type_note_held);
}
