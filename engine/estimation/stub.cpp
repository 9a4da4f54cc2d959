// engine/estimation/stub.cpp: the row stub of output tables: a name (or a time-series operator
// under its variable's name) right-aligned before the bar.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/poll.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// The simple name and operator text of row i: from the stripe, or from the parsed varlist.
void rowname(const mstripe_element* stripe, int i, std::string* name, std::string* op)
{
    if (stripe) {
        *name = stripe[i].siname;
        *op = stripe[i].opname;
        return;
    }
    const varlist_recipe& r = varlist_rcp[i];
    int v = r.rcp ? r.var : varlist_vr[i];
    *name = v > 0 ? varlist[v - 1] : "";
    *op = r.rcp ? rcpstr(r.rcp, 0) : "";
}

void textlev() { c_outlev = 1; }

}  // namespace

int display_operator(const char* op, int width)
{
    std::string text = op[0] ? op : "--";
    if (text.size() == 1 && std::strchr("LFDS", text[0])) text += '1';
    textlev();
    const int room = width - 2;   // the column before " {c |}"
    if (static_cast<int>(text.size()) + 1 <= room) {
        dupblnk(room - static_cast<int>(text.size()) - 1);
        spout21(text.c_str());
        spout21(".");
        return spoutvml(" {c |}");
    }
    // Too long: pieces of width-4 characters, each on a line of its own.
    const size_t piece = static_cast<size_t>(width > 5 ? width - 4 : 1);
    for (size_t k = 0; k < text.size(); k += piece) {
        std::string p = text.substr(k, piece);
        if (k + piece >= text.size()) p += '.';
        spout21(" ");
        spout21(p.c_str());
        dupblnk(room - 1 - static_cast<int>(p.size()));
        spoutvml(" {c |}");
        if (k + piece < text.size()) newline();
    }
    return stopflag;
}

int divarstub(const mstripe_element* stripe, int i, int count, int width)
{
    (void)count;
    std::string name, op;
    rowname(stripe, i, &name, &op);
    const int room = width - 2;
    bool anyop = false;
    if (stripe) {
        for (int k = 0; k < count && !anyop; ++k) anyop = stripe[k].opname[0] != '\0';
    } else {
        for (int k = 0; k < lnvar && !anyop; ++k) anyop = varlist_rcp[k].rcp != nullptr;
    }
    textlev();
    // The name right-aligned by the columns it takes.
    auto shown = [&] {
        std::string buf;
        text_pad(buf, abvar(name.c_str(), room < 12 ? room : 12), room);
        spout21(buf.c_str());
    };
    if (!anyop) {
        shown();
        return spoutvml(" {c |}");
    }
    // Rows of one variable are grouped under its name.
    std::string prev, prevop;
    if (i > 0) rowname(stripe, i - 1, &prev, &prevop);
    if (i == 0 || prev != name) {
        shown();
        spoutvml(" {c |}");
        if (op.empty()) return stopflag;
        newline();
    }
    return display_operator(op.c_str(), width);
}
