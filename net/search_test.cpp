// net/search_test.cpp: net search against a server on 127.0.0.1 (the request it sends, the
// replies it shows, its refusals), and the copy, mkdir and rmdir commands.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "net/net.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

using nxtest::run_line;
using nxtest::slurp;
using nxtest::spit;

namespace {

std::string ok(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The path and query of the last request line.
std::string asked(nxtest::loopback_server& srv)
{
    auto all = srv.requests();
    if (all.empty()) return "";
    const std::string& r = all.back();
    const size_t a = r.find(' ') + 1;
    return r.substr(a, r.find(' ', a) - a);
}

TEST(NetSearch, RequestsRepliesAndRefusals)
{
    nxtest::scratch_dir scratch{"nxsearch"};
    nxtest::loopback_server srv(40);
    const std::string q = "/websee.cgi?r=2&s=";
    srv.replies[q + "bds&o=w&j=a&k=kernel+density"] = ok("@kdens!kdens@ kernel density\r\n");
    srv.replies[q + "ffs&o=w&j=a&k=x"] = ok("");
    srv.replies[q + "tdn&o=w&j=o&k=a%23b+c%26d%3De"] = ok("++601 oops\nfirst shown\nsecond shown\n");
    srv.replies[q + "bds&o=w&j=a&k=bad"] = ok("++junk\ntext\n");
    srv.start();
    const std::string eng = ", engine(" + srv.url("") + ")";

    std::string out;
    EXPECT_EQ(run_line("net search kernel density" + eng, &out), 0);
    EXPECT_EQ(asked(srv), q + "bds&o=w&j=a&k=kernel+density");
    EXPECT_EQ(out.rfind("(contacting " + srv.url("") + ")\n", 0), 0u) << out;
    EXPECT_NE(out.find("kdens kernel density"), std::string::npos) << out;

    // The banner's dividers are drawn as rules, not as the old help markup's text.
    EXPECT_EQ(run_line("net search kernel density" + eng + " window", &out), 0);
    const std::string rule = std::string(79, '-') + "\n";
    EXPECT_EQ(out.rfind(rule + srv.url("") + "\nSearch web for user-written additions to Nexum\n" + rule +
                            "\n(contacting ",
                        0),
              0u)
        << out;
    EXPECT_EQ(out.find(".-"), std::string::npos) << out;

    EXPECT_EQ(run_line("net search x" + eng + " filenames", &out), 0);
    EXPECT_EQ(asked(srv), q + "ffs&o=w&j=a&k=x");
    EXPECT_NE(out.find("no matches\n"), std::string::npos);
    EXPECT_EQ(run_line("net search x" + eng + " f errnone"), 111);

    // Characters that would cut or change the query arrive encoded.
    EXPECT_EQ(run_line("net search a#b c&d=e" + eng + " toc nonj or", &out), 601);
    EXPECT_EQ(asked(srv), q + "tdn&o=w&j=o&k=a%23b+c%26d%3De");
    EXPECT_EQ(out.find("oops"), std::string::npos) << out;
    EXPECT_NE(out.find("first shown\nsecond shown\n"), std::string::npos) << out;
    EXPECT_EQ(run_line("net search bad" + eng), 198);

    const size_t before = srv.requests().size();
    const struct {
        const char* line;
        const char* message;
    } refusals[] = {
        {"kernel, pkg toc", "options tocpkg, toc, and pkg are mutually exclusive"},
        {"kernel, everywhere filenames", "options everywhere and filenames are mutually exclusive"},
        {"kernel, filenames toc", "option filenames may not be combined with tocpkg or toc"},
        {"+x", "keywords may not contain characters + or &"},
        {"a &b", "keywords may not contain characters + or &"},
        {"", "keywords required"},
        {", or", "keywords required"},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(run_line(std::string("net search ") + r.line, &out), 198) << r.line;
        EXPECT_NE(out.find(r.message), std::string::npos) << r.line << ": " << out;
    }
    EXPECT_EQ(run_line("net search " + std::string(200, 'k'), &out), 198);
    EXPECT_NE(out.find("keywords may not exceed 200 characters"), std::string::npos);
    EXPECT_EQ(srv.requests().size(), before);
}

TEST(FileCommands, CopyMkdirRmdir)
{
    nxtest::scratch_dir scratch{"nxfilecmds"};
    spit("a.txt", "one\n");
    spit("crlf.txt", "x\r\ny\r\nz");
    std::string out;
    EXPECT_EQ(run_line("copy a.txt b.txt"), 0);
    EXPECT_EQ(run_line("copy a.txt b.txt", &out), 602);
    EXPECT_EQ(out, "file b.txt already exists\nr(602);\n");
    EXPECT_EQ(run_line("copy a.txt b.txt, append"), 0);
    EXPECT_EQ(slurp("b.txt"), "one\none\n");
    EXPECT_EQ(run_line("copy crlf.txt b.txt, replace"), 0);
    EXPECT_EQ(slurp("b.txt"), "x\r\ny\r\nz");
    EXPECT_EQ(run_line("copy a.txt b.txt, replace append", &out), 198);
    EXPECT_EQ(out, "option append not allowed\nr(198);\n");
    EXPECT_EQ(run_line("copy crlf.txt c.txt, text"), 0);
    EXPECT_EQ(slurp("c.txt"), "x\ny\nz\n");

    nxtest::loopback_server srv(4);
    srv.replies["/r.txt"] = ok("p\rq\r\n");
    srv.start();
    EXPECT_EQ(run_line("copy " + srv.url("/r.txt") + " d.txt, t"), 0);
    EXPECT_EQ(slurp("d.txt"), "p\nq\n");

    const mode_t saved = ::umask(077);
    EXPECT_EQ(run_line("mkdir d1, pub"), 0);
    EXPECT_EQ(run_line("mkdir d1", &out), 693);
    EXPECT_EQ(out, "could not create directory d1\nr(693);\n");
    EXPECT_EQ(run_line("mkdir d2"), 0);
    ::umask(saved);
    struct stat st {};
    ASSERT_EQ(::stat("d1", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    spit("d2/f", "f");
    EXPECT_EQ(run_line("rmdir d2", &out), 693);
    EXPECT_EQ(out, "could not remove directory d2\nr(693);\n");
    EXPECT_EQ(run_line("rmdir d1 d2"), 198);
    EXPECT_EQ(run_line("rmdir d1/"), 0);
    EXPECT_FALSE(nxtest::exists("d1"));
}

}  // namespace
