// Tests of nexum64's preferences object (set names, what reading and saving keep and refuse,
// loading a set) and of the Window pane's tab delegates.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "engine/interp/settings.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/doedit/doedit.h"
#include "gui/shell/prefs/prefs.h"
#include "gui/shell/prefs/prefs_internal.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/shell/textwin/viewer.h"
#include "gui/winrec.h"
#include "net/net_state.h"

namespace {

namespace fs = std::filesystem;

// A preferences store of its own in a scratch folder, and the process's settings it touches
// put back afterwards.
struct own_prefs {
    fs::path dir;
    pref_store* saved = prefH;
    gui_prefs kept = gPrefs;
    char host[499], user[499], pw[499];
    int port = httpproxyport, interval = update_interval;
    unsigned char use = nexum_httpproxy, auth = nexum_httpproxyauth, query = update_query, prompt = update_prompt;
    own_prefs()
    {
        char tmpl[] = "/tmp/nx_prefs_XXXXXX";
        dir = mkdtemp(tmpl);
        prefH = prefopen((dir.string() + "/").c_str(), "Default Preferences");
        std::memcpy(host, httpproxyhost, sizeof host);
        std::memcpy(user, httpproxyuser, sizeof user);
        std::memcpy(pw, httpproxypw, sizeof pw);
    }
    ~own_prefs()
    {
        prefclose(prefH);
        prefH = saved;
        fs::remove_all(dir);
        std::memcpy(httpproxyhost, host, sizeof host);
        std::memcpy(httpproxyuser, user, sizeof user);
        std::memcpy(httpproxypw, pw, sizeof pw);
        httpproxyport = port;
        nexum_httpproxy = use;
        nexum_httpproxyauth = auth;
        update_query = query;
        update_prompt = prompt;
        update_interval = interval;
        gPrefs.autoOverwrite = kept.autoOverwrite;
        gPrefs.barflag = kept.barflag;
        gPrefs.teTabsize = kept.teTabsize;
    }
    std::string get(const char* section, const char* key)
    {
        char buf[499];
        return prefget(prefH, section, key, "", buf, sizeof buf);
    }
    void put(const char* section, const char* key, const char* value) { prefsave(prefH, section, key, value); }
};

std::string slurp(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(PrefsSetPath, OnlyPlainNamesThatFitTheStoreNameASet)
{
    const std::string n29(29, 'a'), n30(30, 'a');
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"work", true}, {n29.c_str(), true}, {n30.c_str(), false}, {"", false},
        {"../x", false}, {"a/b", false}, {"/etc/passwd", false},
    };
    for (const auto& c : cases) {
        std::string p = prefs_set_path("/prefs/", c.name);
        EXPECT_EQ(!p.empty(), c.ok) << c.name;
        if (c.ok) { EXPECT_EQ(p, std::string("/prefs/") + c.name + ".rc"); }
    }
}

TEST(PrefsObject, ReadingKeepsTheRulesOfTheStoredValues)
{
    own_prefs o;
    gPrefs.barflag = 2;
    o.put("general", "tabcopy", "4");   // outside 1-3: the current one stands
    o.put("internet", "usehttpproxy", "1");
    o.put("internet", "httpproxyhost", "");
    o.put("internet", "httpproxyport", "-3");
    o.put("internet", "httpproxyuser", "ann");
    o.put("internet", "usehttpproxyauth", "1");
    update_interval = 30;   // as the engine read it from the store
    httpproxyhost[0] = httpproxypw[0] = '\0';
    NXPreferencesObject::readPreferences();
    EXPECT_EQ(gPrefs.barflag, 2);
    EXPECT_EQ(nexum_httpproxy, 0);        // no host
    EXPECT_EQ(httpproxyport, 0);          // below 1
    EXPECT_EQ(nexum_httpproxyauth, 0);    // a user without a password
    EXPECT_EQ(update_interval, 30);       // the engine's value stands over the default
    o.put("general", "tabcopy", "3");
    NXPreferencesObject::readPreferences();
    EXPECT_EQ(gPrefs.barflag, 3);
}

TEST(PrefsObject, AnOldStoredPasswordIsReadButNeverWrittenBack)
{
    own_prefs o;
    std::string scrambled;
    ASSERT_EQ(pfencrypt(&scrambled, "secret"), 0);
    o.put("internet", "httpproxy_pw", scrambled.c_str());
    o.put("internet", "httpproxyhost", "proxy.example");
    o.put("internet", "httpproxyuser", "ann");
    o.put("internet", "usehttpproxyauth", "1");
    NXPreferencesObject::readPreferences();
    EXPECT_STREQ(httpproxypw, "secret");
    EXPECT_EQ(nexum_httpproxyauth, 1);
    NXPreferencesObject::savePreferences(false);
    EXPECT_EQ(o.get("internet", "httpproxy_pw"), "");
    EXPECT_EQ(o.get("internet", "usehttpproxyauth"), "1");
}

TEST(PrefsObject, AnUpdateIntervalPastHalfAYearIsSavedAsAWeek)
{
    own_prefs o;
    const struct {
        int interval;
        const char* saved;
    } cases[] = {{180, "180"}, {181, "7"}, {365, "7"}, {-1, "7"}, {0, "0"}};
    for (const auto& c : cases) {
        update_interval = c.interval;
        NXPreferencesObject::savePreferences(false);
        EXPECT_EQ(o.get("set_w", "update_interval"), c.saved) << c.interval;
    }
}

TEST(PrefsObject, LoadingASetTakesItsValuesAndAMissingOneChangesNothing)
{
    own_prefs o;
    gPrefs.autoOverwrite = 1;
    const std::string set = (o.dir / "one.rc").string();
    ASSERT_EQ(NXPreferencesObject::savePreferenceFile(set), 0);
    const std::string before = slurp(set);
    gPrefs.autoOverwrite = 0;
    NXPreferencesObject::savePreferences(false);
    EXPECT_EQ(NXPreferencesObject::readPreferenceFile((o.dir / "nosuch.rc").string()), 1);
    const fs::path bad = o.dir / "bad.rc";
    std::ofstream(bad) << "general\n";   // a record without a key: not a store
    EXPECT_EQ(NXPreferencesObject::readPreferenceFile(bad.string()), 1);
    EXPECT_TRUE(fs::exists(bad));         // left where it is
    EXPECT_EQ(gPrefs.autoOverwrite, 0);
    EXPECT_EQ(o.get("general", "autoOverwrite"), "0");
    ASSERT_EQ(NXPreferencesObject::readPreferenceFile(set), 0);
    EXPECT_EQ(gPrefs.autoOverwrite, 1);
    // The store holds the loaded values for the next exit; the set's file is as it was.
    EXPECT_EQ(o.get("general", "autoOverwrite"), "1");
    EXPECT_EQ(slurp(set), before);
    EXPECT_EQ(fs::status(set).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(PrefsTabs, ATabWidthReachesEveryOpenEditorAtOnce)
{
    own_prefs o;
    gPrefs.teTabsize = 4;
    NXDoEditDocument* a = NXDoEditDocument::createNewDocumentWithPath(QString());
    NXDoEditDocument* b = NXDoEditDocument::createNewDocumentWithPath(QString());
    ASSERT_TRUE(a && b);
    QWidget parent;
    NXPrefsDofileEditorDelegate tab(&parent);
    tab.acceptPrefs();   // never filled: nothing
    EXPECT_EQ(gPrefs.teTabsize, 4);
    tab.setup();
    auto* width = parent.findChild<QLineEdit*>(QStringLiteral("doedit.teTabsize"));
    ASSERT_TRUE(width);
    EXPECT_EQ(width->text(), QStringLiteral("4"));
    width->setText(QStringLiteral("8"));
    tab.acceptPrefs();
    EXPECT_EQ(gPrefs.teTabsize, 8);
    for (NXDoEditDocument* d : {a, b}) {
        const double blank = QFontMetricsF(d->textView()->font()).horizontalAdvance(QChar(' '));
        EXPECT_NEAR(d->textView()->tabStopDistance(), 8 * blank, 0.01);
        d->textView()->document()->setModified(false);
        d->close();
    }
}

TEST(PrefsTabs, UnchangedWellsKeepThePensAndABuiltInSchemeTakesNoColours)
{
    own_prefs o;
    wininfodf wi;
    wi.kind = 0;
    std::snprintf(wi.prefname, sizeof wi.prefname, "TestResults");
    wi_init_schemes(&wi);
    wi.schemetype = 3;
    wi.scheme[3][1] = {201, 103, 57, 0, 0};   // red, blue, green: components no well rounding may change
    const winschemedf white_before = wi.scheme[1][1];
    QWidget parent;
    NXPrefsWinInfoDelegate tab(QStringLiteral("t."), &parent);
    tab.setWinInfo(&wi);
    tab.setup();
    tab.acceptPrefs();
    EXPECT_EQ(wi.scheme[3][1].pred, 201u);
    EXPECT_EQ(wi.scheme[3][1].pgreen, 57u);
    EXPECT_EQ(wi.scheme[3][1].pblue, 103u);
    // A colour chosen for a custom scheme, then a built-in one selected: nothing is applied.
    auto* well = parent.findChild<NXColorWell*>(QStringLiteral("t.resultsColor"));
    auto* scheme = parent.findChild<QComboBox*>(QStringLiteral("t.schemePopUp"));
    ASSERT_TRUE(well && scheme);
    well->setColor(QColor(1, 2, 3));
    scheme->setCurrentIndex(1);
    tab.acceptPrefs();
    EXPECT_EQ(wi.schemetype, 1);
    EXPECT_EQ(wi.scheme[3][1].pred, 201u);
    EXPECT_EQ(wi.scheme[1][1].pred, white_before.pred);
    EXPECT_EQ(o.get("TestResults", "schemetype"), "1");
}

// OK on a custom scheme recolours the window from it even when no colour was changed in the tab.
TEST(PrefsTabs, OkOnACustomSchemeRecoloursWithoutAChange)
{
    own_prefs o;
    wininfodf wi;
    wi.kind = 0;
    std::snprintf(wi.prefname, sizeof wi.prefname, "TestResults");
    wi_init_schemes(&wi);
    wi.schemetype = 4;
    wi.scheme[4][1] = {201, 103, 57, 0, 0};
    wi.pen[1].pred = wi.pen[1].pgreen = wi.pen[1].pblue = 0;   // the window still in other colours
    QWidget parent;
    NXPrefsWinInfoDelegate tab(QStringLiteral("t."), &parent);
    tab.setWinInfo(&wi);
    tab.setup();
    tab.acceptPrefs();
    EXPECT_EQ(wi.pen[1].pred, 201u);
    EXPECT_EQ(wi.pen[1].pgreen, 57u);
    EXPECT_EQ(wi.pen[1].pblue, 103u);
}

// A new opacity reaches the store when OK is clicked, before any save of the whole store.
TEST(PrefsTabs, OpacityIsStoredAtOnce)
{
    own_prefs o;
    const float viewer = NXViewerWindowController::transparency(), results = NXResultsWindowController::transparency();
    for (int kind : {0, 1}) {
        wininfodf wi;
        wi.kind = kind;
        std::snprintf(wi.prefname, sizeof wi.prefname, "%s", kind ? "TestViewer" : "TestResults");
        wi_init_schemes(&wi);
        QWidget parent;
        NXPrefsWinInfoDelegate tab(QStringLiteral("t."), &parent);
        tab.setWinInfo(&wi);
        tab.setup();
        auto* opacity = parent.findChild<QLineEdit*>(QStringLiteral("t.opacity"));
        ASSERT_TRUE(opacity);
        opacity->setText(QStringLiteral("85"));
        tab.acceptPrefs();
        EXPECT_EQ(o.get(kind ? "Viewer" : "Results", "transparency"), "85") << kind;
    }
    NXViewerWindowController::setTransparency(viewer);
    NXResultsWindowController::setTransparency(results);
}

}  // namespace
