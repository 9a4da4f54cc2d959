// engine/files/zipcmds.cpp: the zipfile and unzipfile commands: they read the line, fill the
// work structure and hand it to zip or unzip.
#include <cstring>

#include "engine/base/codes.h"
#include "engine/files/files.h"
#include "engine/files/nxzip.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

namespace {
// Frees the structure on every return.
struct zip_guard {
    NxZipfile s;
    zip_guard() { initNxZipfileStructure(&s); }
    ~zip_guard() { freeNxZipfile(&s); }
};

int say_invalid_token()
{
    outlev_guard lev(outlev_error);
    spout21("invalid '");
    spout21(token);
    spout21("' ");
    newline();
    return 198;
}

// Reads "[, options]": 0, or the code after its message. The password is one token or one
// quoted string of at most 503 characters.
int read_zip_options(zip_guard& z, bool with_level, int* level)
{
    int rc = readoptions();
    if (rc < 0) return say_invalid_token();
    if (rc) return rc;
    char pw[504];
    findargn("password", 1, pw, sizeof pw, 1);
    if (lastio && optavbl[lastio - 1] == 3) setPassword(&z.s, pw);
    setOverwrite(&z.s, takeopt("overwrite", 1) ? 1 : 0);
    if (with_level) {
        *level = findopta("level", 1, 6);
        bool given = lastio != 0;
        if (given && optavbl[lastio - 1] == 3 && (*level < 1 || *level > 9)) {
            outlev_guard lev(outlev_error);
            spout21("level option must be in range [1..9]");
            newline();
            return 198;
        }
    }
    return chkopt();
}
}  // namespace

int nx_zipfile_cmd()
{
    zip_guard z;
    char name[fnlen];
    if (int rc = gettokfn(name)) return error(rc);
    setNxZipfileName(&z.s, name);
    char path[fnlen];
    if (gettokfn(path) != 0) {
        outlev_guard lev(outlev_error);
        spout21("specify at least one file or folder to include ");
        spout21("in the zip file");
        newline();
        return 198;
    }
    do {
        if (addEntryToNxZipfile(&z.s, path) != 0) {
            outlev_guard lev(outlev_error);
            spout21("error adding ");
            spout21(path);
            spout21(" to zip file");
            newline();
        }
    } while (gettokfn(path) == 0);
    if (token[0]) ungettok();
    int level = 6;
    if (int rc = read_zip_options(z, true, &level)) return rc;
    setCompressionLevel(&z.s, level);
    // The name the archive is written under: "~" expanded, a final period dropped.
    char target[fnlen];
    cleanfn(name, target, 0);
    if (realfileexists(target) && !z.s.overwrite) {
        outlev_guard lev(outlev_error);
        spout21("can't overwrite existing file without ");
        spout21("specifying overwrite option");
        newline();
        return 602;
    }
    int rc = zip(&z.s, 0);
    if (rc) {
        outlev_guard lev(outlev_error);
        spout21("could not perform zip");
        newline();
        return rc;
    }
    spout21("successfully zipped ");
    spout21(name);
    newline();
    return 0;
}

int nx_unzipfile_cmd()
{
    zip_guard z;
    char name[fnlen];
    if (int rc = gettokfn(name)) return error(rc);
    setNxZipfileName(&z.s, name);
    char entry[fnlen];
    tok_position before;
    stattok(&before);
    bool one = gettokfn(entry) == 0;
    if (!one) resettok(&before);
    if (int rc = read_zip_options(z, false, nullptr)) return rc;
    int rc = unzip(&z.s, one ? entry : nullptr, 0);
    if (rc) {
        outlev_guard lev(outlev_error);
        spout21("could not perform unzip");
        newline();
        return rc;
    }
    spout21("successfully unzipped ");
    spout21(name);
    spout21(" to current directory");
    newline();
    return 0;
}
