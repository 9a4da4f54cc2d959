// fuzz/parsers_fuzz.cpp: the command parsers. An input is a kind on its first line, the
// command's text on the second and, for some kinds, more lines:
//   syntax    the declaration; the third line is the text parsed (local 0)
//   numlist   the arguments of numlist
//   tokenize  the arguments of tokenize
//   gettoken  the arguments of gettoken; the third line is local x
//   label     the text after `label define lbl`
//   input     the variables of input; the next lines are its data
//   expr      an expression, displayed, generated and used as a condition
//   macfcn    the text after `local m :`
//   regex     the pattern; the third line is the text it is matched against
//   infile    the variables and options of free-format infile; the next lines are the file
//   dict      the next lines are a dictionary file, read by infile and by infix, and then
//             the data of an inline infix column list (the second line)
//   insheet   the options of insheet; the next lines are the file
//   xml       the options of xmluse; the next lines are the XML file, read as a dataset
//             document and as a spreadsheet
//   filefilter  the from() pattern; the third line is the to() pattern, the next lines the file
//   fileread  the directives of file read on a binary handle, then of file write on a text
//             handle; the next lines are the file read
// Another first line picks a kind from its bytes. A small dataset (x, y, s) is in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/interp/interp.h"
#include "fuzz/guard.h"
#include "fuzz/harness.h"

namespace {

const char* const kinds[] = {"syntax", "numlist", "tokenize", "gettoken", "label",
                             "input",  "expr",    "macfcn",   "regex",  "infile", "dict", "insheet", "xml",
                             "filefilter", "fileread"};
constexpr int nkinds = sizeof kinds / sizeof kinds[0];

std::vector<std::string> lines_of(const std::string& s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= s.size()) {
        size_t e = s.find('\n', i);
        if (e == std::string::npos) e = s.size();
        std::string l = s.substr(i, e - i);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
        i = e + 1;
    }
    return out;
}

int kind_of(const std::string& word)
{
    for (int k = 0; k < nkinds; ++k)
        if (word == kinds[k]) return k;
    unsigned sum = 0;
    for (unsigned char c : word) sum += c;
    return static_cast<int>(sum % nkinds);
}

void run_kind(int kind, const std::vector<std::string>& l)
{
    const std::string& text = l.size() > 1 ? l[1] : std::string();
    const std::string& more = l.size() > 2 ? l[2] : std::string();
    switch (kind) {
    case 0:
        macresave("_0", more.c_str());
        fz_run("capture syntax " + text);
        break;
    case 1: fz_run("capture numlist " + text); break;
    case 2:
        fz_run("capture tokenize " + text);
        fz_run("capture macro shift");
        break;
    case 3:
        macresave("_x", more.c_str());
        fz_run("capture gettoken " + text);
        break;
    case 4:
        fz_run("capture label define lbl " + text);
        fz_run("capture label values x lbl");
        fz_run("capture label list");
        fz_run("capture list x in 1/2");
        break;
    case 5: {
        std::string body = "clear\ninput " + text + "\n";
        for (size_t i = 2; i < l.size(); ++i) body += l[i] + "\n";
        body += "end\n";
        fz_write("input.do", reinterpret_cast<const uint8_t*>(body.data()), body.size());
        fz_run("capture run input.do");
        break;
    }
    case 6:
        fz_run("capture display " + text);
        fz_run("capture generate z = " + text);
        fz_run("capture count if " + text);
        break;
    case 7: fz_run("capture local m : " + text); break;
    case 8:
        macresave("_p", text.c_str());
        macresave("_s", more.c_str());
        fz_run("capture display regexm(`\"`s'\"', `\"`p'\"')");
        fz_run("capture display regexs(0)");
        fz_run("capture display regexr(`\"`s'\"', `\"`p'\"', \"<&>\")");
        break;
    case 9:
    case 10:
    case 11: {
        std::string body;
        for (size_t i = 2; i < l.size(); ++i) body += l[i] + "\n";
        const char* name = kind == 10 ? "d.dct" : "d.raw";
        fz_write(name, reinterpret_cast<const uint8_t*>(body.data()), body.size());
        if (kind == 9) {
            fz_run("capture infile " + text + " using d.raw, clear");
            fz_run("capture infile a b using d.raw, clear");
        } else if (kind == 10) {
            fz_run("capture infile using d.dct, clear");
            fz_run("capture infile using d.dct, using(d.dct) clear");
            fz_run("capture infix using d.dct, clear");
            fz_write("d.raw", reinterpret_cast<const uint8_t*>(body.data()), body.size());
            fz_run("capture infix " + text + " using d.raw, clear");
        } else {
            fz_run("capture insheet using d.raw, " + text + " clear");
        }
        fz_run("capture describe");
        fz_run("capture list in 1/5");
        break;
    }
    case 12: {
        std::string body;
        for (size_t i = 2; i < l.size(); ++i) body += l[i] + "\n";
        fz_write("d.xml", reinterpret_cast<const uint8_t*>(body.data()), body.size());
        fz_run("capture xmluse d.xml, clear " + text);
        fz_run("capture xmluse d.xml, clear doctype(dta)");
        fz_run("capture xmluse d.xml, clear doctype(excel) firstrow missing");
        fz_run("capture xmluse d.xml, clear doctype(excel) cells(A1:C3)");
        fz_run("capture list in 1/5");
        break;
    }
    case 13:
    case 14: {
        std::string body;
        for (size_t i = (kind == 13 ? 3 : 2); i < l.size(); ++i) body += l[i] + "\n";
        fz_write("f.raw", reinterpret_cast<const uint8_t*>(body.data()), body.size());
        if (kind == 13) {
            fz_run("capture filefilter f.raw g.raw, from(" + text + ") to(" + more + ") replace");
            fz_run("capture hexdump g.raw, analyze");
            break;
        }
        fz_run("capture file open h using f.raw, read binary");
        fz_run("capture file read h " + text);
        fz_run("capture file read h " + text);
        fz_run("capture file close h");
        fz_run("capture file open t using f.raw, read write");
        fz_run("capture file read t line");
        fz_run("capture file write t " + text);
        fz_run("capture file close _all");
        fz_run("capture hexdump f.raw");
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096 || fz_refused(data, size)) return 0;
    fz_start();
    fz_begin();
    fz_run("clear");
    fz_run("set obs 5");
    fz_run("generate x = _n");
    fz_run("generate y = x / 2");
    fz_run("generate str5 s = \"a\" + string(_n)");
    std::vector<std::string> l = lines_of(std::string(reinterpret_cast<const char*>(data), size));
    run_kind(kind_of(l[0]), l);
    fz_end();
    return 0;
}
