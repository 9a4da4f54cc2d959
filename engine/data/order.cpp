// engine/data/order.cpp: order, _move and rename.
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

int mvvar(int a, int b, int fixvarlist);

int vorder()
{
    // Later repetitions of a variable are dropped, keeping the first.
    int n = 0;
    for (int k = 0; k < lnvar; ++k) {
        bool seen = false;
        for (int i = 0; i < n; ++i)
            if (varlist_vr[i] == varlist_vr[k]) seen = true;
        if (seen) continue;
        varlist_vr[n] = varlist_vr[k];
        varlist_rcp[n] = varlist_rcp[k];
        ++n;
    }
    lnvar = n;
    for (int i = 0; i < lnvar; ++i)
        if (mvvar(varlist_vr[i], i + 1, 1)) return 1;
    return 0;
}

int nxorder()
{
    vable = 1;
    ifable = 3;
    oable = 3;
    if (int rc = parse()) return rc;
    if (vorder()) return error(901);
    bump_updata();
    return 0;
}

int nxmove()
{
    vable = 1;
    ifable = 3;
    oable = 3;
    if (int rc = parse()) return rc;
    if (lnvar < 2) return error(102);
    if (lnvar > 2) return error(103);
    if (mvvar(varlist_vr[0], varlist_vr[1], 1)) return error(901);
    bump_updata();
    return 0;
}

int sysrenam(int v, const char* newname)
{
    std::string nn(newname);
    std::string old(varlist[v - 1]);
    if (int rc = addvar(nn.c_str(), nx_byte)) return rc;
    s_updata(v);
    s_updata(nvar);
    char label[81] = "";
    getvarlab(v, label);
    varlab_drop(old.c_str());
    // Characteristics are stored under the owner's name: they follow the variable.
    constexpr int type_char = 17;
    std::vector<void*> blocks;
    for (void* b = dmfind(old.c_str(), type_char, nullptr); b; b = dmnamenext(b, type_char)) blocks.push_back(b);
    for (void* b : blocks) dmrename(b, nn.c_str());
    --nvar;
    std::strncpy(varlist[v - 1], nn.c_str(), 32);
    varlist[v - 1][32] = '\0';
    if (label[0]) putvarlab(v, label);
    newdata = 1;
    return 0;
}

int renam()
{
    if (byvar) return error(190);
    const char* t = gettok(prsestd2);
    // A variable a dataset file named by a keyword (in) is named exactly: no varlist reads it.
    int v = iskeyword_name(t) ? sysfindvar(t) : 0;
    if (v == 0) {
        if (iskey(t)) return required("varname");
        ungettok();
        vable = 1;
        // One existing variable, abbreviations allowed.
        gettok(prsestd2);
        lnvar = 0;
        if (int rc = ssvlist1()) return rc;
        if (lnvar != 1) return error(198);
        v = varlist_vr[0];
    }
    std::string nn = gettok(prsestd);
    if (iskeyword_name(nn.c_str())) return chkreskeywrds(nn.c_str());
    if (iskey(nn.c_str())) return required("varname");
    if (int rc = chkname(nn.c_str(), 1)) return rc;
    const char* extra = gettok(prsestd);
    if (extra[0]) return notalow(extra);
    return sysrenam(v, nn.c_str());
}
