// engine/files/xmlcmds.cpp: xmlsave and xmluse, the dataset document (doctype dta) and the
// detection of the document type. The spreadsheet document is in xmlexcel.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/files/dta.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/files/xml_internal.h"
#include "engine/files/xmlio_internal.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

xml_ops xmlops;
int xml_obsnum = 0;

// ---- writing ------------------------------------------------------------------------------------
bool xml_writer::flush()
{
    if (failed) return false;
    if (!buf.empty() && nexum_write(fd, buf.data(), static_cast<int>(buf.size())) != static_cast<int>(buf.size())) {
        failed = true;
        errnum = errno;
    }
    buf.clear();
    return !failed;
}

int xml_writer::fail() const
{
    if (disk_full(errnum)) return fierr(699, nullptr);
    outlev_guard lev(outlev_error);
    spout21("I/O error on write");
    newline();
    return 693;
}

int xml_writer::WriteStr(const char* text, int depth)
{
    for (int i = 0; i < depth; ++i) buf += '\t';
    buf += text;
    if (buf.size() >= 1 << 16) flush();
    if (failed) return fail();
    return stopflag ? 1 : 0;
}

namespace {

// What the bytes of a document's texts are: all ASCII, all UTF-8, or neither.
struct text_kind {
    bool ascii = true, utf8 = true;
    void add(const char* text, size_t n)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(text);
        for (size_t i = 0; i < n && utf8;) {
            if (p[i] < 0x80) {
                ++i;
                continue;
            }
            ascii = false;
            const size_t len = utf8_sequence(p + i, n - i);
            if (len == 0) utf8 = false;
            i += len;
        }
    }
    void add(const char* text) { add(text, std::strlen(text)); }
};

}  // namespace

const char* xml_encoding(const std::vector<int>& vars, const std::vector<int>& obs, bool dataset_doc)
{
    text_kind k;
    char buf[strslot];
    for (int v : vars) {
        k.add(varlist[v - 1]);
        if (!isstrtype(typlist[v - 1])) continue;
        for (int j : obs) {
            snexum_data(v, j, buf);
            k.add(buf);
            if (!k.utf8) break;
        }
    }
    if (dataset_doc) {
        k.add(datalbl);
        for (int v : vars) {
            char lab[100];
            getvarlab(v, lab);
            k.add(lab);
            k.add(fmtlist[v - 1]);
            k.add(lbllist[v - 1]);
        }
        char owner[40], name[40];
        for (const char* text = charnextptr(nullptr, nullptr, owner, name); text;
             text = charnextptr(text, nullptr, owner, name)) {
            k.add(owner);
            k.add(name);
            k.add(text);
        }
        int len = 0;
        for (void* b = dmnext(nullptr, name, 1, &len); b; b = dmnext(b, name, 1, &len)) {
            auto* t = static_cast<const value_label_table*>(b);
            k.add(name);
            for (int i = 0; i < vlnmappings(t); ++i) {
                const char* text;
                int32_t code;
                vlgetofi(t, i, &text, &code);
                if (text) k.add(text);
            }
        }
    }
    if (k.ascii) return "US-ASCII";
    if (k.utf8) return "UTF-8";
    return vmlcharset ? "ISO-8859-1" : "macintosh";
}

std::string xml_declaration(const char* encoding)
{
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\" standalone=\"yes\"?>\n";
}

namespace {

std::string trim_blanks(const char* s)
{
    const char* b = s;
    while (*b == ' ') ++b;
    const char* e = b + std::strlen(b);
    while (e > b && e[-1] == ' ') --e;
    return std::string(b, e);
}

// Line writing helpers over the writer; each returns the writer's code.
struct lines {
    xml_writer& w;
    bool legible;
    int d(int depth) const { return legible ? depth : 0; }
    int put(const std::string& s, int depth) { return w.WriteStr(s.c_str(), d(depth)); }
};

std::string esc(const char* s) { return xml_raw2xml(s); }

const char* dtd_lines[][2] = {
    {"0", "<!DOCTYPE dta ["},
    {"1", "<!ELEMENT dta (header, descriptors,"},
    {"2", "variable_labels, expansion,"},
    {"2", "data, value_labels)>"},
    {"1", "<!ELEMENT header (ds_format, byteorder,"},
    {"2", "filetype, nvar, nobs, data_label,"},
    {"2", "time_stamp)>"},
    {"1", "<!ELEMENT ds_format (#PCDATA)>"},
    {"1", "<!ELEMENT byteorder (#PCDATA)>"},
    {"1", "<!ELEMENT filetype (#PCDATA)>"},
    {"1", "<!ELEMENT nvar (#PCDATA)>"},
    {"1", "<!ELEMENT nobs (#PCDATA)>"},
    {"1", "<!ELEMENT data_label (#PCDATA)>"},
    {"1", "<!ELEMENT time_stamp (#PCDATA)>"},
    {"1", "<!ELEMENT descriptors (typelist, varlist,"},
    {"2", "srtlist, fmtlist, lbllist)>"},
    {"1", "<!ELEMENT typelist (type)+>"},
    {"1", "<!ELEMENT type (#PCDATA)>"},
    {"1", "<!ATTLIST type varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT varlist (variable)+>"},
    {"1", "<!ELEMENT variable EMPTY>"},
    {"1", "<!ATTLIST variable varname ID #REQUIRED>"},
    {"1", "<!ELEMENT srtlist (sort)*>"},
    {"1", "<!ELEMENT sort EMPTY>"},
    {"1", "<!ATTLIST sort varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT fmtlist (fmt)+>"},
    {"1", "<!ELEMENT fmt (#PCDATA)>"},
    {"1", "<!ATTLIST fmt varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT lbllist (lblname)*>"},
    {"1", "<!ELEMENT lblname (#PCDATA)>"},
    {"1", "<!ATTLIST lblname varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT variable_labels (vlabel)*>"},
    {"1", "<!ELEMENT vlabel (#PCDATA)>"},
    {"1", "<!ATTLIST vlabel varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT expansion (char)*>"},
    {"1", "<!ELEMENT char (#PCDATA)>"},
    {"1", "<!ATTLIST char name  NMTOKEN #REQUIRED>"},
    {"1", "<!ATTLIST char vname NMTOKEN #REQUIRED>"},
    {"1", "<!ELEMENT data (o)*>"},
    {"1", "<!ELEMENT o (v)*>"},
    {"1", "<!ATTLIST o num NMTOKEN #IMPLIED>"},
    {"1", "<!ELEMENT v (#PCDATA)*>"},
    {"1", "<!ATTLIST v varname IDREF #IMPLIED>"},
    {"1", "<!ELEMENT value_labels (vallab)*>"},
    {"1", "<!ELEMENT vallab (label)+>"},
    {"1", "<!ATTLIST vallab name  NMTOKEN #REQUIRED>"},
    {"1", "<!ELEMENT label (#PCDATA)>"},
    {"1", "<!ATTLIST label value NMTOKEN #REQUIRED>"},
    {"0", "]>"},
};

// A numeric value as the dataset document writes it; every value reads back exactly.
std::string dta_value_text(int v, int j)
{
    const int t = typlist[v - 1];
    double x = nexum_data(v, j);
    char buf[400];
    if (x >= misval) {
        char pf[64];
        portablefmt(pf, fmtlist[v - 1]);
        sreforms(pf, x);
        std::string s;
        for (const char* p = outbuf; *p; ++p)
            if (*p != ' ') s += *p;
        return s;
    }
    switch (t) {
    case nx_byte: std::snprintf(buf, sizeof buf, "%hi", static_cast<short>(x)); break;
    case nx_int: std::snprintf(buf, sizeof buf, "%i", static_cast<int>(x)); break;
    case nx_long: std::snprintf(buf, sizeof buf, "%li", static_cast<long>(x)); break;
    case nx_float: {
        float f = static_cast<float>(x);
        std::snprintf(buf, sizeof buf, "%15.15f", static_cast<double>(f));
        if (std::strtof(buf, nullptr) != f) std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
        break;
    }
    default:
        std::snprintf(buf, sizeof buf, "%25.25f", x);
        if (std::strtod(buf, nullptr) != x) std::snprintf(buf, sizeof buf, "%.17g", x);
        break;
    }
    return trim_blanks(buf);
}

int xml_save_dta(xml_writer& w, const std::vector<int>& vars, const std::vector<int>& obs)
{
    lines L{w, xmlops.legible != 0};
    int rc;
#define PUT(s, dp)                                  \
    do {                                            \
        if ((rc = L.put((s), (dp))) != 0) return rc; \
    } while (0)
    PUT(xml_declaration(xml_encoding(vars, obs, true)), 0);
    if (xmlops.dtd)
        for (auto& l : dtd_lines) PUT(std::string(l[1]) + "\n", l[0][0] - '0');
    PUT("<dta>\n", 0);
    char line[600];
    // header
    PUT("<header>\n", 1);
    std::snprintf(line, sizeof line, "<%s>%i</%s>\n", "ds_format", 113, "ds_format");
    PUT(line, 2);
    std::snprintf(line, sizeof line, "<%s>LOHI</%s>\n", "byteorder", "byteorder");
    PUT(line, 2);
    std::snprintf(line, sizeof line, "<%s>%i</%s>\n", "filetype", 1, "filetype");
    PUT(line, 2);
    std::snprintf(line, sizeof line, "<%s>%i</%s>\n", "nvar", static_cast<int>(vars.size()), "nvar");
    PUT(line, 2);
    std::snprintf(line, sizeof line, "<%s>%i</%s>\n", "nobs", static_cast<int>(obs.size()), "nobs");
    PUT(line, 2);
    PUT("<data_label>" + esc(datalbl) + "</data_label>\n", 2);
    char stamp[32];
    getstamp(stamp);
    std::snprintf(line, sizeof line, "<%s>%s</%s>\n", "time_stamp", trim_blanks(stamp).c_str(), "time_stamp");
    PUT(line, 2);
    PUT("</header>\n", 1);
    // descriptors
    PUT("<descriptors>\n", 1);
    PUT("<typelist>\n", 2);
    for (int v : vars) {
        std::snprintf(line, sizeof line, "<%s varname='%s'>%s</%s>\n", "type", varlist[v - 1], exvtype(typlist[v - 1]),
                      "type");
        PUT(line, 3);
    }
    PUT("</typelist>\n", 2);
    PUT("<varlist>\n", 2);
    for (int v : vars) {
        std::snprintf(line, sizeof line, "<variable varname='%s'/>\n", varlist[v - 1]);
        PUT(line, 3);
    }
    PUT("</varlist>\n", 2);
    PUT("<srtlist>\n", 2);
    // The sort keys while they are among the variables written: a later key without the one
    // before it orders nothing the file holds.
    for (int k = 0; srtlist[k] != 0 && std::find(vars.begin(), vars.end(), srtlist[k]) != vars.end(); ++k) {
        std::snprintf(line, sizeof line, "<sort varname='%s'/>\n", varlist[srtlist[k] - 1]);
        PUT(line, 3);
    }
    PUT("</srtlist>\n", 2);
    PUT("<fmtlist>\n", 2);
    for (int v : vars) {
        std::snprintf(line, sizeof line, "<fmt varname='%s'>%s</fmt>\n", varlist[v - 1], fmtlist[v - 1]);
        PUT(line, 3);
    }
    PUT("</fmtlist>\n", 2);
    PUT("<lbllist>\n", 2);
    for (int v : vars) {
        std::snprintf(line, sizeof line, "<%s varname='%s'>%s</%s>\n", "lblname", varlist[v - 1], lbllist[v - 1],
                      "lblname");
        PUT(line, 3);
    }
    PUT("</lbllist>\n", 2);
    PUT("</descriptors>\n", 1);
    if (poll_break()) return 1;
    // variable labels
    PUT("<variable_labels>\n", 1);
    for (int v : vars) {
        char lab[100];
        getvarlab(v, lab);
        PUT(std::string("<vlabel varname='") + varlist[v - 1] + "'>" + esc(lab) + "</vlabel>\n", 2);
    }
    PUT("</variable_labels>\n", 1);
    // characteristics
    PUT("<expansion>\n", 1);
    {
        char owner[40], name[40];
        for (const char* text = charnextptr(nullptr, nullptr, owner, name); text;
             text = charnextptr(text, nullptr, owner, name)) {
            PUT("<char name='" + esc(name) + "' vname='" + esc(owner) + "'>" + esc(text) + "</char>\n", 2);
            if (poll_break()) return 1;
        }
    }
    PUT("</expansion>\n", 1);
    // data
    if (!obs.empty() && !vars.empty()) {
        PUT("<data>\n", 1);
        int num = 0;
        std::string o;
        char sbuf[strslot];
        for (int j : obs) {
            if (poll_break()) return 1;
            o.clear();
            if (L.legible) {
                o += "\t\t<o num='" + std::to_string(++num) + "'>\n";
            } else {
                o += "<o>\n";
            }
            for (int v : vars) {
                if (L.legible) o += std::string("\t\t\t<v varname='") + varlist[v - 1] + "'>";
                else o += "<v>";
                if (isstrtype(typlist[v - 1])) {
                    snexum_data(v, j, sbuf);
                    xml_raw2xml_append(o, sbuf, std::strlen(sbuf));
                } else {
                    std::string t = dta_value_text(v, j);
                    xml_raw2xml_append(o, t.data(), t.size());
                }
                o += "</v>\n";
            }
            o += L.legible ? "\t\t</o>\n" : "</o>\n";
            PUT(o, 0);
        }
        PUT("</data>\n", 1);
    }
    // value labels
    PUT("<value_labels>\n", 1);
    {
        char name[40];
        int len = 0;
        for (void* b = dmnext(nullptr, name, 1, &len); b; b = dmnext(b, name, 1, &len)) {
            auto* t = static_cast<const value_label_table*>(b);
            std::vector<std::pair<double, std::string>> entries;
            for (int i = 0; i < vlnmappings(t); ++i) {
                const char* text;
                int32_t code;
                vlgetofi(t, i, &text, &code);
                if (text && *text) entries.emplace_back(code, text);
            }
            // A table without label lines would break the document's own definition.
            if (entries.empty()) continue;
            std::snprintf(line, sizeof line, "<vallab name='%s'>\n", name);
            PUT(line, 2);
            for (auto& [code, text] : entries) {
                std::snprintf(line, sizeof line, "<label value='%d'>", static_cast<int>(code));
                PUT(std::string(line) + esc(text.c_str()) + "</label>\n", 3);
            }
            PUT("</vallab>\n", 2);
            if (poll_break()) return 1;
        }
    }
    PUT("</value_labels>\n", 1);
    PUT("</dta>\n", 0);
#undef PUT
    return 0;
}

// ---- reading the dataset document ---------------------------------------------------------------
struct dta_reading {
    int first_var = 0;   // variables before the load (0: empty dataset)
};

int poll1() { return poll_break() ? 1 : 0; }

// A label's value as the document writes it: the table's code, whose values past the largest
// long stand for . and .a to .z (2147483621 + the letter), as in a dataset file.
double label_value(const char* text)
{
    const double x = std::atof(text);
    if (x > max_nxlong && x <= 2147483647.0 && x == std::floor(x)) return nxdouble_of_nxlong(static_cast<int32_t>(x));
    return x;
}

}  // namespace

int xml_setnobs(int n)
{
    if (n < 0) {
        outlev_guard lev(outlev_error);
        spout21("bad nobs data; must be positive integer");
        newline();
        return 2000;
    }
    int mx = reparmaxobs();
    if (int rc = chkrange("obs", n, 0, mx - 1)) {
        outlev_guard lev(outlev_error);
        spout21("As a possible solution, try increasing memory using -set memory-");
        newline();
        return rc;
    }
    if (n > maxobs - 1)
        if (int rc = repartobs(static_cast<int64_t>(n) - maxobs + 1)) return error(rc);
    nobs = n;
    return 0;
}

namespace {

int dta_header_callback(xml_doc&, xml_node* n)
{
    xml_obsnum = 0;
    xml_node* nb = xml_find_child(n, "nobs", xk_start);
    if (!nb) {
        xml_error_msg(101, "nobs element was not found");
        error(2000);
        return 2000;
    }
    std::string t = xml_get_tag_text(nb, 64);
    if (int rc = xml_setnobs(std::atoi(t.c_str()))) return rc;
    xml_node* dl = xml_find_child(n, "data_label", xk_start);
    xml_node* dl_empty = dl ? nullptr : xml_find_child(n, "data_label", xk_empty);
    if (!dl && !dl_empty) return xml_error_msg(101, "no data_label element found");
    std::string lab = dl ? xml_get_tag_text(dl, 80) : std::string();
    std::snprintf(datalbl, sizeof datalbl, "%s", lab.c_str());
    if (!lab.empty()) {
        outlev_guard lev(outlev_proc);
        spout21(("(" + lab + ")").c_str());
        newline();
    }
    xml_node* ts = xml_find_child(n, "time_stamp", xk_start);
    if (!ts && !xml_find_child(n, "time_stamp", xk_empty)) return xml_error_msg(101, "no time_stamp element found");
    macresave("S_FNDATE", ts ? xml_get_tag_text(ts, 99).c_str() : "");
    return 0;
}

const xml_node* find_typelist(xml_doc& doc) { return xml_find(doc.top.first, "typelist", xk_start); }

int dta_varlist_callback(xml_doc& doc, xml_node* n)
{
    const xml_node* tl = find_typelist(doc);
    if (!tl) return xml_error_msg(101, "no typelist element found");
    for (xml_node* c = n->first; c; c = c->next) {
        if (poll1()) return 1;
        if (c->name != "variable") continue;
        const xml_attribute* a = xml_find_attribute(c, "varname");
        if (!a) return xml_error_msg(102, "varname", "variable");
        if (int rc = chksinglename(a->value.c_str(), 1)) return rc;
        const xml_node* type = nullptr;
        for (xml_node* t = tl->first; t; t = t->next) {
            if (t->name != "type") continue;
            const xml_attribute* ta = xml_find_attribute(t, "varname");
            if (!ta) return xml_error_msg(102, "varname", "type");
            if (ta->value == a->value) {
                type = t;
                break;
            }
        }
        if (!type || !type->first || type->first->kind != xk_text) return xml_error_msg(103, a->value.c_str());
        const std::string& w = type->first->text;
        int code = 0;
        if (w == "byte") code = nx_byte;
        else if (w == "int") code = nx_int;
        else if (w == "long") code = nx_long;
        else if (w == "float") code = nx_float;
        else if (w == "double") code = nx_double;
        else if (w.size() > 3 && w.compare(0, 3, "str") == 0 && w.find_first_not_of("0123456789", 3) == std::string::npos &&
                 w.size() < 12) {
            long k = std::strtol(w.c_str() + 3, nullptr, 10);
            if (k > 244) return xml_error_msg(104, w.c_str());
            if (k >= 1) code = static_cast<int>(k);
        }
        if (!code) return xml_error_msg(105, w.c_str());
        if (int rc = addvar(a->value.c_str(), code)) return rc;
        const int v = nvar;
        for (int j = 1; j <= nobs; ++j) {
            if (isstrtype(code)) sstore(v, j, "");
            else store(v, j, misval);
        }
    }
    return 0;
}

int findvar_quiet(const std::string& name) { return sysfindvar(name.c_str()); }

int dta_srtlist_callback(xml_doc&, xml_node* n)
{
    int k = 0;
    for (xml_node* c = n->first; c; c = c->next) {
        if (poll1()) return 1;
        if (c->name != "sort") continue;
        const xml_attribute* a = xml_find_attribute(c, "varname");
        if (!a) return xml_error_msg(102, "varname", "sort");
        int v = nexum_findvar(a->value.c_str(), 1, 1);
        if (v <= 0) break;
        // A sort key comes once; a repeat ends the list as a name that is no variable does.
        bool again = false;
        for (int i = 0; i < k; ++i) again = again || srtlist[i] == v;
        if (again) break;
        srtlist[k++] = static_cast<int16_t>(v);
        srtlist[k] = 0;
    }
    return 0;
}

// Visits the children named `tag` of a descriptor list; each must carry a varname naming a
// variable (else kind 102, or kind `nokind` for a name that is no variable). `skip` passes
// over an entry before its variable is looked up.
template <class Skip, class Set>
int each_var_entry(xml_node* n, const char* tag, int nokind, Skip skip, Set set)
{
    for (xml_node* c = n->first; c; c = c->next) {
        if (poll1()) return 1;
        if (c->name != tag) continue;
        const xml_attribute* a = xml_find_attribute(c, "varname");
        if (!a) return xml_error_msg(102, "varname", tag);
        if (skip(c)) continue;
        int v = findvar_quiet(a->value);
        if (v <= 0) return xml_error_msg(nokind, a->value.c_str());
        if (int rc = set(c, v)) return rc;
    }
    return 0;
}

int dta_fmtlist_callback(xml_doc&, xml_node* n)
{
    return each_var_entry(
        n, "fmt", 107, [](xml_node* c) { return c->kind == xk_empty || !c->first; },
        [](xml_node* c, int v) {
            std::string f = xml_get_tag_text(c, 100);
            if (f.empty()) return 0;
            if (f.size() > 48) return xml_error_msg(110);
            std::snprintf(fmtlist[v - 1], 49, "%s", f.c_str());
            file_format_checked(fmtlist[v - 1], typlist[v - 1], varlist[v - 1]);
            return 0;
        });
}

int dta_lbllist_callback(xml_doc&, xml_node* n)
{
    return each_var_entry(
        n, "lblname", 106, [](xml_node*) { return false; },
        [](xml_node* c, int v) {
            const std::string name = xml_get_tag_text(c, 33);
            if (!name.empty())
                if (int rc = chksinglename(name.c_str(), 1)) return rc;
            std::snprintf(lbllist[v - 1], 33, "%s", name.c_str());
            return 0;
        });
}

int dta_varlabs_callback(xml_doc&, xml_node* n)
{
    return each_var_entry(
        n, "vlabel", 108, [](xml_node*) { return false; },
        [](xml_node* c, int v) {
            putvarlab(v, xml_get_tag_text(c, 80).c_str());
            return 0;
        });
}

int dta_expansion_callback(xml_doc&, xml_node* n)
{
    for (xml_node* c = n->first; c; c = c->next) {
        if (poll1()) return 1;
        if (c->name != "char") continue;
        const xml_attribute* nm = xml_find_attribute(c, "name");
        if (!nm) return xml_error_msg(102, "name", "char");
        const xml_attribute* vn = xml_find_attribute(c, "vname");
        if (!vn) return xml_error_msg(102, "vname", "char");
        if (int rc = chksinglename(vn->value.c_str(), 1)) return rc;
        if (int rc = chksinglename(nm->value.c_str(), 1)) return rc;
        if (int rc = charsave(vn->value.c_str(), nm->value.c_str(), xml_get_tag_text(c, 67783).c_str())) return rc;
    }
    return 0;
}

int dta_obs_callback(xml_doc&, xml_node* n)
{
    if (poll1()) return 1;
    const int j = ++xml_obsnum;
    if (j > nobs) return 0;   // beyond the header's count: nothing is stored
    int v = 0;
    char buf[strslot];
    for (xml_node* c = n->first; c; c = c->next) {
        if (c->kind != xk_start && c->kind != xk_empty) continue;
        if (const xml_attribute* a = xml_find_attribute(c, "varname")) {
            v = findvar_quiet(a->value);
            if (v <= 0) continue;
        } else {
            ++v;
        }
        if (v < 1 || v > nvar) continue;
        const bool str = isstrtype(typlist[v - 1]);
        std::string t = xml_get_tag_text(c, str ? 245 : xml_number_text);
        if (str) {
            std::snprintf(buf, sizeof buf, "%s", t.c_str());
            sstore(v, j, buf);
        } else {
            double x;
            if (t.empty() || cnvstoval(t.c_str(), &x) != 0) x = misval;
            store(v, j, x);
        }
    }
    return 0;
}

int dta_vallab_callback(xml_doc&, xml_node* n)
{
    for (xml_node* c = n->first; c; c = c->next) {
        if (poll1()) return 1;
        if (c->name != "vallab") continue;
        const xml_attribute* a = xml_find_attribute(c, "name");
        if (!a) return xml_error_msg(102, "name", "vallab");
        if (int rc = chksinglename(a->value.c_str(), 1)) return rc;
        if (vlfind(a->value.c_str())) {
            outlev_guard lev(outlev_proc);
            spout21(("(label " + a->value + " already defined)").c_str());
            newline();
            continue;
        }
        std::vector<std::pair<double, std::string>> entries;
        for (xml_node* l = c->first; l; l = l->next) {
            if (l->name != "label") continue;
            const xml_attribute* va = xml_find_attribute(l, "value");
            if (!va) return xml_error_msg(102, "value", "label");
            double x = label_value(va->value.c_str());
            bool dup = false;
            for (auto& e : entries) dup = dup || e.first == x;
            if (!dup) entries.emplace_back(x, xml_get_tag_text(l, 32000));
        }
        // Empty to begin with: each label line adds its own entry.
        value_label_table* t = vlallocate(a->value.c_str(), 0, 0);
        if (!t) return error(vlrc);
        for (auto& e : entries) {
            int pos = vlfindval(t, e.first, nullptr, 0);
            if (pos >= 0) continue;
            t = vladdlab(t, -pos - 1, e.second.c_str(), e.first);
            if (!t) return error(vlrc);
        }
    }
    return 0;
}

int xml_read_dta(const char* fname)
{
    const char* ignored[] = {"firstrow", "missing", "datestring", "nocompress", "allstring", "sheet", "cells"};
    const bool given[] = {xmlops.firstrow != 0, xmlops.missing != 0, xmlops.datestring != 0, xmlops.nocompress != 0,
                          xmlops.allstring != 0, xmlops.sheet[0] != 0, xmlops.cells[0] != 0};
    for (int i = 0; i < 7; ++i)
        if (given[i]) xml_error_msg(113, ignored[i], "dta");
    xml_doc doc;
    xml_add_callback(doc, "header", dta_header_callback);
    xml_add_callback(doc, "varlist", dta_varlist_callback);
    xml_add_callback(doc, "srtlist", dta_srtlist_callback);
    xml_add_callback(doc, "fmtlist", dta_fmtlist_callback);
    xml_add_callback(doc, "lbllist", dta_lbllist_callback);
    xml_add_callback(doc, "variable_labels", dta_varlabs_callback);
    xml_add_callback(doc, "expansion", dta_expansion_callback);
    xml_add_callback(doc, "o", dta_obs_callback);
    xml_add_callback(doc, "value_labels", dta_vallab_callback);
    if (int rc = xml_parse_doc(fname, doc)) return rc;
    xml_free_doc(doc);
    check_sort_claim();
    macresave("S_FN", fname);
    update_datafile_name(fname);
    return 0;
}

// ---- detection ------------------------------------------------------------------------------------
int xml_discover_doctype(const char* fname, std::string& type)
{
    int fd = nx_open(fname, fl_quiet | fl_search);
    if (fd == -1 && errno == EINTR) return 1;   // a Break ended the wait for a writer
    if (fd < 0) return fierr_why(603, fname, errno);
    std::string carry;
    char piece[65536];
    int got;
    type.clear();
    while ((got = nexum_read(fd, piece, sizeof piece)) > 0) {
        std::string s = carry + std::string(piece, static_cast<size_t>(got));
        if (s.find("progid=\"Excel.Sheet\"") != std::string::npos ||
            s.find("xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"") != std::string::npos) {
            type = "excel";
            break;
        }
        if (s.find("<byteorder>") != std::string::npos || s.find("<ds_format>") != std::string::npos) {
            type = "dta";
            break;
        }
        // Keep enough of the end that a marker cut between pieces is still seen.
        carry = s.size() > 64 ? s.substr(s.size() - 64) : s;
    }
    nx_close(fd);
    if (got < 0) return 692;
    if (type.empty()) return xml_error_msg(115, "unrecognizable");
    return 0;
}

// ---- the commands -----------------------------------------------------------------------------------
int check_doctype(const char* arg)
{
    if (std::strcmp(arg, "dta") == 0 || std::strcmp(arg, "excel") == 0) return 0;
    return xml_error_msg(111, arg);
}

bool line_has_using()
{
    tok_position start;
    stattok(&start);
    bool found = false;
    char* t = gettok(prsestd);
    if (t[0] == '\0' || iskeyorb(t) || std::strcmp(t, ",") == 0) {
        found = true;   // the standard parser sees what follows
    } else {
        for (; t[0]; t = gettok(prsestd))
            if (std::strcmp(t, "using") == 0) found = true;
    }
    resettok(&start);
    return found;
}

}  // namespace

int xmlsave()
{
    xmlops = xml_ops{};
    if (!line_has_using()) pushtok("using");
    uable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    xmlops.replace = static_cast<unsigned char>(findopt("replace", 7, 0));
    xmlops.legible = static_cast<unsigned char>(findopt("legible", 3, 0));
    xmlops.dtd = static_cast<unsigned char>(findopt("dtd", 3, 0));
    char dt[33];
    findargn("doctype", 3, dt, sizeof dt, 1);
    if (dt[0]) {
        if (int rc = check_doctype(dt)) return rc;
        std::snprintf(xmlops.doctype, sizeof xmlops.doctype, "%s", dt);
    } else {
        std::snprintf(xmlops.doctype, sizeof xmlops.doctype, "dta");
    }
    if (int rc = chkopt()) return rc;
    if (lnvar == 0) return error(111);
    if (nobs == 0) {
        error(2000);   // its message answers 0; an empty dataset is this command's failure
        return 2000;
    }
    std::vector<int> vars(varlist_vr, varlist_vr + lnvar);
    std::vector<int> obs;
    for (int j = nobs1; j <= nobs2; ++j)
        if (!ifclause || selobs(j)) obs.push_back(j);
    const int inrange = nobs2 - nobs1 + 1;

    dflttype("xml");
    replace_file out;
    if (int rc = out.open(filesp, xmlops.replace, false)) return rc;
    const char* work = out.target();
    xml_writer w{out.fd(), {}};
    int rc = std::strcmp(xmlops.doctype, "excel") == 0 ? xml_save_excel(w, vars, obs, inrange)
                                                        : xml_save_dta(w, vars, obs);
    if (rc == 0 && !w.flush()) rc = w.fail();
    if (rc) return rc;   // out abandons the scratch file
    if (int crc = out.commit()) return crc;
    fierr(697, work);
    macresave("S_FN", work);
    update_datafile_name(work);
    char stamp[32];
    getstamp(stamp);
    macresave("S_FNDATE", stamp);
    return 0;
}

int xmluse()
{
    xmlops = xml_ops{};
    tok_position start;
    stattok(&start);
    // "xmluse varlist using file": the varlist is read and not used.
    {
        char* t = gettok(prsestd);
        bool has_using = false;
        for (; t[0]; t = gettok(prsestd))
            if (std::strcmp(t, "using") == 0) {
                has_using = true;
                break;
            }
        if (!has_using) resettok(&start);
    }
    if (gettokfn(filesp) != 0) {
        if (token[0] == '\0' || std::strcmp(token, ",") == 0) {
            outlev_guard lev(outlev_error);
            spout21("using required");
            newline();
            return 100;
        }
        error(7197);
        return 198;
    }
    if (int rc = readoptions(); rc > 0) return rc;
    const int clear = findopt("clear", 5, 0);
    char dt[33];
    findargn("doctype", 3, dt, sizeof dt, 1);
    if (dt[0]) {
        if (int rc = check_doctype(dt)) return rc;
        std::snprintf(xmlops.doctype, sizeof xmlops.doctype, "%s", dt);
    } else {
        xmlops.nodoctype = 1;
    }
    findargn("sheet", 5, xmlops.sheet, sizeof xmlops.sheet, 1);
    findargn("cells", 4, xmlops.cells, sizeof xmlops.cells, 1);
    xmlops.firstrow = static_cast<unsigned char>(findopt("firstrow", 5, 0));
    xmlops.missing = static_cast<unsigned char>(findopt("missing", 4, 0));
    xmlops.allstring = static_cast<unsigned char>(findopt("allstring", 3, 0));
    xmlops.datestring = static_cast<unsigned char>(findopt("datestring", 4, 0));
    xmlops.nocompress = static_cast<unsigned char>(findopt("nocompress", 6, 0));
    if (int rc = chkopt()) return rc;
    if (clear)
        drop_all(1);
    else if (nobs > 0 || nvar > 0)
        return error(18);

    dflttype("xml");
    char work[fnlen];
    cleanfn(filesp, work, 0);
    if (access(work, F_OK) != 0) return fierr(601, work);
    auto fail = [&](int rc) {
        macresave("S_FN", "");
        macresave("S_FNDATE", "");
        update_datafile_name("");
        drop_all(1);
        return rc;
    };
    std::string type;
    if (int rc = xml_discover_doctype(work, type)) return fail(rc);
    if (xmlops.nodoctype) {
        outlev_guard lev(outlev_proc);
        spout21(("(using doctype(" + type + ") for " + work + ")").c_str());
        newline();
        spoutflush();
    } else if (type != xmlops.doctype) {
        return fail(xml_error_msg(115, "incompatible"));
    }
    int rc = type == "excel" ? xml_read_excel_worksheet(work) : xml_read_dta(work);
    if (rc) return fail(rc);
    updata = 0;
    newdata = 1;
    i_nvar = nvar;
    return 0;
}
