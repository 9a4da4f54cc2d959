// carbon/app/carbon_test.cpp: nexum-carbon's alerts, requests and keyboard ring.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "carbon/app/alerts.h"
#include "engine/base/alert.h"
#include "engine/base/build.h"
#include "engine/base/frontend.h"
#include "engine/data/data_state.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "gui/app.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "tests/support/engine_fixture.h"

namespace {

// The transcript tells what the alerts showed and the beeps; it is read before main starts the driver.
const bool transcript_on = setenv("NEXUM_TEST_DRIVER", "1", 1) == 0;

int runner_calls = 0;
// Ticks the box, then presses Cancel.
int tick_and_cancel(const QString&, bool cancel_allowed, bool* ticked)
{
    ++runner_calls;
    *ticked = true;
    return cancel_allowed ? 0 : 1;
}

std::string drain_ring()
{
    std::string keys;
    while (keys_waiting()) keys += static_cast<char>(gk());
    return keys;
}

// The Command window and the ring an entered command reaches.
class Requests : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(alloc_keyio(nullptr), 0);
        long size = 0;
        ASSERT_EQ(alloc_dmp_ibuf(&size), 0);
        setupCommandWindow();
        drain_ring();
        // A folder of the test's own, gone with it; the working folder the requests move to
        // is put back then.
        scratch = std::make_unique<nxtest::scratch_dir>("nxcarbon");
        dir = scratch->path();
        updata = 0;
        sstate = 0;
    }
    void TearDown() override
    {
        updata = 0;
        sstate = 0;
        scratch.reset();
    }
    std::unique_ptr<nxtest::scratch_dir> scratch;
    std::filesystem::path dir;
};

}  // namespace

TEST(DontAskAgain, SetFlagAnswersWithoutAskingAndTheBoxSetsIt)
{
    set_dont_ask_runner(tick_and_cancel);
    unsigned char flag = 0;
    runner_calls = 0;
    EXPECT_EQ(DontAskAgain("Overwrite existing file \"a\"?", true, &flag, false), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(DontAskAgain("Overwrite existing file \"a\"?", true, &flag, false), 1);
    EXPECT_EQ(runner_calls, 1);
    set_dont_ask_runner(nullptr);
    // Nobody answers: it ends as Escape does, Cancel when there is one, else OK; the box stays off.
    flag = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(DontAskAgain("Replace All?", true, &flag, false), 0);
    EXPECT_EQ(DontAskAgain("3 changes made", false, &flag, false), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(flag, 0);
    EXPECT_NE(out.find("@@ shown alert \"3 changes made\" \"\" buttons=\"OK\""), std::string::npos) << out;
}

TEST(Alerts, QuestionKindsAnswerOneForNoAndHighKindsShowNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(bigalert(3, "Uninstall?"), 1);   // nobody answers: No
    EXPECT_EQ(bigalert(6, "Never shown"), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("buttons=\"Yes|No\""), std::string::npos) << out;
    EXPECT_EQ(out.find("Never shown"), std::string::npos) << out;
}

TEST(ColourPicker, PromptNamesTheColourAndCancelKeepsIt)
{
    carbon::rgb16 c{65535, 0, 0};
    testing::internal::CaptureStdout();
    EXPECT_EQ(PickAColor("string", &c), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("@@ shown panel \"Choose a string color:\""), std::string::npos) << out;
    EXPECT_EQ(c.red, 65535);
}

TEST(UpdatePrompt, NobodyToAnswerChecksNextTimeAndChangesNothing)
{
    int always = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(cocoa_update_prompt_dialog(7, &always), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(always, 1);
    EXPECT_NE(out.find("@@ beep"), std::string::npos) << out;
    EXPECT_NE(out.find("@@ shown window \"Nexum\""), std::string::npos) << out;
}

TEST(Alerts, OlderBuildJoinsUpToFourTextsIntoOneMessage)
{
    set_older_build(true);
    struct {
        const char* t[4];
        const char* message;
    } cases[] = {
        {{"m.do has completed.", "Output has been saved in the file", "m.log", ""},
         "m.do has completed.\rOutput has been saved in the file\rm.log"},
        {{"Only this.", "", "skipped", "skipped"}, "Only this."},
        {{"One.", "Two", "", "skipped"}, "One.\rTwo"},
    };
    for (const auto& c : cases) {
        alert_texts a = alert_compose(c.t[0], c.t[1], c.t[2], c.t[3]);
        EXPECT_EQ(a.message, c.message);
        EXPECT_EQ(a.detail, "");
    }
    std::string long_text(3000, 'x');
    EXPECT_EQ(alert_compose(long_text.c_str(), "", "", "").message.size(), 2043u);
    set_older_build(false);
}

TEST(KeyboardRing, FullRingBeepsAndKeepsItsKeys)
{
    ASSERT_EQ(alloc_keyio(nullptr), 0);
    drain_ring();
    // One slot stays free: the ring holds lenkeybuf - 1 keys.
    std::string typed;
    for (int i = 0; i < lenkeybuf - 1; ++i) typed += static_cast<char>('a' + i % 26);
    testing::internal::CaptureStdout();
    for (char c : typed) pk(static_cast<unsigned char>(c));
    std::string filling = testing::internal::GetCapturedStdout();
    EXPECT_EQ(filling.find("@@ beep"), std::string::npos);
    testing::internal::CaptureStdout();
    pk('Z');
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("@@ beep"), std::string::npos);
    std::string held = drain_ring();
    EXPECT_EQ(held.size(), typed.size());
    EXPECT_TRUE(held == typed);
}

TEST_F(Requests, OpenRequestsEnterTheCommandOfTheFilesEnding)
{
    std::string a = (dir / "A.DTA").string(), g = (dir / "g.GPH").string(), d = (dir / "t.do").string();
    struct {
        std::string path;
        std::string keys;
    } cases[] = {
        {a, "use \"" + a + "\"\r"},
        {g, "graph7 using \"" + g + "\"\r"},
        {d, "do \"" + d + "\"\r"},
        {(dir / "x.txt").string(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HandleAEOpenDoc({c.path}, false), 0) << c.path;
        EXPECT_EQ(drain_ring(), c.keys) << c.path;
    }
    // Only the first of several is opened; the working directory becomes its folder.
    EXPECT_EQ(HandleAEOpenDoc({d, a}, false), 0);
    EXPECT_EQ(drain_ring(), "do \"" + d + "\"\r");
    char cwd[504];
    fe_get_cwd(cwd);
    EXPECT_EQ(std::filesystem::path(cwd), dir);
}

TEST_F(Requests, PrintRequestsPrintGraphsAndRefuseOtherFiles)
{
    std::string g = (dir / "g.gph").string(), h = (dir / "h.GPH").string();
    testing::internal::CaptureStdout();
    EXPECT_EQ(HandleAEOpenDoc({g, (dir / "t.do").string(), h}, true), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(drain_ring(), "gr_print \"" + g + "\" default\rgr_print \"" + h + "\" default\r");
    EXPECT_NE(out.find("@@ shown alert \"Could not print file!\""), std::string::npos) << out;
}

TEST_F(Requests, TheDataEditorRefusesOpenPrintAndQuit)
{
    sstate = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(HandleAEOpenDoc({(dir / "a.dta").string()}, false), -1718);
    EXPECT_EQ(HandleAEOpenDoc({(dir / "g.gph").string()}, true), -1718);
    QuitNexum();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(drain_ring(), "");
    EXPECT_NE(out.find("\"You must exit the editor first.\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"You must exit the Data Editor before closing Nexum.\""), std::string::npos) << out;
}

TEST_F(Requests, ChangedDataCancelledByNobodyOpensNothing)
{
    updata = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(HandleAEOpenDoc({(dir / "a.dta").string()}, false), 0);
    QuitNexum();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(drain_ring(), "");
    stopflag = altstopflag = 0;
}
