// carbon/app/dlgitems_test.cpp: items by number, their values and texts, OK and Cancel.
#include <gtest/gtest.h>

#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "carbon/app/dlgitems.h"

namespace {
template <class W>
W* item(QDialog* d, int n, W* w)
{
    w->setParent(d);
    w->setObjectName(QString::number(n));
    return w;
}
}  // namespace

TEST(DialogItems, ValuesAndTextsByItemNumber)
{
    QDialog d;
    item(&d, 1, new QPushButton("OK"));
    item(&d, 3, new QCheckBox("Do not ask again"));
    item(&d, 4, new QLineEdit("abc"));
    item(&d, 5, new QLabel("static"));
    auto* pop = item(&d, 6, new QComboBox);
    pop->addItems({"one", "two", "three"});
    EXPECT_NE(SetDialogItemValue(&d, 3, 1), nullptr);
    EXPECT_EQ(GetDialogItemValue(&d, 3), 1);
    SetDialogItemValue(&d, 6, 3);
    EXPECT_EQ(GetDialogItemValue(&d, 6), 3);
    EXPECT_EQ(SetDialogItemValue(&d, 9, 1), nullptr);
    EXPECT_EQ(GetDialogItemValue(&d, 9), 0);
    char buf[8] = "xxxxxxx";
    // A push button has no text to give: the buffer is only emptied.
    GetDialogItemCString(&d, 1, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    SetDialogItemCString(&d, 4, "a long field");
    GetDialogItemCString(&d, 4, buf, sizeof buf);
    EXPECT_STREQ(buf, "a long ");   // cut to the buffer
    GetControlByIDCString(&d, 5, buf, sizeof buf);
    EXPECT_STREQ(buf, "static");
    std::strcpy(buf, "kept");
    EXPECT_EQ(GetControlByIDCString(&d, 9, buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "kept");
    SetControlTitleCString(dialog_item(&d, 1), "Done");
    GetControlTitleCString(dialog_item(&d, 1), buf, sizeof buf);
    EXPECT_STREQ(buf, "Done");
}

TEST(DialogItems, OkAndCancelEndTheLoopWithTheirResult)
{
    for (int pressed : {1, 2}) {
        QDialog d;
        auto* ok = item(&d, 1, new QPushButton("OK"));
        auto* cancel = item(&d, 2, new QPushButton("Cancel"));
        unsigned char result = 7;
        GlobalHandleDialogOKCancel(&d, &result);
        QTimer::singleShot(0, [&] { (pressed == 1 ? ok : cancel)->click(); });
        int r = d.exec();
        EXPECT_EQ(result, pressed == 1 ? 1 : 0);
        EXPECT_EQ(r, pressed == 1 ? QDialog::Accepted : QDialog::Rejected);
    }
}
