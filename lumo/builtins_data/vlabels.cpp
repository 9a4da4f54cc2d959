// lumo/builtins_data/vlabels.cpp: the dataset's value-label tables from Lumo: existence, drop,
// load into two columns, entry changes, and mapping values to texts and texts to values. Every
// read and change goes through the value-label layer of the data subsystem.
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/interp/store.h"
#include "engine/numerics/numerics.h"
#include "engine/parse/parse.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

using namespace bidata;

namespace {

constexpr size_t maxlabeltext = 32000;

// The table-name argument: matrix 3102, array 3103, string 3254, 1 x 1 3204, one name 3300.
bool getname(const lumo_matrix* x, std::string* name)
{
    if (notmat(x) || aview(x) || notstring(x) || not1x1(x)) return false;
    *name = selem(x, 0);
    if (chksinglename(name->c_str(), 0) != 0) return !fail(3300);
    return true;
}

void droptable(const char* name)
{
    if (value_label_table* t = vlfind(name)) dmrm(t);
}

// The entries of a table changed row by row: 0, or the value-label layer's code.
int binx_vlmodify_u(const std::string& name, const lumo_matrix* values, const lumo_matrix* texts)
{
    value_label_table* t = vlfind(name.c_str());
    const bool created = !t;
    if (created && !(t = vlallocate(name.c_str(), 0, 0))) {
        int rc = vlwhy();
        return rc ? rc : 3900;
    }
    for (int64_t r = 0; r < values->rows; ++r) {
        std::string text = selem(texts, r);
        if (text.size() > maxlabeltext) text.resize(maxlabeltext);
        double v = relem(values, r);
        int at = vlfindval(t, v, nullptr, 0);
        if (at >= 0) {
            t = vlrmlab(t, at);
            at = -at - 1;
        }
        if (t && !text.empty()) t = vladdlab(t, -at - 1, text.c_str(), v);
        if (!t) {
            int rc = vlwhy();
            if (created) droptable(name.c_str());
            return rc ? rc : 3900;
        }
    }
    if (t->n == 0) dmrm(t);
    return 0;
}

}  // namespace

void binx_vlexists(int argc)
{
    enter("nx_vlexists()");
    std::string name;
    if (!getname(arg(argc, 0), &name)) return;
    finishdbl(argc, vlfind(name.c_str()) != nullptr);
}

void binx_vldrop(int argc)
{
    enter("nx_vldrop()");
    std::string name;
    if (!getname(arg(argc, 0), &name)) return;
    droptable(name.c_str());
    finishvoid(argc);
}

void binx_vlload(int argc)
{
    enter("nx_vlload()");
    std::string name;
    if (!getname(arg(argc, 0), &name)) return;
    lumo_matrix* values = arg(argc, 1);
    lumo_matrix* texts = arg(argc, 2);
    if (notmat(values) || notmat(texts)) return;
    if (values == texts) return void(fail(3002));
    const value_label_table* t = vlfind(name.c_str());
    const int n = t ? vlnmappings(t) : 0;
    if (m_remkmat(values, lumo_real, 0, uint64_t(n), 1) || m_remkmat(texts, lumo_string_t, 0, uint64_t(n), 1)) return;
    for (int k = 0; k < n; ++k) {
        const char* text;
        int32_t code;
        vlgetofi(t, k, &text, &code);
        rdata(values)[k] = nxdouble_of_nxlong(code);
        if (*text && selreplace(sdata(texts), k, text, int64_t(std::strlen(text)))) return;
    }
    finishvoid(argc);
}

void binx_vlmodify(int argc)
{
    enter("nx_vlmodify()");
    std::string name;
    if (!getname(arg(argc, 0), &name)) return;
    lumo_matrix* values = arg(argc, 1);
    lumo_matrix* texts = arg(argc, 2);
    if (notmat(values) || notrealx(values) || notcol(values)) return;
    if (notmat(texts) || notstring(texts) || notcol(texts)) return;
    if (values->rows != texts->rows && fail(3200)) return;
    if (values->rows > 0)
        if (int rc = binx_vlmodify_u(name, values, texts)) return void(fail(rc));
    finishvoid(argc);
}

void binx_vlmap(int argc)
{
    enter("nx_vlmap()");
    std::string name;
    if (!getname(arg(argc, 0), &name)) return;
    lumo_matrix* values = arg(argc, 1);
    if (notmat(values) || notrealx(values)) return;
    const value_label_table* t = vlfind(name.c_str());
    tmp_guard res(m_mkmat(m_tname, lumo_string_t, uint64_t(values->rows), uint64_t(values->cols)));
    if (!res.x) return;
    if (t) {
        std::vector<char> buf(maxlabeltext + 2);
        for (int64_t k = 0, n = nelem(values); k < n; ++k) {
            if (!vlfindzval(t, relem(values, k), buf.data(), int(buf.size()))) continue;
            if (buf[0] && selreplace(sdata(res.x), k, buf.data(), int64_t(std::strlen(buf.data())))) return;
        }
    }
    finish(argc, res.release());
}

void binx_vlsearch(int argc)
{
    enter("nx_vlsearch()");
    std::string name;
    if (!getname(arg(argc, 0), &name)) return;
    lumo_matrix* texts = arg(argc, 1);
    if (notmat(texts) || notstring(texts)) return;
    const value_label_table* t = vlfind(name.c_str());
    lumo_matrix* res = m_mkmat(m_tname, lumo_real, uint64_t(texts->rows), uint64_t(texts->cols));
    if (!res) return;
    for (int64_t k = 0, n = nelem(texts); k < n; ++k) {
        double v;
        rdata(res)[k] = vlfindtxt(t, selem(texts, k).c_str(), &v) == 0 ? v : misval;
    }
    finish(argc, res);
}
