// engine/files/xmlexcel.cpp: one worksheet of an XML spreadsheet, written by xmlsave and read
// by xmluse with doctype(excel).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/files/xml_internal.h"
#include "engine/files/xmlio_internal.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"


namespace {

std::string trim(const char* s)
{
    const char* b = s;
    while (*b == ' ') ++b;
    const char* e = b + std::strlen(b);
    while (e > b && e[-1] == ' ') --e;
    return std::string(b, e);
}

}  // namespace

int xml_save_excel(xml_writer& w, const std::vector<int>& vars, const std::vector<int>& obs, int inrange)
{
    const bool leg = xmlops.legible != 0;
    auto d = [&](int depth) { return leg ? depth : 0; };
    int rc;
    auto put = [&](const std::string& s, int depth) { return rc = w.WriteStr(s.c_str(), d(depth)); };
#define PUT(s, dp) \
    if (put((s), (dp))) return rc
    PUT(xml_declaration(xml_encoding(vars, obs, false)), 0);
    PUT("<?mso-application progid=\"Excel.Sheet\"?>\n", 0);
    PUT("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n", 0);
    PUT(" xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n", 0);
    PUT(" xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n", 0);
    PUT(" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n", 0);
    PUT(" xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n", 1);
    PUT("<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\n", 1);
    for (const char* e : {"Author", "LastAuthor", "Created", "LastSaved", "Company", "Version"})
        PUT(std::string("<") + e + "></" + e + ">\n", 2);
    PUT("</DocumentProperties>\n", 1);
    PUT("<ExcelWorkbook  xmlns=\"urn:schemas-microsoft-com:office:excel\">\n", 1);
    PUT("<ProtectStructure>False</ProtectStructure>\n", 2);
    PUT("<ProtectWindows>False</ProtectWindows>\n", 2);
    PUT("</ExcelWorkbook>\n", 1);
    PUT("<Styles>\n", 1);
    PUT("<Style ss:ID=\"s1\">\n", 2);
    PUT("<Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Bottom\"/>\n", 3);
    PUT("<Font ss:Bold=\"1\"/>\n", 3);
    PUT("<NumberFormat/>\n", 3);
    PUT("</Style>\n", 2);
    PUT("</Styles>\n", 1);
    PUT("<Names>\n", 1);
    PUT("</Names>\n", 1);
    char line[300];
    std::snprintf(line, sizeof line, "<%s %s=\"Sheet1\">\n", "Worksheet", "ss:Name");
    PUT(line, 1);
    std::snprintf(line, sizeof line, "<%s %s=\"%i\" ", "Table", "ss:ExpandedColumnCount", static_cast<int>(vars.size()));
    PUT(line, 2);
    std::snprintf(line, sizeof line, "%s=\"%i\"\n", "ss:ExpandedRowCount", inrange + 1);
    PUT(line, 0);
    std::snprintf(line, sizeof line, " %s=\"1\" %s=\"1\">\n", "x:FullColumns", "x:FullRows");
    PUT(line, 2);
    const int r = 3;
    PUT("<Row>\n", r);
    for (int v : vars)
        PUT(std::string("<Cell ss:StyleID=\"s1\"><Data ss:Type=\"String\">") + varlist[v - 1] + "</Data></Cell>\n",
            r + 1);
    PUT("</Row>\n", r);
    const std::string tabs_in(static_cast<size_t>(d(r + 1)), '\t'), tabs(static_cast<size_t>(d(r)), '\t');
    std::string row;
    char sbuf[strslot], num[400];
    for (int j : obs) {
        if (poll_break()) return 1;
        row.clear();
        for (int v : vars) {
            row += tabs_in;
            row += "<Cell>";
            const int t = typlist[v - 1];
            if (isstrtype(t)) {
                row += tabs_in;
                row += "<Data ss:Type=\"String\">";
                std::string s = trim(snexum_data(v, j, sbuf));
                xml_raw2xml_append(row, s.data(), s.size());
                row += "</Data>";
            } else {
                double x = nexum_data(v, j);
                if (x < misval) {
                    switch (t) {
                    case nx_byte: std::snprintf(num, sizeof num, "%hi", static_cast<short>(x)); break;
                    case nx_int: std::snprintf(num, sizeof num, "%i", static_cast<int>(x)); break;
                    case nx_long: std::snprintf(num, sizeof num, "%li", static_cast<long>(x)); break;
                    default: std::snprintf(num, sizeof num, "%f", x); break;
                    }
                    row += tabs_in;
                    row += "<Data ss:Type=\"Number\">";
                    row += trim(num);
                    row += "</Data>";
                }
            }
            row += tabs;
            row += "</Cell>\n";
        }
        PUT("<Row>\n", r);
        PUT(row, 0);
        PUT("</Row>\n", r);
    }
    PUT("</Table>\n", 2);
    PUT("<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n", 2);
    PUT("<ProtectedObjects>False</ProtectedObjects>\n", 3);
    PUT("<ProtectedScenarios>False</ProtectedScenarios>\n", 3);
    PUT("</WorksheetOptions>\n", 2);
    PUT("</Worksheet>\n", 1);
    PUT("</Workbook>\n", 0);
#undef PUT
    return 0;
}

// ---- reading ------------------------------------------------------------------------------------------
namespace {

enum cell_class { cls_number, cls_string, cls_other };

struct excel_reading {
    std::string sheet;
    bool has_cells = false;
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    bool range_checked = false;
    int rows_met = 0;    // rows of the requested worksheet, in order
    int taken = 0;       // rows taken
    bool vars_made = false;
    int prepared = 0;    // observations prepared
    std::vector<int> var_of_col;   // unused: variables are the columns of the range, in order
};
excel_reading ex;

// Letters to a column number: A = 1 ... Z = 26, AA = 27; 0 when a character is not a letter.
int base26to10(const std::string& s)
{
    long v = 0;
    for (char c : s) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return 0;
        v = v * 26 + ((c | 0x20) - 'a' + 1);
        if (v > 1000000) return 0;
    }
    return static_cast<int>(v);
}

// The first "letters digits:letters digits" in the text.
bool parse_range(const std::string& s, int* r1, int* c1, int* r2, int* c2)
{
    auto isl = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto isd = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t i = 0; i < s.size(); ++i) {
        size_t k = i;
        while (k < s.size() && isl(s[k])) ++k;
        if (k == i) continue;
        size_t dgt = k;
        while (k < s.size() && isd(s[k])) ++k;
        if (k == dgt || k >= s.size() || s[k] != ':') continue;
        size_t b = k + 1, m = b;
        while (m < s.size() && isl(s[m])) ++m;
        if (m == b) continue;
        size_t d2 = m;
        while (m < s.size() && isd(s[m])) ++m;
        if (m == d2) continue;
        *c1 = base26to10(s.substr(i, dgt - i));
        *r1 = std::atoi(s.substr(dgt, k - dgt).c_str());
        *c2 = base26to10(s.substr(b, d2 - b));
        *r2 = std::atoi(s.substr(d2, m - d2).c_str());
        return true;
    }
    return false;
}

const char* attr(const xml_node* n, const char* name)
{
    const xml_attribute* a = xml_find_attribute(n, name);
    return a ? a->value.c_str() : nullptr;
}

xml_node* data_of(xml_node* cell)
{
    if (xml_node* d = xml_find_child(cell, "Data", xk_start)) return d;
    if (xml_node* d = xml_find_child(cell, "ss:Data", xk_start)) return d;
    if (xml_node* d = xml_find_child(cell, "Data", xk_empty)) return d;
    return xml_find_child(cell, "ss:Data", xk_empty);
}

cell_class class_of(const std::string& type)
{
    if (xmlops.allstring) return cls_string;
    if (type == "Number" || type == "Boolean") return cls_number;
    if (type == "DateTime") return xmlops.datestring ? cls_string : cls_number;
    if (type == "String" || type == "Error") return cls_string;
    return cls_other;
}

bool in_cols(int col) { return !ex.has_cells || (col >= ex.c1 && col <= ex.c2); }

xml_node* next_cell(xml_node* c)
{
    for (; c; c = c->next)
        if ((c->kind == xk_start || c->kind == xk_empty) && (c->name == "Cell" || c->name == "ss:Cell")) return c;
    return nullptr;
}
xml_node* first_cell(xml_node* row) { return next_cell(row->first); }

int cell_index(const xml_node* c)
{
    const char* s = attr(c, "ss:Index");
    return s ? std::atoi(s) : 0;
}

int make_var(const std::string& name, int type, bool date)
{
    if (int rc = addvar(name.c_str(), type)) return rc;
    const int v = nvar;
    if (date) std::snprintf(fmtlist[v - 1], 49, "%%td");
    for (int j = 1; j <= nobs; ++j) {
        if (isstrtype(type)) sstore(v, j, "");
        else store(v, j, misval);
    }
    return 0;
}

// The type of a new variable from a data cell (null: no Data).
int type_from_cell(xml_node* cell, bool* date, int* rc, bool header_path)
{
    *date = false;
    *rc = 0;
    xml_node* d = cell ? data_of(cell) : nullptr;
    if (!d) return 244;
    const char* t = attr(d, "ss:Type");
    if (!t) {
        *rc = xml_error_msg(102, "ss:Type", "Data");
        return 0;
    }
    std::string type = t;
    if (xmlops.allstring) return 244;
    if (type == "Number" || type == "Boolean") return nx_double;
    if (type == "DateTime") {
        if (xmlops.datestring) return 244;
        *date = true;
        return nx_double;
    }
    if (type == "String" || type == "Error") return 244;
    outlev_guard lev(outlev_proc);
    spout21("(unknown Excel type: ");
    spout21(type.c_str());
    spout21(header_path ? "; defualting to String type)" : "; defaulting to String type)");
    newline();
    return 244;
}

int gen_vars(xml_node* row)
{
    xml_node* table = row->parent;
    if (!table || table->name != "Table") return xml_error_msg(101, "couldn't find Table element");
    int n;
    if (ex.has_cells) {
        n = ex.r2 - ex.r1 + 1 - (xmlops.firstrow ? 1 : 0);
    } else {
        const char* rc = attr(table, "ss:ExpandedRowCount");
        if (!rc) return xml_error_msg(102, "ss:ExpandedRowCount", "Table");
        n = std::atoi(rc);
        if (n < 0) {
            outlev_guard lev(outlev_error);
            spout21("bad ss:ExpandedRowCount value; must be positive integer");
            newline();
            return 2000;
        }
        n -= xmlops.firstrow ? 1 : 0;
        if (!attr(table, "ss:ExpandedColumnCount")) return xml_error_msg(102, "ss:ExpandedColumnCount", "Table");
    }
    if (n < 0) n = 0;
    if (int rc = xml_setnobs(n)) return rc;
    ex.prepared = n;
    char vname[40];
    if (xmlops.firstrow) {
        xml_node* header = xml_find_child(table, "Row", xk_start);
        if (!header) return xml_error_msg(101, "can not find Row element");
        xml_node* hc = first_cell(header);
        xml_node* dc = first_cell(row);
        int lastindex = 0;
        for (int col = 1; hc; ++col, hc = next_cell(hc->next)) {
            if (poll_break()) return 1;
            int idx = dc ? cell_index(dc) : 0;
            if (idx) lastindex = idx;
            bool later = dc && lastindex > col;
            if (!in_cols(col)) {
                if (dc && !later) dc = next_cell(dc->next);
                continue;
            }
            std::string name, label;
            xml_node* hd = data_of(hc);
            std::snprintf(vname, sizeof vname, "var%i", col);
            if (!hd) {
                name = vname;
            } else {
                name = xml_get_tag_text(hd, 32);
                const std::string typed = name;
                bool changed = false;
                for (char& c : name)
                    if (c == ' ') {
                        c = '_';
                        changed = true;
                    }
                // A reserved word (long, in, _n, str5), or a tab or other control byte, names no
                // variable: the column's var# instead, a reserved word its label.
                const bool invalid = chkname(name.c_str(), 1) != 0;
                if (invalid || newvarname_check(name.c_str(), false) != 0) {
                    outlev_guard lev(outlev_proc);
                    spout21(("(" + typed + " is invalid variable name; renaming to " + vname + ")").c_str());
                    newline();
                    if (!invalid) label = typed;
                    name = vname;
                } else if (changed) {
                    outlev_guard lev(outlev_proc);
                    spout21(("(spaces converted to underscores for variable name: " + name + ")").c_str());
                    newline();
                }
            }
            int type = 244;
            bool date = false;
            if (later) {
                type = 244;
            } else {
                int rc;
                type = type_from_cell(dc, &date, &rc, true);
                if (rc) return rc;
                if (dc) dc = next_cell(dc->next);
            }
            if (int rc = make_var(name, type, date)) return rc;
            if (!label.empty()) putvarlab(nvar, label.c_str());
        }
    } else {
        int col = 1;
        for (xml_node* c = first_cell(row); c; c = next_cell(c->next), ++col) {
            if (poll_break()) return 1;
            int idx = cell_index(c);
            if (idx > col) {
                for (; col < idx; ++col)
                    if (in_cols(col)) {
                        std::snprintf(vname, sizeof vname, "var%i", col);
                        if (int rc = make_var(vname, 244, false)) return rc;
                    }
            }
            if (!in_cols(col)) continue;
            bool date;
            int rc;
            int type = type_from_cell(c, &date, &rc, false);
            if (rc) return rc;
            std::snprintf(vname, sizeof vname, "var%i", col);
            if (int rc2 = make_var(vname, type, date)) return rc2;
        }
    }
    return 0;
}

double convert_to_nxdate(const std::string& s)
{
    auto dg = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    bool ok = s.size() >= 12 && (s[0] == '1' || s[0] == '2') && dg(1) && dg(2) && dg(3) && s[4] == '-' &&
              (s[5] == '0' || s[5] == '1') && dg(6) && s[7] == '-' && s[8] >= '0' && s[8] <= '3' && dg(9) &&
              s[10] == 'T';
    if (!ok) return xmlops.missing ? misval : 0;
    double y = std::atoi(s.substr(0, 4).c_str()), m = std::atoi(s.substr(5, 2).c_str()),
           d = std::atoi(s.substr(8, 2).c_str());
    return nxedate(m, d, y);
}

int inconsistent() { return xml_error_msg(100); }

void set_empty(int v, int j)
{
    if (v < 1 || v > nvar || j < 1 || j > nobs) return;
    if (isstrtype(typlist[v - 1])) sstore(v, j, "");
    else store(v, j, misval);
}

int load_data(int v, int j, cell_class cls, const std::string& text)
{
    if (v < 1 || v > nvar || j < 1 || j > nobs) return 0;
    char buf[strslot];
    if (isstrtype(typlist[v - 1])) {
        if (cls == cls_number) {
            if (!xmlops.missing) return inconsistent();
            sstore(v, j, "");
            return 0;
        }
        std::snprintf(buf, sizeof buf, "%s", text.c_str());
        sstore(v, j, buf);
        return 0;
    }
    if (cls != cls_number) {
        if (!xmlops.missing) return inconsistent();
        store(v, j, misval);
        return 0;
    }
    const char* f = fmtlist[v - 1];
    bool datefmt = std::strncmp(f, "%d", 2) == 0 || std::strncmp(f, "%td", 3) == 0 || std::strncmp(f, "%-d", 3) == 0 ||
                   std::strncmp(f, "%-td", 4) == 0;
    double x;
    if (datefmt) {
        x = convert_to_nxdate(text);
    } else if (cnvstoval(text.c_str(), &x) != 0) {
        x = misval;
    }
    store(v, j, x);
    return 0;
}

int var_of(int col) { return ex.has_cells ? col - ex.c1 + 1 : col; }

int load_row(xml_node* row)
{
    const int j = xmlops.firstrow ? xml_obsnum : xml_obsnum + 1;
    int col = 1, lastv = 0;
    for (xml_node* c = first_cell(row); c; c = next_cell(c->next), ++col) {
        int idx = cell_index(c);
        if (idx > col) {
            for (; col < idx; ++col)
                if (in_cols(col)) set_empty(var_of(col), j);
        }
        if (!in_cols(col)) continue;
        const int v = var_of(col);
        lastv = v;
        xml_node* d = data_of(c);
        if (!d) {
            set_empty(v, j);
            continue;
        }
        const char* t = attr(d, "ss:Type");
        if (!t) return xml_error_msg(102, "ss:Type", "Data");
        const cell_class cls = class_of(t);
        std::string text = xml_get_tag_text(d, cls == cls_number ? xml_number_text : 245);
        if (int rc = load_data(v, j, cls, text)) return rc;
    }
    for (int v = lastv + 1; v <= nvar; ++v) set_empty(v, j);
    return 0;
}

int excelss_row_callback(xml_doc&, xml_node* row)
{
    if (poll_break()) return 1;
    xml_node* ws = row->parent;
    while (ws && ws->name != "Worksheet" && ws->name != "ss:Worksheet") ws = ws->parent;
    if (!ws) return xml_error_msg(101, "could not find Worksheet element");
    const char* nm = attr(ws, "ss:Name");
    if (!nm) return xml_error_msg(102, "ss:Name", "Worksheet");
    std::string name = std::string(nm).substr(0, 32);
    if (ex.sheet.empty()) ex.sheet = name;
    if (name != ex.sheet) return 0;
    xmlops.sheetfound = 1;
    if (ex.has_cells) {
        if (!ex.range_checked) {
            ex.range_checked = true;
            if (!parse_range(xmlops.cells, &ex.r1, &ex.c1, &ex.r2, &ex.c2) || ex.r2 < ex.r1 || ex.c2 < ex.c1 ||
                ex.r1 < 1 || ex.c1 < 1 || ex.r2 < 1 || ex.c2 < 1)
                return xml_error_msg(114);
        }
        ++ex.rows_met;
        if (ex.rows_met < ex.r1) return 0;
        if (ex.taken >= ex.r2 - ex.r1 + 1) return 0;
    }
    ++ex.taken;
    if (ex.taken == 1 && xmlops.firstrow) {
        ++xml_obsnum;
        return -1;
    }
    if (!ex.vars_made) {
        if (int rc = gen_vars(row)) return rc;
        ex.vars_made = true;
        if (ex.has_cells && nvar < ex.c2 - ex.c1 + 1) xml_error_msg(116, "variables");
    }
    if (int rc = load_row(row)) return rc;
    ++xml_obsnum;
    return 0;
}

int lastsaved_callback(xml_doc&, xml_node*) { return 0; }

}  // namespace

int xml_read_excel_worksheet(const char* fname)
{
    xml_obsnum = 0;
    xmlops.sheetfound = 0;
    ex = excel_reading{};
    ex.sheet = xmlops.sheet;
    ex.has_cells = xmlops.cells[0] != 0;
    if (ex.has_cells) {
        // A bad range is refused before any row is read.
        if (!parse_range(xmlops.cells, &ex.r1, &ex.c1, &ex.r2, &ex.c2) || ex.r2 < ex.r1 || ex.c2 < ex.c1 || ex.r1 < 1 ||
            ex.c1 < 1)
            return xml_error_msg(114);
        ex.range_checked = true;
    }
    xml_doc doc;
    xml_add_callback(doc, "Row", excelss_row_callback);
    xml_add_callback(doc, "LastSaved", lastsaved_callback);
    if (int rc = xml_parse_doc(fname, doc)) return rc;
    xml_free_doc(doc);
    const int rows = xml_obsnum - (xmlops.firstrow && xml_obsnum > 0 ? 1 : 0);
    if (ex.has_cells && ex.vars_made && rows < nobs) {
        xml_error_msg(116, "observations");
        nobs = rows;
    }
    macresave("S_FN", fname);
    update_datafile_name(fname);
    if (!xmlops.sheetfound) {
        xml_error_msg(112, xmlops.sheet);
        return 0;
    }
    if (!xmlops.nocompress && nvar > 0) {
        outlev_guard lev(s_outlev, s_outlev > outlev_error ? s_outlev : outlev_error);
        tok_borrow tb;
        char empty[2] = "";
        settok(empty);
        return compress();
    }
    return 0;
}
