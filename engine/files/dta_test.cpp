// engine/files/dta_test.cpp: dataset files. Files of the early releases and of the other
// byte order are made here, field by field, from the layout in doc/dta-format.md.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/files/dta.h"
#include "engine/files/dtaio.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

namespace {
using nxtest::slurp;
using nxtest::spit;

// ---- a writer of any release, for fixtures ----------------------------------------------------
struct fvar {
    fvar(const char* n, char t, int w = 0) : name(n), type(t), width(w) {}
    std::string name;
    char type;          // 'b' 'i' 'l' 'f' 'd', or 's' with width
    int width;
    std::string fmt = "%9.0g", lbl, varlab;
};
struct fixture {
    int release = 114;
    bool hilo = false;  // the byte order of the file
    std::string label = "fixture data";
    std::vector<fvar> vars;
    std::vector<std::vector<std::string>> rows;   // raw field bytes per value
    std::vector<int16_t> sort;
    std::vector<std::array<std::string, 3>> chars;
    struct vlab { std::string name; std::vector<std::pair<int, std::string>> entries; };
    std::vector<vlab> vlabs;
    int filetype = 1;
    bool badstamp = false;
};

class bytes_out {
public:
    bool hilo;
    std::string s;
    explicit bytes_out(bool h) : hilo(h) {}
    template <class T>
    void num(T v)
    {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof v);
        bool little = std::endian::native == std::endian::little;
        if (little == hilo) std::reverse(b, b + sizeof v);
        s.append(b, sizeof v);
    }
    void field(const std::string& text, size_t width)
    {
        std::string f = text.substr(0, width);
        f.resize(width, '\0');
        s += f;
    }
    void byte(int b) { s.push_back(static_cast<char>(b)); }
};

// A value as its file field: numbers in the file's byte order.
template <class T>
std::string raw(T v, bool hilo)
{
    bytes_out o(hilo);
    o.num(v);
    return o.s;
}

int typecode(const fvar& v, int release)
{
    bool newcodes = release == 111 || release >= 113;
    if (v.type == 's') return newcodes ? v.width : 127 + v.width;
    if (!newcodes) return v.type;
    switch (v.type) {
    case 'b': return 251;
    case 'i': return 252;
    case 'l': return 253;
    case 'f': return 254;
    default: return 255;
    }
}

std::string make_file(const fixture& f)
{
    const int r = f.release;
    bytes_out o(r == 102 ? false : f.hilo);
    const int nv = static_cast<int>(f.vars.size());
    o.byte(r);
    if (r == 102) {
        o.byte(0);
        o.num<int16_t>(static_cast<int16_t>(f.filetype));
        o.num<int16_t>(static_cast<int16_t>(nv));
        o.num<int16_t>(static_cast<int16_t>(f.rows.size()));
        o.field(f.label, 32);
    } else {
        o.byte(f.hilo ? 1 : 2);
        o.byte(f.filetype);
        o.byte(0);
        o.num<int16_t>(static_cast<int16_t>(nv));
        o.num<int32_t>(static_cast<int32_t>(f.rows.size()));
        if (r <= 106) {
            o.field(f.label, 32);
            if (r >= 105) {
                o.field(" 5 Jan 2010 14:05", 17);
                o.byte(f.badstamp ? 'x' : 0);
            }
        } else {
            o.field(f.label, 81);
            o.field(" 5 Jan 2010 14:05", 17);
            o.byte(f.badstamp ? 'x' : 0);
        }
    }
    int nl = r >= 110 ? 33 : 9, fl = r >= 114 ? 49 : r >= 105 ? 12 : 7, vl = r >= 107 ? 81 : 32;
    for (auto& v : f.vars) o.byte(typecode(v, r));
    for (auto& v : f.vars) o.field(v.name, nl);
    for (int k = 0; k <= nv; ++k) o.num<int16_t>(k < static_cast<int>(f.sort.size()) ? f.sort[k] : 0);
    for (auto& v : f.vars) o.field(v.fmt, fl);
    for (auto& v : f.vars) o.field(v.lbl, nl);
    for (auto& v : f.vars) o.field(v.varlab, vl);
    if (r >= 105) {
        for (auto& c : f.chars) {
            o.byte(1);
            int len = 2 * nl + static_cast<int>(c[2].size()) + 1;
            if (r >= 110) o.num<int32_t>(len);
            else o.num<int16_t>(static_cast<int16_t>(len));
            o.field(c[0], nl);
            o.field(c[1], nl);
            o.field(c[2], c[2].size() + 1);
        }
        o.byte(0);
        if (r >= 110) o.num<int32_t>(0);
        else o.num<int16_t>(0);
    }
    for (auto& row : f.rows)
        for (auto& field : row) o.s += field;
    for (auto& vlb : f.vlabs) {
        if (r <= 105) {
            o.num<int16_t>(static_cast<int16_t>(vlb.entries.size()));
            o.field(vlb.name, 10);
            for (auto& e : vlb.entries) o.num<int16_t>(static_cast<int16_t>(e.first));
            for (auto& e : vlb.entries) o.field(e.second, 8);
            continue;
        }
        std::string text;
        std::vector<int32_t> offs;
        for (auto& e : vlb.entries) {
            offs.push_back(static_cast<int32_t>(text.size()));
            text += e.second;
            text.push_back('\0');
        }
        int32_t n = static_cast<int32_t>(vlb.entries.size());
        o.num<int32_t>(8 + 8 * n + static_cast<int32_t>(text.size()));
        o.field(vlb.name, r >= 110 ? 36 : 12);
        o.num<int32_t>(n);
        o.num<int32_t>(static_cast<int32_t>(text.size()));
        for (auto off : offs) o.num<int32_t>(off);
        for (auto& e : vlb.entries) o.num<int32_t>(e.first);
        o.s += text;
    }
    return o.s;
}

int restore0() { return restore(0); }
uint64_t bitsof(double d) { return std::bit_cast<uint64_t>(d); }

class Dta : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxdta"};
    void SetUp() override
    {
        fresh_dataset(8 << 20);
        drop_all(1);
        psvfctr = -1;
        io_faults_clear();
        stopflag = 0;
        s_outlev = 0;
    }
    void TearDown() override
    {
        io_faults_clear();
    }
    // Loads quietly; returns the code.
    int load(const std::string& name)
    {
        testing::internal::CaptureStdout();
        int rc = dta_load(name.c_str(), true);
        last_output = testing::internal::GetCapturedStdout();
        return rc;
    }
    int savefile(const std::string& name, save_options o = {})
    {
        testing::internal::CaptureStdout();
        int rc = dta_save(name.c_str(), o);
        last_output = testing::internal::GetCapturedStdout();
        return rc;
    }
    // Runs a command handler on its arguments.
    int command(int (*handler)(), const char* args)
    {
        static char line[1024];
        std::snprintf(line, sizeof line, "%s", args);
        settok(line);
        testing::internal::CaptureStdout();
        int rc = handler();
        last_output = testing::internal::GetCapturedStdout();
        return rc;
    }
    std::string last_output;

    // A small dataset with every storage type, missing values, labels and a characteristic.
    void make_sample()
    {
        drop_all(1);
        ASSERT_EQ(addvar("b", nx_byte), 0);
        ASSERT_EQ(addvar("i", nx_int), 0);
        ASSERT_EQ(addvar("l", nx_long), 0);
        ASSERT_EQ(addvar("f", nx_float), 0);
        ASSERT_EQ(addvar("d", nx_double), 0);
        ASSERT_EQ(addvar("s", 5), 0);
        ASSERT_EQ(set_obs_u(3), 0);
        // Sorted by i, as the sort list below says: missing values come after the numbers.
        double vals[3][5] = {{1, -300, 100000, 1.5, 0.1}, {misval, 32740, nxmissing(26), nxmissing(3), nxmissing(2)},
                             {-127, nxmissing(1), -2147483647, -2.25, 1e300}};
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 5; ++i) nxput(typlist[i - 1], dtaptr(i, j), vals[j - 1][i - 1]);
        sstore(6, 1, "abc");
        sstore(6, 2, "");
        sstore(6, 3, "hello");
        std::strcpy(datalbl, "sample data");
        putvarlab(1, "the byte");
        std::strcpy(lbllist[0], "yesno");
        std::strcpy(fmtlist[4], "%10.2f");
        charsave("_dta", "note1", "a note");
        charsave("d", "unit", "metres");
        const char tbl[] = "\x02\0\0\0\x07\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0\x01\0\0\0no\0yes\0";
        void* p = dmadd("yesno", 1, sizeof tbl - 1, sizeof tbl - 1);
        std::memcpy(p, tbl, sizeof tbl - 1);
        srtlist[0] = 2;
        srtlist[1] = 0;
        updata = 5;
    }
};
}  // namespace

TEST_F(Dta, RoundTripKeepsEverything)
{
    make_sample();
    ASSERT_EQ(savefile("x.dta"), 0);
    EXPECT_EQ(last_output, "file x.dta saved\n");
    EXPECT_EQ(updata, 0);
    std::string first = slurp("x.dta");
    drop_all(1);
    ASSERT_EQ(load("x.dta"), 0);
    EXPECT_EQ(last_output, "(sample data)\n");
    ASSERT_EQ(nvar, 6);
    ASSERT_EQ(nobs, 3);
    EXPECT_EQ(bitsof(nexum_data(2, 3)), bitsof(nxmissing(1)));
    EXPECT_EQ(bitsof(nexum_data(3, 2)), bitsof(nxmissing(26)));
    EXPECT_EQ(bitsof(nexum_data(4, 2)), bitsof(nxmissing(3)));
    EXPECT_EQ(nexum_data(5, 3), 1e300);
    EXPECT_EQ(nexum_data(3, 3), -2147483647);
    char s[8];
    EXPECT_STREQ(snexum_data(6, 3, s), "hello");
    char lab[81];
    getvarlab(1, lab);
    EXPECT_STREQ(lab, "the byte");
    EXPECT_STREQ(lbllist[0], "yesno");
    EXPECT_STREQ(fmtlist[4], "%10.2f");
    EXPECT_STREQ(datalbl, "sample data");
    EXPECT_EQ(srtlist[0], 2);
    EXPECT_EQ(srtlist[1], 0);
    int len = 0;
    EXPECT_NE(dmfind("yesno", 1, &len), nullptr);
    EXPECT_EQ(len, 31);
    char owner[33], name[33];
    int nchars = 0;
    for (void* b = charnext(nullptr, nullptr, owner, name); b; b = charnext(b, nullptr, owner, name)) ++nchars;
    EXPECT_EQ(nchars, 2);
    // The same dataset written again gives the same bytes but for the time stamp.
    ASSERT_EQ(savefile("y.dta"), 0);
    std::string second = slurp("y.dta");
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(first.substr(0, 91), second.substr(0, 91));
    EXPECT_EQ(first.substr(109), second.substr(109));
}

TEST_F(Dta, SaveRefusesAndReplaces)
{
    make_sample();
    ASSERT_EQ(savefile("x.dta"), 0);
    EXPECT_EQ(savefile("x.dta"), 602);
    save_options o;
    o.replace = true;
    EXPECT_EQ(savefile("new.dta", o), 0);
    EXPECT_EQ(last_output, "(note: file new.dta not found)\nfile new.dta saved\n");

    // A write failing anywhere leaves the old file whole, and no scratch file behind.
    std::string before = slurp("x.dta");
    for (int n = 1;; ++n) {
        io_fail_write_at(n);
        int rc = savefile("x.dta", o);
        bool fired = io_fault_fired();
        io_faults_clear();
        if (rc) {
            EXPECT_EQ(rc, 699) << n;
            EXPECT_EQ(slurp("x.dta"), before) << n;
        }
        if (!fired) break;
    }
    EXPECT_NE(std::system("ls -a | grep -q '[.]part$'"), 0);   // no scratch file left
    // A new file: a full disk or a Break leaves no file at all, and S_FN as it was.
    macsave("S_FN", "before.dta");
    io_fail_write_at(3);
    EXPECT_EQ(savefile("y.dta"), 699);
    io_faults_clear();
    EXPECT_NE(::access("y.dta", F_OK), 0);
    stopflag = 1;
    EXPECT_EQ(savefile("y.dta"), 1);
    stopflag = 0;
    EXPECT_NE(::access("y.dta", F_OK), 0);
    EXPECT_STREQ(macfind("S_FN", nullptr), "before.dta");
}

// The half-written files that killed runs of this host left beside their targets go at the
// first save into that folder, with a note; those of running processes, of other hosts or
// containers (another mark), and other names, stay.
TEST_F(Dta, SaveRemovesWhatEndedRunsLeftHalfWritten)
{
    make_sample();
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const std::string d = std::to_string(dead), me = std::to_string(::getpid());
    const std::string mark = host_mark(), other = "0123456789ab" == mark ? "ba9876543210" : "0123456789ab";
    ASSERT_EQ(mark.size(), 12u);
    ::mkdir("sub", 0700);
    struct { std::string name; std::string bytes; bool stays; } files[] = {
        {".big.dta." + d + "-1-" + mark + ".part", std::string(3000, 'x'), false},
        {".other.csv." + d + "-12-" + mark + ".part", "y", false},
        {"." + std::string(200, 'n') + "." + d + "-3-" + mark + ".part", "a long name cut", false},
        {".x.dta." + me + "-7-" + mark + ".part", "mine", true},        // this process runs
        {".x.dta." + d + "-7-" + other + ".part", "another host", true},
        {".x.dta." + d + "-7.part", "no mark: whose?", true},
        {"." + d + "-1-" + mark + ".part", "no base", true},
        {".a.dta." + d + "-x-" + mark + ".part", "not ours", true},
        {".a.dta." + d + "-" + mark + ".part", "not ours", true},
        {".a.dta." + d + "-1-" + mark.substr(1) + ".part", "not a mark", true},
        {"a.dta." + d + "-1-" + mark + ".part", "not hidden", true},
        {"sub/.a.dta." + d + "-1-" + mark + ".part", "another folder", true},
    };
    for (auto& f : files) spit(f.name, f.bytes);
    save_options o;
    o.replace = true;
    ASSERT_EQ(savefile("x.dta", o), 0);
    EXPECT_EQ(last_output, "(note: file x.dta not found)\n(note: 3 unfinished files of ended runs removed, 4 KB freed)\n"
                           "file x.dta saved\n");
    for (auto& f : files) EXPECT_EQ(nxtest::exists(f.name), f.stays) << f.name;
    // A folder is read once a run: what a later save would find waits for the next run.
    spit(files[0].name, "left later");
    ASSERT_EQ(savefile("x.dta", o), 0);
    EXPECT_EQ(last_output, "file x.dta saved\n");
    EXPECT_TRUE(nxtest::exists(files[0].name));
    int scans = 0;
    for (int k = 0; k < 100; ++k) scans += sweep_dead_scratch("x.dta").scanned;
    EXPECT_EQ(scans, 0);
    EXPECT_TRUE(sweep_dead_scratch("sub/x.dta").scanned);
    EXPECT_FALSE(sweep_dead_scratch("sub/y.dta").scanned);
    // The scratch names this run makes carry the mark the sweep looks for.
    char scratch[fnlen];
    ASSERT_TRUE(scratch_beside("sub/z.dta", scratch, sizeof scratch));
    EXPECT_EQ(std::string(scratch).find("sub/.z.dta." + me + "-"), 0u) << scratch;
    EXPECT_NE(std::string(scratch).find("-" + mark + ".part"), std::string::npos) << scratch;
    // A name too long to take the whole scratch form beside it is cut to fit the folder's limit
    // (255 here), keeping the form the sweep knows; one past the limit itself has none.
    const std::string long_base = std::string(250, 'L') + ".dta";
    ASSERT_TRUE(scratch_beside(("sub/" + long_base).c_str(), scratch, sizeof scratch));
    const std::string cut = std::string(scratch).substr(4);
    EXPECT_LE(cut.size(), 255u) << cut;
    EXPECT_EQ(cut.find("." + std::string(200, 'L')), 0u) << cut;
    EXPECT_EQ(cut.substr(cut.size() - 18), "-" + mark + ".part") << cut;
    errno = 0;
    EXPECT_FALSE(scratch_beside(("sub/" + std::string(256, 'L')).c_str(), scratch, sizeof scratch));
    EXPECT_EQ(errno, ENAMETOOLONG);
}

// When every scratch name a save could take beside its file is taken already, the save is
// refused saying so, and the old file stays.
TEST_F(Dta, SaveSaysWhenItsScratchNamesAreTaken)
{
    make_sample();
    save_options o;
    ASSERT_EQ(savefile("w.dta", o), 0);
    const std::string before = slurp("w.dta");
    char scratch[fnlen];
    ASSERT_TRUE(scratch_beside("w.dta", scratch, sizeof scratch));
    const std::string seen = scratch;   // .w.dta.PID-N-MARK.part
    const size_t dash = seen.find('-'), dash2 = seen.find('-', dash + 1);
    const int n = std::stoi(seen.substr(dash + 1, dash2 - dash - 1));
    for (int k = n + 1; k <= n + 101; ++k) spit(seen.substr(0, dash + 1) + std::to_string(k) + seen.substr(dash2), "taken");
    o.replace = true;
    EXPECT_EQ(savefile("w.dta", o), 603);
    EXPECT_NE(last_output.find("could not be opened (its scratch names are taken)"), std::string::npos) << last_output;
    EXPECT_EQ(slurp("w.dta"), before);
}

TEST_F(Dta, OldFormatAndOptions)
{
    make_sample();
    std::strcpy(fmtlist[0], "%tc");
    std::strcpy(fmtlist[1], "%tdCCYY");
    std::strcpy(fmtlist[2], "%tmMon");
    save_options o;
    o.oldformat = true;
    ASSERT_EQ(savefile("old.dta", o), 0);
    std::string f = slurp("old.dta");
    EXPECT_EQ(static_cast<unsigned char>(f[0]), 113);
    drop_all(1);
    ASSERT_EQ(load("old.dta"), 0);
    EXPECT_STREQ(fmtlist[0], "%15.0g");
    EXPECT_STREQ(fmtlist[1], "%d");
    EXPECT_STREQ(fmtlist[2], "%tm");

    // An unused value label goes only with orphans; nolabel writes none.
    make_sample();
    std::strcpy(lbllist[0], "");
    ASSERT_EQ(savefile("a.dta"), 0);
    ASSERT_EQ(savefile("b.dta", save_options{false, true, true}), 0);
    EXPECT_LT(slurp("a.dta").size(), slurp("b.dta").size());
    drop_all(1);
    ASSERT_EQ(load("b.dta"), 0);
    EXPECT_NE(dmfind("yesno", 1, nullptr), nullptr);
}

TEST_F(Dta, OtherByteOrderAndReleases)
{
    // The same three observations written by each release, in both byte orders.
    for (int rel : {102, 104, 105, 106, 107, 108, 110, 111, 112, 113, 114}) {
        for (bool hilo : {false, true}) {
            if (rel == 102 && hilo) continue;
            fixture f;
            f.release = rel;
            f.hilo = hilo;
            f.vars = {{"v_i", 'i'}, {"v_d", 'd'}, {"v_s", 's', 4}, {"v_f", 'f'}};
            f.vars[0].lbl = "lab";
            f.vars[0].varlab = "an int";
            bool modern = rel >= 112;
            // In the order of v_i, as the sort list says: missing values after the numbers.
            f.rows = {
                {raw<int16_t>(-5, hilo), raw<double>(-1, hilo), std::string("\0\0\0\0", 4), raw<float>(-2.0f, hilo)},
                {raw<int16_t>(7, hilo), raw<double>(2.5, hilo), std::string("ab\0\0", 4), raw<float>(1.5f, hilo)},
                {raw<int16_t>(modern ? 32741 : 32767, hilo), raw<double>(misval, hilo), std::string("wxyz", 4),
                 raw<float>(fltmis, hilo)},
            };
            f.sort = {1};
            f.chars = {{"_dta", "c1", "text one"}};
            f.vlabs = {{"lab", {{1, "one"}, {7, "seven"}}}};
            spit("r.dta", make_file(f));
            drop_all(1);
            SCOPED_TRACE("release " + std::to_string(rel) + (hilo ? " HILO" : " LOHI"));
            ASSERT_EQ(load("r.dta"), 0) << last_output;
            ASSERT_EQ(nvar, 4);
            ASSERT_EQ(nobs, 3);
            EXPECT_EQ(typlist[0], nx_int);
            EXPECT_EQ(nexum_data(1, 2), 7);
            EXPECT_EQ(nexum_data(1, 3), misval);
            EXPECT_EQ(nexum_data(1, 1), -5);
            EXPECT_EQ(nexum_data(2, 2), 2.5);
            EXPECT_EQ(nexum_data(2, 3), misval);
            EXPECT_EQ(nexum_data(4, 1), -2);
            EXPECT_EQ(nexum_data(4, 3), misval);
            char s[8];
            EXPECT_STREQ(snexum_data(3, 3, s), "wxyz");
            EXPECT_STREQ(snexum_data(3, 2, s), "ab");
            EXPECT_EQ(srtlist[0], 1);
            EXPECT_STREQ(datalbl, "fixture data");
            char lab[81];
            getvarlab(1, lab);
            EXPECT_STREQ(lab, "an int");
            int len = 0;
            char* t = static_cast<char*>(dmfind("lab", 1, &len));
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(len, 8 + 16 + 10);
            EXPECT_STREQ(t + 24 + 4, "seven");
            int n = 0;
            char ow[33], nm[33];
            for (void* b = charnext(nullptr, nullptr, ow, nm); b; b = charnext(b, nullptr, ow, nm)) ++n;
            EXPECT_EQ(n, rel >= 105 ? 1 : 0);
        }
    }
}

TEST_F(Dta, DescribeUsingShowsEachReleasesTypes)
{
    // Releases up to 111 mark their numeric types with codes of their own.
    for (int rel : {102, 104, 105, 108, 110, 111, 112, 113, 114}) {
        fixture f;
        f.release = rel;
        f.vars = {{"vb", 'b'}, {"vi", 'i'}, {"vl", 'l'}, {"vf", 'f'}, {"vd", 'd'}, {"vs", 's', 3}};
        spit("t.dta", make_file(f));
        SCOPED_TRACE("release " + std::to_string(rel));
        ASSERT_EQ(command(contfile, "using t.dta"), 0) << last_output;
        struct { const char* name; const char* type; } rows[] = {
            {"vb", "byte"}, {"vi", "int"}, {"vl", "long"}, {"vf", "float"}, {"vd", "double"}, {"vs", "str3"},
        };
        for (auto& r : rows) {
            char want[40];
            std::snprintf(want, sizeof want, "%-15s %-6s ", r.name, r.type);
            EXPECT_NE(last_output.find(want), std::string::npos) << want << "\n" << last_output;
        }
    }
}

TEST_F(Dta, OldReleaseConversions)
{
    // Release 111: an int holding 32750 is promoted; 32767 (its missing code) becomes `.`.
    fixture f;
    f.release = 111;
    f.vars = {{"a", 'i'}, {"b", 'b'}};
    f.rows = {{raw<int16_t>(32750, false), raw<int8_t>(-128, false)}, {raw<int16_t>(32767, false), raw<int8_t>(127, false)}};
    spit("p.dta", make_file(f));
    ASSERT_EQ(load("p.dta"), 0);
    EXPECT_EQ(typlist[0], nx_long);
    EXPECT_EQ(nexum_data(1, 1), 32750);
    EXPECT_EQ(nexum_data(1, 2), misval);
    EXPECT_EQ(typlist[1], nx_int);   // -128 does not fit a byte of later releases
    EXPECT_EQ(nexum_data(2, 1), -128);
    EXPECT_EQ(nexum_data(2, 2), misval);

    // Release 107: a double equal to 2^333 is missing, with the sort order given up.
    for (int rel : {107, 108}) {
        fixture g;
        g.release = rel;
        g.vars = {{"x", 'd'}};
        g.rows = {{raw<double>(1, false)}, {raw<double>(0x1p333, false)}};
        g.sort = {1};
        spit("m.dta", make_file(g));
        ASSERT_EQ(load("m.dta"), 0);
        if (rel == 107) {
            EXPECT_EQ(nexum_data(1, 2), misval);
            EXPECT_EQ(srtlist[0], 0);
            EXPECT_NE(last_output.find("Warning:  old-format data was sorted by x "), std::string::npos) << last_output;
        } else {
            EXPECT_EQ(nexum_data(1, 2), 0x1p333);
            EXPECT_EQ(srtlist[0], 1);
        }
    }

    // Release 106: periods in names are replaced.
    fixture h;
    h.release = 106;
    h.vars = {{"a.b", 'b'}, {"a_b", 'b'}};
    h.rows = {{raw<int8_t>(1, false), raw<int8_t>(2, false)}};
    spit("n.dta", make_file(h));
    ASSERT_EQ(load("n.dta"), 0);
    EXPECT_STREQ(varlist[0], "a1b");
    EXPECT_NE(last_output.find("Warning:  renamed a.b to a1b"), std::string::npos) << last_output;
}

TEST_F(Dta, BadFilesLeaveTheDataAlone)
{
    make_sample();
    ASSERT_EQ(savefile("good.dta"), 0);
    std::string good = slurp("good.dta");
    make_sample();   // the data in memory that must survive
    auto intact = [&] { return nvar == 6 && nobs == 3 && nexum_data(1, 1) == 1 && std::strcmp(datalbl, "sample data") == 0; };

    struct { std::string bytes; int want; const char* says; } cases[] = {
        {std::string(1, '\x73') + good.substr(1), 610, "from more recent version of Nexum"},
        {std::string(1, '\x6d') + good.substr(1), 610, "not Nexum format"},
        {std::string(1, '\x75') + good.substr(1), 610, "not Nexum format"},
        {good.substr(0, 2) + '\x02' + good.substr(3), 609, "xp format"},
        {good.substr(0, 108) + 'x' + good.substr(109), 610, "not Nexum format"},
        {"", 610, "not Nexum format"},
    };
    for (auto& c : cases) {
        spit("bad.dta", c.bytes);
        EXPECT_EQ(load("bad.dta"), c.want);
        EXPECT_NE(last_output.find(c.says), std::string::npos) << last_output;
        EXPECT_TRUE(intact());
    }
    // Cut anywhere before the value labels end, even inside a label's length: refused whole.
    // A cut where the section starts is a file without value labels.
    const size_t labstart = good.size() - (4 + 36 + 31);   // the one value label ends the file
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut < labstart; cut += 7) cuts.push_back(cut);
    for (size_t cut = labstart; cut < good.size(); ++cut) cuts.push_back(cut);
    for (size_t cut : cuts) {
        spit("cut.dta", good.substr(0, cut));
        int rc = load("cut.dta");
        if (cut == labstart) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(dmfind("yesno", 1, nullptr), nullptr);
            make_sample();
            continue;
        }
        EXPECT_EQ(rc, 610) << cut;
        EXPECT_TRUE(intact()) << cut;
        EXPECT_NE(dmfind("yesno", 1, nullptr), nullptr) << cut;
    }
    // The old layout of value labels (release 105), cut at every byte inside its section.
    fixture old;
    old.release = 105;
    old.vars = {fvar("x", 'b')};
    old.vars[0].lbl = "yn";
    old.rows = {{raw<int8_t>(1, false)}};
    old.vlabs = {{"yn", {{0, "no"}, {1, "yes"}}}};
    std::string oldfile = make_file(old);
    spit("old.dta", oldfile);
    ASSERT_EQ(load("old.dta"), 0);
    ASSERT_NE(dmfind("yn", 1, nullptr), nullptr);
    make_sample();
    const size_t oldlab = oldfile.size() - (12 + 2 * 2 + 8 * 2);
    for (size_t cut = oldlab + 1; cut < oldfile.size(); ++cut) {
        spit("cut.dta", oldfile.substr(0, cut));
        EXPECT_EQ(load("cut.dta"), 610) << cut;
        EXPECT_TRUE(intact()) << cut;
    }
    // A negative table length is malformed, not the end of the section.
    std::string neg = good.substr(0, labstart) + std::string("\xff\xff\xff\xff", 4) + good.substr(labstart + 4);
    spit("neg.dta", neg);
    EXPECT_EQ(load("neg.dta"), 610);
    EXPECT_TRUE(intact());
    // A value-label offset outside the table.
    std::string bad = good;
    size_t tbl = good.size() - 31;   // the table "yesno" ends the file
    bad[tbl + 8] = 50;
    spit("vl.dta", bad);
    EXPECT_EQ(load("vl.dta"), 610);
    EXPECT_TRUE(intact());
}

TEST_F(Dta, NoVariablesAndManyObservations)
{
    // A file of no variables costs nothing per observation, so its count is all it claims.
    auto with_count = [](int32_t n) {
        fixture f;
        std::string b = make_file(f);
        b.replace(6, 4, raw<int32_t>(n, false));   // nobs of a LOHI header
        return b;
    };
    make_sample();
    auto intact = [&] { return nvar == 6 && nobs == 3 && nexum_data(1, 1) == 1; };
    for (int32_t n : {2000000, 2147483647}) {   // beyond an 8 MB data area at any width
        spit("many.dta", with_count(n));
        EXPECT_EQ(load("many.dta"), 901) << n;
        EXPECT_NE(last_output.find("no room to add more observations"), std::string::npos) << last_output;
        EXPECT_TRUE(intact()) << n;
    }
    // One that fits loads, and sorting on all (no) variables leaves it as it is.
    spit("some.dta", with_count(100000));
    ASSERT_EQ(load("some.dta"), 0) << last_output;
    EXPECT_EQ(nvar, 0);
    EXPECT_EQ(nobs, 100000);
    EXPECT_EQ(command(sort, "_all"), 0) << last_output;
    EXPECT_EQ(nobs, 100000);
}

TEST_F(Dta, PreserveAndRestore)
{
    make_sample();
    macsave("S_FN", "orig.dta");
    macsave("S_FNDATE", " 1 Jan 2001 10:00");
    updata = 3;
    EXPECT_EQ(command(preserve, ""), 0);
    EXPECT_EQ(command(preserve, ""), 621);
    drop_all(1);
    ASSERT_EQ(addvar("z", nx_byte), 0);
    EXPECT_EQ(command(save, "other"), 0);
    EXPECT_EQ(command(restore0, ", preserve"), 0);
    EXPECT_EQ(nvar, 6);
    EXPECT_STREQ(macfind("S_FN", nullptr), "orig.dta");
    EXPECT_EQ(updata, 3);
    drop_all(1);
    EXPECT_EQ(command(restore0, ""), 0);
    EXPECT_EQ(nvar, 6);
    EXPECT_EQ(nobs, 3);
    EXPECT_NE(dmfind("yesno", 1, nullptr), nullptr);
    EXPECT_STREQ(datalbl, "sample data");
    EXPECT_EQ(srtlist[0], 2);
    EXPECT_STREQ(macfind("S_FNDATE", nullptr), " 1 Jan 2001 10:00");
    EXPECT_EQ(command(restore0, ""), 622);
    EXPECT_EQ(psvfctr, -1);
    char snap[fnlen];

    // restore, not keeps the changed data and removes the snapshot file.
    int key = tmpfctr;
    EXPECT_EQ(command(preserve, ""), 0);
    remktmpfn(snap, key);
    EXPECT_EQ(::access(snap, F_OK), 0);
    drop_all(1);
    EXPECT_EQ(command(restore0, ", not"), 0);
    EXPECT_EQ(nvar, 0);
    EXPECT_NE(::access(snap, F_OK), 0);

    // preserve, changed writes nothing and restores only the change counter.
    make_sample();
    updata = 9;
    key = tmpfctr;
    EXPECT_EQ(command(preserve, ", changed"), 0);
    remktmpfn(snap, key);
    EXPECT_NE(::access(snap, F_OK), 0);
    updata = 11;
    EXPECT_EQ(command(restore0, ""), 0);
    EXPECT_EQ(updata, 9);
    EXPECT_EQ(nvar, 6);

    // A Break while the data are read back is no memory shortage: the snapshot stays, and the
    // next restore brings the data back.
    EXPECT_EQ(command(preserve, ""), 0);
    drop_all(1);
    stopflag = 1;
    EXPECT_EQ(command(restore0, ""), 1);
    stopflag = 0;
    EXPECT_EQ(last_output.find("insufficient memory"), std::string::npos) << last_output;
    EXPECT_NE(psvfctr, -1);
    EXPECT_EQ(command(restore0, ""), 0) << last_output;
    EXPECT_EQ(nvar, 6);
    EXPECT_EQ(nobs, 3);
    EXPECT_EQ(psvfctr, -1);
}

TEST_F(Dta, UseAndSaveCommands)
{
    make_sample();
    EXPECT_EQ(command(save, "one"), 0);
    EXPECT_EQ(last_output, "file one.dta saved\n");
    EXPECT_EQ(command(save, "one"), 602);
    EXPECT_EQ(command(save, ", replace"), 0);   // S_FN names the file
    EXPECT_EQ(command(save, "two, nolabel orphans"), 198);
    updata = 1;
    EXPECT_EQ(command(use, "one"), 4);
    EXPECT_EQ(nobs, 3);
    EXPECT_EQ(command(use, "one, clear"), 0);
    EXPECT_EQ(updata, 0);
    EXPECT_STREQ(macfind("S_FN", nullptr), "one.dta");
    EXPECT_EQ(command(use, "using one, clear nolabel"), 0);
    EXPECT_EQ(dmfind("yesno", 1, nullptr), nullptr);
    EXPECT_EQ(command(use, "nosuch"), 601);
    EXPECT_EQ(nvar, 6);
    drop_all(1);
    EXPECT_EQ(command(save, "empty"), 111);
    EXPECT_EQ(command(save, "empty, emptyok"), 0);
}

// ---- append, _merge and postfile ------------------------------------------------------------------
namespace {
// Runs a command as the request loop does: parser state reset first, work variables
// dropped after.
int run(int (*handler)(), const char* args, std::string* out)
{
    static char line[1024];
    std::snprintf(line, sizeof line, "%s", args);
    cmdinit();
    settok(line);
    testing::internal::CaptureStdout();
    int rc = handler();
    nvar = i_nvar;
    *out = testing::internal::GetCapturedStdout();
    return rc;
}

// A master of n observations: x (byte) = j, key id (long) = j, sorted by id.
void make_master(int n)
{
    drop_all(1);
    ASSERT_EQ(addvar("id", nx_long), 0);
    ASSERT_EQ(addvar("x", nx_byte), 0);
    ASSERT_EQ(set_obs_u(n), 0);
    for (int j = 1; j <= n; ++j) {
        store(1, j, j);
        store(2, j, j % 100);
    }
    srtlist[0] = 1;
    srtlist[1] = 0;
    i_nvar = nvar;
}
}  // namespace

TEST_F(Dta, AppendOldReleasesAndOtherByteOrder)
{
    struct { int release; bool hilo; int8_t value; unsigned char want; const char* says; } cases[] = {
        {110, false, 120, nx_int, "x was byte now int\n"},   // above the modern byte range
        {110, true, 120, nx_int, "x was byte now int\n"},
        {110, false, 100, nx_byte, ""},                      // fits: no promotion
        {114, true, 100, nx_byte, ""},
    };
    for (auto& c : cases) {
        fixture f;
        f.release = c.release;
        f.hilo = c.hilo;
        f.vars = {{"x", 'b'}, {"d", 'd'}};
        f.rows = {{raw<int8_t>(c.value, c.hilo), raw<double>(2.5, c.hilo)}};
        spit("old.dta", make_file(f));
        make_master(2);
        std::string out;
        ASSERT_EQ(run(append, "using old", &out), 0) << out;
        EXPECT_EQ(out, c.says) << c.release;
        EXPECT_EQ(typlist[1], c.want) << c.release;
        ASSERT_EQ(nobs, 3);
        EXPECT_EQ(nexum_data(2, 3), c.value);
        EXPECT_EQ(nexum_data(3, 3), 2.5);
        EXPECT_EQ(nexum_data(3, 1), misval);   // the new variable is missing in the master's rows
        EXPECT_EQ(nexum_data(1, 3), misval);   // and the master's variable in the appended row
        EXPECT_EQ(srtlist[0], 0);              // no longer sorted
    }
}

TEST_F(Dta, AppendSetsTheEstimationSampleToZero)
{
    make_master(2);
    std::string out;
    ASSERT_EQ(command(save, "u"), 0);
    sysflag = 1;
    ASSERT_EQ(addvar("(e)", nx_byte), 0);
    sysflag = 0;
    i_nvar = nvar;
    for (int j = 1; j <= 2; ++j) bstore(3, j, 1);
    ASSERT_EQ(run(append, "using u", &out), 0) << out;
    ASSERT_EQ(nobs, 4);
    int e = sysfindvar("(e)");
    ASSERT_GT(e, 0);
    std::vector<int> want = {1, 1, 0, 0};
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(bdata(e, j), want[j - 1]) << j;
}

TEST_F(Dta, BadUsingFilesAndBreakLeaveTheMaster)
{
    make_master(5000);
    ASSERT_EQ(command(save, "u"), 0);
    std::string good = slurp("u.dta");
    make_master(3);
    auto intact = [] {
        return nobs == 3 && nvar == 2 && nexum_data(1, 3) == 3 && nexum_data(2, 2) == 2;
    };
    std::string out;
    // Cut inside the data, or inside the header.
    for (size_t cut : {good.size() - 5, size_t{50}, size_t{0}}) {
        spit("cut.dta", good.substr(0, cut));
        EXPECT_EQ(run(append, "using cut", &out), 610) << cut;
        EXPECT_TRUE(intact()) << cut;
        EXPECT_EQ(run(merge, "id using cut", &out), 610) << cut;
        EXPECT_TRUE(intact()) << cut;
    }
    // A read that fails inside the data.
    for (int (*h)() : {append, merge}) {
        io_fail_read_at(3);
        int rc = run(h, h == append ? "using u" : "id using u", &out);
        bool fired = io_fault_fired();
        io_faults_clear();
        if (fired) { EXPECT_EQ(rc, 692) << out; }
        EXPECT_TRUE(intact());
    }
    // Break: the master as before, update's replacements undone.
    make_master(4000);
    for (int j = 1; j <= 4000; ++j) store(2, j, misval);
    auto before = [] { return nobs == 4000 && nvar == 2 && nexum_data(2, 10) == misval; };
    struct { int (*h)(); const char* args; } cases[] = {
        {append, "using u"},
        {merge, "id using u, update"},
        {merge, "using u"},
    };
    for (auto& c : cases) {
        stopflag = 1;
        EXPECT_EQ(run(c.h, c.args, &out), 1) << c.args;
        stopflag = 0;
        EXPECT_TRUE(before()) << c.args;
    }
    // Without the Break, update fills the missing values.
    ASSERT_EQ(run(merge, "id using u, update", &out), 0) << out;
    EXPECT_EQ(nexum_data(2, 10), 10);
    EXPECT_EQ(nobs, 5000);
}

TEST_F(Dta, PostfileFlushFailureKeepsWhatWasFlushed)
{
    std::string out;
    for (int n = 1;; ++n) {
        ASSERT_EQ(run(postfile, "h a str3 b using p, every(2) replace", &out), 0) << out;
        ASSERT_EQ(run(post, "h (1) (\"x\")", &out), 0);
        ASSERT_EQ(run(post, "h (2) (\"y\")", &out), 0);   // flushed: 2 on disk
        ASSERT_EQ(run(post, "h (3) (\"z\")", &out), 0);
        io_fail_write_at(n);
        int rc = run(post, "h (4) (\"w\")", &out);
        bool fired = io_fault_fired();
        io_faults_clear();
        drop_all(1);
        ASSERT_EQ(load("p.dta"), 0) << n;
        if (!fired) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(nobs, 4);
            ASSERT_EQ(run(postclos, "h", &out), 0);
            break;
        }
        EXPECT_EQ(rc, 699) << n;
        EXPECT_EQ(nobs, 2) << n;   // the observations flushed before
        EXPECT_EQ(nexum_data(1, 2), 2);
        EXPECT_EQ(dmfind("h", 18, nullptr), nullptr);   // the handle went
    }
    // Open postfiles are flushed at shutdown.
    ASSERT_EQ(run(postfile, "h a using q, replace", &out), 0);
    ASSERT_EQ(run(post, "h (7)", &out), 0);
    post_shutdown();
    ASSERT_EQ(load("q.dta"), 0);
    EXPECT_EQ(nobs, 1);
    EXPECT_EQ(nexum_data(1, 1), 7);
}

// A run killed inside a flush leaves its postfile as the flush's bytes reached the disk: the
// records appended, then the header rewritten. Cut after every byte of that flush, the file
// reads back with the observations its header counts, by use, describe, append and _merge.
TEST_F(Dta, PostfileCutInsideAFlushReadsBack)
{
    std::string out;
    ASSERT_EQ(run(postfile, "h long i double v using p, every(2) replace", &out), 0) << out;
    for (int k = 1; k <= 2; ++k) {
        std::string args = "h (" + std::to_string(k) + ") (" + std::to_string(k) + ".5)";
        ASSERT_EQ(run(post, args.c_str(), &out), 0);
    }
    const std::string before = slurp("p.dta");
    for (int k = 3; k <= 4; ++k) {
        std::string args = "h (" + std::to_string(k) + ") (" + std::to_string(k) + ".5)";
        ASSERT_EQ(run(post, args.c_str(), &out), 0);
    }
    ASSERT_EQ(run(postclos, "h", &out), 0);
    const std::string after = slurp("p.dta");
    const size_t rec = 12, hdr = 109;
    auto master = [] {
        testing::internal::CaptureStdout();
        make_master(3);
        testing::internal::GetCapturedStdout();
    };
    ASSERT_EQ(after.size(), before.size() + 2 * rec);
    std::vector<std::string> states;
    for (size_t k = 0; k <= 2 * rec; ++k) states.push_back(before + after.substr(before.size(), k));
    for (size_t j = 1; j <= hdr; ++j) states.push_back(after.substr(0, j) + before.substr(j) + after.substr(before.size()));
    for (size_t s = 0; s < states.size(); ++s) {
        SCOPED_TRACE("state " + std::to_string(s));
        spit("cut.dta", states[s]);
        int32_t counted;
        std::memcpy(&counted, states[s].data() + 6, 4);
        ASSERT_TRUE(counted == 2 || counted == 4);
        ASSERT_EQ(load("cut.dta"), 0) << last_output;
        ASSERT_EQ(nobs, counted);
        for (int j = 1; j <= nobs; ++j) {
            EXPECT_EQ(nexum_data(1, j), j);
            EXPECT_EQ(nexum_data(2, j), j + 0.5);
        }
        ASSERT_EQ(command(contfile, "using cut"), 0) << last_output;
        EXPECT_NE(last_output.find("obs:             " + std::to_string(counted) + " "), std::string::npos) << last_output;
        master();
        ASSERT_EQ(run(append, "using cut", &out), 0) << out;
        EXPECT_EQ(nobs, 3 + counted);
        master();
        ASSERT_EQ(run(merge, "using cut", &out), 0) << out;
        EXPECT_EQ(nobs, std::max(3, static_cast<int>(counted)));
    }
}

// The sample with the estimation-sample marker "(e)" before s, as a variable made after a fit
// leaves it: 1 in observations 1 and 3.
void put_marker()
{
    sysflag = 1;
    ASSERT_EQ(addvar("(e)", nx_byte), 0);
    sysflag = 0;
    for (int j = 1; j <= nobs; ++j) bstore(nvar, j, j != 2);
    ASSERT_EQ(mvvar(nvar, nvar - 1, 0), 0);
    ASSERT_EQ(sysfindvar("(e)"), nvar - 1);
}

TEST_F(Dta, TheSampleMarkerGoesWhereItIsTaken)
{
    make_sample();
    put_marker();
    // A user's file holds it only with all, and then last; a snapshot where it stands.
    struct { const char* name; save_options o; int nvar, at; } cases[] = {
        {"plain.dta", {}, 6, -1},
        {"all.dta", {true, true, false, false, true}, 7, 6},
        {"snap.dta", {true, true, true, false, true, true, true}, 7, 5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(savefile(c.name, c.o), 0) << last_output;
        int fd = nx_open(c.name, fl_readwrite);
        ASSERT_GE(fd, 0);
        dta_meta m;
        ASSERT_EQ(dta_read_meta(fd, c.name, &m, true), 0);
        nx_close(fd);
        EXPECT_EQ(m.h.nvar, c.nvar);
        EXPECT_EQ(m.esample, c.at);
        EXPECT_EQ(m.srt[0], 2);   // still sorted by i
        EXPECT_EQ(sysfindvar("(e)"), 6);   // the data in memory keep their order
    }
    // Read back: the marker where a snapshot or all put it, with its values; never for a user
    // file that holds it elsewhere, nor in the report on a file.
    struct { const char* name; bool snapshot; int at; } reads[] = {
        {"plain.dta", false, 0}, {"all.dta", false, 7}, {"snap.dta", true, 6},
    };
    for (auto& r : reads) {
        SCOPED_TRACE(r.name);
        testing::internal::CaptureStdout();
        ASSERT_EQ(dta_load(r.name, true, r.snapshot), 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(sysfindvar("(e)"), r.at);
        if (r.at) {
            EXPECT_EQ(bdata(r.at, 1), 1);
            EXPECT_EQ(bdata(r.at, 2), 0);
            EXPECT_EQ(bdata(r.at, 3), 1);
        }
        EXPECT_STREQ(varlist[5], r.at == 6 ? "(e)" : "s");
        EXPECT_EQ(nexum_data(2, 3), nxmissing(1));
        EXPECT_EQ(srtlist[0], 2);
        ASSERT_EQ(command(contfile, (std::string("using ") + r.name + ", varlist").c_str()), 0);
        EXPECT_EQ(last_output.find("(e)"), std::string::npos) << last_output;
        EXPECT_NE(last_output.find(" vars:             6\n"), std::string::npos) << last_output;
    }
    // A snapshot taken as a user's file: its marker is no sample of the user's.
    EXPECT_EQ(load("snap.dta"), 0);
    EXPECT_EQ(sysfindvar("(e)"), 0);
    EXPECT_EQ(nvar, 6);
}

// A reload that fails leaves the data as they were before it began, whatever read fails up to
// the observations; a read that fails among them leaves no data, nothing of the old ones with
// it. The snapshot of a restore that failed stays for the next restore.
TEST_F(Dta, ReloadsThatFailLeaveTheDataAsTheyWere)
{
    make_master(5000);   // several blocks of records
    ASSERT_EQ(addvar("s", 8), 0);
    std::strcpy(lbllist[1], "xl");
    const char tbl[] = "\x01\0\0\0\x04\0\0\0\0\0\0\0\x01\0\0\0one\0";
    std::memcpy(dmadd("xl", 1, sizeof tbl - 1, sizeof tbl - 1), tbl, sizeof tbl - 1);
    charsave("_dta", "note1", "the file's");
    ASSERT_EQ(savefile("big.dta"), 0);
    auto small = [this] {
        make_sample();
        macsave("S_FN", "small.dta");
    };
    auto intact = [] {
        return nvar == 6 && nobs == 3 && nexum_data(1, 1) == 1 && std::strcmp(datalbl, "sample data") == 0 &&
               dmfind("yesno", 1, nullptr) && macfind("S_FN", nullptr) && std::strcmp(macfind("S_FN", nullptr), "small.dta") == 0;
    };
    auto empty = [] {
        char owner[33], name[33];
        return nvar == 0 && nobs == 0 && !dmfind("yesno", 1, nullptr) && !dmfind("xl", 1, nullptr) &&
               !charnext(nullptr, nullptr, owner, name) && !macfind("S_FN", nullptr) && datalbl[0] == '\0';
    };
    for (const char* road : {"use", "restore"}) {
        const bool restoring = std::strcmp(road, "restore") == 0;
        int before_records = 0, among_records = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(road) + ", read " + std::to_string(n));
            if (restoring) {
                ASSERT_EQ(dta_load("big.dta", true), 0);
                ASSERT_EQ(command(preserve, ""), 0);
            }
            small();
            io_fail_read_at(n);
            const int rc = restoring ? command(restore0, "") : command(use, "big, clear");
            const bool fired = io_fault_fired();
            io_faults_clear();
            if (!fired) {
                EXPECT_EQ(rc, 0) << last_output;
                EXPECT_EQ(nobs, 5000);
                break;
            }
            EXPECT_EQ(rc, 692) << last_output;
            EXPECT_EQ(last_output.find("insufficient memory"), std::string::npos) << last_output;
            if (intact()) ++before_records;
            else if (empty()) ++among_records;
            else ADD_FAILURE() << "neither the data before nor none: nvar " << nvar << ", nobs " << nobs;
            if (restoring) {
                // The snapshot waits: the next restore brings the data preserved.
                ASSERT_NE(psvfctr, -1);
                ASSERT_EQ(command(restore0, ""), 0) << last_output;
                EXPECT_EQ(nobs, 5000);
                EXPECT_EQ(psvfctr, -1);
            }
        }
        EXPECT_GT(before_records, 3) << road;
        EXPECT_GT(among_records, 1) << road;
    }
    // A snapshot the reader refuses: its message and code, the data left as they were.
    ASSERT_EQ(dta_load("big.dta", true), 0);
    int key = tmpfctr;
    ASSERT_EQ(command(preserve, ""), 0);
    char snap[fnlen];
    remktmpfn(snap, key);
    const std::string whole = slurp(snap);
    spit(snap, "not a dataset");
    small();
    EXPECT_EQ(command(restore0, ""), 610);
    EXPECT_NE(last_output.find("not Nexum format"), std::string::npos) << last_output;
    EXPECT_EQ(last_output.find("insufficient memory"), std::string::npos) << last_output;
    EXPECT_TRUE(intact());
    spit(snap, whole);
    EXPECT_EQ(command(restore0, ""), 0) << last_output;
    EXPECT_EQ(nobs, 5000);
    EXPECT_EQ(psvfctr, -1);
}
