// net/filecmds.cpp: the general file commands of the net family: copy, mkdir and rmdir.
#include <cstring>

#include "engine/files/files.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "net/net.h"
#include "net/pkg.h"

namespace {

// The next file name or URL into out (499 bytes); a missing one is "using required".
int file_token(char* out)
{
    const char* t = gettok(prsefls);
    if (t[0] == '\0' || std::strcmp(t, ",") == 0) {
        ungettok();
        return errline(100, {"using required"});
    }
    return fnamecpy(out, t);
}

int dir_failed(const char* what, const char* dir) { return errline(693, {what, dir}); }

}  // namespace

// copy source target [, replace append public text]
int nxcopyfile()
{
    char source[fnlen], target[fnlen];
    if (int rc = file_token(source)) return rc;
    if (int rc = file_token(target)) return rc;
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    const bool replace = takeopt("replace", 7);
    const bool append = !replace && takeopt("append", 6);
    const bool pub = takeopt("public", 3), text = takeopt("text", 1);
    if (int rc = chkopt()) return rc;   // append beside replace is left over: "option append not allowed"
    int flags = replace ? fl_replace : append ? fl_append : 0;
    if (pub) flags |= fl_public;
    if (!text) return nx_usercopyfile(source, target, flags);

    // A URL is fetched first: the text copy reads local files only.
    char fetched[fnlen] = "", scratch[fnlen];
    const char* from = source;
    if (pathisurl(source)) {
        mktmpfn(fetched);
        if (int rc = nx_usercopyfile(source, fetched, 0)) {
            fe_remove(fetched);
            return rc;
        }
        from = fetched;
    }
    mktmpfn(scratch);
    int rc = copytextfile(from, scratch, 1);
    if (rc == 0) rc = nx_copyfile(scratch, target, flags);
    fe_remove(scratch);
    if (fetched[0]) fe_remove(fetched);
    return rc;
}

// mkdir directory [, public]
int nxmkdir()
{
    char dir[fnlen];
    if (int rc = file_token(dir)) return rc;
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    const bool pub = takeopt("public", 3);
    if (int rc = chkopt()) return rc;
    prochome(dir, 1);
    if (nx_mkdir(dir, pub)) return dir_failed("could not create directory ", dir);
    return 0;
}

// rmdir directory
int nxrmdir()
{
    char dir[fnlen];
    if (int rc = file_token(dir)) return rc;
    if (gettok(prsefls)[0]) return error(198);
    prochome(dir, 1);
    if (nx_rmdir(dir)) return dir_failed("could not remove directory ", dir);
    return 0;
}
