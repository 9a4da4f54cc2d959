// engine/interp/prefcmd.cpp: the pref command, for inspecting preference stores by hand.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

pref_store* slots[3] = {nullptr, nullptr, nullptr};

void say(const std::string& text)
{
    outlev_guard lev(0);
    spout21(text.c_str());
}

// The store named by the next word (a slot 0-2 holding a store); null after r(198).
pref_store* slot_arg(int* which = nullptr)
{
    std::string t = gettok(prsestd);
    if (t.size() != 1 || t[0] < '0' || t[0] > '2') return nullptr;
    int i = t[0] - '0';
    if (which) *which = i;
    return slots[i];
}

std::string word(size_t maxlen, bool* ok, const char* delims = prsestd)
{
    std::string t = gettok(delims);
    *ok = !t.empty() && t.size() <= maxlen;
    return t;
}

// The rest of the line, blanks around it removed.
std::string rest()
{
    const char* w = wheretok();
    std::string t = skipblnk(w ? w : "");
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (c_ptr) c_ptr += std::strlen(c_ptr);
    return t;
}

bool at_end() { return *gettok(prsestd) == '\0'; }

}  // namespace

int prefcmd()
{
    std::string sub = gettok(prsestd);
    bool ok = true;
    if (sub == "open") {
        std::string dir = word(498, &ok, prsefls);
        std::string file = ok ? word(32, &ok, prsefls) : "";
        if (!ok || !at_end()) return error(198);
        int i = 0;
        while (i < 3 && slots[i]) ++i;
        if (i == 3) {
            say("too many stored values\n");
            return 198;
        }
        pref_store* s = prefopen(dir.c_str(), file.c_str());
        char buf[64];
        std::snprintf(buf, sizeof buf, "%lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(s)));
        say("prefopen(" + dir + ", " + file + ") = " + buf);
        if (!s) return 0;
        slots[i] = s;
        std::snprintf(buf, sizeof buf, "(refer to as %d)\n", i);
        say(buf);
        return 0;
    }
    if (sub == "close" || sub == "write" || sub == "cache" || sub == "dump") {
        pref_store* s = slot_arg();
        if (!s || !at_end()) return error(198);
        if (sub == "close") {
            prefclose(s);
            for (pref_store*& p : slots)
                if (p == s) p = nullptr;
        } else if (sub == "write") {
            if (prefwrite(s)) say("failed\n");
        } else if (sub == "cache") {
            say("n=0  cpos=0\n");   // changes are held in the store itself until written
        } else {
            std::string d;
            prefdump(s, &d);
            say(d);
        }
        return 0;
    }
    if (sub == "save") {
        pref_store* s = slot_arg();
        if (!s) return error(198);
        std::string sec = word(32, &ok);
        std::string key = ok ? word(32, &ok) : "";
        if (!ok) return error(198);
        std::string val = rest();
        if (!val.empty() && val[0] == '"') val.erase(0, 1);
        if (val.size() > 498) return error(198);
        if (prefsave(s, sec.c_str(), key.c_str(), val.c_str())) say("failed\n");
        return 0;
    }
    if (sub == "get") {
        pref_store* s = slot_arg();
        if (!s) return error(198);
        std::string sec = word(32, &ok);
        std::string key = ok ? word(32, &ok) : "";
        if (!ok || !at_end()) return error(198);
        retval_clear();
        char val[499];
        if (!prefget(s, sec.c_str(), key.c_str(), "", val, sizeof val)) val[0] = '\0';
        say("|" + std::string(val) + "|\n");
        retval_set_local("s", val);
        return 0;
    }
    if (sub == "encrypt" || sub == "decrypt") {
        std::string text = rest();
        std::string out;
        int bad = sub == "encrypt" ? pfencrypt(&out, text) : pfdecrypt(&out, text);
        if (bad) {
            say("FAILURE\n");
            return 4039;
        }
        say("|" + out + "|\n");
        if (sub == "encrypt") say(out + "\n");
        return 0;
    }
    return error(198);
}
