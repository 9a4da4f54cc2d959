// graphics/editor/browser_model_test.cpp: the object browser's tree.
#include <gtest/gtest.h>

#include "graphics/editor/browser_model.h"

namespace {

std::string labels(const ge_browser_node* n)
{
    std::string s = n->name();
    if (n->children()) {
        s += "(";
        for (const auto& c : *n->children()) s += (s.back() == '(' ? "" : " ") + labels(c.get());
        s += ")";
    }
    return s;
}

TEST(BrowserTree, AppendBuildsPathsAndRefusesStrangers)
{
    ge_browser_tree t;
    EXPECT_TRUE(t.append("G1", ".G1", 0, 0));
    EXPECT_TRUE(t.append("G1.x", ".G1.x", 0, 1));
    // x has no children: y is made on the way with the entry's name and marks.
    EXPECT_TRUE(t.append("G1.x.y.z", ".G1.x.y.z", 1, 0));
    EXPECT_EQ(labels(t.root()), "G1(x(y(z)))");
    const ge_browser_node* y = t.root()->findName("y");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->objname(), ".G1.x.y.z");
    EXPECT_EQ(y->hide(), 1);
    EXPECT_EQ(y->lock(), 0);
    // A first component that is not the root's and not below it; an empty component.
    EXPECT_FALSE(t.append("other.a", ".o.a", 0, 0));
    EXPECT_FALSE(t.append("G1..a", ".o.a", 0, 0));
    EXPECT_EQ(labels(t.root()), "G1(x(y(z)))");
    // The same path twice keeps the first marks.
    EXPECT_TRUE(t.append("G1.x", ".G1.x2", 1, 0));
    EXPECT_EQ(t.root()->findName("x")->lock(), 1);
    EXPECT_EQ(t.root()->findName("x")->objname(), ".G1.x");
    // A path without a period replaces the tree.
    EXPECT_TRUE(t.append("H", ".H", 0, 0));
    EXPECT_EQ(labels(t.root()), "H");
}

TEST(BrowserTree, MarksDeleteAndNames)
{
    ge_browser_tree t;
    t.append("G1", ".G1", 0, 0);
    t.append("G1.a", ".G1.a", 0, 0);
    t.append("G1.a.b", ".G1.a.b", 0, 0);
    t.append("G1.c", ".G1.c", 0, 0);
    std::string path;
    ASSERT_TRUE(t.fullNamePath(".G1.a.b", &path));
    EXPECT_EQ(path, "G1.a.b");
    EXPECT_FALSE(t.fullNamePath(".G1.nope", &path));
    // Locked or hidden through an ancestor.
    ASSERT_NE(t.modify(".G1.a", "lock", 1), nullptr);
    t.modify(".G1", "hide", 1);
    EXPECT_NE(t.modify(".G1.c", "colour", 1), nullptr);   // other actions change nothing
    EXPECT_EQ(t.modify(".G1.zz", "lock", 1), nullptr);
    int lock = -1, hide = -1;
    t.find(".G1.a.b")->getRelativeLockState(&lock, &hide);
    EXPECT_EQ(lock, 1);
    EXPECT_EQ(hide, 1);
    EXPECT_EQ(t.find(".G1.a.b")->lock(), 0);
    t.find(".G1.c")->getRelativeLockState(&lock, &hide);
    EXPECT_EQ(lock, 0);
    EXPECT_EQ(hide, 1);
    // Deleting the last child makes a leaf; the root and strangers stay.
    EXPECT_EQ(t.remove(".G1.a.b"), t.find(".G1.a"));
    EXPECT_FALSE(t.find(".G1.a")->hasChildren());
    EXPECT_EQ(t.remove(".G1"), nullptr);
    EXPECT_EQ(t.remove(".G1.zz"), nullptr);
    EXPECT_EQ(labels(t.root()), "G1(a c)");
    EXPECT_EQ(t.find(".G1.c")->row(), 1);
}

TEST(BrowserTree, LabelsOnSeveralNodesAreFoundBelowTheWalk)
{
    ge_browser_tree t;
    for (const char* p : {"G", "G.a", "G.a.x", "G.b", "G.b.x", "G.b.x.y"}) ASSERT_TRUE(t.append(p, p, 0, 0)) << p;
    // x is on two nodes: the one below b is the one reached from b.
    EXPECT_EQ(t.root()->findName("b")->children()->at(0)->children()->at(0)->name(), "y");
    EXPECT_FALSE(t.root()->findName("a")->children()->at(0)->hasChildren());
    // A label on one node only, but not below the node reached, is not found there.
    EXPECT_FALSE(t.append("G.a.y.z", "q", 0, 0));
    // Removing a subtree forgets its labels: b can be made again, empty.
    ASSERT_NE(t.remove("G.b"), nullptr);
    EXPECT_FALSE(t.append("G.b.x.y", "q", 0, 0));
    EXPECT_TRUE(t.append("G.b", "G.b2", 0, 0));
    EXPECT_EQ(t.find("G.b2")->parent(), t.root());
}

TEST(BrowserTree, LeadingPeriodDropsTheNamesFirstCharacter)
{
    ge_browser_tree t;
    EXPECT_FALSE(t.append(".G1", "xG1", 0, 0));
    ASSERT_NE(t.root(), nullptr);
    EXPECT_EQ(t.root()->name(), "");
    EXPECT_EQ(t.root()->objname(), "G1");
}

}  // namespace
