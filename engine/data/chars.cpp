// engine/data/chars.cpp: characteristics (named texts of the dataset and of its variables)
// and the char command.
//
// A characteristic is a store block of type 17 whose block name is its owner (_dta or a
// variable's name); the payload is the 33-byte name followed by the text and its NUL. The
// blocks of one owner are found through the store's chain of equal names, newest first.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/settings.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {
constexpr int type_varlab = 6, type_char = 17;
constexpr size_t char_namelen = 33;
constexpr size_t char_maxtext = 67783;

inline const char* textof(const void* b) { return static_cast<const char*>(b) + char_namelen; }

// A characteristic typed by the user changes the data it belongs to.
void owner_changed(const char* owner)
{
    if (std::strcmp(owner, "_dta") == 0) bump_updata();
    else if (int v = sysfindvar(owner); v > 0) s_updata(v);
}
}  // namespace

void* charfind(const char* owner, const char* name, int* length)
{
    for (void* b = dmfind0(owner, type_char); b; b = dmnamenext(b, type_char)) {
        if (std::strcmp(static_cast<const char*>(b), name) == 0) {
            if (length) *length = dm_header(b)->length;
            return b;
        }
    }
    if (length) *length = 0;
    return nullptr;
}

int charsave(const char* owner, const char* name, const char* text)
{
    if (void* old = charfind(owner, name, nullptr)) dmrm(old);
    if (!text || !text[0]) return 0;
    size_t n = std::min(std::strlen(text), char_maxtext);
    auto* p = static_cast<char*>(dmadd(owner, type_char, static_cast<int>(n + 1), char_namelen + n + 1));
    if (!p) return 950;   // dmadd printed the store's message
    std::memset(p, 0, char_namelen);
    std::strncpy(p, name, char_namelen - 1);
    std::memcpy(p + char_namelen, text, n);
    p[char_namelen + n] = '\0';
    return 0;
}

const char* nxcharptr(const char* owner, const char* name)
{
    void* b = charfind(owner, name, nullptr);
    return b ? textof(b) : nullptr;
}

void charload(const char* owner, const char* name, char* dest)
{
    const char* t = nxcharptr(owner, name);
    if (t) std::strcpy(dest, t);
    else dest[0] = '\0';
}

void charloadshort(const char* owner, const char* name, char* dest, size_t size)
{
    if (size == 0) return;
    const char* t = nxcharptr(owner, name);
    if (!t) {
        dest[0] = '\0';
        return;
    }
    size_t n = std::min(std::strlen(t), size - 1);
    std::memcpy(dest, t, n);
    dest[n] = '\0';
}

void* charnext(void* prev, const char* owner, char* ownerbuf, char* namebuf, char* textbuf)
{
    void* b;
    if (owner) {
        b = prev ? dmnamenext(prev, type_char) : dmfind0(owner, type_char);
        if (b) std::strcpy(ownerbuf, owner);
    } else {
        int len = 0;
        b = dmnext(prev, ownerbuf, type_char, &len);
    }
    if (!b) return nullptr;
    std::strcpy(namebuf, static_cast<const char*>(b));
    if (textbuf) std::strcpy(textbuf, textof(b));
    return b;
}

const char* charnextptr(const char* prevtext, const char* owner, char* ownerbuf, char* namebuf)
{
    void* prev = prevtext ? const_cast<char*>(prevtext - char_namelen) : nullptr;
    void* b = charnext(prev, owner, ownerbuf, namebuf, nullptr);
    return b ? textof(b) : nullptr;
}

void charrm(const char* owner)
{
    if (!owner) {
        dmzap(type_char);
        dmzap(type_varlab);
        return;
    }
    while (void* b = dmfind0(owner, type_char)) dmrm(b);
    if (void* b = dmfind0(owner, type_varlab)) dmrm(b);
}

int getcharspec(char* ownerbuf, char* namebuf, int allowempty, int allowowneronly)
{
    ownerbuf[0] = namebuf[0] = '\0';
    std::string owner = gettok(prsestd);
    if (owner.empty()) return allowempty ? 0 : error(198);
    if (owner != "_dta") {
        if (std::strchr(prsestd, owner[0])) return error(198);
        int v = nexum_findvar(owner.c_str(), 1, !nexum_varabbrev);
        if (v < 0) return -v;
        owner = varlist[v - 1];
    }
    if (std::strcmp(gettok(prsestd), "[") != 0) return error(198);
    std::string name = gettok(prsestd);
    if (name == "]") {
        if (!allowowneronly) return error(198);
        std::strcpy(ownerbuf, owner.c_str());
        return 0;
    }
    if (name.empty() || std::strchr(prsestd, name[0])) return error(198);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (std::strcmp(gettok(prsestd), "]") != 0) return error(198);
    std::strcpy(ownerbuf, owner.c_str());
    std::strcpy(namebuf, name.c_str());
    return 0;
}

int charfcn(char* buf)
{
    buf[0] = '\0';
    char owner[33], name[33];
    if (int rc = getcharspec(owner, name, 0, 1)) return rc;
    if (name[0]) {
        const char* t = nxcharptr(owner, name);
        if (t) std::strcpy(buf, t);   // texts are far shorter than a macro
        return 0;
    }
    size_t len = 0;
    char ob[33], nb[33];
    for (void* b = charnext(nullptr, owner, ob, nb, nullptr); b; b = charnext(b, owner, ob, nb, nullptr)) {
        size_t add = std::strlen(nb) + (len ? 1 : 0);
        if (len + add >= static_cast<size_t>(macrolen)) break;
        if (len) buf[len++] = ' ';
        std::strcpy(buf + len, nb);
        len += std::strlen(nb);
    }
    return 0;
}

// ---- the char command ---------------------------------------------------------------------------

namespace {
// Removes an outer pair of quotes: "..." or `"..."'. 198 when a quote opens and does not close.
int unquote(std::string& t)
{
    if (!t.empty() && t[0] == '"') {
        if (t.size() < 2 || t.back() != '"') return error(198);
        t = t.substr(1, t.size() - 2);
    } else if (t.size() >= 2 && t[0] == '`' && t[1] == '"') {
        if (t.size() < 3 || t.compare(t.size() - 2, 2, "\"'") != 0) return error(198);
        t = t.size() < 4 ? std::string() : t.substr(2, t.size() - 4);
    }
    return 0;
}

int chargen()
{
    char owner[33], name[33];
    if (int rc = getcharspec(owner, name, 0, 0)) return rc;
    std::string text = wheretok();
    size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) text.clear();
    else text = text.substr(a, text.find_last_not_of(' ') - a + 1);
    if (int rc = unquote(text)) return rc;
    if (text.size() > char_maxtext) text.resize(char_maxtext);
    bool existed = charfind(owner, name, nullptr) != nullptr;
    if (int rc = charsave(owner, name, text.c_str())) return rc;
    if (existed || !text.empty()) owner_changed(owner);
    return 0;
}

int printentry(const char* owner, const char* name, const char* text)
{
    std::string ab = abvar(owner, 12);
    c_outlev = 1;
    spout21("  ");
    spout21(ab.c_str());
    spout21("[");
    spout21(name);
    spout21("]:");
    int w = static_cast<int>(ab.size() + std::strlen(name) + 3);
    char sp[32];
    if (w > 27) {
        newline();
        std::snprintf(sp, sizeof sp, "{space 30}");
    } else {
        std::snprintf(sp, sizeof sp, "{space %d}", 28 - w);
    }
    spoutvml(sp);
    int lim = std::clamp(nexum_linewidth - 31, 20, 250);
    c_outlev = 0;
    size_t n = std::strlen(text);
    if (n >= static_cast<size_t>(lim)) {
        std::string cut(text, static_cast<size_t>(lim - 2));
        spout21(cut.c_str());
        c_outlev = 1;
        spout21("..");
    } else {
        spout21(text);
    }
    newline();
    poll_break();
    return stopflag ? 1 : 0;
}

int listowner(const char* owner)
{
    char ob[33], nb[33];
    for (void* b = charnext(nullptr, owner, ob, nb, nullptr); b; b = charnext(b, owner, ob, nb, nullptr))
        if (int rc = printentry(owner, nb, textof(b))) return rc;
    return 0;
}

int charlist()
{
    char owner[33], name[33];
    if (int rc = getcharspec(owner, name, 1, 1)) return rc;
    if (const char* t = gettok(prsestd); t[0]) return error(198);
    if (!owner[0]) {
        if (int rc = listowner("_dta")) return rc;
        for (int v = 1; v <= nvar; ++v)
            if (int rc = listowner(varlist[v - 1])) return rc;
        return 0;
    }
    if (!name[0]) return listowner(owner);
    const char* t = nxcharptr(owner, name);
    return printentry(owner, name, t ? t : "");
}

int charren()
{
    vable = 1;
    ifable = 3;
    oable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    bool replace_ = findopt("replace", 7, 0) != 0;
    if (int rc = chkopt()) return rc;
    if (lnvar < 2) return error(102);
    if (lnvar > 2) return error(103);
    if (varlist_vr[0] == varlist_vr[1]) return 0;
    const std::string from = varlist[varlist_vr[0] - 1];
    const std::string to = varlist[varlist_vr[1] - 1];
    std::vector<void*> moving, clashes;
    for (void* b = dmfind0(from.c_str(), type_char); b; b = dmnamenext(b, type_char)) {
        moving.push_back(b);
        const char* nm = static_cast<const char*>(b);
        if (void* old = charfind(to.c_str(), nm, nullptr)) {
            if (!replace_) {
                c_outlev = 3;
                std::string msg = "characteristic " + to + "[" + nm + "] already exists";
                spout21(msg.c_str());
                newline();
                return 110;
            }
            clashes.push_back(old);
        }
    }
    for (void* b : clashes) dmrm(b);
    for (void* b : moving) dmrename(b, to.c_str());
    if (!moving.empty()) owner_changed(to.c_str());
    return 0;
}
}  // namespace

int charcmd()
{
    tok_position start;
    stattok(&start);
    std::string first = gettok(prsestd);
    std::string second = gettok(prsestd);
    resettok(&start);
    if (second == "[") return chargen();
    gettok(prsestd);
    if (cmdcmp(first.c_str(), "define", 2)) return chargen();
    if (cmdcmp(first.c_str(), "list", 1) || cmdcmp(first.c_str(), "dir", 2)) return charlist();
    if (cmdcmp(first.c_str(), "rename", 3)) return charren();
    return error(198);
}
