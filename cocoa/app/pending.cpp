// cocoa/app/pending.cpp: hooks and commands of nexum64 whose windows have not landed (file
// panels, Data Editor, Do-file Editor, graph windows, menus). Each keeps
// the console's behaviour behind its real interface, or answers "not yet implemented"; its
// window's implementation replaces the line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cocoa/app/menudelegates.h"
#include "cocoa/cmdwin/lists.h"
#include "engine/base/frontend.h"
#include "engine/interp/commands.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "gui/panels.h"
#include "gui/winrec.h"

// The folder chooser: 1 with the folder, 0 when cancelled (or nobody can answer).
int openPanelGetPath(char* out, int size)
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Choose a folder"), QString(), {}, false, true, &chosen)) return 0;
    std::snprintf(out, static_cast<size_t>(size), "%s", chosen.front().c_str());
    return 1;
}


