// carbon/dialogs/kinds_test.cpp: the list, colour, variable and spinner controls of nexum-carbon's
// dialog windows where the numbers are not in the driver's dump: a list box's rows and scroll bar,
// the stored positions of controls given no size, the swatch, and what the arrows leave selected.
#include <gtest/gtest.h>

#include <cstring>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

#include "carbon/controls/constructors.h"
#include "carbon/dialogs/dlgwin_internal.h"
#include "engine/base/build.h"
#include "engine/base/frontend.h"
#include "graphics/classes/classes.h"
#include "tests/support/engine_fixture.h"

namespace {

const char* const dialog_file = R"(VERSION 10.0
POSITION . . 400 200
OK ok1
DIALOG main, label("K")
BEGIN
  LISTBOX lb 10 10 100 60, contents(rgb)
  VARLIST vl 10 80 . .
  COLOR cl 120 10 40 ., default(255 0 0)
  SPINNER sp 120 40 . ., min(1) max(100) default(5)
  COMBOBOX cd 230 80 100 ., dropdownlist contents(rgb)
  BROWSE bs 10 120 200 ., label(Open)
  EXP ex 10 150 200 ., label(Exp)
END
LIST rgb
BEGIN
  red
  green
  blue
END
)";

// The dialog k of the file above, shown by the older build; closed and discarded when done.
struct shown_dialog {
    nxtest::scratch_dir dir{"kinds"};
    QWidget* window = nullptr;
    shown_dialog()
    {
        set_older_build(true);
        nxtest::spit(dir.file("k.dlg"), dialog_file);
        EXPECT_EQ(nxtest::run_line("_dialog show k"), 0);
        window = carbon_dialog_list().empty() ? nullptr : carbon_dialog_list().front();
    }
    ~shown_dialog()
    {
        nxtest::run_line("discard");
        set_older_build(false);
    }
    template <class W>
    W* control(const char* name) const
    {
        return window ? window->findChild<W*>(QString::fromUtf8(name)) : nullptr;
    }
};

std::vector<int> pos_of(const char* member)
{
    cls_key k = cls_keyofnm(member);
    int type = 0, len = 0;
    void* bytes = k ? cls_ptr(k, &type, &len) : nullptr;
    if (!bytes || len < 16) return {};
    int v[4];
    std::memcpy(v, bytes, sizeof v);
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace

TEST(CarbonDialogKinds, ListBoxRowsAndScrollBarAfterSetposition)
{
    shown_dialog d;
    ASSERT_TRUE(d.window);
    ASSERT_EQ(nxtest::run_line(".k_dlg.main.lb.setposition 20 10 200 100"), 0);
    QApplication::processEvents();
    auto* l = d.control<QListView>("main.lb");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->viewport()->width(), 185) << "the rows, as wide as the cells";
    QScrollBar* bar = l->verticalScrollBar();
    EXPECT_EQ(bar->width(), 15);
    // The frame is a pixel outside the list's rectangle (x + 1 ... x + w - 1): the bar ends at its edge.
    EXPECT_EQ(bar->mapTo(l, QPoint(0, 0)).x() + bar->width(), l->width());
    EXPECT_EQ(l->mapTo(d.window, QPoint(0, 0)).x() + l->width(), 20 + 200);
}

TEST(CarbonDialogKinds, VarlistWithoutSizeStoresItsDefaults)
{
    shown_dialog d;
    ASSERT_TRUE(d.window);
    EXPECT_EQ(pos_of("k_dlg.main.vl.pos"), (std::vector<int>{10, 80, 210, 20}));
    EXPECT_EQ(pos_of("k_dlg.main.lb.pos"), (std::vector<int>{10, 10, 100, 60}));
}

// A drop-down list, a BROWSE and an EXP given no height keep 20 as theirs.
TEST(CarbonDialogKinds, DropDownBrowseAndExpWithoutHeightStore20)
{
    shown_dialog d;
    ASSERT_TRUE(d.window);
    EXPECT_EQ(pos_of("k_dlg.main.cd.pos"), (std::vector<int>{230, 80, 100, 20}));
    EXPECT_EQ(pos_of("k_dlg.main.bs.pos"), (std::vector<int>{10, 120, 200, 20}));
    EXPECT_EQ(pos_of("k_dlg.main.ex.pos"), (std::vector<int>{10, 150, 200, 20}));
}

TEST(CarbonDialogKinds, SwatchIsTheColourInsetBy3)
{
    shown_dialog d;
    auto* b = d.control<NXColorButton>("main.cl");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->height(), 19) << "20 high, made a pixel lower and shorter";
    QImage img(b->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        b->picture.play(&p);
    }
    EXPECT_EQ(img.pixelColor(3, 3), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(b->width() - 4, b->height() - 4), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(b->width() - 3, b->height() - 3), QColor(Qt::white));
    ASSERT_EQ(nxtest::run_line(".k_dlg.main.cl.setposition 120 10 60 30"), 0);
    EXPECT_EQ(b->height(), 29);
    QImage moved(b->size(), QImage::Format_RGB32);
    moved.fill(Qt::white);
    {
        QPainter p(&moved);
        b->picture.play(&p);
    }
    EXPECT_EQ(moved.pixelColor(b->width() - 4, b->height() - 4), QColor(255, 0, 0)) << "painted for the new bounds";
    ASSERT_EQ(nxtest::run_line(".k_dlg.main.cl.setvalue 300 0 0"), 0);
    EXPECT_TRUE(b->picture.isNull()) << "a colour it cannot draw leaves no swatch";
}

TEST(CarbonDialogKinds, ArrowsShowTheNewValueSelected)
{
    shown_dialog d;
    auto* field = d.control<QLineEdit>("main.sp");
    auto* up = d.control<QAbstractButton>("main.sp.up");
    ASSERT_TRUE(field && up);
    up->click();
    EXPECT_EQ(field->text(), "6");
    EXPECT_EQ(field->selectedText(), "6");
    ASSERT_EQ(nxtest::run_line(".k_dlg.main.sp.setvalue 100"), 0);
    up->click();
    EXPECT_EQ(field->text(), "100") << "nothing beyond the maximum";
}

TEST(CarbonDialogKinds, PlatformKindOfEachControl)
{
    shown_dialog d;
    struct row {
        const char* name;
        uint32_t kind;
    };
    const row rows[] = {{"main.lb", fourcc("lbox")}, {"main.vl", fourcc("etxt")}, {"main.cl", fourcc("colr")},
                        {"main.sp.arrows", fourcc("larr")}, {"btn:ok", fourcc("push")}};
    for (const row& r : rows) {
        QWidget* c = d.control<QWidget>(r.name);
        ASSERT_TRUE(c) << r.name;
        EXPECT_EQ(nx_ctl_is_kind(c, r.kind), 1) << r.name;
        EXPECT_EQ(nx_ctl_is_kind(c, fourcc("popb")), 0) << r.name;
    }
    EXPECT_EQ(nx_ctl_is_kind(nullptr, fourcc("push")), 0);
}

TEST(CarbonDialogKinds, RadioGroupGoesOnlyWithItsLastRadio)
{
    // Two control objects of a dialog stand for the radios' objects: only their hidden member counts.
    shown_dialog d;
    cls_key a = cls_keyofnm("k_dlg.main.lb"), b = cls_keyofnm("k_dlg.main.cl");
    ASSERT_TRUE(a && b);
    QWidget w;
    ControlRef group = nullptr, ra = nullptr, rb = nullptr;
    ASSERT_EQ(NXCreateRadioGroupControl(&w, 0, 0, 100, 60, &group), noErr);
    NXCreateRadioButtonControl(&w, 5, 5, 80, 14, "A", 0, &ra);
    NXCreateRadioButtonControl(&w, 5, 25, 80, 14, "B", 0, &rb);
    for (ControlRef r : {ra, rb}) {
        EmbedControl(r, group);
        r->show();
    }
    set_control_reference(ra, reinterpret_cast<intptr_t>(a));
    set_control_reference(rb, reinterpret_cast<intptr_t>(b));
    group->hide();
    nx_ctl_set_visible(ra, 1);
    EXPECT_FALSE(group->isHidden()) << "showing a radio shows its group";
    cls_set_num(cls_keyofnm_inclass(a, "hidden"), 1);
    nx_ctl_set_visible(ra, 0);
    EXPECT_FALSE(group->isHidden()) << "B is still shown";
    cls_set_num(cls_keyofnm_inclass(b, "hidden"), 1);
    nx_ctl_set_visible(rb, 0);
    EXPECT_TRUE(group->isHidden()) << "every radio hidden";
}
