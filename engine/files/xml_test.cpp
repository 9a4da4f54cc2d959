// engine/files/xml_test.cpp: the XML reader on hostile and edge-case input, and the two XML
// document types checked with parsers that are not ours (xmllint, Python's xml.etree).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/files/files.h"
#include "engine/files/xml_internal.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

namespace {
using nxtest::run_line;
using nxtest::slurp;
using nxtest::spit;

class Xml : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxxml"};
    void SetUp() override
    {
        stopflag = 0;
        fresh_dataset(8 << 20);
    }
};

// Parses text; the top-level nodes stay in doc; what the reader printed goes to *out.
int parse_text(const std::string& text, xml_doc& doc, std::string* out = nullptr)
{
    spit("in.xml", text);
    testing::internal::CaptureStdout();
    int rc = xml_parse_doc("in.xml", doc);
    spoutflush();
    std::string o = testing::internal::GetCapturedStdout();
    if (out) *out = o;
    return rc;
}

TEST_F(Xml, EntitiesTranslateOnceAndUnknownOnesStay)
{
    struct row {
        const char* in;
        const char* out;
    };
    for (const row& r : {row{"x &amp;lt; y", "x &lt; y"}, row{"&#65;&#x41;&#x61;", "AAa"}, row{"&foo; &", "&foo; &"},
                         row{"&lt;&gt;&quot;&apos;&amp;", "<>\"'&"}, row{"&#;&#x;", "&#;&#x;"}, row{"&#321;", "A"}}) {
        std::string s = r.in;
        xml_xml2raw(s);
        EXPECT_EQ(s, r.out) << r.in;
    }
    EXPECT_EQ(xml_raw2xml("a&<b>\"'"), "a&amp;&lt;b&gt;&quot;&apos;");
}

TEST_F(Xml, TreeShapeTextAndMarkup)
{
    xml_doc doc;
    ASSERT_EQ(parse_text("<?xml version=\"1.0\"?>\n<!-- note -->\n<a><b>   </b><c> b </c><d k = 'v&amp;w' j=\"2\"/></a>\n",
                         doc),
              0);
    xml_node* decl = doc.top.first;
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->kind, xk_other);
    EXPECT_TRUE(decl->markup);
    xml_node* a = decl->next;   // the comment left no node
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "a");
    xml_node* b = xml_find_child(a, "b", xk_start);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->first, nullptr);   // blanks only: no text node
    xml_node* c = xml_find_child(a, "c", xk_start);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(xml_get_tag_text(c, 100), " b ");
    xml_node* d = xml_find_child(a, "d", xk_empty);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(xml_find_attribute(d, "k"), nullptr);
    EXPECT_EQ(xml_find_attribute(d, "k")->value, "v&w");
    EXPECT_EQ(xml_find_attribute(d, "j")->value, "2");
    EXPECT_EQ(xml_get_tag_text(a, 3), " b");   // at most size - 1 characters
}

TEST_F(Xml, BadAttributesAreReportedAndSkipped)
{
    struct row {
        const char* tag;
        const char* message;
    };
    for (const row& r : {row{"<e a=1/>", "attribute a's value was not delimited with quotes"},
                         row{"<e a=1 b='2'/>", "attribute a's value not delimited with quotes"},
                         row{"<e a/>", "attribute a name must be followed with equal sign"},
                         row{"<e a=x'1'/>", "attribute a's value not delimited with quotes"},
                         row{"<e a='1/>", "attribute a's value was not delimited with quotes"}}) {
        xml_doc doc;
        std::string out;
        int rc = parse_text(std::string("<r>") + r.tag + "<f/></r>", doc, &out);
        EXPECT_NE(out.find(std::string("element: e\n") + r.message), std::string::npos) << r.tag << out;
        EXPECT_EQ(rc, 0) << r.tag;
        xml_node* e = xml_find(doc.top.first, "e", xk_empty);
        ASSERT_NE(e, nullptr) << r.tag;
        EXPECT_TRUE(e->attributes.empty()) << r.tag;
        // The tag after it is still read: the bad value never ran past its own tag.
        EXPECT_NE(xml_find(doc.top.first, "f", xk_empty), nullptr) << r.tag;
    }
}

int keep(xml_doc&, xml_node*) { return -1; }
int consume(xml_doc&, xml_node*) { return 0; }
int stop(xml_doc&, xml_node*) { return 459; }

TEST_F(Xml, HandlersConsumeKeepOrStop)
{
    {
        xml_doc doc;
        xml_add_callback(doc, "o", consume);
        xml_add_callback(doc, "h", keep);
        EXPECT_EQ(xml_add_callback(doc, "h", keep), 9999);
        ASSERT_EQ(parse_text("<d><h>x</h><o>1</o><o>2</o></d>", doc), 0);
        xml_node* d = doc.top.first;
        EXPECT_NE(xml_find_child(d, "h", xk_start), nullptr);
        EXPECT_EQ(xml_find_child(d, "o", xk_start), nullptr);
    }
    {
        xml_doc doc;
        xml_add_callback(doc, "o", stop);
        EXPECT_EQ(parse_text("<d><o>1</o><o>2</o></d>", doc), 459);
    }
}

TEST_F(Xml, MalformedDocumentsFailWithoutCrashing)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    struct row {
        std::string text;
        int rc;
        const char* message;
    };
    const std::vector<row> rows = {
        {"<a><b></a></b>", 610, "bad XML syntax"},
        {"</a>", 610, "bad XML syntax"},
        {"<a><b>text", 610, "malformed XML document"},
        {"<a>x</a><b", 610, "malformed XML document"},
        {std::string("<a>x\0y</a>", 10), 610, "malformed XML document"},
        {deep, 610, "bad XML syntax"},
    };
    for (const row& r : rows) {
        xml_doc doc;
        std::string out;
        int rc = parse_text(r.text, doc, &out);
        EXPECT_NE(out.find(r.message), std::string::npos) << r.text.substr(0, 40) << out;
        EXPECT_EQ(rc, r.rc) << r.text.substr(0, 40);
    }
    xml_doc doc;
    EXPECT_EQ(xml_parse_doc("absent.xml", doc), 603);
}

// ---- the documents -----------------------------------------------------------------------------------

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

void make_data()
{
    for (const char* l : {"clear", "set obs 3", "gen double d = .1", "replace d = .a in 2", "gen float f = .1",
                          "gen byte b = _n", "gen str6 s = \"a<b&'\"", "replace s = \"  \" in 3", "label var d \"the d\"",
                          "label define yn 1 \"yes\" 2 \"no & <maybe>\"", "label values b yn",
                          "char d[note] \"hi <x>\"", "char _dta[who] \"&me\"", "sort b"})
        ASSERT_EQ(run_line(l), 0) << l;
}

TEST_F(Xml, DatasetDocumentReadsBackExactly)
{
    make_data();
    for (const char* opts : {"replace", "replace legible", "replace legible dtd"}) {
        make_data();
        ASSERT_EQ(run_line(std::string("xmlsave t, ") + opts), 0) << opts;
        std::string doc = slurp("t.xml");
        EXPECT_NE(doc.find(">0.1000000000000000055511151</v>"), std::string::npos) << opts;
        EXPECT_NE(doc.find(">0.100000001490116</v>"), std::string::npos) << opts;
        std::string out;
        ASSERT_EQ(run_line("xmluse t, clear", &out), 0) << opts << out;
        EXPECT_NE(out.find("(using doctype(dta) for t.xml)"), std::string::npos) << out;
        const value_label_table* yn = vlfind("yn");
        ASSERT_NE(yn, nullptr) << opts;
        EXPECT_EQ(vlnmappings(yn), 2) << opts << ": the two label lines and nothing else";
        for (const char* check :
             {"assert d == .1 in 1", "assert d == .a in 2", "assert f == float(.1)", "assert b == _n",
              "assert s == \"a<b&'\" in 1", "assert s == \"\" in 3", "confirm double variable d",
              "confirm float variable f", "confirm byte variable b", "confirm str6 variable s",
              "assert \"`: variable label d'\" == \"the d\"", "assert \"`: value label b'\" == \"yn\"",
              "assert \"`: label yn 2'\" == \"no & <maybe>\"", "assert \"`d[note]'\" == \"hi <x>\"",
              "assert \"`_dta[who]'\" == \"&me\"", "assert \"`: sortedby'\" == \"b\""})
            EXPECT_EQ(run_line(check), 0) << opts << ": " << check;
    }
    if (have("xmllint")) {
        make_data();
        ASSERT_EQ(run_line("xmlsave t, replace dtd"), 0);
        EXPECT_EQ(std::system("xmllint --valid --noout t.xml"), 0);
    }
}

TEST_F(Xml, DatasetDocumentLinesAndLayout)
{
    ASSERT_EQ(run_line("set obs 2"), 0);
    ASSERT_EQ(run_line("gen byte x = _n"), 0);
    ASSERT_EQ(run_line("xmlsave t if x == 2, replace legible dtd"), 0);
    std::string doc = slurp("t.xml");
    EXPECT_NE(doc.find("\t\t<nobs>1</nobs>\n"), std::string::npos);
    EXPECT_NE(doc.find("\t\t<o num='1'>\n\t\t\t<v varname='x'>2</v>\n\t\t</o>\n"), std::string::npos) << doc;
    EXPECT_NE(doc.find("\t<!ATTLIST char name  NMTOKEN #REQUIRED>\n"), std::string::npos);
    size_t a = doc.find("<!DOCTYPE"), b = doc.find("]>\n");
    int lines = 0;
    for (size_t i = a; i <= b; ++i) lines += doc[i] == '\n';
    EXPECT_EQ(lines, 48);   // 49 lines, the last ending at b + 2
}

TEST_F(Xml, DatasetDocumentErrors)
{
    ASSERT_EQ(run_line("set obs 1"), 0);
    ASSERT_EQ(run_line("gen x = 1"), 0);
    ASSERT_EQ(run_line("xmlsave t, replace"), 0);
    struct row {
        const char* line;
        int rc;
        const char* message;
    };
    for (const row& r : {row{"xmlsave t, doctype(xls)", 198, "invalid DTD specification xls"},
                         row{"xmluse t, doctype(xls)", 198, "invalid DTD specification xls"},
                         row{"xmluse t", 18, ""}, row{"xmlsave t", 602, "already exists"},
                         row{"xmluse t, clear doctype(excel)", 198, "incompatible XML doctype"}}) {
        std::string out;
        EXPECT_EQ(run_line(r.line, &out), r.rc) << r.line;
        EXPECT_NE(out.find(r.message), std::string::npos) << r.line << ": " << out;
    }
    std::string doc = slurp("t.xml");
    std::string nonobs = doc;
    nonobs.replace(nonobs.find("<nobs>"), nonobs.find("</nobs>") + 7 - nonobs.find("<nobs>"), "");
    spit("nonobs.xml", nonobs);
    std::string out;
    EXPECT_EQ(run_line("xmluse nonobs, clear", &out), 2000) << out;
    EXPECT_NE(out.find("nobs element was not found"), std::string::npos) << out;
    std::string notype = doc;
    notype.replace(notype.find("<type varname='x'>"), 0, "<type varname='y'>float</type>");
    notype.replace(notype.find("<type varname='x'>float</type>"), 30, "");
    spit("notype.xml", notype);
    EXPECT_EQ(run_line("xmluse notype, clear", &out), 610);
    EXPECT_NE(out.find("variable x has no type"), std::string::npos) << out;
    EXPECT_EQ(run_line("assert _N == 0 & c(k) == 0"), 0);
    spit("cut.xml", doc.substr(0, doc.find("</o>")));
    EXPECT_EQ(run_line("xmluse cut, clear", &out), 610);
    EXPECT_NE(out.find("malformed XML document"), std::string::npos) << out;
    EXPECT_EQ(run_line("assert _N == 0 & c(k) == 0 & \"$S_FN\" == \"\""), 0);
    EXPECT_EQ(run_line("xmluse t, clear firstrow", &out), 0);
    EXPECT_NE(out.find("(firstrow option ignored when using dta doctype)"), std::string::npos) << out;
}

TEST_F(Xml, SavingNoObservationsFailsAndWritesNothing)
{
    ASSERT_EQ(run_line("gen x = 1"), 0);
    for (const char* line : {"xmlsave t, replace", "xmlsave t, replace doctype(excel)"}) {
        std::string out;
        EXPECT_EQ(run_line(line, &out), 2000) << line;
        EXPECT_NE(out.find("no observations"), std::string::npos) << line << ": " << out;
        EXPECT_EQ(run_line("confirm new file t.xml"), 0) << line;
    }
}

// A failed write keeps the old document: a full disk says so as every writer does (699), any
// other failure is "I/O error on write" (693); both document types, at each of their writes.
TEST_F(Xml, FailedWritesKeepTheOldDocument)
{
    ASSERT_EQ(run_line("set obs 3000"), 0);
    ASSERT_EQ(run_line("gen x = _n"), 0);
    struct { void (*fail)(int); int want; const char* says; } faults[] = {
        {io_fail_write_at, 699, "insufficient disk space\n"},
        {io_write_error_at, 693, "I/O error on write\n"},
    };
    for (const char* line : {"xmlsave t, replace", "xmlsave t, replace doctype(excel)"}) {
        ASSERT_EQ(run_line(line), 0) << line;
        const std::string old = slurp("t.xml");
        for (auto& f : faults)
            for (int n = 1;; ++n) {
                f.fail(n);
                std::string out;
                int rc = run_line(line, &out);
                bool fired = io_fault_fired();
                io_faults_clear();
                if (!fired) break;
                EXPECT_EQ(rc, f.want) << line << ", write " << n;
                EXPECT_NE(out.find(f.says), std::string::npos) << line << ": " << out;
                EXPECT_EQ(slurp("t.xml"), old) << line << ", write " << n;
            }
    }
}

TEST_F(Xml, SpreadsheetWrittenAndReadBack)
{
    for (const char* l : {"set obs 4", "gen byte id = _n", "gen double x = 1/3", "replace x = . in 2",
                          "gen str8 name = \"n\" + string(_n)", "replace name = \"a&b\" in 1"})
        ASSERT_EQ(run_line(l), 0) << l;
    ASSERT_EQ(run_line("xmlsave s if id != 3, doctype(excel) replace"), 0);
    std::string doc = slurp("s.xml");
    EXPECT_NE(doc.find("ss:ExpandedColumnCount=\"3\" ss:ExpandedRowCount=\"5\"\n"), std::string::npos) << doc;
    EXPECT_NE(doc.find("<Cell><Data ss:Type=\"Number\">0.333333</Data></Cell>"), std::string::npos);
    EXPECT_NE(doc.find("<Cell></Cell>"), std::string::npos);
    if (have("python3")) {
        // Another parser reads the cells back.
        std::string py = "python3 -c \"import xml.etree.ElementTree as E; ns='{urn:schemas-microsoft-com:office:spreadsheet}';"
                         " r=[[ (c.find(ns+'Data').text if c.find(ns+'Data') is not None else '') for c in row]"
                         " for row in E.parse('s.xml').iter(ns+'Row')];"
                         " assert r==[['id','x','name'],['1','0.333333','a&b'],['2','','n2'],['4','0.333333','n4']], r\"";
        EXPECT_EQ(std::system(py.c_str()), 0);
    }
    std::string out;
    ASSERT_EQ(run_line("xmluse s, clear firstrow", &out), 0) << out;
    EXPECT_EQ(run_line("assert _N == 4 & id[3] == 4 & name[1] == \"a&b\" & x[2] == . & abs(x[1] - .333333) < 1e-12"), 0);
    ASSERT_EQ(run_line("xmluse s, clear cells(B2:C5) firstrow missing", &out), 0) << out;
    EXPECT_EQ(run_line("assert _N == 2 & c(k) == 2"), 0);
    EXPECT_EQ(run_line("xmluse s, clear cells(C1:A2)", &out), 198);
    EXPECT_NE(out.find("invalid cell range"), std::string::npos);
    EXPECT_EQ(run_line("xmluse s, clear sheet(nope)", &out), 0);
    EXPECT_NE(out.find("(excel sheet nope not found; no data loaded)"), std::string::npos) << out;
    EXPECT_EQ(run_line("xmluse s, clear", &out), 610);   // header strings, then numbers
    EXPECT_NE(out.find("data type of Excel column not consistent"), std::string::npos);
}

TEST_F(Xml, SpreadsheetCellKinds)
{
    spit("h.xml",
         "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
         "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
         "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
         "<Worksheet ss:Name=\"First\"><Table ss:ExpandedColumnCount=\"4\" ss:ExpandedRowCount=\"3\">\n"
         "<Row><Cell><Data ss:Type=\"String\">first name</Data></Cell><Cell><Data ss:Type=\"String\">when</Data></Cell>"
         "<Cell><Data ss:Type=\"String\">n</Data></Cell><Cell><Data ss:Type=\"String\">q</Data></Cell></Row>\n"
         "<Row><Cell><Data ss:Type=\"String\">Ann</Data></Cell><Cell><Data ss:Type=\"DateTime\">2010-06-10T13:45:00.000"
         "</Data></Cell><Cell><Data ss:Type=\"Number\">3</Data></Cell><Cell><Data ss:Type=\"Number\">8</Data></Cell></Row>\n"
         "<Row><Cell><Data ss:Type=\"String\">Bob</Data></Cell><Cell ss:Index=\"4\"><Data ss:Type=\"Number\">7</Data>"
         "</Cell></Row>\n</Table></Worksheet>\n"
         "<Worksheet ss:Name=\"Second\"><Table ss:ExpandedColumnCount=\"1\" ss:ExpandedRowCount=\"2\">\n"
         "<Row><Cell><Data ss:Type=\"String\">in</Data></Cell></Row><Row><Cell><Data ss:Type=\"Number\">1</Data></Cell>"
         "</Row></Table></Worksheet></Workbook>\n");
    std::string out;
    ASSERT_EQ(run_line("xmluse h, clear firstrow", &out), 0) << out;
    EXPECT_NE(out.find("(spaces converted to underscores for variable name: first_name)"), std::string::npos) << out;
    EXPECT_EQ(run_line("assert when[1] == mdy(6,10,2010) & \"`: format when'\" == \"%td\""), 0);
    EXPECT_EQ(run_line("assert n[2] == . & q[2] == 7 & first_name[2] == \"Bob\""), 0);
    ASSERT_EQ(run_line("xmluse h, clear firstrow datestring", &out), 0) << out;
    EXPECT_EQ(run_line("assert when[1] == \"2010-06-10T13:45:00.000\""), 0);
    // A header that is a reserved word gives the column's var#, the word its label.
    ASSERT_EQ(run_line("xmluse h, clear firstrow sheet(Second)", &out), 0) << out;
    EXPECT_NE(out.find("(in is invalid variable name; renaming to var1)"), std::string::npos) << out;
    EXPECT_EQ(run_line("assert var1[1] == 1 & \"`: variable label var1'\" == \"in\""), 0);
}

}  // namespace
