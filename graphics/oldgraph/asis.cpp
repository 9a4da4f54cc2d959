// graphics/oldgraph/asis.cpp: _asis save: the current graph's display list written whole as an
// as-is .gph file (the stream from its header, then one more close byte).
#include <cstdio>
#include <cstring>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/oldgraph_internal.h"

namespace {

// _asis save filename [, replace]
int asis_save()
{
    char name[504];
    if (int rc = gettokfn(name)) return error(rc);
    resetparse();
    vable = 3;
    ifable = 3;
    oable = 3;
    uable = 3;
    wgtable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    // Only replace is read; other options are passed over.
    bool replace = findopt("replace", 7, 0) == 1;
    std::snprintf(filesp, sizeof filesp, "%s", name);
    dflttype("gph");
    std::snprintf(name, sizeof name, "%s", filesp);
    return _asis_save_wrk(name, replace);
}

}  // namespace

int _asis_save_wrk(const char* name, bool replace)
{
    ginfo* gi = topgi_or_base();
    if (!gi->gio.open) return errline(601, {"no current graph"});
    if (rewind_gio(&gi->gio)) return errline(601, {"could not access current graph to save"});
    replace_file out;
    if (int rc = out.open(name, replace, false)) return rc;
    unsigned char block[512];
    int n = 0;
    bool ok = true;
    for (int c; ok && (c = getgiob(&gi->gio)) >= 0;) {
        block[n++] = static_cast<unsigned char>(c);
        if (n == 512) {
            ok = nexum_write(out.fd(), block, n) == n;
            n = 0;
        }
    }
    block[n++] = 15;
    if (ok) ok = nexum_write(out.fd(), block, n) == n;
    if (!ok) {
        out.abandon();
        return fierr(699, nullptr);
    }
    char target[fnlen];
    std::snprintf(target, sizeof target, "%s", out.target());
    if (int rc = out.commit()) return rc;
    fierr(697, target);
    return 0;
}

int _asis()
{
    const char* w = gettok(prsestd);
    if (std::strcmp(w, "save") == 0) return asis_save();
    if (std::strcmp(w, "use") == 0 || std::strcmp(w, "using") == 0) return asis_use();
    return error(198);
}
