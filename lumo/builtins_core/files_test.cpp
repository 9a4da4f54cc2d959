// lumo/builtins_core/files_test.cpp: fopen() of a web file read through the file handles,
// against a server that the test runs on 127.0.0.1 (tests/support/loopback_server.h).
#include <string>

#include "engine/files/files_state.h"
#include "lumo/builtins_core/bitest.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace {

class Files : public BuiltinTest {
protected:
    nxtest::scratch_dir scratch{"nxlumofiles"};
    void SetUp() override
    {
        BuiltinTest::SetUp();
        hosttimeout = 5;
        readtimeout = 5;
    }
};

// A web file opens for reading only; its lines, ends of line of every kind and its bytes (a zero
// byte among them) come back exactly, then the end of the file.
TEST_F(Files, WebFileReadsExactly)
{
    const std::string body = std::string("alpha\nbeta\r\ngamma\rdelta") + '\0' + "\xff tail";
    nxtest::loopback_server srv(2);
    srv.replies["/data.txt"] = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    srv.start();
    const std::string url = srv.url("/data.txt");

    outcome fh = call("fopen", {str(url.c_str()), str("r")});
    ASSERT_EQ(fh.rc, 0);
    const double h = fh.d();
    for (const char* want : {"alpha", "beta", "gamma"}) {
        outcome line = call("fget", {s(h)});
        ASSERT_EQ(line.rc, 0);
        EXPECT_EQ(line.s(), want);
    }
    outcome rest = call("fget", {s(h)});
    EXPECT_EQ(rest.s(), std::string("delta") + '\0' + "\xff tail");
    EXPECT_EQ(call("fget", {s(h)}).rows(), 0);
    EXPECT_EQ(call("fstatus", {s(h)}).d(), -1);
    ASSERT_EQ(call("fclose", {s(h)}).rc, 0);

    outcome fh2 = call("fopen", {str(url.c_str()), str("r")});
    ASSERT_EQ(fh2.rc, 0);
    outcome all = call("fread", {s(fh2.d()), s(1000)});
    EXPECT_EQ(all.s(), body);
    EXPECT_EQ(call("fread", {s(fh2.d()), s(1000)}).rows(), 0);
    ASSERT_EQ(call("fclose", {s(fh2.d())}).rc, 0);

    // writing is refused before any traffic
    EXPECT_EQ(call("_fopen", {str(url.c_str()), str("w")}).d(), -633);
}

}  // namespace
