// engine/base/alert.cpp: joining and splitting the texts of an alert box.
#include "engine/base/alert.h"

#include "engine/base/build.h"

#include <cstring>

namespace {

bool empty(const char* t) { return !t || !*t; }

}  // namespace

alert_texts alert_compose(const char* t1, const char* t2, const char* t3, const char* t4)
{
    std::string text = t1 ? t1 : "";
    if (older_build()) {
        // One message: each later text on a line of its own while none before it is empty, at
        // most 2,043 characters.
        for (const char* t : {t2, t3, t4}) {
            if (empty(t)) break;
            text.append("\r").append(t);
        }
        if (text.size() > 2043) text.resize(2043);
        return {text, ""};
    }
    // Later texts count only behind a second one.
    if (!empty(t2)) {
        if (t2[0] != ' ') text.append(" ").append(t2);
        const bool t3_break = t3 && std::strcmp(t3, " ") == 0;
        if (!empty(t3)) {
            if (t3_break) text += '\n';
            else text.append(" ").append(t3);
        }
        if (!empty(t4)) {
            if (t3 && !t3_break) text += ' ';
            text += t4;
        }
    }
    alert_texts out;
    size_t cut = text.find_first_of(".!?");
    if (cut == std::string::npos || cut + 1 >= text.size() || text[cut + 1] != ' ') {
        out.message = text;
        return out;
    }
    out.message = text.substr(0, cut + 1);
    size_t b = text.find_first_not_of(" \t", cut + 1);
    if (b != std::string::npos) {
        size_t e = text.find_last_not_of(" \t");
        out.detail = text.substr(b, e - b + 1);
    }
    return out;
}
