// engine/files/fscmds.cpp: the file-system commands: cd, pwd, erase, dir and xshell (copy,
// mkdir and rmdir are net/filecmds.cpp).
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// ---- small argument readers ---------------------------------------------------------------
namespace {
struct option_word {
    const char* word;
    int minlen;
    bool seen = false;
};

int say_invalid(const char* tok)
{
    c_outlev = 3;
    spout21("invalid '");
    spout21(tok);
    spout21("' ");
    newline();
    return 198;
}

// Reads "[, opt ...]" to the end of the line; 0 or the return code after its message.
int read_options(option_word* opts, int nopts)
{
    if (int rc = readoptions()) return rc < 0 ? say_invalid(token) : rc;
    for (int i = 0; i < nopts; ++i) opts[i].seen = takeopt(opts[i].word, opts[i].minlen);
    return chkopt();
}

// Reads the file name of a command that requires one.
int read_required_name(char* name)
{
    if (gettokfn(name) == 0) return 0;
    return error(7197);
}

bool exists_local(const char* path)
{
    struct stat st;
    return ::lstat(path, &st) == 0;
}
}  // namespace

// ---- cd and pwd -------------------------------------------------------------------------------
void prcwd()
{
    char buf[fnlen];
    fe_get_cwd(buf);
    spout21(buf);
    newline();
    drawstatus();
}

int nxchdir_wrk(const char* dir, int quiet)
{
    const char* d = dir[0] ? dir : "~";
    if (fe_set_cwd(d) == 0) {
        if (!quiet) prcwd();
        return 0;
    }
    if (!quiet) {
        c_outlev = 3;
        spout21("unable to change to ");
        spout21(d);
        newline();
    }
    return 170;
}

int nxchdir()
{
    if (byvar) return 15;
    char name[fnlen];
    if (gettokfn(name) != 0) name[0] = '\0';
    char* t = gettok(prsestd);
    if (t[0]) return error(198);
    return nxchdir_wrk(name, 0);
}

int nxpwd()
{
    if (byvar) return 15;
    char* t = gettok(prsestd);
    if (t[0]) return error(198);
    prcwd();
    return 0;
}

// ---- erase ------------------------------------------------------------------------------------------
int crcerase()
{
    char name[fnlen];
    if (int rc = read_required_name(name)) return rc;
    if (int rc = read_options(nullptr, 0)) return rc;
    prochome(name, 0);
    dfltprfx(name);
    if (iswebfilename(name)) return fierr(608, name);
    if (!exists_local(name)) return fierr(601, name);
    return realfileerase(name, 1);
}

// ---- dir -----------------------------------------------------------------------------------------------
int dirlist(const char* spec, bool wide, bool literal);

int nxdircmd()
{
    char spec[fnlen];
    bool given = gettokfn(spec) == 0;
    if (!given) {
        ungettok();
        spec[0] = '\0';
    }
    option_word opts[] = {{"wide", 1}};
    if (int rc = read_options(opts, 1)) return rc;
    if (given) dfltprfx(spec);
    // A pattern holding a blank is taken literally, as a quoted shell word would be.
    return dirlist(spec, opts[0].seen, std::strchr(spec, ' ') != nullptr);
}

// ---- xshell ------------------------------------------------------------------------------------------
int xcommand()
{
    c_outlev = 3;
    spout21("xshell");
    spout21(" command not available on Apple Macintosh");
    newline();
    return 198;
}
