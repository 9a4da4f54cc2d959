// carbon/app/dl_test.cpp: the dynamic-loading layer's handles, errors and symbol names.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "carbon/app/dl.h"
#include "build_paths.h"
#include "tests/support/engine_fixture.h"

TEST(DynamicLoading, OneHandlePerFileCountedUntilTheLastClose)
{
    void* a = nxdlopen(NEXUM_CARBON_TEST_PLUGIN, nxdl_lazy);
    ASSERT_NE(a, nullptr) << nxdlerror();
    void* b = nxdlopen(NEXUM_CARBON_TEST_PLUGIN, nxdl_lazy);
    EXPECT_EQ(a, b);
    EXPECT_NE(nxdlsym(a, GetProcName("pginit")), nullptr);
    EXPECT_EQ(nxdlerror(), nullptr);
    EXPECT_EQ(nxdlsym(a, GetProcName("no_such_entry")), nullptr);
    EXPECT_STREQ(nxdlerror(), "symbol not found");
    EXPECT_EQ(nxdlerror(), nullptr);   // read once, then forgotten
    EXPECT_EQ(nxdlclose(a), 0);
    EXPECT_NE(nxdlsym(b, "pginit"), nullptr);   // still open for the second user
    EXPECT_EQ(nxdlclose(b), 0);
    EXPECT_EQ(nxdlclose(b), -1);
    EXPECT_STREQ(nxdlerror(), "invalid handle passed to dlclose()");
    EXPECT_EQ(nxdlsym(b, "pginit"), nullptr);
    EXPECT_STREQ(nxdlerror(), "bad handle passed to dlsym()");
    // Only an already open file with the no-load flag.
    EXPECT_EQ(nxdlopen(NEXUM_CARBON_TEST_PLUGIN, nxdl_noload), nullptr);
    EXPECT_STREQ(nxdlerror(), "no existing handle for path RTLD_NOLOAD test");
}

TEST(DynamicLoading, FilesThatAreNoLibraryHaveTheLayersTexts)
{
    nxtest::scratch_dir dir("nxdl", false);
    std::string text = dir.file("text.plugin");
    std::ofstream(text) << "not an object file\n";
    struct {
        std::string path;
        const char* error;
    } cases[] = {
        {text, "bad object file format"},
        {"/no/such/dir/x.plugin", "No such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nxdlopen(c.path.c_str(), nxdl_lazy), nullptr) << c.path;
        const char* e = nxdlerror();
        EXPECT_STREQ(e ? e : "", c.error) << c.path;
    }
}

TEST(DynamicLoading, ProcNamesThatDoNotFitAreRefused)
{
    std::string fits(78, 'a'), too_long(79, 'a');
    ASSERT_NE(GetProcName(fits.c_str()), nullptr);
    EXPECT_EQ(std::string(GetProcName(fits.c_str())), "_" + fits);
    EXPECT_EQ(GetProcName(too_long.c_str()), nullptr);
}
