// carbon/toolbar/icons_test.cpp: icon names by code and size, and the cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carbon/toolbar/icons.h"

namespace {

std::vector<std::string> reads;

QImage fake_reader(const std::string& name)
{
    reads.push_back(name);
    if (name.rfind("undo", 0) != 0) return QImage();
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::red);
    return img;
}

TEST(CarbonIcons, NamesBySize)
{
    EXPECT_EQ(carbon::icon_name(21, 64), "undo16");
    EXPECT_EQ(carbon::icon_name(21, 256), "undo24");
    EXPECT_EQ(carbon::icon_name(0, 128), "open");
    EXPECT_EQ(carbon::icon_name(34, 64), "renamegraph16");
    EXPECT_EQ(carbon::icon_name(35, 64), "");
    EXPECT_EQ(carbon::icon_name(-1, 64), "");
}

TEST(CarbonIcons, ReadOnceThenCached)
{
    reads.clear();
    carbon::clear_icon_cache();
    carbon::set_icon_loader(fake_reader);
    EXPECT_FALSE(carbon::get_icon(21, 64).isNull());
    EXPECT_FALSE(carbon::get_icon(21, 64).isNull());
    EXPECT_EQ(reads, std::vector<std::string>{"undo16"});
    // The large size has its own slot; a missing file is asked for again next time.
    EXPECT_FALSE(carbon::get_icon(21, 256).isNull());
    EXPECT_TRUE(carbon::get_icon(3, 64).isNull());
    EXPECT_TRUE(carbon::get_icon(99, 64).isNull());
    EXPECT_EQ(reads, (std::vector<std::string>{"undo16", "undo24", "log16"}));
    carbon::set_icon_loader(nullptr);
    carbon::clear_icon_cache();
}

}  // namespace
