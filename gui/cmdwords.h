// gui/cmdwords.h: the word reader of the windowed programs' own commands (`window manage`):
// the next word of the command line, matched against a keyword with its shortest abbreviation.
#pragma once

#include <cstdio>
#include <cstring>

#include "engine/interp/reqloop.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace cmdwords {

struct word {
    char text[504];
    bool empty() const { return !text[0]; }
    // min 0: the whole word only.
    bool is(const char* full, int min = 0) const
    {
        return !empty() && cmdcmp(text, full, min ? min : static_cast<int>(std::strlen(full)));
    }
};

inline word next()
{
    word w;
    std::snprintf(w.text, sizeof w.text, "%s", gettok(prsestd));
    return w;
}

// Where nothing may follow: a further word is not allowed.
inline int nothing_more()
{
    word w = next();
    return w.empty() ? 0 : notalow(w.text);
}

}  // namespace cmdwords
