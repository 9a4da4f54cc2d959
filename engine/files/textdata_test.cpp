// Text import and export beyond what the do-file tests show: the number parser of text
// fields against the general one, the clipboard paste into the Data Editor, outfile under
// write failures and Break, and the record limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/files/textio.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

using nxtest::run_line;

TEST(TextNumbers, FastPathAgreesWithTheGeneralParser)
{
    struct { const char* text; bool fast; } cases[] = {
        {"0", true},        {"-0", true},         {"123456789", true}, {"1234567890123", true},
        {"-42", true},      {"1.5", true},        {".5", true},        {"-.25", true},
        {"5.", true},       {"0.1", true},        {"123.456789012345678", true},
        {"1e5", false},     {"+5", false},        {"-", false},        {".", false},
        {"1,5", false},     {" 5", false},        {"1.2.3", false},    {"", false},
        {"99999999999999999999999", true},
    };
    for (auto& c : cases) {
        double fast = 0, slow = 0;
        bool got = fast_decimal(c.text, std::strlen(c.text), &fast);
        EXPECT_EQ(got, c.fast) << c.text;
        if (got) {
            ASSERT_EQ(cnvstoz(c.text, &slow, 0), 0) << c.text;
            EXPECT_EQ(std::memcmp(&fast, &slow, sizeof fast), 0) << c.text;
        }
    }
    // Decimals of 1 to 17 digits with the point anywhere (halfway cases and long fractions
    // among them) give the general parser's bits.
    uint64_t seed = 88172645463325252ull;
    int bad = 0;
    for (int k = 0; k < 40000; ++k) {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        const int nd = 1 + static_cast<int>(seed % 17), point = static_cast<int>((seed >> 8) % (nd + 1));
        std::string t = (seed >> 20) & 1 ? "-" : "";
        uint64_t r = seed >> 24;
        for (int d = 0; d < nd; ++d) {
            if (d == point) t += '.';
            t += static_cast<char>('0' + (d == 0 && k % 3 == 0 ? 0 : r % 10));
            r = r / 10 ? r / 10 : seed * 2654435761u + static_cast<uint64_t>(d);
        }
        double fast = 0, slow = 0;
        if (!fast_decimal(t.data(), t.size(), &fast)) continue;
        ASSERT_EQ(cnvstoz(t.c_str(), &slow, 0), 0) << t;
        if (std::memcmp(&fast, &slow, sizeof fast) != 0 && ++bad <= 3) ADD_FAILURE() << t << ": " << fast << " against " << slow;
    }
}

class TextData : public ::testing::Test {
protected:
    nxtest::scratch_dir dir{"nxtext"};
    void SetUp() override
    {
        fresh_dataset();
        nxtest::fresh_store();
    }
};

// Pastes the text at the editor's column col, row 1: the code, and what was printed in out.
static int paste(const std::string& clip, int col, std::string& out)
{
    fe_clipboard_set(clip.data(), clip.size());
    edit_init(31);
    testing::internal::CaptureStdout();
    int rc = clippaste_inst(nullptr, col, 1, nullptr);
    spoutflush();
    out = testing::internal::GetCapturedStdout();
    edit_close();
    return rc;
}

TEST_F(TextData, ClipboardPasteIntoTheEditor)
{
    struct { const char* clip; int bypass; } single[] = {
        {"", 1}, {"  42", 1}, {"\"a\tb\"", 1}, {"\"a\" b", 0}, {"1\t2", 0}, {"x\n", 0},
    };
    for (auto& c : single) {
        fe_clipboard_set(c.clip, std::strlen(c.clip));
        EXPECT_EQ(bypass_insheet(), c.bypass) << c.clip;
    }
    // Two lines of three cells under a names line: three columns, two rows, named; whatever
    // line ends the copy came with.
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(eol[0] == '\r' ? eol[1] ? "CR LF" : "CR" : "LF");
        drop_all(0);
        std::string clip = std::string("id\tName\tprice") + eol + "1\tab\t2.5" + eol + "2\tcd\t3" + eol;
        fe_clipboard_set(clip.data(), clip.size());
        edit_init(31);
        lnvar = 0;
        std::string out;
        testing::internal::CaptureStdout();
        int rc = clippaste_inst(nullptr, 1, 1, nullptr);
        spoutflush();
        out = testing::internal::GetCapturedStdout();
        edit_close();
        EXPECT_EQ(rc, 0);
        EXPECT_NE(out.find("(3 vars, 2 obs pasted into editor)"), std::string::npos) << out;
        ASSERT_EQ(nvar, 3);
        EXPECT_EQ(nobs, 2);
        EXPECT_STREQ(varlist[0], "id");
        EXPECT_STREQ(varlist[1], "name");
        EXPECT_EQ(nexum_data(3, 1), 2.5);
        char b[32];
        EXPECT_STREQ(snexum_data(2, 2, b), "cd");
        char lab[96] = {};
        getvarlab(2, lab);
        EXPECT_STREQ(lab, "Name");
    }
    // A quote left open stops the paste before any cell changes, with the line it opened on.
    char b[32];
    std::string out;
    EXPECT_EQ(paste("x\t7\n\"y\t8\n", 2, out), 612);
    EXPECT_NE(out.find("unmatched quote: the clipboard data end inside a quoted cell\nerror in line 2 of clipboard data"),
              std::string::npos) << out;
    EXPECT_STREQ(snexum_data(2, 1, b), "ab");
}

// A read that fails anywhere is never taken for the end of the file: every text reader then
// fails with a code, whatever it read before.
TEST_F(TextData, FailedReadsAreNoEndOfFile)
{
    nxtest::spit(dir.file("d.raw"), "1 2\n3 4\n");
    nxtest::spit(dir.file("d.csv"), "a,b\n1,2\n3,4\n");
    nxtest::spit(dir.file("d.dct"), "infix dictionary using d.raw {\na 1\nb 3\n}\n");
    const char* lines[] = {"insheet using d.csv, clear", "infile a b using d, clear", "infix a 1 b 3 using d.raw, clear",
                           "infix using d.dct, clear"};
    for (const char* line : lines) {
        int fired_runs = 0;
        for (int n = 1;; ++n) {
            io_fail_read_at(n);
            std::string said;
            int rc = run_line(line, &said);
            bool fired = io_fault_fired();
            io_faults_clear();
            if (!fired) {
                EXPECT_EQ(rc, 0) << line << said;
                break;
            }
            ++fired_runs;
            EXPECT_NE(rc, 0) << line << " read " << n << said;
        }
        EXPECT_GT(fired_runs, 0) << line;
    }
}

TEST_F(TextData, OutfileKeepsTheOldFileOnFailure)
{
    ASSERT_EQ(run_line("set obs 50"), 0);
    ASSERT_EQ(run_line("gen x = _n"), 0);
    // A write failing anywhere leaves the old file whole, and no scratch file behind.
    for (int n = 1;; ++n) {
        nxtest::spit(dir.file("o.raw"), "old\n");
        io_fail_write_at(n);
        int rc = run_line("outfile x using o, replace");
        bool fired = io_fault_fired();
        io_faults_clear();
        if (!fired) break;
        EXPECT_EQ(rc, 699) << n;
        EXPECT_EQ(nxtest::slurp(dir.file("o.raw")), "old\n") << n;
    }
    EXPECT_NE(std::system("ls -a | grep -q '[.]part$'"), 0);
    // A new file that fails is not there at all.
    io_fail_write_at(1);
    EXPECT_EQ(run_line("outfile x using n1"), 699);
    io_faults_clear();
    EXPECT_FALSE(nxtest::exists(dir.file("n1.raw")));
    // A Break while writing: no file either, and the old one stays.
    for (const char* target : {"n1", "o"}) {
        nxtest::spit(dir.file("o.raw"), "old\n");
        resetparse();
        std::string line = std::string("x using ") + target + ", replace";
        settok(line.data());
        stopflag = 1;
        EXPECT_EQ(outfile(), 1) << target;
        stopflag = 0;
    }
    EXPECT_FALSE(nxtest::exists(dir.file("n1.raw")));
    EXPECT_EQ(nxtest::slurp(dir.file("o.raw")), "old\n");
    ASSERT_EQ(run_line("outfile x using o, replace"), 0);
    EXPECT_EQ(nxtest::slurp(dir.file("o.raw")).substr(0, 10), "        1\n");
}

// The columns and storage types come from one scan of the whole source: a column that only a
// later line has, a wider first line, names on the first line or not, and a source wider than
// the most variables, or than the names the command gives.
TEST_F(TextData, InsheetColumnsAndTypesOfRaggedLines)
{
    struct {
        const char* text;
        const char* line;
        int rc;
        const char* types;   // storage types of the variables, blank-separated
        int obs;
    } cases[] = {
        {"1,2\n3,4,5.5\n", "insheet using r.csv, clear", 0, "byte byte float", 2},
        {"a,b,c\n1,x\n200,y,70000\n", "insheet using r.csv, clear", 0, "int str1 long", 2},
        {"1,2,3\n4\n", "insheet using r.csv, clear", 0, "byte byte byte", 2},
        {"1,2\n3,4,5\n", "insheet p q using r.csv, clear", 102, "", 0},
        {"1,2\n3,4\n", "insheet p q r using r.csv, clear", 103, "", 0},
        {nullptr, "insheet using r.csv, clear", 103, "", 0},
    };
    std::string wide;
    for (int k = 0; k <= maxmaxvar; ++k) wide += k ? ",1" : "1";
    wide += "\n";
    for (auto& c : cases) {
        nxtest::spit(dir.file("r.csv"), c.text ? c.text : wide);
        ASSERT_EQ(run_line("clear"), 0);
        EXPECT_EQ(run_line(c.line), c.rc) << c.line;
        if (c.rc) continue;
        std::string types;
        for (int v = 1; v <= nvar; ++v) types += (v > 1 ? " " : "") + std::string(exvtype(typlist[v - 1]));
        EXPECT_EQ(types, c.types) << c.text;
        EXPECT_EQ(nobs, c.obs) << c.text;
    }
}

// Files whose data must not be lost without a word: quotes inside quoted cells, a quote left
// open, no data at all, a names line alone, lines wider than the most variables. Each case
// gives the code, what insheet says (and must not say), the variables and every observation
// (its cells joined by '|'), on both roads.
TEST_F(TextData, InsheetQuotesAndFilesThatHoldLittle)
{
    std::string open_quote = "id,x,s\n";
    for (int k = 1; k <= 50000; ++k) open_quote += std::to_string(k) + ",1.5," + (k == 300 ? "\"unterminated" : "w") + "\n";
    std::string wide;
    for (int k = 0; k < 3000; ++k) wide += (k ? "," : "") + std::to_string(k);
    wide += "\n";
    const std::string too_wide = "too many variables specified: 3000 cells in one line, and c(maxvar) is 2048\n";
    struct {
        std::string text;
        const char* opts;
        int rc;
        std::string said, unsaid;
        const char* vars;
        std::vector<std::string> rows;
    } cases[] = {
        // A doubled quote inside quotes is one quote; "" alone an empty cell.
        {"s,x\n\"he said \"\"hi\"\"\",1.5\n\"\"\"\",2\n\"\",3\n\"a,\"\"b\"\",c\",4\n", "", 0, "(2 vars, 4 obs)", "", "s x",
         {"he said \"hi\"|1.5", "\"|2", "|3", "a,\"b\",c|4"}},
        // Of two quoted parts apart only the second stays; text after the closing quote joins.
        {"s,n\n\"a\" \"b\",1\n\"a\"x,2\n\"a\"\"\",3\n", "", 0, "(2 vars, 3 obs)", "", "s n", {"b|1", "ax|2", "a\"|3"}},
        // A quoted cell over two lines is one cell.
        {"s,x\n\"two\nlines\",1\n", "", 0, "(2 vars, 1 obs)", "", "s x", {"two lines|1"}},
        {open_quote, "", 612, "unmatched quote: the file ends inside a quoted cell\nerror in line 301 of file\n", "obs)", "", {}},
        {"a,b\n1,\"x\n", "", 612, "error in line 2 of file\n", "", "", {}},
        {"", "", 612, "file e.csv contains no data\n", "error in line", "", {}},
        {" ,\n\n\t,\n", "", 612, "file e.csv contains no data\n", "error in line", "", {}},
        // A names line alone is data unless names says otherwise.
        {"a,b,c\n", "", 0, "(3 vars, 1 obs)", "", "v1 v2 v3", {"a|b|c"}},
        {"a,b,c\n", "names", 0, "(3 vars, 0 obs)", "", "a b c", {}},
        {wide + wide + wide, "", 103, too_wide + "error in line 1 of file\n", "", "", {}},
        {"1,2\n\n3,4\n" + wide, "", 103, too_wide + "error in line 4 of file\n", "", "", {}},
        // Lines of blanks before the data keep their numbers in a message.
        {"\n , \r\n\ra,b\n1,\"x\n", "", 612, "error in line 5 of file\n", "", "", {}},
        // A byte-order mark is no part of the first cell: numbers stay numbers, names names.
        {"\xEF\xBB\xBF" "1,2\n3,4\n", "", 0, "(2 vars, 2 obs)", "", "v1 v2", {"1|2", "3|4"}},
        {"\xEF\xBB\xBF" "id,s\n1,a\n", "", 0, "(2 vars, 1 obs)", "", "id s", {"1|a"}},
        {"\xEF\xBB\xBF", "", 612, "file e.csv contains no data\n", "error in line", "", {}},
    };
    int k = 0;
    for (auto& c : cases) {
        nxtest::spit(dir.file("e.csv"), c.text);
        for (int way = 0; way < 2; ++way) {
            insheet_twopass = way == 1;
            ASSERT_EQ(run_line("clear"), 0);
            std::string said;
            EXPECT_EQ(run_line(std::string("insheet using e.csv, clear ") + c.opts, &said), c.rc) << k;
            EXPECT_NE(said.find(c.said), std::string::npos) << k << ": " << said;
            if (!c.unsaid.empty()) {
                EXPECT_EQ(said.find(c.unsaid), std::string::npos) << k << ": " << said;
            }
            std::string vars;
            for (int v = 1; v <= nvar; ++v) vars += (v > 1 ? " " : "") + std::string(varlist[v - 1]);
            EXPECT_EQ(vars, c.vars) << k;
            std::vector<std::string> rows;
            char buf[256];
            for (int j = 1; j <= nobs; ++j) {
                std::string row;
                for (int v = 1; v <= nvar; ++v) {
                    if (v > 1) row += '|';
                    if (isstrtype(typlist[v - 1])) row += snexum_data(v, j, buf);
                    else {
                        std::snprintf(buf, sizeof buf, "%g", nexum_data(v, j));
                        row += buf;
                    }
                }
                rows.push_back(row);
            }
            EXPECT_EQ(rows, c.rows) << k;
        }
        insheet_twopass = false;
        ++k;
    }
}

// A names line's cells as variable names: letters, digits and underscores of the cell (leading
// digits and blanks passed over, cut to 32 characters); a cell that leaves no name a new
// variable may take (a reserved word, a storage type, nothing at all) or a name taken already
// gives the column's v#, or the first free v# after it; a name that is not the cell's text has
// that text as its label. On both roads.
TEST_F(TextData, InsheetNamesFromTheNamesLine)
{
    const std::string longcell = "Population of the county in thousands in 2010";
    struct { std::string cell, name, label; } cols[] = {
        {"lat", "lat", ""},
        {"long", "v2", "long"},
        {"double", "v3", "double"},
        {"float", "v4", "float"},
        {"int", "v5", "int"},
        {"byte", "v6", "byte"},
        {"in", "v7", "in"},
        {"using", "v8", "using"},
        {"with", "v9", "with"},
        {"if", "v10", "if"},
        {"_n", "v11", "_n"},
        {"_N", "v12", "_N"},
        {"_b", "v13", "_b"},
        {"_cons", "v14", "_cons"},
        {"_pi", "v15", "_pi"},
        {"str5", "v16", "str5"},
        {"", "v17", ""},
        {"lat", "v18", "lat"},                                       // a duplicate
        {longcell, "populationofthecountyinthousands", longcell},   // 32 characters kept
        {"Mag (Richter)", "magrichter", "Mag (Richter)"},
        {"2010", "v21", "2010"},
        {"1st place", "stplace", "1st place"},
        {"$%&", "v23", "$%&"},
        {"v26", "v26", ""},
        {"STR", "str", "STR"},
        {"_rc", "v1", "_rc"},                                        // its own v26 is taken
        {"x_1", "x_1", ""},
    };
    std::string head, data;
    for (size_t k = 0; k < std::size(cols); ++k) {
        head += (k ? "," : "") + cols[k].cell;
        data += (k ? "," : "") + std::string("x");
    }
    // The names line is found by a column numeric below it: the last.
    nxtest::spit(dir.file("h.csv"), head + ",n\n" + data + ",1\n");
    for (int way = 0; way < 2; ++way) {
        insheet_twopass = way == 1;
        ASSERT_EQ(run_line("insheet using h.csv, clear"), 0);
        ASSERT_EQ(nvar, static_cast<int>(std::size(cols)) + 1);
        EXPECT_EQ(nobs, 1);
        for (size_t k = 0; k < std::size(cols); ++k) {
            char lab[96] = {};
            getvarlab(static_cast<int>(k) + 1, lab);
            EXPECT_EQ(varlist[k], cols[k].name) << "cell '" << cols[k].cell << "'";
            EXPECT_EQ(lab, cols[k].label) << "cell '" << cols[k].cell << "'";
        }
    }
    insheet_twopass = false;
    // case keeps the capitals of a cell, a reserved word's among them.
    nxtest::spit(dir.file("c.csv"), "Lat,_N,Long,n\na,b,c,1\n");
    ASSERT_EQ(run_line("insheet using c.csv, case clear"), 0);
    ASSERT_EQ(nvar, 4);
    EXPECT_STREQ(varlist[0], "Lat");
    EXPECT_STREQ(varlist[1], "v2");
    EXPECT_STREQ(varlist[2], "Long");
}

// A paste's names line renames its columns; a cell that gives no usable name leaves the column's
// name and becomes its label, as in a file.
TEST_F(TextData, PasteNamesLineWithReservedWords)
{
    std::string out;
    EXPECT_EQ(paste("long\tName\t_n\n1\tab\t2\n", 1, out), 0) << out;
    ASSERT_EQ(nvar, 3);
    const char* names[] = {"var1", "name", "var3"};
    const char* labels[] = {"long", "Name", "_n"};
    for (int v = 1; v <= 3; ++v) {
        char lab[96] = {};
        getvarlab(v, lab);
        EXPECT_STREQ(varlist[v - 1], names[v - 1]);
        EXPECT_STREQ(lab, labels[v - 1]);
    }
}

// A plain cell is taken whole from the block; quoting every cell and ending every line with a
// carriage return sends the same text through the character loop alone. Both files must give
// the same variables, types and values: numbers, words, empty and missing cells, ragged, empty
// and blank-only lines, lines led by blanks and cells past the 244-character limit among them.
TEST_F(TextData, InsheetPlainCellsAsTheQuotedRoad)
{
    uint64_t seed = 7777;
    auto next = [&] { seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17; return seed; };
    for (const char sep : {',', '\t', ';'}) {
        std::string plain = "id" + std::string(1, sep) + "a" + sep + "b" + sep + "c\n";
        std::string quoted = "\"id\"" + std::string(1, sep) + "\"a\"" + sep + "\"b\"" + sep + "\"c\"\r\n";
        for (int line = 0; line < 400; ++line) {
            uint64_t r = next();
            if (r % 29 == 0) { plain += "\n"; quoted += "\r\n"; }
            if (r % 23 == 0) { plain += "   \n"; quoted += "   \r\n"; }
            if (r % 31 == 0) { plain += "  "; quoted += "  "; }
            int ncell = 1 + static_cast<int>(r % 4);
            for (int c = 0; c < ncell; ++c) {
                uint64_t k = next();
                std::string cell;
                switch (k % 8) {
                case 0: cell = std::to_string(static_cast<int>(k % 200) - 100); break;
                case 1: cell = std::to_string(k % 100000000); break;
                case 2: cell = std::to_string(k % 1000) + "." + std::to_string(k % 97); break;
                case 3: cell = c == 3 ? "w" + std::to_string(k % 50) : "-0.5"; break;
                case 4: cell = ""; break;
                case 5: cell = "."; break;
                case 6: cell = k % 5 == 0 ? std::string(250 + k % 20, 'x') : "1e3"; break;
                default: cell = std::to_string(k % 7); break;
                }
                // A line of one empty cell is a blank line unquoted but an observation quoted.
                if (ncell == 1 && cell.empty()) cell = "0";
                if (c) { plain += sep; quoted += sep; }
                plain += cell;
                quoted += "\"" + cell + "\"";
            }
            plain += r % 37 == 0 ? "\r\n" : "\n";
            quoted += "\r\n";
        }
        std::string opt = sep == ',' ? "comma" : sep == '\t' ? "tab" : "delimiter(\";\")";
        std::vector<std::string> got[2];
        const std::string* texts[2] = {&plain, &quoted};
        for (int way = 0; way < 2; ++way) {
            nxtest::spit(dir.file("q.csv"), *texts[way]);
            ASSERT_EQ(run_line("clear"), 0);
            ASSERT_EQ(run_line(("insheet using q.csv, clear " + opt).c_str()), 0) << sep;
            std::vector<std::string>& out = got[way];
            out.push_back(std::to_string(nvar) + " " + std::to_string(nobs));
            char buf[256];
            for (int v = 1; v <= nvar; ++v) {
                out.push_back(std::string(varlist[v - 1]) + " " + exvtype(typlist[v - 1]));
                for (int j = 1; j <= nobs; ++j) {
                    if (isstrtype(typlist[v - 1])) {
                        out.push_back(snexum_data(v, j, buf));
                    } else {
                        double x = nexum_data(v, j);
                        uint64_t bits;
                        std::memcpy(&bits, &x, sizeof bits);
                        out.push_back(std::to_string(bits));
                    }
                }
            }
        }
        EXPECT_EQ(got[0], got[1]) << "separator " << sep;
        EXPECT_GT(got[0].size(), 1000u);
    }
}

// What insheet made: the command's code and words, the variables with their types and labels,
// every value (a number by its bits).
std::vector<std::string> insheet_result(const std::string& line)
{
    std::vector<std::string> out;
    std::string said;
    const int rc = run_line(line, &said);
    out.push_back(std::to_string(rc) + " " + said);
    out.push_back(std::to_string(nvar) + " " + std::to_string(nobs));
    char buf[256];
    for (int v = 1; v <= nvar; ++v) {
        const char* lab = ptrvarlab(varlist[v - 1]);
        out.push_back(std::string(varlist[v - 1]) + " " + exvtype(typlist[v - 1]) + " " + (lab ? lab : ""));
        for (int j = 1; j <= nobs; ++j) {
            if (isstrtype(typlist[v - 1])) {
                out.push_back(snexum_data(v, j, buf));
            } else {
                double x = nexum_data(v, j);
                uint64_t bits;
                std::memcpy(&bits, &x, sizeof bits);
                out.push_back(std::to_string(bits));
            }
        }
    }
    return out;
}

// A file is read in one pass, its values kept while the types are found; the two-pass road
// (types, then values) is the reference. Both must make the same variables, types, labels and
// values, and say the same: columns that turn to strings late (after numbers, missing codes
// or only empty cells, so that the early cells are read again or not), ragged and blank
// lines, quoted cells, extended missing values in every numeric type, the edges of each
// integer type, float against double, cells past the limit, wide and long lines, carriage
// returns, and each way of naming the variables.
TEST_F(TextData, InsheetOnePassAsTheTwoPassRoad)
{
    auto rows = [](int n, const std::string& late, int at) {
        std::string t = "k,x,y,e\n";
        for (int k = 0; k < n; ++k) {
            t += std::to_string(k) + "," + (k == at ? late : k % 9 == 0 ? ".a" : k % 7 == 0 ? "." : std::to_string(k % 13) + ".25");
            t += "," + std::string(k == at ? "w" : "") + "," + (k >= at ? "q" + std::to_string(k % 3) : "") + "\n";
        }
        return t;
    };
    std::string wide, longline = std::string(300, 'z') + ",1\n";
    for (int k = 0; k < 700; ++k) wide += (k ? "," : "") + std::to_string(k * 37 % 1000);
    wide += "\n" + wide;
    for (int k = 0; k < 700; ++k) longline += std::string(k % 5 == 0 ? 250 : 3, static_cast<char>('a' + k % 26)) + ",\n";
    struct { std::string text; const char* opts; } cases[] = {
        {"a,b\n1,2\n3,x\n", ""},
        {"1,2\n3,x\n", ""},
        {rows(3000, "abc", 2500), ""},          // numbers and missing codes, then a word
        {rows(3000, "abc", 0), ""},
        {rows(3000, ".", 2999), ""},
        {rows(200, "1e3", 150), ""},
        {"x\n\n\n7\n\nword\n", "names"},        // only empty lines before the word
        {"1,,3\n,,\n4,5\n,,\n7\n", ""},
        {"\"1,5\",\"x\"\n\"2\",\" y \"\n 3 , z \n", ""},
        {"a,b,c,d,e\n.a,.b,.z,.,.q\n1,100,40000,1.5,1e300\n.c,-32767,-2147483647,.d,.e\n", ""},
        {"b,i,l,d\n100,32740,2147483620,3000000000\n-127,-32767,-2147483647,1\n", ""},
        {"b,i,l,d\n101,32741,2147483621,-0\n-128,-32768,-2147483648,0.1\n", ""},
        {"f,d\n0.1,0.1\n1.5,2147483621\n", ""},
        {"f,d\n0.1,0.1\n1.5,2147483621\n", "double"},
        {"h\n1.0X+1\n-1.8X-2\n", ""},
        {"s\n" + std::string(300, 'a') + "\n" + std::string(260, '7') + "\nb\n", ""},
        {"n\n" + std::string(260, '7') + "\n1\n", ""},
        {wide, ""},
        {longline, ""},
        {"a,b\r\n1,2\r\n3,4\r\n", ""},
        {"a,b\r1,x\r3,4\r", ""},
        {"a,b\n1,x\n3,4", ""},
        {"name one,Name Two,3rd\n1,2,3\n", ""},
        {"name one,Name Two,3rd\n1,2,3\n", "case"},
        {"x,y\n1,2\n", "nonames"},
        {"x,y\n1,2\n", "names"},
        {"1,2\n3,4\n", "names"},
        {"x,y,z,w\n1,2\n", ""},
        {"x,y\n", ""},
        {"x,y\n", "names"},
        {"  \n,,\n\n  a;b\n1;2\n", "delimiter(\";\")"},
        {"a\tb\n1\t\n\t2\n", ""},
    };
    std::vector<std::pair<std::string, std::string>> more;
    // Cells at the edges of the number read straight from the block, each below and above
    // plain numbers of its column: signs, points, digit counts, the limits of each type,
    // blanks, quotes and carriage returns beside the number.
    for (const char* cell : {"-0", "5.", ".5", "-.25", "-", "--1", "1-", "1.2.3", "1e5", "+5", " 7", "7 ",
                             "123456789012345", "1234567890123456", "0.000000000000001", "\"8\"", "0012",
                             "-2147483648", "2147483621", "32741", "-128", "1.0", "100", "7\r", ""}) {
        std::string t = "a,b\n1,2\n" + std::string(cell) + ",3\n4,5\n6," + cell + "\n-7,8\n";
        more.push_back({t, ""});
        more.push_back({t, "double"});
    }
    // A file past the reader's block, so that cells straddle its end, with several separators.
    for (const char* sep : {",", ";", " "}) {
        std::string t = std::string("i") + sep + "f" + sep + "n\n";
        for (int k = 0; k < 90000; ++k)
            t += std::to_string(k * 7919 % 100003) + sep + std::to_string(k % 977) + "." + std::to_string(k % 89) + sep +
                 (k % 1000 == 999 ? "" : "-" + std::to_string(k % 41)) + "\n";
        more.push_back({t, *sep == ',' ? "" : *sep == ';' ? "delimiter(\";\")" : "delimiter(\" \")"});
    }
    auto both_roads = [&](const std::string& text, const std::string& opts, int k) {
        nxtest::spit(dir.file("one.csv"), text);
        std::string line = "insheet using one.csv, clear " + opts;
        std::vector<std::string> got[2];
        for (int way = 0; way < 2; ++way) {
            insheet_twopass = way == 1;
            ASSERT_EQ(run_line("clear"), 0);
            got[way] = insheet_result(line);
        }
        insheet_twopass = false;
        EXPECT_EQ(got[0], got[1]) << "case " << k << ": " << text.substr(0, 60);
    };
    int k = 0;
    for (auto& c : cases) both_roads(c.text, c.opts, k++);
    for (auto& c : more) both_roads(c.first, c.second, k++);
    // Names given with the command, against names in the file.
    nxtest::spit(dir.file("one.csv"), "p,q\n1,x\n2,3\n");
    for (const char* line : {"insheet a b using one.csv, clear", "insheet a b using one.csv, clear nonames",
                             "insheet a using one.csv, clear"}) {
        std::vector<std::string> got[2];
        for (int way = 0; way < 2; ++way) {
            insheet_twopass = way == 1;
            ASSERT_EQ(run_line("clear"), 0);
            got[way] = insheet_result(line);
        }
        insheet_twopass = false;
        EXPECT_EQ(got[0], got[1]) << line;
    }
}

// Numbers written between commas straight from the formatter give the text of the general
// road, which a value label that matches no value forces: every kind of number, missing and
// extended missing values, with and without the missing option, under both versions' rules.
TEST_F(TextData, OutfileCommaNumbersAsTheGeneralRoad)
{
    const char* vals[] = {"0", "-0", "1.5", "1e20", "-123456789", ".5", ".", ".a", ".z", "123.456", "1e-10", "7"};
    ASSERT_EQ(run_line("set obs 12"), 0);
    ASSERT_EQ(run_line("gen double x = ."), 0);
    ASSERT_EQ(run_line("gen float f = ."), 0);
    for (int j = 1; j <= 12; ++j) {
        const std::string to = vals[j - 1];
        ASSERT_EQ(run_line(("replace x = " + to + " in " + std::to_string(j)).c_str()), 0);
        ASSERT_EQ(run_line(("replace f = " + to + " in " + std::to_string(j)).c_str()), 0);
    }
    ASSERT_EQ(run_line("label define none 99999 \"never\""), 0);
    for (const char* version : {"version 10", "version 8"})
        for (const char* opts : {"comma", "comma missing", "comma wide"}) {
            ASSERT_EQ(run_line(version), 0);
            ASSERT_EQ(run_line("label values x"), 0);
            ASSERT_EQ(run_line("label values f"), 0);
            ASSERT_EQ(run_line((std::string("outfile x f using p1, replace ") + opts).c_str()), 0);
            ASSERT_EQ(run_line("label values x none"), 0);
            ASSERT_EQ(run_line("label values f none"), 0);
            ASSERT_EQ(run_line((std::string("outfile x f using p2, replace ") + opts).c_str()), 0);
            EXPECT_EQ(nxtest::slurp(dir.file("p1.raw")), nxtest::slurp(dir.file("p2.raw"))) << version << ", " << opts;
        }
    ASSERT_EQ(run_line("version 10"), 0);
}

// A record past the reader's limit ends the read with r(611) after the count of what was read,
// those observations kept; never success over a file read in part.
TEST_F(TextData, RecordTooLongEndsTheRead)
{
    nxtest::spit(dir.file("long.raw"), "12\n" + std::string(524278, 'a') + "\n34\n");
    nxtest::spit(dir.file("one.dct"), "infile dictionary using long {\n  x\n}\n");
    nxtest::spit(dir.file("fix.dct"), "infix dictionary using long {\n  x 1-2\n}\n");
    const struct {
        const char* line;
        int nobs;
    } cases[] = {
        {"infix x 1-2 using long, clear", 1},
        {"infix using fix, clear", 1},
        {"infile using one, clear", 1},
        {"infix 2 lines 1: x 1-2 2: y 1-2 using long, clear", 0},   // inside an observation
        {"infix x 1-2 in 3 using long, clear", 0},                   // among the lines passed over
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(run_line(c.line, &out), 611) << c.line;
        const std::string count = "(" + std::to_string(c.nobs) + " observations read)\n";
        EXPECT_NE(out.find(count + "record too long\n"), std::string::npos) << c.line << "\n" << out;
        EXPECT_EQ(nobs, c.nobs) << c.line;
        if (c.nobs) {
            EXPECT_EQ(nexum_data(1, 1), 12) << c.line;
        }
    }
    // One character less is a record.
    nxtest::spit(dir.file("long.raw"), "12\n" + std::string(524277, 'a') + "\n34\n");
    EXPECT_EQ(run_line("infix x 1-2 using long, clear"), 0);
    EXPECT_EQ(nobs, 3);
}

TEST_F(TextData, EmptyLastLineIsNoObservation)
{
    nxtest::spit(dir.file("two.dct"), "infile dictionary {\n  x\n  y\n}\n");
    const struct {
        const char* data;
        int obs;
    } cases[] = {
        {"1 2\n3 4\n\n", 2},
        {"1 2\r\n3 4\r\n\r\n", 2},
        {"1 2\r3 4\r\r", 2},
        {"1 2\n3 4", 2},
        {"1 2\n\n3 4\n", 3},       // an empty line inside the file is an observation
        {"1 2\n3 4\n\n\n", 3},    // only the last line ends the file
        {"\n", 0},
    };
    for (auto& c : cases) {
        nxtest::spit(dir.file("d.raw"), c.data);
        EXPECT_EQ(run_line("infile using two, using(d) clear"), 0) << c.data;
        EXPECT_EQ(nobs, c.obs) << "dictionary: " << c.data;
        EXPECT_EQ(run_line("infix x 1 y 3 using d, clear"), 0) << c.data;
        EXPECT_EQ(nobs, c.obs) << "infix: " << c.data;
    }
}

namespace {

// The text a block reader of the given block size gives for the bytes of a file.
std::string read_through(const std::string& bytes, size_t cap)
{
    char path[] = "/tmp/nxu16XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    lseek(fd, 0, SEEK_SET);
    block_reader rd(fd, cap);
    std::string out;
    for (int c; (c = rd.get()) != eof_char;) out += static_cast<char>(c);
    close(fd);
    unlink(path);
    return out;
}

// UTF-16 code units as bytes, little- or big-endian, after the byte-order mark.
std::string utf16(const std::vector<unsigned>& units, bool le)
{
    std::string s = le ? "\xFF\xFE" : "\xFE\xFF";
    for (unsigned u : units) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        s += le ? lo : hi;
        s += le ? hi : lo;
    }
    return s;
}

}  // namespace

TEST(TextReader, Utf16FilesAreReadAsUtf8)
{
    // "a,Zü€😀\r\n" then a lone surrogate of each half: each block size cuts the text
    // somewhere else, through a pair, a unit and a line end.
    const std::vector<unsigned> units = {'a', ',', 'Z', 0xFC, 0x20AC, 0xD83D, 0xDE00, '\r', '\n', 0xDC00, 'x', 0xD800};
    const std::string want = "a,Z\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\n\xEF\xBF\xBDx\xEF\xBF\xBD";
    for (bool le : {true, false})
        for (size_t cap : {16, 17, 20, 24, 1 << 20}) {
            EXPECT_EQ(read_through(utf16(units, le), cap), want) << le << " " << cap;
            // Without its mark, as many writers leave it.
            EXPECT_EQ(read_through(utf16(units, le).substr(2), cap), want) << le << " " << cap;
        }
    // A long file: the blocks join without a character lost.
    std::vector<unsigned> many;
    std::string many_want;
    for (int i = 0; i < 50000; ++i) {
        many.insert(many.end(), {0xFC, 0xD83D, 0xDE00, '\n'});
        many_want += "\xC3\xBC\xF0\x9F\x98\x80\n";
    }
    EXPECT_EQ(read_through(utf16(many, true), 1 << 20), many_want);
    EXPECT_EQ(read_through(utf16(many, false), 4096), many_want);
    // An odd byte at the end, the mark alone, and a UTF-8 file are no UTF-16.
    EXPECT_EQ(read_through(utf16({'a'}, true) + "b", 16), "a\xEF\xBF\xBD");
    EXPECT_EQ(read_through("\xFF\xFE", 16), "");
    EXPECT_EQ(read_through("\xEF\xBB\xBFxy\n", 16), "xy\n");
}
