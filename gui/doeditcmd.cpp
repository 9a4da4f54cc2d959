// gui/doeditcmd.cpp: the engine's `doedit` for both windowed programs; each opens its own
// Do-file Editor through createNewDocument (gui/doccontroller.h).
#include <cstring>
#include <string>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "gui/doccontroller.h"
#include "gui/files.h"

// doedit [[using] FILENAME]: a new untitled document, or the file (".do" when it has no extension).
int doedit()
{
    char* rest = wheretok();
    while (rest && *rest == ' ') ++rest;
    if (!rest || !*rest) {
        if (nokbrd) return error(8002);
        createNewDocument(nullptr);
        return 0;
    }
    char* t = gettok(prsestd);
    if (std::strcmp(t, "using") != 0) ungettok();
    char name[fnlen] = "";
    if (int rc = gettokfn(name)) return error(rc == 7197 ? 198 : rc);
    if (int rc = parse_optsonly()) return rc;
    if (int rc = chkopt()) return rc;
    if (iswebfilename(name) || pathisurl(name)) return error(632);
    // A batch run shows no window.
    if (nokbrd) return error(8002);
    std::string file = name;
    std::string base = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
    if (base.find('.') == std::string::npos) file += ".do";
    char full[mac_pathlen] = "";
    nexum2fullpath(file.c_str(), full);
    createNewDocument(full);
    return 0;
}

