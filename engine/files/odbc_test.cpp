// engine/files/odbc_test.cpp: the odbc command against the SQLite ODBC driver, headless. Each
// test writes odbcinst.ini and odbc.ini (a DSN nxtest on a fresh SQLite file) into the run's
// folder of them, points ODBCSYSINI and ODBCINI there, and checks the database with the sqlite3
// tool.
// The tests of a database server run on PostgreSQL and MariaDB alike, each server started by the
// tests in a folder of their own (a unix socket there, no network), skipped with a line saying
// so where it is missing.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/build.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/files/odbc_internal.h"
#include "engine/interp/interp.h"
#include "engine/interp/services.h"
#include "tests/support/engine_fixture.h"

namespace {
using nxtest::run_line;

// What a shell command prints.
std::string shell_output(const std::string& cmd)
{
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Output as one line per line: a long one is continued on the next after "> ".
std::string unwrapped(std::string out)
{
    for (size_t at = 0; (at = out.find("\n> ", at)) != std::string::npos;) out.erase(at, 3);
    return out;
}

// The SQLite ODBC driver as the package lists it; "" when it is not installed.
const std::string& sqlite_driver()
{
    static const std::string path = [] {
        std::string s = shell_output("dpkg -L libsqliteodbc 2>/dev/null | grep 'libsqlite3odbc\\.so$' | head -1");
        while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
        return s;
    }();
    return path;
}

// What the sqlite3 tool prints for a query of the test database.
std::string sqlite(const std::string& db, const std::string& query)
{
    return shell_output("sqlite3 '" + db + "' \"" + query + "\" 2>&1");
}

// The elements of an array member of __ODBC_INFO, which the ODBC dialogs read, as a `.ref`
// macro reference expands them.
std::string expand(const std::string& ref)
{
    std::string text = class_link().expand(ref.c_str());
    class_link().release();
    return text;
}
std::vector<std::string> info_array(const char* name)
{
    std::vector<std::string> out;
    const std::string array = std::string("__ODBC_INFO.") + name;
    const int n = std::stoi(expand(array + ".arrnels"));
    for (int i = 1; i <= n; ++i) out.push_back(expand(array + "[" + std::to_string(i) + "]"));
    return out;
}

// The folder of odbcinst.ini and odbc.ini, one for the whole run: the driver manager takes
// their places once a run, so every test writes its data sources there.
const nxtest::scratch_dir& ini_dir()
{
    static const nxtest::scratch_dir d("nxodbcini", false);
    return d;
}
void write_ini(const std::string& odbcinst, const std::string& odbcini)
{
    nxtest::spit(ini_dir().file("odbcinst.ini"), odbcinst);
    nxtest::spit(ini_dir().file("odbc.ini"), odbcini);
    setenv("ODBCSYSINI", ini_dir().path().c_str(), 1);
    setenv("ODBCINI", ini_dir().file("odbc.ini").c_str(), 1);
}

// A server that takes every connection on a unix socket and never answers, until destroyed.
struct silent_server {
    std::string path;
    int fd = -1;
    std::atomic<bool> done{false};
    std::vector<int> held;
    std::thread thread;
    explicit silent_server(std::string where) : path(std::move(where))
    {
        std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        ::unlink(path.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) ADD_FAILURE() << "listen " << path;
        thread = std::thread([this] {
            while (!done) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0) held.push_back(::accept(fd, nullptr, nullptr));
            }
        });
    }
    ~silent_server()
    {
        done = true;
        thread.join();
        for (int c : held) ::close(c);
        ::close(fd);
        ::unlink(path.c_str());
    }
};

// A Break pressed ms milliseconds from now, as the front end's Break action sets it; the flag
// is cleared when the object goes.
struct break_after {
    std::thread thread;
    explicit break_after(int ms) : thread([ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        stopflag = 1;
    }) {}
    ~break_after()
    {
        thread.join();
        stopflag = 0;
    }
};

struct Odbc : ::testing::Test {
    nxtest::scratch_dir dir{"nxodbc"};
    std::string db;
    void SetUp() override
    {
        if (sqlite_driver().empty() || std::system("command -v sqlite3 >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "the SQLite ODBC driver or sqlite3 is not installed (scripts/setup.sh)";
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
        db = dir.file("t.db");
        write_ini("[SQLite3]\nDescription=SQLite3\nDriver=" + sqlite_driver() + "\n",
                  "[nxtest]\nDriver=SQLite3\nDatabase=" + db + "\n");
        sqlite(db, "create table t(id integer, name varchar(20), big bigint, d date, ts timestamp, x double);"
                   "insert into t values(1, 'O''Brien', 12345678901, '2020-01-02', '2020-01-02 03:04:05', 1.5);"
                   "insert into t values(2, NULL, NULL, NULL, NULL, NULL);"
                   "insert into t values(3, 'c', 3, '2021-03-04', '2021-03-04 00:00:00', -2);");
    }
};

TEST_F(Odbc, BrowsingListsTheSourceTablesAndColumns)
{
    std::string out;
    ASSERT_EQ(run_line("odbc list", &out), 0);
    const std::string rule(79, '-');
    EXPECT_NE(out.find(rule + "\nnxtest                             SQLite3\n" + rule), std::string::npos) << out;
    ASSERT_EQ(run_line("odbc query \"nxtest\"", &out), 0);
    EXPECT_NE(out.find("DataSource: nxtest\n"), std::string::npos) << out;
    EXPECT_NE(out.find(rule + "\nt\n" + rule), std::string::npos) << out;
    ASSERT_EQ(run_line("odbc describe \"t\", dsn(nxtest)", &out), 0);
    for (const char* col : {"\nid  ", "\nname  ", "\nbig  ", "\nx  "})
        EXPECT_NE(out.find(col), std::string::npos) << col << "\n" << out;
}

TEST_F(Odbc, BrowsingFillsTheArraysTheDialogsRead)
{
    using v = std::vector<std::string>;
    sqlite(db, "create table u(\\\"first name\\\" text, \\\"2nd\\\" integer, ok real);");
    ASSERT_EQ(run_line("odbc list"), 0);
    EXPECT_EQ(info_array("DS"), (v{"", "nxtest"}));
    EXPECT_EQ(info_array("DSDESC"), (v{"", "SQLite3"}));
    EXPECT_EQ(info_array("DSLABEL"), (v{"<Select one>", "nxtest -- SQLite3"}));
    ASSERT_EQ(run_line("odbc query \"nxtest\""), 0);
    EXPECT_EQ(info_array("TABLE"), (v{"t", "u"}));
    std::string out;
    ASSERT_EQ(run_line("odbc describe \"u\", dsn(nxtest)", &out), 0);
    EXPECT_EQ(info_array("VARIABLES"), (v{"first name", "2nd", "ok"}));
    EXPECT_EQ(info_array("VARLABELS"), (v{"first_name=\"first name\"", "var1=\"2nd\"", "ok=\"ok\""}));
    // A second run empties the arrays before filling them again.
    ASSERT_EQ(run_line("odbc describe \"t\", dsn(nxtest)"), 0);
    EXPECT_EQ(info_array("VARIABLES"), (v{"id", "name", "big", "d", "ts", "x"}));
    ASSERT_EQ(run_line("odbc list"), 0);
    EXPECT_EQ(info_array("DS"), (v{"", "nxtest"}));
}

TEST_F(Odbc, LoadMapsTheTypes)
{
    ASSERT_EQ(run_line("odbc load, table(t) dsn(nxtest) clear"), 0);
    ASSERT_EQ(nobs, 3);
    struct {
        const char* var;
        int type;
        const char* fmt;
    } cases[] = {
        {"id", nx_long, nullptr}, {"name", 20, nullptr},   {"big", 20, nullptr},
        {"d", nx_double, "%td"},  {"ts", nx_double, "%tc"}, {"x", nx_double, nullptr},
    };
    for (const auto& c : cases) {
        int v = sysfindvar(c.var);
        ASSERT_GT(v, 0) << c.var;
        EXPECT_EQ(typlist[v - 1], c.type) << c.var;
        if (c.fmt) {
            EXPECT_STREQ(fmtlist[v - 1], c.fmt) << c.var;
        }
    }
    char buf[246];
    EXPECT_STREQ(snexum_data(sysfindvar("big"), 1, buf), "12345678901");
    EXPECT_STREQ(snexum_data(sysfindvar("name"), 1, buf), "O'Brien");
    EXPECT_STREQ(snexum_data(sysfindvar("name"), 2, buf), "");
    EXPECT_EQ(run_line("assert d[1] == mdy(1,2,2020) & ts[1] == mdyhms(1,2,2020,3,4,5)"), 0);
    EXPECT_GE(nexum_data(sysfindvar("x"), 2), misval);
    EXPECT_GE(nexum_data(sysfindvar("d"), 2), misval);
    // A TINYINT beyond a byte promotes its variable; earlier observations keep their values.
    sqlite(db, "create table tt(a tinyint); insert into tt values(1); insert into tt values(200);");
    std::string out;
    ASSERT_EQ(run_line("odbc load, table(tt) dsn(nxtest) clear", &out), 0);
    EXPECT_NE(out.find("a was byte now int"), std::string::npos) << out;
    EXPECT_EQ(typlist[0], nx_int);
    EXPECT_EQ(nexum_data(1, 1), 1);
    EXPECT_EQ(nexum_data(1, 2), 200);
}

TEST_F(Odbc, LoadOptionsColumnListIfIn)
{
    struct {
        const char* line;
        int nobs;
        const char* firstvar;
        int firsttype;
    } cases[] = {
        {"odbc load id nm = name if id > 1, table(t) dsn(nxtest) clear", 2, "id", nx_long},
        {"odbc load in 2/3, table(t) dsn(nxtest) clear", 2, "id", nx_long},
        {"odbc load, table(t) dsn(nxtest) clear allstring", 3, "id", 10},
        {"odbc load, exec(\"select d from t\") dsn(nxtest) clear datestring", 3, "d", 10},
        {"odbc load, exec(\"select id as ID from t\") dsn(nxtest) clear lowercase", 3, "id", nx_long},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run_line(c.line), 0) << c.line;
        EXPECT_EQ(nobs, c.nobs) << c.line;
        EXPECT_STREQ(varlist[0], c.firstvar) << c.line;
        EXPECT_EQ(typlist[0], c.firsttype) << c.line;
    }
    ASSERT_EQ(run_line("odbc load id nm = name if id > 1, table(t) dsn(nxtest) clear"), 0);
    EXPECT_EQ(nexum_data(1, 1), 2);
    EXPECT_STREQ(varlist[1], "nm");
}

TEST_F(Odbc, Errors)
{
    struct {
        const char* line;
        int rc;
        const char* text;
    } cases[] = {
        {"odbc", 198, nullptr},
        {"odbc l", 101, "l not allowed"},
        {"odbc load, table(t) exec(x) dsn(nxtest)", 198, "table() and exec() are mutually exclusive"},
        {"odbc load, dsn(nxtest)", 198, "table() or exec() is required"},
        {"odbc load, table(t) dsn(nxtest) dialog(sometimes)", 198, "dialog(sometimes) invalid, please choose from"},
        {"odbc exec(\"select nosuch from t\"), dsn(nxtest)", 682, "[SQLite]no such column: nosuch"},
        {"odbc exec(\"create table t(x int)\"), dsn(nxtest)", 682, "[SQLite]table t already exists"},
        {"odbc exec \"select 1\", dsn(nxtest)", 198, "Sql command is required."},
        {"odbc sqlfile(nosuch.sql), dsn(nxtest)", 603, nullptr},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(run_line(c.line, &out), c.rc) << c.line;
        if (c.text) {
            EXPECT_NE(out.find(c.text), std::string::npos) << c.line << "\n" << out;
        }
    }
}

// The database's reason for refusing a statement is shown once, also under set debug.
TEST_F(Odbc, RefusedStatementSaysWhy)
{
    for (const char* debug : {"set debug off", "set debug on"}) {
        ASSERT_EQ(run_line(debug), 0);
        std::string out;
        EXPECT_EQ(run_line("odbc load, table(nosuch) dsn(nxtest) clear", &out), 682) << debug;
        const std::string why = "no such table: nosuch";
        const size_t at = out.find(why);
        EXPECT_NE(at, std::string::npos) << debug << "\n" << out;
        EXPECT_EQ(out.find(why, at + 1), std::string::npos) << debug << "\n" << out;
        EXPECT_EQ(run_line("assert r(sqlerror) == -1"), 0) << debug;
    }
    ASSERT_EQ(run_line("set debug off"), 0);
}

// A load that fails keeps the data that clear would have dropped; one that succeeds replaces
// them and leaves no snapshot behind.
TEST_F(Odbc, FailedLoadKeepsTheDataInMemory)
{
    ASSERT_EQ(run_line("set obs 3"), 0);
    ASSERT_EQ(run_line("generate x = 10 * _n"), 0);
    for (const char* line : {"odbc load, table(nosuch) dsn(nxtest) clear", "odbc load, exec(\"select nosuch from t\") dsn(nxtest) clear",
                             "odbc load nosuch, table(t) dsn(nxtest) clear", "odbc load, table(t) dsn(nxtest) clear bad"}) {
        EXPECT_NE(run_line(line), 0) << line;
        ASSERT_EQ(nvar, 1) << line;
        EXPECT_EQ(nobs, 3) << line;
        EXPECT_EQ(nexum_data(1, 3), 30) << line;
    }
    ASSERT_EQ(run_line("odbc load, table(t) dsn(nxtest) clear"), 0);
    EXPECT_EQ(nobs, 3);
    EXPECT_STREQ(varlist[0], "id");
    EXPECT_EQ(run_line("restore"), 622);
}

// Under set debug the connection strings are shown without any password: one holding ";" or a
// brace stays one value (braced) and is hidden whole, and one the user wrote into the data
// source name is hidden in any case and form.
TEST_F(Odbc, DebugShowsNoPassword)
{
    ASSERT_EQ(run_line("set debug on"), 0);
    struct {
        const char* line;
        const char* in;   // the string built, as shown
    } cases[] = {
        {"odbc load, table(t) dsn(nxtest) password(\"Se;cret\") clear", "DSN=nxtest;PWD=*****;\n"},
        {"odbc load, table(t) dsn(nxtest) user(\"u;v\") password(\"a}b;cret\") clear", "DSN=nxtest;UID={u;v};PWD=*****;\n"},
        {"odbc load, table(t) dsn(\"nxtest;Pwd=cret\") clear", "DSN=nxtest;Pwd=*****;\n"},
        {"odbc load, table(t) dsn(\"nxtest;password={x;y}};cret};uid=q\") clear", "DSN=nxtest;password=*****;uid=q;\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(run_line(c.line, &out), 0) << c.line << "\n" << out;
        EXPECT_NE(out.find(std::string("Connection Parameters (IN): ") + c.in), std::string::npos) << c.line << "\n" << out;
        EXPECT_EQ(out.find("cret"), std::string::npos) << c.line << "\n" << out;
    }
    ASSERT_EQ(run_line("set debug off"), 0);
    // Nor does the listing of a data source that carries one.
    for (const char* line : {"odbc query \"nxtest;PWD=cret\"", "odbc describe \"t\", dsn(\"nxtest;Pwd=cret\")"}) {
        std::string out;
        EXPECT_EQ(run_line(line, &out), 0) << line << "\n" << out;
        EXPECT_NE(out.find("DataSource: nxtest;"), std::string::npos) << line << "\n" << out;
        EXPECT_EQ(out.find("cret"), std::string::npos) << line << "\n" << out;
    }
}

// Integers are fetched 64 bits wide: ids and millisecond times past the long range arrive whole
// in a double, the variable promoted with its note; NULL stays missing.
TEST_F(Odbc, IntegersPast32BitsArriveWhole)
{
    sqlite(db, "create table w(id integer, ms integer, small tinyint, k smallint);"
               "insert into w values(1, 1609459200123, 1, 1);"
               "insert into w values(5000000000, -1609459200123, 5000000000, -40000);"
               "insert into w values(-2147483648, NULL, NULL, 2147483620);"
               "insert into w values(2147483620, 9007199254740993, -128, 2147483621);");
    std::string out;
    ASSERT_EQ(run_line("odbc load, table(w) dsn(nxtest) clear", &out), 0) << out;
    for (const char* note : {"id was long now double", "ms was long now double", "small was byte now double",
                             "k was int now long", "k was long now double"})
        EXPECT_NE(out.find(note), std::string::npos) << note << "\n" << out;
    const struct {
        const char* var;
        int type;
        double values[4];
    } cases[] = {
        {"id", nx_double, {1, 5000000000.0, -2147483648.0, 2147483620.0}},
        {"ms", nx_double, {1609459200123.0, -1609459200123.0, misval, 9007199254740992.0}},
        {"small", nx_double, {1, 5000000000.0, misval, -128}},
        {"k", nx_double, {1, -40000, 2147483620.0, 2147483621.0}},
    };
    for (const auto& c : cases) {
        const int v = sysfindvar(c.var);
        ASSERT_GT(v, 0) << c.var;
        EXPECT_EQ(typlist[v - 1], c.type) << c.var;
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(nexum_data(v, j), c.values[j - 1]) << c.var << "[" << j << "]";
    }
}

// A column named by a reserved word or a storage type loads as var# of its place, the name its
// label; describe shows the name the load gives.
TEST_F(Odbc, ReservedWordColumnsLoadUnderFallbackNames)
{
    sqlite(db, "create table r(id integer, \\\"long\\\" integer, \\\"double\\\" real, \\\"in\\\" text, "
               "\\\"_n\\\" integer, \\\"str5\\\" text);"
               "insert into r values(1, 2, 3.5, 'a', 5, 'b');");
    std::string out;
    ASSERT_EQ(run_line("odbc load, table(r) dsn(nxtest) clear", &out), 0) << out;
    EXPECT_NE(out.find("long invalid varname\n - converted long to var2\n"), std::string::npos) << out;
    const struct {
        const char* name;
        const char* label;
    } want[] = {{"id", ""}, {"var2", "long"}, {"var3", "double"}, {"var4", "in"}, {"var5", "_n"}, {"var6", "str5"}};
    ASSERT_EQ(nvar, 6);
    for (int v = 1; v <= 6; ++v) {
        char lab[96] = {};
        getvarlab(v, lab);
        EXPECT_STREQ(varlist[v - 1], want[v - 1].name);
        EXPECT_STREQ(lab, want[v - 1].label) << want[v - 1].name;
    }
    EXPECT_EQ(run_line("assert var2 == 2 & var3 == 3.5 & var4 == \"a\" & var5 == 5 & var6 == \"b\""), 0);
    ASSERT_EQ(run_line("odbc describe \"r\", dsn(nxtest)"), 0);
    EXPECT_EQ(info_array("VARLABELS"),
              (std::vector<std::string>{"id=\"id\"", "var1=\"long\"", "var2=\"double\"", "var3=\"in\"",
                                        "var4=\"_n\"", "var5=\"str5\""}));
}

TEST_F(Odbc, LoadBeyondTheLargestDataAreaStopsWithTheMemoryHint)
{
    sqlite(db, "create table big(x double, y double, z double);"
               "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
               "insert into big select i, i, i from n;");
    ASSERT_EQ(run_line("set memory 1m"), 0);
    std::string out;
    EXPECT_EQ(run_line("odbc load, table(big) dsn(nxtest)", &out), 198);
    EXPECT_NE(out.find("As a possible solution, try increasing memory using -set memory-"), std::string::npos)
        << out;
    EXPECT_EQ(nobs, 0);
    run_line("clear");
    EXPECT_EQ(run_line("set memory 64m"), 0);
    EXPECT_EQ(run_line("odbc load, table(big) dsn(nxtest)"), 0);
    EXPECT_EQ(nobs, 200000);
    run_line("clear");
    run_line("set memory 1m");
}

TEST_F(Odbc, InsertBindsValuesAndUpdateReportsNoMatch)
{
    ASSERT_EQ(run_line("set obs 2"), 0);
    ASSERT_EQ(run_line("generate str20 s = cond(_n == 1, \"O'Brien\", \"x\")"), 0);
    ASSERT_EQ(run_line("generate byte b = cond(_n == 1, 1, .)"), 0);
    ASSERT_EQ(run_line("generate double d = cond(_n == 1, 1.5, 1e-7)"), 0);
    std::string out;
    ASSERT_EQ(run_line("odbc insert, table(t2) dsn(nxtest) create sqlshow", &out), 0);
    EXPECT_NE(out.find("CREATE TABLE \"t2\" (\"s\" CHAR(20), \"b\" SMALLINT, \"d\" FLOAT(53))"), std::string::npos) << out;
    EXPECT_NE(out.find("INSERT INTO \"t2\" (\"s\", \"b\", \"d\") VALUES ('O''Brien', 1, 1.5)"), std::string::npos) << out;
    EXPECT_NE(out.find("INSERT INTO \"t2\" (\"s\", \"b\", \"d\") VALUES ('x', NULL, 1e-07)"), std::string::npos) << out;
    EXPECT_EQ(sqlite(db, "select s, b, d from t2"), "O'Brien|1|1.5\nx||1.0e-07\n");
    ASSERT_EQ(run_line("replace s = \"new\" in 1"), 0);
    ASSERT_EQ(run_line("odbc update s in 1, table(t2) dsn(nxtest) where(b)"), 0);
    EXPECT_EQ(sqlite(db, "select s from t2 where b = 1"), "new\n");
    ASSERT_EQ(run_line("replace b = 9 in 1"), 0);
    EXPECT_EQ(run_line("odbc update s in 1, table(t2) dsn(nxtest) where(b)"), 682);
    EXPECT_EQ(run_line("assert r(sqlerror) == 100"), 0);
    // A table name that is no plain identifier is quoted, never spliced into the statement.
    EXPECT_NE(run_line("odbc insert, table(\"t2; drop table t\") dsn(nxtest)"), 0);
    EXPECT_EQ(sqlite(db, "select count(*) from t"), "3\n");
}

// Infinities and numbers past the storable range are missing; a text past 244 bytes is cut
// between characters, never inside one.
TEST_F(Odbc, LoadKeepsToTheStorableValuesAndWholeCharacters)
{
    sqlite(db, "create table o(a double, b double, c double, d double, e double, f double, ok double, t text);"
               "insert into o values(1e999, -1e999, 1.797e308, -1.797e308, 1e308, 9e307, 8.9e307, "
               "replace(printf('%243s', ''), ' ', 'x') || char(233));");
    std::string out;
    ASSERT_EQ(run_line("odbc load, table(o) dsn(nxtest) clear", &out), 0) << out;
    EXPECT_EQ(run_line("assert missing(a, b, c, d, e, f) & a == . & f == . & ok == 8.9e307"), 0);
    char buf[246];
    EXPECT_EQ(std::string(snexum_data(sysfindvar("t"), 1, buf)), std::string(243, 'x'));
}

// Rows go many to a statement; a refused row stops the insert with the database's reason, the
// rows before it in the table (also those of its own batch), none after it.
TEST_F(Odbc, InsertStopsAtTheRefusedRow)
{
    sqlite(db, "create table k(id integer primary key, v text);");
    ASSERT_EQ(run_line("set obs 1000"), 0);
    ASSERT_EQ(run_line("generate long id = cond(_n == 700, 1, _n)"), 0);
    ASSERT_EQ(run_line("generate str8 v = \"v\" + string(_n)"), 0);
    std::string out;
    EXPECT_EQ(run_line("odbc insert, table(k) dsn(nxtest)", &out), 682);
    EXPECT_NE(out.find("UNIQUE constraint failed"), std::string::npos) << out;
    EXPECT_NE(out.find("(699 observations inserted before the error)\n"), std::string::npos) << out;
    EXPECT_EQ(sqlite(db, "select count(*), min(id), max(id), max(v = 'v' || id) from k"), "699|1|699|1\n");
    ASSERT_EQ(run_line("replace id = 700 in 700"), 0);
    ASSERT_EQ(run_line("odbc insert in 700/1000, table(k) dsn(nxtest)", &out), 0) << out;
    EXPECT_EQ(sqlite(db, "select count(*), sum(id) from k"), "1000|500500\n");
}

// Values that would end a string literal, end the statement or comment out its rest reach the
// table as they are, through insert and through update (as values and as the key).
TEST_F(Odbc, HostileValuesAreDataNeverStatement)
{
    const std::vector<std::string> hostile = {
        "it's",
        "x'); DROP TABLE t; --",
        "a;b",
        "-- all the rest",
        "'",
        "\\'",
        "1' OR '1'='1",
    };
    const int n = static_cast<int>(hostile.size());
    ASSERT_EQ(run_line("set obs " + std::to_string(n)), 0);
    ASSERT_EQ(run_line("generate str30 s = \"\""), 0);
    ASSERT_EQ(run_line("generate str30 k = \"\""), 0);
    ASSERT_EQ(run_line("generate long i = _n"), 0);
    const int vs = sysfindvar("s"), vk = sysfindvar("k");
    for (int j = 1; j <= n; ++j) {
        safe_sstore(vs, j, hostile[j - 1].c_str());
        safe_sstore(vk, j, ("k" + hostile[j - 1]).c_str());
    }
    ASSERT_EQ(run_line("odbc insert, table(h) dsn(nxtest) create"), 0);
    std::string want, wantk;
    for (const std::string& v : hostile) {
        want += v + "\n";
        wantk += "k" + v + "|" + v + "!\n";
    }
    EXPECT_EQ(sqlite(db, "select s from h order by i"), want);
    EXPECT_EQ(sqlite(db, "select count(*) from t"), "3\n");
    // update finds each row by its hostile key and writes a hostile value.
    for (int j = 1; j <= n; ++j) safe_sstore(vs, j, (hostile[j - 1] + "!").c_str());
    ASSERT_EQ(run_line("odbc update s, table(h) dsn(nxtest) where(k)"), 0);
    EXPECT_EQ(sqlite(db, "select k, s from h order by i"), wantk);
    EXPECT_EQ(sqlite(db, "select count(*) from t"), "3\n");
}

// A long insert or update says how far it has got (here at every statement).
TEST_F(Odbc, LongInsertAndUpdateSayHowFarTheyHaveGot)
{
    sqlite(db, "create table p(id integer, v double);");
    ASSERT_EQ(run_line("set obs 1200"), 0);
    ASSERT_EQ(run_line("generate long id = _n"), 0);
    ASSERT_EQ(run_line("generate double v = _n / 7"), 0);
    const int every = odbc_progress_ms;
    odbc_progress_ms = 0;
    std::string out;
    EXPECT_EQ(run_line("odbc insert, table(p) dsn(nxtest)", &out), 0) << out;
    EXPECT_NE(out.find("(256 observations sent so far)"), std::string::npos) << out;
    EXPECT_NE(out.find("(1024 observations sent so far)"), std::string::npos) << out;
    EXPECT_EQ(out.find("(1200 observations sent so far)"), std::string::npos) << out;
    EXPECT_EQ(run_line("odbc update v in 1/3, table(p) dsn(nxtest) where(id)", &out), 0) << out;
    EXPECT_NE(out.find("(2 observations sent so far)"), std::string::npos) << out;
    odbc_progress_ms = every;
    EXPECT_EQ(run_line("odbc insert, table(p) dsn(nxtest)", &out), 0) << out;
    EXPECT_EQ(out.find("sent so far"), std::string::npos) << out;
    EXPECT_EQ(sqlite(db, "select count(*) from p"), "2400\n");
}

TEST_F(Odbc, InsertAndUpdateRefuseAnEmptyDataset)
{
    const struct {
        const char* setup;   // run before both subcommands
        int rc;
        const char* message;
    } cases[] = {
        {"clear", 2000, "no observations"},
        {"set obs 2", 111, "no variables defined"},
    };
    for (const auto& c : cases)
        for (const char* cmd : {"odbc insert, table(t) dsn(nxtest)", "odbc update, table(t) dsn(nxtest) where(id)"}) {
            ASSERT_EQ(run_line(c.setup), 0);
            std::string out;
            EXPECT_EQ(run_line(cmd, &out), c.rc) << c.setup << "; " << cmd;
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        }
    EXPECT_EQ(sqlite(db, "select count(*) from t"), "3\n");
}

// noquote sends the names as typed (for the database to fold), in load, insert and update alike.
TEST_F(Odbc, NoquoteSendsTheNamesAsTyped)
{
    std::string out;
    ASSERT_EQ(run_line("odbc load, table(T) dsn(nxtest) clear noquote sqlshow", &out), 0) << out;
    EXPECT_NE(out.find("SELECT * FROM T\n"), std::string::npos) << out;
    ASSERT_EQ(run_line("odbc load, table(T) dsn(nxtest) clear sqlshow", &out), 0) << out;
    EXPECT_NE(out.find("SELECT * FROM \"T\"\n"), std::string::npos) << out;
    ASSERT_EQ(run_line("odbc insert id name, table(T) dsn(nxtest) noquote sqlshow", &out), 0) << out;
    EXPECT_NE(out.find("INSERT INTO T (id, name) VALUES (1, 'O''Brien')"), std::string::npos) << out;
    ASSERT_EQ(run_line("odbc update name, table(T) dsn(nxtest) where(id) noq sqlshow", &out), 0) << out;
    EXPECT_NE(out.find("UPDATE T SET name = 'O''Brien' WHERE id = 1"), std::string::npos) << out;
    EXPECT_EQ(sqlite(db, "select count(*) from t"), "6\n");
}

// A connection the driver manager cannot make says why without set debug: a data source that
// does not exist, a driver library that is missing; under set debug each reason once.
TEST_F(Odbc, RefusedConnectionSaysWhy)
{
    write_ini("[SQLite3]\nDescription=SQLite3\nDriver=" + sqlite_driver() + "\n[Gone]\nDriver=/nonexistent/libnxgone.so\n",
              "[nxtest]\nDriver=SQLite3\nDatabase=" + db + "\n[nodrv]\nDriver=Gone\n");
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"odbc load, table(t) dsn(nosuch) clear", "Data source name not found"},
        {"odbc load, table(t) dsn(nodrv) clear", "Can't open lib '/nonexistent/libnxgone.so'"},
        {"odbc query \"nodrv\"", "Can't open lib"},
        {"odbc describe \"t\", dsn(nodrv)", "Can't open lib"},
    };
    for (const char* debug : {"set debug off", "set debug on"}) {
        ASSERT_EQ(run_line(debug), 0);
        for (const auto& c : cases) {
            std::string out;
            EXPECT_EQ(run_line(c.line, &out), 682) << c.line;
            const size_t at = out.find(c.why);
            EXPECT_NE(at, std::string::npos) << debug << ": " << c.line << "\n" << out;
            EXPECT_EQ(out.find(c.why, at + 1), std::string::npos) << debug << ": " << c.line << "\n" << out;
        }
        // A password the driver's reason happens to repeat is hidden there too.
        for (const char* line : {"odbc load, table(t) dsn(nodrv) password(libnxgone) clear",
                                 "odbc load, table(t) dsn(\"nodrv;Pwd={libnxgone}\") clear"}) {
            std::string out;
            EXPECT_EQ(run_line(line, &out), 682) << line;
            EXPECT_NE(out.find("Can't open lib '/nonexistent/*****.so'"), std::string::npos) << debug << ": " << line << "\n" << out;
            EXPECT_EQ(out.find("libnxgone"), std::string::npos) << debug << ": " << line << "\n" << out;
        }
    }
    ASSERT_EQ(run_line("set debug off"), 0);
}

// A load with clear whose data cannot be kept aside (no room in the temporary folder) is refused
// before anything is dropped; with no data to keep, the same load needs no room and says nothing.
TEST_F(Odbc, LoadWithoutRoomToKeepTheDataKeepsThem)
{
    ASSERT_EQ(run_line("set obs 1000"), 0);
    ASSERT_EQ(run_line("generate x = 10 * _n"), 0);
    for (const char* line : {"odbc load, table(nosuch) dsn(nxtest) clear", "odbc load, table(t) dsn(nxtest) clear"}) {
        io_fail_write_at(1);
        std::string out;
        EXPECT_EQ(run_line(line, &out), 699) << line;
        const bool fired = io_fault_fired();
        io_faults_clear();
        EXPECT_TRUE(fired) << line;
        EXPECT_NE(out.find("insufficient disk space\n"), std::string::npos) << out;
        EXPECT_NE(out.find("odbc load needs room in the temporary folder to keep the data in memory"), std::string::npos) << out;
        ASSERT_EQ(nvar, 1) << line;
        EXPECT_EQ(nobs, 1000) << line;
        EXPECT_EQ(nexum_data(1, 1000), 10000) << line;
    }
    ASSERT_EQ(run_line("clear"), 0);
    io_fail_write_at(1);
    std::string out;
    EXPECT_EQ(run_line("odbc load, table(t) dsn(nxtest) clear", &out), 0) << out;
    io_faults_clear();
    EXPECT_EQ(out.find("insufficient"), std::string::npos) << out;
    EXPECT_EQ(nobs, 3);
}

// A time the driver gives as text that is no time stops the load naming its column and row;
// one that is reads with its sign.
TEST_F(Odbc, UnreadableTimeNamesItsColumnAndRow)
{
    sqlite(db, "create table tq(id integer, tm time); insert into tq values(1, '-01:30:00');"
               "insert into tq values(2, '100:00:01'); insert into tq values(3, 'soon');");
    std::string out;
    EXPECT_EQ(run_line("odbc load, table(tq) dsn(nxtest) clear", &out), 683) << out;
    EXPECT_NE(out.find("column tm, row 3: \"soon\" is not a time"), std::string::npos) << out;
    EXPECT_EQ(nobs, 0);
    ASSERT_EQ(run_line("odbc load if id < 3, table(tq) dsn(nxtest) clear", &out), 683) << out;
    sqlite(db, "delete from tq where id = 3;");
    ASSERT_EQ(run_line("odbc load, table(tq) dsn(nxtest) clear", &out), 0) << out;
    EXPECT_EQ(nexum_data(2, 1), -5400000);
    EXPECT_EQ(nexum_data(2, 2), 360001000);
}

TEST_F(Odbc, ExecBoxesAndSqlfile)
{
    std::string out;
    ASSERT_EQ(run_line("odbc exec(\"select id, name from t\"), dsn(nxtest)", &out), 0);
    for (const char* box : {"    1. ", "    2. ", "    3. "}) EXPECT_NE(out.find(box), std::string::npos) << out;
    EXPECT_EQ(run_line("assert r(c) == 2 & r(r) == 3"), 0);
    nxtest::spit(dir.file("s.sql"), "insert into t values(4, 'a;b', 4, NULL, NULL, 4);\n"
                                    "select name from t where id = 4;\n"
                                    "insert into t values(5, 'never', 5, NULL, NULL, 5)");
    ASSERT_EQ(run_line("odbc sqlfile(s.sql), dsn(nxtest) loud", &out), 0);
    EXPECT_NE(out.find("a;b"), std::string::npos) << out;
    EXPECT_EQ(sqlite(db, "select count(*) from t"), "4\n");
}

// A statement that runs long on a file database ends at a Break through the driver's cancel.
TEST_F(Odbc, BreakEndsALongStatement)
{
    ASSERT_EQ(run_line("set obs 3"), 0);
    ASSERT_EQ(run_line("generate x = 10 * _n"), 0);
    const auto began = std::chrono::steady_clock::now();
    int rc;
    {
        break_after b(300);
        rc = run_line("odbc load, exec(\"with recursive c(x) as (select 1 union all select x + 1 from c where x < 2000000000) "
                      "select count(*) as n from c\") dsn(nxtest) clear");
    }
    EXPECT_EQ(rc, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
    EXPECT_EQ(nobs, 3);
    EXPECT_EQ(run_line("assert x == 10 * _n"), 0);
}

// The older build has no class for the dialogs' lists (nor the dialogs): the odbc commands
// browse without it and say nothing of it.
TEST_F(Odbc, OlderBuildBrowsesWithoutTheDialogsClass)
{
    set_older_build(true);
    std::string out, all;
    EXPECT_EQ(run_line("odbc list", &out), 0) << out;
    all += out;
    EXPECT_EQ(run_line("odbc query \"nxtest\"", &out), 0) << out;
    all += out;
    EXPECT_EQ(run_line("odbc describe \"t\", dsn(nxtest)", &out), 0) << out;
    all += out;
    EXPECT_EQ(run_line("odbc exec(\"select 1\"), dsn(nxtest)", &out), 0) << out;
    all += out;
    set_older_build(false);
    EXPECT_EQ(all.find("not found"), std::string::npos) << all;
    EXPECT_NE(all.find("\nnxtest  "), std::string::npos) << all;
}

// The texts dates, durations and timestamps are written as, against the calendar (Python's
// datetime: 10101 days after 01jan1960 is 1987-08-28).
TEST(OdbcValues, TextsOfDatesDurationsAndTimestamps)
{
    using f = value_form;
    const struct {
        value_form form;
        double x;
        const char* want;   // null: no such date
    } cases[] = {
        {f::date, 10101, "1987-08-28"},          {f::date, 10101.7, "1987-08-28"},
        {f::date, 0, "1960-01-01"},              {f::date, -1, "1959-12-31"},
        {f::date, 2936549, "9999-12-31"},        {f::date, -679350, "0100-01-01"},
        {f::date, 2936550, nullptr},             {f::date, -679351, nullptr},
        {f::timestamp_d, 10101, "1987-08-28 00:00:00"},
        {f::timestamp_c, 1893553445250, "2020-01-02 03:04:05.250"},
        {f::timestamp_c, 20000, "1960-01-01 00:00:20"},
        {f::timestamp_c, -1, "1959-12-31 23:59:59.999"},
        {f::timestamp_c, 1e18, nullptr},
        {f::duration, 3600000, "01:00:00"},      {f::duration, -3020399000.0, "-838:59:59"},
        {f::duration, -1000, "-00:00:01"},       {f::duration, 360001000, "100:00:01"},
        {f::duration, 1500, "00:00:01.500"},     {f::duration, -0.4, "00:00:00"},
    };
    for (const auto& c : cases) {
        std::string text;
        const bool ok = form_text(c.form, c.x, text);
        EXPECT_EQ(ok, c.want != nullptr) << c.x;
        if (c.want && ok) {
            EXPECT_EQ(text, c.want) << c.x;
        }
    }
}


// ---- database servers of the tests' own ---------------------------------------------------------

std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// A text as one word of the shell.
std::string shq(const std::string& s)
{
    std::string out = "'";
    for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

// One throwaway server of a kind, started in a fresh folder on a unix socket there (no network)
// the first time a test needs it, and stopped and removed after the last test. Each kind gives
// what differs between the servers: its data sources, its client, the words of its refusals.
struct db_server {
    std::string name, key, skip;   // key: the data sources' names begin with it
    bool started = false;
    std::unique_ptr<nxtest::scratch_dir> dir;
    std::string socket;
    virtual ~db_server() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // The driver's lines of odbcinst.ini, and odbc.ini: the sources <key>, <key>cur (a result
    // fetched as it comes), <key>bad (a wrong password written in the source) and <key>gone (a
    // socket where no server is). The names
    // differ between the kinds, for the driver manager keeps what it read first in a run.
    virtual std::string odbcinst() const = 0;
    virtual std::string odbcini() const = 0;
    // What the server holds, one line per row, the columns split by |.
    virtual std::string query(const std::string& sql) const = 0;
    virtual void reset() = 0;   // an empty database
    virtual std::string ident(const std::string& n) const = 0;   // a name quoted in its client's SQL
    // A statement whose 3000th of 5000 rows fails, and the server's words for it.
    std::string midway, midway_reason, series5000;
    std::string duplicate_reason;    // a row refused for its key
    std::string pw_user, pw_reason;  // a user with a password, and the words for a wrong one
    std::string gone_reason;         // the words for a socket where no server is
    std::string as_double, as_bigint;   // printf forms of a cast
    bool nan_and_infinities = false;    // whether the server has them
    // Statements for its client after which the server drops the connection of a statement
    // that sends a row with id 600 or a packet over 16 kB; and those that undo them.
    std::string lose_connection, keep_connection;
    std::vector<std::string> lost_reasons;   // the words of the lost connection (one of them)
    struct time_case {
        const char* text;
        double ms;
    };
    std::vector<time_case> times;   // TIME values as the server writes them, and what they load as
    // Three TIME values as its client shows them, and the same a minute later: durations
    // negative and past 24 hours where the server has them.
    std::vector<std::string> durations, durations_later;
    std::string timestamp_type = "timestamp";   // its column type of a date and time
    std::string sleep_sql;                      // a statement that waits 30 s on the server
    // A socket where a server that takes the connection and never answers listens, and the
    // data source <key>hang for it.
    virtual std::string hang_socket() const { return ""; }
    void ensure()
    {
        if (!started) start();
        started = true;
    }
    // The server's folder and socket, known before it starts: the data sources of both kinds
    // are written from a run's first test on, for the driver manager keeps what it read first.
    virtual void place() = 0;
    std::string cast(const std::string& form, const std::string& x) const
    {
        char buf[400];
        std::snprintf(buf, sizeof buf, form.c_str(), x.c_str());
        return buf;
    }
};

// initdb into a fresh folder, started by pg_ctl on a unix socket in that folder. As root the
// server runs as the postgres user (initdb refuses root).
struct pg_server : db_server {
    std::string bin, as, driver;
    pg_server()
    {
        name = "PostgreSQL";
        key = "pg";
        midway = "select g, 1/(g-3000) as r from generate_series(1,5000) g";
        midway_reason = "division by zero";
        series5000 = "select g from generate_series(1,5000) g";
        duplicate_reason = "duplicate key value violates unique constraint";
        pw_user = "nxpw";
        pw_reason = "password authentication failed for user \"nxpw\"";
        gone_reason = "Is the server running locally and accepting connections on that socket?";
        as_double = "%s::float8";
        as_bigint = "%s::bigint";
        nan_and_infinities = true;
        lose_connection = "create function nx_lose() returns trigger language plpgsql as $$ begin "
                          "if new.id = 600 then perform pg_terminate_backend(pg_backend_pid()); end if; "
                          "return new; end $$; "
                          "create trigger nx_lose before insert on lost for each row execute function nx_lose()";
        lost_reasons = {"terminating connection due to administrator command"};
        times = {{"12:30:00", 45000000}, {"00:00:00", 0}, {"23:59:59.75", 86399000}, {"24:00:00", 86400000}};
        durations = {"01:00:00", "00:30:00", "23:58:59"};
        durations_later = {"01:01:00", "00:31:00", "23:59:59"};
        sleep_sql = "select pg_sleep(30)";
    }
    std::string hang_socket() const override { return socket + "/hang/.s.PGSQL.5432"; }
    std::string run(const std::string& cmd) { return shell_output(as + cmd + " 2>&1"); }
    void start() override
    {
        driver = trimmed(shell_output("dpkg -L odbc-postgresql 2>/dev/null | grep '/psqlodbca\\.so$' | head -1"));
        bin = trimmed(shell_output("ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1"));
        if (driver.empty() || bin.empty() || !nxtest::exists(bin + "/initdb")) {
            skip = "the PostgreSQL server or its ODBC driver is not installed (postgresql, odbc-postgresql: "
                   "scripts/setup.sh); the PostgreSQL server tests are skipped";
            return;
        }
        if (geteuid() == 0) {
            if (std::system("id postgres >/dev/null 2>&1") != 0) {
                skip = "running as root without a postgres user to run the server; the PostgreSQL server tests are skipped";
                return;
            }
            as = "runuser -u postgres -- ";
        }
        place();
        if (geteuid() == 0) std::system(("chown postgres '" + socket + "'").c_str());
        const std::string data = socket + "/data";
        std::string out = run("'" + bin + "/initdb' -D '" + data + "' -A trust -U nx -E UTF8 --no-locale");
        if (!nxtest::exists(data + "/PG_VERSION")) {
            skip = "initdb failed: " + out;
            return;
        }
        // The user nxpw logs in with a password; every other without.
        run("sh -c " + shq("printf 'local all nxpw scram-sha-256\\nlocal all all trust\\n' > '" + data + "/pg_hba.conf'"));
        out = run("'" + bin + "/pg_ctl' -D '" + data + "' -l '" + socket + "/log' -w -o \"-k " + socket +
                  " -c listen_addresses= -p 5432 -c fsync=off\" start");
        if (!nxtest::exists(socket + "/.s.PGSQL.5432")) {
            skip = "the server did not start: " + out;
            return;
        }
        query("create role nxpw login superuser password 'rightpw'");
    }
    void place() override
    {
        if (dir) return;
        dir = std::make_unique<nxtest::scratch_dir>("nxpg", false);
        socket = dir->path();
    }
    void stop() override
    {
        if (dir && skip.empty()) run("'" + bin + "/pg_ctl' -D '" + socket + "/data' -m immediate -w stop");
        dir.reset();
    }
    std::string odbcinst() const override
    {
        return "[pgsql]\nDriver=" + trimmed(shell_output("dpkg -L odbc-postgresql 2>/dev/null | grep '/psqlodbca\\.so$' | head -1")) + "\n";
    }
    std::string odbcini() const override
    {
        const std::string server = "Driver=pgsql\nServername=" + socket + "\nPort=5432\nDatabase=postgres\n";
        // pgcur fetches in blocks of 100 rows through a cursor, as for a large table.
        return "[pg]\n" + server + "Username=nx\nPassword=\n\n[pgcur]\n" + server +
               "Username=nx\nPassword=\nUseDeclareFetch=1\nFetch=100\n\n[pgbad]\n" + server +
               "Username=nxpw\nPassword=wrongpw\n\n[pggone]\nDriver=pgsql\nServername=" + socket +
               "/nosuch\nPort=5432\nDatabase=postgres\nUsername=nx\n\n[pghang]\nDriver=pgsql\nServername=" + socket +
               "/hang\nPort=5432\nDatabase=postgres\nUsername=nx\n";
    }
    std::string query(const std::string& sql) const override
    {
        return shell_output("'" + bin + "/psql' -X -At -h '" + socket + "' -p 5432 -U nx -d postgres -c " + shq(sql) + " 2>&1");
    }
    void reset() override { query("drop schema public cascade; drop schema if exists sales cascade; create schema public"); }
    std::string ident(const std::string& n) const override { return "\"" + n + "\""; }
};

// mariadb-install-db into a fresh folder, then mariadbd on a socket in that folder, without
// networking. As root the server runs as the mysql user (--user=).
struct my_server : db_server {
    std::string daemon, installer, client, driver, pidfile, user;
    my_server()
    {
        name = "MariaDB";
        key = "my";
        midway = "select seq as g, (select seq from seq_1_to_2 where s.seq = 3000) as r from seq_1_to_5000 s";
        midway_reason = "Subquery returns more than 1 row";
        series5000 = "select cast(seq as decimal(9, 0)) as g from seq_1_to_5000";
        duplicate_reason = "Duplicate entry";
        pw_user = "nx";
        pw_reason = "Access denied for user 'nx'";
        gone_reason = "Can't connect to local server through socket";
        as_double = "cast(%s as double)";
        as_bigint = "cast(%s as signed)";
        lose_connection = "set global max_allowed_packet = 16384";
        // Its own reason, or the client's when the socket closes before the reason is read.
        lost_reasons = {"Got a packet bigger than", "Server has gone away"};
        keep_connection = "set global max_allowed_packet = 16777216";
        // A TIME is a signed duration of up to 838 hours.
        times = {{"12:30:00", 45000000}, {"-12:30:00", -45000000}, {"838:59:59", 3020399000.0},
                 {"-838:59:59", -3020399000.0}, {"-00:00:01", -1000}, {"00:00:00", 0}};
        durations = {"-838:59:59", "100:00:01", "-00:00:01"};
        durations_later = {"-838:58:59", "100:01:01", "00:00:59"};
        timestamp_type = "datetime";
        sleep_sql = "select sleep(30)";
    }
    std::string hang_socket() const override { return dir->path() + "/hang.sock"; }
    void start() override
    {
        driver = trimmed(shell_output("dpkg -L odbc-mariadb 2>/dev/null | grep '/libmaodbc\\.so$' | head -1"));
        daemon = trimmed(shell_output("command -v mariadbd || ls /usr/sbin/mariadbd 2>/dev/null"));
        installer = trimmed(shell_output("command -v mariadb-install-db 2>/dev/null"));
        client = trimmed(shell_output("command -v mariadb 2>/dev/null"));
        if (driver.empty() || daemon.empty() || installer.empty() || client.empty()) {
            skip = "the MariaDB server or its ODBC driver is not installed (mariadb-server, odbc-mariadb: "
                   "scripts/setup.sh); the MariaDB server tests are skipped";
            return;
        }
        if (geteuid() == 0) {
            if (std::system("id mysql >/dev/null 2>&1") != 0) {
                skip = "running as root without a mysql user to run the server; the MariaDB server tests are skipped";
                return;
            }
            user = " --user=mysql";
        }
        place();
        if (geteuid() == 0) std::system(("chown mysql '" + dir->path() + "'").c_str());
        const std::string data = dir->path() + "/data";
        pidfile = dir->path() + "/pid";
        // Its scratch files in its own folder, for the installer's server and the server alike: a
        // MariaDB server that starts removes every temporary table file it finds in its tmpdir,
        // and in a shared /tmp those are the ones another test's installer is building the
        // system tables with; that install then ends halfway, without the root user.
        const std::string tmp = dir->path() + "/tmp";
        std::system(("mkdir -p '" + tmp + "'" + (geteuid() == 0 ? " && chown mysql '" + tmp + "'" : std::string())).c_str());
        const std::string small = " --innodb-buffer-pool-size=16M --innodb-log-file-size=4M --innodb-use-native-aio=0"
                                  " --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci --tmpdir=" + tmp;
        std::string out = shell_output("'" + installer + "' --no-defaults --datadir='" + data + "'" + user + small +
                                       " --auth-root-authentication-method=normal --skip-test-db 2>&1");
        // The installer writes this file only when all of the system tables were made.
        if (!nxtest::exists(data + "/mysql_upgrade_info")) {
            skip = "mariadb-install-db failed: " + out;
            return;
        }
        // The log is named with its .err, which the server would add to a name without one.
        const std::string run = "'" + daemon + "' --no-defaults --datadir='" + data + "' --socket='" + socket +
                                "' --skip-networking --pid-file='" + pidfile + "' --log-error='" + dir->path() + "/log.err'" +
                                user + small + " >>'" + dir->path() + "/out' 2>&1 &";
        // Up when its client answers (at most a minute); on a machine busy with the rest of the
        // suite a server that never came up is started once more before the tests give up on it.
        for (int attempt = 0; attempt < 2 && trimmed(query("select 1")) != "1"; ++attempt) {
            if (attempt) {
                const std::string pid = trimmed(nxtest::slurp(pidfile));
                if (!pid.empty()) std::system(("kill -9 " + pid + " 2>/dev/null").c_str());
                usleep(500000);
            }
            std::system(run.c_str());
            for (int k = 0; k < 600 && trimmed(query("select 1")) != "1"; ++k) usleep(100000);
        }
        if (trimmed(query("select 1")) != "1") {
            skip = "the MariaDB server did not start: " + nxtest::slurp(dir->path() + "/log.err") +
                   nxtest::slurp(dir->path() + "/out");
            return;
        }
        query("create user nx@localhost identified by 'nxpw'; grant all on *.* to nx@localhost");
    }
    void place() override
    {
        if (dir) return;
        dir = std::make_unique<nxtest::scratch_dir>("nxmy", false);
        socket = dir->path() + "/sock";
    }
    void stop() override
    {
        // A server that came up too late for the tests is stopped too: none outlives the run.
        if (dir && !pidfile.empty()) {
            const std::string pid = trimmed(nxtest::slurp(pidfile));
            if (!pid.empty()) {
                std::system(("kill -9 " + pid + " 2>/dev/null").c_str());
                for (int k = 0; k < 100 && std::system(("kill -0 " + pid + " 2>/dev/null").c_str()) == 0; ++k) usleep(50000);
            }
        }
        dir.reset();
    }
    std::string odbcinst() const override
    {
        return "[maria]\nDriver=" + trimmed(shell_output("dpkg -L odbc-mariadb 2>/dev/null | grep '/libmaodbc\\.so$' | head -1")) + "\n";
    }
    std::string odbcini() const override
    {
        const std::string server = "Driver=maria\nSocket=" + socket + "\nDatabase=nx\nUser=nx\nCHARSET=utf8mb4\n";
        return "[my]\n" + server + "Password=nxpw\n\n[mycur]\n" + server + "Password=nxpw\nNO_CACHE=1\n\n[mybad]\n" +
               server + "Password=wrongpw\n\n[mygone]\nDriver=maria\nSocket=" + socket + "-nosuch\nDatabase=nx\nUser=nx\n\n" +
               "[myhang]\nDriver=maria\nSocket=" + hang_socket() + "\nDatabase=nx\nUser=nx\nPassword=nxpw\n";
    }
    std::string query(const std::string& sql) const override
    {
        std::string out = shell_output("'" + client + "' --no-defaults --connect-timeout=10 -S '" + socket + "' -u root -N -B -e " +
                                       shq("create database if not exists nx; use nx; " + sql) + " 2>&1");
        for (char& ch : out)
            if (ch == '\t') ch = '|';
        return out;
    }
    void reset() override { query("drop database if exists nx; drop database if exists sales; create database nx"); }
    std::string ident(const std::string& n) const override { return "`" + n + "`"; }
};

// SQLite through its ODBC driver, on a file of its own: the third kind of database the tests of
// what every database does alike run on.
struct lite_server : db_server {
    std::string file;
    lite_server()
    {
        name = "SQLite";
        key = "lite";
        durations = {"-838:59:59", "100:00:01", "-00:00:01"};
        durations_later = {"-838:58:59", "100:01:01", "00:00:59"};
    }
    void start() override
    {
        if (sqlite_driver().empty() || std::system("command -v sqlite3 >/dev/null 2>&1") != 0)
            skip = "the SQLite ODBC driver or sqlite3 is not installed (scripts/setup.sh); the SQLite tests are skipped";
        place();
    }
    void place() override
    {
        if (dir) return;
        dir = std::make_unique<nxtest::scratch_dir>("nxlite", false);
        file = dir->file("lite.db");
    }
    void stop() override { dir.reset(); }
    std::string odbcinst() const override { return "[SQLite3]\nDescription=SQLite3\nDriver=" + sqlite_driver() + "\n"; }
    std::string odbcini() const override { return "[lite]\nDriver=SQLite3\nDatabase=" + file + "\n"; }
    std::string query(const std::string& sql) const override { return sqlite(file, sql); }
    void reset() override { std::remove(file.c_str()); }
    std::string ident(const std::string& n) const override { return "\\\"" + n + "\\\""; }
};

pg_server pg;
my_server my;
lite_server lite;

// The servers are started by the first test that needs each and stopped once, after the last
// test of the run: the driver manager keeps the places it read first.
struct stop_servers : ::testing::Environment {
    void TearDown() override
    {
        for (db_server* s : {static_cast<db_server*>(&pg), static_cast<db_server*>(&my), static_cast<db_server*>(&lite)}) {
            if (s->started) s->stop();
            s->dir.reset();
        }
    }
};
const auto* const stop_servers_at_end = ::testing::AddGlobalTestEnvironment(new stop_servers);

struct OdbcServer : ::testing::TestWithParam<db_server*> {
    db_server& db = *GetParam();
    void SetUp() override
    {
        pg.place();
        my.place();
        lite.place();
        db.ensure();
        if (!db.skip.empty()) GTEST_SKIP() << db.skip;
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
        write_ini(pg.odbcinst() + my.odbcinst() + lite.odbcinst(), pg.odbcini() + "\n" + my.odbcini() + "\n" + lite.odbcini());
        db.reset();
    }
    std::string query(const std::string& sql) { return db.query(sql); }
};

INSTANTIATE_TEST_SUITE_P(Servers, OdbcServer, ::testing::Values(static_cast<db_server*>(&pg), static_cast<db_server*>(&my)),
                         [](const ::testing::TestParamInfo<db_server*>& info) { return info.param->name; });

// A fetch that fails halfway (a row the server cannot compute, met in a later block of the
// cursor) ends the load with the server's reason and 682; the data are those from before.
TEST_P(OdbcServer, FailedFetchMidwayKeepsTheDataAsBefore)
{
    const std::string load = "odbc load, exec(\"" + db.midway + "\") dsn(" + db.key + "cur) clear";
    std::string out;
    EXPECT_EQ(run_line(load, &out), 682);
    EXPECT_NE(out.find(db.midway_reason), std::string::npos) << out;
    EXPECT_EQ(nobs, 0);
    EXPECT_EQ(nvar, 0);
    ASSERT_EQ(run_line("set obs 3"), 0);
    ASSERT_EQ(run_line("generate x = 10 * _n"), 0);
    EXPECT_EQ(run_line(load, &out), 682);
    EXPECT_EQ(nobs, 3);
    ASSERT_EQ(nvar, 1);
    EXPECT_STREQ(varlist[0], "x");
    EXPECT_EQ(nexum_data(1, 3), 30);
    // The same statement listed by exec stops there too.
    EXPECT_EQ(run_line("odbc exec(\"" + db.midway + "\"), dsn(" + db.key + "cur)", &out), 682);
    // Without the failing row the whole result arrives, and replaces the data.
    ASSERT_EQ(run_line("odbc load, exec(\"" + db.series5000 + "\") dsn(" + db.key + "cur) clear"), 0);
    EXPECT_EQ(nobs, 5000);
    EXPECT_EQ(nexum_data(1, 5000), 5000);
}

// Written by insert (with create) and loaded back, every value is the one written: strings
// without the CHAR padding, doubles bit for bit, UTF-8 text of 244 bytes whole.
TEST_P(OdbcServer, InsertThenLoadGivesBackTheValues)
{
    std::vector<double> d = {1.2345678901234567e-12, max_nxdouble, min_nxdouble, 1, -3, 0,
                             4503599627370497.0, -9007199254740992.0, 1e-300, 5e-324, 0.1, -2.5e-7,
                             123456789012345678.0, 1.0000000000000002, 3.141592653589793};
    std::mt19937_64 gen(211);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> expo(-300, 300);
    while (d.size() < 2000) d.push_back(std::ldexp(unit(gen), expo(gen)));
    const int n = static_cast<int>(d.size());
    ASSERT_EQ(run_line("set obs " + std::to_string(n)), 0);
    ASSERT_EQ(run_line("generate double d = 0"), 0);
    ASSERT_EQ(run_line("generate str12 s = \"r\" + string(_n)"), 0);
    ASSERT_EQ(run_line("generate str244 u = \"\""), 0);
    ASSERT_EQ(run_line("generate float f = _n / 7"), 0);
    ASSERT_EQ(run_line("generate long i = _n"), 0);
    const int vd = sysfindvar("d"), vu = sysfindvar("u");
    std::string e244;
    for (int k = 0; k < 122; ++k) e244 += "\xc3\xa9";
    const std::string mixed = std::string(241, 'x') + "\xe2\x82\xac";   // 244 bytes ending in a 3-byte character
    for (int j = 1; j <= n; ++j) {
        store(vd, j, d[static_cast<size_t>(j - 1)]);
        safe_sstore(vu, j, j % 2 ? e244.c_str() : mixed.c_str());
    }
    std::vector<double> f(static_cast<size_t>(n));
    for (int j = 1; j <= n; ++j) f[static_cast<size_t>(j - 1)] = nexum_data(sysfindvar("f"), j);
    std::string out;
    ASSERT_EQ(run_line("odbc insert, table(rt) dsn(" + db.key + ") create", &out), 0) << out;
    ASSERT_EQ(run_line("odbc load, exec(\"select * from rt order by i\") dsn(" + db.key + ") clear", &out), 0) << out;
    EXPECT_EQ(out.find(" now "), std::string::npos) << out;
    ASSERT_EQ(nobs, n);
    EXPECT_EQ(run_line("count if s == \"r4\""), 0);
    EXPECT_EQ(run_line("assert r(N) == 1"), 0);
    EXPECT_EQ(run_line("assert s == \"r\" + string(_n)"), 0);
    EXPECT_EQ(typlist[sysfindvar("u") - 1], 244);
    char buf[246];
    int wrong = 0;
    for (int j = 1; j <= n; ++j) {
        const double got = nexum_data(sysfindvar("d"), j);
        if (std::memcmp(&got, &d[static_cast<size_t>(j - 1)], sizeof got) != 0) {
            if (++wrong <= 5) ADD_FAILURE() << "d[" << j << "] sent " << d[static_cast<size_t>(j - 1)] << " came back " << got;
        }
        if (nexum_data(sysfindvar("f"), j) != f[static_cast<size_t>(j - 1)] && ++wrong <= 5) ADD_FAILURE() << "f[" << j << "]";
        if (snexum_data(sysfindvar("u"), j, buf) != (j % 2 ? e244 : mixed) && ++wrong <= 5) ADD_FAILURE() << "u[" << j << "] " << buf;
    }
    EXPECT_EQ(wrong, 0);
}

// Integers of 19 digits and unsigned 64-bit ones arrive whole as text, sized to their digits
// without a note; numbers are never cut at the column size; NaN, infinities and numbers past
// the storable range are missing; a text past 244 bytes is cut between characters.
TEST_P(OdbcServer, ServerValuesArriveWholeOrMissing)
{
    ASSERT_EQ(run_line("odbc exec(\"create table b(b bigint)\"), dsn(" + db.key + ")"), 0);
    ASSERT_EQ(run_line("odbc exec(\"insert into b values (-1000000000000000001), (9223372036854775807), "
                       "(-9223372036854775808), (12), (null)\"), dsn(" + db.key + ")"), 0);
    std::string out;
    ASSERT_EQ(run_line("odbc load, table(b) dsn(" + db.key + ") clear", &out), 0);
    EXPECT_EQ(out.find(" now "), std::string::npos) << out;
    EXPECT_EQ(typlist[0], 20);
    char buf[246];
    const char* want[] = {"-1000000000000000001", "9223372036854775807", "-9223372036854775808", "12", ""};
    for (int j = 1; j <= 5; ++j) EXPECT_STREQ(snexum_data(1, j, buf), want[j - 1]) << j;

    if (db.nan_and_infinities) {
        const std::string odd = "odbc load, exec(\"select 'NaN'::float8 as a, 'Infinity'::float8 as b, '-Infinity'::float8 as c, "
                                "1.797e308::float8 as d, -1.797e308::float8 as e, 1e308::float8 as f, 9e307::float8 as g, "
                                "'NaN'::numeric as h, 'NaN'::real as i, 1.5::real as ok\") dsn(" + db.key + ") clear";
        ASSERT_EQ(run_line(odd, &out), 0) << out;
        EXPECT_EQ(run_line("assert a == . & b == . & c == . & d == . & e == . & f == . & g == . & h == . & i == ."), 0);
        EXPECT_EQ(run_line("assert missing(a, b, c, d, e, f, g, h, i) & ok == 1.5"), 0);
        EXPECT_EQ(run_line("summarize a"), 0);
        EXPECT_EQ(run_line("assert r(N) == 0"), 0);
    } else {
        // A server without them still has numbers past the storable range.
        ASSERT_EQ(run_line("odbc exec(\"create table o(d double, e double, f double, ok double)\"), dsn(" + db.key + ")"), 0);
        ASSERT_EQ(run_line("odbc exec(\"insert into o values (1.797e308, -1.797e308, 9e307, 1.5)\"), dsn(" + db.key + ")"), 0);
        ASSERT_EQ(run_line("odbc load, table(o) dsn(" + db.key + ") clear", &out), 0) << out;
        EXPECT_EQ(run_line("assert missing(d, e, f) & ok == 1.5"), 0);
        ASSERT_EQ(run_line("odbc exec(\"create table ub(u bigint unsigned)\"), dsn(" + db.key + ")"), 0);
        ASSERT_EQ(run_line("odbc exec(\"insert into ub values (18446744073709551615), (0)\"), dsn(" + db.key + ")"), 0);
        ASSERT_EQ(run_line("odbc load, table(ub) dsn(" + db.key + ") clear", &out), 0) << out;
        EXPECT_EQ(out.find(" now "), std::string::npos) << out;
        EXPECT_STREQ(snexum_data(1, 1, buf), "18446744073709551615");
        EXPECT_STREQ(snexum_data(1, 2, buf), "0");
    }

    const std::string small = "1.000000031374395e-22";
    ASSERT_EQ(run_line("odbc exec(\"select " + db.cast(db.as_double, small) + " as x\"), dsn(" + db.key + ")", &out), 0);
    EXPECT_NE(out.find(small), std::string::npos) << out;
    ASSERT_EQ(run_line("odbc load, exec(\"select " + db.cast(db.as_double, small) + " as x, " +
                       db.cast(db.as_bigint, "-1000000000000000001") + " as y\") dsn(" + db.key + ") clear allstring", &out), 0);
    EXPECT_STREQ(snexum_data(1, 1, buf), small.c_str());
    EXPECT_STREQ(snexum_data(2, 1, buf), "-1000000000000000001");

    // 243 x's and an é: the é does not fit and goes whole.
    ASSERT_EQ(run_line("odbc load, exec(\"select concat(repeat('x', 243), 'é') as t, repeat('é', 130) as u\") dsn(" + db.key + ") clear", &out), 0);
    EXPECT_EQ(out.find(" now "), std::string::npos) << out;
    EXPECT_EQ(std::string(snexum_data(1, 1, buf)), std::string(243, 'x'));
    std::string e122;
    for (int k = 0; k < 122; ++k) e122 += "\xc3\xa9";
    EXPECT_EQ(std::string(snexum_data(2, 1, buf)), e122);
}

// A float holding whole numbers (what generate makes) goes into an integer column; a refused
// row stops the insert there, saying how many went in before it.
TEST_P(OdbcServer, InsertIntoAnExistingTableAndTheRefusedRow)
{
    ASSERT_EQ(run_line("odbc exec(\"create table ids(id integer, big bigint, v double precision)\"), dsn(" + db.key + ")"), 0);
    ASSERT_EQ(run_line("set obs 3"), 0);
    ASSERT_EQ(run_line("generate id = _n"), 0);
    ASSERT_EQ(run_line("generate double big = -2^53 + _n"), 0);
    ASSERT_EQ(run_line("generate v = _n / 4"), 0);
    std::string out;
    ASSERT_EQ(run_line("odbc insert, table(ids) dsn(" + db.key + ")", &out), 0) << out;
    EXPECT_EQ(query("select id, big, v from ids order by id"),
              "1|-9007199254740991|0.25\n2|-9007199254740990|0.5\n3|-9007199254740989|0.75\n");
    // The rows before the refused one stay, those after it are not sent.
    ASSERT_EQ(run_line("odbc exec(\"create table k(id integer primary key)\"), dsn(" + db.key + ")"), 0);
    ASSERT_EQ(run_line("set obs 1000"), 0);
    ASSERT_EQ(run_line("replace id = cond(_n == 700, 1, _n)"), 0);
    EXPECT_EQ(run_line("odbc insert id, table(k) dsn(" + db.key + ")", &out), 682);
    EXPECT_NE(out.find(db.duplicate_reason), std::string::npos) << out;
    EXPECT_NE(out.find("(699 observations inserted before the error)\n"), std::string::npos) << out;
    EXPECT_EQ(query("select count(*), min(id), max(id) from k"), "699|1|699\n");
}

// A connection lost in the middle of an insert says how many rows went in before, and that
// those of the statement it was lost in may be in the table too.
TEST_P(OdbcServer, LostConnectionMidInsertSaysHowFarItGot)
{
    ASSERT_EQ(run_line("odbc exec(\"create table lost(id integer, s varchar(250))\"), dsn(" + db.key + ")"), 0);
    query(db.lose_connection);
    ASSERT_EQ(run_line("set obs 1000"), 0);
    ASSERT_EQ(run_line("generate long id = _n"), 0);
    ASSERT_EQ(run_line("generate str200 s = cond(_n <= 512, \"x\", \"" + std::string(200, 'y') + "\")"), 0);
    std::string out;
    EXPECT_EQ(run_line("odbc insert, table(lost) dsn(" + db.key + ")", &out), 682);
    if (!db.keep_connection.empty()) query(db.keep_connection);
    EXPECT_TRUE(std::any_of(db.lost_reasons.begin(), db.lost_reasons.end(),
                            [&](const std::string& why) { return out.find(why) != std::string::npos; }))
        << out;
    EXPECT_NE(out.find("(512 observations inserted before the error; the connection was lost, and the"), std::string::npos) << out;
    EXPECT_NE(out.find("56 sent last may be in the table too)\n"), std::string::npos) << out;
    EXPECT_EQ(query("select count(*) from lost"), "512\n");
}

// insert create, update and load by the table's name keep its case and take reserved words as
// column names; a schema's table loads by the name describe shows, through its load link.
TEST_P(OdbcServer, TablesAndColumnsByTheirNames)
{
    ASSERT_EQ(run_line("set obs 2"), 0);
    ASSERT_EQ(run_line("generate long n = _n"), 0);
    ASSERT_EQ(run_line("generate long order = 10 * _n"), 0);
    ASSERT_EQ(run_line("generate str5 Select = \"s\" + string(_n)"), 0);
    std::string out;
    ASSERT_EQ(run_line("odbc insert, table(\"MyTab\") dsn(" + db.key + ") create", &out), 0) << out;
    EXPECT_EQ(query("select n, " + db.ident("order") + ", rtrim(" + db.ident("Select") + ") from " + db.ident("MyTab") + " order by n"),
              "1|10|s1\n2|20|s2\n");
    ASSERT_EQ(run_line("replace Select = \"u\" + string(_n)"), 0);
    ASSERT_EQ(run_line("odbc update Select order, table(\"MyTab\") dsn(" + db.key + ") where(n)", &out), 0) << out;
    EXPECT_EQ(query("select rtrim(" + db.ident("Select") + ") from " + db.ident("MyTab") + " order by n"), "u1\nu2\n");
    ASSERT_EQ(run_line("odbc insert, table(\"MyTab\") dsn(" + db.key + ")", &out), 0) << out;
    ASSERT_EQ(run_line("odbc load, table(\"MyTab\") dsn(" + db.key + ") clear", &out), 0) << out;
    EXPECT_EQ(nobs, 4);
    EXPECT_EQ(run_line("assert n[4] == 2 & order[4] == 20 & Select[4] == \"u2\""), 0);

    ASSERT_EQ(run_line("odbc exec(\"create schema sales\"), dsn(" + db.key + ")"), 0);
    ASSERT_EQ(run_line("odbc exec(\"create table sales.orders(n integer)\"), dsn(" + db.key + ")"), 0);
    ASSERT_EQ(run_line("keep n"), 0);
    ASSERT_EQ(run_line("odbc insert, table(\"sales.orders\") dsn(" + db.key + ")", &out), 0) << out;
    ASSERT_EQ(run_line("odbc query \"" + db.key + "\", schema", &out), 0);
    EXPECT_NE(out.find("sales.orders"), std::string::npos) << out;
    ASSERT_EQ(run_line("odbc describe \"sales.orders\", dsn(" + db.key + ")", &out), 0) << out;
    // The header's load link runs odbc load, table("<the name shown>").
    ASSERT_NE(out.find("Table:      sales.orders ("), std::string::npos) << out;
    ASSERT_EQ(run_line("odbc load, table(\"sales.orders\") dsn(" + db.key + ") clear", &out), 0) << out;
    EXPECT_EQ(nobs, 4);
    EXPECT_EQ(nexum_data(1, 2), 2);
}

// A TIME loads as its clock value in milliseconds with its sign, also a duration past 24 hours.
TEST_P(OdbcServer, TimesKeepTheirSignAndHours)
{
    ASSERT_EQ(run_line("odbc exec(\"create table ty(id integer, tm time)\"), dsn(" + db.key + ")"), 0);
    std::string values;
    for (size_t k = 0; k < db.times.size(); ++k)
        values += (k ? ", (" : "(") + std::to_string(k + 1) + ", '" + db.times[k].text + "')";
    ASSERT_EQ(run_line("odbc exec(\"insert into ty values " + values + ", (99, null)\"), dsn(" + db.key + ")"), 0);
    std::string out;
    ASSERT_EQ(run_line("odbc load, exec(\"select id, tm from ty order by id\") dsn(" + db.key + ") clear", &out), 0) << out;
    ASSERT_EQ(nobs, static_cast<int>(db.times.size()) + 1);
    const int v = sysfindvar("tm");
    ASSERT_GT(v, 0);
    EXPECT_EQ(typlist[v - 1], nx_double);
    EXPECT_STREQ(fmtlist[v - 1], "%tcHH:MM:SS");
    for (size_t k = 0; k < db.times.size(); ++k) EXPECT_EQ(nexum_data(v, static_cast<int>(k) + 1), db.times[k].ms) << db.times[k].text;
    EXPECT_GE(nexum_data(v, nobs), misval);
}

// A connection refused says why without set debug (the driver's first reason, never the
// password), and under set debug lists each reason once.
TEST_P(OdbcServer, RefusedConnectionSaysWhy)
{
    const std::string secret = "Wr0ngS3cret";
    const struct {
        std::string line, why;
    } cases[] = {
        {"odbc load, exec(\"select 1\") dsn(" + db.key + ") user(" + db.pw_user + ") password(" + secret + ") clear", db.pw_reason},
        {"odbc load, exec(\"select 1\") dsn(" + db.key + "bad) clear", db.pw_reason.substr(0, 20)},
        {"odbc exec(\"select 1\"), dsn(nosuchdsn)", "Data source name not found"},
        {"odbc exec(\"select 1\"), dsn(" + db.key + "gone)", db.gone_reason},
        {"odbc insert, table(t) dsn(" + db.key + "bad)", db.pw_reason.substr(0, 20)},
        {"odbc describe \"t\", dsn(" + db.key + "bad)", db.pw_reason.substr(0, 20)},
    };
    ASSERT_EQ(run_line("set obs 1"), 0);
    ASSERT_EQ(run_line("generate x = 1"), 0);
    for (const char* debug : {"set debug off", "set debug on"}) {
        ASSERT_EQ(run_line(debug), 0);
        for (const auto& c : cases) {
            std::string out;
            EXPECT_EQ(run_line(c.line, &out), 682) << c.line;
            const size_t at = out.find(c.why);
            EXPECT_NE(at, std::string::npos) << debug << ": " << c.line << "\n" << out;
            EXPECT_EQ(out.find(c.why, at + 1), std::string::npos) << debug << ": " << c.line << "\n" << out;
            EXPECT_EQ(out.find(secret), std::string::npos) << out;
            EXPECT_EQ(out.find("wrongpw"), std::string::npos) << out;
        }
    }
    ASSERT_EQ(run_line("set debug off"), 0);
}

// ---- what every database does alike: PostgreSQL, MariaDB and SQLite ----------------------------

struct OdbcAll : OdbcServer {
    std::string dsn() const { return " dsn(" + db.key + ")"; }
    int exec(const std::string& sql, std::string* out = nullptr) { return run_line("odbc exec(\"" + sql + "\")," + dsn(), out); }
    std::string quote() const { return db.key == "my" ? "`" : "\""; }
};

INSTANTIATE_TEST_SUITE_P(Databases, OdbcAll,
                         ::testing::Values(static_cast<db_server*>(&pg), static_cast<db_server*>(&my), static_cast<db_server*>(&lite)),
                         [](const ::testing::TestParamInfo<db_server*>& info) { return info.param->name; });

// A TIME, a DATE and a date and time, loaded, inserted into a copy, changed and updated there,
// are stored as the server's own client shows the values written (durations with their sign and
// hours past 24 where the server has them), and load again as they were read.
TEST_P(OdbcAll, DatesTimesAndDurationsGoBackAsTheyWereRead)
{
    const std::string cols = "(id integer primary key, tm time, d date, ts " + db.timestamp_type + ")";
    ASSERT_EQ(exec("create table t1 " + cols), 0);
    ASSERT_EQ(exec("create table t2 " + cols), 0);
    const std::vector<std::string>& du = db.durations;
    ASSERT_EQ(exec("insert into t1 values (1, '" + du[0] + "', '1987-08-28', '2020-01-02 03:04:05'), (2, '" + du[1] +
                   "', '2010-10-01', '1960-01-01 00:00:20'), (3, '" + du[2] + "', null, null)"), 0);
    const std::string shown = "select id, tm, d, ts from %s where id < 3 order by id";
    const std::string want = "1|" + du[0] + "|1987-08-28|2020-01-02 03:04:05\n2|" + du[1] + "|2010-10-01|1960-01-01 00:00:20\n";
    ASSERT_EQ(query(db.cast(shown, "t1")), want);
    std::string out;
    ASSERT_EQ(run_line("odbc load, exec(\"select * from t1 order by id\")" + dsn() + " clear", &out), 0) << out;
    ASSERT_EQ(nobs, 3);
    std::vector<double> first;
    for (int v = 2; v <= 4; ++v)
        for (int j = 1; j <= 3; ++j) first.push_back(nexum_data(v, j));
    ASSERT_EQ(run_line("odbc insert, table(t2)" + dsn(), &out), 0) << out;
    EXPECT_EQ(query(db.cast(shown, "t2")), want);
    EXPECT_EQ(query("select count(*) from t2 where id = 3 and d is null and ts is null"), "1\n");
    ASSERT_EQ(run_line("replace tm = tm + 60000"), 0);
    ASSERT_EQ(run_line("replace d = d + 14"), 0);
    ASSERT_EQ(run_line("replace ts = ts + 1000"), 0);
    ASSERT_EQ(run_line("odbc update tm d ts, table(t2)" + dsn() + " where(id)", &out), 0) << out;
    const std::vector<std::string>& later = db.durations_later;
    EXPECT_EQ(query(db.cast(shown, "t2")), "1|" + later[0] + "|1987-09-11|2020-01-02 03:04:06\n2|" + later[1] +
                                               "|2010-10-15|1960-01-01 00:00:21\n");
    EXPECT_EQ(query("select tm from t2 where id = 3"), later[2] + "\n");
    ASSERT_EQ(run_line("odbc load, exec(\"select * from t2 order by id\")" + dsn() + " clear", &out), 0) << out;
    const double shift[] = {60000, 14, 1000};
    for (int v = 2; v <= 4; ++v)
        for (int j = 1; j <= 3; ++j) {
            const double was = first[static_cast<size_t>((v - 2) * 3 + j - 1)];
            EXPECT_EQ(nexum_data(v, j), was >= misval ? was : was + shift[v - 2]) << varlist[v - 1] << "[" << j << "]";
        }
}

// A date variable into a number column stays the number it is; a number is never sent as a date.
TEST_P(OdbcAll, ADateIntoANumberColumnStaysANumber)
{
    ASSERT_EQ(exec("create table n (id integer, d integer, s varchar(12))"), 0);
    ASSERT_EQ(run_line("set obs 2"), 0);
    ASSERT_EQ(run_line("generate long id = _n"), 0);
    ASSERT_EQ(run_line("generate long d = 10100 + _n"), 0);
    ASSERT_EQ(run_line("format d %td"), 0);
    ASSERT_EQ(run_line("generate str12 s = \"2010-10-0\" + string(_n)"), 0);
    std::string out;
    ASSERT_EQ(run_line("odbc insert, table(n)" + dsn(), &out), 0) << out;
    EXPECT_EQ(query("select id, d, s from n order by id"), "1|10101|2010-10-01\n2|10102|2010-10-02\n");
}

// Where a variable's format and its column's type cannot meet, or a value is no date, nothing is
// written (not even the DELETE of overwrite) and the refusal names the variable and the column.
TEST_P(OdbcAll, MismatchesAreRefusedBeforeAnythingIsWritten)
{
    ASSERT_EQ(exec("create table m (id integer, tm time, d date, ts " + db.timestamp_type + ")"), 0);
    ASSERT_EQ(exec("insert into m values (1, '01:00:00', '2001-02-03', '2001-02-03 04:05:06')"), 0);
    ASSERT_EQ(run_line("set obs 2"), 0);
    ASSERT_EQ(run_line("generate long id = _n"), 0);
    for (const char* v : {"tm", "d", "ts"}) ASSERT_EQ(run_line(std::string("generate double ") + v + " = 1"), 0);
    const std::string overwrite = "odbc insert, table(m) overwrite" + dsn(), update = "odbc update d, table(m) where(id)" + dsn();
    const struct {
        const char* formats;
        std::string line;
        int rc;
        const char* message;
    } cases[] = {
        {"format tm %tc; format d %9.0g; format ts %tc", overwrite, 109,
         "variable d has format %9.0g; column d is a DATE, which takes a %td date\n"},
        {"format d %td; format tm %td", overwrite, 109, "variable tm has format %td; column tm is a TIME, which takes a %tc duration\n"},
        {"format tm %tc; format ts %tw", overwrite, 109,
         "variable ts has format %tw; column ts is a TIMESTAMP, which takes a %td date or a %tc clock\n"},
        {"format ts %tc; format d %tc", update, 109, "variable d has format %tc; column d is a DATE, which takes a %td date\n"},
        {"format d %td; replace d = 1e9 in 2", overwrite, 451, "variable d, observation 2: 1000000000 is not a date\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        const std::string formats = c.formats;
        for (size_t at = 0; at < formats.size();) {
            size_t e = formats.find("; ", at);
            if (e == std::string::npos) e = formats.size();
            ASSERT_EQ(run_line(formats.substr(at, e - at)), 0) << formats;
            at = e + 2;
        }
        EXPECT_EQ(run_line(c.line, &out), c.rc) << c.formats;
        EXPECT_NE(unwrapped(out).find(c.message), std::string::npos) << c.formats << "\n" << out;
        EXPECT_EQ(query("select id, tm, d from m"), "1|01:00:00|2001-02-03\n") << c.formats;
    }
}

// A statement of 2,000 or 20,000 characters loads whole, typed or through a local macro, with
// clear after it dropping the data in memory.
TEST_P(OdbcAll, LongStatementsLoadWhole)
{
    ASSERT_EQ(exec("create table big (id integer, g integer)"), 0);
    ASSERT_EQ(exec("insert into big values (1, 1), (2, 5), (3, 2), (4, 9)"), 0);
    for (size_t length : {2000, 20000}) {
        std::string sql = "select id, g from big where id in (1";
        for (int i = 2; sql.size() < length - 12; ++i) sql += ", " + std::to_string(i);
        sql += ") and g < 3";
        for (const std::string& line : {"odbc load, exec(\"" + sql + "\")" + dsn() + " clear",
                                        std::string("odbc load, exec(\"`q'\")") + dsn() + " clear"}) {
            ASSERT_EQ(run_line("local q " + sql), 0);
            ASSERT_EQ(run_line("set obs 5"), 0);
            ASSERT_EQ(run_line("generate x = _n"), 0);
            std::string out;
            ASSERT_EQ(run_line(line, &out), 0) << length << "\n" << out.substr(0, 2000);
            EXPECT_EQ(nobs, 2) << length;
            EXPECT_EQ(run_line("assert id == cond(_n == 1, 1, 3)"), 0) << length;
            ASSERT_EQ(run_line("clear"), 0);
        }
    }
}

// A listed TIME is whole, sign, hours and fraction, and ends where the driver says: nothing
// after it from past its buffer.
TEST_P(OdbcAll, ExecListsATimeWhole)
{
    const std::string longest = db.key == "pg" ? "23:59:59.999999" : "-838:59:59";
    ASSERT_EQ(exec("create table ty (id integer, tm time" + std::string(db.key == "my" ? "(6)" : "") + ")"), 0);
    ASSERT_EQ(exec("insert into ty values (1, '" + longest + "'), (2, '" + db.durations[2] + "')"), 0);
    std::string out;
    ASSERT_EQ(exec("select tm from ty order by id", &out), 0);
    std::string first = longest;
    // MariaDB writes the fraction of a TIME(6) in full.
    if (db.key == "my") first += ".000000";
    for (const std::string& v : {first, db.key == "my" ? db.durations[2] + ".000000" : db.durations[2]})
        EXPECT_NE(out.find("|tm | " + v + " "), std::string::npos) << v << "\n" << out;
}

// An update whose key no row has stops there on every server, naming the key; the rows before it
// stay updated, the rest are not; an update that changes nothing in a row it finds is no error.
TEST_P(OdbcAll, AnUnmatchedKeyStopsTheUpdateNamingIt)
{
    ASSERT_EQ(exec("create table up1 (id integer primary key, v integer)"), 0);
    ASSERT_EQ(exec("insert into up1 values (2, 0), (3, 0), (5, 0)"), 0);
    ASSERT_EQ(run_line("set obs 5"), 0);
    ASSERT_EQ(run_line("generate long id = _n"), 0);
    ASSERT_EQ(run_line("generate double v = _n * 10"), 0);
    const struct {
        const char* in;
        const char* said;
        const char* table;
    } cases[] = {
        {"", "no row of up1 has id = 1\n(0 observations updated before the error)\n", "2|0\n3|0\n5|0\n"},
        {" in 2/5", "no row of up1 has id = 4\n(2 observations updated before the error)\n", "2|20\n3|30\n5|0\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(run_line(std::string("odbc update v") + c.in + ", table(up1) where(id)" + dsn(), &out), 682) << c.in;
        EXPECT_NE(unwrapped(out).find(c.said), std::string::npos) << c.in << "\n" << out;
        EXPECT_EQ(out.find("ODBC error"), std::string::npos) << out;
        EXPECT_EQ(run_line("assert r(sqlerror) == 100"), 0);
        EXPECT_EQ(query("select id, v from up1 order by id"), c.table) << c.in;
    }
    ASSERT_EQ(run_line("keep if inlist(id, 2, 3, 5)"), 0);
    for (int twice = 0; twice < 2; ++twice) {
        std::string out;
        EXPECT_EQ(run_line("odbc update v, table(up1) where(id)" + dsn(), &out), 0) << out;
    }
    EXPECT_EQ(query("select id, v from up1 order by id"), "2|20\n3|30\n5|50\n");
}

// A column named with a back quote, which no command could name, gets a name of its place with
// the column's name as its label.
TEST_P(OdbcAll, ABackQuotedColumnGetsAValidName)
{
    const std::string col = db.key == "my" ? "`co``l`" : db.key == "pg" ? "\"co`l\"" : "\\\"co\\`l\\\"";
    query("create table bq (id integer, " + col + " integer); insert into bq values (1, 2)");
    std::string out;
    ASSERT_EQ(run_line("odbc load, table(bq)" + dsn() + " clear", &out), 0) << out;
    EXPECT_NE(out.find(" - converted co`l to var2\n"), std::string::npos) << out;
    ASSERT_EQ(nvar, 2);
    char lab[96] = {};
    getvarlab(2, lab);
    EXPECT_STREQ(varlist[1], "var2");
    EXPECT_STREQ(lab, "co`l");
    EXPECT_EQ(run_line("rename var2 col"), 0);
    EXPECT_EQ(run_line("assert col == 2"), 0);
}

// sqlshow shows each statement before it is prepared, so one the server refuses at its prepare
// is seen too.
TEST_P(OdbcAll, SqlshowShowsWhatTheServerRefuses)
{
    ASSERT_EQ(run_line("set obs 1"), 0);
    ASSERT_EQ(run_line("generate long id = 1"), 0);
    ASSERT_EQ(run_line("generate long x = 7"), 0);
    const std::string q = quote();
    const struct {
        std::string line, shown;
    } cases[] = {
        {"odbc insert x, table(nosuch) sqlshow" + dsn(), "INSERT INTO " + q + "nosuch" + q + " (" + q + "x" + q + ") VALUES (7)\n"},
        {"odbc update x, table(nosuch) where(id) sqlshow" + dsn(),
         "UPDATE " + q + "nosuch" + q + " SET " + q + "x" + q + " = 7 WHERE " + q + "id" + q + " = 1\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(run_line(c.line, &out), 682) << c.line;
        EXPECT_NE(unwrapped(out).find(c.shown), std::string::npos) << c.line << "\n" << out;
    }
}

// ---- Break and the login timeout -----------------------------------------------------------------

// Break ends a wait on the server at once, whatever it waits in (a connect to a server that never
// answers, a statement that runs for 30 s), with r(1) and the data in memory kept.
TEST_P(OdbcServer, BreakEndsAWaitOnTheServer)
{
    silent_server hang(db.hang_socket());
    ASSERT_EQ(run_line("set obs 3"), 0);
    ASSERT_EQ(run_line("generate x = 10 * _n"), 0);
    for (const std::string& line : {"odbc load, table(t) dsn(" + db.key + "hang) clear",
                                    "odbc load, exec(\"" + db.sleep_sql + "\") dsn(" + db.key + ") clear",
                                    "odbc exec(\"" + db.sleep_sql + "\"), dsn(" + db.key + ")"}) {
        const auto began = std::chrono::steady_clock::now();
        int rc;
        {
            break_after b(300);
            rc = run_line(line);
        }
        const auto took = std::chrono::steady_clock::now() - began;
        EXPECT_EQ(rc, 1) << line;
        // Well before the login timeout (30 s) or the end of the statement (30 s).
        EXPECT_LT(took, std::chrono::seconds(10)) << line;
        EXPECT_EQ(nobs, 3) << line;
        EXPECT_EQ(run_line("assert x == 10 * _n"), 0) << line;
    }
}

// A server that takes the connection and never answers is given up after the login timeout,
// with a message that names the data source and where its server is.
TEST_P(OdbcServer, LoginTimeoutNamesTheSilentServer)
{
    silent_server hang(db.hang_socket());
    const int was = odbc_login_timeout_s;
    odbc_login_timeout_s = 1;
    std::string out;
    EXPECT_EQ(run_line("odbc load, table(t) dsn(" + db.key + "hang) clear", &out), 682);
    odbc_login_timeout_s = was;
    EXPECT_NE(unwrapped(out).find("the server of data source " + db.key + "hang, at " + db.hang_socket() + ", did not answer within 1 second\n"),
              std::string::npos) << out;
}

TEST(OdbcBinding, MissingDriverManager)
{
    EXPECT_EQ(odbc_bind("libnxnosuchodbc.so.2"), 680);
}

}  // namespace
