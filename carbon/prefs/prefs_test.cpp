// carbon/prefs/prefs_test.cpp: the Preferences dialog's rules that the driver cannot see well: the
// tab by window kind, the buttons' places, fixed-width fonts, entry keys, what a Bold box writes,
// the snapshot, font renewals and the QuickDraw check box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QFontDatabase>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "carbon/app/prefs.h"
#include "carbon/graph/graphwin.h"
#include "carbon/prefs/prefs_internal.h"
#include "carbon/prefs/prefs_state.h"
#include "carbon/textwin/draw.h"
#include "engine/data/data_state.h"
#include "engine/interp/settings.h"
#include "gui/winrec.h"

using namespace carbon;
using namespace carbon::prefs;

namespace {

// A preferences store of its own for a test, the previous one put back after.
class scratch_store {
public:
    scratch_store()
    {
        char tmpl[] = "/tmp/nxprefsXXXXXX";
        dir_ = mkdtemp(tmpl);
        saved_ = prefH;
        prefH = prefopen((dir_ + "/").c_str(), "Default Preferences");
    }
    ~scratch_store()
    {
        if (prefH) prefclose(prefH);
        prefH = saved_;
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    bool has(const char* section, const char* key) const
    {
        char buf[64];
        return prefH && prefget(prefH, section, key, nullptr, buf, sizeof buf) != nullptr;
    }

private:
    std::string dir_;
    pref_store* saved_ = nullptr;
};

template <class W>
W* control(QWidget* w, const char* name)
{
    return w->findChild<W*>(QString::fromUtf8(name));
}

}  // namespace

TEST(PrefsDialog, WindowKindsOpenTheirTabs)
{
    const int cases[][2] = {{1, 6}, {2, 7}, {4, 5}, {6, 2}, {7, 3}, {9, 4}, {3, 1}, {0, 1}, {5, 1}};
    for (const auto& c : cases) EXPECT_EQ(tab_for_kind(c[0]), c[1]) << "kind " << c[0];
}

TEST(PrefsDialog, ButtonsKeepToTheBottomRightCorner)
{
    button_places p = movepushbuttons(600, 400);
    EXPECT_EQ(p.ok.left, 510);
    EXPECT_EQ(p.ok.top, 370);
    EXPECT_EQ(p.cancel.left, 420);
    EXPECT_EQ(p.cancel.top, 370);
    EXPECT_EQ(p.separator.right, 600);
}

TEST(PrefsDialog, FixedWidthMeansWFullStopAndIAlike)
{
    const QStringList families = QFontDatabase::families();
    for (const char* mono : {"DejaVu Sans Mono", "Liberation Mono"})
        if (families.contains(mono)) { EXPECT_TRUE(isMonospacedFont(mono)) << mono; }
    for (const char* prop : {"DejaVu Sans", "Liberation Serif"})
        if (families.contains(prop)) { EXPECT_FALSE(isMonospacedFont(prop)) << prop; }
}

TEST(PrefsDialog, EntriesTakeOnlyTheirKeys)
{
    pref_window w;
    char text[256] = "";
    int32_t n = 0;
    double d = 0;
    ControlRef t = addstringentry(&w, {10, 10, 30, 100}, {text, sizeof text}, false, "t");
    ControlRef i = addnintentry(&w, {40, 10, 60, 100}, &n, "i");
    ControlRef x = adddoubleentry(&w, {70, 10, 90, 100}, &d, "x");
    struct {
        int ch;
        bool text, integer, decimal;
    } const keys[] = {{'5', true, true, true},  {'a', true, false, false}, {'-', true, false, false},
                      {'.', true, false, true}, {8, true, true, true},     {127, true, true, true},
                      {28, true, true, true},   {31, true, true, true},   {' ', true, false, false}};
    for (const auto& k : keys) {
        EXPECT_EQ(key_filter(t, k.ch), k.text) << k.ch;
        EXPECT_EQ(key_filter(i, k.ch), k.integer) << k.ch;
        EXPECT_EQ(key_filter(x, k.ch), k.decimal) << k.ch;
    }
    // Each change stores what the text says, as far as it goes; an empty entry stores 0.
    static_cast<NXEditText*>(i)->setText("12x");
    EXPECT_EQ(n, 12);
    static_cast<NXEditText*>(i)->setText("");
    EXPECT_EQ(n, 0);
    static_cast<NXEditText*>(x)->setText("2.5");
    EXPECT_DOUBLE_EQ(d, 2.5);
    static_cast<NXEditText*>(t)->setText(QString(300, 'h'));
    EXPECT_EQ(std::strlen(text), 255u);
}

TEST(PrefsDialog, BoldInACustomSchemeChangesOnlyThatPen)
{
    wininfodf& res = wins[0];
    const int saved_type = res.schemetype;
    winschemedf before[wi_nschemes][wi_npens];
    std::memcpy(before, res.scheme, sizeof before);
    res.schemetype = 0;
    wintab = 1;
    initprefs();
    {
        pref_window w;
        ASSERT_EQ(populatedlg(&w), 0);
        ASSERT_EQ(swappanes(&w, pane_window), 0);
        auto* popup = control<NXPopupButton>(&w, "Results.schemetype");
        auto* bold = control<QCheckBox>(&w, "Results.pen4.bold");
        ASSERT_TRUE(popup && bold);
        auto* pens = static_cast<QWidget*>(get_ptr(popup, "upan"));
        EXPECT_FALSE(pens->isEnabled());
        popup->popupMenu()->actions()[3]->trigger();   // scheme number 4, the first custom one
        EXPECT_EQ(res.schemetype, 3);
        EXPECT_TRUE(pens->isEnabled());
        bold->click();
        EXPECT_EQ(res.scheme[3][4].bold, before[3][4].bold ? 0 : 1);
        for (int s = 0; s < wi_nschemes; ++s)
            for (int p = 0; p < wi_npens; ++p)
                if (s != 3 || p != 4) { EXPECT_EQ(res.scheme[s][p].bold, before[s][p].bold) << s << "," << p; }
        popup->popupMenu()->actions()[1]->trigger();
        EXPECT_FALSE(pens->isEnabled());
        restoreprefs();
    }
    EXPECT_EQ(res.scheme[3][4].bold, before[3][4].bold);
    res.schemetype = saved_type;
}

TEST(PrefsDialog, CancelRestoresASmoothedSizeOfAtLeastOne)
{
    const int saved = min_quartz_text;
    min_quartz_text = 0;
    initprefs();
    min_quartz_text = 14;
    restoreprefs();
    EXPECT_EQ(min_quartz_text, 1);
    min_quartz_text = saved;
}

TEST(PrefsDialog, OkRenewsOnlyTheWindowsWhoseFontChanged)
{
    static int renewed[wk_count];
    std::memset(renewed, 0, sizeof renewed);
    font_renewal counters[wk_count] = {
        [] { ++renewed[0]; }, [] { ++renewed[1]; }, [] { ++renewed[2]; }, [] { ++renewed[3]; },
        [] { ++renewed[4]; }, [] { ++renewed[5]; }, [] { ++renewed[6]; }, [] { ++renewed[7]; },
        [] { ++renewed[8]; }, [] { ++renewed[9]; }, [] { ++renewed[10]; }, [] { ++renewed[11]; }};
    for (int k = 0; k < wk_count; ++k) set_font_renewal(k, counters[k]);
    const carbon_prefs saved = gPrefs;
    scratch_store store;
    initprefs();
    gPrefs.windows[wk_results].fontSize += 1;
    std::snprintf(gPrefs.windows[wk_command].fontName, 256, "%s", "Courier");
    int kinds[wk_count];
    ASSERT_EQ(font_changes(kinds, wk_count), 2);
    EXPECT_EQ(kinds[0], wk_results);
    EXPECT_EQ(kinds[1], wk_command);
    getprefs();
    for (int k = 0; k < wk_count; ++k) EXPECT_EQ(renewed[k], k == wk_results || k == wk_command ? 1 : 0) << k;
    gPrefs = saved;
    for (int k = 0; k < wk_count; ++k) set_font_renewal(k, nullptr);
}

TEST(PrefsDialog, WithoutQuickDrawSmoothingItsBoxIsAbsentAndNeverStored)
{
    scratch_store store;
    const bool saved = has_cgtext;
    const unsigned char saved_quartz = use_quartz_text;
    const unsigned char saved_atsui = use_atsui_graph;
    ASSERT_NE(prefH, nullptr);
    has_cgtext = false;
    initprefs();
    {
        pref_window w;
        ASSERT_EQ(populatedlg(&w), 0);
        ASSERT_EQ(swappanes(&w, pane_general), 0);
        EXPECT_EQ(control<QCheckBox>(&w, "use_qd_text"), nullptr);
        auto* smooth = control<QCheckBox>(&w, "use_quartz_text");
        ASSERT_NE(smooth, nullptr);
        smooth->click();
        EXPECT_EQ(use_quartz_text, saved_quartz ? 0 : 1);
        use_atsui_graph = !saved_atsui;   // a key the dialog does store, to show the store works
        getprefs();
    }
    EXPECT_TRUE(store.has("set_w", "use_atsui_graph"));
    EXPECT_FALSE(store.has("set_w", "use_qd_text"));
    use_atsui_graph = saved_atsui;
    has_cgtext = true;
    initprefs();
    {
        pref_window w;
        ASSERT_EQ(populatedlg(&w), 0);
        EXPECT_NE(control<QCheckBox>(&w, "use_qd_text"), nullptr);
    }
    has_cgtext = saved;
    use_quartz_text = saved_quartz;
}

TEST(PrefsDialog, CheckBoxesShowTheirWholeTitles)
{
    // Each box keeps at least the width it was given and grows to its title's; its parents show it
    // whole (the QuickDraw box's title was cut by one character).
    scratch_store store;
    const bool saved = has_cgtext;
    has_cgtext = true;
    initprefs();
    {
        pref_window w;
        ASSERT_EQ(populatedlg(&w), 0);
        for (uint32_t pane : {pane_general, pane_graph, pane_window, pane_internet}) {
            ASSERT_EQ(swappanes(&w, pane), 0);
            for (QCheckBox* box : w.findChildren<QCheckBox*>()) {
                if (!box->isVisibleTo(&w)) continue;
                SCOPED_TRACE(box->text().toStdString());
                EXPECT_GE(box->width(), box->sizeHint().width());
                for (QWidget* in = box->parentWidget(); in && in != &w; in = in->parentWidget()) {
                    const QRect r(box->mapTo(in, QPoint(0, 0)), box->size());
                    EXPECT_LE(r.right(), in->width() - 1) << in->objectName().toStdString();
                }
            }
        }
        auto* qd = control<QCheckBox>(&w, "use_qd_text");
        ASSERT_NE(qd, nullptr);
        EXPECT_GE(qd->width(), 360);
    }
    has_cgtext = saved;
}

TEST(PrefsDialog, LabelsAndGroupTitlesShowWhole)
{
    // Every title is as wide as its text and stands inside its parents, in every pane and tab
    // ("Color scheme:" stood past its box's edge, "Background:" lost its first letter).
    scratch_store store;
    initprefs();
    pref_window w;
    ASSERT_EQ(populatedlg(&w), 0);
    for (uint32_t pane : {pane_general, pane_graph, pane_window, pane_internet}) {
        ASSERT_EQ(swappanes(&w, pane), 0);
        for (QLabel* l : w.findChildren<QLabel*>()) {
            if (l->text().isEmpty() || l->wordWrap() || l->objectName().startsWith("qt_")) continue;
            SCOPED_TRACE(l->text().toStdString());
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
            for (QWidget* in = l->parentWidget(); in && in != &w; in = in->parentWidget()) {
                const QRect r(l->mapTo(in, QPoint(0, 0)), l->size());
                EXPECT_GE(r.left(), 0) << in->objectName().toStdString();
                EXPECT_LE(r.right(), in->width() - 1) << in->objectName().toStdString();
            }
        }
        for (QGroupBox* g : w.findChildren<QGroupBox*>()) {
            const QString title = g->title().replace(QStringLiteral("&&"), QStringLiteral("&"));
            SCOPED_TRACE(title.toStdString());
            EXPECT_FALSE(QString(g->title()).remove(QStringLiteral("&&")).contains(QLatin1Char('&')));   // no mnemonic
            EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(title));
        }
    }
}

TEST(PrefsDialog, PaneButtonsShowAnIcon)
{
    scratch_store store;
    initprefs();
    pref_window w;
    ASSERT_EQ(populatedlg(&w), 0);
    for (const char* id : {"pref", "gphP", "winP", "intP"}) {
        SCOPED_TRACE(id);
        auto* button = control<QToolButton>(&w, id);
        ASSERT_NE(button, nullptr);
        const QImage drawn = button->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) inked += qAlpha(drawn.pixel(x, y)) > 0;
        EXPECT_GT(inked, 30);
    }
}

TEST(PrefsDialog, RestoreClearsTheDontAskFlagsAndTicksNothing)
{
    const carbon_prefs saved = gPrefs;
    gPrefs.autoOverwrite = gPrefs.helpSearchDontAsk = gPrefs.teDontWarn = gPrefs.teChangesMade = 1;
    gPrefs.windowEffects = 0;
    initprefs();
    {
        pref_window w;
        ASSERT_EQ(populatedlg(&w), 0);
        ASSERT_EQ(swappanes(&w, pane_general), 0);
        auto* rest = control<QPushButton>(&w, "REST");
        auto* autoo = control<QCheckBox>(&w, "autoOverwrite");
        ASSERT_TRUE(rest && autoo);
        EXPECT_TRUE(autoo->isChecked());
        rest->click();
        EXPECT_FALSE(rest->isEnabled());
        EXPECT_FALSE(autoo->isChecked());
        EXPECT_FALSE(control<QCheckBox>(&w, "windowEffects")->isChecked());
        EXPECT_EQ(gPrefs.autoOverwrite + gPrefs.helpSearchDontAsk + gPrefs.teDontWarn + gPrefs.teChangesMade, 0);
    }
    gPrefs = saved;
}

// With data in memory the data area cannot change size: the field takes none and a note says why.
TEST(PrefsDialog, WithDataInMemoryTheMemoryFieldTakesNoSizeAndSaysWhy)
{
    scratch_store store;
    const int saved = nobs;
    for (bool loaded : {false, true}) {
        nobs = loaded ? 3 : 0;
        initprefs();
        pref_window w;
        ASSERT_EQ(populatedlg(&w), 0);
        ASSERT_EQ(swappanes(&w, pane_general), 0);
        auto* memory = control<QWidget>(&w, "memory");
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory->isEnabled(), !loaded);
        auto* note = control<QLabel>(&w, "memoryNote");
        if (loaded) {
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->text().toStdString(), "Data are in memory: clear them first to change the memory.");
            EXPECT_LE(note->heightForWidth(note->width()), note->height()) << "the note shows whole";
        } else {
            EXPECT_EQ(note, nullptr);
        }
    }
    nobs = saved;
}
