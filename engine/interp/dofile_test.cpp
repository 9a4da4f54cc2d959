#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/programs.h"
#include "engine/files/files.h"
#include "tests/support/engine_fixture.h"

namespace {

// Writes text to a scratch file and reads all its logical lines without echo.
std::vector<std::string> lines_of(const std::string& text, int delim = 0)
{
    char path[] = "/tmp/nxdofXXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    int rc = 0;
    dofile_reader* r = dofopen(path, &rc);
    EXPECT_NE(r, nullptr);
    std::vector<std::string> out;
    static char buf[2048];
    for (;;) {
        unsigned char eof = 0;
        int n = rddofile(buf, r, 1000, delim, &eof);
        if (eof) break;
        out.emplace_back(buf, static_cast<size_t>(n));
    }
    dofclos(r);
    unlink(path);
    return out;
}

using lines = std::vector<std::string>;

}  // namespace

TEST(Dofile, NewlineMode)
{
    struct { const char* text; lines want; } cases[] = {
        {"a b // c\nd\n", {"a b ", "d"}},
        {"a b /// c\n  d e\n", {"a b   d e"}},
        {"a /* x /* y */ z */ b\n", {"a  b"}},
        {"a/*x*/b\n", {"ab"}},
        {"a//b\n", {"a//b"}},
        {"// all\nx\n", {"", "x"}},
        {"di \"a // b\" // c\n", {"di \"a // b\" "}},
        {"di `\"a // \"b\"\"' // c\n", {"di `\"a // \"b\"\"' "}},
        {"a\tb\n", {"a       b"}},
        // A last line without its line end is a line too.
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"x", {"x"}},
        {"a\r", {"a"}},
        {"a // c", {"a "}},
        {"a /* b */", {"a "}},
        {"", {}},
        {"a /* one\ntwo */ b\n", {"a  b"}},
        // The end of the file ends a comment left open: what stands before it is a line.
        {"a\nsave d, replace /* open\n", {"a", "save d, replace"}},
        {"a /* open\nb\nc\n", {"a"}},
        {"a /* x */ b /* open", {"a  b"}},
        {"/* open\nb\n", {}},
        {"x\001y\n", {"xy"}},
    };
    for (auto& c : cases) EXPECT_EQ(lines_of(c.text), c.want) << c.text;
}

TEST(Dofile, SemicolonMode)
{
    struct { const char* text; lines want; } cases[] = {
        {"a ; b;\n", {"a ", " b"}},
        {"a\nb;\n", {"a b"}},
        {"di `\"x;y\"';\n", {"di `\"x", "y\"';"}},   // the rest opens a simple quote: the end ends it
        // The end of the file ends a last command without its `;`.
        {"a;\nb", {"a", "b"}},
        {"a;\nb\nc\n", {"a", "b c"}},
        {"a;\n  \n// note\n", {"a"}},
        {"#delimit cr\nz\n", {"#delimit cr", "z"}},   // (its caller, not the reader, runs #delimit)
        {"a\n// b;\n", {"a // b"}},
        {"\n\na;", {"a"}},
        {"a;\nb /* open;\nc;\n", {"a", "b"}},
    };
    for (auto& c : cases) EXPECT_EQ(lines_of(c.text, 1), c.want) << c.text;
}

TEST(Dofile, Utf16FilesAreReadAsUtf8)
{
    // "di 1\r\nü😀" in both byte orders, then a lone high surrogate before a letter.
    const std::string le("\xFF\xFE" "d\0i\0 \0" "1\0\r\0\n\0\xFC\0\x3D\xD8\x00\xDE", 20);
    const std::string be("\xFE\xFF" "\0d\0i\0 " "\0" "1\0\r\0\n\0\xFC\xD8\x3D\xDE\x00", 20);
    for (const std::string& t : {le, be}) EXPECT_EQ(lines_of(t), (lines{"di 1", "\xC3\xBC\xF0\x9F\x98\x80"}));
    // Without the mark, as many writers leave it.
    for (const std::string& t : {le.substr(2), be.substr(2)}) EXPECT_EQ(lines_of(t), (lines{"di 1", "\xC3\xBC\xF0\x9F\x98\x80"}));
    EXPECT_EQ(lines_of(std::string("\xFF\xFE\x00\xD8z\0\n\0", 8)), lines{"\xEF\xBF\xBDz"});
}

TEST(Dofile, TooLongEndsTheFile)
{
    std::string text(1200, 'x');
    text += "\nshort\n";
    EXPECT_EQ(lines_of(text), lines{});
}

// A read that fails is no end of the file: the do-file stops with 692 after its message, and the
// line the failed read cut is not run.
TEST(Dofile, FailedReadFailsTheRun)
{
    nxtest::scratch_dir dir;
    std::string text;
    for (int i = 0; i < 400; ++i) text += "global nread = $nread + 1\n";
    nxtest::spit(dir.file("r.do"), text);
    for (int n : {1, 2, 5}) {
        nxtest::run_line("global nread = 0");
        io_fail_read_at(n);
        std::string out;
        const int rc = nxtest::run_line("do r.do", &out);
        EXPECT_TRUE(io_fault_fired()) << n;
        io_faults_clear();
        EXPECT_EQ(rc, 692) << n << out;
        EXPECT_NE(out.find("I/O error on read"), std::string::npos) << out;
        std::string got;
        nxtest::run_line("display $nread", &got);
        // Whole lines only: the lines ended within the blocks of 512 bytes read before.
        const int lines_read = std::atoi(got.c_str() + got.find_first_of("0123456789"));
        EXPECT_EQ(lines_read, (n - 1) * 512 / 26) << n;
    }
}

TEST(Dofile, MissingFile)
{
    int rc = 0;
    EXPECT_EQ(dofopen("/nonexistent/dir/none.do", &rc), nullptr);
    EXPECT_EQ(rc, 601);
}


TEST(Dofile, BatchRunCountsItsDoFilesLinesInPercent)
{
    char path[] = "/tmp/nxdofXXXXXX";
    int fd = mkstemp(path);
    const std::string text = "display 1\r\ndisplay 2 ///\n  + 3\ndisplay 4\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    struct restore {
        unsigned char kb = nokbrd;
        ~restore() { nokbrd = kb; }
    } keep;
    nokbrd = 1;
    int rc = 0;
    dofile_reader* r = dofopen(path, &rc);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(batch_percent(), -1);   // nothing read yet
    // A do-file opened inside the batch do-file is not the one counted.
    ++nexum_level;
    dofile_reader* inner = dofopen(path, &rc);
    --nexum_level;
    std::vector<long> seen;
    static char buf[256];
    for (;;) {
        unsigned char eof = 0;
        rddofile(buf, r, 200, 0, &eof);
        if (eof) break;
        seen.push_back(batch_percent());
        rddofile(buf, inner, 200, 0, &eof);
    }
    EXPECT_EQ(seen, (std::vector<long>{25, 75, 100}));   // the joined line takes two
    dofclos(inner);
    dofclos(r);
    EXPECT_EQ(batch_percent(), -1);
    unlink(path);
}

TEST(Dofile, AnErrorKeepsTheChainOfDoFilesThatRanIt)
{
    nxtest::scratch_dir dir("nxdochain");
    std::FILE* f = std::fopen("inner.do", "w");
    std::fputs("display 1\nerror 459\n", f);
    std::fclose(f);
    f = std::fopen("outer.do", "w");
    std::fputs("display 0\n\ndo inner\n", f);
    std::fclose(f);
    // A failure a later line got past is no part of the chain of the one that stops the run.
    f = std::fopen("caught.do", "w");
    std::fputs("capture do inner\nerror 7\n", f);
    std::fclose(f);
    f = std::fopen("onward.do", "w");
    std::fputs("error 459\ndisplay 2\n", f);
    std::fclose(f);
    const struct {
        const char* line;
        int rc;
        std::vector<std::pair<std::string, long>> chain;
    } cases[] = {
        {"do outer", 459, {{"inner.do", 2}, {"outer.do", 3}}},
        {"do caught", 7, {{"caught.do", 2}}},
        {"do onward, nostop", 0, {}},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(nxtest::run_line(c.line, &out), c.rc) << c.line;
        std::vector<std::pair<std::string, long>> got;
        for (const do_stop& s : do_stop_chain) {
            got.emplace_back(s.name, s.line);
            EXPECT_EQ(s.path, dir.file(s.name)) << c.line;
        }
        EXPECT_EQ(got, c.chain) << c.line;
        EXPECT_EQ(do_stopped_line, c.chain.empty() ? 0 : c.chain.back().second) << c.line;
    }
}
