// graphics/display_list/transmap.cpp: the extension map (an input suffix that stands for
// another when translate picks its translator) and the transmap command.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/translator.h"
#include "graphics/display_list/translator_state.h"

namespace {

void set_slot(transmap_entry* e, const std::string& from, const std::string& to)
{
    e->inuse = 1;
    std::snprintf(e->from, sizeof e->from, "%s", from.c_str());
    std::snprintf(e->to, sizeof e->to, "%s", to.c_str());
}

// The next word with one leading point dropped.
std::string suffix_word()
{
    std::string w = gettok(prsestd);
    if (!w.empty() && w[0] == '.') w.erase(0, 1);
    return w;
}

void heading()
{
    outlev_guard lev(0);
    newline();
    spout21("extension          maps to");
    newline();
    spoutvml("{hline 30}");
    newline();
}

// ".from" padded to 18 columns at the text level.
void from_column(const char* from)
{
    outlev_guard lev(0);
    spout21(".");
    spout21(from);
    int pad = 18 - static_cast<int>(std::strlen(from));
    if (pad > 0) dupblnk(pad);
}

int transmap_define()
{
    std::string from = suffix_word();
    if (from.empty()) return error(198);
    std::string to = suffix_word();
    if (from.size() > trmap_suffixlen || to.size() > trmap_suffixlen) return error(198);
    if (to.empty()) {
        for (transmap_entry& e : trmap)
            if (e.inuse && from == e.from) {
                e.inuse = 0;
                break;
            }
        return 0;
    }
    // A suffix already mapped is changed where it is; only a new one takes a free slot, so
    // no stale copy of it is left behind to come back later.
    for (transmap_entry& e : trmap)
        if (e.inuse && from == e.from) {
            set_slot(&e, from, to);
            return 0;
        }
    for (transmap_entry& e : trmap)
        if (!e.inuse) {
            set_slot(&e, from, to);
            return 0;
        }
    return errline(134, "too many mapping defined");
}

int transmap_query()
{
    std::string sfx = suffix_word();
    if (sfx.empty()) {
        bool any = false;
        for (const transmap_entry& e : trmap) any = any || e.inuse;
        if (!any) return errline(111, "no mapping defined");
        heading();
        for (const transmap_entry& e : trmap) {
            if (!e.inuse) continue;
            from_column(e.from);
            outlev_guard lev(1);
            spout21(".");
            spout21(e.to);
            newline();
        }
        return 0;
    }
    retval_clear();
    heading();
    from_column(sfx.c_str());
    outlev_guard lev(1);
    for (const transmap_entry& e : trmap)
        if (e.inuse && sfx == e.from) {
            spout21(".");
            spout21(e.to);
            newline();
            retval_set_local("suffix", e.to);
            return 0;
        }
    spout21("not mapped");
    newline();
    retval_set_local("suffix", sfx.c_str());
    return 0;
}

}  // namespace

void transmap_init()
{
    for (transmap_entry& e : trmap) e = transmap_entry{};
    set_slot(&trmap[0], "nxhlp", "veml");
    set_slot(&trmap[1], "hlp", "veml");
}

void transmap_get(char* suffix)
{
    for (const transmap_entry& e : trmap)
        if (e.inuse && std::strcmp(suffix, e.from) == 0) std::strcpy(suffix, e.to);
}

void transmap_save()
{
    if (!prefH) return;
    for (int i = 0; i < trmap_slots; ++i) {
        char section[16];
        std::snprintf(section, sizeof section, "trmap%d", i);
        prefsave(prefH, section, "inuse", trmap[i].inuse ? "1" : "0");
        // A freed slot leaves no suffixes behind in the store.
        prefsave(prefH, section, "from", trmap[i].inuse ? trmap[i].from : "");
        prefsave(prefH, section, "to", trmap[i].inuse ? trmap[i].to : "");
    }
}

void transmap_load()
{
    for (int i = 0; i < trmap_slots; ++i) {
        char section[16], buf[80];
        std::snprintf(section, sizeof section, "trmap%d", i);
        int v;
        if (prefget(prefH, section, "inuse", nullptr, buf, sizeof buf) && chkifint(buf) == 0 &&
            cnvstoi(buf, &v) == 0)
            trmap[i].inuse = v != 0;
        if (!trmap[i].inuse) continue;
        // A suffix too long for its slot is skipped rather than cut into another suffix.
        if (prefget(prefH, section, "from", nullptr, buf, sizeof buf) && buf[0] &&
            std::strlen(buf) <= trmap_suffixlen)
            std::snprintf(trmap[i].from, sizeof trmap[i].from, "%s", buf);
        if (prefget(prefH, section, "to", nullptr, buf, sizeof buf) && buf[0] &&
            std::strlen(buf) <= trmap_suffixlen)
            std::snprintf(trmap[i].to, sizeof trmap[i].to, "%s", buf);
        // A slot without a suffix would map the empty suffix.
        if (!trmap[i].from[0] || !trmap[i].to[0]) trmap[i].inuse = 0;
    }
}

int transmap_cmd()
{
    if (tr_firstuse) init_tr();
    std::string sub = gettok(prsestd);
    if (sub.empty()) return error(198);
    if (cmdcmp(sub.c_str(), "query", 1)) return transmap_query();
    if (cmdcmp(sub.c_str(), "define", 3)) return transmap_define();
    return notalow(sub.c_str());
}
